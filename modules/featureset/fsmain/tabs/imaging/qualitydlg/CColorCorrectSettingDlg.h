// CColorCorrectSettingDlg, "Monitor Simulation (RGB) Settings": the custom monitor colour
// space a job simulates: the white point as a colour temperature, the CIE x and y of the red,
// green and blue primaries and the gamma, each a slider with its box. When the values equal one
// of the printer's built-in sets, its number is stored with them. Written only on OK.
#pragma once

#include <array>

#include "BaseDlg.h"
#include "ModalDialog.h"
#include "QualityValues.h"

class CColorCorrectSettingDlg : public BaseDlg {
 public:
  CColorCorrectSettingDlg() { s_pCurrent = this; }
  ~CColorCorrectSettingDlg() override = default;

  // 1 after OK, 0 after Cancel, -1 when the template cannot be shown.
  INT_PTR DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection);
  WORD ChooseTemplate() { return SetupLanguageIsMirrored() ? 636 : 438; }

  const qv::quality::MonitorValues& Values() const { return m_values; }
  int Preset() const { return m_preset; }

 private:
  friend struct fsmain::ModalDialog<CColorCorrectSettingDlg>;
  static constexpr int kHelpId = 438;

  void OnInitDialog(HWND hDlg);
  void OnCommand(HWND hDlg, WORD id, WORD code);
  void OnDestroy(HWND hDlg);
  void OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kHelpId); }
  bool OnMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* answer);
  void ReadCoordinateBox(HWND hDlg, int index);
  void ShowCoordinate(HWND hDlg, int index, int value);
  void ShowGamma(HWND hDlg, int value);
  void OnSlider(HWND hDlg, HWND slider);
  void Reset(HWND hDlg);
  bool CheckPairs(HWND hDlg);
  void UpdatePreset() { m_preset = qv::quality::DetectPreset(m_values); }

  static thread_local CColorCorrectSettingDlg* s_pCurrent;

  qv::quality::MonitorValues m_values;
  std::array<int, 6> m_lastValid{};
  int m_preset = qv::quality::kCustomPreset;
  bool m_bComma = false;
  bool m_bIgnore = false;
  bool m_bOk = false;
};
