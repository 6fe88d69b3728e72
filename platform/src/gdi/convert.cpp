/*
 * Turns runs of pixel values from one bitmap format into another. The constructor or ForBlit
 * settles once how values map (straight copy, lookup table, by colour, or comparison with a
 * background colour), and Value applies that choice to one pixel. Convert walks a contiguous run
 * and Gather a list of source columns; both go through Value, except that Convert copies the bits
 * when the formats match.
 */
#include "gdi/convert.h"

#include <cstring>

#include "gdi/dc.h"
#include "gdi/pixels.h"

namespace qv::platform::gdi {

// The top byte selects the meaning: 0x01000003 is palette entry 3. An index past the end, or a DC
// without a palette, gives black.
COLORREF ResolveColor(const Dc& dc, COLORREF c) {
  BYTE kind = static_cast<BYTE>(c >> 24);
  if (kind == 0x01) {
    WORD i = static_cast<WORD>(c & 0xFFFF);
    if (dc.palette && i < dc.palette->entries.size()) {
      const PALETTEENTRY& e = dc.palette->entries[i];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return RGB(0, 0, 0);
  }
  return c & 0x00FFFFFF;
}

RowConverter::RowConverter(const PixelFormat& from, const PixelFormat& to) : from_(from), to_(to) {
  if (from.SameAs(to)) {
    mode_ = Mode::Same;
  } else if (from.Indexed()) {
    mode_ = Mode::Lut;
    lut_.resize(from.colors.size());
    for (std::size_t i = 0; i < lut_.size(); ++i)
      lut_[i] = to.FromColor(from.ToColor(static_cast<uint32_t>(i)));
  }
}

RowConverter RowConverter::ForBlit(const Bitmap& src, COLORREF srcBk, const Bitmap& dst, COLORREF dstText,
                                   COLORREF dstBk) {
  // The constructor's mode stands when both sides or neither are mono, and for a mono DIB section,
  // which converts through its own colour table.
  RowConverter c(src.fmt, dst.fmt);
  bool srcMono = src.fmt.bpp == 1;
  bool dstMono = dst.fmt.bpp == 1;
  if (srcMono && !dstMono && !src.dibSection) {
    c.mode_ = Mode::Lut;
    c.lut_ = {dst.fmt.FromColor(dstText), dst.fmt.FromColor(dstBk)};
  } else if (!srcMono && dstMono) {
    c.mode_ = Mode::MonoByBk;
    c.bk_ = srcBk & 0xFFFFFF;
    if (src.fmt.Indexed()) {
      // Decide once per colour table entry.
      c.mode_ = Mode::Lut;
      c.lut_.resize(src.fmt.colors.size());
      for (std::size_t i = 0; i < c.lut_.size(); ++i)
        c.lut_[i] = src.fmt.ToColor(static_cast<uint32_t>(i)) == c.bk_ ? 1u : 0u;
    }
  }
  return c;
}

uint32_t RowConverter::Value(uint32_t v) const {
  switch (mode_) {
    case Mode::Same: return v;
    // A source index beyond the colour table becomes value 0 instead of reading past the table.
    case Mode::Lut: return v < lut_.size() ? lut_[v] : 0;
    case Mode::ByColor: return to_.FromColor(from_.ToColor(v));
    case Mode::MonoByBk: return from_.ToColor(v) == bk_ ? 1u : 0u;
  }
  return 0;
}

void RowConverter::Convert(const uint8_t* srow, int sx, uint8_t* drow, int dx, int n) const {
  if (n <= 0) return;
  int bpp = from_.bpp;
  if (mode_ == Mode::Same && bpp >= 8) {
    std::memcpy(drow + dx * (bpp / 8), srow + sx * (bpp / 8), static_cast<std::size_t>(n) * (bpp / 8));
    return;
  }
  int tb = to_.bpp;
  if (mode_ == Mode::Same) {
    // Sub-byte pixels: per pixel up to a byte boundary of the target, then whole bytes
    // (shifted when the two rows are not bit-aligned alike), then per pixel again.
    int ppb = 8 / bpp;
    // For 1 bpp with sx 3, dx 6, n 20: two single pixels bring the target to bit 8, two whole
    // bytes follow, each joined from two source bytes with shift 5, and two single pixels finish.
    int i = 0;
    while (i < n && ((dx + i) % ppb) != 0) {
      WritePixel(drow, dx + i, bpp, ReadPixel(srow, sx + i, bpp));
      ++i;
    }
    int whole = (n - i) / ppb;
    long sbit = static_cast<long>(sx + i) * bpp;
    uint8_t* d = drow + (dx + i) / ppb;
    if ((sbit & 7) == 0) {
      std::memcpy(d, srow + (sbit >> 3), static_cast<std::size_t>(whole));
    } else {
      int sh = static_cast<int>(sbit & 7);
      const uint8_t* sp = srow + (sbit >> 3);
      for (int k = 0; k < whole; ++k)
        d[k] = static_cast<uint8_t>((sp[k] << sh) | (sp[k + 1] >> (8 - sh)));
    }
    i += whole * ppb;
    for (; i < n; ++i) WritePixel(drow, dx + i, bpp, ReadPixel(srow, sx + i, bpp));
    return;
  }
  // Matching a colour to an indexed target is costly, so the last result is reused while the
  // source value repeats.
  if (mode_ == Mode::ByColor && to_.Indexed()) {
    uint32_t lastIn = 0, lastOut = Value(ReadPixel(srow, sx, bpp));
    lastIn = ReadPixel(srow, sx, bpp);
    for (int i = 0; i < n; ++i) {
      uint32_t v = ReadPixel(srow, sx + i, bpp);
      if (v != lastIn) {
        lastIn = v;
        lastOut = Value(v);
      }
      WritePixel(drow, dx + i, tb, lastOut);
    }
    return;
  }
  for (int i = 0; i < n; ++i) WritePixel(drow, dx + i, tb, Value(ReadPixel(srow, sx + i, bpp)));
}

void RowConverter::Gather(const uint8_t* srow, const int* sxs, uint8_t* drow, int dx, int n) const {
  const int bpp = from_.bpp, tb = to_.bpp;
  // A stretched source gives runs of one pixel: it is converted once a run.
  int last = 0;
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (i == 0 || sxs[i] != last) {
      last = sxs[i];
      v = Value(ReadPixel(srow, last, bpp));
    }
    WritePixel(drow, dx + i, tb, v);
  }
}

}  // namespace qv::platform::gdi
