/*
 * Carries out pixel copies between device surfaces and the rectangle drawing built on them. The
 * public calls turn their arguments into a BlitArgs in device pixels, with a source bitmap and a
 * converter where the operation needs a source, and RunBlit does the drawing. RunBlit makes
 * extents positive, clips the destination, maps destination columns to source columns, then builds
 * one converted source line per row and combines it with brush and destination over the visible
 * spans. Calls on caller-supplied DIB bits wrap them in a temporary bitmap view first. FillRect
 * goes through a Painter instead, and the frame and edge calls are made of thin FillRect strips.
 */
#include "gdi/blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/pixels.h"
#include "platform/errors.h"

namespace qv::platform::gdi {

namespace {

// Source index of destination pixel i (0 <= i < d) when d pixels show s source pixels.
inline int Sample(int i, int d, int s) {
  // Takes the source pixel under the centre of destination pixel i. With d = 2 and s = 4, i = 0
  // gives 1 * 4 / 4 = 1 and i = 1 gives 3 * 4 / 4 = 3. The result stays below s because 2i + 1 is
  // less than 2d, and the 64-bit product cannot overflow for int inputs.
  return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * s / (2 * static_cast<int64_t>(d)));
}
// Source range [first, last) that destination pixel i covers when shrinking.
inline void Cover(int i, int d, int s, int& first, int& last) {
  // Neighbouring ranges share an end, so no source pixel is dropped or counted twice while
  // shrinking. With d = 2 and s = 5, pixel 0 covers 0 to 2 and pixel 1 covers 2 to 5, ends
  // excluded.
  first = static_cast<int>(static_cast<int64_t>(i) * s / d);
  last = static_cast<int>((static_cast<int64_t>(i) + 1) * s / d);
  if (last <= first) last = first + 1;
}

// Row buffers kept per thread, so later blits can reuse the memory. srcLine holds
// destination-format pixels indexed by destination x, while cols is indexed by x - x0. acc has one
// merge value per column, and sums has four: red, green, blue and a count. a and b hold the
// foreground and background results of a masked row.
struct Scratch {
  std::vector<uint8_t> srcLine, a, b;
  std::vector<int> cols;
  std::vector<uint32_t> acc;
  std::vector<uint32_t> sums;
  std::vector<Span> spans;
};

}  // namespace

// Changes the caller's BlitArgs while making the extents positive, so the struct should not be
// reused for a second blit. When the source takes part, a.conv must already be set.
bool RunBlit(Dc& dc, BlitArgs& a) {
  Bitmap* dst = dc.Surface();
  if (!dst) return true;
  bool flipX = false, flipY = false;
  // A negative width means the rectangle extends to the left: dx = 10, dw = -4 becomes dx = 6, dw
  // = 4. The flip is toggled rather than set, so negative extents on both source and destination
  // cancel out and nothing is mirrored.
  if (a.dw < 0) {
    a.dx += a.dw;
    a.dw = -a.dw;
    flipX = !flipX;
  }
  if (a.dh < 0) {
    a.dy += a.dh;
    a.dh = -a.dh;
    flipY = !flipY;
  }
  if (a.src) {
    if (a.sw < 0) {
      a.sx += a.sw;
      a.sw = -a.sw;
      flipX = !flipX;
    }
    if (a.sh < 0) {
      a.sy += a.sh;
      a.sh = -a.sh;
      flipY = !flipY;
    }
    // An empty source rectangle counts as an error unless the destination is empty too.
    if (a.sw == 0 || a.sh == 0) return a.dw == 0 || a.dh == 0;
  }
  if (a.dw == 0 || a.dh == 0) return true;

  // A transparent blit needs the source even if the operation ignores it, because source colours
  // decide which pixels are drawn. The background operation counts only when there is a mask.
  bool useSrc = a.src && (RopUsesSource(a.rop) || (a.mask && RopUsesSource(a.backRop)) || a.transparent);
  bool usePat = RopUsesPattern(a.rop) || (a.mask && RopUsesPattern(a.backRop));
  Pattern pat;
  if (usePat) {
    pat = RealizeBrush(dc, dc.brush, *dst);
    if (pat.empty) pat = SolidPattern(*dst, 0);  // a null brush reads as zero bits
  }

  Clipper clip(dc);
  // Only the loop bounds are clipped. The mapping to source pixels keeps using the full dx, dy, dw
  // and dh, so clipping changes neither scale nor position.
  int y0 = std::max<int>(a.dy, clip.Bounds().top), y1 = std::min<int>(a.dy + a.dh, clip.Bounds().bottom);
  int x0 = std::max<int>(a.dx, clip.Bounds().left), x1 = std::min<int>(a.dx + a.dw, clip.Bounds().right);
  if (y0 >= y1 || x0 >= x1) return true;

  const int bpp = dst->fmt.bpp;
  thread_local Scratch sc;
  // The line is as wide as the whole destination row, so it can be indexed by destination x
  // without an offset.
  sc.srcLine.assign(static_cast<std::size_t>(dst->stride), 0);
  int vx0 = x0, vx1 = x1;  // destination columns that have a source pixel
  bool stretchX = false, shrinkX = false, shrinkY = false, simpleCols = false;
  int mode = a.stretchMode;
  if (useSrc) {
    stretchX = a.sw != a.dw;
    // COLORONCOLOR keeps one sampled source pixel for each destination pixel, so it takes the
    // plain path even when the rectangle gets smaller.
    shrinkX = a.sw > a.dw && mode != COLORONCOLOR;
    shrinkY = a.sh > a.dh && mode != COLORONCOLOR;
    sc.cols.resize(static_cast<std::size_t>(x1 - x0));
    // Starts as an inverted, empty range that min and max open up. Source columns only rise or
    // only fall along x, so the columns with a valid source pixel form one unbroken run, and a
    // range still inverted after the loop means there are none.
    vx0 = x1;
    vx1 = x0;
    for (int x = x0; x < x1; ++x) {
      int i = x - a.dx;
      // Mirroring is done on the index inside the rectangle before scaling: with dw = 4, the
      // leftmost pixel gets i = 3.
      if (flipX) i = a.dw - 1 - i;
      int c = a.sx + (stretchX ? Sample(i, a.dw, a.sw) : i);
      sc.cols[static_cast<std::size_t>(x - x0)] = c;
      if (c >= 0 && c < a.src->width) {
        vx0 = std::min(vx0, x);
        vx1 = std::max(vx1, x + 1);
      }
    }
    if (vx0 >= vx1) return true;
    // Without stretch or mirror the source columns are consecutive, so Convert needs just the
    // first one. Otherwise Gather is given the column list.
    simpleCols = !stretchX && !flipX;
  }

  // WHITEONBLACK combines the covered pixels with OR, BLACKONWHITE with AND. HALFTONE does not
  // come here, as it averages through sums.
  auto mergeOp = [&](uint32_t acc, uint32_t v) { return mode == WHITEONBLACK ? (acc | v) : (acc & v); };

  // The source row the line holds now: a stretched source gives several rows in turn one row.
  int lineRow = -1;
  for (int y = y0; y < y1; ++y) {
    int j = y - a.dy;
    if (flipY) j = a.dh - 1 - j;
    if (useSrc) {
      int r = a.sy + (a.sh != a.dh ? Sample(j, a.dh, a.sh) : j);
      // Destination rows with no source row are left untouched. When rows are merged, the test
      // waits until the covered range is known.
      if (!shrinkY && (r < 0 || r >= a.src->height)) continue;
      if (!shrinkX && !shrinkY) {
        // The column map is the same for every row, so a repeated source row can use the converted
        // line again.
        if (r != lineRow) {
          const uint8_t* srow = a.src->Row(r);
          if (simpleCols) a.conv->Convert(srow, sc.cols[static_cast<std::size_t>(vx0 - x0)], sc.srcLine.data(), vx0, vx1 - vx0);
          else a.conv->Gather(srow, sc.cols.data() + (vx0 - x0), sc.srcLine.data(), vx0, vx1 - vx0);
          lineRow = r;
        }
      } else {
        lineRow = -1;
        // Shrinking with BLACKONWHITE, WHITEONBLACK or HALFTONE: every source pixel that falls
        // on a destination pixel takes part.
        int rf = r, rl = r + 1;
        if (shrinkY) {
          // Cover works relative to the source rectangle, so sy is added before clamping to the
          // bitmap. With sy = -1, sh = 4 and dh = 2, row 0 covers 0 to 2, becomes -1 to 1 and is
          // clamped to 0 to 1.
          Cover(j, a.dh, a.sh, rf, rl);
          rf += a.sy;
          rl += a.sy;
          rf = std::max(rf, 0);
          rl = std::min(rl, a.src->height);
          if (rf >= rl) continue;
        }
        std::size_t n = static_cast<std::size_t>(vx1 - vx0);
        bool half = mode == HALFTONE;
        if (half) sc.sums.assign(n * 4, 0);
        else sc.acc.assign(n, mode == WHITEONBLACK ? 0u : 0xFFFFFFFFu);
        for (int rr = rf; rr < rl; ++rr) {
          const uint8_t* srow = a.src->Row(rr);
          for (std::size_t k = 0; k < n; ++k) {
            int x = vx0 + static_cast<int>(k);
            int i = x - a.dx;
            if (flipX) i = a.dw - 1 - i;
            int cf, cl;
            if (shrinkX) {
              Cover(i, a.dw, a.sw, cf, cl);
              cf += a.sx;
              cl += a.sx;
            } else {
              // Only the height shrinks here, so each column contributes its one sampled pixel
              // from every covered row.
              cf = sc.cols[static_cast<std::size_t>(x - x0)];
              cl = cf + 1;
            }
            cf = std::max(cf, 0);
            cl = std::min(cl, a.src->width);
            for (int c = cf; c < cl; ++c) {
              uint32_t sv = ReadPixel(srow, c, a.src->fmt.bpp);
              if (half) {
                // Averaging works on colour channels, since averaging raw pixel values would mix
                // palette indices or packed fields.
                COLORREF col = a.src->fmt.ToColor(sv);
                sc.sums[k * 4] += GetRValue(col);
                sc.sums[k * 4 + 1] += GetGValue(col);
                sc.sums[k * 4 + 2] += GetBValue(col);
                sc.sums[k * 4 + 3] += 1;
              } else {
                sc.acc[k] = mergeOp(sc.acc[k], a.conv->Value(sv));
              }
            }
          }
        }
        for (std::size_t k = 0; k < n; ++k) {
          uint32_t v;
          if (half) {
            // The lower limit of 1 prevents a division by zero when clamping left no source pixel
            // for the column. The average is truncated: 10, 20 and 31 give 61 / 3 = 20.
            uint32_t cnt = std::max<uint32_t>(sc.sums[k * 4 + 3], 1);
            v = dst->fmt.FromColor(RGB(static_cast<BYTE>(sc.sums[k * 4] / cnt), static_cast<BYTE>(sc.sums[k * 4 + 1] / cnt),
                                       static_cast<BYTE>(sc.sums[k * 4 + 2] / cnt)));
          } else {
            // The AND merge starts from 32 set bits, so the result is masked before it is stored
            // as a pixel.
            v = sc.acc[k] & PixelMask(bpp);
          }
          WritePixel(sc.srcLine.data(), vx0 + static_cast<int>(k), bpp, v);
        }
      }
    }
    uint8_t* drow = dst->Row(y);
    const uint8_t* prow = usePat ? pat.Row(y) : nullptr;
    const uint8_t* pmask = usePat ? pat.Mask(y) : nullptr;
    const uint8_t* srow = useSrc ? sc.srcLine.data() : nullptr;
    // Asking for spans within vx0 to vx1 keeps columns without a source pixel unchanged. Without a
    // source these limits are simply the clipped rectangle.
    clip.Row(y, vx0, vx1, sc.spans);
    for (const gdi::Span& s : sc.spans) {
      if (a.transparent) {
        // Per pixel: leave out source pixels of the transparent colour.
        const uint8_t* raw = nullptr;
        for (int x = s.x0; x < s.x1; ++x) {
          int c = sc.cols[static_cast<std::size_t>(x - x0)];
          // Repeats the row choice made for the source line, so the pixel tested is the one drawn.
          // This holds while no pixels are merged, which TransparentBlt ensures by using
          // COLORONCOLOR.
          int rr = a.sy + (a.sh != a.dh ? Sample(j, a.dh, a.sh) : j);
          raw = a.src->Row(rr);
          // The test uses the colour before conversion, because different source colours may
          // become equal in the destination format. The top byte of the COLORREF takes no part.
          if (a.src->fmt.ToColor(ReadPixel(raw, c, a.src->fmt.bpp)) == (*a.transparent & 0xFFFFFF)) continue;
          RopSpan(drow, bpp, x, x + 1, srow, prow, pmask, a.rop);
        }
        continue;
      }
      if (!a.mask) {
        RopSpan(drow, bpp, s.x0, s.x1, srow, prow, pmask, a.rop);
        continue;
      }
      // Both operations may read the old destination, so each works on its own copy of the row.
      // Running them one after the other on drow would feed the first result into the second.
      sc.a.assign(drow, drow + dst->stride);
      sc.b.assign(drow, drow + dst->stride);
      RopSpan(sc.a.data(), bpp, s.x0, s.x1, srow, prow, pmask, a.rop);
      RopSpan(sc.b.data(), bpp, s.x0, s.x1, srow, prow, pmask, a.backRop);
      // The mask is read one to one with device pixels. With a.dx = 10 and a.mx = 3, destination x
      // = 12 reads mask column 5.
      int my = a.my + (y - a.dy);
      for (int x = s.x0; x < s.x1; ++x) {
        int mx = a.mx + (x - a.dx);
        // Positions outside the mask bitmap take the background operation.
        bool fore = my >= 0 && my < a.mask->height && mx >= 0 && mx < a.mask->width && a.mask->GetValue(mx, my);
        WritePixel(drow, x, bpp, ReadPixel(fore ? sc.a.data() : sc.b.data(), x, bpp));
      }
    }
  }
  return true;
}

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

namespace {

struct DevRect {
  int x, y, w, h;
};

// Device rectangle of logical (x, y, cx, cy); extents keep their sign.
DevRect ToDevice(const Dc& dc, int x, int y, int cx, int cy) {
  // Both corners are converted and rounded, and the extent is their difference. Rectangles that
  // share a logical edge therefore share a device edge, with no gap or overlap. Adding in double
  // avoids integer overflow in x + cx.
  PointD p0 = DcToDevice(dc, {double(x), double(y)});
  PointD p1 = DcToDevice(dc, {double(x) + cx, double(y) + cy});
  int ax = DeviceRound(p0.x), ay = DeviceRound(p0.y);
  int bx = DeviceRound(p1.x), by = DeviceRound(p1.y);
  return {ax, ay, bx - ax, by - ay};
}

// Caller coordinates far outside any surface are pulled in so that sums cannot overflow.
int Lim(long long v) {
  // The limit is 268,435,456, so even seven such values add up within a 32-bit int.
  constexpr long long kLimit = 1 << 28;
  return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

// The operation byte sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC.
uint8_t Rop3(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }

// Turns any exception, such as a failed buffer allocation, into the given failure value, so none
// escapes through the C-style API.
template <typename F>
auto Guard(F&& f, decltype(f()) failed) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return failed;
  }
}

// Shared path of BitBlt, StretchBlt, PatBlt, MaskBlt and TransparentBlt. Each DC's own transform
// is applied to its own rectangle, so a source and destination of equal logical size may still be
// scaled.
BOOL DcToDcBlit(HDC hdst, int x, int y, int cx, int cy, HDC hsrc, int xs, int ys, int cxs, int cys, DWORD rop,
                bool stretch, std::optional<COLORREF> transparent = std::nullopt, HBITMAP hmask = nullptr, int xm = 0,
                int ym = 0, bool maskBlt = false) {
  Dc* d = DcFromHandle(hdst);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BlitArgs a;
  a.rop = Rop3(rop);
  if (maskBlt) {
    // MaskBlt packs two operations into one value: 0xAACC0020 gives 0xCC for the foreground and
    // 0xAA for the background.
    a.backRop = static_cast<uint8_t>((rop >> 24) & 0xFF);
    a.mx = xm;
    a.my = ym;
  }
  DevRect dr = ToDevice(*d, x, y, cx, cy);
  a.dx = dr.x;
  a.dy = dr.y;
  a.dw = dr.w;
  a.dh = dr.h;
  a.stretchMode = d->st.stretchMode;
  bool needSrc = RopUsesSource(a.rop) || (maskBlt && RopUsesSource(a.backRop)) || transparent;
  if (maskBlt && hmask) {
    a.mask = GdiLookupAs<Bitmap>(hmask, OBJ_BITMAP);
    if (!a.mask || a.mask->fmt.bpp != 1) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  } else if (maskBlt) {
    a.backRop = a.rop;  // no mask: the foreground operation everywhere
  }
  // The source handle is looked at only when an operation needs it, which lets PatBlt pass a null
  // one.
  if (needSrc) {
    Dc* s = DcFromHandle(hsrc);
    if (!s) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (!s->Surface()) return FALSE;
    DevRect sr = ToDevice(*s, xs, ys, stretch ? cxs : cx, stretch ? cys : cy);
    a.src = s->Surface();
    a.sx = sr.x;
    a.sy = sr.y;
    a.sw = sr.w;
    a.sh = sr.h;
    // The converter needs both surfaces, so this return must come before it is built. A
    // destination without a surface counts as success, a source without one as failure.
    if (!d->Surface()) return TRUE;
    a.conv.emplace(RowConverter::ForBlit(*a.src, ResolveColor(*s, s->st.bkColor), *d->Surface(),
                                         ResolveColor(*d, d->st.textColor), ResolveColor(*d, d->st.bkColor)));
    a.transparent = transparent;
  }
  return RunBlit(*d, a) ? TRUE : FALSE;
}

// A bitmap that looks at a caller's DIB bits without owning them.
struct DibView {
  Bitmap bmp;
  bool ok = false;
};

// Leaves v.ok false when the input is refused, so callers must test it before using v.bmp. rows is
// separate from biHeight because SetDIBitsToDevice may be given just some scans of the image.
void MakeView(DibView& v, const void* bits, const BITMAPINFO* bmi, UINT usage, const Dc& dc, int rows, bool topDown) {
  PixelFormat f;
  // The order matters: the format must be known before the row size can be checked, and that check
  // comes before the stride is computed.
  if (!bits || !FormatFromInfo(bmi, usage, dc.st.palette, f) || rows <= 0 || !DibRowFits(bmi->bmiHeader.biWidth, f.bpp)) return;
  v.bmp.width = bmi->bmiHeader.biWidth;
  v.bmp.height = rows;
  v.bmp.fmt = std::move(f);
  v.bmp.stride = DibStride(v.bmp.width, v.bmp.fmt.bpp);
  v.bmp.topDown = topDown;
  v.bmp.dibSection = true;
  // The cast is needed for the member's type. The view is passed on as a const source, so the
  // caller's bits are only read.
  v.bmp.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
  v.ok = true;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, DWORD rop) {
  return Guard([&] { return DcToDcBlit(dst, x, y, cx, cy, src, xs, ys, cx, cy, rop, false); }, FALSE);
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys, DWORD rop) {
  return Guard([&] { return DcToDcBlit(dst, x, y, cx, cy, src, xs, ys, cxs, cys, rop, true); }, FALSE);
}

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop) {
  // Operations that need a source are refused here, since a null source DC is passed on.
  if (RopUsesSource(Rop3(rop))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Guard([&] { return DcToDcBlit(hdc, x, y, cx, cy, nullptr, 0, 0, 0, 0, rop, false); }, FALSE);
}

BOOL MaskBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym,
             DWORD rop4) {
  return Guard(
      [&] { return DcToDcBlit(dst, x, y, cx, cy, src, xs, ys, cx, cy, rop4, false, std::nullopt, mask, xm, ym, true); },
      FALSE);
}

BOOL TransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                    UINT transparent) {
  if (cx < 0 || cy < 0 || cxs < 0 || cys < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Guard(
      [&] {
        Dc* d = DcFromHandle(dst);
        if (!d) return FALSE;
        int saved = d->st.stretchMode;
        // The colour test needs exactly one source pixel per destination pixel. Merging or
        // averaging would blend the transparent colour into its neighbours.
        d->st.stretchMode = COLORONCOLOR;
        BOOL ok = DcToDcBlit(dst, x, y, cx, cy, src, xs, ys, cxs, cys, SRCCOPY, true, COLORREF{transparent});
        d->st.stretchMode = saved;
        return ok;
      },
      FALSE);
}

int StretchDIBits(HDC hdc, int xd, int yd, int cxd, int cyd, int xs, int ys, int cxs, int cys, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  return Guard(
      [&]() -> int {
        Dc* d = DcFromHandle(hdc);
        if (!d || !bmi || usage > DIB_PAL_COLORS) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return 0;
        }
        BlitArgs a;
        a.rop = Rop3(rop);
        DevRect dr = ToDevice(*d, xd, yd, cxd, cyd);
        a.dx = dr.x;
        a.dy = dr.y;
        a.dw = dr.w;
        a.dh = dr.h;
        a.stretchMode = d->st.stretchMode;
        DibView v;
        // Pattern-only operations skip all checks of the bits and image size, although bmi itself
        // must still be given.
        if (RopUsesSource(a.rop)) {
          const BITMAPINFOHEADER& h = bmi->bmiHeader;
          // The smallest LONG has no positive counterpart, so negating it for the height would
          // overflow.
          if (h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
          }
          int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
          MakeView(v, bits, bmi, usage, *d, height, h.biHeight < 0);
          if (!v.ok) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
          }
          int sy = Lim(ys), sh = Lim(cys);
          // With ys = 10, cys = -4, dy = 20 and dh = 8, the source becomes 6 with height 4 and the
          // destination 28 with height -8. RunBlit turns that back into 20 and 8 with a vertical
          // flip.
          if (sh < 0) {  // mirror: keep the rectangle, flip through the destination
            sy += sh;
            sh = -sh;
            a.dy += a.dh;
            a.dh = -a.dh;
          }
          // Bottom-up images count source y from the bottom row.
          if (h.biHeight > 0) sy = height - sy - sh;
          a.src = &v.bmp;
          a.sx = Lim(xs);
          a.sy = sy;
          a.sw = Lim(cxs);
          a.sh = sh;
          if (!d->Surface()) return cys < 0 ? -cys : cys;
          a.conv.emplace(v.bmp.fmt, d->Surface()->fmt);
        }
        if (!RunBlit(*d, a)) return 0;
        return cys < 0 ? -cys : cys;
      },
      0);
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD cx, DWORD cy, int xs, int ys, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  return Guard(
      [&]() -> int {
        Dc* d = DcFromHandle(hdc);
        if (!d || !bmi || usage > DIB_PAL_COLORS || cx > 0x7FFFFFFF || cy > 0x7FFFFFFF || scans > 0x7FFFFFFF) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return 0;
        }
        const BITMAPINFOHEADER& h = bmi->bmiHeader;
        if (h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min()) return 0;
        int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        bool topDown = h.biHeight < 0;
        DibView v;
        MakeView(v, bits, bmi, usage, *d, static_cast<int>(scans), topDown);
        if (!v.ok) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return 0;
        }
        BlitArgs a;
        // Only the origin goes through the transform. cx and cy are taken as device pixels, so
        // this call never scales.
        POINT p = DcToDevicePoint(*d, {xd, yd});
        a.dx = p.x;
        a.dy = p.y;
        a.dw = Lim(cx);
        a.dh = Lim(cy);
        a.src = &v.bmp;
        a.sx = Lim(xs);
        a.sw = a.dw;
        // Source rows are counted from the top of the scans passed in. For a bottom-up image with
        // startScan = 0, scans = 10, ys = 2 and cy = 5, the first row is 0 + 10 - 2 - 5 = 3.
        a.sh = a.dh;
        // The bits hold scans startScan .. startScan + scans - 1 of the whole image.
        a.sy = topDown ? Lim(static_cast<long long>(ys) - startScan)
                       : Lim(static_cast<long long>(startScan) + scans - ys - Lim(cy));
        (void)height;
        a.rop = 0xCC;
        if (!d->Surface()) return static_cast<int>(scans);
        a.conv.emplace(v.bmp.fmt, d->Surface()->fmt);
        if (!RunBlit(*d, a)) return 0;
        return static_cast<int>(scans);
      },
      0);
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  return Guard(
      [&]() -> int {
        Dc* d = DcFromHandle(hdc);
        Brush* br = GdiLookupAs<Brush>(hbr, OBJ_BRUSH);
        if (!d || !rc || !br) return FALSE;
        Bitmap* s = d->Surface();
        if (!s) return TRUE;
        DevRect r = ToDevice(*d, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
        // Empty rectangles, and those mirrored by the transform, draw nothing but still succeed.
        if (r.w <= 0 || r.h <= 0) return TRUE;
        RECT box{r.x, r.y, r.x + r.w, r.y + r.h};
        // The brush is handed straight to the painter, so the one selected in the DC stays as it
        // is.
        Painter p(*d, RealizeBrush(*d, br, *s), 0xF0, &box);
        for (int y = box.top; y < box.bottom; ++y) p.Fill(y, box.left, box.right);
        return TRUE;
      },
      FALSE);
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH hbr) {
  if (!rc) return FALSE;
  if (rc->right <= rc->left || rc->bottom <= rc->top) return TRUE;
  // Four strips one logical unit thick. They overlap at the corners, which does no harm because
  // filling twice with the same brush gives the same pixels.
  RECT parts[4] = {{rc->left, rc->top, rc->right, rc->top + 1},
                   {rc->left, rc->bottom - 1, rc->right, rc->bottom},
                   {rc->left, rc->top, rc->left + 1, rc->bottom},
                   {rc->right - 1, rc->top, rc->right, rc->bottom}};
  for (auto& p : parts)
    if (!FillRect(hdc, &p, hbr)) return FALSE;
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
  if (!rc) return FALSE;
  // DSTINVERT uses no source, so PatBlt accepts it. A second call on the same rectangle restores
  // the pixels.
  return PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
  if (!rc || !DcFromHandle(hdc)) return FALSE;
  // The system's 3-D colours (the standard scheme).
  constexpr COLORREF kDark = RGB(105, 105, 105), kShadow = RGB(160, 160, 160), kLight = RGB(227, 227, 227),
                     kHilight = RGB(255, 255, 255), kFace = RGB(240, 240, 240);
  RECT r = *rc;
  // Draws one ring just inside r, then shrinks r so that the next ring fits within it. Bottom and
  // right are drawn last and therefore own the corners they share with top and left.
  auto line = [&](COLORREF topLeft, COLORREF bottomRight) {
    HBRUSH tl = CreateSolidBrush(topLeft), br = CreateSolidBrush(bottomRight);
    if (flags & BF_MONO) {
      // The coloured brushes are deleted before their handles are overwritten, otherwise they
      // would leak.
      DeleteObject(tl);
      DeleteObject(br);
      tl = CreateSolidBrush(RGB(0, 0, 0));
      br = CreateSolidBrush(RGB(0, 0, 0));
    }
    RECT p;
    if (flags & BF_TOP) {
      p = {r.left, r.top, r.right, r.top + 1};
      FillRect(hdc, &p, tl);
    }
    if (flags & BF_LEFT) {
      p = {r.left, r.top, r.left + 1, r.bottom};
      FillRect(hdc, &p, tl);
    }
    if (flags & BF_BOTTOM) {
      p = {r.left, r.bottom - 1, r.right, r.bottom};
      FillRect(hdc, &p, br);
    }
    if (flags & BF_RIGHT) {
      p = {r.right - 1, r.top, r.right, r.bottom};
      FillRect(hdc, &p, br);
    }
    DeleteObject(tl);
    DeleteObject(br);
    // Shrinking waits until all strips are drawn, as they share the same r. With all four sides
    // set, 0, 0, 10, 10 becomes 1, 1, 9, 9.
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  // The outer ring must come first because it moves r inwards. If neither or both bits of a pair
  // are set, no ring is drawn and r keeps its size.
  UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  if (outer == BDR_RAISEDOUTER) line(kLight, kDark);
  else if (outer == BDR_SUNKENOUTER) line(kShadow, kHilight);
  if (inner == BDR_RAISEDINNER) line(kHilight, kShadow);
  else if (inner == BDR_SUNKENINNER) line(kDark, kLight);
  if (flags & BF_MIDDLE) {
    HBRUSH face = CreateSolidBrush(kFace);
    FillRect(hdc, &r, face);
    DeleteObject(face);
  }
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}
