// Applying a saved profile to its printer: its DEVMODE as the current one, and the printer
// values saved with it back into the printer's data.
#pragma once

#include "platform/types.h"

class CApiPrinterData;

namespace qv::profile {

// Makes the profile's saved DEVMODE the printer data's current one, with `lockByte` at 901 of
// its main section and the current main section's 40 bytes at 956 kept. False when the name is
// not a profile of the printer, or its DEVMODE does not fit the current one.
bool RestoreProfileDevMode(CApiPrinterData& printerData, const char* pszProfile, BYTE lockByte);

// Writes the "Jw" values saved with the profile back into the printer data (only the colour
// lists, into the user's own key, when the printer data is read-only). False when the name is
// not a profile of the printer.
bool RestoreProfileValues(CApiPrinterData& printerData, const char* pszProfile);

}  // namespace qv::profile
