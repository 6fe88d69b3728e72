// QUALITYCUSTOMDLG, "Custom Quality Settings": the resolution of the Imaging tab's custom
// quality (Fine 1200, Fast 1200, 600 or 300 dpi, as far as the model offers them) and, on colour
// models printing in black and white, the image refinement. Works on copies of the tab's custom
// entry and writes the main private section only when ended with OK.
#pragma once

#include <array>

#include "BaseDlg.h"
#include "CControlSetImagingv2.h"
#include "ModalDialog.h"

class CPanelDlg;

class QUALITYCUSTOMDLG : public BaseDlg {
 public:
  // `codes`: the resolution codes the model offers for the output language (at most eight are
  // read); `enabled`: the mask of the codes that can be chosen.
  QUALITYCUSTOMDLG(const QUALITY_MODE_ENTRY& entry, const WORD* codes, WORD enabled, int count);
  ~QUALITYCUSTOMDLG() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 2158 : 1157; }

  WORD OfferedMask() const { return m_offered; }
  int Choice() const { return m_choice; }
  WORD ResolutionPicture() const { return m_resolutionBitmap; }
  WORD RefinementPicture() const { return m_refinementBitmap; }

 private:
  friend struct fsmain::ModalDialog<QUALITYCUSTOMDLG>;
  static constexpr int kHelpId = 1157;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void LocalizeTexts(HWND hDlg);
  void CheckTonerChoice(HWND hDlg);
  void SetGroupStates(HWND hDlg);
  void LayOutResolutions(HWND hDlg);
  void EnableResolutions(HWND hDlg);
  void CheckResolution(HWND hDlg);
  void UpdatePictures();
  void AdjustForLanguage(HWND hDlg);
  void Choose(int choice);
  void StoreSettings();
  bool RefinementShown() const;

  static thread_local QUALITYCUSTOMDLG* s_pCurrent;

  QUALITY_MODE_ENTRY m_entry;
  std::array<WORD, 8> m_codes{};
  int m_count = 0;
  WORD m_offered = 0;
  WORD m_enabled = 0;
  int m_choice = -1;
  LONG m_resolution = 0;
  BYTE m_fast = 0;
  BYTE m_refinement = 0;
  WORD m_resolutionBitmap = 0;
  WORD m_refinementBitmap = 4298;
  RECT m_rcResolution{}, m_rcRefinement{};
  CPanelDlg* m_pPanel = nullptr;
  bool m_bReady = false;
  bool m_bOk = false;
};
