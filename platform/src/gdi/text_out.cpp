// Text output and measurement: ExtTextOut, TextOut, GetTextExtentPoint.
// Glyphs are monochrome FreeType masks painted through the DC's raster entry; text ignores the
// ROP2 as GDI's does. Between BeginPath and EndPath the glyph outlines go into the path instead.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi/font_object.h"
#include "gdi/text_layout.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace qv::platform::gdi {

namespace {

// Longest text accepted by the output and measuring calls. It also keeps a checked count within
// the range of int, which ExtTextOutA relies on when it casts.
constexpr UINT kMaxTextChars = 1u << 20;

// Shifts a glyph's outline by the fixed point (ox, oy) and passes it on to the path. It holds the
// path by reference, so it must not outlive it.
struct PathSink : OutlineSink {
  Path& path;
  double ox, oy;
  PathSink(Path& p, double x, double y) : path(p), ox(x), oy(y) {}
  void MoveTo(double x, double y) override { path.MoveTo({ox + x, oy + y}); }
  void LineTo(double x, double y) override { path.LineTo({ox + x, oy + y}); }
  void CubicTo(double x1, double y1, double x2, double y2, double x3, double y3) override {
    path.BezierTo({ox + x1, oy + y1}, {ox + x2, oy + y2}, {ox + x3, oy + y3});
  }
  void Close() override { path.Close(); }
};

// Maps two opposite corners, sorts them and rounds to whole pixels. Sorting matters under a
// mirrored mapping: x from 10 to 50 may arrive as 90 and 50 and must become 50..90.
RECT DeviceRect(const Dc& dc, const RECT& r) {
  const PointD a = DcToDevice(dc, {static_cast<double>(r.left), static_cast<double>(r.top)});
  const PointD b = DcToDevice(dc, {static_cast<double>(r.right), static_cast<double>(r.bottom)});
  RECT d{static_cast<LONG>(std::lround(std::min(a.x, b.x))), static_cast<LONG>(std::lround(std::min(a.y, b.y))),
         static_cast<LONG>(std::lround(std::max(a.x, b.x))), static_cast<LONG>(std::lround(std::max(a.y, b.y)))};
  return d;
}

// Fills the quadrilateral p0 + s*along + t*down for s in [0, len], t in [t0, t1].
void FillBand(Dc& dc, PointD p0, PointD along, double len, PointD down, double t0, double t1, COLORREF color,
              const RECT* clip) {
  if (len == 0 || t1 <= t0) return;
  // Unrotated text has an angle of 0, whose sine is exactly 0, so its bands take the cheaper
  // rectangle fill.
  const bool axisAligned = along.y == 0 && down.x == 0;
  if (axisAligned) {
    const double xa = p0.x, xb = p0.x + along.x * len;
    const double ya = p0.y + down.y * t0, yb = p0.y + down.y * t1;
    RECT rc{static_cast<LONG>(std::lround(std::min(xa, xb))), static_cast<LONG>(std::lround(std::min(ya, yb))),
            static_cast<LONG>(std::lround(std::max(xa, xb))), static_cast<LONG>(std::lround(std::max(ya, yb)))};
    DcFillRectDevice(dc, rc, color, clip);
    return;
  }
  auto at = [&](double s, double t) { return PointD{p0.x + along.x * s + down.x * t, p0.y + along.y * s + down.y * t}; };
  // The corners are listed around the shape, so that its edges do not cross.
  std::vector<std::vector<PointD>> poly{{at(0, t0), at(len, t0), at(len, t1), at(0, t1)}};
  DcFillPolygonsDevice(dc, poly, ALTERNATE, color, clip);
}

// Paints a run's glyphs, one raster call per glyph mask (merging a run's masks into one was
// measured slower: the raster entry's cost follows the mask area it scans).
void PaintGlyphs(Dc& dc, FontFace& face, const TextRun& run, PointD start, COLORREF color, const RECT* clip) {
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    // The mask is used within this iteration, while ExtTextOutW holds the face's mutex.
    const GlyphMask& m = face.RenderedGlyph(run.glyphs[i]);
    // A glyph with nothing to paint, such as a space, needs no call; its advance is already in the
    // later offsets.
    if (m.width <= 0 || m.height <= 0) continue;
    // Rounding happens here and not in the run, so errors do not add up. From start 10, offsets 0,
    // 7.4 and 14.8 land on 10, 17 and 25; steps rounded to 7 would end at 24.
    const int gx = static_cast<int>(std::lround(start.x + run.offsets[i].x)) + m.left;
    const int gy = static_cast<int>(std::lround(start.y + run.offsets[i].y)) + m.top;
    DcFillMask(dc, gx, gy, m.bits.data(), m.width, m.height, m.pitch, 1, color, clip, R2_COPYPEN);
  }
}

}  // namespace

// Walks the text once, recording the pen before each glyph and then moving it by that glyph's
// advance. The run is cleared first, so it can be reused. Offsets stay fractional, and the final
// pen becomes run.end, from which ExtTextOutW derives alignment, the new current position and the
// length of the bands.
bool LayoutText(const DcFontFace& f, const WCHAR* text, UINT count, bool glyphIndices, const INT* dx, bool pdy,
                TextRun& run) {
  FontFace& face = *f.face;
  run.glyphs.clear();
  run.offsets.clear();
  // Extra spacing is in logical units and joins only the font's own advances; advances given by
  // the caller are taken as they are.
  const int extra = f.dc->st.textCharExtra;
  PointD pen{0, 0};
  for (UINT i = 0; i < count; ++i) {
    UINT g;
    UINT units = 1;
    if (glyphIndices) {
      g = text[i];
    } else {
      UINT ch = text[i];
      // Checking i + 1 < count first keeps the look-ahead inside the text. D83D DE00 gives 0x10000
      // + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is looked up by its own value.
      if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        units = 2;
      }
      g = face.GlyphIndex(ch);
    }
    run.glyphs.push_back(g);
    run.offsets.push_back(pen);
    PointD step;
    // Each unit owns two entries, so unit 3 reads dx[6] and dx[7], and a surrogate pair adds up
    // the entries of both its units. The vector is scaled per axis and does not pass through
    // RotateAdvance, unlike the single advances below.
    if (dx && pdy) {
      double ax = 0, ay = 0;
      for (UINT k = 0; k < units; ++k) {
        ax += dx[2 * (i + k)];
        ay += dx[2 * (i + k) + 1];
      }
      step = {ax * f.sx, ay * f.sy};
    } else {
      double adv;
      if (dx) {
        adv = 0;
        // One glyph stands for both units of a pair, so it takes both advances: 9 and 0 make 9.
        for (UINT k = 0; k < units; ++k) adv += dx[i + k];
        adv *= f.sx;
      } else {
        adv = face.Advance(g) + extra * f.sx;
      }
      const GlyphAdvance a = face.RotateAdvance(adv);
      step = {a.x, a.y};
    }
    pen.x += step.x;
    pen.y += step.y;
    // Skips the second unit of a pair; the loop's own increment covers the first.
    i += units - 1;
  }
  run.end = pen;
  return true;
}

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

// Lays the run out from a zero origin, then shifts it as a whole for alignment and paints from
// back to front: opaque rectangle, background band, glyphs, underline and strikeout. With a path
// open, the outlines are added to the path and nothing is painted.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  try {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return FALSE;
    Dc& dc = *f.dc;
    if ((count && !text) || count > kMaxTextChars) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const bool pathMode = dc.st.pathOpen;
    RECT devRect{};
    // A rectangle given without ETO_OPAQUE or ETO_CLIPPED has no effect.
    const bool haveRect = rect && (options & (ETO_OPAQUE | ETO_CLIPPED));
    if (haveRect) devRect = DeviceRect(dc, *rect);
    const RECT* clip = haveRect && (options & ETO_CLIPPED) ? &devRect : nullptr;

    // Comes before the test for empty text, so a call with a count of 0 can still fill the
    // rectangle.
    if (!pathMode && haveRect && (options & ETO_OPAQUE)) DcFillRectDevice(dc, devRect, dc.st.bkColor, nullptr);
    if (count == 0) return TRUE;

    // LayoutText requires this lock, and it stays held until return because painting and
    // decomposing use the same face.
    std::lock_guard lock(f.face->Mutex());
    TextRun run;
    LayoutText(f, text, count, (options & ETO_GLYPH_INDEX) != 0, dx, (options & ETO_PDY) != 0, run);

    const UINT align = dc.st.textAlign;
    const bool updateCp = (align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the current position replaces x and y, which are then ignored.
    const POINT ref = updateCp ? dc.st.curPos : POINT{x, y};
    const PointD origin = DcToDevice(dc, {static_cast<double>(ref.x), static_cast<double>(ref.y)});
    const double theta = f.face->EscapementRadians();
    // Unit vectors along the baseline and from it towards the descent. Device y grows downwards,
    // hence the minus: at 90 degrees along is (0, -1), up the screen, and down is (1, 0).
    const PointD along{std::cos(theta), -std::sin(theta)};
    const PointD down{std::sin(theta), std::cos(theta)};
    const TEXTMETRICW& tm = f.face->Metrics();
    PointD start = origin;
    // TA_CENTER contains the TA_RIGHT bit, so the mask isolates the whole horizontal field and the
    // cases compare its full value. Subtracting the vector run.end, not just a width, keeps
    // rotated text aligned too.
    switch (align & TA_CENTER) {
      case TA_RIGHT:
        start = {origin.x - run.end.x, origin.y - run.end.y};
        break;
      case TA_CENTER:
        start = {origin.x - run.end.x / 2, origin.y - run.end.y / 2};
        break;
      default:
        break;
    }
    double shift = 0;  // along `down`, from the reference line to the baseline
    // TA_BASELINE contains the TA_BOTTOM bit, so it must be tested first and in full. With ascent
    // 12, descent 3 and an unrotated reference at y 100, the baseline falls at 112 for top, 97 for
    // bottom and 100 for baseline alignment.
    if ((align & TA_BASELINE) == TA_BASELINE) {
      shift = 0;
    } else if (align & TA_BOTTOM) {
      shift = -tm.tmDescent;
    } else {
      shift = tm.tmAscent;
    }
    start.x += down.x * shift;
    start.y += down.y * shift;

    if (updateCp) {
      // Starts from origin and not start, so the shift to the baseline does not move the current
      // position. Left-aligned text advances it by the run, right-aligned text moves it back, and
      // centred text leaves it in place.
      PointD cp = origin;
      if ((align & TA_CENTER) == 0) cp = {origin.x + run.end.x, origin.y + run.end.y};
      else if ((align & TA_CENTER) == TA_RIGHT) cp = {origin.x - run.end.x, origin.y - run.end.y};
      const PointD l = DcToLogical(dc, cp);
      dc.st.curPos = POINT{static_cast<LONG>(std::lround(l.x)), static_cast<LONG>(std::lround(l.y))};
    }

    const double len = std::hypot(run.end.x, run.end.y);
    if (pathMode) {
      for (size_t i = 0; i < run.glyphs.size(); ++i) {
        // Origins are rounded to whole pixels, as they are for painted glyphs.
        PathSink sink(dc.st.path, std::round(start.x + run.offsets[i].x), std::round(start.y + run.offsets[i].y));
        f.face->DecomposeGlyph(run.glyphs[i], sink);
      }
      return TRUE;
    }

    // Must come before the glyphs, which it would otherwise cover.
    if (dc.st.bkMode == OPAQUE) FillBand(dc, start, along, len, down, -tm.tmAscent, tm.tmDescent, dc.st.bkColor, clip);

    const COLORREF color = dc.st.textColor;
    PaintGlyphs(dc, *f.face, run, start, color, clip);
    const LOGFONTW& lf = f.face->LogFont();
    if (lf.lfUnderline) {
      const double t0 = f.face->UnderlinePosition();
      FillBand(dc, start, along, len, down, t0, t0 + f.face->UnderlineThickness(), color, clip);
    }
    if (lf.lfStrikeOut) {
      const double t0 = f.face->StrikeoutPosition();
      FillBand(dc, start, along, len, down, t0, t0 + f.face->StrikeoutThickness(), color, clip);
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

namespace {

// The first conversion call only asks for the length. An empty result means either no input or a
// failed conversion; ExtTextOutA tells them apart by its count.
std::u16string WideOf(LPCSTR text, int count) {
  if (!text || count <= 0) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  if (n <= 0) return {};
  std::u16string w(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, count, w.data(), n);
  return w;
}

}  // namespace

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  try {
    if (options & ETO_GLYPH_INDEX) {
      // Glyph indices are 16-bit values whatever form of the call carries them; the bytes may
      // sit at any address.
      if ((count && !text) || count > kMaxTextChars) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      std::vector<WCHAR> glyphs(count);
      // count is in glyphs, so 5 glyphs copy 10 bytes.
      if (count) std::memcpy(glyphs.data(), text, count * sizeof(WCHAR));
      return ExtTextOutW(hdc, x, y, options, rect, glyphs.data(), count, dx);
    }
    if (count > kMaxTextChars) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const std::u16string w = WideOf(text, static_cast<int>(count));
    if (count && w.empty()) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return FALSE;
    }
    // Advances are per byte; a double-byte character takes the sum of its two.
    std::vector<INT> wdx;
    // Needed only if some character took more than one byte. Advances {7, 6, 6} for a single-byte
    // and a double-byte character become {7, 12}.
    if (dx && w.size() != count) {
      for (size_t i = 0, b = 0; i < w.size() && b < count; ++i) {
        char buf[4];
        // Converting each character back tells how many bytes it came from. If that fails it still
        // uses up one byte, so the walk goes on.
        const int nb = WideCharToMultiByte(CP_ACP, 0, &w[i], 1, buf, sizeof buf, nullptr, nullptr);
        INT sum = 0;
        for (int k = 0; k < std::max(nb, 1) && b < count; ++k) sum += dx[b++];
        wdx.push_back(sum);
      }
      wdx.resize(w.size(), 0);
    }
    // An empty wdx here means that bytes and characters match one to one, and the caller's array
    // is passed on unchanged.
    return ExtTextOutW(hdc, x, y, options, rect, w.data(), static_cast<UINT>(w.size()),
                       dx ? (wdx.empty() ? dx : wdx.data()) : nullptr);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // Tested before the cast, which would turn -1 into 4294967295.
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Sums the advances in device units and converts the running total, not each advance, so rounding
// errors do not build up. With advances of 10 at unit scale and maxExtent 25, dx receives 10, 20,
// 30 and fit receives 2. The text's rotation plays no part.
BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  try {
    DcFontFace f = DcFace(hdc);
    if (!f.face) return FALSE;
    if (count < 0 || (count > 0 && !text) || !size || static_cast<UINT>(count) > kMaxTextChars) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    std::lock_guard lock(f.face->Mutex());
    const int extra = f.dc->st.textCharExtra;
    double total = 0;
    int fitted = 0;
    for (int i = 0; i < count; ++i) {
      UINT ch = text[i];
      int units = 1;
      if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        units = 2;
      }
      total += f.face->Advance(f.face->GlyphIndex(ch)) + extra * f.sx;
      const int logical = f.ToLogicalX(total);
      // Both units of a surrogate pair get the same extent, so they fit or fail together and fit
      // does not split a pair.
      for (int k = 0; k < units; ++k) {
        if (dx) dx[i + k] = logical;
        if (logical <= maxExtent) ++fitted;
      }
      i += units - 1;
    }
    if (fit) *fit = fitted;
    size->cx = f.ToLogicalX(total);
    // The height comes from the font alone, so empty text has it as well.
    size->cy = LogicalMetrics(f).tmHeight;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  // The limit of 0 affects only the fitted count, which is not requested here.
  return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPointW(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32W(hdc, text, count, size);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  try {
    if (count < 0 || !size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const std::u16string w = WideOf(text, count);
    // The count passed on is in UTF-16 units and may be smaller than the byte count received.
    return GetTextExtentPoint32W(hdc, w.data(), static_cast<int>(w.size()), size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

int SetTextCharacterExtra(HDC hdc, int extra) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    // Extra spacing may be negative, so failure is reported by the lowest int and not by -1.
    return static_cast<int>(0x80000000);
  }
  const int old = dc->st.textCharExtra;
  // Takes effect in later layout and measuring calls, which read this field each time.
  dc->st.textCharExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<int>(0x80000000);
  }
  return dc->st.textCharExtra;
}
