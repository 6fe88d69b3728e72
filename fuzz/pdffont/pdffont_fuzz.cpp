// The first two bytes choose the glyphs and the record flags; the rest is the face.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CFont.h"
#include "CApiObjects.h"
#include "PdfFontProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t pick = data[0], flags = data[1];
  qv::fonts::CSfntFile face({data + 2, size - 2});
  // A face the table reader refuses stops here; the builders below see only accepted ones.
  if (!face.IsValid()) return 0;
  std::vector<WORD> glyphs;
  // Spreads eight glyph numbers 101 apart: a pick of 2 gives 74, 175 and so on up to 781. The
  // highest possible, 10142, fits a WORD but may lie beyond the face's glyphs.
  for (size_t k = 0; k < 8; ++k) glyphs.push_back(static_cast<WORD>(pick * 37 + k * 101));
  BuildTrueTypeSubset(face, glyphs);
  BuildTrueTypeProgram(face);
  BuildOpenTypeProgram(face);

  CPdfWriter writer(nullptr, nullptr);
  CFont font;
  font.SetWriterAll(&writer);
  FONT_CACHE_ENTRY entry;
  // Flag bit 0 goes into both the cache entry and the record below, so the two agree.
  entry.flags = (flags & 1) != 0 ? FONT_CACHE_WRITER_FLAG : 0;
  font.SetFontInPrinter(&entry);
  FONT_RECORD record{};
  record.flFlags = ((flags & 2) != 0 ? FONT_RECORD_TRUETYPE : 0) | ((flags & 1) != 0 ? FONT_RECORD_WRITER_FLAG : 0);
  font.SetFontFromTables(face, record);
  font.SetObjectNumber(1);
  font.SetDescriptorNumber(2);
  font.SetCIDFontNumber(3);
  font.SetToUnicodeNumber(4);
  for (WORD g : glyphs) font.AddCharCode(g);
  font.MakeSubsetTag(pick);
  font.PrepareEmbeddingFromTables(face);
  font.SetFontFileNumber(5);
  // The object numbers, 1 to 5, are all set before the first write.
  font.WriteObjectInfo();
  font.WriteToUnicodeInfo();
  font.WriteCIDFontInfo();
  font.WriteFontDescInfo();
  font.WriteFontFileInfo();
  return 0;
}
