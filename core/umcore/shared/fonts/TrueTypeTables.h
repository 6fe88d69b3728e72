// Reading a TrueType font's tables with every offset checked against what was actually read:
// glyph locations ("head", "loca", "glyf"), the OS/2 code page, vertical substitutes ("mort",
// "GSUB") and the components of composite glyphs. A truncated or malformed font answers
// "nothing" (0, empty, the glyph itself), never a read outside the data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/types.h"

namespace qv::fonts {

constexpr DWORD MakeTableTag(char a, char b, char c, char d) {
  // GetFontData takes the tag as the four bytes in file order read as a little-endian word.
  return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
         (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
         (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}
inline constexpr DWORD kTagHead = MakeTableTag('h', 'e', 'a', 'd');
inline constexpr DWORD kTagLoca = MakeTableTag('l', 'o', 'c', 'a');
inline constexpr DWORD kTagGlyf = MakeTableTag('g', 'l', 'y', 'f');
inline constexpr DWORD kTagOs2 = MakeTableTag('O', 'S', '/', '2');
inline constexpr DWORD kTagMort = MakeTableTag('m', 'o', 'r', 't');
inline constexpr DWORD kTagGsub = MakeTableTag('G', 'S', 'U', 'B');
inline constexpr DWORD kTagMaxp = MakeTableTag('m', 'a', 'x', 'p');

// Where table bytes come from: GetFontData on a DC, or a font file in memory.
class CTableSource {
 public:
  virtual ~CTableSource() = default;
  // Copies up to cb bytes of the table from offset into buffer; with buffer null answers the
  // table's size. Answers the number of bytes, or GDI_ERROR when there is no such table or the
  // offset lies beyond it.
  virtual DWORD Read(DWORD tag, DWORD offset, void* buffer, DWORD cb) = 0;
};

// A whole sfnt file in memory (offset table and table directory checked).
class CSfntFile final : public CTableSource {
 public:
  explicit CSfntFile(std::span<const BYTE> data);
  bool IsValid() const { return valid_; }
  DWORD Read(DWORD tag, DWORD offset, void* buffer, DWORD cb) override;

 private:
  struct Table {
    DWORD tag;
    DWORD offset;
    DWORD length;
  };
  std::span<const BYTE> data_;
  std::vector<Table> tables_;
  bool valid_ = false;
};

struct GlyphLocation {
  DWORD start;  // offset in "glyf"
  DWORD end;
};

class CTrueTypeTables {
 public:
  // Composite glyphs are followed to this depth; deeper nesting is treated as malformed.
  static constexpr int kMaxCompositeDepth = 8;

  explicit CTrueTypeTables(CTableSource& source) : source_(source) {}

  // "head" indexToLocFormat: 0 short, 1 long; nullopt without a readable "head".
  std::optional<int> IndexToLocFormat();
  // Start and end of a glyph in "glyf"; nullopt when the entries cannot be read.
  std::optional<GlyphLocation> Locate(DWORD glyph);
  // Size of the glyph's description (0 for an empty or unreadable glyph); with a buffer the
  // description is copied and the bytes read are answered.
  DWORD ReadGlyph(DWORD glyph, void* buffer);
  // Code page from OS/2 ulCodePageRange1: 932, 936, 949, 950, 1361 or 1252; 0 without OS/2.
  WORD Os2CodePage();
  // Vertical substitute from "mort" or a single-substitution GSUB; the glyph itself otherwise.
  WORD VerticalGlyph(WORD glyph);
  // Glyph indices a composite glyph refers to, depth first, each once; empty for a simple glyph.
  // False when the nesting is deeper than kMaxCompositeDepth or a description is malformed.
  bool CompositeComponents(DWORD glyph, std::vector<WORD>& out);

 private:
  bool ReadExact(DWORD tag, DWORD offset, void* buffer, DWORD cb);
  bool Components(DWORD glyph, int depth, std::vector<WORD>& out);
  CTableSource& source_;
};

}  // namespace qv::fonts
