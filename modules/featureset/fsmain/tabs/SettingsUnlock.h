// The one check of the settings-lock password lives in the shared core (the profiles module
// unlocks with it too); the tabs use it by these names, with the font of their Unlock button.
#pragma once

#include "StoredPassword.h"
#include "platform/gdi.h"
#include "printerdata/SettingsUnlock.h"

namespace fsmain {

using qv::printerdata::CheckSettingsPassword;
using qv::printerdata::CheckStoredPassword;
using qv::printerdata::HasSettingsPassword;
using qv::printerdata::MarkUnlockedByPassword;
using qv::printerdata::UnlockResult;

// The font of a tab's "Unlock..." button: by the user's language, the system and the platform.
struct LockButtonFont {
  BYTE charset;
  int points;
  const char16_t* face;
};
LockButtonFont SelectLockButtonFont(CApiPrinterData* pd);
// That font at the page's resolution; the caller deletes it.
HFONT CreateLockButtonFont(HWND page, const LockButtonFont& font);

}  // namespace fsmain
