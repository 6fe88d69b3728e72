#include "gdi/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::platform::gdi {

namespace {

double Dist(PointD a, PointD b) { return std::hypot(b.x - a.x, b.y - a.y); }

double SignedArea(const PolyPoints& p) {
  double a = 0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const PointD& u = p[i];
    const PointD& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

void AddOriented(PolyPoints p, std::vector<PolyPoints>& out) {
  if (p.size() < 3) return;
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  out.push_back(std::move(p));
}

void Circle(PointD c, double r, std::vector<PolyPoints>& out) {
  int n = std::max(8, static_cast<int>(std::ceil(2 * std::numbers::pi * r / 1.5)));
  PolyPoints p;
  p.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double t = 2 * std::numbers::pi * i / n;
    p.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  AddOriented(std::move(p), out);
}

// The part [t0, t1] of the segment from a to b inside box (Liang-Barsky); false when none is.
bool SegmentInside(PointD a, PointD b, const RectD& box, double& t0, double& t1) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - box.l, box.r - a.x, a.y - box.t, box.b - a.y};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double u = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, u);
    else t1 = std::min(t1, u);
  }
  return t0 <= t1;
}

PointD At(PointD a, PointD b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The runs of a polyline inside box, each an open polyline; a figure wholly inside is kept as
// it is (with its closing).
void CutToBox(const PolyPoints& line, bool closed, const RectD& box, std::vector<PolyPoints>& pieces,
              std::vector<bool>& pieceClosed) {
  const bool inside = std::all_of(line.begin(), line.end(), [&](PointD p) {
    return p.x >= box.l && p.x <= box.r && p.y >= box.t && p.y <= box.b;
  });
  if (inside) {
    pieces.push_back(line);
    pieceClosed.push_back(closed);
    return;
  }
  PolyPoints cur;
  auto end = [&] {
    if (cur.size() >= 2) {
      pieces.push_back(std::move(cur));
      pieceClosed.push_back(false);
    }
    cur.clear();
  };
  const std::size_t n = line.size();
  const std::size_t segs = closed ? n : n - 1;
  for (std::size_t i = 0; i < segs; ++i) {
    const PointD a = line[i], b = line[(i + 1) % n];
    double t0 = 0, t1 = 1;
    if (!SegmentInside(a, b, box, t0, t1)) {
      end();
      continue;
    }
    if (t0 > 0 || cur.empty()) {
      end();
      cur.push_back(At(a, b, t0));
    }
    cur.push_back(At(a, b, t1));
    if (t1 < 1) end();
  }
  end();
}

// Where a dash pattern stands: the entry in force, what is left of it, and whether it draws.
struct DashState {
  std::size_t k = 0;
  double left = 0;
  bool on = true;
};

void NextDash(DashState& s, const std::vector<double>& dashes) {
  s.on = !s.on;
  s.k = (s.k + 1) % dashes.size();
  s.left = dashes[s.k];
}

// Moves the pattern along len without making pieces: whole rounds of it at once. total is the
// length after which the pattern stands as it did: with an odd number of entries that is two
// rounds of them, as each round turns its dashes into gaps.
void SkipDashes(DashState& s, double len, const std::vector<double>& dashes, double total) {
  if (len <= 0) return;
  if (len < s.left) {
    s.left -= len;
    return;
  }
  len -= s.left;
  NextDash(s, dashes);
  len = std::fmod(len, total);
  while (len >= s.left) {
    len -= s.left;
    NextDash(s, dashes);
  }
  s.left -= len;
}

// Splits a polyline into its dash-on pieces. With a box, only the pieces within it are made:
// the pattern is only counted along what lies outside.
void Dash(const PolyPoints& line, const std::vector<double>& dashes, const RectD* box, std::vector<PolyPoints>& out) {
  double total = 0;
  for (double d : dashes) total += d;
  if (total <= 0) {
    out.push_back(line);
    return;
  }
  if (dashes.size() % 2) total *= 2;
  DashState s;
  s.left = dashes[0];
  PolyPoints cur;
  bool open = false;  // cur goes on from the segment before
  auto end = [&] {
    if (s.on && cur.size() >= 2) out.push_back(std::move(cur));
    cur.clear();
    open = false;
  };
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const PointD a = line[i], b = line[i + 1];
    const double len = Dist(a, b);
    double t0 = 0, t1 = 1;
    if (box && !SegmentInside(a, b, *box, t0, t1)) {
      end();
      SkipDashes(s, len, dashes, total);
      continue;
    }
    if (t0 > 0 || !open) {
      end();
      SkipDashes(s, t0 * len, dashes, total);
      if (s.on) cur.push_back(t0 > 0 ? At(a, b, t0) : a);
    }
    open = true;
    double pos = t0 * len;
    const double stop = t1 * len;
    while (stop - pos > s.left) {
      pos += s.left;
      const PointD m{a.x + (b.x - a.x) * pos / len, a.y + (b.y - a.y) * pos / len};
      if (s.on) {
        cur.push_back(m);
        out.push_back(std::move(cur));
        cur.clear();
      } else {
        cur = {m};
      }
      NextDash(s, dashes);
    }
    s.left -= stop - pos;
    if (s.on) cur.push_back(t1 < 1 ? At(a, b, t1) : b);
    if (t1 < 1) {
      end();
      SkipDashes(s, (1 - t1) * len, dashes, total);
    }
  }
  if (s.on && cur.size() >= 2) out.push_back(std::move(cur));
}

}  // namespace

void FlattenBezier(PointD p0, PointD c1, PointD c2, PointD p3, PolyPoints& out) {
  // Enough steps that chords stay within about a quarter pixel of the curve.
  double len = Dist(p0, c1) + Dist(c1, c2) + Dist(c2, p3);
  int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len * 2))), 1, 1000);
  for (int i = 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y});
  }
}

void ScanPolygons(const std::vector<PolyPoints>& polys, int fillMode, int yMin, int yMax,
                  const std::function<void(int, int, int)>& span) {
  struct Edge {
    double top, bottom, x0, y0, slope;
    int dir;
  };
  std::vector<Edge> edges;
  double lo = 1e300, hi = -1e300;
  for (const PolyPoints& p : polys) {
    std::size_t n = p.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      PointD a = p[i], b = p[(i + 1) % n];
      if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) continue;
      int dir = a.y < b.y ? 1 : -1;
      if (dir < 0) std::swap(a, b);
      edges.push_back({a.y, b.y, a.x, a.y, (b.x - a.x) / (b.y - a.y), dir});
      lo = std::min(lo, a.y);
      hi = std::max(hi, b.y);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
  double fy0 = std::max<double>(yMin, std::ceil(lo - 0.5));
  double fy1 = std::min<double>(yMax, std::ceil(hi - 0.5));
  if (fy0 >= fy1) return;
  int y0 = static_cast<int>(fy0), y1 = static_cast<int>(fy1);
  std::vector<std::size_t> active;
  std::vector<std::pair<double, int>> xs;
  std::size_t next = 0;
  for (int y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    while (next < edges.size() && edges[next].top <= yc) active.push_back(next++);
    active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t i) { return edges[i].bottom <= yc; }),
                 active.end());
    xs.clear();
    for (std::size_t i : active) {
      const Edge& e = edges[i];
      if (e.top > yc) continue;
      xs.push_back({e.x0 + (yc - e.y0) * e.slope, e.dir});
    }
    std::sort(xs.begin(), xs.end());
    auto emit = [&](double xl, double xr) {
      double a = std::ceil(xl - 0.5), b = std::ceil(xr - 0.5);
      a = std::max(a, -1e9);
      b = std::min(b, 1e9);
      if (b > a) span(y, static_cast<int>(a), static_cast<int>(b));
    };
    if (fillMode == WINDING) {
      int w = 0;
      double start = 0;
      for (auto& [x, d] : xs) {
        int before = w;
        w += d;
        if (before == 0 && w != 0) start = x;
        else if (before != 0 && w == 0) emit(start, x);
      }
    } else {
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) emit(xs[i].first, xs[i + 1].first);
    }
  }
}

void BresenhamLine(POINT a, POINT b, const std::function<void(int, int)>& pixel) {
  long dx = std::labs(long{b.x} - a.x), dy = -std::labs(long{b.y} - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  long err = dx + dy;
  long x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    pixel(static_cast<int>(x), static_cast<int>(y));
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void StrokeOutline(const std::vector<PolyPoints>& figures, const std::vector<bool>& closed, const StrokeStyle& st,
                   std::vector<PolyPoints>& out, const RectD* bounds) {
  double h = st.width / 2;
  if (h <= 0) return;
  // No part of the stroke lies farther from its line than a miter reaches (or a square cap's
  // corner): beyond the bounds grown by that much, the line only has to be counted along.
  RectD grown{};
  if (bounds) {
    const double reach = h * std::max(st.miterLimit, std::numbers::sqrt2) + 2;
    grown = {bounds->l - reach, bounds->t - reach, bounds->r + reach, bounds->b + reach};
  }
  const RectD* box = bounds ? &grown : nullptr;
  for (std::size_t f = 0; f < figures.size(); ++f) {
    // Drop repeated points.
    PolyPoints pts;
    for (const PointD& p : figures[f])
      if (pts.empty() || Dist(pts.back(), p) > 1e-9) pts.push_back(p);
    bool isClosed = f < closed.size() && closed[f] && pts.size() > 2;
    if (isClosed && Dist(pts.front(), pts.back()) <= 1e-9) pts.pop_back();
    std::vector<PolyPoints> pieces;
    std::vector<bool> pieceClosed;
    if (!st.dashes.empty()) {
      PolyPoints line = pts;
      if (isClosed) line.push_back(pts.front());
      std::vector<PolyPoints> dashes;
      Dash(line, st.dashes, box, dashes);
      for (auto& d : dashes) {
        pieces.push_back(std::move(d));
        pieceClosed.push_back(false);
      }
    } else if (box && !pts.empty()) {
      CutToBox(pts, isClosed, *box, pieces, pieceClosed);
    } else {
      pieces.push_back(pts);
      pieceClosed.push_back(isClosed);
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const PolyPoints& p = pieces[k];
      bool cl = pieceClosed[k];
      if (p.size() == 1 || (p.size() == 2 && Dist(p[0], p[1]) <= 1e-9)) {
        if (st.endCap == PS_ENDCAP_ROUND) Circle(p[0], h, out);
        else if (st.endCap == PS_ENDCAP_SQUARE)
          AddOriented({{p[0].x - h, p[0].y - h}, {p[0].x + h, p[0].y - h}, {p[0].x + h, p[0].y + h}, {p[0].x - h, p[0].y + h}},
                      out);
        continue;
      }
      std::size_t n = p.size();
      std::size_t segs = cl ? n : n - 1;
      auto dirOf = [&](std::size_t i) {
        PointD a = p[i], b = p[(i + 1) % n];
        double l = Dist(a, b);
        return PointD{(b.x - a.x) / l, (b.y - a.y) / l};
      };
      for (std::size_t i = 0; i < segs; ++i) {
        PointD a = p[i], b = p[(i + 1) % n];
        PointD u = dirOf(i);
        PointD nn{-u.y * h, u.x * h};
        AddOriented({{a.x + nn.x, a.y + nn.y}, {b.x + nn.x, b.y + nn.y}, {b.x - nn.x, b.y - nn.y}, {a.x - nn.x, a.y - nn.y}},
                    out);
      }
      // Joins.
      for (std::size_t i = cl ? 0 : 1; i < (cl ? n : n - 1); ++i) {
        PointD v = p[i];
        PointD u1 = dirOf((i + n - 1) % n), u2 = dirOf(i);
        double cross = u1.x * u2.y - u1.y * u2.x;
        if (std::fabs(cross) < 1e-12) {
          // Turning back on itself, a round join is the whole half disc ahead.
          if (st.join == PS_JOIN_ROUND && u1.x * u2.x + u1.y * u2.y < 0) Circle(v, h, out);
          continue;
        }
        double s = cross > 0 ? -1 : 1;
        PointD n1{-u1.y * h * s, u1.x * h * s}, n2{-u2.y * h * s, u2.x * h * s};
        PointD a1{v.x + n1.x, v.y + n1.y}, a2{v.x + n2.x, v.y + n2.y};
        if (st.join == PS_JOIN_ROUND) {
          // The rounded corner outside the turn, between the two segments' edges. A whole disc
          // would reach past the end of a segment shorter than the half width beside it: a
          // curve flattened into short pieces and cut by a dash's flat end came out round.
          const double t1 = std::atan2(n1.y, n1.x);
          double turn = std::atan2(n2.y, n2.x) - t1;
          if (!std::isfinite(turn)) {
            // Directions that are no numbers (a degenerate segment): the whole disc, as before.
            Circle(v, h, out);
            continue;
          }
          while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
          while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
          const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(turn) * h / 1.5)));
          PolyPoints pie{v};
          for (int k = 0; k <= steps; ++k) {
            const double t = t1 + turn * k / steps;
            pie.push_back({v.x + h * std::cos(t), v.y + h * std::sin(t)});
          }
          AddOriented(std::move(pie), out);
          continue;
        }
        if (st.join == PS_JOIN_MITER) {
          PointD bis{n1.x + n2.x, n1.y + n2.y};
          double bl = std::hypot(bis.x, bis.y);
          double cosHalf = bl / (2 * h);
          if (cosHalf > 1e-9 && 1 / cosHalf <= st.miterLimit) {
            double d = h / cosHalf;
            PointD m{v.x + bis.x / bl * d, v.y + bis.y / bl * d};
            AddOriented({v, a1, m, a2}, out);
            continue;
          }
        }
        AddOriented({v, a1, a2}, out);
      }
      if (cl) continue;
      // Caps.
      for (int end = 0; end < 2; ++end) {
        PointD c = end ? p[n - 1] : p[0];
        PointD u = end ? dirOf(n - 2) : dirOf(0);
        if (!end) u = {-u.x, -u.y};  // pointing outwards
        if (st.endCap == PS_ENDCAP_ROUND) {
          Circle(c, h, out);
        } else if (st.endCap == PS_ENDCAP_SQUARE) {
          PointD nn{-u.y * h, u.x * h};
          PointD e{c.x + u.x * h, c.y + u.y * h};
          AddOriented({{c.x + nn.x, c.y + nn.y}, {e.x + nn.x, e.y + nn.y}, {e.x - nn.x, e.y - nn.y}, {c.x - nn.x, c.y - nn.y}},
                      out);
        }
      }
    }
  }
}

}  // namespace qv::platform::gdi
