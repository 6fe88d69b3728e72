/*
 * Wraps the Win32 messages that the graphics and font dialogs send to their controls. Drop-down
 * lists work by stored value: FillList attaches a number to each entry, SelectByData finds the
 * entry for a number, and SelectedData reads the number back, so callers need no list positions.
 * The remaining helpers load texts by id, switch or move single controls, and tell the side panel
 * of a change.
 */
#include "DialogLists.h"

#include <vector>

#include "CPanelDlg.h"
#include "DialogFields.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "ui/DialogUtil.h"

namespace qv::imaging {

std::u16string DialogText(BaseDlg& dialog, WORD id) {
  // One element more than 400 characters, all zero. A failed load returns an empty string, which
  // SetCaption takes as the sign to leave the caption alone.
  WCHAR text[401] = {};
  if (!qv::layout::LoadWide(dialog, id, text)) return {};
  return text;
}

void SetCaption(BaseDlg& dialog, HWND hDlg, WORD id) {
  const std::u16string text = DialogText(dialog, id);
  if (!text.empty()) SetWindowTextW(hDlg, text.c_str());
}

void FillList(BaseDlg& dialog, HWND hDlg, int id, std::initializer_list<ListItem> items, bool stripAccelerators) {
  SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
  for (const ListItem& item : items) {
    std::u16string text = DialogText(dialog, item.textId);
    if (stripAccelerators) {
      // StripAccelerators edits its argument in place, so the text passes through a writable copy
      // that needs its own terminating zero.
      std::vector<WCHAR> buffer(text.begin(), text.end());
      buffer.push_back(0);
      dialog.StripAccelerators(buffer.data());
      text = buffer.data();
    }
    const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The index comes from the add itself, since a sorted list may place the entry anywhere; a
    // negative result is an error and has no entry to tag.
    if (at >= 0) SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(at), item.data);
  }
  if (dialog.Font() != nullptr) {
    SendDlgItemMessageW(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(dialog.Font()), TRUE);
  }
}

void SelectByData(HWND hDlg, int id, WORD* value) {
  const LRESULT n = SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(i), 0) == *value) {
      SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  }
  // An empty list has no first entry to fall back on, so *value stays as it was.
  if (n <= 0) return;
  SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, 0, 0);
  *value = static_cast<WORD>(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, 0, 0));
}

LONG SelectedData(HWND hDlg, int id, LONG fallback) {
  const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 when nothing is selected.
  if (at < 0) return fallback;
  return static_cast<LONG>(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(at), 0));
}

void Check(HWND hDlg, int id, bool on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }
void Enable(HWND hDlg, int id, bool on) { EnableWindow(GetDlgItem(hDlg, id), on ? TRUE : FALSE); }
void Show(HWND hDlg, int id, bool on) { ShowWindow(GetDlgItem(hDlg, id), on ? SW_SHOW : SW_HIDE); }

int ControlTop(HWND hDlg, int id) {
  RECT r{};
  DialogUtil::GetControlRect(hDlg, id, &r);
  return r.top;
}

void MoveDown(HWND hDlg, std::initializer_list<int> ids, int dy) {
  for (int id : ids) DialogUtil::MoveControl(hDlg, id, 0, dy);
}

void MarkChanged(CPanelDlg* panel) {
  if (panel != nullptr) panel->UpdateProfile(0);
}

}  // namespace qv::imaging
