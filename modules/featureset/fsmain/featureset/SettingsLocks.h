// The settings a printer's locks force on every job: the black-and-white lock and the security
// lock, both decided from the printer's setup block.
#pragma once

#include "platform/devmode.h"
#include "platform/types.h"

class CApiPrinterData;
struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;

namespace qv::fsmain {

// Colour mode 2 (black and white) and the colour options that go with it for the model's
// colour interface type. Does nothing when the mode already is 2.
void ApplyBlackAndWhiteLock(MAIN_PRIVATE_DATA* main, const BYTE* baseFeatures);

// Quality, colour adjustment and matching forced to their secure values; the watermark is
// switched off unless the outside secure-print section is on as well.
void ApplySecurityLock(CApiPrinterData* printerData, MAIN_PRIVATE_DATA* main, DEVMODEW* devMode,
                       const PRINTER_SETUP_BLOCK* setup);

// The horizontal resolution in dots per inch for a DEVMODE whose print quality may be one of
// the negative quality values: the resolution of the RESOLUTION record the settings select
// then, and 300 without one.
LONG ResolutionOf(CApiPrinterData* printerData, const DEVMODEW* devMode);

}  // namespace qv::fsmain
