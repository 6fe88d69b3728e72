// PAGE_ORDER_ENTRY: one printed side (or logical page of an N-up side) of the output order the
// job controller builds at the end of a document. The print job hands the array out through
// CApiPrintJob::GetPageList; modules read entries by index and never change them.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct PAGE_ORDER_ENTRY {
  DWORD page;   // recorded page 1..n, 0 for a blank side; the page number when flag 0x80 is set
  DWORD flags;  // PAGE_FLAG_*
};
static_assert(sizeof(PAGE_ORDER_ENTRY) == 8);
static_assert(offsetof(PAGE_ORDER_ENTRY, flags) == 4);

// The output modules know the entry under this name.
using PAGE_INFO_PAIR = PAGE_ORDER_ENTRY;

inline constexpr DWORD PAGE_FLAG_INSERT = 0x001;       // insert sheet (output modules: back cover)
inline constexpr DWORD PAGE_FLAG_COVER = 0x004;        // fed from the cover source
inline constexpr DWORD PAGE_FLAG_COVER_BOTH = 0x008;   // next entry is the cover's second side
inline constexpr DWORD PAGE_FLAG_LAST_SHEET = 0x010;   // first side of the last sheet
inline constexpr DWORD PAGE_FLAG_SECOND_PASS = 0x020;  // manual duplex: the stack is turned before it
inline constexpr DWORD PAGE_FLAG_BLANK_SKIPPED = 0x040;
inline constexpr DWORD PAGE_START_FLAG_NUMBERED = 0x080;  // added when started from the page list
inline constexpr DWORD PAGE_FLAG_LAST_GROUP = 0x100;
inline constexpr DWORD PAGE_FLAG_LAST_PAGE = 0x200;
inline constexpr DWORD PAGE_FLAG_NOT_COUNTED = 0x400;
inline constexpr DWORD PAGE_FLAG_TRANSPARENCY = 0x1000;
