/*
 * Combines pattern, source and destination bits of packed rows and paints clipped spans with the
 * result. A brush is first turned into rows in the target's pixel format, so painting needs no
 * colour conversion per pixel. The painter then asks the clipper for the visible parts of a row
 * and hands each to the span routine, which masks partial bytes and sends whole ones through a
 * table of 256 routines indexed by the operation code. The clipper holds a pointer into the DC's
 * clip state, so that clip must stay in place while a painter exists.
 */
#include "gdi/raster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "gdi/convert.h"
#include "gdi/pixels.h"

namespace qv::platform::gdi {

namespace {

// Bit by bit, so that a word of eight bytes is eight bytes at once.
template <unsigned R, typename T>
inline T Eval(T p, T s, T d) {
  // Each set bit of R adds the positions where P, S and D match its index. R = 0xCC has bits 2, 3,
  // 6 and 7, which together cover S = 1, so the result is S.
  T r = 0;
  if constexpr (R & 0x01) r |= ~p & ~s & ~d;
  if constexpr (R & 0x02) r |= ~p & ~s & d;
  if constexpr (R & 0x04) r |= ~p & s & ~d;
  if constexpr (R & 0x08) r |= ~p & s & d;
  if constexpr (R & 0x10) r |= p & ~s & ~d;
  if constexpr (R & 0x20) r |= p & ~s & d;
  if constexpr (R & 0x40) r |= p & s & ~d;
  if constexpr (R & 0x80) r |= p & s & d;
  return r;
}

template <unsigned R>
void RopBytes(uint8_t* d, const uint8_t* s, const uint8_t* p, std::size_t n) {
  // An operand matters if flipping it changes the truth table. For R = 0xF0, (R >> 2) & 0x33 and R
  // & 0x33 are both 0x30, so S is not read and its pointer may be null.
  constexpr bool useS = ((R >> 2) & 0x33) != (R & 0x33);
  constexpr bool useP = ((R >> 4) & 0x0F) != (R & 0x0F);
  constexpr bool useD = ((R >> 1) & 0x55) != (R & 0x55);
  if constexpr (R == 0xCC) {
    // Source and destination may overlap when a bitmap is copied onto itself, which memcpy would
    // not allow.
    std::memmove(d, s, n);
  } else if constexpr (R == 0xF0) {
    std::memcpy(d, p, n);
  } else if constexpr (R == 0x00 || R == 0xFF) {
    std::memset(d, R, n);
  } else if constexpr (R == 0xAA) {
    (void)d;
  } else {
    std::size_t i = 0;
    // Going through memcpy lets a span start at any byte address; unused operands stay zero and
    // their pointers are not touched.
    for (; i + 8 <= n; i += 8) {
      uint64_t pv = 0, sv = 0, dv = 0;
      if (useP) std::memcpy(&pv, p + i, 8);
      if (useS) std::memcpy(&sv, s + i, 8);
      if (useD) std::memcpy(&dv, d + i, 8);
      const uint64_t r = Eval<R, uint64_t>(pv, sv, dv);
      std::memcpy(d + i, &r, 8);
    }
    for (; i < n; ++i) {
      uint8_t pv = useP ? p[i] : 0, sv = useS ? s[i] : 0, dv = useD ? d[i] : 0;
      d[i] = Eval<R, uint8_t>(pv, sv, dv);
    }
  }
}

template <std::size_t... I>
constexpr std::array<RopFn, 256> MakeTable(std::index_sequence<I...>) {
  return {&RopBytes<I>...};
}

const std::array<RopFn, 256> kRops = MakeTable(std::make_index_sequence<256>{});

// The top bit of each byte is the leftmost pixel, matching the shift by 7 - c in RealizeBrush.
const BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL (/)
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Below 8 bpp the value is repeated across the byte: 0xA at 4 bpp becomes 0xAA. The byte count
// rounds up, so 10 pixels at 1 bpp fill 2 bytes, spare bits included.
void FillRowValue(uint8_t* row, int bpp, int width, uint32_t v) {
  switch (bpp) {
    case 1: std::memset(row, (v & 1) ? 0xFF : 0x00, static_cast<std::size_t>((width + 7) / 8)); return;
    case 4: std::memset(row, static_cast<int>((v & 0xF) * 0x11), static_cast<std::size_t>((width + 1) / 2)); return;
    case 8: std::memset(row, static_cast<int>(v & 0xFF), static_cast<std::size_t>(width)); return;
    default:
      for (int x = 0; x < width; ++x) WritePixel(row, x, bpp, v);
  }
}

}  // namespace

RopFn GetRopFn(uint8_t rop) { return kRops[rop]; }

uint8_t Rop2ToRop3(int rop2) {
  // Codes outside the ROP2 range act as a plain pen copy.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
  unsigned t = static_cast<unsigned>(rop2 - 1);  // bit (P*2 + D) is the result
  uint8_t r = 0;
  // Spreads the four-entry table over eight entries by ignoring S. R2_COPYPEN is 13, so t is 1100
  // in binary, the entries with P = 1, and the result is 0xF0.
  for (unsigned i = 0; i < 8; ++i) {
    unsigned p = (i >> 2) & 1, d = i & 1;
    if ((t >> (p * 2 + d)) & 1) r |= static_cast<uint8_t>(1u << i);
  }
  return r;
}

uint32_t RopEval(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    uint32_t t = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= t;
  }
  return r;
}

Pattern SolidPattern(const Bitmap& target, uint32_t value) {
  Pattern p;
  p.empty = false;
  // With a height of 1, each y maps to this same row, and without masks the whole span is painted.
  p.height = 1;
  p.stride = target.stride;
  p.rows.resize(static_cast<std::size_t>(p.stride));
  FillRowValue(p.rows.data(), target.fmt.bpp, target.width, value);
  return p;
}

COLORREF PenColor(const Dc& dc, const Pen& pen) {
  return ResolveColor(dc, pen.dcPen ? dc.st.dcPenColor : pen.color);
}

Pattern RealizeBrush(const Dc& dc, const Brush* brush, const Bitmap& target) {
  Pattern out;
  // An empty pattern makes the painter inactive, so callers need no test of their own for a null
  // brush.
  if (!brush || brush->style == BS_NULL) return out;
  const PixelFormat& tf = target.fmt;
  if (brush->style == BS_SOLID) {
    COLORREF c = brush->dcBrush ? dc.st.dcBrushColor : brush->color;
    return SolidPattern(target, tf.FromColor(ResolveColor(dc, c)));
  }
  // Build the cell in the target's format, then tile it.
  int pw = 8, ph = 8;
  std::vector<uint32_t> cell;
  std::vector<uint8_t> cellMask;
  if (brush->style == BS_HATCHED) {
    int hs = static_cast<int>(brush->hatch);
    if (hs < 0 || hs > HS_DIAGCROSS) hs = HS_HORIZONTAL;
    uint32_t fg = tf.FromColor(ResolveColor(dc, brush->color));
    uint32_t bg = tf.FromColor(ResolveColor(dc, dc.st.bkColor));
    bool opaque = dc.st.bkMode == OPAQUE;
    cell.resize(64);
    // The mask exists only for a transparent background; without it the gaps between hatch lines
    // are painted in the background colour.
    if (!opaque) cellMask.resize(64);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        bool on = (kHatch[hs][r] >> (7 - c)) & 1;
        cell[r * 8 + c] = on ? fg : bg;
        if (!opaque) cellMask[r * 8 + c] = on ? 1 : 0;
      }
  } else if (brush->pattern) {
    const Bitmap& pb = *brush->pattern;
    pw = pb.width;
    ph = pb.height;
    cell.resize(static_cast<std::size_t>(pw) * ph);
    std::vector<uint32_t> lut;
    bool useLut = false;
    if (brush->monoPattern) {
      // Bit 0 of a mono pattern takes the text colour and bit 1 the background colour, as they
      // stand in the DC at this moment.
      lut = {tf.FromColor(ResolveColor(dc, dc.st.textColor)), tf.FromColor(ResolveColor(dc, dc.st.bkColor))};
      useLut = true;
    } else if (!brush->palIndices.empty()) {
      for (WORD i : brush->palIndices) {
        COLORREF c = RGB(0, 0, 0);
        if (dc.palette && i < dc.palette->entries.size()) {
          const PALETTEENTRY& e = dc.palette->entries[i];
          c = RGB(e.peRed, e.peGreen, e.peBlue);
        }
        lut.push_back(tf.FromColor(c));
      }
      // Gives the table one entry for each possible pixel value, padding with the first colour: 2
      // indices at 4 bpp grow to 16 entries.
      lut.resize(std::size_t{1} << pb.fmt.bpp, lut.empty() ? 0 : lut[0]);
      useLut = true;
    }
    RowConverter conv(pb.fmt, tf);
    for (int r = 0; r < ph; ++r)
      for (int c = 0; c < pw; ++c) {
        uint32_t v = pb.GetValue(c, r);
        cell[static_cast<std::size_t>(r) * pw + c] = useLut ? (v < lut.size() ? lut[v] : 0) : conv.Value(v);
      }
  } else {
    return out;
  }
  out.empty = false;
  out.height = ph;
  out.stride = target.stride;
  // The vertical origin is kept for Pattern::Row to apply, while the horizontal one is worked into
  // the tiled rows below.
  out.orgY = dc.st.brushOrg.y;
  out.rows.assign(static_cast<std::size_t>(ph) * out.stride, 0);
  if (!cellMask.empty()) out.masks.assign(out.rows.size(), 0);
  int bpp = tf.bpp;
  uint32_t full = PixelMask(bpp);
  int ox = dc.st.brushOrg.x;
  for (int r = 0; r < ph; ++r) {
    uint8_t* row = out.rows.data() + static_cast<std::size_t>(r) * out.stride;
    uint8_t* mrow = out.masks.empty() ? nullptr : out.masks.data() + static_cast<std::size_t>(r) * out.stride;
    for (int x = 0; x < target.width; ++x) {
      // The second modulo keeps the column positive left of the origin: x = 0, ox = 3, pw = 8
      // gives -3, then 5.
      int c = ((x - ox) % pw + pw) % pw;
      std::size_t k = static_cast<std::size_t>(r) * pw + c;
      WritePixel(row, x, bpp, cell[k]);
      if (mrow) WritePixel(mrow, x, bpp, cellMask[k] ? full : 0);
    }
  }
  return out;
}

void RopSpan(uint8_t* drow, int bpp, int x0, int x1, const uint8_t* srow, const uint8_t* prow, const uint8_t* pmask,
             uint8_t rop) {
  if (x1 <= x0) return;
  RopFn fn = kRops[rop];
  long bitStart = static_cast<long>(x0) * bpp, bitEnd = static_cast<long>(x1) * bpp;
  long b0 = bitStart >> 3, b1 = (bitEnd + 7) >> 3;
  // Masks for the partly covered first and last bytes. At 1 bpp, x0 = 3 and x1 = 13 touch bytes 0
  // and 1, with head 0x1F and tail 0xF8.
  uint8_t head = static_cast<uint8_t>(0xFFu >> (bitStart & 7));
  uint8_t tail = (bitEnd & 7) ? static_cast<uint8_t>(0xFFu << (8 - (bitEnd & 7))) : 0xFF;
  // Works on a copy of the byte and merges it under the mask, so neighbouring pixels sharing the
  // byte keep their bits.
  auto one = [&](long i, uint8_t m) {
    uint8_t d = drow[i];
    uint8_t r = d;
    fn(&r, srow ? srow + i : nullptr, prow ? prow + i : nullptr, 1);
    if (pmask) m &= pmask[i];
    drow[i] = static_cast<uint8_t>((r & m) | (d & ~m));
  };
  // When the span starts and ends in one byte, both masks must apply together, or pixels beyond
  // one end would change.
  if (b1 - b0 == 1) {
    one(b0, head & tail);
    return;
  }
  long f0 = b0, f1 = b1;
  if (head != 0xFF) one(f0++, head);
  if (tail != 0xFF) one(--f1, tail);
  if (f1 <= f0) return;
  if (!pmask) {
    fn(drow + f0, srow ? srow + f0 : nullptr, prow ? prow + f0 : nullptr, static_cast<std::size_t>(f1 - f0));
    return;
  }
  for (long i = f0; i < f1; ++i) one(i, 0xFF);
}

Clipper::Clipper(const Dc& dc, const RECT* extra) {
  Bitmap* b = dc.Surface();
  if (!b) return;
  bounds_ = {0, 0, b->width, b->height};
  auto meet = [&](const RECT& r) {
    bounds_.left = std::max(bounds_.left, r.left);
    bounds_.top = std::max(bounds_.top, r.top);
    bounds_.right = std::min(bounds_.right, r.right);
    bounds_.bottom = std::min(bounds_.bottom, r.bottom);
  };
  if (dc.st.clip) {
    // Points into the DC rather than copying the region; replacing or resetting the clip leaves
    // this pointer unusable.
    clip_ = &*dc.st.clip;
    meet(clip_->Bounds());
  }
  if (extra) meet(*extra);
  if (bounds_.right <= bounds_.left || bounds_.bottom <= bounds_.top) bounds_ = {0, 0, 0, 0};
}

void Clipper::Row(int y, int x0, int x1, std::vector<Span>& out) const {
  out.clear();
  if (y < bounds_.top || y >= bounds_.bottom) return;
  x0 = std::max<int>(x0, bounds_.left);
  x1 = std::min<int>(x1, bounds_.right);
  if (x1 <= x0) return;
  if (!clip_) {
    out.push_back({x0, x1});
    return;
  }
  // RowSpans appends, which is why out is cleared at the top.
  clip_->RowSpans(y, x0, x1, out);
}

Painter::Painter(Dc& dc, Pattern pat, uint8_t rop, const RECT* extraClip)
    : surf_(dc.Surface()), pat_(std::move(pat)), rop_(rop), fn_(GetRopFn(rop)), clip_(dc, extraClip) {}

void Painter::Fill(int y, int x0, int x1) {
  if (!Active()) return;
  // tmp_ is a member so that its storage is reused from row to row.
  clip_.Row(y, x0, x1, tmp_);
  if (tmp_.empty()) return;
  uint8_t* row = surf_->Row(y);
  const uint8_t* prow = pat_.Row(y);
  const uint8_t* pmask = pat_.Mask(y);
  // No source row is passed, so the operation given to the painter must not read S.
  for (const gdi::Span& s : tmp_) RopSpan(row, surf_->fmt.bpp, s.x0, s.x1, nullptr, prow, pmask, rop_);
}

}  // namespace qv::platform::gdi
