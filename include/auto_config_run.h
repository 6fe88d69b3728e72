// The device-options auto-configuration as the printer-interface library offers it to the tabs
// of other modules: whether a run is possible for a printer, and one run on the printer data's
// setup block in memory. The run itself (the maker's tool, its wait and the mapping of its
// answer) stays in that library.
#pragma once

#include <functional>

#include "platform/types.h"

class CApiPrinterData;

namespace qv {

struct AutoConfigRun {
  using Clock = std::function<ULONGLONG()>;  // milliseconds
  using Sleeper = std::function<void(DWORD)>;
  // Whether the model and the tool allow a run for this printer.
  std::function<bool(CApiPrinterData* pd)> offered;
  // One run on the printer data's setup block in memory (the sheet's copy): true when the
  // device's answer was mapped, with the new installed-option mask and RAM-disk size. Nothing
  // is stored: the sheet's save does that.
  std::function<bool(CApiPrinterData* pd, const Clock& now, const Sleeper& sleep, DWORD* installedMask,
                     DWORD* ramDiskSize)>
      run;
};

}  // namespace qv
