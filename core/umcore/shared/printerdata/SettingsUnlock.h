// The one check of the settings-lock password that opens the administrator's locks for a
// sheet (the Basic, Imaging, Job and Quick Print tabs, and the profiles module's link dialog):
// the typed password against the stored "IDTPassword", compared in time that does not depend
// on where they differ, both texts wiped afterwards. A password stored in plain text by an
// older driver is accepted once and stored again in its protected 32-byte form.
#pragma once

#include "CApiPrinterData.h"
#include "main_private_data.h"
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

// The main section's unlocked-by-password mark and the proof beside it. The mark alone is the
// job's own data, which any application can set; the proof is a keyed hash (HMAC-SHA-256, cut
// to 32 bits) of the mark under the stored settings-lock password's stored form, which only a
// reader of that value can make and which a new password makes void. The tabs mark a job once
// its user typed the password; the print road honours a mark only with its proof.
void MarkUnlockedByPassword(CApiPrinterData* pd, MAIN_PRIVATE_DATA* main);
void ClearUnlockedByPassword(MAIN_PRIVATE_DATA* main);
// Whether `main` is marked and its proof matches the password stored now (none stored: false).
bool IsUnlockedByPassword(CApiPrinterData* pd, const MAIN_PRIVATE_DATA* main);

}  // namespace qv::printerdata
