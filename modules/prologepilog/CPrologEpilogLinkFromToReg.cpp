/*
 * Holds the command-file list in memory and moves it to and from the printer's registry data.
 * LoadList and the panel both add through AddEntry, which alone decides the order, so stored data
 * is sorted again on its way in. The section's nTempList selects which pair of values is read,
 * whereas SaveList writes the regular pair. Loading appends, so a caller that wants a fresh list
 * clears first.
 */
#include "CPrologEpilogLinkFromToReg.h"

#include <algorithm>
#include <cstring>

#include "CApiPrinterData.h"
#include "platform/registry.h"

namespace {

int Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Byte by byte with the ASCII letters folded to lower case; both NUL-terminated.
int ComparePaths(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int x = Fold(static_cast<unsigned char>(*a));
    const int y = Fold(static_cast<unsigned char>(*b));
    // Stopping at a shared NUL keeps the walk inside both strings; a shorter path differs there
    // and sorts first.
    if (x != y || x == 0) return x - y;
  }
}

bool ReadCount(CApiPrinterData* pd, const char* name, DWORD* count) {
  DWORD value = 0;
  DWORD cb = sizeof value;
  if (!pd->GetPrinterRegData(name, &value, &cb) || cb == 0) return false;
  *count = value;
  return true;
}

void CopyField(char* dst, std::size_t size, const char* src) {
  // A null source leaves dst untouched, so callers pass a zeroed field. Otherwise at most size - 1
  // bytes are taken, which leaves room for the NUL.
  if (src == nullptr) return;
  const std::size_t n = strnlen(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace

CPrologEpilogLinkFromToReg::CPrologEpilogLinkFromToReg(CApiPrinterData* pPrinterData,
                                                       const PROLOG_EPILOG_SETTINGS* pSection)
    : printerData_(pPrinterData), section_(pSection) {}

bool CPrologEpilogLinkFromToReg::LoadList() {
  if (printerData_ == nullptr) return false;
  DWORD count = 0;
  bool temporary = false;
  if (section_ != nullptr && section_->nTempList != 0) {
    // If the temporary count cannot be read, the regular count and data are used together, never
    // one of each.
    temporary = ReadCount(printerData_, PROLOG_EPILOG_TEMP_COUNT_VALUE, &count);
  }
  if (!temporary && !ReadCount(printerData_, PROLOG_EPILOG_COUNT_VALUE, &count)) return false;
  const char* dataName = temporary ? PROLOG_EPILOG_TEMP_DATA_VALUE : PROLOG_EPILOG_DATA_VALUE;
  DWORD size = 0;
  // A call without a buffer asks only for the size.
  printerData_->GetPrinterRegData(dataName, nullptr, &size);
  if (size == 0 || count == 0) return false;
  // The stored value bounds what is read and what is held: a count beyond it adds at most one
  // empty entry, never a buffer the size of a damaged count.
  const std::size_t filled = size / sizeof(PROLOG_EPILOG_ENTRY) + (size % sizeof(PROLOG_EPILOG_ENTRY) != 0 ? 1 : 0);
  const std::size_t entries = std::min<std::size_t>(count, filled + 1);
  std::vector<BYTE> value(size, 0);
  DWORD cb = size;
  if (!printerData_->GetPrinterRegData(dataName, value.data(), &cb)) return false;
  std::vector<PROLOG_EPILOG_ENTRY> read(entries);
  std::memset(read.data(), 0, entries * sizeof(PROLOG_EPILOG_ENTRY));
  std::memcpy(read.data(), value.data(), std::min<std::size_t>({static_cast<std::size_t>(cb), size,
                                                                entries * sizeof(PROLOG_EPILOG_ENTRY)}));
  for (const PROLOG_EPILOG_ENTRY& e : read) {
    // The stored fields may lack a NUL, so they pass through bounded, terminated copies before
    // AddEntry treats them as strings.
    char path[PROLOG_EPILOG_PATH_SIZE] = {};
    char pages[PROLOG_EPILOG_RANGE_SIZE] = {};
    CopyField(path, sizeof path, e.szFilePath);
    CopyField(pages, sizeof pages, e.szPageRange);
    if (AddEntry(path, pages, e.nPageChoice, e.nInsertPoint) == nullptr) return false;
  }
  return true;
}

bool CPrologEpilogLinkFromToReg::SaveList() {
  if (readOnly_ || printerData_ == nullptr) return false;
  HANDLE own = printerData_->GetOwnHandle();
  const DWORD count = static_cast<DWORD>(entries_.size());
  // The count is written before the data, and a failure here leaves the data value untouched.
  if (!printerData_->SetPrinterRegDataOnHandle(PROLOG_EPILOG_COUNT_VALUE, REG_DWORD, &count, sizeof count, own)) {
    return false;
  }
  if (count == 0) return false;
  std::vector<BYTE> data(count * sizeof(PROLOG_EPILOG_ENTRY), 0);
  std::memcpy(data.data(), entries_.data(), data.size());
  return printerData_->SetPrinterRegDataOnHandle(PROLOG_EPILOG_DATA_VALUE, REG_BINARY, data.data(),
                                                 static_cast<DWORD>(data.size()), own);
}

PROLOG_EPILOG_ENTRY* CPrologEpilogLinkFromToReg::AddEntry(const char* pszPath, const char* pszPages, LONG choice,
                                                         LONG point) {
  if (pszPath == nullptr) return nullptr;
  PROLOG_EPILOG_ENTRY e;
  // SaveList writes entries as raw bytes, so the unused tail of each field has to be zero.
  std::memset(&e, 0, sizeof e);
  CopyField(e.szFilePath, sizeof e.szFilePath, pszPath);
  CopyField(e.szPageRange, sizeof e.szPageRange, pszPages);
  e.nPageChoice = choice;
  e.nInsertPoint = point;
  // The first entry not less than the new one marks the place: adding "C" to "b", "d" stops at "d"
  // and gives "b", "C", "d".
  auto at = std::find_if(entries_.begin(), entries_.end(), [&](const PROLOG_EPILOG_ENTRY& other) {
    return ComparePaths(other.szFilePath, e.szFilePath) >= 0;
  });
  return &*entries_.insert(at, e);
}

bool CPrologEpilogLinkFromToReg::RemoveAt(int index) {
  // The panel passes its row minus an offset, which is -1 on the [None] row; that must end in a
  // refusal here and in GetAt.
  if (index < 0 || index >= GetCount()) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

PROLOG_EPILOG_ENTRY* CPrologEpilogLinkFromToReg::GetAt(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}
