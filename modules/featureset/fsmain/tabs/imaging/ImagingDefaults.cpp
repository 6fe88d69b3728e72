// The Imaging page against the printer defaults: the comparison that enables Reset, Reset
// itself (the whole tab, or the few fields left open under the security-settings lock), and the
// settings-lock button that opens the administrator's locks for this sheet.
#include <cstring>

#include "CControlSetImagingv2.h"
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
#include "private_section.h"

using qv::tabs::Bit;
using namespace imaging_id;

namespace {

// Compares one field of count bits starting at bit first. For first 11 and count 3 the mask is (8
// - 1) << 11 = 0x3800, so differences in other bits of the word do not matter. count must stay
// below 64 for the shift to be defined.
template <typename T>
bool SameBits(T a, T b, int first, int count) {
  const unsigned long long mask = ((1ull << count) - 1) << first;
  return (static_cast<unsigned long long>(a) & mask) == (static_cast<unsigned long long>(b) & mask);
}
// Counterpart of SameBits for writing: bits inside the mask come from the source and the rest of
// the target stays. With first 6 and count 4 the mask is 0x3C0, so other settings packed into the
// same word survive a reset.
template <typename T>
void CopyBits(T& to, T from, int first, int count) {
  const unsigned long long mask = ((1ull << count) - 1) << first;
  to = static_cast<T>((static_cast<unsigned long long>(to) & ~mask) | (static_cast<unsigned long long>(from) & mask));
}

}  // namespace

// The page's copy of the printer defaults, taken once; false when there are none.
bool CControlSetImagingv2::LoadDefaults() {
  if (m_bDefaultsRead) return m_bDefaults;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  DEVMODEW* stored = pd->GetSpoolerDevModeW();
  if (stored == nullptr) return false;
  // The attempt is marked as done only once a stored DEVMODE exists. A missing printer data object
  // or DEVMODE is tried again on the next call, while a missing or short private block is
  // remembered as "no defaults".
  m_bDefaultsRead = true;
  const auto* d = reinterpret_cast<const MAIN_PRIVATE_DATA*>(pd->FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0));
  // The size check must come before the copy, because memcpy reads a whole MAIN_PRIVATE_DATA from
  // the block.
  if (d == nullptr || d->header.dwSize < sizeof(MAIN_PRIVATE_DATA)) return false;
  std::memcpy(&m_defaults, d, sizeof m_defaults);
  m_defaultTTOption = stored->dmTTOption;
  m_defaultICMIntent = stored->dmICMIntent;
  m_bDefaults = true;
  return true;
}

// Answers true when the defaults or the bound settings are missing, so its callers do not offer a
// Reset that has nothing to restore. The first difference found ends the comparison.
bool CControlSetImagingv2::IsImagingDefault() {
  if (!LoadDefaults()) return true;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const DEVMODEW* dm = m_pDevMode;
  if (m == nullptr || dm == nullptr) return true;
  const MAIN_PRIVATE_DATA& d = m_defaults;
  if (static_cast<LONG>(m->defaultResolutionSelector) == -1) return true;
  // Under the security lock the quality selector, byte548, byte549 and the print mode are left out
  // of the comparison; RestoreSecurityLockDefaults does not write them either.
  const bool lock = SecurityLock();
  if (static_cast<LONG>(d.defaultResolutionSelector) != -1) {
    if (!lock && d.defaultResolutionSelector != m->defaultResolutionSelector) return false;
  } else {
    // A default selector of -1 names no quality of its own, so the page is measured against
    // DefPrintQua of the current record. Without a record the page counts as changed.
    const MD_DEFAULT_RESOLUTION* r = Record();
    if (r == nullptr || m->defaultResolutionSelector != r->DefPrintQua) return false;
  }
  if (d.yResolution != m->yResolution) return false;
  if (!lock && d.byte548 != m->byte548) return false;
  if (!lock && !Has("HideVXRMode") && d.byte549 != m->byte549) return false;
  // The raw default may not be what a reset leaves behind, so the current mode is compared with
  // the value PrintModeAfterReset gives for that default. Otherwise Reset could stay enabled
  // directly after it was used.
  if (!lock && m->printModeByte != PrintModeAfterReset(PrinterData(), m, d.printModeByte)) return false;
  const WORD g = m->imageOptions, dg = d.imageOptions;
  if (!SameBits(g, dg, 11, 3) || !SameBits(g, dg, 1, 1) || !SameBits(g, dg, 2, 1) || !SameBits(g, dg, 0, 1) ||
      !SameBits(g, dg, 6, 4) || !SameBits(g, dg, 14, 2)) {
    return false;
  }
  if (!SameBits(m->word848, d.word848, 0, 1) || m->byte996 != d.byte996) return false;
  if (!SameBits(m->halftone, d.halftone, 0, 4)) return false;
  if (std::memcmp(m->screens, d.screens, sizeof m->screens) != 0) return false;
  if (!SameBits(m->halftone, d.halftone, 4, 16)) return false;
  if (dm->dmTTOption != m_defaultTTOption) return false;
  if (!SameBits(m->flags, d.flags, 18, 1)) return false;
  if (!SameBits(g, dg, 10, 1)) return false;
  if (!SameBits(m->colorModeFlags, d.colorModeFlags, 5, 1) || m->byte952 != d.byte952) return false;
  if (m->grayscaleAdjust1 != d.grayscaleAdjust1 || m->grayscaleAdjust2 != d.grayscaleAdjust2) return false;
  if (m->colorAdjustSelection != d.colorAdjustSelection) return false;
  if (m->colorAdjustParams[0] != d.colorAdjustParams[0]) return false;
  // Entries 1 to 12 are stored as raw words but compared as floats, so 0.0 equals -0.0 and a NaN
  // counts as changed. Entry 0 is compared above in its stored type.
  for (int i = 1; i < 13; ++i) {
    FLOAT a, b;
    std::memcpy(&a, &m->colorAdjustParams[i], sizeof a);
    std::memcpy(&b, &d.colorAdjustParams[i], sizeof b);
    if (!(a == b)) return false;
  }
  if (std::memcmp(m->dword620, d.dword620, sizeof m->dword620) != 0) return false;
  if (!SameBits(m->word616, d.word616, 0, 8)) return false;
  // With lock bit 7 set, differences in these four colour fields do not enable Reset. The colour
  // mode below is excused only while unlocked is still 0 as well, so it counts again after the
  // lock has been opened.
  if (!BwLockActive()) {
    if (!SameBits(m->colorCorrection, d.colorCorrection, 0, 4) || !SameBits(m->colorAdjustOptions, d.colorAdjustOptions, 0, 1) ||
        !SameBits(m->word416, d.word416, 0, 3) || !SameBits(m->word424, d.word424, 0, 4)) {
      return false;
    }
  }
  if (dm->dmICMIntent != m_defaultICMIntent) return false;
  if (m->colorReproduction != d.colorReproduction) return false;
  if (!SameBits(m->colorMode, d.colorMode, 0, 3) && !(BwLockActive() && m->unlocked == 0)) return false;
  return m->trapping == d.trapping;
}

// Tests only fields that RestoreSecurityLockDefaults writes, so ResetOnActivation can tell whether
// a locked Reset would achieve anything. Keep the two lists in step when a field is added. Missing
// data gives false here, unlike IsImagingDefault.
bool CControlSetImagingv2::IsSecurityLockDefault() {
  if (!LoadDefaults() || m_pMain == nullptr || m_pDevMode == nullptr) return false;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const MAIN_PRIVATE_DATA& d = m_defaults;
  return m_pDevMode->dmTTOption == m_defaultTTOption && SameBits(m->flags, d.flags, 18, 1) &&
         SameBits(m->colorModeFlags, d.colorModeFlags, 5, 1) && m->byte952 == d.byte952 &&
         SameBits(m->imageOptions, d.imageOptions, 0, 1) && SameBits(m->imageOptions, d.imageOptions, 10, 1) &&
         SameBits(m->colorMode, d.colorMode, 0, 3) && m->trapping == d.trapping &&
         SameBits(m->imageOptions, d.imageOptions, 11, 3);
}

bool CControlSetImagingv2::RestoreImagingDefaults() {
  if (!LoadDefaults() || m_pMain == nullptr || m_pDevMode == nullptr) return false;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MAIN_PRIVATE_DATA& d = m_defaults;
  m_pDevMode->dmTTOption = m_defaultTTOption;
  m->yResolution = d.yResolution;
  m->byte548 = d.byte548;
  m->byte549 = d.byte549;
  // The print mode and its four flag bits are copied first, because ApplyPrintModeRules then works
  // on these values in the settings. The custom quality mode is synchronised only after that.
  m->printModeByte = d.printModeByte;
  CopyBits(m->flags, d.flags, 20, 4);
  ApplyPrintModeRules(PrinterData(), m);
  SyncCustomQualityMode();
  for (auto [first, count] : {std::pair{11, 3}, {1, 1}, {2, 1}, {0, 1}, {6, 4}, {14, 2}}) {
    CopyBits(m->imageOptions, d.imageOptions, first, count);
  }
  CopyBits(m->word848, d.word848, 0, 1);
  m->byte996 = d.byte996;
  CopyBits(m->halftone, d.halftone, 0, 4);
  std::memcpy(m->screens, d.screens, sizeof m->screens);
  CopyBits(m->halftone, d.halftone, 4, 16);
  CopyBits(m->flags, d.flags, 18, 1);
  CopyBits(m->imageOptions, d.imageOptions, 10, 1);
  // The page members mirror these bits and OnKillActive writes the members back. Without
  // refreshing them here, leaving the page would put the old choices back over the restored
  // defaults.
  m_bTextBlack = Bit(m->imageOptions, 0);
  m_bGraphicsBlack = Bit(m->imageOptions, 10);
  m->grayscaleAdjust1 = d.grayscaleAdjust1;
  m->grayscaleAdjust2 = d.grayscaleAdjust2;
  CopyBits(m->colorMode, d.colorMode, 0, 3);
  CopyBits(m->colorModeFlags, d.colorModeFlags, 0, 5);
  m_bGcr = m_bGcrCopy = Bit(m->colorModeFlags, 3);
  m_bTone = m_bToneCopy = Bit(m->colorModeFlags, 4);
  CopyBits(m->colorModeFlags, d.colorModeFlags, 5, 1);
  m_bGloss = Bit(m->colorModeFlags, 5);
  m->byte952 = d.byte952;
  m_bHalfSpeed = m->byte952 != 0;
  LoadQualityFromDefaults();
  // Bits 0 to 4, bit 5 and bits 6 to 7 of colorModeFlags are restored in three steps, the last one
  // after LoadQualityFromDefaults. Together they cover the low byte.
  CopyBits(m->colorModeFlags, d.colorModeFlags, 6, 2);
  SelectColorMode();
  RefreshCheckBoxes();
  CopyBits(m->colorCorrection, d.colorCorrection, 0, 4);
  CopyBits(m->colorAdjustOptions, d.colorAdjustOptions, 0, 1);
  m_pDevMode->dmICMIntent = m_defaultICMIntent;
  UpdateColorModeControls();
  CopyBits(m->word424, d.word424, 0, 4);
  CopyBits(m->word416, d.word416, 0, 3);
  // Only these colour UI types take over the default adjustment; for others the current selection
  // stays, and m_nColorChoice below is read from whatever the settings then hold.
  const LONG ui = ColorUi();
  if (ui == 2 || ui == 4 || ui == 5 || ui == 6) {
    m->colorAdjustSelection = d.colorAdjustSelection;
    m->dword556 = d.dword556;
  }
  m->colorReproduction = d.colorReproduction;
  m_nProfile = ProfileCodeFromSection();
  SelectListItemByData(kProfile, &m_nProfile);
  m_nMonoChoice = (m->grayscaleAdjust1 != 0 || m->grayscaleAdjust2 != 0) ? 5 : 0;
  m_nColorChoice = static_cast<LONG>(m->colorAdjustSelection);
  // One list serves both choices, so the grayscale view decides which member is matched. A value
  // not in the list is replaced by that of the first entry, in the member passed.
  SelectListItemByData(kAdjust, GrayscaleView() ? &m_nMonoChoice : &m_nColorChoice);
  // A print mode other than 0 rules out gloss. The box is enabled again only on a colour device
  // that shows it, and not for output codes 11 and 7.
  if (m->printModeByte != 0) {
    Enable(kGloss, false);
  } else if (!Has("HideGlossMode") && m_bColor && m_pdl != 11 && m_pdl != 7) {
    Enable(kGloss, true);
  }
  UpdateGraphicsBlackRow();
  m->trapping = d.trapping;
  m_nTrapping = m->trapping;
  SelectListItemByData(kTrapping, &m_nTrapping);
  InvalidatePictures();
  return true;
}

// The reduced reset used under the security lock. It writes the open fields and their page members
// together, since OnKillActive stores the members again, and leaves quality and resolution alone.
bool CControlSetImagingv2::RestoreSecurityLockDefaults() {
  if (!LoadDefaults() || m_pMain == nullptr || m_pDevMode == nullptr) return false;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MAIN_PRIVATE_DATA& d = m_defaults;
  m_pDevMode->dmTTOption = m_defaultTTOption;
  CopyBits(m->flags, d.flags, 18, 1);
  CopyBits(m->colorModeFlags, d.colorModeFlags, 5, 1);
  m_bGloss = Bit(m->colorModeFlags, 5);
  m->byte952 = d.byte952;
  m_bHalfSpeed = m->byte952 != 0;
  CopyBits(m->imageOptions, d.imageOptions, 0, 1);
  CopyBits(m->imageOptions, d.imageOptions, 10, 1);
  m_bTextBlack = Bit(m->imageOptions, 0);
  m_bGraphicsBlack = Bit(m->imageOptions, 10);
  CopyBits(m->colorModeFlags, d.colorModeFlags, 6, 1);
  CopyBits(m->colorMode, d.colorMode, 0, 3);
  m->trapping = d.trapping;
  m_nTrapping = m->trapping;
  SelectListItemByData(kTrapping, &m_nTrapping);
  CopyBits(m->imageOptions, d.imageOptions, 11, 3);
  // The list and the boxes are refreshed only after all fields are written, so they show the
  // restored values.
  SelectColorMode();
  RefreshCheckBoxes();
  UpdateWindow(m_hPage);
  return true;
}

void CControlSetImagingv2::OnResetButton() {
  if (!m_bInitialized || !m_bDocument) return;
  // The focus has to leave Reset because the button is disabled below. It goes to the quality list
  // normally, and to the text-black box under the lock, where quality is not reset.
  int focus = kQuality;
  if (SecurityLock()) {
    RestoreSecurityLockDefaults();
    focus = kTextBlack;
  } else {
    RestoreImagingDefaults();
  }
  PostPageChanged();
  Enable(kReset, false);
  m_bResetEnable = false;
  SetFocus(GetDlgItem(m_hPage, focus));
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
  if (m_pPanelDlg != nullptr) m_pPanelDlg->ClearSettingsList();
}

// Only ever enables the button, which suits its use after a dialog. Disabling it is left to
// ResetOnActivation and OnResetButton.
void CControlSetImagingv2::RefreshResetButton() {
  if (!IsImagingDefault() && m_bEditable) {
    m_bResetEnable = true;
    Enable(kReset, true);
  }
}

void CControlSetImagingv2::ResetOnActivation() {
  if (IsImagingDefault()) {
    Enable(kReset, false);
    m_bResetEnable = false;
    return;
  }
  if (!m_bEditable) return;
  m_bResetEnable = true;
  Enable(kReset, true);
  // The page may differ from the defaults only in fields the lock keeps closed. A locked Reset
  // could not change those, so the button is grayed again.
  if (SecurityLock() && IsSecurityLockDefault()) Enable(kReset, false);
}

// ---- the settings-lock button ----

void CControlSetImagingv2::CreateLockButton() {
  const PRINTER_SETUP_BLOCK* setup = Setup();
  CApiPrinterData* pd = PrinterData();
  // An existing button ends the call, so repeated calls do not create a second one. No button
  // appears without a settings password, which OnUnlockButton asks for.
  if (m_hLockButton != nullptr || setup == nullptr || pd == nullptr || !fsmain::HasSettingsPassword(pd)) return;
  const bool bw = Bit(setup->lockFlags, 7);
  // Lock bit 7 matters only on a colour printer, and bit 19 only where lean tone can be used. With
  // bit 7 set, the next test also demands guiLock bit 1 or a nonzero state flag, even if bit 19
  // applies.
  const bool applies = (bw && Has("ColorPrinter")) || (Bit(setup->lockFlags, 19) && CanUseLeanTone());
  if (!applies) return;
  if (bw && !(Bit(setup->guiLock, 1) || GetStateFlag() != 0)) return;
  SIZE page{};
  GetPageSize(&page);
  RECT reset{};
  DialogUtil::GetControlRect(m_hPage, kReset, &reset);
  const int w = reset.right - reset.left, h = reset.bottom - reset.top;
  // The button takes the size of Reset and is placed from the right edge in slots of its width
  // plus 10. On a page 400 wide with a 75 wide button, x is 315 for one slot and 230 for two.
  const int n = GetStateFlag() != 0 ? 2 : 1;
  const int d = (pd->GetUserLanguage() & 0xFF) == 17 ? 29 : 33;
  WCHAR caption[33] = {};
  pd->GetString(8034, caption, 32, nullptr, false, 0);
  m_lockButtonPlace = {page.cx - (w + 10) * n, page.cy - d};
  m_hLockButton = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, m_lockButtonPlace.x,
                                  m_lockButtonPlace.y, w, h, m_hPage,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLockButton)), nullptr, nullptr);
  if (m_hLockButton == nullptr) return;
  Subclass(5, kLockButton);
  AdjustLayoutForLanguage(m_wUiLanguage, m_hPage, m_hLockButton, 1074);
  // The font is made once and kept across DestroyLockButton, so a recreated button reuses it. The
  // page's destructor deletes it.
  if (m_hLockFontHandle == nullptr) m_hLockFontHandle = fsmain::CreateLockButtonFont(m_hPage, SelectLockButtonFont());
  SendMessageW(m_hLockButton, WM_SETFONT, reinterpret_cast<WPARAM>(m_hLockFontHandle), TRUE);
  SendMessageW(m_hLockButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption));
}

// Can be called repeatedly: the handle is cleared each time, which also lets CreateLockButton
// build a new button.
void CControlSetImagingv2::DestroyLockButton() {
  if (m_hLockButton != nullptr && IsWindow(m_hLockButton)) DestroyWindow(m_hLockButton);
  m_hLockButton = nullptr;
}

// True means the locks were opened, and ButtonAction then reruns OnSetActive to rebuild the page.
// A wrong control, missing settings or a refused password returns false and changes nothing here.
bool CControlSetImagingv2::OnUnlockButton(HWND hControl) {
  if (hControl == nullptr || hControl != m_hLockButton || m_pMain == nullptr) return false;
  UnlockDialog dialog;
  // When runUnlockDialog is set it takes the place of the dialog; otherwise an empty function is
  // passed on to ConfirmSettingsPassword.
  if (runUnlockDialog) dialog = [this](fsmain::PasswordText* typed) { return runUnlockDialog(*this, typed); };
  if (!ConfirmSettingsPassword(m_pMain, dialog)) return false;
  DestroyLockButton();
  OpenSettingsLocks(m_pMain, true);
  for (int id : {kColorMode, kLeanTone, kQuality}) Enable(id, true);
  return true;
}

