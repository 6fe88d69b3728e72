#include "DialogLayout.h"

#include "BaseDlg.h"
#include "CPanelDlg.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "ui/DialogUtil.h"

namespace qv::quality {

void CheckOnly(HWND hDlg, std::span<const int> ids, int checked) {
  for (int id : ids) CheckDlgButton(hDlg, id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

void Show(HWND hDlg, std::initializer_list<int> ids, bool shown) {
  for (int id : ids) ShowWindow(GetDlgItem(hDlg, id), shown ? SW_SHOW : SW_HIDE);
}

void Enable(HWND hDlg, std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) EnableWindow(GetDlgItem(hDlg, id), enabled ? TRUE : FALSE);
}

void HideAndDisable(HWND hDlg, std::initializer_list<int> ids) {
  Show(hDlg, ids, false);
  Enable(hDlg, ids, false);
}

void MoveControls(HWND hDlg, std::initializer_list<int> ids, int dy) {
  if (dy == 0) return;
  for (int id : ids) DialogUtil::MoveControl(hDlg, id, 0, dy);
}

RECT RectOf(HWND hDlg, int id) {
  RECT r{};
  if (!DialogUtil::GetControlRect(hDlg, id, &r)) r = RECT{};
  return r;
}

int TopOf(HWND hDlg, int id) { return RectOf(hDlg, id).top; }
int BottomOf(HWND hDlg, int id) { return RectOf(hDlg, id).bottom; }

void GrowDialog(HWND hDlg, int dy) {
  if (dy != 0) DialogUtil::GrowWindow(hDlg, 0, dy);
}

void RepaintArea(HWND hDlg, const RECT& area) {
  InvalidateRect(hDlg, &area, TRUE);
  UpdateWindow(hDlg);
}

void MarkChanged(CPanelDlg* panel) {
  if (panel != nullptr) panel->UpdateProfile(0);
}

void WidenToText(BaseDlg& dialog, HWND hDlg, int id, int extra) {
  const RECT before = RectOf(hDlg, id);
  dialog.FitControlToText(hDlg, id, extra);
  const RECT after = RectOf(hDlg, id);
  if (after.right - after.left < before.right - before.left)
    DialogUtil::ResizeControl(hDlg, id, (before.right - before.left) - (after.right - after.left), 0);
}

int CheckedOf(HWND hDlg, std::initializer_list<int> ids) {
  for (int id : ids) {
    if (IsDlgButtonChecked(hDlg, id) == BST_CHECKED) return id;
  }
  return 0;
}

}  // namespace qv::quality
