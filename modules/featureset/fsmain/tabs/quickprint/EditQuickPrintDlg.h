// Edit Quick Print: the modal dialog of the Quick Print page's "Edit Quick Print" button. It
// lists the groups that can still be added to the icon bar and those shown there, moves groups
// between the two lists, orders the chosen ones (five at most), and on OK writes the choice into
// the layout tree and into the stored order of the main section. Cancel leaves both as they were.
#pragma once

#include <vector>

#include "BaseDlg.h"
#include "GuiLayout.h"
#include "IconBar.h"
#include "ModalDialog.h"
#include "main_private_data.h"
#include "platform/window.h"

namespace quickprint {

// The dialog's working copy of one record of the layout tree.
struct EditRecord {
  LONG order = -1;  // place in the chosen list, -1 not chosen
  LONG defaultOrder = -1;
  DWORD selected = 0;
  DWORD stringId = 0;
  DWORD kind = 0;
  DWORD available = 0;
  DWORD style = 0;
};

// One working record per top-level record of the tree (a missing record gives an empty one).
std::vector<EditRecord> MakeWorkingCopy(const GuiLayoutTree& tree);

// The chosen records in list order: for each place 0, 1, ... the first chosen record with that
// order; the first five are kept and any further one loses its chosen flag.
std::vector<size_t> ChosenInOrder(std::vector<EditRecord>* records);

// The choice written back: every entry of `order` first 0xFFFF, the working records into the
// tree's records, the tree sorted so that the chosen records come first in their order, then
// the text ids of the chosen records in that order.
void StoreChoice(const std::vector<EditRecord>& records, GuiLayoutTree* tree, WORD order[kOrderEntries]);

}  // namespace quickprint

class CEditQuickPrintDlg : public BaseDlg {
 public:
  CEditQuickPrintDlg() = default;
  ~CEditQuickPrintDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the tree is missing or empty (nothing shown), else
  // what the dialog box answers (-1 when the template cannot be shown).
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiCtrlSetCollection* pCollection, GuiLayoutTree* pTree);
  // 11197 for the languages written right to left, else 11182.
  WORD ChooseTemplate();

 private:
  friend struct fsmain::ModalDialog<CEditQuickPrintDlg>;
  static constexpr int kHelpId = 11182;
  static constexpr int kArrows = 4;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND) {}

  bool FillAvailable(HWND hDlg);
  bool FillSelected(HWND hDlg);
  void Renumber(HWND hDlg);
  // The item of working record `record` added to the end of `list`; false when the list refused it.
  bool AddItem(HWND list, size_t record);
  // The record of a list item: the first working record with the item's text id; -1 for none.
  int RecordOfItem(HWND list, int item) const;
  int ItemOfRecord(HWND list, int record) const;
  // The record of the item after the last selected one (-1 when that is the list's last item).
  int RecordAfterSelection(HWND list) const;
  std::vector<int> SelectedItems(HWND list) const;
  void AfterSelectedListChange(HWND hDlg);
  void AfterAvailableListChange(HWND hDlg);
  void Add(HWND hDlg);
  void Remove(HWND hDlg);
  void Move(HWND hDlg, int step);
  void Reset(HWND hDlg);
  void SetArrow(HWND hDlg, int arrow, bool enabled);
  void RepaintArrows(HWND hDlg, int first = 0, int last = kArrows - 1);
  bool ResetOffered() const;
  void CountSelected();

  static LRESULT ArrowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void DrawArrow(HWND hWnd, int arrow);

  static thread_local CEditQuickPrintDlg* s_pCurrent;

  GuiLayoutTree* m_pTree = nullptr;
  std::vector<quickprint::EditRecord> m_records;
  int m_nSelected = 0;
  HWND m_hAvailable = nullptr;
  HWND m_hSelected = nullptr;
  int m_arrowImage[kArrows] = {-1, -1, -1, -1};
  WNDPROC m_arrowProc[kArrows] = {};
  int m_nOk = 0;
  WCHAR m_szTitle[401] = {};
};

// Runs the Edit Quick Print dialog over the page's layout tree and the job's main section: 1
// after OK (the tree and the stored order changed), 0 after Cancel, -1 when nothing could be
// shown (no tree, an empty one, or no template).
INT_PTR RunEditQuickPrint(HWND owner, MAIN_PRIVATE_DATA* main, CApiCtrlSetCollection* collection, GuiLayoutTree* tree);
