// Reading the pixels of a clipped image's box row from a source bitmap row.
#pragma once

#include <cstddef>

#include "PackedDib.h"
#include "platform/gdi.h"
#include "platform/types.h"

// How the pixels of a source row become the blue, green, red bytes of a box row. The form is
// settled once per image (indexed pixels through a table made once), so a row is one tight loop
// over the box's source columns rather than a call a pixel.
class Pcl5BoxRowReader {
 public:
  Pcl5BoxRowReader(int bpp, const RGBQUAD* table, BYTE layout) : bpp_(bpp), layout_(layout) {
    if (bpp > 8) return;
    for (int i = 0; i < (1 << bpp); ++i) {
      const BYTE v = static_cast<BYTE>(i);
      const RGBQUAD q = table != nullptr ? table[i] : RGBQUAD{v, v, v, 0};
      bgr_[3 * i] = q.rgbBlue, bgr_[3 * i + 1] = q.rgbGreen, bgr_[3 * i + 2] = q.rgbRed;
    }
  }

  // Pixels sx + columns[i] of the row, for i below width, into out (three bytes each).
  void Read(const BYTE* row, LONG sx, const LONG* columns, LONG width, BYTE* out) const {
    switch (bpp_) {
      case 1:
        for (LONG i = 0; i < width; ++i) {
          const LONG x = sx + columns[i];
          Put(out + 3 * i, bgr_ + 3 * ((row[x >> 3] >> (7 - (x & 7))) & 1));
        }
        break;
      case 4:
        for (LONG i = 0; i < width; ++i) {
          const LONG x = sx + columns[i];
          Put(out + 3 * i, bgr_ + 3 * ((x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0xF));
        }
        break;
      case 8:
        for (LONG i = 0; i < width; ++i) Put(out + 3 * i, bgr_ + 3 * row[sx + columns[i]]);
        break;
      case 16:
        for (LONG i = 0; i < width; ++i) {
          const BYTE* p = row + 2 * static_cast<size_t>(sx + columns[i]);
          BYTE rgb[3];
          qv::pdl::Rgb16Pixel(p[0] | (p[1] << 8), layout_ == 2, rgb);
          BYTE* o = out + 3 * i;
          o[0] = rgb[2], o[1] = rgb[1], o[2] = rgb[0];
        }
        break;
      case 24:
        for (LONG i = 0; i < width; ++i) Put(out + 3 * i, row + 3 * static_cast<size_t>(sx + columns[i]));
        break;
      default:  // 32 bits: red first in layout 4, else blue first
        for (LONG i = 0; i < width; ++i) {
          const BYTE* p = row + 4 * static_cast<size_t>(sx + columns[i]);
          BYTE* o = out + 3 * i;
          if (layout_ == 4) {
            o[0] = p[2], o[1] = p[1], o[2] = p[0];
          } else {
            Put(o, p);
          }
        }
        break;
    }
  }

 private:
  static void Put(BYTE* o, const BYTE* p) { o[0] = p[0], o[1] = p[1], o[2] = p[2]; }
  int bpp_;
  BYTE layout_;
  BYTE bgr_[3 * 256] = {};
};
