/*
 * Copies the listed command files into a running print job. SetPrintJob must come first, as it
 * keeps the job and creates the list store; each InsertFiles call then reads the section and the
 * list afresh, picks the entries for its insertion point and streams them through CopyFile. Having
 * nothing to insert counts as success, so false is left for a missing section or a refused write.
 */
#include "CPrologEpilog.h"

#include <array>
#include <climits>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CommandFile.h"
#include "fm/PageList.h"

namespace {

// Output-language codes of the printer setup block that take command files.
constexpr int kKindPclXl = 0;
constexpr int kKindPcl5c = 1;
constexpr int kKindPcl5e = 2;
constexpr int kKindVpdl = 3;
constexpr std::size_t kTransferSize = 2048;

const PROLOG_EPILOG_SETTINGS* SectionOf(CApiPrinterData* pd) {
  return pd != nullptr
             ? reinterpret_cast<const PROLOG_EPILOG_SETTINGS*>(pd->GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0))
             : nullptr;
}

}  // namespace

void CPrologEpilog::SetPrintJob(CApiPrintJob* pJob) {
  job_ = pJob;
  CApiPrinterData* pd = pJob != nullptr ? pJob->GetPrinterData() : nullptr;
  if (const PROLOG_EPILOG_SETTINGS* section = SectionOf(pd)) {
    list_ = std::make_unique<CPrologEpilogLinkFromToReg>(pd, section);
  }
}

bool CPrologEpilog::IsInRange(unsigned page, unsigned second, unsigned first) {
  return qv::fm::IsInListRange(page, second, first);
}

bool CPrologEpilog::IsPageSelected(unsigned page, int choice, const char* pszPages) {
  switch (choice) {
    case PAGE_CHOICE_ODD:
      // The lowest bit decides: page 3 is odd, page 4 even, and page 0 would count as even.
      return (page & 1u) != 0;
    case PAGE_CHOICE_EVEN:
      return (page & 1u) == 0;
    case PAGE_CHOICE_LIST:
      // Page numbers beyond int stay beyond every closed range.
      return qv::fm::IsPageListed(page > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(page), pszPages);
    default:
      return false;
  }
}

bool CPrologEpilog::CopyFile(const char* pszPath) {
  qv::prologepilog::CommandFile file;
  if (!file.Open(pszPath)) return true;  // missing or refused: skipped
  std::array<BYTE, kTransferSize> buffer{};
  for (;;) {
    const long n = file.Read(buffer.data(), buffer.size());
    // A read error ends the file just as its end does; the blocks already written stay in the job.
    if (n <= 0) return true;
    if (!job_->WritePrinterData(buffer.data(), static_cast<DWORD>(n))) return false;
  }
}

bool CPrologEpilog::InsertFiles(int kind, void* /*pMainSection*/, int point, unsigned page) {
  CApiPrinterData* pd = job_ != nullptr ? job_->GetPrinterData() : nullptr;
  const PROLOG_EPILOG_SETTINGS* section = SectionOf(pd);
  if (section == nullptr) return false;
  if (kind != kKindPclXl && kind != kKindPcl5c && kind != kKindPcl5e && kind != kKindVpdl) return true;
  if (section->nEnabled == 0) return true;
  if (!list_) return true;
  // LoadList adds to what the store holds, so without the clear a second insertion point would
  // copy its files twice.
  list_->Clear();
  list_->SetSection(section);
  // The result is not needed: a failed load before any entry leaves the list empty, and the loop
  // has nothing to do.
  list_->LoadList();
  const bool pagePoint = point == PROLOG_POINT_PAGE_START || point == PROLOG_POINT_PAGE_END;
  for (int i = 0; i < list_->GetCount(); ++i) {
    const PROLOG_EPILOG_ENTRY* e = list_->GetAt(i);
    if (e->nInsertPoint != point) continue;
    // Job start and end work for all four kinds, page points only for the two PCL5 ones.
    if (pagePoint && kind != kKindPcl5c && kind != kKindPcl5e) continue;
    if (pagePoint && !IsPageSelected(page, e->nPageChoice, e->szPageRange)) continue;
    if (!CopyFile(e->szFilePath)) return false;
  }
  return true;
}
