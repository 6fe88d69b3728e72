// The Finishing page's rules: which bins and finishers serve which feature, the automatic bin
// scan, the groups shown and enabled for the bin, and the staple, punch, separation, finishing
// edge and staple count controls with what they change in the main section.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "CControlSetFinishing.h"
#include "CPanelDlg.h"
#include "ResetDefaults.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "platform/commctrl.h"
#include "poster_settings.h"

using qv::tabs::Bit;
using namespace finishing_id;
using finishing::Item;

namespace {

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The bins whose staple and booklet rules differ when the staple type is 3, 4 or 5.
bool SpecialBin(WORD value) {
  return value == 29 || (value >= 40 && value <= 44) || (value >= 54 && value <= 59) || (value >= 64 && value <= 68);
}

void SetFlag(DWORD& word, int bit, bool on) {
  if (on) {
    word |= 1u << bit;
  } else {
    word &= ~(1u << bit);
  }
}

// The lists below serve to show, hide and move a group as one. A control missing from its group's
// list would stay behind when ArrangeGroups moves the group.
constexpr std::initializer_list<int> kPositionControls = {kPositionCaption, kPosition};
constexpr std::initializer_list<int> kCountIds = {kCountCaption, kAllSheets, kAfterEvery, kCount, kCountSpin, kSheets};
constexpr std::initializer_list<int> kSeparationGroup = {kSeparation, kSeparationLine, kMethodCaption, kMethod,
                                                         kSeparationPicture};
constexpr std::initializer_list<int> kStapleGroup = {kStaple,     kPositionCaption, kPosition, kCountCaption,
                                                     kAllSheets,  kAfterEvery,      kCount,    kCountSpin,
                                                     kSheets,     kStapleFrame,     kStaplePicture};
constexpr std::initializer_list<int> kPunchGroup = {kPunch, kNumberCaption, kNumber, kPunchFrame, kPunchPicture,
                                                    kPunchSettings};
constexpr std::initializer_list<int> kEdgeGroup = {kEdge,       kEdgeCaption, kEdgeList, kEdgePicture, kEdgeSettings,
                                                   kGutter,     kMixedPaper,  kEdgeSpare, kEdgeFrame};

}  // namespace

bool ReadMediaSize(const void* record, MD_MEDIA_SIZE* out) {
  *out = MD_MEDIA_SIZE{};
  // The output is already zeroed, so a caller that ignores the result still reads 0 in each field.
  if (record == nullptr) return false;
  DWORD size = 0;
  // Copied byte by byte, which asks nothing of the record's alignment.
  std::memcpy(&size, static_cast<const BYTE*>(record) + offsetof(MODEL_RECORD_HEADER, dwSize), sizeof size);
  // The smaller size limits the copy: a short record leaves the last fields 0, a longer one does
  // not write past the structure.
  std::memcpy(out, record, std::min<size_t>(size, sizeof *out));
  return true;
}

// ---- what the rules read ----

void CControlSetFinishing::LoadRecords() {
  LoadPaperRecord();
  LoadMediaSourceRecord();
  if (Has("MediaTypeSupport")) LoadMediaTypeRecord();
  LoadOutputBinRecord();
  LoadFinisherRecord();
}

const MD_OUTPUT_BIN* CControlSetFinishing::Bin(WORD index) const {
  // Null covers a missing list as well as an index past its end, so callers can pass a stored
  // index unchecked but must test the result.
  if (m_pBinList == nullptr || index >= m_nBinCount) return nullptr;
  return reinterpret_cast<const MD_OUTPUT_BIN*>(m_pBinList[index].pRecord);
}

const MD_FINISHER* CControlSetFinishing::FinisherOf(WORD bin) const {
  const MD_OUTPUT_BIN* b = Bin(bin);
  // Finisher 0 stands for none, so entry 0 of the list is not handed out. The result points into
  // m_finishers and is invalid once SetUpBins assigns that vector again.
  if (b == nullptr || b->Finisher == 0 || b->Finisher >= m_finishers.size()) return nullptr;
  return &m_finishers[b->Finisher];
}

bool CControlSetFinishing::Allowed(WORD bin) const {
  return m_pBinList != nullptr && bin < m_nBinCount && m_pBinList[bin].bFlag != 0;
}

bool CControlSetFinishing::RotateCapableBin(WORD bin) {
  const MD_OUTPUT_BIN* b = Bin(bin);
  if (b == nullptr || !Has("RotateCollate")) return false;
  // Value and direction must match together: value 45 counts with direction 2 but not with
  // direction 1.
  const std::pair<WORD, WORD> pair{b->ValueID, b->Direction};
  static constexpr std::pair<WORD, WORD> kPairs[] = {{0, 0}, {1, 1}, {20, 1}, {45, 2}, {46, 1}};
  return std::find(std::begin(kPairs), std::end(kPairs), pair) != std::end(kPairs) && RulePrivateFlag40();
}

WORD CControlSetFinishing::PaperValue() const {
  const MD_MEDIA_SIZE* paper = PaperCopy();
  return paper != nullptr ? paper->ValueID : WORD{0};
}

// The destination paper's record, else the print size's.
WORD CControlSetFinishing::PaperPunch() const {
  CApiPrinterData* pd = PrinterData();
  const BYTE* record = pd != nullptr ? pd->GetDestMediaSize() : nullptr;
  MD_MEDIA_SIZE size{};
  // A missing destination record makes the page's own paper copy decide, and 0 is returned when
  // that is missing too.
  if (!ReadMediaSize(record, &size)) return PaperCopy() != nullptr ? PaperCopy()->Punch : WORD{0};
  return size.Punch;
}

// In the staple word bit 9 is on, bit 8 available, the low byte the position and bits 10-15 the
// sheet count.
bool CControlSetFinishing::StapleOn() const { return m_pMain != nullptr && Bit(m_pMain->staple, 9); }
// In the punch word bit 15 is on, bit 14 available and bits 0-13 the hole value.
bool CControlSetFinishing::PunchOn() const { return m_pMain != nullptr && Bit(m_pMain->punch, 15); }
// In the edge word bit 9 is on, the low byte the edge code and bits 10-11 the page direction.
bool CControlSetFinishing::EdgeOn() const { return m_pMain != nullptr && Bit(m_pMain->finishingEdge, 9); }
bool CControlSetFinishing::BookletOn() const { return m_pMain != nullptr && Bit(m_pMain->bookletFlags, 0); }
// Reads the bits InitPage and OnSetActive store, not the rules themselves, so it is only as fresh
// as the last of those calls.
bool CControlSetFinishing::DuplexAndBookletAvailable() const {
  return m_pMain != nullptr && Bit(m_pMain->duplexFlags, 3) && Bit(m_pMain->bookletFlags, 1);
}
// PDF output never offers the finishing edge.
bool CControlSetFinishing::FeedingEdge() const {
  return Has("FeedingEdgeSupport") && (m_pSetupBlock == nullptr || m_pSetupBlock->pdlCode != 7);
}
WORD CControlSetFinishing::StaplePosition() const { return m_pMain != nullptr ? m_pMain->staple & 0xFF : WORD{0}; }
void CControlSetFinishing::SetStaplePosition(WORD position) {
  // The high byte stays, and with it the on state and the sheet count.
  if (m_pMain != nullptr) m_pMain->staple = static_cast<WORD>((m_pMain->staple & 0xFF00u) | (position & 0xFFu));
}

bool CControlSetFinishing::BookletFoldCondition() const {
  const MD_OUTPUT_BIN* bin = Bin(m_bins.current);
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  // Bins 34 and 69 meet the condition even with booklet printing off.
  if (bin != nullptr && (bin->ValueID == 34 || bin->ValueID == 69)) return true;
  // With an installed finisher of kind 28 the current bin's finisher must be able to stitch as
  // well.
  return BookletOn() && (!m_bKind28 || (f != nullptr && f->BookletStitch != 0));
}

WORD CControlSetFinishing::EffectiveStapleType() const {
  const WORD type = static_cast<WORD>(Feature("QWStapleType"));
  // Other models use one staple type for all bins.
  if (!Has("NewDeviceSettingsUI")) return type;
  const MD_OUTPUT_BIN* bin = Bin(m_bins.current);
  if (bin == nullptr) return type;
  switch (bin->ValueID) {
    // The result depends on the bin and on the printer language, so ApplyBinCapabilities and
    // FillStapleList ask again instead of trusting the value from InitPage.
    case 4: return FeedingEdge() ? 1 : 2;
    case 16: case 25: case 63: return 1;
    case 33: return 2;
    default: return type;
  }
}

// ---- installed finishers and the bin set-up ----

void CControlSetFinishing::ScanInstalledFinishers() {
  // Everything is reset first, so a finisher that was removed leaves nothing behind, even when the
  // list cannot be read.
  m_nFinisherClass = 0;
  m_bKind25 = m_bKind28 = m_bKind31 = false;
  OPTION_ENTRY* list = nullptr;
  int count = 0;
  if (m_pTable == nullptr || !m_pTable->GetPrinterSetUpList(&list, &count)) return;
  for (int i = 0; i < count; ++i) {
    // Only the low byte of wInstalled tells whether the option is there.
    if ((list[i].wInstalled & 0xFF) == 0 || list[i].pRecord == nullptr) continue;
    MD_PRINTER_SET_UP item{};
    std::memcpy(&item, list[i].pRecord, sizeof item);
    switch (item.Description) {
      case 13: case 24: case 35: m_nFinisherClass = 3; break;
      case 21:
        // The last matching entry sets the class: 31 followed by 21 ends with class 2, while
        // m_bKind31 stays true.
        m_nFinisherClass = 2;
        if (Has("FeedingEdgeSupport")) m_bKind31 = true;
        break;
      case 25: m_bKind25 = true; break;
      case 28: m_bKind28 = true; break;
      case 31:
        m_bKind31 = true;
        m_nFinisherClass = 1;
        break;
      default: break;
    }
  }
}

bool CControlSetFinishing::SetUpBins() {
  ScanInstalledFinishers();
  m_pBinList = nullptr;
  m_nBinCount = 0;
  MD_FINISHER* finishers = nullptr;
  int finisherCount = 0;
  if (m_pTable == nullptr || m_pSetupBlock == nullptr || !m_pTable->HasOutputBins() ||
      !m_pTable->GetOutputBinList(&m_pBinList, &m_nBinCount) || m_nBinCount <= 0 ||
      !m_pTable->GetFinisherList(&finishers, &finisherCount) || finishers == nullptr) {
    // One of the calls may have filled the list before a later one failed. Emptying it makes Bin,
    // FinisherOf and Allowed answer for no bins at all.
    m_pBinList = nullptr;
    m_nBinCount = 0;
    DisableAllFinishing();
    return false;
  }
  // The page works on its own copy. Pointers FinisherOf gave out before this line must not be used
  // after it.
  m_finishers.assign(finishers, finishers + finisherCount);
  if (!m_pTable->GetEntryCodeOutputBins(m_pBinList, m_nBinCount, m_pSetupBlock->installedOptionMask)) return false;
  // An index the list no longer has falls back to 0, the automatic bin: with 4 bins a stored 4
  // becomes 0.
  if (m_pMain->outputBinIndex >= m_nBinCount) m_pMain->outputBinIndex = 0;
  m_bins.current = m_pMain->outputBinIndex;
  // The automatic bin needs a search over all bins for what each feature could use; a fixed bin is
  // judged by its own finisher.
  if (m_pMain->outputBinIndex == 0) {
    ScanFinishingBins();
  } else {
    // Only the scan fills this. Left over from a scan, it would make FillStapleList treat a fixed
    // bin as if a stitching bin were waiting.
    m_bins.bookletBin = 0;
    RefreshFinishingGroups();
    ApplyCurrentBin();
  }
  return true;
}

// ---- the automatic bin ----

void CControlSetFinishing::ScanFinishingBins() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  BinState& s = m_bins;
  // Hide everything and work out what some bin offers.
  HideGroups();
  FindAvailability();
  // The values go by position: the current bin, five zeros, then the three availability flags
  // FindAvailability has just set. A new member among them would shift the rest, and this line
  // must stay behind that call.
  s = BinState{s.current, 0, 0, 0, 0, 0, s.stapleAvailable, s.punchAvailable, s.separationAvailable};
  s.stapleGroupShown = s.stapleAvailable;
  // A bin without a finisher, or one whose flag is 0, takes no part in the search.
  auto considered = [&](WORD bin) { return Allowed(bin) && FinisherOf(bin) != nullptr; };
  // The first considered bin whose finisher has the feature; 0 for none.
  auto firstWith = [&](auto has) -> WORD {
    for (WORD b = 0; b < m_nBinCount; ++b) {
      // List order decides between equals: with staplers at bins 2 and 4 the result is 2.
      if (considered(b) && has(*FinisherOf(b))) return b;
    }
    return 0;
  };
  const auto staples = [](const MD_FINISHER& f) { return f.Staple != 0; };
  const bool booklet = BookletOn();

  // The booklet-stitch bin: the folding tray first when the staple type asks for a stapling one.
  auto bookletBin = [&]() -> WORD {
    WORD found = 0;
    for (WORD b = 0; b < m_nBinCount; ++b) {
      if (!considered(b) || FinisherOf(b)->BookletStitch == 0) continue;
      // Other staple types take the first stitching bin without asking CanUseStapleAt here.
      if (!m_bType345) return b;
      if (!CanUseStapleAt(b)) continue;
      // Each usable bin replaces the one before, so the last one wins unless text 649 ends the
      // search. Usable bins 3 and 5 without that text give 5; with it on bin 3 they give 3.
      found = b;
      if (Bin(b)->StringID == 649) break;
    }
    return found;
  };
  if (!booklet) {
    // Only remembered while booklet printing is off: the output bin stays automatic,
    // FillStapleList offers the booklet entries for it, and BookletRouting goes to it.
    s.bookletBin = bookletBin();
    if (s.bookletBin != 0) s.stapleCapable = CanUseStapleAt(s.bookletBin);
  }
  if (!booklet) {
    s.stapleBin = firstWith(staples);
    s.stapleCapable = s.stapleBin != 0 && CanUseStapleAt(s.stapleBin);
  } else {
    s.stapleBin = bookletBin();
    // Booklet printing fixes the bin at once. The index is then no longer 0, and the function
    // leaves through the fixed-bin path further down.
    if (s.stapleBin != 0) m->outputBinIndex = s.stapleBin;
    s.stapleCapable = s.stapleBin != 0 && (!m_bType345 || CanUseStapleAt(s.stapleBin));
  }
  if (s.stapleBin == 0) {
    // Mainly for booklet printing without a stitching bin: a bin that only staples corners steps
    // in.
    s.stapleBin = firstWith(staples);
    if (s.stapleBin != 0) {
      m->outputBinIndex = booklet ? s.stapleBin : 0;
      s.stapleCapable = CanUseStapleAt(s.stapleBin);
    }
  }
  s.punchBin = firstWith([](const MD_FINISHER& f) { return f.Punch != 0; });
  // One sheet goes to one bin, so a staple bin that also punches is preferred to an earlier bin
  // that only punches.
  if (s.stapleBin != 0 && FinisherOf(s.stapleBin)->Punch != 0) s.punchBin = s.stapleBin;
  s.punchCapable = s.punchBin != 0 && CanUsePunch();
  if (!s.punchCapable) {
    // The stored setting goes off with the check box, or the print job would still ask for holes.
    m->punch &= static_cast<WORD>(~(1u << 15));
    Check(kPunch, false);
  }
  s.offsetBin = firstWith([](const MD_FINISHER& f) { return f.Offset != 0; });
  s.offsetCapable = s.offsetBin != 0;
  // Rotation needs no finisher, so this loop tests Allowed alone and cannot use firstWith.
  for (WORD b = 0; b < m_nBinCount; ++b) {
    if (Allowed(b) && RotateCapableBin(b)) {
      s.rotateBin = b;
      break;
    }
  }
  s.rotateCapable = s.rotateBin != 0;
  s.separationCapable = s.offsetCapable || s.rotateCapable;

  if (s.stapleCapable && s.stapleBin != 0) {
    if (booklet) {
      m->outputBinIndex = s.stapleBin;
      // Position 1 and bit 9 together: 0x0002 becomes 0x0201, with the count bits untouched.
      m->staple = static_cast<WORD>((m->staple & 0xFF00u) | (1u << 9) | 1u);
      // The fold excludes a finishing edge, so the edge has to be brought in line as soon as the
      // staple word changes.
      SyncEdge();
      if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateStaple(1);
    } else {
      SetStaplePosition(2);
    }
  }
  if (m->outputBinIndex != 0) {
    // A bin was fixed above. From here it is handled as in SetUpBins for a chosen bin, and the
    // automatic display below is skipped.
    s.current = m->outputBinIndex;
    if (m_pPanelDlg != nullptr) m_pPanelDlg->UpdateDestination(s.current);
    ScanInstalledFinishers();
    RefreshFinishingGroups();
    ApplyCurrentBin();
    return;
  }
  // Show the groups for what the remembered bins offer.
  if (s.stapleAvailable) {
    FillBasicStapleList();
    if (s.stapleCapable) {
      StapleEnable();
    } else {
      StapleDisable();
    }
  }
  if (s.punchAvailable) {
    // Bit 14 records that the group is there at all, whether or not punching can be used now.
    m->punch |= 1u << 14;
    ShowIds({kPunch, kPunchPicture, kNumberCaption, kNumber}, true);
    // Of the types 3, 4 and 5 only 3 and 5 pass both tests.
    Show(kPunchSettings, Feature("QWStapleType") != 4 && m_bType345);
    if (s.punchCapable) {
      PunchEnable();
    } else {
      PunchDisable();
    }
  }
  if (s.separationAvailable) {
    m->flags |= 1u << 11;
    ShowIds({kSeparation, kMethodCaption, kMethod, kSeparationPicture}, true);
    if (s.separationCapable) {
      SeparationEnable();
      SyncSeparation();
    } else {
      SeparationDisable();
    }
  }
  if (s.offsetBin == 0 && s.rotateBin == 0) {
    Enable(kSeparation, false);
    s.separationGrey = true;
    if (s.rotateCapable) RotateCheck();
  }
  // Last, because the places depend on which groups are available.
  ArrangeGroups();
}

// ---- the groups for the bin ----

void CControlSetFinishing::HideGroups() {
  Check(kSeparation, false);
  ShowIds(kSeparationGroup, false);
  Enable(kSeparation, false);
  // Cleared together with the controls. RefreshFinishingGroups relies on it, since it only ever
  // sets the offset value to true.
  m_bins.offsetCapable = m_bins.rotateCapable = false;
  ShowIds(kStapleGroup, false);
  Enable(kStaple, false);
  ShowIds(kPunchGroup, false);
  EnableIds({kPunch, kPunchSettings}, false);
}

// What some bin's finisher offers, allowed or not.
void CControlSetFinishing::FindAvailability() {
  BinState& s = m_bins;
  // Available means some bin could do it and shows the group; capable means the chosen bin can and
  // enables it. Keeping them apart lets a group stay visible but grey.
  s.stapleAvailable = s.punchAvailable = false;
  // Rotation is done without a finisher, so this model feature alone makes the separation group
  // available.
  s.separationAvailable = Has("RotateCollate");
  for (WORD b = 0; b < m_nBinCount; ++b) {
    const MD_FINISHER* f = FinisherOf(b);
    if (f == nullptr) continue;
    s.stapleAvailable = s.stapleAvailable || f->Staple != 0;
    s.punchAvailable = s.punchAvailable || (Has("PunchSupport") && f->Punch != 0);
    s.separationAvailable = s.separationAvailable || f->Offset != 0;
  }
}

void CControlSetFinishing::RefreshFinishingGroups() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  BinState& s = m_bins;
  // Hiding comes first: it wipes check boxes and capabilities, which the lines below build up
  // again for the current bin.
  HideGroups();
  FindAvailability();
  const MD_FINISHER* f = FinisherOf(s.current);
  s.stapleCapable = f != nullptr && f->Staple != 0;
  s.punchCapable = f != nullptr && f->Punch != 0;
  if (f != nullptr && f->Offset != 0) s.offsetCapable = true;
  s.rotateCapable = f != nullptr && RotateCapableBin(s.current);
  s.separationCapable = s.offsetCapable || s.rotateCapable;

  // Settles the stored settings against the finisher before the groups are shown from them.
  ApplyBinCapabilities();

  s.stapleGroupShown = s.stapleAvailable;
  if (!s.stapleAvailable) {
    // Available and on are cleared together, so no stapling remains for a group the page does not
    // show.
    m->staple &= static_cast<WORD>(~((1u << 8) | (1u << 9)));
    Check(kStaple, false);
  } else {
    FillBasicStapleList();
    if (s.stapleCapable) {
      StapleEnable();
    } else {
      StapleDisable();
    }
  }
  if (!s.punchAvailable) {
    m->punch &= static_cast<WORD>(~((1u << 14) | (1u << 15)));
    Check(kPunch, false);
  } else {
    m->punch |= 1u << 14;
    ShowIds({kPunch, kPunchPicture, kNumberCaption, kNumber}, true);
    Show(kPunchSettings, Feature("QWStapleType") != 4 && m_bType345);
    if (s.punchCapable) {
      PunchEnable();
    } else {
      PunchDisable();
    }
  }
  if (!s.separationAvailable) {
    // Bit 11 is available, bit 10 offset and bit 6 rotation; without the group all three go.
    m->flags &= ~((1u << 11) | (1u << 10) | (1u << 6));
  } else {
    m->flags |= 1u << 11;
    ShowIds({kSeparation, kMethodCaption, kMethod, kSeparationPicture}, true);
    if (s.separationCapable) {
      SeparationEnable();
    } else {
      SeparationDisable();
    }
  }
  ArrangeGroups();
}

// The staple group shown with the list every staple type starts from.
void CControlSetFinishing::FillBasicStapleList() {
  ShowIds({kStaple, kStaplePicture, kPositionCaption, kPosition}, true);
  const WORD type = EffectiveStapleType();
  // Fold (1) and booklet (3) exclude each other in this list; FillStapleList can offer both.
  const Item fold = BookletFoldCondition() ? Item{finishing::kBookletFold, 1} : Item{finishing::kBooklet, 3};
  std::vector<Item> items{{finishing::kUpperLeft, 2}};
  // Outside the types 3 to 5, type 1 gets all three entries, type 2 the two corners, and any other
  // type upper left and the booklet entry.
  if (m_bType345 || type == 1 || type == 2) items.push_back({finishing::kUpperRight, 4});
  if (m_bType345 || type != 2) items.push_back(fold);
  FillCombo(kPosition, items);
  SelectValue(kPosition, StaplePosition());
  // Shown but disabled; FillStapleList enables them when the position takes a count.
  CountControls(m_bType345 || Has("EnableStapleCount"), false);
}

void CControlSetFinishing::MoveGroup(std::initializer_list<int> ids, int fromAnchor, int toAnchor) {
  RECT from{}, to{};
  // Measured on the controls as they stand now, so an earlier move changes the result of a later
  // call.
  if (!DialogUtil::GetControlRect(m_hPage, fromAnchor, &from) || !DialogUtil::GetControlRect(m_hPage, toAnchor, &to)) {
    return;
  }
  // Right-to-left pages line up the right edges. Otherwise an anchor at 200 going to one at 20
  // moves each control of the group by -180.
  const int dx = IsRightToLeft() ? to.right - from.right : to.left - from.left;
  const int dy = to.top - from.top;
  if (dx == 0 && dy == 0) return;
  for (int id : ids) DialogUtil::MoveControl(m_hPage, id, dx, dy);
}

void CControlSetFinishing::ArrangeGroups() {
  if (m_hPage == nullptr) return;
  const BinState& s = m_bins;
  const bool edge = FeedingEdge();
  // Each group moves into the place of the group before it that the model lacks; the places
  // are those of the check boxes as the template has them.
  if (!s.separationAvailable || !s.stapleAvailable || !edge) {
    // The mark prevents a second move. MoveGroup works from live positions, so another pass over
    // moved groups would shift them again.
    if (!m_bins.edgeGroupMoved && edge && (!s.separationAvailable || !s.stapleAvailable)) {
      // Punch goes before the edge group moves, while the edge check box still marks the place
      // punch is to take.
      MoveGroup(kPunchGroup, kPunch, kEdge);
      MoveGroup(kEdgeGroup, kEdge, kStaple);
      if (!s.separationAvailable && s.stapleAvailable) {
        MoveGroup(kStapleGroup, kStaple, kSeparation);
        MoveGroup(kEdgeGroup, kEdge, kStaple);
      }
      m_bins.edgeGroupMoved = true;
    } else if (!edge && !m_bins.edgeGroupMoved) {
      MoveGroup(kPunchGroup, kPunch, kEdge);
      m_bins.edgeGroupMoved = true;
    }
    // The pictures moved with their groups, so the rectangles taken in InitPage no longer fit.
    const int pictures[4] = {kSeparationPicture, kStaplePicture, kPunchPicture, kEdgePicture};
    for (int i = 0; i < 4; ++i) DialogUtil::GetControlRect(m_hPage, pictures[i], &m_rcPictures[i]);
  }
  // A separator needs two groups to stand between; punch is not counted.
  const int shown = int(s.stapleAvailable) + int(s.separationAvailable) + int(edge);
  Show(kSeparator, shown >= 2);
}

void CControlSetFinishing::ApplyCurrentBin() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const MD_OUTPUT_BIN* bin = Bin(m_bins.current);
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  if (bin == nullptr) return;
  // The finisher's direction counts before the bin's; the bin is asked only when it has no
  // finisher.
  SetFlag(m->flags, 12, f == nullptr ? bin->Direction == 2 : f->Direction == 2);
  SetFlag(m->flags, 19, bin->ValueID == 0 && bin->Direction == 0);
  if (f == nullptr) {
    const PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;
    // The installed option counts as a RAM disk only with enough memory, compared by the low 16
    // bits.
    const bool ramDisk = Bit(setup->installedOptions, 2) &&
                         static_cast<LONG>(setup->installedMemory & 0xFFFFu) >= Feature("MinRAMMemory");
    const bool storage = Bit(setup->installedOptions, 1) || ramDisk || Has("RAMDiskStandard") || Has("HardDiskStandard");
    // Without a finisher rotation is the only separation left, and it needs storage to print the
    // collated copies from.
    m_bins.rotateCapable = storage && RotateCapableBin(m_bins.current);
    if (m_bins.stapleAvailable) StapleDisable();
    EnableIds({kPunch, kSeparation}, false);
    m_bins.separationGrey = true;
    // May clear the rotation bit, so it runs before SyncSeparation reads that bit.
    if (m_bins.rotateCapable) RotateCheck();
    SyncSeparation();
  } else {
    ApplyBinCapabilities();
  }
  for (int slot : {kSeparationSlot, kStapleSlot, kPunchSlot}) RepaintPicture(slot);
}

void CControlSetFinishing::ApplyBinCapabilities() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  BinState& s = m_bins;
  // The main section leads here; a caller that wants another bin has to write outputBinIndex
  // first.
  s.current = m->outputBinIndex;
  const MD_OUTPUT_BIN* bin = Bin(s.current);
  const MD_FINISHER* f = FinisherOf(s.current);
  if (bin != nullptr) SetFlag(m->flags, 12, f == nullptr ? bin->Direction == 2 : f->Direction == 2);
  m_nStapleType = EffectiveStapleType();
  const bool S = f != nullptr && f->Staple != 0, O = f != nullptr && f->Offset != 0, P = f != nullptr && f->Punch != 0;

  auto stapleOff = [&] {
    // Each of these helpers leaves settings alone when the group is not available at all;
    // RefreshFinishingGroups clears those.
    if (!s.stapleAvailable) return;
    m->staple &= static_cast<WORD>(~(1u << 9));
    Check(kStaple, false);
    EnableIds(kPositionControls, false);
    // Only disabled: whether the count controls are shown at all is the model's.
    EnableIds(kCountIds, false);
  };
  auto punchOff = [&] {
    if (!s.punchAvailable) return;
    m->punch &= static_cast<WORD>(~(1u << 15));
    Check(kPunch, false);
    EnableIds({kNumberCaption, kNumber}, false);
  };
  auto separationOff = [&] {
    if (!s.separationAvailable) return;
    m->flags &= ~(1u << 10);
    Check(kSeparation, false);
  };
  auto separationOn = [&] {
    Enable(kSeparation, true);
    Check(kSeparation, Bit(m->flags, 10));
    s.separationGrey = false;
  };
  auto stapleOn = [&] {
    Check(kStaple, StapleOn());
    FillStapleList();
    StapleState();
  };
  auto punchOn = [&] {
    Check(kPunch, PunchOn());
    PunchEnable();
    PunchState();
  };
  if (!S && O && !P) {
    stapleOff(), punchOff(), separationOn();
  } else if (!S && !O && !P) {
    // Model group 32 keeps its settings even on a bin whose finisher offers none of the three.
    if (!(m_nGroup == 32)) stapleOff(), punchOff(), separationOff();
  } else if (!S && !O && P) {
    stapleOff(), punchOn(), separationOff();
  } else if (S && !O && !P) {
    stapleOn(), punchOff(), separationOff();
  } else if (S && !O && P) {
    separationOff(), stapleOn(), punchOn();
  } else if (S && O && !P) {
    punchOff(), stapleOn();
    // Stapling and offset exclude each other. If both are stored, stapling stays and bit 10 goes;
    // if only offset is on, the staple group is disabled.
    if (StapleOn()) {
      m->flags &= ~(1u << 10);
    } else if (Bit(m->flags, 10)) {
      StapleDisable();
    }
    // After the decision above, so the check box shows bit 10 as it ended up.
    separationOn();
  } else if (S && O && P) {
    stapleOn(), punchOn(), separationOn();
  }
  if (s.rotateCapable) RotateCheck();
}

// ---- staple ----

void CControlSetFinishing::CountControls(bool shown, bool enabled) {
  ShowIds(kCountIds, shown);
  EnableIds(kCountIds, enabled);
}

void CControlSetFinishing::FillStapleList() {
  // Read-only settings keep the basic list, and the stored position is not corrected.
  if (!m_bEditable) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  // With the automatic bin the rules are judged on the bin the scan found for stapling. This
  // changes the page's current bin, not the stored index.
  if (m_bins.current == 0 && m_bins.stapleBin != 0) m_bins.current = m_bins.stapleBin;
  m_nStapleType = EffectiveStapleType();
  const WORD type = static_cast<WORD>(m_nStapleType);
  const LONG qwType = Feature("QWStapleType");
  const MD_OUTPUT_BIN* bin = Bin(m_bins.current);
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  const WORD binValue = bin != nullptr ? bin->ValueID : WORD{0};
  const bool countable = Has("EnableStapleCount") && f != nullptr && f->StapleCount != 0;
  const Item booklet{finishing::kBooklet, 3}, fold{finishing::kBookletFold, 1};
  const Item bookletItem = BookletFoldCondition() ? fold : booklet;
  std::vector<Item> items;
  auto variants = [&](bool secondForm) {
    // The two forms are opposites: the first acts only where staples cannot be counted, the second
    // only where they can and the model's type is 3 or 5.
    const bool apply = secondForm ? countable && (qwType == 3 || qwType == 5) : !countable;
    if (!apply) return;
    // The single booklet entry gives way to left, right and upper (5, 6, 7).
    items.erase(std::remove_if(items.begin(), items.end(), [](const Item& i) { return i.value == 3; }), items.end());
    for (const Item& v : {Item{finishing::kBookletLeft, 5}, Item{finishing::kBookletRight, 6},
                          Item{finishing::kBookletUpper, 7}}) {
      // Skipping entries already there lets this run twice on one list without doubling them.
      if (std::find(items.begin(), items.end(), v) == items.end()) items.push_back(v);
    }
  };
  WORD position = StaplePosition();
  bool keepList = false;
  bool bookletLocked = false;
  // Taken when the scan remembered a stitching bin or the fold condition holds; only here can the
  // fold stand beside the booklet entry.
  if (m_bins.bookletBin != 0 || BookletFoldCondition()) {
    EnableIds(kPositionControls, true);
    if (!m_bType345 && type == 1) {
      items = {{finishing::kUpperLeft, 2}, {finishing::kUpperRight, 4}, booklet};
      // Paper value 13 gets no fold entry here even when duplex and booklet are both available.
      if (DuplexAndBookletAvailable() && PaperValue() != 13) items.push_back(fold);
    } else if (!m_bType345 && type == 2) {
      items = {{finishing::kUpperLeft, 2}, {finishing::kUpperRight, 4}};
    } else if (!m_bType345) {
      items = {{finishing::kUpperLeft, 2}, booklet};
      if (binValue == 69 || DuplexAndBookletAvailable()) items.push_back(fold);
    } else if (SpecialBin(binValue)) {
      items = {{finishing::kUpperLeft, 2}, {finishing::kUpperRight, 4}, booklet};
      if (DuplexAndBookletAvailable()) items.push_back(fold);
      if (!BookletOn()) {
        CountControls(true, true);
        variants(false);
      }
    } else {
      // The combo box keeps what FillBasicStapleList put there, so the items here stay empty and
      // are not written to it.
      keepList = true;
    }
    // Position 1 is tied to booklet printing: without it a stored 1 becomes upper left, and with
    // it whatever was stored becomes 1 and the controls are locked.
    if (!BookletOn() && position == 1) position = 2;
    if (BookletOn()) {
      position = 1;
      bookletLocked = true;
    }
  } else {
    items = {{finishing::kUpperLeft, 2}};
    if (!m_bType345 && type == 1) {
      if (!m_bKind31) {
        items.push_back({finishing::kUpperRight, 4});
        items.push_back(bookletItem);
      }
      // No stitching bin is at hand, so the fold cannot stay: types below 6 go to the booklet
      // position, the others to upper left.
      if (position == 1) position = qwType < 6 ? 3 : 2;
    } else if (!m_bType345 && type == 2) {
      items.push_back({finishing::kUpperRight, 4});
      if (position == 1 || position == 3) position = 2;
    } else if (!m_bType345) {
      items.push_back(bookletItem);
      if (position == 1) position = 3;
    } else if (!m_bKind25) {
      if (qwType != 4) items.push_back({finishing::kUpperRight, 4});
      // This list holds corners only, so a booklet position falls back to upper left.
      if (position != 2 && position != 4) position = 2;
    } else {
      items.push_back({finishing::kUpperRight, 4});
      items.push_back(bookletItem);
      variants(false);
      // Type 4 keeps the single booklet entry; the others move to the left variant, the first of
      // the three.
      if (position == 1 || position == 3) position = qwType == 4 ? 3 : 5;
    }
  }
  if (In(position, {5, 6, 7})) {
    variants(false);
    CountControls(true, true);
  }
  if (!keepList) {
    // The corner names under a finishing edge.
    const auto [left, right] = finishing::CornerTexts(FeedingEdge() && EdgeOn(), m->finishingEdge, m_nFinisherClass);
    // Only the texts change. Values 2 and 4 stay, so the stored position means the same whatever
    // the edge makes of its name.
    for (Item& i : items) {
      if (i.value == 2) i.text = left;
      if (i.value == 4) i.text = right;
    }
    FillCombo(kPosition, items);
  }
  // Stored first, because SelectStaplePosition changes the word only if the list settles on a
  // value.
  SetStaplePosition(position);
  SelectStaplePosition(position);
  if (bookletLocked) EnableIds(kPositionControls, false);
  // A fold takes the whole booklet, so there is no sheet count to choose.
  if (!Has("EnableStapleCount") || StaplePosition() == 1) {
    EnableIds(kCountIds, false);
  } else {
    variants(true);
    EnableIds(kCountIds, true);
    UpdateStapleCount();
  }
}

void CControlSetFinishing::SelectStaplePosition(WORD wanted) {
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  // A finisher that cannot stitch gets the booklet position in place of the fold.
  if (wanted == 1 && (f == nullptr || f->BookletStitch == 0)) wanted = 3;
  const int chosen = SelectValue(kPosition, wanted);
  // What the list really shows is written back, so display and setting agree. A negative result
  // leaves the word alone.
  if (chosen >= 0) SetStaplePosition(static_cast<WORD>(chosen));
}

void CControlSetFinishing::StapleEnable() {
  Check(kStaple, StapleOn());
  EnableIds({kStaple, kStapleFrame}, true);
  if (!StapleOn()) {
    EnableIds(kPositionControls, false);
    EnableIds(kCountIds, false);
  } else {
    FillStapleList();
    StapleState();
    // Stapled sets are not separated as well; this also clears the offset and rotation bits.
    if (m_bins.offsetCapable || m_bins.rotateCapable) SeparationDisable();
  }
  m_bins.stapleGrey = false;
  RepaintPicture(kStapleSlot);
  // The tip belongs to the disabled group, so it goes when the group is usable and comes back in
  // StapleDisable.
  RemoveTip(kStaplePicture, &m_bStapleTip);
}

void CControlSetFinishing::StapleDisable() {
  // Only the on bit goes. Position and count stay and are there when stapling is switched on
  // again.
  m_pMain->staple &= static_cast<WORD>(~(1u << 9));
  Check(kStaple, false);
  EnableIds({kStaple, kPosition, kStapleFrame, kPositionCaption}, false);
  EnableIds(kCountIds, false);
  m_bins.stapleGrey = true;
  RepaintPicture(kStapleSlot);
  AttachTip(kStaplePicture, &m_bStapleTip);
}

void CControlSetFinishing::StapleState() {
  if (!m_bins.stapleCapable) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  const WORD current = m_bins.current;
  const MD_OUTPUT_BIN* bin = Bin(current);
  const MD_FINISHER* f = FinisherOf(current);
  const bool stitches = f != nullptr && f->BookletStitch != 0;
  const WORD binValue = bin != nullptr ? bin->ValueID : WORD{0};
  auto forceFold = [&] {
    // Sets on and position 1 in one step, then locks the controls, because the bin or booklet
    // printing leaves no other choice.
    m->staple = static_cast<WORD>((m->staple & 0xFF00u) | (1u << 9) | 1u);
    Check(kStaple, true);
    Enable(kStaple, false);
    EnableIds(kPositionControls, false);
    EnableIds(kCountIds, false);
    SelectStaplePosition(1);
    // The fold rules out punching for types 3 to 5, so punch must be judged again after the word
    // has changed.
    PunchState();
  };
  auto fromSection = [&] {
    Check(kStaple, StapleOn());
    Enable(kStaple, true);
    if (!StapleOn()) {
      EnableIds(kPositionControls, false);
      EnableIds(kCountIds, false);
    } else {
      // Also corrects the stored position for this bin, so the list has to be refilled before the
      // selection further down.
      FillStapleList();
    }
  };
  if (!CanUseStapleAt(current) || (BookletOn() && !stitches)) {
    // Bit 8 goes too, which makes the end of this function drop the sheet count.
    m->staple &= static_cast<WORD>(~((1u << 8) | (1u << 9)));
    Check(kStaple, false);
    SelectStaplePosition(StaplePosition());
    StapleDisable();
  } else {
    if (!m_bType345 || !stitches) {
      if (binValue == 69) {
        forceFold();
      } else {
        fromSection();
        // A fold under booklet printing stays visible as on, but cannot be switched off here.
        if (BookletOn() && StaplePosition() == 1 && StapleOn()) {
          Enable(kStaple, false);
          m_bins.stapleGrey = true;
        }
      }
    } else if (SpecialBin(binValue)) {
      // With finisher kind 28 installed these bins do not staple a booklet at all.
      if (BookletOn() && m_bKind28) {
        m->staple &= static_cast<WORD>(~(1u << 9));
        StapleDisable();
      } else if (BookletOn()) {
        forceFold();
      } else {
        fromSection();
      }
    } else {
      // For types 3 to 5 a stitching finisher on any other bin only folds, whether or not booklet
      // printing is on.
      forceFold();
    }
    SelectStaplePosition(StaplePosition());
    // Marks stapling as available for this bin, not as on; it also keeps the count from being
    // cleared below.
    m->staple |= 1u << 8;
  }
  // Applied after the branches, so it overrides them: on a fixed stitching bin a booklet is
  // stapled unless separation is on.
  if (m->outputBinIndex != 0 && BookletOn() && DuplexAndBookletAvailable() && stitches && !m_bins.separationOn) {
    m->staple |= 1u << 9;
    Check(kStaple, true);
  }
  if (!Bit(m->staple, 8)) {
    // Word and member are cleared together. OnKillActive writes m_nStapleCount back into the word,
    // and an old value there would bring the count back.
    m->staple &= 0x03FFu;
    m_nStapleCount = 0;
  }
  RepaintPicture(kStapleSlot);
}

void CControlSetFinishing::UpdateStapleCount() {
  m_nStapleMax = finishing::StapleMaximum(Has("EnableStapleCount"), FinisherOf(m_bins.current), PaperValue());
  // 0 means the count cannot be limited here, so the texts and the range stay as they are.
  if (m_nStapleMax == 0 || m_hPage == nullptr) return;
  const bool rtl = IsRightToLeft();
  char tail[32];
  std::snprintf(tail, sizeof tail, rtl ? " %d)(&L)" : " %d)", m_nStapleMax);
  std::u16string text = Text(665);
  // The tail holds ASCII only, so widening each character gives the right UTF-16.
  for (const char* c = tail; *c != 0; ++c) text.push_back(static_cast<char16_t>(*c));
  SetDlgItemTextW(m_hPage, kAllSheets, text.c_str());
  // The field's own changes below are no typing.
  m_bIgnoreCount = true;
  HWND spin = GetDlgItem(m_hPage, kCountSpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_hPage, kCount)), 0);
  SendDlgItemMessageW(m_hPage, kCount, EM_LIMITTEXT, 3, 0);
  // The range starts at 2, since a single sheet needs no staple.
  SendMessageW(spin, UDM_SETRANGE32, 2, m_nStapleMax);
  // A count above the maximum is shown as all sheets: with a maximum of 50, 60 selects all and 20
  // fills the field.
  const bool all = m_nStapleCount == 0 || m_nStapleCount > m_nStapleMax;
  Check(kAllSheets, all);
  Check(kAfterEvery, !all);
  if (!all) {
    SendMessageW(spin, UDM_SETPOS32, 0, m_nStapleCount);
    SetDlgItemInt(m_hPage, kCount, static_cast<UINT>(m_nStapleCount), FALSE);
  }
  // Released only after the last change to the field, or that change would count as typing.
  m_bIgnoreCount = false;
  EnableIds({kCount, kCountSpin}, !all);
}

// ---- punch ----

void CControlSetFinishing::FillPunchList() {
  // Types 3 and 5 store the hole position with the count; type 4 and the rest store the plain
  // number of holes.
  const bool positions = m_bType345 && Feature("QWStapleType") != 4;
  EnableIds({kNumberCaption, kNumber}, true);
  if (m_bType345) Enable(kPunchSettings, true);
  const MD_OUTPUT_BIN* bin = Bin(m_bins.current);
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  finishing::PunchChoice c;
  c.finisherPunch = f != nullptr ? f->Punch : WORD{0};
  c.positions = positions;
  c.current = m_pMain->punch & 0x3FFF;
  // Bins 25 and 63 leave the number of holes to the finisher, but only for staple type 0.
  c.automatic = Feature("QWStapleType") == 0 && bin != nullptr && (bin->ValueID == 25 || bin->ValueID == 63);
  c.punchOn = PunchOn();
  // The edge narrows the list only on a model that offers it.
  c.edgeOn = FeedingEdge() && EdgeOn();
  c.paperPunch = PaperPunch();
  c.punchRule = PunchRule();
  c.edge = m_pMain->finishingEdge & 0xFF;
  FillCombo(kNumber, finishing::PunchItems(c));
  SelectValue(kNumber, m_pMain->punch & 0x3FFF);
  // The list is filled even with punching off, so it shows the choices while grey.
  if (!PunchOn()) EnableIds({kNumberCaption, kNumber}, false);
}

void CControlSetFinishing::SyncPunchValue() {
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  const bool positions = m_bType345 && Feature("QWStapleType") != 4;
  const WORD value = finishing::PunchValue(f != nullptr ? f->Punch : WORD{0}, positions, m_pMain->punch & 0x3FFF);
  const int chosen = SelectValue(kNumber, value);
  // If the list settles on another value, that one is stored; the corrected value is used only
  // when nothing could be selected.
  const WORD stored = chosen >= 0 ? static_cast<WORD>(chosen) : value;
  // Bits 14 and 15 are kept. 0xC002 with positions is corrected to 5 and stored as 0xC005 when the
  // list offers 5.
  m_pMain->punch = static_cast<WORD>((m_pMain->punch & 0xC000u) | (stored & 0x3FFFu));
}

void CControlSetFinishing::PunchState() {
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  const WORD fp = f != nullptr ? f->Punch : WORD{0};
  const WORD p = PaperPunch();
  const int e = m_pMain->finishingEdge & 0xFF;
  const bool edgeOn = FeedingEdge() && EdgeOn();
  // Punching goes off when no hole count is left. A two-hole finisher with an edge on and paper
  // that allows only choice 4 has nothing to punch, and for types 3 to 5 neither does a folded
  // booklet.
  const bool off = !CanUsePunch() || !m_bins.punchCapable || (m_bType345 && StapleOn() && StaplePosition() == 1) ||
                   (fp == 1 && edgeOn && (p == 4 || (p == 3 && (e == 0 || e == 1)))) ||
                   (fp == 4 && edgeOn && (p == 2 || ((p == 1 || p == 3) && PunchRule() && (e == 2 || e == 3))));
  if (off) {
    // PunchDisable greys the controls but leaves the stored bit alone, so it is cleared here.
    m_pMain->punch &= static_cast<WORD>(~(1u << 15));
    Check(kPunch, false);
    PunchDisable();
    return;
  }
  Check(kPunch, PunchOn());
  EnableIds({kPunch, kPunchFrame}, true);
  m_bins.punchGrey = false;
  RemoveTip(kPunchPicture, &m_bPunchTip);
  // The list must be rebuilt for this bin, edge and paper before SyncPunchValue selects in it.
  FillPunchList();
  if (PunchOn()) SyncPunchValue();
  RepaintPicture(kPunchSlot);
}

void CControlSetFinishing::PunchEnable() {
  // Read-only settings get no new list and no corrected value.
  if (!m_bEditable) return;
  Check(kPunch, PunchOn());
  EnableIds({kPunch, kPunchFrame}, true);
  FillPunchList();
  if (PunchOn()) PunchState();
  m_bins.punchGrey = false;
  RepaintPicture(kPunchSlot);
  RemoveTip(kPunchPicture, &m_bPunchTip);
}

void CControlSetFinishing::PunchDisable() {
  // Bit 15 is not touched; a caller that wants punching off has to clear it, as PunchState does.
  EnableIds({kPunch, kPunchFrame, kNumberCaption, kNumber}, false);
  if (m_bType345) Enable(kPunchSettings, false);
  m_bins.punchGrey = true;
  RepaintPicture(kPunchSlot);
  AttachTip(kPunchPicture, &m_bPunchTip);
}

// ---- separation ----

void CControlSetFinishing::SeparationEnable() {
  EnableIds({kSeparation, kSeparationLine}, true);
  m_bins.separationGrey = false;
  // Offset (bit 10) and rotation (bit 6) are two methods of one setting, so either of them
  // switches the group on.
  m_bins.separationOn = Bit(m_pMain->flags, 10) || Bit(m_pMain->flags, 6);
  Check(kSeparation, m_bins.separationOn);
  if (m_bins.separationOn) {
    FillSeparationList(false);
    SelectSeparationMethod();
  } else {
    MethodControlsOff();
  }
}

void CControlSetFinishing::SeparationDisable() {
  // This changes the stored setting as well as the controls: separation does not come back by
  // itself when the bin allows it again.
  m_pMain->flags &= ~((1u << 10) | (1u << 6));
  EnableIds({kSeparation, kSeparationLine}, false);
  m_bins.separationGrey = true;
  m_bins.separationOn = false;
  Check(kSeparation, false);
  MethodControlsOff();
}

void CControlSetFinishing::MethodControlsOff() {
  // Both method bits are cleared here too, so this is more than a change of display and must not
  // run while separation is to stay on.
  m_pMain->flags &= ~((1u << 10) | (1u << 6));
  EnableIds({kMethodCaption, kMethod, kSeparationPicture}, false);
  RepaintPicture(kSeparationSlot);
}

void CControlSetFinishing::FillSeparationList(bool secondForm) {
  // The second form works out the capabilities again and selects the first entry. The first form
  // uses them as they are, enables the controls and leaves the selection to
  // SelectSeparationMethod.
  if (secondForm) {
    BinState& s = m_bins;
    // For the automatic bin it is enough that one allowed bin has the ability; offset and rotation
    // may come from different bins.
    if (m_pMain->outputBinIndex == 0) {
      s.offsetCapable = s.rotateCapable = false;
      for (WORD b = 0; b < m_nBinCount; ++b) {
        if (!Allowed(b)) continue;
        const MD_FINISHER* f = FinisherOf(b);
        s.offsetCapable = s.offsetCapable || (f != nullptr && f->Offset != 0);
        s.rotateCapable = s.rotateCapable || RotateCapableBin(b);
      }
    } else {
      const MD_FINISHER* f = FinisherOf(m_pMain->outputBinIndex);
      s.offsetCapable = f != nullptr && f->Offset != 0;
      s.rotateCapable = RotateCapableBin(m_pMain->outputBinIndex);
    }
  } else {
    EnableIds({kMethodCaption, kMethod, kSeparationPicture}, true);
  }
  std::vector<Item> items;
  // RotateCheck bars rotation for the same finisher and models; the two conditions have to stay
  // alike.
  if (m_bKind25 && m_nVendor == 2 && (m_nGroup == 20 || m_nGroup == 32)) {
    m_pMain->flags &= ~(1u << 6);
  } else if (m_bins.rotateCapable) {
    // Rotation stands first, so it is what the second form selects when both methods are possible.
    items.push_back({finishing::kRotateCopies, 2});
  }
  if (m_bins.offsetCapable) items.push_back({finishing::kOffsetJobs, 1});
  FillCombo(kMethod, items);
  if (secondForm && !items.empty()) SendDlgItemMessageW(m_hPage, kMethod, CB_SETCURSEL, 0, 0);
}

void CControlSetFinishing::SelectSeparationMethod() {
  DWORD& flags = m_pMain->flags;
  // Offset counts before rotation if both bits are set; -1 asks for neither.
  const int wanted = Bit(flags, 10) ? 1 : Bit(flags, 6) ? 2 : -1;
  const int chosen = SelectValue(kMethod, wanted);
  // The wanted method is missing from the list. The flags then follow what the list shows, with
  // exactly one of the two bits set.
  if (chosen != wanted && chosen >= 0) {
    if (chosen == 2) {
      flags |= 1u << 6;
      flags &= ~(1u << 10);
      // Rotated copies are neither stapled nor punched, so both pictures are marked grey.
      m_bins.stapleGrey = m_bins.punchGrey = true;
    } else {
      flags |= 1u << 10;
      flags &= ~(1u << 6);
    }
  }
  RepaintPicture(kSeparationSlot);
}

void CControlSetFinishing::SyncSeparation() {
  DWORD& flags = m_pMain->flags;
  // Must come before separationOn is worked out, or a rotation that is no longer allowed would
  // keep the group on.
  if (!RulePrivateFlag40()) flags &= ~(1u << 6);
  m_bins.separationOn = Bit(flags, 10) || Bit(flags, 6);
  // Stapling and a finishing edge each close separation.
  const bool open = (m_bins.offsetCapable || m_bins.rotateCapable) && !StapleOn() && (!FeedingEdge() || !EdgeOn());
  if (open) {
    Enable(kSeparation, true);
    // Refreshes the capabilities; the first form below then builds the list from them and enables
    // the controls.
    FillSeparationList(true);
    if (!m_bins.separationOn) {
      Check(kSeparation, false);
      MethodControlsOff();
    } else {
      Check(kSeparation, true);
      FillSeparationList(false);
      SelectSeparationMethod();
    }
  } else {
    Enable(kSeparation, false);
    m_bins.separationGrey = true;
  }
}

void CControlSetFinishing::RotateCheck() {
  // Only ever takes rotation away; it does not switch it on.
  if (!RulePrivateFlag40() || (m_bKind25 && m_nVendor == 2 && (m_nGroup == 20 || m_nGroup == 32))) {
    m_pMain->flags &= ~(1u << 6);
  }
}

// ---- finishing edge ----

void CControlSetFinishing::FillEdgeList() {
  ShowIds({kEdge, kSeparator, kEdgeCaption, kEdgeList, kEdgeSpare, kEdgePicture, kEdgeSettings}, true);
  // Replaces the text LocalizeTexts gave the button, for pages that also have edge settings.
  if (m_hPage != nullptr) SetDlgItemTextW(m_hPage, kPunchSettings, Text(91).c_str());
  Show(kGutter, !Has("DisableGutterSetting"));
  // Bits 10-11 give the direction, and a value other than 1 gets the landscape texts. The punch
  // rule adds edges 0 and 1, so the list has five entries with it and three without.
  FillCombo(kEdgeList, finishing::EdgeItems(PunchRule(), (m_pMain->finishingEdge >> 10) & 0x3));
}

void CControlSetFinishing::EdgeEnable() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  Check(kEdge, EdgeOn());
  EnableIds({kEdge, kSeparator}, true);
  if (!EdgeOn()) {
    EnableIds({kEdgeCaption, kEdgeList, kEdgeSettings}, false);
  } else {
    EnableIds({kEdgeCaption, kEdgeList}, true);
    const bool custom = (m->finishingEdge & 0xFF) == 4;
    // Edge code 4 is the custom edge, the only one with settings of its own.
    Enable(kEdgeSettings, custom);
    // With printer language code 11 a custom edge cannot keep a gutter, so both are set to zero.
    if (custom && m_pSetupBlock->pdlCode == 11) m->leftGutter = m->topGutter = 0.0;
  }
  const DWORD tiles = PosterTiles();
  // A booklet or a poster of more than one tile arranges the page itself and leaves no room for a
  // gutter.
  Enable(kGutter, !BookletOn() && (tiles == 0 || tiles == qv::tabs::kOneTile));
}

void CControlSetFinishing::SyncEdge() {
  if (!FeedingEdge()) return;
  MAIN_PRIVATE_DATA* m = m_pMain;
  // A folded booklet or separated copies exclude the edge. separationOn is the page's copy, so the
  // flags must have been synchronised before.
  if ((StapleOn() && StaplePosition() == 1) || m_bins.separationOn) {
    // No item has the value -1, so the list settles on an entry of its own choice, and that code
    // is stored with the edge off.
    const int first = SelectValue(kEdgeList, -1);
    if (first >= 0) m->finishingEdge = static_cast<WORD>((m->finishingEdge & 0xFF00u) | WORD(first));
    m->finishingEdge &= static_cast<WORD>(~(1u << 9));
    Check(kEdge, false);
    EnableIds({kEdge, kSeparator, kEdgeCaption, kEdgeList, kMixedPaper, kEdgeSettings}, false);
    const DWORD tiles = PosterTiles();
    Enable(kGutter, !BookletOn() && (tiles == 0 || tiles == qv::tabs::kOneTile));
  } else {
    const int chosen = SelectValue(kEdgeList, m->finishingEdge & 0xFF);
    if (chosen >= 0) m->finishingEdge = static_cast<WORD>((m->finishingEdge & 0xFF00u) | WORD(chosen));
    EdgeEnable();
    // After EdgeEnable, because an edge that is on closes separation.
    SyncSeparation();
  }
  if (EdgeOn()) {
    // Edge and poster exclude each other, and here the edge wins: the poster goes back to one
    // tile.
    ResetPoster();
    m->flags &= ~(1u << 28);
  }
}

// ---- poster ----

DWORD CControlSetFinishing::PosterTiles() const {
  CApiPrinterData* pd = PrinterData();
  DWORD tiles = 0;
  // 0 is returned when there is nothing to read, and the callers treat it like one tile.
  if (pd == nullptr || !qv::tabs::ReadSection(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), 28, &tiles)) return 0;
  return tiles;
}

void CControlSetFinishing::ResetPoster() {
  CApiPrinterData* pd = PrinterData();
  if (pd != nullptr) qv::tabs::PosterToOneTile(pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
}

// ---- device collate ----

void CControlSetFinishing::UpdateCollateNeed() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  const PRINTER_SETUP_BLOCK* setup = m_pSetupBlock;
  // Bit 15 says that a feature needs collating now, so it is worked out afresh. Bit 7, collating
  // itself, is only ever set here; a user's own choice stays when the need ends.
  m->flags &= ~(1u << 15);
  const MD_OUTPUT_BIN* bin = Bin(m_bins.current);
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  // The low 20 bits hold the storage mode and bit 20 the on state: 0x100003 is on with mode 3.
  const DWORD storageMode = m->jobStorage & 0xFFFFFu;
  const bool storageOn = Bit(m->jobStorage, 20);
  // Any one of these is enough. A finishing bit counts only if the bin can do it, so a setting
  // left over from another bin does not force collating.
  bool collate = CDMConstraint::IsBufferingReq(m_pBase, reinterpret_cast<const BYTE*>(m), setup) ||
                 (StapleOn() && m_bins.stapleGroupShown) || (Bit(m->flags, 10) && m_bins.offsetCapable) ||
                 (Bit(m->flags, 6) && m_bins.rotateCapable) ||
                 (!Has("QWPageInsertSupport") && m_pDevMode->dmMediaType == 2 && Bit(m->transparencyFlags, 0)) ||
                 (Has("NewXJRT") && Bit(setup->installedOptions, 2) && storageOn && (storageMode == 1 || storageMode == 3)) ||
                 (m_bType345 && f != nullptr && f->BookletStitch != 0 && bin != nullptr && bin->ValueID == 34);
  // A hard disk, built in or installed, can ask for collating as well, but only if nothing above
  // did.
  if (!collate && Has("HardDiskSupport") && (Has("HardDiskStandard") || Bit(setup->installedOptions, 1))) {
    // Modes 8 and 9 do not need it by themselves and go on to the test below.
    if (m_bType345 && storageOn && storageMode != 8 && storageMode != 9) {
      collate = true;
    } else if (!Has("HDQWMode")) {
      // Installed option 5 decides whether the storage switch or job option 30 is the one that
      // counts.
      collate = Bit(setup->installedOptions, 5) ? storageOn : Bit(m->jobOptions, 30);
    }
  }
  if (collate) m->flags |= (1u << 7) | (1u << 15);
}

// ---- everything off ----

void CControlSetFinishing::DisableAllFinishing() {
  m_bResetEnabled = false;
  // Only the controls are disabled. The stored settings stay, and the finishing edge group is not
  // part of the list.
  EnableIds({kStaple, kStapleFrame, kPositionCaption, kPosition, kPunch, kNumberCaption, kNumber, kPunchFrame,
             kPunchSettings, kSeparation, kSeparationLine, kMethodCaption, kMethod, kSeparationPicture, kSpareFrame,
             kRestore},
            false);
  EnableIds(kCountIds, false);
  m_bins.stapleGrey = m_bins.punchGrey = m_bins.separationGrey = true;
  RepaintPicture(kStapleSlot);
  RepaintPicture(kPunchSlot);
}

// ---- routing ----

void CControlSetFinishing::RouteTo(WORD remembered) {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // The automatic bin becomes the one the scan remembered for the feature just chosen; a bin the
  // user fixed is kept.
  if (m_bins.current == 0) {
    m->outputBinIndex = remembered;
    m_bins.current = remembered;
  } else {
    m->outputBinIndex = m_bins.current;
  }
  // The records belong to the bin index, so they are loaded again once it has changed and before
  // the panel is told.
  LoadOutputBinRecord();
  LoadFinisherRecord();
  if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->UpdateDestination(m->outputBinIndex);
    m_pPanelDlg->UpdateDestination3D();
  }
}

void CControlSetFinishing::BookletRouting() {
  MAIN_PRIVATE_DATA* m = m_pMain;
  // Expects the scan to have found a stitching bin; 0 would leave the output automatic.
  m->outputBinIndex = m_bins.bookletBin;
  m_bins.current = m_bins.bookletBin;
  LoadOutputBinRecord();
  LoadFinisherRecord();
  // Bit 0 switches booklet printing on, and bits 2 and 3 are cleared with it.
  m->bookletFlags = static_cast<WORD>((m->bookletFlags & ~0xCu) | 1u);
  m->duplexFlags |= 1u;
  // The two top bits are kept. Binding 3 is also what the panel is given below, so both values
  // have to change together.
  m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 3u);
  m->layoutFlags &= ~1u;
  Check(kAllSheets, true);
  Check(kAfterEvery, false);
  SendDlgItemMessageW(m_hPage, kCountSpin, UDM_SETPOS32, 0, 2);
  // Member and word go to 0 together, as a booklet has no sheet count. This comes after the spin
  // box was set, so a count taken from that change does not last.
  m_nStapleCount = 0;
  m->staple &= 0x03FFu;
  // A booklet puts two pages on each side, and the N-up picture in the panel is given the same 2.
  m->pagesPerSheet = 2;
  m_pSetupBlock->vpdlOptions = static_cast<WORD>(m_pSetupBlock->vpdlOptions & ~0x8000u);
  m->layoutOrder = 12;
  m->layoutFlags |= 1u << 3;
  // Any earlier scaling is dropped; the panel is given the matching text below.
  m->layoutScaling = 100;
  // The rules may still correct what was written above, so they run before the panel shows it.
  ApplySettingRules();
  if (m_pPanelDlg != nullptr) {
    m_pPanelDlg->UpdateScaling("100%");
    m_pPanelDlg->UpdateDocumentView();
    m_pPanelDlg->UpdateN_Up(2);
    m_pPanelDlg->UpdateDuplex(3, true);
    m_pPanelDlg->ShowLayoutImage(false);
    m_pPanelDlg->UpdateDestination(m->outputBinIndex);
  }
}

void CControlSetFinishing::ShowPaperHint(WORD position) {
  // The bin's effective type must be 2, while the model's own type must not be 4.
  if (m_nStapleType != 2 || Feature("QWStapleType") == 4) return;
  const MD_FINISHER* f = FinisherOf(m_bins.current);
  // For types 3 to 5 the hint appears only where the finisher can count staples.
  if (m_bType345 && !(Has("EnableStapleCount") && f != nullptr && f->StapleCount != 0)) return;
  CApiPrinterData* pd = PrinterData();
  const void* record = nullptr;
  // The print size is what reaches the stapler, as every other finishing rule of the page reads it.
  if (pd != nullptr && m_pMain->printSizeIndex < pd->GetModelRecordCount(MDT_MEDIA_SIZE)) {
    record = pd->GetModelRecord(MDT_MEDIA_SIZE, m_pMain->printSizeIndex);
  }
  MD_MEDIA_SIZE size{};
  // -1 cannot be a real value, as ValueID is a WORD. PaperHint answers it with 979.
  const int paper = ReadMediaSize(record, &size) ? size.ValueID : -1;
  const bool landscape = m_pDevMode != nullptr && m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE;
  // Position 4 is the upper right corner: with paper 1 it gives 978 in portrait and 977 in
  // landscape.
  MessageBoxById(m_hPage, finishing::PaperHint(paper, position == 4, landscape), 976, MB_OK);
}
