// The silent auto-configuration that a configuration update of a printer starts: at most once
// per interval per printer and user, unless the model reads its options through the newer tool
// and that tool has not recorded the device yet.
#pragma once

#include "printerdata/CPrinterData.h"

// True when the auto-configuration ran (whatever it found).
bool RunSilentAutoConfig(CPrinterData* pd);
