// Text output: a string travels as a JREC_TEXTOUT record naming its font, or as glyph bitmaps
// (one bitmap and one JREC_BITBLT per glyph) where the output languages cannot reproduce it.
#pragma once

#include <string>
#include <vector>

#include "platform/ddi.h"
#include "records/RecordDevice.h"

// The facts DrvTextOut decides by, gathered from its arguments and the device.
struct TEXT_ROUTE_FACTS {
  bool hasString = true;          // the STROBJ has pwszOrg
  std::u16string text;            // the string (for the private-use test)
  UINT codePage = 1252;           // ANSI code page of EngGetCurrentCodePage
  bool glyphIndex = false;        // SO_GLYPHINDEX_TEXTOUT
  bool rasterOnly = false;
  bool suppressed = false;
  std::u16string face;            // IFIMETRICS face name; empty when none
  BYTE lang = 0;                  // output language
  bool trueType = false;          // FO_TYPE_TRUETYPE
  bool cff = false;               // IFIMETRICS flInfo FM_INFO_TECH_CFF
  bool type1 = false;             // IFIMETRICS flInfo FM_INFO_TECH_TYPE1
  LONG pdfVersion = 0;            // model key PDFVersion
  bool deviceFont = false;        // FO_TYPE_DEVICE
  bool faceInstalled = true;      // asked only for non-device fonts with a face
  bool hasXform = false;
  FLOAT eM11 = 1.0f, eM12 = 0.0f, eM21 = 0.0f, eM22 = 1.0f;
  LONG customUI = 0;              // model key CustomUI
  bool vertFace = false;          // FO_VERT_FACE
  BYTE secondCharset = 0;         // second entry of the charset list (0: none, or SYMBOL)
  bool simItalic = false;         // FO_SIM_ITALIC
};

// One try of the glyph-bitmap path; when it fails and !returnsResult, the decision goes on.
struct TEXT_GLYPH_TRY {
  int step;           // the rule that asks for it (2, 3, 5, 6, 7, 8, 9)
  bool bold;          // bold allowed (EUDC faces only)
  bool returnsResult; // its result is the call's result, success or not
};

struct TEXT_ROUTE {
  enum Kind { kDrop, kSuppressed, kGlyphs } kind = kGlyphs;
  // Tries in order; after the last one that failed (none returning its result), the text
  // becomes a text record. Empty with kGlyphs: a text record straight away.
  std::vector<TEXT_GLYPH_TRY> tries;
};

TEXT_ROUTE DecideTextRoute(const TEXT_ROUTE_FACTS& f);

// Whether the face is an EUDC face (see DecideTextRoute).
bool IsEudcFace(const std::u16string& face, UINT codePage);

// Glyph thickness of simulated bold for a font's cxMax.
ULONG BoldThickness(ULONG cxMax);
// Offsets (x, y) at which a glyph is ORed into its bold bitmap.
std::vector<POINTL> BoldOffsets(ULONG t, ULONG cxMax);
// ORs a 1-bit glyph (rows of srcStride bytes) into a bitmap (rows of dstStride bytes) with its
// top-left corner at (x, y); bits that fall past a row's stride are dropped.
void OrGlyph(BYTE* dst, DWORD dstStride, LONG dstRows, const BYTE* src, DWORD srcStride, LONG cx, LONG cy, LONG x,
             LONG y);

// The text box of a text record: the background rectangle within the clip's bounds (no clip, or
// DC_TRIVIAL, leaves it as it is), widened to the right by a third of a glyph's share for a
// slanted Japanese device font (SHIFTJIS_CHARSET with FO_SIM_ITALIC).
RECTL TextRecordBox(RECTL rclBkGround, const CLIPOBJ* pco, bool bSlantedJapanese, ULONG cGlyphs);

BOOL RecordTextOut(CRecordDevice& dev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                   RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
// The glyph-bitmap path. Nothing is written when it fails.
BOOL EUDCTextOut(CRecordDevice& dev, SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                 RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix, bool bBold);
