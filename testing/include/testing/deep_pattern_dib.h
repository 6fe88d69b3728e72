// An 8 x 8 pattern DIB of 16, 24 or 32 bits for the output modules' pattern-brush tests: the
// left half red, the right half blue, bottom-up, as a packed DIB (the header, for a bit-field
// DIB its three masks after a 40-byte header or inside a larger one, then the rows). The
// pixels are written in the layout named, so a reader that takes the layout from the wrong
// place (or not at all) prints other colours.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace qv::testing {

enum class DeepLayout { Rgb555, Rgb565, Bgr24, Bgr32, Rgb32 };

struct DeepPatternDibShape {
  DeepLayout layout = DeepLayout::Bgr24;
  bool bitFields = false;    // BI_BITFIELDS with the layout's masks, else BI_RGB
  DWORD headerSize = 40;     // 40, or 52 up to 124 to carry the masks in the header
  const DWORD* masks = nullptr;  // other masks to write (the pixels stay in `layout`)
};

inline std::vector<BYTE> DeepPatternDib(const DeepPatternDibShape& shape) {
  const DeepLayout layout = shape.layout;
  const int bpp = layout <= DeepLayout::Rgb565 ? 16 : layout == DeepLayout::Bgr24 ? 24 : 32;
  const DWORD stride = ((8u * bpp + 31) / 32) * 4;
  const DWORD after = shape.bitFields && shape.headerSize < 52 ? 12 : 0;
  std::vector<BYTE> dib(shape.headerSize + after + stride * 8, 0);
  BITMAPINFOHEADER h{};
  h.biSize = shape.headerSize, h.biWidth = 8, h.biHeight = 8, h.biPlanes = 1, h.biBitCount = static_cast<WORD>(bpp);
  h.biCompression = shape.bitFields ? BI_BITFIELDS : BI_RGB;
  std::memcpy(dib.data(), &h, sizeof h);
  if (shape.bitFields) {
    DWORD masks[3] = {0x7C00, 0x3E0, 0x1F};
    if (layout == DeepLayout::Rgb565) masks[0] = 0xF800, masks[1] = 0x7E0;
    if (layout == DeepLayout::Bgr32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (layout == DeepLayout::Rgb32) masks[0] = 0xFF, masks[1] = 0xFF00, masks[2] = 0xFF0000;
    if (shape.masks != nullptr) std::memcpy(masks, shape.masks, sizeof masks);
    std::memcpy(dib.data() + (shape.headerSize < 52 ? shape.headerSize : sizeof h), masks, sizeof masks);
  }
  BYTE* bits = dib.data() + shape.headerSize + after;
  auto put16 = [](BYTE* p, WORD v) { p[0] = static_cast<BYTE>(v & 0xFF), p[1] = static_cast<BYTE>(v >> 8); };
  for (int y = 0; y < 8; ++y) {
    BYTE* row = bits + y * stride;
    for (int x = 0; x < 8; ++x) {
      const bool red = x < 4;
      switch (layout) {
        case DeepLayout::Rgb555: put16(row + 2 * x, red ? 0x7C00 : 0x1F); break;
        case DeepLayout::Rgb565: put16(row + 2 * x, red ? 0xF800 : 0x1F); break;
        case DeepLayout::Bgr24: row[3 * x] = red ? 0 : 255, row[3 * x + 2] = red ? 255 : 0; break;
        case DeepLayout::Bgr32: row[4 * x] = red ? 0 : 255, row[4 * x + 2] = red ? 255 : 0; break;
        case DeepLayout::Rgb32: row[4 * x] = red ? 255 : 0, row[4 * x + 2] = red ? 0 : 255; break;
      }
    }
  }
  return dib;
}

}  // namespace qv::testing
