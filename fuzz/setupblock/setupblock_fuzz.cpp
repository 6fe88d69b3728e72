// The stored "Setup" value is printer data that older drivers, other tools or a damaged store
// may have written: the read, the upgrade of older and older-layout blocks and the raw reads
// over arbitrary bytes. The demo colour printer is installed once in a private root; the first
// input byte says whether the printer upgrade recorded a build code of the older layout.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "demo_printer.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"

namespace {

constexpr char16_t kPrinter[] = u"QV Fuzz Printer";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = qv::fuzz::InstallDemoPrinter(kPrinter);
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
