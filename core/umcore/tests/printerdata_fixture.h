// Test fixture for the printer-data object: a private QV_ROOT per test with the colour demo
// printer installed (driver, printer on FILE:).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/spooler.h"
#include "root_fixture.h"

namespace printerdatatest {

inline constexpr char16_t kPrinter[] = u"QV Colour Demo";
inline constexpr char16_t kDriver[] = u"QV Universal Driver";

// Installs the driver `driver` (library QWUC31RT.DLL, model file `dataFile`) and the printer
// `printer` on FILE: into the spooler of the current root; false when the spooler refuses.
inline bool AddTestPrinter(std::u16string printer, std::u16string driver, std::u16string dataFile) {
  std::u16string environment = u"Windows NT x86", library = u"QWUC31RT.DLL", config = u"DEVO31VE.DLL",
                 help = u"QVHELP.CHM", port = u"FILE:";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = driver.data();
  d.pEnvironment = environment.data();
  d.pDriverPath = library.data();
  d.pDataFile = dataFile.data();
  d.pConfigFile = config.data();
  d.pHelpFile = help.data();
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) return false;
  PRINTER_INFO_2W p{};
  p.pPrinterName = printer.data();
  p.pPortName = port.data();
  p.pDriverName = driver.data();
  HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
  if (h == nullptr) return false;
  ClosePrinter(h);
  return true;
}

class PrinterDataTest : public qv::umcore_test::DriverRootTest {
 protected:
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    // The driver directory of this test: the demo model text and a driver library file whose
    // time the model compiler compares with the MDX.
    WriteFile(driverDir_ + "/QW7655C.MDS", ModelText());
    WriteFile(driverDir_ + "/QWUC31RT.DLL", "library");

    ASSERT_TRUE(AddTestPrinter(kPrinter, kDriver, u"QW7655C.MDS"));
  }

  void TearDown() override {
    for (HANDLE h : handles_) ClosePrinter(h);
    DriverRootTest::TearDown();
  }

  // The model text to install: the colour demo model unless a test says otherwise.
  virtual std::string ModelText() { return ReadFile(std::string(QV_MODELS_DIR) + "/qw7655c.mds"); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  LPWSTR Keep(std::u16string s) {
    strings_.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings_.back()->data();
  }

  HANDLE Open(DWORD access = PRINTER_ACCESS_USE) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, access};
    HANDLE h = nullptr;
    if (!OpenPrinterW(Keep(kPrinter), &h, &def)) return nullptr;
    handles_.push_back(h);
    return h;
  }

  std::vector<std::unique_ptr<std::u16string>> strings_;
  std::vector<HANDLE> handles_;
};

}  // namespace printerdatatest
