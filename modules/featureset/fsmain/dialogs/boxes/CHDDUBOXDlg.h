// CHDDUBOXDlg, "Hard Disk Settings" for user boxes: the printer's list of hard-disk user boxes
// (number, name, owner, password, flags), sorted by a column, exchanged with list files (.qvu
// and CSV), and stored in the printer data only after OK.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/UserBoxList.h"
#include "platform/commctrl.h"

class CHDDUBOXDlg : public BaseDlg {
 public:
  CHDDUBOXDlg();
  ~CHDDUBOXDlg() override;

  // IDOK after OK with the list stored, 0 after Cancel or when the list could not be stored,
  // -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 11090 : 11091; }

 private:
  friend struct fsmain::ModalDialog<CHDDUBOXDlg>;
  static constexpr int kHelpId = 11091;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void OnNotify(HWND hDlg, const NMHDR* header);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);

  qv::lists::UserBox* FindBox(const std::string& number);
  int SelectedItem(HWND hDlg) const;
  int FindItem(HWND hDlg, const std::string& number) const;
  int InsertItem(HWND hDlg, int index, const qv::lists::UserBox& box);
  void FillList(HWND hDlg);
  bool ShowSelectedBox(HWND hDlg);
  void UpdateButtons(HWND hDlg);
  void UpdateEditFields(HWND hDlg);
  void EnableOk(HWND hDlg);
  void SetPasswordControls(HWND hDlg, bool shared);
  bool CommitNumber(HWND hDlg);
  void RestoreNumber(HWND hDlg, const std::string& old);
  void OnAdd(HWND hDlg);
  void OnDelete(HWND hDlg);
  void OnNameChange(HWND hDlg);
  void OnUserChange(HWND hDlg);
  void OnPasswordChange(HWND hDlg);
  void OnNumberChange(HWND hDlg);
  void OnShared(HWND hDlg);
  void OnImport(HWND hDlg);
  void OnExport(HWND hDlg);
  void Sort(HWND hDlg, int column, bool descending);
  void RestoreSort(HWND hDlg);
  void Close(HWND hDlg, DWORD result);
  void FitImportButton(HWND hDlg);
  bool DefaultShared() const;
  static int CompareUserBoxItems(LPARAM a, LPARAM b, LPARAM self);
  static LRESULT CancelProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  static thread_local CHDDUBOXDlg* s_pCurrent;

  qv::lists::UserBoxList m_list;
  qv::lists::UserBox m_remembered;
  bool m_bHaveRemembered = false;
  int m_numberItem = -1;           // the item selected while the number was typed
  std::u16string m_numberText;     // the number text at the latest change
  bool m_bNumberEdited = false;
  bool m_bCheckNumber = true;      // cleared while the pointer is over Cancel
  bool m_bFilling = false;
  bool m_bFileDialogOpen = false;
  bool m_bJobRetention = false;
  bool m_bDescending[3] = {};
  DWORD m_dwSortCode = 0;
  int m_sortColumn = 0;
  bool m_sortDescending = false;
  HWND m_hDlg = nullptr;
  HIMAGELIST m_hImages = nullptr;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
};
