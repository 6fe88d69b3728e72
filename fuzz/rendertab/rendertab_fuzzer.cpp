// Any private area behind a DEVMODE, with "Debug" on or off, through the render tab's check,
// binding and re-reading of the render module's section: no crash, no undefined operation, and
// after the check the section is either gone or the module's own bare header.
//
// Input: the "Debug" byte, then the private area (2048 bytes, zero when short).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CRenderControlSets.h"
#include "private_section.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  qv::testing::FakePrinterData pd;
  qv::testing::DevModeBuffer dm;
  dm.WritePrivate(0, data + 1, std::min<size_t>(size - 1, PRIVATE_DATA_SIZE));
  pd.SetDevMode(std::move(dm));
  const DWORD debug = data[0];
  pd.SetPrinterRegData("Debug", 4, &debug, sizeof debug);
  CRenderControlSets tab(nullptr);
  tab.SetPrinterData(&pd);
  pd.SetVerifying(true);
  tab.CheckPrivateData(&pd);
  pd.SetVerifying(false);
  const PRIVATE_SECTION_HEADER* section = pd.GetPrivateData(PRIVATE_DATA_ID_RENDER, 0);
  if (section != nullptr && (section->dwSignature != PRIVATE_SECTION_TAG || section->wVersion != 256 ||
                             section->dwSize != 16)) {
    std::abort();
  }
  tab.DevModeChanged(&pd);
  tab.InvalidateDevMode();
  if (tab.GetControlSetCount(CONTROLSET_SHEET_DEVICE) != (debug != 0 ? 1 : 0)) std::abort();
  return 0;
}
