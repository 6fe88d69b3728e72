// The tile lists, the tiling arithmetic and the clip of the poster feature set. The reference
// numbers are worked by hand from the layout rules: a 2 x 2 poster of an A4 page at 600 dpi
// (paper 4960 x 7016 pixels, printable 4760 x 6814) with a band of 100 pixels.
#include <cmath>
#include <cstring>
#include <vector>

#include "poster_fixture.h"

namespace postertest {
namespace {

struct TileCase {
  DWORD side;
  WORD mode;
  const char* text;
  std::vector<unsigned> tiles;  // 1-based numbers, in list order
  const char* why;
};

// Turns positions back into the numbers a user types: in three columns, column 2 of row 1 is 1 x 3
// + 2 + 1 = 6.
std::vector<unsigned> Numbers(const std::vector<TILE_POSITION>& tiles, DWORD columns) {
  std::vector<unsigned> out;
  for (const TILE_POSITION& t : tiles) out.push_back(t.row * columns + t.column + 1);
  return out;
}

// The print run reads more loosely than the pages accept. "-3" and chained ranges are refused by
// the page's check but have a meaning here, and a text that names no existing tile prints the
// whole poster instead of nothing.
TEST_F(PosterTest, TileListsSelectWhatTheRangeTextSays) {
  const TileCase cases[] = {
      {3, POSTER_RANGE_LIST, "2,4-6,9", {2, 4, 5, 6, 9}, "items and a range, in ascending order"},
      {3, POSTER_RANGE_LIST, "5-", {5, 6, 7, 8, 9}, "an open range runs to the last tile"},
      {3, POSTER_RANGE_LIST, "-3", {1, 2, 3}, "a range without a start begins at 1"},
      {3, POSTER_RANGE_LIST, "5-5", {5}, "a range of one tile"},
      {3, POSTER_RANGE_LIST, "7-3", {3, 4, 5, 6, 7}, "a reversed range counts from its smaller bound"},
      {3, POSTER_RANGE_LIST, "1-3-5", {1, 2, 3, 4, 5}, "a chained range covers both spans"},
      {3, POSTER_RANGE_LIST, "9,1", {1, 9}, "tiles keep ascending order"},
      {3, POSTER_RANGE_LIST, "", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "an empty text is every tile"},
      {3, POSTER_RANGE_LIST, "abc", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "letters only name nothing: every tile"},
      {3, POSTER_RANGE_LIST, "0", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "tile 0 never exists"},
      {3, POSTER_RANGE_LIST, "30-40", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "beyond the layout: nothing named"},
      {3, POSTER_RANGE_LIST, "4294967297", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "a huge number does not wrap to 1"},
      {3, POSTER_RANGE_LIST, "-", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "a lone hyphen names nothing"},
      {3, POSTER_RANGE_ALL, "2", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "mode 0 ignores the text"},
      {3, 2, "2", {}, "an unknown mode selects nothing"},
      {2, POSTER_RANGE_LIST, "4,1", {1, 4}, "2 x 2"},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.why);
    SetLayout(c.side, c.side);
    SetRange(c.text);
    Settings()->wTileRangeMode = c.mode;
    // BeginPage builds the tile lists from the section, so layout, text and mode must all be set
    // before it.
    poster_.BeginPage(job_.get());
    EXPECT_EQ(Numbers(poster_.SelectedTiles(), c.side), c.tiles);
    EXPECT_EQ(poster_.GetSelectedTileCount(), static_cast<int>(c.tiles.size()));
    // The full list ignores mode and text: even the unknown mode, which selects no tile, leaves
    // all nine here.
    EXPECT_EQ(poster_.AllTiles().size(), c.side * c.side);
  }
}

TEST_F(PosterTest, SelectedTilesAreColumnRowPairs) {
  SetLayout(3, 3);
  SetRange("2,4-6,9");
  poster_.BeginPage(job_.get());
  // The column comes first in each pair: tile 2 is {1, 0} and tile 4, the first of the second row,
  // is {0, 1}.
  const std::vector<std::pair<DWORD, DWORD>> expected = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}};
  std::vector<std::pair<DWORD, DWORD>> got;
  for (const TILE_POSITION& t : poster_.SelectedTiles()) got.emplace_back(t.column, t.row);
  EXPECT_EQ(got, expected);
}

TEST_F(PosterTest, AnUnterminatedRangeTextIsReadToItsFieldEnd) {
  SetLayout(5, 5);
  POSTER_SETTINGS* s = Settings();
  s->wTileRangeMode = POSTER_RANGE_LIST;
  // The field is filled to its last byte with commas and then "12", so it holds no terminator and
  // only its size can stop the reader.
  std::memset(s->szTileRange, ',', sizeof s->szTileRange);
  std::memcpy(s->szTileRange + sizeof s->szTileRange - 2, "12", 2);
  // On a little-endian machine the 7 is the first byte after the text, followed by zeros. A reader
  // that ran on would see 127, which a poster of 25 tiles does not have, and would then select all
  // of them.
  s->dwOverlapWidth = '7';  // the next field: "127" if the walk ran on into it
  poster_.BeginPage(job_.get());
  EXPECT_EQ(Numbers(poster_.SelectedTiles(), 5), (std::vector<unsigned>{12}));
}

TEST_F(PosterTest, OnAndOffFollowTheLayout) {
  struct Case {
    // The high word counts rows and the low word columns, so 0x00002 has two columns and no rows.
    DWORD layout;
    bool on;
    const char* why;
  } cases[] = {
      {0x10001, false, "1 x 1 is off"},
      {0x20002, true, "2 x 2"},
      {0x50005, true, "5 x 5"},
      {0x60006, false, "6 x 6 is no layout of the system"},
      {0x00002, false, "no rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Settings()->dwTileLayout = c.layout;
    EXPECT_EQ(poster_.IsPosterOn(), c.on);
    // The layout is handed back as stored even where it does not count as a poster; callers that
    // need a usable one have to ask IsPosterOn.
    EXPECT_EQ(poster_.GetTileLayout(), c.layout);
  }
}

TEST_F(PosterTest, WithoutSettingsTheLayoutIsOneByOne) {
  // No print job is set, so there is no section to read. Each query must still answer, and
  // HasPosterPages says no here although a stored format of 0 would mean yes.
  CPoster unbound;
  EXPECT_EQ(unbound.GetTileLayout(), POSTER_LAYOUT_OFF);
  EXPECT_FALSE(unbound.IsPosterOn());
  EXPECT_FALSE(unbound.HasProofSheet());
  EXPECT_FALSE(unbound.HasPosterPages());
}

TEST_F(PosterTest, PrintFormatNamesTheSheets) {
  struct Case {
    WORD format;
    bool proof, tiles;
  } cases[] = {{0, false, true}, {1, true, false}, {2, true, true}, {3, false, false}};
  // Format 3 is outside the known values and must yield neither kind of sheet.
  for (const Case& c : cases) {
    Settings()->wPrintFormat = c.format;
    EXPECT_EQ(poster_.HasProofSheet(), c.proof) << c.format;
    EXPECT_EQ(poster_.HasPosterPages(), c.tiles) << c.format;
  }
}

TEST_F(PosterTest, TwoByTwoOnA4MatchesTheReferenceNumbers) {
  // A tile sheet's page is the sheet's printable area, 4760 x 6814 (its corner is device pixel
  // (0, 0)), not its paper: the area inside it less the band of 100 on every side.
  RECT page{10, 20, 30, 40};
  // The rectangle goes in with other numbers to show that the call replaces all four sides.
  PlayTile(0, &page);
  EXPECT_EQ(page.left, 0);
  EXPECT_EQ(page.top, 0);
  EXPECT_EQ(page.right, 4760);
  EXPECT_EQ(page.bottom, 6814);
  RECT area{};
  poster_.GetPrintableArea(&area);
  EXPECT_EQ(area.left, 100);
  EXPECT_EQ(area.top, 100);
  EXPECT_EQ(area.right, 4660);
  EXPECT_EQ(area.bottom, 6714);
  // Tiles 4560 x 6614: W 9120, H 13228, DW 9520, DH 13628; sx 0.957983 < sy 0.970649.
  const float s = 9120.0f / 9520.0f;
  // Fetched once and read again after each later PlayTile, so the job has to keep changing the
  // same transform object.
  const PAGE_TRANSFORM* t = job_->GetPageTransform();
  // The smaller of the two ratios is used, so the enlarged page fits in both directions; the other
  // direction gets the centring.
  EXPECT_EQ(t->eScale, 2.0f * s);
  EXPECT_NEAR(t->eScale, 1.9159664f, 1e-6);
  EXPECT_EQ(t->fl & (PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET), PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET);
  // Centring 0 across and trunc((13228 - 13628 x 0.957983) / 2) = trunc(86.3) = 86 down; tile
  // (0, 0) starts at the area's corner, each next one a tile's width or height further.
  EXPECT_EQ(t->dx, 100);
  EXPECT_EQ(t->dy, 186);

  struct Origin {
    int index;
    LONG dx, dy;
  } origins[] = {{1, 100 - 4560, 186}, {2, 100, 186 - 6614}, {3, 100 - 4560, 186 - 6614}};
  // Index 1 is the right neighbour and index 2 the tile below: dx = 100 - 4560 = -4460 for the
  // first, dy = 186 - 6614 = -6428 for the second. Scale and centring stay the same for all four.
  for (const Origin& o : origins) {
    PlayTile(o.index, &page);
    EXPECT_EQ(t->dx, o.dx) << o.index;
    EXPECT_EQ(t->dy, o.dy) << o.index;
  }
}

TEST_F(PosterTest, OverlapUsesEachAxisResolution) {
  Settings()->bOverlapEdges = 1;
  Settings()->dwOverlapWidth = 394;  // 1/1000 inch
  struct Case {
    SHORT xdpi, ydpi;
    LONG across, down;  // pixels
  } cases[] = {{600, 600, 236, 236}, {600, 300, 236, 118}, {300, 600, 118, 236}};
  // 394 thousandths of an inch are 236.4 pixels at 600 dpi and 118.2 at 300, both cut to whole
  // pixels. Unequal resolutions reveal a calculation that uses one axis for both.
  for (const Case& c : cases) {
    pd_.devMode()->dmPrintQuality = c.xdpi;
    pd_.devMode()->dmYResolution = c.ydpi;
    RECT page{};
    PlayTile(3, &page);  // tile (1, 1)
    RECT a{};
    poster_.GetPrintableArea(&a);
    const LONG tw = a.right - a.left;
    const LONG th = a.bottom - a.top;
    // Two tiles that share a strip cover twice their size less that strip once.
    const LONG w = 2 * tw - c.across;
    const LONG h = 2 * th - c.down;
    const float sx = static_cast<float>(w) / (2.0f * page.right);
    const float sy = static_cast<float>(h) / (2.0f * page.bottom);
    const float s = sx < sy ? sx : sy;
    // The cast cuts the fraction off, as the expected origin needs whole pixels; rounding would
    // differ by one in some cases.
    const LONG cx = static_cast<LONG>((w - 2.0f * page.right * s) / 2.0f);
    const LONG cy = static_cast<LONG>((h - 2.0f * page.bottom * s) / 2.0f);
    const PAGE_TRANSFORM* t = job_->GetPageTransform();
    EXPECT_EQ(t->eScale, 2.0f * s) << c.xdpi << "x" << c.ydpi;
    // The second tile moves back by a tile less the overlap, so it prints the last strip of the
    // first tile again.
    EXPECT_EQ(t->dx, a.left - (tw - c.across) + cx) << c.xdpi << "x" << c.ydpi;
    EXPECT_EQ(t->dy, a.top - (th - c.down) + cy) << c.xdpi << "x" << c.ydpi;
  }
}

TEST_F(PosterTest, ProofSheetDividesBandAndOverlapByTheColumns) {
  SetLayout(4, 4);
  Settings()->bOverlapEdges = 1;
  Settings()->dwOverlapWidth = 394;
  poster_.BeginPage(job_.get());
  // A cell of 1200 x 1700 away from the origin, so that a missing cell offset shows in dx and dy.
  RECT cell{1000, 2000, 2200, 3700};
  poster_.SelectTile(5);  // tile (1, 1) of the all-tiles list
  // The calls build on each other: tile and mode are set first, the printable area follows from
  // the cell, the scale from the area, and the origin from both.
  poster_.SetProofSheetMode(true);
  poster_.ComputePrintableArea(true, &cell);
  EXPECT_EQ(cell.left, 1000);  // the cell stays as given
  RECT a{};
  poster_.GetPrintableArea(&a);
  EXPECT_EQ(a.left, 1000 + 25);  // band 100 / 4 columns
  EXPECT_EQ(a.bottom, 3700 - 25);
  poster_.ComputeScale(true, cell.left, cell.top, cell.right, cell.bottom);
  poster_.SetTileOrigin(true, cell.left, cell.top, cell.right, cell.bottom);
  const LONG tw = a.right - a.left;
  const LONG th = a.bottom - a.top;
  const LONG o = 59;  // 236 / 4
  // The area is 1150 x 1650, so w = 4 x 1150 - 3 x 59 = 4423 and h = 4 x 1650 - 3 x 59 = 6423.
  const LONG w = 4 * tw - 3 * o;
  const LONG h = 4 * th - 3 * o;
  // Here the page side also counts the three gaps of 25 between the cells: dw = 4875 and dh =
  // 6875. The ratios are 0.9073 and 0.9343, so the width decides.
  const LONG dw = 4 * 1200 + 3 * 25;
  const LONG dh = 4 * 1700 + 3 * 25;
  const float sx = static_cast<float>(w) / static_cast<float>(dw);
  const float sy = static_cast<float>(h) / static_cast<float>(dh);
  const float s = sx < sy ? sx : sy;
  const PAGE_TRANSFORM* t = job_->GetPageTransform();
  // On the proof sheet the transform holds s itself, while a 2 x 2 tile sheet holds 2 x s.
  EXPECT_EQ(t->eScale, s);
  EXPECT_EQ(t->dx, a.left - (tw - o) + static_cast<LONG>((w - dw * s) / 2.0f));
  EXPECT_EQ(t->dy, a.top - (th - o) + static_cast<LONG>((h - dh * s) / 2.0f));
}

TEST_F(PosterTest, BandFollowsTheLargerGlyphSideAndSurvivesAFailedMeasure) {
  // The band is twice the larger side of the measured glyph, 2 x 70 = 140 here; the smaller 40 has
  // no effect.
  poster_.glyphWidth = 40;
  poster_.glyphHeight = 70;
  RECT page{};
  PlayTile(0, &page);
  RECT a{};
  poster_.GetPrintableArea(&a);
  EXPECT_EQ(a.left, 140);
  poster_.glyphFails = true;  // the last good measure stays
  PlayTile(0, &page);
  poster_.GetPrintableArea(&a);
  EXPECT_EQ(a.left, 140);

  // A new object has no earlier measure to fall back on, so its area is the whole printable width
  // of 4760.
  TestPoster fresh;  // a first failure leaves no band
  fresh.glyphFails = true;
  fresh.SetPrintJob(job_.get());
  fresh.BeginPage(job_.get());
  fresh.ComputePrintableArea(false, &page);
  fresh.GetPrintableArea(&a);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.right, 4760);
}

TEST_F(PosterTest, AnOutOfRangeTileIndexLeavesTheOriginAlone) {
  RECT page{};
  PlayTile(0, &page);
  // A copy and not the pointer, because the job's transform is changed in place and would be
  // compared with itself.
  const PAGE_TRANSFORM before = *job_->GetPageTransform();
  PlayTile(4, &page);  // a 2 x 2 poster has tiles 0 to 3
  EXPECT_EQ(job_->GetPageTransform()->dx, before.dx);
  PlayTile(-1, &page);
  EXPECT_EQ(job_->GetPageTransform()->dy, before.dy);
}

TEST_F(PosterTest, APageWithoutSizeLeavesTheScale) {
  // The scale divides by the page's size, so a page of 0 x 0 has no ratio and the scale must stay
  // as it was.
  pd_.printableX = 0;
  pd_.printableY = 0;
  RECT page{};
  // A known starting value, so that an unchanged scale can be told from a computed one.
  job_->GetPageTransform()->eScale = 1.0f;
  PlayTile(0, &page);
  EXPECT_EQ(job_->GetPageTransform()->eScale, 1.0f);
}

TEST_F(PosterTest, IntersectClipIsTheTrueIntersection) {
  const RECT b{100, 100, 4860, 6916};
  struct Case {
    RECT a;
    RECT out;
    const char* why;
  } cases[] = {
      {{0, 0, 5000, 8000}, b, "a clip that holds the area gives the area"},
      {{50, 60, 3000, 4000}, {100, 100, 3000, 4000}, "lower-right corner inside"},
      {{2000, 3000, 9000, 9000}, {2000, 3000, 4860, 6916}, "upper-left corner inside"},
      {{200, 300, 400, 500}, {200, 300, 400, 500}, "wholly inside"},
      {{0, 0, 50, 50}, {0, 0, 0, 0}, "wholly outside: empty, nothing draws"},
      {{0, 200, 90, 300}, {0, 0, 0, 0}, "left of the area: empty, not inverted"},
      {{5000, 200, 6000, 300}, {0, 0, 0, 0}, "right of the area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Starts at -1 on every side, so a side that is not written shows, also where the result is
    // empty.
    RECT out{-1, -1, -1, -1};
    // The call reports success for an empty intersection too; a caller learns of it from the
    // rectangle, which is then all zeros.
    EXPECT_TRUE(poster_.IntersectClip(&out, &c.a, &b));
    EXPECT_EQ(out.left, c.out.left);
    EXPECT_EQ(out.top, c.out.top);
    EXPECT_EQ(out.right, c.out.right);
    EXPECT_EQ(out.bottom, c.out.bottom);
    // Taking only the larger left and the smaller right would give left 100 and right 90 for the
    // clip that lies left of the area; such a result has to become empty.
    EXPECT_LE(out.left, out.right);
    EXPECT_LE(out.top, out.bottom);
  }
}

TEST_F(PosterTest, CallPrioritiesAreNoneAndKindIsPoster) {
  EXPECT_EQ(poster_.GetCallPriorities(), nullptr);
  EXPECT_TRUE(poster_.IsKind(FEATURESET_KIND_POSTER));
  EXPECT_FALSE(poster_.IsKind(FEATURESET_KIND_MAIN));
  // The index is simply kept and handed back; it plays no part in the kind or the priorities.
  poster_.SetIndex(3);
  EXPECT_EQ(poster_.GetIndex(), 3);
}

}  // namespace
}  // namespace postertest
