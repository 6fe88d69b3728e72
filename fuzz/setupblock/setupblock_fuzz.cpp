// The stored "Setup" value is printer data that older drivers, other tools or a damaged store
// may have written: the read, the upgrade of older and older-layout blocks and the raw reads
// over arbitrary bytes. The demo colour printer is installed once in a private root; the first
// input byte says whether the printer upgrade recorded a build code of the older layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"

namespace {

constexpr char16_t kPrinter[] = u"QV Fuzz Printer";

// The private root goes when the process ends.
struct Root {
  std::string path;
  ~Root() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};
Root g_root;

bool Install() {
  std::string root = (std::filesystem::temp_directory_path() / "qv-fuzz-setup-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return false;
  g_root.path = root;
  qv::platform::Config().root = root;
  const std::string driver = root + "/driver";
  std::filesystem::create_directories(driver);
  qv::platform::Config().driverDir = driver;
  std::ifstream in(std::string(QV_MODELS_DIR) + "/qw7655c.mds", std::ios::binary);
  const std::string model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(driver + "/QW7655C.MDS", std::ios::binary) << model;
  std::ofstream(driver + "/QWUC31RT.DLL", std::ios::binary) << "library";
  std::u16string name = u"QV Fuzz Driver", env = u"Windows NT x86", path = u"QWUC31RT.DLL",
                 data = u"QW7655C.MDS", printer = kPrinter, port = u"FILE:";
  DRIVER_INFO_3W d{};
  d.cVersion = 3;
  d.pName = name.data();
  d.pEnvironment = env.data();
  d.pDriverPath = path.data();
  d.pDataFile = data.data();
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = Install();
  if (!installed) __builtin_trap();
  if (size == 0) return 0;
  const bool olderLayout = (data[0] & 1) != 0;
  ++data;
  --size;
  CPrinterData pd;
  if (!pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)) __builtin_trap();
  if (olderLayout) pd.SetPreviousBuildCode(u"42FF");
  if (!pd.SetPrinterRegData("Setup", REG_BINARY, data, static_cast<DWORD>(size))) return 0;

  DWORD cb = 0;
  pd.JwReadPrinterSetup(nullptr, &cb);
  std::vector<BYTE> raw(cb);
  if (cb != 0 && !pd.JwReadPrinterSetup(raw.data(), &cb)) __builtin_trap();
  std::vector<BYTE> remapped(PRINTER_SETUP_SIZE);
  cb = PRINTER_SETUP_SIZE;
  pd.ReadPrinterSetupRemapped(remapped.data(), &cb);

  // Whatever was stored, the answer is a whole current block (the model is there).
  const PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  if (s == nullptr || s->dwSize != PRINTER_SETUP_SIZE || s->dwVersion != PRINTER_SETUP_VERSION) __builtin_trap();
  pd.VerifyPrinterSetup();
  return 0;
}
