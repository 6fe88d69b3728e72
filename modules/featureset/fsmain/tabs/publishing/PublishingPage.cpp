// The Publishing page's frame: its template and window, the binding of the DEVMODE, the set-up,
// activation and leaving, the availability test, its messages and the sheet's procedure while
// it is active, its pictures and the poster fields it saves and gives back.
#include <cstring>

#include "CApiUIManager.h"
#include "CControlSetPublishing.h"
#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "TabSections.h"
#include "devmode/BaseFeatures.h"
#include "platform/commctrl.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"
#include "private_section.h"

using qv::tabs::Bit;
using namespace publishing_id;

namespace {

// The page whose procedure stands on the sheet. "Tab_Hwnd" may name another tab's page by
// then, which this procedure must not take for its own.
constexpr char16_t kOwnProperty[] = u"QvPublishingPage";
// Given to the frame's constructor and again to the control layout in InitPage.
constexpr int kPageHelpId = 1075;

// A 16-bit value of a section, within its size.
bool ReadWord(const PRIVATE_SECTION_HEADER* section, size_t offset, WORD* value) {
  // The whole word must lie inside the section: offset 32 needs a dwSize of at least 34. On
  // failure *value stays as it was.
  if (section == nullptr || section->dwSize < offset + sizeof(WORD)) return false;
  std::memcpy(value, reinterpret_cast<const BYTE*>(section) + offset, sizeof(WORD));
  return true;
}
void WriteWord(PRIVATE_SECTION_HEADER* section, size_t offset, WORD value) {
  // A section too short for the field is left unchanged, and the caller isn't told.
  if (section == nullptr || section->dwSize < offset + sizeof(WORD)) return;
  std::memcpy(reinterpret_cast<BYTE*>(section) + offset, &value, sizeof(WORD));
}

}  // namespace

CControlSetPublishing::CControlSetPublishing() : TabPageFrame(kPageHelpId) {
  SetSortOrder(1000);
  SetNominalSize(240, 150);
}

CControlSetPublishing::~CControlSetPublishing() { DestroyPageWindow(); }

// ---- small services ----

void CControlSetPublishing::Repaint(int slot) {
  // Slots 0, 1 and 2 are the cover, insert and interleave pictures, with the rectangles InitPage
  // measured. Other slots are ignored.
  if (m_hPage != nullptr && slot >= 0 && slot < 3) InvalidateRect(m_hPage, &m_rcPictures[slot], TRUE);
}

// Without bound settings, both this and Duplex answer false.
bool CControlSetPublishing::Booklet() const { return m_pMain != nullptr && Bit(m_pMain->bookletFlags, 0); }
bool CControlSetPublishing::Duplex() const { return m_pMain != nullptr && Bit(m_pMain->duplexFlags, 0); }

// ---- the poster fields ----

bool CControlSetPublishing::ReadPoster(PosterFields* out) const {
  CApiPrinterData* pd = PrinterData();
  const PRIVATE_SECTION_HEADER* poster = pd != nullptr ? pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0) : nullptr;
  PosterFields f;
  // The tile count decides: if it can't be read, the call fails and *out stays untouched. The
  // remaining fields are read without a test of the result.
  if (!qv::tabs::ReadSection(poster, 28, &f.tiles)) return false;
  qv::tabs::ReadSection(poster, 16, &f.f16);
  qv::tabs::ReadSection(poster, 20, &f.f20);
  qv::tabs::ReadSection(poster, 24, &f.f24);
  ReadWord(poster, 32, &f.f32);
  qv::tabs::ReadSection(poster, 296, &f.f296);
  qv::tabs::ReadSection(poster, 300, &f.f300);
  *out = f;
  return true;
}

void CControlSetPublishing::WritePoster(const PosterFields& f) {
  CApiPrinterData* pd = PrinterData();
  PRIVATE_SECTION_HEADER* poster = pd != nullptr ? pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0) : nullptr;
  // Without a poster section there is nowhere to write, and the call does nothing.
  if (poster == nullptr) return;
  qv::tabs::WriteSection(poster, 16, f.f16);
  qv::tabs::WriteSection(poster, 20, f.f20);
  qv::tabs::WriteSection(poster, 24, f.f24);
  qv::tabs::WriteSection(poster, 28, f.tiles);
  WriteWord(poster, 32, f.f32);
  qv::tabs::WriteSection(poster, 296, f.f296);
  qv::tabs::WriteSection(poster, 300, f.f300);
}

// Remembers pages per sheet and the poster for RestorePageLayout. InitPage and OnSetActive both
// call it, so the saved layout is the one found on arrival at the page.
void CControlSetPublishing::SavePageLayout() {
  if (m_pMain == nullptr) return;
  m_savedPagesPerSheet = m_pMain->pagesPerSheet;
  m_bSavedPoster = ReadPoster(&m_savedPoster);
}

void CControlSetPublishing::ResetPoster() {
  // Writes the initial values of PosterFields, then clears flag bit 28, the one RestorePageLayout
  // sets for a poster of more than one tile.
  WritePoster(PosterFields{});
  if (m_pMain != nullptr) m_pMain->flags &= ~(1u << 28);
}

void CControlSetPublishing::RestorePageLayout(bool markPoster) {
  if (m_pMain == nullptr) return;
  m_pMain->pagesPerSheet = m_savedPagesPerSheet;
  // When no poster could be read at the time of saving, only pages per sheet goes back, and the
  // poster section isn't overwritten with unread values.
  if (!m_bSavedPoster) return;
  WritePoster(m_savedPoster);
  // Bit 28 is set only if the caller asks for it and the saved poster has more than one tile.
  if (markPoster && m_savedPoster.tiles != qv::tabs::kOneTile) m_pMain->flags |= 1u << 28;
}

// ---- template and window ----

WORD CControlSetPublishing::SelectTemplate() {
  const DWORD language = TakePageLanguage();
  const DWORD major = OsMajor();
  const WORD plain = major >= 5 ? 11088 : 1075;
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 1: case 13: case 41: return 4241;
    case 17: return 4239;
    case 18: return 4240;
    case 192: return 4242;
    case 193: return 4243;
    case 9: return major > 5 ? 11107 : plain;
    default: return major > 5 && UiLanguageIsWestern(language) ? 11107 : plain;
  }
}

void CControlSetPublishing::LocalizeTexts() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kCover, 500},         {kFront, 501},         {kFrontBack, 502},          {kPrintOnto, 1766},
      {kFrontOutside, 1767}, {kFrontInside, 1768},  {kBackOutside, 1769},       {kBackInside, 1770},
      {kCoverMediaCaption, 580}, {kInsert, 505},    {kInsertFront, 518},        {kInsertBack, 517},
      {kPagesCaption, 507},  {kInsertMediaCaption, 581}, {kInterleave, 509},    {kBacking, 510},
      {kBackingMediaCaption, 582}, {kReset, 5903},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
}

// ---- binding ----

void CControlSetPublishing::BindPrinterData(CApiPrinterData* pPrinterData) {
  if (pPrinterData == nullptr) return;
  m_pData = pPrinterData;
  m_pMain = pPrinterData->GetMainPrivateData();
  m_pDevMode = pPrinterData->GetDevModeW();
  m_pBase = pPrinterData->GetBaseFeatures();
  m_pSetupBlock = pPrinterData->GetPrinterSetup();
  m_pTable = GetOptionTable();
  if (m_pTable == nullptr) return;
  // The option table must know the printer data before lists and features are asked of it.
  m_pTable->Bind(pPrinterData);
  if (m_pMain == nullptr || m_pDevMode == nullptr || m_pBase == nullptr || m_pSetupBlock == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;

  const bool reassign = Bit(setup->installedOptions, 8);
  if (m_pTrays == nullptr || (reassign && m_pReassign == nullptr)) BuildTrayLists();
  if (m_pTrays != nullptr) m_pTable->SetMediaSourceInstallFlag(m_pTrays, m_nTrays, setup->installedOptionMask);
  FixMediaSources();

  const BYTE pdl = setup->pdlCode;
  bool off = pdl == 7;
  if (!Has("DisableAdvMedia")) {
    // These cases turn the inserts off unless DisableAdvMedia is present; code 7 does so
    // regardless.
    off = off || pdl == 1 || pdl == 2 || pdl == 4 || (Has("ManualDuplexSupport") && Bit(m->duplexFlags, 1));
  }
  if (off) qv::tabs::InsertsOff(m);
  m_bBound = true;
}

// Replaces references to trays that aren't installed. It uses m_pMain, m_pDevMode and
// m_pSetupBlock without a test, so it must run after the null checks in BindPrinterData.
void CControlSetPublishing::FixMediaSources() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m_pTrays == nullptr || m_nTrays <= 0) return;
  auto record = [&](int i) -> const MD_MEDIA_SOURCE* {
    return i >= 0 && i < m_nTrays ? reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pTrays[i].pRecord) : nullptr;
  };
  const LONG fallbackIndex = Feature("DefMediaSource");
  // A DefMediaSource outside the list falls back to the first tray.
  const int fallback = fallbackIndex >= 0 && fallbackIndex < m_nTrays ? static_cast<int>(fallbackIndex) : 0;
  // The range test must come first, as the index is then used on the tray array.
  if (m->sourceIndex >= m_nTrays || m_pTrays[m->sourceIndex].bFlag == 0) {
    m->sourceIndex = static_cast<WORD>(fallback);
    if (const MD_MEDIA_SOURCE* r = record(fallback)) {
      WORD value = r->ValueID;
      if (Bit(m_pSetupBlock->installedOptions, 8) && m_pReassign != nullptr) {
        // With reassigned trays the DEVMODE takes the high word of the entry: 0x01050002 gives
        // 0x0105, or 261.
        value = static_cast<WORD>(m_pReassign[fallback] >> 16);
      }
      m_pDevMode->dmDefaultSource = static_cast<SHORT>(value);
    }
  }
  // A tray word naming a tray that is not installed takes the default tray (its ValueID).
  const MD_MEDIA_SOURCE* fallbackRecord = record(fallback);
  const WORD fallbackValue = fallbackRecord != nullptr ? fallbackRecord->ValueID : WORD{0};
  // Bit 0, the in-use flag, is kept and only the value changes: 0x0203 names tray 257, and with a
  // default tray of 15 it becomes 15 x 2 + 1 = 31. A value that no listed tray has stays as it is.
  auto fix = [&](WORD& word, bool active) {
    if (!active) return;
    const WORD value = static_cast<WORD>(word >> 1);
    for (int i = 0; i < m_nTrays; ++i) {
      const MD_MEDIA_SOURCE* r = record(i);
      if (r != nullptr && r->ValueID == value && m_pTrays[i].bFlag == 0) {
        word = static_cast<WORD>((word & 1u) | (fallbackValue << 1));
        return;
      }
    }
  };
  // Cover and interleave words are corrected only while their function is on; the insert word is
  // corrected in any case.
  fix(m->coverSourceB, Bit(m->coverFlags, 0));
  fix(m->interleaveSourceB, Bit(m->transparencyFlags, 0));
  fix(m->insertSourceB, true);
}

// ---- set-up ----

bool CControlSetPublishing::InitPage() {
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
    return false;
  }
  const PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;

  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  SavePageLayout();

  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m_pMain, m_pCollection);
  SetPanel(m_pPanelDlg);
  // The sheet's procedure of the active tab reads the property as its own page: take it only
  // while no tab holds it (activation takes it for good).
  if (m_hSheet != nullptr && GetPropW(m_hSheet, kTabProperty) == nullptr) SetPropW(m_hSheet, kTabProperty, this);

  LocalizeTexts();
  // Also sets m_wLanguage, which the drop-down widths at the end depend on.
  SelectResetHotKey();
  InitCommonControls();

  m_bPageFlag = host != nullptr && host->GetPageFlag() != 0;
  if (m_bPageFlag) {
    // The null test keeps the button from being subclassed twice. A second time would store
    // ResetButtonProc as its own predecessor, and the call to the earlier procedure would never
    // end.
    if (HWND reset = GetDlgItem(m_hPage, kReset); reset != nullptr && m_pfnResetProc == nullptr) {
      m_pfnResetProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(reset, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CControlSetPublishing::ResetButtonProc)));
    }
  }
  if (!IsRightToLeft()) {
    // Widened to the text, never narrowed below the template's width.
    for (int id : {kCover, kInsert, kInterleave}) {
      RECT before{}, after{};
      DialogUtil::GetControlRect(m_hPage, id, &before);
      FitControlToText(m_hPage, id, 28);
      DialogUtil::GetControlRect(m_hPage, id, &after);
      if (after.right - after.left < before.right - before.left) {
        MoveWindow(GetDlgItem(m_hPage, id), before.left, before.top, before.right - before.left,
                   before.bottom - before.top, TRUE);
      }
    }
  }

  const BYTE pdl = setup->pdlCode;
  // Must be settled before the settings are loaded, because ReadPick uses it to choose between a
  // media type and a tray as the fallback.
  m_bMediaTypesUsable = Has("MediaTypeSupport") && !Has("DisableAdvMediaType") && (pdl != 0 || Feature("PCLXLVersion") != 11);
  const int pictures[3] = {kCoverPicture, kInsertPicture, kInterleavePicture};
  for (int i = 0; i < 3; ++i) {
    m_rcPictures[i] = {};
    DialogUtil::GetControlRect(m_hPage, pictures[i], &m_rcPictures[i]);
  }
  // The limit matches the buffer in ParsePageList, which has room for this many characters and the
  // closing zero.
  SendDlgItemMessageW(m_hPage, kPages, EM_LIMITTEXT, publishing::kPageListChars, 0);

  LoadCoverSettings();
  LoadInsertSettings();
  LoadInterleaveSettings();
  ApplyToControls();

  for (int id : {kReset, kSpare}) MoveControlBy(m_hPage, GetDlgItem(m_hPage, id), 0, 2);
  HideControl(m_hPage, kSpare);
  if (!m_bPageFlag) {
    HideControl(m_hPage, kReset);
  } else {
    ShowControl(m_hPage, kReset);
    // Reset is available only when the stored settings differ from the printer's defaults.
    Enable(kReset, !IsAtDefault());
  }
  // Comes after the controls are set up and Reset is enabled, so that an unavailable page or one
  // that may not be saved ends up disabled.
  if (!CheckPageAvailable() || !pd->IsSaveAllowed()) DisableAllControls();

  // Set only now, because FillMediaCombo refuses to fill a box once this is true.
  m_bInitialized = true;
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  const BYTE language = static_cast<BYTE>(m_wLanguage & 0xFF);
  // Width in pixels of the opened lists; some languages get more than the usual 110.
  int width = 110;
  switch (language) {
    case 6: case 11: case 21: width = 200; break;
    case 8: case 39: width = 225; break;
    case 10: case 16: case 22: width = 190; break;
    case 19: width = 180; break;
    default: break;
  }
  for (int id : {kInsertMedia, kCoverMedia, kBackingMedia}) SendDlgItemMessageW(m_hPage, id, CB_SETDROPPEDWIDTH, WPARAM(width), 0);
  return true;
}

// ---- activation ----

void CControlSetPublishing::OnSetActive() {
  m_bPainted = false;
  if (!m_bInitialized || m_pMain == nullptr || m_pSetupBlock == nullptr || m_pDevMode == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  KeepDuplexMemory(m);

  // The property must stand before the sheet is hooked, since SheetWindowProc finds its page, and
  // through it the earlier procedure, by this property.
  if (m_hSheet != nullptr) SetPropW(m_hSheet, kOwnProperty, this);
  HookSheet(&CControlSetPublishing::SheetWindowProc);

  // Loaded again from m_pMain, so changes made there while another tab was up are shown.
  LoadCoverSettings();
  LoadInsertSettings();
  LoadInterleaveSettings();
  ApplyToControls();

  if (!m_bPageFlag) {
    HideControl(m_hPage, kReset);
  } else {
    ShowControl(m_hPage, kReset);
    Enable(kReset, !IsAtDefault());
  }
  if (!CheckPageAvailable() || !m_pData->IsSaveAllowed()) DisableAllControls();

  // Saved anew on each visit, so that a later restore brings back the layout the user came with.
  SavePageLayout();
  if (m_pPanelDlg != nullptr) {
    PosterFields poster;
    // A poster of more than one tile takes precedence over pages per sheet in the panel's picture.
    if (m_bBound && ReadPoster(&poster) && poster.tiles != qv::tabs::kOneTile) {
      m_pPanelDlg->UpdatePoster(poster.tiles);
      m_pPanelDlg->ShowPosterLayout();
    } else if (m->pagesPerSheet > 1) {
      m_pPanelDlg->ShowLayoutImage(false);
      m_pPanelDlg->UpdateDocumentView();
    }
  }
  for (int slot = 0; slot < 3; ++slot) Repaint(slot);
  UpdatePanel(m_pDevMode, m);
  ::fsmain::ShowSidePanelButton(m_hPage);
}

// ---- leaving ----

bool CControlSetPublishing::OnKillActive() {
  m_bPainted = false;
  if (!m_bInitialized || m_pMain == nullptr || m_pSetupBlock == nullptr) return true;
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  if (!ValidatePageList()) {
    HWND edit = GetDlgItem(m_hPage, kPages);
    SetFocus(edit);
    // Selects the whole list, so that typing replaces it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (host != nullptr) host->SetPanelFlag(1);
    return false;
  }
  StoreSettings();
  MAIN_PRIVATE_DATA* m = m_pMain;
  // These flags are read from the words StoreSettings has just written, so this must come after
  // it.
  if (Bit(m->transparencyFlags, 0)) m->flags |= 1u << 7;
  if (qv::tabs::InsertsOn(m)) m->flags |= (1u << 7) | (1u << 15);
  ApplySettingRules();
  ResolveCoverVsNup(m_pSetupBlock, m, false);
  if (host != nullptr) host->SetPanelFlag(0);
  // Reached only when leaving succeeds. After a refusal the page is still active and its procedure
  // stays on the sheet.
  UnhookSheet();
  return true;
}

// ---- availability ----

bool CControlSetPublishing::CheckPageAvailable() {
  const MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;
  if (m == nullptr || setup == nullptr) return false;
  // Unless flag bit 19 is set, bit 3 must match the reverse-order state. With bit 12 set,
  // installed option bit 9 present and DisableReverseOrder absent, bit 3 must be set too;
  // otherwise it must be clear.
  if (!Bit(m->flags, 19)) {
    const bool reversed = Bit(m->flags, 12) && !Has("DisableReverseOrder") && Bit(setup->installedOptions, 9);
    if (Bit(m->flags, 3) != reversed) return false;
  }
  // With DisableAdvMedia, the pdl code and manual duplex no longer matter.
  if (Has("DisableAdvMedia")) return true;
  const BYTE pdl = setup->pdlCode;
  if (pdl == 1 || pdl == 2 || pdl == 4 || pdl == 7) return false;
  return !(Has("ManualDuplexSupport") && Bit(m->duplexFlags, 1));
}

void CControlSetPublishing::DisableAllControls() {
  static const int kIds[] = {kCover,       kFront,        kFrontBack,    kPrintOnto,   kFrontOutside, kFrontInside,
                             kBackOutside, kBackInside,   kCoverMediaCaption, kCoverMedia, kCoverLine, kInsert,
                             kInsertFront, kInsertBack,   kPagesCaption, kPages,       kInsertMediaCaption,
                             kInsertMedia, kInsertLine,   kInterleave,   kBacking,     kBackingMediaCaption,
                             kBackingMedia, kInterleaveLine, kSpare};
  // Reset isn't in the list because it is treated apart below: disabled with the page flag, hidden
  // without it.
  for (int id : kIds) Enable(id, false);
  // The marks make DrawPictures choose the alternative picture for each function that is off.
  m_bCoverMark = m_bInsertMark = m_bInterleaveMark = true;
  if (m_bPageFlag) {
    Enable(kReset, false);
  } else {
    HideControl(m_hPage, kReset);
  }
}

// ---- pictures ----

void CControlSetPublishing::DrawPictures(HDC hdc) {
  HDC dc = hdc;
  DrawPngButton(m_hPage, &dc, !m_cover.on && m_bCoverMark ? 50116 : 50115, kCoverPicture, false, false);
  DrawPngButton(m_hPage, &dc, !m_insert.on && m_bInsertMark ? 50118 : 50117, kInsertPicture, false, false);
  if (m_bTransparencyType) {
    DrawPngButton(m_hPage, &dc, !m_interleave.on && m_bInterleaveMark ? 50120 : 50119, kInterleavePicture, false,
                  false);
  }
}

bool CControlSetPublishing::IsPictureControl(int id) const {
  return id == kCoverPicture || id == kInsertPicture || id == kInterleavePicture;
}

// ---- messages ----

void CControlSetPublishing::PostWarning(int code) {
  // The page's own numbering of the warnings; see PageProc.
  int message = 0;
  // Turns a parser code into an offset from WM_PUBLISHING_WARNING. Codes not listed, such as
  // success, post nothing.
  switch (code) {
    case publishing::kPageListSyntax: message = 1; break;
    case publishing::kPageListTooMany: message = 2; break;
    case publishing::kPageListOutOfRange: message = 4; break;
    case publishing::kPageListCoverRange: message = 6; break;
    case publishing::kPageListEmpty: message = 8; break;
    default: return;
  }
  // Posted rather than sent, so the message box opens after the call that refused the list has
  // returned.
  PostMessageW(m_hPage, WM_PUBLISHING_WARNING + UINT(message), 0, 0);
}

bool CControlSetPublishing::PageMessage(UINT msg, WPARAM, LPARAM lParam, INT_PTR* result) {
  // Offsets 1 to 8 map to entries 0 to 7: an empty list posts 8 and shows text 527, a syntax
  // mistake posts 1 and shows 520.
  if (msg > WM_PUBLISHING_WARNING && msg <= WM_PUBLISHING_WARNING + 8) {
    static const WORD kTexts[8] = {520, 521, 521, 345, 524, 528, 345, 527};
    MessageBoxById(m_hPage, kTexts[msg - WM_PUBLISHING_WARNING - 1], CONTROLSET_TITLE_PUBLISHING, MB_ICONWARNING);
    // Runs once the message box is closed, so the user lands in the box to be corrected.
    SetFocus(GetDlgItem(m_hPage, kPages));
    *result = FALSE;
    return true;
  }
  if (msg == WM_HOTKEY) {
    OnHotKey(lParam);
    *result = FALSE;
    return true;
  }
  return false;
}

LRESULT CControlSetPublishing::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* page = static_cast<CControlSetPublishing*>(GetPropW(hWnd, kOwnProperty));
  // Read before the message is handled, because a command can run OnKillActive, which unhooks the
  // sheet.
  WNDPROC previous = page != nullptr ? page->m_pfnSheetProc : nullptr;
  // No exception may leave a window procedure, as the system's code that called it can't pass one
  // on.
  try {
    if (page != nullptr) {
      switch (msg) {
        case WM_MOVE:
          if (page->m_pPanelDlg != nullptr && page->m_pPanelDlg->IsShown()) page->m_pPanelDlg->FollowSheet();
          return 0;
        case WM_HELP:
          page->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 0);
          return TRUE;
        case WM_COMMAND:
          // A true result means the command is used up here; otherwise it goes on to the earlier
          // procedure.
          if (page->OnSheetCommand(wParam, lParam)) return TRUE;
          break;
        default: break;
      }
    }
  } catch (...) {
    return 0;
  }
  // Without an earlier procedure, or if it is this one, the default procedure answers; calling
  // itself would never end.
  if (previous == nullptr || previous == &CControlSetPublishing::SheetWindowProc) {
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

bool CControlSetPublishing::OnSheetCommand(WPARAM, LPARAM lParam) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const auto control = reinterpret_cast<HWND>(lParam);
  if (host == nullptr || control == nullptr) return false;
  // The panel button toggles the side panel, whose window is created the first time it is shown.
  // Focus then goes back to the button.
  if (control == host->GetPanelButton()) {
    if (m_pPanelDlg == nullptr) return false;
    const bool shown = m_pPanelDlg->IsShown();
    if (shown) {
      m_pPanelDlg->Hide();
    } else {
      if (!m_pPanelDlg->IsCreated()) m_pPanelDlg->Create(m_hSheet);
      m_pPanelDlg->Show();
    }
    SetFocus(control);
    return true;
  }
  if (control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_PUBLISHING) {
    // Stores the page's settings before the profile button acts. The result isn't used, and false
    // lets the command go on.
    OnKillActive();
    return false;
  }
  // If the page can't be left, true stops the command here; otherwise it goes on to the sheet.
  if (control == host->GetActiveAboutButton2()) return !OnKillActive();
  return false;
}

// ---- destruction ----

void CControlSetPublishing::OnPageDestroy() {
  if (m_hSheet != nullptr) {
    // The earlier procedure is put back only while this one still stands on the sheet. If
    // something has hooked the sheet since, writing here would cut that hook off.
    if (m_pfnSheetProc != nullptr && IsWindow(m_hSheet) &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_hSheet, GWLP_WNDPROC)) == &CControlSetPublishing::SheetWindowProc) {
      SetWindowLongPtrW(m_hSheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSheetProc));
    }
    m_pfnSheetProc = nullptr;
    // Another tab may own the property by now, so each one is removed only if it still names this
    // page.
    if (GetPropW(m_hSheet, kTabProperty) == this) RemovePropW(m_hSheet, kTabProperty);
    if (GetPropW(m_hSheet, kOwnProperty) == this) RemovePropW(m_hSheet, kOwnProperty);
    ::fsmain::ReleaseSidePanel(m_hSheet);
  }
  if (m_pfnResetProc != nullptr) {
    // The button must get its procedure back before m_hPage is cleared below, as the lookup needs
    // the window.
    if (HWND reset = GetDlgItem(m_hPage, kReset)) {
      SetWindowLongPtrW(reset, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnResetProc));
    }
    m_pfnResetProc = nullptr;
  }
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
  // Lets InitPage run in full again for a new window.
  m_bInitialized = false;
  m_hPage = nullptr;
}
