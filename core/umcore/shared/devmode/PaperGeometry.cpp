/*
 * Converts page geometry between tenths of a millimetre and device pixels, using 254 tenths per
 * inch with MulDiv rounding to nearest. EffectiveOrientation yields the orientation that the
 * printable-area and offset functions expect, whereas PaperPixels applies the rotate bit itself.
 * No state is kept between calls.
 */
#include "devmode/PaperGeometry.h"

#include <utility>

#include "platform/basics.h"

namespace qv::devmode {
namespace {

// Saturates instead of wrapping: 70000 becomes 65535, not 4464, and a size driven negative by the
// trim becomes 0.
WORD ClampWord(LONG v) {
  if (v < 0) return 0;
  if (v > 0xFFFF) return 0xFFFF;
  return static_cast<WORD>(v);
}

}  // namespace

std::array<WORD, 10> MediaGeometry::ToArray() const {
  return {pageWidth,   pageLength,  portOffsetX,        portOffsetY,        portPrintableWidth,
          portPrintableLength, landOffsetX, landOffsetY, landPrintableWidth, landPrintableLength};
}

MediaGeometry MediaGeometry::FromArray(const std::array<WORD, 10>& v) {
  // Positional initialisation ties this to the member order in MediaGeometry and to ToArray.
  return MediaGeometry{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

SHORT EffectiveOrientation(SHORT dmOrientation, SHORT argument, WORD pagesPerSheet, bool rotate) {
  const SHORT o = (pagesPerSheet > 1 && argument != 0) ? argument : dmOrientation;
  bool portrait = o == 1;
  if (rotate) portrait = !portrait;
  return portrait ? 1 : 2;
}

PixelPair PaperPixels(const MediaGeometry& g, LONG xdpi, LONG ydpi, SHORT o, bool rotate) {
  PixelPair p{MulDiv(g.pageWidth, xdpi, 254), MulDiv(g.pageLength, ydpi, 254)};
  // Landscape and rotate cancel out, so only one of them alone swaps the sides: 2100 by 2970 at
  // 600 dpi gives 4961 by 7016, or 7016 by 4961 when turned.
  if ((o == 2) != rotate) std::swap(p.x, p.y);
  return p;
}

PixelPair PrintableAreaPixels(const MediaGeometry& g, LONG xdpi, LONG ydpi, SHORT orientation,
                              LONG refX, LONG refY) {
  // MulDiv returns -1 for a zero divisor, so an unusable reference resolution yields 0 by 0
  // instead.
  if (refX <= 0 || refY <= 0) return {};
  const bool portrait = orientation == 1;
  const LONG w = portrait ? g.portPrintableWidth : g.landPrintableWidth;
  const LONG h = portrait ? g.portPrintableLength : g.landPrintableLength;
  return {MulDiv(w, xdpi, refX), MulDiv(h, ydpi, refY)};
}

PixelPair PrintableOffsetPixels(const MediaGeometry& g, LONG xdpi, LONG ydpi, SHORT orientation) {
  const bool portrait = orientation == 1;
  const LONG x = portrait ? g.portOffsetX : g.landOffsetX;
  const LONG y = portrait ? g.portOffsetY : g.landOffsetY;
  return {MulDiv(x, xdpi, 254), MulDiv(y, ydpi, 254)};
}

PixelPair DefaultOffsetPixels(BYTE pdlKind, LONG xdpi, LONG ydpi) {
  // The kinds given 42 here are the same ones as in CustomMediaGeometry; keep both in step.
  const LONG m = (pdlKind == 0 || pdlKind == 3 || pdlKind == 7) ? 42 : 50;
  return {MulDiv(m, xdpi, 254), MulDiv(m, ydpi, 254)};
}

MediaGeometry CustomMediaGeometry(LONG width, LONG length, WORD margin, LONG trim, LONG refX,
                                  LONG refY) {
  MediaGeometry g;
  g.pageWidth = ClampWord(width);
  g.pageLength = ClampWord(length);
  g.portOffsetX = g.portOffsetY = g.landOffsetX = g.landOffsetY = margin;
  const LONG pxW = MulDiv(refX, width, 254);
  const LONG pxL = MulDiv(refY, length, 254);
  g.portPrintableWidth = ClampWord(pxW - trim);
  g.portPrintableLength = ClampWord(pxL - trim);
  // Landscape width comes from the page length, hence refY.
  g.landPrintableWidth = ClampWord(MulDiv(refY, length, 254) - trim);
  g.landPrintableLength = ClampWord(MulDiv(refX, width, 254) - trim);
  return g;
}

MediaGeometry CustomMediaGeometry(LONG width, LONG length, BYTE pdlKind, LONG refX, LONG refY) {
  WORD m = 50;
  LONG d = 236;
  if (pdlKind == 0) {
    m = 42;
    d = 200;
  } else if (pdlKind == 3 || pdlKind == 7) {
    m = 42;
    d = 201;
  }
  return CustomMediaGeometry(width, length, m, d, refX, refY);
}

PixelPair DefaultUserSize(WORD userLanguage) {
  // The same three languages as IsLetterLanguage, written there in hexadecimal.
  if (userLanguage == 1033 || userLanguage == 4105 || userLanguage == 3084) {
    return {2159, 2794};
  }
  return {2100, 2970};
}

}  // namespace qv::devmode
