// Building the font program embedded in a PDF: the face's tables assembled into an sfnt file,
// whole or as a subset that keeps only the glyph descriptions the document uses (glyph 0 and
// every component of a composite glyph included). Glyph ids are unchanged in a subset, so the
// font's cmap and the CIDs of the text stay valid.
#pragma once

#include <vector>

#include "PdfFontFace.h"

struct PDF_FONT_PROGRAM_STATS {
  DWORD tables = 0;      // tables in the directory
  DWORD keptGlyphs = 0;  // glyph descriptions kept by a subset
};

// The whole TrueType font: head, hhea, maxp, OS/2, hmtx, cmap, fpgm, prep, cvt, loca, glyf,
// name and post, those the face has. Empty without glyf and loca.
std::vector<BYTE> BuildTrueTypeProgram(qv::fonts::CTableSource& source, PDF_FONT_PROGRAM_STATS* stats = nullptr);
// The subset of the used glyphs (ids as the text uses them); loca, glyf, name, cmap and post
// rebuilt, the others copied. Empty when the face has no readable glyph locations.
std::vector<BYTE> BuildTrueTypeSubset(qv::fonts::CTableSource& source, const std::vector<WORD>& glyphs,
                                      PDF_FONT_PROGRAM_STATS* stats = nullptr);
// The OpenType font with CFF outlines: CFF, OS/2, cmap, head, hhea, hmtx, maxp, name, post.
std::vector<BYTE> BuildOpenTypeProgram(qv::fonts::CTableSource& source, PDF_FONT_PROGRAM_STATS* stats = nullptr);

// The TrueType checksum: the sum of big-endian 32-bit words, the last one padded with zeros.
DWORD TableChecksum(const BYTE* data, size_t length);
