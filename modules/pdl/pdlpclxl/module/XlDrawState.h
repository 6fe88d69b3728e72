// Small records the PCL XL output object keeps for its drawing and text entries.
#pragma once

#include <string>
#include <vector>

#include "CFontSubList.h"
#include "platform/types.h"
#include "platform/gdi.h"

class CApiObjBitmap;

// One sub-path record of the clip path last sent, kept to leave an equal clip path out.
struct XlClipRecord {
  DWORD flags = 0;
  std::vector<POINT> points;
};

// At most this many records of at most this many points are remembered.
inline constexpr DWORD XL_CLIP_CACHE_RECORDS = 128;
inline constexpr DWORD XL_CLIP_CACHE_POINTS = 512;

// The character transform of a text run, as PCL XL takes it.
struct XlCharTransform {
  FLOAT scaleX = 1, scaleY = 1;
  FLOAT shearX = 0, shearY = 0;
  FLOAT angle = 0;
  FLOAT bold = 0;
  LONG startX = 0, startY = 0;
};

// What the text entries read once per job rather than per run.
struct XlTextJobState {
  bool loaded = false;
  bool disableOutline = false;
  bool bitmapFontFile = false;  // the model's first device-font file is the bitmap-font one
  // The font-substitution table, read when a run first asks for it.
  bool substitutesLoaded = false;
  std::vector<FONT_SUB_ENTRY> substitutes;
};

// The "hhea" and "hmtx" tables of the font being downloaded, for class-1 characters.
struct XlHmtx {
  std::vector<BYTE> hmtx;
  WORD numberOfHMetrics = 0;
  // Advance and bearing of a glyph, big-endian as stored; zeros past the tables.
  void Metrics(WORD glyph, BYTE advance[2], BYTE bearing[2]) const;
};


// A source bitmap seen as the rows of its source rectangle, top row first.
struct XlImageSource {
  const BYTE* bits = nullptr;
  DWORD stride = 0;
  LONG rows = 0;  // stored rows
  bool bottomUp = true;
  int bpp = 0;
  const RGBQUAD* colors = nullptr;
  DWORD colorCount = 0;
  DWORD compression = 0;
  const DWORD* masks = nullptr;
  LONG x = 0, y = 0, width = 0, height = 0;
  // The bitmap whose own pixels `bits` are, when they are (not a converted or mirrored copy):
  // what is worked out from its rows may be kept while it lends them.
  CApiObjBitmap* bitmap = nullptr;
  const BYTE* Row(LONG i) const {
    const LONG imageRow = y + i;
    const LONG stored = bottomUp ? rows - 1 - imageRow : imageRow;
    return bits + static_cast<size_t>(stored) * stride;
  }
};
