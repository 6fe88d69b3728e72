// The printer's named custom page sizes, as the custom page sizes dialog stores them in the
// printer data: "JwCPSCount" (a DWORD, the number of records) and "JwCPSData" (the records back
// to back). Every reader goes through ReadCustomPageSizes, so a bad count or a short value is
// handled in one place.
#pragma once

#include <cstddef>
#include <vector>

#include "CApiPrinterData.h"
#include "platform/types.h"

struct CUSTOM_PAGE_SIZE {
  char name[32];  // NUL-terminated, in the user interface's code page
  DWORD width;    // in the record's unit
  DWORD length;
  DWORD unit;      // 0 thousandths of an inch, 2 tenths of a millimetre
  DWORD selected;  // 1 for the entry last chosen in the dialog
};
static_assert(sizeof(CUSTOM_PAGE_SIZE) == 48);
static_assert(offsetof(CUSTOM_PAGE_SIZE, width) == 32);
static_assert(offsetof(CUSTOM_PAGE_SIZE, length) == 36);
static_assert(offsetof(CUSTOM_PAGE_SIZE, unit) == 40);
static_assert(offsetof(CUSTOM_PAGE_SIZE, selected) == 44);

inline constexpr DWORD CUSTOM_PAGE_SIZE_MAX = 20;
inline constexpr DWORD CUSTOM_PAGE_SIZE_UNIT_INCH = 0;  // thousandths of an inch
inline constexpr DWORD CUSTOM_PAGE_SIZE_UNIT_MM = 2;    // tenths of a millimetre
// Custom size k has the public paper code 296 + k.
inline constexpr WORD CUSTOM_PAPER_CODE_FIRST = 296;

namespace qv::devmode {

// The stored custom sizes in list order. No count, a count of 0 or an unreadable value give
// none; at most CUSTOM_PAGE_SIZE_MAX records are taken, and only records whose 48 bytes are all
// present in "JwCPSData" (a value shorter than the count says loses its incomplete tail, a
// longer one its surplus). Each name comes back NUL-terminated.
std::vector<CUSTOM_PAGE_SIZE> ReadCustomPageSizes(CApiPrinterData* pPrinterData);

// Stores `sizes` as the printer's custom sizes: "JwCPSData" (the records back to back) first,
// then "JwCPSCount", so that a reader never finds a count that promises more records than the
// data holds. An empty list writes only the count 0. More than CUSTOM_PAGE_SIZE_MAX sizes are
// refused. False when a write failed; the list stored before stays as it was (the old data is
// put back when the count could not be written).
bool WriteCustomPageSizes(CApiPrinterData* pPrinterData, const std::vector<CUSTOM_PAGE_SIZE>& sizes);

// The public paper code of custom size k, and the size index (as in paperIndex) of custom size
// k on a model with `modelSizes` MEDIA_SIZE records.
inline WORD CustomPaperCode(size_t k) { return static_cast<WORD>(CUSTOM_PAPER_CODE_FIRST + k); }
inline WORD CustomSizeIndex(LONG modelSizes, size_t k) { return static_cast<WORD>(modelSizes + static_cast<LONG>(k)); }

// A custom size (a width or length in the unit whose code is the low 4 bits of `unit`) in
// tenths of a millimetre, the unit of the model's custom duplex limits.
inline double CustomSizeTenthsMm(DWORD value, DWORD unit) {
  return (unit & 0xFu) == CUSTOM_PAGE_SIZE_UNIT_MM ? static_cast<double>(value) : value * 0.254;
}

}  // namespace qv::devmode
