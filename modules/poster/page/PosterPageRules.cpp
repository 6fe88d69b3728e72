/*
 * Turns stored poster values into list items, control states, preview geometry and field text, and
 * an edited width back into its stored form. The functions keep no state between calls;
 * ApplyPosterRules alone changes its caller's data, through two pointers that may each be null. A
 * layout holds the same count in both 16-bit halves, and layout 1 x 1 means that the poster is
 * off.
 */
#include "PosterPageRules.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>

#include "LayoutValues.h"
#include "fm/PageList.h"
#include "main_private_data.h"

namespace qv::poster {

std::string PosterSizeText(int n) { return qv::layout::PosterSheetsText(n, 8.5, 11.0, "in.", false); }

int PosterSizeIndex(DWORD layout) {
  for (int n = 1; n <= kPosterSizes; ++n) {
    // 0x30003 matches n = 3 and gives item 2; 0x20003 or 0x60006 matches nothing and gives item 0.
    if (PosterSizeLayout(n) == layout) return n - 1;
  }
  return 0;
}

POSTER_CONTROL_STATES PosterControlStates(DWORD layout, WORD format, WORD rangeMode) {
  POSTER_CONTROL_STATES s;
  // The defaults leave only the size list enabled, so that a poster can be switched on again.
  if (layout == POSTER_LAYOUT_OFF) return s;
  s.format = true;
  s.listedTiles = format != POSTER_FORMAT_PROOF;
  s.rangeText = rangeMode == POSTER_RANGE_LIST;
  s.advanced = true;
  return s;
}

bool IsRangeInput(const char* text) {
  // Null and empty text pass. Only the characters are looked at, not their order, so "-,3" passes
  // while typing.
  for (const char* c = text; c != nullptr && *c != 0; ++c) {
    if (!(*c >= '0' && *c <= '9') && *c != '-' && *c != ',') return false;
  }
  return true;
}

bool IsTileRangeAccepted(DWORD layout, WORD rangeMode, const char* range) {
  if (layout == POSTER_LAYOUT_OFF || rangeMode != POSTER_RANGE_LIST) return true;
  return qv::fm::IsPrintablePageList(range);
}

void ApplyPosterRules(DWORD layout, MAIN_PRIVATE_DATA* m, DEVMODEW* pDevMode) {
  if (layout == POSTER_LAYOUT_OFF) {
    if (m != nullptr) m->flags &= ~MAIN_FLAG_POSTER;
    return;
  }
  if (m != nullptr) {
    m->pagesPerSheet = 1;
    m->layoutFlags &= ~0xFu;
    m->layoutOrder = 12;
    m->nupMargin = 30;
    m->leftGutter = 0.0;
    m->topGutter = 0.0;
    // Sets the top bit and clears bit 6; the other bits survive.
    m->scaleInfo = (m->scaleInfo | 0x80000000u) & ~0x40u;
    m->layoutScaling = 100;
    m->scalePercent = 100;
    m->printSizeIndex = m->paperIndex;
    m->duplexFlags &= static_cast<WORD>(~1u);
    // The top two bits are kept and the rest becomes 2, so 0xC001 turns into 0xC002.
    m->duplexBinding = static_cast<WORD>((m->duplexBinding & 0xC000u) | 2u);
    m->bookletFlags &= static_cast<WORD>(~1u);
    m->pageInsertFlags &= ~1u;
    m->coverFlags &= ~1u;
    m->transparencyFlags &= ~1u;
  }
  if (pDevMode != nullptr) pDevMode->dmDuplex = DMDUP_SIMPLEX;
}

PREVIEW_BOX FitPreviewBox(double w, double h, double paperWidth, double paperLength, bool portrait) {
  const double across = portrait ? paperWidth : paperLength;
  const double down = portrait ? paperLength : paperWidth;
  // Leaves before the divisions below when a side is zero or negative; the box comes back
  // unshaped, with negative sides as 0.
  if (across <= 0 || down <= 0 || w <= 0 || h <= 0) return {w > 0 ? w : 0, h > 0 ? h : 0};
  const double ratio = across / down;
  const double room = w / h;
  if (room == ratio) return {w, h};
  // Letter paper upright in 200 x 200 has ratio 0.773 against room 1, so the height limits it to
  // about 154.5 x 200; turned, the width limits it to 200 x 154.5.
  if (room > ratio) return {ratio * h, h};
  return {w, w / ratio};
}

POINT TileNumberOrigin(int x0, int y0, int i, int j, int t, double W, double H, int columns, int rows) {
  // Two-digit numbers start further left in their tile. With x0 = 10, W = 205, two columns, i = 1
  // and t = 2, x is 10 + 4 + 143.5, cut to 157.
  const double f = t < 10 ? 0.4 : 0.3;
  POINT p;
  p.x = static_cast<LONG>(x0 + 4 * i + (i + f) * W / columns);
  p.y = static_cast<LONG>(y0 + 4 * j + (j + 0.4) * H / rows);
  return p;
}

LOGFONTW TileNumberFont(const LOGFONTW& menu, bool ansiSheet, int columns, int rows) {
  LOGFONTW font = menu;
  font.lfWeight = 800;
  font.lfItalic = 0;
  const bool large = columns > 3 || rows > 3;
  if (ansiSheet) {
    // The copy below brings no terminator; the zeros written here end the name.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), WCHAR{0});
    std::copy_n(u"Arial", 5, font.lfFaceName);
    if (large) font.lfHeight = menu.lfHeight * 4 / 5;
  } else if (!large) {
    font.lfHeight = static_cast<LONG>(menu.lfHeight * 1.25);
  }
  return font;
}

int OverlapToDisplay(DWORD stored, bool millimetres) {
  // Both units round to the nearest step. A stored 1200 gives 305 tenths of a millimetre, which
  // the limit below brings to 304.
  const double shown = millimetres ? std::trunc(stored * 0.254 + 0.5) : static_cast<double>((stored + 5) / 10);
  const int maximum = OverlapMaximum(millimetres);
  return shown > maximum ? maximum : static_cast<int>(shown);
}

DWORD OverlapToStored(int shown, bool millimetres) {
  // Guards the unsigned casts below against a negative width.
  if (shown <= 0) return 0;
  // The small term keeps exact tenths (254 -> 1000) from falling a step short.
  return millimetres ? static_cast<DWORD>(shown / 2.54 * 10 + 1e-9) : static_cast<DWORD>(shown) * 10;
}

std::string OverlapFieldText(int shown, bool millimetres) {
  char text[32];
  if (millimetres) std::snprintf(text, sizeof text, "%03d.%d", shown / 10, shown % 10);
  else if (shown < 100) std::snprintf(text, sizeof text, "0.%02d", shown);
  else std::snprintf(text, sizeof text, "%02d.%02d", shown / 100, shown % 100);
  return text;
}

}  // namespace qv::poster
