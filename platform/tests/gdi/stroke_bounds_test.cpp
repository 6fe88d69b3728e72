// Wide strokes cut to the area they are painted on before they are widened and dashed: the
// pixels are those of the whole stroke, the dash pattern keeps its phase along what is left
// out, and a line far longer than the area costs what its part there does (a dashed line of a
// million pixels made 767 MB of dash outlines; a 10,000-pixel pen around an ellipse of
// 16,777,216 pixels a few GB).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

#include "gdi/geometry.h"

namespace qv::platform::gdi {
namespace {

using Spans = std::set<std::tuple<int, int, int>>;

Spans Painted(const std::vector<PolyPoints>& outline, const RectD& area) {
  Spans spans;
  ScanPolygons(outline, WINDING, static_cast<int>(area.t), static_cast<int>(area.b), [&](int y, int x0, int x1) {
    x0 = std::max(x0, static_cast<int>(area.l));
    x1 = std::min(x1, static_cast<int>(area.r));
    if (x1 > x0) spans.insert({y, x0, x1});
  });
  return spans;
}

size_t Points(const std::vector<PolyPoints>& outline) {
  size_t n = 0;
  for (const PolyPoints& p : outline) n += p.size();
  return n;
}

StrokeStyle Style(double width, DWORD cap, DWORD join, std::vector<double> dashes = {}) {
  StrokeStyle st;
  st.width = width;
  st.endCap = cap;
  st.join = join;
  st.dashes = std::move(dashes);
  return st;
}

TEST(StrokeBounds, TheCutStrokePaintsWhatTheWholeOneDoes) {
  const RectD area{0, 0, 120, 90};
  const struct {
    std::vector<PolyPoints> figures;
    bool closed;
    StrokeStyle style;
    const char* why;
  } cases[] = {
      {{{{-5000.3, 40}, {5000, 47}}}, false, Style(9, PS_ENDCAP_FLAT, PS_JOIN_MITER, {13, 7, 3, 7}),
       "dashed, from far left: the phase carries over the part left out"},
      {{{{-5023.3, 40}, {5000, 47}}}, false, Style(9, PS_ENDCAP_FLAT, PS_JOIN_MITER, {13, 7, 3}),
       "an odd number of entries: a round of them turns dashes into gaps, so only pairs of rounds are skipped"},
      {{{{-300, -250}, {60, 45}, {400, 10}, {70, 800}}}, false, Style(15, PS_ENDCAP_SQUARE, PS_JOIN_MITER),
       "solid polyline through the area, miter joins outside it"},
      {{{{-40, -40}, {100, 20}, {30, 200}}}, true, Style(21, PS_ENDCAP_ROUND, PS_JOIN_ROUND, {40, 11}),
       "closed dashed triangle in and out of the area"},
      {{{{10, 10}, {100, 15}, {50, 80}}}, true, Style(5, PS_ENDCAP_FLAT, PS_JOIN_BEVEL),
       "wholly inside: closed as it is"},
      {{{{-900, 30}, {-800, 30}}}, false, Style(30, PS_ENDCAP_ROUND, PS_JOIN_ROUND), "wholly outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<PolyPoints> whole, cut;
    const std::vector<bool> closed(c.figures.size(), c.closed);
    StrokeOutline(c.figures, closed, c.style, whole);
    StrokeOutline(c.figures, closed, c.style, cut, &area);
    EXPECT_EQ(Painted(cut, area), Painted(whole, area));
    EXPECT_LE(Points(cut), Points(whole));
  }
}

TEST(StrokeBounds, ALineFarLongerThanTheAreaCostsItsPartThere) {
  const RectD area{0, 0, 425, 550};  // a page at 50 dpi
  // A dashed line a million pixels long across the page.
  {
    std::vector<PolyPoints> outline;
    StrokeOutline({{{-500000, 200}, {500000, 260}}}, {false}, Style(2, PS_ENDCAP_FLAT, PS_JOIN_MITER, {6, 2}), outline,
                  &area);
    EXPECT_LT(Points(outline), 10000u) << "dashes of the part near the page only";
    EXPECT_FALSE(Painted(outline, area).empty());
  }
  // A 10,000-pixel pen around an ellipse of 16,777,216 pixels a side.
  {
    PolyPoints ellipse;
    for (int i = 0; i < 4000; ++i) {
      const double t = 2 * std::numbers::pi * i / 4000;
      ellipse.push_back({16777216.0 * std::cos(t), 16777216.0 * std::sin(t) + 16777216.0 + 200});
    }
    std::vector<PolyPoints> outline;
    StrokeOutline({ellipse}, {true}, Style(10000, PS_ENDCAP_ROUND, PS_JOIN_ROUND), outline, &area);
    EXPECT_LT(Points(outline), 200000u) << "the joins near the page only";
    EXPECT_FALSE(Painted(outline, area).empty());
  }
}

// A round join is the corner outside its turn: beside a segment shorter than the half width (a
// curve's last flattened piece before a dash's flat end) it reaches no further than the
// segments' own edges. A line turning back on itself gets the whole round end.
TEST(StrokeJoins, ARoundJoinStaysWithinTheSegmentsBesideIt) {
  const RectD area{-40, 0, 120, 100};
  auto rightmost = [&](const std::vector<PolyPoints>& outline) {
    int r = -1000;
    for (const auto& [y, x0, x1] : Painted(outline, area)) r = std::max(r, x1);
    return r;
  };
  {
    // Dashes of 41.5 from a bend at 40: the first ends 1.5 past the bend, flat.
    std::vector<PolyPoints> outline;
    StrokeOutline({{{0, 50}, {40, 51}, {80, 53}}}, {false}, Style(20, PS_ENDCAP_FLAT, PS_JOIN_ROUND, {41.5, 100}), outline);
    EXPECT_LE(rightmost(outline), 43);
  }
  {
    // Out to 60 and back: the turn is the round end of radius 10.
    std::vector<PolyPoints> outline;
    StrokeOutline({{{0, 50}, {60, 50}, {20, 50}}}, {false}, Style(20, PS_ENDCAP_FLAT, PS_JOIN_ROUND), outline);
    EXPECT_GE(rightmost(outline), 69);
  }
}

}  // namespace
}  // namespace qv::platform::gdi
