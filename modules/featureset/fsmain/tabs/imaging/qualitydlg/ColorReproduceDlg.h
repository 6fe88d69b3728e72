// ColorReproduceDlg, "Color Reproduction": how the printer treats the colours of text,
// graphics and photos (the main private section's reproduction mode), with the description of
// the chosen mode beside the choices. Written only on OK.
#pragma once

#include "BaseDlg.h"
#include "ModalDialog.h"

class CPanelDlg;

class ColorReproduceDlg : public BaseDlg {
 public:
  ColorReproduceDlg() { s_pCurrent = this; }
  ~ColorReproduceDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 223 : 211; }
  WORD Mode() const { return m_mode; }

 private:
  friend struct fsmain::ModalDialog<ColorReproduceDlg>;
  static constexpr int kHelpId = 211;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  // The dialog offers no context help.
  void OnContextMenu(HWND) {}
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void ShowDescription(HWND hDlg, WORD textId);

  static thread_local ColorReproduceDlg* s_pCurrent;

  WORD m_mode = 0;
  bool m_bNewModes = false;
  CPanelDlg* m_pPanel = nullptr;
  bool m_bOk = false;
};
