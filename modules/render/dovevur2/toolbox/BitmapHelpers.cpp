/*
 * Copies, turns, fills and shifts pixels of packed bitmap rows, and translates channel masks and
 * ROP2 codes into layout numbers and ternary operations. Reading and rotating go pixel by pixel
 * through GetPixel and SetPixel, which treat a pixel as a plain number, so depth is never
 * converted. Functions given a bitmap object count rows from the top of the image and map them to
 * memory by the sign of the height; those given raw pointers work in memory order. Nothing is kept
 * between calls, and the output buffers belong to the caller.
 */
#include "BitmapHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace qv::render {

namespace {

// Pixel access in packed rows, most significant bits first within a byte.
inline DWORD GetPixel(const BYTE* row, int64_t x, int bpp) {
  // Pixel 10 of a 1-bit row is bit 5 of byte 1; at 4 bits the even pixel sits in the high half.
  // Deeper pixels are read low byte first. Any unlisted depth is read as 32 bits, so callers test
  // SupportedDepth beforehand.
  switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default:
      return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
             (static_cast<DWORD>(row[4 * x + 3]) << 24);
  }
}

// Changes only the bits of the one pixel, so neighbours in the same byte, and padding at the row's
// end, keep what the buffer held.
inline void SetPixel(BYTE* row, int64_t x, int bpp, DWORD v) {
  switch (bpp) {
    case 1: {
      const BYTE m = static_cast<BYTE>(0x80 >> (x & 7));
      if (v) row[x >> 3] |= m;
      else row[x >> 3] &= static_cast<BYTE>(~m);
      break;
    }
    case 4:
      row[x >> 1] = (x & 1) ? static_cast<BYTE>((row[x >> 1] & 0xF0) | (v & 15))
                            : static_cast<BYTE>((row[x >> 1] & 0x0F) | ((v & 15) << 4));
      break;
    default: {
      const int n = bpp / 8;
      for (int i = 0; i < n; ++i) row[n * x + i] = static_cast<BYTE>(v >> (8 * i));
    }
  }
}

bool SupportedDepth(int bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

}  // namespace

bool ReadBitmapPixels(LONG x, LONG y, LONG width, LONG height, LONG xDirection, LONG yDirection,
                      CApiObjBitmap* bitmap, BYTE* out) {
  BITMAPINFO* info = bitmap ? bitmap->GetBitmapInfo() : nullptr;
  if (!info || !out) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  const auto* bits = static_cast<const BYTE*>(bitmap->GetBits());
  if (!SupportedDepth(bpp) || !bits) return false;
  // Widened before abs, because the smallest LONG has no positive counterpart.
  const int64_t W = h.biWidth, H = std::abs(static_cast<int64_t>(h.biHeight));
  // The rectangle comes from drawing coordinates: one outside the bitmap reads nothing.
  if (width < 0 || height < 0 || x < 0 || y < 0 || x + static_cast<int64_t>(width) > W ||
      y + static_cast<int64_t>(height) > H) {
    return false;
  }
  const int64_t inStride = DibStride(h.biWidth, bpp);
  const int64_t outStride = DibStride(width, bpp);
  for (int64_t k = 0; k < height; ++k) {
    // With y = 2 and height = 3 the image rows come as 4, 3, 2, or as 2, 3, 4 for a negative
    // yDirection. The next line then maps to memory: in a bottom-up bitmap of 10 rows, image row 4
    // is memory row 5.
    const int64_t imageRow = yDirection >= 0 ? y + height - 1 - k : y + k;
    const int64_t memoryRow = h.biHeight > 0 ? H - 1 - imageRow : imageRow;
    const BYTE* src = bits + memoryRow * inStride;
    BYTE* dst = out + k * outStride;
    for (int64_t j = 0; j < width; ++j) {
      const int64_t column = xDirection >= 0 ? x + j : x + width - 1 - j;
      SetPixel(dst, j, bpp, GetPixel(src, column, bpp));
    }
  }
  return true;
}

// For other orientations the answer is also 1 but out stays unwritten, so the caller has to go on
// with the pattern in bits.
int RotatePattern(const BYTE* bits, LONG* width, LONG* height, int orientation, BYTE* out) {
  if (orientation != 1) return 1;
  return RotateBitmap90(bits, width, height, 1, out, 1);
}

int RotateBitmap90(const BYTE* bits, LONG* width, LONG* height, int bitsPerPixel, BYTE* out,
                   int direction) {
  if (!out || !bits || !width || !height || !SupportedDepth(bitsPerPixel)) return 0;
  const LONG W = *width, H = *height;
  if (W <= 0 || H <= 0) return 0;
  const int64_t inStride = DibStride(W, bitsPerPixel);
  const int64_t outStride = DibStride(H, bitsPerPixel);
  for (int64_t r = 0; r < H; ++r) {
    const BYTE* src = bits + r * inStride;
    for (int64_t c = 0; c < W; ++c) {
      // The result is H wide and W high. For a 3 x 2 bitmap the first pixel goes to row 2, column
      // 0, or with direction 2 to row 0, column 1. Source and target must be separate buffers,
      // since pixels are written while others are still to be read.
      const int64_t row = direction == 2 ? c : W - 1 - c;
      const int64_t column = direction == 2 ? H - 1 - r : r;
      BYTE* dst = out + row * outStride;
      const DWORD v = GetPixel(src, c, bitsPerPixel);
      if (bitsPerPixel == 4) {
        dst[column >> 1] |= static_cast<BYTE>((column & 1) ? v : v << 4);
      } else {
        SetPixel(dst, column, bitsPerPixel, v);
      }
    }
  }
  // The sizes are exchanged only on success; a refused call leaves them alone.
  std::swap(*width, *height);
  return 1;
}

int GetRgb16Layout(DWORD compression, const DWORD* masks) {
  // Tested before the compression, so a null mask pointer gives 0 even where the masks would not
  // be looked at. Without BI_BITFIELDS, 16-bit pixels are 5-5-5 by definition.
  if (!masks) return 0;
  if (compression != BI_BITFIELDS) return 1;
  if (masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F) return 1;
  if (masks[0] == 0xF800 && masks[1] == 0x7E0 && masks[2] == 0x1F) return 2;
  return 0;
}

int GetRgb32Layout(DWORD compression, const DWORD* masks) {
  if (!masks) return 0;
  if (compression != BI_BITFIELDS) return 3;
  if (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF) return 3;
  if (masks[0] == 0xFF && masks[1] == 0xFF00 && masks[2] == 0xFF0000) return 4;
  return 0;
}

bool FillBitmapRows(CApiObjBitmap* bitmap, BYTE value, LONG width, LONG rows) {
  BITMAPINFO* info = bitmap ? bitmap->GetBitmapInfo() : nullptr;
  auto* bits = info ? static_cast<BYTE*>(bitmap->GetBits()) : nullptr;
  if (!bits) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int64_t H = std::abs(static_cast<int64_t>(h.biHeight));
  const int64_t stride = DibStride(h.biWidth, h.biBitCount);
  const int64_t n = std::clamp<int64_t>(rows, 0, H);
  // The width counts 1-bit pixels whatever the bitmap's depth: 100 gives 16 bytes, cut to the
  // row's stride.
  const int64_t bytes = std::clamp<int64_t>(DibStride(std::max<LONG>(width, 0), 1), 0, stride);
  for (int64_t i = 0; i < n; ++i) {
    // The top image rows lie at the end of a bottom-up bitmap: with 10 rows and n = 3 these are
    // memory rows 7 to 9, otherwise 0 to 2.
    const int64_t memoryRow = h.biHeight > 0 ? H - n + i : i;
    std::memset(bits + memoryRow * stride, value, static_cast<size_t>(bytes));
  }
  return true;
}

int ExtractScanBits(int bitsPerPixel, LONG first, LONG last, const BYTE* row, BYTE* out,
                    LONG outSize) {
  if (!row || !out || first < 0 || last < first || outSize <= 0 || bitsPerPixel <= 0) return 0;
  const int64_t b = bitsPerPixel;
  const BYTE* src = row + (first * b) / 8;
  // The bit offset of the first pixel within its byte. At 8, 16, 24 and 32 bits it is 0, so those
  // depths take the plain copy.
  const int p = static_cast<int>((first * b) % 8);
  // Nothing is written beyond outSize bytes.
  if (p == 0) {
    const int64_t n = ((last - first + 1) * b + 7) / 8;
    std::memcpy(out, src, static_cast<size_t>(std::min<int64_t>(n, outSize)));
    return 0;
  }
  int64_t n;
  if (b == 1) {
    // Counts the source bytes touched. Pixels 10 to 20 start in byte 1 at bit 2 and touch 28 / 8 -
    // 10 / 8 = 2 bytes, so out[0] joins six bits of the first with two of the second. Bits after
    // the last pixel are not cleared.
    n = (static_cast<int64_t>(last) + 8) / 8 - first / 8;
  } else if (b == 4) {
    n = (static_cast<int64_t>(last) * 4 + 11) / 8 - first / 2;
  } else {
    return 0;
  }
  const int64_t body = std::min<int64_t>(n - 1, outSize);
  for (int64_t i = 0; i < body; ++i) {
    out[i] = static_cast<BYTE>((src[i] << p) | (src[i + 1] >> (8 - p)));
  }
  // The last byte is shifted alone, so that no source byte after it is read.
  if (n <= outSize) out[n - 1] = static_cast<BYTE>(src[n - 1] << p);
  return 0;
}

DWORD Rop2ToPatRop(int rop2) {
  static constexpr DWORD kTable[17] = {
      0xF00021, 0x000042, 0x0500A9, 0x0A0329, 0x0F0001, 0x500325, 0x550009, 0x5A0049, 0x5F00E9,
      0xA000C9, 0xA50065, 0xAA0029, 0xAF0229, 0xF00021, 0xF50225, 0xFA0089, 0xFF0062};
  // R2 codes run from 1 to 16, so slot 0 only fills the table; code 13, R2_COPYPEN, gives PATCOPY.
  return rop2 >= 1 && rop2 <= 16 ? kTable[rop2] : 0xF00021;
}

DWORD MakeMaskRop(DWORD rop2) {
  // Each ROP2 as a ternary function of pattern and destination.
  static constexpr DWORD kTernary[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                         0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};
  const DWORD code = rop2 & 0xFF;
  // Codes outside the table copy the pattern, as Rop2ToPatRop does.
  const DWORD t = code <= 16 ? kTernary[code] : 0xF0;
  // The mask takes the source's place. ORing 0xCC sets the four results for mask 1, and ANDing
  // 0xBB clears the two where the destination is 0, which leaves the destination itself. For code
  // 13: 0xF0 becomes 0xFC, then 0xB8, so the answer is 0xB80000.
  return ((t | 0xCC) & 0xBB) << 16;
}

// Works in place, so a second call on the same colours undoes the first. Brushes of other styles
// or sizes are left as they are.
void ReverseDIBPatternRGB(const LOGBRUSH* brush, const BITMAPINFOHEADER* header,
                          RGBQUAD* colors) {
  if (!brush || !header || !colors || brush->lbStyle != BS_DIBPATTERNPT) return;
  if (header->biWidth != 8 || header->biHeight != 8 || header->biBitCount != 1 ||
      header->biClrUsed != 2) {
    return;
  }
  for (int i = 0; i < 2; ++i) std::swap(colors[i].rgbRed, colors[i].rgbBlue);
}

}  // namespace qv::render
