#include "XlFarPath.h"

#include <algorithm>
#include <cmath>

namespace qv::xl {

namespace {

double Coord(const FarPoint& p, int axis) { return axis == 0 ? p.x : p.y; }
void SetCoord(FarPoint& p, int axis, double v) { (axis == 0 ? p.x : p.y) = v; }
double Distance(const FarPoint& a, const FarPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Adds `length` at p (on the edge across `axis`) as out-and-back runs along the edge, towards
// the middle of the range, so they stay inside it.
void Fold(std::vector<FarPoint>* out, const FarPoint& p, int axis, double length) {
  const int along = 1 - axis;
  const double dir = Coord(p, along) > 0 ? -1.0 : 1.0;
  while (length >= 1) {  // less than a pixel is lost to rounding anyway
    const double step = std::min(length / 2, 30000.0);
    FarPoint q = p;
    SetCoord(q, along, Coord(p, along) + dir * step);
    out->push_back(q);
    out->push_back(p);
    length -= 2 * step;
  }
}

// Cuts the polyline at the line `axis` = bound, keeping the side below it (upper) or above it:
// a point beyond is moved onto the line, and a side that crosses it gains the crossing point.
std::vector<FarPoint> CutAt(const std::vector<FarPoint>& in, int axis, double bound, bool upper, bool keepLength) {
  auto inside = [&](const FarPoint& p) { return upper ? Coord(p, axis) <= bound : Coord(p, axis) >= bound; };
  std::vector<FarPoint> out;
  out.reserve(in.size() + 2);
  // The run beyond the line being walked: its length as given and as moved onto the line, and
  // where each has reached.
  double given = 0, moved = 0;
  FarPoint last{}, lastMoved{};
  for (size_t i = 0; i < in.size(); ++i) {
    const FarPoint& p = in[i];
    const bool in_ = inside(p);
    if (i > 0 && inside(in[i - 1]) != in_) {
      const FarPoint& a = in[i - 1];
      const double t = (bound - Coord(a, axis)) / (Coord(p, axis) - Coord(a, axis));
      FarPoint x{a.x + t * (p.x - a.x), a.y + t * (p.y - a.y)};
      SetCoord(x, axis, bound);
      out.push_back(x);
      if (in_) {
        given += Distance(last, x);
        moved += Distance(lastMoved, x);
        if (keepLength) Fold(&out, x, axis, given - moved);
      } else {
        given = moved = 0;
        last = lastMoved = x;
      }
    }
    if (in_) {
      out.push_back(p);
      continue;
    }
    FarPoint e = p;
    SetCoord(e, axis, bound);
    if (i == 0) {
      given = moved = 0;
    } else {
      given += Distance(last, p);
      moved += Distance(lastMoved, e);
    }
    last = p, lastMoved = e;
    out.push_back(e);
  }
  return out;
}

LONG Round(double v) { return static_cast<LONG>(std::clamp(std::round(v), double{kFarMin}, double{kFarMax})); }

}  // namespace

bool IsFar(const POINT& p) { return p.x < kFarMin || p.x > kFarMax || p.y < kFarMin || p.y > kFarMax; }

void FlattenBezier(const FarPoint& from, const FarPoint& c1, const FarPoint& c2, const FarPoint& to,
                   std::vector<FarPoint>* out) {
  // Uniform steps: a cubic strays from its chords by at most 3/4 of its largest second
  // difference over the square of the steps.
  const double d = std::max(std::hypot(from.x - 2 * c1.x + c2.x, from.y - 2 * c1.y + c2.y),
                            std::hypot(c1.x - 2 * c2.x + to.x, c1.y - 2 * c2.y + to.y));
  const int n = static_cast<int>(std::clamp(std::ceil(std::sqrt(3 * d)), 1.0, 8192.0));
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, e = t * t * t;
    out->push_back({a * from.x + b * c1.x + c * c2.x + e * to.x, a * from.y + b * c1.y + c * c2.y + e * to.y});
  }
}

void CurvePoints(Curve kind, const FarPoint& corner, const FarPoint& opposite, const FarPoint& from, const FarPoint& to,
                 std::vector<FarPoint>* out) {
  const double cx = (corner.x + opposite.x) / 2, cy = (corner.y + opposite.y) / 2;
  const double rx = std::fabs(opposite.x - corner.x) / 2, ry = std::fabs(opposite.y - corner.y) / 2;
  // Where a ray meets the ellipse, as the parameter of its point (cos t, -sin t) on the page.
  auto at = [&](const FarPoint& p) {
    return std::atan2(-(p.y - cy) / (ry != 0 ? ry : 1), (p.x - cx) / (rx != 0 ? rx : 1));
  };
  constexpr double kTurn = 6.283185307179586;
  double a0 = 0, a1 = kTurn;
  if (kind != Curve::kEllipse) {
    a0 = at(from), a1 = at(to);
    while (a1 <= a0) a1 += kTurn;
  }
  // A chord of an arc of radius r strays from it by r (1 - cos(step / 2)).
  const double r = std::max({rx, ry, 1.0});
  const double step = 2 * std::acos(std::max(0.0, 1 - 0.25 / r));
  const int n = static_cast<int>(std::clamp(std::ceil((a1 - a0) / step), 4.0, 65536.0));
  const size_t first = out->size();
  if (kind == Curve::kPie) out->push_back({cx, cy});
  for (int i = 0; i <= n; ++i) {
    const double t = a0 + (a1 - a0) * i / n;
    out->push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
  }
  if (kind != Curve::kArc && out->size() > first) out->push_back((*out)[first]);
}

std::vector<POINT> CutToRange(const std::vector<FarPoint>& points, bool keepLength) {
  std::vector<FarPoint> cut = CutAt(points, 0, kFarMax, true, keepLength);
  cut = CutAt(cut, 0, kFarMin, false, keepLength);
  cut = CutAt(cut, 1, kFarMax, true, keepLength);
  cut = CutAt(cut, 1, kFarMin, false, keepLength);
  std::vector<POINT> out;
  out.reserve(cut.size());
  for (const FarPoint& p : cut) {
    const POINT q{Round(p.x), Round(p.y)};
    // A run moved onto the edge comes out as the same point many times over: once is enough.
    if (!out.empty() && out.back().x == q.x && out.back().y == q.y) continue;
    out.push_back(q);
  }
  if (out.size() == 1 && points.size() > 1) out.push_back(out[0]);
  return out;
}

}  // namespace qv::xl
