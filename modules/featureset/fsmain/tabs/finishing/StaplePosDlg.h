// StaplePosDlg, "Punch Position Settings": the edge (left, right or upper) at which the holes of
// the chosen hole count are punched. Written into the hole value of the main section's punch
// word only when ended with OK, and only for a hole value that has a count (2 to 13).
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class CPanelDlg;

namespace punch_position {

enum Choice : int { kLeft = 0, kRight = 1, kUpper = 2 };

// The position a hole value holds (left for a value without one).
Choice ChoiceOf(int holeValue);
// The hole value of the same count at `choice`; the value itself when it has no count.
int ValueAt(int holeValue, Choice choice);

}  // namespace punch_position

class StaplePosDlg : public BaseDlg {
 public:
  // The hole value: bits 0-13 of the punch word.
  explicit StaplePosDlg(int holeValue);
  ~StaplePosDlg() override = default;

  // 1 after OK, 0 after Cancel or closing, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 833 : 832; }

  punch_position::Choice Choice() const { return m_choice; }

 private:
  friend struct fsmain::ModalDialog<StaplePosDlg>;
  // Help asks for the punch settings' topic; the context menu and the layout corrections go by
  // the dialog's own id.
  static constexpr int kHelpId = 341;
  static constexpr int kLayoutId = 974;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);

  static thread_local StaplePosDlg* s_pCurrent;

  int m_nOk = 0;
  WCHAR m_szTitle[401] = {};
  punch_position::Choice m_choice = punch_position::kLeft;
  int m_nHoleValue;
  CPanelDlg* m_pPanel = nullptr;
};
