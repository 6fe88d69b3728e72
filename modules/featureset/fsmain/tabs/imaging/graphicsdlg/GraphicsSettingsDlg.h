// GraphicsSettingsDlg, "Graphics Settings": reverse image and mirror print, the optimisation
// for fast printing or document portability, pattern scaling, CIE optimisation, the image
// compression mode and CMYK processing, as the output language and the model offer them; and
// the halftone screens. Works on copies: the section is written only when it is ended with OK,
// the halftone screens too (their dialog's OK reaches this dialog's copy).
#pragma once

#include "BaseDlg.h"
#include "GraphicsRules.h"
#include "ModalDialog.h"

class CPanelDlg;

class GraphicsSettingsDlg : public BaseDlg {
 public:
  GraphicsSettingsDlg() = default;
  ~GraphicsSettingsDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return IsRightToLeft() ? 180 : 179; }

  const qv::imaging::GraphicsValues& Values() const { return m_values; }

 private:
  friend struct fsmain::ModalDialog<GraphicsSettingsDlg>;
  static constexpr int kHelpId = 1080;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void RemoveBand(HWND hDlg, std::initializer_list<int> hidden, std::initializer_list<int> disabled, int from, int to,
                  std::initializer_list<int> moved);
  void Paint(HWND hDlg);
  void Repaint(HWND hDlg, const RECT& r);
  void OpenHalftone(HWND hDlg);

  static thread_local GraphicsSettingsDlg* s_pCurrent;

  BYTE m_pdl = 0;
  qv::imaging::GraphicsModel m_model;
  qv::imaging::GraphicsView m_view;
  qv::imaging::GraphicsValues m_values;
  MAIN_PRIVATE_DATA m_screens{};  // the halftone dialog's copy of the section
  bool m_bScreensChanged = false;
  bool m_bOptimisationShown = true;
  RECT m_rcInversion{}, m_rcOptimisation{};
  bool m_bOk = false;
  CPanelDlg* m_pPanel = nullptr;
};
