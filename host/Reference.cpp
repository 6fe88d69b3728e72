#include "Reference.h"

#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

#include "GdiObjects.h"
#include "ImageFile.h"
#include "Jpeg.h"
#include "Layout.h"
#include "Png.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/text.h"

namespace qv::host {
namespace {

struct Failure {
  std::string what;
};

struct ObjectDeleter {
  void operator()(HGDIOBJ o) const { DeleteObject(o); }
};
using Object = std::unique_ptr<void, ObjectDeleter>;

// A packed DIB of an image (header, colour table, top-down rows), as a pattern brush and
// StretchDIBits take it.
struct Dib {
  std::vector<std::uint8_t> bytes;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
  const std::uint8_t* Bits() const { return bytes.data() + sizeof(BITMAPINFOHEADER) + 4 * Colours(); }
  std::size_t Colours() const { return Info()->bmiHeader.biClrUsed; }
};

// The header and colour table alone; the rows stay the image's own (StretchDIBits takes them
// apart), so drawing a large image makes no second copy of it.
Dib HeaderOf(const Image& img) {
  Dib d;
  const std::size_t colours = img.bpp <= 8 ? img.palette.size() : 0;
  d.bytes.assign(sizeof(BITMAPINFOHEADER) + 4 * colours, 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = static_cast<LONG>(img.width);
  h.biHeight = -static_cast<LONG>(img.height);
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(img.bpp);
  h.biCompression = BI_RGB;
  h.biClrUsed = static_cast<DWORD>(colours);
  std::memcpy(d.bytes.data(), &h, sizeof h);
  for (std::size_t i = 0; i < colours; ++i) {
    const std::uint32_t p = img.palette[i];
    const RGBQUAD q{static_cast<BYTE>(p), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p >> 16), 0};
    std::memcpy(d.bytes.data() + sizeof h + 4 * i, &q, 4);
  }
  return d;
}

Dib DibOf(const Image& img) {
  Dib d = HeaderOf(img);
  d.bytes.insert(d.bytes.end(), img.bits.begin(), img.bits.end());
  return d;
}

// A colour as its grey, the printer's grey level on all three channels.
COLORREF GreyOf(COLORREF c) {
  const std::uint8_t g = GreyLevel(GetRValue(c), GetGValue(c), GetBValue(c));
  return RGB(g, g, g);
}

// The image's colours made their greys: its palette, or each pixel of a 24-bit image.
void MakeGrey(Image& img) {
  for (std::uint32_t& p : img.palette) {
    const std::uint8_t g =
        GreyLevel(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
    p = g * 0x010101u;
  }
  if (img.bpp != 24) return;
  const std::size_t rows = img.stride == 0 ? 0 : std::min<std::size_t>(img.height, img.bits.size() / img.stride);
  const std::size_t across = std::min<std::size_t>(img.width, img.stride / 3);
  for (std::size_t y = 0; y < rows; ++y) {
    std::uint8_t* p = img.bits.data() + y * img.stride;
    for (std::size_t x = 0; x < across; ++x, p += 3) p[0] = p[1] = p[2] = GreyLevel(p[2], p[1], p[0]);
  }
}

constexpr std::size_t kMaxPageBytes = std::size_t(1) << 30;

DWORD Rop3(std::uint32_t rop4) { return (rop4 & 0xFF) << 16; }

class PagePainter {
 public:
  // With `printable`, the page is its paper and the printer prints only inside that area:
  // nothing drawn past it shows, and brushes are laid from its corner, the device pixel 0,0 of
  // the application that drew the page.
  // `pageScale` is how much the page is shrunk on its sheet, a cosmetic pen's style with it.
  // `unhinted`: the page was laid out at another resolution (OutlineText).
  PagePainter(HDC dc, LONG width, LONG height, const ReferenceOptions& opt, const PrintableRect* printable = nullptr,
              bool brushesFromPrintable = true, double pageScale = 1, bool unhinted = false)
      : dc_(dc), width_(width), height_(height), opt_(opt), pageScale_(pageScale), unhinted_(unhinted) {
    SetTextAlign(dc_, TA_LEFT | TA_BASELINE);
    SetStretchBltMode(dc_, COLORONCOLOR);
    SetBkColor(dc_, RGB(255, 255, 255));
    SetBkMode(dc_, OPAQUE);
    if (printable != nullptr) {
      printable_.reset(CreateRectRgn(static_cast<int>(printable->left), static_cast<int>(printable->top),
                                     static_cast<int>(printable->right), static_cast<int>(printable->bottom)));
      if (brushesFromPrintable) SetBrushOrgEx(dc_, static_cast<int>(printable->left), static_cast<int>(printable->top), nullptr);
    }
  }
  ~PagePainter() {
    SelectObject(dc_, GetStockObject(BLACK_PEN));
    SelectObject(dc_, GetStockObject(WHITE_BRUSH));
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    SelectClipRgn(dc_, nullptr);
    SetBrushOrgEx(dc_, 0, 0, nullptr);
  }

  void Play(const Command& c) {
    if (c.op == Op::Escape || c.op == Op::QueryEscape) return;
    Select(c);
    switch (c.op) {
      case Op::Escape:
      case Op::QueryEscape: break;
      case Op::Text: Text(c); break;
      case Op::LineTo: {
        const Finer fine(*this);
        const auto pts = Points(c.points);
        MoveToEx(dc_, pts[0].x, pts[0].y, nullptr);
        LineTo(dc_, pts[1].x, pts[1].y);
        break;
      }
      case Op::Polyline: {
        const Finer fine(*this);
        auto pts = Points(c.points);
        Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
        break;
      }
      case Op::Beziers: {
        const Finer fine(*this);
        auto pts = Points(c.points);
        PolyBezier(dc_, pts.data(), static_cast<DWORD>(pts.size()));
        break;
      }
      case Op::StrokePath:
      case Op::FillPath:
      case Op::StrokeFill: {
        const Finer fine(*this, c.op != Op::FillPath);
        BeginPath(dc_);
        AddPath(dc_, fine.Of(*c.path));
        EndPath(dc_);
        if (c.op == Op::StrokePath) StrokePath(dc_);
        else if (c.op == Op::FillPath) FillPath(dc_);
        else StrokeAndFillPath(dc_);
        break;
      }
      // The figures the printer is handed for them, drawn as such: GDI's own Rectangle and
      // Ellipse would round the box to this picture's pixels and take one off its right and
      // bottom, four printer dots at 150 dpi, which closes a thin box into one line (its
      // dashes, or a wide dashed pen's, then fall elsewhere) and moves a dash's end.
      case Op::Rectangle:
      case Op::Ellipse: {
        const Finer fine(*this);
        BeginPath(dc_);
        AddPath(dc_, fine.Of(c.op == Op::Rectangle ? RectanglePath(c.rect) : *c.path));
        EndPath(dc_);
        StrokeAndFillPath(dc_);
        break;
      }
      case Op::FillRect: {
        // A null brush paints nothing, as the print road hands no call for it to the driver;
        // an operation that reads no pattern still draws.
        const std::uint32_t rop = c.More().rop.value_or(0xF0F0);
        if (c.state->brush.kind == BrushKind::Null && ((rop >> 4) & 0x0F) != (rop & 0x0F)) break;
        PatBlt(dc_, c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, Rop3(rop));
        break;
      }
      case Op::Paint:
        if (c.state->brush.kind != BrushKind::Null) PatBlt(dc_, 0, 0, width_, height_, PATCOPY);
        break;
      case Op::Image: {
        Image img;
        std::string err;
        if (!ReadPng(ResolveFile(opt_.documentDir, c.More().file), img, err)) Fail(c, err);
        DrawImage(c, img);
        break;
      }
      case Op::Jpeg: {
        std::vector<std::uint8_t> data;
        std::string err;
        if (!ReadRegularFile(ResolveFile(opt_.documentDir, c.More().file), kMaxJpegBytes, data, err)) Fail(c, err);
        Image img;
        if (!DecodeJpeg(data, img, err)) {
          std::fprintf(stderr, "qvprint: %s: line %d: %s is not JPEG data that can be drawn (%s); left out\n",
                       qv::EscapeControls(opt_.source).c_str(), c.line, qv::EscapeControls(c.More().file).c_str(), qv::EscapeControls(err).c_str());
          break;
        }
        DrawImage(c, img);
        break;
      }
    }
  }

 private:
  COLORREF Ink(COLORREF c) const { return opt_.grey ? GreyOf(c) : c; }

  [[noreturn]] static void Fail(const Command& c, const std::string& what) {
    throw Failure{"line " + std::to_string(c.line) + ": " + what};
  }

  // A stroke with a pen whose dashes are parts of a pixel is drawn in those parts: its points
  // and width are given that many times over, and a world transform takes them back to pixels,
  // so GDI lays the dashes along the line to their part of a pixel while the line, its width
  // and any fill with it stay where they are.
  class Finer {
   public:
    explicit Finer(PagePainter& p, bool stroked = true) : p_(p), unit_(stroked ? p.dashUnit_ : 1) {
      if (unit_ <= 1) return;
      mode_ = SetGraphicsMode(p_.dc_, GM_ADVANCED);
      const XFORM back{static_cast<FLOAT>(1.0 / unit_), 0, 0, static_cast<FLOAT>(1.0 / unit_), 0, 0};
      SetWorldTransform(p_.dc_, &back);
      p_.unit_ = unit_;
    }
    ~Finer() {
      if (unit_ <= 1) return;
      ModifyWorldTransform(p_.dc_, nullptr, MWT_IDENTITY);
      SetGraphicsMode(p_.dc_, mode_);
      p_.unit_ = 1;
    }
    Finer(const Finer&) = delete;
    Finer& operator=(const Finer&) = delete;
    Path Of(const Path& path) const {
      Path out = path;
      if (unit_ <= 1) return out;
      for (PathSegment& s : out.segments) {
        for (Point& pt : s.pts) pt = {Times(pt.x, unit_), Times(pt.y, unit_)};
      }
      return out;
    }

   private:
    PagePainter& p_;
    std::int32_t unit_;
    int mode_ = GM_COMPATIBLE;
  };

  // A coordinate in parts of a pixel; one past what 32 bits hold lies thousands of pages away.
  static std::int32_t Times(std::int32_t v, std::int32_t unit) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(v) * unit, INT32_MIN, INT32_MAX));
  }

  std::vector<POINT> Points(const std::vector<Point>& in) const {
    std::vector<POINT> out;
    out.reserve(in.size());
    for (const auto& p : in) out.push_back({Times(p.x, unit_), Times(p.y, unit_)});
    return out;
  }

  // Selects the command's state; commands that share a state share its objects.
  void Select(const Command& c) {
    if (c.state == state_) return;
    const DrawState& s = *c.state;
    if (!state_ || s.pen.width != state_->pen.width || s.pen.style != state_->pen.style || s.pen.cap != state_->pen.cap ||
        s.pen.join != state_->pen.join || s.pen.colour != state_->pen.colour || s.pen.dashes != state_->pen.dashes) {
      pen_ = MakePen(c, s.pen);
      dashUnit_ = pen_ && s.pen.width > 1 && s.pen.style == PenStyle::User && s.pen.dashUnit > 1
                      ? static_cast<std::int32_t>(std::min<std::uint32_t>(s.pen.dashUnit, 256))
                      : 1;
      SelectObject(dc_, pen_ ? pen_.get() : GetStockObject(NULL_PEN));
    }
    if (!state_ || s.brush.kind != state_->brush.kind || s.brush.colour != state_->brush.colour ||
        s.brush.hatch != state_->brush.hatch || s.brush.image != state_->brush.image) {
      brush_ = MakeBrush(c, s.brush);
      SelectObject(dc_, brush_ ? brush_.get() : GetStockObject(NULL_BRUSH));
    }
    if (!state_ || s.font.face != state_->font.face || s.font.size != state_->font.size ||
        s.font.weight != state_->font.weight || s.font.italic != state_->font.italic ||
        s.font.escapement != state_->font.escapement) {
      const LOGFONTW lf = LogFontFor(s.font);
      Object font(CreateFontIndirectW(&lf));
      if (!font) Fail(c, "no font for \"" + s.font.face + "\"");
      SelectObject(dc_, font.get());
      font_ = std::move(font);
    }
    SetPolyFillMode(dc_, s.fillMode == FillMode::Winding ? WINDING : ALTERNATE);
    if (!state_ || s.clip != state_->clip) {
      if (!s.clip) {
        SelectClipRgn(dc_, printable_.get());
      } else {
        RegionPtr rgn = MakeClipRegion(*s.clip, width_, height_);
        if (!rgn) Fail(c, "the clip region cannot be made");
        if (printable_ && CombineRgn(rgn.get(), rgn.get(), printable_.get(), RGN_AND) == ERROR) {
          Fail(c, "the clip region cannot be made");
        }
        SelectClipRgn(dc_, rgn.get());
      }
    }
    state_ = c.state;
  }

  Object MakePen(const Command& c, const Pen& pen) {
    if (pen.style == PenStyle::Null) return nullptr;
    const bool geometric = pen.width > 1;
    DWORD style = geometric ? PS_GEOMETRIC : PS_COSMETIC;
    switch (pen.style) {
      case PenStyle::Solid:
      case PenStyle::Null: style |= PS_SOLID; break;
      case PenStyle::Dash: style |= PS_DASH; break;
      case PenStyle::Dot: style |= PS_DOT; break;
      case PenStyle::DashDot: style |= PS_DASHDOT; break;
      case PenStyle::DashDotDot: style |= PS_DASHDOTDOT; break;
      case PenStyle::Alternate: style |= PS_ALTERNATE; break;
      case PenStyle::User: style |= PS_USERSTYLE; break;
    }
    if (geometric) {
      style |= pen.cap == LineCap::Round ? PS_ENDCAP_ROUND : pen.cap == LineCap::Square ? PS_ENDCAP_SQUARE : PS_ENDCAP_FLAT;
      style |= pen.join == LineJoin::Round ? PS_JOIN_ROUND : pen.join == LineJoin::Bevel ? PS_JOIN_BEVEL : PS_JOIN_MITER;
    }
    const LOGBRUSH lb{BS_SOLID, Ink(pen.colour), 0};
    std::vector<DWORD> dashes(pen.dashes.begin(), pen.dashes.end());
    if (!geometric && pen.style != PenStyle::Solid && pen.style != PenStyle::Alternate) {
      // A cosmetic pen's style is in style units, which a printer steps through at a 25th of
      // an inch (its style step is its resolution / 25): dash 6 units on, 2 off, dot 1 and 1,
      // dash-dot 3, 2, 1, 2, dash-dot-dot 3, 1, 1, 1, 1, 1, a user style its own lengths. This
      // canvas draws a cosmetic user style in its own pixels, so the units are made pixels here.
      std::vector<DWORD> units;
      switch (pen.style) {
        case PenStyle::Dash: units = {6, 2}; break;
        case PenStyle::Dot: units = {1, 1}; break;
        case PenStyle::DashDot: units = {3, 2, 1, 2}; break;
        case PenStyle::DashDotDot: units = {3, 1, 1, 1, 1, 1}; break;
        default: units = dashes; break;
      }
      const double unit = opt_.dpi / 25.0 * pageScale_;
      std::vector<double> lengths;
      for (DWORD u : units) lengths.push_back(std::min(u * unit, double(1u << 20)));
      const std::vector<std::uint32_t> px = PixelDashes(lengths);
      dashes.assign(px.begin(), px.end());
      style = PS_COSMETIC | PS_USERSTYLE;
    }
    // A pen of dashes in parts of a pixel is drawn that much finer (Finer).
    const DWORD width = geometric ? static_cast<DWORD>(pen.width) * (pen.style == PenStyle::User && pen.dashUnit > 1 ? std::min<std::uint32_t>(pen.dashUnit, 256) : 1) : 1;
    Object out(ExtCreatePen(style, width, &lb, static_cast<DWORD>(dashes.size()),
                            dashes.empty() ? nullptr : dashes.data()));
    if (!out) Fail(c, "GDI refuses the pen");
    return out;
  }

  Object MakeBrush(const Command& c, const Brush& brush) {
    switch (brush.kind) {
      case BrushKind::Null: return nullptr;
      case BrushKind::Solid: return Object(CreateSolidBrush(Ink(brush.colour)));
      case BrushKind::Hatch: return Object(CreateHatchBrush(static_cast<int>(brush.hatch), Ink(brush.colour)));
      case BrushKind::Image: {
        Image img;
        std::string err;
        if (!ReadPng(ResolveFile(opt_.documentDir, brush.image), img, err)) Fail(c, err);
        if (opt_.grey) MakeGrey(img);
        const Dib dib = DibOf(img);
        Object out(CreateDIBPatternBrushPt(dib.bytes.data(), DIB_RGB_COLORS));
        if (!out) Fail(c, "GDI refuses " + brush.image + " as a brush pattern");
        return out;
      }
    }
    return nullptr;
  }

  void Text(const Command& c) {
    if (unhinted_ && OutlineText(c)) return;
    SetTextColor(dc_, Ink(c.state->font.colour));
    SetBkMode(dc_, TRANSPARENT);
    std::vector<INT> dx(c.More().advances.begin(), c.More().advances.end());
    ExtTextOutW(dc_, c.points[0].x, c.points[0].y, 0, nullptr, reinterpret_cast<LPCWSTR>(c.More().text.data()),
                static_cast<UINT>(c.More().text.size()), dx.empty() ? nullptr : dx.data());
    SetBkMode(dc_, OPAQUE);
  }

  // At its own size at (left, top), or stretched into the rectangle (mirrored by negative
  // extents). On a grey page its colours are made grey first, in place.
  void DrawImage(const Command& c, Image& img) {
    if (opt_.grey) MakeGrey(img);
    const Dib header = HeaderOf(img);
    const int w = static_cast<int>(img.width);
    const int h = static_cast<int>(img.height);
    const bool given = c.op == Op::Jpeg || c.More().stretch;
    const int dw = given ? c.rect.right - c.rect.left : w;
    const int dh = given ? c.rect.bottom - c.rect.top : h;
    StretchDIBits(dc_, c.rect.left, c.rect.top, dw, dh, 0, 0, w, h, img.bits.data(), header.Info(), DIB_RGB_COLORS,
                  Rop3(c.More().rop.value_or(0xCCCC)));
  }

  // A page drawn at another resolution than the one it was laid out for shows its glyphs as
  // their outlines, unhinted: hinting fits a glyph to the grid it is drawn on, and the printed
  // page fits it to the printer's grid, where at text sizes it barely moves an edge; fitted to
  // this coarser grid instead, a glyph can come out wider by several pixels (DejaVu Sans
  // Mono's "2" at 236 pixels: 8 pixels wider than its outline, a "2" of 944 pixels at 600 dpi
  // drawn at 150). False, having drawn nothing, when a glyph's outline cannot be had.
  bool OutlineText(const Command& c) {
    const std::u16string& text = c.More().text;
    const std::vector<std::int32_t>& dx = c.More().advances;
    if (text.empty() || dx.size() != text.size()) return false;
    // The outlines are asked of the font upright and turned here by its escapement.
    LOGFONTW lf = LogFontFor(c.state->font);
    lf.lfEscapement = lf.lfOrientation = 0;
    Object upright(CreateFontIndirectW(&lf));
    if (!upright) return false;
    HGDIOBJ before = SelectObject(dc_, upright.get());
    const double theta = c.state->font.escapement * 3.14159265358979323846 / 1800.0;
    const double cs = std::cos(theta), sn = std::sin(theta);
    constexpr double kSub = 16;  // the path's points in sixteenths of a pixel
    std::vector<POINT> points;
    std::vector<BYTE> kinds;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    bool ok = true;
    double along = 0;  // the glyph's origin from the run's, along the baseline
    std::vector<BYTE> buf;
    for (std::size_t i = 0; i < text.size() && ok; ++i) {
      UINT ch = text[i];
      std::int32_t advance = dx[i];
      if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        advance += dx[++i];
      }
      // The glyph's origin on the page, in whole pixels as GDI places a glyph.
      const double ox = std::lround(c.points[0].x + along * cs), oy = std::lround(c.points[0].y - along * sn);
      along += advance;
      GLYPHMETRICS gm{};
      const DWORD size = GetGlyphOutlineW(dc_, ch, GGO_BEZIER | GGO_UNHINTED, &gm, 0, nullptr, &identity);
      if (size == GDI_ERROR) {
        ok = false;
        break;
      }
      if (size == 0) continue;  // a blank
      buf.assign(size, 0);
      if (GetGlyphOutlineW(dc_, ch, GGO_BEZIER | GGO_UNHINTED, &gm, size, buf.data(), &identity) == GDI_ERROR) {
        ok = false;
        break;
      }
      // Glyph space is y upwards from the origin; the page's is y downwards, turned by theta.
      auto put = [&](const POINTFX& p, BYTE kind) {
        const double gx = p.x.value + p.x.fract / 65536.0, gy = p.y.value + p.y.fract / 65536.0;
        const double px = ox + gx * cs - gy * sn, py = oy - gx * sn - gy * cs;
        points.push_back(POINT{static_cast<LONG>(std::lround(px * kSub)), static_cast<LONG>(std::lround(py * kSub))});
        kinds.push_back(kind);
      };
      std::size_t at = 0;
      while (ok && at + sizeof(TTPOLYGONHEADER) <= size) {
        TTPOLYGONHEADER h;
        std::memcpy(&h, buf.data() + at, sizeof h);
        if (h.cb < sizeof h || h.cb > size - at) {
          ok = false;
          break;
        }
        put(h.pfxStart, PT_MOVETO);
        for (std::size_t q = at + sizeof h; q + 4 <= at + h.cb;) {
          WORD type, n;
          std::memcpy(&type, buf.data() + q, 2);
          std::memcpy(&n, buf.data() + q + 2, 2);
          q += 4;
          if (q + std::size_t(n) * sizeof(POINTFX) > at + h.cb || (type == TT_PRIM_CSPLINE && n % 3 != 0) ||
              (type != TT_PRIM_CSPLINE && type != TT_PRIM_LINE)) {
            ok = false;
            break;
          }
          for (WORD k = 0; k < n; ++k, q += sizeof(POINTFX)) {
            POINTFX p;
            std::memcpy(&p, buf.data() + q, sizeof p);
            put(p, type == TT_PRIM_LINE ? PT_LINETO : PT_BEZIERTO);
          }
        }
        if (!kinds.empty()) kinds.back() |= PT_CLOSEFIGURE;
        at += h.cb;
      }
    }
    SelectObject(dc_, before);
    if (!ok) return false;
    if (points.empty()) return true;
    // Filled as TrueType fills its contours (non-zero winding), in the text's colour, through
    // a transform that takes the sixteenths back to pixels.
    Object fill(CreateSolidBrush(Ink(c.state->font.colour)));
    if (!fill) return false;
    const int mode = SetGraphicsMode(dc_, GM_ADVANCED);
    const XFORM sub{static_cast<FLOAT>(1 / kSub), 0, 0, static_cast<FLOAT>(1 / kSub), 0, 0};
    SetWorldTransform(dc_, &sub);
    const int fillMode = SetPolyFillMode(dc_, WINDING);
    HGDIOBJ oldBrush = SelectObject(dc_, fill.get());
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
    BeginPath(dc_);
    for (std::size_t i = 0; i < points.size();) {
      const BYTE kind = kinds[i] & ~PT_CLOSEFIGURE;
      std::size_t n = 1;
      if (kind == PT_MOVETO) {
        MoveToEx(dc_, points[i].x, points[i].y, nullptr);
      } else if (kind == PT_LINETO) {
        LineTo(dc_, points[i].x, points[i].y);
      } else {
        n = 3;  // a contour's curves come in threes
        PolyBezierTo(dc_, &points[i], 3);
      }
      i += n;
      if (kinds[i - 1] & PT_CLOSEFIGURE) CloseFigure(dc_);
    }
    EndPath(dc_);
    FillPath(dc_);
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    SetPolyFillMode(dc_, fillMode);
    ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
    SetGraphicsMode(dc_, mode);
    return true;
  }

  HDC dc_;
  LONG width_;
  LONG height_;
  const ReferenceOptions& opt_;
  double pageScale_ = 1;
  bool unhinted_ = false;
  std::int32_t dashUnit_ = 1;  // the parts of a pixel the selected pen's dashes are in
  std::int32_t unit_ = 1;      // what the points drawn now are multiplied by (Finer)
  std::shared_ptr<const DrawState> state_;
  RegionPtr printable_;
  Object pen_;
  Object brush_;
  Object font_;
};

// A 24-bpp DIB section of width x height, white.
struct Canvas {
  Object bitmap;
  std::uint8_t* bits = nullptr;
  std::size_t stride = 0;
  LONG width = 0;
  LONG height = 0;

  // False when the size is empty or too large (Fits), or GDI cannot make the bitmap.
  static bool Fits(LONG w, LONG h) {
    return w > 0 && h > 0 && ((std::size_t(w) * 3 + 3) & ~std::size_t(3)) * std::size_t(h) <= kMaxPageBytes;
  }
  bool Make(HDC dc, LONG w, LONG h) {
    bitmap.reset();
    width = w, height = h;
    stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    if (!Fits(w, h)) return false;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* b = nullptr;
    bitmap.reset(CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &b, nullptr, 0));
    bits = static_cast<std::uint8_t*>(b);
    if (!bitmap || !bits) return false;
    Clear();
    return true;
  }
  void Clear() { std::memset(bits, 0xFF, stride * std::size_t(height)); }
  std::uint8_t* Pixel(LONG x, LONG y) const { return bits + std::size_t(y) * stride + std::size_t(x) * 3; }
};

struct DcOwner {
  HDC h = CreateCompatibleDC(nullptr);
  ~DcOwner() {
    if (h) DeleteDC(h);
  }
};

// Plays the commands on the canvas, a page of its size (its paper, cut at `printable` when
// given).
bool Paint(HDC dc, const Canvas& canvas, const std::vector<Command>& commands, const ReferenceOptions& opt,
           std::string& error, const PrintableRect* printable = nullptr, bool brushesFromPrintable = true,
           const POINT* brushOrigin = nullptr, double pageScale = 1, bool unhinted = false) {
  HGDIOBJ old = SelectObject(dc, canvas.bitmap.get());
  try {
    PagePainter painter(dc, canvas.width, canvas.height, opt, printable, brushesFromPrintable, pageScale, unhinted);
    if (brushOrigin != nullptr) SetBrushOrgEx(dc, brushOrigin->x, brushOrigin->y, nullptr);
    for (const Command& c : commands) painter.Play(c);
  } catch (const Failure& f) {
    SelectObject(dc, old);
    error = f.what;
    return false;
  }
  SelectObject(dc, old);
  return true;
}

LONG Scaled(LONG v, double k) { return static_cast<LONG>(std::lround(v * k)); }

// Draws the placed page on the sheet: the part of the page that falls into its clip is drawn at
// the page's scale into a bitmap of its own, which starts as the sheet beneath it (turned back
// with the page), and is put back turned. So raster operations read what lies under the page.
// The sheet's pixels are counted from its printable corner, at `at` on the paper; the page's
// from its own, at placed.offset on its paper, where the document draws.
bool DrawPlaced(HDC dc, const Canvas& sheet, const Page& page, const PlacedPage& placed, POINT at, double k, int fromDpi,
                const ReferenceOptions& opt, std::string& error) {
  const RECT clip{std::max<LONG>(0, Scaled(placed.clip.left + at.x, k)), std::max<LONG>(0, Scaled(placed.clip.top + at.y, k)),
                  std::min(sheet.width, Scaled(placed.clip.right + at.x, k)),
                  std::min(sheet.height, Scaled(placed.clip.bottom + at.y, k))};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
  using Turn = PlacedPage::Turn;
  // Where the page's paper corner lands: its printable corner's place less its offset, turned.
  const double s = placed.scale, ox = placed.offset.x, oy = placed.offset.y;
  double ex = placed.dx + at.x, ey = placed.dy + at.y;
  switch (placed.turn) {
    case Turn::None: ex -= s * ox, ey -= s * oy; break;
    case Turn::Portrait: ex += s * oy, ey -= s * ox; break;
    case Turn::Landscape: ex -= s * oy, ey += s * ox; break;
  }
  const LONG dx = static_cast<LONG>(std::lround(ex * k)), dy = static_cast<LONG>(std::lround(ey * k));
  // The window of the scaled page that the clip shows, and where sheet pixel (x, y) is in it.
  const bool turned = placed.turn != Turn::None;
  const LONG ww = turned ? clip.bottom - clip.top : clip.right - clip.left;
  const LONG wh = turned ? clip.right - clip.left : clip.bottom - clip.top;
  Point origin{clip.left - dx, clip.top - dy};
  if (placed.turn == Turn::Portrait) origin = {clip.top - dy, dx - clip.right};
  if (placed.turn == Turn::Landscape) origin = {dy - clip.bottom, clip.left - dx};
  Canvas window;
  if (!window.Make(dc, ww, wh)) {
    error = "a page of " + std::to_string(ww) + " x " + std::to_string(wh) + " pixels on its sheet is more than a reference page may be";
    return false;
  }
  // Copies the clip of the sheet into the window, or back. A row of the sheet is a row of an
  // upright page's window, and a column of a turned one's: walked up it (Portrait: the window's
  // (y - top, right - 1 - x)) or down it (Landscape: (bottom - 1 - y, x - left)).
  auto exchange = [&](bool intoWindow) {
    const std::size_t row = std::size_t(clip.right - clip.left) * 3;
    const bool portrait = placed.turn == Turn::Portrait;
    const auto down = static_cast<std::ptrdiff_t>(window.stride);
    const std::ptrdiff_t step = portrait ? -down : down;
    for (LONG y = clip.top; y < clip.bottom; ++y) {
      std::uint8_t* s = sheet.Pixel(clip.left, y);
      if (!turned) {
        std::uint8_t* w = window.Pixel(0, y - clip.top);
        std::memcpy(intoWindow ? w : s, intoWindow ? s : w, row);
        continue;
      }
      std::uint8_t* w = portrait ? window.Pixel(y - clip.top, clip.right - 1 - clip.left) : window.Pixel(clip.bottom - 1 - y, 0);
      for (LONG x = clip.left; x < clip.right; ++x, s += 3, w += step) {
        std::uint8_t* to = intoWindow ? w : s;
        const std::uint8_t* from = intoWindow ? s : w;
        to[0] = from[0], to[1] = from[1], to[2] = from[2];
      }
    }
  };
  exchange(true);
  // Scale factors as fractions of a common unit: the document's pixels to the sheet's.
  constexpr int kUnit = 4096;
  const double to = static_cast<double>(placed.scale) * opt.dpi * kUnit;
  if (!(to >= 1 && to < 2e9)) {
    error = "a page's scale on its sheet is out of range";
    return false;
  }
  const Page scaled = LayOutPage(page, fromDpi * kUnit, static_cast<int>(std::lround(to)), origin, opt.documentDir);
  // The window is the page's clip on the sheet, inside its printable area: nothing of the page
  // outside that area reaches the sheet, as the printer's GDI clipped it off the page's surface.
  // Hatches and pattern brushes start where the printer starts them: at the page's device pixel
  // (0, 0), the page's printable corner, wherever the sheet puts it.
  const POINT brushes{static_cast<LONG>(std::lround(placed.offset.x * placed.scale * k)) - origin.x,
                      static_cast<LONG>(std::lround(placed.offset.y * placed.scale * k)) - origin.y};
  const bool rescaled = std::lround(to) != std::lround(double(fromDpi) * kUnit);
  if (!Paint(dc, window, scaled.commands, opt, error, nullptr, true, &brushes, placed.scale, rescaled)) return false;
  exchange(false);
  return true;
}

void DrawLine(HDC dc, const SheetLine& line, POINT at, double k) {
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, Scaled(line.from.x + at.x, k), Scaled(line.from.y + at.y, k), nullptr);
  LineTo(dc, Scaled(line.to.x + at.x, k), Scaled(line.to.y + at.y, k));
  SetPixel(dc, Scaled(line.to.x + at.x, k), Scaled(line.to.y + at.y, k), RGB(0, 0, 0));
}

// The text of a sheet. An overlay on a grey sheet is printed as the monochrome printer prints
// it: its glyphs are drawn into a mask of their clip, and where they ink the sheet's grey is
// ANDed with theirs.
bool DrawText(HDC dc, const Canvas& sheet, const SheetText& text, POINT at, double k, bool grey, std::string& error) {
  LOGFONTW lf{};
  lf.lfHeight = -std::max<LONG>(1, Scaled(text.height, k));
  lf.lfWeight = text.weight;
  lf.lfItalic = text.italic ? 1 : 0;
  lf.lfEscapement = text.escapement;
  lf.lfOrientation = text.escapement;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::copy_n(text.face.begin(), std::min<std::size_t>(text.face.size(), std::size(lf.lfFaceName) - 1), lf.lfFaceName);
  Object font(CreateFontIndirectW(&lf));
  if (!font) {
    error = "no font for the sheet's text in \"" + qv::Utf8FromU16(text.face) + "\"";
    return false;
  }
  const RECT box{Scaled(text.clip.left + at.x, k), Scaled(text.clip.top + at.y, k), Scaled(text.clip.right + at.x, k),
                 Scaled(text.clip.bottom + at.y, k)};
  const bool overlay = grey && text.overlay;
  Canvas mask;
  RECT on{};  // the mask's place on the sheet
  if (overlay) {
    on = RECT{std::max<LONG>(0, box.left), std::max<LONG>(0, box.top), std::min(sheet.width, box.right),
              std::min(sheet.height, box.bottom)};
    if (on.right <= on.left || on.bottom <= on.top) return true;
    if (!mask.Make(dc, on.right - on.left, on.bottom - on.top)) {
      error = "GDI cannot make a mask of " + std::to_string(on.right - on.left) + " x " + std::to_string(on.bottom - on.top) +
              " pixels for the sheet's text";
      return false;
    }
    SelectObject(dc, mask.bitmap.get());
    SelectClipRgn(dc, nullptr);
  }
  RegionPtr clip(CreateRectRgn(box.left, box.top, box.right, box.bottom));
  if (!overlay) SelectClipRgn(dc, clip.get());
  SelectObject(dc, font.get());
  SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  SetTextColor(dc, overlay ? RGB(0, 0, 0) : grey ? GreyOf(text.colour) : text.colour);
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < text.chars.size() && i < text.places.size(); ++i) {
    ExtTextOutW(dc, Scaled(text.places[i].x + at.x, k) - on.left, Scaled(text.places[i].y + at.y, k) - on.top, 0, nullptr,
                reinterpret_cast<LPCWSTR>(&text.chars[i]), 1, nullptr);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectClipRgn(dc, nullptr);
  if (overlay) {
    SelectObject(dc, sheet.bitmap.get());
    const std::uint8_t g = GreyOf(text.colour) & 0xFF;
    for (LONG y = on.top; y < on.bottom; ++y) {
      const std::uint8_t* m = mask.Pixel(0, y - on.top);
      std::uint8_t* p = sheet.Pixel(on.left, y);
      for (LONG x = on.left; x < on.right; ++x, m += 3, p += 3) {
        if (m[0] < 128) p[0] &= g, p[1] &= g, p[2] &= g;
      }
    }
  }
  return true;
}

}  // namespace

bool RenderSheets(const Document& doc, const SheetLayout& layout, const ReferenceOptions& options, const PageDone& done,
                  std::string& error) {
  DcOwner dc;
  if (!dc.h) {
    error = "GDI cannot make a memory DC";
    return false;
  }
  const double k = static_cast<double>(options.dpi) / layout.dpi;
  // The document's coordinates are pixels of its layout, else of the printer's page.
  const int from = options.layoutDpi > 0 ? options.layoutDpi : layout.dpi;
  int number = 0;
  for (const SheetPlan& plan : layout.sheets) {
    ++number;
    Canvas sheet;
    if (!sheet.Make(dc.h, Scaled(plan.width, k), Scaled(plan.height, k))) {
      error = "sheet " + std::to_string(number) + " of " + std::to_string(plan.width) + " x " + std::to_string(plan.height) +
              " printer pixels is larger than a reference page may be (1 GiB) or empty";
      return false;
    }
    std::string why;
    for (const SheetItem& item : plan.items) {
      bool drawn = true;
      if (const auto* p = std::get_if<PlacedPage>(&item)) {
        drawn = DrawPlaced(dc.h, sheet, doc.pages[static_cast<std::size_t>(p->page)], *p, plan.offset, k, from, options, why);
      } else {
        HGDIOBJ old = SelectObject(dc.h, sheet.bitmap.get());
        if (const auto* l = std::get_if<SheetLine>(&item)) DrawLine(dc.h, *l, plan.offset, k);
        else drawn = DrawText(dc.h, sheet, std::get<SheetText>(item), plan.offset, k, options.grey, why);
        SelectObject(dc.h, old);
      }
      if (!drawn) {
        error = "sheet " + std::to_string(number) + ": " + why;
        return false;
      }
    }
    // The printer prints nothing outside the sheet's printable area.
    if (plan.printable.cx > 0 && plan.printable.cy > 0) {
      const LONG left = std::clamp<LONG>(Scaled(plan.offset.x, k), 0, sheet.width);
      const LONG top = std::clamp<LONG>(Scaled(plan.offset.y, k), 0, sheet.height);
      const LONG right = std::clamp<LONG>(Scaled(plan.offset.x + plan.printable.cx, k), left, sheet.width);
      const LONG bottom = std::clamp<LONG>(Scaled(plan.offset.y + plan.printable.cy, k), top, sheet.height);
      for (LONG y = 0; y < sheet.height; ++y) {
        std::uint8_t* row = sheet.Pixel(0, y);
        if (y < top || y >= bottom) {
          std::memset(row, 0xFF, std::size_t(sheet.width) * 3);
          continue;
        }
        std::memset(row, 0xFF, std::size_t(left) * 3);
        std::memset(sheet.Pixel(right, y), 0xFF, std::size_t(sheet.width - right) * 3);
      }
    }
    const PageBitmap out{static_cast<std::uint32_t>(sheet.width), static_cast<std::uint32_t>(sheet.height), sheet.stride,
                         sheet.bits};
    if (!done(number, out, error)) return false;
  }
  return true;
}

bool WriteSheets(const Document& doc, const SheetLayout& layout, const ReferenceOptions& options, const std::string& out,
                 std::string& error) {
  const int sheets = static_cast<int>(layout.sheets.size());
  return RenderSheets(
      doc, layout, options,
      [&](int sheet, const PageBitmap& b, std::string& err) {
        return WritePng(ReferencePageFile(out, sheet, sheets), b.width, b.height, b.stride, b.bits, true, err);
      },
      error);
}

void ReferencePageSize(const Page& page, int dpi, std::uint32_t& width, std::uint32_t& height) {
  auto px = [dpi](std::int32_t tenthsMm) {
    return static_cast<std::uint32_t>((std::int64_t(tenthsMm) * dpi + 127) / 254);
  };
  width = px(page.width);
  height = px(page.height);
  if (page.orientation == Orientation::Landscape) std::swap(width, height);
}

bool RenderReference(const Document& given, const ReferenceOptions& options, const PageDone& done, std::string& error) {
  Document scaled;
  if (options.layoutDpi > 0 && options.layoutDpi != options.dpi) scaled = LayOut(given, options.layoutDpi, options.dpi, options.documentDir);
  const Document& doc = options.layoutDpi > 0 && options.layoutDpi != options.dpi ? scaled : given;
  DcOwner dc;
  if (!dc.h) {
    error = "GDI cannot make a memory DC";
    return false;
  }
  Canvas canvas;
  int number = 0;
  for (const Page& page : doc.pages) {
    ++number;
    std::uint32_t width = 0, height = 0;
    ReferencePageSize(page, options.dpi, width, height);
    const LONG w = static_cast<LONG>(std::min<std::uint32_t>(width, 0x7FFFFFFF));
    const LONG h = static_cast<LONG>(std::min<std::uint32_t>(height, 0x7FFFFFFF));
    if (!Canvas::Fits(w, h)) {
      error = "page " + std::to_string(number) + " is " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels at " + std::to_string(options.dpi) + " dpi: larger than a reference page may be (1 GiB)";
      return false;
    }
    // Pages of one size share one bitmap: a new 100 MB bitmap per page would cost more in
    // page faults than drawing most pages does.
    if (!canvas.bitmap || w != canvas.width || h != canvas.height) {
      if (!canvas.Make(dc.h, w, h)) {
        error = "page " + std::to_string(number) + ": GDI cannot make a " + std::to_string(width) + " x " +
                std::to_string(height) + " bitmap";
        return false;
      }
    } else {
      canvas.Clear();
    }
    PrintableRect printable;
    if (options.margins != nullptr) printable = options.margins->Printable(page, options.dpi);
    if (!Paint(dc.h, canvas, page.commands, options, error, options.margins != nullptr ? &printable : nullptr, true, nullptr,
               1, options.layoutDpi > 0 && options.layoutDpi != options.dpi))
      return false;
    const PageBitmap out{width, height, canvas.stride, canvas.bits};
    if (!done(number, out, error)) return false;
  }
  return true;
}

std::string ReferencePageFile(const std::string& out, int page, int pages) {
  const std::size_t slash = out.rfind('/');
  const std::size_t dot = out.rfind('.');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const bool hasExt = dot != std::string::npos && dot > nameStart;
  std::string n = std::to_string(page);
  const std::size_t width = std::to_string(pages).size();
  if (n.size() < width) n.insert(0, width - n.size(), '0');
  n.insert(0, 1, '-');
  return hasExt ? out.substr(0, dot) + n + out.substr(dot) : out + n;
}

bool WriteReference(const Document& doc, const ReferenceOptions& options, const std::string& out, std::string& error) {
  return RenderReference(
      doc, options,
      [&](int page, const PageBitmap& b, std::string& err) {
        return WritePng(ReferencePageFile(out, page, static_cast<int>(doc.pages.size())), b.width, b.height, b.stride, b.bits, true, err);
      },
      error);
}

}  // namespace qv::host
