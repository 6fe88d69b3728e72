// CPsdSetDlg, "Password": sets the administrator password that guards the Administrator
// Settings dialog. The password is typed twice and stored only in its protected 32-byte form,
// the printer value "Password"; clearing it is the Administrator Settings dialog's business.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "PasswordDlgHelp.h"

class CPsdSetDlg : public BaseDlg {
 public:
  CPsdSetDlg();
  ~CPsdSetDlg() override;

  // 1 when a new password was stored; 0 after Cancel, after "no password" was confirmed or
  // when the password could not be stored (a warning says so); -1 when the template cannot be
  // shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 652 : 253; }

 private:
  friend struct fsmain::ModalDialog<CPsdSetDlg>;
  static constexpr int kHelpId = 253;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnOk(HWND hDlg);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void RestartEntry(HWND hDlg, WORD message);
  bool StorePassword();

  static thread_local CPsdSetDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
  char m_szNew[fsmain::kPasswordField] = {};
  char m_szConfirm[fsmain::kPasswordField] = {};
};
