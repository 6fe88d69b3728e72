/*
 * Brings dialog controls into line with a page mode and with a cover decision already made,
 * copying forced results back to the caller's data.
 */
#include "fm/PageModePanel.h"

#include "platform/controls.h"
#include "platform/dialog.h"

namespace qv::fm {

namespace {

void Enable(HWND dialog, int id, bool enable) {
  if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

}  // namespace

bool ShowPageMode(HWND dialog, const PAGE_MODE_CONTROLS& controls, DWORD pageMode, char* pageList) {
  // Rejected before any control changes; the mode also serves as the index into radios.
  if (pageMode > PAGE_MODE_LIST) return false;
  CheckRadioButton(dialog, controls.radioFirst, controls.radioLast, controls.radios[pageMode]);
  if (pageMode != PAGE_MODE_LIST) {
    Enable(dialog, controls.listBox, false);
    Enable(dialog, controls.listLabel, false);
    SetDlgItemTextA(dialog, controls.listBox, "");
    // Leaving list mode also empties the caller's list, so the data matches the cleared control.
    if (pageList != nullptr) pageList[0] = 0;
    return true;
  }
  SetDlgItemTextA(dialog, controls.listBox, pageList != nullptr ? pageList : "");
  Enable(dialog, controls.listBox, true);
  Enable(dialog, controls.listLabel, true);
  // Focus comes after enabling, since a disabled control takes no keyboard input.
  if (HWND box = GetDlgItem(dialog, controls.listBox)) SetFocus(box);
  return true;
}

void ApplyCoverCheck(HWND dialog, int checkBox, const COVER_CHECK& decision, DWORD* pPrintOnCover) {
  if (!decision.bDecided) return;
  Enable(dialog, checkBox, decision.bEnabled);
  // An unforced decision changes only whether the box is enabled; its mark and the caller's value
  // stay as they were.
  if (!decision.bForced) return;
  CheckDlgButton(dialog, checkBox, decision.bChecked ? BST_CHECKED : BST_UNCHECKED);
  if (pPrintOnCover != nullptr) *pPrintOnCover = decision.bChecked ? 1 : 0;
}

}  // namespace qv::fm
