// The page choice on a feature module's panel: the four page-mode radio buttons, the page-list
// box and its label, and the front-cover check box that follows the choice.
#pragma once

#include "fm/PageList.h"
#include "platform/types.h"
#include "platform/window.h"

namespace qv::fm {

// A panel's control ids for the page choice.
struct PAGE_MODE_CONTROLS {
  int radioFirst;  // the radio group, first to last id
  int radioLast;
  int radios[4];   // the button of page modes 0 (all), 1 (first), 2 (all but the first), 3 (list)
  int listBox;     // the page-list edit box
  int listLabel;   // its label
};
inline constexpr PAGE_MODE_CONTROLS kSecurityWmarkPageControls{2541, 2552, {2541, 2543, 2551, 2552}, 2529, 2530};

// Shows the working copy's page mode: modes 0 to 2 tick their button, disable the box and its
// label and empty both the box and pageList; mode 3 ticks its button, puts pageList into the
// box, enables both and gives the box the focus. Any other mode changes nothing (false).
bool ShowPageMode(HWND dialog, const PAGE_MODE_CONTROLS& controls, DWORD pageMode, char* pageList);

// Applies DecideCoverCheck to the check box: enabled or disabled as decided; a forced state
// ticks or clears it and sets *pPrintOnCover (the section's field, may be null) to 1 or 0.
// Without a decision (covers off) nothing changes.
void ApplyCoverCheck(HWND dialog, int checkBox, const COVER_CHECK& decision, DWORD* pPrintOnCover);

}  // namespace qv::fm
