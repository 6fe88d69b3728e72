// What the Layout page's controls do to the settings: pages per sheet with their order,
// borders and the turned sheet; booklet with its binding edge and output bin; poster printing
// and what a poster excludes; scaling with its filters and steps; the gutter and poster
// settings dialogs; and the fit percentages stored when the page is left.
#include <algorithm>
#include <cstring>

#include "AdvLayoutDlg2.h"
#include "CAdvPosterDlg.h"
#include "CControlSetLayout2.h"
#include "CPanelDlg.h"
#include "DialogFields.h"
#include "LayoutValues.h"
#include "PrintSizeFit.h"
#include "TabSections.h"
#include "printer_setup.h"
#include "private_section.h"

using qv::tabs::Bit;
using namespace layout_id;

namespace {

// Copies byte by byte with no code page conversion, so only ASCII text comes through unchanged.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The print sizes a booklet can be made of: Letter, A4, A5, B5 (JIS), B5 (ISO), Statement.
bool BookletSize(WORD textId) {
  return textId == 380 || textId == 385 || textId == 386 || textId == 389 || textId == 391 || textId == 489;
}

}  // namespace

// ---- controls and groups ----

void CControlSetLayout2::EnableBookletGroup(bool on) {
  Enable(kBooklet, on);
  Enable(kBookletFrame, on);
  // Switching the group on leaves the two binding buttons as they are, because they depend on
  // whether the booklet is chosen and not just on whether it is possible. The caller sets them
  // after this call.
  if (!on) {
    Enable(kLeftBinding, false);
    Enable(kRightBinding, false);
  }
  SetPicture(0, on ? 0 : 1);
}

// Switching on wakes the check box and picture only; the count, border and order controls need
// their own EnableMultipleControls(true). Switching off takes them all down together.
void CControlSetLayout2::EnableMultipleGroup(bool on) {
  Enable(kMultiple, on);
  SetPicture(1, on ? 0 : 1);
  if (!on) EnableMultipleControls(false);
}

// The lock works differently in the two directions: a locked setting refuses to be switched on,
// while switching off still goes through, apart from the page count list handled at the end.
void CControlSetLayout2::EnableMultipleControls(bool on) {
  const bool locked = MultipleLock();
  if (on) {
    if (locked) return;
    for (int id : {kPagesCaption, kPages, kBorders, kOrderCaption, kOrder}) Enable(id, true);
    return;
  }
  for (int id : {kPagesCaption, kBorders, kOrderCaption, kOrder}) Enable(id, false);
  // Only the count is locked on: it stays to be seen and chosen among the counts above one.
  const bool countLockedOn = m_pMain != nullptr && !Bit(m_pMain->bookletFlags, 0) && locked && m_pMain->pagesPerSheet > 1;
  if (!countLockedOn) Enable(kPages, false);
}

// Switching scaling off also puts the percentage back to 100 in the box, the settings and the spin
// control. The earlier value is not kept, so switching on again starts from 100.
void CControlSetLayout2::EnableScalingGroup(bool on) {
  if (!on) {
    SetScale(100);
    SendDlgItemMessageW(m_hPage, kScaleSpin, UDM_SETPOS32, 0, 100);
  }
  for (int id : {kScalingCaption, kScalingLabel, kScale, kScaleSpin, kScaleRange}) Enable(id, on);
  SetPicture(3, on ? 0 : 1);
}

// ---- pages per sheet and their order ----

void CControlSetLayout2::SetPagesPerSheet(WORD pages) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  PRINTER_SETUP_BLOCK* setup = Setup();
  // Change the count through this method and not by writing the field, or the flag below no longer
  // agrees with it.
  m->pagesPerSheet = pages;
  // Bit 15 of the word at +232 tells the other modules that more than one page goes on a sheet.
  if (setup != nullptr) {
    if (pages > 1) setup->vpdlOptions |= 0x8000u; else setup->vpdlOptions &= static_cast<WORD>(~0x8000u);
  }
}

// The position of the count in kPagesPerSheet is used directly as the list row, so the list must
// be filled in table order. A count below 2 or absent from the table is written back to the
// settings as 1, so this call can change the stored value.
void CControlSetLayout2::SelectPagesPerSheet() {
  HWND list = GetDlgItem(m_hPage, kPages);
  const WORD pages = m_pMain->pagesPerSheet;
  const auto* end = std::end(qv::layout::kPagesPerSheet);
  const auto* at = std::find(std::begin(qv::layout::kPagesPerSheet), end, pages);
  if (pages < 2 || at == end) {
    SetPagesPerSheet(1);
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    return;
  }
  SendMessageW(list, CB_SETCURSEL, WPARAM(at - std::begin(qv::layout::kPagesPerSheet)), 0);
}

// The orders on offer depend on the page count and the orientation, so the list has to be rebuilt
// after either changes. Rebuilding drops the selection, which is why callers follow it with
// SelectLayoutOrder.
void CControlSetLayout2::FillLayoutOrderList() {
  HWND list = GetDlgItem(m_hPage, kOrder);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  const SHORT orientation = m_pDevMode != nullptr ? m_pDevMode->dmOrientation : DMORIENT_PORTRAIT;
  for (WORD code : qv::layout::LayoutOrdersFor(m_pMain->pagesPerSheet, orientation)) {
    WCHAR text[401] = {};
    if (pd != nullptr) pd->GetString(qv::layout::LayoutOrderText(code), text, 400, nullptr, false, 0);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) break;
    // The item data packs two values: the order code in the high word and a position in the low
    // word, with 0 reserved for the automatic order. A non-automatic code 2 gets position 3 and is
    // stored as 0x00020003. SelectLayoutOrder and OnLayoutOrder read only the high word.
    const WORD position = code == qv::layout::kLayoutOrderAuto ? 0 : static_cast<WORD>(code + 1);
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), static_cast<LPARAM>((DWORD(code) << 16) | position));
  }
  const BYTE primary = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  const bool vista = true;
  // This sets the width of the opened list only; the closed control keeps its size in the dialog.
  auto width = [&](int id, int w) { SendDlgItemMessageW(m_hPage, id, CB_SETDROPPEDWIDTH, WPARAM(w), 0); };
  if (primary == 18) width(kOrder, 200);
  if (primary == 8) {
    width(kOrder, 210);
    width(kFormat, 180);
  }
  if (vista && primary == 10) {
    width(kFormat, 200);
    width(kOrder, 180);
  }
  if (vista && primary == 22) width(kFormat, 200);
  if (vista && primary == 12) width(kOrder, 180);
}

// Looks for the stored code among the orders now in the list. If the new page count no longer
// offers it, the first row is selected and that row's code replaces the stored one, so the
// settings never keep an order the user cannot see. An empty list leaves the setting alone.
void CControlSetLayout2::SelectLayoutOrder() {
  HWND list = GetDlgItem(m_hPage, kOrder);
  const LRESULT n = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const auto data = static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, WPARAM(i), 0));
    if ((data >> 16) == m_pMain->layoutOrder) {
      SendMessageW(list, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
  }
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  if (n > 0) m_pMain->layoutOrder = static_cast<WORD>(static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, 0, 0)) >> 16);
}

void CControlSetLayout2::UpdateNupAvailability() {
  const bool many = m_pMain->pagesPerSheet > 1;
  if (!MultipleLock()) {
    Enable(kMultiple, true);
    SetPicture(1, 0);
    EnableMultipleControls(many);
  } else if (many) {
    // Under the lock the check box is not touched; with more than one page just the count stays
    // reachable.
    Enable(kPagesCaption, true);
    Enable(kPages, true);
  }
}

void CControlSetLayout2::UpdateRotation() {
  if (m_pMain == nullptr) return;
  // Bit 3 of layoutFlags, the turned sheet, is worked out from the page count alone. It has to be
  // refreshed after the count changes, which is why the handlers end with this call.
  if (qv::layout::TurnsSheet(m_pMain->pagesPerSheet)) m_pMain->layoutFlags |= 0x8u; else m_pMain->layoutFlags &= ~0x8u;
}

// With duplex on, one of the two gutters is dropped, depending on binding, orientation and turned
// sheet. Portrait with binding 2 gives top = true, so topGutter is cleared and leftGutter stays. A
// page count that turns the sheet flips the choice and leftGutter is cleared instead. Without
// duplex both stay.
void CControlSetLayout2::ClearGutterOnDuplexSide() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if ((m->duplexFlags & 3u) == 0) return;
  const bool portrait = m_pDevMode == nullptr || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  const bool longEdge = (m->duplexBinding & 0x3FFF) == 2;
  bool top = longEdge ? portrait : !portrait;
  if (qv::layout::TurnsSheet(m->pagesPerSheet)) top = !top;
  if (top) m->topGutter = 0; else m->leftGutter = 0;
}

void CControlSetLayout2::OnMultiplePages() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // The direction of the switch comes from the stored count, not from the check box, so the box is
  // set explicitly in both branches.
  if (m->pagesPerSheet <= 1) {
    const LRESULT at = SendDlgItemMessageW(m_hPage, kPages, CB_GETCURSEL, 0, 0);
    const LRESULT item = at >= 0 ? SendDlgItemMessageW(m_hPage, kPages, CB_GETITEMDATA, WPARAM(at), 0) : 0;
    // The item data is an index into kPagesPerSheet. The clamp keeps it within 0 to 6, so the -1
    // of a failed list call becomes entry 0 and does not read outside the table.
    const WORD pages = qv::layout::kPagesPerSheet[std::clamp<LRESULT>(item, 0, 6)];
    if (pages == m->pagesPerSheet) return;
    // The count is stored first because the calls below read it: which controls may be enabled,
    // which orders the list offers and whether the stored order still fits.
    SetPagesPerSheet(pages);
    CheckDlgButton(m_hPage, kMultiple, BST_CHECKED);
    UpdateNupAvailability();
    EnableMultipleControls(true);
    EnableScalingGroup(false);
    FillLayoutOrderList();
    SelectLayoutOrder();
    DisablePosterAll();
    MarkChanged();
  } else {
    m->layoutFlags &= ~1u;
    CheckDlgButton(m_hPage, kBorders, BST_UNCHECKED);
    CheckDlgButton(m_hPage, kMultiple, BST_UNCHECKED);
    SetPagesPerSheet(1);
    SendDlgItemMessageW(m_hPage, kPages, CB_SETCURSEL, 0, 0);
    EnableMultipleControls(false);
    EnableScalingGroup(true);
    FillLayoutOrderList();
    SelectLayoutOrder();
    // Leaving several pages per sheet removes one of the poster's obstacles; DuplexLockWithDuplex
    // is another, and LoadPosterState makes the same test.
    if (!DuplexLockWithDuplex()) EnablePoster();
  }
  UpdateRotation();
}

void CControlSetLayout2::OnPagesPerSheet() {
  const LRESULT at = SendDlgItemMessageW(m_hPage, kPages, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const LRESULT item = SendDlgItemMessageW(m_hPage, kPages, CB_GETITEMDATA, WPARAM(at), 0);
  const WORD pages = qv::layout::kPagesPerSheet[std::clamp<LRESULT>(item, 0, 6)];
  if (pages == m_pMain->pagesPerSheet) return;
  MarkChanged();
  SetPagesPerSheet(pages);
  FillLayoutOrderList();
  SelectLayoutOrder();
  // Runs after the new count is stored, since the gutter to clear depends on whether that count
  // turns the sheet.
  ClearGutterOnDuplexSide();
  UpdateRotation();
}

void CControlSetLayout2::OnLayoutOrder() {
  const LRESULT at = SendDlgItemMessageW(m_hPage, kOrder, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const auto code = static_cast<WORD>(static_cast<DWORD>(SendDlgItemMessageW(m_hPage, kOrder, CB_GETITEMDATA, WPARAM(at), 0)) >> 16);
  if (code == m_pMain->layoutOrder) return;
  m_pMain->layoutOrder = code;
  MarkChanged();
}

// ---- booklet ----

void CControlSetLayout2::LoadMediaSizes() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // An index at or beyond the model's own sizes has no record here, so such a print size counts as
  // unsuitable for a booklet.
  const MD_MEDIA_SIZE* r = m->printSizeIndex < m_nModelSizes ? SizeRecord(m->printSizeIndex) : nullptr;
  // Bit 1 means that the print size allows a booklet, while bit 0 means that the booklet is on.
  // The booklet rules read bit 1, so it must be up to date before they run.
  if (r != nullptr && BookletSize(r->StringID)) m->bookletFlags |= 0x2u; else m->bookletFlags &= static_cast<WORD>(~0x2u);
}

// Bits 2 and 3 hold the binding edge: 0 is left, 1 is right. The values 2 and 3 have no button and
// are repaired to left in the settings too: bookletFlags 0x9 gives edge 2 and becomes 0x1.
void CControlSetLayout2::ShowBinding() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  WORD edge = static_cast<WORD>((m->bookletFlags >> 2) & 3u);
  if (edge > 1) {
    edge = 0;
    m->bookletFlags &= static_cast<WORD>(~0xCu);
  }
  CheckDlgButton(m_hPage, kLeftBinding, edge == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_hPage, kRightBinding, edge == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CControlSetLayout2::ApplyBookletRules() {
  // The order of the tests matters: manual duplex wins over the other features, switches the
  // booklet off and hides its controls.
  if (Has("ManualDuplexSupport")) {
    m_pMain->bookletFlags &= static_cast<WORD>(~1u);
    HideBookletGroup();
  } else if (Has("SoftBookletSupport")) {
    ApplySoftBookletRules();
  } else {
    ApplyBookletAvailability();
  }
}

// Here a booklet is built from other settings: duplex on the short edge plus two pages per sheet.
// Switching it on writes those settings, and switching it off takes them back under the conditions
// below. The flag m_bUserSwitchedBooklet tells a click by the user from a mere refresh of the
// page.
void CControlSetLayout2::ApplySoftBookletRules() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  ShowBinding();
  // With an unsuitable print size only the booklet itself goes off; the duplex setting and the
  // page count keep their values.
  if (!Bit(m->bookletFlags, 1)) {
    m->bookletFlags &= static_cast<WORD>(~1u);
    EnableBookletGroup(false);
    CheckDlgButton(m_hPage, kBooklet, BST_UNCHECKED);
    UpdateNupAvailability();
    m_bUserSwitchedBooklet = false;
    return;
  }
  // A booklet needs both several pages per sheet and duplex. A lock that holds either of them in
  // its off state therefore makes the booklet unreachable, and the group is not enabled.
  const bool locked = LockInForce() && ((MultipleLock() && m->pagesPerSheet <= 1) || (DuplexLock() && !Bit(m->duplexFlags, 0)));
  if (!locked) EnableBookletGroup(true);
  CheckDlgButton(m_hPage, kBooklet, Bit(m->bookletFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
  if (Bit(m->bookletFlags, 0)) {
    ShowControl(m_hPage, kLeftBinding);
    ShowControl(m_hPage, kRightBinding);
    Enable(kLeftBinding, true);
    Enable(kRightBinding, true);
    m->duplexFlags |= 1u;
    // The two top bits of duplexBinding are kept and the rest becomes 3, so 0x8002 turns into
    // 0x8003. The DEVMODE field is set along with it so that both descriptions of duplex agree.
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
    if (m_pDevMode != nullptr) m_pDevMode->dmDuplex = DMDUP_HORIZONTAL;
    SetPagesPerSheet(2);
    // Sets the turned sheet (bit 3) and clears the borders (bit 0).
    m->layoutFlags = (m->layoutFlags | 0x8u) & ~1u;
    m->layoutOrder = qv::layout::kLayoutOrderAuto;
    // The box stays checked although the group is disabled next: the user sees that two pages go
    // on a sheet but cannot change it while the booklet is on.
    CheckDlgButton(m_hPage, kMultiple, BST_CHECKED);
    EnableMultipleGroup(false);
    DisablePosterAll();
  } else {
    Enable(kLeftBinding, false);
    Enable(kRightBinding, false);
    // Duplex and the page count are undone only if the user has just switched the booklet off, or
    // if it was on before and m_bMultipleAtBinding is not set. Without this test, a plain refresh
    // would wipe out duplex or several pages per sheet that the user had chosen without a booklet.
    if (m_bUserSwitchedBooklet || (m_bBookletWasOn && !m_bMultipleAtBinding)) {
      // Each lock protects its own part: a locked duplex stays while the page count is still
      // reset, and the other way round.
      if (!DuplexLock()) {
        m->duplexFlags &= static_cast<WORD>(~1u);
        m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 2u);
        if (m_pDevMode != nullptr) m_pDevMode->dmDuplex = DMDUP_SIMPLEX;
      }
      if (!MultipleLock()) {
        SetPagesPerSheet(1);
        m->layoutOrder = qv::layout::kLayoutOrderAuto;
        CheckDlgButton(m_hPage, kMultiple, BST_UNCHECKED);
        m->layoutFlags &= ~0x9u;
      }
    }
    UpdateNupAvailability();
    if (m->pagesPerSheet <= 1 && !DuplexLockWithDuplex()) EnablePoster();
  }
  // The flag serves one pass only. Left set, it would make the next refresh undo the duplex and
  // page count again.
  m_bUserSwitchedBooklet = false;
}

// In contrast to the soft booklet, duplex and booklet exclude each other here. Where duplex is
// installed and available, an active duplex switches the booklet off; in the other cases that
// reach this choice, the duplex bit is cleared.
void CControlSetLayout2::ApplyBookletAvailability() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const bool booklet = Has("BookletSupport");
  const bool allowed = Bit(m->bookletFlags, 1);
  auto show = [&] {
    for (int id : {kBookletFrame, kBooklet, kBookletPicture, kLeftBinding, kRightBinding}) ShowControl(m_hPage, id);
  };
  auto radios = [&](bool on) {
    Enable(kLeftBinding, on);
    Enable(kRightBinding, on);
  };
  auto off = [&] {
    m->bookletFlags &= static_cast<WORD>(~1u);
    CheckDlgButton(m_hPage, kBooklet, BST_UNCHECKED);
    EnableBookletGroup(false);
  };
  if (!booklet) {
    HideBookletGroup();
  } else if (Has("DuplexSupport") || Has("DuplexStandard")) {
    show();
    // Standard duplex counts as installed without asking; otherwise bit 0 of the installed options
    // decides, and a missing setup block means not installed.
    const bool installed = Has("DuplexStandard") || (setup != nullptr && Bit(setup->installedOptions, 0));
    const bool available = Bit(m->duplexFlags, 3);
    if (installed && available && allowed) {
      EnableBookletGroup(true);
      if (Bit(m->duplexFlags, 0)) {
        off();
      } else if (Bit(m->bookletFlags, 0)) {
        CheckDlgButton(m_hPage, kBooklet, BST_CHECKED);
        radios(true);
        m->duplexFlags &= static_cast<WORD>(~1u);
      } else {
        CheckDlgButton(m_hPage, kBooklet, BST_UNCHECKED);
        radios(false);
      }
    } else if (installed && available) {
      // Only the print size stands in the way here, so the booklet goes off and duplex is left
      // alone. In the next branch duplex is not usable either, so its bit is cleared as well.
      off();
    } else if (!allowed) {
      m->duplexFlags &= static_cast<WORD>(~1u);
      off();
    } else {
      EnableBookletGroup(true);
      CheckDlgButton(m_hPage, kBooklet, Bit(m->bookletFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
      radios(Bit(m->bookletFlags, 0));
      m->duplexFlags &= static_cast<WORD>(~1u);
    }
  } else {
    show();
    if (allowed) {
      EnableBookletGroup(true);
      CheckDlgButton(m_hPage, kBooklet, Bit(m->bookletFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
      radios(Bit(m->bookletFlags, 0));
    } else {
      off();
    }
  }
  ShowBinding();
}

// Besides hiding the booklet controls, this moves the whole poster group into the space they
// leave.
void CControlSetLayout2::HideBookletGroup() {
  for (int id : {kBooklet, kLeftBinding, kRightBinding, kBookletFrame, kBookletPicture}) {
    Enable(id, false);
    HideControl(m_hPage, id);
  }
  RECT booklet{}, poster{};
  if (!DialogUtil::GetControlRect(m_hPage, kBooklet, &booklet) || !DialogUtil::GetControlRect(m_hPage, kPoster, &poster)) {
    return;
  }
  const BYTE primary = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  const bool mirrored = primary == 1 || primary == 13 || primary == 41;
  // The groups are lined up by their left edges, or by their right edges for the mirrored
  // languages. With booklet.left at 20 and poster.left at 250, dx is -230. After the move the
  // difference is 0, so a repeated call returns early and does not shift the group again.
  const int dx = mirrored ? booklet.right - poster.right : booklet.left - poster.left;
  if (dx == 0) return;
  for (int id : {kPoster, kPosterFrame, kSheetsCaption, kSheets, kFormatCaption, kFormat, kPosterSettings, kPosterPicture}) {
    DialogUtil::MoveControl(m_hPage, id, dx, 0);
  }
  // The poster picture has moved with its group, so its remembered rectangle is read again.
  DialogUtil::GetControlRect(m_hPage, kPosterPicture, &m_rcPictures[2]);
}

void CControlSetLayout2::OnBinding(WORD edge) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (((m->bookletFlags >> 2) & 3u) == edge) return;
  MarkChanged();
  m->bookletFlags = static_cast<WORD>((m->bookletFlags & ~0xCu) | (edge << 2));
}

// Asks only whether the model's tables list a bin with a stapling finisher; whether that bin can
// be used now is left to ChooseBookletOutputBin. The Finisher field is an index, so it is checked
// against the list size before use.
bool CControlSetLayout2::HasStaplingFinisher() {
  CPrinterCommonData* table = GetOptionTable();
  COMMON_ITEM* bins = nullptr;
  MD_FINISHER* finishers = nullptr;
  int nBins = 0, nFinishers = 0;
  if (table == nullptr || !table->GetOutputBinList(&bins, &nBins) || !table->GetFinisherList(&finishers, &nFinishers)) {
    return false;
  }
  for (int i = 0; i < nBins; ++i) {
    const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(bins[i].pRecord);
    if (bin != nullptr && bin->Finisher < nFinishers && finishers[bin->Finisher].Staple != 0) return true;
  }
  return false;
}

// Looks for a bin whose finisher stitches booklets, then falls back to one that staples. A result
// of 0 means that no suitable bin was found, and the caller then leaves the user's bin in place.
int CControlSetLayout2::ChooseBookletOutputBin() {
  CPrinterCommonData* table = GetOptionTable();
  const PRINTER_SETUP_BLOCK* setup = Setup();
  COMMON_ITEM* bins = nullptr;
  MD_FINISHER* finishers = nullptr;
  int nBins = 0, nFinishers = 0;
  if (table == nullptr || setup == nullptr || !table->GetOutputBinList(&bins, &nBins) ||
      !table->GetFinisherList(&finishers, &nFinishers)) {
    return 0;
  }
  table->GetEntryCodeOutputBins(bins, nBins, setup->installedOptionMask);
  MAIN_PRIVATE_DATA* m = m_pMain;
  // Tests a bin by selecting it for a moment, because LoadOutputBinRecord, LoadFinisherRecord and
  // CanUseStaple work on the current selection. Afterwards outputBinIndex is 0 and not its former
  // value, so the caller must save that value before the search and put it back.
  auto usable = [&](int i) {
    m->outputBinIndex = static_cast<WORD>(i);
    LoadOutputBinRecord();
    LoadFinisherRecord();
    const bool ok = CanUseStaple();
    m->outputBinIndex = 0;
    return ok;
  };
  auto finisherOf = [&](int i) -> const MD_FINISHER* {
    const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(bins[i].pRecord);
    if (bins[i].bFlag == 0 || bin == nullptr || bin->Finisher == 0 || bin->Finisher >= nFinishers) return nullptr;
    return &finishers[bin->Finisher];
  };
  const LONG type = Feature("QWStapleType");
  const bool folding = type == 3 || type == 4 || type == 5;
  int found = 0;
  for (int i = 0; i < nBins; ++i) {
    const MD_FINISHER* f = finisherOf(i);
    if (f == nullptr || f->BookletStitch == 0) continue;
    if (!folding) {
      if (usable(i)) return i;
      continue;
    }
    // For the folding types the search goes on after a hit: the last usable bin wins unless one
    // with text 649 ends the search. If bins 2, 5 and 7 are usable and 5 has that text, the result
    // is 5; if none has it, the result is 7. Other types take the first usable bin.
    if (usable(i)) {
      found = i;
      const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(bins[i].pRecord);
      if (bin->StringID == 649) break;
    }
  }
  if (found != 0) return found;
  for (int i = 0; i < nBins; ++i) {
    const MD_FINISHER* f = finisherOf(i);
    // The first bin with a stapling finisher settles the matter: if it is not usable, the search
    // ends with 0 and later bins are not tried.
    if (f != nullptr && f->Staple != 0) return usable(i) ? i : 0;
  }
  return 0;
}

void CControlSetLayout2::OnBooklet(int notification) {
  // The handler flips the stored bit and does not read the check box, so any other notification
  // let through here would toggle the booklet by mistake.
  if (notification != BN_CLICKED) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->bookletFlags ^= 1u;
  // Must be set before ApplySoftBookletRules runs, which uses it to decide whether duplex and the
  // page count are to be undone, and then clears it.
  m_bUserSwitchedBooklet = true;
  MarkChanged();
  const bool on = Bit(m->bookletFlags, 0);
  if (Has("ManualDuplexSupport") || Has("SoftBookletSupport")) {
    ApplySoftBookletRules();
    // The soft rules may have changed the page count, order and borders, so the controls showing
    // them are brought into line. Scaling is open only with one page per sheet.
    SelectPagesPerSheet();
    FillLayoutOrderList();
    SelectLayoutOrder();
    CheckDlgButton(m_hPage, kBorders, Bit(m->layoutFlags, 0) ? BST_CHECKED : BST_UNCHECKED);
    EnableScalingGroup(m->pagesPerSheet <= 1);
  } else {
    ShowBinding();
    Enable(kLeftBinding, on);
    Enable(kRightBinding, on);
  }
  if (on) {
    m->staple = static_cast<WORD>((m->staple & ~0xFFu) | 1u);
    // Saved because the search below overwrites outputBinIndex while testing bins.
    const WORD before = m->outputBinIndex;
    if (HasStaplingFinisher()) {
      const int bin = ChooseBookletOutputBin();
      // The bin is replaced only if the user had none selected (index 0). A bin already chosen is
      // put back in the other branch, even when a better one was found.
      if (bin != 0 && before == 0) {
        m->outputBinIndex = static_cast<WORD>(bin);
        m->staple = static_cast<WORD>((m->staple & ~0xFFu) | 0x200u | 1u);
        if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateStaple(1);
        COMMON_ITEM* bins = nullptr;
        int nBins = 0;
        CPrinterCommonData* table = GetOptionTable();
        const MD_OUTPUT_BIN* record = nullptr;
        if (table != nullptr && table->GetOutputBinList(&bins, &nBins) && bin < nBins) {
          record = reinterpret_cast<const MD_OUTPUT_BIN*>(bins[bin].pRecord);
        }
        // Bit 12 follows the record of the new bin; a record that cannot be read clears it, so no
        // value from the former bin remains.
        if (record != nullptr && record->Direction == 2) m->flags |= 1u << 12; else m->flags &= ~(1u << 12);
        if (m_pPanelDlg != nullptr) {
          m_pPanelDlg->UpdateDestination(m->outputBinIndex);
          m_pPanelDlg->UpdateDestination3D(m->outputBinIndex);
        }
      } else {
        m->outputBinIndex = before;
      }
    }
  } else if (HasFlaggedSourceOption()) {
    CPrinterCommonData* table = GetOptionTable();
    COMMON_ITEM* bins = nullptr;
    MD_FINISHER* finishers = nullptr;
    int nBins = 0, nFinishers = 0;
    if (table != nullptr && table->GetOutputBinList(&bins, &nBins) && m->outputBinIndex < nBins) {
      const auto* bin = reinterpret_cast<const MD_OUTPUT_BIN*>(bins[m->outputBinIndex].pRecord);
      table->GetFinisherList(&finishers, &nFinishers);
      const LONG type = Feature("QWStapleType");
      const bool stitch = bin != nullptr && finishers != nullptr && bin->Finisher < nFinishers &&
                          finishers[bin->Finisher].BookletStitch != 0;
      const WORD wanted = (type == 3 || type == 4 || type == 5) ? 34 : 69;
      // When the booklet goes off, the selection returns to bin 0 only if the current bin belongs
      // to booklet work, by its finisher or by its value code. Any other bin stays selected.
      if (stitch || (bin != nullptr && bin->ValueID == wanted)) {
        m->outputBinIndex = 0;
        if (m_pPanelDlg != nullptr) {
          m_pPanelDlg->UpdateDestination(0);
          m_pPanelDlg->UpdateDestination3D(0);
        }
      }
    }
  }
  // Comes after the booklet bit has settled, since UpdateGutterButton zeroes both gutters while a
  // booklet is on.
  if (!Has("DisableGutterSetting")) UpdateGutterButton();
  UpdateRotation();
  ApplySettingRules();
}

// ---- poster ----

void CControlSetLayout2::WriteTileLayout(DWORD layout) {
  // The low word holds the columns and the high word the rows: 0x00030003 is 3 by 3 and gives a
  // tile count of 9. The member is updated even without a poster section, so the page's own state
  // stays consistent.
  m_dwTileLayout = layout;
  if (m_pPoster == nullptr) return;
  m_pPoster->dwTileLayout = layout;
  m_pPoster->dwTileCount = (layout & 0xFFFFu) * (layout >> 16);
}

void CControlSetLayout2::FillPosterSheetsList() {
  HWND list = GetDlgItem(m_hPage, kSheets);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // Without a setup block the sizes are shown in millimetres.
  const bool millimetres = setup == nullptr || setup->measurementUnits != 0;
  double width = 0, length = 0;
  if (m->paperIndex < m_nModelSizes) {
    if (const MD_MEDIA_SIZE* r = SizeRecord(m->paperIndex)) {
      // Model sizes are in tenths of a millimetre: 2100 becomes 210 mm, or 8.27 inches when
      // divided by 254. Custom sizes stored in millimetre units use the same scale.
      width = r->PageSize[0] / (millimetres ? 10.0 : 254.0);
      length = r->PageSize[1] / (millimetres ? 10.0 : 254.0);
    }
  } else if ((m->paperFlags & 0xFu) == CUSTOM_PAGE_SIZE_UNIT_MM) {
    width = m->paperCustomWidth / (millimetres ? 10.0 : 254.0);
    length = m->paperCustomLength / (millimetres ? 10.0 : 254.0);
  } else {
    // Custom sizes in the other unit are thousandths of an inch: 8500 is 8.5 inches, or 85 * 2.54
    // = 215.9 mm.
    width = millimetres ? m->paperCustomWidth / 100.0 * 2.54 : m->paperCustomWidth / 1000.0;
    length = millimetres ? m->paperCustomLength / 100.0 * 2.54 : m->paperCustomLength / 1000.0;
  }
  if (m_pDevMode != nullptr && m_pDevMode->dmOrientation != DMORIENT_PORTRAIT) std::swap(width, length);
  CApiPrinterData* pd = PrinterData();
  WCHAR unitText[401] = {};
  if (pd != nullptr) pd->GetString(millimetres ? 1376 : 1377, unitText, 400, nullptr, false, 0);
  char unit[64] = {};
  ToNarrow(unit, sizeof unit, unitText, false);
  const bool comma = qv::layout::UsesDecimalComma(m_wPageLanguage);
  LRESULT selected = 0;
  // Offers square grids of 2 to 5 sheets a side. If the current layout matches none of them, as
  // when the poster was off, the first row (2 by 2) is selected.
  for (int n = 2; n <= 5; ++n) {
    const std::u16string text = Wide(qv::layout::PosterSheetsText(n, width, length, unit, comma));
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) break;
    const DWORD layout = (DWORD(n) << 16) | DWORD(n);
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), static_cast<LPARAM>(layout));
    if (layout == m_dwTileLayout) selected = at;
  }
  SendMessageW(list, CB_SETCURSEL, WPARAM(selected), 0);
  // The selected row is stored only while the box is checked. This is also how the poster gets
  // switched on: OnPoster checks the box and then fills this list, which writes the first layout.
  // Filling it with the box unchecked leaves the poster off.
  if (IsDlgButtonChecked(m_hPage, kPoster) == BST_CHECKED) {
    WriteTileLayout(static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, WPARAM(selected), 0)));
  }
}

void CControlSetLayout2::FillPrintFormatList() {
  HWND list = GetDlgItem(m_hPage, kFormat);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  static const struct {
    WORD code, text;
  } kFormats[] = {{POSTER_FORMAT_TILES, 3303}, {POSTER_FORMAT_PROOF, 3304}, {POSTER_FORMAT_TILES_AND_PROOF, 3305}};
  LRESULT selected = 0;
  for (const auto& f : kFormats) {
    WCHAR text[401] = {};
    if (pd != nullptr) pd->GetString(f.text, text, 400, nullptr, false, 0);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) break;
    SendMessageW(list, CB_SETITEMDATA, WPARAM(at), f.code);
    if (f.code == m_wPrintFormat) selected = at;
  }
  SendMessageW(list, CB_SETCURSEL, WPARAM(selected), 0);
  const BYTE primary = static_cast<BYTE>(m_wPageLanguage & 0xFF);
  if (primary == 2) SendMessageW(list, CB_SETDROPPEDWIDTH, 220, 0);
  if (primary == 25) SendMessageW(list, CB_SETDROPPEDWIDTH, 210, 0);
}

void CControlSetLayout2::OnPosterSheets() {
  LRESULT at = SendDlgItemMessageW(m_hPage, kSheets, CB_GETCURSEL, 0, 0);
  if (at < 0) at = 0;
  const LRESULT data = SendDlgItemMessageW(m_hPage, kSheets, CB_GETITEMDATA, WPARAM(at), 0);
  // The test for a positive value drops the -1 that a failed list call returns, which would
  // otherwise be stored as a layout.
  if (data > 0 && m_pPoster != nullptr) WriteTileLayout(static_cast<DWORD>(data));
}

void CControlSetLayout2::OnPrintFormat() {
  LRESULT at = SendDlgItemMessageW(m_hPage, kFormat, CB_GETCURSEL, 0, 0);
  if (at < 0) at = 0;
  const LRESULT data = SendDlgItemMessageW(m_hPage, kFormat, CB_GETITEMDATA, WPARAM(at), 0);
  if (data < 0 || data > POSTER_FORMAT_TILES_AND_PROOF || m_pPoster == nullptr) return;
  m_wPrintFormat = static_cast<WORD>(data);
  m_pPoster->wPrintFormat = m_wPrintFormat;
}

void CControlSetLayout2::OnPoster() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m_pPoster == nullptr) {
    // No poster section to write: the poster stays off.
    CheckDlgButton(m_hPage, kPoster, BST_UNCHECKED);
    DisablePosterAll();
    return;
  }
  // The stored layout, not the check box, tells which way to switch.
  if (m_dwTileLayout == POSTER_LAYOUT_OFF) {
    // A poster excludes the watermark and duplex, so both are cleared before it goes on.
    qv::tabs::WriteSection(m_pWatermark, 20, 0);
    if (Bit(m->duplexFlags, 0)) {
      m->duplexFlags &= static_cast<WORD>(~3u);
      if (m_pDevMode != nullptr) m_pDevMode->dmDuplex = DMDUP_SIMPLEX;
    }
    // The box has to be checked before the list is filled, because FillPosterSheetsList stores a
    // layout only when it finds it checked.
    CheckDlgButton(m_hPage, kPoster, BST_CHECKED);
    FillPosterSheetsList();
  } else {
    WriteTileLayout(POSTER_LAYOUT_OFF);
    CheckDlgButton(m_hPage, kPoster, BST_UNCHECKED);
    FillPosterSheetsList();
    CApiPrinterData* pd = PrinterData();
    // ApplyPosterState clears bit 17 while a poster is on; it is set again here if either security
    // section is active.
    if (qv::tabs::SectionOn(pd, PRIVATE_DATA_ID_SECURITYWMARK, 20) || qv::tabs::SectionOn(pd, PRIVATE_DATA_ID_SECURITYPKG, 20)) {
      m->flags |= 1u << 17;
    }
  }
  MarkChanged();
  if (Bit(m->finishingEdge, 9)) {
    m->finishingEdge &= static_cast<WORD>(~(1u << 9));
    if (const MAIN_PRIVATE_DATA* d = DefaultMain()) {
      const WORD keep = 0xF2FFu;  // bit 9, the low byte and bits 12-15
      // The bits in the mask come from the defaults, and the others (8, 10 and 11) keep their
      // current value. With 0x0D34 here and 0x1001 in the defaults, the result is 0x0D00 | 0x1001
      // = 0x1D01.
      m->finishingEdge = static_cast<WORD>((m->finishingEdge & ~keep) | (d->finishingEdge & keep));
      m->word904 = static_cast<WORD>((m->word904 & ~0xFu) | (d->word904 & 0xFu));
    }
  }
  UpdatePosterControls();
  ApplyPosterState();
}

// Brings the controls into line with the layout. A layout without a poster section counts as no
// poster. With a poster on, the booklet, multiple page, scaling and gutter controls are closed, as
// the poster excludes them.
void CControlSetLayout2::UpdatePosterControls() {
  const bool poster = m_dwTileLayout != POSTER_LAYOUT_OFF && m_pPoster != nullptr;
  if (!poster) {
    WriteTileLayout(POSTER_LAYOUT_OFF);
    CheckDlgButton(m_hPage, kPoster, BST_UNCHECKED);
    for (int id : {kSheetsCaption, kSheets, kFormatCaption, kFormat, kPosterSettings}) Enable(id, false);
    UpdateGutterButton();
  } else {
    CheckDlgButton(m_hPage, kPoster, BST_CHECKED);
    for (int id : {kSheetsCaption, kSheets, kFormatCaption, kFormat, kPosterSettings}) Enable(id, true);
    EnableBookletGroup(false);
    EnableMultipleGroup(false);
    EnableScalingGroup(false);
    Enable(kGutter, false);
  }
  UpdatePanelFor(kPoster);
  ApplySettingRules();
}

void CControlSetLayout2::ApplyPosterState() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const bool poster = m_dwTileLayout != POSTER_LAYOUT_OFF && m_pPoster != nullptr;
  if (!poster) {
    // Overlap, marks and print format are reset with the poster, so the next one starts from plain
    // tiles.
    if (m_pPoster != nullptr) {
      m_pPoster->dwOverlapWidth = 0;
      m_pPoster->bOverlapEdges = 0;
      m_pPoster->bCropMarks = 0;
      m_pPoster->bAssemblyMarks = 0;
      m_pPoster->wPrintFormat = POSTER_FORMAT_TILES;
    }
    m_wPrintFormat = POSTER_FORMAT_TILES;
    FillPrintFormatList();
    // The poster had closed the other groups, so their own rules run again to decide which of them
    // open.
    if (!Has("ManualDuplexSupport")) ApplyBookletRules();
    SelectPagesPerSheet();
    FillLayoutOrderList();
    SelectLayoutOrder();
    ShowMultipleState();
    const PRINTER_SETUP_BLOCK* setup = Setup();
    if (setup != nullptr && setup->pdlCode == 7) {
      // The count is reset only if a booklet was on, since it may have come from that booklet; a
      // count the user chose without one is kept. The test must come before the bit is cleared.
      if (Bit(m->bookletFlags, 0)) SetPagesPerSheet(1);
      m->bookletFlags &= static_cast<WORD>(~1u);
      EnableBookletGroup(false);
    }
    if (!Has("DisableGutterSetting")) UpdateGutterButton();
    // The exclusion works both ways: a booklet or several pages per sheet closes the poster
    // controls.
    if (Bit(m->bookletFlags, 0) || m->pagesPerSheet != 1) DisablePosterAll();
  } else {
    // Settings first, controls after: the list calls below read the page count and order from the
    // settings, so they must already hold the poster's neutral values. The print size is set to
    // the paper size and the scale to 100, so nothing else enlarges or shrinks the page.
    SetPagesPerSheet(1);
    m->layoutFlags &= ~0xFu;
    m->layoutOrder = qv::layout::kLayoutOrderAuto;
    m->nupMargin = 30;
    m->leftGutter = 0;
    m->topGutter = 0;
    m->flags &= ~(1u << 17);
    m->scaleInfo = (m->scaleInfo | (1u << 31)) & ~(1u << 6);
    m->layoutScaling = 100;
    m->scalePercent = 100;
    m->printSizeIndex = m->paperIndex;
    m->bookletFlags &= static_cast<WORD>(~1u);
    SelectPagesPerSheet();
    FillLayoutOrderList();
    SelectLayoutOrder();
    CheckDlgButton(m_hPage, kMultiple, BST_UNCHECKED);
    CheckDlgButton(m_hPage, kBorders, BST_UNCHECKED);
    EnableMultipleGroup(false);
    CheckDlgButton(m_hPage, kBooklet, BST_UNCHECKED);
    EnableBookletGroup(false);
    EnableScalingGroup(false);
  }
  UpdateRotation();
}

void CControlSetLayout2::DisablePosterAll() {
  // Written first so that UpdatePosterControls takes its branch without a poster. The check box
  // and frame are disabled separately because that branch leaves them alone.
  WriteTileLayout(POSTER_LAYOUT_OFF);
  UpdatePosterControls();
  Enable(kPoster, false);
  Enable(kPosterFrame, false);
  SetPicture(2, 1);
}

void CControlSetLayout2::EnablePoster() {
  if (m_pPoster == nullptr) return;
  Enable(kPoster, true);
  Enable(kPosterFrame, true);
  // Sheets, format and settings open only if a poster is actually stored; otherwise just the check
  // box becomes available.
  UpdatePosterControls();
  SetPicture(2, 0);
}

void CControlSetLayout2::LoadPosterState() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m_pPoster == nullptr) {
    // No section to keep a poster in: the poster controls stay disabled, the poster off.
    m_dwTileLayout = POSTER_LAYOUT_OFF;
    m_wPrintFormat = POSTER_FORMAT_TILES;
    DisablePosterAll();
    return;
  }
  // Stored values are checked before use. A layout of 0x00030002 has 2 columns and 3 rows, is not
  // square and is treated as off; UpdatePosterControls then writes that back to the section.
  m_dwTileLayout = m_pPoster->dwTileLayout;
  m_wPrintFormat = m_pPoster->wPrintFormat;
  const DWORD columns = m_dwTileLayout & 0xFFFFu, rows = m_dwTileLayout >> 16;
  if (columns != rows || columns < 1 || columns > POSTER_MAX_SIDE) m_dwTileLayout = POSTER_LAYOUT_OFF;  // no square grid
  if (m_wPrintFormat > POSTER_FORMAT_TILES_AND_PROOF) m_wPrintFormat = POSTER_FORMAT_TILES;
  // On loading, several pages per sheet, a booklet or a locked duplex takes precedence, and a
  // stored poster is dropped.
  if (m->pagesPerSheet != 1 || Bit(m->bookletFlags, 0) || DuplexLockWithDuplex()) {
    DisablePosterAll();
  } else {
    EnablePoster();
  }
  // Set before the sheets list is filled, for the list writes its selection back only if this box
  // is checked.
  CheckDlgButton(m_hPage, kPoster, m_dwTileLayout != POSTER_LAYOUT_OFF ? BST_CHECKED : BST_UNCHECKED);
  FillPosterSheetsList();
  FillPrintFormatList();
  UpdatePosterControls();
  ApplyPosterState();
}

// Only the bits that switch each conflicting setting on are cleared; the remaining bits in those
// fields stay. In duplexBinding the two top bits survive and the rest becomes 2.
void CControlSetLayout2::ApplyPosterConflicts() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  m->duplexFlags &= static_cast<WORD>(~3u);
  m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 2u);
  if (m_pDevMode != nullptr) m_pDevMode->dmDuplex = DMDUP_SIMPLEX;
  m->pageInsertFlags &= ~1u;
  m->coverFlags &= ~1u;
  m->transparencyFlags &= ~1u;
  m->finishingEdge &= static_cast<WORD>(~(1u << 9));
  qv::tabs::WriteSection(m_pWatermark, 20, 0);
}

void CControlSetLayout2::OnPosterSettings() {
  if (m_pPoster == nullptr) return;
  CAdvPosterDlg dialog(m_pPoster);
  dialog.DoModal(m_hPage, m_pMain, m_pCollection, m_pPanelDlg);
  // The dialog gets the poster section itself, and its answer is not used here. The change is
  // judged by comparing the settings with the defaults.
  if (!IsEqualToDefaults()) MarkChanged();
}

// ---- scaling ----

void CControlSetLayout2::SetScale(int percent) {
  const int v = std::clamp(percent, qv::layout::kMinScale, qv::layout::kMaxScale);
  const std::string text = std::to_string(v) + "%";
  // Setting the text makes the edit control send EN_CHANGE, so OnScaleEdit may run before this
  // call returns. The lines below then store the clamped value as the final one.
  SetDlgItemTextW(m_hPage, kScale, Wide(text).c_str());
  if (m_pMain != nullptr) m_pMain->layoutScaling = static_cast<WORD>(v);
  m_nScaleShown = v;
}

void CControlSetLayout2::OnScaleEdit(int notification) {
  WCHAR text[8] = {};
  GetDlgItemTextW(m_hPage, kScale, text, 6);
  const std::u16string typed(text);
  if (notification == EN_CHANGE) {
    const qv::layout::ScaleEdit e = qv::layout::ScaleWhileTyping(typed);
    if (e.rewritten) {
      SetDlgItemTextW(m_hPage, kScale, e.text.c_str());
      // Replacing the text moves the caret, so it is placed again; a negative caret from the
      // filter means the end of the text.
      const int caret = e.caret < 0 ? static_cast<int>(e.text.size()) : e.caret;
      SendDlgItemMessageW(m_hPage, kScale, EM_SETSEL, WPARAM(caret), LPARAM(caret));
    }
    // A negative value means that the typed text gives no percentage, and the last good one stays
    // in the settings. With an empty box, the shown value and the spin control also stay as they
    // were until more is typed or the box is left.
    if (e.value >= 0) m_pMain->layoutScaling = static_cast<WORD>(e.value);
    if (!e.text.empty() && e.value >= 0) {
      m_nScaleShown = e.value;
      SendDlgItemMessageW(m_hPage, kScaleSpin, UDM_SETPOS32, 0, e.value);
      if (e.value != m_nScaleBefore && m_bResetUsable) MarkChanged();
    }
  } else if (notification == EN_KILLFOCUS) {
    // The last stored percentage is passed along with the typed text, and the result is written to
    // the settings, the shown value and the spin control, so that all three agree once the box is
    // left.
    const qv::layout::ScaleEdit e = qv::layout::ScaleOnLeaving(typed, m_pMain->layoutScaling);
    if (e.rewritten) SetDlgItemTextW(m_hPage, kScale, e.text.c_str());
    m_pMain->layoutScaling = static_cast<WORD>(e.value);
    m_nScaleShown = e.value;
    SendDlgItemMessageW(m_hPage, kScaleSpin, UDM_SETPOS32, 0, e.value);
  }
}

void CControlSetLayout2::OnSpinNotify(WPARAM, const NMHDR* pHeader) {
  if (pHeader == nullptr || pHeader->idFrom != static_cast<UINT_PTR>(kScaleSpin)) return;
  // UDN_DELTAPOS arrives before the spin control changes its position. The step is counted from
  // m_nScaleShown, so a percentage typed by hand is the starting point.
  if (pHeader->code == UDN_DELTAPOS && m_bInitialized) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(pHeader);
    MarkChanged();
    SetScale(qv::layout::StepScale(m_nScaleShown, change->iDelta));
    SendDlgItemMessageW(m_hPage, kScaleSpin, UDM_SETPOS32, 0, m_nScaleShown);
  }
  UpdatePanelFor(kScaleSpin);
}

// ---- gutter ----

void CControlSetLayout2::UpdateGutterButton() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  // A booklet does not just close the gutter button; it also sets both gutters to zero, so calling
  // this method can change the settings.
  if (Bit(m->bookletFlags, 0)) {
    Enable(kGutter, false);
    m->leftGutter = 0;
    m->topGutter = 0;
    return;
  }
  // For pdlCode 7 the button is available whatever the two features say, but a poster still closes
  // it.
  const bool on = (!Has("DisableGutterSetting") && !Has("FeedingEdgeSupport")) || (setup != nullptr && setup->pdlCode == 7);
  Enable(kGutter, on && (m_dwTileLayout == POSTER_LAYOUT_OFF));
}

void CControlSetLayout2::OnGutter() {
  CApiPrinterData* pd = PrinterData();
  const bool millimetres = qv::layout::DisplayUnit(pd, m_wPageLanguage) == 2;
  AdvLayoutDlg2 dialog(millimetres ? 25.4 : 1.0, millimetres ? 5.0 : 0.20185039370078742);
  const INT_PTR answer = dialog.DoModal(m_hPage, m_pMain, m_pCollection, m_pPanelDlg);
  // Only a dialog closed with OK (1) counts as a change, and only if the settings now differ from
  // the defaults.
  if (answer == 1 && !IsEqualToDefaults() && m_bResetUsable) {
    MarkChanged();
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
  }
}

// ---- the fit percentages ----

bool CControlSetLayout2::LoadCustomSizes() {
  // Emptied first, so an early return leaves no sizes from an earlier load. False also covers the
  // case where the printer data simply has no custom sizes.
  m_customSizes.clear();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || pd->GetModelRecordCount(MDT_MEDIA_SIZE) <= 0) return false;
  m_customSizes = qv::devmode::ReadCustomPageSizes(pd);
  return !m_customSizes.empty();
}

// Calculates for a given print size without storing anything. Either pointer may be null if the
// caller needs just the combined zoom.
int CControlSetLayout2::ComputeFitScale(WORD printSize, int* pHorizontal, int* pVertical) {
  const qv::tabs::PrintSizeFit fit(PrinterData(), &m_customSizes);
  const bool landscape = m_pDevMode != nullptr && m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
  const qv::tabs::FitResult r = fit.Compute(m_pMain->paperIndex, printSize, landscape, false);
  if (pHorizontal != nullptr) *pHorizontal = r.horizontal;
  if (pVertical != nullptr) *pVertical = r.vertical;
  return r.Zoom();
}

void CControlSetLayout2::StoreFitScale() {
  const qv::tabs::PrintSizeFit fit(PrinterData(), &m_customSizes);
  const bool landscape = m_pDevMode != nullptr && m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
  const qv::tabs::FitResult r = fit.Compute(m_pMain->paperIndex, m_pMain->printSizeIndex, landscape, false);
  // A negative percentage means that no fit could be worked out; the stored values are then left
  // as they were.
  if (r.horizontal >= 0 && r.vertical >= 0) qv::tabs::PrintSizeFit::Store(m_pMain, r);
}
