// FontDlg, "Font Settings": how TrueType text reaches the printer (downloaded as outlines or as
// bitmaps, printed with the printer's own fonts, or on VPDL downloaded natively), whether
// device fonts are used at all, and the font-substitution table. Works on copies: the choice,
// the device-fonts switch, the user's language in the setup block and the substitution table
// (a default one, or the one chosen in the table's dialog) are stored only when it is ended
// with OK.
#pragma once

#include <functional>
#include <vector>

#include "BaseDlg.h"
#include "CFontSubList.h"
#include "ModalDialog.h"

class CPanelDlg;

class FontDlg : public BaseDlg {
 public:
  static constexpr int kOutlines = 1041, kBitmaps = 1042, kSubstitute = 1043, kNative = 1044, kFonts = 3015,
                       kNoDeviceFonts = 1836;

  FontDlg() = default;
  ~FontDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return IsRightToLeft() ? 1160 : 1159; }

  SHORT Choice() const { return m_choice; }
  bool DeviceFontsDisabled() const { return m_bDisabled; }

 private:
  friend struct fsmain::ModalDialog<FontDlg>;
  static constexpr int kHelpId = 1159;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  void SizeHeading(HWND hDlg);
  void Refresh(HWND hDlg);
  void OnChoice(HWND hDlg, SHORT choice);
  void OpenTable(HWND hDlg);
  bool DocumentSheet() const;
  bool ReadOnly() const;

  static thread_local FontDlg* s_pCurrent;

  SHORT m_choice = 0;
  BYTE m_pdl = 0;
  bool m_bDisabled = false;
  bool m_bLock = false;  // device fonts stay disabled (PDF)
  bool m_bOk = false;
  bool m_bTableChosen = false;
  std::vector<FONT_SUB_ENTRY> m_table;
  CPanelDlg* m_pPanel = nullptr;
};
