/*
 * Decides which print settings a document may combine, given the model's records, the device's
 * installed options and the DEVMODE's private main section. The Load methods turn indexes from
 * that section into record copies kept in members, and the Can and Is methods reload the ones they
 * need before applying their rules. Model abilities come from string-keyed base features, and
 * installed options come from the setup block returned by WorkingSetup. Bin and finisher lists are
 * fetched once and then reused by the option queries. Most checks refuse when the section or a
 * required record is missing.
 */
#include "constraint/CDMConstraint.h"

#include <cmath>
#include <cstring>

#include "constraint/MainSectionFields.h"
#include "devmode/BaseFeatures.h"
#include "devmode/CustomPageSizes.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "printerdata/PortClassify.h"
#include "private_section.h"

using namespace qv::constraint;

namespace {

// A copy of the model record (type, index), zero-filled behind a record shorter than the layout.
template <typename T>
std::optional<T> CopyRecord(CApiPrinterData* pd, WORD type, WORD index) {
  MODEL_RECORD_HEADER* h = pd ? pd->GetModelRecord(type, index) : nullptr;
  if (h == nullptr) return std::nullopt;
  T copy{};
  // Copying the smaller of the two sizes keeps the read inside the record and the write inside the
  // copy. Fields past the end of a short record stay zero, which the checks below mostly read as
  // "not supported".
  const size_t n = h->dwSize < sizeof(T) ? h->dwSize : sizeof(T);
  std::memcpy(&copy, h, n);
  return copy;
}

// The record whose index the main section's u16 at `indexField` names.
template <typename T>
std::optional<T> CopyIndexed(CApiPrinterData* pd, const BYTE* main, WORD type, size_t indexField) {
  if (main == nullptr) return std::nullopt;
  return CopyRecord<T>(pd, type, Get<WORD>(main, indexField));
}

LONG RecordCount(CApiPrinterData* pd, WORD type) {
  // A missing printer data object and a negative count both become 0, so callers can loop up to
  // the result or compare with it without a separate error case.
  const LONG n = pd ? pd->GetModelRecordCount(type) : 0;
  return n > 0 ? n : 0;
}

// The low byte holds the position and bit 9 the on switch, so 0x0201 passes while 0x0202 (another
// position) and 0x0001 (switch off) do not. Like the helpers after it, it expects a section
// pointer the caller has already tested.
bool StapleOnAtOne(const BYTE* m) {
  const WORD s = Get<WORD>(m, field::StapleFlags);
  return (s & (1u << 9)) != 0 && (s & 0xFFu) == 1;
}
bool CoversOn(const BYTE* m) { return Bit<DWORD>(m, field::CoverFlags, 0); }
bool PageInsertsOn(const BYTE* m) { return Bit<DWORD>(m, field::PageInsertFlags, 0); }
bool InterleaveOn(const BYTE* m) { return Bit<DWORD>(m, field::OhpInsertFlags, 0); }
bool AnyInsertOn(const BYTE* m) { return CoversOn(m) || PageInsertsOn(m) || InterleaveOn(m); }
bool ManualDuplexOn(const BYTE* m) { return Bit<WORD>(m, field::DuplexFlags, 1); }
bool BookletOn(const BYTE* m) { return Bit<WORD>(m, field::BookletFlags, 0); }
bool FinishingOff(const BYTE* m) { return Bit<DWORD>(m, field::FinishingOff, 0); }
bool FeedingEdgeOn(const BYTE* m) { return Bit<WORD>(m, field::EdgeFlags, 9); }
// Shares its word with the switch read by FeedingEdgeOn, so the mask is needed: 0x0203 gives edge
// 3. The value has meaning for the punch rules only while that switch is on.
WORD FeedingEdge(const BYTE* m) { return Get<WORD>(m, field::EdgeFlags) & 0xFFu; }
DWORD JobFlags(const BYTE* m) { return Get<DWORD>(m, field::JobFlags); }

bool IsOneOf(WORD v, std::initializer_list<WORD> set) {
  for (WORD s : set) {
    if (v == s) return true;
  }
  return false;
}

}  // namespace

CDMConstraint::CDMConstraint(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {}

CDMConstraint::~CDMConstraint() {
  // The common data object is created on first use, so it can still be null here. Free has to run
  // before the unique_ptr deletes the object.
  if (m_commonData) m_commonData->Free();
}

BYTE* CDMConstraint::FindPrivateSection(DEVMODEW* pDevMode, WORD id, WORD subId) {
  return reinterpret_cast<BYTE*>(qv::privdata::Find(pDevMode, id, subId));
}

BYTE* CDMConstraint::Main(DEVMODEW* pDevMode) { return FindPrivateSection(pDevMode, PRIVATE_DATA_ID_MAIN, 0); }

BYTE* CDMConstraint::Base() { return m_pPrinterData ? m_pPrinterData->GetBaseFeatures() : nullptr; }

LONG CDMConstraint::Feature(std::string_view key) { return qv::devmode::BaseFeature(Base(), key); }

// Prefers the edited copy once MutableSetup has made one, so every check that reads the setup
// through here sees pending changes instead of the stored block.
const PRINTER_SETUP_BLOCK* CDMConstraint::WorkingSetup() {
  if (m_workingSetup) return &*m_workingSetup;
  return m_pPrinterData ? m_pPrinterData->GetPrinterSetup() : nullptr;
}

// Copies the printer's setup block on the first call and returns the same copy afterwards. Edits
// therefore stay in this object and leave the printer data's block as it was. Returns null when
// there is no block to copy.
PRINTER_SETUP_BLOCK* CDMConstraint::MutableSetup() {
  if (!m_workingSetup) {
    const PRINTER_SETUP_BLOCK* s = m_pPrinterData ? m_pPrinterData->GetPrinterSetup() : nullptr;
    if (s == nullptr) return nullptr;
    m_workingSetup = *s;
  }
  return &*m_workingSetup;
}

BYTE CDMConstraint::OutputLanguage() {
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  // Without a setup block the result is 0, which matches none of the language codes tested in this
  // class.
  return s ? s->pdlCode : 0;
}

// ---- lookups ----

bool CDMConstraint::LoadMediaSize(DEVMODEW* pDevMode) {
  // The old record is dropped first so that a failed load cannot leave the previous document's
  // size behind. The count is stored even on failure, because IsDuplexPaper uses it to tell a
  // custom paper from a model size whose record is missing.
  m_mediaSize.reset();
  m_mediaSizeCount = static_cast<WORD>(RecordCount(m_pPrinterData, MDT_MEDIA_SIZE));
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || m_mediaSizeCount == 0) return false;
  const WORD index = Get<WORD>(m, field::PaperSizeIndex);
  // Indexes from the count upward stand for custom papers, which have no record. With 20 sizes,
  // index 19 is the last model size and 20 the first custom one.
  if (index >= m_mediaSizeCount) return false;
  m_mediaSize = CopyRecord<MD_MEDIA_SIZE>(m_pPrinterData, MDT_MEDIA_SIZE, index);
  return m_mediaSize.has_value();
}

bool CDMConstraint::LoadMediaSource(DEVMODEW* pDevMode) {
  m_mediaSource = CopyIndexed<MD_MEDIA_SOURCE>(m_pPrinterData, Main(pDevMode), MDT_MEDIA_SOURCE, field::MediaSourceIndex);
  return m_mediaSource.has_value();
}

bool CDMConstraint::LoadMediaType(DEVMODEW* pDevMode) {
  m_mediaType = CopyIndexed<MD_MEDIA_TYPE>(m_pPrinterData, Main(pDevMode), MDT_MEDIA_TYPE, field::MediaTypeIndex);
  return m_mediaType.has_value();
}

// Besides loading the bin, this can change the DEVMODE: a bin that the installed options do not
// offer is replaced by bin 0 in the private section. Callers that hold a pointer to the section
// see the new index.
bool CDMConstraint::LoadOutputBin(DEVMODEW* pDevMode) {
  m_outputBin.reset();
  BYTE* m = Main(pDevMode);
  if (m == nullptr) return false;
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  const DWORD choice = s ? s->installedOptionMask : 0;
  std::optional<MD_ENTRY_CODE> entry;
  const LONG codes = RecordCount(m_pPrinterData, MDT_ENTRY_CODE);
  // The first entry whose Choice equals the whole installed-option mask wins; a partial match of
  // bits does not count. If none matches, entry 0 supplies the bin mask.
  for (LONG i = 0; i < codes && !entry; ++i) {
    auto e = CopyRecord<MD_ENTRY_CODE>(m_pPrinterData, MDT_ENTRY_CODE, static_cast<WORD>(i));
    if (e && DWORD(e->Choice) == choice) entry = e;
  }
  if (!entry) entry = CopyRecord<MD_ENTRY_CODE>(m_pPrinterData, MDT_ENTRY_CODE, 0);
  WORD index = Get<WORD>(m, field::OutputBinIndex);
  // OutputBin is a bit mask over bin indexes. With mask 0x5, bins 0 and 2 are kept, while index 1
  // finds a clear bit and falls back to 0. If no entry record exists at all, the index is left
  // untouched.
  if (entry && ((DWORD(entry->OutputBin) >> (index % 32)) & 1u) == 0) {
    index = 0;
    Put<WORD>(m, field::OutputBinIndex, 0);
  }
  m_outputBin = CopyRecord<MD_OUTPUT_BIN>(m_pPrinterData, MDT_OUTPUT_BIN, index);
  return m_outputBin.has_value();
}

std::optional<MD_FINISHER> CDMConstraint::FinisherAt(WORD index) {
  return CopyRecord<MD_FINISHER>(m_pPrinterData, MDT_FINISHER, index);
}

bool CDMConstraint::LoadFinisher(DEVMODEW* pDevMode) {
  m_finisher.reset();
  // A bin loaded earlier is reused without reading the section again. CheckMediaSizeRule therefore
  // calls LoadOutputBin first, so that the finisher belongs to the bin the document names now.
  if (!m_outputBin && !LoadOutputBin(pDevMode)) return false;
  if (RecordCount(m_pPrinterData, MDT_FINISHER) == 0) return false;
  m_finisher = CopyRecord<MD_FINISHER>(m_pPrinterData, MDT_FINISHER, WORD(m_outputBin->Finisher));
  return m_finisher.has_value();
}

// The argument matters only on the first call; later calls return the existing object whatever
// they pass.
CPrinterCommonData* CDMConstraint::GetCommonData(CApiPrinterData* pPrinterData) {
  if (!m_commonData) {
    m_commonData = std::make_unique<CPrinterCommonData>();
    m_commonData->Init(pPrinterData);
  }
  return m_commonData.get();
}

bool CDMConstraint::LoadOutputBinList() {
  if (m_outputBinListLoaded) return m_outputBinCount > 0;
  // Set before the fetch, so a failure is remembered as an empty list and not tried again on each
  // query.
  m_outputBinListLoaded = true;
  CPrinterCommonData* cd = GetCommonData(m_pPrinterData);
  if (!cd->GetOutputBinList(&m_pOutputBins, &m_outputBinCount) || m_pOutputBins == nullptr) {
    m_pOutputBins = nullptr;
    m_outputBinCount = 0;
    return false;
  }
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  // Flags are cleared before GetEntryCodeOutputBins works on the list, so EnabledBin does not see
  // leftovers. This happens once, with the setup in force at the first load.
  for (int i = 0; i < m_outputBinCount; ++i) m_pOutputBins[i].bFlag = 0;
  cd->GetEntryCodeOutputBins(m_pOutputBins, m_outputBinCount, s ? s->installedOptionMask : 0);
  return true;
}

bool CDMConstraint::LoadFinisherList() {
  if (m_finisherListLoaded) return m_finisherCount > 0;
  m_finisherListLoaded = true;
  if (!GetCommonData(m_pPrinterData)->GetFinisherList(&m_pFinishers, &m_finisherCount) || m_pFinishers == nullptr) {
    m_pFinishers = nullptr;
    m_finisherCount = 0;
    return false;
  }
  return true;
}

// Does no bounds check and relies on the caller looping below m_outputBinCount after
// LoadOutputBinList, which keeps the count at 0 when there is no list.
bool CDMConstraint::EnabledBin(int i) const { return m_pOutputBins[i].bFlag != 0; }

// Fetches one 48-byte record of the stored custom sizes. It returns false if the count is missing,
// the index lies beyond it or the data cannot be read, and the output buffer is written only on
// success.
bool CDMConstraint::ReadUserSize(DWORD index, BYTE* pRecord48) {
  if (pRecord48 == nullptr || m_pPrinterData == nullptr) return false;
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (!m_pPrinterData->GetPrinterRegData("JwCPSCount", &count, &cb) || count == 0 || count <= index) return false;
  // A count no stored list could hold is not believed.
  if (count > 0x10000u) return false;
  DWORD size = 0;
  // The call without a buffer asks for the stored size, which need not agree with the count.
  m_pPrinterData->GetPrinterRegData("JwCPSData", nullptr, &size);
  if (size == 0) return false;
  // Sized by the count and zero-filled, so the copy of the requested record stays in bounds even
  // if less data is stored. With a count of 3 and 100 stored bytes, index 2 starts at byte 96 and
  // gets 4 stored bytes followed by 44 zeros.
  std::vector<BYTE> all(static_cast<size_t>(count) * 48, 0);
  DWORD want = size < all.size() ? size : static_cast<DWORD>(all.size());
  std::vector<BYTE> read(size, 0);
  DWORD got = size;
  if (!m_pPrinterData->GetPrinterRegData("JwCPSData", read.data(), &got)) return false;
  // The second call may deliver less than the first one announced; only the bytes really received
  // are copied.
  if (got < want) want = got;
  std::memcpy(all.data(), read.data(), want);
  std::memcpy(pRecord48, all.data() + static_cast<size_t>(index) * 48, 48);
  return true;
}

// ---- storage and buffering ----

bool CDMConstraint::ModelHasStorage(const BYTE* b) {
  return qv::devmode::HasBaseFeature(b, "RAMDiskStandard") || qv::devmode::HasBaseFeature(b, "HardDiskStandard");
}

// Tests run in order of precedence: page insert support rules buffering out, then covers, inserts,
// manual duplex, soft booklet or two or more pages per sheet require it. Only if none of these
// applies does the page order decide.
bool CDMConstraint::IsBufferingReq(const BYTE* b, const BYTE* m, const PRINTER_SETUP_BLOCK* s) {
  if (b == nullptr || m == nullptr) return false;
  using qv::devmode::HasBaseFeature;
  if (HasBaseFeature(b, "QWPageInsertSupport")) return false;
  if (CoversOn(m) || PageInsertsOn(m)) return true;
  if (InterleaveOn(m) && Bit<DWORD>(m, field::OhpInsertFlags, 1)) return true;
  if (ManualDuplexOn(m)) return true;
  if (HasBaseFeature(b, "SoftBookletSupport") && BookletOn(m)) return true;
  if (Get<WORD>(m, field::NupPages) >= 2) return true;
  const DWORD j = JobFlags(m);
  // From here on only the order matters. A job for the main tray needs no buffering, and without
  // the bin's reverse kind the answer is simply whether reverse order is requested.
  if (j & JOB_MAIN_TRAY) return false;
  const bool reverse = (j & JOB_REVERSE) != 0;
  if (!(j & JOB_BIN_REVERSE_KIND)) return reverse;
  if (!HasBaseFeature(b, "DisableReverseOrder")) {
    const bool noFaceUp = s && (s->installedOptions & SETUP_OPTION_NO_FACEUP_REVERSE);
    // Buffering is needed when the request and the option agree. With the option installed, a
    // reverse job gives true and a normal one false; without the option, or without a setup block,
    // it is the other way round.
    return reverse == noFaceUp;
  }
  return !reverse;
}

bool CDMConstraint::IsCollateBufferingReq(const BYTE* b, const BYTE* m, const PRINTER_SETUP_BLOCK* s) {
  if (b == nullptr || m == nullptr) return false;
  const DWORD disks = SETUP_OPTION_HARDDISK | SETUP_OPTION_RAMDISK;
  // Collation with no disk, neither as an installed option nor built into the model, needs
  // buffering unless the mailbox flag is clear and the bin's ValueID is 18. All other jobs are
  // judged by IsBufferingReq.
  if ((JobFlags(m) & JOB_COLLATE) && !(s && (s->installedOptions & disks)) && !ModelHasStorage(b)) {
    if (Bit<WORD>(m, field::MailboxFlags, 12)) return true;
    // Reads the bin directly instead of through LoadOutputBin, so this query changes neither the
    // DEVMODE nor the cached bin. A missing record counts as needing buffering.
    auto bin = CopyRecord<MD_OUTPUT_BIN>(m_pPrinterData, MDT_OUTPUT_BIN, Get<WORD>(m, field::OutputBinIndex));
    if (!bin || WORD(bin->ValueID) != 18) return true;
  }
  return IsBufferingReq(b, m, s);
}

// Where the bin has the reverse kind, the result is the opposite of the last tests in
// IsBufferingReq, so the two cannot share one answer. The main tray and the plain case are treated
// alike in both.
bool CDMConstraint::ReverseOrderConflict(const BYTE* m) {
  const DWORD j = JobFlags(m);
  if (j & JOB_MAIN_TRAY) return false;
  const bool reverse = (j & JOB_REVERSE) != 0;
  if (!(j & JOB_BIN_REVERSE_KIND)) return reverse;
  if (!Has("DisableReverseOrder")) {
    const PRINTER_SETUP_BLOCK* s = WorkingSetup();
    const bool noFaceUp = s && (s->installedOptions & SETUP_OPTION_NO_FACEUP_REVERSE);
    return reverse != noFaceUp;
  }
  return reverse;
}

// ---- duplex and booklet ----

bool CDMConstraint::CanDuplex(DEVMODEW* pDevMode, bool check) {
  // Model and installation are tested before the document. With a null DEVMODE the method stops
  // after that first part and returns `check`, so a caller can ask about the device alone.
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  if (Base() == nullptr || s == nullptr) return false;
  if (s->pdlCode == 4) return false;
  if (Has("ManualDuplexSupport")) {
    // Manual duplex needs either a local connection or installed option bit 13. The connection is
    // asked first, so the option matters only for a port not classed as local.
    if (!IsLocalConnection() && !(s->installedOptions & (1u << 13))) return false;
    if (pDevMode == nullptr) return check;
    const BYTE* m = Main(pDevMode);
    if (m == nullptr) return false;
    if (!LoadMediaSource(pDevMode)) return false;
    if (IsOneOf(WORD(m_mediaSource->ValueID), {4, 7})) return false;
    if (AnyInsertOn(m) || FinishingOff(m)) return false;
    return !ReverseOrderConflict(m);
  }
  if (!Has("DuplexStandard") && !Has("DuplexSupport")) return false;
  // Only soft booklet models without standard duplex must have the duplex option installed. Other
  // models pass on the DuplexSupport key alone.
  if (Has("SoftBookletSupport") && !Has("DuplexStandard") && !(s->installedOptions & SETUP_OPTION_DUPLEX)) return false;
  if (pDevMode == nullptr) return check;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || FinishingOff(m)) return false;
  if (!IsDuplexPaper(pDevMode)) return false;
  // Paper size, source and, where supported, media type must each permit duplex; one record with a
  // zero Duplex field, or one that cannot be loaded, is enough to refuse.
  if (!LoadMediaSource(pDevMode) || m_mediaSource->Duplex == 0) return false;
  if (Has("MediaTypeSupport") && (!LoadMediaType(pDevMode) || m_mediaType->Duplex == 0)) return false;
  return true;
}

bool CDMConstraint::IsDuplexPaper(DEVMODEW* pDevMode) {
  const BYTE* m = Main(pDevMode);
  if (m == nullptr) return false;
  if (LoadMediaSize(pDevMode)) return m_mediaSize->Duplex != 0;
  if (Get<WORD>(m, field::PaperSizeIndex) < m_mediaSizeCount) return false;  // a model size that is missing
  if (!Has("SoftBookletSupport")) return false;
  // The limits are compared with sizes in tenths of a millimetre despite the Mm in their keys, so
  // a minimum of 100 mm has to be given as 1000. One limit of zero turns duplex off for custom
  // papers, and both ends of each range are included.
  const LONG minX = Feature("MinCustomDuplexMmX"), minY = Feature("MinCustomDuplexMmY");
  const LONG maxX = Feature("MaxCustomDuplexMmX"), maxY = Feature("MaxCustomDuplexMmY");
  if (minX == 0 || minY == 0 || maxX == 0 || maxY == 0) return false;
  const DWORD unit = Get<DWORD>(m, field::UserUnit);
  // In tenths of a millimetre, rounded.
  const long long w = std::llround(qv::devmode::CustomSizeTenthsMm(Get<DWORD>(m, field::UserWidth), unit));
  const long long l = std::llround(qv::devmode::CustomSizeTenthsMm(Get<DWORD>(m, field::UserLength), unit));
  return w >= minX && w <= maxX && l >= minY && l <= maxY;
}

bool CDMConstraint::CanBooklet(DEVMODEW* pDevMode, bool check) {
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  if (Base() == nullptr || s == nullptr) return false;
  if (s->pdlCode == 4 || s->pdlCode == 7) return false;
  // Models without soft booklets depend only on their own booklet key, the paper and the finishing
  // switch. Soft booklets also need duplex hardware, the duplex flag below and a page order
  // without conflict.
  if (!Has("SoftBookletSupport")) {
    if (!Has("BookletSupport")) return false;
    if (pDevMode == nullptr) return check;
    const BYTE* m = Main(pDevMode);
    if (m == nullptr) return false;
    return IsBookletPaper(pDevMode) && !FinishingOff(m);
  }
  if (!Has("DuplexStandard") && !Has("DuplexSupport")) return false;
  if (Has("DuplexSupport") && !(s->installedOptions & SETUP_OPTION_DUPLEX)) return false;
  if (pDevMode == nullptr) return check;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || !Bit<WORD>(m, field::DuplexFlags, 3)) return false;
  if (ReverseOrderConflict(m)) return false;
  return IsBookletPaper(pDevMode) && !FinishingOff(m);
}

bool CDMConstraint::IsBookletPaper(DEVMODEW* pDevMode) {
  if (Main(pDevMode) == nullptr || !LoadMediaSize(pDevMode)) return false;
  // The two kinds of model use different criteria: a fixed set of StringID values here, or the
  // record's Duplex field with attribute bit 0 clear below. A custom paper fails before either,
  // because LoadMediaSize finds no record for it.
  if (!Has("SoftBookletSupport")) return IsOneOf(WORD(m_mediaSize->StringID), {380, 385, 386, 389, 391, 489});
  return m_mediaSize->Duplex != 0 && (WORD(m_mediaSize->Attribute) & 1u) == 0;
}

// ---- staple and punch ----

bool CDMConstraint::CheckMediaSizeRule(DEVMODEW* pDevMode) {
  const BYTE* m = Main(pDevMode);
  if (m == nullptr) return false;
  // The order counts: the bin must be refreshed before LoadFinisher, which takes the finisher
  // index from it.
  if (!LoadOutputBin(pDevMode) || !LoadFinisher(pDevMode) || !LoadMediaSize(pDevMode)) return false;
  const bool stitch = m_finisher->BookletStitch != 0;
  const bool booklet = BookletOn(m);
  const WORD value = WORD(m_mediaSize->ValueID);
  // The staple type selects which sizes clash with a stitching finisher. ValueID 13 is refused
  // under type 6 even with booklet off, but under type 5 only with booklet on. ValueID 5 is
  // refused with booklet on under the default rule, yet not under type 5. Sizes that pass still
  // need a nonzero Staple field.
  const LONG type = Feature("QWStapleType");
  if (type == 5) {
    if (value == 13 && booklet && stitch) return false;
  } else if (type == 6) {
    if (IsOneOf(value, {13, 14, 292, 281, 286, 287}) && stitch) return false;
  } else if (IsOneOf(value, {5, 13}) && booklet && stitch) {
    return false;
  }
  return m_mediaSize->Staple != 0;
}

bool CDMConstraint::CanStaple(DEVMODEW* pDevMode) {
  if (!CheckMediaSizeRule(pDevMode)) return false;
  // Needs no null test, since CheckMediaSizeRule has already returned false for a missing section.
  const BYTE* m = Main(pDevMode);
  if (Has("MediaTypeSupport") && (!LoadMediaType(pDevMode) || m_mediaType->Staple == 0)) return false;
  if (FinishingOff(m)) return false;
  if (!LoadMediaSource(pDevMode) || m_mediaSource->Staple == 0) return false;
  if (JobFlags(m) & JOB_SEPARATE_ROTATE) return false;
  if (!LoadOutputBin(pDevMode) || m_outputBin->Sorter != 0 || WORD(m_outputBin->Finisher) == 0) return false;
  if (LoadFinisher(pDevMode)) {
    if (m_finisher->Staple == 0) return false;
    if (BookletOn(m) && m_finisher->BookletStitch == 0) return false;
  }
  // Either flag alone is compatible with stapling; only the two together refuse it.
  const DWORD both = JOB_SEPARATE_OFFSET | JOB_BIN_CAPABILITY1;
  return (JobFlags(m) & both) != both;
}

bool CDMConstraint::CanPunch(DEVMODEW* pDevMode, bool check) {
  if (!Has("PunchSupport")) return false;
  if (pDevMode == nullptr) return check;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr) return false;
  // A custom paper has no size record: where a rule needs the size's punch kind, it refuses.
  const bool size = LoadMediaSize(pDevMode);
  if (Has("FeedingEdgeSupport")) {
    if (!size || WORD(m_mediaSize->Punch) == 0) return false;
    if (Has("MediaTypeSupport") && (!LoadMediaType(pDevMode) || m_mediaType->Punch == 0)) return false;
  }
  if (Has("MediaTypeSupport") && (!LoadMediaType(pDevMode) || WORD(m_mediaType->ValueID) == 2)) return false;
  if (Has("SoftBookletSupport") && BookletOn(m)) return false;
  if (FinishingOff(m) || (JobFlags(m) & JOB_SEPARATE_ROTATE)) return false;
  if (!LoadFinisher(pDevMode) || WORD(m_finisher->Punch) == 0) return false;
  const LONG type = Feature("QWStapleType");
  // StapleOnAtOne rules out punching only on models that also satisfy BuiltInStorage: staple type
  // 3 or 5 with a standard hard disk.
  if ((type == 3 || type == 5) && Has("HardDiskStandard") && StapleOnAtOne(m)) return false;
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  const WORD kind = s ? s->punchUnitKind : 0;
  // Replaces the Punch value in the member copy with the kind of the installed unit; the model
  // record itself is unchanged. The test above must come first, because it needs the finisher's
  // own value. The next LoadFinisher restores that value.
  m_finisher->Punch = kind;
  if (FeedingEdgeOn(m) && (kind == 1 || kind == 4)) {
    if (!size) return false;
    // Taken into a local because IsRotateCollatePaper below reloads m_mediaSize.
    const WORD sizePunch = WORD(m_mediaSize->Punch);
    const WORD edge = FeedingEdge(m);
    if (kind == 1) {
      // For unit kind 1, a size with punch kind 3 is refused at edges 0 and 1 but allowed at edge
      // 2, while punch kind 4 is refused at every edge.
      if (sizePunch == 4 || (sizePunch == 3 && edge <= 1)) return false;
    } else {
      if (sizePunch == 2) return false;
      // For unit kind 4, punch kinds 1 and 3 at edges 2 and 3 fail only if the paper can also be
      // rotated for collation. Punch kind 2 has already been refused whatever the edge.
      if ((sizePunch == 1 || sizePunch == 3) && (edge == 2 || edge == 3) && IsRotateCollatePaper(pDevMode)) return false;
    }
  }
  return true;
}

bool CDMConstraint::HasStapleOption() {
  LoadOutputBinList();
  LoadFinisherList();
  for (int i = 0; i < m_outputBinCount; ++i) {
    if (!EnabledBin(i) || m_pOutputBins[i].pRecord == nullptr) continue;
    const WORD f = MdGet<WORD>(m_pOutputBins[i].pRecord + offsetof(MD_OUTPUT_BIN, Finisher));
    // Finisher index 0 on a bin means it has none, so record 0 is not looked up. The other option
    // queries follow the same rule.
    const std::optional<MD_FINISHER> fin = f ? FinisherAt(f) : std::nullopt;
    if (fin && fin->Staple) return true;
  }
  return false;
}

bool CDMConstraint::HasPunchOption() {
  if (!Has("PunchSupport")) return false;
  LoadOutputBinList();
  LoadFinisherList();
  for (int i = 0; i < m_outputBinCount; ++i) {
    if (!EnabledBin(i) || m_pOutputBins[i].pRecord == nullptr) continue;
    const WORD f = MdGet<WORD>(m_pOutputBins[i].pRecord + offsetof(MD_OUTPUT_BIN, Finisher));
    const std::optional<MD_FINISHER> fin = f ? FinisherAt(f) : std::nullopt;
    if (fin && WORD(fin->Punch) != 0) return true;
  }
  return false;
}

// ---- separation ----

bool CDMConstraint::HasSeparationOption() {
  // Looks at every listed bin, enabled or not, to learn whether the model could offset a job.
  // HasActiveSeparationOption asks the same of the enabled bins only.
  LoadOutputBinList();
  for (int i = 0; i < m_outputBinCount; ++i) {
    if (m_pOutputBins[i].pRecord == nullptr) continue;
    const WORD f = MdGet<WORD>(m_pOutputBins[i].pRecord + offsetof(MD_OUTPUT_BIN, Finisher));
    const std::optional<MD_FINISHER> fin = f ? FinisherAt(f) : std::nullopt;
    if (fin && fin->Offset) return true;
  }
  return false;
}

bool CDMConstraint::HasActiveSeparationOption() {
  LoadOutputBinList();
  for (int i = 0; i < m_outputBinCount; ++i) {
    if (!EnabledBin(i) || m_pOutputBins[i].pRecord == nullptr) continue;
    const WORD f = MdGet<WORD>(m_pOutputBins[i].pRecord + offsetof(MD_OUTPUT_BIN, Finisher));
    const std::optional<MD_FINISHER> fin = f ? FinisherAt(f) : std::nullopt;
    if (fin && fin->Offset) return true;
  }
  return false;
}

// ValueID and Direction must match as a pair: 45 passes with direction 2 but not with 1, and 46
// the reverse.
bool CDMConstraint::OutputBinPairAllowed(const MD_OUTPUT_BIN* bin) {
  const WORD v = WORD(bin->ValueID), d = WORD(bin->Direction);
  return (v == 0 && d == 0) || (v == 1 && d == 1) || (v == 20 && d == 1) || (v == 45 && d == 2) ||
         (v == 46 && d == 1);
}

// Answers for the model as a whole, so it ignores the enabled flag and storage.
// CanRotateSeparation adds both conditions.
bool CDMConstraint::CanUseSeparation() {
  if (!Has("RotateCollate")) return false;
  LoadOutputBinList();
  for (int i = 0; i < m_outputBinCount; ++i) {
    if (m_pOutputBins[i].pRecord == nullptr) continue;
    MD_OUTPUT_BIN bin{};
    std::memcpy(&bin, m_pOutputBins[i].pRecord, sizeof bin);
    if (OutputBinPairAllowed(&bin)) return true;
  }
  return false;
}

bool CDMConstraint::DeviceStorage() {
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  if (s && (s->installedOptions & SETUP_OPTION_HARDDISK)) return true;
  // An installed RAM disk counts only if the installed memory reaches the model's minimum; an
  // installed hard disk has no such condition.
  if (s && (s->installedOptions & SETUP_OPTION_RAMDISK) && s->installedMemory >= DWORD(Feature("MinRAMMemory"))) {
    return true;
  }
  return Has("RAMDiskStandard") || Has("HardDiskStandard");
}

bool CDMConstraint::CanRotateSeparation() {
  if (!Has("RotateCollate") || !DeviceStorage()) return false;
  LoadOutputBinList();
  for (int i = 0; i < m_outputBinCount; ++i) {
    if (!EnabledBin(i) || m_pOutputBins[i].pRecord == nullptr) continue;
    MD_OUTPUT_BIN bin{};
    std::memcpy(&bin, m_pOutputBins[i].pRecord, sizeof bin);
    if (OutputBinPairAllowed(&bin)) return true;
  }
  return false;
}

bool CDMConstraint::CanRotateCollate(DEVMODEW* pDevMode, bool check) {
  if (!DeviceStorage() && !ModelHasStorage(Base())) return false;
  // Here `check` asks for the document test. With false, storage alone decides and the DEVMODE is
  // not read, so it may be null.
  if (!check) return true;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || !(JobFlags(m) & JOB_COLLATE)) return false;
  return IsRotateCollatePaper(pDevMode);
}

bool CDMConstraint::IsRotateCollatePaper(DEVMODEW* pDevMode) {
  if (!LoadMediaSize(pDevMode)) return false;
  const WORD id = WORD(m_mediaSize->StringID);
  if (Has("LimitRC")) return id == 380 || id == 385;
  // Each key holds one bit per paper index, 16 to a key. Index 18 is looked up as bit 2 of the
  // upper mask, and an index of 32 or more is refused. If both masks are zero, the fixed StringID
  // list is used instead.
  const DWORD lower = DWORD(Feature("EnableRCSizeLower")), upper = DWORD(Feature("EnableRCSizeUpper"));
  if (lower == 0 && upper == 0) return IsOneOf(id, {380, 385, 389});
  const WORD index = Get<WORD>(Main(pDevMode), field::PaperSizeIndex);
  if (index < 16) return ((lower >> index) & 1u) != 0;
  return index - 16 < 16 && ((upper >> (index - 16)) & 1u) != 0;
}

// ---- feeding edge and reverse order ----

bool CDMConstraint::CanUseFeedingEdge(DEVMODEW* pDevMode, bool check) {
  if (OutputLanguage() == 7 || !Has("FeedingEdgeSupport")) return false;
  if (pDevMode == nullptr) return check;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || StapleOnAtOne(m)) return false;
  return (JobFlags(m) & (JOB_SEPARATE_OFFSET | JOB_SEPARATE_ROTATE)) == 0;
}

// Returns 0 for refused, 1 for allowed without a conflict, and 2 when a conflict exists but the
// bin's reverse kind and the installed option still permit reverse order. Callers that treat the
// result as a bool lose the difference between 1 and 2.
int CDMConstraint::CanReverseOrder(DEVMODEW* pDevMode, bool check) {
  if (Has("QWPageInsertSupport")) return 0;
  if (pDevMode == nullptr) return check ? 1 : 0;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || (JobFlags(m) & JOB_MAIN_TRAY)) return 0;
  const BYTE kind = OutputLanguage();
  bool conflict = BookletOn(m) || ManualDuplexOn(m);
  // Covers and inserts count as a conflict except for output languages 1 and 2; booklet and manual
  // duplex count for all.
  if (kind != 1 && kind != 2) conflict = conflict || AnyInsertOn(m);
  if (!conflict) return 1;
  if (!(JobFlags(m) & JOB_BIN_REVERSE_KIND) || Has("DisableReverseOrder")) return 0;
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  return (s && (s->installedOptions & SETUP_OPTION_NO_FACEUP_REVERSE)) ? 2 : 0;
}

// ---- paper against media source ----

bool CDMConstraint::IsPaperAllowedForSource(DEVMODEW* pDevMode) {
  const BYTE* m = Main(pDevMode);
  if (m == nullptr || Base() == nullptr) return false;
  // The source comes from the public DEVMODE field, not from the private section's media source
  // index. It is a ValueID, so it must be searched for in the records below.
  WORD source = static_cast<WORD>(pDevMode->dmDefaultSource);
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  if (s && (s->installedOptions & SETUP_OPTION_BIN_REASSIGN)) {
    const WORD mapped = m_pPrinterData->GetReassignedBin(source);
    // 0xFFFF means that the bin has no reassignment, and the requested source is kept.
    if (mapped != 0xFFFF) source = mapped;
  }
  // Stays 0 if no record has the wanted ValueID, so an unknown source is judged by the first
  // source's rules.
  WORD sourceIndex = 0;
  const LONG sources = RecordCount(m_pPrinterData, MDT_MEDIA_SOURCE);
  for (LONG i = 0; i < sources; ++i) {
    auto rec = CopyRecord<MD_MEDIA_SOURCE>(m_pPrinterData, MDT_MEDIA_SOURCE, static_cast<WORD>(i));
    if (rec && WORD(rec->ValueID) == source) {
      sourceIndex = static_cast<WORD>(i);
      break;
    }
  }
  const WORD paper = Get<WORD>(m, field::PaperSizeIndex);
  const WORD sizes = static_cast<WORD>(RecordCount(m_pPrinterData, MDT_MEDIA_SIZE));
  if (paper >= sizes) {
    // The custom paper is held in its own unit: thousandths of an inch for unit 0, tenths of a
    // millimetre for any other (a paper given by width and length in the DEVMODE is unit 2).
    return IsPaperSizeInRange(sourceIndex, Get<DWORD>(m, field::CustomWidth), Get<DWORD>(m, field::CustomLength),
                              Get<DWORD>(m, field::CustomUnit) & 0xFu);
  }
  auto rec = CopyRecord<MD_MEDIA_SOURCE>(m_pPrinterData, MDT_MEDIA_SOURCE, sourceIndex);
  if (!rec) return false;
  DWORD mask = rec->MediaSize;
  // MediaSize has one bit per paper index. With mask 0x5, paper 1 is refused and paper 2 goes on
  // to the tests below. Paper 3 is past the highest set bit, so the mask runs out and the paper is
  // accepted at once.
  for (WORD i = 0; i < paper; ++i) {
    mask >>= 1;
    if (mask == 0) return true;
  }
  if ((mask & 1u) == 0) return false;
  auto size = CopyRecord<MD_MEDIA_SIZE>(m_pPrinterData, MDT_MEDIA_SIZE, paper);
  const WORD value = size ? WORD(size->ValueID) : 0;
  if (value == 266) return false;
  if ((value == 8 || value == 12) && !Has("A3Machine")) return false;
  return true;
}

bool CDMConstraint::IsPaperSizeInRange(WORD sourceIndex, DWORD width, DWORD length, DWORD metric) {
  auto rec = CopyRecord<MD_MEDIA_SOURCE>(m_pPrinterData, MDT_MEDIA_SOURCE, sourceIndex);
  if (!rec) return false;
  auto convert = [metric](DWORD limit) -> DWORD {
    if (metric) return limit;
    // Limits are stored in tenths of a millimetre and, for unit 0, turned into thousandths of an
    // inch in steps of ten. A limit of 2100 gives 826.77, is cut to 826 and becomes 8260. Minimum
    // and maximum are both cut downward.
    return static_cast<DWORD>(std::trunc(static_cast<double>(limit) * 10.0 / 25.4)) * 10;
  };
  const DWORD minW = convert(WORD(rec->MinPageWidth)), maxW = convert(WORD(rec->MaxPageWidth));
  const DWORD minL = convert(WORD(rec->MinPageLength)), maxL = convert(WORD(rec->MaxPageLength));
  return width >= minW && width <= maxW && length >= minL && length <= maxL;
}

// ---- connection ----

bool CDMConstraint::IsLocalPortOf(std::u16string_view port, const std::vector<PortDescription>& ports) {
  // Applies the same classification as IsLocalConnection, but to a port name and port list handed
  // in by the caller, so neither the printer nor the system is queried.
  std::vector<qv::printerdata::PortEntry> entries;
  for (const PortDescription& p : ports) {
    entries.push_back({qv::LowBytesFromU16(p.name), qv::LowBytesFromU16(p.description)});
  }
  return qv::printerdata::IsLocalPortName(qv::LowBytesFromU16(port), entries);
}

bool CDMConstraint::IsLocalConnection() {
  // Without printer data the connection is taken as local, whereas a port that cannot be
  // determined later on is not.
  if (m_pPrinterData == nullptr) return true;
  DWORD needed = 0;
  m_pPrinterData->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return false;  // the port is unknown: not taken as local
  std::vector<BYTE> info(needed);
  if (!m_pPrinterData->GetPrinterInfo(2, info.data(), needed, &needed)) return false;
  // pPortName points into the `info` buffer, which must therefore stay alive until the name has
  // been compared.
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  if (pi->pPortName == nullptr) return false;
  std::vector<qv::printerdata::PortEntry> ports;
  qv::printerdata::ListPorts(nullptr, ports);
  return qv::printerdata::IsLocalPortName(qv::LowBytesFromU16(pi->pPortName), ports);
}

// ---- job storage ----

bool CDMConstraint::BuiltInStorage() {
  const LONG type = Feature("QWStapleType");
  return (type == 3 || type == 5) && Has("HardDiskStandard");
}

bool CDMConstraint::RamOnly() {
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  const bool ram = s && (s->installedOptions & SETUP_OPTION_RAMDISK);
  const bool disk = s && (s->installedOptions & SETUP_OPTION_HARDDISK);
  // Both the NewXJRT key and an installed RAM disk are required. On a model without hard disk
  // support that is already enough.
  if (!Has("NewXJRT") || !ram) return false;
  if (!Has("HardDiskSupport")) return true;
  return !(BuiltInStorage() && Has("HardDiskStandard") && disk);
}

// Speaks of what the model can take, not of what is installed; IsJobStorageAvailable adds the
// installed options.
bool CDMConstraint::HasStorageSupport() { return Has("HardDiskSupport") || (Has("RamDiskSupport") && Has("NewXJRT")); }

bool CDMConstraint::IsJobStorageAvailable() {
  if (OutputLanguage() == 7 || !HasStorageSupport()) return false;
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  const bool ram = s && (s->installedOptions & SETUP_OPTION_RAMDISK);
  const bool disk = s && (s->installedOptions & SETUP_OPTION_HARDDISK);
  if (!Has("HardDiskSupport")) return Has("NewXJRT") && ram;
  return BuiltInStorage() || Has("HardDiskStandard") || disk || (Has("NewXJRT") && ram);
}

bool CDMConstraint::LacksUserBoxSupport() { return !Has("SupportUserBox"); }
bool CDMConstraint::HasUserBoxSupport() { return Has("SupportUserBox"); }

bool CDMConstraint::IsVirtualMailboxAvailable() {
  // Mailboxes and user boxes exclude each other: this method refuses models with the
  // SupportUserBox key, and IsUserBoxAvailable refuses those without it.
  if (Has("SupportUserBox") || RamOnly()) return false;
  if (OutputLanguage() == 3 && !Has("VPDLVMBSupport")) return false;
  // With no hard disk option, mailboxes need a model with neither built-in storage nor the
  // JOBSupport key. IsUserBoxAvailable differs here, as it demands JOBSupport in that case.
  if (!IsHardDiskInstalled() && (BuiltInStorage() || Has("JOBSupport"))) return false;
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (m_pPrinterData == nullptr) return false;
  // The stored count must be exactly four bytes long; a value of another size is treated as no
  // mailboxes.
  if (!m_pPrinterData->GetPrinterRegData("JwVMBCount", &count, &cb) || cb != sizeof count) return false;
  return count != 0;
}

bool CDMConstraint::IsUserBoxAvailable() {
  if (!Has("SupportUserBox") || RamOnly()) return false;
  return IsHardDiskInstalled() || (!BuiltInStorage() && Has("JOBSupport"));
}

bool CDMConstraint::IsRetentionAvailable() {
  return IsHardDiskInstalled() || (!BuiltInStorage() && !Has("JOBSupport"));
}

// Reports the installed option alone. A disk that the model has as standard does not count, which
// is why callers test BuiltInStorage separately.
bool CDMConstraint::IsHardDiskInstalled() {
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  return s && (s->installedOptions & SETUP_OPTION_HARDDISK);
}
bool CDMConstraint::IsHardDiskInstalled2() { return IsHardDiskInstalled(); }

bool CDMConstraint::IsBoxStorageAvailable() {
  const PRINTER_SETUP_BLOCK* s = WorkingSetup();
  if (IsHardDiskInstalled()) return true;
  return s && (s->installedOptions & SETUP_OPTION_RAMDISK) && Has("NewXJRT");
}
bool CDMConstraint::IsBoxStorageAvailable2() { return IsBoxStorageAvailable(); }

bool CDMConstraint::IsJobNameOptionAvailable() { return HasStorageSupport() && Feature("CustomUI") != 7; }

// ---- scaling ----

DWORD CDMConstraint::GetScalingLimits(DEVMODEW* pDevMode, WORD paperIndex, DWORD* pX, DWORD* pY,
                                      bool ignorePrintable) {
  // Computes, in percent, how far the page must be scaled to fill the paper on each axis, and
  // returns the smaller value, with which both axes fit. Either output pointer may be null.
  // Without a main section all results are 0.
  DWORD x = 0, y = 0;
  const BYTE* m = Main(pDevMode);
  if (m == nullptr) {
    if (pX) *pX = 0;
    if (pY) *pY = 0;
    return 0;
  }
  struct Area {
    DWORD pw = 0, pl = 0, lw = 0, ll = 0;
  };
  const WORD count = static_cast<WORD>(RecordCount(m_pPrinterData, MDT_MEDIA_SIZE));
  const LONG printables = RecordCount(m_pPrinterData, MDT_PDL_MEDIA_SIZE);
  const BYTE kind = OutputLanguage();
  auto areaOf = [&](WORD index, bool usePrintable) {
    Area a;
    if (index < count) {
      auto size = CopyRecord<MD_MEDIA_SIZE>(m_pPrinterData, MDT_MEDIA_SIZE, index);
      if (!size) return a;
      if (usePrintable) {
        std::optional<MD_PDL_MEDIA_SIZE> match;
        // Takes the first printable area that matches both the output language and the size's
        // ValueID. Record 0 stands in if there is none; if that is missing too, the sheet size is
        // used.
        for (LONG i = 0; i < printables && !match; ++i) {
          auto r = CopyRecord<MD_PDL_MEDIA_SIZE>(m_pPrinterData, MDT_PDL_MEDIA_SIZE, static_cast<WORD>(i));
          if (r && WORD(r->PdlCode) == kind && WORD(r->ValueID) == WORD(size->ValueID)) match = r;
        }
        if (!match) match = CopyRecord<MD_PDL_MEDIA_SIZE>(m_pPrinterData, MDT_PDL_MEDIA_SIZE, 0);
        if (match) {
          a = {WORD(match->PrintablePort[0]), WORD(match->PrintablePort[1]), WORD(match->PrintableLand[0]),
               WORD(match->PrintableLand[1])};
          return a;
        }
      }
      // The landscape pair is the portrait pair swapped, because a size record holds just one
      // orientation.
      a = {WORD(size->PageSize[0]), WORD(size->PageSize[1]), WORD(size->PageSize[1]), WORD(size->PageSize[0])};
      return a;
    }
    BYTE rec[48];
    // Custom papers are numbered after the model sizes: with 20 sizes, index 22 reads stored
    // record 2. If the read fails, the area stays zero and leads to 100 percent.
    if (!ReadUserSize(index - count, rec)) return a;
    DWORD w = MdGet<DWORD>(rec + 32), l = MdGet<DWORD>(rec + 36);
    // Unit 0 is converted from hundredths of an inch to whole millimetres, with 0.5 added for
    // rounding: 850 becomes 215.9 and then 216. Other units are used as stored.
    if (MdGet<DWORD>(rec + 40) == 0) {
      const float mm = 25.4f;
      w = static_cast<DWORD>(static_cast<float>(w) / 100.0f * mm + 0.5f);
      l = static_cast<DWORD>(static_cast<float>(l) / 100.0f * mm + 0.5f);
    }
    a = {w, l, l, w};
    return a;
  };
  const WORD page = Get<WORD>(m, field::PageSizeIndex);
  // Printable areas need at least one record; without any, the sheet sizes stand in.
  const bool usePrintable = page < count && paperIndex < count && !ignorePrintable && printables > 0;
  const Area pageArea = areaOf(page, usePrintable);
  const Area paperArea = areaOf(paperIndex, usePrintable);
  // An axis of zero size is not scaled.
  auto percent = [](DWORD paper, DWORD pageSize) -> DWORD {
    if (paper == 0 || pageSize == 0) return 100;
    // Cut downward, so the scaled page does not exceed the paper: 1485 over 2100 is 70.7 and gives
    // 70.
    return static_cast<DWORD>(std::trunc(static_cast<double>(paper) / static_cast<double>(pageSize) * 100.0));
  };
  // Orientation 1 is portrait; any other value uses the landscape pair.
  if (pDevMode->dmOrientation == 1) {
    x = percent(paperArea.pw, pageArea.pw);
    y = percent(paperArea.pl, pageArea.pl);
  } else {
    x = percent(paperArea.lw, pageArea.lw);
    y = percent(paperArea.ll, pageArea.ll);
  }
  if (pX) *pX = x;
  if (pY) *pY = y;
  return x < y ? x : y;
}
