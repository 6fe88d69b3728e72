// The preview's arithmetic as numbers: paper sizes, gutter ratios, the n-up grid and its page
// orders, the watermark text block (font heights, line origins, tiling), the arrow heads, the
// fitted page and the frames cut at the limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fm/DrawHelpers.h"
#include "preview/PreviewGeometry.h"

namespace {

using namespace qv::fm::preview;

// Copies bytes, so the offset need not be aligned. Four bytes from at on must lie inside the
// vector.
void PutDword(std::vector<BYTE>& b, size_t at, DWORD v) { std::memcpy(&b[at], &v, 4); }

// Builds the raw table that SelectPaper reads: width, length and unit at offsets 32, 36 and 40 of
// each entry, with the bytes before them left zero. Unit 0 stands for thousandths of an inch, 1
// for metric.
std::vector<BYTE> CustomEntries(std::initializer_list<std::array<DWORD, 3>> sizes) {
  std::vector<BYTE> b(sizes.size() * kCustomPaperEntrySize);
  size_t i = 0;
  for (const auto& s : sizes) {
    PutDword(b, i * kCustomPaperEntrySize + 32, s[0]);
    PutDword(b, i * kCustomPaperEntrySize + 36, s[1]);
    PutDword(b, i * kCustomPaperEntrySize + 40, s[2]);
    ++i;
  }
  return b;
}

TEST(PreviewPaper, ModelRecordsThenCustomSizes) {
  std::vector<PaperCopy> model(2);
  model[0].SetSize(2100, 2970);
  model[1].SetSize(2159, 2794);
  // The inch entry is converted to tenths of a millimetre: 8500 * 254 / 1000 = 2159 and 11000 *
  // 254 / 1000 = 2794, the same size as the second model record.
  const auto custom = CustomEntries({{8500, 11000, 0}, {0x12345 /* cut to 16 bits */, 1480, 1}});
  const struct {
    // One index runs through both tables. With two model records, 2 and 3 are custom entries 0 and
    // 1, and 4 is past the end.
    WORD index;
    bool found;
    WORD width, length;
  } cases[] = {
      {0, true, 2100, 2970},
      {1, true, 2159, 2794},
      {2, true, 2159, 2794},     // the first custom size, in thousandths of an inch
      {3, true, 0x2345, 1480},   // metric: used as it is, low 16 bits
      {4, false, 0, 0},          // no such custom entry: the paper stays zero
  };
  for (const auto& c : cases) {
    // Fresh in each round; a size left from the row before would hide that a failed lookup leaves
    // the paper at zero.
    PaperCopy p;
    EXPECT_EQ(SelectPaper(c.index, model, custom.data(), 2, &p), c.found) << c.index;
    EXPECT_EQ(p.Width(), c.width) << c.index;
    EXPECT_EQ(p.Length(), c.length) << c.index;
  }
  PaperCopy p;
  EXPECT_FALSE(SelectPaper(2, model, nullptr, 0, &p)) << "no custom sizes";
  EXPECT_FALSE(SelectPaper(0, {}, nullptr, 0, &p)) << "no model records";
  EXPECT_EQ(p.Width(), 0);
}

TEST(PreviewPaper, GutterRatiosFollowTheSheet) {
  // The factor 254 turns inches into tenths of a millimetre, so 0.5 in across a width of 2100 is
  // 127 / 2100, about 0.06. Portrait sheets with 2, 6 or 12 pages are divided by the swapped
  // sides, and a landscape sheet with 2 pages swaps back.
  const struct {
    bool portrait;
    WORD pages;
    double across, down;  // expected: gutter 0.5 in across and 0.25 in down
  } cases[] = {
      {true, 1, 0.5 * 254 / 2100, 0.25 * 254 / 2970},
      {true, 4, 0.5 * 254 / 2100, 0.25 * 254 / 2970},
      {true, 2, 0.5 * 254 / 2970, 0.25 * 254 / 2100},  // a 2-up portrait sheet turns
      {true, 6, 0.5 * 254 / 2970, 0.25 * 254 / 2100},
      {true, 12, 0.5 * 254 / 2970, 0.25 * 254 / 2100},
      {false, 1, 0.5 * 254 / 2970, 0.25 * 254 / 2100},
      {false, 2, 0.5 * 254 / 2100, 0.25 * 254 / 2970},
  };
  for (const auto& c : cases) {
    const auto r = ComputeShiftRatios(c.portrait, c.pages, 2100, 2970, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(r.across, c.across) << c.portrait << " " << c.pages;
    EXPECT_DOUBLE_EQ(r.down, c.down) << c.portrait << " " << c.pages;
  }
  // Paper without a size must give ratios of 0 instead of a division by zero.
  const auto zero = ComputeShiftRatios(true, 1, 0, 0, 0.5, 0.5);
  EXPECT_EQ(zero.across, 0);
  EXPECT_EQ(zero.down, 0);
}

TEST(PreviewCells, PageOrdersOfAFourUpSheet) {
  // (column, row) (0,0), (0,1), (1,0), (1,1)
  const struct {
    WORD order;
    // Page numbers counted from 0. Order 0 gives 0, 2, 1, 3: the page right of the first is 1 and
    // the one below it is 2, so it reads row by row. Order 2 gives 0, 1, 2, 3 and runs down the
    // columns.
    WORD expect[4];
  } cases[] = {
      {5, {2, 3, 0, 1}},  {0, {0, 2, 1, 3}},  {8, {0, 2, 1, 3}},  {12, {0, 2, 1, 3}},
      {1, {1, 3, 0, 2}},  {10, {1, 3, 0, 2}}, {2, {0, 1, 2, 3}},  {4, {0, 1, 2, 3}},
      {3, {3, 2, 1, 0}},  {7, {3, 2, 1, 0}},  {6, {1, 0, 3, 2}},  {9, {2, 0, 3, 1}},
      {11, {3, 1, 2, 0}},
  };
  const int at[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (const auto& c : cases) {
    PREVIEW_CELL cells[4]{};
    LayoutCells(RECT{0, 0, 200, 100}, 2, 2, c.order, cells, 4, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(PageOrderOf(c.order, 2, 2, at[k][0], at[k][1]), c.expect[k]) << c.order << " " << k;
      // The cells are stored row by row, so (column, row) becomes column + 2 * row: (0, 1) is
      // cells[2]. The layout and PageOrderOf have to agree, since both describe the same sheet.
      EXPECT_EQ(cells[at[k][0] + 2 * at[k][1]].pageOrder, c.expect[k]) << c.order << " " << k;
    }
  }
}

TEST(PreviewCells, CellsPagesLabelsAndLineStep) {
  PREVIEW_CELL cells[4]{};
  // The area is 201 by 101, so the odd pixel is lost in the division and the cells are 100 by 50.
  // Four cells fit the array but only three pages are counted: the fourth gets its position and no
  // page size.
  const auto layout = LayoutCells(RECT{10, 20, 211, 121}, 2, 2, 0, cells, 4, 3);
  EXPECT_EQ(layout.cellWidth, 100);
  EXPECT_EQ(layout.cellHeight, 50);
  EXPECT_EQ(layout.textScale, 1.0);
  const PREVIEW_CELL& last = cells[3];
  EXPECT_EQ(last.cellLeft, 110);
  EXPECT_EQ(last.cellTop, 70);
  EXPECT_EQ(last.pageLeft, 110);
  EXPECT_EQ(last.textTop, 70);
  EXPECT_EQ(last.pageWidth, 0) << "only the first count cells get their sizes";
  EXPECT_EQ(cells[2].pageWidth, 100);
  // The label starts at 7/16 of the page in whole pixels: 700 / 16 gives 43 across and 350 / 16
  // gives 21 down, so the expected point is (53, 91).
  EXPECT_EQ(cells[2].labelX, 10 + 100 * 7 / 16);
  EXPECT_EQ(cells[2].labelY, 70 + 50 * 7 / 16);
  EXPECT_EQ(cells[2].lineStep, 50);
  EXPECT_EQ(PageLabelOrigin(cells[2], 4).y, cells[2].labelY + 7);
  EXPECT_EQ(PageLabelOrigin(cells[2], 12).y, cells[2].labelY + 3);

  PREVIEW_CELL one{};
  LayoutCells(RECT{0, 0, 30, 1}, 1, 1, 0, &one, 1, 1);
  EXPECT_EQ(one.lineStep, 2) << "a page height of 1";
}

TEST(PreviewCells, NothingLaidOutForAnEmptyGrid) {
  PREVIEW_CELL cell{};
  // A marker value: if it survives, the cell was not written.
  cell.pageWidth = 77;
  // The last pair is not empty but too large: 2 by 2 needs four cells and the array has one.
  // Nothing may be written then, not even the first cell.
  for (const auto& [c, r] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2}}) {
    const auto layout = LayoutCells(RECT{0, 0, 100, 100}, c, r, 0, &cell, 1, 1);
    EXPECT_EQ(layout.cellWidth, 0);
    EXPECT_EQ(cell.pageWidth, 77);
  }
  // An area without size is not refused: the marker is overwritten, and the line step still gets
  // its smallest value.
  LayoutCells(RECT{0, 0, 0, 0}, 1, 1, 0, &cell, 1, 1);
  EXPECT_EQ(cell.pageWidth, 0) << "a 0 x 0 area gives a 0 x 0 page";
  EXPECT_EQ(cell.lineStep, 2);
}

TEST(PreviewText, FontHeights) {
  // Negative, as Windows font heights are when they mean the characters and not the whole line.
  // The Finnish row is the first one shortened: 37 * 5 / 6 = 30.8, cut to 30.
  const struct {
    DWORD size;
    WORD language;
    LONG height;
  } cases[] = {
      {72, 0x0409, -37}, {48, 0x0409, -25}, {36, 0x0409, -19},
      {72, 0x040B, -30},  // Finnish: five sixths
      {0, 0x0409, -3},    // nothing to show still gets a readable height
      {5, 0x0409, -3},    // 2 points: -2 becomes -3
  };
  for (const auto& c : cases) EXPECT_EQ(PreviewTextHeight(c.size, 96, 1.0, c.language), c.height) << c.size;
  // The smallest height of 3 is added by PreviewTextHeight; the plain conversion goes down to 1.
  EXPECT_EQ(PreviewFontHeight(0, 96, 1.0), -1);
}

TEST(PreviewText, PageDiagonal) {
  // The slope of the page diagonal in whole degrees: atan(2970 / 2100) is 54.7, so 55. Landscape
  // gives the rest of the right angle, 35.
  EXPECT_EQ(DiagonalAngle(true, 2100, 2970), 55u);
  EXPECT_EQ(DiagonalAngle(false, 2100, 2970), 35u);
  EXPECT_EQ(DiagonalAngle(true, 0, 2970), 0u) << "a zero-width paper";
  EXPECT_EQ(DiagonalAngle(false, 2100, 0), 0u);
}

TEST(PreviewText, LineOriginsOfABlock) {
  // Three lines of 20 with gaps of 5 make 70, so the block starts at 100 - 35 = 65, and at 100 -
  // 60 / 2 = 70 across.
  const auto block = MakeTextBlock({SIZE{60, 20}, SIZE{60, 20}, SIZE{60, 20}}, 0);
  const auto lines = PlaceBlock(block, 100, 100, 0, 0);
  EXPECT_EQ(lines.origin[0].x, 70);
  EXPECT_EQ(lines.origin[0].y, 65);
  EXPECT_EQ(lines.origin[1].x, 70);
  EXPECT_EQ(lines.origin[1].y, 90);
  EXPECT_EQ(lines.origin[2].x, 71);
  EXPECT_EQ(lines.origin[2].y, 116);
  // Measured from the origins, not from the line sizes alone. The third line stands a pixel
  // further right and down, so the block reaches from 70 to 131 and from 65 to 136.
  const SIZE extent = BlockExtent(block, lines);
  EXPECT_EQ(extent.cx, 61);
  EXPECT_EQ(extent.cy, 71);

  const auto shifted = PlaceBlock(block, 100, 100, 10, -5);
  EXPECT_EQ(shifted.origin[0].x, 80);
  EXPECT_EQ(shifted.origin[0].y, 60);

  // An empty second line: the third takes its place.
  const auto gap = MakeTextBlock({SIZE{60, 20}, SIZE{0, 0}, SIZE{60, 20}}, 0);
  const auto gapLines = PlaceBlock(gap, 100, 100, 0, 0);
  EXPECT_EQ(gapLines.origin[2].x, 70);
  EXPECT_EQ(gapLines.origin[2].y, 90);

  EXPECT_EQ(BlockExtent(MakeTextBlock({}, 30), PlaceBlock(MakeTextBlock({}, 30), 5, 5, 0, 0)).cx, 0);
}

// A quarter turn swaps width and height. The origin is given from the centre, half the turned box
// away, with 0.5 added for rounding. Compared with a tolerance because the cosine of 90 degrees is
// not exactly 0 in floating point.
TEST(PreviewText, RotatedLineBox) {
  const auto l = RotateLine(SIZE{60, 20}, 90);
  EXPECT_NEAR(l.boxWidth, 20, 1e-9);
  EXPECT_NEAR(l.boxHeight, 60, 1e-9);
  EXPECT_NEAR(l.x, -10 + 0.5, 1e-9);
  EXPECT_NEAR(l.y, 30 + 0.5, 1e-9);
}

TEST(PreviewText, TilesCoverThePageAroundItsCentre) {
  // The steps are the block plus 20 each way. The first column starts one step left of the centre,
  // 75 - 120 = -45, and the rows stand at 0, 50, 100, 150 and 200.
  const auto t = TileBlocks(SIZE{100, 30}, 75, 100);  // a 150 x 200 page
  EXPECT_EQ(t.stepX, 120);
  EXPECT_EQ(t.stepY, 50);
  EXPECT_EQ(t.columns, 4);
  EXPECT_EQ(t.rows, 5);
  EXPECT_EQ(t.x0, -45);
  EXPECT_EQ(t.y0, 0);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(t.RowShifted(row), row == 1 || row == 3) << row;
  // The row through the centre (row 2, y0 + 2 * 50 = 100) is never shifted.
  const auto odd = TileBlocks(SIZE{100, 30}, 75, 60);
  EXPECT_EQ(odd.rows, 3);
  // With three rows the centre row has an odd number, and the plain rule would shift it. flip
  // reverses the rule so that the centre row stays in place.
  EXPECT_TRUE(odd.flip);
  EXPECT_FALSE(odd.RowShifted(1)) << "the centre row";
  const auto tiny = TileBlocks(SIZE{0, 0}, 0, 0);
  EXPECT_EQ(tiny.columns, 1);
  EXPECT_EQ(tiny.rows, 1);
}

TEST(PreviewPrimitives, NearHorizontalAngles) {
  const struct {
    double a;
    // The ranges include their lower bound and leave out the upper one: 0 to 45, 135 to 225, and
    // 315 on, where 360 still counts. Angles outside 0 to 360 are not wrapped round; they simply
    // fail.
    bool near;
  } cases[] = {{44.9, true}, {45, false}, {135, true}, {224.9, true}, {225, false},
               {315, true},  {360, true}, {360.5, false}, {-1, false}, {0, true}};
  for (const auto& c : cases) EXPECT_EQ(qv::fm::IsNearHorizontalAngle(c.a), c.near) << c.a;
}

TEST(PreviewPrimitives, ArrowHeads) {
  // The tip is set back 6 from the end, to 94, and the barbs lie 15 behind it. They are 4 above
  // and 3 below the line because of the cut to whole pixels.
  const auto a = ComputeArrowHead(0, 10, 100, 10, 2, 4);
  EXPECT_EQ(a.penWidth, 2);
  ASSERT_TRUE(a.hasHead);
  EXPECT_EQ(a.tip.x, 94);
  EXPECT_EQ(a.tip.y, 10);
  EXPECT_EQ(a.barb1.x, 79);
  EXPECT_EQ(a.barb1.y, 6);
  EXPECT_EQ(a.barb2.x, 79);
  EXPECT_EQ(a.barb2.y, 13);

  // Twelve pages per sheet and more: a smaller set-back (6 * 4 / 5 = 4.8).
  EXPECT_EQ(ComputeArrowHead(0, 10, 100, 10, 2, 12).tip.x, 95);
  EXPECT_EQ(ComputeArrowHead(0, 10, 100, 10, 4, 4).penWidth, 1);
  // A vertical line points its head down, the barbs either side.
  const auto down = ComputeArrowHead(50, 0, 50, 100, 4, 4);
  EXPECT_EQ(down.tip.x, 50);
  EXPECT_EQ(down.tip.y, 94);
  EXPECT_LT(down.barb1.y, down.tip.y);
  EXPECT_NE(down.barb1.x, down.barb2.x);
  // A slanted line: the tip sits on the line, set back from its end.
  const auto slant = ComputeArrowHead(0, 0, 30, 40, 6, 4);  // length 50, set-back 5.6
  EXPECT_EQ(slant.tip.x, 26);
  EXPECT_EQ(slant.tip.y, 35);
  // A line without length has no direction. hasHead must be read before the points of the head are
  // used.
  EXPECT_FALSE(ComputeArrowHead(5, 5, 5, 5, 2, 4).hasHead) << "a line of length 0";
}

TEST(PreviewPrimitives, FittedPageIsNeverEmpty) {
  // Even without any size the page keeps one pixel each way, so there is still something to draw.
  const RECT zero = FitPageRect(RECT{10, 10, 10, 10}, 0, 0);
  EXPECT_EQ(zero.right - zero.left, 1);
  EXPECT_EQ(zero.bottom - zero.top, 1);
  const RECT page = FitPageRect(RECT{0, 0, 100, 50}, 41, 49);
  EXPECT_EQ(page.left, 30);  // 29.5 rounded half up
  EXPECT_EQ(page.right, 71);
  // The spare pixel is split the same way: (50 - 49) / 2 = 0.5 goes up to 1.
  EXPECT_EQ(page.top, 1);
}

TEST(PreviewPrimitives, FramesCutAtTheLimit) {
  const RECT limit{0, 0, 100, 100};
  // Arguments are left, top, width and height. The segments come in the order top, right, bottom,
  // left.
  const auto whole = FrameSegments(10, 10, 50, 50, limit);
  ASSERT_EQ(whole.size(), 4u);
  EXPECT_EQ(whole[1][0].x, 60);
  EXPECT_EQ(whole[2][0].y, 60);

  // The right edge would be at 60 + 50 = 110, so it is dropped. Later segments move up one place:
  // index 1 is now the bottom edge, so an index alone does not tell which edge it is.
  const auto noRight = FrameSegments(60, 10, 50, 50, limit);
  ASSERT_EQ(noRight.size(), 3u) << "reaching beyond the right";
  EXPECT_EQ(noRight[0][1].x, 100);
  EXPECT_EQ(noRight[1][0].x, 100) << "the bottom edge starts at the limit";
  EXPECT_EQ(noRight[1][0].y, 60);

  // Here the bottom edge is the one dropped, so index 1 is still the right edge and index 2 is the
  // left one.
  const auto noBottom = FrameSegments(10, 60, 50, 50, limit);
  ASSERT_EQ(noBottom.size(), 3u) << "reaching beyond the bottom";
  EXPECT_EQ(noBottom[1][1].y, 100);
  EXPECT_EQ(noBottom[2][0].y, 100) << "the left edge rises from the limit";
}

}  // namespace
