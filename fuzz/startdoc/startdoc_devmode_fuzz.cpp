// A DEVMODE's private area from outside: the application's DEVMODE adopted by the printer-data
// object, and the DEVMODE of a START_DOC record in a page file or journal, played by the job
// controller. The public part is the demo printer's own with a paper size the first byte picks;
// the rest of the input is the private area, whatever its chain says. After each road the main
// section the printer data answers, if any, lies whole inside its DEVMODE.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "controller/CUserDriver.h"
#include "controller_doubles.h"
#include "demo_printer.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "private_section.h"

namespace {

constexpr char16_t kPrinter[] = u"QV Fuzz Printer";

bool Install() {
  if (!qv::fuzz::InstallDemoPrinter(kPrinter)) return false;
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  std::u16string name = kPrinter;
  if (!OpenPrinterW(name.data(), &h, &def)) return false;
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  setup.pdlCode = PDL_KIND_PCLXL;
  std::u16string value = u"Setup";
  const DWORD rc = SetPrinterDataW(h, value.data(), REG_BINARY, reinterpret_cast<LPBYTE>(&setup), sizeof setup);
  ClosePrinter(h);
  return rc == ERROR_SUCCESS;
}

void CheckMainSection(CPrinterData& pd) {
  const MAIN_PRIVATE_DATA* main = pd.GetMainPrivateData();
  if (main == nullptr) return;
  const auto* dm = reinterpret_cast<const BYTE*>(pd.GetDevModeW());
  const auto* at = reinterpret_cast<const BYTE*>(main);
  const auto* d = reinterpret_cast<const DEVMODEW*>(dm);
  if (at < dm + d->dmSize || at + sizeof(MAIN_PRIVATE_DATA) > dm + d->dmSize + d->dmDriverExtra) __builtin_trap();
}

void AskPaperQuestions(CPrinterData& pd) {
  pd.CheckResolution();
  pd.GetSourceMediaSize();
  pd.GetDestMediaSize();
  LONG cx = 0, cy = 0;
  pd.GetPaperSize(&cx, &cy, 0);
  pd.GetPrintableAreaSize(&cx, &cy, 0);
  CheckMainSection(pd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = Install();
  if (!installed) __builtin_trap();
  if (size < 1 || size > 1 + 0xFFFF) return 0;
  const std::uint8_t mode = data[0];
  ++data;
  --size;

  CPrinterData pd;
  if (!pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)) __builtin_trap();
  const DEVMODEW* own = pd.GetDevModeW();
  if (own == nullptr) __builtin_trap();
  // Exactly as long as its sizes say, so that a read past the area is seen.
  std::vector<BYTE> given(sizeof(DEVMODEW) + size);
  std::memcpy(given.data(), own, sizeof(DEVMODEW));
  if (size != 0) std::memcpy(given.data() + sizeof(DEVMODEW), data, size);
  auto* dm = reinterpret_cast<DEVMODEW*>(given.data());
  dm->dmDriverExtra = static_cast<WORD>(size);
  static constexpr SHORT kPapers[] = {DMPAPER_A4, DMPAPER_LETTER, 256, 296, 320};
  dm->dmPaperSize = kPapers[(mode >> 1) % 5];
  dm->dmPaperWidth = 1000;
  dm->dmPaperLength = 1500;

  if (mode & 1) {
    // The private part alone replaces the current one.
    pd.SetPrivateData(data, static_cast<DWORD>(size));
  } else {
    pd.SetPrivateData(dm);
  }
  AskPaperQuestions(pd);

  // The same DEVMODE in a START_DOC record, played by the controller on a fresh printer data.
  CPrinterData jobData;
  if (!jobData.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false)) __builtin_trap();
  CUserDriver driver;
  driver.SetJobFactory([&jobData](const JOB_IDENTITY&) -> CApiPrintJob* { return new ctltest::ControllerJob(&jobData); });
  PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  std::u16string name = kPrinter;
  if (!OpenPrinterW(name.data(), &printer, &def)) __builtin_trap();
  if (CApiPrintJob* job = driver.DrvSplStartDoc(printer, 1)) {
    const auto record = ctltest::JournalWriter::StartDoc(u"Fuzz", given.data(), given.size());
    for (const auto& piece : ctltest::JournalWriter::Frame({record}, JOURNAL_BUFFER_SIZE)) {
      DWORD written = 0;
      driver.DrvSplWritePrinter(job, piece.data(), static_cast<DWORD>(piece.size()), &written);
    }
    CheckMainSection(jobData);
    driver.DrvSplAbort(job);
  }
  ClosePrinter(printer);
  return 0;
}
