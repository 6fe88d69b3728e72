// Bitmaps, pixel formats, DIB transfers and palettes.
#include "gdi/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_include) && __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "gdi/convert.h"
#include "gdi/dc.h"
#include "gdi/pixels.h"
#include "platform/errors.h"

namespace qv::platform::gdi {

namespace {

// countr_zero gives 32 for a zero mask, and shifting a 32-bit value by 32 is undefined, so an
// empty mask counts as shift 0.
int Shift(uint32_t m) { return m ? std::countr_zero(m) : 0; }
int Bits(uint32_t m) { return std::popcount(m); }

// Takes one colour field out of a pixel and scales it to 8 bits by shifting, which leaves the new
// low bits zero. With mask 0x7C00 the pixel 0x7FFF gives c = 31 and b = 5, so the result is 31 <<
// 3 = 248, not 255. Fields wider than 8 bits lose their low bits. The mask's bits must be
// adjacent, since the width is a plain count of them.
uint8_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  uint32_t c = (v & mask) >> Shift(mask);
  int b = Bits(mask);
  return static_cast<uint8_t>(b >= 8 ? c >> (b - 8) : c << (8 - b));
}

// The reverse of Channel: 255 with mask 0x7C00 becomes 255 >> 3 = 31, then 31 << 10 = 0x7C00. For
// fields of up to 8 bits, packing what Channel returned restores the same field.
uint32_t Pack(uint8_t c, uint32_t mask) {
  if (!mask) return 0;
  int b = Bits(mask);
  uint32_t v = b >= 8 ? static_cast<uint32_t>(c) << (b - 8) : static_cast<uint32_t>(c) >> (8 - b);
  return (v << Shift(mask)) & mask;
}

// Masks go out in the order red, green, blue. 16 bpp gets five bits each with the top bit unused;
// other depths get one byte each with blue lowest.
void DefaultMasks(int bpp, uint32_t* m) {
  if (bpp == 16) {
    m[0] = 0x7C00;
    m[1] = 0x03E0;
    m[2] = 0x001F;
  } else {
    m[0] = 0xFF0000;
    m[1] = 0x00FF00;
    m[2] = 0x0000FF;
  }
}

// The colour table GetDIBits hands out for an indexed depth other than the bitmap's.
std::vector<RGBQUAD> DefaultTable(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp == 1) return {{0, 0, 0, 0}, {255, 255, 255, 0}};
  static const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  // The rows above are red, green, blue, but RGBQUAD starts with blue, hence the swapped indices.
  for (auto& c : vga) t.push_back({c[2], c[1], c[0], 0});
  if (bpp == 4) return t;
  // 8 bpp: the sixteen above, then a 6 x 6 x 6 cube and a grey ramp.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        t.push_back({static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
  // The cube ends at 16 + 216 = 232 entries, so the ramp fills the last 24: index 232 gives 0,
  // index 233 gives 255 / 23 = 11 and index 255 gives 255.
  while (t.size() < 256) {
    BYTE v = static_cast<BYTE>((t.size() - 232) * 255 / 23);
    t.push_back({v, v, v, 0});
  }
  return t;
}

Bitmap* SurfaceOf(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  return dc ? dc->bitmap : nullptr;
}

}  // namespace

// For indexed formats this is a linear search by squared RGB distance. The strict comparison keeps
// the lowest index on a tie, and an empty table gives 0. In the monochrome table a grey of 128 is
// 3 * 128 * 128 = 49152 from black and 3 * 127 * 127 = 48387 from white, so it becomes 1; a grey
// of 127 becomes 0.
uint32_t PixelFormat::FromColor(COLORREF c) const {
  BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (Indexed()) {
    uint32_t best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < colors.size(); ++i) {
      long dr = long{colors[i].rgbRed} - r, dg = long{colors[i].rgbGreen} - g, db = long{colors[i].rgbBlue} - b;
      long d = dr * dr + dg * dg + db * db;
      if (d < bestD) {
        bestD = d;
        best = static_cast<uint32_t>(i);
        if (d == 0) break;
      }
    }
    return best;
  }
  // 24 bpp uses no masks. The value has red in the high byte, the opposite of COLORREF: pure red
  // is 0x0000FF as a COLORREF and 0xFF0000 here.
  if (bpp == 24) return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
  return Pack(r, masks[0]) | Pack(g, masks[1]) | Pack(b, masks[2]);
}

COLORREF PixelFormat::ToColor(uint32_t v) const {
  if (Indexed()) {
    // A pixel value past the end of the table reads as black instead of indexing outside the
    // vector.
    if (v >= colors.size()) return RGB(0, 0, 0);
    const RGBQUAD& q = colors[v];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  if (bpp == 24) return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
  return RGB(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
}

// Compares only what affects colour: the table's reserved bytes are ignored, and so are the masks
// at 24 bpp, where FromColor and ToColor don't use them.
bool PixelFormat::SameAs(const PixelFormat& o) const {
  if (bpp != o.bpp) return false;
  if (Indexed()) {
    if (colors.size() != o.colors.size()) return false;
    for (std::size_t i = 0; i < colors.size(); ++i)
      if (colors[i].rgbRed != o.colors[i].rgbRed || colors[i].rgbGreen != o.colors[i].rgbGreen ||
          colors[i].rgbBlue != o.colors[i].rgbBlue)
        return false;
    return true;
  }
  if (bpp == 24) return true;
  return masks[0] == o.masks[0] && masks[1] == o.masks[1] && masks[2] == o.masks[2];
}

PixelFormat MonoFormat() {
  PixelFormat f;
  f.bpp = 1;
  f.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  return f;
}

PixelFormat Rgb32Format() {
  PixelFormat f;
  f.bpp = 32;
  DefaultMasks(32, f.masks);
  return f;
}

Bitmap::~Bitmap() = default;

// The deleter carries the mapping's length because munmap needs it. Zero means the pixels came
// from calloc in MakeBitmap, so the two allocation paths there and the two branches here must stay
// paired.
void Bitmap::FreeBits::operator()(uint8_t* p) const noexcept {
  if (mapped != 0) {
    // Poisoning belongs to the address range, so the mark on the tail is lifted before the system
    // can hand the same addresses out again.
    ASAN_UNPOISON_MEMORY_REGION(p, mapped);
    ::munmap(p, mapped);
  } else {
    std::free(p);
  }
}

uint32_t Bitmap::GetValue(int x, int y) const { return ReadPixel(Row(y), x, fmt.bpp); }
void Bitmap::SetValue(int x, int y, uint32_t v) { WritePixel(Row(y), x, fmt.bpp, v); }

int Bitmap::Describe(int cb, void* out, bool) const {
  BITMAP bm{};
  bm.bmType = 0;
  bm.bmWidth = width;
  bm.bmHeight = height;
  // DIB sections report their DWORD-aligned rows; device bitmaps the WORD-aligned rows that
  // GetBitmapBits uses.
  bm.bmWidthBytes = dibSection ? stride : ((width * fmt.bpp + 15) / 16) * 2;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(fmt.bpp);
  bm.bmBits = dibSection ? bits : nullptr;
  // A null out asks for the size needed. With a buffer, a DIB section fills the larger DIBSECTION
  // only if cb has room for it and otherwise falls back to the plain BITMAP; less room than that
  // gives 0.
  if (!out) return dibSection ? static_cast<int>(sizeof(DIBSECTION)) : static_cast<int>(sizeof(BITMAP));
  if (dibSection && cb >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    ds.dsBmih.biWidth = width;
    // The sign of the height carries the row order: negative means the top row comes first in
    // memory.
    ds.dsBmih.biHeight = topDown ? -height : height;
    ds.dsBmih.biPlanes = 1;
    ds.dsBmih.biBitCount = static_cast<WORD>(fmt.bpp);
    ds.dsBmih.biCompression = compression;
    ds.dsBmih.biSizeImage = static_cast<DWORD>(stride * height);
    ds.dsBmih.biXPelsPerMeter = xPelsPerMeter;
    ds.dsBmih.biYPelsPerMeter = yPelsPerMeter;
    ds.dsBmih.biClrUsed = fmt.Indexed() ? static_cast<DWORD>(fmt.colors.size()) : 0;
    if (compression == BI_BITFIELDS) std::memcpy(ds.dsBitfields, fmt.masks, sizeof(ds.dsBitfields));
    std::memcpy(out, &ds, sizeof(ds));
    return sizeof(DIBSECTION);
  }
  if (cb < static_cast<int>(sizeof(BITMAP))) return 0;
  std::memcpy(out, &bm, sizeof(bm));
  return sizeof(BITMAP);
}

std::unique_ptr<Bitmap> MakeBitmap(int width, int height, const PixelFormat& fmt, bool topDown) {
  if (width <= 0 || height <= 0) return nullptr;
  int bpp = fmt.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  // Rows are rounded up to whole 32-bit units: 3 pixels at 24 bpp are 72 bits, (72 + 31) / 32 = 3
  // units, so 12 bytes. The 64-bit product keeps a huge width from overflowing before the cap is
  // checked.
  std::int64_t stride = ((std::int64_t{width} * bpp + 31) / 32) * 4;
  // Divided, not multiplied: sides near 2^31 make a product past the range of 64 bits.
  if (stride > kMaxBitmapBytes / height) return nullptr;
  auto b = std::make_unique<Bitmap>();
  b->width = width;
  b->height = height;
  // The cap check above bounds the stride to kMaxBitmapBytes, so this narrowing loses nothing.
  b->stride = static_cast<int>(stride);
  b->topDown = topDown;
  b->fmt = fmt;
  // The table is brought to exactly 1 << bpp entries, with missing ones black, so each value a
  // pixel can hold has an entry. GetDIBits depends on this size when it copies the table out.
  if (b->fmt.Indexed()) b->fmt.colors.resize(std::size_t{1} << bpp, RGBQUAD{0, 0, 0, 0});
  else if (bpp != 24 && !b->fmt.masks[0] && !b->fmt.masks[1] && !b->fmt.masks[2]) DefaultMasks(bpp, b->fmt.masks);
  const auto bytes = static_cast<std::size_t>(stride * height);
  if (bytes >= kMappedBitmapBytes) {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 132000 bytes become 33 pages or 135168
    // bytes, and the 3168 left over are what gets poisoned below.
    const std::size_t mapped = (bytes + page - 1) / page * page;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // The sanitizer still sees a write past the last row, up to the page's end.
    ASAN_POISON_MEMORY_REGION(static_cast<uint8_t*>(p) + bytes, mapped - bytes);
    b->store = std::unique_ptr<uint8_t[], Bitmap::FreeBits>(static_cast<uint8_t*>(p), Bitmap::FreeBits{mapped});
  } else {
    // reset keeps the default deleter, whose mapped is 0, so these pixels go back through free.
    b->store.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
  }
  if (!b->store) return nullptr;
  b->bits = b->store.get();
  return b;
}

// Checks the header and builds the format in a local, which is moved to out only at the end, so a
// refused header leaves out unchanged. The caller must supply the masks or colour table that the
// header announces, because their presence can't be checked here.
bool FormatFromInfo(const BITMAPINFO* bmi, UINT usage, HPALETTE pal, PixelFormat& out) {
  if (!bmi) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return false;
  // The smallest LONG has no positive counterpart. Refusing it here lets CreateDIBSection and
  // SetDIBits negate a top-down height without overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return false;
  if (h.biPlanes != 1) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  PixelFormat f;
  f.bpp = bpp;
  const auto* after = reinterpret_cast<const BYTE*>(bmi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) return false;
    // V4/V5 headers hold the masks inside; the plain header has them right after it.
    const BYTE* m = h.biSize >= 52 ? reinterpret_cast<const BYTE*>(bmi) + 40 : after;
    std::memcpy(f.masks, m, sizeof(f.masks));
    if (!f.masks[0] && !f.masks[1] && !f.masks[2]) DefaultMasks(bpp, f.masks);
    // A 16-bit pixel can't hold bits above 0xFFFF, so masks reaching higher are refused.
    if (bpp == 16 && ((f.masks[0] | f.masks[1] | f.masks[2]) > 0xFFFF)) return false;
  } else if (h.biCompression == BI_RGB) {
    if (bpp == 16 || bpp == 32) DefaultMasks(bpp, f.masks);
  } else {
    return false;
  }
  if (bpp <= 8) {
    // A count of 0 means the full table, 256 entries at 8 bpp. A count above the full size is
    // refused, since the loop and the memcpy below would run past f.colors.
    DWORD n = h.biClrUsed ? h.biClrUsed : (1u << bpp);
    if (n > (1u << bpp)) return false;
    f.colors.assign(std::size_t{1} << bpp, RGBQUAD{0, 0, 0, 0});
    if (usage == DIB_PAL_COLORS) {
      Palette* p = GdiLookupAs<Palette>(pal, OBJ_PAL);
      const auto* idx = reinterpret_cast<const WORD*>(after);
      for (DWORD i = 0; i < n; ++i) {
        // With DIB_PAL_COLORS the table holds WORD indices into the palette. Without a palette, or
        // with an index past its end, the entry stays black.
        if (p && idx[i] < p->entries.size()) {
          const PALETTEENTRY& e = p->entries[idx[i]];
          f.colors[i] = {e.peBlue, e.peGreen, e.peRed, 0};
        }
      }
    } else {
      std::memcpy(f.colors.data(), after, n * sizeof(RGBQUAD));
      for (auto& c : f.colors) c.rgbReserved = 0;
    }
  }
  out = std::move(f);
  return true;
}

namespace {
Bitmap* MakeStock() {
  auto b = MakeBitmap(1, 1, MonoFormat(), true);
  b->stock = true;
  // The raw pointer is taken before ownership moves to the registry; moving the unique_ptr doesn't
  // move the bitmap itself. The stock flag set above makes SetBitmapBits and SetDIBits refuse to
  // write to this shared bitmap.
  Bitmap* raw = b.get();
  GdiRegister(std::move(b));
  return raw;
}
}  // namespace

Bitmap* StockBitmap() {
  // A function-local static is initialised once even if several threads arrive together, so there
  // is a single stock bitmap.
  static Bitmap* stock = MakeStock();
  return stock;
}

// ---- Palettes ----

int Palette::Describe(int cb, void* out, bool) const {
  // A palette describes itself by its entry count alone, as a WORD; a null out asks for that size.
  if (!out) return sizeof(WORD);
  if (cb < static_cast<int>(sizeof(WORD))) return 0;
  WORD n = static_cast<WORD>(entries.size());
  std::memcpy(out, &n, sizeof(n));
  return sizeof(WORD);
}

// Uses the same distance and tie rule as PixelFormat::FromColor: the lowest index wins, and an
// empty palette gives 0.
UINT Palette::Nearest(COLORREF c) const {
  UINT best = 0;
  long bestD = std::numeric_limits<long>::max();
  for (UINT i = 0; i < entries.size(); ++i) {
    long dr = long{entries[i].peRed} - GetRValue(c), dg = long{entries[i].peGreen} - GetGValue(c),
         db = long{entries[i].peBlue} - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bitsOut, HANDLE section, DWORD) {
  try {
    // Cleared first, so the argument checks below fail with a null pointer in the caller's
    // variable.
    if (bitsOut) *bitsOut = nullptr;
    if (section) {  // file-mapping backed sections are not used by the driver
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    Dc* dc = DcFromHandle(hdc);
    PixelFormat f;
    // The DC serves only to supply the palette for DIB_PAL_COLORS, so a null hdc is accepted.
    if (usage > DIB_PAL_COLORS || !FormatFromInfo(bmi, usage, dc ? dc->st.palette : nullptr, f)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    auto b = MakeBitmap(h.biWidth, height, f, h.biHeight < 0);
    if (!b) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    b->dibSection = true;
    b->dibUsage = usage;
    b->compression = h.biCompression;
    b->xPelsPerMeter = h.biXPelsPerMeter;
    b->yPelsPerMeter = h.biYPelsPerMeter;
    // Must come before the move, which leaves b empty. The caller gets a pointer into the bitmap's
    // own pixels, valid only while the bitmap exists.
    if (bitsOut) *bitsOut = b->bits;
    return static_cast<HBITMAP>(GdiRegister(std::move(b)));
  } catch (...) {
    // A throw while the table or the bitmap is allocated becomes a null handle with this error, so
    // the exception doesn't reach the API's caller.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  try {
    // A zero side yields the shared stock bitmap, not a new one, and the pixel data is ignored.
    if (width == 0 || height == 0) return static_cast<HBITMAP>(StockBitmap()->handle);
    if (planes != 1 || width < 0 || height < 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    PixelFormat f;
    if (bpp == 1) f = MonoFormat();
    else if (bpp == 32) f = Rgb32Format();
    else if (bpp == 24) f.bpp = 24;
    else if (bpp == 16) {
      f.bpp = 16;
      DefaultMasks(16, f.masks);
    } else if (bpp == 8 || bpp == 4) {
      f.bpp = static_cast<int>(bpp);
      f.colors = DefaultTable(f.bpp);
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto b = MakeBitmap(width, height, f, true);
    if (!b) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Registration comes before the copy because SetBitmapBits finds the bitmap through its
    // handle.
    HBITMAP h = static_cast<HBITMAP>(GdiRegister(std::move(b)));
    if (bits) {
      // The caller's rows are WORD-aligned, unlike the stored ones: 10 monochrome pixels take (10
      // + 15) / 16 * 2 = 2 bytes here and 4 in the bitmap.
      LONG wordRow = ((width * static_cast<LONG>(bpp) + 15) / 16) * 2;
      SetBitmapBits(h, static_cast<DWORD>(wordRow * height), bits);
    }
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  try {
    Dc* dc = DcFromHandle(hdc);
    // Checked before the zero-size case, so a bad handle fails even when a side is 0.
    if (!dc) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (width == 0 || height == 0) return static_cast<HBITMAP>(StockBitmap()->handle);
    // A memory DC makes bitmaps like the one it holds (the stock one is monochrome, as on
    // Windows); the screen DC makes 32-bit ones.
    PixelFormat f = dc->screen || !dc->bitmap ? Rgb32Format() : dc->bitmap->fmt;
    auto b = MakeBitmap(width, height, f, true);
    if (!b) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    return static_cast<HBITMAP>(GdiRegister(std::move(b)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// The header gives only the size and whether the result is monochrome; otherwise the format
// follows the DC. The layout and row order of the pixel data come from bmi, and SetDIBits converts
// them.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (!header) return nullptr;
  int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  HBITMAP bmp = header->biBitCount == 1 ? CreateBitmap(header->biWidth, h, 1, 1, nullptr)
                                        : CreateCompatibleBitmap(hdc, header->biWidth, h);
  if (bmp && (init & CBM_INIT) && bits && bmi) SetDIBits(hdc, bmp, 0, static_cast<UINT>(h), bits, bmi, usage);
  return bmp;
}

LONG GetBitmapBits(HBITMAP hbm, LONG cb, LPVOID out) {
  Bitmap* b = GdiLookupAs<Bitmap>(hbm, OBJ_BITMAP);
  if (!b || cb < 0) return 0;
  LONG row = ((b->width * b->fmt.bpp + 15) / 16) * 2;
  LONG total = row * b->height;
  if (!out) return total;
  LONG n = std::min(cb, total);
  auto* dst = static_cast<uint8_t*>(out);
  // Row delivers rows from the top whatever their order in memory. The last one may be partial:
  // with 30-byte rows and cb = 70 the loop copies 30, 30 and 10 bytes.
  for (LONG off = 0, y = 0; off < n; off += row, ++y)
    std::memcpy(dst + off, b->Row(static_cast<int>(y)), static_cast<std::size_t>(std::min(row, n - off)));
  return n;
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* in) {
  Bitmap* b = GdiLookupAs<Bitmap>(hbm, OBJ_BITMAP);
  if (!b || !in || b->stock) return 0;
  LONG row = ((b->width * b->fmt.bpp + 15) / 16) * 2;
  // cb is clamped before the cast, since a DWORD above 0x7FFFFFFF would turn into a negative LONG.
  // Rows beyond the supplied data keep their contents.
  LONG total = std::min<LONG>(row * b->height, static_cast<LONG>(std::min<DWORD>(cb, 0x7FFFFFFF)));
  const auto* src = static_cast<const uint8_t*>(in);
  for (LONG off = 0, y = 0; off < total; off += row, ++y)
    std::memcpy(b->Row(static_cast<int>(y)), src + off, static_cast<std::size_t>(std::min(row, total - off)));
  return total;
}

// Works in three modes: a zero biBitCount fills in the header only, null bits completes the header
// and colour table for the requested format, and otherwise rows are converted as well. The return
// value is 1 for the two queries and the number of scans for a transfer.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO bmi, UINT usage) {
  try {
    Bitmap* b = GdiLookupAs<Bitmap>(hbm, OBJ_BITMAP);
    Dc* dc = DcFromHandle(hdc);
    if (!b || !dc || !bmi || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biBitCount == 0) {
      // Describe the bitmap only.
      h.biWidth = b->width;
      h.biHeight = b->height;
      h.biPlanes = 1;
      h.biBitCount = static_cast<WORD>(b->fmt.bpp);
      // BI_RGB at 16 bpp means five bits per channel, so a six-bit green mask of 0x07E0 has to be
      // announced with BI_BITFIELDS and explicit masks.
      h.biCompression = (b->fmt.bpp == 16 && b->fmt.masks[1] == 0x07E0) ? BI_BITFIELDS : BI_RGB;
      h.biSizeImage = static_cast<DWORD>(DibStride(b->width, b->fmt.bpp) * b->height);
      h.biClrUsed = 0;
      h.biClrImportant = 0;
      // The masks land right behind the header, so the caller's buffer needs room for three DWORDs
      // there.
      if (h.biCompression == BI_BITFIELDS)
        std::memcpy(reinterpret_cast<BYTE*>(bmi) + h.biSize, b->fmt.masks, sizeof(b->fmt.masks));
      return TRUE;
    }
    PixelFormat want;
    want.bpp = h.biBitCount;
    if (want.bpp != 1 && want.bpp != 4 && want.bpp != 8 && want.bpp != 16 && want.bpp != 24 && want.bpp != 32) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    BYTE* after = reinterpret_cast<BYTE*>(bmi) + h.biSize;
    if (want.bpp <= 8) {
      // At equal depth the bitmap's own table is handed out. The full 1 << bpp entries are written
      // whatever biClrUsed says, so an 8 bpp request needs room for 256 of them.
      want.colors = (b->fmt.bpp == want.bpp) ? b->fmt.colors : DefaultTable(want.bpp);
      if (usage == DIB_PAL_COLORS) {
        auto* idx = reinterpret_cast<WORD*>(after);
        for (std::size_t i = 0; i < want.colors.size(); ++i) idx[i] = static_cast<WORD>(i);
      } else {
        std::memcpy(after, want.colors.data(), want.colors.size() * sizeof(RGBQUAD));
      }
    } else if (h.biCompression == BI_BITFIELDS) {
      std::memcpy(want.masks, after, sizeof(want.masks));
      // Masks left at zero are replaced by the defaults and written back, so the caller learns
      // which layout the pixels have.
      if (!want.masks[0] && !want.masks[1] && !want.masks[2]) {
        DefaultMasks(want.bpp, want.masks);
        std::memcpy(after, want.masks, sizeof(want.masks));
      }
    } else {
      DefaultMasks(want.bpp, want.masks);
    }
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    int outH = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool outTopDown = h.biHeight < 0;
    // Has to precede DibStride, whose result is narrowed to int.
    if (!DibRowFits(h.biWidth, want.bpp)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    int stride = DibStride(h.biWidth, want.bpp);
    // Covers the whole image of outH rows, even when fewer lines are requested, and is capped at
    // what a DWORD holds.
    h.biSizeImage = static_cast<DWORD>(std::min<std::int64_t>(std::int64_t{stride} * outH, 0xFFFFFFFF));
    if (!bits) return TRUE;
    if (start >= static_cast<UINT>(outH)) return 0;
    UINT n = std::min<UINT>(lines, static_cast<UINT>(outH) - start);
    int w = std::min(h.biWidth, b->width);
    auto* out = static_cast<BYTE*>(bits);
    RowConverter conv(b->fmt, want);
    for (UINT i = 0; i < n; ++i) {
      int scan = static_cast<int>(start + i);             // scan index in the output
      // In a bottom-up image scans count from the bottom: with outH = 100, scan 0 is row 99. The
      // output offset uses i instead of scan, so the first requested scan lands at the start of
      // bits.
      int y = outTopDown ? scan : outH - 1 - scan;        // row from the top
      BYTE* dst = out + static_cast<std::ptrdiff_t>(i) * stride;
      // Clears the padding and the part of the image that lies outside the bitmap. Rows below the
      // bitmap stay zero but still count in the result.
      std::memset(dst, 0, static_cast<std::size_t>(stride));
      if (y < b->height) conv.Convert(b->Row(y), 0, dst, 0, w);
    }
    return static_cast<int>(n);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  try {
    Bitmap* b = GdiLookupAs<Bitmap>(hbm, OBJ_BITMAP);
    Dc* dc = DcFromHandle(hdc);
    PixelFormat f;
    // The order matters: FormatFromInfo rejects a null bmi before DibRowFits reads its width.
    if (!b || b->stock || !bits || !FormatFromInfo(bmi, usage, dc ? dc->st.palette : nullptr, f) ||
        !DibRowFits(bmi->bmiHeader.biWidth, f.bpp)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int inH = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool inTopDown = h.biHeight < 0;
    int stride = DibStride(h.biWidth, f.bpp);
    if (start >= static_cast<UINT>(inH)) return 0;
    UINT n = std::min<UINT>(lines, static_cast<UINT>(inH) - start);
    int w = std::min(h.biWidth, b->width);
    const auto* in = static_cast<const BYTE*>(bits);
    RowConverter conv(f, b->fmt);
    for (UINT i = 0; i < n; ++i) {
      int scan = static_cast<int>(start + i);
      // The image is aligned with the bitmap's top. If a bottom-up image of 100 rows goes into a
      // bitmap of 50, scans 0 to 49 map to rows 99 to 50 and are skipped, and scan 50 fills row
      // 49. Skipped scans are included in the returned count.
      int y = inTopDown ? scan : inH - 1 - scan;
      if (y < b->height) conv.Convert(in + static_cast<std::ptrdiff_t>(i) * stride, 0, b->Row(y), 0, w);
    }
    return static_cast<int>(n);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  Bitmap* b = SurfaceOf(hdc);
  if (!b || !b->dibSection || !b->fmt.Indexed() || !colors) return 0;
  if (start >= b->fmt.colors.size()) return 0;
  // Clips to the end of the table: start 250 and count 20 in a table of 256 give 6 entries.
  UINT n = std::min<UINT>(count, static_cast<UINT>(b->fmt.colors.size()) - start);
  std::memcpy(colors, b->fmt.colors.data() + start, n * sizeof(RGBQUAD));
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  Bitmap* b = SurfaceOf(hdc);
  if (!b || !b->dibSection || !b->fmt.Indexed() || !colors) return 0;
  if (start >= b->fmt.colors.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(b->fmt.colors.size()) - start);
  // Pixels store indices, so changing the table recolours what is already drawn without touching
  // the pixels.
  std::memcpy(b->fmt.colors.data() + start, colors, n * sizeof(RGBQUAD));
  for (UINT i = 0; i < n; ++i) b->fmt.colors[start + i].rgbReserved = 0;
  return n;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !dc->Surface()) return CLR_INVALID;
  POINT p = DcToDevicePoint(*dc, {x, y});
  Bitmap* b = dc->Surface();
  // The point is checked in device coordinates, after the mapping, because GetValue does no bounds
  // check of its own.
  if (p.x < 0 || p.y < 0 || p.x >= b->width || p.y >= b->height) return CLR_INVALID;
  if (dc->st.clip && !dc->st.clip->Contains(p.x, p.y)) return CLR_INVALID;
  return b->fmt.ToColor(b->GetValue(p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !dc->Surface()) return CLR_INVALID;
  POINT p = DcToDevicePoint(*dc, {x, y});
  Bitmap* b = dc->Surface();
  if (p.x < 0 || p.y < 0 || p.x >= b->width || p.y >= b->height) return CLR_INVALID;
  if (dc->st.clip && !dc->st.clip->Contains(p.x, p.y)) return CLR_INVALID;
  uint32_t v = b->fmt.FromColor(ResolveColor(*dc, color));
  b->SetValue(p.x, p.y, v);
  // Returns the colour that was stored, which may differ from the one requested: red 255 on a 16
  // bpp surface with five-bit channels comes back as 248.
  return b->fmt.ToColor(v);
}

// ToColor leaves the top byte zero, so no stored colour can be mistaken for CLR_INVALID.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF c = ResolveColor(*dc, color);
  Bitmap* b = dc->Surface();
  if (!b) return c;
  // Packing and unpacking the colour shows what SetPixel would store, without drawing.
  return b->fmt.ToColor(b->fmt.FromColor(c));
}

HPALETTE CreatePalette(const LOGPALETTE* pal) {
  try {
    if (!pal || pal->palVersion != 0x300 || pal->palNumEntries == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto p = std::make_unique<Palette>();
    // The entries are copied, so the caller may free its LOGPALETTE afterwards. The count is a
    // WORD, which is why Palette::Describe can report it as one without loss.
    p->entries.assign(pal->palPalEntry, pal->palPalEntry + pal->palNumEntries);
    return static_cast<HPALETTE>(GdiRegister(std::move(p)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

UINT GetPaletteEntries(HPALETTE hpal, UINT start, UINT count, LPPALETTEENTRY entries) {
  Palette* p = GdiLookupAs<Palette>(hpal, OBJ_PAL);
  if (!p) return 0;
  // A null buffer asks for the total number of entries, whatever start and count are.
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE hpal, UINT start, UINT count, const PALETTEENTRY* entries) {
  Palette* p = GdiLookupAs<Palette>(hpal, OBJ_PAL);
  // Stock palettes are shared and therefore refused, like the stock bitmap.
  if (!p || !entries || p->stock || start >= p->entries.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE hpal, COLORREF color) {
  Palette* p = GdiLookupAs<Palette>(hpal, OBJ_PAL);
  if (!p) return CLR_INVALID;
  // The top byte of a COLORREF can mark a palette reference; it is dropped, and the rest is
  // matched as plain RGB.
  return p->Nearest(color & 0xFFFFFF);
}
