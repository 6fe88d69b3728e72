// Reading and writing single pixels of packed rows (1 and 4 bpp most significant bits first,
// 16 and 32 bpp little-endian words, 24 bpp blue, green, red).
#pragma once

#include <cstdint>
#include <cstring>

namespace qv::platform::gdi {

inline uint32_t ReadPixel(const uint8_t* row, int x, int bpp) {
  switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x]) | (static_cast<uint32_t>(row[2 * x + 1]) << 8);
    case 24: {
      const uint8_t* p = row + 3 * x;
      return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

inline void WritePixel(uint8_t* row, int x, int bpp, uint32_t v) {
  switch (bpp) {
    case 1: {
      uint8_t m = static_cast<uint8_t>(0x80u >> (x & 7));
      if (v & 1) row[x >> 3] |= m;
      else row[x >> 3] &= static_cast<uint8_t>(~m);
      return;
    }
    case 4:
      if (x & 1) row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
      else row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
      return;
    case 8: row[x] = static_cast<uint8_t>(v); return;
    case 16:
      row[2 * x] = static_cast<uint8_t>(v);
      row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      return;
    case 24:
      row[3 * x] = static_cast<uint8_t>(v);
      row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
      return;
    default: std::memcpy(row + 4 * x, &v, 4); return;
  }
}

// A value whose bits are all set for a pixel of this depth.
inline uint32_t PixelMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }

}  // namespace qv::platform::gdi
