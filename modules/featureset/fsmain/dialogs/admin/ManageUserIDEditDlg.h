// ManageUserIDEditDlg, "Add User ID" / "Edit User ID" (or the login-name wording): one entry of
// the user-ID list, typed into three buffers of the caller (65, 65 and 129 bytes). The user ID
// and the password are filtered while they are typed; with login user names the user name
// follows the user ID until it is changed by hand. On OK the buffers get the entry; after
// Cancel they hold what they held. Uniqueness is the caller's business.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class ManageUserIDEditDlg : public BaseDlg {
 public:
  static constexpr size_t kIdBuffer = 65;
  static constexpr size_t kPasswordBuffer = 65;
  static constexpr size_t kUserNameBuffer = 129;

  // mode 0 adds, 1 edits the entry the buffers hold.
  ManageUserIDEditDlg(int mode, char* pUserId, char* pPassword, char* pUserName);
  ~ManageUserIDEditDlg() override;

  // True only when the dialog was closed with OK.
  bool DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 1070 : 1068; }

 private:
  friend struct fsmain::ModalDialog<ManageUserIDEditDlg>;
  static constexpr int kHelpId = 1068;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void OnLoginTextChange(HWND hDlg, int box, char* last);
  void OnUserNameChange(HWND hDlg);
  void OnOk(HWND hDlg);
  int Kind() const;
  void PutText(HWND hDlg, int box, const char* text);

  static thread_local ManageUserIDEditDlg* s_pCurrent;

  int m_nMode = 0;
  char* m_pUserId = nullptr;
  char* m_pPassword = nullptr;
  char* m_pUserName = nullptr;
  char m_szLastId[kIdBuffer] = {};
  char m_szLastPassword[kPasswordBuffer] = {};
  bool m_bUserNameChanged = false;
  bool m_bGuard = false;
  WCHAR m_szTitle[260] = {};
};
