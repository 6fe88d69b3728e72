// CFontTableDlg, "Font Substitution": every TrueType face of the computer with the device font
// that prints in its place, or "None". The table belongs to the printer ("JwFontSubW", kept by
// CFontSubList). The dialog edits a copy: it stores nothing itself, OK hands the pairs to its
// caller, which stores them with StoreTable when its own dialog is ended with OK. A printer
// without a table opens with the default pairs; Reset puts them in again.
#pragma once

#include <memory>
#include <vector>

#include "BaseDlg.h"
#include "CFontSubList.h"
#include "ModalDialog.h"

class CFontTableDlg : public BaseDlg {
 public:
  static constexpr int kRows = 1555, kTable = 1117, kDevices = 1192, kReset = 3;

  CFontTableDlg() = default;
  ~CFontTableDlg() override;

  // 1 after OK (Table() then holds the pairs), 0 after Cancel, -1 when the template cannot be
  // shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() const { return IsRightToLeft() ? 637 : 374; }

  // The pairs chosen with OK, faces without a device font left out.
  const std::vector<FONT_SUB_ENTRY>& Table() const { return m_table; }

  // Stores `pairs` as the printer's table (an empty one when there are none, so that the old
  // table goes) and removes the value of earlier driver versions. False when the write failed.
  static bool StoreTable(CApiPrinterData* pd, const std::vector<FONT_SUB_ENTRY>& pairs);
  // Stores the default table when the printer has none.
  static void CreateDefaultTable(CApiPrinterData* pd);

 private:
  friend struct fsmain::ModalDialog<CFontTableDlg>;
  static constexpr int kHelpId = 374;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND) {}
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void FillTable(HWND hDlg, const FONT_SUB_ENTRY* entries, DWORD count);
  void FillRows(HWND hDlg);
  std::u16string DeviceName(WORD device) const;
  std::u16string RowOf(HWND hDlg, int row) const;
  int PositionOf(WORD device) const;
  WORD DeviceAt(int position) const;
  bool CollectTable(HWND hDlg);
  void SetExtent(HWND hDlg, int id, int width);
  int TextWidth(HWND hDlg, int id, const std::u16string& text) const;

  static thread_local CFontTableDlg* s_pCurrent;

  std::unique_ptr<CFontSubList> m_pList;
  std::u16string m_none;
  std::vector<FONT_SUB_ENTRY> m_table;
  bool m_bReady = false;
  int m_rowsWidth = 0;
};
