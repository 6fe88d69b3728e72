// CUserBoxListDlg, "Registered user boxes": the printer's stored user boxes, read only.
#pragma once

#include <vector>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/UserBoxList.h"

class CUserBoxListDlg : public BaseDlg {
 public:
  CUserBoxListDlg();
  ~CUserBoxListDlg() override;

  // IDOK after OK, 0 after Escape, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 268 : 11092; }

 private:
  friend struct fsmain::ModalDialog<CUserBoxListDlg>;
  static constexpr int kHelpId = 4332;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  bool LoadList();

  static thread_local CUserBoxListDlg* s_pCurrent;

  qv::lists::UserBoxList m_boxes;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
};
