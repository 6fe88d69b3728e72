/*
 * Turns a LOGBRUSH into a GDI brush on first request and builds the packed DIB patterns that
 * hatches, greys and dithers need. GetHandle returns a cached handle or goes through Create, which
 * needs a target bitmap and picks the plain or the dithered route by looking the colour up in the
 * target's colour table. The pattern builders share patternDib_ and rewrite logBrush_ to describe
 * it, so the original colour and style must be read before a pattern is created. The brush owns
 * its handles and the pattern memory; the job and the target bitmap are borrowed.
 */
#include "objects/ObjBrush.h"

#include <cstring>

#include "CApiPrintJob.h"
#include "CApiRender.h"
#include "draw_records.h"
#include "objects/ObjBitmap.h"
#include "objects/PatternTables.h"
#include "platform/memory.h"

namespace {

// Colour-table entries that follow a header. A biClrUsed of 0 means the full table, so 4 bits give
// 16 entries; a count of 1000 is cut to 256, and depths above 8 have no table.
DWORD EntryCountOf(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  DWORD n = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
  return n > 256 ? 256 : n;
}

// Bytes per DIB row, rounded up to a multiple of four: 33 pixels at 1 bit give (33 + 31) / 32 = 2
// words, so 8 bytes. The 64-bit arguments keep the product from overflowing before the division.
DWORD Stride(int64_t width, int64_t bits) {
  return static_cast<DWORD>(((width * bits + 31) / 32) * 4);
}

// Copies `bits` bits from src (starting at bit srcBit) to dst at dstBit, most significant first.
void CopyBits(const BYTE* src, uint64_t srcBit, BYTE* dst, uint64_t dstBit, uint64_t bits) {
  // Going bit by bit lets a copy start in the middle of a byte and leaves the neighbouring bits of
  // dst as they were.
  for (uint64_t i = 0; i < bits; ++i) {
    const uint64_t s = srcBit + i, d = dstBit + i;
    const bool on = (src[s >> 3] >> (7 - (s & 7))) & 1;
    if (on) {
      dst[d >> 3] |= static_cast<BYTE>(0x80 >> (d & 7));
    } else {
      dst[d >> 3] &= static_cast<BYTE>(~(0x80 >> (d & 7)));
    }
  }
}

}  // namespace

// The weights add up to 16, so the result stays within 0 to 255: white gives 255, pure red 5 * 255
// / 16 = 79.
int CObjBrush::GrayOf(COLORREF color) {
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return (5 * r + 9 * g + 2 * b) / 16;
}

CObjBrush::CObjBrush(CApiPrintJob* pJob) : job_(pJob) {}

CObjBrush::~CObjBrush() {
  DeleteHandles();
  FreePatternDib();
}

// Both handles may exist at once, but one handle must never sit in both fields, or it would be
// deleted twice.
void CObjBrush::DeleteHandles() {
  if (brush_) DeleteObject(brush_);
  if (patternBrush_) DeleteObject(patternBrush_);
  brush_ = nullptr;
  patternBrush_ = nullptr;
}

// logBrush_.lbHatch may still hold the freed address afterwards; CreateNormal refuses DIB styles
// without a pattern and otherwise sets the field anew before GDI sees it.
void CObjBrush::FreePatternDib() {
  if (patternDib_) GlobalFree(patternDib_);
  patternDib_ = nullptr;
}

// The cast works because the memory is allocated with GPTR: for fixed global memory the handle is
// itself the address, so no GlobalLock is needed.
BITMAPINFOHEADER* CObjBrush::PatternHeader() const {
  return static_cast<BITMAPINFOHEADER*>(patternDib_);
}

// Only the byte-order flag survives in flags_; job_ and logBrush_ also stay as they are. Dropping
// FLAG_REALIZED lets the pattern builders run again, and dropping the palette flags forces a new
// colour search.
void CObjBrush::Reset() {
  DeleteHandles();
  FreePatternDib();
  colorKey_ = 0;
  foreValue_ = 0;
  backColor_ = 0;
  target_ = nullptr;
  targetKey_ = 0;
  bandReference_ = 0;
  flags_ &= FLAG_BGR;
  patternWidth_ = 8;
  patternHeight_ = 8;
  origin_ = {0, 0};
}

HBRUSH CObjBrush::GetHandle() {
  if (brush_) return brush_;
  if (patternBrush_) return patternBrush_;
  return Create();
}

// Only a solid colour missing from the target's colour table is dithered; other styles and
// matching colours go to GDI directly.
HBRUSH CObjBrush::Create() {
  if (!target_) return nullptr;
  if (logBrush_.lbStyle != BS_SOLID || IsColorInPalette()) return CreateNormal();
  return CreateHalftone();
}

HBRUSH CObjBrush::CreateNormal() {
  const UINT style = logBrush_.lbStyle;
  if (style == BS_DIBPATTERN || style == BS_DIBPATTERNPT || style == BS_DIBPATTERN8X8) {
    if (!patternDib_) return nullptr;
    logBrush_.lbHatch = reinterpret_cast<ULONG_PTR>(patternDib_);
  } else if (style == BS_HATCHED) {
    // On success logBrush_ has become a DIB pattern by the next statement. If the conversion is
    // refused, the style is still BS_HATCHED and GDI draws its own hatch.
    HatchToPattern(patternWidth_, patternHeight_, true, 1, 1);
  }
  brush_ = CreateBrushIndirect(&logBrush_);
  if (!brush_) return nullptr;
  flags_ |= FLAG_REALIZED;
  return brush_;
}

HBRUSH CObjBrush::CreateHalftone() {
  BITMAPINFO* info = target_ ? target_->GetBitmapInfo() : nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& th = info->bmiHeader;
  const int depth = th.biBitCount * th.biPlanes;
  // Deeper targets have no colour table to dither with. The plain brush moves from brush_ to
  // patternBrush_, which keeps a single owner for the handle.
  if (depth >= 9) {
    HBRUSH h = CreateNormal();
    patternBrush_ = h;
    brush_ = nullptr;
    return h;
  }
  // The dither writes eight rows of one byte: a smaller cell is refused.
  if (patternHeight_ < 8 || patternWidth_ <= 0 || depth <= 0) return nullptr;
  const DWORD n = 1u << depth;
  const DWORD stride = Stride(patternWidth_, depth);
  FreePatternDib();
  // Header, colour table and rows lie in one block, as a packed DIB requires. The default 8 x 8
  // cell at 1 bit takes 40 + 2 * 4 + 8 * 4 = 80 bytes.
  const SIZE_T size = static_cast<SIZE_T>(stride) * patternHeight_ + 4 * n + 40;
  patternDib_ = GlobalAlloc(GPTR, size);
  if (!patternDib_) return nullptr;
  auto* h = PatternHeader();
  h->biSize = 40;
  h->biWidth = patternWidth_;
  h->biHeight = patternHeight_;
  h->biPlanes = th.biPlanes;
  h->biBitCount = th.biBitCount;
  h->biCompression = BI_RGB;
  h->biSizeImage = stride * static_cast<DWORD>(patternHeight_);
  h->biClrUsed = n;
  std::memcpy(reinterpret_cast<BYTE*>(h) + 40, target_->GetColorTable(), 4 * n);
  BYTE* pixels = reinterpret_cast<BYTE*>(h) + 40 + 4 * n;
  const int grey = GrayOf(logBrush_.lbColor);
  for (int i = 0; i < 8; ++i) {
    BYTE row = 0;
    for (int j = 0; j < 8; ++j) {
      // A brighter colour passes more thresholds and so sets more bits.
      if (grey >= qv::objects::kHalftone8[i][j]) row |= static_cast<BYTE>(1u << j);
    }
    pixels[static_cast<size_t>(i) * stride] = row;
  }
  patternBrush_ = CreateDIBPatternBrushPt(patternDib_, target_->GetColorUsage());
  if (!patternBrush_) return nullptr;
  flags_ |= FLAG_REALIZED;
  // The brush now counts as a pattern, so IsSolid turns false and the solid colour is gone. The
  // zero lbColor tells GetPatternBits that the table has 4-byte entries.
  logBrush_ = {BS_DIBPATTERNPT, 0, reinterpret_cast<ULONG_PTR>(patternDib_)};
  return patternBrush_;
}

// Hands out the live structure: writing through it neither drops a handle already created nor
// clears the cached palette answer.
LOGBRUSH* CObjBrush::GetLogBrush() { return &logBrush_; }
// The value is only kept for GetForeColor; the pattern builders take their foreground from
// logBrush_.lbColor.
void CObjBrush::SetForeColor(DWORD value) { foreValue_ = value; }
void CObjBrush::SetBackColor(COLORREF color) { backColor_ = color; }
DWORD CObjBrush::GetForeColor() { return foreValue_; }
COLORREF CObjBrush::GetBackColor() { return backColor_; }
bool CObjBrush::IsRealized() { return (flags_ & FLAG_REALIZED) != 0; }

// The first answer is cached until Reset or a copy from another brush clears it, or
// SetColorInPalette replaces it. Patterns, a missing target and targets above 8 bits count as
// matching, which keeps them off the dither route.
bool CObjBrush::IsColorInPalette() {
  if (flags_ & FLAG_PALETTE_CACHED) return (flags_ & FLAG_IN_PALETTE) != 0;
  flags_ |= FLAG_PALETTE_CACHED;
  BITMAPINFO* info = target_ ? target_->GetBitmapInfo() : nullptr;
  if (logBrush_.lbStyle == BS_SOLID && info && info->bmiHeader.biBitCount <= 8) {
    const DWORD n = EntryCountOf(info->bmiHeader);
    const RGBQUAD* table = target_->GetColorTable();
    const COLORREF c = logBrush_.lbColor;
    bool found = false;
    for (DWORD i = 0; i < n && !found; ++i) {
      // Only an exact match counts. The components are compared one by one because COLORREF has
      // red in its low byte while RGBQUAD starts with blue.
      found = table[i].rgbRed == (c & 0xFF) && table[i].rgbGreen == ((c >> 8) & 0xFF) &&
              table[i].rgbBlue == ((c >> 16) & 0xFF);
    }
    if (!found) {
      flags_ &= ~FLAG_IN_PALETTE;
      return false;
    }
  }
  flags_ |= FLAG_IN_PALETTE;
  return true;
}

bool CObjBrush::IsHatched() { return logBrush_.lbStyle == BS_HATCHED; }
bool CObjBrush::IsSolid() { return logBrush_.lbStyle == BS_SOLID; }
bool CObjBrush::IsSpecialColor() { return colorKey_ > 0xFFFFFF; }
bool CObjBrush::IsScaledPattern() { return (flags_ & FLAG_SCALED) != 0; }
// Stores the cell for later use without checking it: CreateHalftone refuses fewer than eight rows,
// and HatchToPattern accepts only a square.
void CObjBrush::SetPatternSize(LONG width, LONG height) {
  patternWidth_ = width;
  patternHeight_ = height;
}
uint64_t CObjBrush::TargetKeyOf(CApiObjBitmap* bitmap) {
  if (!bitmap) return 0;
  if (const auto* own = dynamic_cast<const CObjBitmap*>(bitmap)) return own->GetGeneration();
  // Other implementations (test doubles) have no generation: their address stands in, with the
  // top bit set so that it never equals a generation.
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bitmap)) | (uint64_t{1} << 63);
}

// The key is taken while the bitmap is at hand, so GetTargetKey never has to touch the borrowed
// pointer.
void CObjBrush::SetPatternBitmap(CApiObjBitmap* pBitmap) {
  target_ = pBitmap;
  targetKey_ = TargetKeyOf(pBitmap);
}
CApiObjBitmap* CObjBrush::GetPatternBitmap() { return target_; }

// Null also for patterns above 8 bits, whose biClrUsed is 0.
void* CObjBrush::GetPatternColors() {
  auto* h = PatternHeader();
  if (!h || h->biClrUsed == 0) return nullptr;
  return reinterpret_cast<BYTE*>(h) + h->biSize;
}

void* CObjBrush::GetPatternBits() {
  auto* h = PatternHeader();
  if (!h) return nullptr;
  // For a DIB pattern lbColor holds the colour usage: non-zero means 2-byte palette indexes, zero
  // means 4-byte colours. A 1-bit pattern's pixels thus start at 40 + 4 = 44 or at 40 + 8 = 48,
  // and logBrush_ must describe the pattern before this is called.
  const DWORD entry = logBrush_.lbColor ? 2 : 4;
  return reinterpret_cast<BYTE*>(h) + h->biSize + entry * h->biClrUsed;
}

void CObjBrush::SetOrigin(LONG x, LONG y) {
  origin_ = {x, y};
  if (brush_) UnrealizeObject(brush_);
  if (patternBrush_) UnrealizeObject(patternBrush_);
}

POINT* CObjBrush::GetOrigin() { return &origin_; }

void CObjBrush::MoveToBand(LONG y) {
  // Moves the origin by the distance from the previous band, so calls do not add up: from y = 5,
  // bands 100 and then 300 give 105 and 305, and repeating a band changes nothing.
  origin_.y += y - bandReference_;
  bandReference_ = y;
  if (brush_) UnrealizeObject(brush_);
  if (patternBrush_) UnrealizeObject(patternBrush_);
}

// Copies the description, not the GDI objects; GetHandle creates those later. This brush's own
// handles and pattern go first, even when pOther is null, of another class or this brush itself.
CApiObjBrush* CObjBrush::CopyFrom(CApiObjBrush* pOther) {
  auto* other = dynamic_cast<CObjBrush*>(pOther);
  DeleteHandles();
  FreePatternDib();
  if (!other || other == this) return this;
  colorKey_ = other->colorKey_;
  backColor_ = other->backColor_;
  target_ = other->target_;
  targetKey_ = other->targetKey_;
  logBrush_ = other->logBrush_;
  patternWidth_ = other->patternWidth_;
  patternHeight_ = other->patternHeight_;
  origin_ = other->origin_;
  bandReference_ = 0;
  flags_ &= ~(FLAG_PALETTE_CACHED | FLAG_IN_PALETTE);
  // A copied DIB-pattern LOGBRUSH must not point at the other brush's pattern.
  if (logBrush_.lbStyle == BS_DIBPATTERN || logBrush_.lbStyle == BS_DIBPATTERNPT ||
      logBrush_.lbStyle == BS_DIBPATTERN8X8) {
    // Until a new pattern is built, CreateNormal returns null for such a brush.
    logBrush_.lbHatch = 0;
  }
  return this;
}

void* CObjBrush::GetPatternDib() { return patternDib_; }

void* CObjBrush::CreatePatternDib(LONG width, LONG height, WORD bitsPerPixel, WORD planes,
                                  UINT colorUsage) {
  // An existing pattern is returned as it is and the arguments are ignored; Reset makes room for a
  // new one.
  if (patternDib_) return patternDib_;
  if (width <= 0 || height <= 0 || width > 0x10000 || height > 0x10000) return nullptr;
  // The pattern's size follows from its depth: only a DIB's, on one plane.
  if (planes != 1 || !IsDibDepth(bitsPerPixel)) return nullptr;
  const int64_t depth = static_cast<int64_t>(bitsPerPixel) * planes;
  const DWORD n = depth <= 8 ? (1u << depth) : 0;
  const DWORD stride = Stride(width, depth);
  // For 10 x 4 pixels at 4 bits with 4-byte entries: 16 * 4 + 8 * 4 + 40 = 136 bytes.
  const SIZE_T size = (colorUsage ? 2 : 4) * n + static_cast<SIZE_T>(stride) * height + 40;
  patternDib_ = GlobalAlloc(GPTR, size);
  if (!patternDib_) return nullptr;
  auto* h = PatternHeader();
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = planes;
  h->biBitCount = bitsPerPixel;
  h->biCompression = BI_RGB;
  h->biSizeImage = stride * static_cast<DWORD>(height);
  h->biClrUsed = n;
  // Replaces style, colour and hatch together, so callers save what they still need beforehand.
  logBrush_ = {BS_DIBPATTERNPT, colorUsage, reinterpret_cast<ULONG_PTR>(patternDib_)};
  return patternDib_;
}

bool CObjBrush::HatchToPattern(LONG width, LONG height, bool bHalftone, LONG xRepeat,
                               LONG yRepeat) {
  if (logBrush_.lbStyle != BS_HATCHED || logBrush_.lbHatch > 5 || (flags_ & FLAG_REALIZED)) {
    return false;
  }
  // The hatch is drawn on a square grid of the given width.
  if (width <= 0 || width != height || width > 4096) return false;
  // Hatch number and colour are read now because CreatePatternDib overwrites logBrush_.
  const int hatch = static_cast<int>(logBrush_.lbHatch);
  const COLORREF fore = logBrush_.lbColor;
  // The flags keep the hatch number once the style has changed: hatch 5 is stored as 5 << 9 =
  // 0xA00.
  flags_ = (flags_ & ~FLAG_HATCH_MASK) | FLAG_FROM_HATCH |
           (static_cast<DWORD>(hatch) << FLAG_HATCH_SHIFT);
  if (!CreatePatternDib(width, height, 1, 1, DIB_RGB_COLORS)) return false;
  auto* h = PatternHeader();
  auto* entries = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(h) + 40);
  // With FLAG_BGR, red 0x0000FF becomes 0xFF0000, the RGBQUAD layout; without it the COLORREF
  // order is written unchanged.
  auto asEntry = [this](COLORREF c) -> DWORD {
    if (!(flags_ & FLAG_BGR)) return c;
    const DWORD r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return b | (g << 8) | (r << 16);
  };
  entries[0] = asEntry(fore);
  entries[1] = asEntry(backColor_);
  patternWidth_ = width;
  patternHeight_ = height;
  BYTE* pixels = reinterpret_cast<BYTE*>(h) + 40 + 8;
  // All bits set means entry 1, the background, everywhere; clearing a bit then inks that pixel
  // with entry 0.
  std::memset(pixels, 0xFF, h->biSizeImage);
  const int s = width;
  const DWORD stride = Stride(s, 1);
  // g is the line thickness, t half of it and m the middle. For s = 32 they are 6, 3 and 16, so a
  // horizontal line covers rows 13 to 19; for s = 8 they are 1, 0 and 4, which leaves row 4 alone.
  const int g = (3 * s) / 16, t = g / 2, m = s / 2;
  auto clear = [&](int r, int c) {
    pixels[static_cast<size_t>(r) * stride + (c >> 3)] &= static_cast<BYTE>(~(0x80 >> (c & 7)));
  };
  const bool horizontal = hatch == HS_HORIZONTAL || hatch == HS_CROSS;
  const bool vertical = hatch == HS_VERTICAL || hatch == HS_CROSS;
  const bool fdiag = hatch == HS_FDIAGONAL || hatch == HS_DIAGCROSS;
  const bool bdiag = hatch == HS_BDIAGONAL || hatch == HS_DIAGCROSS;
  for (int r = 0; r < s; ++r) {
    for (int c = 0; c < s; ++c) {
      bool ink = false;
      if (horizontal && r >= m - t && r <= m + t) ink = true;
      if (vertical && c >= m - t && c <= m + t) ink = true;
      // The remainder by s wraps the diagonals at the cell's edge, so they continue in the next
      // tile. With s = 8 this inks the pixels where c + r is 7 modulo 8, and the next test those
      // where c equals r.
      if (fdiag && (c + r + s - t) % s > s - g - 1) ink = true;
      if (bdiag && ((t + c + s - r) % s + s) % s < g) ink = true;
      if (ink) clear(r, c);
    }
  }
  // This can free and replace patternDib_, so h, entries and pixels must not be used after it.
  if (bHalftone) ScaleAndHalftonePatt(1, 1, xRepeat, yRepeat);
  flags_ |= FLAG_REALIZED;
  return true;
}

bool CObjBrush::MakeGrayPattern(LONG width, LONG height, WORD planes, WORD bitsPerPixel,
                                UINT colorUsage) {
  if (logBrush_.lbStyle != BS_SOLID || (flags_ & FLAG_REALIZED)) return false;
  // The threshold table has 256 entries and one bit per pixel is written.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > 256 ||
      static_cast<int>(planes) * bitsPerPixel != 1) {
    return false;
  }
  const COLORREF color = logBrush_.lbColor;
  if (!CreatePatternDib(width, height, bitsPerPixel, planes, colorUsage)) return false;
  auto* h = PatternHeader();
  auto* entries = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(h) + 40);
  // Pixels that reach their threshold get entry 1. The COLORREFs are compared as plain numbers, so
  // blue, in the high byte, decides first: 0x010000 is above 0x00FFFF.
  if (color < backColor_) {
    entries[0] = 0xFFFFFF;
    entries[1] = 0;
  } else if (color > backColor_) {
    entries[0] = 0;
    entries[1] = 0xFFFFFF;
  } else {
    entries[0] = color;
    entries[1] = backColor_;
  }
  patternWidth_ = width;
  patternHeight_ = height;
  const DWORD entryBytes = colorUsage ? 2 : 4;
  BYTE* pixels = reinterpret_cast<BYTE*>(h) + 40 + entryBytes * h->biClrUsed;
  std::memset(pixels, 0, h->biSizeImage);
  const int level = qv::objects::GrayToneCurve()[GrayOf(color)];
  const DWORD stride = Stride(width, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The table is read in sequence for the cell's own width: an 8 x 8 cell uses its first 64
      // entries, a 16 x 16 cell all 256.
      if (level >= qv::objects::kGrayThreshold[y * width + x]) {
        pixels[static_cast<size_t>(y) * stride + (x >> 3)] |= static_cast<BYTE>(0x80 >> (x & 7));
      }
    }
  }
  flags_ |= FLAG_REALIZED;
  return true;
}

// Tiles the pattern into a source bitmap, lets the job's renderer stretch it into one of the
// target's depth, and packs the result as the new pattern. It does nothing for a plain colour key,
// without a pattern, or for a scale or repeat below 1.
void CObjBrush::ScaleAndHalftonePatt(FLOAT xScale, FLOAT yScale, LONG xRepeat, LONG yRepeat) {
  if (!IsSpecialColor() || !patternDib_ || xScale < 1 || yScale < 1 || xRepeat < 1 ||
      yRepeat < 1) {
    return;
  }
  CApiRender* render = job_ ? job_->GetRender() : nullptr;
  // From here on the old handles are gone even if a later step gives up; GetHandle then has to
  // create one again.
  DeleteHandles();
  BITMAPINFO* targetInfo = target_ ? target_->GetBitmapInfo() : nullptr;
  if (!render || !targetInfo) return;
  const BITMAPINFOHEADER pattern = *PatternHeader();
  const BITMAPINFOHEADER& th = targetInfo->bmiHeader;
  const int64_t srcW = static_cast<int64_t>(xRepeat) * pattern.biWidth;
  const int64_t srcH = static_cast<int64_t>(yRepeat) * pattern.biHeight;
  // Scales lose their fraction, so 2.9 acts as 2. An 8-pixel pattern repeated 4 times at scale 2
  // gives srcW = 32 and dstW = 64. As scales are at least 1, the limit on the destination bounds
  // the source too.
  const int64_t dstW = static_cast<int64_t>(xScale) * srcW;
  const int64_t dstH = static_cast<int64_t>(yScale) * srcH;
  if (pattern.biWidth <= 0 || pattern.biHeight <= 0 || dstW > 0x4000 || dstH > 0x4000) return;
  CApiObjBitmap* src = job_->NewBitmap(false);
  CApiObjBitmap* dst = job_->NewBitmap(false);
  // Both temporary bitmaps belong to this call and are deleted on every return path.
  struct Cleanup {
    CApiObjBitmap* a;
    CApiObjBitmap* b;
    ~Cleanup() {
      delete a;
      delete b;
    }
  } cleanup{src, dst};
  if (!src || !dst) return;
  src->SetFormat(static_cast<LONG>(srcW), static_cast<LONG>(srcH), pattern.biBitCount, 1);
  dst->SetFormat(static_cast<LONG>(dstW), static_cast<LONG>(dstH), th.biBitCount, 1);
  const DWORD patternEntries = EntryCountOf(pattern);
  if (pattern.biBitCount <= 8) {
    std::memcpy(src->GetColorTable(), reinterpret_cast<BYTE*>(patternDib_) + 40,
                4 * patternEntries);
    src->GetBitmapInfo()->bmiHeader.biClrUsed = patternEntries;
  }
  const DWORD targetEntries = EntryCountOf(th);
  if (th.biBitCount <= 8) {
    std::memcpy(dst->GetColorTable(), target_->GetColorTable(), 4 * targetEntries);
    dst->GetBitmapInfo()->bmiHeader.biClrUsed = targetEntries;
  }
  if (!src->CreateDIB(nullptr) || !dst->CreateDIB(nullptr)) return;
  const BYTE* patternBits = static_cast<const BYTE*>(GetPatternBits());
  BYTE* srcBits = static_cast<BYTE*>(src->GetBits());
  const DWORD patternStride = Stride(pattern.biWidth, pattern.biBitCount);
  const DWORD srcStride = static_cast<DWORD>(src->GetStride());
  if (xRepeat == 1 && yRepeat == 1) {
    std::memcpy(srcBits, patternBits, patternStride * static_cast<DWORD>(pattern.biHeight));
  } else {
    // Copies are placed side by side by bit offset, since a row need not end on a byte: the second
    // copy of a 12-pixel 1-bit row starts at bit 12. The finished block of rows is then repeated
    // whole for yRepeat.
    const uint64_t rowBits = static_cast<uint64_t>(pattern.biWidth) * pattern.biBitCount;
    for (LONG r = 0; r < pattern.biHeight; ++r) {
      for (LONG k = 0; k < xRepeat; ++k) {
        CopyBits(patternBits + static_cast<size_t>(r) * patternStride, 0,
                 srcBits + static_cast<size_t>(r) * srcStride, rowBits * k, rowBits);
      }
    }
    const size_t block = static_cast<size_t>(srcStride) * pattern.biHeight;
    for (LONG k = 1; k < yRepeat; ++k) std::memcpy(srcBits + block * k, srcBits, block);
  }
  DRAW_STRETCHBLT record{};
  record.pSource = src;
  record.pBitmap = dst;
  record.cxSrc = static_cast<LONG>(srcW);
  record.cySrc = static_cast<LONG>(srcH);
  record.cxDst = static_cast<LONG>(dstW);
  record.cyDst = static_cast<LONG>(dstH);
  record.iMode = 1;
  record.dwRop = ROP_SRCCOPY;
  render->RenderStretchBlt(&record, 0);
  // The old pattern may go only now, after its pixels have been copied into src. If the next
  // allocation fails, the brush is left without a pattern.
  FreePatternDib();
  const BITMAPINFOHEADER& dh = dst->GetBitmapInfo()->bmiHeader;
  const DWORD k = th.biBitCount <= 8 ? targetEntries : 0;
  patternDib_ = GlobalAlloc(GPTR, static_cast<SIZE_T>(dst->GetStride()) * dh.biHeight + 4 * k + 40);
  if (!patternDib_) return;
  auto* h = PatternHeader();
  h->biSize = 40;
  h->biBitCount = dh.biBitCount;
  h->biPlanes = dh.biPlanes;
  h->biWidth = dh.biWidth;
  h->biHeight = dh.biHeight;
  h->biSizeImage = dh.biSizeImage;
  h->biCompression = th.biCompression;
  h->biClrUsed = k;
  std::memcpy(reinterpret_cast<BYTE*>(h) + 40, target_->GetColorTable(), 4 * k);
  logBrush_.lbColor = 0;  // GetPatternBits counts 4-byte entries for the new DIB
  std::memcpy(GetPatternBits(), dst->GetBits(), dh.biSizeImage);
  patternBrush_ = CreateDIBPatternBrushPt(patternDib_, target_->GetColorUsage());
  if (patternBrush_) {
    flags_ |= FLAG_REALIZED | FLAG_SCALED;
    logBrush_ = {BS_DIBPATTERNPT, 0, reinterpret_cast<ULONG_PTR>(patternDib_)};
  }
}

// Affects only colour tables that HatchToPattern writes later; an existing pattern keeps its
// order.
void CObjBrush::SetBgrOrder(bool bBgr) {
  if (bBgr) {
    flags_ |= FLAG_BGR;
  } else {
    flags_ &= ~FLAG_BGR;
  }
}

// Stays true after the conversion has changed the style, when IsHatched no longer does.
bool CObjBrush::IsHatchPattern() { return (flags_ & FLAG_FROM_HATCH) != 0; }

// Overrides the search in IsColorInPalette: false sends a solid brush to the dither route, true to
// the plain one. A handle already created is not affected.
void CObjBrush::SetColorInPalette(bool bInPalette) {
  flags_ |= FLAG_PALETTE_CACHED;
  if (bInPalette) {
    flags_ |= FLAG_IN_PALETTE;
  } else {
    flags_ &= ~FLAG_IN_PALETTE;
  }
}
