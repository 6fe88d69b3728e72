// CPunchDlg, "Punch Unit Settings": which punch unit is fitted to a finisher option (booklet
// stitcher 9, finisher 13, multi finisher 25). The choice is the setup block's punch unit type;
// a stored type the dialog cannot offer is corrected as soon as it opens. On OK and on Cancel a
// message says where to find the dialog again.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class CPunchDlg : public BaseDlg {
 public:
  explicit CPunchDlg(WORD finisherKind) : m_wKind(finisherKind) {}

  // IDOK after OK, 0 after Cancel, -1 when the template cannot be shown. `twoAndFour` offers
  // "2 & 4 hole" (type 3) on the last button, else "4 hole" (type 4).
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, bool twoAndFour);
  WORD ChooseTemplate();
  WORD ChosenType() const { return m_wChosen; }

 private:
  friend struct fsmain::ModalDialog<CPunchDlg>;
  static constexpr int kHelpId = 206;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void UpdateRadioButtons(HWND hDlg);
  void ShowHint(HWND hDlg);

  static thread_local CPunchDlg* s_pCurrent;

  WORD m_wKind;
  WORD m_wChosen = 0;
  bool m_bTwoAndFour = false;
  int m_nResult = 0;
};
