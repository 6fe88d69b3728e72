// The Finishing page's commands (every control's reaction), Restore Default and the comparison
// with the printer's defaults, the lists' items, the pictures with their conflict tips, and the
// side panel's rows.
#include <cstring>

#include "AdvLayoutDlg2.h"
#include "CControlSetFinishing.h"
#include "CPanelDlg.h"
#include "FINISHINGEDGEDLG.h"
#include "StaplePosDlg.h"
#include "TabSections.h"
#include "platform/commctrl.h"

using qv::tabs::Bit;
using namespace finishing_id;
using finishing::Item;

namespace {

constexpr WORD kConflictTip = 6334;

// Takes the masked bits from the third argument and the others from the first: 0x1234 with mask
// 0x00FF and 0xABCD gives 0x12CD.
WORD Bits(WORD word, WORD mask, WORD from) { return static_cast<WORD>((word & ~mask) | (from & mask)); }

}  // namespace

// ---- lists ----

void CControlSetFinishing::FillCombo(int id, const std::vector<Item>& items) {
  if (m_hPage == nullptr) return;
  HWND combo = GetDlgItem(m_hPage, id);
  if (combo == nullptr) return;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const Item& item : items) {
    const std::u16string text = Text(item.text);
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The value travels as item data, so a selection is read by value and not by position. The
    // index comes from CB_ADDSTRING, as a sorting list may place the entry elsewhere than last; a
    // negative result means it was not added.
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(item.value));
  }
}

// Returns -1 without a page as well as without a selection, so callers test for a negative value
// before they store it in the section.
int CControlSetFinishing::SelectedValue(int id) const {
  if (m_hPage == nullptr) return -1;
  const LRESULT at = SendDlgItemMessageW(m_hPage, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return -1;
  return static_cast<int>(SendDlgItemMessageW(m_hPage, id, CB_GETITEMDATA, WPARAM(at), 0));
}

int CControlSetFinishing::SelectValue(int id, int value) {
  if (m_hPage == nullptr) return -1;
  HWND combo = GetDlgItem(m_hPage, id);
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  if (count <= 0) return -1;
  // A value that is not in the list selects the first entry, and the value really selected is
  // returned. CB_SETCURSEL sends no CBN_SELCHANGE, so this does not come back through OnCommand.
  LRESULT at = 0;
  for (LRESULT i = 0; i < count; ++i) {
    if (static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == value) {
      at = i;
      break;
    }
  }
  SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  return static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0));
}

// The count field (and its arrows) set by the page, which is no typing.
void CControlSetFinishing::SetCountField(int value, bool spinToo) {
  if (m_hPage == nullptr) return;
  // SetDlgItemInt raises EN_CHANGE before it returns, and OnCommand would take it for typing and
  // store the number. The flag is cleared outright at the end, so code that holds the flag itself
  // writes the field directly.
  m_bIgnoreCount = true;
  if (spinToo) SendDlgItemMessageW(m_hPage, kCountSpin, UDM_SETPOS32, 0, value);
  SetDlgItemInt(m_hPage, kCount, static_cast<UINT>(value), FALSE);
  m_bIgnoreCount = false;
}

// ---- pictures and tips ----

void CControlSetFinishing::RepaintPicture(int slot) {
  if (m_hPage != nullptr && slot >= 0 && slot < 4) InvalidateRect(m_hPage, &m_rcPictures[slot], TRUE);
}

std::array<WORD, 4> CControlSetFinishing::PictureIds() const {
  // An id of 0 means no picture, and DrawPictures skips that slot.
  std::array<WORD, 4> ids{};
  const bool pdf = m_pSetupBlock != nullptr && m_pSetupBlock->pdlCode == 7;
  const bool fold = StapleOn() && StaplePosition() == 1;
  if (m_bins.separationGrey) {
    ids[kSeparationSlot] = 50144;
  } else if (m_bins.separationAvailable) {
    ids[kSeparationSlot] = 50143;
  }
  // The tests run by priority: pdlCode 7 wins over grey, and grey wins over folding, so without
  // pdlCode 7 a grey staple group at position 1 gets 50147.
  if (m_bins.stapleGroupShown) ids[kStapleSlot] = pdf ? 50146 : m_bins.stapleGrey ? 50147 : fold ? 50146 : 50145;
  if (m_bins.punchAvailable) ids[kPunchSlot] = pdf ? 50149 : m_bins.punchGrey ? 50150 : 50148;
  if (FeedingEdge()) ids[kEdgeSlot] = m_bins.separationOn || fold ? 50129 : 50128;
  return ids;
}

void CControlSetFinishing::DrawPictures(HDC hdc) {
  HDC dc = hdc;
  const std::array<WORD, 4> ids = PictureIds();
  const int controls[4] = {kSeparationPicture, kStaplePicture, kPunchPicture, kEdgePicture};
  for (int slot = 0; slot < 4; ++slot) {
    if (ids[slot] != 0) DrawPngButton(m_hPage, &dc, ids[slot], controls[slot], false, false);
  }
}

bool CControlSetFinishing::IsPictureControl(int id) const {
  return id == kSeparationPicture || id == kStaplePicture || id == kPunchPicture || id == kEdgePicture;
}

void CControlSetFinishing::AttachTip(int pictureId, bool* attached) {
  // The caller's flag remembers that the tool is registered, which keeps a second call from adding
  // it again; RemoveTip tests and clears the same flag.
  if (m_hTip == nullptr || *attached || m_hPage == nullptr) return;
  AddControlTip(m_hTip, pictureId, Text(kConflictTip));
  *attached = true;
}

void CControlSetFinishing::RemoveTip(int pictureId, bool* attached) {
  if (m_hTip == nullptr || !*attached || m_hPage == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = m_hPage;
  tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_hPage, pictureId));
  SendMessageW(m_hTip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  *attached = false;
}

// ---- the side panel ----

void CControlSetFinishing::UpdatePanelRow(int id) {
  CPanelDlg* panel = m_pPanelDlg;
  if (panel == nullptr || !panel->IsCreated() || m_pMain == nullptr) return;
  const MAIN_PRIVATE_DATA* m = m_pMain;
  // Gives the text of the chosen punch entry, or the kAuto text when nothing is selected, narrowed
  // because this form of UpdatePunch is passed char text.
  auto punchText = [&] {
    const LRESULT at = SendDlgItemMessageW(m_hPage, kNumber, CB_GETCURSEL, 0, 0);
    WCHAR text[401] = {};
    if (at >= 0) SendDlgItemMessageW(m_hPage, kNumber, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
    std::u16string wide = at >= 0 ? std::u16string(text) : Text(finishing::kAuto);
    char narrow[401] = {};
    ToNarrow(narrow, sizeof narrow, wide.c_str(), false);
    return std::string(narrow);
  };
  // A ticked box has its row written again; an unticked staple box is left alone, and an unticked
  // punch box passes -1 to its row only if the caller asks for it.
  auto stapleAndPunch = [&](bool clearPunch) {
    if (Checked(kStaple)) panel->UpdateStaple(SelectedValue(kPosition));
    if (Checked(kPunch)) {
      panel->UpdatePunch(punchText().c_str());
    } else if (clearPunch) {
      panel->UpdatePunch(-1);
    }
  };
  switch (id) {
    case kPosition:
      panel->UpdateStaple(SelectedValue(kPosition));
      panel->RefreshView();
      panel->ShowLayoutImage(false);
      if (SelectedValue(kPosition) == 1) SetFocus(GetDlgItem(m_hPage, kRestore));
      break;
    case kEdgeList:
      panel->UpdateFeedEdge(m->finishingEdge & 0xFF);
      stapleAndPunch(false);
      panel->RefreshView();
      panel->ShowLayoutImage(false);
      break;
    case kStaple:
      if (Checked(kStaple)) {
        panel->UpdateStaple(SelectedValue(kPosition));
        panel->ShowLayoutImage(false);
      } else {
        panel->UpdateStaple(-1);
      }
      panel->RefreshView();
      break;
    case kEdge:
      if (Checked(kEdge)) {
        if (SelectedValue(kEdgeList) < 0) {
          panel->UpdateFeedEdge(0);
        } else {
          panel->UpdateFeedEdge(m->finishingEdge & 0xFF);
          const DWORD tiles = PosterTiles();
          panel->UpdatePoster(tiles != 0 ? tiles : qv::tabs::kOneTile);
        }
        panel->ShowLayoutImage(false);
      } else {
        panel->UpdateFeedEdge(-1);
      }
      stapleAndPunch(true);
      panel->RefreshView();
      break;
    case kPunch:
      if (Checked(kPunch)) {
        panel->UpdatePunch(punchText().c_str());
        panel->RefreshView();
        panel->ShowLayoutImage(false);
      } else {
        panel->UpdatePunch(-1);
        panel->RefreshView();
      }
      SetFocus(GetDlgItem(m_hPage, kPunch));
      break;
    case kNumber:
      panel->UpdatePunch(punchText().c_str());
      panel->RefreshView();
      panel->ShowLayoutImage(false);
      break;
    case kEdgeSettings: case kGutter:
      stapleAndPunch(false);
      panel->RefreshView();
      panel->ShowLayoutImage(false);
      break;
    case kRestore:
      panel->RefreshView();
      panel->ClearSettingsList();
      break;
    default: break;
  }
}

void CControlSetFinishing::CheckProfileUpdate() {
  DWORD update = 0;
  if (!ReadDword("Qv_UpdateProfile", &update) || update != 1) return;
  // The request is withdrawn before the panel is called, so one stored 1 leads to one update.
  WriteDword("Qv_UpdateProfile", 0);
  if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(1);
}

void CControlSetFinishing::MarkChanged() {
  // Without stored settings (a newly installed printer) Restore Default has nothing to bring
  // back and stays disabled.
  if (m_bEditable && m_bResetShown && ReferenceSection() != nullptr) {
    m_bResetEnabled = true;
    Enable(kRestore, true);
  }
  if (m_hPage != nullptr) PostPageChanged();
  if (m_bPainted && m_pPanelDlg != nullptr) m_pPanelDlg->UpdateProfile(0);
}

// ---- the printer's defaults ----

MAIN_PRIVATE_DATA* CControlSetFinishing::ReferenceSection() {
  CApiPrinterData* pd = PrinterData();
  // Null means there are no defaults to use, and callers differ on it: MarkChanged leaves the
  // button alone, IsFinishingDefault answers true, and RestoreFinishingDefaults skips the copying
  // but still rebuilds the page.
  if (pd == nullptr || !LoadSpoolerDevMode()) return nullptr;
  PRIVATE_SECTION_HEADER* section = pd->FindPrivateDataW(m_pSpoolerDevMode, 1, 0);
  // A stored section too short for the main fields is no reference.
  if (section == nullptr || section->dwSize < sizeof(MAIN_PRIVATE_DATA)) return nullptr;
  return reinterpret_cast<MAIN_PRIVATE_DATA*>(section);
}

bool CControlSetFinishing::IsFinishingDefault() {
  const MAIN_PRIVATE_DATA* d = ReferenceSection();
  const MAIN_PRIVATE_DATA* m = m_pMain;
  if (d == nullptr || m == nullptr) return true;
  if (Bit(m->finishingEdge, 9) != Bit(d->finishingEdge, 9)) return false;
  // Values are compared only while the feature is on, so an edge code left over in a switched-off
  // setting is no difference. Staple and punch follow the same rule below.
  if (Bit(m->finishingEdge, 9)) {
    if ((m->finishingEdge & 0xFF) != (d->finishingEdge & 0xFF)) return false;
    // The codes of FINISHINGEDGEDLG, bits 12-15 here and bits 0-3 of word904, count only with edge
    // value 4.
    if ((m->finishingEdge & 0xFF) == 4 &&
        ((m->finishingEdge & 0xF000) != (d->finishingEdge & 0xF000) || (m->word904 & 0xF) != (d->word904 & 0xF))) {
      return false;
    }
  }
  if (Has("FeedingEdgeSupport")) {
    if (m->leftGutter != d->leftGutter || m->topGutter != d->topGutter) return false;
    if (Bit(m->flags, 17) != Bit(d->flags, 17) || (m->gutterOptions & 0xF) != (d->gutterOptions & 0xF)) return false;
  }
  if (Bit(m->flags, 6) != Bit(d->flags, 6)) return false;
  if (Bit(m->staple, 9) != Bit(d->staple, 9)) return false;
  if (Bit(m->staple, 9)) {
    if ((m->staple & 0xFF) != (d->staple & 0xFF)) return false;
    // The page holds the count while it is active.
    const int count = m_bInitialized ? m_nStapleCount : (m->staple >> 10) & 0x3F;
    // The count sits in bits 10-15: a staple word of 0x0E02 is on (bit 9), has low byte 2 and
    // count 3.
    if (count != ((d->staple >> 10) & 0x3F)) return false;
  }
  if (Bit(m->punch, 15) != Bit(d->punch, 15)) return false;
  // Bit 14 is left out of the comparison, and RestoreFinishingDefaults leaves it alone too.
  if (Bit(m->punch, 15) && (m->punch & 0x3FFF) != (d->punch & 0x3FFF)) return false;
  return Bit(m->flags, 10) == Bit(d->flags, 10);
}

void CControlSetFinishing::RestoreFinishingDefaults() {
  if (!m_bResetShown || !m_bInitialized) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (const MAIN_PRIVATE_DATA* d = ReferenceSection()) {
    // 0xF2FF covers the edge value, the on bit 9 and the dialog's codes in bits 12-15; bits 8, 10
    // and 11 keep their present values.
    m->finishingEdge = Bits(m->finishingEdge, 0xF2FF, d->finishingEdge);
    m->word904 = Bits(m->word904, 0xF, d->word904);
    if (Has("FeedingEdgeSupport")) {
      m->leftGutter = d->leftGutter;
      m->topGutter = d->topGutter;
      m->flags = (m->flags & ~(1u << 17)) | (d->flags & (1u << 17));
      m->gutterOptions = (m->gutterOptions & ~0xFu) | (d->gutterOptions & 0xFu);
    }
    auto copyBin = [&] {
      m->outputBinIndex = d->outputBinIndex;
      m->mailbox = Bits(m->mailbox, 0x1000, d->mailbox);
    };
    if (m->outputBinIndex != 0 || m->outputBinIndex != d->outputBinIndex) {
      // Looked up before m_bins.current is reset below, since the finisher of the bin being left
      // decides whether the booklet, duplex and layout fields go back as well.
      const MD_FINISHER* f = FinisherOf(m_bins.current);
      if (BookletOn() && f != nullptr && f->BookletStitch != 0) {
        m->bookletFlags = Bits(m->bookletFlags, 0xD, d->bookletFlags);
        m->duplexFlags = Bits(m->duplexFlags, 0x1, d->duplexFlags);
        m->duplexBinding = Bits(m->duplexBinding, 0x3FFF, d->duplexBinding);
        m->layoutFlags = (m->layoutFlags & ~0x9u) | (d->layoutFlags & 0x9u);
        m->pagesPerSheet = d->pagesPerSheet;
        m->layoutOrder = d->layoutOrder;
        // Bit 15 of vpdlOptions mirrors whether pagesPerSheet differs from 1, so it is recomputed
        // once that field has been copied: 2 sets it, 1 clears it.
        m_pSetupBlock->vpdlOptions = static_cast<WORD>(m->pagesPerSheet != 1 ? m_pSetupBlock->vpdlOptions | 0x8000u
                                                                               : m_pSetupBlock->vpdlOptions & ~0x8000u);
      }
      copyBin();
      m_bins.current = 0;
      if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateDestination3D();
    }
    m->flags = (m->flags & ~((1u << 6) | (1u << 10) | (1u << 3))) | (d->flags & ((1u << 6) | (1u << 10) | (1u << 3)));
    m->staple = Bits(m->staple, 0xFEFF, d->staple);
    m->punch = Bits(m->punch, 0xBFFF, d->punch);
    if (Bit(m->flags, 6) || Bit(m->flags, 10) || StapleOn() || PunchOn()) copyBin();
  }
  LoadRecords();
  if (SetUpBins() && m->outputBinIndex != 0) {
    if (m_bins.stapleAvailable && m_bins.stapleCapable) StapleState();
    if (m_bins.punchAvailable && m_bins.punchCapable) PunchState();
    if (m_bins.separationAvailable && m_bins.separationCapable) SyncSeparation();
  }
  m_nStapleCount = (m->staple >> 10) & 0x3F;
  m_nStapleMax = finishing::StapleMaximum(Has("EnableStapleCount"), FinisherOf(m_bins.current), PaperValue());
  // A count of 0 stands for all sheets. One above the maximum is treated the same way: with a
  // maximum of 50, a stored 60 becomes 0 in m_nStapleCount, and the disabled field displays 2 as
  // its starting number.
  if (m_nStapleCount == 0 || m_nStapleCount > m_nStapleMax) {
    Check(kAllSheets, true);
    Check(kAfterEvery, false);
    if (GetDlgItemInt(m_hPage, kCount, nullptr, FALSE) != 2) {
      SetCountField(2, true);
    }
    m_nStapleCount = 0;
    EnableIds({kCount, kCountSpin}, false);
  } else {
    Check(kAllSheets, false);
    Check(kAfterEvery, true);
    SetCountField(m_nStapleCount, true);
    EnableIds({kCount, kCountSpin}, true);
  }
  SyncEdge();
  for (int slot = 0; slot < 4; ++slot) RepaintPicture(slot);
  m_bResetEnabled = false;
  Enable(kRestore, false);
  UpdatePanelRow(kRestore);
  // The button just clicked has been disabled and cannot keep the keyboard focus, so it moves to
  // the first feature that is on, or to the staple box when none is.
  int focus = kStaple;
  if (StapleOn()) {
    focus = kStaple;
  } else if (PunchOn()) {
    focus = kPunch;
  } else if (FeedingEdge()) {
    focus = kEdge;
  }
  SetFocus(GetDlgItem(m_hPage, focus));
}

// ---- commands ----

void CControlSetFinishing::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  MAIN_PRIVATE_DATA* m = m_pMain;
  if (m == nullptr) return;
  // A command that arrives before set-up has finished must not flip a stored bit, so the toggling
  // cases test this first.
  const bool ready = m_bInitialized;
  // A reference, not a copy: after RouteTo, ApplyCurrentBin and the like it shows whatever those
  // calls have changed.
  const BinState& s = m_bins;
  switch (id) {
    case kStaple: {
      if (!ready) break;
      MarkChanged();
      // The bit is flipped, not read from the box, so tick and bit must agree before the click.
      m->staple ^= 1u << 9;
      if (!StapleOn()) {
        EnableIds({kPositionCaption, kPosition}, false);
        EnableIds({kCountCaption, kAllSheets, kAfterEvery, kCount, kCountSpin, kSheets}, false);
        // Separation comes back only when neither stapling nor the edge setting is on; turning
        // either on disables it where the bin can offset or rotate.
        if ((s.offsetCapable || s.rotateCapable) && !EdgeOn()) SeparationEnable();
        if (s.separationAvailable && s.separationCapable) SyncSeparation();
        SetStaplePosition(2);
        if (GetDlgItemInt(m_hPage, kCount, nullptr, FALSE) != 0) {
          SetCountField(0, false);
        }
        // Clears the count in bits 10-15 and keeps the position and flags below: 0x0C02 becomes
        // 0x0002.
        m->staple &= 0x03FFu;
        m_nStapleCount = 0;
        Check(kAllSheets, true);
        Check(kAfterEvery, false);
        StapleState();
      } else {
        FillStapleList();
        // Position 1 goes through BookletRouting when there is a booklet bin; another position, or
        // no such bin, uses the staple bin. The position list below repeats this choice.
        if (StaplePosition() == 1 && s.bookletBin != 0) {
          BookletRouting();
        } else {
          RouteTo(s.stapleBin);
          ApplyCurrentBin();
          StapleState();
        }
        if (m_bins.offsetCapable || m_bins.rotateCapable) SeparationDisable();
      }
      UpdatePanelRow(kStaple);
      UpdateCollateNeed();
      break;
    }
    case kPosition:
      // CBN_SELCHANGE merely refreshes the panel row, while CBN_SELENDOK, the confirmed choice,
      // changes the section. The edge and punch lists divide the work likewise.
      if (code == CBN_SELCHANGE) {
        UpdatePanelRow(kPosition);
      } else if (code == CBN_SELENDOK && ready) {
        const int value = SelectedValue(kPosition);
        if (value < 0) break;
        MarkChanged();
        // Kept before it is overwritten, to tell further down whether the rules end at the
        // position that was set already.
        const WORD before = StaplePosition();
        SetStaplePosition(static_cast<WORD>(value));
        if (value == 1 && s.bookletBin != 0) {
          BookletRouting();
        } else {
          RouteTo(s.stapleBin);
          ApplyCurrentBin();
          StapleState();
        }
        if (m_bins.offsetCapable || m_bins.rotateCapable) SeparationDisable();
        if (value == 2 || value == 4) ShowPaperHint(static_cast<WORD>(value));
        if (value == 1 || value == 3 || value == 5 || value == 6 || value == 7) {
          const MD_FINISHER* f = FinisherOf(m_bins.current);
          const bool stitches = f != nullptr && f->BookletStitch != 0;
          const bool countable = Has("EnableStapleCount") && f != nullptr && f->StapleCount != 0;
          // The wanted position starts as the stored one and is then corrected: without an active
          // booklet or a stitching finisher it becomes 3, with both it becomes 1, and m_bType345
          // (for 1 together with m_bKind28) lifts the correction. So a stored 5 turns into 3 when
          // the booklet is off and m_bType345 is false.
          WORD wanted = StaplePosition();
          if (!BookletOn() || !stitches) {
            if (!m_bType345) wanted = 3;
          } else if (!m_bType345 || !m_bKind28) {
            wanted = 1;
          }
          if (m_bType345 && !countable) EnableIds({kCountCaption, kAllSheets, kAfterEvery, kCount, kCountSpin, kSheets}, false);
          // Nothing moved, so the data and the list stay as they are. The break leaves the whole
          // switch, which skips the count controls and the panel row below, but CheckProfileUpdate
          // still runs.
          if (before == wanted && wanted == StaplePosition()) {
            SyncEdge();
            RepaintPicture(kStapleSlot);
            break;
          }
          SetStaplePosition(wanted);
          SelectStaplePosition(wanted);
        }
        if (m_bType345) {
          PunchState();
          if (Has("EnableStapleCount") && StaplePosition() != 1) {
            EnableIds({kCountCaption, kAllSheets, kAfterEvery, kCount, kCountSpin, kSheets}, true);
            UpdateStapleCount();
          }
        }
        UpdatePanelRow(kPosition);
      }
      break;
    case kEdge: {
      if (!ready || !FeedingEdge()) break;
      MarkChanged();
      m->finishingEdge ^= 1u << 9;
      SyncEdge();
      if (!EdgeOn()) {
        if ((s.offsetCapable || s.rotateCapable) && !StapleOn()) SeparationEnable();
        // Switching off also clears the edge value in the low byte, while bits 12-15 keep the
        // dialog's codes. SyncEdge runs again because the word has changed since the first call.
        m->finishingEdge &= 0xFF00u;
        SyncEdge();
      } else {
        EnableIds({kEdgeCaption, kEdgeList}, true);
        if (s.offsetCapable || s.rotateCapable) SeparationDisable();
        m->flags &= ~(1u << 28);
      }
      if (m->outputBinIndex != 0) {
        StapleState();
        PunchState();
      }
      ApplyPunchOrientationRules();
      UpdatePanelRow(kEdge);
      for (int slot : {kStapleSlot, kPunchSlot, kSeparationSlot}) RepaintPicture(slot);
      break;
    }
    case kEdgeList:
      if (code == CBN_SELCHANGE) {
        UpdatePanelRow(kEdgeList);
      } else if (code == CBN_SELENDOK && ready) {
        const int value = SelectedValue(kEdgeList);
        if (value < 0 || value == (m->finishingEdge & 0xFF)) break;
        MarkChanged();
        m->finishingEdge = static_cast<WORD>((m->finishingEdge & 0xFF00u) | WORD(value));
        SyncEdge();
        if (m->outputBinIndex != 0) {
          StapleState();
          PunchState();
        }
        ApplyPunchOrientationRules();
        for (int slot : {kStapleSlot, kPunchSlot, kSeparationSlot}) RepaintPicture(slot);
      }
      break;
    case kPunch:
      if (!ready) break;
      MarkChanged();
      m->punch ^= 1u << 15;
      if (PunchOn()) {
        // With no current bin the punch bin is taken, and its records are loaded before the groups
        // and capabilities are refreshed.
        if (m_bins.current == 0) {
          m->outputBinIndex = s.punchBin;
          m_bins.current = s.punchBin;
          LoadOutputBinRecord();
          LoadFinisherRecord();
          if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateDestination(m->outputBinIndex);
          RefreshFinishingGroups();
          ApplyCurrentBin();
        }
        ApplyBinCapabilities();
        if (m_bins.separationAvailable && m_bins.separationCapable) SyncSeparation();
      } else {
        // The toggle has already cleared bit 15, so the mask keeps bit 14 and the value falls back
        // to 2: 0x8004 becomes 0x0004, then 0x0002.
        m->punch = static_cast<WORD>((m->punch & 0xC000u) | 2u);
        SyncPunchValue();
        EnableIds({kNumberCaption, kNumber}, false);
      }
      UpdatePanelRow(kPunch);
      break;
    case kNumber:
      if (code == CBN_SELCHANGE) {
        UpdatePanelRow(kNumber);
      } else if (code == CBN_SELENDOK && ready) {
        const int value = SelectedValue(kNumber);
        if (value >= 0 && value != (m->punch & 0x3FFF)) {
          MarkChanged();
          m->punch = static_cast<WORD>((m->punch & 0xC000u) | WORD(value));
        }
      }
      break;
    case kSeparation: {
      if (!ready) break;
      MarkChanged();
      // The on state is kept in m_bins, while the method is stored in flags: bit 6 with the rotate
      // bin for value 2, bit 10 with the offset bin for value 1. Setting one clears the other, so
      // a choice leaves one of them on.
      m_bins.separationOn = !m_bins.separationOn;
      if (!m_bins.separationOn) {
        MethodControlsOff();
      } else {
        if (m_bins.current == 0 || s.rotateBin == 0) {
          const LRESULT count = SendDlgItemMessageW(m_hPage, kMethod, CB_GETCOUNT, 0, 0);
          const int value = SelectedValue(kMethod) >= 0 ? SelectedValue(kMethod) : SelectValue(kMethod, -1);
          // With a single entry, whatever is not 2 counts as offset. With several, a value that is
          // neither 1 nor 2 clears both bits.
          if (count == 1) {
            if (value == 2) {
              m->flags = (m->flags | (1u << 6)) & ~(1u << 10);
              RouteTo(s.rotateBin);
            } else {
              m->flags = (m->flags | (1u << 10)) & ~(1u << 6);
              RouteTo(s.offsetBin);
            }
            RefreshFinishingGroups();
            ApplyCurrentBin();
          } else if (value == 2) {
            m->flags = (m->flags | (1u << 6)) & ~(1u << 10);
            RouteTo(s.rotateBin);
            m_bins.stapleGrey = m_bins.punchGrey = true;
          } else if (value == 1) {
            m->flags = (m->flags | (1u << 10)) & ~(1u << 6);
            RouteTo(s.offsetBin);
          } else {
            m->flags &= ~((1u << 10) | (1u << 6));
          }
          m_bins.separationOn = true;
        }
        FillSeparationList(false);
        SelectSeparationMethod();
      }
      ApplyCurrentBin();
      SyncEdge();
      RepaintPicture(kSeparationSlot);
      RepaintPicture(kEdgeSlot);
      if (!m_bins.separationOn && m_bins.current == 0) ScanFinishingBins();
      SetFocus(GetDlgItem(m_hPage, kSeparation));
      break;
    }
    case kMethod:
      if (code == CBN_SELENDOK && ready) {
        const int value = SelectedValue(kMethod);
        if (value == 1) {
          m->flags = (m->flags | (1u << 10)) & ~(1u << 6);
          RouteTo(s.offsetBin);
        } else if (value == 2) {
          m->flags = (m->flags | (1u << 6)) & ~(1u << 10);
          RouteTo(s.rotateBin);
        } else {
          break;
        }
        RefreshFinishingGroups();
        ApplyCurrentBin();
        SyncEdge();
        MarkChanged();
        RepaintPicture(kSeparationSlot);
      }
      break;
    case kPunchSettings: {
      if (!ready || code != BN_CLICKED) break;
      StaplePosDlg dialog(m->punch & 0x3FFF);
      if (dialog.DoModal(m_hPage, m, m_pCollection, m_pPanelDlg) == 1) {
        ApplyBinCapabilities();
        if (m_bins.separationAvailable && m_bins.separationCapable) SyncSeparation();
        RepaintPicture(kPunchSlot);
      }
      RefreshResetButton();
      break;
    }
    case kEdgeSettings: {
      if (!ready || code != BN_CLICKED) break;
      FINISHINGEDGEDLG dialog;
      // The answer is not needed: OnDestroy has already written the codes if OK was clicked, and
      // otherwise the section still holds the old ones, so the refresh below suits both.
      dialog.DoModal(m_hPage, m, m_pCollection, m_pPanelDlg);
      RefreshResetButton();
      if (m->outputBinIndex != 0) {
        StapleState();
        PunchState();
      }
      ApplyPunchOrientationRules();
      UpdatePanelRow(kEdgeSettings);
      for (int slot : {kStapleSlot, kPunchSlot, kSeparationSlot}) RepaintPicture(slot);
      break;
    }
    case kGutter: {
      if (!FeedingEdge() || code != BN_CLICKED) break;
      DWORD userSet = 0;
      CApiPrinterData* pd = PrinterData();
      bool millimetres = false;
      // Once the user has chosen units, measurementUnits decides. Otherwise the language does: US
      // English (0x409) gets inches, another language or missing printer data gets millimetres,
      // passed on as a factor of 25.4 per inch.
      if (ReadDword("IsUserSetChange", &userSet) && userSet == 1) {
        millimetres = m_pSetupBlock->measurementUnits != 0;
      } else {
        millimetres = pd == nullptr || pd->GetUserLanguage() != 0x409;
      }
      AdvLayoutDlg2 dialog(millimetres ? 25.4 : 1.0, millimetres ? 5.0 : 0.20185039370078742);
      dialog.DoModal(m_hPage, m, m_pCollection, m_pPanelDlg);
      RefreshResetButton();
      UpdatePanelRow(kGutter);
      break;
    }
    case kAllSheets:
      EnableIds({kCount, kCountSpin}, false);
      // 0 stands for all sheets, and the number left in the disabled field no longer counts.
      m_nStapleCount = 0;
      MarkChanged();
      break;
    case kAfterEvery: {
      EnableIds({kCount, kCountSpin}, true);
      SendDlgItemMessageW(m_hPage, kCountSpin, UDM_SETPOS32, 0, 2);
      BOOL ok = FALSE;
      const UINT typed = GetDlgItemInt(m_hPage, kCount, &ok, FALSE);
      // Two is the smallest count accepted here: an empty field or a 1 becomes 2, a 7 stays 7.
      m_nStapleCount = ok && typed >= 2 ? static_cast<int>(typed) : 2;
      if (!ok || typed < 2) {
        SetCountField(2, false);
      }
      MarkChanged();
      break;
    }
    case kCount:
      if (m_bIgnoreCount || !ready) break;
      if (code == EN_CHANGE) {
        SendDlgItemMessageW(m_hPage, kCount, EM_LIMITTEXT, 2, 0);
        WCHAR text[16] = {};
        GetDlgItemTextW(m_hPage, kCount, text, 16);
        bool digits = true;
        int value = 0;
        int length = 0;
        for (; text[length] != 0; ++length) {
          if (text[length] < u'0' || text[length] > u'9') {
            digits = false;
          } else if (value < 1000) {
            // Reached only below 1000, so the number stays at 9999 or less and cannot overflow.
            value = value * 10 + (text[length] - u'0');
          }
        }
        // The corrections below write to the field and would raise EN_CHANGE again.
        m_bIgnoreCount = true;
        if (!digits) {
          // Puts the last accepted count back and moves the caret to where a bad last character
          // stood: for 1x the length is 2 and the caret goes to 1.
          SetDlgItemInt(m_hPage, kCount, static_cast<UINT>(m_nStapleCount), FALSE);
          const int caret = length > 0 ? length - 1 : 0;
          SendDlgItemMessageW(m_hPage, kCount, EM_SETSEL, WPARAM(caret), LPARAM(caret));
        } else if (length > 0) {
          // Limits the number while typing: with a maximum of 50, 0 becomes 2 and 60 becomes 50. A
          // 1 is allowed for now, as it may be the start of 12; leaving the field turns a lone 1
          // into 2. An empty field changes nothing here.
          const int limited = value < 1 ? 2 : (m_nStapleMax > 0 && value > m_nStapleMax ? m_nStapleMax : value);
          if (limited != value) {
            SetDlgItemInt(m_hPage, kCount, static_cast<UINT>(limited), FALSE);
            SendDlgItemMessageW(m_hPage, kCount, EM_SETSEL, 3, 3);
          }
          m_nStapleCount = limited;
          MarkChanged();
        }
        m_bIgnoreCount = false;
      } else if (code == EN_KILLFOCUS) {
        BOOL ok = FALSE;
        const UINT typed = GetDlgItemInt(m_hPage, kCount, &ok, FALSE);
        if (!ok || typed < 2) {
          SetCountField(2, true);
          m_nStapleCount = 2;
        }
      }
      break;
    case kRestore:
      if (code == BN_CLICKED) RestoreFinishingDefaults();
      break;
    default: break;
  }
  // Each break above arrives here, so the early exits still pick up a pending profile update.
  CheckProfileUpdate();
}
