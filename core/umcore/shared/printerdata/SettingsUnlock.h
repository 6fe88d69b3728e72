// The one check of the settings-lock password that opens the administrator's locks for a
// sheet (the Basic, Imaging, Job and Quick Print tabs, and the profiles module's link dialog):
// the typed password against the stored "IDTPassword", compared in time that does not depend
// on where they differ, both texts wiped afterwards. A password stored in plain text by an
// older driver is accepted once and stored again in its protected 32-byte form.
#pragma once

#include "CApiPrinterData.h"
#include "printerdata/StoredPassword.h"

namespace qv::printerdata {

enum class UnlockResult {
  kNoPassword,  // nothing stored: there is no lock to open
  kWrong,
  kUnlocked,
};

// Whether a settings-lock password is stored, protected or in the older plain form.
bool HasSettingsPassword(CApiPrinterData* pd);

// Checks `typed` (wiped on return) against the stored password.
UnlockResult CheckSettingsPassword(CApiPrinterData* pd, PasswordText* typed);

// The same check against another password value of the printer data (the administrator's
// "Password" keeps the same protected form).
UnlockResult CheckStoredPassword(CApiPrinterData* pd, const char* valueName, PasswordText* typed);

}  // namespace qv::printerdata
