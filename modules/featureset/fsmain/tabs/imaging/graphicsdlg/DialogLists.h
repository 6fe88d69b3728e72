// What the graphics and font dialogs share: texts by id, drop-down lists whose items carry
// their stored values, and the side panel's changed mark.
#pragma once

#include <initializer_list>
#include <string>

#include "BaseDlg.h"
#include "platform/types.h"
#include "platform/window.h"

class CPanelDlg;

namespace qv::imaging {

struct ListItem {
  WORD textId;
  LONG data;
};

// Text `id` of the dialog's table; empty when there is none.
std::u16string DialogText(BaseDlg& dialog, WORD id);
// Sets the dialog's caption from text `id`.
void SetCaption(BaseDlg& dialog, HWND hDlg, WORD id);
// Empties drop-down list `id` and adds the items, with the dialog's font.
void FillList(BaseDlg& dialog, HWND hDlg, int id, std::initializer_list<ListItem> items, bool stripAccelerators = false);
// Selects the first item whose data is *value; else the first item, whose data *value takes.
void SelectByData(HWND hDlg, int id, WORD* value);
// The data of the selected item, or `fallback` when nothing is selected.
LONG SelectedData(HWND hDlg, int id, LONG fallback);
void Check(HWND hDlg, int id, bool on);
bool Checked(HWND hDlg, int id);
void Enable(HWND hDlg, int id, bool on);
void Show(HWND hDlg, int id, bool on);
// The top of a control in the dialog's client coordinates.
int ControlTop(HWND hDlg, int id);
// Moves each control by dy.
void MoveDown(HWND hDlg, std::initializer_list<int> ids, int dy);
// Marks the settings as changed in the side panel's profile row.
void MarkChanged(CPanelDlg* panel);

}  // namespace qv::imaging
