// Brushes and pens.
#include "gdi/brush.h"

#include <cstring>

#include "platform/errors.h"

namespace qv::platform::gdi {

// A null out asks for the size needed, and a buffer that is too small gets 0 with nothing written.
// For pattern brushes the hatch field carries the bitmap handle or DIB address given at creation.
int Brush::Describe(int cb, void* out, bool) const {
  if (!out) return sizeof(LOGBRUSH);
  if (cb < static_cast<int>(sizeof(LOGBRUSH))) return 0;
  LOGBRUSH lb{style, color, hatch};
  std::memcpy(out, &lb, sizeof(lb));
  return sizeof(LOGBRUSH);
}

// Reports a LOGPEN or an EXTLOGPEN depending on which call made the pen. The LOGPEN gets
// createdStyle, because CreatePen may store a different style for drawing.
int Pen::Describe(int cb, void* out, bool) const {
  if (type == OBJ_PEN) {
    if (!out) return sizeof(LOGPEN);
    if (cb < static_cast<int>(sizeof(LOGPEN))) return 0;
    LOGPEN lp{createdStyle, {width, 0}, color};
    std::memcpy(out, &lp, sizeof(lp));
    return sizeof(LOGPEN);
  }
  // The size grows by one DWORD per user style entry, but never falls below the full structure,
  // which already declares one entry.
  int need = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + userStyle.size() * sizeof(DWORD));
  if (need < static_cast<int>(sizeof(EXTLOGPEN))) need = sizeof(EXTLOGPEN);
  if (!out) return need;
  if (cb < need) return 0;
  // Clears padding and the unused style entry, so the caller gets no stray bytes.
  std::memset(out, 0, static_cast<std::size_t>(need));
  auto* e = static_cast<EXTLOGPEN*>(out);
  e->elpPenStyle = style;
  e->elpWidth = static_cast<DWORD>(width);
  e->elpBrushStyle = brush.lbStyle;
  e->elpColor = brush.lbColor;
  e->elpHatch = brush.lbHatch;
  e->elpNumEntries = static_cast<DWORD>(userStyle.size());
  if (!userStyle.empty()) std::memcpy(e->elpStyleEntry, userStyle.data(), userStyle.size() * sizeof(DWORD));
  return need;
}

namespace {

// A pattern brush from a packed DIB (header, colour table, pixels).
std::unique_ptr<Brush> DibPatternBrush(const void* packed, UINT usage) {
  const auto* bmi = static_cast<const BITMAPINFO*>(packed);
  PixelFormat f;
  if (!packed || usage > DIB_PAL_COLORS || !FormatFromInfo(bmi, DIB_RGB_COLORS, nullptr, f)) return nullptr;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  auto br = std::make_unique<Brush>();
  br->style = BS_DIBPATTERNPT;
  br->color = usage;
  // Describe reports this address. The pixels are copied below, so the pattern does not point into
  // the caller's buffer.
  br->hatch = reinterpret_cast<ULONG_PTR>(packed);
  std::size_t tableBytes = 0;
  // With the plain 40-byte header, BI_BITFIELDS puts three DWORD colour masks between header and
  // pixels. Longer headers hold the masks themselves.
  if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) tableBytes = 12;
  if (f.bpp <= 8) {
    // A biClrUsed of zero means a full table. At 8 bits per pixel that is 256 entries: 1024 bytes
    // as RGBQUAD, or 512 as WORD palette indices.
    std::size_t n = h.biClrUsed ? h.biClrUsed : (std::size_t{1} << f.bpp);
    tableBytes = n * (usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
    if (usage == DIB_PAL_COLORS) {
      const auto* idx = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(packed) + h.biSize);
      br->palIndices.assign(idx, idx + n);
    }
  }
  br->pattern = MakeBitmap(h.biWidth, height, f, true);
  if (!br->pattern) return nullptr;
  const BYTE* pix = reinterpret_cast<const BYTE*>(packed) + h.biSize + tableBytes;
  int stride = DibStride(h.biWidth, f.bpp);
  for (int y = 0; y < height; ++y) {
    // Pattern row 0 is the top of the image. In a bottom-up DIB of height 8 it comes from stored
    // row 7.
    int src = h.biHeight < 0 ? y : height - 1 - y;
    std::memcpy(br->pattern->Row(y), pix + static_cast<std::ptrdiff_t>(src) * stride, static_cast<std::size_t>(stride));
  }
  return br;
}

}  // namespace

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

namespace {
template <typename T>
auto Register(std::unique_ptr<T> o) {
  return GdiRegister(std::move(o));
}
}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
  // A negative style turns into a huge unsigned value here, so the upper limit check in
  // CreateBrushIndirect refuses it too.
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(style)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  try {
    Bitmap* b = GdiLookupAs<Bitmap>(hbm, OBJ_BITMAP);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    auto br = std::make_unique<Brush>();
    br->style = BS_PATTERN;
    br->hatch = reinterpret_cast<ULONG_PTR>(hbm);
    // The brush keeps a copy: the bitmap may be deleted while the brush lives.
    br->pattern = MakeBitmap(b->width, b->height, b->fmt, true);
    if (!br->pattern) return nullptr;
    // Copying through Row on both sides keeps the picture upright whichever way each bitmap stores
    // its rows.
    for (int y = 0; y < b->height; ++y)
      std::memcpy(br->pattern->Row(y), b->Row(y), static_cast<std::size_t>(b->stride));
    // A monochrome device bitmap takes the DC's text and background colours.
    br->monoPattern = b->fmt.bpp == 1 && !b->dibSection;
    return static_cast<HBRUSH>(Register(std::move(br)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  try {
    auto br = DibPatternBrush(packed, usage);
    if (!br) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return static_cast<HBRUSH>(Register(std::move(br)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Solid and hatched brushes are built here. For the pattern styles lbHatch is not a hatch number
// but a bitmap handle or a pointer to a packed DIB, and the matching create call takes over.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  try {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
      case BS_SOLID:
      case BS_NULL:
      case BS_HATCHED: {
        if (lb->lbStyle == BS_HATCHED && lb->lbHatch > static_cast<ULONG_PTR>(HS_DIAGCROSS)) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return nullptr;
        }
        auto br = std::make_unique<Brush>();
        br->style = lb->lbStyle;
        // Fields that have no meaning for the style are zeroed, so Describe does not hand back
        // leftover caller values.
        br->color = lb->lbStyle == BS_NULL ? 0 : lb->lbColor;
        br->hatch = lb->lbStyle == BS_HATCHED ? lb->lbHatch : 0;
        return static_cast<HBRUSH>(Register(std::move(br)));
      }
      case BS_PATTERN:
      case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
      case BS_DIBPATTERNPT:
      case BS_DIBPATTERN8X8:
        // For DIB patterns the low word of lbColor holds the colour table usage, not a colour.
        return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor & 0xFFFF);
      default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  try {
    DWORD kind = static_cast<DWORD>(style) & PS_STYLE_MASK;
    // The second test refuses type, end cap and join bits, which belong to ExtCreatePen. It also
    // refuses negative styles, whose high bits are set.
    if (kind > PS_INSIDEFRAME || (static_cast<DWORD>(style) & ~PS_STYLE_MASK)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto p = std::make_unique<Pen>(OBJ_PEN);
    // Keeps the style as requested, since the drawing style may differ. A PS_DASH pen of width 3
    // is drawn as a solid geometric pen but still described as PS_DASH.
    p->createdStyle = static_cast<DWORD>(style);
    p->width = width < 0 ? 0 : width;
    p->color = color;
    p->brush = {BS_SOLID, color, 0};
    // Wider than one pixel: a geometric pen with round ends and joins, always solid (GDI
    // draws dashed styles only at width 1).
    if (p->width > 1) p->style = PS_GEOMETRIC | PS_ENDCAP_ROUND | PS_JOIN_ROUND | (kind == PS_NULL ? PS_NULL : kind == PS_INSIDEFRAME ? PS_INSIDEFRAME : PS_SOLID);
    else p->style = kind;
    return static_cast<HPEN>(Register(std::move(p)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  // lopnWidth is a POINT of which only x is the width.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

// Checks the whole combination of style, width, brush and style entries before creating anything,
// so a refused call leaves nothing to clean up.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD count, const DWORD* styles) {
  try {
    if (!lb) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    DWORD kind = style & PS_STYLE_MASK;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (kind > PS_ALTERNATE || (style & PS_TYPE_MASK) > PS_GEOMETRIC ||
        (style & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)) != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Cosmetic pens must be one unit wide and use a solid brush.
    if (!geometric && (width != 1 || lb->lbStyle != BS_SOLID)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // A user style needs 1 to 16 entries. With any other style, passing a count or an array is an
    // error.
    if (kind == PS_USERSTYLE) {
      if (count == 0 || count > 16 || !styles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
    } else if (count != 0 || styles) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // PS_ALTERNATE is accepted for cosmetic pens only.
    if (kind == PS_ALTERNATE && geometric) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto p = std::make_unique<Pen>(OBJ_EXTPEN);
    p->style = style;
    p->createdStyle = style;
    // Capped at 134,217,727, so a huge DWORD cannot turn into a negative int.
    p->width = static_cast<int>(width > 0x7FFFFFF ? 0x7FFFFFF : width);
    p->brush = *lb;
    p->color = lb->lbColor;
    if (kind == PS_USERSTYLE) p->userStyle.assign(styles, styles + count);
    if (geometric && lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL) {
      // Going through CreateBrushIndirect reuses its checks and pattern copying. If it fails, its
      // error code stands and the unfinished pen is freed by its unique_ptr.
      HBRUSH hb = CreateBrushIndirect(lb);
      if (!hb) return nullptr;
      // The pen owns its own copy of the brush.
      Brush* b = GdiLookupAs<Brush>(hb, OBJ_BRUSH);
      auto copy = std::make_shared<Brush>();
      copy->style = b->style;
      copy->color = b->color;
      copy->hatch = b->hatch;
      copy->monoPattern = b->monoPattern;
      copy->palIndices = b->palIndices;
      // The pattern can be moved out because the temporary brush is deleted next. Everything
      // needed from b must be taken before DeleteObject.
      copy->pattern = std::move(b->pattern);
      DeleteObject(hb);
      p->patternBrush = std::move(copy);
    }
    // A null brush makes the pen invisible, so the line kind becomes PS_NULL while type, cap and
    // join bits stay. createdStyle keeps the caller's value.
    if (lb->lbStyle == BS_NULL) p->style = (p->style & ~PS_STYLE_MASK) | PS_NULL;
    return static_cast<HPEN>(Register(std::move(p)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}
