// PlugInContainerDlg: the bare frame in which the Advanced tab shows a feature module's first
// settings page. The page draws itself inside the frame; the frame adds OK and Cancel below it,
// the module's display name as its title, and help. Its font follows the dialog base's rule for
// the interface language.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class CApiControlSet;
class CApiPlugInModule_110;

class PlugInContainerDlg : public BaseDlg {
 public:
  PlugInContainerDlg() = default;

  // Filled in by the caller before DoModal; none is owned.
  HWND m_hOwner = nullptr;
  CApiPrinterData* m_pPrinterData = nullptr;
  CApiControlSet* m_pPage = nullptr;
  CApiPlugInModule_110** m_ppModule = nullptr;

  // Runs the frame from `resources` over `parent`; answers 0 however it ended (the page has
  // applied its settings itself when OK was accepted).
  INT_PTR DoModal(HINSTANCE resources, HWND parent);
  static WORD GetTemplateId() { return 3101; }

 private:
  friend struct fsmain::ModalDialog<PlugInContainerDlg>;
  static constexpr int kHelpId = 3101;

  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND, WORD, WORD) {}
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND) {}
  void OnHelp(const HELPINFO* info);
  CApiPlugInModule_110* Module() const { return m_ppModule != nullptr ? *m_ppModule : nullptr; }

  static thread_local PlugInContainerDlg* s_pCurrent;
};
