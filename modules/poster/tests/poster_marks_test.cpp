// The crop and assembly marks: the records each mark sends and where they go.
#include <string>
#include <vector>

#include "poster_fixture.h"

namespace postertest {
namespace {

// No tile is played here: the rectangle is passed in directly, the 4960 x 7016 sheet less 100
// pixels on each side.
TEST_F(PosterTest, CropMarksOutlineTheRectangleInFourLines) {
  poster_.BeginPage(job_.get());
  ASSERT_TRUE(poster_.DrawCropMarks(100, 100, 4860, 6916));
  ASSERT_EQ(pdl_.lines.size(), 4u);
  // Top, right, bottom, left. The first and last lines start at the top left corner, the middle
  // two at the bottom right, so the direction of each line is checked too.
  const POINT expected[4][2] = {{{100, 100}, {4860, 100}},
                                {{4860, 6916}, {4860, 100}},
                                {{4860, 6916}, {100, 6916}},
                                {{100, 100}, {100, 6916}}};
  for (int i = 0; i < 4; ++i) {
    const SentLine& l = pdl_.lines[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(l.phase, 1);
    EXPECT_EQ(l.from.x, expected[i][0].x);
    EXPECT_EQ(l.from.y, expected[i][0].y);
    EXPECT_EQ(l.to.x, expected[i][1].x);
    EXPECT_EQ(l.to.y, expected[i][1].y);
    // The bounds belong to the whole rectangle and not to the single line: the top line ends at y
    // = 100, yet its bounds reach down to 6916.
    EXPECT_EQ(l.bounds.left, 100);
    EXPECT_EQ(l.bounds.bottom, 6916);
    EXPECT_EQ(l.mix, 13u);
    EXPECT_EQ(l.brushStyle, BS_SOLID);
    EXPECT_EQ(l.brushColour, 0u);
    EXPECT_FALSE(l.hasClip);
  }
  EXPECT_TRUE(render_.lines.empty());
}

// Numbers run row by row: first the seams between the tiles of a row, then those below it, so a
// row uses 2 * columns - 1 numbers. With three columns, row 0 has 1 and 2 between its tiles and 3
// to 5 below; row 1 goes on with 6 and 7, then 8 to 10. Tile (1, 1) therefore has 4 on top, 7
// right, 9 below and 6 left. Two neighbours get the same number for the seam they share.
TEST_F(PosterTest, SeamNumbersOfTwoAndThreeColumnLayouts) {
  struct Case {
    DWORD side, column, row;
    DWORD top, right, bottom, left;  // 0: no neighbour
  } cases[] = {
      {2, 0, 0, 0, 1, 2, 0}, {2, 1, 0, 0, 0, 3, 1}, {2, 0, 1, 2, 4, 0, 0}, {2, 1, 1, 3, 0, 0, 4},
      {3, 1, 1, 4, 7, 9, 6},   {3, 0, 0, 0, 1, 3, 0},   {3, 2, 1, 5, 0, 10, 7},
      {3, 0, 2, 8, 11, 0, 0},  {3, 2, 2, 10, 0, 0, 12}, {5, 4, 4, 36, 0, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.side << "x" << c.side << " tile " << c.column << "," << c.row);
    // The last argument picks the edge, clockwise from the top. Both counts are the same here, so
    // the table covers square layouts.
    EXPECT_EQ(CPoster::SeamNumber(c.side, c.side, c.column, c.row, 0), c.top);
    EXPECT_EQ(CPoster::SeamNumber(c.side, c.side, c.column, c.row, 1), c.right);
    EXPECT_EQ(CPoster::SeamNumber(c.side, c.side, c.column, c.row, 2), c.bottom);
    EXPECT_EQ(CPoster::SeamNumber(c.side, c.side, c.column, c.row, 3), c.left);
  }
}

// The labels of one tile, in the order top, right, bottom, left.
std::vector<std::u16string> Labels(const std::vector<SentText>& texts) {
  std::vector<std::u16string> out;
  // Keeps the order of sending, so comparing the result checks the order of the labels as well as
  // their text.
  for (const SentText& t : texts) out.push_back(t.text);
  return out;
}

// Edges without a neighbour get no label, so each tile of a 2 x 2 layout has two. Seam 1 shows on
// tiles 0 and 1, which are glued together there.
TEST_F(PosterTest, AssemblyMarksLabelTheSeamsOfEachTile) {
  // In the order top, right, bottom, left.
  const std::vector<std::vector<std::u16string>> expected = {{u"1", u"2"}, {u"3", u"1"}, {u"2", u"4"}, {u"3", u"4"}};
  for (int index = 0; index < 4; ++index) {
    // The output module keeps adding to its list, so the labels of the tile before must go first.
    pdl_.texts.clear();
    RECT page{};
    PlayTile(index, &page);
    ASSERT_TRUE(poster_.DrawAssemblyMarks());
    EXPECT_EQ(Labels(pdl_.texts), expected[static_cast<std::size_t>(index)]) << index;
  }
}

TEST_F(PosterTest, LabelsSitInTheBandBesideEachEdge) {
  SetLayout(3, 3);
  // Width and height differ on purpose, so a position that mixes them up fails.
  poster_.glyphWidth = 30;  // w0
  poster_.glyphHeight = 50;  // h0; the band is 100
  RECT page{};
  PlayTile(4, &page);  // the centre tile (1, 1)
  RECT a{};
  // Read after PlayTile, which computes the area for the selected tile; the anchors below are
  // relative to it.
  poster_.GetPrintableArea(&a);
  ASSERT_TRUE(poster_.DrawAssemblyMarks());
  ASSERT_EQ(Labels(pdl_.texts), (std::vector<std::u16string>{u"4", u"7", u"9", u"6"}));
  const LONG midX = a.left + (a.right - a.left) / 2;
  const LONG midY = a.top + (a.bottom - a.top) / 2;
  // Each label keeps a gap of 25, half the glyph height. The bottom anchor adds the height, 25 +
  // 50 = 75, and the left one steps back by the width as well, 30 + 25 = 55.
  const POINT anchors[4] = {{midX, a.top - 50 + 25}, {a.right + 25, midY}, {midX, a.bottom + 75}, {a.left - 30 - 25, midY}};
  for (int i = 0; i < 4; ++i) {
    const SentText& t = pdl_.texts[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    ASSERT_EQ(t.positions.size(), 1u);
    EXPECT_EQ(t.positions[0].x, anchors[i].x);
    EXPECT_EQ(t.positions[0].y, anchors[i].y);
    // Inside the band between the area and the sheet's edge.
    EXPECT_TRUE(t.positions[0].x < a.left || t.positions[0].x > a.right || t.positions[0].y < a.top ||
                t.positions[0].y > a.bottom);
    EXPECT_GE(t.positions[0].x, 0);
    EXPECT_GE(t.positions[0].y, 0);
    EXPECT_LE(t.positions[0].x, page.right);
    EXPECT_LE(t.positions[0].y, page.bottom);
  }
}

TEST_F(PosterTest, TwoDigitLabelsShiftByHalfAGlyphAndRunAlongTheEdge) {
  SetLayout(3, 3);
  poster_.glyphWidth = 30;
  poster_.glyphHeight = 50;
  RECT page{};
  PlayTile(8, &page);  // tile (2, 2): 10 on top, 12 on the left
  RECT a{};
  poster_.GetPrintableArea(&a);
  ASSERT_TRUE(poster_.DrawAssemblyMarks());
  ASSERT_EQ(Labels(pdl_.texts), (std::vector<std::u16string>{u"10", u"12"}));
  const SentText& top = pdl_.texts[0];
  ASSERT_EQ(top.positions.size(), 2u);
  // The shift of 25 is half the glyph height, although the text runs sideways; half the width
  // would be 15. The digits start 25 before and 25 after the middle.
  EXPECT_EQ(top.positions[0].x, a.left + (a.right - a.left) / 2 - 25);
  EXPECT_EQ(top.positions[0].y, a.top - 25);
  EXPECT_EQ(top.positions[1].x, top.positions[0].x + 50);  // to the right by a glyph height
  EXPECT_EQ(top.positions[1].y, top.positions[0].y);
  const SentText& left = pdl_.texts[1];
  ASSERT_EQ(left.positions.size(), 2u);
  // Across the edge the place is the same as for one digit; only the start along the edge moves,
  // here up by 25.
  EXPECT_EQ(left.positions[0].x, a.left - 30 - 25);
  EXPECT_EQ(left.positions[0].y, a.top + (a.bottom - a.top) / 2 - 25);
  EXPECT_EQ(left.positions[1].x, left.positions[0].x);
  EXPECT_EQ(left.positions[1].y, left.positions[0].y + 65);  // down by 1.3 glyph heights
}

TEST_F(PosterTest, LabelRecordsCarryTheLabelFontAndRedText) {
  RECT page{};
  PlayTile(0, &page);
  ASSERT_TRUE(poster_.DrawAssemblyMarks());
  ASSERT_FALSE(pdl_.texts.empty());
  const SentText& t = pdl_.texts[0];
  EXPECT_EQ(t.phase, 1);
  EXPECT_EQ(t.align, 24u);
  EXPECT_EQ(t.foreMix, 0xCC0020u);
  // A COLORREF holds red in its lowest byte, so this is full red.
  EXPECT_EQ(t.colour, 0xFFu);
  EXPECT_FALSE(t.colourInPalette);
  // The printable size: the tile's area and the band of its labels lie inside it.
  EXPECT_EQ(t.bounds.right, 4760);
  EXPECT_EQ(t.bounds.bottom, 6814);
  EXPECT_EQ(t.clip.right, 4760);
  EXPECT_EQ(t.clip.bottom, 6814);
  // Every label is checked, not just the first, since a position beyond the clip would lose its
  // text.
  for (const SentText& label : pdl_.texts) {
    for (const POINT& p : label.positions) {
      EXPECT_LT(p.x, t.clip.right);
      EXPECT_LT(p.y, t.clip.bottom);
    }
  }
  EXPECT_EQ(t.face, u"ARIAL");
  EXPECT_EQ(t.family, u"ARIAL");
  EXPECT_EQ(t.style, u"Regular");
  EXPECT_EQ(t.unique, u"ARIAL");
  EXPECT_FLOAT_EQ(t.font.eM11, 0.684f);
  EXPECT_FLOAT_EQ(t.font.eM22, 0.684f);
  EXPECT_EQ(t.font.eM21, 0.0f);
  // 11 points at 600 dpi: a character height of 92 pixels (MulDiv rounds), 11 points back.
  EXPECT_EQ(t.font.lUnitsPerEm, 92);
  // Exactly 11: working back from the rounded height would give 92 * 72 / 600 = 11.04.
  EXPECT_EQ(t.font.ePointSize, 11.0f);
  EXPECT_EQ(t.font.lWeight, 400);
  EXPECT_NE(t.font.flFlags & FONT_RECORD_CELL_HEIGHT, 0u);
  EXPECT_EQ(t.font.flFlags & (FONT_RECORD_SIM_BOLD | FONT_RECORD_ITALIC | FONT_RECORD_UNDERLINE), 0u);
  // Zero is ANSI_CHARSET, so the record has to name another character set.
  EXPECT_NE(t.font.bCharSet, 0);
}

TEST_F(PosterTest, RasterOutputDrawsMarksThroughTheRenderModuleOnly) {
  // Set before the tile is played, so the whole play runs in raster mode.
  SetRaster(true);
  RECT page{};
  PlayTile(0, &page);
  RECT a{};
  poster_.GetPrintableArea(&a);
  poster_.DrawCropMarks(a.left, a.top, a.right, a.bottom);
  ASSERT_TRUE(poster_.DrawAssemblyMarks());
  EXPECT_EQ(render_.lines.size(), 4u);
  // Tile 0 has neighbours on the right and below only, hence two labels.
  EXPECT_EQ(render_.texts.size(), 2u);
  EXPECT_EQ(render_.texts[0].align, 24u);
  EXPECT_EQ(render_.texts[0].foreMix, 0xCC0020u);
  // Looks at the full call list and not just at lines and texts, so any other call to the output
  // module fails too.
  EXPECT_TRUE(pdl_.calls().empty());

  job_->SetRender(nullptr);  // no render module: nothing drawn, nothing sent elsewhere
  render_.lines.clear();
  poster_.DrawCropMarks(a.left, a.top, a.right, a.bottom);
  EXPECT_TRUE(pdl_.calls().empty());
}

TEST_F(PosterTest, MarksDoNotChangeThePageTransform) {
  RECT page{};
  PlayTile(3, &page);
  // A copy, because the job returns a pointer: comparing through it later would compare the
  // transform with itself.
  const PAGE_TRANSFORM before = *job_->GetPageTransform();
  poster_.DrawCropMarks(1, 2, 3, 4);
  poster_.DrawAssemblyMarks();
  const PAGE_TRANSFORM* after = job_->GetPageTransform();
  // Exact comparison of the values is right here, since drawing marks must leave them untouched,
  // not compute them again.
  EXPECT_EQ(after->eScale, before.eScale);
  EXPECT_EQ(after->dx, before.dx);
  EXPECT_EQ(after->dy, before.dy);
}

TEST_F(PosterTest, AssemblyMarksWithoutAFontDrawNothing) {
  // Set before the play, so a font requested at any point from here on is refused.
  job_->fontFails = true;
  RECT page{};
  PlayTile(0, &page);
  EXPECT_FALSE(poster_.DrawAssemblyMarks());
  EXPECT_TRUE(pdl_.texts.empty());
}

}  // namespace
}  // namespace postertest
