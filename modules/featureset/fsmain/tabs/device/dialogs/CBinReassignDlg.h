// CBinReassignDlg, "Compatibility Settings": the numbers under which the paper sources are
// reported to applications ("BinReassign", in effect while bit 8 of the setup block's
// compatibility flags is set), and the compatibility switches kept in those flags.
#pragma once

#include "BaseDlg.h"
#include "DeviceDialogRules.h"
#include "ModalDialog.h"

class CBinReassignDlg : public BaseDlg {
 public:
  CBinReassignDlg() = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 231 : 205; }

  const qv::devdlg::BinTable& Working() const { return m_working; }
  bool Reassigned() const { return m_bReassigned; }

 private:
  friend struct fsmain::ModalDialog<CBinReassignDlg>;
  static constexpr int kHelpId = 601;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool LoadModelValues();
  void FillSourceList(HWND hDlg);
  LRESULT AddSourceLine(HWND hDlg, int source);
  std::u16string FormatSourceLine(HWND hDlg, int source);
  void ShowSelectedValue(HWND hDlg);
  void OnValueEdit(HWND hDlg);
  void OnApply(HWND hDlg);
  void OnReset(HWND hDlg);
  void InitChecks(HWND hDlg);
  void ShowChecks(HWND hDlg);
  void ArrangeChecks(HWND hDlg);
  void FitButtonToText(HWND hDlg, int id);
  void CorrectForLanguage(HWND hDlg);
  bool IsLocalPort();
  // Whether the job prints both sides, and whether it is a soft booklet, as the page-order rule
  // of the face-down box reads them.
  bool IsDuplexSelected();
  bool IsSoftBookletSelected();
  bool ColourOffered() const;
  bool Has(const char* key) const;

  static thread_local CBinReassignDlg* s_pCurrent;

  int m_nResult = 0;
  int m_nSources = 0;
  int m_nDuplexCassette = -1;  // the source whose ValueID is 14
  int m_nSelected = 0;
  bool m_bReassigned = false;
  bool m_bReady = false;
  bool m_bFaceUp = false, m_bFaceDown = false, m_bColour = false, m_bCollation = false, m_bManualDuplex = false, m_bCombine = false;
  bool m_bManualDuplexShown = false;
  qv::devdlg::BinTable m_model;
  qv::devdlg::BinTable m_working;
};
