// Lines, shapes and paths.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gdi/convert.h"
#include "gdi/dc.h"
#include "gdi/geometry.h"
#include "gdi/raster.h"
#include "platform/errors.h"

namespace qv::platform::gdi {

namespace {

// Path calls out of order (no EndPath yet, or no path).
constexpr DWORD ERROR_CAN_NOT_COMPLETE_PATH = 1003;

// Runs a body and turns whatever it throws, such as a failed vector growth, into FALSE with
// ERROR_NOT_ENOUGH_MEMORY, so no C++ exception leaves a C-style entry point. Changes the body made
// to the DC before the throw are not rolled back.
template <typename F>
BOOL Guard(F&& f) {
  try {
    return f();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

// Device points keep their fractions here; rounding is left to the steps that need whole pixels,
// so curves and wide strokes stay accurate.
PointD Dev(const Dc& dc, double x, double y) { return DcToDevice(dc, {x, y}); }
POINT Round(PointD p) { return {DeviceRound(p.x), DeviceRound(p.y)}; }

// While this holds, the shape calls record device points in the path and paint nothing.
bool InPath(const Dc& dc) { return dc.st.pathOpen; }

// Starts a figure at the current position unless one is open.
void PathEnsureFigure(Dc& dc) {
  auto& n = dc.st.path.nodes;
  // A node with the close flag ends its figure, so the next segment must start a new one. Without
  // this test, a LineTo after CloseFigure would extend the closed figure.
  if (n.empty() || (n.back().type & PT_CLOSEFIGURE))
    dc.st.path.MoveTo(Dev(dc, dc.st.curPos.x, dc.st.curPos.y));
}

void PathAddFigure(Dc& dc, const PolyPoints& pts, bool close) {
  // Also protects pts[0] below. An empty list leaves the path untouched.
  if (pts.empty()) return;
  dc.st.path.MoveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) dc.st.path.LineTo(pts[i]);
  if (close) dc.st.path.Close();
}

// ---- Filling ----

void Paint(Painter& p, const std::vector<PolyPoints>& polys, int mode) {
  // The clip's top and bottom limit the scan, so a polygon far taller than the clip costs only the
  // clip's rows.
  ScanPolygons(polys, mode, p.Clip().Bounds().top, p.Clip().Bounds().bottom,
               [&](int y, int x0, int x1) { p.Fill(y, x0, x1); });
}

void FillWith(Dc& dc, const std::vector<PolyPoints>& polys, int mode, Pattern pat, uint8_t rop) {
  // Nothing to paint with or on is not an error: the function returns quietly and the calling
  // shape still reports success.
  if (pat.empty || !dc.Surface()) return;
  Painter p(dc, std::move(pat), rop);
  if (p.Active()) Paint(p, polys, mode);
}

void FillWithBrush(Dc& dc, const std::vector<PolyPoints>& polys, int mode) {
  Bitmap* s = dc.Surface();
  // A null brush leaves the interior alone, which is how a shape is drawn as outline only.
  if (!s || !dc.brush || dc.brush->style == BS_NULL) return;
  FillWith(dc, polys, mode, RealizeBrush(dc, dc.brush, *s), Rop2ToRop3(dc.st.rop2));
}

bool PenIsNull(const Dc& dc) { return !dc.pen || dc.pen->Kind() == PS_NULL; }

// Cosmetic style patterns in pixels: on, off, on, off ...
std::vector<int> CosmeticStyle(const Pen& pen) {
  switch (pen.Kind()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<int> v;
      // Capping at 1048576 comes before the cast, since a DWORD above INT_MAX would turn into a
      // negative run length.
      for (DWORD d : pen.userStyle) v.push_back(static_cast<int>(std::min<DWORD>(d, 1u << 20)));
      return v;
    }
    // An empty list makes the total in Stroke zero, which it takes to mean a solid line.
    default: return {};
  }
}

StrokeStyle GeometricStyle(const Dc& dc, const Pen& pen) {
  StrokeStyle st;
  // At least one device pixel wide, so a pen scaled down by the mapping does not vanish: width 3
  // at scale 0.1 gives 0.3 and is raised to 1.
  st.width = std::max(1.0, DcLengthToDeviceX(dc, pen.width));
  st.endCap = pen.style & PS_ENDCAP_MASK;
  st.join = pen.style & PS_JOIN_MASK;
  st.miterLimit = dc.st.miterLimit;
  double w = st.width;
  switch (pen.Kind()) {
    // Runs grow with the pen: at w = 4 a PS_DASH line is 12 on, 4 off.
    case PS_DASH: st.dashes = {3 * w, w}; break;
    case PS_DOT: st.dashes = {w, w}; break;
    case PS_DASHDOT: st.dashes = {3 * w, w, w, w}; break;
    case PS_DASHDOTDOT: st.dashes = {3 * w, w, w, w, w, w}; break;
    case PS_USERSTYLE:
      // Here the user's lengths are logical and go through the mapping, while CosmeticStyle takes
      // the same numbers as pixels.
      for (DWORD d : pen.userStyle) st.dashes.push_back(DcLengthToDeviceX(dc, d));
      break;
    default: break;
  }
  return st;
}

// Segments reaching far beyond the drawable area are cut to within kSlack pixels of it, so
// that a line to a huge coordinate costs no more than one across the page. Lines within
// that margin are drawn exactly as given. False when nothing of the segment comes near.
bool ClipFarSegment(const RECT& box, POINT& a, POINT& b) {
  constexpr double kSlack = 4096;
  double l = box.left - kSlack, t = box.top - kSlack, r = box.right + kSlack, bo = box.bottom + kSlack;
  auto inside = [&](POINT p) { return p.x >= l && p.x <= r && p.y >= t && p.y <= bo; };
  // Returning the endpoints untouched matters: cutting rounds them again, which could shift the
  // slope and change the pixels of an ordinary line.
  if (inside(a) && inside(b)) return true;
  // Subtracting as doubles avoids integer overflow when the ends lie at opposite extremes of the
  // coordinate range.
  double x0 = a.x, y0 = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  double t0 = 0, t1 = 1;
  // One p, q pair for each of left, right, top and bottom. The point at parameter t is on the
  // inner side of an edge when p * t <= q.
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0 - l, r - x0, y0 - t, bo - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // The segment runs parallel to this edge, so it is either wholly outside it or not limited
      // by it. This also keeps the division below from dividing by zero.
      if (q[i] < 0) return false;
      continue;
    }
    double u = q[i] / p[i];
    // Negative p means the line enters across this edge and raises t0; positive p means it leaves
    // and lowers t1. For a box 0 to 100 wide and a line from (0,50) to (1000000,50), the right
    // edge gives 4196 / 1000000, so the line ends at x = 4196.
    if (p[i] < 0) t0 = std::max(t0, u);
    else t1 = std::min(t1, u);
  }
  // The line leaves across one edge before it enters across another, so it misses the widened box.
  if (t0 > t1) return false;
  POINT na{DeviceRound(x0 + t0 * dx), DeviceRound(y0 + t0 * dy)};
  POINT nb{DeviceRound(x0 + t1 * dx), DeviceRound(y0 + t1 * dy)};
  a = na;
  b = nb;
  return true;
}

// Strokes device polylines with the DC's pen.
void Stroke(Dc& dc, const std::vector<PolyPoints>& figs, const std::vector<bool>& closed) {
  Bitmap* s = dc.Surface();
  if (!s || PenIsNull(dc)) return;
  const Pen& pen = *dc.pen;
  uint8_t rop = Rop2ToRop3(dc.st.rop2);
  if (pen.Cosmetic()) {
    Painter fg(dc, SolidPattern(*s, s->fmt.FromColor(PenColor(dc, pen))), rop);
    if (!fg.Active()) return;
    std::vector<int> style = CosmeticStyle(pen);
    int total = 0;
    // The length of one full style cycle in pixels; zero selects the solid branch below.
    for (int v : style) total += v;
    // Gaps take the background colour only for a broken line in OPAQUE mode; otherwise they leave
    // the surface as it is.
    bool opaque = dc.st.bkMode == OPAQUE && total > 0;
    Painter bg(dc, SolidPattern(*s, s->fmt.FromColor(ResolveColor(dc, dc.st.bkColor))), rop);
    for (std::size_t f = 0; f < figs.size(); ++f) {
      std::vector<POINT> pts;
      for (const PointD& p : figs[f]) {
        POINT q = Round(p);
        // Neighbouring points that round to the same pixel are dropped. A figure that shrinks to
        // one point then has no segment and draws nothing.
        if (pts.empty() || pts.back().x != q.x || pts.back().y != q.y) pts.push_back(q);
      }
      // A closed figure gets its last side by repeating the first point, since the loop below
      // draws only between neighbours.
      if (f < closed.size() && closed[f] && pts.size() > 1) pts.push_back(pts.front());
      long pos = 0;  // style position carries along the figure
      const RECT& cb = fg.Clip().Bounds();
      for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // Copies, because ClipFarSegment rewrites its arguments and pts[i + 1] must stay exact as
        // the start of the next segment.
        POINT a = pts[i], b = pts[i + 1];
        if (!ClipFarSegment(cb, a, b)) continue;
        BresenhamLine(a, b, [&](int x, int y) {
          if (total <= 0) {
            fg.Pixel(x, y);
            return;
          }
          // Finds the run that holds this pixel. With {18, 6} the cycle is 24; at position 20, k
          // is not below 18, becomes 2, and falls in run 1, an odd index, so the pixel is a gap. A
          // run of length zero can never match and is passed over.
          long k = pos++ % total;
          bool on = true;
          for (std::size_t j = 0; j < style.size(); ++j) {
            if (k < style[j]) {
              on = (j % 2) == 0;
              break;
            }
            k -= style[j];
          }
          if (on) fg.Pixel(x, y);
          else if (opaque) bg.Pixel(x, y);
        });
      }
    }
    return;
  }
  // A geometric pen may carry a brush of its own, which is realized like a fill brush; otherwise
  // the stroke is a solid colour.
  Pattern pat = pen.patternBrush ? RealizeBrush(dc, pen.patternBrush.get(), *s)
                                 : SolidPattern(*s, s->fmt.FromColor(PenColor(dc, pen)));
  if (pat.empty) return;
  Painter p(dc, std::move(pat), rop);
  if (!p.Active()) return;
  // Widened and dashed only where it can be painted: a line far longer than the page costs
  // what its part on the page does.
  const RECT& cb = p.Clip().Bounds();
  const RectD bounds{double(cb.left), double(cb.top), double(cb.right), double(cb.bottom)};
  std::vector<PolyPoints> outline;
  StrokeOutline(figs, closed, GeometricStyle(dc, pen), outline, &bounds);
  // WINDING keeps overlapping parts of the outline that run the same way filled, as where a line
  // crosses itself; ALTERNATE would punch holes there.
  Paint(p, outline, WINDING);
}

// ---- Curves ----

void Ellipse4(double l, double t, double r, double b, PolyPoints& out) {
  // Starts at the middle of the right side and runs over the top, the left and the bottom, one
  // cubic for each quarter.
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  double k = 0.5522847498307936;  // 4/3 (sqrt 2 - 1): a quarter circle as one cubic
  PointD p0{r, cy};
  out.push_back(p0);
  FlattenBezier(p0, {r, cy - k * ry}, {cx + k * rx, t}, {cx, t}, out);
  FlattenBezier({cx, t}, {cx - k * rx, t}, {l, cy - k * ry}, {l, cy}, out);
  FlattenBezier({l, cy}, {l, cy + k * ry}, {cx - k * rx, b}, {cx, b}, out);
  FlattenBezier({cx, b}, {cx + k * rx, b}, {r, cy + k * ry}, {r, cy}, out);
  out.pop_back();  // same as the first point
}

// The device box of a logical rectangle, normalised, right and bottom made inclusive.
struct Box {
  double l, t, r, b;
};
Box DevBox(const Dc& dc, int l, int t, int r, int b) {
  POINT a = Round(Dev(dc, l, t)), c = Round(Dev(dc, r, b));
  // Corners may come in any order, or be swapped by a mirrored mapping, so each side is picked by
  // min and max. With no scaling, 10 to 20 becomes 10 to 19; an empty extent ends with r = l - 1,
  // which Rectangle tests for.
  Box x{double(std::min(a.x, c.x)), double(std::min(a.y, c.y)), double(std::max(a.x, c.x)), double(std::max(a.y, c.y))};
  x.r -= 1;
  x.b -= 1;
  return x;
}

// Points of an elliptic arc within box, from the radial through s to the radial through e.
void ArcPoints(const Dc& dc, const Box& bx, PointD s, PointD e, PolyPoints& out) {
  double cx = (bx.l + bx.r) / 2, cy = (bx.t + bx.b) / 2, rx = (bx.r - bx.l) / 2, ry = (bx.b - bx.t) / 2;
  auto param = [&](PointD p) {
    // Device y grows downwards, so it is negated to make angles grow counterclockwise as seen on
    // screen.
    double th = std::atan2(-(p.y - cy), p.x - cx);
    // Turns the direction of a radial into the ellipse's own parameter, which differs unless rx
    // equals ry. With rx 20 and ry 10, a 45 degree radial gives atan2(20, 10), about 63.4 degrees,
    // and the point there is (8.94, 8.94), back on the 45 degree line.
    return std::atan2(rx * std::sin(th), ry * std::cos(th));
  };
  double t0 = param(s), t1 = param(e);
  bool cw = dc.st.arcDirection == AD_CLOCKWISE;
  // The end is moved by full turns until it lies strictly past the start in the drawing direction.
  // Equal radials therefore give a whole ellipse, not an empty arc.
  if (!cw) {
    while (t1 <= t0) t1 += 2 * std::numbers::pi;
  } else {
    while (t1 >= t0) t1 -= 2 * std::numbers::pi;
  }
  double r = std::max({rx, ry, 1.0});
  // The number of chords grows with the sweep and the square root of the larger radius, which
  // holds the gap between chord and curve to roughly 0.06 pixel until the upper limit applies. A
  // full turn at radius 100 takes 95 chords.
  int n = std::clamp(static_cast<int>(std::ceil(std::fabs(t1 - t0) * std::sqrt(r) * 1.5)), 2, 4000);
  // Runs to n inclusive, so both ends of the arc are in the output.
  for (int i = 0; i <= n; ++i) {
    double t = t0 + (t1 - t0) * i / n;
    out.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
}

void RoundRectPoints(const Box& bx, double w, double h, PolyPoints& out) {
  // w and h are full corner diameters. Halving them and limiting them to half the box makes
  // oversized corners meet in the middle instead of crossing.
  double rx = std::min(w / 2, (bx.r - bx.l) / 2), ry = std::min(h / 2, (bx.b - bx.t) / 2);
  double k = 0.5522847498307936;
  PointD p{bx.r, bx.t + ry};
  out.push_back(p);
  FlattenBezier(p, {bx.r, bx.t + ry - k * ry}, {bx.r - rx + k * rx, bx.t}, {bx.r - rx, bx.t}, out);
  // The points pushed between the curves form the straight sides; each is also the start of the
  // next corner.
  out.push_back({bx.l + rx, bx.t});
  FlattenBezier(out.back(), {bx.l + rx - k * rx, bx.t}, {bx.l, bx.t + ry - k * ry}, {bx.l, bx.t + ry}, out);
  out.push_back({bx.l, bx.b - ry});
  FlattenBezier(out.back(), {bx.l, bx.b - ry + k * ry}, {bx.l + rx - k * rx, bx.b}, {bx.l + rx, bx.b}, out);
  out.push_back({bx.r - rx, bx.b});
  FlattenBezier(out.back(), {bx.r - rx + k * rx, bx.b}, {bx.r, bx.b - ry + k * ry}, {bx.r, bx.b - ry}, out);
}

// Fills and outlines one closed shape given in device points.
BOOL ClosedShape(Dc& dc, const PolyPoints& pts, bool cosmeticInset) {
  if (InPath(dc)) {
    PathAddFigure(dc, pts, true);
    return TRUE;
  }
  (void)cosmeticInset;
  // Fill first, then stroke, so the border lies on top of the interior.
  FillWithBrush(dc, {pts}, dc.st.polyFillMode);
  Stroke(dc, {pts}, {true});
  return TRUE;
}

std::vector<PolyPoints> FillFigures(const Path& path) {
  std::vector<PolyPoints> figs;
  std::vector<bool> closed;
  // The closed flags are dropped because filling treats an open figure as if its ends were joined.
  path.Flatten(figs, closed);
  return figs;
}

// The region inside polygons; only rows [rowMin, rowMax) are scanned.
Region RegionFromPolys(const std::vector<PolyPoints>& polys, int mode, int rowMin = -(1 << 27), int rowMax = 1 << 27) {
  double lo = 1e300, hi = -1e300;
  for (auto& p : polys)
    for (auto& q : p) {
      lo = std::min(lo, q.y);
      hi = std::max(hi, q.y);
    }
  // With no points at all, lo and hi keep their starting values and the result is an empty region.
  if (lo > hi) return {};
  // Rounded outwards with a spare row on each side. The limits are applied while the value is
  // still a double, since casting a huge coordinate to int would be undefined.
  int top = static_cast<int>(std::max(std::floor(lo) - 1, double(rowMin)));
  int bottom = static_cast<int>(std::min(std::ceil(hi) + 1, double(rowMax)));
  if (top >= bottom) return {};
  std::vector<std::vector<Span>> rows(static_cast<std::size_t>(std::max(0, bottom - top)));
  ScanPolygons(polys, mode, top, bottom, [&](int y, int x0, int x1) {
    auto& r = rows[static_cast<std::size_t>(y - top)];
    // Joins spans that touch or overlap, so [2,5) followed by [5,8) becomes [2,8) and the row
    // stays disjoint as Span requires. It compares only with the last span, so it relies on spans
    // arriving from left to right.
    if (!r.empty() && r.back().x1 >= x0) r.back().x1 = std::max(r.back().x1, x1);
    else r.push_back({x0, x1});
  });
  return Region::FromRows(top, rows);
}

bool TakeReadyPath(Dc& dc, Path& out) {
  // Needs BeginPath and then EndPath. On failure the stored path is left as it was.
  if (!dc.st.pathReady || dc.st.pathOpen) {
    SetLastError(ERROR_CAN_NOT_COMPLETE_PATH);
    return false;
  }
  out = std::move(dc.st.path);
  // Taking the path uses it up: a second FillPath or PathToRegion fails until a new path is built.
  dc.st.path = {};
  dc.st.pathReady = false;
  return true;
}

}  // namespace

void Path::Flatten(std::vector<std::vector<PointD>>& figures, std::vector<bool>& closed) const {
  figures.clear();
  closed.clear();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    // The close flag can be combined with a line or curve type, so it is masked off before the
    // types are compared.
    BYTE kind = n.type & ~PT_CLOSEFIGURE;
    // The first node starts a figure even if it is not a move, so figures.back() is valid in the
    // branches below.
    if (kind == PT_MOVETO || figures.empty()) {
      figures.push_back({n.p});
      closed.push_back(false);
    } else if (kind == PT_BEZIERTO && i + 2 < nodes.size()) {
      // The curve starts at the last point already in the figure; this node and the next two are
      // its control points and end.
      FlattenBezier(figures.back().back(), n.p, nodes[i + 1].p, nodes[i + 2].p, figures.back());
      i += 2;
    } else {
      figures.back().push_back(n.p);
    }
    // Reads nodes[i] again rather than n, because i may have moved on to a curve's third node, and
    // that is where its close flag sits.
    if (nodes[i].type & PT_CLOSEFIGURE) closed.back() = true;
  }
}

Region PathRegion(const Path& path, int mode, int rowMin = -(1 << 27), int rowMax = 1 << 27) {
  return RegionFromPolys(FillFigures(path), mode, rowMin, rowMax);
}

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  // Stored before the update, so the caller gets the previous position.
  if (old) *old = dc->st.curPos;
  dc->st.curPos = {x, y};
  if (InPath(*dc)) dc->st.path.MoveTo(Dev(*dc, x, y));
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    PointD a = Dev(*dc, dc->st.curPos.x, dc->st.curPos.y), b = Dev(*dc, x, y);
    if (InPath(*dc)) {
      PathEnsureFigure(*dc);
      dc->st.path.LineTo(b);
    } else {
      Stroke(*dc, {{a, b}}, {false});
    }
    // Set last, so a stroke that throws leaves the current position where it was.
    dc->st.curPos = {x, y};
    return TRUE;
  });
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    PolyPoints line;
    for (int i = 0; i < count; ++i) line.push_back(Dev(*dc, pts[i].x, pts[i].y));
    if (InPath(*dc)) PathAddFigure(*dc, line, false);
    else Stroke(*dc, {line}, {false});
    return TRUE;
  });
}

BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || !pts || count == 0) return FALSE;
    // The current position is the first point, so the stroke joins on to whatever was drawn
    // before.
    PolyPoints line{Dev(*dc, dc->st.curPos.x, dc->st.curPos.y)};
    for (DWORD i = 0; i < count; ++i) line.push_back(Dev(*dc, pts[i].x, pts[i].y));
    if (InPath(*dc)) {
      PathEnsureFigure(*dc);
      // Starts at 1 because the open figure already supplies the starting point.
      for (std::size_t i = 1; i < line.size(); ++i) dc->st.path.LineTo(line[i]);
    } else {
      Stroke(*dc, {line}, {false});
    }
    dc->st.curPos = pts[count - 1];
    return TRUE;
  });
}

static BOOL Beziers(HDC hdc, const POINT* pts, DWORD count, bool fromCurrent) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || !pts) return FALSE;
    DWORD skip = fromCurrent ? 0 : 1;
    // PolyBezier needs a start plus threes (4, 7, ...), PolyBezierTo only threes (3, 6, ...).
    // Testing count < skip first keeps the unsigned subtraction from wrapping when count is 0.
    if (count < skip || (count - skip) % 3 != 0 || count == 0) return FALSE;
    PointD start = fromCurrent ? Dev(*dc, dc->st.curPos.x, dc->st.curPos.y) : Dev(*dc, pts[0].x, pts[0].y);
    if (InPath(*dc)) {
      if (fromCurrent) PathEnsureFigure(*dc);
      else dc->st.path.MoveTo(start);
      for (DWORD i = skip; i + 2 < count; i += 3)
        dc->st.path.BezierTo(Dev(*dc, pts[i].x, pts[i].y), Dev(*dc, pts[i + 1].x, pts[i + 1].y),
                             Dev(*dc, pts[i + 2].x, pts[i + 2].y));
    } else {
      PolyPoints line{start};
      for (DWORD i = skip; i + 2 < count; i += 3)
        FlattenBezier(line.back(), Dev(*dc, pts[i].x, pts[i].y), Dev(*dc, pts[i + 1].x, pts[i + 1].y),
                      Dev(*dc, pts[i + 2].x, pts[i + 2].y), line);
      Stroke(*dc, {line}, {false});
    }
    // Only the To form moves the current position.
    if (fromCurrent) dc->st.curPos = pts[count - 1];
    return TRUE;
  });
}

BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD count) { return Beziers(hdc, pts, count, false); }
BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD count) { return Beziers(hdc, pts, count, true); }

BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys) {
  if (!pts || !counts) return FALSE;
  for (DWORD i = 0; i < polys; ++i) {
    // A count above INT_MAX would turn negative in the cast. If a later polyline fails, the
    // earlier ones are already drawn or recorded.
    if (counts[i] > 0x7FFFFFFF || !Polyline(hdc, pts, static_cast<int>(counts[i]))) return FALSE;
    pts += counts[i];
  }
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || !pts || !counts || polys <= 0) return FALSE;
    std::vector<PolyPoints> all;
    for (int i = 0; i < polys; ++i) {
      // Checked while collecting, so a bad count in a later polygon returns before anything is
      // painted.
      if (counts[i] < 2) return FALSE;
      PolyPoints p;
      for (int k = 0; k < counts[i]; ++k) p.push_back(Dev(*dc, pts[k].x, pts[k].y));
      pts += counts[i];
      all.push_back(std::move(p));
    }
    if (InPath(*dc)) {
      for (auto& p : all) PathAddFigure(*dc, p, true);
      return TRUE;
    }
    // All polygons are filled in one call, so the fill mode works across them: under ALTERNATE, a
    // polygon inside another cuts a hole.
    FillWithBrush(*dc, all, dc->st.polyFillMode);
    Stroke(*dc, all, std::vector<bool>(all.size(), true));
    return TRUE;
  });
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  INT n = count;
  return PolyPolygon(hdc, pts, &n, 1);
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    Box bx = DevBox(*dc, l, t, r, b);
    PolyPoints pts{{bx.l, bx.t}, {bx.r, bx.t}, {bx.r, bx.b}, {bx.l, bx.b}};
    if (InPath(*dc)) {
      PathAddFigure(*dc, pts, true);
      return TRUE;
    }
    // An empty rectangle counts as success with nothing painted. Equal sides are not empty here,
    // as the box is inclusive: r = l is one pixel wide.
    if (bx.r < bx.l || bx.b < bx.t) return TRUE;
    // The interior: [left, right - 1) x [top, bottom - 1) by the centre rule; a cosmetic
    // border takes the outer ring, so the fill stays inside it.
    bool cosmeticBorder = !PenIsNull(*dc) && dc->pen->Cosmetic();
    Box in = bx;
    // For Rectangle 0,0,10,10 with no scaling the box is 0 to 9. The border takes pixels 0 and 9,
    // and the fill runs from 1 up to but not including 9.
    if (cosmeticBorder) {
      in.l += 1;
      in.t += 1;
    }
    FillWithBrush(*dc, {{{in.l, in.t}, {bx.r, in.t}, {bx.r, bx.b}, {in.l, bx.b}}}, ALTERNATE);
    Stroke(*dc, {pts}, {true});
    return TRUE;
  });
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    Box bx = DevBox(*dc, l, t, r, b);
    PolyPoints pts;
    // The corner sizes are scaled separately for x and y, so they follow a mapping with unequal
    // axes.
    RoundRectPoints(bx, DcLengthToDeviceX(*dc, w), DcLengthToDeviceY(*dc, h), pts);
    return ClosedShape(*dc, pts, true);
  });
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    Box bx = DevBox(*dc, l, t, r, b);
    PolyPoints pts;
    Ellipse4(bx.l, bx.t, bx.r, bx.b, pts);
    return ClosedShape(*dc, pts, true);
  });
}

enum class ArcKind { Arc, ArcTo, Pie, Chord };

static BOOL ArcShape(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    Box bx = DevBox(*dc, l, t, r, b);
    PolyPoints pts;
    // The two extra points only give directions from the centre; they need not lie on the ellipse.
    ArcPoints(*dc, bx, Dev(*dc, xs, ys), Dev(*dc, xe, ye), pts);
    if (kind == ArcKind::Arc || kind == ArcKind::ArcTo) {
      // Putting the current position in front makes the stroke draw the connecting line to the
      // start of the arc.
      if (kind == ArcKind::ArcTo) pts.insert(pts.begin(), Dev(*dc, dc->st.curPos.x, dc->st.curPos.y));
      if (InPath(*dc)) {
        if (kind == ArcKind::ArcTo) {
          PathEnsureFigure(*dc);
          for (std::size_t i = 1; i < pts.size(); ++i) dc->st.path.LineTo(pts[i]);
        } else {
          PathAddFigure(*dc, pts, false);
        }
      } else {
        Stroke(*dc, {pts}, {false});
      }
      if (kind == ArcKind::ArcTo) {
        // Arc points are in device space but the current position is logical, so the end is mapped
        // back before it is stored.
        PointD end = DcToLogical(*dc, pts.back());
        dc->st.curPos = Round(end);
      }
      return TRUE;
    }
    // The centre as last point turns the arc into a wedge. Chord adds nothing, and closing the
    // shape draws the straight side.
    if (kind == ArcKind::Pie) pts.push_back({(bx.l + bx.r) / 2, (bx.t + bx.b) / 2});
    return ClosedShape(*dc, pts, true);
  });
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}
BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::ArcTo);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(hdc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

// ---- Paths ----

BOOL BeginPath(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  // Discards whatever path was there, even a finished one that was never used.
  dc->st.path = {};
  dc->st.pathOpen = true;
  dc->st.pathReady = false;
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !dc->st.pathOpen) {
    SetLastError(ERROR_CAN_NOT_COMPLETE_PATH);
    return FALSE;
  }
  // Moves the path from open to ready: drawing calls paint again, and the calls that use up a path
  // will now accept it.
  dc->st.pathOpen = false;
  dc->st.pathReady = true;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  dc->st.path = {};
  dc->st.pathOpen = false;
  dc->st.pathReady = false;
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !dc->st.pathOpen) {
    SetLastError(ERROR_CAN_NOT_COMPLETE_PATH);
    return FALSE;
  }
  // The current position does not move. A following LineTo starts a new figure there, by way of
  // PathEnsureFigure.
  dc->st.path.Close();
  return TRUE;
}

static BOOL PathDraw(HDC hdc, bool fill, bool stroke) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return FALSE;
    Path path;
    if (!TakeReadyPath(*dc, path)) return FALSE;
    std::vector<PolyPoints> figs;
    std::vector<bool> closed;
    path.Flatten(figs, closed);
    // StrokeAndFillPath closes the path's open figures before it strokes them.
    if (fill && stroke) closed.assign(figs.size(), true);
    // The fill comes first so that the pen's line stays visible over it.
    if (fill) FillWithBrush(*dc, figs, dc->st.polyFillMode);
    if (stroke) Stroke(*dc, figs, closed);
    return TRUE;
  });
}

BOOL FillPath(HDC hdc) { return PathDraw(hdc, true, false); }
BOOL StrokePath(HDC hdc) { return PathDraw(hdc, false, true); }
BOOL StrokeAndFillPath(HDC hdc) { return PathDraw(hdc, true, true); }

BOOL FlattenPath(HDC hdc) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || !dc->st.pathReady) return FALSE;
    std::vector<PolyPoints> figs;
    std::vector<bool> closed;
    dc->st.path.Flatten(figs, closed);
    Path flat;
    for (std::size_t i = 0; i < figs.size(); ++i) {
      // Index 0 is valid because Flatten starts each figure with a point.
      flat.MoveTo(figs[i][0]);
      for (std::size_t k = 1; k < figs[i].size(); ++k) flat.LineTo(figs[i][k]);
      if (closed[i]) flat.Close();
    }
    // The new path is built aside and swapped in at the end, so running out of memory leaves the
    // old one whole. It stays ready for a later FillPath or GetPath.
    dc->st.path = std::move(flat);
    return TRUE;
  });
}

BOOL WidenPath(HDC hdc) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || !dc->st.pathReady || PenIsNull(*dc)) return FALSE;
    std::vector<PolyPoints> figs;
    std::vector<bool> closed;
    dc->st.path.Flatten(figs, closed);
    StrokeStyle st;
    // A cosmetic pen keeps StrokeStyle's defaults, apart from the miter limit set next.
    if (!dc->pen->Cosmetic()) st = GeometricStyle(*dc, *dc->pen);
    st.miterLimit = dc->st.miterLimit;
    std::vector<PolyPoints> outline;
    // No bounds are passed, unlike in Stroke, so the whole path is widened and not just the part
    // inside the clip.
    StrokeOutline(figs, closed, st, outline);
    Path wide;
    for (auto& p : outline) {
      wide.MoveTo(p[0]);
      for (std::size_t k = 1; k < p.size(); ++k) wide.LineTo(p[k]);
      wide.Close();
    }
    dc->st.path = std::move(wide);
    return TRUE;
  });
}

int GetPath(HDC hdc, LPPOINT pts, LPBYTE types, int count) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !dc->st.pathReady) {
    SetLastError(ERROR_CAN_NOT_COMPLETE_PATH);
    return -1;
  }
  const auto& n = dc->st.path.nodes;
  int total = static_cast<int>(n.size());
  // A count of zero asks for the size alone, so the buffers may be null. The path is not used up
  // by this call.
  if (count == 0) return total;
  // A buffer that is too small fails outright; no partial path is written.
  if (count < total || !pts || !types) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Nodes are held in device units. They are mapped back with the transform in force now, which
  // may differ from the one used while recording.
  Affine inv = DcTransform(*dc).Inverse();
  for (int i = 0; i < total; ++i) {
    PointD p = inv.Apply(n[static_cast<std::size_t>(i)].p);
    pts[i] = Round(p);
    types[i] = n[static_cast<std::size_t>(i)].type;
  }
  return total;
}

HRGN PathToRegion(HDC hdc) {
  try {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return nullptr;
    Path path;
    if (!TakeReadyPath(*dc, path)) return nullptr;
    auto o = std::make_unique<RegionObject>();
    // The nodes are already device points, so the region comes out in device coordinates, whatever
    // the mapping is now.
    o->rgn = PathRegion(path, dc->st.polyFillMode);
    return static_cast<HRGN>(GdiRegister(std::move(o)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL SelectClipPath(HDC hdc, int mode) {
  return Guard([&]() -> BOOL {
    Dc* dc = DcFromHandle(hdc);
    // The range test relies on RGN_AND being the lowest mode and RGN_COPY the highest. It runs
    // before the path is taken, so a bad mode does not use it up.
    if (!dc || mode < RGN_AND || mode > RGN_COPY) return FALSE;
    Path path;
    if (!TakeReadyPath(*dc, path)) return FALSE;
    // Drawing never reaches past the surface's rows: a path far taller than the surface costs
    // no more than one as tall.
    const Bitmap* surf = dc->Surface();
    Region r = surf ? PathRegion(path, dc->st.polyFillMode, -1, surf->height + 1) : PathRegion(path, dc->st.polyFillMode);
    if (mode == RGN_COPY || !dc->st.clip) {
      if (mode == RGN_COPY || mode == RGN_AND) {
        // No clip means the whole surface is drawable, so AND starts from the surface's rectangle.
        // Without a surface, r stands in and the result is the path itself.
        Region base = dc->Surface() ? Region::FromRect({0, 0, dc->Surface()->width, dc->Surface()->height}) : r;
        dc->st.clip = mode == RGN_COPY ? r : Region::Combine(base, r, RGN_AND);
      } else {
        // Here the missing surface counts as empty, so OR and XOR give the path's region and DIFF
        // gives nothing.
        Region base = dc->Surface() ? Region::FromRect({0, 0, dc->Surface()->width, dc->Surface()->height}) : Region{};
        dc->st.clip = Region::Combine(base, r, mode);
      }
    } else {
      dc->st.clip = Region::Combine(*dc->st.clip, r, mode);
    }
    return TRUE;
  });
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int fillMode) {
  try {
    if (!pts || !counts || polys <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    std::vector<PolyPoints> all;
    for (int i = 0; i < polys; ++i) {
      // Zero is accepted and adds a polygon without points, whereas PolyPolygon insists on two.
      if (counts[i] < 0) return nullptr;
      PolyPoints p;
      // Points are used as given; there is no DC here and so no mapping.
      for (int k = 0; k < counts[i]; ++k) p.push_back({double(pts[k].x), double(pts[k].y)});
      pts += counts[i];
      all.push_back(std::move(p));
    }
    auto o = std::make_unique<RegionObject>();
    o->rgn = RegionFromPolys(all, fillMode);
    return static_cast<HRGN>(GdiRegister(std::move(o)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  INT n = count;
  return CreatePolyPolygonRgn(pts, &n, 1, fillMode);
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  try {
    PolyPoints pts;
    // Swapped corners are put in order first. The right and bottom edges are used as they are,
    // while Ellipse takes one pixel off in DevBox.
    Ellipse4(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), pts);
    auto o = std::make_unique<RegionObject>();
    o->rgn = RegionFromPolys({pts}, ALTERNATE);
    return static_cast<HRGN>(GdiRegister(std::move(o)));
  } catch (...) {
    return nullptr;
  }
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  try {
    PolyPoints pts;
    // Built directly instead of through DevBox, so the edges are neither mapped nor reduced by
    // one.
    Box bx{double(std::min(l, r)), double(std::min(t, b)), double(std::max(l, r)), double(std::max(t, b))};
    RoundRectPoints(bx, w, h, pts);
    auto o = std::make_unique<RegionObject>();
    o->rgn = RegionFromPolys({pts}, ALTERNATE);
    return static_cast<HRGN>(GdiRegister(std::move(o)));
  } catch (...) {
    return nullptr;
  }
}
