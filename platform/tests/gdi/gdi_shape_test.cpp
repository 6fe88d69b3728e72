// Lines, shapes, paths and regions, against pictures computed from GDI's rules (see
// fixtures/gdi/make_fixtures.py). This layer never anti-aliases; curves are flattened to
// within a quarter pixel, so ellipse outlines can differ from Windows by a pixel.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "gdi_test_util.h"
#include "platform/gdi.h"

namespace {

using qv::gditest::DibDc;
using qv::gditest::ExpectMatchesFixture;

// Five points on a circle of radius 14 around (16, 16), each 144 degrees (two fifths of a turn)
// after the last, so that joining them in order crosses the edges into a pentagram. Since y points
// down, -90 degrees is the top: k = 0 gives (16, 2) and k = 1, at 54 degrees, gives (24, 27). The
// first point is not repeated, because Polygon closes the figure itself.
std::vector<POINT> Star() {
  std::vector<POINT> pts;
  for (int k = 0; k < 5; ++k) {
    double a = (-90 + 144 * k) * 3.14159265358979323846 / 180;
    pts.push_back({static_cast<LONG>(std::lround(16 + 14 * std::cos(a))), static_cast<LONG>(std::lround(16 + 14 * std::sin(a)))});
  }
  return pts;
}

// The outline runs twice around the inner pentagon. ALTERNATE counts an even number of crossings
// there and leaves it empty; WINDING counts 2, which is not zero, and fills it. The null pen keeps
// outline pixels out of the comparison.
TEST(Shapes, StarAlternateAndWinding) {
  struct Case {
    int mode;
    const char* fixture;
  } cases[] = {{ALTERNATE, "star_alternate.png"}, {WINDING, "star_winding.png"}};
  for (const Case& c : cases) {
    DibDc d(32, 32, 24);
    SelectObject(d.dc(), GetStockObject(NULL_PEN));
    SelectObject(d.dc(), GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(d.dc(), c.mode);
    auto pts = Star();
    ASSERT_TRUE(Polygon(d.dc(), pts.data(), 5));
    ExpectMatchesFixture(d.dc(), 32, 32, c.fixture);
  }
}

TEST(Shapes, CosmeticLinesLeaveOutTheirLastPixel) {
  DibDc d(24, 20, 24);
  // The lines cover a shallow slope, a steep one running upwards and a horizontal one running
  // right to left, so the excluded end is tested in several directions.
  const POINT lines[3][2] = {{{2, 2}, {14, 7}}, {{4, 18}, {9, 6}}, {{21, 17}, {16, 17}}};
  for (auto& l : lines) {
    MoveToEx(d.dc(), l[0].x, l[0].y, nullptr);
    LineTo(d.dc(), l[1].x, l[1].y);
  }
  ExpectMatchesFixture(d.dc(), 24, 20, "line_ends.png");
  EXPECT_EQ(GetPixel(d.dc(), 2, 2), RGB(0, 0, 0)) << "first pixel drawn";
  EXPECT_EQ(GetPixel(d.dc(), 14, 7), RGB(255, 255, 255)) << "last pixel left out";
  POINT cur;
  GetCurrentPositionEx(d.dc(), &cur);
  // The current position moves to the full end point of the last line, x = 16, even though that
  // pixel is not drawn.
  EXPECT_EQ(cur.x, 16);
}

// Rectangle(1, 1, 6, 5) covers columns 1 to 5 and rows 1 to 4, with the pen on the outermost
// pixels and the brush inside. With the null pen the brush covers columns 1 to 4 and rows 1 to 3.
TEST(Shapes, RectangleCoversLeftTopInclusiveRightBottomExclusive) {
  DibDc d(8, 8, 24);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(d.dc(), red);
  ASSERT_TRUE(Rectangle(d.dc(), 1, 1, 6, 5));
  struct {
    int x, y;
    COLORREF want;
    const char* why;
  } cases[] = {
      {1, 1, RGB(0, 0, 0), "top-left corner: pen"},
      {5, 4, RGB(0, 0, 0), "right - 1, bottom - 1: pen"},
      {6, 4, RGB(255, 255, 255), "right edge excluded"},
      {5, 5, RGB(255, 255, 255), "bottom edge excluded"},
      {3, 2, RGB(255, 0, 0), "interior: brush"},
      {4, 3, RGB(255, 0, 0), "interior up to the border"},
  };
  for (auto& c : cases) EXPECT_EQ(GetPixel(d.dc(), c.x, c.y), c.want) << c.why;
  // With the null pen, the filled area is one smaller on the right and bottom.
  DibDc n(8, 8, 24);
  SelectObject(n.dc(), red);
  SelectObject(n.dc(), GetStockObject(NULL_PEN));
  Rectangle(n.dc(), 1, 1, 6, 5);
  EXPECT_EQ(GetPixel(n.dc(), 4, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(n.dc(), 5, 3), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(n.dc(), 4, 4), RGB(255, 255, 255));
  // Both DCs still hold the red brush, so it is swapped out of each before the deletion.
  SelectObject(d.dc(), GetStockObject(WHITE_BRUSH));
  SelectObject(n.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// Pixels 0 to 2 and 6 to 8 are dots in both modes. Pixel 3 opens a gap, which takes the green
// background colour in OPAQUE mode and keeps the white surface in TRANSPARENT mode.
TEST(Shapes, DottedCosmeticPenPaintsGapsOnlyWhenOpaque) {
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  for (int mode : {TRANSPARENT, OPAQUE}) {
    DibDc d(12, 1, 24);
    SelectObject(d.dc(), dot);
    SetBkMode(d.dc(), mode);
    SetBkColor(d.dc(), RGB(0, 255, 0));
    MoveToEx(d.dc(), 0, 0, nullptr);
    LineTo(d.dc(), 12, 0);
    // Dots of three pixels on, three off.
    EXPECT_EQ(GetPixel(d.dc(), 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(d.dc(), 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(d.dc(), 3, 0), mode == OPAQUE ? RGB(0, 255, 0) : RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(d.dc(), 6, 0), RGB(0, 0, 0));
    // The pen serves both rounds, so it is taken out of each DC before that DC goes away.
    SelectObject(d.dc(), GetStockObject(BLACK_PEN));
  }
  DeleteObject(dot);
}

// XOR with a white pen inverts: white 255 ^ 255 gives 0 on the first pass, and 0 ^ 255 gives 255
// again on the second. This needs each pixel of the line to be touched once per pass.
TEST(Shapes, Rop2XorAppliedTwiceRestores) {
  DibDc d(10, 10, 24);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(d.dc(), pen);
  SetROP2(d.dc(), R2_XORPEN);
  for (int i = 0; i < 2; ++i) {
    MoveToEx(d.dc(), 0, 5, nullptr);
    LineTo(d.dc(), 10, 5);
    EXPECT_EQ(GetPixel(d.dc(), 3, 5), i == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }
  SelectObject(d.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Shapes, WideGeometricPenStrokesItsWidth) {
  // A geometric pen takes its colour from the LOGBRUSH, and its width is in logical units.
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 6, &lb, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  DibDc d(20, 20, 24);
  SelectObject(d.dc(), pen);
  MoveToEx(d.dc(), 4, 10, nullptr);
  LineTo(d.dc(), 16, 10);
  // Centre line y = 10, half width 3: pixel centres 7.5 .. 12.5 are inside.
  EXPECT_EQ(GetPixel(d.dc(), 10, 6), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(d.dc(), 10, 7), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 10, 12), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 10, 13), RGB(255, 255, 255));
  // The line starts at x = 4. The centre of column 3 is 3.5, before the flat cap, and the centre
  // of column 4 is 4.5, inside the stroke.
  EXPECT_EQ(GetPixel(d.dc(), 3, 10), RGB(255, 255, 255)) << "flat cap ends at the point";
  EXPECT_EQ(GetPixel(d.dc(), 4, 10), RGB(0, 0, 0));
  SelectObject(d.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// WidenPath replaces the path by the outline of its stroke with the selected pen, so the pen must
// be selected before the call. It works on a finished path only, hence EndPath first. The outline
// is measured through GetPath and then filled.
TEST(Paths, WidenPathGivesThePenWidth) {
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 10, &lb, 0, nullptr);
  DibDc d(48, 32, 24);
  SelectObject(d.dc(), pen);
  SelectObject(d.dc(), GetStockObject(BLACK_BRUSH));
  SetPolyFillMode(d.dc(), WINDING);
  BeginPath(d.dc());
  MoveToEx(d.dc(), 8, 16, nullptr);
  LineTo(d.dc(), 40, 16);
  EndPath(d.dc());
  ASSERT_TRUE(WidenPath(d.dc()));
  // A size of 0 asks for the number of points only; the second call below fills arrays of that
  // size.
  int n = GetPath(d.dc(), nullptr, nullptr, 0);
  ASSERT_GT(n, 0);
  std::vector<POINT> pts(n);
  std::vector<BYTE> types(n);
  ASSERT_EQ(GetPath(d.dc(), pts.data(), types.data(), n), n);
  // Start values far outside the 32 rows of the surface, so the first point replaces both.
  LONG top = 1000, bottom = -1000;
  for (auto& p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // The line at y = 16 with half a width of 5 on each side spans 11 to 21.
  EXPECT_EQ(bottom - top, 10);
  // FillPath uses the path up, so the points had to be read before it.
  ASSERT_TRUE(FillPath(d.dc()));
  ExpectMatchesFixture(d.dc(), 48, 32, "widen_path.png");
  SelectObject(d.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// Walks a DC through its path states: none, open, finished and used up. FillPath fails without a
// path, and GetPath returns -1 unless a finished path is present.
TEST(Paths, OrderAndRegions) {
  DibDc d(20, 20, 24);
  EXPECT_FALSE(FillPath(d.dc())) << "no path";
  BeginPath(d.dc());
  EXPECT_EQ(GetPath(d.dc(), nullptr, nullptr, 0), -1) << "still open";
  Rectangle(d.dc(), 2, 3, 10, 8);
  EndPath(d.dc());
  std::vector<POINT> pts(4);
  std::vector<BYTE> types(4);
  // Four points are enough: one PT_MOVETO and three PT_LINETO. The last carries the close flag
  // instead of repeating the first corner.
  ASSERT_EQ(GetPath(d.dc(), pts.data(), types.data(), 4), 4);
  EXPECT_EQ(types[0], PT_MOVETO);
  EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
  // In a path the rectangle's right and bottom are inclusive corners (right - 1, bottom - 1).
  EXPECT_EQ(pts[2].x, 9);
  EXPECT_EQ(pts[2].y, 7);
  HRGN r = PathToRegion(d.dc());
  ASSERT_NE(r, nullptr);
  RECT box;
  // A region leaves out its right and bottom edges, so corners at (9, 7) give a box ending at 9
  // and 7, one less each way than the 10 and 8 passed to Rectangle.
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 9);
  EXPECT_EQ(box.bottom, 7);
  EXPECT_EQ(GetPath(d.dc(), nullptr, nullptr, 0), -1) << "PathToRegion uses the path up";
  DeleteObject(r);
}

// The closed path spans x from 0 to 4, which as a region covers columns 0 to 3. Pixel 3 is
// blackened and pixel 4 is not.
TEST(Paths, SelectClipPathClipsDrawing) {
  DibDc d(10, 10, 24);
  BeginPath(d.dc());
  MoveToEx(d.dc(), 0, 0, nullptr);
  LineTo(d.dc(), 4, 0);
  LineTo(d.dc(), 4, 10);
  LineTo(d.dc(), 0, 10);
  CloseFigure(d.dc());
  EndPath(d.dc());
  ASSERT_TRUE(SelectClipPath(d.dc(), RGN_COPY));
  PatBlt(d.dc(), 0, 0, 10, 10, BLACKNESS);
  EXPECT_EQ(GetPixel(d.dc(), 3, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 4, 5), CLR_INVALID) << "outside the clip";
  // GetPixel cannot read outside the clip, so the clip is removed to show that PatBlt left this
  // pixel white.
  SelectClipRgn(d.dc(), nullptr);
  EXPECT_EQ(GetPixel(d.dc(), 4, 5), RGB(255, 255, 255));
}

// StrokeAndFillPath closes a path's open figures before it strokes them; StrokePath strokes
// them as they are. An open V's closing side (its top, from x 2 to 18 at y 2) is inked only by
// the first.
TEST(Paths, StrokeAndFillPathClosesOpenFigures) {
  for (const bool fill : {true, false}) {
    DibDc d(20, 20, 24);
    SelectObject(d.dc(), GetStockObject(BLACK_PEN));
    // With no brush, only the pen can ink the tested pixel.
    SelectObject(d.dc(), GetStockObject(NULL_BRUSH));
    BeginPath(d.dc());
    MoveToEx(d.dc(), 2, 2, nullptr);
    LineTo(d.dc(), 10, 17);
    LineTo(d.dc(), 18, 2);
    EndPath(d.dc());
    ASSERT_TRUE(fill ? StrokeAndFillPath(d.dc()) : StrokePath(d.dc()));
    // (10, 2) is the middle of the missing side between (18, 2) and (2, 2), well away from the two
    // drawn sides, which meet at (10, 17).
    EXPECT_EQ(GetPixel(d.dc(), 10, 2), fill ? RGB(0, 0, 0) : RGB(255, 255, 255))
        << (fill ? "StrokeAndFillPath" : "StrokePath");
  }
}

TEST(Paths, AClipPathFarTallerThanTheSurfaceIsScannedOverItsRowsOnly) {
  // 200 million rows of region would take gigabytes; the surface has ten.
  DibDc d(10, 10, 24);
  // The path is 4 wide and runs from -100000000 to 100000000. It crosses the whole surface, so the
  // first and the last row, 0 and 9, must both be inside the clip.
  BeginPath(d.dc());
  MoveToEx(d.dc(), 0, -100000000, nullptr);
  LineTo(d.dc(), 4, -100000000);
  LineTo(d.dc(), 4, 100000000);
  LineTo(d.dc(), 0, 100000000);
  CloseFigure(d.dc());
  EndPath(d.dc());
  ASSERT_TRUE(SelectClipPath(d.dc(), RGN_COPY));
  PatBlt(d.dc(), 0, 0, 10, 10, BLACKNESS);
  EXPECT_EQ(GetPixel(d.dc(), 3, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 3, 9), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 4, 5), CLR_INVALID) << "outside the clip";
}

// PolyBezierTo starts at the current position (2, 20); c holds two control points and the end (38,
// 20). FlattenPath turns the curve into line segments that must still finish exactly on that end
// point.
TEST(Paths, BeziersFlattenThroughTheirEnds) {
  DibDc d(40, 40, 24);
  BeginPath(d.dc());
  MoveToEx(d.dc(), 2, 20, nullptr);
  POINT c[3] = {{10, 0}, {30, 40}, {38, 20}};
  PolyBezierTo(d.dc(), c, 3);
  EndPath(d.dc());
  ASSERT_TRUE(FlattenPath(d.dc()));
  int n = GetPath(d.dc(), nullptr, nullptr, 0);
  // The curve as recorded has 4 points: the start and the three in c. More than 4 shows that it
  // was really subdivided.
  ASSERT_GT(n, 4);
  std::vector<POINT> pts(n);
  std::vector<BYTE> types(n);
  GetPath(d.dc(), pts.data(), types.data(), n);
  EXPECT_EQ(pts.back().x, 38);
  EXPECT_EQ(pts.back().y, 20);
  // Starts at 1 because point 0 is the PT_MOVETO. The figure is open, so no type carries the close
  // flag.
  for (int i = 1; i < n; ++i) EXPECT_EQ(types[i], PT_LINETO);
}

// A covers x 2 to 14 and y 2 to 10, B covers x 8 to 20 and y 6 to 16. Regions are stored as bands
// of rectangles, so OR gives y 2 to 6, 6 to 10 and 10 to 16. XOR splits the middle band into x 2
// to 8 and 14 to 20, making 4 rectangles; DIFF keeps A's top band and x 2 to 8 below it, making 2.
TEST(Regions, CombineModes) {
  // CombineRgn writes into an existing region, so r starts as an empty one and is overwritten in
  // each round.
  HRGN a = CreateRectRgn(2, 2, 14, 10), b = CreateRectRgn(8, 6, 20, 16), r = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int kind;
    int rects;
    const char* why;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, 1, "the overlap"},
      {RGN_OR, COMPLEXREGION, 3, "three bands: A only, both, B only"},
      {RGN_XOR, COMPLEXREGION, 4, "middle band holds two pieces"},
      {RGN_DIFF, COMPLEXREGION, 2, "A less its lower-right corner"},
      {RGN_COPY, SIMPLEREGION, 1, "A itself"},
  };
  DibDc d(96, 20, 24);
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  int tile = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.why;
    DWORD size = GetRegionData(r, 0, nullptr);
    std::vector<BYTE> buf(size);
    ASSERT_EQ(GetRegionData(r, size, reinterpret_cast<RGNDATA*>(buf.data())), size);
    EXPECT_EQ(static_cast<int>(reinterpret_cast<RGNDATA*>(buf.data())->rdh.nCount), c.rects) << c.why;
    if (c.mode != RGN_COPY) {
      // Four combinations sit side by side, 24 columns each, filling the 96 of the surface. The
      // shift comes after the checks and does not add up, because the next CombineRgn replaces r.
      OffsetRgn(r, 24 * tile++, 0);
      FillRgn(d.dc(), r, green);
    }
  }
  ExpectMatchesFixture(d.dc(), 96, 20, "region_combine.png");
  EXPECT_TRUE(PtInRegion(a, 2, 2));
  EXPECT_FALSE(PtInRegion(a, 14, 2)) << "right edge excluded";
  // The last pixel of A is (13, 9). The first rectangle touches just that pixel; the second starts
  // at (14, 10), past both excluded edges.
  RECT in{13, 9, 30, 30}, out{14, 10, 30, 30};
  EXPECT_TRUE(RectInRegion(a, &in));
  EXPECT_FALSE(RectInRegion(a, &out));
  DeleteObject(green);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(r);
}

// Saves a region as RGNDATA, rebuilds it and compares the two. The OR of two offset squares has
// three bands, so more than a single rectangle makes the trip.
TEST(Regions, ExtCreateRegionRoundTripAndBadData) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6);
  // The destination is also a source here, which CombineRgn allows.
  CombineRgn(a, a, b, RGN_OR);
  DWORD size = GetRegionData(a, 0, nullptr);
  std::vector<BYTE> buf(size);
  GetRegionData(a, size, reinterpret_cast<RGNDATA*>(buf.data()));
  HRGN c = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data()));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(EqualRgn(a, c));
  // A count larger than the buffer is refused rather than read past the end.
  reinterpret_cast<RGNDATA*>(buf.data())->rdh.nCount = 1000;
  // 1000 rectangles of 16 bytes would need 16000 bytes, while size still states the length of the
  // original data.
  EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data())), nullptr);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(c);
}

// The slanted side of the triangle runs along x + y = 10, so (1, 1) is inside and (8, 8) outside.
// The second half cuts a hole into a clip rectangle and asks what remains visible.
TEST(Regions, PolygonRegionAndClipRects) {
  POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(r, 1, 1));
  EXPECT_FALSE(PtInRegion(r, 8, 8));
  DeleteObject(r);
  DibDc d(10, 10, 24);
  EXPECT_EQ(IntersectClipRect(d.dc(), 2, 2, 8, 8), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(d.dc(), 4, 4, 6, 6), COMPLEXREGION);
  RECT vis{4, 4, 6, 6}, partly{5, 5, 7, 7};
  // The first rectangle is exactly the hole, so none of it is visible. The second reaches one
  // pixel past the hole on the right and bottom, and one visible part is enough.
  EXPECT_FALSE(RectVisible(d.dc(), &vis));
  EXPECT_TRUE(RectVisible(d.dc(), &partly));
  RECT box;
  GetClipBox(d.dc(), &box);
  // The clip box encloses the region and so ignores the hole: it still runs from 2 to 8.
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 8);
}

TEST(Shapes, EllipseStaysInsideItsBox) {
  DibDc d(20, 12, 24);
  SelectObject(d.dc(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(Ellipse(d.dc(), 2, 2, 18, 10));
  int ink = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      bool black = GetPixel(d.dc(), x, y) == RGB(0, 0, 0);
      ink += black;
      if (black) {
        EXPECT_GE(x, 2);
        EXPECT_LT(x, 18);
        EXPECT_GE(y, 2);
        EXPECT_LT(y, 10);
      }
    }
  EXPECT_EQ(GetPixel(d.dc(), 10, 6), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 2, 2), RGB(255, 255, 255)) << "corner outside the ellipse";
  // The box is 16 x 8, so the ideal area is pi * 8 * 4, about 100 pixels. The bound of 80 leaves
  // room for rounding at the outline yet catches an ellipse that is not filled.
  EXPECT_GT(ink, 80);
}

TEST(Shapes, PieClosesThroughTheCentre) {
  DibDc d(21, 21, 24);
  SelectObject(d.dc(), GetStockObject(BLACK_BRUSH));
  SelectObject(d.dc(), GetStockObject(NULL_PEN));
  // Counter-clockwise from the right (0 degrees) to the top (90 degrees): the upper right
  // quarter.
  ASSERT_TRUE(Pie(d.dc(), 0, 0, 21, 21, 20, 10, 10, 0));
  EXPECT_EQ(GetPixel(d.dc(), 14, 6), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc(), 6, 6), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(d.dc(), 14, 14), RGB(255, 255, 255));
  SelectObject(d.dc(), GetStockObject(BLACK_PEN));
}

}  // namespace
