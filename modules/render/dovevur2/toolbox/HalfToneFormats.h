// Source formats the halftoner reads and the bit layout of its 32-pixel words.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/gdi.h"

namespace qv::render::halftone {

enum SourceFormat : int {
  kUnsupported = 0,
  kPalette1 = 1,
  kPalette4 = 2,  // high nibble first
  kPalette8 = 3,
  k16Rgb555 = 4,
  k16Rgb565 = 5,
  k24Bgr = 6,
  k32Bgrx = 7,    // red in byte 2
  k32Rgbx = 8,    // red in byte 0
};

// From the bit count, the compression and the masks that follow the header for BI_BITFIELDS.
inline int SourceFormatOf(const BITMAPINFOHEADER& h, const void* afterHeader) {
  const auto* m = static_cast<const DWORD*>(afterHeader);
  const bool fields = h.biCompression == BI_BITFIELDS && m;
  auto masks = [&](DWORD r, DWORD g, DWORD b) { return m[0] == r && m[1] == g && m[2] == b; };
  switch (h.biBitCount) {
    case 1: return h.biCompression == BI_RGB ? kPalette1 : kUnsupported;
    case 4: return h.biCompression == BI_RGB ? kPalette4 : kUnsupported;
    case 8: return h.biCompression == BI_RGB ? kPalette8 : kUnsupported;
    case 16:
      if (h.biCompression == BI_RGB || (fields && masks(0x7C00, 0x3E0, 0x1F))) return k16Rgb555;
      return fields && masks(0xF800, 0x7E0, 0x1F) ? k16Rgb565 : kUnsupported;
    case 24: return h.biCompression == BI_RGB ? k24Bgr : kUnsupported;
    case 32:
      if (h.biCompression == BI_RGB || (fields && masks(0xFF0000, 0xFF00, 0xFF))) return k32Bgrx;
      return fields && masks(0xFF, 0xFF00, 0xFF0000) ? k32Rgbx : kUnsupported;
    default: return kUnsupported;
  }
}

// Palette entries in use: the header's count, 2^bits when 0, at most 256.
inline int PaletteCount(const BITMAPINFOHEADER& h) {
  const DWORD full = 1u << h.biBitCount;
  const DWORD n = h.biClrUsed ? h.biClrUsed : full;
  return static_cast<int>(n > 256 ? 256 : (n > full ? full : n));
}

inline int Expand5(int v) { return (v << 3) + (v >> 2); }
inline int Expand6(int v) { return (v << 2) + (v >> 4); }

// Pixel k of a group of 32 is bit 7 - (k mod 8) of byte k / 8 of the word in memory.
constexpr uint32_t PixelBit(int k) {
  return std::endian::native == std::endian::little ? 1u << ((k / 8) * 8 + 7 - k % 8)
                                                    : 1u << (31 - k);
}

}  // namespace qv::render::halftone
