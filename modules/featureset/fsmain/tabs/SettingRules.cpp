// The rules that keep the main private section consistent with the model, the installed
// options and the public DEVMODE: what can be offered (duplex, booklet, staple, punch, the
// finishing edge) and the corrections that follow from it. All work in place.
#include <cstring>
#include <initializer_list>

#include "CAPIMainControlSet.h"
#include "TabSections.h"
#include "constraint/CDMConstraint.h"
#include "devmode/BaseFeatures.h"
#include "devmode/CustomPageSizes.h"

using qv::tabs::Bit;
using qv::tabs::InsertsOn;
using qv::tabs::InsertsOff;
using qv::tabs::SwitchSectionOff;

namespace {

bool OneOf(LONG value, std::initializer_list<LONG> values) {
  for (LONG v : values)
    if (v == value) return true;
  return false;
}

// Bit 0 is the choice; bit 1 holds whether a booklet can be offered, and ApplySettingRules clears
// both when CanUseBooklet refuses.
bool BookletOn(const MAIN_PRIVATE_DATA* m) { return Bit(m->bookletFlags, 0); }

// The staple choice (bits 0-7); the section is packed, so its fields are not bound to references.
void SetChoice(MAIN_PRIVATE_DATA* m, WORD choice) { m->staple = static_cast<WORD>((m->staple & ~0xFFu) | choice); }

// Exactly one gutter goes to 0.0 and the other keeps the user's value.
void ClearGutter(MAIN_PRIVATE_DATA* m, bool first) {
  if (first) {
    m->leftGutter = 0.0;
  } else {
    m->topGutter = 0.0;
  }
}

}  // namespace

// ---- working copies of the current choices' records ----

template <typename T>
bool CAPIMainControlSet::CopyRecord(std::unique_ptr<T>& copy, const BYTE* record, size_t bytes) {
  // The old copy goes first, so a failed load leaves a null pointer rather than the record of an
  // earlier choice. The rules test the pointer and take null as a refusal.
  copy.reset();
  if (record == nullptr) return false;
  DWORD size = 0;
  // The record is a plain byte pointer, so its size is read with memcpy, which needs no alignment.
  // The smallest of this size, the caller's and sizeof(T) limits the copy: a record of 32 bytes
  // for a layout of 40 leaves the last 8 bytes at 0.
  std::memcpy(&size, record + offsetof(MODEL_RECORD_HEADER, dwSize), sizeof size);
  copy = std::make_unique<T>();
  std::memset(copy.get(), 0, sizeof(T));
  // A record shorter than its layout reads as 0 past its end.
  std::memcpy(copy.get(), record, std::min<size_t>({bytes, sizeof(T), size}));
  return true;
}

bool CAPIMainControlSet::LoadPaperRecord() {
  // Besides the copy, m_nPaperCount is refreshed here, and the paper rules compare printSizeIndex
  // with it. An index at or past the count stands for a custom size and has no record, so the call
  // then returns false with the copy empty. Run it before the paper tests.
  m_pPaper.reset();
  CApiPrinterData* pd = PrinterData();
  const MAIN_PRIVATE_DATA* m = Section();
  if (pd == nullptr || m == nullptr) return false;
  m_nPaperCount = static_cast<WORD>(pd->GetModelRecordCount(MDT_MEDIA_SIZE));
  if (m_nPaperCount == 0 || m->printSizeIndex >= m_nPaperCount) return false;
  return CopyRecord(m_pPaper, reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_MEDIA_SIZE, m->printSizeIndex)),
                    sizeof(MD_MEDIA_SIZE));
}

bool CAPIMainControlSet::LoadMediaSourceRecord() {
  CApiPrinterData* pd = PrinterData();
  return CopyRecord(m_pSource, pd != nullptr ? pd->GetCurrentMediaSource() : nullptr, sizeof(MD_MEDIA_SOURCE));
}

bool CAPIMainControlSet::LoadMediaTypeRecord() {
  CApiPrinterData* pd = PrinterData();
  return CopyRecord(m_pMediaType, pd != nullptr ? pd->GetCurrentMediaType() : nullptr, sizeof(MD_MEDIA_TYPE));
}

bool CAPIMainControlSet::LoadOutputBinRecord() {
  m_pOutputBin.reset();
  CApiPrinterData* pd = PrinterData();
  MAIN_PRIVATE_DATA* m = Section();
  CPrinterCommonData* common = GetOptionTable();
  if (pd == nullptr || common == nullptr) return false;
  // Writes to the section: a bin that the current entry code does not enable falls back to bin 0
  // before its record is fetched below. With an OutputBin mask of 0x5, indexes 0 and 2 stay and
  // index 1 becomes 0. The test against 32 keeps the shift in range.
  if (m != nullptr) {
    const MD_ENTRY_CODE* entry = common->GetCurrentEntryCode();
    const bool enabled = entry != nullptr && m->outputBinIndex < 32 && ((entry->OutputBin >> m->outputBinIndex) & 1u) != 0;
    if (!enabled) m->outputBinIndex = 0;
  }
  return CopyRecord(m_pOutputBin, pd->GetCurrentOutputBin(), sizeof(MD_OUTPUT_BIN));
}

bool CAPIMainControlSet::LoadFinisherRecord() {
  m_pFinisher.reset();
  CApiPrinterData* pd = PrinterData();
  // The finisher is found through the index in the bin's record, so LoadOutputBinRecord has to run
  // first. Without a bin the finisher copy stays empty.
  if (pd == nullptr || !m_pOutputBin) return false;
  const WORD index = m_pOutputBin->Finisher;
  if (index >= pd->GetModelRecordCount(MDT_FINISHER)) return false;
  return CopyRecord(m_pFinisher, reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_FINISHER, index)),
                    sizeof(MD_FINISHER));
}

// ---- shared tests ----

namespace {

// Reverse order (dwFlags bit 3) agrees with how the printer stacks its output: without the
// face-up bin setting (bit 12) or with reverse order disabled it must be off, otherwise it must
// match setup bit 9.
bool ReverseOrderFits(const MAIN_PRIVATE_DATA* m, const PRINTER_SETUP_BLOCK* s, bool disableReverseOrder) {
  const bool reverse = Bit(m->flags, 3);
  if (!Bit(m->flags, 12) || disableReverseOrder) return !reverse;
  return reverse == Bit(s->installedOptions, 9);
}

}  // namespace

// ---- what can be offered ----

bool CAPIMainControlSet::CustomPaperDuplex() {
  const MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr) return false;
  // A listed paper answers from its own record. From here on the size is a custom one and is
  // measured against the model's limits.
  if (m->printSizeIndex < m_nPaperCount) return m_pPaper && m_pPaper->Duplex != 0;
  if (!Has("SoftBookletSupport")) return false;
  const LONG minX = Feature("MinCustomDuplexMmX"), minY = Feature("MinCustomDuplexMmY");
  const LONG maxX = Feature("MaxCustomDuplexMmX"), maxY = Feature("MaxCustomDuplexMmY");
  // One limit left at 0 refuses custom duplex altogether. Otherwise the limits are inclusive, so a
  // sheet exactly at the minimum or maximum passes.
  if (minX == 0 || minY == 0 || maxX == 0 || maxY == 0) return false;
  const double width = qv::devmode::CustomSizeTenthsMm(m->customWidth, m->customUnit);
  const double length = qv::devmode::CustomSizeTenthsMm(m->customLength, m->customUnit);
  return width >= minX && width <= maxX && length >= minY && length <= maxY;
}

// Answers from the copies made by the Load methods and changes nothing. Load the paper, source and
// media type first, since an empty source copy, for one, is a refusal.
bool CAPIMainControlSet::CanUseDuplex() {
  const MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  CApiPrinterData* pd = PrinterData();
  if (m == nullptr || s == nullptr || Base() == nullptr || pd == nullptr || pd->GetDevModeW() == nullptr) return false;
  if (s->pdlCode == 4) return false;
  if (!Has("ManualDuplexSupport")) {
    const bool standard = Has("DuplexStandard"), optional = Has("DuplexSupport");
    // On SoftBookletSupport models an optional duplex unit counts when setup bit 0 says it is
    // installed, while a standard unit needs no such bit. On other models either feature is
    // enough.
    const bool offered = Has("SoftBookletSupport") ? (standard || optional) && (standard || Bit(s->installedOptions, 0))
                                                   : standard || optional;
    if (!offered || Bit(m->dword108, 0) || !CustomPaperDuplex()) return false;
    if (!m_pSource || m_pSource->Duplex == 0) return false;
    // The media type is asked about under the same feature that makes ApplySettingRules load it;
    // without this condition a model with no media types would be refused for its empty copy.
    if (Has("MediaTypeSupport") && (!m_pMediaType || m_pMediaType->Duplex == 0)) return false;
    return true;
  }
  // Manual duplex: the user turns the sheets, so the printer must be at hand.
  if (!IsLocalPortKind() && !Bit(s->installedOptions, 13)) return false;
  if (!m_pSource || m_pSource->ValueID == 4 || m_pSource->ValueID == 7) return false;
  if (InsertsOn(m) || Bit(m->dword108, 0)) return false;
  // With flags bit 19 set the stacking order is not checked; otherwise the reverse order setting
  // has to fit the printer's output.
  if (Bit(m->flags, 19)) return true;
  return ReverseOrderFits(m, s, Has("DisableReverseOrder"));
}

bool CAPIMainControlSet::BookletPaperAllowed() {
  const MAIN_PRIVATE_DATA* m = Section();
  // A custom size has no record and therefore never makes a booklet.
  if (m == nullptr || !m_pPaper || m->printSizeIndex >= m_nPaperCount) return false;
  const WORD value = m_pPaper->StringID;
  if (!Has("SoftBookletSupport")) return OneOf(value, {380, 385, 386, 389, 391, 489});
  if (m_pPaper->Duplex == 0 || (m_pPaper->Attribute & 1u) != 0) return false;
  const qv::devmode::ModelFamily family = qv::devmode::FamilyOf(Base());
  // These model families take booklets in general but refuse the three papers listed in the return
  // below. Other families accept those papers if the record allows duplex and has Attribute bit 0
  // clear.
  const bool refusesLarge = (family.vendor == 2 && OneOf(family.group, {25, 34, 39, 42, 43, 44, 28})) ||
                            (family.vendor == 1 && family.group == 41);
  return !(refusesLarge && OneOf(value, {438, 490, 565}));
}

bool CAPIMainControlSet::CanUseBooklet() {
  const MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  CApiPrinterData* pd = PrinterData();
  if (m == nullptr || s == nullptr || Base() == nullptr || pd == nullptr || pd->GetDevModeW() == nullptr) return false;
  if (s->pdlCode == 4 || s->pdlCode == 7) return false;
  if (!Has("SoftBookletSupport")) return Has("BookletSupport") && BookletPaperAllowed() && !Bit(m->dword108, 0);
  if (!Has("DuplexStandard") && !Has("DuplexSupport")) return false;
  // Here DuplexSupport asks for the installed unit even if DuplexStandard is set too, which is
  // stricter than the test in CanUseDuplex.
  if (Has("DuplexSupport") && !Bit(s->installedOptions, 0)) return false;
  // Bit 3 is the duplex answer that ApplySettingRules stores just before it calls this method.
  // Called earlier, the test would use the answer of the previous pass.
  if (!Bit(m->duplexFlags, 3)) return false;
  if (!Bit(m->flags, 19) && !ReverseOrderFits(m, s, Has("DisableReverseOrder"))) return false;
  return BookletPaperAllowed() && !Bit(m->dword108, 0);
}

// Takes the ValueID of a paper, not its index or StringID. Kind 5, for example, is refused by the
// default types but accepted by types 5 and 6.
bool CAPIMainControlSet::StaplePaperRefused(WORD kind) {
  switch (Feature("QWStapleType")) {
    case 5: return kind == 13;
    case 6: return OneOf(kind, {13, 14, 292, 281, 286, 287});
    default: return kind == 5 || kind == 13;
  }
}

bool CAPIMainControlSet::StapleAllowedForPaper() {
  const MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr || !m_pOutputBin || !m_pFinisher || !m_pPaper || m->printSizeIndex >= m_nPaperCount) return false;
  // Take paper kind 13 and a folding finisher. Type 5 refuses it while the booklet is on and
  // otherwise leaves the answer to the paper's Staple field; type 6 refuses it in both cases.
  const bool fold = m_pFinisher->BookletStitch != 0;
  // Type 6 refuses its papers whenever the finisher folds; the others only for a booklet.
  const bool folding = Feature("QWStapleType") == 6 ? fold : fold && BookletOn(m);
  if (folding && StaplePaperRefused(m_pPaper->ValueID)) return false;
  return m_pPaper->Staple != 0;
}

bool CAPIMainControlSet::CanUseStaple() {
  const MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr || Base() == nullptr || !StapleAllowedForPaper()) return false;
  if (Has("MediaTypeSupport") && (!m_pMediaType || m_pMediaType->Staple == 0)) return false;
  if (Bit(m->dword108, 0) || !m_pSource || m_pSource->Staple == 0 || Bit(m->flags, 6)) return false;
  // Finisher is an index into the finisher records, and 0 is taken here as a bin that cannot
  // staple. A bin with a Sorter value is refused as well.
  if (!m_pOutputBin || m_pOutputBin->Sorter != 0 || m_pOutputBin->Finisher == 0) return false;
  // A booklet on a folding finisher is refused as ordinary stapling, so ApplySettingRules takes
  // bits 8 and 9 off the staple word for it.
  if (m_pFinisher && (m_pFinisher->Staple == 0 || (BookletOn(m) && m_pFinisher->BookletStitch != 0))) return false;
  return !(Bit(m->flags, 10) && Bit(m->flags, 11));
}

bool CAPIMainControlSet::CanUseStapleAt(WORD bin) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || bin >= pd->GetModelRecordCount(MDT_OUTPUT_BIN)) return false;
  // The job's copies are set aside while the same rules run against another bin, then put back.
  // Once they are moved out, each path has to reach the restore below, which is why the range
  // check returns before this point.
  std::unique_ptr<MD_OUTPUT_BIN> jobBin = std::move(m_pOutputBin);
  std::unique_ptr<MD_FINISHER> jobFinisher = std::move(m_pFinisher);
  bool answer = false;
  // The bin's record is copied directly rather than through LoadOutputBinRecord, which works on
  // the job's chosen bin and may correct outputBinIndex in the section.
  if (CopyRecord(m_pOutputBin, reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_OUTPUT_BIN, bin)),
                 sizeof(MD_OUTPUT_BIN))) {
    LoadFinisherRecord();
    answer = CanUseStaple();
  }
  m_pOutputBin = std::move(jobBin);
  m_pFinisher = std::move(jobFinisher);
  return answer;
}

bool CAPIMainControlSet::CanUsePunch() {
  const MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr || Base() == nullptr || !Has("PunchSupport")) return false;
  const bool mediaTypes = Has("MediaTypeSupport");
  if (Has("FeedingEdgeSupport")) {
    if (!m_pPaper || m_pPaper->Punch == 0) return false;
    // The media type is loaded again here, so m_pMediaType is replaced as a side effect, and a
    // failed load refuses punching.
    if (mediaTypes && (!LoadMediaTypeRecord() || m_pMediaType->Punch == 0)) return false;
  }
  if (mediaTypes && (!LoadMediaTypeRecord() || m_pMediaType->ValueID == 2)) return false;
  if (Has("SoftBookletSupport") && BookletOn(m)) return false;
  if (Bit(m->dword108, 0)) return false;
  return !Bit(m->flags, 6);
}

namespace {

// The papers the storage rules allow: a mask of paper indexes, or the default list.
bool PaperInMasks(WORD index, LONG lower, LONG upper) {
  // Each mask covers 16 papers: index 18 tests bit 2 of the upper mask. The cast makes the shift
  // unsigned, and indexes from 32 up are refused.
  if (index < 16) return ((static_cast<DWORD>(lower) >> index) & 1u) != 0;
  if (index < 32) return ((static_cast<DWORD>(upper) >> (index - 16)) & 1u) != 0;
  return false;
}

}  // namespace

// Three sources are tried in order: the LimitRC pair, the model's masks, then the default list.
// RulePrivateFlag40 and ApplyFeedEdgeRules both rest on the answer.
bool CAPIMainControlSet::PunchRule() {
  const MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr || Base() == nullptr) return false;
  const bool inList = m_pPaper && m->printSizeIndex < m_nPaperCount;
  if (Has("LimitRC")) return inList && OneOf(m_pPaper->StringID, {380, 385});
  const LONG lower = Feature("EnableRCSizeLower"), upper = Feature("EnableRCSizeUpper");
  // One mask other than 0 puts both in force. With lower 0x6 and upper 0, papers 1 and 2 pass and
  // paper 18 does not. The paper's record is not needed on this path.
  if (lower != 0 || upper != 0) return PaperInMasks(m->printSizeIndex, lower, upper);
  return inList && OneOf(m_pPaper->StringID, {380, 385, 389});
}

bool CAPIMainControlSet::RulePrivateFlag40() {
  CApiPrinterData* pd = PrinterData();
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (pd == nullptr || pd->GetDevModeW() == nullptr || s == nullptr || Base() == nullptr) return false;
  // The RAM disk counts if it is installed and the low 16 bits of installedMemory reach the
  // model's minimum. Option bit 1 or storage built into the model does without it.
  const bool ramDisk = Bit(s->installedOptions, 2) && static_cast<LONG>(s->installedMemory & 0xFFFFu) >= Feature("MinRAMMemory");
  if (!Bit(s->installedOptions, 1) && !ramDisk && !CDMConstraint::ModelHasStorage(Base())) return false;
  return PunchRule();
}

// The answer has three values: 0 means flags bit 3 must go, 1 means nothing conflicts, and 2 means
// there is a conflict but reverse order agrees with the printer's stacking. ApplySettingRules
// clears the bit on 0 and leaves it alone on 1 and 2.
int CAPIMainControlSet::RulePrivateFlag08() {
  const MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (m == nullptr || s == nullptr || Base() == nullptr) return 0;
  if (Has("QWPageInsertSupport") || Bit(m->flags, 19)) return 0;
  bool conflict = BookletOn(m) || Bit(m->duplexFlags, 1);
  // For languages 1 and 2 inserts do not count as a conflict.
  if (s->pdlCode != 1 && s->pdlCode != 2) conflict = conflict || InsertsOn(m);
  if (!conflict) return 1;
  return Bit(m->flags, 12) && !Has("DisableReverseOrder") && Bit(s->installedOptions, 9) ? 2 : 0;
}

bool CAPIMainControlSet::RulePrivateFlag80(const BYTE* pBase, const MAIN_PRIVATE_DATA* pSection,
                                           const PRINTER_SETUP_BLOCK* pSetup) {
  return RulePrivateFlag80Of(PrinterData(), pBase, pSection, pSetup);
}

bool CAPIMainControlSet::RulePrivateFlag80Of(CApiPrinterData* pPrinterData, const BYTE* pBase,
                                             const MAIN_PRIVATE_DATA* pSection, const PRINTER_SETUP_BLOCK* pSetup) {
  if (pBase == nullptr || pSection == nullptr || pSetup == nullptr) return false;
  // Flags bit 7 is set although neither option bit 1, option bit 2 nor the model provides storage.
  // The answer is then true unless mailbox bit 12 is clear and the current bin is kind 18; in that
  // case IsBufferingReq decides, as it does for all other jobs.
  if (Bit(pSection->flags, 7) && !Bit(pSetup->installedOptions, 1) && !Bit(pSetup->installedOptions, 2) &&
      !CDMConstraint::ModelHasStorage(pBase)) {
    if (Bit(pSection->mailbox, 12)) return true;
    // The bin comes from the printer data passed in and not from m_pOutputBin, so the answer does
    // not depend on the Load methods having run.
    const BYTE* bin = pPrinterData != nullptr ? pPrinterData->GetCurrentOutputBin() : nullptr;
    MD_OUTPUT_BIN record{};
    if (bin != nullptr) std::memcpy(&record, bin, sizeof record);
    if (bin == nullptr || record.ValueID != 18) return true;
  }
  return CDMConstraint::IsBufferingReq(pBase, reinterpret_cast<const BYTE*>(pSection), pSetup);
}

bool CAPIMainControlSet::FeedEdgeAvailable() {
  const MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (m == nullptr || s == nullptr || Base() == nullptr || s->pdlCode == 7) return false;
  if (!Has("FeedingEdgeSupport")) return false;
  // Staple choice 1 together with bit 9 rules the feed edge out: 0x0301 refuses here, 0x0302 does
  // not. ApplyStapleRules can change both parts, so it has to run before this is asked.
  if ((m->staple & 0xFFu) == 1 && Bit(m->staple, 9)) return false;
  return !Bit(m->flags, 10) && !Bit(m->flags, 6);
}

bool CAPIMainControlSet::RuleModelFlag40() {
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (s == nullptr || Base() == nullptr) return false;
  const LONG type = Feature("QWStapleType");
  // Staple types 3 and 5 and HardDiskStandard count as a disk that is present without the option
  // bit; other models with HardDiskSupport need bit 1.
  if (Has("HardDiskSupport") && (type == 3 || type == 5 || Has("HardDiskStandard") || Bit(s->installedOptions, 1)))
    return true;
  return Has("NewXJRT") && Bit(s->installedOptions, 2);
}

// The search goes through the output bins: true once a flagged bin leads to a folding finisher and
// is kind 69, or kind 34 on a model of staple type 3 to 5.
bool CAPIMainControlSet::HasFlaggedSourceOption() {
  CPrinterCommonData* common = GetOptionTable();
  const PRINTER_SETUP_BLOCK* s = Setup();
  CApiPrinterData* pd = PrinterData();
  if (common == nullptr || s == nullptr || pd == nullptr || Base() == nullptr) return false;
  COMMON_ITEM* bins = nullptr;
  int count = 0;
  if (!common->GetOutputBinList(&bins, &count)) return false;
  common->GetEntryCodeOutputBins(bins, count, s->installedOptionMask);
  const LONG type = Feature("QWStapleType");
  for (int i = 0; i < count; ++i) {
    if (bins[i].bFlag == 0 || bins[i].pRecord == nullptr) continue;
    MD_OUTPUT_BIN bin{};
    std::memcpy(&bin, bins[i].pRecord, sizeof bin);
    // A finisher index past the model's records means the bin has no finisher to look at, so it is
    // skipped.
    if (bin.Finisher >= pd->GetModelRecordCount(MDT_FINISHER)) continue;
    const BYTE* f = reinterpret_cast<const BYTE*>(pd->GetModelRecord(MDT_FINISHER, bin.Finisher));
    MD_FINISHER finisher{};
    if (f != nullptr) std::memcpy(&finisher, f, sizeof finisher);
    if (f == nullptr || finisher.BookletStitch == 0) continue;
    if ((bin.ValueID == 34 && type >= 3 && type <= 5) || bin.ValueID == 69) return true;
  }
  return false;
}

// ---- corrections ----

void CAPIMainControlSet::ApplyStapleRules() {
  MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (m == nullptr || Base() == nullptr) return;
  const bool booklet = BookletOn(m);
  CPrinterCommonData* common = GetOptionTable();
  COMMON_ITEM* sources = nullptr;
  int count = 0;
  const bool lists = common != nullptr && s != nullptr && common->GetMediaSourceList(&sources, &count);
  if (!(m_pPaper && m_pFinisher && m_pOutputBin && lists)) {
    // With a record or the source list missing, the one correction still made is that a booklet
    // gives up staple choice 1 for 2.
    if (booklet && (m->staple & 0xFFu) == 1) SetChoice(m, 2);
    return;
  }
  common->SetMediaSourceInstallFlag(sources, count, s->installedOptionMask);
  // Set when a flagged media source of kind 28 is found. It decides below whether a booklet may
  // move to choice 3 and whether choice 1 may stay when stapling is refused.
  bool kind28 = false;
  for (int i = 0; i < count; ++i) {
    if (sources[i].bFlag == 0 || sources[i].pRecord == nullptr) continue;
    MD_MEDIA_SOURCE source{};
    std::memcpy(&source, sources[i].pRecord, sizeof source);
    if (source.ValueID == 28) kind28 = true;
  }
  const LONG type = Feature("QWStapleType");
  const WORD binKind = m_pOutputBin->ValueID;
  const bool fold = m_pFinisher->BookletStitch != 0;
  if (CanUseStaple()) {
    // Some bins staple every job they take: the choice follows the bin.
    if ((type >= 3 && type <= 5 && binKind == 34 && fold) || (OneOf(binKind, {69, 25, 24}) && fold)) {
      // CanUseStaple has already refused a booklet on a folding finisher, so booklet jobs do not
      // get here. With type 4 and bin 34, a staple word of 0x0102 becomes 0x0301: offered, tied to
      // the bin, choice 1.
      m->staple |= 1u << 9;
      SetChoice(m, 1);
    } else if (Bit(m->staple, 9) && (m->staple & 0xFFu) == 1 && binKind != 34 && binKind != 69 && (!booklet || kind28) &&
               (!booklet || !fold)) {
      // Choice 1 with bit 9 still set is left over from a stapling bin. The present bin is neither
      // 34 nor 69, so the choice moves to 3; a booklet does so when a source of kind 28 exists.
      SetChoice(m, 3);
    }
  } else if (!kind28 && !booklet && (m->staple & 0xFFu) == 1) {
    SetChoice(m, 2);
  }
  // Checked last and outside the branches above, so that a booklet on a refused paper loses choice
  // 1 whatever they decided.
  if (booklet && fold && StaplePaperRefused(m_pPaper->ValueID) && (m->staple & 0xFFu) == 1) SetChoice(m, 2);
}

void CAPIMainControlSet::ApplyCoverRules() {
  MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  if (m == nullptr || s == nullptr || Base() == nullptr) return;
  if (!Has("QWPageInsertSupport") && (s->pdlCode == 1 || s->pdlCode == 2)) {
    // Without page insert support, languages 1 and 2 keep no inserts at all, and the finer rules
    // below are skipped.
    InsertsOff(m);
    return;
  }
  if (Has("ManualDuplexSupport")) {
    // On these models inserts give way when manual duplex is chosen, and no further cover rule
    // applies to them.
    if (Bit(m->duplexFlags, 1)) InsertsOff(m);
    return;
  }
  if (!Has("SoftBookletSupport")) return;
  if (!Bit(m->flags, 19) && !ReverseOrderFits(m, s, Has("DisableReverseOrder"))) {
    // If the sheets do not stack in the order the printer needs, all inserts go, before booklet or
    // duplex is considered.
    InsertsOff(m);
  } else if (BookletOn(m)) {
    // A booklet swaps cover bit 1 for bit 2, so 0x3 becomes 0x5, and then drops the page insert
    // and transparency choices.
    m->coverFlags = (m->coverFlags & ~0x2u) | 0x4u;
    m->pageInsertFlags &= ~0x7u;
    m->deviceInsertPages[0] &= ~0x3u;
    m->transparencyFlags &= ~0x3u;
  } else if (!Bit(m->duplexFlags, 0)) {
    // One-sided jobs lose cover option bits 1, 3 and 4, so 0x1B becomes 0x01. Two-sided jobs
    // without a booklet keep them and lose the transparency bits instead.
    m->coverOptions &= ~((1u << 1) | (1u << 3) | (1u << 4));
    m->pageInsertFlags &= ~0x4u;
  } else {
    m->transparencyFlags &= ~0x3u;
  }
}

void CAPIMainControlSet::ApplyFeedEdgeRules() {
  MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr || Base() == nullptr) return;
  // Edge values 0 and 1 need a paper that PunchRule accepts; on other papers they move to 2. The
  // upper byte is kept, so 0x0201 becomes 0x0202.
  if (Has("FeedingEdgeSupport") && Bit(m->finishingEdge, 9) && !PunchRule() && (m->finishingEdge & 0xFFu) <= 1) {
    m->finishingEdge = static_cast<WORD>((m->finishingEdge & ~0xFFu) | 2u);
  }
}

void CAPIMainControlSet::ApplyPunchOrientationRules() {
  MAIN_PRIVATE_DATA* m = Section();
  CApiPrinterData* pd = PrinterData();
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (m == nullptr || dm == nullptr || Base() == nullptr) return;
  // Two, six and twelve pages a sheet turn the sheet: the punch edge turns with it.
  const WORD nup = m->pagesPerSheet;
  const bool turned = nup == 2 || nup == 6 || nup == 12;
  const WORD side = dm->dmOrientation == 1 ? (turned ? 2 : 1) : (turned ? 1 : 2);
  // Bits 10 and 11 hold the side: 1 for an unturned portrait sheet, 2 for a turned one. Portrait
  // with two pages a sheet gives 2, landscape with two pages gives 1, so 0x0201 becomes 0x0A01 in
  // the first case.
  m->finishingEdge = static_cast<WORD>((m->finishingEdge & ~(0x3u << 10)) | (side << 10));
  if (Has("FeedingEdgeSupport") && Bit(m->finishingEdge, 9)) {
    const WORD edge = m->finishingEdge & 0xFFu;
    bool first;
    if (edge == 2 || edge == 3) {
      first = true;
    } else if (edge == 4) {
      // Edge 4 has its own detail value per side: bits 12-13 for side 1, bits 14-15 for side 2.
      // Values 2 and 3 pick the first gutter.
      const WORD detail = side == 1 ? (m->finishingEdge >> 12) & 0x3u : (m->finishingEdge >> 14) & 0x3u;
      first = detail >= 2;
    } else {
      first = false;
    }
    // The edge was judged for side 1, so the other side swaps the gutters. Edge 2 clears the left
    // gutter on side 1 and the top gutter on side 2.
    if (side == 2) first = !first;
    ClearGutter(m, first);
  } else if ((m->duplexFlags & 0x3u) != 0) {
    // Without the feed edge the duplex binding decides. Binding 2 on side 1 clears the top gutter
    // and keeps the left one; on side 2 it is the other way round. If neither duplex bit is set,
    // both gutters stay.
    const bool modeTwo = (m->duplexBinding & 0x3FFFu) == 2;
    ClearGutter(m, (side == 2) == modeTwo);
  }
}

void CAPIMainControlSet::ApplyQualityModeRules() {
  MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* s = Setup();
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  CPrinterCommonData* common = GetOptionTable();
  if (m == nullptr || s == nullptr || dm == nullptr || common == nullptr || Base() == nullptr) return;
  const MD_DEFAULT_RESOLUTION* entry = common->FindDefaultResolution(s->pdlCode);
  if (entry == nullptr) return;
  // While the DEVMODE still agrees with the stored resolution, or xResolution is 1, the language's
  // own default mode is taken. A resolution that differs leads to mode 3.
  const bool asStored = static_cast<DWORD>(dm->dmYResolution) == m->xResolution || m->xResolution == 1;
  const LONG mode = asStored ? static_cast<SHORT>(entry->DefPrintQua) : 3;
  m->defaultResolutionSelector = static_cast<DWORD>(mode);
  const WORD code = qv::tabs::CodeOfMode(*entry, mode);
  // The code indexes the quality table, so a higher one stops here. The selector has been stored
  // by then; the resolution fields and the DEVMODE keep their values.
  if (code > 3) return;
  const qv::tabs::QualityCode& q = qv::tabs::kQualityCodes[code];
  m->xResolution = q.dpi;
  m->qualityFlags = q.fine ? (m->qualityFlags | 1u) : (m->qualityFlags & ~1u);
  m->resolutionIndex = static_cast<WORD>(Feature(q.valueKey));
  m->qualityIndex = code;
  // Bits 20-23 hold the print mode level, which a new quality resets together with printModeByte
  // below.
  m->flags = (m->flags | (1u << 4)) & ~(0xFu << 20);
  if (Has("SysJapanese")) {
    qv::tabs::JapaneseQuality(dm, static_cast<SHORT>(m->resolutionIndex), Base());
  } else {
    dm->dmPrintQuality = static_cast<SHORT>(q.dpi);
    dm->dmYResolution = static_cast<SHORT>(q.dpi);
  }
  m->dword544 = s->pdlCode;
  m->byte549 = 1;
  m->printModeByte = 0;
  m->yResolution = q.dpi;
  m->byte548 = code == 1 ? 1 : 0;
}

void CAPIMainControlSet::ApplySettingRules() {
  CApiPrinterData* pd = PrinterData();
  BYTE* base = Base();
  MAIN_PRIVATE_DATA* m = Section();
  DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  PRINTER_SETUP_BLOCK* s = Setup();
  // Everything is checked before the first write, so an incomplete model or job is left exactly as
  // it was.
  if (m_pCollection == nullptr || pd == nullptr || base == nullptr || m == nullptr || dm == nullptr || s == nullptr) return;
  const bool manualDuplex = Has("ManualDuplexSupport");

  // 1. Printer duplex and manual duplex exclude each other by model.
  m->duplexFlags &= manualDuplex ? ~0x1u : ~0x2u;
  // 2. The records of the current choices.
  LoadPaperRecord();
  // All the records are loaded before the questions below, which answer from these copies. The
  // finisher comes last because it is found through the bin.
  LoadMediaSourceRecord();
  if (Has("MediaTypeSupport")) LoadMediaTypeRecord();
  LoadOutputBinRecord();
  LoadFinisherRecord();
  // 3-9. What can be offered.
  if (CanUseDuplex()) {
    // Bit 3 records that duplex can be offered; bits 0 and 1 are the printer and manual choices. A
    // refusal takes away the offer and the model's own choice together. CanUseBooklet reads bit 3,
    // so this step stays ahead of it.
    m->duplexFlags |= 0x8u;
  } else {
    m->duplexFlags &= ~(0x8u | (manualDuplex ? 0x2u : 0x1u));
  }
  if (CanUseBooklet()) {
    m->bookletFlags |= 0x2u;
  } else {
    // A booklet that is lost takes its pages per sheet with it, unless lockFlags bit 15 holds the
    // layout. The test has to come before bookletFlags is cleared, because BookletOn reads bit 0
    // of it.
    if (m->pagesPerSheet > 1 && BookletOn(m) && !Bit(s->lockFlags, 15)) {
      m->pagesPerSheet = 1;
      m->layoutOrder = 12;
      m->layoutFlags &= ~0x9u;
    }
    m->bookletFlags &= ~0x3u;
  }
  if (CanUseStaple()) {
    m->staple |= 1u << 8;
  } else {
    // The choice in the low byte is left alone here; ApplyStapleRules corrects it later.
    m->staple &= ~((1u << 8) | (1u << 9));
  }
  if (CanUsePunch()) {
    m->punch |= 1u << 14;
  } else {
    m->punch &= ~((1u << 14) | (1u << 15));
  }
  if (!RulePrivateFlag40()) m->flags &= ~(1u << 6);
  if (RulePrivateFlag08() == 0) m->flags &= ~(1u << 3);
  if (RulePrivateFlag80(base, m, s)) {
    SetPrivateFlag10000(m);
  } else {
    ClearPrivateFlag10000(m);
  }
  // 10. The DEVMODE's duplex: a buffered job turns its sheets itself.
  if (CDMConstraint::IsBufferingReq(base, reinterpret_cast<const BYTE*>(m), s) || !Bit(m->duplexFlags, 0)) {
    dm->dmDuplex = 1;
  } else {
    // The low 14 bits hold the DEVMODE value, 2 for vertical and 3 for horizontal binding. Manual
    // duplex does not get here, since step 1 cleared bit 0 on those models, so the driver reports
    // such jobs as one-sided.
    dm->dmDuplex = static_cast<SHORT>(m->duplexBinding & 0x3FFFu);
  }
  // The DEVMODE's colour says what the job prints: black and white, or colour.
  dm->dmColor = (m->colorMode & 7u) == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  // 11-13.
  ApplyStapleRules();
  ApplyCoverRules();
  ApplyFeedEdgeRules();
  // Asked after the staple corrections, whose result it reads, and before the punch orientation,
  // which picks the gutter to clear by bit 9.
  if (!FeedEdgeAvailable()) m->finishingEdge &= ~(1u << 9);
  ApplyPunchOrientationRules();
  // 14. The job needs the page buffer of the printer; once set, the bit stays.
  if (manualDuplex) {
    if (Bit(m->duplexFlags, 1)) s->installedOptions |= 1u << 11;
  } else if (Has("SoftBookletSupport") && (BookletOn(m) || (Bit(m->duplexFlags, 0) && InsertsOn(m)))) {
    s->installedOptions |= 1u << 11;
  }
  // 15. A new output language: the quality must be one it offers.
  if (m->pdlCode != s->pdlCode) {
    const MD_DEFAULT_RESOLUTION* found = nullptr;
    for (LONG i = 0, n = pd->GetModelRecordCount(MDT_DEFAULT_RESOLUTION); i < n; ++i) {
      const auto* r = reinterpret_cast<const MD_DEFAULT_RESOLUTION*>(pd->GetModelRecord(MDT_DEFAULT_RESOLUTION, static_cast<WORD>(i)));
      // The record must be long enough for the whole layout before its PDLID is read. The first
      // record for the language wins.
      if (r != nullptr && r->hdr.dwSize >= sizeof *r && r->PDLID == s->pdlCode) {
        found = r;
        break;
      }
    }
    if (found != nullptr) {
      bool matches;
      switch (static_cast<LONG>(m->defaultResolutionSelector)) {
        case 1: matches = m->qualityIndex == found->DefResProof; break;
        case 2: matches = m->qualityIndex == found->DefResDraft; break;
        // Mode 3 accepts any quality in the mask instead of one default: a MaskRes of 0x5 allows
        // indexes 0 and 2 and refuses 1. The test against 16 bounds the shift.
        case 3: matches = m->qualityIndex < 16 && ((found->MaskRes >> m->qualityIndex) & 1u) != 0; break;
        default: matches = m->qualityIndex == found->DefResHighQua; break;
      }
      if (!matches) ApplyQualityModeRules();
    }
    // Stored even if no record was found or the quality already matched, so the check runs again
    // only after the next change of language.
    m->pdlCode = s->pdlCode;
  }
  // 16. Spot-colour matching needs the VPDL and the printer's support for it.
  if (Bit(m->colorCorrection, 0) && m->colorReproduction == 14) {
    DWORD pantone = 0, size = sizeof pantone;
    // A missing value, a failed read or a size other than a DWORD counts as no support.
    if (!pd->GetPrinterRegData("PantoneSupport", &pantone, &size) || size != sizeof pantone) pantone = 0;
    if (s->pdlCode != 3 || pantone == 0) {
      m->colorReproduction = 0;
    } else if (m->defaultResolutionSelector != 0) {
      // When the matching is allowed, it still works with selector 0 alone, so another mode is
      // reset.
      m->defaultResolutionSelector = 0;
    }
  }
  // 17. PDF has no finishing, no inserts, no job storage and no device fonts.
  if (m->pdlCode == 7) {
    m->flags &= ~((1u << 2) | (1u << 18));
    m->colorModeFlags &= ~(1u << 5);
    if (dm->dmTTOption == 3) {
      // Option 3 substitutes device fonts. The listed languages get bitmaps (1) in its place, the
      // others downloaded fonts (2).
      const BYTE language = static_cast<BYTE>(RuleLanguage() & 0xFFu);
      dm->dmTTOption = OneOf(language, {17, 18, 192, 193}) ? 1 : 2;
    }
    if (Bit(m->colorCorrection, 3)) {
      // Correction bit 3 is exchanged for bit 0: 0x8 becomes 0x1.
      m->colorCorrection = (m->colorCorrection | 1u) & ~0xEu;
      m->colorAdjustOptions &= ~1u;
      if (OneOf(Feature("ColorUIType"), {4, 5, 6}) && (m->colorReproduction == 21 || m->colorReproduction == 100))
        m->colorReproduction = 0;
    }
    InsertsOff(m);
    m->jobStorage &= ~(1u << 20);
    m->jobOptions &= ~(1u << 30);
    SwitchSectionOff(pd, PRIVATE_DATA_ID_PROLOGEPILOG, 16);
    SwitchSectionOff(pd, PRIVATE_DATA_ID_SECURITYWMARK, 20);
    SwitchSectionOff(pd, PRIVATE_DATA_ID_SECURITYPKG, 20);
    // The whole word is replaced, so the offer bits set earlier in this pass go too and leave the
    // plain choice 2. The same holds for punch.
    m->staple = 2;
    m->punch = 2;
    m->flags &= ~((1u << 10) | (1u << 11) | (1u << 6));
    m->finishingEdge &= ~((1u << 9) | (1u << 8));
  }
  // 18. Spooling as EMF only for the languages that replay it and a printer that may save.
  const bool emfLanguage = OneOf(s->pdlCode, {0, 1, 2, 9}) || (s->pdlCode == 3 && !Bit(s->vpdlOptions, 2));
  // Language 3 qualifies while vpdlOptions bit 2 is clear. If the language or the save permission
  // fails, flags bit 27 is cleared; it is not set here when both hold.
  if (!(emfLanguage && pd->IsSaveAllowed())) m->flags &= ~(1u << 27);
}

// ---- rules the single tabs call ----

void CAPIMainControlSet::ResolveCoverVsNup(PRINTER_SETUP_BLOCK* pSetup, MAIN_PRIVATE_DATA* pSection, bool bBookletChosen) {
  if (pSetup == nullptr || pSection == nullptr) return;
  MAIN_PRIVATE_DATA* m = pSection;
  const bool booklet = BookletOn(m);
  // The parameter decides which side gives way. If true, inserts go when several pages share a
  // sheet without a booklet; if false, inserts stay and the job returns to one page a sheet.
  if (bBookletChosen && (m->pagesPerSheet == 1 || booklet)) {
    const DWORD c = m->coverOptions;
    // Bit 6 is derived from the cover bits: bit 3 always counts, bit 5 with a booklet, bit 4
    // without. A value of 0x10 becomes 0x50 without a booklet and stays 0x10 with one.
    const bool kind = booklet ? (Bit(c, 3) || Bit(c, 5)) : (Bit(c, 3) || Bit(c, 4));
    m->coverOptions = kind ? (c | (1u << 6)) : (c & ~(1u << 6));
  } else if (bBookletChosen) {
    InsertsOff(m);
  } else if (!booklet && InsertsOn(m)) {
    m->pagesPerSheet = 1;
    m->layoutFlags &= ~(1u << 3);
    pSetup->vpdlOptions |= 1u << 15;
  }
}

void CAPIMainControlSet::ResetPosterOnConflict(PRINTER_SETUP_BLOCK* pSetup, MAIN_PRIVATE_DATA* pSection) {
  CApiPrinterData* pd = PrinterData();
  if (pSetup == nullptr || pSection == nullptr || pd == nullptr) return;
  PRIVATE_SECTION_HEADER* poster = pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  DWORD layout = 0;
  // Nothing to resolve if the poster section cannot be read or is already at one tile.
  if (!qv::tabs::ReadSection(poster, 28, &layout) || layout == qv::tabs::kOneTile) return;
  const MAIN_PRIVATE_DATA* m = pSection;
  // Duplex and booklet count as conflicts when they are both offered and chosen; a choice left
  // over without its offer does not cost the user the poster.
  const bool duplex = Bit(m->duplexFlags, 3) && (m->duplexFlags & 0x3u) != 0;
  const bool booklet = Bit(m->bookletFlags, 1) && BookletOn(m);
  const bool plain = m->pagesPerSheet == 1 && m->layoutScaling == 100 && !duplex && !booklet && m->leftGutter == 0.0 &&
                     m->topGutter == 0.0;
  if (plain) return;
  pSection->flags &= ~(1u << 28);
  qv::tabs::WriteSection(poster, 28, qv::tabs::kOneTile);
}

bool CAPIMainControlSet::PrintModeMustClear(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pSection) {
  if (pPrinterData == nullptr || pSection == nullptr) return false;
  const PRINTER_SETUP_BLOCK* s = pPrinterData->GetPrinterSetup();
  // The two lock bits together demand clearing even when no level is set, so they are tested
  // before the level.
  if (s != nullptr && Bit(s->lockFlags, 18) && Bit(s->lockFlags, 20)) return true;
  if (((pSection->flags >> 20) & 0xFu) == 0) return false;
  const BYTE* base = pPrinterData->GetBaseFeatures();
  auto has = [&](const char* key) { return qv::devmode::BaseFeature(base, key) != 0; };
  if (has("HideLeanTone")) return true;
  // A missing setup is treated as language 0, which a model with NewLeanTone refuses at the end.
  const BYTE pdl = s != nullptr ? s->pdlCode : 0;
  if (pdl == 7) return true;
  if (has("ColorPrinter") && !has("NewLeanTone") && !has("ColorLeantone_OnOff")) {
    if (qv::devmode::BaseFeature(base, "ColorUIType") == 4) return true;
    // Toner saving is a black-and-white mode.
    const WORD mode = pSection->colorMode & 0x7u;
    // The level survives with colour mode 2, or with mode 3 if colorModeFlags bit 6 is set; mode 3
    // alone has to clear it.
    if (!(mode == 2 || (mode == 3 && Bit(pSection->colorModeFlags, 6)))) return true;
  }
  if (!has("NewLeanTone")) return false;
  return pdl != 3 && pdl != 11;
}

// Answers for the model, language and colour choice without looking at the level in flags bits
// 20-23, so it can be asked while toner saving is off.
bool CAPIMainControlSet::CanOfferLeanTone(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pSection) {
  if (pPrinterData == nullptr || pSection == nullptr) return false;
  const PRINTER_SETUP_BLOCK* s = pPrinterData->GetPrinterSetup();
  const BYTE* base = pPrinterData->GetBaseFeatures();
  if (s == nullptr || base == nullptr) return false;
  auto has = [&](const char* key) { return qv::devmode::BaseFeature(base, key) != 0; };
  if (s->pdlCode == 7 || Bit(s->guiLock, 6)) return false;
  if (has("NewLeanTone")) return s->pdlCode == 3 || s->pdlCode == 11;
  if (!has("ColorPrinter") || has("ColorLeantone_OnOff")) return true;
  if (qv::devmode::BaseFeature(base, "ColorUIType") == 4) return false;
  // Toner saving is a black-and-white mode on the older colour printers.
  const WORD mode = pSection->colorMode & 0x7u;
  return mode == 2 || (mode == 3 && Bit(pSection->colorModeFlags, 6));
}

DWORD CAPIMainControlSet::PrintModeAfterReset(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pCurrent,
                                              DWORD defaultLevel) {
  if (defaultLevel == 0 || pCurrent == nullptr) return defaultLevel;
  // The default level is tried in a copy of the section, so the caller's section stays unchanged.
  // The level has to be put in first, because PrintModeMustClear tends to pass a section whose
  // level is 0.
  MAIN_PRIVATE_DATA reset = *pCurrent;
  reset.flags = (reset.flags & ~(0xFu << 20)) | ((defaultLevel & 0xFu) << 20);
  return PrintModeMustClear(pPrinterData, &reset) ? 0 : defaultLevel;
}

void CAPIMainControlSet::ApplyPrintModeRules(CApiPrinterData* pPrinterData, MAIN_PRIVATE_DATA* pSection) {
  if (pPrinterData == nullptr || pSection == nullptr) return;
  if (PrintModeMustClear(pPrinterData, pSection)) {
    pSection->flags &= ~(0xFu << 20);
    pSection->printModeByte = 0;
  }
  const LONG mode = static_cast<LONG>(pSection->defaultResolutionSelector);
  // The level is read again after the possible clearing above, so a level that was just removed
  // takes the second branch.
  if (((pSection->flags >> 20) & 0xFu) != 0) {
    // With a level set, selectors 0 and 1 move to 3 and 2 may stay. Without one it is reversed: 2
    // moves to 3, and 0 and 1 stay.
    if (mode == 0 || mode == 1) pSection->defaultResolutionSelector = 3;
    pSection->colorModeFlags &= ~((1u << 5) | (1u << 13));
    SwitchSectionOff(pPrinterData, PRIVATE_DATA_ID_SECURITYWMARK, 20);
    SwitchSectionOff(pPrinterData, PRIVATE_DATA_ID_SECURITYPKG, 20);
  } else if (mode == 2) {
    pSection->defaultResolutionSelector = 3;
  }
}

void CAPIMainControlSet::ApplyPrintModeQuality(const PRINTER_SETUP_BLOCK* pSetup, MAIN_PRIVATE_DATA* pSection) {
  CPrinterCommonData* common = GetOptionTable();
  if (pSetup == nullptr || pSection == nullptr || common == nullptr) return;
  // Applies while a print mode level is set and the selector is not yet 3, so a second call
  // changes nothing more.
  if (((pSection->flags >> 20) & 0xFu) == 0 || pSection->defaultResolutionSelector == 3) return;
  const MD_DEFAULT_RESOLUTION* entry = common->FindDefaultResolution(pSetup->pdlCode);
  if (entry != nullptr && OneOf(entry->MaskPrintQua, {9, 10, 11})) pSection->defaultResolutionSelector = 3;
}
