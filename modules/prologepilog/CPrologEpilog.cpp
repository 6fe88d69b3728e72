#include "CPrologEpilog.h"

#include <array>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CommandFile.h"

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
  if (second > first) return first <= page && page <= second;
  if (second == 0) return page >= first;
  return second <= page && page <= first;  // a reversed range such as 12-5
}

bool CPrologEpilog::IsPageSelected(unsigned page, int choice, const char* pszPages) {
  switch (choice) {
    case PAGE_CHOICE_ODD:
      return (page & 1u) != 0;
    case PAGE_CHOICE_EVEN:
      return (page & 1u) == 0;
    case PAGE_CHOICE_LIST:
      break;
    default:
      return false;
  }
  if (page == 0) return false;
  if (pszPages == nullptr || *pszPages == 0) return true;
  unsigned first = 0;
  unsigned second = 0;
  bool range = false;
  // An item without any number ("-" or an empty one) names no page.
  auto matches = [&]() {
    if (first == 0 && second == 0) return false;
    return range ? IsInRange(page, second, first) : page == first;
  };
  for (const char* p = pszPages; *p != 0; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      unsigned& n = range ? second : first;
      n = n * 10 + static_cast<unsigned>(c - '0');
    } else if (c == ',') {
      if (matches()) return true;
      first = second = 0;
      range = false;
    } else if (c == '-') {
      if (range) {
        if (matches()) return true;
        first = second;
        second = 0;
      } else {
        range = true;
      }
    }
  }
  return matches();
}

bool CPrologEpilog::CopyFile(const char* pszPath) {
  qv::prologepilog::CommandFile file;
  if (!file.Open(pszPath)) return true;  // missing or refused: skipped
  std::array<BYTE, kTransferSize> buffer{};
  for (;;) {
    const long n = file.Read(buffer.data(), buffer.size());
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
  list_->Clear();
  list_->SetSection(section);
  list_->LoadList();
  const bool pagePoint = point == PROLOG_POINT_PAGE_START || point == PROLOG_POINT_PAGE_END;
  for (int i = 0; i < list_->GetCount(); ++i) {
    const PROLOG_EPILOG_ENTRY* e = list_->GetAt(i);
    if (e->nInsertPoint != point) continue;
    if (pagePoint && kind != kKindPcl5c && kind != kKindPcl5e) continue;
    if (pagePoint && !IsPageSelected(page, e->nPageChoice, e->szPageRange)) continue;
    if (!CopyFile(e->szFilePath)) return false;
  }
  return true;
}
