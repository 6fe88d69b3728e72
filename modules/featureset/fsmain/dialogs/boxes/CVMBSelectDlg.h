// CVMBSelectDlg, "Virtual Mailbox Selection": the job's virtual mailboxes among the printer's
// stored list, or a prompt for the mailbox when the job starts. The choice goes into the main
// private section after OK: the selection mask over the stored positions, the selected flag,
// the prompt bit of the private flags and the time the selection was confirmed, which ties the
// selection to the list it was made on.
#pragma once

#include <vector>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "lists/VmbList.h"

class CPanelDlg;

class CVMBSelectDlg : public BaseDlg {
 public:
  // The positions the 256-bit mask can name; the list store keeps lists within 255.
  static constexpr size_t kMaxEntries = qv::lists::kMaxMailboxes;
  static constexpr DWORD kPromptFlag = 1u << 26;

  CVMBSelectDlg();
  ~CVMBSelectDlg() override;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown. `panel` may be null.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* panel);
  WORD ChooseTemplate() const { return m_bRightToLeft ? 650 : 260; }

  static void SetMaskBit(MAIN_PRIVATE_DATA* m, size_t i);
  static bool TestMaskBit(const MAIN_PRIVATE_DATA* m, size_t i);

 private:
  friend struct fsmain::ModalDialog<CVMBSelectDlg>;
  static constexpr int kHelpId = 260;

  struct Entry {
    qv::lists::VmbEntry entry;
    bool selected = false;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd);
  void LocalizeTexts(HWND hDlg);
  void LoadList();
  void FillList(HWND hDlg);
  void LayoutPromptBox(HWND hDlg);
  void UpdateListState(HWND hDlg);
  void ReadSelection(HWND hDlg);
  bool AnySelected() const;

  static thread_local CVMBSelectDlg* s_pCurrent;

  CPanelDlg* m_pPanel = nullptr;
  std::vector<Entry> m_entries;
  bool m_bPrompt = false;
  DWORD m_dwResult = 0;
  WCHAR m_szCaption[400] = {};
};
