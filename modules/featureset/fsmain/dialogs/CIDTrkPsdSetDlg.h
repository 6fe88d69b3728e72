// CIDTrkPsdSetDlg, "Set Password": sets a new settings-lock password, typed twice, or clears
// the stored one. The password is stored only in its protected form, "IDTPassword".
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "PasswordDlgHelp.h"

class CIDTrkPsdSetDlg : public BaseDlg {
 public:
  CIDTrkPsdSetDlg();
  ~CIDTrkPsdSetDlg() override;

  // 1 when a password was set or cleared and stored; 0 after Cancel or when it could not be
  // stored (a warning says so); -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 652 : 253; }
  bool IsPasswordStored();

 private:
  friend struct fsmain::ModalDialog<CIDTrkPsdSetDlg>;
  static constexpr int kHelpId = 255;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnOk(HWND hDlg);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  void EmptyBoxes(HWND hDlg);
  bool StorePassword();

  static thread_local CIDTrkPsdSetDlg* s_pCurrent;

  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
  char m_szNew[fsmain::kPasswordField] = {};
  char m_szConfirm[fsmain::kPasswordField] = {};
};
