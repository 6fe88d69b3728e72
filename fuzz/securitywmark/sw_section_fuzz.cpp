// Section 60000 comes inside DEVMODEs that applications, older drivers and stored settings
// hand over. Input: a flag byte (bit 0 the input is the printer's own DEVMODE, validated; else
// an application's, merged into a default one), then the DEVMODE's bytes (its public part, then
// the private area, as long as the input is; dmSize is the current one, dmDriverExtra what the
// input holds of it).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CControlSetSecurityWmark.h"
#include "SWSelection.h"
#include "input_reader.h"
#include "printer_setup.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"

namespace {

qv::testing::DevModeBuffer FromInput(qv::fuzz::InputReader& in) {
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + in.Left(), 0);
  in.Fill(bytes.data(), bytes.size());
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  const std::size_t area = bytes.size() - sizeof(DEVMODEW);
  if (dm->dmDriverExtra > area) dm->dmDriverExtra = static_cast<WORD>(area);
  bytes.resize(sizeof(DEVMODEW) + dm->dmDriverExtra);
  return qv::testing::DevModeBuffer::FromBytes(std::move(bytes));
}

int Sections(DEVMODEW* dm) {
  int n = 0;
  DWORD offset = 0;
  while (const PRIVATE_SECTION_HEADER* h = qv::privdata::SectionAt(dm, offset)) {
    if (h->dwSize > dm->dmDriverExtra - offset) break;
    if (h->wId == PRIVATE_DATA_ID_SECURITYWMARK && h->wSubId == 0) ++n;
    offset += h->dwSize;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::InputReader in(data, size);
  const auto flags = in.Take<std::uint8_t>();
  qv::testing::FakePrinterData pd;
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  pd.SetSetupBlock(setup);
  CControlSetSecurityWmark collection(nullptr);
  collection.SetPrinterData(&pd);
  if (flags & 1) {
    pd.SetDevMode(FromInput(in));
    pd.SetVerifying(true);
    collection.CheckPrivateData(&pd);
    pd.SetVerifying(false);
    DEVMODEW* dm = pd.GetDevModeW();
    // The section left in front is a valid one, and what the collection caches.
    if (PRIVATE_SECTION_HEADER* s = qv::swm::FindSelectionSection(dm)) {
      if (!qv::swm::IsValidSelection(s) || Sections(dm) < 1) __builtin_trap();
      if (reinterpret_cast<PRIVATE_SECTION_HEADER*>(collection.GetCachedSection()) != s) __builtin_trap();
    }
    collection.DevModeChanged(&pd);
    if (WMARK_SELECTION* cached = collection.GetCachedSection()) {
      if (!qv::swm::IsValidSelection(&cached->header)) __builtin_trap();
      for (DWORD page : {0u, 1u, 2u, 65535u, 65536u, 0xFFFFFFFFu}) qv::swm::IsPageSelected(*cached, page);
    }
    return 0;
  }
  qv::testing::DevModeBuffer source = FromInput(in);
  qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
  const std::vector<BYTE> before = target.bytes();
  collection.ConvertPrivateData(&pd, source.get(), target.get());
  // Only the body of the target's own section may change.
  PRIVATE_SECTION_HEADER* t = qv::swm::FindSelectionSection(target.get());
  if (t == nullptr || !qv::swm::IsValidSelection(t)) __builtin_trap();
  const std::size_t at = reinterpret_cast<BYTE*>(t) - target.bytes().data();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if ((i < at + sizeof(PRIVATE_SECTION_HEADER) || i >= at + sizeof(WMARK_SELECTION)) && before[i] != target.bytes()[i]) {
      __builtin_trap();
    }
  }
  return 0;
}
