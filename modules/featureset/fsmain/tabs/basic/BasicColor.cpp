// The Basic page's colour group: the colour and black-and-white radios, LeanTone, the colour
// picture and the settings-lock button.
#include "CControlSetBasic.h"
#include "TabSections.h"
#include "printer_setup.h"

using qv::tabs::Bit;
using namespace basic_id;

void CControlSetBasic::UpdateColorControls() {
  if (m_hPage == nullptr || m_pMain == nullptr) return;
  const bool bw = (m_pMain->colorMode & 7u) == 2;
  CheckRadioButton(m_hPage, kBlackWhite, kColor, bw ? kBlackWhite : kColor);
}

void CControlSetBasic::UpdateLeanToneControl() {
  if (m_hPage == nullptr) return;
  CheckDlgButton(m_hPage, kLeanTone, m_bLeanTone ? BST_CHECKED : BST_UNCHECKED);
}

void CControlSetBasic::ForceBlackAndWhite() {
  if (m_pMain == nullptr) return;
  m_pMain->colorMode = static_cast<WORD>((m_pMain->colorMode & ~7u) | 2u);
  UpdateColorControls();
}

void CControlSetBasic::OnColorCommand(int id, int notification) {
  if (notification != BN_CLICKED || m_pMain == nullptr) return;
  const WORD before = m_pMain->colorMode;
  if (id == kColor) m_pMain->colorMode = static_cast<WORD>(before & ~7u);
  if (id == kBlackWhite) m_pMain->colorMode = static_cast<WORD>((before & ~7u) | 2u);
  if (m_pMain->colorMode != before) {
    MarkChanged();
    MarkProfileChanged();
  }
}

void CControlSetBasic::DrawColorPicture(HDC*) {}

void CControlSetBasic::SetUpColorGroup() { UpdateColorControls(); }

void CControlSetBasic::CreateLockButton() {}

void CControlSetBasic::DestroyLockButton() {
  if (m_hLockButton != nullptr && IsWindow(m_hLockButton)) DestroyWindow(m_hLockButton);
  m_hLockButton = nullptr;
}

bool CControlSetBasic::OnUnlockButton(HWND) { return false; }
