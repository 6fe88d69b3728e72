/*
 * Wraps the text, position, hiding and closing steps that the device dialogs have in common; the
 * functions keep no state of their own.
 */
#include "DeviceDialogCommon.h"

#include "platform/dialog.h"
#include "ui/DialogUtil.h"

namespace qv::devdlg {

std::u16string DialogText(CApiPrinterData* pd, WORD id) {
  WCHAR text[401] = {};
  // The zeroed buffer makes the result an empty string when there is no printer data.
  if (pd != nullptr) pd->GetString(id, text, 400, nullptr, false, 0);
  return text;
}

void SetDialogTitle(CApiPrinterData* pd, HWND hDlg, WORD id) { SetWindowTextW(hDlg, DialogText(pd, id).c_str()); }

int ControlTop(HWND hDlg, int id) {
  RECT r{};
  return DialogUtil::GetControlRect(hDlg, id, &r) ? r.top : 0;
}

void HideAndDisable(HWND hDlg, int id) {
  HWND control = GetDlgItem(hDlg, id);
  ShowWindow(control, SW_HIDE);
  EnableWindow(control, FALSE);
}

bool EndOnOkOrCancel(HWND hDlg, WORD id, int* result) {
  if (id != IDOK && id != IDCANCEL) return false;
  *result = id == IDOK ? 1 : 0;
  EndDialog(hDlg, *result);
  return true;
}

}  // namespace qv::devdlg
