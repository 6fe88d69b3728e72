// CPsdConfDlg, "Enter Password": asks for the administrator password before the Administrator
// Settings dialog opens. The typed text goes to the caller only, for its comparison with the
// stored password; the setup block's hand-over field stays empty.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "PasswordDlgHelp.h"
#include "StoredPassword.h"

class CPsdConfDlg : public BaseDlg {
 public:
  CPsdConfDlg();
  ~CPsdConfDlg() override;

  // 1 after OK with the typed text in *pTyped; 0 after Cancel with *pTyped empty; -1 when the
  // template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                  fsmain::PasswordText* pTyped);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 653 : 254; }

 private:
  friend struct fsmain::ModalDialog<CPsdConfDlg>;
  static constexpr int kHelpId = 254;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }

  static thread_local CPsdConfDlg* s_pCurrent;

  WCHAR m_szCaption[400] = {};
  DWORD m_dwResult = 0;
  char m_szPassword[fsmain::kPasswordField] = {};
  fsmain::PasswordText* m_pTyped = nullptr;
};
