// Where the page pictures put things: grids and page order, page numbers, gutter, scaled page,
// finishing marks, the duplex binding edge and turned corner, booklet and poster layouts. The
// expected figures are worked out by hand from the drawing rules, row by row.
#include <cmath>
#include <set>

#include "page_picture_fixture.h"

using namespace panelpicture;
using namespace picturetest;

namespace {

// Turns a side into a word for the failure messages of the binding edge table. The switch has no
// default, so a value outside the four sides reaches the last return and still prints as "?".
const char* Name(PanelSide s) {
  switch (s) {
    case PanelSide::kLeft: return "left";
    case PanelSide::kRight: return "right";
    case PanelSide::kTop: return "top";
    case PanelSide::kBottom: return "bottom";
  }
  return "?";
}

// Cells store page numbers from 0 while the picture shows them from 1, so stored 3, 1, 2, 0 come
// out as 4, 2, 3, 1. The order of the cells is kept, which lets a table compare a whole sheet in
// one step.
std::vector<int> Labels(const std::vector<PANEL_NUP_CELL>& cells) {
  std::vector<int> out;
  for (const PANEL_NUP_CELL& c : cells) out.push_back(c.pageNumber + 1);
  return out;
}

}  // namespace

// Counts of 2, 6 and 12 give cells turned against the document: 6 pages in orientation 1 stand in
// 3 columns and 2 rows of orientation 2. The square counts 4, 9, 16 and 25 keep the document's
// orientation. A count without a grid, here 0 or 3, falls back to a single cell in the document's
// orientation.
TEST(PagePictureGeometry, GridByPagesPerSheetAndOrientation) {
  const struct {
    int pages;
    short orientation;
    // Orientation of one page cell, in the same coding as the document's: 1 is portrait, 2 is
    // landscape.
    int columns, rows, cell;
  } rows[] = {
      {2, 1, 2, 1, 2},  {2, 2, 1, 2, 1},  {4, 1, 2, 2, 1},  {4, 2, 2, 2, 2},  {6, 1, 3, 2, 2},
      {6, 2, 2, 3, 1},  {9, 1, 3, 3, 1},  {12, 1, 4, 3, 2}, {12, 2, 3, 4, 1}, {16, 2, 4, 4, 2},
      {25, 1, 5, 5, 1}, {1, 1, 1, 1, 1},  {1, 2, 1, 1, 2},  {3, 1, 1, 1, 1},  {0, 2, 1, 1, 2},
  };
  for (const auto& r : rows) {
    Settings s;
    s.m.pagesPerSheet = static_cast<WORD>(r.pages);
    s.in.documentOrientation = r.orientation;
    const PanelGrid g = GetNupGrid(s.in);
    EXPECT_EQ(g.columns, r.columns) << r.pages << " pages, orientation " << r.orientation;
    EXPECT_EQ(g.rows, r.rows) << r.pages << " pages, orientation " << r.orientation;
    EXPECT_EQ(g.cellOrientation, r.cell) << r.pages << " pages, orientation " << r.orientation;
  }
}

// In the first row the 2 x 2 sheet reads 4, 2 above 3, 1: numbering starts at the lower right,
// climbs the right column, then climbs the left one. Orders that differ only in direction mirror
// each other, as 2 (1, 3, 5 on top) and 5 (5, 3, 1 on top) do.
TEST(PagePictureGeometry, PageOrderLabelsTheCells) {
  // Cells in reading order of the grid (top row first); the labels are the 1-based page numbers.
  const struct {
    WORD order;
    int columns, rows;
    std::vector<int> labels;
    const char* why;
  } rows[] = {
      {3, 2, 2, {4, 2, 3, 1}, "bottom to top and left: page 1 at the lower right"},
      {12, 2, 2, {1, 2, 3, 4}, "automatic reads left to right"},
      {0, 3, 2, {1, 2, 3, 4, 5, 6}, "left to right"},
      {1, 3, 2, {3, 2, 1, 6, 5, 4}, "right to left"},
      {2, 3, 2, {1, 3, 5, 2, 4, 6}, "top to bottom"},
      {5, 3, 2, {5, 3, 1, 6, 4, 2}, "top to bottom and left"},
      {6, 3, 2, {2, 4, 6, 1, 3, 5}, "bottom to top and right"},
      {9, 3, 2, {4, 5, 6, 1, 2, 3}, "left to right and up"},
      {11, 3, 2, {6, 5, 4, 3, 2, 1}, "right to left and up"},
      {40, 3, 2, {1, 2, 3, 4, 5, 6}, "an unknown order reads left to right"},
  };
  for (const auto& r : rows) {
    Settings s;
    s.m.layoutOrder = r.order;
    // The grid and the cell count are passed in, so pagesPerSheet can stay at the fixture's 1
    // here; the stored setting the numbering depends on is layoutOrder.
    const auto cells = LayoutNupCells(s.in, RECT{0, 0, 300, 200}, r.columns, r.rows, r.columns * r.rows);
    EXPECT_EQ(Labels(cells), r.labels) << "order " << r.order << ": " << r.why;
  }
}

// The loop also takes in orders 4, 7, 8 and 10, for which the label table has no row. Single rows
// and columns are in the list because a formula that swaps columns and rows can still look right
// on a square grid.
TEST(PagePictureGeometry, EveryOrderNumbersEachPageOnce) {
  for (WORD order = 0; order <= 12; ++order) {
    for (auto [c, r] : {std::pair{2, 1}, {1, 2}, {3, 2}, {2, 3}, {4, 3}, {5, 5}}) {
      std::set<int> seen;
      for (int j = 0; j < r; ++j)
        for (int i = 0; i < c; ++i) seen.insert(CellPageNumber(order, i, j, c, r));
      // As many distinct numbers as cells means that no page is placed twice. Together with the
      // largest being c * r - 1, numbers counted from 0 then leave no gap: 3 x 2 must give 0 to 5.
      EXPECT_EQ(seen.size(), static_cast<size_t>(c * r)) << "order " << order << " on " << c << " x " << r;
      EXPECT_EQ(*seen.rbegin(), c * r - 1) << "order " << order << " on " << c << " x " << r;
    }
  }
}

TEST(PagePictureGeometry, CellLayoutOfAFourPageSheet) {
  // Area 204 x 304: cells 100 x 150 (inner 96 x 146); A4 portrait fitted into 88 x 134 gives
  // 88 x 124 (88 / 0.7071), pitch trunc(124 / 28 + 0.5) = 4.
  Settings s;
  const auto cells = LayoutNupCells(s.in, RECT{10, 20, 214, 324}, 2, 2, 4);
  ASSERT_EQ(cells.size(), 4u);
  // The last cell, column 1 and row 1, is the one whose position depends on both the cell width
  // and the cell height; the first cell would not show an error in either.
  const PANEL_NUP_CELL& c = cells[3];
  // A 2 pixel border of the area, one cell of 100, then the 2 pixel inset of the cell itself: 114.
  // The inset on both sides is also why the inner width is 96 and not 100.
  EXPECT_EQ(c.cellLeft, 10 + 2 + 100 + 2);
  EXPECT_EQ(c.cellTop, 20 + 2 + 150 + 2);
  EXPECT_EQ(c.innerWidth, 96);
  EXPECT_EQ(c.innerHeight, 146);
  EXPECT_EQ(c.pageWidth, 88);
  EXPECT_EQ(c.pageHeight, 124);
  EXPECT_EQ(c.linePitch, 4);
  // The page is centred in the inner cell: (96 - 88) / 2 = 4 across and (146 - 124) / 2 = 11 down.
  EXPECT_EQ(c.pageLeft, c.cellLeft + 4);
  EXPECT_EQ(c.pageTop, c.cellTop + 11);
  // Integer arithmetic drops the fraction: 616 / 16 = 38.5 counts as 38, and 868 / 16 = 54.25
  // below counts as 54. The anchor is thus up and left of the page's middle, which leaves room for
  // the number to extend right and down.
  EXPECT_EQ(c.numberX, c.pageLeft + 88 * 7 / 16);
  EXPECT_EQ(c.numberY, c.pageTop + 124 * 7 / 16);
  // A pages-per-sheet count the grid cannot hold lays out only its cells.
  EXPECT_EQ(LayoutNupCells(s.in, RECT{10, 20, 214, 324}, 1, 1, 3).size(), 1u);
}

// The anchor is not the circle's centre. With the anchor at (50, 60), four pages give a box from
// (43, 59) to (61, 75), whose middle is (52, 67). The rows change one thing at a time, the page
// count or the step from one digit to two, since both move the box and the text origin.
TEST(PagePictureGeometry, PageNumberCircles) {
  PANEL_NUP_CELL cell{};
  cell.numberX = 50;
  cell.numberY = 60;
  const struct {
    int pages;
    // Stored page number, one less than the label: 8 and 9 are the labels 9 and 10, on either side
    // of the step to two digits.
    WORD number;
    RECT circle;
    POINT origin;
  } rows[] = {
      {4, 0, {43, 59, 61, 75}, {49, 60}},    // 2-11 pages: r = 7
      {16, 8, {46, 58, 60, 71}, {51, 60}},   // label 9 on 16 pages: r = 6
      {16, 9, {46, 58, 61, 72}, {49, 60}},   // label 10: the wider circle, 1 left of the anchor
      {25, 8, {46, 58, 60, 71}, {50, 60}},   // label 9 on 25 pages
      {25, 9, {45, 58, 60, 72}, {48, 60}},   // label 10 on 25 pages
  };
  for (const auto& r : rows) {
    cell.pageNumber = r.number;
    RECT circle{};
    POINT origin{};
    PageNumberPlace(cell, r.pages, &circle, &origin);
    EXPECT_TRUE(SameRect(circle, r.circle)) << r.pages << " pages, label " << r.number + 1 << ": " << Str(circle);
    EXPECT_EQ(origin.x, r.origin.x) << r.pages << " pages, label " << r.number + 1;
    EXPECT_EQ(origin.y, r.origin.y);
  }
}

// Four straight and four diagonal directions are tried, so that a wrong sign in one axis or a
// division by a zero difference shows up. Distances are compared instead of exact points because
// rounding to whole pixels shifts the corners differently in each direction; the 1.5 pixel
// tolerance covers that.
TEST(PagePictureGeometry, OrderArrowsPointAtTheNextPageInEveryDirection) {
  // The head's apex lies on the line just short of the target, its base corners further back.
  const POINT to{100, 100};
  for (POINT from : {POINT{40, 100}, POINT{160, 100}, POINT{100, 40}, POINT{100, 160}, POINT{40, 40}, POINT{160, 160},
                     POINT{40, 160}, POINT{160, 40}}) {
    POINT head[3];
    ASSERT_TRUE(OrderArrowHead(from, to, 4, head));
    // The whole length from start to target, 60 for the straight directions. A base corner must be
    // nearer to the start than this, otherwise the head would point backwards.
    const double back = std::hypot(from.x - to.x, from.y - to.y);
    const double apex = std::hypot(head[0].x - to.x, head[0].y - to.y);
    EXPECT_NEAR(apex, 5, 1.5) << "from " << from.x << "," << from.y;  // offset 7 * 4 / 5
    for (int i = 1; i < 3; ++i) {
      // Base corners stand between the apex and the start, 13 pixels from the apex.
      EXPECT_LT(std::hypot(head[i].x - from.x, head[i].y - from.y), back) << "from " << from.x << "," << from.y;
      EXPECT_NEAR(std::hypot(head[i].x - head[0].x, head[i].y - head[0].y), 13, 1.5);
    }
  }
  POINT head[3];
  // Two equal points have no direction to turn the head along, so the function reports false and
  // the caller has no head to draw.
  EXPECT_FALSE(OrderArrowHead(to, to, 4, head)) << "no head between coinciding points";
  EXPECT_EQ(OrderArrowStyle(2).penWidth, 2);
  EXPECT_EQ(OrderArrowStyle(2).headLength, 15);
  EXPECT_EQ(OrderArrowStyle(25).offset, 3);
}

// The gutter runs through two steps that have to agree: ComputeGutterRatios turns inches into a
// fraction of the print size, and ApplyGutter applies that fraction to the sheet in pixels. The
// content shrinks as it moves, so it does not leave the sheet.
TEST(PagePictureGeometry, GutterMovesTheContent) {
  const RECT sheet{20, 30, 120, 171};  // 100 x 141
  {
    // Left gutter of 0.5 inch on A4 (2100 tenths of a millimetre wide): fraction 127 / 2100.
    Settings s;
    s.m.leftGutter = 0.5;
    const GutterRatios g = ComputeGutterRatios(s.in);
    // One inch is 254 tenths of a millimetre, the unit of the paper records. Half an inch is 127
    // of 2100, about 0.0605, which on a sheet 100 pixels wide makes 6.05 pixels.
    EXPECT_DOUBLE_EQ(g.horizontal, 0.5 * 254 / 2100);
    EXPECT_EQ(g.vertical, 0);
    const GutterLayout forward = ApplyGutter(s.in, g, sheet);
    EXPECT_FALSE(forward.backward);
    EXPECT_EQ(forward.content.left, 26) << "nearest(20 + 6.05)";
    EXPECT_EQ(forward.content.right, 120) << "reduced back into the sheet";
    // The band starts 1 pixel inside the sheet, leaving the sheet's outline visible, and ends
    // where the content begins.
    EXPECT_TRUE(SameRect(forward.verticalBand, RECT{21, 31, 26, 171})) << Str(forward.verticalBand);
    EXPECT_TRUE(SameRect(forward.horizontalBand, RECT{21, 31, 120, 33})) << "2 deep without a top gutter";
  }
  {
    // The same gutter with the finishing edge on the right moves the content left, reduced
    // about its bottom-right corner so that it stays inside the sheet.
    Settings s;
    s.m.leftGutter = 0.5;
    // 0x200 marks the finishing edge as set and the low bits name it, 1 being the right. It takes
    // effect only together with feedingEdgeSupport, which is switched off again further down.
    s.m.finishingEdge = 0x200 | 1;
    s.in.feedingEdgeSupport = true;
    const GutterLayout back = ApplyGutter(s.in, ComputeGutterRatios(s.in), sheet);
    EXPECT_TRUE(back.backward);
    EXPECT_EQ(back.content.left, 20);
    // 120 - 6.05 = 113.95, rounded to 114. The vertical band below covers the strip this frees on
    // the right.
    EXPECT_EQ(back.content.right, 114);
    EXPECT_EQ(back.content.bottom, 171);
    EXPECT_GT(back.content.top, 30);
    EXPECT_TRUE(SameRect(back.verticalBand, RECT{114, 31, 120, 171})) << Str(back.verticalBand);
    const auto arrows = GutterArrows(PanelSide::kRight, back.verticalBand);
    ASSERT_FALSE(arrows.empty());
    EXPECT_GT(arrows[0].from.x, arrows[0].to.x) << "the shaft points left";
    EXPECT_EQ(arrows[0].to.x, 114);
    // Without the model's finishing edge the same settings move it right.
    s.in.feedingEdgeSupport = false;
    EXPECT_FALSE(ApplyGutter(s.in, ComputeGutterRatios(s.in), sheet).backward);
  }
  {
    Settings s;
    const GutterLayout none = ApplyGutter(s.in, ComputeGutterRatios(s.in), sheet);
    EXPECT_FALSE(none.arrows);
    EXPECT_TRUE(SameRect(none.content, sheet));
  }
  {
    // A stored gutter that is no number or negative draws none; one wider than the sheet is
    // held at the sheet.
    Settings s;
    // NaN has to become 0 at this point, because it would carry through each later product into
    // the pixel positions.
    s.m.leftGutter = std::nan("");
    s.m.topGutter = -1;
    const GutterRatios g = ComputeGutterRatios(s.in);
    EXPECT_EQ(g.horizontal, 0);
    EXPECT_EQ(g.vertical, 0);
    // A fraction of 1 stands for the whole sheet width. The limit has to apply while the value is
    // still a double, since converting one this large to an integer is undefined in C++.
    s.m.leftGutter = 1e300;
    EXPECT_EQ(ComputeGutterRatios(s.in).horizontal, 1);
  }
}

// An arrow is three segments, the shaft and then the two strokes of its head, so shafts stand at
// indices 0 and 3. In the left band the second starts at 35 + 18 = 53, and a third at 71 would be
// past the band's end at 70.
TEST(PagePictureGeometry, GutterArrowRows) {
  // One arrow every 18 pixels from 4 inside the band, at least one; heads of depth / 4.
  const auto left = GutterArrows(PanelSide::kLeft, RECT{21, 31, 29, 70});
  ASSERT_EQ(left.size(), 3u * 2);  // y = 35 and 53
  EXPECT_EQ(left[0].from.y, 35);
  EXPECT_EQ(left[3].from.y, 53);
  // The band is 8 deep, so the head is 8 / 4 = 2 long. Its strokes end with the shaft at the
  // band's inner side, x = 29.
  EXPECT_EQ(left[1].from.x, 29 - 2 + 1) << "head of 2";
  EXPECT_EQ(left[1].to.x, 29);
  // A bottom band is filled along x. It is 2 pixels wide and the usual start of 4 inside would be
  // past its end, yet the row still gets its first arrow.
  const auto tiny = GutterArrows(PanelSide::kBottom, RECT{10, 10, 12, 20});
  EXPECT_EQ(tiny.size(), 3u) << "a band too short still holds one arrow";
}

// Reduction and enlargement are drawn differently: below 100 % an arrow with a head runs from the
// page's edge, above 100 % there is an outline and thicker bars. Bars grow by one pixel per full
// 100 %, so 400 % gives 4, and they stay 1 pixel thick when reduced so that they do not vanish.
TEST(PagePictureGeometry, ScaledPage) {
  const RECT page{30, 40, 130, 181};
  const struct {
    int scaling;
    bool reduction;
    double head;  // arrowhead length
    bool outline;
    int barHeight;
  } rows[] = {
      {100, false, 0, false, 1},
      {50, true, 15, true, 1},
      {90, true, 10, true, 1},
      {200, false, 0, true, 2},
      {400, false, 0, true, 4},
      {500, false, 0, true, 5},
  };
  for (const auto& r : rows) {
    Settings s;
    s.m.layoutScaling = static_cast<WORD>(r.scaling);
    // The last two arguments are the right and bottom limits of drawing. An enlarged page easily
    // passes them, so the layout has to cut its lines and bars there itself.
    const ScaledPage p = LayoutScaledPage(s.in, page, 149, 199);
    EXPECT_EQ(p.reduction, r.reduction) << r.scaling << "%";
    if (r.reduction) {
      ASSERT_TRUE(p.headDrawn);
      EXPECT_NEAR(std::hypot(p.head[1].x - p.head[0].x, p.head[1].y - p.head[0].y), r.head, 1.5) << r.scaling << "%";
      EXPECT_EQ(p.reductionLine.from.x, 130);
      EXPECT_EQ(p.reductionLine.to.x, p.g);
    }
    EXPECT_EQ(!p.outline.empty(), r.outline) << r.scaling << "%";
    ASSERT_FALSE(p.bars.empty()) << r.scaling << "%";
    for (const RECT& bar : p.bars) {
      EXPECT_LE(bar.right, 149) << r.scaling << "% bar cut at the clip";
      EXPECT_LE(bar.bottom, 199) << r.scaling << "%";
      // A bar that reaches the clip may have been cut to less than its full height, so the
      // thickness is compared only for bars that end above it.
      if (bar.bottom < 199) {
        EXPECT_EQ(bar.bottom - bar.top, r.barHeight) << r.scaling << "%";
      }
    }
  }
  {
    // 400 %: the outline runs past the clip: the top line ends at it and no right side is drawn.
    Settings s;
    s.m.layoutScaling = 400;
    const ScaledPage p = LayoutScaledPage(s.in, page, 149, 199);
    // At 400 % the page of 100 x 141 becomes 400 x 564, so its right side would be at 430 and its
    // bottom at 604, both beyond the clip. The top and the left line remain.
    ASSERT_EQ(p.outline.size(), 2u);
    EXPECT_EQ(p.outline[0].to.x, 149);
    EXPECT_EQ(p.outline[1].to.y, 199);
    // Bars from y0 + 40 every (564 - 80) / 28 pixels while they start above the clip.
    std::vector<int> tops;
    for (const RECT& bar : p.bars) tops.push_back(bar.top);
    // The step is 484 / 28 = 17.29 and the fraction is kept until each position is cut to a whole
    // pixel: 80, 97.29, 114.57 and so on to 183.71. Adding a rounded step of 17 would drift to 182
    // by the seventh bar. The next one, at 201, starts below the clip.
    EXPECT_EQ(tops, (std::vector<int>{80, 97, 114, 131, 149, 166, 183}));
    EXPECT_EQ(p.bars[0].left, 62) << "nearest(x0 + 8 x 4)";
    EXPECT_EQ(p.bars[0].right, 149) << "cut at the clip";
  }
  {
    // No scaling but a print size other than the paper size: the outline is drawn.
    Settings s;
    // The fixture's paper and print size are both A4, so the index alone calls for the outline
    // here. At 100 % the page ends at (130, 181), inside the clip, and so all four sides are
    // present.
    s.m.printSizeIndex = 1;
    EXPECT_EQ(LayoutScaledPage(s.in, page, 149, 199).outline.size(), 4u);
  }
  {
    // A stored scaling of 0 or above 1000 % is drawn as none.
    Settings s;
    s.m.layoutScaling = 0;
    EXPECT_FALSE(LayoutScaledPage(s.in, page, 149, 199).reduction);
    // The largest value a WORD holds stands for a damaged setting. It has to fall back to 100 %
    // before any size is multiplied by it.
    s.m.layoutScaling = 65535;
    EXPECT_TRUE(LayoutScaledPage(s.in, page, 149, 199).outline.empty());
  }
}

// The three words share a pattern: one bit switches the feature on and the low bits choose the
// kind. The bit is 0x200 for edge and staple, 0x8000 for punch. The last row clears the staple bit
// and keeps position 2, which must draw no stroke while the two holes stay.
TEST(PagePictureGeometry, FinishingMarks) {
  const RECT sheet{20, 30, 120, 171};
  struct Row {
    // The low bits are 0 left, 1 right, 2 top, 3 bottom on a portrait sheet. Value 4 is a custom
    // edge, whose side is read from bits 12-13 on a portrait sheet and from bits 14-15 on a
    // landscape one.
    WORD edge;
    // Staple position 2 is one corner stroke and 3 a pair along the edge. The punch values 2, 3
    // and 4 are the number of holes; other values in the table, such as 0, 8 and 13, draw none.
    WORD staple, punch;
    int orientation;
    RECT band;
    size_t strokes, holes;
    const char* why;
  };
  const Row rows[] = {
      {0x200 | 0, 0x200 | 2, 0x8000 | 2, SHEET_PORTRAIT, {21, 31, 30, 171}, 1, 2, "left: upper-left staple, two holes"},
      {0x200 | 4 | (3 << 12), 0x200 | 3, 0x8000 | 4, SHEET_PORTRAIT, {21, 162, 120, 171}, 2, 4,
       "custom edge, bottom on a portrait sheet"},
      {0x200 | 4 | (3 << 12), 0x200 | 3, 0x8000 | 3, SHEET_LANDSCAPE, {111, 31, 120, 171}, 2, 3,
       "the custom edge reads bits 14-15 on a landscape sheet: top"},
      {0x200 | 1, 0x200 | 1, 0x8000 | 0, SHEET_PORTRAIT, {111, 31, 120, 171}, 0, 0, "position 1, automatic punch"},
      {0x200 | 1, 0x200 | 5, 0x8000 | 8, SHEET_PORTRAIT, {111, 31, 120, 171}, 0, 0, "position 5, punch kind 8"},
      {0x200 | 1, 0x200 | 7, 0x8000 | 13, SHEET_PORTRAIT, {111, 31, 120, 171}, 0, 0, "position 7, punch kind 13"},
      {0x200 | 2, 0x000 | 2, 0x8000 | 2, SHEET_PORTRAIT, {21, 31, 120, 40}, 0, 2, "stapling off"},
  };
  for (const Row& r : rows) {
    Settings s;
    s.in.feedingEdgeSupport = true;
    s.m.finishingEdge = r.edge;
    s.m.staple = r.staple;
    s.m.punch = r.punch;
    // The band is 9 pixels deep and starts 1 pixel inside the sheet: on the left it runs from 21
    // to 30, at the bottom from 162 to 171.
    const RECT band = FinishingEdgeBand(s.in, sheet, r.orientation);
    // The custom landscape row reads bits 14-15 = 0: the top band.
    const RECT want = r.orientation == SHEET_LANDSCAPE ? RECT{21, 31, 120, 40} : r.band;
    EXPECT_TRUE(SameRect(band, want)) << r.why << ": " << Str(band);
    EXPECT_EQ(StapleStrokes(s.in, sheet, r.orientation).size(), r.strokes) << r.why;
    EXPECT_EQ(PunchHoleBoxes(s.in, sheet, r.orientation).size(), r.holes) << r.why;
  }
  {
    // Bottom side, 4 holes: boxes 5 pixels wide from 9 to 4 inside the bottom edge about x = 70.
    Settings s;
    s.in.feedingEdgeSupport = true;
    s.m.finishingEdge = 0x200 | 4 | (3 << 12);
    s.m.punch = 0x8000 | 4;
    s.m.staple = 0x200 | 3;
    const auto holes = PunchHoleBoxes(s.in, sheet, SHEET_PORTRAIT);
    ASSERT_EQ(holes.size(), 4u);
    // 171 - 9 = 162 and 171 - 4 = 167 give the height of the box. The first and the last box lie
    // the same distance from the sheet's middle at x = 70, give or take a pixel of rounding.
    EXPECT_TRUE(SameRect(holes[0], RECT{25, 162, 30, 167})) << Str(holes[0]);
    EXPECT_TRUE(SameRect(holes[3], RECT{111, 162, 116, 167})) << Str(holes[3]);
    const auto staples = StapleStrokes(s.in, sheet, SHEET_PORTRAIT);
    EXPECT_EQ(staples[0].from.y, 165) << "the pair along the bottom at B - 6";
    // The two staples stand 30 pixels to either side of the middle: 70 - 30 = 40 and 70 + 30 =
    // 100.
    EXPECT_EQ(staples[0].from.x, 40);
    EXPECT_EQ(staples[1].from.x, 100);
  }
  {
    // Without the model's finishing edge nothing is drawn.
    Settings s;
    // Edge, staple and punch are all switched on, so nothing but the absent feedingEdgeSupport can
    // hold them back. The band then comes back with a right side of 0, which a caller can take as
    // no band.
    s.m.finishingEdge = 0x200;
    s.m.staple = 0x200 | 2;
    s.m.punch = 0x8000 | 2;
    EXPECT_TRUE(StapleStrokes(s.in, sheet, SHEET_PORTRAIT).empty());
    EXPECT_TRUE(PunchHoleBoxes(s.in, sheet, SHEET_PORTRAIT).empty());
    EXPECT_EQ(FinishingEdgeBand(s.in, sheet, SHEET_PORTRAIT).right, 0);
  }
}

// With staple position 2 the finishing side alone does not settle the corner; the finisher class
// moves it along that side. On the portrait sheet the stroke starts 5 pixels in from the side and
// 13 from the top or bottom: 120 - 5 = 115, 30 + 13 = 43 and 171 - 13 = 158. The landscape row
// uses 4 and 10 instead.
TEST(PagePictureGeometry, StapleCornerByFinisherClass) {
  const RECT sheet{20, 30, 120, 171};
  const struct {
    WORD edge;
    int orientation;
    short finisherClass;
    POINT from;
    const char* why;
  } rows[] = {
      {1, SHEET_PORTRAIT, 0, {115, 43}, "right side, position 2: upper right"},
      {1, SHEET_PORTRAIT, 1, {115, 158}, "class 1 takes the lower right"},
      {2, SHEET_PORTRAIT, 2, {115, 43}, "top, class 2: upper right"},
      {2, SHEET_PORTRAIT, 3, {25, 43}, "top, class 3: upper left"},
      {7, SHEET_LANDSCAPE, 1, {24, 40}, "an edge above 4 on a landscape sheet: the top without the alternative"},
  };
  for (const auto& r : rows) {
    Settings s;
    s.in.feedingEdgeSupport = true;
    s.in.finisherClass = r.finisherClass;
    s.m.finishingEdge = static_cast<WORD>(0x200 | r.edge);
    s.m.staple = 0x200 | 2;
    const auto strokes = StapleStrokes(s.in, sheet, r.orientation);
    ASSERT_EQ(strokes.size(), 1u) << r.why;
    EXPECT_EQ(strokes[0].from.x, r.from.x) << r.why;
    EXPECT_EQ(strokes[0].from.y, r.from.y) << r.why;
  }
}

// The choice has two stages. Binding and sheet orientation settle the axis, so the answer is left
// or right, or else top or bottom. The finishing edge and staple position then pick one of those
// two. The axis cannot change in the second stage, which is why a finishing edge at the top still
// yields left or right for long-edge binding on a portrait sheet.
TEST(PagePictureGeometry, DuplexBindingEdge) {
  struct Row {
    int sheet;
    WORD binding;
    bool feeding;
    WORD edge;
    // A bare position without the 0x200 bit: the position counts for the binding edge even while
    // stapling is off.
    WORD staple;
    PanelSide want;
    const char* why;
  };
  const PanelSide L = PanelSide::kLeft, R = PanelSide::kRight, T = PanelSide::kTop, B = PanelSide::kBottom;
  const int P = SHEET_PORTRAIT, La = SHEET_LANDSCAPE;
  // The same finishing side can give opposite results on the two sheets. Finishing left with
  // position 3 binds at the top on a portrait sheet and at the bottom on a landscape one. The edge
  // values turn with the sheet as well: left is 0 on portrait and 2 on landscape.
  const Row rows[] = {
      {P, 2, false, 0, 0, L, "portrait, long edge: left"},
      {P, 3, false, 0, 0, T, "portrait, short edge: top"},
      {La, 2, false, 0, 0, T, "landscape, long edge: horizontal axis, top"},
      {La, 3, false, 0, 0, L, "landscape, short edge: vertical axis"},
      {P, 2, false, 0, 4, R, "staple position 4 without stapling on: right"},
      {P, 2 | 0x4000, false, 0, 0, L, "the top bits of the binding are kept, not read"},
      {P, 2, true, 0x200 | 1, 2, R, "finishing right: right for position 2"},
      {P, 2, true, 0x200 | 1, 0, R, "finishing right: right for any position"},
      {P, 2, true, 0x200 | 2, 2, L, "finishing top, position 2: left"},
      {P, 2, true, 0x200 | 2, 0, L, "finishing top, position 0: left"},
      {P, 2, true, 0x200 | 2, 3, R, "finishing top, position 3: right"},
      {P, 2, true, 0x200 | 2, 4, R, "finishing top, position 4: right"},
      {P, 2, true, 0x200 | 3, 3, L, "finishing bottom, position 3: left"},
      {P, 2, true, 0x200 | 3, 0, R, "finishing bottom, other position: right"},
      {P, 2, true, 0x200 | 4 | (1 << 12), 2, R, "custom edge with bits 12-13 = 1 is the right edge"},
      {P, 2, true, 0x200 | 9, 4, L, "an edge above 4 on the vertical axis: left"},
      {P, 2, false, 0x200 | 1, 2, L, "the finishing edge counts only on a model that has it"},
      {P, 2, true, 0x000 | 1, 2, L, "nor when it is not set"},
      {P, 3, true, 0x200 | 0, 3, T, "horizontal, finishing left on a portrait sheet, position 3: top"},
      {La, 2, true, 0x200 | 2, 3, B, "horizontal, finishing left on a landscape sheet, position 3: bottom"},
      {P, 3, true, 0x200 | 0, 4, B, "horizontal, left, position 4: bottom"},
      {P, 3, true, 0x200 | 1, 2, T, "horizontal, right portrait, position 2: top"},
      {P, 3, true, 0x200 | 1, 0, B, "horizontal, right portrait, other: bottom"},
      {La, 2, true, 0x200 | 3, 3, T, "horizontal, right landscape, position 3: top"},
      {La, 2, true, 0x200 | 3, 4, B, "horizontal, right landscape, position 4: bottom"},
      {P, 3, true, 0x200 | 3, 2, B, "horizontal, bottom: bottom"},
      {P, 3, true, 0x200 | 2, 4, T, "horizontal, top: top"},
      {P, 3, true, 0x200 | 5, 4, T, "horizontal, an edge above 4: top"},
  };
  for (const Row& r : rows) {
    Settings s;
    s.in.feedingEdgeSupport = r.feeding;
    s.m.duplexBinding = r.binding;
    s.m.finishingEdge = r.edge;
    s.m.staple = r.staple;
    const PanelSide got = DuplexBindingEdge(s.in, r.sheet);
    EXPECT_EQ(got, r.want) << r.why << ": got " << Name(got);
  }
  // The turned corner does not touch the bound edge: the top right corner serves left and bottom,
  // the bottom left corner serves right and top. A corner on the bound edge could not be lifted.
  EXPECT_EQ(TurnedCorner(PanelSide::kLeft), PanelCorner::kTopRight);
  EXPECT_EQ(TurnedCorner(PanelSide::kBottom), PanelCorner::kTopRight);
  EXPECT_EQ(TurnedCorner(PanelSide::kRight), PanelCorner::kBottomLeft);
  EXPECT_EQ(TurnedCorner(PanelSide::kTop), PanelCorner::kBottomLeft);
}

// The flap shows the back of the corner, so the page's horizontal text lines appear there mirrored
// across the fold and run vertically. The top right fold is y = x - 60, which sends a point (x, y)
// to (y + 60, x - 60). The page's top at 210 becomes x = 270 and its right end at 290 becomes y =
// 230.
TEST(PagePictureGeometry, DuplexFlapLines) {
  // Sheet (100, 200, 300, 500); one page at (110, 210), 180 x 280, pitch 6.
  const RECT sheet{100, 200, 300, 500};
  PANEL_NUP_CELL cell = PageCell(110, 210, 180, 280, 6);
  Settings s;
  const struct {
    PanelCorner corner;
    std::vector<int> x, from, to;
  } rows[] = {
      {PanelCorner::kTopRight, {270, 276, 282, 288}, {230, 230, 230, 230}, {210, 216, 222, 228}},
      {PanelCorner::kBottomLeft, {130, 124, 118, 112}, {470, 470, 470, 470}, {490, 484, 478, 472}},
  };
  for (const auto& r : rows) {
    const auto lines = DuplexFlapLines(s.in, sheet, r.corner, {cell});
    // Four lines fit at pitch 6. A fifth at x = 294 would meet the fold at y = 234, already past
    // its own start at 230.
    ASSERT_EQ(lines.size(), r.x.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].from.x, r.x[i]) << i;
      EXPECT_EQ(lines[i].to.x, r.x[i]) << i;
      EXPECT_EQ(lines[i].from.y, r.from[i]) << i;
      EXPECT_EQ(lines[i].to.y, r.to[i]) << i;
    }
  }
  // A page whose first line would start beyond the fold draws none.
  cell.pageTop = 260;
  // Mirrored, a page top of 260 would land at x = 320, outside the sheet's right side at 300.
  EXPECT_TRUE(DuplexFlapLines(s.in, sheet, PanelCorner::kTopRight, {cell}).empty());
  // Cell borders only with print borders on and more than one page per sheet.
  cell.pageTop = 210;
  cell.cellLeft = 106;
  cell.cellTop = 206;
  cell.innerWidth = 188;
  cell.innerHeight = 288;
  // Flag 1 turns the print borders on. The count is raised in a second step to show that the flag
  // has no effect on a sheet with one page.
  s.m.layoutFlags = 1;
  EXPECT_EQ(DuplexFlapLines(s.in, sheet, PanelCorner::kTopRight, {cell}).size(), 4u) << "one page: no border";
  s.m.pagesPerSheet = 2;
  EXPECT_GT(DuplexFlapLines(s.in, sheet, PanelCorner::kTopRight, {cell}).size(), 4u);
}

// Folding the corner bares the next sheet, drawn 2 pixels to the right and 2 higher. Its page
// therefore spans x from 112 to 292 and starts at y = 208. The lines remain horizontal and are cut
// by the fold, at their left end for the top right corner and at their right end for the bottom
// left one.
TEST(PagePictureGeometry, DuplexUncoveredLinesStayOnTheUncoveredSide) {
  const RECT sheet{100, 200, 300, 500};
  PANEL_NUP_CELL cell = PageCell(110, 210, 180, 280, 6);
  Settings s;
  // Top right: the uncovered side lies above the fold y = x - 60.
  const auto top = DuplexUncoveredLines(s.in, sheet, PanelCorner::kTopRight, {cell});
  ASSERT_FALSE(top.empty());
  for (const PanelSegment& l : top) {
    EXPECT_EQ(l.from.y, l.to.y);
    EXPECT_LE(l.from.y, l.from.x - 60) << "starts on the fold or above it";
    EXPECT_EQ(l.to.x, 112 + 180) << "the moved page's right end";
  }
  EXPECT_EQ(top[0].from.y, 208) << "the next sheet lies 2 higher";
  // Bottom left: the uncovered side lies below the fold y = x + 360.
  const auto bottom = DuplexUncoveredLines(s.in, sheet, PanelCorner::kBottomLeft, {cell});
  ASSERT_FALSE(bottom.empty());
  for (const PanelSegment& l : bottom) {
    // Here the line starts at the moved page's left end and it is the far end that has to stop at
    // the fold.
    EXPECT_EQ(l.from.x, 112);
    EXPECT_GE(l.to.y, l.to.x + 360);
  }
}

// The fold cuts 40 pixels off each side at the corner. At the top right the flap is the triangle
// (260, 200), (300, 240), (260, 240); at the bottom left it is (100, 460), (140, 500), (140, 460).
// Bars are quads because the fold cuts them at a slant.
TEST(PagePictureGeometry, DuplexBarsOfAScaledPage) {
  const RECT sheet{100, 200, 300, 500};
  const RECT page{105, 205, 295, 474};
  for (PanelCorner corner : {PanelCorner::kTopRight, PanelCorner::kBottomLeft}) {
    Settings s;
    s.m.layoutScaling = 80;
    const auto flap = DuplexFlapBars(s.in, sheet, page, corner);
    ASSERT_FALSE(flap.empty());
    for (const Quad& q : flap) {
      for (const POINT& p : q.p) {
        // Every corner of a bar lies within the flap triangle, on or inside the fold.
        if (corner == PanelCorner::kTopRight) {
          EXPECT_GE(p.x, 260);
          EXPECT_LE(p.x, 300);
          // One pixel of slack on the fold allows for the rounding of corners that lie exactly on
          // the slanted line.
          EXPECT_GE(p.y, p.x - 60 - 1);
          EXPECT_LE(p.y, 240);
        } else {
          EXPECT_GE(p.x, 100);
          EXPECT_LE(p.x, 140);
          EXPECT_LE(p.y, p.x + 360 + 1);
          EXPECT_GE(p.y, 460);
        }
      }
    }
    // The sheet and the page below are both shifted by 2 to the right and 2 up. They must move
    // together, or the bars would sit wrongly on the uncovered sheet.
    const RECT moved{102, 198, 302, 498};
    const RECT movedPage{107, 203, 297, 472};
    for (const Quad& q : DuplexUncoveredBars(s.in, moved, movedPage, corner)) {
      if (corner == PanelCorner::kTopRight) {
        EXPECT_LT(q.p[0].y, 238) << "within 40 of the moved top";
      } else {
        EXPECT_GT(q.p[0].y, 458);
      }
    }
  }
  {
    // A page too short for bars still gets the first flap bar, and no uncovered bars.
    Settings s;
    s.m.layoutScaling = 20;
    const RECT small{105, 205, 150, 250};
    EXPECT_EQ(DuplexFlapBars(s.in, sheet, small, PanelCorner::kTopRight).size(), 1u);
    EXPECT_TRUE(DuplexUncoveredBars(s.in, sheet, small, PanelCorner::kTopRight).empty());
  }
}

// The fold direction comes from the model as well as the document: with soft booklet support an
// orientation 1 document folds horizontally, without it vertically. LayoutBooklet decides this
// first, and its result is handed to BookletLabels so that the numbers suit the fold. Flag 4
// reverses the numbers.
TEST(PagePictureGeometry, BookletLabelsAndFold) {
  const RECT sheet{20, 40, 180, 153};
  const struct {
    bool soft;
    WORD pages, flags;
    short orientation;
    bool vertical;
    std::string texts;
    // Around a vertical fold the labels start 13 pixels left of the sheet and of the fold: 20 - 13
    // = 7 and 100 - 13 = 87.
    POINT first, second;
  } rows[] = {
      {false, 1, 1, 1, true, "1234", {7, 137}, {87, 137}},
      {false, 1, 1 | 4, 1, true, "4321", {7, 137}, {87, 137}},
      {false, 16, 1, 1, true, "1234", {7, 137}, {87, 143}},
      {true, 1, 1, 1, false, "1234", {190, 40}, {170, 76}},
      {true, 1, 1, 2, true, "1234", {7, 135}, {87, 135}},
  };
  for (const auto& r : rows) {
    Settings s;
    s.in.softBookletSupport = r.soft;
    s.in.documentOrientation = r.orientation;
    s.m.pagesPerSheet = r.pages;
    s.m.bookletFlags = r.flags;
    const BookletLayout b = LayoutBooklet(s.in, sheet);
    EXPECT_EQ(b.verticalFold, r.vertical) << r.texts << " soft " << r.soft;
    POINT origins[4];
    char texts[4];
    BookletLabels(s.in, sheet, b.verticalFold ? 2 : 1, origins, texts);
    // The four characters have no terminating zero, so the length must be given when the string is
    // built.
    EXPECT_EQ(std::string(texts, 4), r.texts);
    EXPECT_EQ(origins[0].x, r.first.x);
    EXPECT_EQ(origins[0].y, r.first.y);
    EXPECT_EQ(origins[1].x, r.second.x);
    EXPECT_EQ(origins[1].y, r.second.y);
  }
  Settings s;
  const BookletLayout b = LayoutBooklet(s.in, sheet);
  // The fold stands midway between 20 and 180 and runs 5 pixels past the sheet at both ends, from
  // 35 to 158, so that it shows against the sheet's outline.
  EXPECT_EQ(b.fold.from.x, 100);
  EXPECT_EQ(b.fold.from.y, 35);
  EXPECT_EQ(b.fold.to.y, 158);
  EXPECT_TRUE(SameRect(b.first, RECT{20, 40, 100, 153}));
}

// The layout value packs two counts, one in each 16-bit half: 0x00030003 is 3 by 3, nine tiles.
// Tiles are numbered from 1 in row order, and the numbers are drawn for the 3 x 3, 4 x 4 and 5 x 5
// layouts but not for the one- and two-tile ones.
TEST(PagePictureGeometry, PosterTiles) {
  // Area 160 x 220, A4 portrait fitted into 119 x 170: 119 x 168.29.
  const struct {
    DWORD layout;
    size_t tiles;
    int gap;
    bool numbered;
  } rows[] = {
      {0x00030003, 9, 4, true},
      {0x00040004, 16, 4, true},
      {0x00050005, 25, 2, true},
      {0x00010001, 1, 0, false},
      {0x00020001, 2, 4, false},
  };
  for (const auto& r : rows) {
    Settings s;
    s.in.posterLayout = r.layout;
    PosterLayout p;
    ASSERT_TRUE(LayoutPoster(s.in, 160, 220, 10, 20, 117, 151, &p));
    ASSERT_EQ(p.tiles.size(), r.tiles) << std::hex << r.layout;
    for (size_t n = 0; n < p.tiles.size(); ++n) {
      EXPECT_EQ(p.tiles[n].number, static_cast<int>(n + 1));
      EXPECT_EQ(p.tiles[n].numbered, r.numbered);
    }
    if (p.columns > 1) {
      const RECT& a = p.tiles[0].destination;
      const RECT& b = p.tiles[1].destination;
      // In these rectangles right holds the width and not a coordinate, so the tile's end is left
      // + right. Reading it as an ordinary RECT would give a wrong gap.
      EXPECT_EQ(b.left - (a.left + a.right), r.gap) << std::hex << r.layout << ": gap between the tiles";
    }
  }
  {
    Settings s;
    s.in.posterLayout = 0x00040004;
    PosterLayout p;
    ASSERT_TRUE(LayoutPoster(s.in, 160, 220, 10, 20, 117, 151, &p));
    const double pw = 119, ph = 119 / (2100.0 / 2970);
    // Tile 10 (column 1, row 2) has its number 0.3 of a tile in from its left, 9 at 0.4.
    const int ox = static_cast<int>((160 - pw) / 2) + 10 - 6;
    // Tile 10 adds one gap of 4 for its column and 1.3 tile widths of 29.75: 24 + 4 + 38.675, cut
    // to 66. Two digits start further left than one so that the wider label stays centred.
    EXPECT_EQ(p.tiles[9].numberOrigin.x, static_cast<int>(ox + 4 + 1.3 * pw / 4));
    EXPECT_EQ(p.tiles[8].numberOrigin.x, static_cast<int>(ox + 0.4 * pw / 4));
    const int oy = static_cast<int>((220 - ph) / 2) + 20 - 10 - 6;
    EXPECT_EQ(p.tiles[9].numberOrigin.y, static_cast<int>(oy + 8 + 2.4 * ph / 4));
    EXPECT_EQ(p.tiles[9].source.left, 117 * 1 / 4);
    // The source width, not its right side: each of the four columns takes 117 / 4 = 29 pixels of
    // the page picture.
    EXPECT_EQ(p.tiles[9].source.right, 117 / 4);
  }
  {
    Settings s;
    s.in.posterLayout = 0x00050005;
    PosterLayout five;
    ASSERT_TRUE(LayoutPoster(s.in, 160, 220, 10, 20, 117, 151, &five));
    s.in.posterLayout = 0x00040004;
    // 23.8 + 2 = 25.8, cut to 25. The larger tiles take up half of the usual gap, which is why the
    // 5 x 5 row above expects 2 and not 4.
    EXPECT_EQ(five.tiles[0].destination.right, static_cast<int>(119 / 5.0 + 2)) << "tiles 2 pixels larger";
  }
  // A zero count in either half would mean dividing by zero, and 255 or 65535 would ask for a huge
  // number of tiles. These must return false and leave the tile list empty, so a caller that goes
  // on to draw finds nothing.
  for (DWORD bad : {0x00000003u, 0x00030000u, 0x00FF0003u, 0xFFFFFFFFu}) {
    Settings s;
    s.in.posterLayout = bad;
    PosterLayout p;
    EXPECT_FALSE(LayoutPoster(s.in, 160, 220, 10, 20, 117, 151, &p)) << std::hex << bad;
    EXPECT_TRUE(p.tiles.empty());
  }
}

TEST(PagePictureGeometry, SheetAndPageRectangles) {
  Settings s;
  // A4 portrait into 110 x 160: 110 x 155.57 at (20, 22).
  const RECT sheet = GetSheetRect(s.in, 110, 160, SHEET_PORTRAIT);
  // The sizes are cut to whole pixels, 155.57 to 155 and, for the landscape sheet below, 77.78 to
  // 77.
  EXPECT_TRUE(SameRect(sheet, RECT{20, 22, 130, 177})) << Str(sheet);
  const RECT land = GetSheetRect(s.in, 110, 160, SHEET_LANDSCAPE);
  EXPECT_EQ(land.right - land.left, 110);
  EXPECT_EQ(land.bottom - land.top, 77);
  const RECT page = GetPageRectInArea(s.in, 50, 50, 5, 5, 1);
  // Here the edges are rounded to the nearest pixel: the page is 35.35 wide and centred between
  // 12.32 and 47.68, which gives 12 and 48.
  EXPECT_TRUE(SameRect(page, RECT{12, 5, 48, 55})) << Str(page);
  // A custom size with a zero side takes the record's size; without any size the area is kept.
  s.in.paper.custom = true;
  s.in.paper.width = 0;
  s.in.paper.length = 5000;
  // One zero side discards the whole custom size, including the valid length of 5000, so the
  // result equals the A4 page found before.
  EXPECT_TRUE(SameRect(GetPageRectInArea(s.in, 50, 50, 5, 5, 1), page));
  s.in.paper.recordWidth = 0;
  EXPECT_TRUE(SameRect(GetPageRectInArea(s.in, 50, 50, 5, 5, 1), RECT{5, 5, 55, 55}));
  // A custom print size in thousandths of an inch counts in tenths of a millimetre for the gutter.
  Settings c;
  c.in.printSize = {true, 8500, 11000, 0, 0, 0};
  c.m.leftGutter = 1;
  // 8500 thousandths of an inch are 8500 x 0.254 = 2159 tenths of a millimetre. The same width
  // given directly in unit 2 below must therefore lead to the same fraction.
  EXPECT_NEAR(ComputeGutterRatios(c.in).horizontal, 254 / (8500 * 0.254), 1e-12);
  c.in.printSize.unit = 2;
  c.in.printSize.width = 2159;
  EXPECT_NEAR(ComputeGutterRatios(c.in).horizontal, 254 / 2159.0, 1e-12);
}
