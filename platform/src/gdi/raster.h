// The raster core: ternary raster operations over packed rows, brushes realised for a
// target, and span painting with clipping.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/dc.h"

namespace qv::platform::gdi {

// Applies a ternary raster operation bytewise: d[i] = f(p[i], s[i], d[i]). s or p may be null
// when the operation does not read them. Bitwise operations on packed bytes are the same as
// on whole pixels, so one routine serves every depth.
using RopFn = void (*)(uint8_t* d, const uint8_t* s, const uint8_t* p, std::size_t n);
RopFn GetRopFn(uint8_t rop);

// Bit i of the index (i = P*4 + S*2 + D) is the result for those operand bits.
inline bool RopUsesSource(uint8_t r) { return ((r >> 2) & 0x33) != (r & 0x33); }
inline bool RopUsesPattern(uint8_t r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
inline bool RopUsesDest(uint8_t r) { return ((r >> 1) & 0x55) != (r & 0x55); }
// The ternary operation that does to P and D what the ROP2 code does to pen and D.
uint8_t Rop2ToRop3(int rop2);
// Reference evaluation of one operation on three words (for tests and odd cases).
uint32_t RopEval(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);

// A brush realised for one target bitmap: rows of pattern pixels in the target's format,
// already tiled across the target's width from the brush origin.
struct Pattern {
  bool empty = true;  // BS_NULL, or nothing to paint with
  int height = 0;
  int stride = 0;
  int orgY = 0;
  std::vector<uint8_t> rows;
  std::vector<uint8_t> masks;  // where non-empty: 0xFF bytes/bits where the pattern paints
  const uint8_t* Row(int y) const {
    int r = ((y - orgY) % height + height) % height;
    return rows.data() + static_cast<std::size_t>(r) * stride;
  }
  const uint8_t* Mask(int y) const {
    if (masks.empty()) return nullptr;
    int r = ((y - orgY) % height + height) % height;
    return masks.data() + static_cast<std::size_t>(r) * stride;
  }
};

Pattern SolidPattern(const Bitmap& target, uint32_t value);
// Brush colours through the DC: hatch background and mono patterns take the DC's colours.
Pattern RealizeBrush(const Dc& dc, const Brush* brush, const Bitmap& target);
// The colour a pen draws with, resolved through the DC.
COLORREF PenColor(const Dc& dc, const Pen& pen);

// One row operation: d row pixels [x0, x1) := rop(p, s, d) where s and p rows are aligned to
// d (byte k of each holds the same pixels). pmask, when given, limits the effect to set bits.
void RopSpan(uint8_t* drow, int bpp, int x0, int x1, const uint8_t* srow, const uint8_t* prow,
             const uint8_t* pmask, uint8_t rop);

// The device area where drawing lands: the surface, the DC's clip region and an extra
// rectangle.
class Clipper {
 public:
  Clipper(const Dc& dc, const RECT* extra = nullptr);
  bool Empty() const { return bounds_.right <= bounds_.left || bounds_.bottom <= bounds_.top; }
  const RECT& Bounds() const { return bounds_; }
  // The visible parts of row y in [x0, x1).
  void Row(int y, int x0, int x1, std::vector<Span>& out) const;

 private:
  RECT bounds_{0, 0, 0, 0};
  const Region* clip_ = nullptr;
};

// Paints spans with a pattern and an operation that reads P and D.
class Painter {
 public:
  Painter(Dc& dc, Pattern pat, uint8_t rop, const RECT* extraClip = nullptr);
  bool Active() const { return surf_ && !pat_.empty && !clip_.Empty(); }
  void Fill(int y, int x0, int x1);
  void Pixel(int x, int y) { Fill(y, x, x + 1); }
  const Clipper& Clip() const { return clip_; }

 private:
  Bitmap* surf_;
  Pattern pat_;
  uint8_t rop_;
  RopFn fn_;
  Clipper clip_;
  std::vector<Span> tmp_;
};

}  // namespace qv::platform::gdi
