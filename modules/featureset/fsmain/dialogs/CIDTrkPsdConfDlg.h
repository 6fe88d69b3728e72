// CIDTrkPsdConfDlg, "Enter Password": asks for the settings-lock password. Opened from a main
// tab's lock button it hands the text to the tab (PRINTER_SETUP_BLOCK::szLockPasswordEntered);
// opened elsewhere it compares the text with the stored password and removes the lock when it
// matches.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "PasswordDlgHelp.h"

class CIDTrkPsdConfDlg : public BaseDlg {
 public:
  CIDTrkPsdConfDlg();
  ~CIDTrkPsdConfDlg() override;

  // From a main tab: 1 after OK, 0 after Cancel. Elsewhere: 1 only when the lock was removed;
  // 0 after Cancel, a wrong password or a value that could not be cleared. -1 when the
  // template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 653 : 254; }

 private:
  friend struct fsmain::ModalDialog<CIDTrkPsdConfDlg>;
  static constexpr int kHelpId = 256;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool RemoveLock();

  // One dialog of this class runs at a time on a thread; sheets on two threads each have theirs.
  static thread_local CIDTrkPsdConfDlg* s_pCurrent;

  WCHAR m_szCaption[400] = {};
  WCHAR m_szWrongPassword[400] = {};
  DWORD m_dwResult = 0;
  INT_PTR m_nAnswer = 0;
  char m_szPassword[fsmain::kPasswordField] = {};
};
