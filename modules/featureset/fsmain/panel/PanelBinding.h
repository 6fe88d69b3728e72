// How the sheet's pages and the module's panel button reach the one side panel of a sheet: the
// panel hangs on the sheet window as the property "pPanel".
#pragma once

#include "CApiCtrlSetCollection.h"
#include "CPanelDlg.h"
#include "main_private_data.h"
#include "platform/types.h"

namespace fsmain {

// The sheet's panel, null when it has none.
CPanelDlg* SheetPanel(HWND hSheet);

// What a page does when it initialises: it takes the sheet's panel, or makes one for the sheet
// and hangs it there, and creates its window (hidden). When the page window is destroyed the
// panel's window goes, the property is cleared and the panel object is deleted (one page does
// it; the others find no panel). Null without a sheet or when nothing could be made.
CPanelDlg* AttachSidePanel(HWND hPage, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);

// Shows the sheet's panel button once the host has laid out the active page's buttons (the host
// hides it, the page that owns a panel shows it). For a page bound by AttachSidePanel.
void ShowSidePanelButton(HWND hPage);

// The page's side of the release above, for a page that tracks its own destruction.
void ReleaseSidePanel(HWND hSheet);

// The panel button: nothing without a panel; else creates and shows it, hides it, or shows it.
int SwitchSidePanel(HWND hSheet);

}  // namespace fsmain
