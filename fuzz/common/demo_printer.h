// The colour demo printer installed once per fuzzing process in a private root (driver on its
// demo model, printer on FILE:), for the targets that reach the printer-data object. The root
// goes when the process ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/config.h"
#include "platform/spooler.h"
#include "platform/types.h"

namespace qv::fuzz {

struct PrivateRoot {
  std::string path;
  ~PrivateRoot() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// False when the root or the printer cannot be made. QV_MODELS_DIR names the demo models. With
// a base capabilities document the driver also names its configuration library, beside which
// the document is installed.
inline bool InstallDemoPrinter(const char16_t* printerName, const char* baseDocument = nullptr) {
  static PrivateRoot root;
  std::string folder = (std::filesystem::temp_directory_path() / "qv-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return false;
  root.path = folder;
  qv::platform::Config().root = folder;
  const std::string driver = folder + "/driver";
  std::filesystem::create_directories(driver);
  qv::platform::Config().driverDir = driver;
  std::ifstream in(std::string(QV_MODELS_DIR) + "/qw7655c.mds", std::ios::binary);
  const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(driver + "/QW7655C.MDS", std::ios::binary) << model;
  std::ofstream(driver + "/QWUC31RT.DLL", std::ios::binary) << "library";
  std::u16string name = u"QV Fuzz Driver", env = u"Windows NT x86", path = u"QWUC31RT.DLL",
                 data = u"QW7655C.MDS", config = u"DEVO31VE.DLL", printer = printerName, port = u"FILE:";
  if (baseDocument) {
    std::error_code ec;
    std::filesystem::copy_file(baseDocument, driver + "/QWBASE.xml", ec);
    if (ec) return false;
  }
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = name.data();
  d.pEnvironment = env.data();
  d.pDriverPath = path.data();
  d.pDataFile = data.data();
  if (baseDocument) d.pConfigFile = config.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) return false;
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pPortName = port.data();
  p.pDriverName = name.data();
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (h == nullptr) return false;
  ClosePrinter(h);
  return true;
}

// The demo printer "QV Fuzz Printer", installed and opened on first use; NULL when it cannot be.
inline HANDLE OpenFuzzPrinter() {
  static HANDLE h = [] {
    HANDLE opened = nullptr;
    std::u16string name = u"QV Fuzz Printer";
    if (!InstallDemoPrinter(name.c_str())) return opened;
    OpenPrinterW(name.data(), &opened, nullptr);
    return opened;
  }();
  return h;
}

}  // namespace qv::fuzz
