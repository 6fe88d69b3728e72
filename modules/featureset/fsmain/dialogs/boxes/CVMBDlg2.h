// CVMBDlg2, "Hard Disk Settings" for virtual mailboxes: the printer's list of virtual mailboxes,
// each a name and a tray list, edited in memory, exchanged with list files (.qvv and CSV), and
// stored in the printer data only after OK.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/VmbList.h"

class CVMBDlg2 : public BaseDlg {
 public:
  CVMBDlg2();
  ~CVMBDlg2() override;

  // 1 after OK with the list stored, 0 after Cancel or when the list could not be stored, -1
  // when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 1037 : 1034; }

  // The editing list's rules, open to tests: the entry goes before the first whose name
  // compares greater or equal (A to Z without case, other characters by code unit).
  static void AddSorted(qv::lists::VMBList& list, const std::u16string& name, const std::string& trays);
  static int CompareNames(std::u16string_view a, std::u16string_view b);

 private:
  friend struct fsmain::ModalDialog<CVMBDlg2>;
  static constexpr int kHelpId = 1034;

  void OnInitDialog(HWND hDlg);
  void CorrectLayoutForLanguage(HWND hDlg);
  void FitImportButton(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  bool HasJobRetention() const;

  qv::lists::VmbEntry* FindEntry(const std::u16string& name);
  bool RemoveEntry(const std::u16string& name);
  bool NameExists(const std::u16string& name) const;
  std::u16string SelectedName(HWND hDlg) const;
  void FillList(HWND hDlg);
  void ShowSelectedEntry(HWND hDlg);
  void UpdateButtons(HWND hDlg);
  void UpdateEditFields(HWND hDlg);
  void EnableOk(HWND hDlg);
  void OnNew(HWND hDlg);
  void OnDelete(HWND hDlg);
  void LimitNameLength(HWND hDlg);
  void CommitName(HWND hDlg);
  void CommitTrays(HWND hDlg);
  void OnImport(HWND hDlg);
  void OnExport(HWND hDlg);
  void Close(HWND hDlg, DWORD result);
  static LRESULT ListProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  static thread_local CVMBDlg2* s_pCurrent;

  qv::lists::VMBList m_list;
  std::u16string m_rememberedName;
  std::string m_rememberedTrays;
  bool m_bRewritingName = false;
  bool m_bFileDialogOpen = false;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
};
