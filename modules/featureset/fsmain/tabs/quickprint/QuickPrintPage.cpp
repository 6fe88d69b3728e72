// The Quick Print page in the tabs' page frame: its template, its set-up, activation, leaving and
// the binding of the DEVMODE, its commands, the sheet's procedure while it is active, and the
// settings lock's Unlock button.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "CApiUIManager.h"
#include "CPanelDlg.h"
#include "EditQuickPrintDlg.h"
#include "PanelBinding.h"
#include "QuickPrintPage.h"

#include "EditQuickPrintDlg.h"
#include "QuickSettings.h"
#include "SettingsUnlock.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "devmode/CustomPageSizes.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/sysparams.h"
#include "private_section.h"

using qv::tabs::Bit;

namespace {

constexpr int kPageHelpId = 11138;

// Controls of the template.
constexpr int kApply = 110, kEditProfiles = 1017, kEditQuickPrint = 1018, kProfilesLabel = 1099, kFrame = 1100,
              kProfileList = 1149, kReset = 5124, kUnlock = 9999;

// Locks of the setup block's administrator word.
constexpr DWORD kMonoLock = 0x80, kLayoutFixed = 0x2000, kDuplexLock = 0x4000, kNupLock = 0x8000,
                kSecurityLock = 0x40000, kLeanToneLock = 0x80000, kLocksInForce = 0x100000;

// Slots of the icon row.
enum Slot { kOrientation, kColour, kCollate, kDuplex, kNup, kLeanTone, kStaple, kPunch };

// The buttons the page subclasses: slot of the frame, control.
constexpr int kApplySlot = 0, kResetSlot = 1, kEditSlot = 2, kUnlockSlot = 3;

// Linear search through a handful of values; an empty list gives false.
bool OneOf(int v, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

}  // namespace

CControlSetQuickPrint::CControlSetQuickPrint() : QuickPrintProfiles(kPageHelpId) {
  SetSortOrder(1000);
  SetNominalSize(240, 150);
  m_bLockButtonCommands = true;
}

// The order matters: the page's window goes first, then the wrappers of its layout controls, and
// the two fonts last. WM_SETFONT leaves a font with its creator, so no window may still be using
// one when it is deleted.
CControlSetQuickPrint::~CControlSetQuickPrint() {
  DestroyPageWindow();
  DeleteLayoutControls(&m_tree);
  m_tree.clear();
  m_pReader.reset();
  m_pHandler.reset();
  if (m_hIconFont != nullptr) DeleteObject(m_hIconFont);
  if (m_hUnlockFont != nullptr) DeleteObject(m_hUnlockFont);
}

// ---- template and pointers ----

WORD CControlSetQuickPrint::PageTemplateId() {
  // Only the low byte is kept. The hot key, the Unlock button's height and its language shift all
  // read m_wPageLanguage later, so this has to run before SetUpPage.
  const DWORD language = TakePageLanguage();
  m_wPageLanguage = static_cast<WORD>(language & 0xFF);
  const DWORD major = OsMajor();
  switch (m_wPageLanguage) {
    case 1: case 13: case 41: return 11187;
    case 17: return 11185;
    case 18: return 11186;
    case 192: return 11188;
    case 193: return 11189;
    default:
      // Under major version 10, language 9 gives 11181. Under version 5 the same language gives
      // 11183, and below 5 it gives 11184. A language not listed above, for which
      // GetUILanguageType() is zero, gets 11183 on newer systems too.
      if (major > 5 && (m_wPageLanguage == 9 || GetUILanguageType())) return 11181;
      return major >= 5 ? 11183 : 11184;
  }
}

// Set-up, activation, leaving and binding each call this first and give up when it fails, before
// they touch the section or the DEVMODE.
bool CControlSetQuickPrint::CachePointers() { return TakePrinterPointers(m_pData, m_pDevMode, m_pMain, m_pBase); }

// ---- the custom paper sizes of the printer ----

void CControlSetQuickPrint::LoadCustomSizes() {
  // The three lists are filled side by side in record order, so one index serves them all. The
  // current choice is dropped with them, so that none made from the old list outlives it.
  m_customSizes.clear();
  m_customNames.clear();
  m_customUnits.clear();
  m_pCurrentCustomSize = nullptr;
  for (const CUSTOM_PAGE_SIZE& r : qv::devmode::ReadCustomPageSizes(m_pData)) {
    CustomSize s;
    s.width = r.width;
    s.length = r.length;
    s.metric = r.unit != 0;
    m_customSizes.push_back(s);
    // The record's name may fill its array without a terminator, so the scan stops one character
    // short of the end.
    m_customNames.emplace_back(r.name, strnlen(r.name, sizeof r.name - 1));
    m_customUnits.push_back(r.unit);
  }
}

void CControlSetQuickPrint::TakeCustomPrintSize() {
  const LONG sizes = m_pData->GetModelRecordCount(MDT_MEDIA_SIZE);
  // The size index counts the model's own sizes first and the custom ones after them: with 40
  // model sizes, index 42 is custom size 2. A model size, or a failed count, leaves the section as
  // it is.
  if (sizes < 0 || m_pMain->printSizeIndex < sizes) return;
  const size_t index = static_cast<size_t>(m_pMain->printSizeIndex - sizes);
  SelectCustomSize(static_cast<int>(index));
  // A custom size that is no longer in the list keeps the unit, width, length and name already
  // stored in the section.
  if (index >= m_customSizes.size()) return;
  // Just the low four bits hold the unit here; the rest of the word is preserved.
  m_pMain->customUnit = (m_pMain->customUnit & ~0xFu) | (m_customUnits[index] & 0xFu);
  m_pMain->customWidth = m_customSizes[index].width;
  m_pMain->customLength = m_customSizes[index].length;
  // The zero fill supplies the terminator, because string::copy writes none and is held to one
  // byte less than the field.
  std::memset(m_pMain->customName, 0, sizeof m_pMain->customName);
  m_customNames[index].copy(m_pMain->customName, sizeof m_pMain->customName - 1);
  m_pMain->customIndex = static_cast<WORD>(index);
}

// ---- rules of activation ----

void CControlSetQuickPrint::ApplyOutputBinFlags() {
  // Without a bin record both flags stay as they were. A finisher's direction outranks the bin's
  // own for bit 12, while bit 19 looks at the bin alone: it is set just when ValueID and Direction
  // are both 0. OnSetActive tests bit 19 right after this call.
  if (!LoadOutputBinRecord()) return;
  const MD_OUTPUT_BIN* bin = OutputBinCopy();
  const bool finisher = bin->Finisher != 0 && LoadFinisherRecord();
  const SHORT direction = finisher ? FinisherCopy()->Direction : bin->Direction;
  if (direction == 2) m_pMain->flags |= 0x1000u; else m_pMain->flags &= ~0x1000u;
  if (bin->ValueID != 0 || bin->Direction != 0) m_pMain->flags &= ~0x80000u; else m_pMain->flags |= 0x80000u;
}

void CControlSetQuickPrint::ApplyDuplexUnitRules() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // Bit 0 of duplexFlags is two-sided printing itself; bit 3 says it can be used, as set from
  // CanUseDuplex(). The rules here only take settings away and never switch one on.
  const bool standard = Has("DuplexStandard"), optional = Has("DuplexSupport");
  // Models with the soft booklet leave here without a change to bookletFlags. With no duplex unit
  // at all both bits go; with one, bit 0 goes only when bit 3 is clear.
  if (Has("SoftBookletSupport")) {
    if (!standard && !optional) {
      m->duplexFlags &= static_cast<WORD>(~0x9u);
    } else if (!Bit(m->duplexFlags, 3)) {
      m->duplexFlags &= static_cast<WORD>(~0x1u);
    }
    return;
  }
  auto duplexOff = [m] { m->duplexFlags &= static_cast<WORD>(~0x1u); };
  auto bookletOff = [m] { m->bookletFlags &= static_cast<WORD>(~0x1u); };
  // An optional unit counts only when installed option bit 0 is set, so a stored bit 3 alone does
  // not make two-sided printing usable.
  const bool installed = standard || Bit(m_pSetup->installedOptions, 0);
  const bool usable = installed && Bit(m->duplexFlags, 3);
  const bool bookletKept = Bit(m->bookletFlags, 1);
  if (standard || optional) {
    if (!Has("BookletSupport")) {
      if (!usable) duplexOff();
    } else if (usable) {
      // With a usable unit the booklet bit survives only if bit 1 is set and two-sided printing is
      // off: bookletFlags 0x3 becomes 0x2 when duplexFlags bit 0 is set, and stays 0x3 otherwise.
      if (!bookletKept || Bit(m->duplexFlags, 0)) bookletOff();
    } else {
      duplexOff();
      if (!bookletKept) bookletOff();
    }
  } else if (Has("BookletSupport") && !bookletKept) {
    bookletOff();
  }
}

// ---- set-up ----

bool CControlSetQuickPrint::SetUpPage() {
  // Runs once for each page window; OnPageDestroy clears the flag so that a new window is set up
  // again.
  if (m_bInitialized) return true;
  // Nothing has been changed yet at this point. After a failure m_bInitialized stays false, and
  // activation and leaving then do nothing.
  if (m_hPage == nullptr || !CachePointers() || GetOptionTable() == nullptr) return false;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = m_pSetup;
  // Bit 14 is the duplex lock. While it is set, duplexChosen records that two-sided printing was
  // on; without the lock the record is cleared.
  if (Bit(setup->lockFlags, 14)) {
    if (Bit(m->duplexFlags, 0)) m->duplexChosen = 1;
  } else {
    m->duplexChosen = 0;
  }
  // The count is read as signed, so a stored 0x8000 or more is taken as negative and becomes 1 in
  // both the section and the public DEVMODE.
  if (static_cast<SHORT>(m->copies) < 0) {
    m->copies = 1;
    m_pDevMode->dmCopies = 1;
  }
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  m_hSheet = host != nullptr ? host->GetSheetWindow() : nullptr;
  m_pPanelDlg = ::fsmain::AttachSidePanel(m_hPage, m, m_pCollection);
  SetPanel(m_pPanelDlg);
  m_pProfilePanel = m_pBinPanel = m_pPanelDlg;
  // A colour model counts as colour unless it has the MonochromeOnly feature and installed option
  // bit 10 is set.
  m_bColourAvailable = Has("ColorPrinter") && !(Has("MonochromeOnly") && Bit(setup->installedOptions, 10));

  static const LOCALIZE_CONTROL_ENTRY kTexts[] = {
      {kEditQuickPrint, 5930}, {kReset, 5903}, {kEditProfiles, 5901}, {kProfilesLabel, 5900}, {kApply, 919}};
  LocalizeControls(m_hPage, kTexts, static_cast<int>(std::size(kTexts)), nullptr, 0);
  if (m_wPageLanguage == 9) m_nApplyHotKey = 'P';
  InitCommonControls();

  m_bSaveAllowed = m_pData->IsSaveAllowed();
  m_bDocumentMode = host != nullptr && host->GetPageFlag() != 0;
  m_bResetAllowed = m_bDocumentMode || m_bSaveAllowed || IsWindows2000();
  m_bInitialized = true;

  Subclass(kApplySlot, kApply);
  if (m_bDocumentMode) Subclass(kResetSlot, kReset);
  Subclass(kEditSlot, kEditQuickPrint);
  m_bStapleType = OneOf(Feature("QWStapleType"), {3, 4, 5});
  m_bInstalledStapleBin = InstalledStapleBin();
  m_bInstalledPunchBin = InstalledPunchBin();
  m_nCurrentBin = m->outputBinIndex;
  // Bin index 0 leaves the choice to ChooseFinishingBins. m_nCurrentBin has already taken the
  // index as it stood before that choice.
  if (m->outputBinIndex == 0) ChooseFinishingBins(0);

  BuildIconBar();
  // The Reset button below compares the shown groups only.
  quickprint::GetShownGroups(m_tree, m_shownGroups);

  const bool editHidden = m_bDocumentMode || (setup->lockFlags & kLayoutFixed) != 0;
  ShowWindow(GetDlgItem(m_hPage, kEditQuickPrint), editHidden ? SW_HIDE : SW_SHOW);
  // Disabled as well as hidden, because a hidden button can still answer its mnemonic key.
  Enable(kEditQuickPrint, !editHidden);

  if (GetOptionList()) {
    // The administrator's monochrome lock holds only while the section's unlocked word is 0, so a
    // page opened after an unlock does not force the mode again.
    const bool monoLocked = (setup->lockFlags & kMonoLock) != 0 && m->unlocked == 0;
    if (monoLocked && (m->colorMode & 0x7) != 2) ApplyForcedMonochrome();
    if ((Has("MonochromeOnly") && Bit(setup->installedOptions, 10)) || (m_bColourAvailable && monoLocked)) {
      // The mode is in the low three bits and 2 is monochrome; the other bits survive. A colorMode
      // of 0x0009 becomes 0x000A.
      m->colorMode = static_cast<WORD>((m->colorMode & ~0x7u) | 2u);
    }
    ApplySettingRules();
    if ((setup->lockFlags & kSecurityLock) != 0) ApplySecurePrintDefaults();
  }
  // Whether the Unlock button can lift the locks does not hang on the option list.
  m_bHasStoredPassword = HasStoredPassword("IDTPassword") ? 1 : 0;

  SetUpProfileList();

  if (Has("HideLeanTone") || !Has("ColorPrinter")) {
    ShowWindow(GetDlgItem(m_hPage, 1084), SW_HIDE);
    Enable(1084, false);
  }
  // ApplyDuplexUnitRules relies on this bit at each activation: while it is clear, a model with a
  // duplex unit loses two-sided printing.
  if (CanUseDuplex()) m->duplexFlags |= 0x8u; else m->duplexFlags &= static_cast<WORD>(~0x8u);

  EnsureClientProfileValues();
  PlaceResetButton();
  CompactPage();
  // Must come before UpdateUnlockButton, which decides from m_shownGroups whether a locked setting
  // is visible.
  quickprint::GetShownGroups(m_tree, m_shownGroups);
  UpdateUnlockButton();
  ReLayOutDlgControls(m_hPage, kPageHelpId);
  return true;
}

void CControlSetQuickPrint::PlaceResetButton() {
  // Reset exists for the user in document mode only. Otherwise it is hidden and Edit Quick Print
  // slides into its place.
  if (m_bDocumentMode) {
    ShowWindow(GetDlgItem(m_hPage, kReset), SW_SHOW);
    UpdateResetButton();
    return;
  }
  ShowWindow(GetDlgItem(m_hPage, kReset), SW_HIDE);
  Enable(kReset, false);
  RECT reset{}, edit{};
  if (DialogUtil::GetControlRect(m_hPage, kReset, &reset) && DialogUtil::GetControlRect(m_hPage, kEditQuickPrint, &edit)) {
    // The shift is relative: with Reset at 20 and Edit Quick Print at 120 the button moves by
    // -100. If either rectangle cannot be read, it stays where it is.
    DialogUtil::MoveControl(m_hPage, kEditQuickPrint, reset.left - edit.left, 0);
  }
}

void CControlSetQuickPrint::CompactPage() {
  // Closes the gap an empty icon row leaves, but only in document mode or with the layout fixed.
  // Otherwise Edit Quick Print is still shown above the profiles and the space is needed.
  if (!quickprint::IsIconBarEmpty(m_tree)) return;
  const DWORD locks = m_pSetup->lockFlags;
  const bool fixed = (locks & kLayoutFixed) != 0;
  if (!m_bDocumentMode && !fixed) return;
  // An empty row has no Unlock button either (it is made for a shown locked setting only): the
  // profiles move up whatever locks and password there are.
  RECT top{};
  int dy = 0;
  if (m_bDocumentMode) {
    ShowWindow(GetDlgItem(m_hPage, kReset), SW_HIDE);
    Enable(kReset, false);
    ShowWindow(GetDlgItem(m_hPage, kFrame), SW_HIDE);
    RECT seven{0, 7, 0, 7};
    // Turns 7 vertical dialog units into pixels for the page's font, so that the gap above the
    // profiles label follows the font size.
    MapDialogRect(m_hPage, &seven);
    if (DialogUtil::GetControlRect(m_hPage, kProfilesLabel, &top)) dy = seven.top - top.top;
  } else {
    RECT reset{};
    if (DialogUtil::GetControlRect(m_hPage, kFrame, &top) && DialogUtil::GetControlRect(m_hPage, kReset, &reset)) {
      // The frame goes to 7 pixels below Reset's top edge: with Reset at 60 and the frame at 180,
      // dy is 60 + 7 - 180 = -113.
      dy = reset.top + 7 - top.top;
    }
  }
  // The controls only ever move up. A rectangle that could not be read leaves dy at 0, and nothing
  // moves.
  if (dy >= 0) return;
  for (int id : {kFrame, kProfilesLabel, kProfileList, kEditProfiles, kApply}) DialogUtil::MoveControl(m_hPage, id, 0, dy);
}

// ---- activation and leaving ----

void CControlSetQuickPrint::OnSetActive() {
  // Runs at each activation and again after a successful unlock, so every step has to bear
  // repetition. Many steps read flags that earlier ones have just written; check both sides before
  // changing the order.
  if (!m_bInitialized || !CachePointers()) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = m_pSetup;
  m_bPainted = false;
  HookSheet(&CControlSetQuickPrint::SheetWindowProc);
  // The lists must be loaded before TakeCustomPrintSize indexes them and before the paper flag
  // below tests whether they are empty.
  LoadCustomSizes();
  TakeCustomPrintSize();
  KeepDuplexMemory(m);
  if (m_pPanelDlg != nullptr) m_bPanelShown = m_pPanelDlg->IsShown();
  if (m_customSizes.empty()) m->paperFlags &= ~0x10u; else m->paperFlags |= 0x10u;
  ApplySettingRules();
  ApplyCollateRule();
  // Bit 7 is collating, which OnKillActive copies to the public DEVMODE. Placed after
  // ApplyCollateRule, bit 28 has the last word over that rule.
  if (Bit(m->flags, 28)) m->flags |= 0x80u | 0x8000u;
  ApplyOutputBinFlags();
  // A three-way answer: 2 sets the flag, 0 clears it, and any other value keeps what the section
  // holds.
  switch (RulePrivateFlag08()) {
    case 2: m->flags |= 0x8u; break;
    case 0: m->flags &= ~0x8u; break;
    default: break;
  }
  // Overrides the rule above. Bit 19 is fresh from ApplyOutputBinFlags, so that call has to stay
  // ahead of this test.
  if (Bit(m->flags, 19) || Has("QWPageInsertSupport")) m->flags &= ~0x8u;
  if (Has("ManualDuplexSupport")) {
    // Models with manual duplex lose bit 0 and skip the unit rules; all others lose bit 1 instead.
    m->duplexFlags &= static_cast<WORD>(~0x1u);
  } else if (Has("SoftBookletSupport")) {
    m->duplexFlags &= static_cast<WORD>(~0x2u);
    if (Booklet()) {
      m->duplexFlags |= 0x1u;
      // A booklet is bound with value 3, the short edge, and the top two bits are kept: 0x8002
      // becomes 0x8003. The unit rules that follow can still take two-sided printing away if the
      // unit is not usable.
      m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
    }
    ApplyDuplexUnitRules();
  } else {
    m->duplexFlags &= static_cast<WORD>(~0x2u);
    ApplyDuplexUnitRules();
  }
  if (setup->pdlCode == 7 || (m->finishingEdge & 0x200u) != 0) m->flags &= ~quickprint::kRotated;
  ApplyPrintModeRules(m_pData, m);
  // Read after ApplyPrintModeRules, so that the check mark follows the section as those rules
  // leave it.
  m_bLeanToneChecked = quickprint::LeanToneLevel(m) != 0;
  UpdateLeanToneState();
  ApplyPrintModeQuality(setup, m);
  quickprint::ApplyLayoutOrder(m);
  if (setup->pdlCode == 4) {
    m_pDevMode->dmCopies = 1;
    m->copies = 1;
  }
  // OnKillActive stores the set-up's code in the section, so a difference here means that the code
  // has changed since the section was last left. The quality rules are then applied afresh and
  // colour correction goes back to 1 in its low four bits.
  if (m->pdlCode != setup->pdlCode) {
    ApplyQualityModeRules();
    m->colorCorrection = (m->colorCorrection & ~0xFu) | 1u;
    m->colorAdjustOptions &= ~1u;
  }
  if (Has("ManualDuplexSupport") && m_pData->IsPrinterDataReadOnly()) m->duplexFlags &= static_cast<WORD>(~0x2u);
  if (m_pData->IsUniversalDriver()) {
    DWORD first = 0;
    // Either the stored QvQPDefault value of 1 or lock bit 10 asks for this. The first paper size
    // replaces the current one only if the sources load and the custom size does not fit.
    const bool quickFirst = (ReadDword("QvQPDefault", &first) && first == 1) || (setup->lockFlags & 0x400u) != 0;
    if (quickFirst && LoadMediaSources() && !CustomSizeFitsSource()) {
      m->printSizeIndex = 0;
      m->scaleInfo &= ~0x80000000u;
      if (m_pPanelDlg != nullptr) m_pPanelDlg->LoadPaperSizes();
      // The paper size has just changed, so whether two-sided printing can be used is asked again.
      if (CanUseDuplex()) m->duplexFlags |= 0x8u; else m->duplexFlags &= static_cast<WORD>(~0x8u);
    }
  }
  // BindPrinterData raises m_bBound, so the panel takes over the bound layout once, at the first
  // activation after a binding.
  if (m_bBound && m_pPanelDlg != nullptr) m_pPanelDlg->ShowBoundLayout(m_pData, m->pagesPerSheet);
  m_bBound = false;
  m_bInstalledStapleBin = InstalledStapleBin();
  m_bInstalledPunchBin = InstalledPunchBin();
  m_nCurrentBin = m->outputBinIndex;
  if (m->outputBinIndex == 0) ChooseFinishingBins(0);
  // Activation can only remove the Unlock button. It is made by UpdateUnlockButton, at set-up or
  // after Edit Quick Print.
  if ((setup->lockFlags & kLocksInForce) == 0) DestroyUnlockButton();
  m_bSaveAllowed = m_pData->IsSaveAllowed();
  DisableWhenSaveRefused();
  EnsureClientProfileValues();
  BindProfileStore();
  RefreshProfileList();
  if (m_bDocumentMode) UpdateResetButton();
  ShowSettingsInPanel();
  if (m_pPanelDlg != nullptr) m_pPanelDlg->RefreshView();
  // None of these ids is among those DisableWhenSaveRefused disables, so enabling them does not
  // undo it.
  for (int id : {5116, 1457, 5115, 5117, 5118, 50001}) Enable(id, true);
  for (int slot = 0; slot < 8; ++slot) InvalidateRect(m_hPage, &m_hover.rect[slot], TRUE);
  UpdateWindow(m_hPage);
  ::fsmain::ShowSidePanelButton(m_hPage);
}

void CControlSetQuickPrint::DisableWhenSaveRefused() {
  if (m_bSaveAllowed) return;
  for (int id : {1929, 1084, 1010, kEditProfiles, kApply, kProfilesLabel, kProfileList, kFrame, kEditQuickPrint}) {
    Enable(id, false);
  }
  m_bResetPending = false;
}

bool CControlSetQuickPrint::OnKillActive() {
  // False tells the caller that the page was never set up; OnSheetCommand makes use of that answer
  // for the About button.
  if (!m_bInitialized) return false;
  m_bPainted = false;
  if (!CachePointers()) return true;
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = m_pSetup;
  ApplySettingRules();
  ResolveCoverVsNup(setup, m, Booklet());
  ResetPosterOnConflict(setup, m);
  // Remembered for the next activation, which compares it with the set-up's code to notice a
  // change.
  m->pdlCode = setup->pdlCode;
  const bool collate = Bit(m->flags, 7);
  m_pDevMode->dmCollate = collate ? 1 : 0;
  // Bit 16 is set when collating is on and the printer has neither of installed options 1 and 2
  // nor storage of its own. It is cleared only when collating is off and no other setting needs
  // buffering; in the remaining cases it keeps its value.
  if (collate && !Bit(setup->installedOptions, 1) && !Bit(setup->installedOptions, 2) &&
      !CDMConstraint::ModelHasStorage(m_pBase)) {
    m->flags |= 0x10000u;
  } else if (!collate && !CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup)) {
    m->flags &= ~0x10000u;
  }
  if (Feature("ColorUIType") == 2 && Bit(m->duplexFlags, 0)) m->qualityFlags &= ~(1u << 5);
  ApplySecurityWatermarkRules();
  if ((setup->lockFlags & kSecurityLock) != 0) ApplySecurePrintDefaults(); else ApplySecurityPackageRules();
  // More than one page per sheet and the security package exclude each other; the page count wins.
  if (m->pagesPerSheet > 1) qv::tabs::SwitchSectionOff(m_pData, PRIVATE_DATA_ID_SECURITYPKG, 20);
  UnhookSheet();
  return true;
}

// ---- binding ----

void CControlSetQuickPrint::BindPrinterData(CApiPrinterData*) {
  // Carries the public DEVMODE fields over into the private section, which the page works from.
  // The parameter is not used: the pointers come from CachePointers.
  if (!CachePointers()) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = m_pSetup;
  DEVMODEW* dm = m_pDevMode;
  const BYTE type = setup->pdlCode;
  // dmDuplex means something only when dmFields announces it.
  if ((dm->dmFields & DM_DUPLEX) != 0) {
    if (dm->dmDuplex == DMDUP_SIMPLEX) {
      if (!OneOf(type, {1, 2, 4, 7})) {
        // For these types a public one-sided setting switches the private one off, unless
        // RulePrivateFlag80 objects. For types 1, 2, 4 and 7 the private bit is left alone and may
        // instead be written back to dmDuplex below.
        if (!RulePrivateFlag80(m_pBase, m, setup)) m->duplexFlags &= static_cast<WORD>(~0x1u);
      } else {
        const BYTE* bin = m_pData->GetCurrentOutputBin();
        MD_OUTPUT_BIN record{};
        if (bin != nullptr) std::memcpy(&record, bin, sizeof record);
        if (Bit(setup->installedOptions, 1) || Bit(setup->installedOptions, 2) ||
            CDMConstraint::ModelHasStorage(m_pBase) || (!Bit(m->mailbox, 12) && bin != nullptr && record.ValueID == 18)) {
          const bool buffered = CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup);
          // With duplexFlags 0x9, a binding of 0x8002 and no buffering, dmDuplex becomes 2; the
          // mask drops the top two bits. One-sided or buffered jobs get 1.
          dm->dmDuplex = Bit(m->duplexFlags, 0) && !buffered ? static_cast<SHORT>(m->duplexBinding & 0x3FFF) : 1;
        }
      }
    } else if (dm->dmDuplex == DMDUP_VERTICAL || dm->dmDuplex == DMDUP_HORIZONTAL) {
      // The public values name the flip: 2 the long edge, 3 the short one.
      m->duplexFlags |= 0x9u;
      // The top two bits of the binding are kept: 0x4002 with a public value of 3 becomes 0x4003.
      // Bit 3 is set together with bit 0 above because the unit rules would otherwise switch
      // two-sided printing off again.
      m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | static_cast<WORD>(dm->dmDuplex));
    }
  }
  if (type == 7) {
    m->flags &= ~quickprint::kRotated;
    if (m_bColourAvailable) m->colorMode &= static_cast<WORD>(~0x7u);
    // Asked while bookletFlags still has its bits; they are cleared after this block whatever the
    // answer.
    if (Booklet()) {
      m->pagesPerSheet = 1;
      m_pSetup->vpdlOptions = static_cast<WORD>(m_pSetup->vpdlOptions & ~0x8000u);
      m->layoutOrder = 12;
      m->layoutFlags &= ~0x9u;
    }
    m->bookletFlags &= static_cast<WORD>(~0x3u);
  }
  if (m_pPanelDlg != nullptr && m_pPanelDlg->IsShown()) {
    m_pPanelDlg->UpdateOrientation(dm->dmOrientation, false);
    m_pPanelDlg->UpdateCopies(dm->dmCopies, false);
    // The panel takes 0 for one-sided and otherwise the binding without its top two bits.
    m_pPanelDlg->UpdateDuplex(Bit(m->duplexFlags, 0) ? (m->duplexBinding & 0x3FFF) : 0, false);
    m_pPanelDlg->UpdateN_Up(m->pagesPerSheet);
    DWORD layout = qv::tabs::kOneTile;
    qv::tabs::ReadSection(m_pData->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &layout);
    m_pPanelDlg->UpdatePoster(layout);
    m_pPanelDlg->LoadPaperSizes();
    m_pPanelDlg->RefreshView();
    if (!m_pData->IsUniversalDriver()) m_pPanelDlg->UpdateOverlayIcon();
  }
  TakeDeleteMarker();
  const LONG types = m_pData->GetModelRecordCount(MDT_MEDIA_TYPE);
  for (LONG i = 0; i < types; ++i) {
    const auto* r = reinterpret_cast<const MD_MEDIA_TYPE*>(m_pData->GetModelRecord(MDT_MEDIA_TYPE, static_cast<WORD>(i)));
    // The public field names a type by its ValueID while the section stores its position in the
    // model's table. Without a match the old index stays; with duplicates the last one wins.
    if (r != nullptr && static_cast<DWORD>(r->ValueID) == dm->dmMediaType) m->mediaTypeIndex = static_cast<WORD>(i);
  }
  m_bBound = true;
}

// ---- commands ----

void CControlSetQuickPrint::OnPageCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED) return;
  switch (id) {
    case kReset: OnResetButton(); break;
    case kApply: OnApplyProfile(); break;
    case kEditProfiles: OnEditProfiles(false); break;
    case kEditQuickPrint:
      OnEditQuickPrint();
      // The panel's profile display is touched only once the page has been painted.
      if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
      break;
    default: break;
  }
  // Reached after every click, handled above or not.
  TakeUpdateMarker();
}

void CControlSetQuickPrint::ButtonAction(int id) {
  switch (id) {
    case kApply: OnApplyProfile(); break;
    case kReset: OnResetButton(); break;
    case kEditQuickPrint: OnEditQuickPrint(); break;
    case kUnlock:
      // Running the activation again applies the rules and refreshes the page with the locks
      // lifted. A cancelled or wrong password leaves the page as it is.
      if (OnUnlockButton(m_hUnlock)) OnSetActive();
      break;
    default: break;
  }
}

void CControlSetQuickPrint::OnNotifyMessage(WPARAM, const NMHDR* hdr) {
  if (hdr != nullptr && hdr->idFrom == kProfileList) OnProfileListNotify(hdr);
}

// True means that the message is answered and *result holds the answer; false leaves it to the
// frame. The mouse and hot key cases act and still return false, so their normal handling goes on.
bool CControlSetQuickPrint::PageMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (msg) {
    case WM_CTLCOLORSTATIC: {
      const auto control = reinterpret_cast<HWND>(lParam);
      const int id = GetDlgCtrlID(control);
      if (!OneOf(id, {1457, 5115, 5116, 5117, 5118, 50001, 50002, 50003})) return false;
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      // Answering this message replaces the dialog's own colouring, so the grey of a disabled
      // label has to be chosen here. The null brush and transparent mode let the page's background
      // show through.
      SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      *result = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      return true;
    }
    case WM_MOUSEMOVE:
      TrackProfileDrag(lParam);
      // The coordinates are signed: with the mouse captured, a point left of the page arrives as
      // 0xFFFB and must be read as -5, not 65531.
      m_hover.Track(m_hPage, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return false;
    case WM_LBUTTONUP:
      DropProfiles(lParam);
      return false;
    case WM_HOTKEY:
      OnApplyHotKey(lParam);
      return false;
    default: return false;
  }
}

void CControlSetQuickPrint::OnPageDestroy() {
  // The sheet's hook is released first, while the panel pointer that its messages use is still
  // set.
  ReleaseSheetHook();
  DestroyUnlockButton();
  // The icons' windows go with the page: their wrappers are emptied without a second destroy.
  DeleteLayoutControls(&m_tree);
  m_bInitialized = false;
  m_hPage = nullptr;
  m_pPanelDlg = m_pProfilePanel = m_pBinPanel = nullptr;
  SetPanel(nullptr);
}

void CControlSetQuickPrint::OnEditQuickPrint() {
  const bool changed = runEditQuickPrint
                           ? runEditQuickPrint(*this)
                           : RunEditQuickPrint(m_hPage, Section(), m_pCollection, &m_tree) == 1;
  // After a cancel the row, the shown groups and the Unlock button stay as they are. After a
  // change the groups are read again before the button is reconsidered, since it depends on them.
  if (!changed) return;
  ShowIconBar();
  quickprint::GetShownGroups(m_tree, m_shownGroups);
  UpdateUnlockButton();
  UpdateWindow(m_hPage);
}

// ---- the sheet's procedure while the page is active ----

LRESULT CControlSetQuickPrint::SheetWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window property holds an untyped pointer to the frame class, so it is cast back to exactly
  // that class before the dynamic cast. Another kind of page, or none, gives null and the answer
  // 0.
  auto* page = dynamic_cast<CControlSetQuickPrint*>(static_cast<TabPageFrame*>(GetPropW(hWnd, kTabProperty)));
  if (page == nullptr) return 0;
  LRESULT answer = 0;
  // An exception must not travel out through the window manager's call, so it ends here with the
  // answer 0.
  try {
    if (page->SheetMessage(msg, wParam, lParam, &answer)) return answer;
  } catch (...) {
    return 0;
  }
  const WNDPROC before = page->m_pfnSheetProc;
  // The comparison keeps the procedure from calling itself without end, should it ever be recorded
  // as its own predecessor.
  return before != nullptr && before != &CControlSetQuickPrint::SheetWindowProc
             ? CallWindowProcW(before, hWnd, msg, wParam, lParam)
             : 0;
}

bool CControlSetQuickPrint::SheetMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  CPanelDlg* panel = m_pPanelDlg;
  *answer = 1;
  switch (msg) {
    case WM_COMMAND: return OnSheetCommand(wParam, lParam);
    case WM_HELP: return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kPageHelpId), true;
    case WM_CONTEXTMENU: return CallSmallHelp(reinterpret_cast<HWND>(wParam), kPageHelpId), true;
    case WM_MOVE:
      if (panel != nullptr && panel->IsShown()) panel->FollowSheet();
      return false;
    case WM_EXITSIZEMOVE:
      // The panel follows the sheet during the drag and is redrawn once, when the drag ends.
      if (panel != nullptr) panel->RefreshView();
      return false;
    default: return false;
  }
}

bool CControlSetQuickPrint::OnSheetCommand(WPARAM, LPARAM lParam) {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  const auto control = reinterpret_cast<HWND>(lParam);
  // Commands from menus and accelerators carry no control handle and are not answered here.
  if (host == nullptr || control == nullptr) return false;
  if (control == host->GetPanelButton()) {
    // A generic model and a sheet without its panel have nothing to show.
    if (m_pPanelDlg != nullptr && !IsGenericModel()) {
      ::fsmain::SwitchSidePanel(m_hSheet);
      m_bPanelShown = m_pPanelDlg->IsShown();
      // The click may move the focus into the panel; it is put back on the button, which can then
      // be pressed again from the keyboard.
      SetFocus(control);
    }
    return true;
  }
  const bool leaving = (control == host->GetActiveProfileButton() && host->GetActiveTabId() == CONTROLSET_TITLE_QUICKPRINT);
  // Leaving through the profile button runs the same closing rules as a change of tab, so the
  // section is consistent before the command goes further.
  if (leaving) OnKillActive();
  // The command is swallowed only if OnKillActive refuses, which it does for a page that was not
  // set up.
  if (control == host->GetActiveAboutButton()) return !OnKillActive();
  return false;
}

// ---- the settings lock ----

bool CControlSetQuickPrint::ShownSettingLocked() {
  // A lock counts only if its icon is in the row, so an administrator's lock on a setting not
  // shown never brings up the Unlock button. The colour lock also needs a nonzero GetStateFlag().
  const DWORD locks = m_pSetup->lockFlags;
  if ((locks & kDuplexLock) != 0 && Has("DuplexSupport") && m_shownGroups[kDuplex] != 0) return true;
  if ((locks & kMonoLock) != 0 && Has("ColorPrinter") && m_shownGroups[kColour] != 0 && GetStateFlag() != 0) return true;
  if ((locks & kLeanToneLock) != 0 && LeanToneAvailable() && m_shownGroups[kLeanTone] != 0) return true;
  return (locks & kNupLock) != 0 && m_shownGroups[kNup] != 0;
}

void CControlSetQuickPrint::UpdateUnlockButton() {
  if (m_hPage == nullptr || m_pSetup == nullptr || m_pData == nullptr) return;
  // The button needs all three: a stored password, a row with icons and a visible locked setting.
  // When one is missing an existing button is removed; when all hold, an existing button is kept.
  const bool wanted = fsmain::HasSettingsPassword(m_pData) && !quickprint::IsIconBarEmpty(m_tree) && ShownSettingLocked();
  if (!wanted) {
    DestroyUnlockButton();
    return;
  }
  if (m_hUnlock != nullptr) return;
  RECT page{}, reset{};
  GetClientRect(m_hPage, &page);
  // Reset lends its size even when it is hidden, because a hidden window keeps its rectangle.
  if (!DialogUtil::GetControlRect(m_hPage, kReset, &reset)) return;
  const int w = reset.right - reset.left, h = reset.bottom - reset.top;
  // Counts button widths from the right edge: with a page 400 wide and Reset 90 wide, 1 puts the
  // left edge at 300 and 2 puts it at 200.
  const int n = GetStateFlag() == 0 && (m_pSetup->lockFlags & kLayoutFixed) != 0 ? 1 : 2;
  // Measured up from the bottom of the page and held at 0: a page 240 high gives 240 - 249 = -9,
  // so the button sits at the top.
  const int y = page.bottom - (m_wPageLanguage == 17 ? 233 : 249);
  WCHAR caption[33] = {};
  m_pData->GetString(8034, caption, 32, nullptr, false, 0);
  m_hUnlock = CreateWindowExW(0, u"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, page.right - (w + 10) * n,
                              std::max(y, 0), w, h, m_hPage, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUnlock)),
                              nullptr, nullptr);
  if (m_hUnlock == nullptr) return;
  // Made when the page opens or after Edit Quick Print, the button has one place, widened for the
  // longer texts of some languages.
  ShiftControlsForLanguage(m_wPageLanguage, m_hPage, m_hUnlock);
  // Made once and kept for later Unlock buttons; the destructor deletes it, not
  // DestroyUnlockButton.
  if (m_hUnlockFont == nullptr) m_hUnlockFont = fsmain::CreateLockButtonFont(m_hPage, fsmain::SelectLockButtonFont(m_pData));
  SendMessageW(m_hUnlock, WM_SETFONT, reinterpret_cast<WPARAM>(m_hUnlockFont), TRUE);
  Subclass(kUnlockSlot, kUnlock);
}

void CControlSetQuickPrint::DestroyUnlockButton() {
  // The button is a child of the page and may already have gone with it, hence the IsWindow test.
  // Clearing the handle is what lets UpdateUnlockButton make a new one.
  if (m_hUnlock != nullptr && IsWindow(m_hUnlock)) DestroyWindow(m_hUnlock);
  m_hUnlock = nullptr;
}

bool CControlSetQuickPrint::OnUnlockButton(HWND hControl) {
  // Accepts only the page's current Unlock button, and only while a password is stored.
  if (hControl == nullptr || hControl != m_hUnlock || m_pSetup == nullptr || !StoredPasswordFound()) return false;
  TabPageFrame::UnlockDialog dialog;
  if (runUnlockDialog) dialog = [this](fsmain::PasswordText* typed) { return runUnlockDialog(*this, typed); };
  const bool unlocked = ConfirmSettingsPassword(m_pMain, dialog);
  // No typed password stays in the setup block, whatever the outcome.
  std::fill_n(static_cast<volatile char*>(m_pSetup->szLockPasswordEntered), sizeof m_pSetup->szLockPasswordEntered, 0);
  // After a cancel or a wrong password the button and all locks remain, and the user can try
  // again.
  if (!unlocked) return false;
  DestroyUnlockButton();
  if (GetStateFlag() == 0) m_bOwnUnlocked = true;
  OpenSettingsLocks(m_pMain, true);
  // The monochrome lock is cleared in the set-up block as well; otherwise ShownSettingLocked would
  // still count it and bring the Unlock button back.
  m_pSetup->lockFlags &= ~kMonoLock;
  m_pSetup->guiLock &= ~(1u << 1);
  for (int id : {1476, 1460, 1065, 1461, 1462, 1128}) Enable(id, true);
  return true;
}
