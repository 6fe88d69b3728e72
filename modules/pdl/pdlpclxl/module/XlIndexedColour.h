// Whether indexed image rows name a coloured palette entry (for the colour-page count).
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

// Which entries, and which whole bytes of pixels, are coloured is settled once per palette, so
// a row costs one table look-up a byte; a palette with no coloured entry (black and white, or
// all grey) needs no look at the pixels at all. Depths of 1, 2, 4 and 8 bits, pixels packed from
// bit 7 as PCL XL sends them.
class XlIndexedColour {
 public:
  XlIndexedColour(const RGBQUAD* colors, int bpp) {
    if (colors == nullptr || (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8)) return;
    bpp_ = bpp;
    const int entries = 1 << bpp;
    for (int i = 0; i < entries; ++i) {
      const RGBQUAD& c = colors[i];
      entry_[i] = c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue;
      any_ = any_ || entry_[i];
    }
    if (!any_) return;
    const BYTE mask = static_cast<BYTE>(entries - 1);
    for (int v = 0; v < 256; ++v) {
      for (int shift = 8 - bpp; shift >= 0 && !byte_[v]; shift -= bpp) byte_[v] = entry_[(v >> shift) & mask];
    }
  }

  // False for every row when no entry is coloured.
  bool PaletteHasColour() const { return any_; }

  // Whether one of the first `width` pixels of the row names a coloured entry; the bits past
  // them in the last byte are padding and count for nothing.
  bool RowUsesColour(const BYTE* row, LONG width) const {
    if (!any_ || width <= 0) return false;
    const DWORD pixels = static_cast<DWORD>(width);
    const DWORD perByte = 8u / static_cast<DWORD>(bpp_);
    const DWORD whole = pixels / perByte;
    for (DWORD i = 0; i < whole; ++i) {
      if (byte_[row[i]]) return true;
    }
    const DWORD rest = pixels - whole * perByte;
    if (rest == 0) return false;
    const BYTE last = row[whole];
    const BYTE mask = static_cast<BYTE>((1u << bpp_) - 1);
    for (DWORD k = 0; k < rest; ++k) {
      if (entry_[(last >> (8 - bpp_ * static_cast<int>(k + 1))) & mask]) return true;
    }
    return false;
  }

 private:
  int bpp_ = 8;
  bool any_ = false;
  bool entry_[256] = {};
  bool byte_[256] = {};
};
