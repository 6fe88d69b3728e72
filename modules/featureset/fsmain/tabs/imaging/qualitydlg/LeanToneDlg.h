// LeanToneDlg: the toner-saving dialog of the Imaging tab's custom quality. Off and On, or on
// models with four levels Off, Low and High, with a picture of the page at full or reduced
// density. Starts from the tab's custom entry and writes the level only when ended with OK.
#pragma once

#include "BaseDlg.h"
#include "CControlSetImagingv2.h"
#include "ModalDialog.h"
#include "QualityValues.h"

class CPanelDlg;

class LeanToneDlg : public BaseDlg {
 public:
  explicit LeanToneDlg(const QUALITY_MODE_ENTRY& entry);
  ~LeanToneDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 11114 : 11113; }

  BYTE Level() const { return m_level; }
  bool Unavailable() const { return m_bUnavailable; }
  // The picture the dialog draws now.
  WORD Picture() const { return qv::quality::TonerPicture(m_model, m_bUnavailable, m_level); }

 private:
  friend struct fsmain::ModalDialog<LeanToneDlg>;
  static constexpr int kHelpId = 11113;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, 1157); }
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void ReadModel();
  void SetAvailable(HWND hDlg, bool available);
  void LayOutFourLevels(HWND hDlg);

  static thread_local LeanToneDlg* s_pCurrent;

  BYTE m_level = 0;
  qv::quality::TonerModel m_model;
  bool m_bUnavailable = false;
  bool m_bReady = false;
  bool m_bOk = false;
  RECT m_rcPicture{};
  CPanelDlg* m_pPanel = nullptr;
};
