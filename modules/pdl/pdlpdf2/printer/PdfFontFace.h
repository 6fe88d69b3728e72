// Reading what the PDF font objects need from a face's TrueType tables: names, metrics for the
// font descriptor, the horizontal metrics and the outline kind. The tables come from a table
// source (GetFontData on a DC with the face selected, or a font file in memory); they are
// outside input, so every offset is checked and a short or missing table leaves its values at
// their defaults.
#pragma once

#include <string>
#include <vector>

#include "fonts/TrueTypeTables.h"
#include "platform/types.h"

inline constexpr DWORD kTagName = qv::fonts::MakeTableTag('n', 'a', 'm', 'e');
inline constexpr DWORD kTagPost = qv::fonts::MakeTableTag('p', 'o', 's', 't');
inline constexpr DWORD kTagHhea = qv::fonts::MakeTableTag('h', 'h', 'e', 'a');
inline constexpr DWORD kTagHmtx = qv::fonts::MakeTableTag('h', 'm', 't', 'x');
inline constexpr DWORD kTagCmap = qv::fonts::MakeTableTag('c', 'm', 'a', 'p');
inline constexpr DWORD kTagCff = qv::fonts::MakeTableTag('C', 'F', 'F', ' ');
inline constexpr DWORD kTagFpgm = qv::fonts::MakeTableTag('f', 'p', 'g', 'm');
inline constexpr DWORD kTagPrep = qv::fonts::MakeTableTag('p', 'r', 'e', 'p');
inline constexpr DWORD kTagCvt = qv::fonts::MakeTableTag('c', 'v', 't', ' ');

// Font kinds: which program a face gets and how the descriptor and the CIDFont name it.
inline constexpr DWORD PDF_FONT_KIND_OTHER = 1;     // no program
inline constexpr DWORD PDF_FONT_KIND_TRUETYPE = 2;  // FontFile2, CIDFontType2
inline constexpr DWORD PDF_FONT_KIND_CFF = 3;       // FontFile3 /OpenType, CIDFontType0

// Tables past this size are not read: no face we embed has one.
inline constexpr DWORD kMaxFontTable = 64u << 20;

// A whole table read into memory; empty when the face lacks it or it is past kMaxFontTable.
std::vector<BYTE> ReadFontTable(qv::fonts::CTableSource& source, DWORD tag);

struct FONT_METRICS {
  char styleName[80] = {};
  WORD unitsPerEm = 0;
  SHORT indexToLocFormat = 0;
  WORD numberOfHMetrics = 0;
  WORD numGlyphs = 0;
  WORD glyphDataFormat = 0;
  BYTE panose[10] = {};
  WORD sFamilyClass = 0;  // as stored: big-endian byte order
  WORD fsSelection = 0;   // as stored
  DWORD isFixedPitch = 0;
  BYTE hasCff = 0;
};

// The value block of the font descriptor.
struct PDF_FONT_DESC_VALUES {
  char fontName[80] = {};
  char fontFamily[84] = {};
  int fontWeight = 0;
  int flags = 0;
  int bbox[4] = {};  // xMin, yMax, xMax, yMin
  float italicAngle = 0;
  SHORT ascent = 0, descent = 0, capHeight = 0, xHeight = 0, stemV = 0;
};

struct PDF_FACE_INFO {
  FONT_METRICS metrics;
  PDF_FONT_DESC_VALUES desc;
  std::vector<BYTE> hmtx;  // numberOfHMetrics long metrics, 4 bytes each
  DWORD kind = PDF_FONT_KIND_OTHER;
};

// Reads the face. trueTypeOutlines: the font record marks TrueType outlines; singleByte: the
// run is single-byte text (Nonsymbolic rather than Symbolic).
void ReadFaceInfo(qv::fonts::CTableSource& source, bool trueTypeOutlines, bool singleByte, PDF_FACE_INFO& out);

// value x 1000 / unitsPerEm, half away from zero; 0 without unitsPerEm.
int ScaleToThousandths(long value, WORD unitsPerEm);
// The advance of a glyph in thousandths of an em from the long metrics (the last one serves
// every glyph past them).
WORD GlyphWidth(const std::vector<BYTE>& hmtx, WORD unitsPerEm, WORD glyph);
