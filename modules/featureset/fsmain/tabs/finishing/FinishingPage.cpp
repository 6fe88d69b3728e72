// The Finishing page over the tabs' frame: its template, the binding of the DEVMODE, the set-up,
// activation and leaving, the buttons that answer Enter, the pictures that take the mouse for
// their tips, and the sheet's procedure while it is active.
#include "CApiUIManager.h"
#include "CControlSetFinishing.h"
#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "platform/commctrl.h"
#include "platform/sysinfo.h"
#include "printerdata/UiCodePage.h"

using qv::tabs::Bit;
using namespace finishing_id;

namespace {

// The page whose procedure stands on the sheet ("Tab_Hwnd" may name another tab by then).
constexpr char16_t kOwnProperty[] = u"QvFinishingPage";
// The procedure a picture had before it took the mouse.
constexpr char16_t kPictureProcProperty[] = u"QvFinishingPictureProc";
constexpr int kPageHelpId = 11152;

LRESULT PictureProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Read before WM_NCDESTROY removes the property, so that last message still reaches the old
  // procedure.
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(hWnd, kPictureProcProperty));
  // A static control normally answers HTTRANSPARENT and the mouse goes to the window below it.
  // HTCLIENT keeps the mouse on the picture, which its tip needs.
  if (msg == WM_NCHITTEST) return HTCLIENT;
  if (msg == WM_NCDESTROY) RemovePropW(hWnd, kPictureProcProperty);
  return previous != nullptr ? CallWindowProcW(previous, hWnd, msg, wParam, lParam)
                             : DefWindowProcW(hWnd, msg, wParam, lParam);
}

void TakeMouse(HWND picture) {
  // The property also marks a picture already taken. A second pass would store PictureProc as its
  // own predecessor, and each message would then call itself without end.
  if (picture == nullptr || GetPropW(picture, kPictureProcProperty) != nullptr) return;
  const LONG_PTR previous = SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureProc));
  SetPropW(picture, kPictureProcProperty, reinterpret_cast<HANDLE>(previous));
}

}  // namespace

CControlSetFinishing::CControlSetFinishing() : TabPageFrame(kPageHelpId) {
  SetSortOrder(1000);
  SetNominalSize(240, 150);
}

// The window goes while this class's members still exist; they are destroyed once this body ends.
CControlSetFinishing::~CControlSetFinishing() { DestroyPageWindow(); }

// ---- small services ----

void CControlSetFinishing::Show(int id, bool shown) {
  if (m_hPage == nullptr) return;
  if (shown) {
    ShowControl(m_hPage, id);
  } else {
    HideControl(m_hPage, id);
  }
}

void CControlSetFinishing::EnableIds(std::initializer_list<int> ids, bool enabled) {
  for (int id : ids) Enable(id, enabled);
}

void CControlSetFinishing::ShowIds(std::initializer_list<int> ids, bool shown) {
  for (int id : ids) Show(id, shown);
}

// ---- template and window ----

WORD CControlSetFinishing::SelectTemplate() {
  // The template goes by the low byte alone, the western test by the whole language value.
  const DWORD language = TakePageLanguage();
  return finishing::PageTemplate(static_cast<BYTE>(language & 0xFF), OsMajor(), UiLanguageIsWestern(language));
}

void CControlSetFinishing::ButtonAction(int id) {
  // Sent, not posted, so the click has been handled when this returns.
  SendMessageW(m_hPage, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(m_hPage, id)));
}

void CControlSetFinishing::LocalizeTexts() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kStaple, 6300},   {kPositionCaption, 6301}, {kCountCaption, 6302}, {kAllSheets, 6303},
      {kAfterEvery, 6304}, {kSheets, 6305},        {kPunch, 6320},        {kNumberCaption, 6321},
      {kPunchSettings, 6022}, {kSeparation, 6330}, {kMethodCaption, 6331}, {kRestore, 5903},
      {kEdge, 6340},     {kEdgeCaption, 6341},     {kEdgeSettings, 6022}, {kGutter, 6232},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
}

void CControlSetFinishing::SubclassControls() {
  Subclass(0, kPunchSettings);
  Subclass(1, kEdgeSettings);
  Subclass(2, kGutter);
  // Depends on m_bResetShown, which InitPage therefore sets before it calls this.
  if (m_bResetShown) Subclass(3, kRestore);
  for (int id : {kStaplePicture, kPunchPicture}) TakeMouse(GetDlgItem(m_hPage, id));
}

// ---- binding ----

void CControlSetFinishing::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_pData = pPrinterData;
  m_pMain = pPrinterData->GetMainPrivateData();
  if (m_pMain == nullptr) return;
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateFeedEdge(m_pMain->finishingEdge & 0xFF);
  // Set only once the main section is found. OnSetActive draws the poster or the page layout in
  // the side panel only for a bound page.
  m_bBound = true;
}

// ---- set-up ----

bool CControlSetFinishing::InitPage() {
  if (m_bInitialized) return true;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || m_hPage == nullptr) return false;
  m_pData = pd;
  m_pDevMode = pd->GetDevModeW();
  m_pMain = pd->GetMainPrivateData();
  m_pSetupBlock = pd->GetPrinterSetup();
  m_pBase = pd->GetBaseFeatures();
  m_pTable = GetOptionTable();
  if (m_pDevMode == nullptr || m_pMain == nullptr || m_pSetupBlock == nullptr || m_pBase == nullptr ||
      m_pTable == nullptr) {
    // m_bInitialized stays false here, so OnSetActive does nothing and OnKillActive returns false.
    return false;
  }
  m_pTable->Bind(pd);
  m_nStapleType = static_cast<int>(Feature("QWStapleType"));
  // Taken from the model's own staple type and kept. m_nStapleType is replaced later by
  // EffectiveStapleType for the bin, so the two can disagree on purpose-built bins and must not be
  // derived from each other.
  m_bType345 = m_nStapleType >= 3 && m_nStapleType <= 5;
  m_pTable->GetModelFamily(&m_nVendor, &m_nGroup);

  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m_pMain, m_pCollection);
  SetPanel(m_pPanelDlg);
  // Another tab's entry is left in place; this page's own sheet procedure goes by kOwnProperty
  // instead.
  if (m_hSheet != nullptr && GetPropW(m_hSheet, kTabProperty) == nullptr) SetPropW(m_hSheet, kTabProperty, this);

  LocalizeTexts();
  InitCommonControls();
  m_hTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hPage, nullptr,
                           nullptr, nullptr);

  m_bResetShown = host != nullptr && host->GetPageFlag() != 0;
  m_bEditable = m_bResetShown || pd->IsSaveAllowed() || IsWindows2000();
  SubclassControls();

  LoadRecords();
  // Bit 3 here and bit 1 of bookletFlags record what is available. They must be up to date before
  // SetUpBins, because filling the staple list reads them through DuplexAndBookletAvailable.
  m_pMain->duplexFlags = static_cast<WORD>(CanUseDuplex() ? m_pMain->duplexFlags | 0x8u : m_pMain->duplexFlags & ~0x8u);
  m_pMain->bookletFlags = static_cast<WORD>(CanUseBooklet() ? m_pMain->bookletFlags | 0x2u : m_pMain->bookletFlags & ~0x2u);
  if (!IsRightToLeft()) {
    for (int id : {kStaple, kPunch, kSeparation, kEdge}) FitControlToText(m_hPage, id, 28);
  }

  const int pictures[4] = {kSeparationPicture, kStaplePicture, kPunchPicture, kEdgePicture};
  for (int i = 0; i < 4; ++i) DialogUtil::GetControlRect(m_hPage, pictures[i], &m_rcPictures[i]);
  m_bins.current = m_pMain->outputBinIndex;
  // Bits 10-15 of the staple word hold the count, bit 9 the on state and the low byte the
  // position. 0x2A02 means on, position 2, every 10 sheets; a count of 0 means all sheets.
  m_nStapleCount = (m_pMain->staple >> 10) & 0x3F;
  SetUpBins();

  for (int id : {kRestore, kSpare}) MoveControlBy(m_hPage, GetDlgItem(m_hPage, id), 0, 2);
  HideControl(m_hPage, kSpare);

  const BYTE language = static_cast<BYTE>(m_wUILang & 0xFF);
  if (language == 8 || language == 12) {
    // The scan's remembered staple bin, so this has to follow SetUpBins.
    const WORD bin = m_bins.stapleBin;
    const int maximum = finishing::StapleMaximum(Has("EnableStapleCount"), FinisherOf(bin), PaperValue());
    if (Has("EnableStapleCount") && (bin != 0 || maximum != 0)) {
      m_nStapleMax = maximum;
      UpdateStapleCount();
      DialogUtil::ResizeControl(m_hPage, kEdge, 10, 0);
      for (int id : {kAfterEvery, kCount, kCountSpin, kSheets}) DialogUtil::MoveControl(m_hPage, id, 0, 12);
      DialogUtil::ResizeControl(m_hPage, kAllSheets, -30, 12);
      DialogUtil::ResizeControl(m_hPage, kAfterEvery, 10, 0);
    }
  }
  RefreshResetButton();
  // Comes after RefreshResetButton, which could otherwise enable the reset button again.
  if (!pd->IsSaveAllowed()) DisableAllFinishing();
  m_bInitialized = true;
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  return true;
}

void CControlSetFinishing::RefreshResetButton() {
  if (!m_bResetShown) {
    m_bResetEnabled = false;
    Show(kRestore, false);
    Enable(kRestore, false);
    return;
  }
  Show(kRestore, true);
  // Offered only when there is something to reset and the settings may be edited.
  m_bResetEnabled = !IsFinishingDefault() && m_bEditable;
  Enable(kRestore, m_bResetEnabled);
}

// ---- activation ----

void CControlSetFinishing::OnSetActive() {
  if (!m_bInitialized || m_pMain == nullptr || m_pDevMode == nullptr || m_pSetupBlock == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;

  KeepDuplexMemory(m);
  if (m->pdlCode != setup->pdlCode) m->pdlCode = setup->pdlCode;

  // The property comes before the hook: SheetWindowProc finds its page through it and without it
  // falls back to DefWindowProcW.
  if (m_hSheet != nullptr) SetPropW(m_hSheet, kOwnProperty, this);
  HookSheet(&CControlSetFinishing::SheetWindowProc);

  ApplySettingRules();
  m_bPainted = false;
  // The bin and the count are copies of the main section, taken afresh at each activation because
  // the section can change while the page is not active.
  m_bins.current = m->outputBinIndex;
  m_nStapleCount = (m->staple >> 10) & 0x3F;
  m->duplexFlags = static_cast<WORD>(CanUseDuplex() ? m->duplexFlags | 0x8u : m->duplexFlags & ~0x8u);
  m->bookletFlags = static_cast<WORD>(CanUseBooklet() ? m->bookletFlags | 0x2u : m->bookletFlags & ~0x2u);
  LoadRecords();

  if (SetUpBins()) {
    if (FeedingEdge()) {
      ApplyPunchOrientationRules();
      // The list must hold its items before SyncEdge selects one and writes the choice back.
      FillEdgeList();
      ShowIds({kSpareFrame, kMixedPaper}, false);
      SyncEdge();
    } else {
      // With bit 9 clear EdgeOn is false, so no staple, punch or separation rule goes by an edge
      // the page does not show.
      m->finishingEdge &= static_cast<WORD>(~((1u << 9) | (1u << 8)));
      ShowIds({kEdge, kEdgeCaption, kEdgeList, kMixedPaper, kEdgeSpare, kEdgePicture, kEdgeSettings, kGutter,
               kSpareFrame},
              false);
      EnableIds({kEdgeSettings, kGutter}, false);
    }
    // Index 0 is the automatic bin, whose groups the scan in SetUpBins has set up. For a fixed bin
    // the order matters: a folded booklet can switch punching off, so staples come before punch,
    // and separation closes when stapling or an edge is on, so it comes last.
    if (m->outputBinIndex != 0) {
      if (m_bins.stapleAvailable && m_bins.stapleCapable) StapleState();
      if (m_bins.punchAvailable && m_bins.punchCapable) PunchState();
      if (m_bins.separationAvailable && m_bins.separationCapable) SyncSeparation();
    }
  }

  RefreshResetButton();
  // Last word on the controls, after the group functions have enabled what the bin offers.
  if (setup->pdlCode == 4 || setup->pdlCode == 7 || !m_pData->IsSaveAllowed()) DisableAllFinishing();
  m_bPanelShown = m_pPanelDlg != nullptr && m_pPanelDlg->IsShown();
  if (m_pPanelDlg != nullptr && m_bBound) {
    const DWORD tiles = PosterTiles();
    // No poster section and a poster of one tile both count as no poster.
    if (tiles != 0 && tiles != qv::tabs::kOneTile) {
      m_pPanelDlg->UpdatePoster(tiles);
      m_pPanelDlg->ShowPosterLayout();
    } else if (m->pagesPerSheet > 1) {
      m_pPanelDlg->ShowLayoutImage(false);
      m_pPanelDlg->UpdateDocumentView();
    }
  }
  CheckProfileUpdate();
  for (int id : {kStaple, kPunch, kEdge}) UpdatePanelRow(id);
  UpdatePanel(m_pDevMode, m);
  for (int slot = 0; slot < 4; ++slot) RepaintPicture(slot);
  ::fsmain::ShowSidePanelButton(m_hPage);
}

// ---- leaving ----

bool CControlSetFinishing::OnKillActive() {
  m_bPainted = false;
  // A false result also reaches OnSheetCommand, which then keeps the click on the about button
  // from the sheet.
  if (!m_bInitialized) return false;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;
  if (m != nullptr && setup != nullptr && m_pDevMode != nullptr) {
    const bool buffering = CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup);
    // Buffering, stapling, rotation (bit 6) and offset (bit 10) each need collated output, so they
    // force bit 7, and the next line copies that bit to the DEVMODE.
    if (buffering || StapleOn() || Bit(m->flags, 6) || Bit(m->flags, 10)) m->flags |= 1u << 7;
    m_pDevMode->dmCollate = Bit(m->flags, 7) ? 1 : 0;
    if (m_pDevMode->dmCollate == 0 && !buffering) m->flags &= ~(1u << 16);
    // Bit 16 marks collating on a printer with neither of the two installed options nor storage of
    // its own. The line above takes the mark back once collating is off and nothing is buffered.
    if (m_pDevMode->dmCollate == 1 && !Bit(setup->installedOptions, 1) && !Bit(setup->installedOptions, 2) &&
        !CDMConstraint::ModelHasStorage(m_pBase)) {
      m->flags |= 1u << 16;
    }
    if (m->pdlCode != setup->pdlCode) m->pdlCode = setup->pdlCode;
    // The count lives in m_nStapleCount while the page is open and goes back into bits 10-15 here.
    // The mask keeps position, bit 8 and bit 9; a count of 10 adds 0x2800.
    m->staple = static_cast<WORD>((m->staple & 0x03FFu) | ((m_nStapleCount & 0x3F) << 10));
    ApplySecurityWatermarkRules();
    ApplySettingRules();
    ResolveCoverVsNup(setup, m, false);
  }
  m_bins.rotateCapable = false;
  // Undoes the HookSheet of OnSetActive; the next activation hooks again.
  UnhookSheet();
  return true;
}

// ---- the sheet's procedure ----

LRESULT CControlSetFinishing::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<CControlSetFinishing*>(GetPropW(hWnd, kOwnProperty));
  // Copied before the handlers run, because OnSheetCommand can leave the page through
  // OnKillActive, which unhooks the sheet.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  try {
    if (page != nullptr) {
      switch (msg) {
        case WM_MOVE:
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
          break;
        case WM_HELP:
          page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
          return TRUE;
        case WM_COMMAND:
          if (page->OnSheetCommand(wParam, lParam)) return TRUE;
          break;
        default: break;
      }
    }
  } catch (...) {
    // An exception must not leave a window procedure. The message ends here and the previous
    // procedure does not see it.
    return 0;
  }
  // A previous procedure equal to this one would make the call below recurse without end.
  if (previous == nullptr || previous == &CControlSetFinishing::SheetWindowProc) {
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

bool CControlSetFinishing::OnSheetCommand(WPARAM, LPARAM lParam) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const auto control = reinterpret_cast<HWND>(lParam);
  // Menu and accelerator commands carry no control window, so they go on to the sheet.
  if (host == nullptr || control == nullptr) return false;
  if (control == host->GetPanelButton()) {
    if (m_pPanelDlg == nullptr) return false;
    if (m_pPanelDlg->IsShown()) {
      m_pPanelDlg->Hide();
    } else {
      // The panel window is made on the first showing, not with the page.
      if (!m_pPanelDlg->IsCreated()) m_pPanelDlg->Create(m_hSheet);
      m_pPanelDlg->Show();
    }
    m_bPanelShown = !m_bPanelShown;
    SetFocus(control);
    return true;
  }
  if (control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_FINISHING) {
    OnKillActive();
    // The settings are settled first, then the sheet still gets the click and acts on it.
    return false;
  }
  if (control == host->GetActiveAboutButton2()) return !OnKillActive();
  return false;
}

// ---- destruction ----

void CControlSetFinishing::OnPageDestroy() {
  ReleaseSheetHook();
  if (m_hSheet != nullptr) {
    // Only this page's own entry is removed; another page may have put itself there since.
    if (GetPropW(m_hSheet, kOwnProperty) == this) RemovePropW(m_hSheet, kOwnProperty);
    ::fsmain::ReleaseSidePanel(m_hSheet);
  }
  // The tip may already be gone with its owner, hence the IsWindow test.
  if (m_hTip != nullptr && IsWindow(m_hTip)) DestroyWindow(m_hTip);
  m_hTip = nullptr;
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
  // A window created later then runs through the whole of InitPage again.
  m_bInitialized = false;
  m_hPage = nullptr;
}
