// The Basic page's colour group: the colour and black-and-white radios, LeanTone, the colour
// picture, and the settings-lock button that opens the administrator's locks for this sheet.
#include <cstring>

#include "CControlSetBasic.h"
#include "CIDTrkPsdConfDlg.h"
#include "CPanelDlg.h"
#include "SettingsUnlock.h"
#include "TabSections.h"
#include "platform/basics.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/msgbox.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"

using qv::tabs::Bit;
using namespace basic_id;

// Keeps the colour radios, the LeanTone box, the colour picture and the lock button in step with
// the printer's setup block and the sheet's private data. SetUpColorGroup applies the
// black-and-white lock, caches the result of IsColorCapable in m_bColorCapable for the other
// methods, and ends in UpdateColorControls, which enables the radios and has ShowColorMode check
// them. Clicks arrive in OnColorCommand. The colour mode is the low three bits of colorMode, 2
// being black and white, and the LeanTone mode is bits 20 to 23 of flags. A confirmed password
// removes the lock button and opens the locks.
bool CControlSetBasic::IsColorCapable() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  return Has("ColorPrinter") && !(Has("MonochromeOnly") && setup != nullptr && Bit(setup->installedOptions, 10));
}

// A hidden box is never offered either, so a LeanTone lock on such a model makes no lock button.
bool CControlSetBasic::CanOfferLeanTone() {
  return !Has("HideLeanTone") && CAPIMainControlSet::CanOfferLeanTone(PrinterData(), m_pMain);
}

// ---- colour ----

void CControlSetBasic::UpdateColorControls() {
  if (m_hPage == nullptr || m_pMain == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // With this code only the colour radio is disabled; the black-and-white one keeps its state.
  if (setup != nullptr && setup->pdlCode == 7) {
    Enable(kColor, false);
  } else {
    const bool monochrome = Has("MonochromeOnly") && setup != nullptr && Bit(setup->installedOptions, 10);
    const bool bwLock = m_bColorCapable && setup != nullptr && Bit(setup->lockFlags, 7);
    // The administrator's choice binds only outside document mode, while the lock bit above binds
    // in both.
    const bool choiceLock = !m_bDocumentMode && setup != nullptr && Bit(setup->guiLock, 0);
    if (!monochrome && !bwLock && !choiceLock) {
      if (m_bColorCapable) Enable(kColor, true);
      Enable(kBlackWhite, true);
    } else {
      // Only the low three bits are replaced, so 0x0009 becomes 0x000A. Once the sheet is unlocked
      // the mode is left as chosen, though the radios are still disabled here.
      if (m_pMain->unlocked == 0) m_pMain->colorMode = static_cast<WORD>((m_pMain->colorMode & ~7u) | 2u);
      Enable(kColor, false);
      Enable(kBlackWhite, false);
    }
  }
  // Must come last, because it shows the mode that may just have been forced.
  ShowColorMode();
}

// Mode 0 shows colour and 2 shows black and white. Another value counts as colour, unless the
// printer has no colour or the lock bit is set; then it is rewritten to 2, so what is stored
// agrees with the radios.
void CControlSetBasic::ShowColorMode() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const WORD mode = m->colorMode & 7u;
  auto check = [&](bool color) {
    SendDlgItemMessageW(m_hPage, kColor, BM_SETCHECK, color ? BST_CHECKED : BST_UNCHECKED, 0);
    SendDlgItemMessageW(m_hPage, kBlackWhite, BM_SETCHECK, color ? BST_UNCHECKED : BST_CHECKED, 0);
  };
  if (mode == 0) {
    check(true);
  } else if (mode == 2) {
    if (Bit(m->colorCorrection, 3)) ResetColorAdjust();
    check(false);
  } else if (!m_bColorCapable || (setup != nullptr && Bit(setup->lockFlags, 7))) {
    m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | 2u);
    if (Bit(m->colorCorrection, 3)) ResetColorAdjust();
    check(false);
  } else {
    check(true);
  }
  // The picture depends on the mode and the locks, so it is repainted along with the radios.
  InvalidateRect(m_hPage, &m_rcPictures[3], TRUE);
  UpdateWindow(m_hPage);
}

// Sets bit 0 of colorCorrection and clears bits 1 to 3, so 0x8 becomes 0x1. Callers test bit 3
// first, and since it is clear afterwards the reset is not repeated.
void CControlSetBasic::ResetColorAdjust() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
  m->colorAdjustOptions &= ~1u;
  const LONG ui = Feature("ColorUIType");
  if ((ui == 4 || ui == 5 || ui == 6) && (m->colorReproduction == 21 || m->colorReproduction == 100)) {
    m->colorReproduction = 0;
  }
}

// Does nothing when the mode is already 2, so the flags below are adjusted only on the actual
// switch to black and white.
void CControlSetBasic::ForceBlackAndWhite() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (m == nullptr || setup == nullptr || !Bit(setup->lockFlags, 7) || (m->colorMode & 7u) == 2) return;
  m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | 2u);
  // Without m_pBase the type is -1, which leads to the last branch.
  const LONG ui = m_pBase != nullptr ? Feature("ColorUIType") : -1;
  WORD options = m->colorModeFlags;
  if (ui == 2 || ui == 4 || ui == 6) {
    // Clears bits 3, 4, 5 and 12 and sets bit 6: 0x1038 becomes 0x0040.
    options = static_cast<WORD>((options & ~((1u << 3) | (1u << 4) | (1u << 12) | (1u << 5))) | (1u << 6));
  } else if (ui == 5) {
    // Here bits 4 and 12 are set instead of cleared, and bit 6 follows: 0x0028 becomes 0x1050.
    options = static_cast<WORD>(((options & ~(1u << 3)) | (1u << 4) | (1u << 12)) & ~(1u << 5));
    options |= 1u << 6;
  } else {
    options = static_cast<WORD>((options & ~(1u << 7)) | (1u << 6));
  }
  m->colorModeFlags = options;
  if (Bit(m->colorCorrection, 3)) ResetColorAdjust();
}

// Moves the LeanTone box into the place of the colour radio. With the radio's top at 40 and the
// box's at 70 the shift is -30. Both rectangles are read before the move.
void CControlSetBasic::HideColorChoice() {
  RECT lean{}, color{};
  DialogUtil::GetControlRect(m_hPage, kLeanTone, &lean);
  DialogUtil::GetControlRect(m_hPage, kColor, &color);
  DialogUtil::MoveControl(m_hPage, kLeanTone, 0, color.top - lean.top);
  SetDlgItemTextW(m_hPage, kColorCaption, Text(6136).c_str());
}

void CControlSetBasic::MoveColorGroup(int dx, int dy) {
  for (int id : {kColorCaption, kLeanTone, kColorPicture, kColor, kBlackWhite}) DialogUtil::MoveControl(m_hPage, id, dx, dy);
  // Painting and invalidating use this cached rectangle, so it has to be read again after the
  // move.
  m_rcPictures[3] = {};
  DialogUtil::GetControlRect(m_hPage, kColorPicture, &m_rcPictures[3]);
}

void CControlSetBasic::PlaceColorGroupBelow(int id) {
  if (!Has("ManualDuplexSupport")) return;
  RECT below{}, caption{};
  DialogUtil::GetControlRect(m_hPage, id, &below);
  DialogUtil::GetControlRect(m_hPage, kColorCaption, &caption);
  // Leaves a gap of 13 below the given control: with its bottom at 100 and the caption's top at 60
  // the group moves by 53, to 113. When the control is the caption itself, the group moves down by
  // the caption's height plus 13.
  MoveColorGroup(0, below.bottom - caption.top + 13);
}

// ---- LeanTone ----

void CControlSetBasic::UpdateLeanToneControl() {
  if (m_hPage == nullptr) return;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (setup == nullptr || !Bit(setup->lockFlags, 19)) {
    if (!CanOfferLeanTone()) {
      m_bLeanTone = false;
      Enable(kLeanTone, false);
    } else {
      Enable(kLeanTone, true);
    }
  } else {
    Enable(kLeanTone, false);
  }
  CheckDlgButton(m_hPage, kLeanTone, m_bLeanTone ? BST_CHECKED : BST_UNCHECKED);
  if (!m_bColorCapable) {
    InvalidateRect(m_hPage, &m_rcPictures[3], TRUE);
    UpdateWindow(m_hPage);
  }
}

void CControlSetBasic::ApplyLeanTone() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DWORD mode = (m->flags >> 20) & 0xFu;
  if (!m_bLeanTone) {
    mode = 0;
  } else if (!Has("HideLeanTone") && Has("NewLeanTone")) {
    // Models with NewLeanTone keep a mode that is already set, so 2 stays 2, and only 0 becomes 3.
    // Other models know just 0 and 1 here.
    if (mode == 0) mode = 3;
  } else {
    mode = 1;
  }
  m->flags = (m->flags & ~(0xFu << 20)) | (mode << 20);
  ApplyPrintModeRules(PrinterData(), m);
  // Read back from flags rather than from the local value, so the byte follows whatever the rules
  // have made of the mode.
  m->printModeByte = static_cast<BYTE>((m->flags >> 20) & 0xFu);
}

void CControlSetBasic::OnColorCommand(int id, int notification) {
  if (notification != BN_CLICKED || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (id == kColor || id == kBlackWhite) {
    const WORD mode = id == kColor ? 0 : 2;
    // A click on the radio already chosen marks no change to the sheet, but the profile mark, the
    // panel and the picture below are still updated.
    if ((m->colorMode & 7u) != mode) {
      MarkChanged();
      m->colorMode = static_cast<WORD>((m->colorMode & ~7u) | mode);
      // The new mode is stored first because the LeanTone test looks at the private data. This
      // call may clear m_bLeanTone, so ApplyLeanTone has to follow it.
      UpdateLeanToneControl();
      ApplyLeanTone();
    }
    MarkProfileChanged();
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateColor(mode);
    InvalidateRect(m_hPage, &m_rcPictures[3], TRUE);
    return;
  }
  if (id == kLeanTone) {
    // The member is toggled and the box set from it, so the two agree whatever the box did on its
    // own.
    m_bLeanTone = !m_bLeanTone;
    CheckDlgButton(m_hPage, kLeanTone, m_bLeanTone ? BST_CHECKED : BST_UNCHECKED);
    ApplyLeanTone();
    MarkChanged();
    MarkProfileChanged();
  }
}

WORD CControlSetBasic::ColorPictureId() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const bool pdf = setup != nullptr && setup->pdlCode == 7;
  if (!m_bColorCapable) return pdf ? 50113 : 50112;
  if (pdf) return 50109;
  // The administrator's black-and-white choice stays after an unlock has cleared the lock bit
  // of this sheet: the picture then shows the opened lock.
  const bool opened = m_pMain != nullptr && m_pMain->unlocked == 1;
  // In document mode the administrator's choice counts only once the sheet is unlocked. With that
  // bit set and the sheet unlocked, mode 0 gives 50109 and mode 2 gives 50111.
  const bool locked = setup != nullptr && (Bit(setup->lockFlags, 7) || ((!m_bDocumentMode || opened) && Bit(setup->guiLock, 0)));
  if (!locked) return 50108;
  return m_pMain != nullptr && m_pMain->unlocked == 1 && (m_pMain->colorMode & 7u) == 0 ? 50109 : 50111;
}

void CControlSetBasic::DrawColorPicture(HDC* phdc) { DrawPngButton(m_hPage, phdc, ColorPictureId(), kColorPicture, false, false); }

void CControlSetBasic::SetUpColorGroup() {
  if (Has("ManualDuplexSupport")) PlaceColorGroupBelow(kColorCaption);
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // Has to run before UpdateColorControls. That method would set mode 2 by itself, and
  // ForceBlackAndWhite would then return early without adjusting colorModeFlags.
  if (setup != nullptr && Bit(setup->lockFlags, 7) && (m_pMain->colorMode & 7u) != 2 && m_pMain->unlocked == 0) {
    ForceBlackAndWhite();
  }
  // Cached before the hiding below and before UpdateColorControls, which both depend on it.
  m_bColorCapable = IsColorCapable();
  if (!m_bColorCapable) {
    for (int id : {kColor, kBlackWhite}) {
      HideControl(m_hPage, id);
      Enable(id, false);
    }
    HideColorChoice();
  }
  if (Has("HideLeanTone")) {
    HideControl(m_hPage, kLeanTone);
    if (!m_bColorCapable) {
      HideControl(m_hPage, kColorCaption);
      HideControl(m_hPage, kColorPicture);
    }
  } else if (setup != nullptr && Bit(setup->lockFlags, 18)) {
    Enable(kLeanTone, false);
    m_pMain->flags &= ~(0xFu << 20);
    m_pMain->printModeByte = 0;
  }
  UpdateColorControls();
}

// ---- the settings-lock button ----

void CControlSetBasic::CreateLockButton() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  CApiPrinterData* pd = PrinterData();
  if (m_hLockButton != nullptr || setup == nullptr || pd == nullptr || !fsmain::HasSettingsPassword(pd)) return;
  // A lock counts only if the model has the function it locks: bit 14 duplex, bit 7 colour, bit 19
  // LeanTone.
  const bool applies = (Bit(setup->lockFlags, 14) && Has("DuplexSupport")) || (Bit(setup->lockFlags, 7) && Has("ColorPrinter")) ||
                       (Bit(setup->lockFlags, 19) && CanOfferLeanTone());
  if (!applies) return;
  // When the colour lock is set, one of these further conditions must hold too, even if another
  // lock alone would call for the button.
  if (Bit(setup->lockFlags, 7) && !(Bit(setup->guiLock, 1) || Bit(setup->guiLock, 2) || GetStateFlag() != 0)) return;
  SIZE page{};
  GetPageSize(&page);
  RECT reset{};
  DialogUtil::GetControlRect(m_hPage, kReset, &reset);
  const int w = reset.right - reset.left, h = reset.bottom - reset.top;
  // The factor 2 leaves room for one more button to the right. With a page 400 wide and a button
  // 75 wide, the left edge is at 230 in document mode and at 315 otherwise.
  const int f = m_bDocumentMode ? 2 : 1;
  const int d = (pd->GetUserLanguage() & 0xFF) == 17 ? 29 : 33;
  WCHAR caption[33] = {};
  pd->GetString(8034, caption, 32, nullptr, false, 0);
  m_hLockButton = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, page.cx - (w + 10) * f,
                                  page.cy - d, w, h, m_hPage, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLockButton)),
                                  nullptr, nullptr);
  if (m_hLockButton == nullptr) return;
  m_lockButtonPlace = {page.cx - (w + 10) * f, page.cy - d};
  Subclass(3, kLockButton);
  AdjustLayoutForLanguage(m_wPageLanguage, m_hPage, m_hLockButton, 1071);
  const LockButtonFont font = SelectLockButtonFont();
  m_lockFont = font;
  // The font is made once and kept; DestroyLockButton leaves it alone, so a button created later
  // uses it again.
  if (m_hLockFontHandle == nullptr) m_hLockFontHandle = fsmain::CreateLockButtonFont(m_hPage, font);
  SendMessageW(m_hLockButton, WM_SETFONT, reinterpret_cast<WPARAM>(m_hLockFontHandle), TRUE);
  SendMessageW(m_hLockButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));
}

// The window may already have gone with its parent, hence the IsWindow test. Clearing the handle
// lets CreateLockButton make a new button.
void CControlSetBasic::DestroyLockButton() {
  if (m_hLockButton != nullptr && IsWindow(m_hLockButton)) DestroyWindow(m_hLockButton);
  m_hLockButton = nullptr;
}

// Returns true only when the password was confirmed and the locks were opened; ButtonAction then
// activates the page again.
bool CControlSetBasic::OnUnlockButton(HWND hControl) {
  if (hControl == nullptr || hControl != m_hLockButton) return false;
  // Stays empty unless runUnlockDialog is set, which lets a caller put its own dialog in place.
  UnlockDialog dialog;
  if (runUnlockDialog) dialog = [this](fsmain::PasswordText* typed) { return runUnlockDialog(*this, typed); };
  if (!ConfirmSettingsPassword(m_pMain, dialog)) return false;
  DestroyLockButton();
  OpenSettingsLocks(m_pMain, true);
  if (GetStateFlag() != 0) {
    Enable(kBlackWhite, true);
    Enable(kColor, true);
  }
  // The duplex box stays as it is while the booklet bit is on.
  if (!Bit(m_pMain->bookletFlags, 0)) Enable(kDuplex, true);
  return true;
}

