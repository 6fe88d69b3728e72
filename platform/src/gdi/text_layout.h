// Placing a run of text: glyph indices and pen offsets from the run's start, device pixels.
#pragma once

#include <vector>

#include "gdi/font_object.h"

namespace qv::platform::gdi {

struct TextRun {
  std::vector<UINT> glyphs;
  std::vector<PointD> offsets;  // of each glyph's origin from the run's start
  PointD end{0, 0};             // where the pen stands after the last glyph
};

// dx: the caller's advances in logical units (pairs with pdy), else the font's. A surrogate pair
// is one glyph. The face's mutex must be held.
bool LayoutText(const DcFontFace& f, const WCHAR* text, UINT count, bool glyphIndices, const INT* dx, bool pdy,
                TextRun& run);

}  // namespace qv::platform::gdi
