// The poster module's private DEVMODE section (id PRIVATE_DATA_ID_POSTER): how one page is
// enlarged over a square grid of sheets, with which marks and which tiles. Written by the
// poster panel, the Layout tab and the settings API; read by the poster feature set.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "private_section.h"

inline constexpr WORD POSTER_SETTINGS_VERSION = PRIVATE_DATA_VERSION;
inline constexpr DWORD POSTER_LAYOUT_OFF = 0x10001;  // 1 x 1: poster printing is off
inline constexpr DWORD POSTER_MAX_SIDE = 5;           // columns and rows: at most 5 x 5
inline constexpr DWORD POSTER_MAX_TILES = 25;
inline constexpr DWORD POSTER_MAX_OVERLAP = 1200;     // thousandths of an inch

inline constexpr WORD POSTER_FORMAT_TILES = 0;
inline constexpr WORD POSTER_FORMAT_PROOF = 1;
inline constexpr WORD POSTER_FORMAT_TILES_AND_PROOF = 2;

inline constexpr WORD POSTER_RANGE_ALL = 0;
inline constexpr WORD POSTER_RANGE_LIST = 1;

inline constexpr std::size_t POSTER_RANGE_TEXT_SIZE = 260;

// Packed to 1 as every private section is (sections start at any byte of the area).
#pragma pack(push, 1)
struct POSTER_SETTINGS {
  PRIVATE_SECTION_HEADER header;  // id 50000, sub-id 0, version 321, size 304
  LONG bOverlapEdges;             // non-zero: neighbouring tiles overlap by dwOverlapWidth
  LONG bCropMarks;
  LONG bAssemblyMarks;
  DWORD dwTileLayout;             // columns in the low 16 bits, rows in the high 16 bits
  WORD wPrintFormat;              // POSTER_FORMAT_*
  WORD wTileRangeMode;            // POSTER_RANGE_*
  CHAR szTileRange[POSTER_RANGE_TEXT_SIZE];  // tile list text, NUL-terminated
  DWORD dwOverlapWidth;           // thousandths of an inch, 0 to 1200
  DWORD dwTileCount;              // columns x rows, 1 to 25
};
#pragma pack(pop)
static_assert(sizeof(POSTER_SETTINGS) == PRIVATE_DATA_SIZE_POSTER);
static_assert(offsetof(POSTER_SETTINGS, bOverlapEdges) == 16);
static_assert(offsetof(POSTER_SETTINGS, bCropMarks) == 20);
static_assert(offsetof(POSTER_SETTINGS, bAssemblyMarks) == 24);
static_assert(offsetof(POSTER_SETTINGS, dwTileLayout) == 28);
static_assert(offsetof(POSTER_SETTINGS, wPrintFormat) == 32);
static_assert(offsetof(POSTER_SETTINGS, wTileRangeMode) == 34);
static_assert(offsetof(POSTER_SETTINGS, szTileRange) == 36);
static_assert(offsetof(POSTER_SETTINGS, dwOverlapWidth) == 296);
static_assert(offsetof(POSTER_SETTINGS, dwTileCount) == 300);

inline constexpr DWORD PosterColumns(DWORD layout) { return layout & 0xFFFF; }
inline constexpr DWORD PosterRows(DWORD layout) { return layout >> 16; }

// One entry of a tile list, 0-based.
struct TILE_POSITION {
  DWORD column;
  DWORD row;
};
static_assert(sizeof(TILE_POSITION) == 8);
