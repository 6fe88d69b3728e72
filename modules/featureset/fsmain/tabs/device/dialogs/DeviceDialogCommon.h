// What the Device Settings tab's dialogs share besides the dialog base: their texts by id,
// their title, the tops and hiding of their controls, and their OK and Cancel.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "platform/window.h"

namespace qv::devdlg {

// The dialog's text `id` in its interface language; empty when the tables have none.
std::u16string DialogText(CApiPrinterData* pd, WORD id);
void SetDialogTitle(CApiPrinterData* pd, HWND hDlg, WORD id);
// A control's top in the dialog's client coordinates (0 when the control is missing).
int ControlTop(HWND hDlg, int id);
void HideAndDisable(HWND hDlg, int id);
// OK ends the dialog with 1 (IDOK) and Cancel with 0, each noting its result; false for any
// other command.
bool EndOnOkOrCancel(HWND hDlg, WORD id, int* result);

}  // namespace qv::devdlg
