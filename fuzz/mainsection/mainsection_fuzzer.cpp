// Any main private section of any version and size, under any output language, through the
// collection's check of the current DEVMODE and its carry-over into another DEVMODE: no crash,
// no undefined operation, and the check always leaves a current section or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "MainControlSets.h"
#include "main_private_data.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const BYTE pdl = data[0] % 12;
  const WORD version = WORD(280 + data[1] % 45);
  const DWORD sectionSize = data[2] & 1 ? 1008 : 16 + DWORD(data[3]) * 3;  // at most the whole layout
  data += 4;
  size -= 4;

  MAIN_PRIVATE_DATA body{};
  std::memcpy(reinterpret_cast<BYTE*>(&body) + 16, data, std::min(size, sizeof body - 16));

  qv::testing::FakePrinterData pd;
  PRINTER_SETUP_BLOCK setup{};
  setup.pdlCode = pdl;
  pd.SetSetupBlock(setup);
  pd.SetVerifying(true);
  qv::testing::DevModeBuffer source;
  source.AppendSection(PRIVATE_DATA_ID_MAIN, 0, sectionSize, version, reinterpret_cast<BYTE*>(&body) + 16,
                       sectionSize - 16);
  qv::testing::DevModeBuffer target = qv::testing::MakeDefaultDevMode();
  const std::vector<BYTE> before = source.bytes();

  qv::fsmain::CMainControlSets sets;
  sets.ConvertPrivateData(&pd, source.get(), target.get());
  if (source.bytes() != before) std::abort();  // the caller's DEVMODE is read only

  pd.SetDevMode(std::move(source));
  sets.CheckPrivateData(&pd);
  const MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (m != nullptr && (m->header.wVersion != PRIVATE_DATA_VERSION || m->header.dwSize != 1008)) std::abort();
  sets.CheckPrivateData(&pd);
  return 0;
}
