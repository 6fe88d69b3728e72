// The Imaging page's frame: its template and window, the set-up, the binding of the DEVMODE,
// activation and leaving, the routing of its messages, the buttons and the dialogs they open,
// its pictures and the side panel.
#include <algorithm>
#include <cstring>

#include "AdjustmentDlg.h"
#include "CApiUIManager.h"
#include "CCOLORADVDLG2.h"
#include "CControlSetImagingv2.h"
#include "CPanelDlg.h"
#include "ColorAdjustList.h"
#include "CorrectionDlg.h"
#include "FontDlg.h"
#include "GraphicsSettingsDlg.h"
#include "LeanToneDlg.h"
#include "PanelBinding.h"
#include "TabSections.h"
#include "devmode/BaseFeatures.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"
#include "private_section.h"
#include "QUALITYCUSTOMDLG.h"

using qv::tabs::Bit;
using namespace imaging_id;

namespace {

constexpr int kPageHelpId = 1074;

}  // namespace

CControlSetImagingv2::CControlSetImagingv2() : TabPageFrame(kPageHelpId) {
  m_bLockButtonCommands = true;
  SetSortOrder(1000);
  SetNominalSize(240, 150);
}

// The window goes first, because the lock button on it still uses the font. A window does not own
// a font set with WM_SETFONT, so it is deleted here.
CControlSetImagingv2::~CControlSetImagingv2() {
  DestroyPageWindow();
  if (m_hLockFontHandle != nullptr) DeleteObject(m_hLockFontHandle);
}

// ---- small helpers ----

void CControlSetImagingv2::ShowRow(int id, bool on) {
  if (on) ShowControl(m_hPage, id); else HideControl(m_hPage, id);
}

// Called for each edit made on the page. Reset is enabled without comparing against the defaults,
// so changing a value and changing it back leaves it enabled until the next activation. The panel
// is told only while m_bPainted is set.
void CControlSetImagingv2::Changed() {
  if (m_bEditable) {
    Enable(kReset, true);
    m_bResetEnable = true;
  }
  PostPageChanged();
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

BYTE CControlSetImagingv2::Pdl() const { return m_pdl; }
// A missing setup block reads as "not locked" here and in the two lock tests that follow.
bool CControlSetImagingv2::SecurityLock() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  return s != nullptr && Bit(s->lockFlags, 18);
}
bool CControlSetImagingv2::LeanToneLock() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  return s != nullptr && Bit(s->lockFlags, 19);
}
bool CControlSetImagingv2::BwLockActive() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  return s != nullptr && Bit(s->lockFlags, 7);
}
bool CControlSetImagingv2::BwLockReleased() const { return m_pMain != nullptr && m_pMain->unlocked != 0; }

// Selects the entry whose item data equals *value. With no match the first entry is selected and
// its data is written back to *value, so list and member agree; an empty list leaves *value alone.
// Pass a copy where the member must not change.
void CControlSetImagingv2::SelectListItemByData(int id, LONG* value) {
  HWND list = GetDlgItem(m_hPage, id);
  if (list == nullptr || value == nullptr) return;
  const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    if (static_cast<LONG>(SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0)) == *value) {
      SendMessageW(list, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  }
  if (n <= 0) return;
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  *value = static_cast<LONG>(SendMessageW(list, CB_GETITEMDATA, 0, 0));
}

// ---- template and window ----

WORD CControlSetImagingv2::SelectTemplate() {
  // The language is stored before the template is chosen because InitPage and BindPrinterData
  // later decide by m_wUiLanguage.
  m_wUiLanguage = static_cast<WORD>(TakePageLanguage());
  switch (SelectPageTemplate()) {
    case PageTemplate::kRightToLeft: return 11164;
    case PageTemplate::kJapanese: return 11159;
    case PageTemplate::kKorean: return 11160;
    case PageTemplate::kSimplifiedChinese: return 11161;
    case PageTemplate::kTraditionalChinese: return 11162;
    case PageTemplate::kVista: return 11149;
    case PageTemplate::kWin2000: return 11158;
    default: return 11157;
  }
}

void CControlSetImagingv2::LocalizeTexts() {
  // The first number of each pair is a control id, the same ids that DisableAllControls uses, and
  // the second is the id of its text.
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {1975, 6400}, {1977, 6401}, {1693, 6402}, {1079, 6425}, {3017, 6403}, {3018, 6404},
      {1680, 6411}, {1076, 6422}, {1078, 6423}, {1984, 6414}, {1523, 6415}, {1524, 6416},
      {1711, 6418}, {1710, 6419}, {1712, 6417}, {1713, 6429}, {1075, 6424}, {5123, 5903},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
}

// ---- set-up ----

bool CControlSetImagingv2::InitPage() {
  if (m_bInitialized) return true;
  CApiPrinterData* pd = PrinterData();
  m_pData = pd;
  if (pd == nullptr || m_hPage == nullptr) return false;
  m_pDevMode = pd->GetDevModeW();
  m_pMain = pd->GetMainPrivateData();
  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  if (m_pDevMode == nullptr || m_pMain == nullptr || setup == nullptr || Base() == nullptr || GetOptionTable() == nullptr) {
    return false;
  }
  MAIN_PRIVATE_DATA* m = m_pMain;
  DWORD pantone = 0;
  m_bPantone = ReadDword("PantoneSupport", &pantone) && pantone != 0;

  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m, m_pCollection);
  if (m_pPanelDlg == nullptr) return false;
  SetPanel(m_pPanelDlg);
  // SheetWindowProc is static and finds its page through this window property.
  SetPropW(m_hSheet, kTabProperty, this);

  LocalizeTexts();
  InitCommonControls();
  m_bDocument = host != nullptr && host->GetPageFlag() != 0;
  // m_bEditable decides whether Reset may ever be enabled and whether the controls are disabled
  // further down. A document page is always editable in this sense.
  m_bEditable = m_bDocument || pd->IsSaveAllowed() || IsWindows2000();

  Subclass(0, kCustomQuality);
  Subclass(1, kLeanTone);
  Subclass(2, kFonts);
  Subclass(3, kGraphics);
  // Slot 4 is taken only for a document page, the only kind that shows Reset. Slot 5 belongs to
  // the lock button and is filled in CreateLockButton.
  if (m_bDocument) Subclass(4, kReset);
  if (!IsRightToLeft()) {
    FitControlToText(m_hPage, kQualityGroup, 8);
    FitControlToText(m_hPage, kColorGroup, 8);
  }
  // The rectangles are kept because InvalidatePictures repaints by them on each later change.
  DialogUtil::GetControlRect(m_hPage, kQualityPicture, &m_rcQualityPicture);
  DialogUtil::GetControlRect(m_hPage, kColorPicture, &m_rcColorPicture);

  // A colour model still counts as monochrome when it has the MonochromeOnly feature and bit 10 of
  // the installed options is set.
  m_bColor = Has("ColorPrinter") && !(Has("MonochromeOnly") && Bit(setup->installedOptions, 10));
  if (ColorUi() == 1) {
    HideControl(m_hPage, kAdjustLabel);
    HideControl(m_hPage, kAdjust);
  }
  m_pdl = setup->pdlCode;
  // The settings were made for another output code. Setting bit 0 and clearing bits 1 to 3 turns a
  // correction value of 0xD into 0x1. The stored code itself is left alone here and brought up to
  // date in OnSetActive.
  if (m->pdlCode != setup->pdlCode) {
    ApplyQualityModeRules();
    m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
    m->colorAdjustOptions &= ~1u;
  }

  LoadDefaultResolutions();
  FindDefaultResolution();
  m_bCustomAvailable = IsCustomQualityAvailable();
  BuildQualityModes();
  AlignDefaultQuality(m_record);

  const bool noFonts = pd->IsUniversalDriver() && !pd->GetUniversalVovarizDevice();
  if (m_pdl == 11 || noFonts) {
    HideControl(m_hPage, kFonts);
    Enable(kFonts, false);
  }
  for (int i = 0; i < 4; ++i) m_resQuality[i] = static_cast<WORD>(Feature(qv::tabs::kQualityCodes[i].valueKey));

  // The group's caption depends on the kind of device, so the frame must be fitted again after the
  // new text is set.
  SetDlgItemTextW(m_hPage, kColorGroup, Text(m_bColor ? 6410 : 6420).c_str());
  if (!IsRightToLeft()) FitControlToText(m_hPage, kColorGroup, 8);
  if (!m_bColor) LayOutMonochrome();

  HideControl(m_hPage, kHiddenList);
  // For output code 7, gloss and half speed are cleared in the settings, the boxes and the members
  // alike. OnKillActive writes the members back, so a member left set would bring the option back.
  if (m_pdl == 7) {
    m->colorModeFlags &= ~(1u << 5);
    Check(kGloss, false);
    Enable(kGloss, false);
    m_bGloss = false;
    m->byte952 = 0;
    Check(kHalfSpeed, false);
    Enable(kHalfSpeed, false);
    m_bHalfSpeed = false;
  }
  m_bTextBlack = Bit(m->imageOptions, 0);
  m_bGraphicsBlack = Bit(m->imageOptions, 10);
  Check(kTextBlack, m_bTextBlack);
  Check(kGraphicsBlack, m_bGraphicsBlack);
  m_nProfile = ProfileCodeFromSection();
  FillProfileList();

  if (m_bDocument) {
    ShowControl(m_hPage, kReset);
    // The comparison comes after the corrections above, which change fields it looks at.
    // m_bResetEnable records the state given to the button.
    const bool atDefault = IsImagingDefault();
    m_bResetEnable = !atDefault && m_bEditable;
    Enable(kReset, m_bResetEnable);
  } else {
    HideControl(m_hPage, kReset);
    m_bResetEnable = false;
  }
  ArrangeQualityButtons();

  if (Has("HideGlossMode") || !m_bColor || ColorUi() == 7) {
    HideControl(m_hPage, kGloss);
    Enable(kGloss, false);
  }
  // Trapping needs the feature and one of the output codes 11, 0 or 3; otherwise both the label
  // and the list are hidden.
  if (!(Has("SupportTrapping") && (m_pdl == 11 || m_pdl == 0 || m_pdl == 3))) {
    HideControl(m_hPage, kTrappingLabel);
    HideControl(m_hPage, kTrapping);
  }
  if (!Has("SupportHalfSpeedMode")) HideControl(m_hPage, kHalfSpeed);
  for (int id : {kCmykLabel, kCmyk}) {
    HideControl(m_hPage, id);
    Enable(id, false);
  }
  // Disabling comes after the set-up steps above so that none of their Enable calls can reopen a
  // control.
  if (!m_bEditable) DisableAllControls();
  if (m_pdl == 7 || m_pdl == 4) DisableForOutputLanguage();

  m_bInitialized = true;
  ::fsmain::ShowSidePanelButton(m_hPage);
  DialogUtil::MoveControl(m_hPage, kReset, 0, 2);
  DialogUtil::MoveControl(m_hPage, kFrameTop, 0, 2);
  HideControl(m_hPage, kFrameTop);
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  if (!m_bColor) {
    // The colour group of a monochrome page is adjusted by the low byte of the language id. When
    // left equals widen, as with 45 and 45, the left edge moves out and the right edge stays; with
    // widen alone, the right edge moves, inwards for -5.
    int widen = 0, left = 0;
    const WORD sys = pd->GetSystemLanguage();
    switch (m_wUiLanguage & 0xFF) {
      case 17: widen = sys == 1041 ? 18 : 20; break;
      case 18: widen = sys == 1042 ? 0 : 5; break;
      case 30: widen = sys == 1054 ? 12 : 0; break;
      case 11: widen = -5; break;
      case 8: widen = 13; break;
      case 1: widen = 45, left = 45; break;
      case 41: widen = 55, left = 55; break;
      case 13: widen = 75, left = 75; break;
      default: break;
    }
    if (widen != 0 || left != 0) {
      RECT r{};
      if (DialogUtil::GetControlRect(m_hPage, kColorGroup, &r)) {
        SetWindowPos(GetDlgItem(m_hPage, kColorGroup), nullptr, r.left - left, r.top, r.right - r.left + widen,
                     r.bottom - r.top, SWP_NOZORDER);
      }
    }
  }
  if ((m_wUiLanguage & 0xFF) == 14) SendDlgItemMessageW(m_hPage, kProfile, CB_SETDROPPEDWIDTH, 200, 0);
  if (SecurityLock()) ApplySecurePrintDefaults();
  // Comes after the final layout, because the button takes its size from Reset.
  CreateLockButton();
  return true;
}

void CControlSetImagingv2::MoveControlUp(int id, int dy) { DialogUtil::MoveControl(m_hPage, id, 0, -dy); }

// Hides the quality buttons the model does not need and closes the gaps. With tops at 100 for
// custom, 130 for lean tone and 160 for fonts, hiding the first two lifts fonts and graphics by
// 60; hiding only custom lifts the other three by 30.
void CControlSetImagingv2::ArrangeQualityButtons() {
  const MD_DEFAULT_RESOLUTION* r = Record();
  // The custom button is dropped only when the record exists and offers exactly one resolution,
  // and the model hides the VXR mode or the output code is 11.
  const bool single = (Has("HideVXRMode") || m_pdl == 11) && r != nullptr && r->NumRes == 1;
  const bool hideLean = Has("HideLeanTone");
  RECT custom{}, lean{}, fonts{};
  DialogUtil::GetControlRect(m_hPage, kCustomQuality, &custom);
  DialogUtil::GetControlRect(m_hPage, kLeanTone, &lean);
  DialogUtil::GetControlRect(m_hPage, kFonts, &fonts);
  if (single && hideLean) {
    HideControl(m_hPage, kCustomQuality);
    HideControl(m_hPage, kLeanTone);
    for (int id : {kFonts, kGraphics}) MoveControlUp(id, fonts.top - custom.top);
  } else if (single) {
    HideControl(m_hPage, kCustomQuality);
    for (int id : {kLeanTone, kFonts, kGraphics}) MoveControlUp(id, lean.top - custom.top);
  } else if (hideLean) {
    HideControl(m_hPage, kLeanTone);
    for (int id : {kFonts, kGraphics}) MoveControlUp(id, fonts.top - lean.top);
  }
  CApiPrinterData* pd = PrinterData();
  if (Has("ZADARidiv") || m_pdl == 11 || (pd->IsUniversalDriver() && !pd->GetUniversalVovarizDevice())) {
    // Both buttons are measured again because the steps above may have moved them. Graphics then
    // takes the place of the hidden fonts button.
    RECT nowFonts{}, graphics{};
    DialogUtil::GetControlRect(m_hPage, kFonts, &nowFonts);
    DialogUtil::GetControlRect(m_hPage, kGraphics, &graphics);
    Enable(kFonts, false);
    HideControl(m_hPage, kFonts);
    MoveControlUp(kGraphics, graphics.top - nowFonts.top);
  }
}

// ---- the DEVMODE bound to the selections ----

void CControlSetImagingv2::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_pData = pPrinterData;
  m_pMain = pPrinterData->GetMainPrivateData();
  if (m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  m_bTextBlack = Bit(m->imageOptions, 0);
  m_bGraphicsBlack = Bit(m->imageOptions, 10);
  m_bTone = m_bToneCopy = Bit(m->colorModeFlags, 4);
  PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (setup == nullptr) return;
  m_pDevMode = pPrinterData->GetDevModeW();
  if (setup->pdlCode == 7) {
    const BYTE* base = pPrinterData->GetBaseFeatures();
    if (base == nullptr) return;
    auto has = [&](const char* key) { return qv::devmode::BaseFeature(base, key) != 0; };
    m_bColor = has("ColorPrinter") && !(has("MonochromeOnly") && Bit(setup->installedOptions, 10));
    // Clears the three colour mode bits, on a colour device only; the black-text, black-graphics,
    // tone, GCR and gloss bits below are cleared either way.
    if (m_bColor) m->colorMode &= ~7u;
    m->imageOptions &= ~((1u << 0) | (1u << 10));
    m_bTextBlack = m_bGraphicsBlack = false;
    m->colorModeFlags &= ~((1u << 4) | (1u << 12) | (1u << 3) | (1u << 11) | (1u << 5));
    m->byte952 = 0;
    m->flags &= ~(1u << 18);
    const BYTE type = static_cast<BYTE>(m_wUiLanguage & 0xFF);
    // In a DEVMODE, TrueType option 3 substitutes device fonts. For output code 7 it is replaced
    // by 1, printing as graphics, for the four listed language codes, and by 2, downloading as
    // soft fonts, for the rest.
    if (m_pDevMode != nullptr && m_pDevMode->dmTTOption == 3) {
      m_pDevMode->dmTTOption = (type == 17 || type == 18 || type == 192 || type == 193) ? 1 : 2;
    }
    // A correction with bit 3 set goes back to the plain value. For colour UI types 4 to 6 the
    // reproduction codes 21 and 100 are dropped along with it.
    if (Bit(m->colorCorrection, 3)) {
      m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
      m->colorAdjustOptions &= ~1u;
      const LONG ui = qv::devmode::BaseFeature(base, "ColorUIType");
      if ((ui == 4 || ui == 5 || ui == 6) && (m->colorReproduction == 21 || m->colorReproduction == 100)) {
        m->colorReproduction = 0;
      }
    }
  }
  if (setup->pdlCode == 11) {
    m->colorModeFlags &= ~(1u << 4);
    m_bTone = m_bToneCopy = false;
  }
  // Without lean tone the four flag bits from bit 20 and the print mode byte must both be 0.
  // RestoreImagingDefaults copies the same pair together.
  if (!CanUseLeanTone()) {
    m->flags &= ~(0xFu << 20);
    m->printModeByte = 0;
  }
  m_bBound = true;
}

// ---- activation ----

void CControlSetImagingv2::OnSetActive() {
  if (!m_bInitialized || m_pDevMode == nullptr || m_pMain == nullptr || Setup() == nullptr || Base() == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = Setup();
  CApiPrinterData* pd = PrinterData();

  KeepDuplexMemory(m);
  // The sheet is hooked only while this page is active; OnKillActive removes the hook.
  HookSheet(&CControlSetImagingv2::SheetWindowProc);
  DWORD pantone = 0;
  m_bPantone = ReadDword("PantoneSupport", &pantone) && pantone != 0;
  ApplySettingRules();
  ApplySecurityWatermarkRules();
  if (SecurityLock()) ApplySecurePrintDefaults(); else ApplySecurityPackageRules();
  if (m->pdlCode != setup->pdlCode) m->pdlCode = setup->pdlCode;
  // The setting rules run a second time because the security rules and the output code may have
  // changed the settings since the first pass.
  ApplySettingRules();
  // Until the flag is set again, Changed and OnResetButton skip the panel's profile update.
  m_bPainted = false;
  m_pdl = setup->pdlCode;

  // Quality.
  ApplyPrintModeQuality(setup, m);
  FindDefaultResolution();
  BuildQualityModes();
  const MD_DEFAULT_RESOLUTION* r = Record();
  FillQualityList(r != nullptr ? r->MaskPrintQua : 0, DropCustomFlag());
  // Runs after the list is filled, and moves m_nQuality to the first entry if the list does not
  // offer the current one.
  SelectListItemByData(kQuality, &m_nQuality);
  // A model whose record offers no list: high quality, one of the four modes.
  if (m_pdl != 7 && SendDlgItemMessageW(m_hPage, kQuality, CB_GETCOUNT, 0, 0) <= 0) m_nQuality = 0;
  // Both buttons edit m_modes[3], so they are open only while quality 3 is selected.
  Enable(kCustomQuality, m_nQuality == 3);
  Enable(kLeanTone, m_nQuality == 3);
  ApplyQualityMode();

  // Colour.
  FillTrappingList();
  m_nTrapping = m->trapping;
  SelectListItemByData(kTrapping, &m_nTrapping);
  m_nProfile = ProfileCodeFromSection();
  // The grayscale choice is not stored itself: either grayscale adjustment being nonzero gives 5,
  // otherwise 0.
  m_nMonoChoice = (m->grayscaleAdjust1 != 0 || m->grayscaleAdjust2 != 0) ? 5 : 0;
  m_nColorChoice = static_cast<LONG>(m->colorAdjustSelection);
  FillAdjustmentList();
  FillColorModeList();
  SelectColorMode();
  UpdateColorModeControls();
  // A copy is passed because the lookup writes back the first entry's value on a miss, and
  // m_nProfile must keep the code read from the settings.
  LONG profile = m_nProfile;
  SelectListItemByData(kProfile, &profile);

  EnableOnActivation();
  // The lock button made during set-up goes away once lock bit 20 is clear.
  if (!Bit(setup->lockFlags, 20)) DestroyLockButton();
  ToneOptionsOnActivation();
  UpdateHalfSpeed(true);

  Check(kTextBlack, Bit(m->imageOptions, 0));
  Check(kGraphicsBlack, Bit(m->imageOptions, 10));
  {
    // Hides the grays row and closes its gap once: on later activations Shown is false and nothing
    // moves again. With grays from 100 to 110 and graphics-black at 114, dy is 14, more than the
    // height of 10, so the three rows move up by 14. A smaller distance means no separate row to
    // close.
    RECT grays{}, graphics{};
    if (DialogUtil::GetControlRect(m_hPage, kGrays, &grays) && DialogUtil::GetControlRect(m_hPage, kGraphicsBlack, &graphics) &&
        Shown(kGrays)) {
      HideControl(m_hPage, kGrays);
      Enable(kGrays, false);
      const int dy = graphics.top - grays.top;
      if (dy > grays.bottom - grays.top) {
        for (int id : {kGraphicsBlack, kContinuousTone, kGcr}) MoveControlUp(id, dy);
      }
    } else {
      HideControl(m_hPage, kGrays);
      Enable(kGrays, false);
    }
  }
  UpdateGraphicsBlackRow();
  // Must follow the Enable calls above. ResetOnActivation comes after it because
  // DisableAllControls clears m_bResetEnable.
  if (!pd->IsSaveAllowed()) DisableAllControls();
  if (m_bDocument) ResetOnActivation();
  // The limits of output codes 7 and 4 are applied after the general enabling so that they have
  // the last word. For code 7 the members are cleared too, or OnKillActive would store them again.
  if (m_pdl == 7 || m_pdl == 4) {
    if (Bit(m->colorCorrection, 3)) ResetProfileToPrinterSettings();
    if (m_pdl == 7) {
      m->colorModeFlags &= ~(1u << 5);
      Check(kGloss, false);
      Enable(kGloss, false);
      m_bGloss = false;
      m->byte952 = 0;
      Check(kHalfSpeed, false);
      Enable(kHalfSpeed, false);
      m_bHalfSpeed = false;
    }
    DisableForOutputLanguage();
  }
  UpdateGlossAvailability();

  if (m_pPanelDlg != nullptr) {
    m_bPanelShown = m_pPanelDlg->IsShown();
    // tiles starts as a single tile, so a poster section that cannot be read counts as no poster.
    // A real poster takes precedence over several pages per sheet in the panel's picture.
    DWORD tiles = qv::tabs::kOneTile;
    const bool poster = qv::tabs::ReadSection(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &tiles);
    if (poster && tiles != qv::tabs::kOneTile && m_bBound) {
      m_pPanelDlg->UpdatePoster(tiles);
      m_pPanelDlg->ShowPosterLayout();
    } else if (m->pagesPerSheet > 1 && m_bBound) {
      m_pPanelDlg->ShowLayoutImage(false);
      m_pPanelDlg->UpdateDocumentView();
    }
  }
  CheckProfileRefresh();
  UpdatePanel(m_pDevMode, m);
  InvalidatePictures();
  ::fsmain::ShowSidePanelButton(m_hPage);
}

// Writes the page's members into the settings; GCR, tone, gloss and half speed reach them only
// here. It always returns true. OnSheetCommand also calls it without the page being left.
bool CControlSetImagingv2::OnKillActive() {
  m_bPainted = false;
  if (!m_bInitialized || m_pMain == nullptr || m_pDevMode == nullptr || Setup() == nullptr) return true;
  MAIN_PRIVATE_DATA* m = m_pMain;
  ApplyQualityMode();
  ClearPdlChangeMarks();
  ApplyJobStorageQualityRules();

  // Sets or clears a single bit and casts back to the word's own type, since the shift and the
  // mask are computed in a wider type for small words.
  auto put = [](auto& word, int bit, bool on) {
    using W = std::remove_reference_t<decltype(word)>;
    word = on ? static_cast<W>(word | (W{1} << bit)) : static_cast<W>(word & ~(W{1} << bit));
  };
  put(m->imageOptions, 0, m_bTextBlack);
  put(m->imageOptions, 10, m_bGraphicsBlack);
  // GCR, tone and gloss are each kept twice, in bits 3, 4 and 5 and again eight bits higher. Both
  // copies must get the same value.
  put(m->colorModeFlags, 3, m_bGcr);
  put(m->colorModeFlags, 11, m_bGcr);
  // Colour UI type 5 always stores tone as on, whatever the box says.
  const bool tone = ColorUi() == 5 ? true : m_bTone;
  put(m->colorModeFlags, 4, tone);
  put(m->colorModeFlags, 12, tone);
  put(m->colorModeFlags, 5, m_bGloss);
  put(m->colorModeFlags, 13, m_bGloss);
  m->trapping = static_cast<WORD>(m_nTrapping);
  m->byte952 = m_bHalfSpeed ? 1 : 0;

  // Profile 6 clears only bit 0 and keeps correction bits 1 to 3. Any other profile sets bit 0,
  // clears those three bits and stores its own code.
  if (m_nProfile == 6) {
    m->colorCorrection &= ~1u;
  } else {
    m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
    m->colorAdjustOptions &= ~1u;
    StoreProfileCode();
  }
  // Only the choice 0 is written, by clearing both adjustments. A nonzero choice leaves the values
  // already in the settings.
  if (m_nMonoChoice == 0) {
    m->grayscaleAdjust1 = 0;
    m->grayscaleAdjust2 = 0;
  }
  m->colorAdjustSelection = static_cast<DWORD>(m_nColorChoice);
  if (m_nColorChoice != 0) {
    ApplySelectedColorAdjustment(PrinterData(), m);
  } else {
    ClearColorAdjustValues(m);
  }
  // With colour UI type 2, colour mode 0 and gloss on, bit 0 of the duplex and booklet flags is
  // cleared. The gloss bit tested here was stored above, so this step must stay after it.
  if (ColorUi() == 2 && (m->colorMode & 7u) == 0 && Bit(m->colorModeFlags, 5)) {
    m->duplexFlags &= ~1u;
    m->bookletFlags &= ~1u;
  }
  // The security rules run after the members are stored, so a locked setting wins over what the
  // page held.
  ApplySecurityWatermarkRules();
  if (SecurityLock()) ApplySecurePrintDefaults(); else ApplySecurityPackageRules();
  UnhookSheet();
  return true;
}

void CControlSetImagingv2::ClearPdlChangeMarks() {
  CApiPrinterData* pd = PrinterData();
  // On read-only printer data nothing happens at all, and the output code in the settings is not
  // updated either.
  if (pd == nullptr || pd->IsPrinterDataReadOnly()) return;
  // The marks go through the printer's own data, never through a path made of its name.
  DeletePrinterDataValue(pd, "JwIsPDLChange");
  if (const PRINTER_SETUP_BLOCK* setup = Setup(); setup != nullptr && m_pMain != nullptr) m_pMain->pdlCode = setup->pdlCode;
  DeletePrinterDataValue(pd, "IsPDLChange");
}

// The value is a one-time request: it is set back to 0 before the panel is updated, so one request
// causes one refresh. A value other than 1 is ignored.
void CControlSetImagingv2::CheckProfileRefresh() {
  DWORD update = 0;
  if (!ReadDword("Qv_UpdateProfile", &update) || update != 1) return;
  WriteDword("Qv_UpdateProfile", 0);
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
}

void CControlSetImagingv2::DisableAllControls() {
  m_bResetEnable = false;
  static const int kIds[] = {1975, 1977, 1692, 1693, 3018, 3017, 1976, 1979, 1680, 1128, 1984, 1523, 1524, 1712,
                             1711, 1710, 1980, 1941, 1075, 1337, 1079, 1076, 1080, 1078, 1077, 1713, 5123};
  for (int id : kIds) Enable(id, false);
}

// Output code 7 closes the whole page and empties the profile list; the shorter list of controls
// applies to code 4. Both clear m_bResetEnable.
void CControlSetImagingv2::DisableForOutputLanguage() {
  if (m_pdl == 7) {
    DisableAllControls();
    SendDlgItemMessageW(m_hPage, kProfile, CB_RESETCONTENT, 0, 0);
    return;
  }
  m_bResetEnable = false;
  for (int id : {1975, 1977, 1692, 1693, 1079, 3018, 5123, 1523, 1524, 1076, 1080, 1078, 1077}) Enable(id, false);
}

// ---- pictures ----

WORD CControlSetImagingv2::QualityPictureId() const { return m_pdl == 7 ? 50152 : 50151; }

// The monochrome case is decided first. A colour page shows the locked picture when lock bit 7 is
// set, or outside a document when guiLock bit 0 is set; output code 7 takes its own picture
// regardless of locks.
WORD CControlSetImagingv2::ColorPictureId() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (!m_bColor) return m_pdl == 7 ? 50111 : 50110;
  if (m_pdl == 7) return 50109;
  const bool locked = BwLockActive() || (!m_bDocument && s != nullptr && Bit(s->guiLock, 0));
  return locked ? 50111 : 50108;
}

void CControlSetImagingv2::DrawPictures(HDC hdc) {
  HDC dc = hdc;
  DrawPngButton(m_hPage, &dc, QualityPictureId(), kQualityPicture, false, false);
  DrawPngButton(m_hPage, &dc, ColorPictureId(), kColorPicture, false, false);
}

bool CControlSetImagingv2::IsPictureControl(int id) const {
  return id == kQualityPicture || id == kColorPicture;
}

void CControlSetImagingv2::InvalidatePictures() {
  if (m_hPage == nullptr) return;
  InvalidateRect(m_hPage, &m_rcQualityPicture, TRUE);
  InvalidateRect(m_hPage, &m_rcColorPicture, TRUE);
}

// ---- the dialogs ----

int CControlSetImagingv2::OpenDialog(ImagingDialog which) {
  // A dialog left with OK has changed the page's settings.
  const int result = runDialog ? runDialog(*this, which) : RunDialog(which);
  if (result == 1) PostPageChanged();
  return result;
}

// Reduces each dialog's result to 1 for OK and 0 for everything else, which is what OpenDialog
// tests. Every dialog is a local object and is gone when the call returns.
int CControlSetImagingv2::RunDialog(ImagingDialog which) {
  CApiCtrlSetCollection* collection = GetCollection();
  switch (which) {
    case ImagingDialog::kGraphics: {
      GraphicsSettingsDlg dialog;
      return dialog.DoModal(m_hPage, m_pData != nullptr ? m_pData->GetMainPrivateData() : nullptr, collection,
                            m_pPanelDlg) == 1 ? 1 : 0;
    }
    case ImagingDialog::kFonts: {
      FontDlg dialog;
      return dialog.DoModal(m_hPage, m_pData != nullptr ? m_pData->GetMainPrivateData() : nullptr, collection,
                            m_pPanelDlg) == 1 ? 1 : 0;
    }
    case ImagingDialog::kAdjustment: {
      AdjustmentDlg dialog;
      return dialog.DoModal(m_hPage, m_pMain, collection, m_pPanelDlg) == 1 ? 1 : 0;
    }
    case ImagingDialog::kColorAdvanced: {
      // Without settings the dialog starts from selection 0 and a second value of 2.
      CCOLORADVDLG2 dialog(m_pMain != nullptr ? static_cast<LONG>(m_pMain->colorAdjustSelection) : 0,
                           m_pMain != nullptr ? static_cast<LONG>(m_pMain->dword556) : 2);
      return dialog.DoModal(m_hPage, m_pMain, collection, m_pPanelDlg) == 1 ? 1 : 0;
    }
    case ImagingDialog::kCustomQuality: {
      // A missing record becomes a null range with a mask and a count of 0. The dialog is given
      // m_modes[3], the mode of quality 3.
      const MD_DEFAULT_RESOLUTION* r = Record();
      QUALITYCUSTOMDLG dialog(m_modes[3], r != nullptr ? r->RangeRes : nullptr, r != nullptr ? r->MaskRes : WORD{0},
                              r != nullptr ? static_cast<int>(r->NumRes) : 0);
      return dialog.DoModal(m_hPage, m_pMain, collection, m_pPanelDlg) == 1 ? 1 : 0;
    }
    case ImagingDialog::kLeanTone: {
      LeanToneDlg dialog(m_modes[3]);
      return dialog.DoModal(m_hPage, m_pMain, collection, m_pPanelDlg) == 1 ? 1 : 0;
    }
    case ImagingDialog::kCorrection: {
      CorrectionDlg dialog;
      return dialog.DoModal(m_hPage, m_pMain, collection, m_pPanelDlg) == 1 ? 1 : 0;
    }
    default: return 0;
  }
}

// Reset is refreshed and the mode synchronised whatever the result, even after a cancel. followUp
// is false when ButtonAction opens the dialog, so ApplyQualityMode then waits until the page is
// left.
void CControlSetImagingv2::OnCustomQualityButton(bool followUp) {
  OpenDialog(ImagingDialog::kCustomQuality);
  RefreshResetButton();
  SyncCustomQualityMode();
  if (followUp) ApplyQualityMode();
}

void CControlSetImagingv2::OnLeanToneButton(bool followUp) {
  OpenDialog(ImagingDialog::kLeanTone);
  RefreshResetButton();
  SyncCustomQualityMode();
  // The lean tone dialog can affect whether gloss is available, which the custom quality dialog's
  // handler does not check.
  UpdateGlossAvailability();
  if (followUp) ApplyQualityMode();
}

void CControlSetImagingv2::OnFontsButton() {
  OpenDialog(ImagingDialog::kFonts);
  RefreshResetButton();
}

void CControlSetImagingv2::OnGraphicsButton() {
  OpenDialog(ImagingDialog::kGraphics);
  RefreshResetButton();
}

// ---- commands ----

void CControlSetImagingv2::OnQualityChange(int notification) {
  if (notification == CBN_SELCHANGE || notification == CBN_EDITCHANGE) {
    const LRESULT at = SendDlgItemMessageW(m_hPage, kQuality, CB_GETCURSEL, 0, 0);
    if (at >= 0) {
      const LONG chosen = static_cast<LONG>(SendDlgItemMessageW(m_hPage, kQuality, CB_GETITEMDATA, WPARAM(at), 0));
      // Selecting the same entry again does not mark the page as changed. The mask keeps
      // m_nQuality within 0 to 3.
      if (chosen != m_nQuality) {
        Changed();
        m_nQuality = chosen & 3;
        UpdateGlossAvailability();
        Enable(kLeanTone, m_nQuality == 3);
        if (Shown(kCustomQuality)) Enable(kCustomQuality, m_nQuality == 3);
      }
    }
  }
  // These two run for any notification of the list, including those that changed nothing.
  BuildQualityModes();
  ApplyQualityMode();
}

void CControlSetImagingv2::OnTrappingChange(int notification) {
  if (notification != CBN_SELCHANGE && notification != CBN_EDITCHANGE) return;
  const LRESULT at = SendDlgItemMessageW(m_hPage, kTrapping, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const LONG level = static_cast<LONG>(SendDlgItemMessageW(m_hPage, kTrapping, CB_GETITEMDATA, WPARAM(at), 0));
  // Picking the level already set neither enables Reset nor reports a change. A new level goes
  // into the member and the settings together.
  if (level == m_nTrapping) return;
  Changed();
  m_nTrapping = level;
  m_pMain->trapping = static_cast<WORD>(level);
}

void CControlSetImagingv2::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  switch (id) {
    case kQuality:
      if (m_bInitialized) OnQualityChange(code);
      break;
    case kCustomQuality:
      if (m_bInitialized && code == BN_CLICKED) OnCustomQualityButton(true);
      break;
    case kLeanTone:
      if (m_bInitialized && code == BN_CLICKED) OnLeanToneButton(true);
      break;
    case kFonts:
      if (m_bInitialized && code == BN_CLICKED) OnFontsButton();
      break;
    case kGraphics:
      if (m_bInitialized && code == BN_CLICKED) OnGraphicsButton();
      break;
    case kTextBlack:
      m_bTextBlack = !m_bTextBlack;
      // The two black options are written to the settings at once, while GCR, tone, gloss and half
      // speed below change only their members until OnKillActive stores them.
      m->imageOptions = m_bTextBlack ? (m->imageOptions | 1u) : (m->imageOptions & ~1u);
      Changed();
      break;
    case kGraphicsBlack:
      m_bGraphicsBlack = !m_bGraphicsBlack;
      m->imageOptions = m_bGraphicsBlack ? (m->imageOptions | (1u << 10)) : (m->imageOptions & ~(1u << 10));
      Changed();
      break;
    case kGcr:
      m_bGcr = !m_bGcr;
      m_bGcrCopy = m_bGcr;
      Changed();
      break;
    case kContinuousTone:
      m_bTone = !m_bTone;
      m_bToneCopy = m_bTone;
      Changed();
      break;
    case kGloss:
      m_bGloss = !m_bGloss;
      Changed();
      // Toggling gloss reopens the lean tone button, but only for quality 3 on a colour device
      // with gloss shown and no lean tone lock.
      if (!Has("HideGlossMode") && m_bColor && m_nQuality == 3 && !LeanToneLock()) Enable(kLeanTone, true);
      break;
    case kHalfSpeed:
      m_bHalfSpeed = !m_bHalfSpeed;
      Changed();
      break;
    case kTrapping:
      if (m_bInitialized) OnTrappingChange(code);
      break;
    case kColorMode:
      if (m_bInitialized && code == CBN_SELCHANGE) OnColorModeChange();
      break;
    case kProfile:
      if (!m_bInitialized) break;
      if (code == CBN_DROPDOWN && DialogUtil::IsVistaOrLater()) m_bHelpPressed = m_bCorrectionShown = false;
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) OnProfileChange(code);
      break;
    case kAdjust:
      if (!m_bInitialized) break;
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) OnAdjustmentChange(code);
      // Stored for both kinds of list selection and for other notifications too, so the settings
      // follow m_nColorChoice.
      m->colorAdjustSelection = static_cast<DWORD>(m_nColorChoice);
      break;
    case kReset:
      if (m_bInitialized && code == BN_CLICKED) OnResetButton();
      break;
    // An unknown id leaves here and skips the adjustment row and profile check that follow a
    // handled command.
    default: return;
  }
  UpdateAdjustmentRow();
  CheckProfileRefresh();
}

// ---- the page's dialog procedure and the sheet's ----

void CControlSetImagingv2::OnPageHelp() {
  if (DialogUtil::IsVistaOrLater()) m_bHelpPressed = true;
}

LRESULT CControlSetImagingv2::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<CControlSetImagingv2*>(GetPropW(hWnd, kTabProperty));
  // Another tab's hook may be the one named by the property; only this page's own answers.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  // No exception may leave a window procedure, because the system is its caller; a failure counts
  // as message handled with result 0.
  try {
    if (page != nullptr) {
      switch (msg) {
        case WM_MOVE:
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
          return 0;
        case WM_HELP:
          page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
          return 1;
        case WM_COMMAND:
          if (page->OnSheetCommand(hWnd, wParam, lParam)) return 1;
          break;
        default: break;
      }
    }
  } catch (...) {
    return 0;
  }
  // Calling this procedure as its own predecessor would recurse without end. previous was read
  // before the switch, so it still holds after OnSheetCommand has run OnKillActive, which removes
  // the hook.
  if (previous == nullptr || previous == &CControlSetImagingv2::SheetWindowProc) return 0;
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

bool CControlSetImagingv2::OnSheetCommand(HWND, WPARAM, LPARAM lParam) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host == nullptr || m_pPanelDlg == nullptr) return false;
  const auto control = reinterpret_cast<HWND>(lParam);
  if (control == nullptr) return false;
  if (control == host->GetPanelButton()) {
    // The panel's window is created on the first press only; after that it is hidden and shown,
    // and m_bPanelShown follows each press.
    if (m_bPanelShown) {
      m_pPanelDlg->Hide();
    } else if (m_pPanelDlg->IsCreated()) {
      m_pPanelDlg->Show();
      CheckProfileRefresh();
    } else {
      m_pPanelDlg->Create(m_hSheet);
      m_pPanelDlg->Show();
    }
    m_bPanelShown = !m_bPanelShown;
    SetFocus(control);
    return true;
  }
  // The profile and about buttons get the page's members written to the settings first. The result
  // stays false so that the command still reaches the previous procedure.
  if ((control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_IMAGING) ||
      control == host->GetActiveAboutButton2()) {
    OnKillActive();
  }
  return false;
}

// Drops each pointer and handle that would outlive the window. The lock button is a child and is
// destroyed with the page, so its handle is only cleared; clearing m_bInitialized lets InitPage
// run again for a new window.
void CControlSetImagingv2::OnPageDestroy() {
  ReleaseSheetHook();
  if (m_hSheet != nullptr) ::fsmain::ReleaseSidePanel(m_hSheet);
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
  m_bInitialized = false;
  m_hPage = nullptr;
  m_hLockButton = nullptr;
}

// ---- subclassed buttons ----

void CControlSetImagingv2::ButtonAction(int id) {
  switch (id) {
    // Enter opens the dialog without the click's follow-up; the fields are written on leaving.
    case kCustomQuality: OnCustomQualityButton(false); break;
    case kLeanTone: OnLeanToneButton(false); break;
    case kFonts: OnFontsButton(); break;
    case kGraphics: OnGraphicsButton(); break;
    case kReset: OnResetButton(); break;
    case kLockButton:
      // Opened locks change which controls may be used, so the whole activation runs again. A
      // refused password leaves the page as it is.
      if (OnUnlockButton(m_hLockButton)) OnSetActive();
      break;
    default: break;
  }
}
