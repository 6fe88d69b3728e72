// Pixel conversion between formats, row by row.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/bitmap.h"

namespace qv::platform::gdi {

struct Dc;

// A COLORREF as the DC means it: PALETTEINDEX through the selected palette, PALETTERGB as the
// plain colour.
COLORREF ResolveColor(const Dc& dc, COLORREF c);

class RowConverter {
 public:
  // Plain conversion by colour (nearest entry for indexed targets).
  RowConverter(const PixelFormat& from, const PixelFormat& to);
  // Conversion for blits between DCs, with GDI's monochrome rules: a monochrome device
  // bitmap source takes the destination's text colour for 0 and background colour for 1; a
  // colour source onto a monochrome target gives 1 where it equals the source DC's
  // background colour and 0 elsewhere.
  static RowConverter ForBlit(const Bitmap& src, COLORREF srcBk, const Bitmap& dst, COLORREF dstText,
                              COLORREF dstBk);

  // Converts n pixels starting at source pixel sx into the target row at pixel dx.
  void Convert(const uint8_t* srow, int sx, uint8_t* drow, int dx, int n) const;
  // One pixel value.
  uint32_t Value(uint32_t src) const;
  // Source pixel indices (one per target pixel) instead of a run.
  void Gather(const uint8_t* srow, const int* sxs, uint8_t* drow, int dx, int n) const;

 private:
  enum class Mode { Same, Lut, ByColor, MonoByBk };
  PixelFormat from_;
  PixelFormat to_;
  Mode mode_ = Mode::ByColor;
  std::vector<uint32_t> lut_;
  COLORREF bk_ = 0;
};

}  // namespace qv::platform::gdi
