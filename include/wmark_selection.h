// WMARK_SELECTION: the private DEVMODE section of the security watermark module (id 60000) and,
// with its own id, of the watermark module (id 20000): which definition of the printer's list a
// job prints, on which pages. The definitions themselves live in the printer's list values.
// 196 bytes, header included, packed like every private section.
#pragma once

#include <cstddef>

#include "private_section.h"
#include "platform/types.h"

inline constexpr WORD WMARK_SELECTION_VERSION = 321;
// Sections of versions 284 to 320 are converted on validation; 284 to 293 lose their choice of
// definition (the first default entry is chosen instead).
inline constexpr WORD WMARK_SELECTION_VERSION_CONVERT_MIN = 284;
inline constexpr WORD WMARK_SELECTION_VERSION_KEEP_NAME = 294;

inline constexpr DWORD WMARK_PAGES_ALL = 0;
inline constexpr DWORD WMARK_PAGES_FIRST = 1;
inline constexpr DWORD WMARK_PAGES_ALL_BUT_FIRST = 2;
inline constexpr DWORD WMARK_PAGES_LISTED = 3;

// The panel limits the page list to 40 characters; the field holds 80 bytes.
inline constexpr DWORD WMARK_PAGE_LIST_EDIT_LIMIT = 40;

#pragma pack(push, 1)
struct WMARK_SELECTION {
  PRIVATE_SECTION_HEADER header;  // id 60000 (or 20000), sub-id 0, version 321, size 196
  DWORD dwPageMode;               // WMARK_PAGES_*
  DWORD dwEnabled;                // 0: "[None]" chosen, nothing printed
  WCHAR szName[40];               // szName of the chosen definition
  CHAR szPageList[80];            // ANSI, "1,3,5-12"
  DWORD dwUseTempList;            // read the "Temp..." list values instead
  DWORD dwPrintOnCover;
  DWORD dwSelectedIndex;          // 0 to 3 the default entries by position; from 4 by name
};
#pragma pack(pop)
static_assert(sizeof(WMARK_SELECTION) == 196);
static_assert(alignof(WMARK_SELECTION) == 1);
static_assert(offsetof(WMARK_SELECTION, dwPageMode) == 16);
static_assert(offsetof(WMARK_SELECTION, dwEnabled) == 20);
static_assert(offsetof(WMARK_SELECTION, szName) == 24);
static_assert(offsetof(WMARK_SELECTION, szPageList) == 104);
static_assert(offsetof(WMARK_SELECTION, dwUseTempList) == 184);
static_assert(offsetof(WMARK_SELECTION, dwPrintOnCover) == 188);
static_assert(offsetof(WMARK_SELECTION, dwSelectedIndex) == 192);
