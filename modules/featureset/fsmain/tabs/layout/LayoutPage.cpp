// The Layout page's frame: its template, the window, the set-up, the binding of the poster
// section, activation and leaving, Reset and its comparison with the printer's defaults, the
// page's and the sheet's procedures, the subclassed buttons, the pictures and the side panel.
#include <algorithm>
#include <cstring>

#include "CApiUIManager.h"
#include "CControlSetLayout2.h"
#include "CIDTrkPsdConfDlg.h"
#include "CPanelDlg.h"
#include "DialogFields.h"
#include "LayoutValues.h"
#include "PanelBinding.h"
#include "SettingsUnlock.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "private_section.h"

using qv::tabs::Bit;
using namespace layout_id;

namespace {

constexpr int kPageHelpId = 1072;

}  // namespace

CControlSetLayout2::CControlSetLayout2() : TabPageFrame(kPageHelpId) {
  m_bLockButtonCommands = true;
  SetSortOrder(1000);
  SetNominalSize(240, 150);
}

CControlSetLayout2::~CControlSetLayout2() {
  // Done here and not left to the base class: while this destructor runs, virtual calls made
  // during the window's destruction still reach this class's overrides, such as OnPageDestroy.
  DestroyPageWindow();
  m_customSizes.clear();
}

// ---- template and window ----

WORD CControlSetLayout2::ChooseTemplate() {
  CApiPrinterData* pd = PrinterData();
  DWORD language = pd != nullptr ? pd->GetUserLanguage() : 0x0409;
  const PRINTER_SETUP_BLOCK* setup = pd != nullptr ? pd->GetPrinterSetup() : nullptr;
  // A language fixed in the setup block wins over the user's. Without printer data 0x0409 is used.
  if (setup != nullptr && setup->uiLanguageFixed != 0) language = setup->uiLanguage;
  m_wPageLanguage = static_cast<WORD>(language);
  m_wUILang = language;
  const DWORD major = OsMajor();
  auto plain = [&]() -> WORD { return major > 4 ? 11165 : 11166; };
  // Only the low byte of the language counts, so regional variants share a template. For example
  // 0x0409 gives 9, which takes 11144 on a system whose major version is above 5, 11165 on version
  // 5 and 11166 below that.
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 1: case 13: case 41: return 11171;
    case 17: return 11167;
    case 18: return 11168;
    case 192: return 11169;
    case 193: return 11170;
    case 9: return major > 5 ? 11144 : plain();
    // Languages not listed need GetUILanguageType() as well as the system version to get 11144.
    default: return major > 5 && GetUILanguageType() ? 11144 : plain();
  }
}

void CControlSetLayout2::LocalizePage() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kBooklet, 6200},       {kLeftBinding, 6201},   {kRightBinding, 6202}, {kMultiple, 6210},
      {kPagesCaption, 6211},  {kBorders, 6212},       {kOrderCaption, 6213}, {kPoster, 6220},
      {kSheetsCaption, 6221}, {kFormatCaption, 6222}, {kPosterSettings, 6223}, {kScalingCaption, 410},
      {kScalingLabel, 6230},  {kScaleRange, 6231},    {kGutter, 6232},       {kReset, 5903},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
}

// Tells the sheet of the change in any case, but enables Reset only where m_bResetUsable allows
// it. Without a page window nothing happens.
void CControlSetLayout2::MarkChanged() {
  if (m_hPage == nullptr) return;
  PostPageChanged();
  if (!m_bResetUsable) return;
  EnableWindow(GetDlgItem(m_hPage, kReset), TRUE);
  m_bResetEnabled = true;
}

void CControlSetLayout2::CheckUpdateProfile() {
  DWORD update = 0;
  if (ReadDword("Qv_UpdateProfile", &update) && update == 1) {
    // Cleared before the panel is told, so the request is served once; OnCommand asks again after
    // each command. The flag is also cleared when there is no panel.
    WriteDword("Qv_UpdateProfile", 0);
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
  }
}

const MD_MEDIA_SIZE* CControlSetLayout2::SizeRecord(int index) const {
  CApiPrinterData* pd = PrinterData();
  // The range is checked before the index is narrowed to WORD, so a large index cannot wrap round
  // to a valid record. Before InitPage has counted the sizes the limit is 0 and the result is
  // null.
  if (pd == nullptr || index < 0 || index >= m_nModelSizes) return nullptr;
  return reinterpret_cast<const MD_MEDIA_SIZE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(index)));
}

// Finds the main section in the printer's stored DEVMODE. A section shorter than the structure
// counts as missing, since callers read its fields without a further size check; they must handle
// null.
const MAIN_PRIVATE_DATA* CControlSetLayout2::DefaultMain() {
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* stored = pd != nullptr ? pd->GetSpoolerDevModeW() : nullptr;
  if (stored == nullptr) return nullptr;
  const auto* d = reinterpret_cast<const MAIN_PRIVATE_DATA*>(pd->FindPrivateDataW(stored, PRIVATE_DATA_ID_MAIN, 0));
  return d != nullptr && d->header.dwSize >= sizeof(MAIN_PRIVATE_DATA) ? d : nullptr;
}

// The same rule as for the main section. Comparing and restoring need both sections, so a missing
// poster section switches both off.
const POSTER_SETTINGS* CControlSetLayout2::DefaultPoster() {
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* stored = pd != nullptr ? pd->GetSpoolerDevModeW() : nullptr;
  if (stored == nullptr) return nullptr;
  const auto* p = reinterpret_cast<const POSTER_SETTINGS*>(pd->FindPrivateDataW(stored, PRIVATE_DATA_ID_POSTER, 0));
  return p != nullptr && p->header.dwSize >= sizeof(POSTER_SETTINGS) ? p : nullptr;
}

bool CControlSetLayout2::LockInForce() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  return s != nullptr && Bit(s->lockFlags, 20);
}
bool CControlSetLayout2::MultipleLock() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  return s != nullptr && Bit(s->lockFlags, 15);
}
bool CControlSetLayout2::DuplexLock() const {
  const PRINTER_SETUP_BLOCK* s = Setup();
  return s != nullptr && Bit(s->lockFlags, 14);
}
// True only when lock bits 14 and 20 are both set and duplex is on in the main section.
bool CControlSetLayout2::DuplexLockWithDuplex() const {
  return DuplexLock() && LockInForce() && m_pMain != nullptr && Bit(m_pMain->duplexFlags, 0);
}

// ---- set-up ----

int CControlSetLayout2::InitPage() {
  // A second call does nothing. When a later step fails it returns 0 with m_bInitialized still
  // false, and then OnSetActive and OnCommand leave the controls alone and OnKillActive returns
  // false.
  if (m_bInitialized) return 1;
  CApiPrinterData* pd = PrinterData();
  m_pData = pd;
  if (pd == nullptr || m_hPage == nullptr) return 0;
  m_pDevMode = pd->GetDevModeW();
  m_pMain = pd->GetMainPrivateData();
  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  m_pBase = pd->GetBaseFeatures();
  // The steps below use these pointers without testing them again, so all of them must be there.
  if (m_pDevMode == nullptr || m_pMain == nullptr || setup == nullptr || m_pBase == nullptr || GetOptionTable() == nullptr) {
    return 0;
  }
  MAIN_PRIVATE_DATA* m = m_pMain;

  CApiUIManager* host = m_pCollection->GetUIManager();
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m, m_pCollection);
  if (m_pPanelDlg == nullptr) return 0;
  SetPanel(m_pPanelDlg);
  // SheetWindowProc is static and finds its page through this window property.
  if (m_hSheet != nullptr) SetPropW(m_hSheet, kTabProperty, this);

  LocalizePage();
  InitCommonControls();
  m_bDocumentMode = host != nullptr && host->GetPageFlag() != 0;
  // Reset can be used in document mode, when saving is allowed, or on Windows 2000. MarkChanged
  // and the state of the button both depend on it.
  m_bResetUsable = m_bDocumentMode || pd->IsSaveAllowed() || IsWindows2000();
  Subclass(0, kGutter);
  Subclass(1, kPosterSettings);
  if (m_bDocumentMode) Subclass(2, kReset);
  if (!IsRightToLeft()) {
    for (int id : {kBooklet, kMultiple, kPoster}) FitControlToText(m_hPage, id, 28);
  }
  const BYTE primary = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  // Not done for the three languages that ChooseTemplate gives template 11171.
  if (primary != 1 && primary != 41 && primary != 13) FitControlToText(m_hPage, kScalingCaption, 8);

  DWORD userSet = 0;
  if (!ReadDword("IsUserSetChange", &userSet)) userSet = 0;
  // The units follow the page language until IsUserSetChange says otherwise: 0x0409 gives 0, any
  // other language 2.
  if (userSet == 0) setup->measurementUnits = m_wPageLanguage == 0x0409 ? 0 : 2;

  // The order fixes the slot numbers: 0 booklet, 1 pages, 2 poster, 3 scaling. SetPicture uses the
  // same number for the state and for the rectangle to repaint, so the two arrays must stay in
  // step.
  const int ids[4] = {kBookletPicture, kPagesPicture, kPosterPicture, kScalingPicture};
  for (int i = 0; i < 4; ++i) DialogUtil::GetControlRect(m_hPage, ids[i], &m_rcPictures[i]);
  // A negative count becomes 0, and SizeRecord then refuses every index.
  m_nModelSizes = static_cast<int>(std::max<LONG>(0, pd->GetModelRecordCount(MDT_MEDIA_SIZE)));
  LoadCustomSizes();
  LoadMediaSizes();
  // A model without installable options has an empty option list, not a broken one.
  if (!GetOptionList() && pd->GetModelRecordCount(MDT_PRINTER_SET_UP) > 0) return 0;

  m_pWatermark = pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
  m_pPoster = reinterpret_cast<POSTER_SETTINGS*>(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  // A section that is too short is treated as missing, and m_dwTileLayout is not read from it.
  if (m_pPoster != nullptr && m_pPoster->header.dwSize < sizeof(POSTER_SETTINGS)) m_pPoster = nullptr;
  if (m_pPoster != nullptr) {
    m_dwTileLayout = m_pPoster->dwTileLayout;
    m_wPrintFormat = m_pPoster->wPrintFormat;
  }
  HWND spin = GetDlgItem(m_hPage, kScaleSpin);
  // The spin control needs its buddy and its range before the position is set, so that the
  // position is checked against the right limits and shown in the edit field.
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_hPage, kScale)), 0);
  SendDlgItemMessageW(m_hPage, kScale, EM_LIMITTEXT, 4, 0);
  SendMessageW(spin, UDM_SETRANGE32, qv::layout::kMinScale, qv::layout::kMaxScale);
  SendMessageW(spin, UDM_SETPOS32, 0, m->layoutScaling);
  SetScale(m->layoutScaling);
  m_nScaleBefore = m_nScaleShown;

  // Hidden first and shown again only in the other branch. With PDL code 7 the button is shown
  // even if one of the two features would take it away.
  HideControl(m_hPage, kGutter);
  if ((Has("DisableGutterSetting") || Has("FeedingEdgeSupport")) && setup->pdlCode != 7) {
    EnableWindow(GetDlgItem(m_hPage, kGutter), FALSE);
  } else {
    ShowControl(m_hPage, kGutter);
    UpdateGutterButton();
  }

  // Duplex counts as installed when the model has it as standard or when option bit 0 is set.
  m_bDuplexInstalled = Has("DuplexStandard") || Bit(setup->installedOptions, 0);
  ApplySettingRules();
  ApplyBookletRules();

  HWND pages = GetDlgItem(m_hPage, kPages);
  SendMessageW(pages, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < std::size(qv::layout::kPagesPerSheet); ++i) {
    const std::u16string text = [&] {
      const std::string s = std::to_string(qv::layout::kPagesPerSheet[i]);
      return std::u16string(s.begin(), s.end());
    }();
    const LRESULT at = SendMessageW(pages, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) break;
    // The item carries the index into kPagesPerSheet, not the number of pages, so code that reads
    // the selection has to look the number up.
    SendMessageW(pages, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
  }
  SelectPagesPerSheet();
  FillLayoutOrderList();
  SelectLayoutOrder();
  ShowMultipleState();
  // Must follow ShowMultipleState, which enables these controls when more than one page goes on a
  // sheet and would undo the lock.
  if (MultipleLock()) {
    Enable(kMultiple, false);
    EnableMultipleControls(false);
  }
  ApplyBookletLocks();
  LoadPosterState();

  DialogUtil::MoveControl(m_hPage, kReset, 0, 2);
  if (m_bDocumentMode) {
    ShowControl(m_hPage, kReset);
    // Compared only after LoadPosterState, because the comparison uses the page's own tile layout
    // and format.
    m_bResetEnabled = !IsEqualToDefaults() && m_bResetUsable;
    EnableWindow(GetDlgItem(m_hPage, kReset), m_bResetEnabled ? TRUE : FALSE);
  } else {
    HideControl(m_hPage, kReset);
    EnableWindow(GetDlgItem(m_hPage, kReset), FALSE);
  }
  // Runs after the steps that set single controls, so that none of them enables a control again on
  // a page that may not be saved.
  if (!pd->IsSaveAllowed()) DisableAllControls();

  // Set only now because OnCommand ignores the controls until then; the EN_CHANGE that filling the
  // scale field causes is not taken for an edit by the user.
  m_bInitialized = true;
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  ::fsmain::ShowSidePanelButton(m_hPage);
  // The panel turns to the page view of this tab; a panel already shown stays shown.
  if (m_pPanelDlg->IsCreated()) {
    if (m_dwTileLayout != POSTER_LAYOUT_OFF) m_pPanelDlg->UpdatePoster(m_dwTileLayout);
    m_pPanelDlg->ShowLayoutImage(m_dwTileLayout != POSTER_LAYOUT_OFF);
  }
  // Taken from the panel itself, since the panel button toggles by this flag.
  m_bPanelShown = m_pPanelDlg->IsShown();
  UpdateRotation();
  for (const RECT& r : m_rcPictures) InvalidateRect(m_hPage, &r, TRUE);
  // Comes after the page is laid out, because the button takes its size from Reset and its place
  // from the page size.
  CreateLockButton();
  return 1;
}

// The multiple-pages and scaling groups as the pages per sheet say.
void CControlSetLayout2::ShowMultipleState() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // One page per sheet also clears the border bit, so no border setting stays behind for a single
  // page. Scaling and multiple pages exclude each other: with 1 page scaling is enabled, with 4
  // pages it is disabled and both check boxes follow the stored values.
  if (m->pagesPerSheet <= 1) {
    CheckDlgButton(m_hPage, kMultiple, BST_UNCHECKED);
    m->layoutFlags &= ~1u;
    CheckDlgButton(m_hPage, kBorders, BST_UNCHECKED);
    UpdateNupAvailability();
    EnableMultipleControls(false);
    EnableScalingGroup(true);
  } else {
    CheckDlgButton(m_hPage, kMultiple, BST_CHECKED);
    CheckDlgButton(m_hPage, kBorders, Bit(m->layoutFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
    // While booklet is on, the multiple-pages controls are left as the booklet rules set them.
    if (!Bit(m->bookletFlags, 0)) {
      UpdateNupAvailability();
      EnableMultipleControls(true);
    }
    EnableScalingGroup(false);
  }
}

// Only disables, so it has to run after the code that may enable the booklet group. With lock bit
// 20 set, the group goes when multiple pages are locked at one page per sheet, or when duplex is
// locked while off. For example, a multiple lock with 2 pages leaves the group alone unless the
// duplex condition holds.
void CControlSetLayout2::ApplyBookletLocks() {
  if (!LockInForce() || m_pMain == nullptr) return;
  if ((MultipleLock() && m_pMain->pagesPerSheet <= 1) || (DuplexLock() && !Bit(m_pMain->duplexFlags, 0))) {
    EnableBookletGroup(false);
  }
}

// ---- binding the DEVMODE ----

void CControlSetLayout2::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_pData = pPrinterData;
  m_pMain = pPrinterData->GetMainPrivateData();
  m_pDevMode = pPrinterData->GetDevModeW();
  m_pBase = pPrinterData->GetBaseFeatures();
  if (m_pMain == nullptr) return;
  auto* poster = reinterpret_cast<POSTER_SETTINGS*>(pPrinterData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  // A DEVMODE without a poster section gets one with the poster off, so that the other methods
  // have a place to store it.
  if (poster == nullptr) {
    POSTER_SETTINGS fresh{};
    fresh.header.dwSignature = PRIVATE_SECTION_TAG;
    fresh.header.wId = PRIVATE_DATA_ID_POSTER;
    fresh.header.wSubId = 0;
    fresh.header.wVersion = POSTER_SETTINGS_VERSION;
    fresh.header.dwSize = sizeof fresh;
    fresh.dwTileLayout = POSTER_LAYOUT_OFF;
    fresh.dwTileCount = 1;
    // Bit 28 says that a poster is on and must agree with the OFF layout. It is cleared before the
    // append, while m_pMain is still valid.
    m_pMain->flags &= ~(1u << 28);
    pPrinterData->AppendPrivateData(&fresh.header);
    // Fetched again to get the section inside the DEVMODE; the local structure ends with this
    // block. If the append failed this is null, and the page works without a poster section.
    poster = reinterpret_cast<POSTER_SETTINGS*>(pPrinterData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
    m_pMain = pPrinterData->GetMainPrivateData();  // the append may move the sections
  }
  // A section too short to be the poster's is not written; the poster stays off.
  m_pPoster = poster != nullptr && poster->header.dwSize >= sizeof(POSTER_SETTINGS) ? poster : nullptr;
  PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  if (setup == nullptr || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  // PDL code 7 has no booklet here. If one was stored, its pages per sheet, order and layout bits
  // 0 and 3 go with it; this has to be tested before the booklet bits are cleared below.
  if (setup->pdlCode == 7) {
    if (Bit(m->bookletFlags, 0)) {
      m->pagesPerSheet = 1;
      setup->vpdlOptions &= static_cast<WORD>(~0x8000u);
      m->layoutOrder = qv::layout::kLayoutOrderAuto;
      m->layoutFlags &= ~0x9u;
    }
    m->bookletFlags &= static_cast<WORD>(~0x3u);
  }
  m_bMultipleAtBinding = m->pagesPerSheet > 1;
}

// ---- activation ----

void CControlSetLayout2::OnSetActive() {
  // OnCommand sends no profile update to the panel while this is false.
  m_bPainted = false;
  if (!m_bInitialized || m_pMain == nullptr || m_pDevMode == nullptr || Setup() == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = Setup();
  CApiPrinterData* pd = PrinterData();

  KeepDuplexMemory(m);
  // The setup block's PDL code is the one that counts; the main section's copy is brought in line
  // before the rules run.
  if (m->pdlCode != setup->pdlCode) m->pdlCode = setup->pdlCode;

  // OnKillActive takes the hook out again, so the two calls must stay paired.
  HookSheet(&CControlSetLayout2::SheetWindowProc);
  // The sizes, the scale and the duplex state are read again on each activation, since the
  // settings may have changed while another tab was active.
  LoadCustomSizes();
  LoadMediaSizes();
  SetScale(m->layoutScaling);
  SendDlgItemMessageW(m_hPage, kScaleSpin, UDM_SETPOS32, 0, m_nScaleShown);
  m_nScaleBefore = m_nScaleShown;

  m_bDuplexInstalled = Has("DuplexStandard") || Bit(setup->installedOptions, 0);
  ApplySettingRules();
  m_pWatermark = pd->GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0);
  ApplyBookletRules();

  SelectPagesPerSheet();
  FillLayoutOrderList();
  SelectLayoutOrder();
  ShowMultipleState();
  if (!Has("DisableGutterSetting")) UpdateGutterButton();
  if (!pd->IsSaveAllowed()) DisableAllControls();
  // Runs after ApplyBookletRules and ShowMultipleState, so that the booklet group stays disabled
  // whatever they decided.
  if (setup->pdlCode == 7) {
    if (Bit(m->bookletFlags, 0)) SetPagesPerSheet(1);
    m->bookletFlags &= static_cast<WORD>(~1u);
    EnableBookletGroup(false);
  }
  LoadPosterState();
  // Repeated because LoadPosterState has run since the first call; the page must end with its
  // controls disabled when saving is not allowed.
  if (!pd->IsSaveAllowed()) DisableAllControls();

  if (m_bDocumentMode) {
    m_bResetEnabled = !IsEqualToDefaults() && m_bResetUsable;
    EnableWindow(GetDlgItem(m_hPage, kReset), m_bResetEnabled ? TRUE : FALSE);
  }
  if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->ShowLayoutImage(m_pPanelDlg->IsCreated() && m_dwTileLayout != POSTER_LAYOUT_OFF);
    m_bPanelShown = m_pPanelDlg->IsShown();
  }
  UpdatePanel(m_pDevMode, m);
  // The lock may have been opened since the last activation, for instance through ButtonAction,
  // which calls this method after a confirmed password.
  if (!LockInForce()) DestroyLockButton();
  ApplyBookletLocks();
  UpdateRotation();
  for (const RECT& r : m_rcPictures) InvalidateRect(m_hPage, &r, TRUE);
  // The host hides the panel button whenever a page is left; the page that owns the panel
  // shows it again.
  ::fsmain::ShowSidePanelButton(m_hPage);
}

// Carries the page's state into the DEVMODE sections. It returns false only if the page was never
// set up; missing data counts as nothing to store and gives true. OnSheetCommand calls it as well,
// to store the state without a change of tab.
bool CControlSetLayout2::OnKillActive() {
  m_bPainted = false;
  if (!m_bInitialized) return false;
  m_pData = PrinterData();
  if (m_pData == nullptr || m_pMain == nullptr || m_pDevMode == nullptr) return true;
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  PRINTER_SETUP_BLOCK* setup = m_pData->GetPrinterSetup();
  if (setup == nullptr) return true;

  StoreFitScale();
  const double a = m->scalePercent;
  // Both factors are percentages, so the product is divided by 10000: a scalePercent of 50 with a
  // layoutScaling of 100 gives 0.5.
  m->scaleFactor = static_cast<FLOAT>(a * m->layoutScaling / 10000.0);
  // Two values of 12 bits each are packed into scaleInfo, at bits 7 to 18 and bits 19 to 30.
  const DWORD h = (m->scaleInfo >> 7) & 0xFFFu, v = (m->scaleInfo >> 19) & 0xFFFu;
  const double smaller = static_cast<double>(std::min(h, v));
  // The smaller scale applies to both directions, and half of the room left over in the other one
  // becomes the offset. With h 80 and v 100, offsetY is (1 - 0.8) * 50 = 10 and offsetX is 0.
  // Equal values, both zero included, are taken here first, so the divisions below never divide by
  // zero.
  if (h == v) {
    m->offsetX = m->offsetY = 0;
  } else if (h < v) {
    m->offsetX = 0;
    m->offsetY = static_cast<FLOAT>((1.0 - smaller / v) * 50.0);
  } else {
    m->offsetY = 0;
    m->offsetX = static_cast<FLOAT>((1.0 - smaller / h) * 50.0);
  }
  // A bin is chosen only when the index is still 0; another bin already set is kept.
  if (Bit(m->bookletFlags, 0) && HasStaplingFinisher() && m->outputBinIndex == 0) {
    m->outputBinIndex = static_cast<WORD>(ChooseBookletOutputBin());
  }
  ApplySettingRules();
  ResolveCoverVsNup(setup, m, true);
  ResetPosterOnConflict(setup, m);
  if (m->pdlCode != setup->pdlCode) m->pdlCode = setup->pdlCode;

  if (m_pPoster != nullptr) {
    m_pPoster->dwTileLayout = m_dwTileLayout;
    // The layout holds two counts, one in each 16-bit half, and the tile count is their product:
    // 0x00020002 gives 4.
    m_pPoster->dwTileCount = (m_dwTileLayout & 0xFFFFu) * (m_dwTileLayout >> 16);
    m_pPoster->wPrintFormat = m_wPrintFormat;
    // The proof format fixes the marks: crop marks on and assembly marks off, whatever was stored
    // before.
    if (m_wPrintFormat == POSTER_FORMAT_PROOF) {
      m_pPoster->bCropMarks = 1;
      m_pPoster->bAssemblyMarks = 0;
    }
  }
  if (m_dwTileLayout != POSTER_LAYOUT_OFF) {
    // Bit 28 mirrors the tile layout in the main section. It must be settled before the collate
    // test below, which reads it.
    m->flags |= 1u << 28;
    ApplyPosterConflicts();
  } else {
    m->flags &= ~(1u << 28);
  }
  m_bBookletWasOn = Bit(m->bookletFlags, 0);
  ApplySecurityWatermarkRules();
  if (Bit(setup->lockFlags, 18)) ApplySecurePrintDefaults(); else ApplySecurityPackageRules();
  if (m->pagesPerSheet > 1) qv::tabs::WriteSection(m_pData->GetPrivateData(60003, 0), 16, 0);
  // Booklet, several pages per sheet, a poster or a buffering requirement each force collation.
  // The two flag bits and dmCollate are set together so that the private and the public part
  // agree; nothing is cleared here when no condition holds.
  if (CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup) || Bit(m->bookletFlags, 0) ||
      m->pagesPerSheet > 1 || Bit(m->flags, 28)) {
    m->flags |= (1u << 7) | (1u << 15);
    dm->dmCollate = DMCOLLATE_TRUE;
  }
  UnhookSheet();
  return true;
}

// ---- Reset and the defaults ----

bool CControlSetLayout2::IsEqualToDefaults() {
  const MAIN_PRIVATE_DATA* d = DefaultMain();
  const POSTER_SETTINGS* dp = DefaultPoster();
  // Without stored defaults there is nothing to go back to, and "equal" keeps Reset disabled. A
  // page without its own poster section counts as different.
  if (d == nullptr || dp == nullptr) return true;
  if (m_pPoster == nullptr || m_pMain == nullptr) return false;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  // Compares bits 0, 2 and 3; a difference in bit 1 alone does not enable Reset.
  if ((d->bookletFlags & 0xDu) != (m->bookletFlags & 0xDu)) return false;
  if (d->pagesPerSheet != m->pagesPerSheet || d->layoutOrder != m->layoutOrder) return false;
  if (Bit(d->layoutFlags, 0) != Bit(m->layoutFlags, 0) || d->layoutScaling != m->layoutScaling) return false;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // The gutters count only on models without FeedingEdgeSupport, or with PDL code 7.
  if (!Has("FeedingEdgeSupport") || (setup != nullptr && setup->pdlCode == 7)) {
    if (d->leftGutter != m->leftGutter || d->topGutter != m->topGutter || Bit(d->flags, 17) != Bit(m->flags, 17)) {
      return false;
    }
  }
  const POSTER_SETTINGS* p = m_pPoster;
  // The page's own tile layout and format are what leaving the page stores.
  if (dp->dwTileLayout != m_dwTileLayout || dp->dwTileCount != p->dwTileCount || dp->wPrintFormat != m_wPrintFormat ||
      dp->dwOverlapWidth != p->dwOverlapWidth || dp->bOverlapEdges != p->bOverlapEdges || dp->bCropMarks != p->bCropMarks) {
    return false;
  }
  // The assembly marks are left out of the comparison when bit 0 of pdlFlags is set.
  if (!(setup != nullptr && Bit(setup->pdlFlags, 0)) && dp->bAssemblyMarks != p->bAssemblyMarks) return false;
  return true;
}

// Copies the printer's stored defaults into the current sections, group by group, and refreshes
// the controls after each group. If either default section is missing, nothing is changed.
void CControlSetLayout2::RestoreDefaults() {
  const MAIN_PRIVATE_DATA* d = DefaultMain();
  const POSTER_SETTINGS* dp = DefaultPoster();
  if (d == nullptr || dp == nullptr || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = Setup();
  m_bUserSwitchedBooklet = false;
  m_bBookletWasOn = false;
  SetPagesPerSheet(d->pagesPerSheet);
  SelectPagesPerSheet();
  m->layoutOrder = d->layoutOrder;
  FillLayoutOrderList();
  SelectLayoutOrder();
  // Only bits 0 and 3 are taken over; the other layout bits keep their values.
  m->layoutFlags = (m->layoutFlags & ~0x9u) | (d->layoutFlags & 0x9u);
  CheckDlgButton(m_hPage, kBorders, Bit(m->layoutFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
  // Looks at the current booklet bit, so it has to come before that bit is replaced further down.
  // The mask 0x2FF takes bits 0 to 7 and bit 9 from the defaults.
  if (Bit(m->bookletFlags, 0)) {
    m->staple = static_cast<WORD>((m->staple & ~0x2FFu) | (d->staple & 0x2FFu));
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateStaple(m->staple & 0xFF);
  }
  ShowMultipleState();
  if (!Has("DisableGutterSetting")) UpdateGutterButton();
  if ((!Has("DisableGutterSetting") && !Has("FeedingEdgeSupport")) || (setup != nullptr && setup->pdlCode == 7)) {
    m->leftGutter = d->leftGutter;
    m->topGutter = d->topGutter;
    m->flags = (m->flags & ~(1u << 17)) | (d->flags & (1u << 17));
    m->gutterOptions = (m->gutterOptions & ~0xFu) | (d->gutterOptions & 0xFu);
  }
  if (Has("ManualDuplexSupport")) {
    // Bit 0 is cleared and not copied, so on these models booklet ends off even if the defaults
    // have it on; only bit 1 comes from them.
    m->bookletFlags = static_cast<WORD>((m->bookletFlags & ~0x3u) | (d->bookletFlags & 0x2u));
    HideBookletGroup();
  } else {
    // Duplex and its binding are restored only if the booklet state is about to change, so this
    // test must precede the assignment to bookletFlags. The upper 14 bits of duplexFlags and the
    // top two of duplexBinding are kept.
    if (Bit(d->bookletFlags, 0) != Bit(m->bookletFlags, 0)) {
      m->duplexFlags = static_cast<WORD>((m->duplexFlags & ~0x3u) | (d->duplexFlags & 0x1u));
      m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | (d->duplexBinding & 0x3FFFu));
      if (!Bit(d->bookletFlags, 0) && HasFlaggedSourceOption()) m->outputBinIndex = 0;
    }
    m->bookletFlags = static_cast<WORD>((m->bookletFlags & ~0xDu) | (d->bookletFlags & 0xDu));
    CheckDlgButton(m_hPage, kBooklet, Bit(m->bookletFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
    ApplyBookletRules();
    // The lists are filled a second time so that they show what ApplyBookletRules has left.
    if (Has("SoftBookletSupport")) {
      SelectPagesPerSheet();
      FillLayoutOrderList();
      SelectLayoutOrder();
    }
  }
  if (m_pPoster != nullptr) {
    // The section's own header stays as it is and only the body is copied. Both sections were
    // checked to be at least this long before their pointers were handed out.
    std::memcpy(reinterpret_cast<BYTE*>(m_pPoster) + sizeof(PRIVATE_SECTION_HEADER),
                reinterpret_cast<const BYTE*>(dp) + sizeof(PRIVATE_SECTION_HEADER),
                sizeof(POSTER_SETTINGS) - sizeof(PRIVATE_SECTION_HEADER));
  }
  // The page keeps its own tile layout and format, so the poster state has to be loaded again
  // after the copy.
  LoadPosterState();
  UpdateRotation();
  m->layoutScaling = d->layoutScaling;
  SetScale(m->layoutScaling);
  SendDlgItemMessageW(m_hPage, kScaleSpin, UDM_SETPOS32, 0, m_nScaleShown);
  InvalidateRect(m_hPage, &m_rcPictures[0], TRUE);
  if (m_pPanelDlg != nullptr && m_pPanelDlg->IsCreated()) {
    m_pPanelDlg->UpdateDocumentView();
    m_pPanelDlg->ClearSettingsList();
  }
  if (m_hSheet != nullptr) {
    // The focus leaves Reset before the button is disabled; a disabled control that holds the
    // focus would leave the keyboard without a target.
    if (HWND ok = GetDlgItem(m_hSheet, IDOK)) SetFocus(ok);
  }
  // Stands at the end so that it also undoes any MarkChanged from the steps above.
  m_bResetEnabled = false;
  EnableWindow(GetDlgItem(m_hPage, kReset), FALSE);
}

// ---- the pictures ----

void CControlSetLayout2::DrawPictures(HDC hdc) {
  HDC dc = hdc;
  // The multiple-pages picture is grey under its lock even if its own state is normal.
  const bool pagesGrey = m_pictureState[1] != 0 || MultipleLock();
  DrawPngButton(m_hPage, &dc, m_pictureState[0] != 0 ? 50134 : 50133, kBookletPicture, false, false);
  DrawPngButton(m_hPage, &dc, pagesGrey ? 50136 : 50135, kPagesPicture, false, false);
  DrawPngButton(m_hPage, &dc, m_pictureState[2] != 0 ? 50140 : 50139, kPosterPicture, false, false);
  DrawPngButton(m_hPage, &dc, m_pictureState[3] != 0 ? 50142 : 50141, kScalingPicture, false, false);
}

bool CControlSetLayout2::IsPictureControl(int id) const {
  return id == kBookletPicture || id == kPagesPicture || id == kPosterPicture || id == kScalingPicture;
}

void CControlSetLayout2::SetPicture(int slot, int state) {
  // An unchanged state returns early, which spares a repaint. A new state is kept even without a
  // window and shows at the next drawing.
  if (slot < 0 || slot > 3 || m_pictureState[slot] == state) return;
  m_pictureState[slot] = state;
  if (m_hPage != nullptr) InvalidateRect(m_hPage, &m_rcPictures[slot], TRUE);
}

// ---- the sheet's procedure while the page is active ----

LRESULT CControlSetLayout2::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<CControlSetLayout2*>(GetPropW(hWnd, kTabProperty));
  // Read before any handler runs: OnSheetCommand can call OnKillActive, which takes the hook out,
  // and the message still has to reach the earlier procedure.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  try {
    if (page != nullptr) {
      switch (msg) {
        case WM_MOVE:
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
          // The move ends here and is not passed on to the earlier procedure, whether or not the
          // panel is shown.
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
  // If the earlier procedure is this one, calling it would recurse without end, so the default
  // procedure answers instead.
  if (previous == nullptr || previous == &CControlSetLayout2::SheetWindowProc) {
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

// Returns true when the command is finished here; false lets the sheet's earlier procedure have
// it.
bool CControlSetLayout2::OnSheetCommand(HWND, WPARAM, LPARAM lParam) {
  if (m_pPanelDlg == nullptr) return false;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (host == nullptr) return false;
  const auto control = reinterpret_cast<HWND>(lParam);
  if (control != nullptr && control == host->GetPanelButton()) {
    if (m_bPanelShown) {
      m_pPanelDlg->Hide();
    } else {
      // The panel window is created the first time it is shown.
      if (!m_pPanelDlg->IsCreated()) m_pPanelDlg->Create(m_hSheet);
      m_pPanelDlg->Show();
      if (host->GetActiveTabId() == CONTROLSET_TITLE_LAYOUT) {
        if (m_dwTileLayout == POSTER_LAYOUT_OFF) {
          m_pPanelDlg->ShowLayoutImage(false);
        } else {
          m_pPanelDlg->UpdatePoster(m_dwTileLayout);
          m_pPanelDlg->ShowLayoutImage(true);
        }
      }
    }
    m_bPanelShown = !m_bPanelShown;
    SetFocus(control);
    return true;
  }
  // Stores the page first and then returns false, so that the sheet still handles the button with
  // up-to-date settings.
  if (control != nullptr && control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_LAYOUT) {
    OnKillActive();
    return false;
  }
  // The command goes on to the sheet only if leaving succeeded; otherwise it is swallowed.
  if (control != nullptr && control == host->GetActiveAboutButton2()) return !OnKillActive();
  return false;
}

// ---- notifications of the controls ----

void CControlSetLayout2::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Marks the commands after which the panel's profile is brought up to date, once at the end. A
  // combo box notification counts only when the selection changed.
  bool profile = false;
  if (m_bInitialized) {
    switch (id) {
      case kBooklet:
        OnBooklet(code);
        UpdatePanelFor(kBooklet);
        profile = true;
        break;
      case kLeftBinding:
      case kRightBinding:
        OnBinding(id == kLeftBinding ? 0 : 1);
        UpdatePanelFor(id);
        profile = true;
        break;
      case kMultiple:
        OnMultiplePages();
        MarkChanged();
        UpdatePanelFor(kMultiple);
        profile = true;
        break;
      case kPages:
        if (code == CBN_SELCHANGE) {
          OnPagesPerSheet();
          UpdatePanelFor(kPages);
          profile = true;
        }
        break;
      case kBorders:
        // Toggles the stored bit without reading the check box, so the two must agree beforehand;
        // ShowMultipleState and RestoreDefaults set the box from the bit.
        m_pMain->layoutFlags ^= 1u;
        MarkChanged();
        UpdatePanelFor(kBorders);
        profile = true;
        break;
      case kOrder:
        if (code == CBN_SELCHANGE) {
          OnLayoutOrder();
          UpdatePanelFor(kOrder);
          profile = true;
        }
        break;
      case kPoster:
        OnPoster();
        UpdatePanelFor(kPoster);
        profile = true;
        break;
      case kSheets:
        if (code == CBN_SELCHANGE) {
          OnPosterSheets();
          MarkChanged();
          UpdatePanelFor(kSheets);
          profile = true;
        }
        break;
      case kFormat:
        if (code == CBN_SELENDOK) OnPrintFormat();
        if (code == CBN_SELCHANGE) {
          // The format is taken at once: a list whose choice ends without CBN_SELENDOK keeps it too.
          OnPrintFormat();
          MarkChanged();
          UpdatePanelFor(kFormat);
          profile = true;
        }
        break;
      case kPosterSettings: OnPosterSettings(); UpdatePanelFor(kPosterSettings); break;
      case kGutter: OnGutter(); UpdatePanelFor(kGutter); break;
      case kScale:
        if (code == EN_CHANGE || code == EN_KILLFOCUS) {
          OnScaleEdit(code);
          if (code == EN_CHANGE) {
            UpdatePanelFor(kScale);
            InvalidateRect(m_hPage, nullptr, FALSE);
          }
        } else if (code == EN_SETFOCUS) {
          // For the scale the profile is updated when the field gets the focus, not at each typed
          // digit.
          profile = true;
        }
        break;
      case kReset:
        // Outside document mode the button is hidden, and a command for it is ignored.
        if (IsWindowVisible(GetDlgItem(m_hPage, kReset))) {
          RestoreDefaults();
          UpdatePanelFor(kReset);
          profile = true;
        }
        break;
      default: break;
    }
  }
  if (profile && m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
  // Runs for each command, even before the page is set up.
  CheckUpdateProfile();
}

// ---- the side panel ----

void CControlSetLayout2::UpdatePanelFor(int id) {
  CPanelDlg* panel = m_pPanelDlg;
  if (panel == nullptr || !panel->IsCreated() || m_pMain == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  // The panel shows what the poster section holds, so the page's copy is refreshed from it first;
  // a handler has to store its tile layout there before this call.
  if (m_pPoster != nullptr) m_dwTileLayout = m_pPoster->dwTileLayout;
  const bool poster = m_dwTileLayout != POSTER_LAYOUT_OFF;
  auto picture = [&] { panel->ShowLayoutImage(poster); };
  auto scaling = [&] {
    WCHAR text[6] = {};
    GetDlgItemTextW(m_hPage, kScale, text, 6);
    char narrow[6] = {};
    // Copies at most five characters, so the last byte stays 0 and ends the text. Characters
    // outside ASCII become '?', because the panel takes a narrow string.
    for (int i = 0; i < 5 && text[i] != 0; ++i) narrow[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    panel->UpdateScaling(narrow);
  };
  switch (id) {
    case kBooklet:
      panel->UpdateStaple(m->staple & 0xFF);
      panel->UpdatePunch(static_cast<int>(m->punch & 0x3FFFu));
      panel->UpdateDocumentView();
      panel->UpdateN_Up(m->pagesPerSheet);
      // The panel gets 3 for a booklet and 0 otherwise.
      panel->UpdateDuplex(Bit(m->bookletFlags, 0) ? 3 : 0, true);
      picture();
      break;
    case kPages:
      panel->UpdateDocumentView();
      panel->UpdateN_Up(m->pagesPerSheet);
      picture();
      break;
    case kOrder:
      panel->UpdateDocumentView();
      picture();
      break;
    case kMultiple:
      panel->UpdateN_Up(m->pagesPerSheet);
      // A change of multiple pages also needs the document view that the cases below refresh.
      [[fallthrough]];
    case kBorders:
    case kLeftBinding:
    case kRightBinding:
    case kGutter:
      panel->UpdateDocumentView();
      panel->ShowLayoutImage(poster);
      break;
    case kPosterSettings:
    case kFormat: panel->ShowLayoutImage(true); break;
    case kScale:
    case kScaleSpin:
      scaling();
      if (poster) {
        panel->ShowLayoutImage(true);
      } else {
        // Without a poster the panel goes back to the document view, so the layout flag is taken
        // off before that view is drawn.
        panel->SetLayoutFlag(false);
        panel->UpdateDocumentView();
      }
      break;
    case kSheets:
      panel->UpdatePoster(m_dwTileLayout);
      panel->ShowLayoutImage(true);
      break;
    case kReset:
      panel->ClearSettingsList();
      picture();
      break;
    case kPoster:
      panel->UpdateN_Up(m->pagesPerSheet);
      panel->UpdatePoster(m_dwTileLayout);
      panel->LoadPaperSizes();
      if (!poster) {
        panel->SetLayoutFlag(false);
        panel->UpdateDocumentView();
      } else {
        panel->UpdateFeedEdge(m->finishingEdge & 0xFF);
        panel->ShowLayoutImage(true);
        // With the poster on, the panel's duplex display is set to 0.
        panel->UpdateDuplex(0, false);
      }
      break;
    default: break;
  }
}

// ---- subclassed buttons ----

void CControlSetLayout2::ButtonAction(int id) {
  switch (id) {
    case kGutter: OnGutter(); UpdatePanelFor(kGutter); break;
    case kPosterSettings: OnPosterSettings(); UpdatePanelFor(kPosterSettings); break;
    // Sent as a normal click, so that it passes through OnCommand with its visibility test and the
    // profile update.
    case kReset: SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), 0); break;
    case kLockButton:
      // After a confirmed password the page is activated again, which works out the state of its
      // controls from the opened locks.
      if (OnUnlockButton(m_hLockButton)) OnSetActive();
      break;
    default: break;
  }
}

// ---- the settings lock ----

void CControlSetLayout2::CreateLockButton() {
  CApiPrinterData* pd = PrinterData();
  // The button is made once, and only where multiple pages are locked and a settings password
  // exists to open them.
  if (m_hLockButton != nullptr || pd == nullptr || !MultipleLock() || !fsmain::HasSettingsPassword(pd)) return;
  SIZE page{};
  GetPageSize(&page);
  RECT reset{};
  DialogUtil::GetControlRect(m_hPage, kReset, &reset);
  const int w = reset.right - reset.left, h = reset.bottom - reset.top;
  const int f = GetStateFlag() != 0 ? 2 : 1;
  const int d = (m_wPageLanguage & 0xFF) == 17 ? 29 : 33;
  WCHAR caption[33] = {};
  pd->GetString(8034, caption, 32, nullptr, false, 0);
  // With factor 1 the button ends 10 pixels before the right edge: a page 400 wide and a button 80
  // wide give x = 400 - 90 = 310. Factor 2 doubles the distance and gives 220.
  m_hLockButton = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, page.cx - (w + 10) * f,
                                  page.cy - d, w, h, m_hPage, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLockButton)),
                                  nullptr, nullptr);
  if (m_hLockButton == nullptr) return;
  Subclass(3, kLockButton);
  // A control made by hand starts with the system font, so it is given the font of the page.
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_hPage, WM_GETFONT, 0, 0))) {
    SendMessageW(m_hLockButton, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

void CControlSetLayout2::DestroyLockButton() {
  // The window may already have gone with the page, hence the IsWindow test. The handle is cleared
  // in any case, so that CreateLockButton can make the button again.
  if (m_hLockButton != nullptr && IsWindow(m_hLockButton)) DestroyWindow(m_hLockButton);
  m_hLockButton = nullptr;
}

bool CControlSetLayout2::OnUnlockButton(HWND hControl) {
  if (hControl == nullptr || hControl != m_hLockButton) return false;
  // Nothing changes until the password is confirmed; a refusal leaves both the button and the
  // locks as they were.
  if (!ConfirmSettingsPassword(m_pMain, {})) return false;
  DestroyLockButton();
  OpenSettingsLocks(m_pMain, false);
  return true;
}

// ---- saving not allowed, destruction ----

void CControlSetLayout2::DisableAllControls() {
  static const int kIds[] = {kBooklet, kBookletFrame, kLeftBinding, kRightBinding, kMultiple, kPagesCaption, kPages,
                             kBorders, kOrderCaption, kOrder, kPoster, kPosterFrame, kPosterPicture, kSheetsCaption,
                             kSheets, kPosterSettings, kFormatCaption, kFormat, kHidden, kScalingCaption,
                             kScalingLabel, kScale, kScaleSpin, kScaleRange, kGutter, kReset};
  for (int id : kIds) Enable(id, false);
  // The pictures are drawn from their slot states and not from the enabled state of a control, so
  // they are turned grey separately.
  for (int slot = 0; slot < 4; ++slot) SetPicture(slot, 1);
}

// Takes out the hook on the sheet and gives the panel back, since the sheet can outlive this page.
// The lock button is a child window and goes with the page, so only its handle is dropped. With
// m_bInitialized false, InitPage can set up a page window made later.
void CControlSetLayout2::OnPageDestroy() {
  ReleaseSheetHook();
  if (m_hSheet != nullptr) ::fsmain::ReleaseSidePanel(m_hSheet);
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
  m_bInitialized = false;
  m_hLockButton = nullptr;
  m_hPage = nullptr;
}
