// The page file: a hidden delete-on-close temporary file holding a recorded document's journal
// buffers and page boundaries, with a chain of page index records through which any page can
// be found again. Little-endian; 64-bit offsets as two 32-bit halves, low half first. Items are
// only ever appended, except that index records are rewritten in place.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct PAGE_INDEX_RECORD {
  DWORD dwPage;          // 0 for the leading record, then 1, 2, ... per started page
  DWORD dwNextLow;       // offset of the next index record (0 until the next page starts)
  DWORD dwNextHigh;
  DWORD dwEndLow;        // just behind the page's end-of-page command (0 until it ends)
  DWORD dwEndHigh;
  DWORD dwPrevEndLow;    // the previous record's end when this one was written
  DWORD dwPrevEndHigh;
  DWORD dwFlags;         // PAGE_INDEX_GAP
};
static_assert(sizeof(PAGE_INDEX_RECORD) == 32);
static_assert(offsetof(PAGE_INDEX_RECORD, dwNextLow) == 4);
static_assert(offsetof(PAGE_INDEX_RECORD, dwEndLow) == 12);
static_assert(offsetof(PAGE_INDEX_RECORD, dwPrevEndLow) == 20);
static_assert(offsetof(PAGE_INDEX_RECORD, dwFlags) == 28);

// Records lie between the previous page's end and this record; they are played before it.
inline constexpr DWORD PAGE_INDEX_GAP = 0x1;

struct PAGE_FILE_COMMAND {
  DWORD dwCommand;       // PAGE_CMD_*, written from a 16-bit value
  DWORD dwJobRef;        // tag of the job that wrote it; a replay plays into the job it is given
  DWORD cbPayload;
};
static_assert(sizeof(PAGE_FILE_COMMAND) == 12);
static_assert(offsetof(PAGE_FILE_COMMAND, dwJobRef) == 4);
static_assert(offsetof(PAGE_FILE_COMMAND, cbPayload) == 8);

inline LONGLONG JoinOffset(DWORD low, DWORD high) {
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(high) << 32) | low);
}
inline DWORD OffsetLow(LONGLONG v) { return static_cast<DWORD>(static_cast<ULONGLONG>(v) & 0xFFFFFFFFu); }
inline DWORD OffsetHigh(LONGLONG v) { return static_cast<DWORD>(static_cast<ULONGLONG>(v) >> 32); }

inline LONGLONG NextOffset(const PAGE_INDEX_RECORD& r) { return JoinOffset(r.dwNextLow, r.dwNextHigh); }
inline LONGLONG EndOffset(const PAGE_INDEX_RECORD& r) { return JoinOffset(r.dwEndLow, r.dwEndHigh); }
inline LONGLONG PrevEndOffset(const PAGE_INDEX_RECORD& r) {
  return JoinOffset(r.dwPrevEndLow, r.dwPrevEndHigh);
}
