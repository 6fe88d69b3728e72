// The small window chores the Imaging tab's quality and colour dialogs share: checking one
// button of a group, hiding and disabling, moving groups of controls, edges of controls, the
// repaint of a picture and the side panel's changed mark.
#pragma once

#include <initializer_list>
#include <span>

#include "platform/types.h"
#include "platform/window.h"

class BaseDlg;
class CPanelDlg;

namespace qv::quality {

// Checks `checked` (0: none) and unchecks the other buttons of `ids`.
void CheckOnly(HWND hDlg, std::span<const int> ids, int checked);
inline void CheckOnly(HWND hDlg, std::initializer_list<int> ids, int checked) {
  CheckOnly(hDlg, std::span<const int>(ids.begin(), ids.size()), checked);
}
void Show(HWND hDlg, std::initializer_list<int> ids, bool shown);
void Enable(HWND hDlg, std::initializer_list<int> ids, bool enabled);
void HideAndDisable(HWND hDlg, std::initializer_list<int> ids);
void MoveControls(HWND hDlg, std::initializer_list<int> ids, int dy);
// The control's edges in the dialog's client coordinates (0 when it is missing).
int TopOf(HWND hDlg, int id);
int BottomOf(HWND hDlg, int id);
RECT RectOf(HWND hDlg, int id);
// Moves the dialog's bottom edge by dy.
void GrowDialog(HWND hDlg, int dy);
// Erases and repaints `area` of the dialog at once.
void RepaintArea(HWND hDlg, const RECT& area);
// Marks the settings changed in the side panel's profile row.
void MarkChanged(CPanelDlg* panel);
// Fits a label to its text plus `extra` (the dialog base's measure) without ever making it
// narrower than the template has it.
void WidenToText(BaseDlg& dialog, HWND hDlg, int id, int extra);
// The button of `ids` that the user checked, 0 when none is.
int CheckedOf(HWND hDlg, std::initializer_list<int> ids);

}  // namespace qv::quality
