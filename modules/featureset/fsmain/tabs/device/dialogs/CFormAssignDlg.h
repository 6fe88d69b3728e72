// CFormAssignDlg, "Form to Tray Assignment": the printer's installed trays in a tree, each with
// the form (paper size) assigned to it; selecting a tray lists the forms it can hold, and
// selecting a form assigns it. OK stores one entry per tray, installed or not, as
// "JwFormToTray".
#pragma once

#include <vector>

#include "BaseDlg.h"
#include "DeviceDialogRules.h"
#include "ModalDialog.h"
#include "platform/commctrl.h"

class CFormAssignDlg : public BaseDlg {
 public:
  CFormAssignDlg() = default;

  // IDOK after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return 375; }

  const std::vector<qv::devdlg::Tray>& Trays() const { return m_trays; }
  HTREEITEM TrayItem(size_t tray) const { return tray < m_items.size() ? m_items[tray] : nullptr; }

 private:
  friend struct fsmain::ModalDialog<CFormAssignDlg>;
  static constexpr int kHelpId = 375;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  // The dialog has no help.
  void OnContextMenu(HWND) {}
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  bool LoadTrays();
  void LoadFormToTray();
  bool LoadForms();
  void LoadCustomSizes();
  void BuildTrayTree(HWND hDlg);
  int FindTrayOfItem(HTREEITEM item) const;
  std::u16string FormName(WORD form) const;
  void FillFormList(HWND hDlg);
  void SelectCurrentForm(HWND hDlg);

  static thread_local CFormAssignDlg* s_pCurrent;

  int m_nResult = 0;
  bool m_bTraysReady = false;
  bool m_bCustomPaper = false;
  int m_nSelectedTray = -1;
  std::vector<qv::devdlg::Tray> m_trays;
  std::vector<WORD> m_formTexts;  // entry 0 "no form", entry i + 1 MEDIA_SIZE record i
  std::vector<qv::devdlg::CustomSize> m_customSizes;  // in list order
  std::vector<HTREEITEM> m_items;  // by tray
  RECT m_treeRect{};
};
