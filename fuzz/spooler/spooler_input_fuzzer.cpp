// Outside input the spooler reads: port-monitor records handed to XcvDataW ("AddPort",
// "ConfigPort", "DeletePort") and DEVMODEs handed to SetPrinterW / PRINTER_DEFAULTS.
// The first byte picks the reader; the rest is the record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/spooler.h"
#include "platform/store.h"

namespace {

// One driver, printer and monitor handle serve the whole process, so whatever one input stores in
// the spooler is still there for the next.
struct Setup {
  std::string root;
  HANDLE printer = nullptr;
  HANDLE monitor = nullptr;
  ~Setup() {
    // The store is closed before its directory is deleted under it.
    qv::platform::CloseStore();
    std::filesystem::remove_all(root);
  }
  Setup() {
    char tmpl[] = "/tmp/qv-fuzz-spooler-XXXXXX";
    root = ::mkdtemp(tmpl);
    // Set ahead of the first spooler call, so the driver and printer added below go under the
    // private root.
    qv::platform::Config().root = root;
    char16_t driver[] = u"Fuzz Driver", path[] = u"QWUC31RT.DLL", name[] = u"Fuzz Printer", port[] = u"FILE:",
             mon[] = u",XcvMonitor Standard TCP/IP Port";
    DRIVER_INFO_3W d{};
    d.pName = driver;
    d.pDriverPath = path;
    AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
    PRINTER_INFO_2W p{};
    p.pPrinterName = name;
    p.pPortName = port;
    p.pDriverName = driver;
    printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    // Port requests through XcvDataW need a handle opened with administer access.
    PRINTER_DEFAULTSW def{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
    OpenPrinterW(mon, &monitor, &def);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (size < 1) return 0;
  std::vector<BYTE> record(data + 1, data + size);
  // 0 to 2 index the request names and 3 is the DEVMODE road: a first byte of 6 gives 2,
  // "DeletePort".
  switch (data[0] % 4) {
    case 0:
    case 1:
    case 2: {
      static const char16_t* kRequests[] = {u"AddPort", u"ConfigPort", u"DeletePort"};
      BYTE out[1024];
      DWORD needed = 0, status = 0;
      XcvDataW(setup.monitor, kRequests[data[0] % 4], record.data(), static_cast<DWORD>(record.size()), out,
               sizeof out, &needed, &status);
      break;
    }
    case 3: {
      // Zero padding makes both size fields readable even from an empty record.
      if (record.size() < sizeof(DEVMODEW)) record.resize(sizeof(DEVMODEW));
      WORD dmSize, extra;
      std::memcpy(&dmSize, record.data() + offsetof(DEVMODEW, dmSize), 2);
      std::memcpy(&extra, record.data() + offsetof(DEVMODEW, dmDriverExtra), 2);
      // A caller's DEVMODE holds dmSize + dmDriverExtra bytes; that is the contract.
      record.resize(std::max<size_t>(record.size(), size_t{dmSize} + extra));
      BYTE buf[4096];
      DWORD needed = 0;
      // The spooler's own answer fills every other field, so SetPrinterW gets a well-formed
      // structure in which the DEVMODE alone comes from the input.
      if (GetPrinterW(setup.printer, 2, buf, sizeof buf, &needed)) {
        auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf);
        // Points into the record, which must not be resized again before SetPrinterW returns.
        info->pDevMode = reinterpret_cast<DEVMODEW*>(record.data());
        SetPrinterW(setup.printer, 2, buf, 0);
      }
      break;
    }
  }
  return 0;
}
