// Bounds-checked readers of the TrueType data the soft-font downloads (PCL XL and PCL5) copy from a
// font: the offset table with its table directory, and the component records of a composite
// glyph. Font data comes from outside (any font an application uses), so every length and
// offset is checked against the bytes at hand.
#pragma once

#include <vector>

#include "platform/types.h"

class CApiFontManager;

struct SfntTableEntry {
  DWORD tag = 0;
  DWORD offset = 0;
  DWORD length = 0;
  DWORD checksum = 0;
};

struct SfntDirectory {
  DWORD version = 0;
  std::vector<SfntTableEntry> tables;  // in the font's own directory order
};

// Reads the offset table and the directory from the start of a font file. Only the directory
// itself must lie within the data (fontSize, when not 0, bounds every table's extent); false
// for anything else, with nothing taken.
bool ReadSfntDirectory(const BYTE* data, DWORD size, DWORD fontSize, SfntDirectory& out);

// The directory of the font a font manager holds, read through GetFontData and checked against
// the whole font's size; false when it cannot be read or does not hold.
bool ReadFontDirectory(CApiFontManager* manager, SfntDirectory& out);

// GetFontData names a table by its four bytes in file order read as a little-endian word.
inline DWORD FontDataTag(DWORD tag) { return __builtin_bswap32(tag); }

struct GlyfComponent {
  WORD flags = 0;
  WORD glyph = 0;
  DWORD at = 0;  // where the record (its flags) begins in the glyph's data
};

// TrueType composite flags (the 'glyf' table of the OpenType reference).
inline constexpr WORD GLYF_ARG_1_AND_2_ARE_WORDS = 0x0001;
inline constexpr WORD GLYF_WE_HAVE_A_SCALE = 0x0008;
inline constexpr WORD GLYF_MORE_COMPONENTS = 0x0020;
inline constexpr WORD GLYF_WE_HAVE_AN_X_AND_Y_SCALE = 0x0040;
inline constexpr WORD GLYF_WE_HAVE_A_TWO_BY_TWO = 0x0080;
inline constexpr WORD GLYF_USE_MY_METRICS = 0x0200;

// numberOfContours of a glyph's data; 0 for data shorter than its header.
SHORT GlyfContours(const BYTE* glyph, DWORD size);

// The component records of a composite glyph, in order; stops at the last record or at the
// end of the data (a record cut short is not taken). At most `limit` records.
std::vector<GlyfComponent> ReadGlyfComponents(const BYTE* glyph, DWORD size, size_t limit = 1024);

// Clears USE_MY_METRICS in every component record of a composite glyph's data, so that the
// glyph goes with the metrics its own character carries.
void ClearUseMyMetrics(BYTE* glyph, DWORD size);

inline constexpr DWORD SfntTag(char a, char b, char c, char d) {
  return (static_cast<DWORD>(static_cast<BYTE>(a)) << 24) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 16) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 8) | static_cast<BYTE>(d);
}
