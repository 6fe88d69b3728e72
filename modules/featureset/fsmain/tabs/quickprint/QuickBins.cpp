/*
 * Copies the model's bin and finisher records into plain entries, hands them to the rule
 * functions, and writes the answers into page members and the job's private section. A bin choice
 * runs from the collected lists through the chosen output bin and the current bin to the flags
 * word. The staple rule reads the page's loaded record copies instead, which follow the bin index
 * in the section, so a trial bin has to be set there before the rule runs and taken back
 * afterwards. Custom sizes are a separate list, tested against the source's limits.
 */
#include "QuickBins.h"

#include <algorithm>
#include <cstring>

#include "CPanelDlg.h"
#include "TabSections.h"
#include "devmode/CustomPageSizes.h"

using qv::tabs::Bit;

QuickPrintBins::QuickPrintBins(int pageHelpId) : TabPageFrame(pageHelpId) {}

QuickPrintBins::~QuickPrintBins() = default;

namespace {

// A model record copied into its layout; a short record reads as 0 past its end.
template <typename T>
bool CopyModelRecord(const BYTE* record, T* out) {
  *out = T{};
  // The output is zeroed before this test, so a null record still leaves a usable all-zero copy.
  if (record == nullptr) return false;
  DWORD size = 0;
  std::memcpy(&size, record + offsetof(MODEL_RECORD_HEADER, dwSize), sizeof size);
  // The smaller of the two sizes bounds the copy: a longer record is cut to the layout, and a
  // shorter one is never read past its own end.
  std::memcpy(out, record, std::min<size_t>(sizeof(T), size));
  return true;
}

quickprint::BinEntry EntryOf(const MD_OUTPUT_BIN& r, bool installed) {
  return quickprint::BinEntry{r.StringID, r.ValueID, r.Finisher, r.Direction, r.Sorter, installed};
}

}  // namespace

bool QuickPrintBins::CollectBins(std::vector<quickprint::BinEntry>* bins, std::vector<MD_FINISHER>* finishers) {
  bins->clear();
  finishers->clear();
  CPrinterCommonData* common = GetOptionTable();
  const PRINTER_SETUP_BLOCK* setup = Setup();
  COMMON_ITEM* items = nullptr;
  int count = 0;
  if (common == nullptr || setup == nullptr || !common->GetOutputBinList(&items, &count) || items == nullptr || count <= 0)
    return false;
  // Has to come before the loop, which takes each item's bFlag as its installed mark.
  common->GetEntryCodeOutputBins(items, count, setup->installedOptionMask);
  for (int i = 0; i < count; ++i) {
    MD_OUTPUT_BIN record{};
    CopyModelRecord(items[i].pRecord, &record);
    // An item without a record still gets an entry, marked not installed. Skipping it would shift
    // later entries, and the positions here are used as the job's output bin index.
    bins->push_back(EntryOf(record, items[i].pRecord != nullptr && items[i].bFlag != 0));
  }
  MD_FINISHER* list = nullptr;
  int n = 0;
  // A missing finisher list is no failure: the bins are still returned, and callers that need
  // finishers test for an empty list.
  if (common->GetFinisherList(&list, &n) && list != nullptr && n > 0) finishers->assign(list, list + n);
  return true;
}

quickprint::FinishingAvailability QuickPrintBins::Availability() {
  std::vector<quickprint::BinEntry> bins;
  std::vector<MD_FINISHER> finishers;
  const PRINTER_SETUP_BLOCK* setup = Setup();
  if (Base() == nullptr || setup == nullptr || !CollectBins(&bins, &finishers)) return {};
  return quickprint::FindFinishingAvailability(bins, finishers, Has("PunchSupport"), setup->punchUnitKind != 0);
}

bool QuickPrintBins::HasStapleBin() { return Availability().hasStaple; }
bool QuickPrintBins::HasPunchBin() { return Availability().hasPunch; }
bool QuickPrintBins::InstalledStapleBin() { return Availability().installedStaple; }
bool QuickPrintBins::InstalledPunchBin() { return Availability().installedPunch; }

// Gathers the facts for the bin index now in the section. The record copies are loaded anew on
// each call because CanStapleToBin changes that index just before asking.
bool QuickPrintBins::CanStapleToCurrentBin() {
  MAIN_PRIVATE_DATA* m = Section();
  CApiPrinterData* pd = PrinterData();
  if (Base() == nullptr || m == nullptr || Setup() == nullptr || pd == nullptr) return false;
  LoadPaperRecord();
  LoadOutputBinRecord();
  LoadFinisherRecord();
  LoadMediaSourceRecord();
  LoadMediaTypeRecord();
  quickprint::BinEntry bin;
  if (OutputBinCopy() != nullptr) bin = EntryOf(*OutputBinCopy(), true);
  quickprint::StapleFacts f;
  f.paperAllows = StapleAllowedForPaper();
  f.mediaTypeMustAllow = Has("MediaTypeSupport");
  f.mediaType = MediaTypeCopy();
  f.stapleBlocked = Bit(m->dword108, 0);
  f.source = SourceCopy();
  f.flags = m->flags;
  f.binIndex = m->outputBinIndex;
  // Points at the local entry, which outlives the rule call below. The entry's installed mark
  // plays no part in this rule.
  f.bin = OutputBinCopy() != nullptr ? &bin : nullptr;
  f.finisher = bin.finisher != 0 ? FinisherCopy() : nullptr;
  f.booklet = Bit(m->bookletFlags, 0);
  return quickprint::StapleToBinAllowed(f);
}

// The trial index is written into the real section, so it must be put back before returning. The
// bin and finisher copies were loaded for the trial bin and are loaded again to match the restored
// index.
bool QuickPrintBins::CanStapleToBin(WORD bin) {
  MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr) return false;
  const WORD job = m->outputBinIndex;
  m->outputBinIndex = bin;
  const bool answer = CanStapleToCurrentBin();
  m->outputBinIndex = job;
  LoadOutputBinRecord();
  LoadFinisherRecord();
  return answer;
}

void QuickPrintBins::ChooseFinishingBins(int flag) {
  std::vector<quickprint::BinEntry> bins;
  std::vector<MD_FINISHER> finishers;
  MAIN_PRIVATE_DATA* m = Section();
  const PRINTER_SETUP_BLOCK* setup = Setup();
  const bool lists = Base() != nullptr && setup != nullptr && CollectBins(&bins, &finishers);
  const quickprint::FinishingAvailability a =
      lists ? quickprint::FindFinishingAvailability(bins, finishers, Has("PunchSupport"), setup->punchUnitKind != 0)
            : quickprint::FinishingAvailability{};
  m_bHasStaple = a.hasStaple;
  m_bHasPunch = a.hasPunch;
  if (flag != 0) return;
  m_bInstalledStapleBin = a.installedStaple;
  m_bInstalledPunchBin = a.installedPunch;
  if (m == nullptr) return;
  // Without finishers the three bins become 0, but the job's output bin stays as it was.
  if (lists && !finishers.empty()) {
    quickprint::BinChoiceInput in;
    in.booklet = Bit(m->bookletFlags, 0);
    const LONG kind = Feature("QWStapleType");
    in.stitchingStaples = kind == 3 || kind == 4 || kind == 5;
    // Called while ChooseBins is running. Each call restores the output bin index, so the job's
    // bin changes only when the result is stored below.
    in.stapleAt = [this](WORD bin) { return CanStapleToBin(bin); };
    in.keepAutoBinForPlainBins = Has("RotateCollate") && RulePrivateFlag40();
    const quickprint::BinChoice c = quickprint::ChooseBins(bins, finishers, in);
    m_nStitchingBin = c.stitchingBin;
    m_nStapleBin = c.stapleBin;
    m_nPunchBin = c.punchBin;
    // Without booklet this is 0. With booklet, staple kind 1 and a first stitching bin at index 2,
    // both this and the staple bin become 2, unless the plain-bin rule sets this one back to 0.
    m->outputBinIndex = c.outputBin;
  } else {
    m_nStitchingBin = m_nStapleBin = m_nPunchBin = 0;
  }
  // Clears only the on bit: 0x8003 becomes 0x0003, so the other punch settings survive. Missing
  // lists count as no punch bin.
  if (!m_bInstalledPunchBin) m->punch &= static_cast<WORD>(~quickprint::kPunchOn);
  // For bin 0 the current bin, the panel and the flags are left alone. Otherwise m_nCurrentBin
  // must be set first, since ApplyOutputBin reads it.
  if (m->outputBinIndex != 0) {
    m_nCurrentBin = m->outputBinIndex;
    CPanelRows* panel = m_pBinPanel != nullptr ? static_cast<CPanelRows*>(m_pBinPanel) : Panel();
    if (panel != nullptr) panel->UpdateDestination(m_nCurrentBin);
    ApplyOutputBin();
  }
}

void QuickPrintBins::ApplyOutputBin() {
  std::vector<quickprint::BinEntry> bins;
  std::vector<MD_FINISHER> finishers;
  MAIN_PRIVATE_DATA* m = Section();
  if (m == nullptr || !CollectBins(&bins, &finishers) || m_nCurrentBin >= bins.size()) return;
  m->flags = quickprint::OutputBinFlags(m->flags, bins[m_nCurrentBin], finishers);
  InvalidateFinishingIcons();
  // Paints what is already invalid at once, so it follows the new flags and the icon invalidation.
  if (m_hPage != nullptr) UpdateWindow(m_hPage);
}

// The buffer is both question and answer and must hold a DWORD. If it holds 20 and the first
// installed bin with that ValueID is entry 3, it becomes 3. On failure it is left untouched.
int QuickPrintBins::GetDataById(int id, void* value, int extra) {
  if (id != 5) return -1;
  std::vector<quickprint::BinEntry> bins;
  std::vector<MD_FINISHER> finishers;
  if (extra != 1001 || value == nullptr || !CollectBins(&bins, &finishers)) return -2;
  DWORD wanted = 0;
  std::memcpy(&wanted, value, sizeof wanted);
  const int index = quickprint::FindInstalledBin(bins, wanted);
  if (index < 0) return -2;
  const DWORD answer = static_cast<DWORD>(index);
  std::memcpy(value, &answer, sizeof answer);
  return index;
}

// Asks for the count alone and keeps nothing in the page.
bool QuickPrintBins::LoadMediaSources() {
  CPrinterCommonData* common = GetOptionTable();
  int count = 0;
  return common != nullptr && common->GetMediaSourceList(nullptr, &count) && count > 0;
}

bool QuickPrintBins::CustomSizeFitsSource() {
  const MAIN_PRIVATE_DATA* m = Section();
  CApiPrinterData* pd = PrinterData();
  if (m == nullptr || pd == nullptr) return false;
  const LONG modelSizes = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  // Paper indexes run through the model's sizes first, then the custom ones. With 40 model sizes,
  // index 39 passes unchecked and index 42 is custom entry 2.
  if (static_cast<LONG>(m->paperIndex) < modelSizes) return true;
  const size_t k = static_cast<size_t>(m->paperIndex - modelSizes);
  if (m_customSizes.empty()) ReloadCustomSizes();
  CPrinterCommonData* common = GetOptionTable();
  COMMON_ITEM* sources = nullptr;
  int count = 0;
  if (k >= m_customSizes.size() || common == nullptr || !common->GetMediaSourceList(&sources, &count) ||
      sources == nullptr || m->sourceIndex >= count)
    return false;
  MD_MEDIA_SOURCE source{};
  if (!CopyModelRecord(sources[m->sourceIndex].pRecord, &source)) return false;
  const CustomSize& size = m_customSizes[k];
  // For an inch size, a limit of 2970 becomes 1169 hundredths, compared as 11690.
  return quickprint::CustomSizeFits(size.width, size.length, size.metric, source);
}

void QuickPrintBins::ReloadCustomSizes() {
  // The pointer refers into the vector, so it is dropped before the entries go.
  m_pCurrentCustomSize = nullptr;
  m_customSizes.clear();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  for (const CUSTOM_PAGE_SIZE& s : qv::devmode::ReadCustomPageSizes(pd))
    m_customSizes.push_back(CustomSize{s.width, s.length, s.unit != CUSTOM_PAGE_SIZE_UNIT_INCH});
}

// The reload comes first because it clears the pointer and may move the entries. An index out of
// range leaves no current size.
void QuickPrintBins::SelectCustomSize(int index) {
  ReloadCustomSizes();
  if (index >= 0 && static_cast<size_t>(index) < m_customSizes.size())
    m_pCurrentCustomSize = &m_customSizes[static_cast<size_t>(index)];
}
