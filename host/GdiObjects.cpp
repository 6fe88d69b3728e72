/*
 * Turns paths, fonts and clips of a description into GDI calls and objects. MakeClipRegion joins
 * the clip's rectangles into one region, then lets a memory DC intersect it with the path that
 * AddPath replays.
 */
#include "GdiObjects.h"

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace qv::host {

// Lines and curves start at the DC's current position, so each depends on the segment before it.
void AddPath(HDC dc, const Path& path) {
  for (const auto& s : path.segments) {
    switch (s.kind) {
      case PathSegment::Move: MoveToEx(dc, s.pts[0].x, s.pts[0].y, nullptr); break;
      case PathSegment::Line: LineTo(dc, s.pts[0].x, s.pts[0].y); break;
      case PathSegment::Bezier: {
        const POINT pts[3] = {{s.pts[0].x, s.pts[0].y}, {s.pts[1].x, s.pts[1].y}, {s.pts[2].x, s.pts[2].y}};
        PolyBezierTo(dc, pts, 3);
        break;
      }
      case PathSegment::Close: CloseFigure(dc); break;
    }
  }
}

LOGFONTW LogFontFor(const Font& font) {
  LOGFONTW lf{};
  // A negative height asks GDI for character height, not cell height: size 40 gives -40.
  lf.lfHeight = -font.size;
  lf.lfWeight = font.weight;
  lf.lfItalic = font.italic ? 1 : 0;
  lf.lfEscapement = font.escapement;
  lf.lfOrientation = font.escapement;
  const std::u16string face = qv::U16FromUtf8(font.face);
  // Copies at most 31 of the 32 units; the zeroed structure supplies the terminator.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), std::size(lf.lfFaceName) - 1), lf.lfFaceName);
  return lf;
}

// A clip with neither rectangles nor a path also gives null.
RegionPtr MakeClipRegion(const Clip& clip, LONG width, LONG height) {
  RegionPtr rects;
  if (!clip.rects.empty()) {
    rects.reset(CreateRectRgn(0, 0, 0, 0));
    if (!rects) return nullptr;
    for (const auto& r : clip.rects) {
      RegionPtr one(CreateRectRgn(r.left, r.top, r.right, r.bottom));
      if (!one || CombineRgn(rects.get(), rects.get(), one.get(), RGN_OR) == ERROR) return nullptr;
    }
  }
  if (!clip.path) return rects;
  // The path's region is made on a DC over a 1-bpp bitmap of the page, so that GDI only scans
  // the page's rows however far the path reaches.
  struct Dc {
    HDC h = CreateCompatibleDC(nullptr);
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    ~Dc() {
      // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
      // first.
      if (old) SelectObject(h, old);
      if (bm) DeleteObject(bm);
      if (h) DeleteDC(h);
    }
  } dc;
  if (!dc.h) return nullptr;
  dc.bm = CreateBitmap(width, height, 1, 1, nullptr);
  if (!dc.bm) return nullptr;
  dc.old = SelectObject(dc.h, dc.bm);
  // SelectClipPath fills the path with the mode set here.
  SetPolyFillMode(dc.h, clip.pathFillMode == FillMode::Winding ? WINDING : ALTERNATE);
  if (rects) SelectClipRgn(dc.h, rects.get());
  BeginPath(dc.h);
  AddPath(dc.h, *clip.path);
  EndPath(dc.h);
  if (!SelectClipPath(dc.h, rects ? RGN_AND : RGN_COPY)) return nullptr;
  RegionPtr out(CreateRectRgn(0, 0, 0, 0));
  // GetClipRgn copies into an existing region, so the result outlives dc; 1 means a clip was
  // found.
  if (!out || GetClipRgn(dc.h, out.get()) != 1) return nullptr;
  return out;
}

}  // namespace qv::host
