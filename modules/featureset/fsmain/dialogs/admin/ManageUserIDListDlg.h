// ManageUserIDListDlg, "User ID List" (or "Login User Name List" on models that log users in by
// name): the printer's user-ID list on its own, in a two-column view with Add, Edit, Delete,
// Import and Export. The dialog works on a list of its own, loaded when it opens; the list and
// the sort the view shows reach the printer's data only after OK. Cancel, or closing the
// window, keeps what was stored.
//
// One such dialog runs at a time on a thread; its procedure finds it through the window's user
// data.
#pragma once

#include <functional>

#include "AdminListActions.h"
#include "AdminRules.h"
#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/CUserIdList.h"

class ManageUserIDListDlg : public BaseDlg {
 public:
  static constexpr size_t kIdBuffer = 65;
  // Private messages: restore the stored sort, take the entry under the pointer.
  static constexpr UINT kRestoreSort = 1025;
  static constexpr UINT kTakeHitEntry = 1026;

  // `pUserId` (65 bytes, may be null) gets the user ID of the entry last clicked, added or
  // deleted.
  explicit ManageUserIDListDlg(char* pUserId);
  ~ManageUserIDListDlg() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 1069 : 1067; }

  // The dialog of one entry (ManageUserIDEditDlg unless set otherwise): mode 0 adds, 1 edits
  // the buffers (65, 65 and 129 bytes); true after OK with the typed entry in them.
  std::function<bool(HWND owner, int mode, char* userId, char* password, char* userName)> onEditEntry;

  // What the view shows, for the caller and the tests.
  const qv::lists::CUserIdList& List() const { return m_store; }
  const fsmain::admin::ListSort& Sort() const { return m_sort; }

 private:
  friend struct fsmain::ModalDialog<ManageUserIDListDlg>;
  static constexpr int kHelpId = 1067;

  void OnInitDialog(HWND hDlg);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void OnListNotify(HWND hDlg, const NMHDR* header);
  void TakeEntry(HWND hDlg, int item);
  void Refill(HWND hDlg, const std::string& chosen);
  void UpdateButtons(HWND hDlg);
  void RestoreSort(HWND hDlg);
  void AdjustLayout(HWND hDlg);
  void WidenButtonToText(HWND hDlg, int id);
  int Kind() const;
  fsmain::admin::UserIdListHost Host();

  static thread_local ManageUserIDListDlg* s_pCurrent;

  HWND m_hDlg = nullptr;
  INT_PTR m_nResult = 0;
  WCHAR m_szCaption[260] = {};
  int m_nLimit = 100;
  char* m_pUserId = nullptr;
  qv::lists::CUserIdList m_store;
  fsmain::admin::ListSort m_sort;
  bool m_bFileDialogOpen = false;
  bool m_bFilling = false;
};
