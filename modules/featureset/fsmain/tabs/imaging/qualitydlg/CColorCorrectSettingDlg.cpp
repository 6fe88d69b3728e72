/*
 * Runs a modal dialog for six colour coordinates, a gamma and a temperature, working on a copy of
 * the job's values. OnInitDialog fills m_values from the section, or from a built-in set when
 * there is none. Typing, sliders, temperature buttons and Reset then change that copy, keep box
 * and slider in step and call UpdatePreset. OK checks the coordinate pairs and sets m_bOk. The
 * section is written in OnDestroy, and only when that flag is set, so Cancel leaves it untouched.
 */
#include "CColorCorrectSettingDlg.h"

#include <algorithm>

#include "DialogFields.h"
#include "DialogLayout.h"
#include "LayoutValues.h"
#include "platform/commctrl.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

using namespace qv::quality;

// One pointer per thread. DoModal clears it once the dialog has ended, so it does not go on
// pointing at an object that may be gone.
thread_local CColorCorrectSettingDlg* CColorCorrectSettingDlg::s_pCurrent = nullptr;

namespace {

// Handlers get an index by subtracting the first id, so the ids in each group have to stay
// consecutive. The gamma slider and box directly follow the six coordinate ones: 1062 + 6 = 1068
// and 1508 + 6 = 1514.
constexpr int kTemperatureFirst = 1594, kTemperatureLast = 1599;
constexpr int kSliderFirst = 1062, kGammaSlider = 1068, kBoxFirst = 1508, kGammaBox = 1514, kReset = 3;

// Four bits can hold 0 to 15, but there are buttons for 0 to 5 only.
int TemperatureOf(WORD word616) { return (word616 >> 4) & 0xF; }

}  // namespace

INT_PTR CColorCorrectSettingDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection) {
  // Cleared for each run, so that an OK from an earlier use of the same object cannot make a
  // cancelled run store its values.
  m_bOk = false;
  const INT_PTR answer = fsmain::ModalDialog<CColorCorrectSettingDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void CColorCorrectSettingDlg::OnInitDialog(HWND hDlg) {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {1587, 1607}, {1594, 1608}, {1595, 1609}, {1596, 1610}, {1597, 1611}, {1598, 1612},
      {1599, 1613}, {1600, 1614}, {1601, 1615}, {1602, 1616}, {1603, 1617}, {1606, 1618},
      {1607, 1619}, {1608, 1620}, {1609, 1621}, {1610, 1622}, {1611, 1623}, {1614, 1624},
      {1615, 1625}, {kReset, 547}, {IDOK, 915}, {IDCANCEL, 916}};
  WCHAR title[401] = {};
  const LOCALIZE_TEXT_ENTRY kTitle[] = {{1626, title}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), kTitle, 1);
  // Has to be known before the first ShowCoordinate or ShowGamma, which write their texts with
  // this separator.
  m_bComma = qv::layout::UsesDecimalComma(UILanguage());
  const MAIN_PRIVATE_DATA* m = m_pPrivate;
  for (int i = 0; i < 6; ++i) {
    SendDlgItemMessageW(hDlg, kSliderFirst + i, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxCoordinate));
    SendDlgItemMessageW(hDlg, kBoxFirst + i, EM_LIMITTEXT, 5, 0);
  }
  SendDlgItemMessageW(hDlg, kGammaSlider, TBM_SETRANGE, TRUE, MAKELPARAM(kMinGamma, kMaxGamma));
  SendDlgItemMessageW(hDlg, kGammaBox, EM_LIMITTEXT, 3, 0);
  if (m != nullptr) {
    // Stored values outside the usual ranges show at their nearest limit; a temperature
    // outside the six stays as stored until a button is clicked.
    m_values.temperature = TemperatureOf(m->word616);
    for (size_t i = 0; i < 6; ++i) {
      // The cast to LONG makes a stored value of 0x80000000 or more negative, so it is clamped to
      // 0 and not to the maximum.
      m_values.xy[i] = std::clamp(static_cast<int>(static_cast<LONG>(m->dword620[i])), 0, kMaxCoordinate);
    }
    // Gamma is taken over unclamped. Outside its range the slider stops at the nearest end and the
    // box gets no text, and OK writes the stored number back unless the slider or Reset has
    // replaced it.
    m_values.gamma = static_cast<int>(static_cast<LONG>(m->dword620[6]));
  } else {
    m_values = BuiltInSet(1);
  }
  m_lastValid = m_values.xy;
  if (m_values.temperature <= kTemperatureLast - kTemperatureFirst)
    CheckDlgButton(hDlg, kTemperatureFirst + m_values.temperature, BST_CHECKED);
  for (int i = 0; i < 6; ++i) ShowCoordinate(hDlg, i, m_values.xy[static_cast<size_t>(i)]);
  SendDlgItemMessageW(hDlg, kGammaSlider, TBM_SETPOS, TRUE, m_values.gamma);
  if (m_values.gamma >= kMinGamma && m_values.gamma <= kMaxGamma) ShowGamma(hDlg, m_values.gamma);
  UpdatePreset();
  ReLayOutDlgControls(hDlg, kHelpId);
  ShowWindow(hDlg, SW_SHOW);
}

void CColorCorrectSettingDlg::ShowCoordinate(HWND hDlg, int index, int value) {
  // WriteField gets m_bIgnore because OnCommand skips EN_CHANGE while that flag is set. Otherwise
  // the dialog's own text would be read back as if it had been typed.
  qv::layout::WriteField(hDlg, kBoxFirst + index, CoordinateText(value, m_bComma), &m_bIgnore);
  SendDlgItemMessageW(hDlg, kSliderFirst + index, TBM_SETPOS, TRUE, value);
}

void CColorCorrectSettingDlg::ShowGamma(HWND hDlg, int value) {
  qv::layout::WriteField(hDlg, kGammaBox, GammaText(value, m_bComma), &m_bIgnore);
  SendDlgItemMessageW(hDlg, kGammaSlider, TBM_SETPOS, TRUE, value);
}

void CColorCorrectSettingDlg::ReadCoordinateBox(HWND hDlg, int index) {
  const size_t i = static_cast<size_t>(index);
  const CoordinateRead read = ReadCoordinate(qv::layout::FieldText(hDlg, kBoxFirst + index, 6));
  // Nothing yet, or a separator alone: the user is still typing.
  if (read.kind == TextKind::kWaiting) return;
  bool rewrite = read.kind == TextKind::kInvalid;
  // An invalid text falls back to the last good value of this coordinate, while a number beyond
  // the limit is replaced by the limit. Both have the box rewritten.
  int value = rewrite ? m_lastValid[i] : read.value;
  if (value > kMaxCoordinate || value < 0) {
    value = std::clamp(value, 0, kMaxCoordinate);
    rewrite = true;
  }
  m_lastValid[i] = value;
  // An acceptable text is left as typed, since rewriting it at each key would reformat it under
  // the user's cursor.
  if (rewrite) qv::layout::WriteField(hDlg, kBoxFirst + index, CoordinateText(value, m_bComma), &m_bIgnore);
  SendDlgItemMessageW(hDlg, kSliderFirst + index, TBM_SETPOS, TRUE, value);
  m_values.xy[i] = value;
  UpdatePreset();
}

void CColorCorrectSettingDlg::OnSlider(HWND hDlg, HWND slider) {
  const int id = GetDlgCtrlID(slider);
  const int position = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  if (position < 0 || position > kMaxCoordinate) return;
  if (id == kGammaSlider) {
    ShowGamma(hDlg, position);
    m_values.gamma = position;
  } else if (id >= kSliderFirst && id < kSliderFirst + 6) {
    const int index = id - kSliderFirst;
    ShowCoordinate(hDlg, index, position);
    // The last valid value follows the slider too, so a wrong text typed later returns to the
    // slider's position and not to an older number.
    m_values.xy[static_cast<size_t>(index)] = m_lastValid[static_cast<size_t>(index)] = position;
  } else {
    return;
  }
  UpdatePreset();
}

void CColorCorrectSettingDlg::Reset(HWND hDlg) {
  m_values = BuiltInSet(1);
  m_lastValid = m_values.xy;
  CheckOnly(hDlg, {1594, 1595, 1596, 1597, 1598, 1599}, kTemperatureFirst + m_values.temperature);
  for (int i = 0; i < 6; ++i) ShowCoordinate(hDlg, i, m_values.xy[static_cast<size_t>(i)]);
  ShowGamma(hDlg, m_values.gamma);
  UpdatePreset();
}

// Returns true when no pair is over the limit. Otherwise it warns, then selects the first box of
// the pair found: pair 1 leads to box 1508 + 2 = 1510.
bool CColorCorrectSettingDlg::CheckPairs(HWND hDlg) {
  const int pair = FirstPairOverLimit(m_values.xy);
  if (pair < 0) return true;
  MessageBoxById(hDlg, 1627, 1626, MB_ICONWARNING | MB_OK);
  HWND box = GetDlgItem(hDlg, kBoxFirst + 2 * pair);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  return false;
}

void CColorCorrectSettingDlg::OnCommand(HWND hDlg, WORD id, WORD code) {
  if (id >= kBoxFirst && id < kBoxFirst + 6) {
    if (code == EN_CHANGE && !m_bIgnore) ReadCoordinateBox(hDlg, id - kBoxFirst);
    return;
  }
  if (id >= kTemperatureFirst && id <= kTemperatureLast) {
    if (code != BN_CLICKED) return;
    m_values.temperature = id - kTemperatureFirst;
    UpdatePreset();
    return;
  }
  switch (id) {
    case kReset:
      if (code == BN_CLICKED) Reset(hDlg);
      return;
    case IDOK:
      // A failed check returns without ending the dialog, so the user can correct the selected
      // box.
      if (!CheckPairs(hDlg)) return;
      m_bOk = true;
      EndDialog(hDlg, 1);
      return;
    case IDCANCEL: EndDialog(hDlg, 0); return;
    default: return;
  }
}

bool CColorCorrectSettingDlg::OnMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam, INT_PTR* answer) {
  // Trackbars report movement through WM_HSCROLL with their window in lParam. A zero there means
  // the window's own scroll bar, which is not handled.
  if (msg != WM_HSCROLL || lParam == 0) return false;
  OnSlider(hDlg, reinterpret_cast<HWND>(lParam));
  *answer = TRUE;
  return true;
}

void CColorCorrectSettingDlg::OnDestroy(HWND) {
  MAIN_PRIVATE_DATA* m = m_pPrivate;
  if (!m_bOk || m == nullptr) return;
  // The high byte is kept, bits 4 to 7 take the temperature and bits 0 to 3 the preset. With
  // 0x1234 stored, temperature 2 and preset 5 give 0x1225.
  m->word616 = static_cast<WORD>((m->word616 & 0xFF00u) | ((m_values.temperature & 0xF) << 4) | (m_preset & 0xF));
  for (size_t i = 0; i < 6; ++i) m->dword620[i] = static_cast<DWORD>(m_values.xy[i]);
  m->dword620[6] = static_cast<DWORD>(m_values.gamma);
}
