#include "CustomPageSizes.h"

#include <algorithm>
#include <cstring>

namespace qv::devmode {

std::vector<CUSTOM_PAGE_SIZE> ReadCustomPageSizes(CApiPrinterData* pPrinterData) {
  std::vector<CUSTOM_PAGE_SIZE> sizes;
  if (pPrinterData == nullptr) return sizes;
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (!pPrinterData->GetPrinterRegData("JwCPSCount", &count, &cb) || cb != sizeof count || count == 0) return sizes;
  DWORD stored = 0;
  pPrinterData->GetPrinterRegData("JwCPSData", nullptr, &stored);
  const size_t whole = std::min<size_t>({count, CUSTOM_PAGE_SIZE_MAX, stored / sizeof(CUSTOM_PAGE_SIZE)});
  if (whole == 0) return sizes;
  // The value is read whole (a read into less room than it holds fails), then cut to records.
  std::vector<BYTE> bytes(stored);
  DWORD got = stored;
  if (!pPrinterData->GetPrinterRegData("JwCPSData", bytes.data(), &got)) return sizes;
  const size_t taken = std::min<size_t>(whole, got / sizeof(CUSTOM_PAGE_SIZE));
  sizes.resize(taken);
  std::memcpy(sizes.data(), bytes.data(), taken * sizeof(CUSTOM_PAGE_SIZE));
  for (CUSTOM_PAGE_SIZE& size : sizes) size.name[sizeof size.name - 1] = 0;
  return sizes;
}

}  // namespace qv::devmode
