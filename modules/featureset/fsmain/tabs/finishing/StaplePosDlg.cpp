/*
 * Moves the punched holes to the left, right or upper edge while keeping their number. The hole
 * value given to the constructor supplies the first choice, which OnInitDialog shows and each
 * click on a position button replaces in m_choice. The OK and Cancel buttons just record the
 * outcome in m_nOk and end the dialog. The punch word is written later, in OnDestroy, from the
 * original hole value and the last choice.
 */
#include "StaplePosDlg.h"

#include "CPanelDlg.h"
#include "platform/controls.h"

thread_local StaplePosDlg* StaplePosDlg::s_pCurrent = nullptr;

namespace punch_position {

namespace {

constexpr int kLeftId = 1809, kRightId = 1810, kUpperId = 1811;

}  // namespace

// Values 5 to 13 run in threes, left, right, upper, for two, three and four holes. The bare counts
// 2 to 4 name no edge and so come out as left.
Choice ChoiceOf(int v) {
  if (v == 6 || v == 9 || v == 12) return kRight;
  if (v == 7 || v == 10 || v == 13) return kUpper;
  return kLeft;
}

// base is the upper value of the count's group, with right one below and left two below: 12 moved
// to the left gives 13 - 2 = 11.
int ValueAt(int v, Choice choice) {
  int base = 0;
  if (v == 2 || (v >= 5 && v <= 7)) {
    base = 7;
  } else if (v == 3 || (v >= 8 && v <= 10)) {
    base = 10;
  } else if (v == 4 || (v >= 11 && v <= 13)) {
    base = 13;
  } else {
    return v;
  }
  return choice == kLeft ? base - 2 : choice == kRight ? base - 1 : base;
}

}  // namespace punch_position

StaplePosDlg::StaplePosDlg(int holeValue) : m_nHoleValue(holeValue) { s_pCurrent = this; }

INT_PTR StaplePosDlg::DoModal(HWND hOwner, MAIN_PRIVATE_DATA* pPrivate, CApiCtrlSetCollection* pCollection,
                              CPanelDlg* pPanel) {
  m_pPanel = pPanel;
  m_nOk = 0;
  const INT_PTR answer = fsmain::ModalDialog<StaplePosDlg>::Run(this, hOwner, pPrivate, pCollection);
  s_pCurrent = nullptr;
  return answer;
}

void StaplePosDlg::OnInitDialog(HWND hDlg) {
  using namespace punch_position;
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {{1808, 663}, {kLeftId, 446}, {kRightId, 448},
                                                  {kUpperId, 447}, {IDOK, 915},   {IDCANCEL, 916}};
  const LOCALIZE_TEXT_ENTRY title[] = {{662, m_szTitle}};
  LocalizeControls(hDlg, kTexts, static_cast<int>(std::size(kTexts)), title, 1);
  SetWindowTextW(hDlg, m_szTitle);
  m_choice = ChoiceOf(m_nHoleValue);
  CheckDlgButton(hDlg, kLeftId, m_choice == kLeft ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kRightId, m_choice == kRight ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hDlg, kUpperId, m_choice == kUpper ? BST_CHECKED : BST_UNCHECKED);
  ReLayOutDlgControls(hDlg, kLayoutId);
  ShowWindow(hDlg, SW_SHOW);
}

void StaplePosDlg::OnCommand(HWND hDlg, WORD id, WORD) {
  using namespace punch_position;
  switch (id) {
    case kLeftId: case kRightId: case kUpperId:
      m_choice = id == kLeftId ? kLeft : id == kRightId ? kRight : kUpper;
      if (m_pPanel != nullptr) m_pPanel->UpdateProfile(0);
      break;
    case IDOK:
      m_nOk = 1;
      EndDialog(hDlg, 1);
      break;
    case IDCANCEL:
      m_nOk = 0;
      EndDialog(hDlg, 0);
      break;
    default: break;
  }
}

void StaplePosDlg::OnDestroy(HWND) {
  // OK without a click still stores a position: a bare 2 becomes 5, two holes on the left.
  if (m_nOk != 1 || m_pPrivate == nullptr || m_nHoleValue < 2 || m_nHoleValue > 13) return;
  const int value = punch_position::ValueAt(m_nHoleValue, m_choice);
  // The mask keeps bits 14 and 15, so 0x8002 moved to the upper edge becomes 0x8007.
  m_pPrivate->punch = static_cast<WORD>((m_pPrivate->punch & 0xC000u) | static_cast<WORD>(value));
}

void StaplePosDlg::OnContextMenu(HWND hWnd) { CallSmallHelp(hWnd, kLayoutId); }
