// HalfToneDlg, "Halftone Screen Settings": the printer's default screens, their accuracy, and
// for each ink (black, cyan, magenta, yellow; only black on a model or a job without colour)
// the screen frequency, angle and dot shape. Frequencies and angles are edited with one decimal
// and arrows; typed texts are read with the point or the comma and shown with the separator of
// the user's language. The section is written only when the dialog is ended with OK.
#pragma once

#include <string>

#include "BaseDlg.h"
#include "GraphicsRules.h"
#include "ModalDialog.h"

class CPanelDlg;

class HalfToneDlg : public BaseDlg {
 public:
  HalfToneDlg() = default;
  ~HalfToneDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection, CPanelDlg* pPanel);
  WORD ChooseTemplate() const { return IsRightToLeft() ? 227 : 209; }

  const qv::imaging::HalftoneValues& Values() const { return m_values; }
  bool ColorInks() const { return m_bColorInks; }

 private:
  friend struct fsmain::ModalDialog<HalfToneDlg>;
  static constexpr int kHelpId = 919;

  struct Field {
    int edit, spin;
    bool angle;
    std::string last;  // the last accepted text
    bool ignore = false;
  };

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void EnableScreens(HWND hDlg, bool on);
  void ApplyUnit(HWND hDlg);
  void ShowInk(HWND hDlg);
  void Show(HWND hDlg, Field& f, bool remember);
  void OnTyped(HWND hDlg, Field& f, WORD code);
  void LayOut(HWND hDlg);
  double& ValueOf(const Field& f);
  double Minimum(const Field& f) const;
  double Maximum(const Field& f) const;

  static thread_local HalfToneDlg* s_pCurrent;

  qv::imaging::HalftoneValues m_values;
  bool m_bColorInks = false;
  WORD m_ink = 0;
  Field m_frequency{1020, 1874, false, {}};
  Field m_angle{1028, 1875, true, {}};
  bool m_bLoaded = false;
  bool m_bOk = false;
  CPanelDlg* m_pPanel = nullptr;
};
