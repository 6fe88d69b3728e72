// Geometry for shapes and paths: curve flattening, polygon scan conversion (pixel centres,
// top-left rule), cosmetic Bresenham lines and the outlines of wide pens.
#pragma once

#include <functional>
#include <vector>

#include "gdi/dc.h"

namespace qv::platform::gdi {

using PolyPoints = std::vector<PointD>;

// Appends the cubic Bezier from p0 through c1, c2 to p3 (p0 excluded) as line points.
void FlattenBezier(PointD p0, PointD c1, PointD c2, PointD p3, PolyPoints& out);

// Calls span(y, x0, x1) for every covered run of pixels. A pixel is covered when its centre
// is inside (alternate or winding); centres exactly on an edge count for left and top edges.
// Rows are limited to [yMin, yMax).
void ScanPolygons(const std::vector<PolyPoints>& polys, int fillMode, int yMin, int yMax,
                  const std::function<void(int, int, int)>& span);

// Pixels of a cosmetic line from a to b, the last pixel left out, in drawing order.
void BresenhamLine(POINT a, POINT b, const std::function<void(int, int)>& pixel);

struct StrokeStyle {
  double width = 1;
  DWORD endCap = PS_ENDCAP_ROUND;
  DWORD join = PS_JOIN_ROUND;
  double miterLimit = 10;
  std::vector<double> dashes;  // on, off, on, off ... in device units; empty = solid
};

// A box in device units.
struct RectD {
  double l, t, r, b;
};

// The outline of a wide stroke as polygons that, filled with WINDING, give the stroke.
// Every polygon is oriented the same way so that overlaps add up. With bounds (the area to
// be painted), the figures are cut to it before they are widened and dashed: only what can
// reach into it is made, so the cost follows the area and not the figures' length (a dash
// pattern keeps its phase along the parts left out).
void StrokeOutline(const std::vector<PolyPoints>& figures, const std::vector<bool>& closed, const StrokeStyle& st,
                   std::vector<PolyPoints>& out, const RectD* bounds = nullptr);

}  // namespace qv::platform::gdi
