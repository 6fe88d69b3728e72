#include "Print.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "DocumentEvents.h"
#include "GdiObjects.h"
#include "Install.h"
#include "ImageFile.h"
#include "Layout.h"
#include "Pictures.h"
#include "PrintableArea.h"
#include "Png.h"
#include "platform/ddi.h"
#include "platform/ddi_build.h"
#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "platform/store.h"
#include "platform/text.h"
#include "printerdata/CPrinterData.h"
#include "settings/CDriverControl.h"

namespace qv::host {
namespace {

constexpr MIX kCopyPen = R2_COPYPEN | (R2_COPYPEN << 8);
constexpr ROP4 kPatCopy = 0xF0F0;
constexpr ROP4 kSrcCopy = 0xCCCC;
constexpr ULONG kColorOnColor = 3;  // COLORONCOLOR stretch mode

// Through void*: the table holds every entry point as one generic function type.
template <class F>
F Fn(HDEV dev, ULONG index) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(qv::ddi::DriverFunction(dev, index)));
}

struct Failure {
  std::string what;
};

// The spooler's answers that a print can end with, as a person reads them.
std::string SpoolerErrorText(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL: return "no space left on the device";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_PATH_NOT_FOUND: return "the folder does not exist";
    case ERROR_PRINT_CANCELLED: return "the job was cancelled";
    case ERROR_BAD_NETPATH: return "the printer's port does not answer";
    case ERROR_TIMEOUT: return "the printer stopped taking data (nothing was sent within its transmission retry time-out)";
    case ERROR_BROKEN_PIPE: return "the printer closed the connection before it had taken the whole job";
    case ERROR_WRITE_FAULT: return "a write failed";
    case ERROR_NOT_SUPPORTED: return "cannot take jobs here (a file path C:\\..., socket://HOST:PORT or a TCP/IP port of the spooler can)";
    case ERROR_INVALID_PARAMETER: return "needs an output file name (-o)";
    default: return "error " + std::to_string(error);
  }
}

class Player {
 public:
  Player(HDEV dev, SURFOBJ* surf, const PrintOptions& opt) : dev_(dev), surf_(surf), opt_(opt) {}

  // The application's escapes go to the configuration library's ESCAPE event first.
  void SetDocumentEvents(DocumentEvents* events, HDC hdc) {
    events_ = events;
    hdc_ = hdc;
  }

  // Draws on another device from now on (after a device reset): its page may differ in size.
  void Rebind(HDEV dev, SURFOBJ* surf) {
    dev_ = dev;
    surf_ = surf;
    clipOf_.reset();
    clipObj_.reset();
    region_.reset();
    trivial_.reset();
    surface_.reset();
    fonts_.clear();
  }

  void Escape(const Command& c) {
    auto esc = Fn<PFN_DrvEscape>(dev_, INDEX_DrvEscape);
    if (!esc) return;
    std::vector<BYTE> in = c.More().data;
    WORD query = static_cast<WORD>(c.More().escape);
    ULONG esc_no = c.op == Op::QueryEscape ? QUERYESCSUPPORT : c.More().escape;
    PVOID pin = c.op == Op::QueryEscape ? static_cast<PVOID>(&query) : (in.empty() ? nullptr : in.data());
    ULONG cin = c.op == Op::QueryEscape ? sizeof query : static_cast<ULONG>(in.size());
    if (events_ != nullptr) {
      DOCEVENT_ESCAPE record{static_cast<int>(esc_no), static_cast<int>(cin), pin};
      events_->Send(hdc_, DOCUMENTEVENT_ESCAPE, sizeof record, &record, 0, nullptr);
    }
    Trace("DrvEscape");
    esc(surf_, esc_no, cin, pin, 0, nullptr);
  }

  void Play(const Command& c) {
    patterns_.clear();
    switch (c.op) {
      case Op::Escape:
      case Op::QueryEscape: Escape(c); break;
      case Op::Text: Text(c); break;
      case Op::LineTo: Line(c); break;
      case Op::Polyline: Stroke(c, PolyPath(c.points, PT_LINETO)); break;
      case Op::Beziers: Stroke(c, PolyPath(c.points, PT_BEZIERTO)); break;
      case Op::StrokePath: Stroke(c, MakePath(*c.path)); break;
      case Op::FillPath: Fill(c, MakePath(*c.path)); break;
      case Op::StrokeFill: StrokeFill(c, MakePath(*c.path, true)); break;
      case Op::Rectangle: StrokeFill(c, MakePath(RectanglePath(c.rect))); break;
      case Op::Ellipse: StrokeFill(c, MakePath(*c.path)); break;
      case Op::FillRect: FillRect(c); break;
      case Op::Paint: Paint(c); break;
      case Op::Image: Image(c); break;
      case Op::Jpeg: Jpeg(c); break;
    }
  }

 private:
  void Trace(const char* call) {
    if (opt_.trace) std::fprintf(stderr, "qvprint: %s\n", call);
  }

  void Warn(const Command& c, const std::string& what) {
    std::fprintf(stderr, "qvprint: %s: line %d: %s\n", qv::EscapeControls(opt_.source).c_str(), c.line, qv::EscapeControls(what).c_str());
  }

  [[noreturn]] static void Fail(const Command& c, const std::string& what) {
    throw Failure{"line " + std::to_string(c.line) + ": " + what};
  }

  void Check(const Command& c, BOOL ok, const char* call) {
    if (!ok) Fail(c, std::string(call) + " failed");
  }

  std::string File(const std::string& name) const { return ResolveFile(opt_.documentDir, name); }

  // The clip GDI hands the driver: the region of the clip's rectangles and path on the surface.
  // Commands that share a clip share one clip object, as GDI hands out the DC's clip while it is
  // unchanged: its iUniq stays, so the driver records the clip once, not once per call. Without
  // a clip of the application's, a call whose `bounds` lie on the surface gets a trivial clip;
  // one that reaches past the surface, the printable area, is clipped to it, as GDI never lets a
  // driver draw off its surface. Null when nothing of the call can show (GDI does not call the
  // driver then): its bounds miss the surface, or its clip is empty there.
  CLIPOBJ* Clip(const Command& c, const RECTL& bounds) {
    const RECTL page{0, 0, surf_->sizlBitmap.cx, surf_->sizlBitmap.cy};
    if (bounds.right <= page.left || bounds.bottom <= page.top || bounds.left >= page.right || bounds.top >= page.bottom) {
      return nullptr;
    }
    const auto& clip = c.state->clip;
    if (!clip) {
      if (bounds.left >= page.left && bounds.top >= page.top && bounds.right <= page.right && bounds.bottom <= page.bottom) {
        if (!trivial_ || trivial_->rclBounds.right != page.right || trivial_->rclBounds.bottom != page.bottom) {
          trivial_ = qv::ddi::MakeTrivialClip(page);
        }
        return trivial_.get();
      }
      if (!surface_ || surface_->rclBounds.right != page.right || surface_->rclBounds.bottom != page.bottom) {
        surface_ = qv::ddi::MakeClip(std::span<const RECTL>(&page, 1));
        if (!surface_) Fail(c, "the clip region cannot be made");
      }
      return surface_.get();
    }
    if (clip != clipOf_) {
      clipOf_.reset();
      clipObj_.reset();
      region_ = MakeClipRegion(*clip, page.right, page.bottom);
      RegionPtr surface(CreateRectRgn(page.left, page.top, page.right, page.bottom));
      if (!region_ || !surface || CombineRgn(region_.get(), region_.get(), surface.get(), RGN_AND) == ERROR) {
        Fail(c, "the clip region cannot be made");
      }
      clipObj_ = qv::ddi::MakeClip(region_.get());
      if (!clipObj_) Fail(c, "the clip region cannot be made");
      clipOf_ = clip;
    }
    const RECTL& shown = clipObj_->rclBounds;
    if (shown.left >= shown.right || shown.top >= shown.bottom) return nullptr;
    return clipObj_.get();
  }

  qv::ddi::Ptr<BRUSHOBJ> Brush(const Command& c) {
    const auto& brush = c.state->brush;
    switch (brush.kind) {
      case BrushKind::Null: return nullptr;
      case BrushKind::Solid: return qv::ddi::MakeSolidBrush(brush.colour);
      case BrushKind::Hatch:
        return qv::ddi::MakeHatchBrush(surf_, static_cast<ULONG>(brush.hatch), brush.colour, 0xFFFFFF);
      case BrushKind::Image: {
        // The pattern bitmap uses the image's bits in place: they stay until the next command.
        std::string err;
        auto img = pictures_.Png(File(brush.image), err);
        if (!img) Fail(c, err);
        auto bm = MakeBitmap(*img);
        auto pattern = qv::ddi::MakePatternBrush(surf_, bm.release(), XlateFor(*img));
        patterns_.push_back(std::move(img));
        return pattern;
      }
    }
    return nullptr;
  }

  // closeFigures: every figure closed, as StrokeAndFillPath closes a path's open figures
  // before it strokes them.
  qv::ddi::Ptr<PATHOBJ> MakePath(const Path& p, bool closeFigures = false) {
    std::vector<POINT> pts;
    std::vector<BYTE> types;
    auto closeLast = [&] {
      if (closeFigures && !types.empty() && types.back() != PT_MOVETO) types.back() |= PT_CLOSEFIGURE;
    };
    for (const auto& s : p.segments) {
      switch (s.kind) {
        case PathSegment::Move:
          closeLast();
          pts.push_back({s.pts[0].x, s.pts[0].y});
          types.push_back(PT_MOVETO);
          break;
        case PathSegment::Line: pts.push_back({s.pts[0].x, s.pts[0].y}); types.push_back(PT_LINETO); break;
        case PathSegment::Bezier:
          for (int i = 0; i < 3; ++i) {
            pts.push_back({s.pts[i].x, s.pts[i].y});
            types.push_back(PT_BEZIERTO);
          }
          break;
        case PathSegment::Close:
          if (!types.empty()) types.back() |= PT_CLOSEFIGURE;
          break;
      }
    }
    closeLast();
    return qv::ddi::MakePathFromPixels(pts, types);
  }

  qv::ddi::Ptr<PATHOBJ> PolyPath(const std::vector<Point>& points, BYTE type) {
    Path p;
    p.segments.push_back({PathSegment::Move, {points[0]}});
    if (type == PT_LINETO) {
      for (std::size_t i = 1; i < points.size(); ++i) p.segments.push_back({PathSegment::Line, {points[i]}});
    } else {
      for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        p.segments.push_back({PathSegment::Bezier, {points[i], points[i + 1], points[i + 2]}});
    }
    return MakePath(p);
  }

  // Pen attributes as GDI passes them: cosmetic for widths 0 and 1, geometric above. Geometric
  // dashes are in pixels, in units of the pen's width as GDI makes them; cosmetic ones in style
  // units, which the device steps through by its style step (a unit is 3 pixels of a 96-dpi
  // screen: a screen's dash is 18 on, 6 off, its dash-dot 9, 6, 3, 6).
  struct LineStyle {
    LINEATTRS la{};
    std::vector<FLOAT_LONG> style;
  };
  static LineStyle LineAttrs(const Pen& pen) {
    LineStyle l;
    const bool geometric = pen.width > 1;
    if (geometric) {
      l.la.fl = LA_GEOMETRIC;
      l.la.elWidth.e = static_cast<FLOAT>(pen.width);
    } else {
      l.la.elWidth.l = 1;
    }
    l.la.iJoin = pen.join == LineJoin::Round ? JOIN_ROUND : pen.join == LineJoin::Bevel ? JOIN_BEVEL : JOIN_MITER;
    l.la.iEndCap = pen.cap == LineCap::Round ? ENDCAP_ROUND : pen.cap == LineCap::Square ? ENDCAP_SQUARE : ENDCAP_BUTT;
    l.la.eMiterLimit = 10.0f;
    auto add = [&](std::initializer_list<LONG> cosmetic, std::initializer_list<LONG> widths) {
      for (LONG x : geometric ? widths : cosmetic) {
        FLOAT_LONG f{};
        if (geometric) f.e = static_cast<FLOAT>(x * pen.width);
        else f.l = x;
        l.style.push_back(f);
      }
    };
    switch (pen.style) {
      case PenStyle::Solid:
      case PenStyle::Null: break;
      case PenStyle::Dash: add({6, 2}, {3, 1}); break;
      case PenStyle::Dot: add({1, 1}, {1, 1}); break;
      case PenStyle::DashDot: add({3, 2, 1, 2}, {3, 1, 1, 1}); break;
      case PenStyle::DashDotDot: add({3, 1, 1, 1, 1, 1}, {3, 1, 1, 1, 1, 1}); break;
      case PenStyle::Alternate: l.la.fl |= LA_ALTERNATE; break;
      case PenStyle::User:
        for (std::uint32_t d : pen.dashes) {
          FLOAT_LONG f{};
          if (geometric) f.e = static_cast<FLOAT>(static_cast<double>(d) / std::max<std::uint32_t>(1, pen.dashUnit));
          else f.l = static_cast<LONG>(d);
          l.style.push_back(f);
        }
        break;
    }
    if (!l.style.empty()) {
      l.la.fl |= LA_STYLED;
      l.la.cstyle = static_cast<ULONG>(l.style.size());
      l.la.pstyle = l.style.data();
    }
    return l;
  }

  // What a call may cover: a path's control points (a Bezier lies inside them), widened by
  // what a pen adds around them (half its width, a miter join's spike up to 5 widths).
  static RECTL PathBounds(const qv::ddi::Ptr<PATHOBJ>& path, LONG slack) {
    RECTFX fx{};
    PATHOBJ_vGetBounds(path.get(), &fx);
    const auto down = [](FIX v) { return static_cast<LONG>(v >= 0 ? v / 16 : -((-v + 15) / 16)); };
    const auto up = [](FIX v) { return static_cast<LONG>(v >= 0 ? (v + 15) / 16 : -(-v / 16)); };
    return RECTL{down(fx.xLeft) - slack, down(fx.yTop) - slack, up(fx.xRight) + 1 + slack, up(fx.yBottom) + 1 + slack};
  }
  static LONG PenSlack(const Pen& pen) {
    if (pen.style == PenStyle::Null) return 0;
    if (pen.width <= 1) return 1;
    return (pen.join == LineJoin::Miter ? 5 * pen.width : pen.width) + 1;
  }
  static RECTL Ordered(const RECTL& r, LONG slack = 0) {
    return RECTL{std::min(r.left, r.right) - slack, std::min(r.top, r.bottom) - slack, std::max(r.left, r.right) + slack,
                 std::max(r.top, r.bottom) + slack};
  }

  static FLONG FillOptions(const Command& c) {
    return c.state->fillMode == FillMode::Winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  }

  void Line(const Command& c) {
    const Pen& pen = c.state->pen;
    if (pen.style == PenStyle::Null) return;
    if (pen.width > 1 || pen.style != PenStyle::Solid) {
      Stroke(c, PolyPath(c.points, PT_LINETO));
      return;
    }
    auto fn = Fn<PFN_DrvLineTo>(dev_, INDEX_DrvLineTo);
    if (!fn) return Stroke(c, PolyPath(c.points, PT_LINETO));
    auto brush = qv::ddi::MakeSolidBrush(pen.colour);
    const auto& a = c.points[0];
    const auto& b = c.points[1];
    RECTL bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    auto clip = Clip(c, bounds);
    if (!clip) return;
    Trace("DrvLineTo");
    Check(c, fn(surf_, clip, brush.get(), a.x, a.y, b.x, b.y, &bounds, kCopyPen), "DrvLineTo");
  }

  void Stroke(const Command& c, const qv::ddi::Ptr<PATHOBJ>& path) {
    const Pen& pen = c.state->pen;
    if (pen.style == PenStyle::Null) return;
    if (!path) Fail(c, "the path cannot be made");
    auto fn = Fn<PFN_DrvStrokePath>(dev_, INDEX_DrvStrokePath);
    if (!fn) return;
    auto clip = Clip(c, PathBounds(path, PenSlack(pen)));
    if (!clip) return;
    auto brush = qv::ddi::MakeSolidBrush(pen.colour);
    auto xform = qv::ddi::MakeXform(XFORML{1, 0, 0, 1, 0, 0});
    auto l = LineAttrs(pen);
    POINTL org{0, 0};
    Trace("DrvStrokePath");
    Check(c, fn(surf_, path.get(), clip, xform.get(), brush.get(), &org, &l.la, kCopyPen), "DrvStrokePath");
  }

  void Fill(const Command& c, const qv::ddi::Ptr<PATHOBJ>& path) {
    if (c.state->brush.kind == BrushKind::Null) return;
    if (!path) Fail(c, "the path cannot be made");
    auto fn = Fn<PFN_DrvFillPath>(dev_, INDEX_DrvFillPath);
    if (!fn) return;
    auto clip = Clip(c, PathBounds(path, 1));
    if (!clip) return;
    auto brush = Brush(c);
    POINTL org{0, 0};
    Trace("DrvFillPath");
    Check(c, fn(surf_, path.get(), clip, brush.get(), &org, kCopyPen, FillOptions(c)), "DrvFillPath");
  }

  // A driver may decline the combined call (it answers FALSE); GDI then fills the path and
  // strokes it in two calls.
  void StrokeFill(const Command& c, const qv::ddi::Ptr<PATHOBJ>& path) {
    const Pen& pen = c.state->pen;
    if (pen.style == PenStyle::Null) return Fill(c, path);
    if (c.state->brush.kind == BrushKind::Null) return Stroke(c, path);
    if (!path) Fail(c, "the path cannot be made");
    auto fn = Fn<PFN_DrvStrokeAndFillPath>(dev_, INDEX_DrvStrokeAndFillPath);
    if (!fn) return;
    auto clip = Clip(c, PathBounds(path, PenSlack(pen)));
    if (!clip) return;
    auto penBrush = qv::ddi::MakeSolidBrush(pen.colour);
    auto brush = Brush(c);
    auto xform = qv::ddi::MakeXform(XFORML{1, 0, 0, 1, 0, 0});
    auto l = LineAttrs(pen);
    POINTL org{0, 0};
    Trace("DrvStrokeAndFillPath");
    if (fn(surf_, path.get(), clip, xform.get(), penBrush.get(), &l.la, brush.get(), &org, kCopyPen, FillOptions(c))) {
      return;
    }
    Fill(c, path);
    Stroke(c, path);
  }

  static bool RopReadsPattern(ROP4 rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

  static bool RopReadsSource(ROP4 rop) { return ((rop >> 2) & 0x3333) != (rop & 0x3333); }

  void FillRect(const Command& c) {
    BlitWithoutSource(c, RECTL{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom},
                      c.More().rop.value_or(kPatCopy));
  }

  // A raster operation that reads no source, over a rectangle: GDI hands the driver a blit
  // without a source surface, whatever call of the application's drew it.
  void BlitWithoutSource(const Command& c, RECTL r, ROP4 rop) {
    if (RopReadsPattern(rop) && c.state->brush.kind == BrushKind::Null) return;
    auto fn = Fn<PFN_DrvBitBlt>(dev_, INDEX_DrvBitBlt);
    if (!fn) return;
    auto clip = Clip(c, Ordered(r));
    if (!clip) return;
    auto brush = RopReadsPattern(rop) ? Brush(c) : nullptr;
    POINTL org{0, 0};
    Trace("DrvBitBlt");
    Check(c, fn(surf_, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush.get(), brush ? &org : nullptr, rop),
          "DrvBitBlt");
  }

  void Paint(const Command& c) {
    if (c.state->brush.kind == BrushKind::Null) return;
    auto fn = Fn<PFN_DrvPaint>(dev_, INDEX_DrvPaint);
    if (!fn) return;
    // A paint covers its clip: without one, the surface.
    auto clip = Clip(c, RECTL{0, 0, surf_->sizlBitmap.cx, surf_->sizlBitmap.cy});
    if (!clip) return;
    auto brush = Brush(c);
    POINTL org{0, 0};
    Trace("DrvPaint");
    Check(c, fn(surf_, clip, brush.get(), &org, kCopyPen), "DrvPaint");
  }

  struct BitmapDeleter {
    void operator()(HBITMAP b) const { EngDeleteSurface(reinterpret_cast<HSURF>(b)); }
  };
  using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapDeleter>;

  static Bitmap MakeBitmap(qv::host::Image& img) {
    const ULONG fmt = img.bpp == 1 ? BMF_1BPP : img.bpp == 4 ? BMF_4BPP : img.bpp == 8 ? BMF_8BPP : BMF_24BPP;
    SIZEL size{static_cast<LONG>(img.width), static_cast<LONG>(img.height)};
    return Bitmap(EngCreateBitmap(size, static_cast<LONG>(img.stride), fmt, BMF_TOPDOWN, img.bits.data()));
  }

  static qv::ddi::Ptr<XLATEOBJ> XlateFor(const qv::host::Image& img) {
    if (img.palette.empty()) return qv::ddi::MakeXlate({}, PAL_BGR, PAL_RGB);
    std::vector<RGBQUAD> pal;
    for (std::uint32_t p : img.palette) {
      RGBQUAD q{};
      q.rgbRed = static_cast<BYTE>(p >> 16);
      q.rgbGreen = static_cast<BYTE>(p >> 8);
      q.rgbBlue = static_cast<BYTE>(p);
      pal.push_back(q);
    }
    return qv::ddi::MakeXlate(pal, PAL_INDEXED, PAL_RGB);
  }

  void Image(const Command& c) {
    std::string err;
    auto img = pictures_.Png(File(c.More().file), err);
    if (!img) Fail(c, err);
    DrawImage(c, img, c.More().stretch, c.More().rop);
  }

  // A picture's surface and colour translation, made when it is first drawn and drawn again
  // wherever it appears, as an application draws its one bitmap of a picture: the driver
  // knows a surface again by its handle and iUniq.
  struct Drawable {
    std::weak_ptr<qv::host::Image> image;
    Bitmap bitmap;
    qv::ddi::Ptr<XLATEOBJ> xlate;
  };
  Drawable* DrawableOf(const std::shared_ptr<qv::host::Image>& img) {
    // A picture the job's pictures let go of takes its surface with it.
    std::erase_if(drawables_, [](const auto& d) { return d.second.image.expired(); });
    if (auto it = drawables_.find(img.get()); it != drawables_.end()) return &it->second;
    Drawable d{img, MakeBitmap(*img), XlateFor(*img)};
    if (!d.bitmap) return nullptr;
    return &(drawables_[img.get()] = std::move(d));
  }

  // An image at its own size (DrvCopyBits), or into c.rect: DrvBitBlt at its own size, else
  // DrvStretchBlt(ROP). A mirrored destination reaches the driver unordered, as GDI hands a
  // StretchBlt with negative extents on.
  void DrawImage(const Command& c, const std::shared_ptr<qv::host::Image>& picture, bool stretch,
                 std::optional<std::uint32_t> rop) {
    const qv::host::Image& img = *picture;
    if (stretch && rop && !RopReadsSource(*rop)) {
      // BLACKNESS, PATCOPY, DSTINVERT ... over the destination, as a PatBlt: the picture
      // is not read.
      return BlitWithoutSource(c, Ordered(RECTL{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}), *rop);
    }
    Drawable* drawable = DrawableOf(picture);
    SURFOBJ* src = drawable ? EngLockSurface(reinterpret_cast<HSURF>(drawable->bitmap.get())) : nullptr;
    if (!src) Fail(c, "cannot make a bitmap of " + c.More().file);
    struct Unlock {
      SURFOBJ* s;
      ~Unlock() { EngUnlockSurface(s); }
    } unlock{src};
    XLATEOBJ* xlate = drawable->xlate.get();
    const LONG w = static_cast<LONG>(img.width);
    const LONG h = static_cast<LONG>(img.height);
    RECTL dst{c.rect.left, c.rect.top, stretch ? c.rect.right : c.rect.left + w, stretch ? c.rect.bottom : c.rect.top + h};
    auto clip = Clip(c, Ordered(dst));
    if (!clip) return;
    RECTL srcRect{0, 0, w, h};
    POINTL origin{0, 0};
    const bool sameSize = dst.right - dst.left == w && dst.bottom - dst.top == h;
    const ROP4 rop4 = rop.value_or(kSrcCopy);
    auto brush = RopReadsPattern(rop4) ? Brush(c) : nullptr;
    POINTL brushOrg{0, 0};
    if (!stretch) {
      auto fn = Fn<PFN_DrvCopyBits>(dev_, INDEX_DrvCopyBits);
      if (!fn) return;
      Trace("DrvCopyBits");
      Check(c, fn(surf_, src, clip, xlate, &dst, &origin), "DrvCopyBits");
    } else if (sameSize) {
      auto fn = Fn<PFN_DrvBitBlt>(dev_, INDEX_DrvBitBlt);
      if (!fn) return;
      Trace("DrvBitBlt");
      Check(c, fn(surf_, src, nullptr, clip, xlate, &dst, &origin, nullptr, brush.get(), brush ? &brushOrg : nullptr, rop4),
            "DrvBitBlt");
    } else if (rop) {
      auto fn = Fn<PFN_DrvStretchBltROP>(dev_, INDEX_DrvStretchBltROP);
      if (!fn) return;
      COLORADJUSTMENT ca{};
      Trace("DrvStretchBltROP");
      Check(c, fn(surf_, src, nullptr, clip, xlate, &ca, &brushOrg, &dst, &srcRect, nullptr, kColorOnColor,
                  brush.get(), *rop),
            "DrvStretchBltROP");
    } else {
      auto fn = Fn<PFN_DrvStretchBlt>(dev_, INDEX_DrvStretchBlt);
      if (!fn) return;
      COLORADJUSTMENT ca{};
      Trace("DrvStretchBlt");
      Check(c, fn(surf_, src, nullptr, clip, xlate, &ca, &brushOrg, &dst, &srcRect, nullptr, kColorOnColor),
            "DrvStretchBlt");
    }
  }

  // JPEG data reaches the driver as it is when the driver says it takes it. Otherwise the host
  // decodes it, as an application would, and draws the pixels; data it cannot decode either is
  // left out, and said so.
  void Jpeg(const Command& c) {
    std::string err;
    const std::string path = File(c.More().file);
    const auto held = pictures_.JpegData(path, err);
    if (!held) Fail(c, err);
    // The driver's surface points at the bytes; they stay with the job's pictures.
    BYTE* data = const_cast<BYTE*>(held->data());
    auto query = Fn<PFN_DrvQueryDeviceSupport>(dev_, INDEX_DrvQueryDeviceSupport);
    auto xlate = qv::ddi::MakeXlate({}, PAL_BGR, PAL_RGB);
    auto xform = qv::ddi::MakeXform(XFORML{1, 0, 0, 1, 0, 0});
    Trace("DrvQueryDeviceSupport");
    if (held->empty() || !query ||
        !query(surf_, xlate.get(), xform.get(), QDS_CHECKJPEGFORMAT, static_cast<ULONG>(held->size()), data, 0, nullptr)) {
      auto img = pictures_.JpegPixels(path, err);
      if (!img) {
        Warn(c, c.More().file + " is not JPEG data that can be drawn (" + err + "); left out");
        return;
      }
      if (opt_.trace) std::fprintf(stderr, "qvprint: line %d: the driver does not take %s; drawn decoded\n", c.line, qv::EscapeControls(c.More().file).c_str());
      DrawImage(c, img, true, std::nullopt);
      return;
    }
    SIZEL size{c.rect.right - c.rect.left, c.rect.bottom - c.rect.top};
    Bitmap bm(EngCreateBitmap(size, 0, BMF_JPEG, 0, data));
    SURFOBJ* src = bm ? EngLockSurface(reinterpret_cast<HSURF>(bm.get())) : nullptr;
    if (!src) Fail(c, "cannot make a JPEG surface of " + c.More().file);
    src->cjBits = static_cast<ULONG>(held->size());
    src->pvBits = data;
    struct Unlock {
      SURFOBJ* s;
      ~Unlock() { EngUnlockSurface(s); }
    } unlock{src};
    auto fn = Fn<PFN_DrvStretchBlt>(dev_, INDEX_DrvStretchBlt);
    if (!fn) return;
    RECTL dst{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
    auto clip = Clip(c, Ordered(dst));
    if (!clip) return;
    RECTL srcRect{0, 0, size.cx, size.cy};
    POINTL origin{0, 0};
    COLORADJUSTMENT ca{};
    Trace("DrvStretchBlt");
    Check(c, fn(surf_, src, nullptr, clip, xlate.get(), &ca, &origin, &dst, &srcRect, nullptr, kColorOnColor), "DrvStretchBlt");
  }

  void Text(const Command& c) {
    auto fn = Fn<PFN_DrvTextOut>(dev_, INDEX_DrvTextOut);
    if (!fn) return;
    const Font& f = c.state->font;
    FONTOBJ* font = Realized(LogFontFor(f));
    if (!font) Fail(c, "no font for \"" + f.face + "\"");
    std::vector<LONG> adv(c.More().advances.begin(), c.More().advances.end());
    POINTL origin{c.points[0].x, c.points[0].y};
    auto str = qv::ddi::MakeStr(c.More().text, font, origin, adv);
    if (!str) Fail(c, "the text cannot be laid out");
    auto clip = Clip(c, Ordered(str->rclBkGround, 2));
    if (!clip) return;
    auto fore = qv::ddi::MakeSolidBrush(f.colour);
    POINTL org{0, 0};
    Trace("DrvTextOut");
    Check(c, fn(surf_, str.get(), font, clip, nullptr, nullptr, fore.get(), nullptr, &org, kCopyPen), "DrvTextOut");
  }

  // The font realised for a logical font, made once for the device as GDI realises a DC's font
  // once and hands the driver the same font object, with the same iUniq, at every call: a new
  // one each call had the driver record and set up a font per line of text (a dense page made
  // 1,252 of them). At most kRealizedFonts are kept, the least recently used let go first, as
  // each holds its face. Null when no face answers.
  static constexpr std::size_t kRealizedFonts = 32;
  FONTOBJ* Realized(const LOGFONTW& lf) {
    std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
      it->second.used = ++fontClock_;
      return it->second.font.get();
    }
    auto font = qv::ddi::MakeFont(lf);
    if (!font) return nullptr;
    if (fonts_.size() >= kRealizedFonts) {
      fonts_.erase(std::min_element(fonts_.begin(), fonts_.end(),
                                    [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
    }
    return fonts_.emplace(std::move(key), RealizedFont{std::move(font), ++fontClock_}).first->second.font.get();
  }

  HDEV dev_;
  SURFOBJ* surf_;
  const PrintOptions& opt_;
  DocumentEvents* events_ = nullptr;
  HDC hdc_ = nullptr;
  Pictures pictures_;                                        // the job's pictures, each decoded once
  std::map<const qv::host::Image*, Drawable> drawables_;     // their surfaces, after pictures_
  std::vector<std::shared_ptr<qv::host::Image>> patterns_;  // bits of the current command's pattern brushes
  std::shared_ptr<const qv::host::Clip> clipOf_;             // the clip region_ was made of
  RegionPtr region_;
  qv::ddi::Ptr<CLIPOBJ> clipObj_;                            // region_'s clip object
  qv::ddi::Ptr<CLIPOBJ> trivial_;                            // the whole page, for calls inside it
  qv::ddi::Ptr<CLIPOBJ> surface_;                            // the whole page, for calls past its edges
  struct RealizedFont {
    qv::ddi::Ptr<FONTOBJ> font;
    std::uint64_t used = 0;  // fontClock_ at its last use
  };
  std::map<std::string, RealizedFont> fonts_;                // realised fonts, by their LOGFONTW's bytes
  std::uint64_t fontClock_ = 0;
};

struct Printer {
  HANDLE h = nullptr;
  bool docStarted = false;
  ~Printer() {
    if (docStarted) AbortPrinter(h);
    if (h) ClosePrinter(h);
  }
};

struct Library {
  HMODULE h = nullptr;
  ~Library() {
    if (h) FreeLibrary(h);
  }
};

// The driver's device functions GDI calls for a job; one table serves every device of it.
struct DeviceCalls {
  PFN_DrvEnablePDEV enablePdev = nullptr;
  PFN_DrvCompletePDEV completePdev = nullptr;
  PFN_DrvDisablePDEV disablePdev = nullptr;
  PFN_DrvResetPDEV resetPdev = nullptr;
  PFN_DrvEnableSurface enableSurface = nullptr;
  PFN_DrvDisableSurface disableSurface = nullptr;
  PFN_DrvStartDoc startDoc = nullptr;
  PFN_DrvStartPage startPage = nullptr;
  PFN_DrvSendPage sendPage = nullptr;
  PFN_DrvEndDoc endDoc = nullptr;
  PFN_DrvEscape escape = nullptr;
};

// One device GDI makes for a DEVMODE: the engine's device, the driver's device object and its
// surface, locked for drawing. Given back in the reverse order.
class Device {
 public:
  Device(const DRVENABLEDATA& ded, const DeviceCalls& calls, const std::u16string& name)
      : calls_(calls), dev_(qv::ddi::CreateEngineDevice(ded, {}, name)) {}
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() {
    if (surf_) EngUnlockSurface(surf_);
    if (hsurf_) calls_.disableSurface(pdev_);
    if (pdev_) calls_.disablePdev(pdev_);
    if (dev_) qv::ddi::DeleteEngineDevice(dev_);
  }

  // DrvEnablePDEV with the DEVMODE, DrvCompletePDEV; with `surface`, DrvEnableSurface too.
  bool Enable(std::vector<BYTE>& devmode, std::u16string& name, HANDLE printer, std::string& error) {
    if (!dev_) {
      error = "the engine cannot make a device";
      return false;
    }
    DEVINFO devinfo{};
    std::u16string port = u"FILE:";
    pdev_ = calls_.enablePdev(reinterpret_cast<DEVMODEW*>(devmode.data()), port.data(), 0, nullptr, sizeof gdi_,
                              reinterpret_cast<ULONG*>(&gdi_), sizeof devinfo, &devinfo, dev_, name.data(), printer);
    if (!pdev_) {
      error = "DrvEnablePDEV refused the printer \"" + qv::Utf8FromU16(name) + "\"";
      return false;
    }
    qv::ddi::SetEngineDevicePdev(dev_, pdev_);
    calls_.completePdev(pdev_, dev_);
    return true;
  }
  bool EnableSurface(std::string& error) {
    hsurf_ = calls_.enableSurface(pdev_);
    if (!hsurf_) {
      error = "DrvEnableSurface failed";
      return false;
    }
    surf_ = EngLockSurface(hsurf_);
    if (!surf_) {
      error = "the device surface cannot be locked";
      return false;
    }
    return true;
  }

  HDEV hdev() const { return dev_; }
  DHPDEV pdev() const { return pdev_; }
  SURFOBJ* surface() const { return surf_; }
  const GDIINFO& caps() const { return gdi_; }

 private:
  const DeviceCalls& calls_;
  GDIINFO gdi_{};
  HDEV dev_ = nullptr;
  DHPDEV pdev_ = nullptr;
  HSURF hsurf_ = nullptr;
  SURFOBJ* surf_ = nullptr;
};

// A paper size the user stored in the printer's driver (paper numbers 296 and up), in tenths of
// a millimetre, portrait.
struct StoredPaper {
  SHORT number;
  std::int32_t width, height;
};

// The stored sizes among the printer's papers, as an application lists them to offer the
// printer's forms (DeviceCapabilities: the paper numbers and their sizes). They are asked for
// once, and only when a page's size is none of the known ones: each question makes the driver
// build the printer's default DEVMODE, a fifth of a one-page job.
class StoredPapers {
 public:
  explicit StoredPapers(std::u16string printer) : printer_(std::move(printer)) {}
  // A list that never asks (a job of no particular page).
  StoredPapers() : papers_(std::vector<StoredPaper>{}) {}

  const std::vector<StoredPaper>& List() {
    if (!papers_) papers_ = Ask();
    return *papers_;
  }

 private:
  std::vector<StoredPaper> Ask() const {
    constexpr SHORT kFirstStored = 296;
    const LPCWSTR printer = printer_.c_str();
    const int n = DeviceCapabilitiesW(printer, nullptr, DC_PAPERS, nullptr, nullptr);
    if (n <= 0 || DeviceCapabilitiesW(printer, nullptr, DC_PAPERSIZE, nullptr, nullptr) != n) return {};
    std::vector<WORD> numbers(static_cast<size_t>(n));
    std::vector<POINT> sizes(static_cast<size_t>(n));
    if (DeviceCapabilitiesW(printer, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(numbers.data()), nullptr) != n ||
        DeviceCapabilitiesW(printer, nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), nullptr) != n) {
      return {};
    }
    std::vector<StoredPaper> out;
    for (int i = 0; i < n; ++i) {
      if (numbers[i] < kFirstStored || numbers[i] > 0x7FFF) continue;
      out.push_back({static_cast<SHORT>(numbers[i]), std::min(sizes[i].x, sizes[i].y), std::max(sizes[i].x, sizes[i].y)});
    }
    return out;
  }

  std::u16string printer_;
  std::optional<std::vector<StoredPaper>> papers_;
};

// The page's paper as an application asks for it: a known size by its number, a size the user
// stored in the driver by its number, any other as a user size in tenths of a millimetre
// (portrait: the shorter side across).
void SetPaper(DEVMODEW& dm, const Page& page, StoredPapers& stored) {
  const std::int32_t w = std::min(page.width, page.height), h = std::max(page.width, page.height);
  if (const int number = PaperNumber(page)) {
    dm.dmPaperSize = static_cast<SHORT>(number);
    dm.dmFields = (dm.dmFields | DM_PAPERSIZE) & ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
    return;
  }
  for (const StoredPaper& k : stored.List()) {
    if (k.width == w && k.height == h) {
      // The driver takes a stored size from its own list when the DEVMODE gives none.
      dm.dmPaperSize = k.number;
      dm.dmPaperWidth = dm.dmPaperLength = 0;
      dm.dmFields = (dm.dmFields | DM_PAPERSIZE) & ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
      return;
    }
  }
  dm.dmPaperSize = DMPAPER_USER;
  dm.dmPaperWidth = static_cast<SHORT>(std::min<std::int32_t>(w, 0x7FFF));
  dm.dmPaperLength = static_cast<SHORT>(std::min<std::int32_t>(h, 0x7FFF));
  dm.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// The page's paper and orientation in the DEVMODE.
void SetPage(std::vector<BYTE>& devmode, const Page& page, StoredPapers& stored) {
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  dm->dmOrientation = page.orientation == Orientation::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  dm->dmFields |= DM_ORIENTATION;
  SetPaper(*dm, page, stored);
}

// The DEVMODE a page asks for, made from the one in use: null when they ask for the same
// paper and orientation. The spooler resets the device only for a page whose DEVMODE differs.
std::unique_ptr<std::vector<BYTE>> PageDevMode(const std::vector<BYTE>& current, const Page& page,
                                               StoredPapers& stored) {
  auto next = std::make_unique<std::vector<BYTE>>(current);
  SetPage(*next, page, stored);
  const auto* a = reinterpret_cast<const DEVMODEW*>(current.data());
  const auto* b = reinterpret_cast<const DEVMODEW*>(next->data());
  const bool user = b->dmPaperSize == DMPAPER_USER;
  if (a->dmOrientation == b->dmOrientation && a->dmPaperSize == b->dmPaperSize &&
      (!user || (a->dmPaperWidth == b->dmPaperWidth && a->dmPaperLength == b->dmPaperLength))) {
    return nullptr;
  }
  return next;
}

// The printer's port, as the spooler sends to it ("" when it cannot be read).
std::string PortOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (!needed || !GetPrinterW(printer, 5, buf.data(), needed, &needed)) return {};
  const LPWSTR port = reinterpret_cast<const PRINTER_INFO_5W*>(buf.data())->pPortName;
  return port != nullptr ? qv::Utf8FromU16(port) : std::string();
}

// The application's DEVMODE: the printer's own when it has one with the driver's private part,
// else the driver's default for the printer (as the printer-interface library hands it to the
// spooler), else a public DEVMODE; then the paper and orientation of the first page.
std::vector<BYTE> JobDevMode(HANDLE printer, const Page& first, StoredPapers& stored) {
  std::vector<BYTE> out;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  if (needed && GetPrinterW(printer, 2, buf.data(), needed, &needed)) {
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
    if (dm && dm->dmDriverExtra) {
      const BYTE* p = reinterpret_cast<const BYTE*>(dm);
      out.assign(p, p + dm->dmSize + dm->dmDriverExtra);
    }
  }
  if (out.empty()) {
    CPrinterData data;
    if (data.Setup(printer, nullptr, PLATFORM_NT5, false, false, 0, false)) {
      if (const DEVMODEW* dm = data.GetDevModeW()) {
        const BYTE* p = reinterpret_cast<const BYTE*>(dm);
        out.assign(p, p + dm->dmSize + dm->dmDriverExtra);
      }
    }
  }
  if (out.empty()) {
    out.assign(sizeof(DEVMODEW), 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmSpecVersion = 0x0401;
    dm->dmFields = DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_PRINTQUALITY | DM_YRESOLUTION;
    dm->dmPaperWidth = static_cast<SHORT>(first.width);
    dm->dmPaperLength = static_cast<SHORT>(first.height);
    dm->dmScale = 100;
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
  }
  SetPage(out, first, stored);
  return out;
}

// The job's own settings, made in its DEVMODE through the settings object, as a print dialog
// changes the DEVMODE it was handed; nothing is saved as the printer's defaults.
bool ApplyJobSettings(HANDLE printer, std::vector<BYTE>& devmode,
                      const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& settings, std::string& error) {
  if (settings.empty()) return true;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  CDriverControl control;
  if (dm->dmDriverExtra == 0 || !control.Initialize(printer, dm, nullptr)) {
    error = "--set: the printer's settings cannot be opened";
    return false;
  }
  for (const auto& [id, given] : settings) {
    std::vector<BYTE> block = given;
    if (!control.DispatchSet(id, block.data())) {
      const DWORD code = control.GetLastError(nullptr);
      error = "--set " + std::to_string(id) + ": the driver refused it: error " + std::to_string(code) + " " +
              std::string(qv::settings::ErrorName(code)) + " (" + std::string(qv::settings::ErrorMeaning(code)) +
              "); jwpdctl --help names the values each setting takes";
      return false;
    }
  }
  return true;
}

// The pages of a job, handed over one at a time as an application prints them.
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual const std::u16string& Name() const = 0;
  virtual const std::vector<Command>& Prologue() const = 0;
  // The next page, valid until the next call; null at the end, or with the error set.
  virtual const Page* Next(std::string& error) = 0;
};

class DocumentPages : public PageSource {
 public:
  explicit DocumentPages(const Document& doc) : doc_(doc) {}
  const std::u16string& Name() const override { return doc_.name; }
  const std::vector<Command>& Prologue() const override { return doc_.prologue; }
  const Page* Next(std::string&) override { return next_ < doc_.pages.size() ? &doc_.pages[next_++] : nullptr; }

 private:
  const Document& doc_;
  std::size_t next_ = 0;
};

class ReaderPages : public PageSource {
 public:
  explicit ReaderPages(DocumentReader& reader) : reader_(reader) {}
  const std::u16string& Name() const override { return reader_.Name(); }
  const std::vector<Command>& Prologue() const override { return reader_.Prologue(); }
  const Page* Next(std::string& error) override {
    page_ = Page{};
    ParseError perr;
    if (reader_.Next(page_, perr)) return &page_;
    if (!perr.what.empty()) error = perr.Message();
    return nullptr;
  }

 private:
  DocumentReader& reader_;
  Page page_;
};

bool Run(PageSource& pages, const PrintOptions& opt, std::string& error) {
  // The first page's paper makes the job's DEVMODE.
  const Page* page = pages.Next(error);
  if (page == nullptr) {
    if (error.empty()) error = "the document has no page";
    return false;
  }
  Printer printer;
  std::u16string name = opt.printer;
  if (!OpenPrinterW(name.data(), &printer.h, nullptr)) {
    error = "cannot open the printer \"" + qv::Utf8FromU16(name) + "\"";
    return false;
  }
  Library lib;
  std::u16string libName;
  if (!StageLibrary(opt.driver, libName, error)) return false;
  lib.h = LoadLibraryW(libName.c_str());
  if (!lib.h) {
    error = "cannot load the graphics library " + opt.driver;
    return false;
  }
  auto enableDriver = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(lib.h, "DrvEnableDriver"));
  auto disableDriver = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(lib.h, "DrvDisableDriver"));
  DRVENABLEDATA ded{};
  if (!enableDriver || !enableDriver(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof ded, &ded)) {
    error = opt.driver + ": DrvEnableDriver missing or failed";
    return false;
  }
  struct DriverOff {
    PFN_DrvDisableDriver f;
    ~DriverOff() {
      if (f) f();
    }
  } driverOff{disableDriver};
  HDEV table = qv::ddi::CreateEngineDevice(ded, {}, name);
  if (!table) {
    error = opt.driver + ": the driver's function table is empty";
    return false;
  }
  DeviceCalls calls;
  calls.enablePdev = Fn<PFN_DrvEnablePDEV>(table, INDEX_DrvEnablePDEV);
  calls.completePdev = Fn<PFN_DrvCompletePDEV>(table, INDEX_DrvCompletePDEV);
  calls.disablePdev = Fn<PFN_DrvDisablePDEV>(table, INDEX_DrvDisablePDEV);
  calls.resetPdev = Fn<PFN_DrvResetPDEV>(table, INDEX_DrvResetPDEV);
  calls.enableSurface = Fn<PFN_DrvEnableSurface>(table, INDEX_DrvEnableSurface);
  calls.disableSurface = Fn<PFN_DrvDisableSurface>(table, INDEX_DrvDisableSurface);
  calls.startDoc = Fn<PFN_DrvStartDoc>(table, INDEX_DrvStartDoc);
  calls.startPage = Fn<PFN_DrvStartPage>(table, INDEX_DrvStartPage);
  calls.sendPage = Fn<PFN_DrvSendPage>(table, INDEX_DrvSendPage);
  calls.endDoc = Fn<PFN_DrvEndDoc>(table, INDEX_DrvEndDoc);
  calls.escape = Fn<PFN_DrvEscape>(table, INDEX_DrvEscape);
  qv::ddi::DeleteEngineDevice(table);
  if (!calls.enablePdev || !calls.completePdev || !calls.disablePdev || !calls.enableSurface || !calls.disableSurface ||
      !calls.startDoc || !calls.startPage || !calls.sendPage || !calls.endDoc) {
    error = opt.driver + ": the driver lacks a required DDI function";
    return false;
  }

  // The application's device context: the configuration library hears of it at each document
  // event, and its escapes reach the graphics library's escape entry on the device in use.
  DocumentEvents events;
  if (!events.Load(printer.h, opt.trace, error)) return false;
  SURFOBJ* surf = nullptr;
  struct Context {
    DocumentEvents& events;
    HDC hdc = CreateCompatibleDC(nullptr);
    ~Context() {
      events.Send(hdc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
      qv::platform::SetEscapePeer(hdc, {});
      if (hdc) DeleteDC(hdc);
    }
  } context{events};
  if (!context.hdc) {
    error = "the device context cannot be made";
    return false;
  }
  qv::platform::SetEscapePeer(context.hdc, [&surf, &calls, &opt](int id, int cbIn, const void* in, int cbOut, void* out) {
    if (!calls.escape || !surf) return 0;
    const int answer = static_cast<int>(calls.escape(surf, static_cast<ULONG>(id), static_cast<ULONG>(cbIn),
                                                     const_cast<void*>(in), static_cast<ULONG>(cbOut), out));
    if (opt.trace) {
      std::string reply;
      for (int i = 0; out != nullptr && i < cbOut && i < 16; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", static_cast<const BYTE*>(out)[i]);
        reply += hex;
      }
      std::fprintf(stderr, "qvprint: DrvEscape 0x%X -> %d%s\n", static_cast<unsigned>(id), answer, reply.c_str());
    }
    return answer;
  });

  StoredPapers stored(name);
  std::vector<BYTE> devmode = JobDevMode(printer.h, *page, stored);
  if (!ApplyJobSettings(printer.h, devmode, opt.settings, error)) return false;
  if (!events.AdaptDevMode(context.hdc, devmode, false, error)) return false;
  auto device = std::make_unique<Device>(ded, calls, name);
  const bool enabled = device->Enable(devmode, name, printer.h, error) && device->EnableSurface(error);
  events.ReleaseDevMode(context.hdc, false);
  if (!enabled) return false;
  surf = device->surface();
  // The document's coordinates are places on the paper; a printer's device pixel 0,0 is its
  // printable area's corner, which lies the physical offset into the paper. An application
  // draws as the device tells it (GetDeviceCaps PHYSICALOFFSETX/Y): it moves every place by
  // that offset, and one laying out in its own units scales to the resolution the device
  // reports first.
  std::optional<PageLayout> layout;
  auto layOutFor = [&opt, &layout](const Device& d) {
    const int deviceDpi = static_cast<int>(d.caps().ulLogPixelsX);
    const int from = opt.layoutDpi > 0 && deviceDpi > 0 ? opt.layoutDpi : deviceDpi;
    const POINTL off = d.caps().ptlPhysOffset;
    layout.reset();
    layout.emplace(from > 0 ? from : 1, deviceDpi > 0 ? deviceDpi : from > 0 ? from : 1, opt.documentDir,
                   Point{static_cast<std::int32_t>(off.x), static_cast<std::int32_t>(off.y)});
  };
  layOutFor(*device);

  Player player(device->hdev(), surf, opt);
  player.SetDocumentEvents(&events, context.hdc);
  try {
    // Escapes an application sends between CreateDC and StartDoc.
    for (const auto& c : layout->Of(pages.Prologue())) player.Play(c);

    std::u16string docName = pages.Name();
    // A target inside the machine's drives is the job's output file by its Windows name; one
    // outside them has none, and the spooler writes it by its own path. Either way the job
    // goes straight to it: put in place whole when the job ends, a pipe or a device written as
    // it comes, and nothing of a job that ends otherwise is left on any disk.
    std::u16string output = opt.toPort ? std::u16string() : qv::platform::UnmapPath(opt.output);
    if (output.empty() && !opt.toPort && !qv::platform::SetDocumentOutputPath(printer.h, opt.output)) {
      error = "cannot write " + opt.output + ": " + SpoolerErrorText(GetLastError());
      return false;
    }
    // The document start in the application's process: a prompt the user cancels fails StartDoc
    // before the spooler has a job.
    DOCINFOW app{sizeof(DOCINFOW), docName.c_str(), nullptr, nullptr, 0};
    DOCINFOW* appInfo = &app;
    if (events.Send(context.hdc, DOCUMENTEVENT_STARTDOC, sizeof appInfo, &appInfo, 0, nullptr) == DOCUMENTEVENT_FAILURE) {
      const DWORD why = GetLastError();
      error = "StartDoc failed: " + SpoolerErrorText(why == 0 ? ERROR_PRINT_CANCELLED : why);
      return false;
    }
    std::u16string raw = u"RAW";
    DOC_INFO_1W di{docName.data(), output.empty() ? nullptr : output.data(), raw.data()};
    const DWORD job = StartDocPrinterW(printer.h, 1, reinterpret_cast<LPBYTE>(&di));
    if (!job) {
      const DWORD why = GetLastError();
      const std::string port = opt.toPort ? PortOf(printer.h) : std::string();
      const std::string problem = qv::platform::SocketPortProblem(qv::U16FromUtf8(port));
      // The FILE: port asks the user for a file name for each job, which no one is there to give.
      const std::string portProblem =
          !problem.empty() ? problem
          : why == ERROR_INVALID_PARAMETER
              ? "it asks for a file name for each job, which --to-port has none of; print with -o FILE, or "
                "connect the printer to a port first (qvprint --install --port PORT)"
              : SpoolerErrorText(why);
      error = "StartDocPrinter failed: " +
              (opt.toPort ? "the printer's port \"" + port + "\": " + portProblem : opt.output + ": " + SpoolerErrorText(why));
      return false;
    }
    printer.docStarted = true;
    if (opt.trace) std::fprintf(stderr, "qvprint: DrvStartDoc\n");
    if (!calls.startDoc(surf, docName.data(), job)) {
      error = "DrvStartDoc failed";
      return false;
    }
    DWORD jobId = job;
    events.Send(context.hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId, 0, nullptr);
    for (std::size_t i = 0; page != nullptr; ++i) {
      // A page on other paper or turned the other way: the spooler resets the device with the
      // page's DEVMODE (ResetDC), and GDI starts the document again on the new device, which
      // carries on the running job.
      if (auto next = i > 0 ? PageDevMode(devmode, *page, stored) : nullptr) {
        const std::string where = "page " + std::to_string(i + 1) + ": ";
        std::string why;
        if (!events.AdaptDevMode(context.hdc, *next, true, why)) throw Failure{where + why};
        auto fresh = std::make_unique<Device>(ded, calls, name);
        const bool made = fresh->Enable(*next, name, printer.h, why);
        events.ReleaseDevMode(context.hdc, true);
        if (!made) throw Failure{where + why};
        if (opt.trace) std::fprintf(stderr, "qvprint: DrvResetPDEV\n");
        if (calls.resetPdev && !calls.resetPdev(device->pdev(), fresh->pdev())) throw Failure{where + "DrvResetPDEV failed"};
        if (!fresh->EnableSurface(why)) throw Failure{where + why};
        device = std::move(fresh);
        devmode = std::move(*next);
        surf = device->surface();
        player.Rebind(device->hdev(), surf);
        layOutFor(*device);
        if (opt.trace) std::fprintf(stderr, "qvprint: DrvStartDoc\n");
        if (!calls.startDoc(surf, docName.data(), job)) throw Failure{where + "DrvStartDoc failed after the device reset"};
      }
      // The objects laid out for the page before are gone with it.
      layout->Forget();
      const Page now = layout->Of(*page);
      events.Send(context.hdc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr);
      if (opt.trace) std::fprintf(stderr, "qvprint: DrvStartPage\n");
      if (!calls.startPage(surf)) throw Failure{"DrvStartPage failed"};
      for (const auto& c : now.commands) player.Play(c);
      DWORD pageAnswer = 0;
      events.Send(context.hdc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, sizeof pageAnswer, &pageAnswer);
      if (opt.trace) std::fprintf(stderr, "qvprint: DrvSendPage\n");
      if (!calls.sendPage(surf)) throw Failure{"DrvSendPage failed"};
      std::string unread;
      page = pages.Next(unread);
      if (page == nullptr && !unread.empty()) throw Failure{unread};
    }
    DWORD docAnswer = 0;
    events.Send(context.hdc, DOCUMENTEVENT_ENDDOC, 0, nullptr, sizeof docAnswer, &docAnswer);
    if (!calls.endDoc(surf, 0)) throw Failure{"DrvEndDoc failed"};
  } catch (const Failure& f) {
    DWORD abortAnswer = 0;
    events.Send(context.hdc, DOCUMENTEVENT_ABORTDOC, 0, nullptr, sizeof abortAnswer, &abortAnswer);
    calls.endDoc(surf, 1);  // ED_ABORTDOC
    error = f.what;
    return false;
  }
  printer.docStarted = false;
  if (!EndDocPrinter(printer.h)) {
    const DWORD why = GetLastError();
    error = "EndDocPrinter failed: the job's bytes could not be written to " +
            (opt.toPort ? "the printer's port \"" + PortOf(printer.h) + "\"" : opt.output) + ": " +
            SpoolerErrorText(why);
    return false;
  }
  events.Send(context.hdc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
  return true;
}

bool Print(PageSource& pages, const PrintOptions& options, std::string& error) {
  // The store writes of the job (the spooler's job record, the printer data and settings the
  // driver writes) become durable together when it ends.
  qv::platform::StoreBatch batch;
  // The stage has no screen: the error boxes the driver showed during a failed job say why it
  // failed, and become part of the message.
  qv::platform::ClearShownMessageBoxes();
  if (Run(pages, options, error)) {
    // What the driver told the user about a job it printed (a setting its output language does
    // not make) is said on the stage's standard error.
    for (const auto& box : qv::platform::ShownMessageBoxes()) {
      if ((box.type & 0xF0) == MB_ICONINFORMATION) {
        std::fprintf(stderr, "qvprint: %s\n", qv::EscapeControls(qv::Utf8FromU16(box.text)).c_str());
      }
    }
    return true;
  }
  for (const auto& box : qv::platform::ShownMessageBoxes()) {
    if ((box.type & 0xF0) == MB_ICONERROR) error += ": " + qv::Utf8FromU16(box.text);
  }
  return false;
}

}  // namespace

bool PrintDocument(const Document& doc, const PrintOptions& options, std::string& error) {
  DocumentPages pages(doc);
  return Print(pages, options, error);
}

bool PrintDocument(DocumentReader& reader, const PrintOptions& options, std::string& error) {
  ReaderPages pages(reader);
  return Print(pages, options, error);
}

bool PrinterJobDevMode(const std::u16string& printer, std::vector<BYTE>& devmode, std::string& error) {
  Printer p;
  std::u16string name = printer;
  if (!OpenPrinterW(name.data(), &p.h, nullptr)) {
    error = "cannot open the printer \"" + qv::Utf8FromU16(name) + "\"";
    return false;
  }
  StoredPapers none;
  devmode = JobDevMode(p.h, Page{}, none);
  return true;
}

void SetPageDevMode(const std::u16string& printer, std::vector<BYTE>& devmode, const Page& page) {
  StoredPapers stored(printer);
  SetPage(devmode, page, stored);
}

bool PrinterResolution(const std::u16string& printer, int& dpi, std::string& error) {
  std::vector<BYTE> devmode;
  if (!PrinterJobDevMode(printer, devmode, error)) return false;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode.data());
  dpi = dm->dmPrintQuality > 0 ? dm->dmPrintQuality : (dm->dmFields & DM_YRESOLUTION) && dm->dmYResolution > 0 ? dm->dmYResolution : 600;
  return true;
}

}  // namespace qv::host
