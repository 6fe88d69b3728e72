// ManageCodeEditDlg, "Add Account ID" / "Edit Account ID": one entry of an account-ID list, its
// digits and a free description, in two buffers of the caller. On OK the dialog writes the
// accepted entry into them; after Cancel they hold what they held. Whether the ID is already
// in the list is the caller's business.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class ManageCodeEditDlg : public BaseDlg {
 public:
  static constexpr size_t kIdBuffer = 9;
  static constexpr size_t kDescriptionBuffer = 33;

  // mode 0 adds, 1 edits the entry the buffers hold.
  ManageCodeEditDlg(int mode, char* pAccountId, char* pDescription);
  ~ManageCodeEditDlg() override;

  // True only when the dialog was closed with OK.
  bool DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 677 : 666; }

 private:
  friend struct fsmain::ModalDialog<ManageCodeEditDlg>;
  static constexpr int kHelpId = 666;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void OnIdChange(HWND hDlg);
  void OnDescriptionChange(HWND hDlg);
  void OnOk(HWND hDlg);
  bool NewManagementCode() const;
  void PutId(HWND hDlg, const char* text, DWORD caret);

  static thread_local ManageCodeEditDlg* s_pCurrent;

  int m_nMode = 0;
  char* m_pAccountId = nullptr;
  char* m_pDescription = nullptr;
  char m_szLastId[kIdBuffer] = {};
  DWORD m_selStart = 0;
  DWORD m_selEnd = 0;
  bool m_bIdGuard = false;
  bool m_bDescriptionGuard = false;
  WCHAR m_szTitle[400] = {};
};
