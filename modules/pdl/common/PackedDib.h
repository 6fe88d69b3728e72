// The pixel layout of a packed DIB (header, colour table or channel masks, pixels) as the
// output modules read pattern brushes: which depth and channel order the pixels hold and where
// they start. Of bit-field DIBs the layouts a printer road draws are taken (16 bits 5-5-5 and
// 5-6-5, 32 bits blue or red in the first byte); other masks are refused with a reason.
#pragma once

#include "platform/types.h"

namespace qv::pdl {

enum class DibLayout : BYTE {
  Unreadable,
  Indexed,  // 1, 4 or 8 bits of colour-table indices
  Rgb555,   // 16 bits, red in bits 10-14, green 5-9, blue 0-4
  Rgb565,   // 16 bits, red in bits 11-15, green 5-10, blue 0-4
  Bgr24,    // blue, green, red bytes
  Bgr32,    // blue, green, red bytes and one unused
  Rgb32,    // red, green, blue bytes and one unused
};

struct PackedDibFormat {
  DibLayout layout = DibLayout::Unreadable;
  DWORD tableBytes = 0;        // between the header and the pixels: colour table or masks
  DWORD entries = 0;           // colour-table entries of an indexed DIB
  const char* why = nullptr;   // what makes an unreadable DIB so
};

// The layout named by the three channel masks (red, green, blue) of a bit-field DIB of `bpp`
// bits. Three zero masks stand for the depth's default, as the GDI takes them; masks that are
// empty, overlap, have holes or stand for any other layout are refused (why says which).
DibLayout LayoutOfMasks(WORD bpp, const DWORD masks[3], const char** why);

// Reads the header of a packed DIB (and its masks, inside a header of 52 bytes or more, else
// right after it). Only BI_RGB, and BI_BITFIELDS at 16 and 32 bits, are read; the header must
// be at least a BITMAPINFOHEADER and at most a BITMAPV5HEADER.
PackedDibFormat ReadPackedDibFormat(const void* packed);

// A 16-bit pixel (5-6-5 when `is565`, else 5-5-5) as red, green, blue, each channel widened to
// eight bits.
inline void Rgb16Pixel(unsigned v, bool is565, BYTE rgb[3]) {
  if (is565) {
    rgb[0] = static_cast<BYTE>(((v >> 11) & 31) * 255 / 31);
    rgb[1] = static_cast<BYTE>(((v >> 5) & 63) * 255 / 63);
  } else {
    rgb[0] = static_cast<BYTE>(((v >> 10) & 31) * 255 / 31);
    rgb[1] = static_cast<BYTE>(((v >> 5) & 31) * 255 / 31);
  }
  rgb[2] = static_cast<BYTE>((v & 31) * 255 / 31);
}

// Pixel x of a row of a direct-colour layout as red, green, blue (nothing for the others).
inline void DirectPixel(const BYTE* row, LONG x, DibLayout layout, BYTE rgb[3]) {
  switch (layout) {
    case DibLayout::Rgb555:
    case DibLayout::Rgb565:
      Rgb16Pixel(row[2 * x] | (row[2 * x + 1] << 8), layout == DibLayout::Rgb565, rgb);
      return;
    case DibLayout::Bgr24:
      rgb[0] = row[3 * x + 2], rgb[1] = row[3 * x + 1], rgb[2] = row[3 * x];
      return;
    case DibLayout::Bgr32:
      rgb[0] = row[4 * x + 2], rgb[1] = row[4 * x + 1], rgb[2] = row[4 * x];
      return;
    case DibLayout::Rgb32:
      rgb[0] = row[4 * x], rgb[1] = row[4 * x + 1], rgb[2] = row[4 * x + 2];
      return;
    case DibLayout::Unreadable:
    case DibLayout::Indexed: return;
  }
}

}  // namespace qv::pdl
