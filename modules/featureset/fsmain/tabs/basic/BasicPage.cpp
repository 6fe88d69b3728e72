// The Basic page's frame: its template, the window, the set-up, the binding of the DEVMODE to
// the private selections, activation, leaving and the one query it answers.
#include <algorithm>
#include <cstring>

#include "CControlSetBasic.h"
#include "CApiUIManager.h"
#include "CPanelDlg.h"
#include "PanelBinding.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "devmode/BaseFeatures.h"
#include "platform/dialog.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"
#include "private_section.h"

using qv::tabs::Bit;
using namespace basic_id;

namespace {

// The frame's constructor and the ReLayOutDlgControls call near the end of InitPage both take this
// number, so changing it affects both.
constexpr WORD kPageHelpId = 1071;

}  // namespace

CControlSetBasic::CControlSetBasic() : TabPageFrame(kPageHelpId) {
  m_bLockButtonCommands = true;
  SetSortOrder(1000);
  SetNominalSize(240, 150);
}

CControlSetBasic::~CControlSetBasic() {
  // The window goes before the font, because a font must not be deleted while a control may still
  // draw with it.
  DestroyPageWindow();
  if (m_hLockFontHandle != nullptr) DeleteObject(m_hLockFontHandle);
  FreeCustomSizes();
}

DEVMODEW* CControlSetBasic::DevMode() const { return m_pDevMode; }

// ---- template and window ----

WORD CControlSetBasic::ChooseTemplate() {
  const DWORD language = TakePageLanguage();
  m_wPageLanguage = static_cast<WORD>(language);
  const DWORD major = OsMajor();
  auto plain = [&]() -> WORD { return major > 4 ? 11121 : 11122; };
  // The low byte of a Windows language id names the language without its region: 0x0409 gives 9,
  // English. With that language, major version 6 picks template 11120, version 5 picks 11121 and
  // version 4 picks 11122. The languages in the cases above 9 have a template of their own
  // whatever the system version.
  switch (static_cast<BYTE>(language & 0xFF)) {
    case 1: case 13: case 41: return 11131;
    case 17: return 11132;
    case 18: return 11133;
    case 192: return 11134;
    case 193: return 11135;
    case 9: return major > 5 ? 11120 : plain();
    default: {
      return major > 5 && UiLanguageIsWestern(language) ? 11120 : plain();
    }
  }
}

void CControlSetBasic::LocalizePage() {
  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {1921, 6100}, {1529, 6101}, {1339, 6104}, {1924, 6102}, {1073, 115},  {1926, 6103}, {11693, 6105},
      {1928, 6139}, {1011, 6111}, {1518, 6112}, {1929, 6113}, {1933, 6138}, {1934, 6121}, {1338, 6122},
      {1010, 6141}, {1340, 6130}, {1938, 6131}, {1939, 6132}, {1940, 6133}, {2021, 6134}, {1093, 6137},
      {1085, 6135}, {1828, 140},  {1083, 6426}, {1084, 5925}, {5126, 8351}, {5124, 5903},
  };
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // These two captions replace texts that LocalizeControls has just set, so they have to come
  // after it. A missing set-up block counts as a pdlCode other than 4, so the replacement text is
  // still used.
  const LONG colorUi = Feature("ColorUIType");
  if ((colorUi == 1 || colorUi == 3) && (setup == nullptr || setup->pdlCode != 4)) {
    SetDlgItemTextW(m_hPage, kColor, Text(6410).c_str());
  }
  if (!Has("ColorPrinter")) SetDlgItemTextW(m_hPage, kColorCaption, Text(6136).c_str());
}

void CControlSetBasic::MarkChanged() {
  // Without a window there is neither a button to enable nor a change to report. With one, the
  // change is posted even when Reset stays disabled.
  if (m_hPage == nullptr) return;
  // A printer that has no stored settings yet (newly installed) has nothing Reset could bring
  // back: the button stays disabled rather than offer a reset that does nothing.
  if (m_bResetEnable && StoredDefaults(nullptr) != nullptr) EnableWindow(GetDlgItem(m_hPage, kReset), TRUE);
  PostPageChanged();
}

void CControlSetBasic::MarkProfileChanged() {
  // OnSetActive and OnKillActive both clear m_bPainted first, so changes the page makes to its own
  // controls while it is entered or left do not count as the user changing the profile.
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

void CControlSetBasic::ResetPictureRects() {
  const int ids[4] = {kOrientationPicture, kCopiesPicture, kDuplexPicture, kColorPicture};
  for (int i = 0; i < 4; ++i) {
    // The rectangle is emptied before the call, so a picture control that cannot be measured does
    // not leave an old area behind. OnSetActive invalidates these four areas to have the pictures
    // redrawn.
    m_rcPictures[i] = {};
    DialogUtil::GetControlRect(m_hPage, ids[i], &m_rcPictures[i]);
  }
}

DWORD CControlSetBasic::PosterLayout() {
  DWORD layout = qv::tabs::kOneTile;
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr && !qv::tabs::ReadSection(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout)) {
    // A failed read may have touched the variable, so the single-tile value is set again. Callers
    // therefore get kOneTile for a missing section and for a page without printer data.
    layout = qv::tabs::kOneTile;
  }
  return layout;
}

void CControlSetBasic::PosterOff() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || m_pMain == nullptr) return;
  PRIVATE_SECTION_HEADER* poster = pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  // The layout is stored in the poster section and mirrored in bit 28 of the flags. Both have to
  // be cleared together: OnSetActive raises the bit again whenever the stored layout is not
  // kOneTile.
  if (PosterLayout() == qv::tabs::kOneTile) return;
  m_pMain->flags &= ~(1u << 28);
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdatePoster(qv::tabs::kOneTile);
  qv::tabs::WriteSection(poster, 28, qv::tabs::kOneTile);
  qv::tabs::WriteSection(poster, 300, 1);
}

// ---- set-up ----

int CControlSetBasic::InitPage() {
  // A second call does nothing and reports success. The flag is raised near the end, so a set-up
  // that returned 0 leaves it false, and OnSetActive and OnKillActive then do no work on the
  // half-built page.
  if (m_bInitialized) return 1;
  CApiPrinterData* pd = PrinterData();
  m_pData = pd;
  if (pd == nullptr || m_hPage == nullptr) return 0;
  m_pDevMode = pd->GetDevModeW();
  m_pMain = pd->GetMainPrivateData();
  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  m_pTable = GetOptionTable();
  if (m_pDevMode == nullptr || m_pMain == nullptr || setup == nullptr || m_pTable == nullptr) return 0;
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;

  // With lock bit 14 set, duplexChosen is raised if duplex is on and otherwise keeps its value.
  // Without the lock it is always cleared.
  if (Bit(setup->lockFlags, 14)) {
    if (Bit(m->duplexFlags, 0)) m->duplexChosen = 1;
  } else {
    m->duplexChosen = 0;
  }
  m_pBase = pd->GetBaseFeatures();
  if (m_pBase == nullptr) return 0;

  CApiUIManager* host = m_pCollection->GetUIManager();
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m, m_pCollection);
  if (m_pPanelDlg == nullptr) return 0;
  SetPanel(m_pPanelDlg);
  // The page is stored as a property of the sheet window, so code that holds just the sheet's
  // handle can find its way back to this object.
  SetPropW(m_hSheet, kTabProperty, this);

  LocalizePage();
  InitCommonControls();
  m_bReadOnly = pd->IsReadOnlyAccess();
  m_bDocumentMode = host != nullptr && host->GetPageFlag() != 0;
  // This decides whether Reset may ever be enabled; MarkChanged and OnSetActive combine it with
  // their own conditions before they enable the button.
  m_bResetEnable = m_bDocumentMode || pd->IsSaveAllowed() || IsWindows2000();

  Subclass(0, kPageSizes);
  Subclass(1, kMailbox);
  if (m_bDocumentMode) Subclass(2, kReset);
  ResetPictureRects();

  DWORD userSet = 0;
  // A missing registry value counts as "not chosen by the user". The units then follow the page
  // language, 0 for US English (0x0409) and 2 for the rest, while a user's own choice is left
  // alone.
  if (!ReadDword("IsUserSetChange", &userSet)) userSet = 0;
  if (userSet == 0) setup->measurementUnits = m_wPageLanguage == 0x0409 ? 0 : 2;

  const bool read = ReadCustomSizes();
  // Bit 4 of paperFlags says that there are custom sizes to offer. A failed read and an empty list
  // both clear it. OnSetActive works it out again, since the list can change while another page is
  // in front.
  m->paperFlags = read && !m_customSizes.empty() ? (m->paperFlags | 0x10u) : (m->paperFlags & ~0x10u);
  if (pd->IsPrinterDataReadOnly()) m_bReadOnly = true;
  if (Bit(setup->lockFlags, 0)) {
    HideControl(m_hPage, kSourceCaption);
    HideControl(m_hPage, kSource);
  }
  // A PDF printer offers no custom sizes; the model record stays as it is.
  m_bCustomPaper = Has("CustomPaperSupport") && setup->pdlCode != 7;
  if (!IsRightToLeft()) {
    FitControlToText(m_hPage, kPaperGroup, 8);
    FitControlToText(m_hPage, kOrientationGroup, 8);
    FitControlToText(m_hPage, kCopiesGroup, 8);
  }
  if (Has("ManualDuplexSupport")) ShiftForManualDuplex(-35);
  WidenDuplexForLanguage();

  // The page cannot work without its sources, media types and sizes, so a failure in any of these
  // lists ends the set-up with 0.
  if (!LoadSourceList() || !LoadMediaTypeList() || !LoadMediaSizeList()) return 0;
  // A model without installable options has an empty option list, not a broken one.
  if (!GetOptionList() && pd->GetModelRecordCount(MDT_PRINTER_SET_UP) > 0) return 0;

  if (!Has("MediaTypeSupport") || Bit(setup->installedOptions, 15)) {
    HideMediaType();
    RECT type{}, destination{};
    DialogUtil::GetControlRect(m_hPage, kMediaType, &type);
    DialogUtil::GetControlRect(m_hPage, kDestination, &destination);
    // The destination controls move up into the place of the hidden media type. With the type at
    // 120 and the destination at 150, dy is -30. The caption, the list and the mailbox button all
    // shift by the same amount and so keep their spacing.
    const int dy = type.top - destination.top;
    for (int id : {kDestinationCaption, kDestination, kMailbox}) DialogUtil::MoveControl(m_hPage, id, 0, dy);
  } else {
    ShowMediaType();
    EnableMediaType();
  }
  CheckDlgButton(m_hPage, kRotated, Bit(m->flags, 2) ? BST_CHECKED : BST_UNCHECKED);
  ShowOrientation();

  if (!m_bDocumentMode) {
    HideControl(m_hPage, kReset);
    EnableWindow(GetDlgItem(m_hPage, kReset), FALSE);
  } else {
    ShowControl(m_hPage, kReset);
    EnableWindow(GetDlgItem(m_hPage, kReset), !IsAtDefaults() && m_bResetEnable);
  }
  if (m_bReadOnly || !m_bCustomPaper) m_bCustomSizes = false;

  // The DEVMODE's copy count wins over the private one. The cast turns a negative count into a
  // large one, for example -1 into 65535, and the next test then sets both fields to 1, so that
  // they still agree.
  if (m->copies != static_cast<WORD>(dm->dmCopies)) m->copies = static_cast<WORD>(dm->dmCopies);
  if (m->copies > 32767 || dm->dmCopies < 0) {
    m->copies = 1;
    dm->dmCopies = 1;
  }
  m_nCopies = m->copies;
  m_nMaxCopies = std::max<LONG>(1, Feature("MaxCopy"));
  HWND spin = GetDlgItem(m_hPage, kCopiesSpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_hPage, kCopies)), 0);
  SendDlgItemMessageW(m_hPage, kCopies, EM_LIMITTEXT, kCopiesChars, 0);
  // The range has to be set before the position, because an up-down control forces a position into
  // the range it has at that moment. The maximum is at least 1, even when the model reports no
  // MaxCopy.
  SendMessageW(spin, UDM_SETRANGE32, 1, m_nMaxCopies);
  SendMessageW(spin, UDM_SETPOS32, 0, m_nCopies);
  SetDlgItemInt(m_hPage, kCopies, static_cast<UINT>(m_nCopies), FALSE);

  if (setup->pdlCode == 11) {
    HideControl(m_hPage, kPreview);
    EnableWindow(GetDlgItem(m_hPage, kPreview), FALSE);
  } else {
    m_bPreview = m->printPreview != 0;
    CheckDlgButton(m_hPage, kPreview, m_bPreview ? BST_CHECKED : BST_UNCHECKED);
  }

  LoadOptionFlags();
  // Each step depends on the one before it: the model must have bins, both lists must load, and
  // the option table must then accept the bins. A failure at any step leaves the destination
  // disabled and the rest of the set-up goes on.
  if (!m_pTable->HasOutputBins() || !LoadOutputBinList() || !LoadFinisherList()) {
    DisableDestination();
  } else {
    EnableDestination();
    if (!m_pTable->GetEntryCodeOutputBins(m_pBins, m_nBins, setup->installedOptionMask)) {
      DisableDestination();
    } else {
      BuildDestinationList();
      SelectDestinationItem();
      UpdateOutputOptions();
      ShowMailboxButton();
    }
  }

  m_bDuplexInstalled = Bit(setup->installedOptions, 0);
  m_bDuplexStandard = IsDuplexStandard();
  m_bDuplexSupported = Has("DuplexSupport");
  // Bit 3 of duplexFlags records whether duplex can be used at all, while bit 0 says whether it is
  // switched on.
  if (CanUseDuplex()) m->duplexFlags |= 0x8u; else m->duplexFlags &= ~0x8u;
  m_bBookletSupported = Has("BookletSupport");

  // The lock in bit 7 forces black and white unless the low three bits of colorMode already hold 2
  // or the lock was lifted through `unlocked`. It runs before ApplySettingRules so that the rules
  // see the forced mode.
  if (Bit(setup->lockFlags, 7) && (m->colorMode & 7u) != 2 && m->unlocked == 0) ForceBlackAndWhite();
  ApplySettingRules();
  SetUpDuplexGroup();
  if (!pd->IsSaveAllowed()) {
    m_bCustomSizes = false;
    DisableAllControls();
  }

  if (pd->IsPrinterDataReadOnly()) {
    BYTE profile = 0;
    DWORD cb = 1;
    // A missing QvClientProfile value marks the first use on this client. The two values are then
    // created and the default DEVMODE is saved; later set-ups find the value and skip the block.
    if (!pd->GetUserReg("QvClientProfile", &profile, &cb)) {
      const BYTE zero = 0;
      const DWORD none = 0;
      pd->SetUserReg("QvClientProfile", &zero, REG_BINARY, 1);
      pd->SetUserReg("QvProfileData", &none, REG_DWORD, 4);
      // The stored default keeps the black-and-white lock as the administrator set it.
      pd->ProfileSaveDefaultDevMode(1);
    }
  }

  m_bInitialized = true;
  ::fsmain::ShowSidePanelButton(m_hPage);
  if (Has("ManualDuplexSupport") && pd->IsPrinterDataReadOnly()) ClearManualDuplex();
  SetUpColorGroup();
  // This move is relative, so a repeat would push the button further down. It sits after
  // m_bInitialized is raised, and a later call to InitPage returns before it gets here.
  DialogUtil::MoveControl(m_hPage, kReset, 0, 2);
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  SetComboDropWidths();
  CreateLockButton();
  return 1;
}

// ---- the DEVMODE bound to the selections ----

void CControlSetBasic::BindPrinterData(CApiPrinterData* pPrinterData) {
  // With no printer data the earlier binding stays as it is.
  if (pPrinterData == nullptr) return;
  m_pData = pPrinterData;
  m_pMain = pPrinterData->GetMainPrivateData();
  m_pDevMode = pPrinterData->GetDevModeW();
  PRINTER_SETUP_BLOCK* setup = pPrinterData->GetPrinterSetup();
  m_pBase = pPrinterData->GetBaseFeatures();
  m_pTable = GetOptionTable();
  // Leaving here skips the line that sets m_bBound, and OnSetActive does not refresh the panel's
  // layout picture for a page that was never bound.
  if (m_pMain == nullptr || m_pDevMode == nullptr || setup == nullptr || m_pBase == nullptr || m_pTable == nullptr) {
    return;
  }
  m_pTable->Bind(pPrinterData);
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  const BYTE pdl = setup->pdlCode;

  // The model's default size goes in first because BindPaper falls back on it when no paper code
  // matches. The number of model sizes is needed there as well: indexes below it are model sizes,
  // and those from it upwards are custom ones.
  m->paperIndex = static_cast<WORD>(Feature("DefMediaSize"));
  m_nModelSizes = static_cast<int>(std::max<LONG>(0, pPrinterData->GetModelRecordCount(MDT_MEDIA_SIZE)));
  BindPaper();

  // The extent is worked out from the index and the custom size that BindPaper has just set, so it
  // has to follow that call.
  if (pdl == 11 && (dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != 0) PaperExtentForXps();
  // Bit 31 of scaleInfo means that the print size is the same as the paper size, so the print size
  // has to follow the index just bound. OnKillActive sets the bit again by comparing the two
  // indexes.
  if (Bit(m->scaleInfo, 31)) m->printSizeIndex = m->paperIndex;

  BindSource();
  BindMediaType();
  m_nCopies = dm->dmCopies;

  if (m_pCollection != nullptr && m_pCollection->GetUIManager() != nullptr) {
    if (pPrinterData->IsPrinterDataReadOnly()) m_bReadOnly = true;
    if (m_bReadOnly) CheckCustomPaperCode();
  }
  if (m_pTable->HasOutputBins() && LoadOutputBinList()) {
    m_pTable->GetEntryCodeOutputBins(m_pBins, m_nBins, setup->installedOptionMask);
  }
  BindDuplex();
  // With this pdlCode neither rotation nor a custom size is kept. An index past the model sizes
  // falls back to record 0, for the paper and the print size alike, and bit 31 marks them as
  // equal.
  if (pdl == 7) {
    m->flags &= ~(1u << 2);
    if (m->paperIndex >= m_nModelSizes) {
      m->paperIndex = 0;
      m->printSizeIndex = 0;
      m->scaleInfo |= 1u << 31;
      // The paper code names the same size as the index.
      if (const MD_MEDIA_SIZE* r = SizeRecord(0)) dm->dmPaperSize = static_cast<SHORT>(r->ValueID);
    }
  }

  // Binding can happen before the page or the panel has a window, so the panel is refreshed only
  // when both exist.
  if (m_pPanelDlg != nullptr && m_pPanelDlg->IsCreated() && m_hPage != nullptr) {
    SelectSourceItem();
    m_pPanelDlg->UpdateMediaSource3D(m->sourceIndex);
    m_pPanelDlg->UpdatePaperSource3D(m->sourceIndex);
    m_pPanelDlg->UpdatePaperSource(SelectedSourceNarrow().c_str());
    m_pPanelDlg->UpdateDestination(m->outputBinIndex);
    m_pPanelDlg->UpdateOrientation(dm->dmOrientation, false);
    m_pPanelDlg->UpdateCopies(m_nCopies, false);
    // The low 14 bits of duplexBinding hold the binding and the top two are masked off. The panel
    // gets 0 when duplex is off.
    m_pPanelDlg->UpdateDuplex(Bit(m->duplexFlags, 0) ? (m->duplexBinding & 0x3FFF) : 0, false);
    m_pPanelDlg->UpdateN_Up(m->pagesPerSheet);
    m_pPanelDlg->UpdatePoster(PosterLayout());
    m_pPanelDlg->UpdateN_Up(m->pagesPerSheet);
    m_pPanelDlg->LoadPaperSizes();
    const std::string scaling = std::to_string(m->layoutScaling) + "%";
    m_pPanelDlg->UpdateScaling(scaling.c_str());
    // Bit 9 says that stapling is on and the low byte holds the position: 0x203 sends 3, and 0x003
    // sends -1 for no staple.
    m_pPanelDlg->UpdateStaple(Bit(m->staple, 9) ? (m->staple & 0xFF) : -1);
    m_pPanelDlg->UpdatePunchInfoFromDevmode();
    m_pPanelDlg->UpdateDocumentView();
  }
  if (m_pPanelDlg != nullptr) {
    DWORD deleted = 0;
    if (ReadDword("Qv_DeleteProfile", &deleted) && deleted == 1) {
      // The request is set back to 0 before it is carried out, so the next binding does not repeat
      // it.
      WriteDword("Qv_DeleteProfile", 0);
      m_pPanelDlg->UpdateProfile(0);
    }
  }
  m_bBound = true;
}

void CControlSetBasic::BindPaper() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  auto byCode = [&] {
    // The first pass looks for the code as it stands. If no model size has it, the default code is
    // written to the DEVMODE and the second pass looks for that. With a code of 200 that the model
    // lacks and a default of 9, the second pass searches for 9.
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (int i = 0; i < m_nModelSizes; ++i) {
        const MD_MEDIA_SIZE* r = SizeRecord(i);
        if (r != nullptr && r->ValueID == static_cast<WORD>(dm->dmPaperSize)) {
          m->paperIndex = static_cast<WORD>(i);
          return;
        }
      }
      // An envelope mode the page does not know has no default of its own: the standard one.
      const short fallback = DefaultPaperCode();
      // When there is no default code, the user's language decides: 1 is Letter, for US English,
      // and 9 is A4.
      dm->dmPaperSize = fallback >= 0 ? fallback : (PrinterData()->GetUserLanguage() == 0x0409 ? 1 : 9);
    }
    // Neither the code nor the default paper is a model size: the model's default size, so that
    // the paper code and the paper index name one size.
    if (const MD_MEDIA_SIZE* r = SizeRecord(m->paperIndex)) dm->dmPaperSize = static_cast<SHORT>(r->ValueID);
  };
  const SHORT code = dm->dmPaperSize;
  if (code == DMPAPER_USER) {
    // The low four bits of paperFlags hold the unit of the custom extent. Unit 2 is the DEVMODE's
    // own tenth of a millimetre, so the width and length are copied without conversion.
    m->paperFlags = (m->paperFlags & ~0xFu) | 2u;
    m->paperCustomWidth = static_cast<DWORD>(static_cast<LONG>(dm->dmPaperWidth));
    m->paperCustomLength = static_cast<DWORD>(static_cast<LONG>(dm->dmPaperLength));
  } else if (code >= 0 && code < static_cast<SHORT>(CUSTOM_PAPER_CODE_FIRST)) {
    byCode();
  } else {
    // Custom codes count up from CUSTOM_PAPER_CODE_FIRST, so the difference is the number of the
    // stored size.
    const int k = code - static_cast<int>(CUSTOM_PAPER_CODE_FIRST);
    LoadCustomSizes(k);
    if (const CUSTOM_PAGE_SIZE* c = FindCustomSize(k)) {
      // Custom sizes are numbered after the model's own. With 40 model sizes, custom size 3 gets
      // index 43, and OnSetActive subtracts 40 again to find it for the print size.
      m->paperIndex = static_cast<WORD>(m_nModelSizes + k);
      m->paperFlags = (m->paperFlags & ~0xFu) | (c->unit & 0xFu);
      m->paperCustomWidth = c->width;
      m->paperCustomLength = c->length;
      std::memcpy(m->paperCustomName, c->name, sizeof m->paperCustomName);
      // The stored name may fill the whole array, so the last element is forced to zero to end the
      // string.
      m->paperCustomName[sizeof m->paperCustomName - 1] = 0;
      m->paperListPosition = static_cast<WORD>(k);
    } else {
      // A code that names no stored size (or a negative one) is read as the default paper.
      byCode();
    }
  }
}

void CControlSetBasic::PaperExtentForXps() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  if (m->paperIndex < m_nModelSizes) {
    const MD_MEDIA_SIZE* r = SizeRecord(m->paperIndex);
    // A paper code below DMPAPER_USER already names the size, so the extent fields are zeroed.
    // Higher codes get the extent from the model record.
    if (dm->dmPaperSize < DMPAPER_USER || r == nullptr) {
      dm->dmPaperWidth = 0;
      dm->dmPaperLength = 0;
    } else {
      dm->dmPaperWidth = static_cast<SHORT>(r->PageSize[0]);
      dm->dmPaperLength = static_cast<SHORT>(r->PageSize[1]);
    }
    return;
  }
  // Unit 2 is already in tenths of a millimetre. The values just have to be limited to 32767, the
  // largest number the signed 16-bit fields can hold.
  if ((m->paperFlags & 0xFu) == 2) {
    dm->dmPaperWidth = static_cast<SHORT>(std::min<DWORD>(m->paperCustomWidth, 32767));
    dm->dmPaperLength = static_cast<SHORT>(std::min<DWORD>(m->paperCustomLength, 32767));
    return;
  }
  // Whole tenths of an inch in tenths of a millimetre, rounded.
  // A size beyond what the DEVMODE's fields hold is cut to their largest value.
  auto convert = [](DWORD v) {
    // The integer division drops what is left below 100, and a tenth of an inch is 25.4 tenths of
    // a millimetre. So 8500 becomes 85 * 25.4 = 2159, and 8550 gives the same. The 0.5 makes the
    // cast round instead of cut.
    const double tenths = static_cast<double>(v / 100) * 25.4 + 0.5;
    return static_cast<SHORT>(tenths < 32767.0 ? tenths : 32767.0);
  };
  dm->dmPaperWidth = convert(m->paperCustomWidth);
  dm->dmPaperLength = convert(m->paperCustomLength);
}

void CControlSetBasic::BindSource() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  PRINTER_SETUP_BLOCK* setup = Setup();
  const bool reassign = Bit(setup->installedOptions, 8);
  WORD code = static_cast<WORD>(dm->dmDefaultSource);
  // With reassignment on, the DEVMODE holds a reassigned code, which has to be translated before
  // it can be compared with the model records. The fallback further down goes the other way and
  // takes the code to store from the high word of m_pReassign.
  if (reassign) code = m_pData->GetReassignedBin(code);
  m->sourceIndex = 0;
  const LONG n = m_pData->GetModelRecordCount(MDT_MEDIA_SOURCE);
  for (LONG i = 0; i < n; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_SOURCE*>(m_pData->GetModelRecord(MDT_MEDIA_SOURCE, WORD(i)));
    if (r != nullptr && r->ValueID == code) {
      m->sourceIndex = static_cast<WORD>(i);
      break;
    }
  }
  // Binding does not wait for InitPage, so the source list may not be loaded yet.
  if (m_pSources == nullptr || (reassign && m_pReassign == nullptr)) LoadSourceList();
  if (m_pSources == nullptr) return;
  m_pTable->SetMediaSourceInstallFlag(m_pSources, m_nSources, setup->installedOptionMask);
  // A source that is not installed is replaced by the model's default, or by entry 0 if that
  // default is out of range. The DEVMODE's code is rewritten too, so that it names the same source
  // as the index.
  if (m->sourceIndex >= m_nSources || m_pSources[m->sourceIndex].bFlag == 0) {
    const LONG fallback = Feature("DefMediaSource");
    m->sourceIndex = static_cast<WORD>(fallback >= 0 && fallback < m_nSources ? fallback : 0);
    if (const MD_MEDIA_SOURCE* r = SourceRecord(m->sourceIndex)) {
      WORD value = r->ValueID;
      if (reassign && m_pReassign != nullptr) value = static_cast<WORD>(m_pReassign[m->sourceIndex] >> 16);
      dm->dmDefaultSource = static_cast<SHORT>(value);
    }
  }
  // The sources of covers and inserts must be installed ones.
  const WORD fallbackCode = [&] {
    const MD_MEDIA_SOURCE* r = SourceRecord(static_cast<int>(Feature("DefMediaSource")));
    return r != nullptr ? r->ValueID : WORD{0};
  }();
  auto check = [&](WORD& word, bool active) {
    if (!active) return;
    // Bit 0 of the word is a separate flag and the source code starts at bit 1. For 15 the code is
    // 7; if 7 is not installed and the fallback is 4, the word becomes 1 | 8 = 9, with the flag
    // kept.
    const WORD source = static_cast<WORD>(word >> 1);
    for (int i = 0; i < m_nSources; ++i) {
      const MD_MEDIA_SOURCE* r = SourceRecord(i);
      if (r != nullptr && r->ValueID == source && m_pSources[i].bFlag != 0) return;
    }
    word = static_cast<WORD>((word & 1u) | (fallbackCode << 1));
  };
  // The cover and interleave sources are checked only while their feature is switched on; the
  // insert source is checked in any case.
  check(m->coverSourceB, Bit(m->coverFlags, 0));
  check(m->interleaveSourceB, Bit(m->transparencyFlags, 0));
  check(m->insertSourceB, true);
}

void CControlSetBasic::BindMediaType() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  const LONG n = m_pData->GetModelRecordCount(MDT_MEDIA_TYPE);
  auto record = [&](LONG i) -> const MD_MEDIA_TYPE* {
    if (i < 0 || i >= n) return nullptr;
    return reinterpret_cast<const MD_MEDIA_TYPE*>(m_pData->GetModelRecord(MDT_MEDIA_TYPE, WORD(i)));
  };
  for (LONG i = 0; i < n; ++i) {
    const MD_MEDIA_TYPE* r = record(i);
    // If no record has the DEVMODE's type, the index keeps its earlier value. When that still
    // names a record, the end of the method writes the record's type back to the DEVMODE, so the
    // private selection wins over an unknown code.
    if (r != nullptr && r->ValueID == static_cast<WORD>(dm->dmMediaType)) m->mediaTypeIndex = static_cast<WORD>(i);
  }
  const MD_MEDIA_TYPE* current = record(m->mediaTypeIndex);
  if (current == nullptr) {
    m->mediaTypeIndex = static_cast<WORD>(std::max<LONG>(0, Feature("DefMediaType")));
    for (LONG i = 0; i < n; ++i) {
      const MD_MEDIA_TYPE* r = record(i);
      if (r != nullptr && r->ValueID == static_cast<WORD>(dm->dmMediaType)) {
        m->mediaTypeIndex = static_cast<WORD>(i);
        break;
      }
    }
    return;
  }
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // Type 284 is not kept with the automatic source when option bit 15 is set; the DEVMODE gets
  // type 1 instead. The index moves on only if the next record really is type 1.
  if (Bit(setup->installedOptions, 15) && current->ValueID == 284 && dm->dmDefaultSource == DMBIN_AUTO) {
    dm->dmMediaType = 1;
    const MD_MEDIA_TYPE* next = record(m->mediaTypeIndex + 1);
    if (next != nullptr && next->ValueID == 1) ++m->mediaTypeIndex;
  } else {
    dm->dmMediaType = current->ValueID;
  }
}

void CControlSetBasic::BindDuplex() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  // Without DM_DUPLEX the dmDuplex field is not valid, so the private duplex selection stays as it
  // is.
  if ((dm->dmFields & DM_DUPLEX) == 0) return;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const BYTE pdl = setup->pdlCode;
  switch (dm->dmDuplex) {
    case DMDUP_VERTICAL:
    case DMDUP_HORIZONTAL:
      m->duplexFlags |= 0x9u;
      // The top two bits of the binding are kept and the rest is replaced by 2 or 3, the values of
      // DMDUP_VERTICAL and DMDUP_HORIZONTAL. With a vertical DEVMODE, 0x8001 becomes 0x8002.
      m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | (dm->dmDuplex == DMDUP_VERTICAL ? 2 : 3));
      break;
    case DMDUP_SIMPLEX:
      if (pdl == 1 || pdl == 2 || pdl == 4 || pdl == 7) {
        const MD_OUTPUT_BIN* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(m_pData->GetCurrentOutputBin());
        const bool holds = Bit(setup->installedOptions, 1) || Bit(setup->installedOptions, 2) ||
                           CDMConstraint::ModelHasStorage(m_pBase);
        if (holds || (!Bit(m->mailbox, 12) && bin != nullptr && bin->ValueID == 18)) {
          if (CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup)) {
            dm->dmDuplex = DMDUP_SIMPLEX;
          } else {
            // Here a simplex DEVMODE does not switch duplex off. If the private selection has it
            // on, its binding is copied back: a binding of 3 makes dmDuplex DMDUP_HORIZONTAL. A
            // job that needs buffering takes the branch above and stays simplex.
            dm->dmDuplex = Bit(m->duplexFlags, 0) ? static_cast<SHORT>(m->duplexBinding & 0x3FFF) : DMDUP_SIMPLEX;
          }
        }
      } else if (!RulePrivateFlag80(m_pBase, m, setup)) {
        m->duplexFlags &= ~1u;
      }
      break;
    default: break;
  }
}

// ---- activation ----

void CControlSetBasic::OnSetActive() {
  m_bPainted = false;
  if (!m_bInitialized || m_pMain == nullptr || m_pDevMode == nullptr || Setup() == nullptr) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  PRINTER_SETUP_BLOCK* setup = Setup();
  const BYTE pdl = setup->pdlCode;

  // A custom print size is copied again from the stored list on each activation, so that an edit
  // to that size reaches the private data.
  if (m->printSizeIndex >= m_nModelSizes) {
    const int k = m->printSizeIndex - m_nModelSizes;
    LoadCustomSizes(k);
    if (const CUSTOM_PAGE_SIZE* c = FindCustomSize(k)) CopyCustomToPrintSize(*c, k);
  }
  KeepDuplexMemory(m);

  HookSheet(&CControlSetBasic::SheetWindowProc);
  if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->UpdateDestination(m->outputBinIndex);
    m_pPanelDlg->UpdateDestination3D(m->outputBinIndex);
  }
  ApplySettingRules();

  const bool read = ReadCustomSizes();
  m->paperFlags = read && !m_customSizes.empty() ? (m->paperFlags | 0x10u) : (m->paperFlags & ~0x10u);

  if (!Bit(setup->lockFlags, 0)) {
    EnableSource();
    if (m_pSources != nullptr) m_pTable->SetMediaSourceInstallFlag(m_pSources, m_nSources, setup->installedOptionMask);
    BuildSourceList();
    SelectSourceItem();
    if (const MD_MEDIA_SOURCE* source = SourceRecord(m->sourceIndex)) {
      // The mode is changed at most once. Without the else, a source that supports neither kind of
      // size would switch the mode to 0 and straight back to 1.
      if (m->envelopeMode == 1 && source->EnvSizeSupport == 0) m->envelopeMode = 0;
      else if (m->envelopeMode == 0 && source->StdSizeSupport == 0) m->envelopeMode = 1;
    }
    BuildPrintSizeList();
    SelectPrintSizeItem(false);
    UpdateScaleInfo();
    SetScalePercent(m_nMaxZoom);
    if (Has("MediaTypeSupport")) {
      BuildMediaTypeList();
      SelectMediaTypeItem();
    }
  } else {
    DisableSource();
  }

  if (pdl == 7) {
    m->flags &= ~(1u << 2);
    EnableWindow(GetDlgItem(m_hPage, kRotated), FALSE);
    m->outputBinIndex = 0;
    for (int id : {kDestination, kColorCaption, kColor, kBlackWhite, kLeanTone}) EnableWindow(GetDlgItem(m_hPage, id), FALSE);
  } else if (Bit(m->finishingEdge, 9)) {
    m->flags &= ~(1u << 2);
    EnableWindow(GetDlgItem(m_hPage, kRotated), FALSE);
  } else {
    EnableWindow(GetDlgItem(m_hPage, kRotated), TRUE);
  }
  CheckDlgButton(m_hPage, kRotated, Bit(m->flags, 2) ? BST_CHECKED : BST_UNCHECKED);
  ShowOrientation();
  if (m_pPanelDlg != nullptr && m_pData->IsUniversalDriver()) m_pPanelDlg->LoadPaperSizes();

  SetDlgItemInt(m_hPage, kCopies, static_cast<UINT>(m_nCopies), TRUE);
  // The chosen bin may have no finisher, or one that cannot staple. Both cases switch stapling off
  // before the output options are shown.
  if (const MD_FINISHER* f = BinFinisher(m->outputBinIndex); f == nullptr || f->Staple == 0) m->staple &= ~(1u << 9);

  UpdateCollateForced();
  UpdateCollate();
  m_bDuplexInstalled = m_bDuplexStandard || Bit(setup->installedOptions, 0);
  // The rules run a second time because collation and the installed duplex state have been updated
  // since the first run, and RefreshDuplex shows the result.
  ApplySettingRules();
  RefreshDuplex();
  EnableWindow(GetDlgItem(m_hPage, kPreview), !(Bit(m->duplexFlags, 1) || pdl == 11));

  if (m_bDestinationPresent) {
    SelectDestinationItem();
    UpdateOutputOptions();
  }
  UpdateMailboxButton();

  const DWORD poster = PosterLayout();
  // The poster section decides here, and the flag is brought into line with it. A raised flag then
  // forces collation, and the box is checked and greyed so that the user cannot undo it.
  if (poster != qv::tabs::kOneTile) m->flags |= 1u << 28;
  if (Bit(m->flags, 28)) {
    m->flags |= (1u << 7) | (1u << 15);
    CheckDlgButton(m_hPage, kCollate, BST_CHECKED);
    EnableWindow(GetDlgItem(m_hPage, kCollate), FALSE);
  }

  ApplyPrintModeRules(m_pData, m);
  // Lean tone takes bits 20 to 23 of the flags, and any non-zero value counts as on.
  m_bLeanTone = ((m->flags >> 20) & 0xFu) != 0;
  UpdateLeanToneControl();
  UpdateColorControls();

  // The locks come after the calls that refresh the controls, since an earlier disable could be
  // undone by them.
  if (Bit(setup->lockFlags, 14)) EnableWindow(GetDlgItem(m_hPage, kDuplex), FALSE);
  if (!Bit(setup->lockFlags, 20)) DestroyLockButton();
  if (Bit(setup->guiLock, 1) && Bit(setup->lockFlags, 20)) EnableWindow(GetDlgItem(m_hPage, kLeanTone), FALSE);

  if (pdl == 4) {
    EnableWindow(GetDlgItem(m_hPage, kDestination), FALSE);
    EnableWindow(GetDlgItem(m_hPage, kDestinationCaption), FALSE);
    // This pdlCode allows a single copy, so the DEVMODE, the page's own count and the spin control
    // are all set to 1 before the group is greyed.
    dm->dmCopies = 1;
    m_nCopies = 1;
    SendDlgItemMessageW(m_hPage, kCopiesSpin, UDM_SETPOS32, 0, 1);
    for (int id : {kCopiesGroup, 1934, kCopies, kCopiesSpin, kCollate, kReverse}) EnableWindow(GetDlgItem(m_hPage, id), FALSE);
  }
  if (!m_pData->IsSaveAllowed()) DisableAllControls();
  // OnKillActive stores the pdlCode the page was left with, so a difference means that it has
  // changed since. The quality rules are applied anew, and colorCorrection gets bit 0 set and bits
  // 1 to 3 cleared: 0x0C becomes 0x01.
  if (m->pdlCode != pdl) {
    ApplyQualityModeRules();
    m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
    m->colorAdjustOptions &= ~1u;
  }
  if (m_bDocumentMode) EnableWindow(GetDlgItem(m_hPage, kReset), !IsAtDefaults() && m_bResetEnable);
  if (Has("ManualDuplexSupport") && m_pData->IsPrinterDataReadOnly()) ClearManualDuplex();

  if (m_pPanelDlg != nullptr && m_bBound) {
    if (poster != qv::tabs::kOneTile) {
      m_pPanelDlg->UpdatePoster(poster);
      m_pPanelDlg->ShowPosterLayout();
    } else if (m->pagesPerSheet > 1) {
      m_pPanelDlg->ShowLayoutImage(false);
      m_pPanelDlg->UpdateDocumentView();
    }
  }
  if (pdl != 11) {
    m_bPreview = m->printPreview != 0;
    CheckDlgButton(m_hPage, kPreview, m_bPreview ? BST_CHECKED : BST_UNCHECKED);
  }
  for (const RECT& r : m_rcPictures) InvalidateRect(m_hPage, &r, TRUE);
  UpdatePanel(dm, m);
  UpdateWindow(m_hPage);
  // The host hides the panel button whenever a page is left; the page that owns the panel
  // shows it again.
  ::fsmain::ShowSidePanelButton(m_hPage);
}

bool CControlSetBasic::OnKillActive() {
  m_bPainted = false;
  if (!m_bInitialized) return false;
  // The printer data is fetched again before use; if it or a bound pointer is missing, nothing is
  // written back.
  m_pData = PrinterData();
  if (m_pData == nullptr || m_pMain == nullptr || m_pDevMode == nullptr) return true;
  MAIN_PRIVATE_DATA* m = m_pMain;
  DEVMODEW* dm = m_pDevMode;
  UpdateScaleInfo();
  if (m->paperIndex == m->printSizeIndex) m->scaleInfo |= 1u << 31; else m->scaleInfo &= ~(1u << 31);

  const double zoom = m->scalePercent;
  // Both factors are percentages, so their product is divided by 10000: a zoom of 50 with a layout
  // scaling of 80 gives 0.4.
  m->scaleFactor = static_cast<FLOAT>(zoom * m->layoutScaling / 10000.0);
  // Two 12-bit percentages sit below bit 31: the horizontal one in bits 7 to 18 and the vertical
  // one in bits 19 to 30. When they differ, half of the space left in the larger direction becomes
  // the offset. With h = 70, v = 100 and a zoom of 70, offsetY is 15. Both divisions use the
  // larger value, which cannot be zero there.
  const DWORD h = (m->scaleInfo >> 7) & 0xFFFu, v = (m->scaleInfo >> 19) & 0xFFFu;
  if (h == v) {
    m->offsetX = m->offsetY = 0;
  } else if (h < v) {
    m->offsetX = 0;
    m->offsetY = static_cast<FLOAT>((1.0 - zoom / v) * 50.0);
  } else {
    m->offsetY = 0;
    m->offsetX = static_cast<FLOAT>((1.0 - zoom / h) * 50.0);
  }

  PRINTER_SETUP_BLOCK* setup = m_pData->GetPrinterSetup();
  if (setup == nullptr) return true;
  if (setup->pdlCode == 11 && (dm->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != 0) PaperExtentForXps();
  ApplySettingRules();
  ResolveCoverVsNup(setup, m, false);
  ResetPosterOnConflict(setup, m);
  if (Has("MediaTypeSupport") && dm->dmMediaType != DMMEDIA_TRANSPARENCY && !Has("QWPageInsertSupport")) {
    m->transparencyFlags &= ~3u;
  }
  m->pdlCode = setup->pdlCode;
  m->copies = static_cast<WORD>(m_nCopies);
  // The count goes into the DEVMODE as well as the private data, because both BindPrinterData and
  // InitPage take it from dmCopies.
  dm->dmCopies = static_cast<SHORT>(m_nCopies);
  dm->dmCollate = Bit(m->flags, 7) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  if (dm->dmCollate == DMCOLLATE_FALSE) {
    // Bit 16 follows collation. With collation off it is cleared unless the job needs buffering
    // anyway; with collation on it is set when neither an installed option nor the model itself
    // provides storage.
    if (!CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup)) m->flags &= ~(1u << 16);
  } else if (!Bit(setup->installedOptions, 1) && !Bit(setup->installedOptions, 2) &&
             !CDMConstraint::ModelHasStorage(m_pBase)) {
    m->flags |= 1u << 16;
  }
  if (Feature("ColorUIType") == 2 && Bit(m->duplexFlags, 0)) m->colorReproduction &= ~(1u << 5);
  DestinationRules();
  ApplySecurityWatermarkRules();
  if (Bit(setup->lockFlags, 18)) ApplySecurePrintDefaults(); else ApplySecurityPackageRules();
  UnhookSheet();
  return true;
}

void CControlSetBasic::DestinationRules() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MD_OUTPUT_BIN* bin = BinRecord(m->outputBinIndex);
  const MD_FINISHER* f = BinFinisher(m->outputBinIndex);
  const bool staple = f != nullptr && f->Staple != 0;
  const bool stitch = f != nullptr && f->BookletStitch != 0;
  if (Bit(m->staple, 9)) {
    bool drop = !staple;
    // A booklet with both bits set needs a bin that can stitch, not just one that staples. With
    // m_bOptionKind25or28 set, the bin must also be one of the four listed codes.
    if (Bit(m->bookletFlags, 0) && Bit(m->bookletFlags, 1)) {
      const WORD v = bin != nullptr ? bin->ValueID : 0;
      if (!stitch || (m_bOptionKind25or28 && v != 34 && v != 69 && v != 59 && v != 29)) drop = true;
    }
    // Bits 8 and 9 are cleared and the low byte stays, so 0x203 becomes 0x003 and the position is
    // still there if stapling is switched on again.
    if (drop) m->staple &= ~0x300u;
  }
  if (Bit(m->punch, 15) && (f == nullptr || f->Punch == 0)) m->punch &= ~0x8000u;
  if (Bit(m->flags, 10) && (f == nullptr || f->Offset == 0)) m->flags &= ~(1u << 10);
  if (Has("RotateCollate") && Bit(m->flags, 6)) {
    const WORD v = bin != nullptr ? bin->ValueID : 0, d = bin != nullptr ? bin->Direction : 0;
    // Rotated collation is kept for these pairs of bin code and direction. A missing bin reads as
    // 0 and 0, which is the first pair, so it keeps the setting.
    const bool kept = (v == 0 && d == 0) || (v == 1 && d == 1) || (v == 20 && d == 1) || (v == 45 && d == 2) ||
                      (v == 46 && d == 1);
    if (!kept) m->flags &= ~(1u << 6);
  }
}

// ---- the query of the destination ----

int CControlSetBasic::GetDataById(int id, void* pValue, int query) {
  // An unknown id gives -1, while a wrong query, a null pointer or a bin that is not found gives
  // -2.
  if (id != 5) return -1;
  if (query != 1001 || pValue == nullptr) return -2;
  DWORD wanted = 0;
  std::memcpy(&wanted, pValue, sizeof wanted);
  if (m_pBins == nullptr) LoadOutputBinList();
  for (int i = 0; i < m_nBins; ++i) {
    const MD_OUTPUT_BIN* r = BinRecord(i);
    // pValue carries the bin code in and the list index out. With installed bins of codes 0, 1 and
    // 18, asking for 18 stores 2 and also returns 2. Bins that are not installed are passed over,
    // and on failure the caller's value is unchanged.
    if (r != nullptr && m_pBins[i].bFlag != 0 && r->ValueID == wanted) {
      const DWORD index = static_cast<DWORD>(i);
      std::memcpy(pValue, &index, sizeof index);
      return i;
    }
  }
  return -2;
}

// ---- destruction ----

void CControlSetBasic::OnPageDestroy() {
  // The hook is released first, while the sheet handle and the page's members are still in place.
  ReleaseSheetHook();
  if (m_hSheet != nullptr) ::fsmain::ReleaseSidePanel(m_hSheet);
  m_pPanelDlg = nullptr;
  SetPanel(nullptr);
  // Clearing the flag lets InitPage build the next window from the start, and until then
  // OnSetActive and OnKillActive return early. The bound data pointers are not cleared here.
  m_bInitialized = false;
  m_hPage = nullptr;
}
