// Bitmaps: DIB sections and device-dependent bitmaps share one representation, packed rows
// in a pixel format described by bits per pixel, colour masks and a colour table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/gdi_object.h"

namespace qv::platform::gdi {

struct Dc;

// How pixel values map to colours. Values are whole pixels in the bitmap's own packing.
struct PixelFormat {
  int bpp = 1;                  // 1, 4, 8, 16, 24, 32
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bpp
  std::vector<RGBQUAD> colors;  // for 1, 4, 8 bpp; size 1 << bpp

  bool Indexed() const { return bpp <= 8; }
  // Nearest colour table entry, or the packed value for direct formats.
  uint32_t FromColor(COLORREF c) const;
  COLORREF ToColor(uint32_t v) const;
  bool SameAs(const PixelFormat& o) const;
};

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(OBJ_BITMAP) {}
  ~Bitmap() override;
  int Describe(int cb, void* out, bool wide) const override;

  int width = 0;
  int height = 0;
  int stride = 0;         // bytes per row, a multiple of 4
  bool topDown = true;    // memory row 0 is the top row
  bool dibSection = false;
  UINT dibUsage = DIB_RGB_COLORS;
  DWORD compression = BI_RGB;
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
  PixelFormat fmt;
  struct FreeBits {
    FreeBits() noexcept : mapped(0) {}
    explicit FreeBits(std::size_t bytes) noexcept : mapped(bytes) {}
    std::size_t mapped;  // bytes of a mapping of their own; 0: from the heap
    void operator()(uint8_t* p) const noexcept;
  };
  std::unique_ptr<uint8_t[], FreeBits> store;  // owns the pixels
  uint8_t* bits = nullptr;
  Dc* selectedIn = nullptr;          // a bitmap is selected into at most one DC

  // Row y counted from the top.
  uint8_t* Row(int y) { return bits + static_cast<std::ptrdiff_t>(topDown ? y : height - 1 - y) * stride; }
  const uint8_t* Row(int y) const {
    return bits + static_cast<std::ptrdiff_t>(topDown ? y : height - 1 - y) * stride;
  }
  uint32_t GetValue(int x, int y) const;
  void SetValue(int x, int y, uint32_t v);
};

// Largest pixel buffer a bitmap may have, as the host's image readers allow: a header that
// asks for more is refused before anything is allocated.
inline constexpr std::int64_t kMaxBitmapBytes = std::int64_t{256} << 20;

// Bytes per row of a DIB: rows are padded to 32 bits. For widths whose row fits the bitmap
// cap (DibRowFits); the product is taken in 64 bits.
inline int DibStride(int width, int bpp) { return static_cast<int>(((std::int64_t{width} * bpp + 31) / 32) * 4); }
// Whether one row of a caller's DIB is no longer than a bitmap may be: a longer one describes
// no DIB anyone holds, and its stride would not fit.
inline bool DibRowFits(int width, int bpp) { return ((std::int64_t{width} * bpp + 31) / 32) * 4 <= kMaxBitmapBytes; }

// Makes a bitmap with zeroed pixels; null when the size is out of range or memory is short.
// The pixels come zeroed from the system: pages nobody draws into take no memory. Pixels of
// kMappedBitmapBytes or more are a mapping of their own, as a DIB section's are, and go back
// to the system when the bitmap goes: from the heap, a freed picture raised the allocator's
// mapping threshold past the next ones, which then came from the heap, zeroed by hand, and
// stayed with the process after they were freed.
inline constexpr std::size_t kMappedBitmapBytes = std::size_t{128} << 10;
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, const PixelFormat& fmt, bool topDown);

// The pixel format a BITMAPINFO describes (colour table through a palette for DIB_PAL_COLORS).
// False for an unsupported or malformed header.
bool FormatFromInfo(const BITMAPINFO* bmi, UINT usage, HPALETTE pal, PixelFormat& out);

// Monochrome: 0 black, 1 white.
PixelFormat MonoFormat();
// 32 bpp, bytes blue, green, red, unused.
PixelFormat Rgb32Format();

struct Palette : GdiObject {
  Palette() : GdiObject(OBJ_PAL) {}
  int Describe(int cb, void* out, bool wide) const override;
  std::vector<PALETTEENTRY> entries;
  UINT Nearest(COLORREF c) const;
};

Bitmap* StockBitmap();  // the 1 x 1 monochrome bitmap every memory DC starts with

}  // namespace qv::platform::gdi
