/*
 * Loads and saves the printer's list of custom page sizes as two printer-data values, a count and
 * a block of fixed-size records. Reading relies on neither value alone: the shorter of what the
 * count promises and what the block holds wins, within the limit. Writing replaces the block
 * before the count and keeps a copy of the old block, so that a failed count write can be undone.
 */
#include "CustomPageSizes.h"

#include <algorithm>
#include <cstring>

#include "platform/registry.h"

namespace qv::devmode {

std::vector<CUSTOM_PAGE_SIZE> ReadCustomPageSizes(CApiPrinterData* pPrinterData) {
  std::vector<CUSTOM_PAGE_SIZE> sizes;
  if (pPrinterData == nullptr) return sizes;
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (!pPrinterData->GetPrinterRegData("JwCPSCount", &count, &cb) || cb != sizeof count || count == 0) return sizes;
  DWORD stored = 0;
  pPrinterData->GetPrinterRegData("JwCPSData", nullptr, &stored);
  // A count of 5 beside 100 stored bytes gives 100 / 48 = 2 whole records.
  const size_t whole = std::min<size_t>({count, CUSTOM_PAGE_SIZE_MAX, stored / sizeof(CUSTOM_PAGE_SIZE)});
  if (whole == 0) return sizes;
  // The value is read whole (a read into less room than it holds fails), then cut to records.
  std::vector<BYTE> bytes(stored);
  DWORD got = stored;
  if (!pPrinterData->GetPrinterRegData("JwCPSData", bytes.data(), &got)) return sizes;
  // The second call reports its own length, which can be smaller if the value changed in between,
  // so the number of records is cut again before the copy.
  const size_t taken = std::min<size_t>(whole, got / sizeof(CUSTOM_PAGE_SIZE));
  sizes.resize(taken);
  std::memcpy(sizes.data(), bytes.data(), taken * sizeof(CUSTOM_PAGE_SIZE));
  for (CUSTOM_PAGE_SIZE& size : sizes) size.name[sizeof size.name - 1] = 0;
  return sizes;
}

bool WriteCustomPageSizes(CApiPrinterData* pPrinterData, const std::vector<CUSTOM_PAGE_SIZE>& sizes) {
  if (pPrinterData == nullptr || sizes.size() > CUSTOM_PAGE_SIZE_MAX) return false;
  HANDLE own = pPrinterData->GetOwnHandle();
  const DWORD count = static_cast<DWORD>(sizes.size());
  if (count == 0) return pPrinterData->SetPrinterRegDataOnHandle("JwCPSCount", REG_DWORD, &count, sizeof count, own);
  // Names are stored NUL-terminated, whatever the caller left behind the terminator.
  std::vector<CUSTOM_PAGE_SIZE> records(sizes);
  for (CUSTOM_PAGE_SIZE& r : records) {
    // The search stops at 31, so a name that fills all 32 bytes loses its last character to the
    // terminator.
    const size_t used = strnlen(r.name, sizeof r.name - 1);
    std::memset(r.name + used, 0, sizeof r.name - used);
  }
  DWORD oldSize = 0;
  pPrinterData->GetPrinterRegData("JwCPSData", nullptr, &oldSize);
  std::vector<BYTE> old(oldSize);
  DWORD got = oldSize;
  // The copy must be taken before the block is overwritten; got keeps its length for the restoring
  // write.
  const bool hadData = oldSize > 0 && pPrinterData->GetPrinterRegData("JwCPSData", old.data(), &got);
  const DWORD cb = static_cast<DWORD>(records.size() * sizeof(CUSTOM_PAGE_SIZE));
  if (!pPrinterData->SetPrinterRegDataOnHandle("JwCPSData", REG_BINARY, records.data(), cb, own)) return false;
  if (pPrinterData->SetPrinterRegDataOnHandle("JwCPSCount", REG_DWORD, &count, sizeof count, own)) return true;
  if (hadData) pPrinterData->SetPrinterRegDataOnHandle("JwCPSData", REG_BINARY, old.data(), got, own);
  return false;
}

}  // namespace qv::devmode
