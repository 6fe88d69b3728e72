// The render object's per-job set-up and its drawing of blits, fills, lines and paths into
// 1- and 24-bit page bitmaps through the platform GDI. Expected pictures are drawn by hand
// from the records (GDI's rectangles are inclusive-exclusive, lines leave their last pixel).
#include <gtest/gtest.h>

#include <cmath>

#include "render_gdi_fixture.h"

using namespace rendertest;

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }

// ---- per-job set-up ----

TEST(RenderGdi2Setup, PatternScalingGivesTheBrushScaleAtEachResolution) {
  struct Case {
    int setting;
    WORD dpi;
    WORD factor;
    FLOAT scale;
    const char* why;
  } cases[] = {
      {0, 600, 4, 4, "coarse"},       {1, 600, 4, 4, "medium is coarse"},
      {2, 600, 2, 2, "fine"},         {3, 600, 1, 1, "auto"},
      {0, 1200, 4, 8, "coarse, 1200"}, {2, 1200, 2, 4, "fine, 1200"},
      {3, 1200, 1, 2, "auto, 1200"},  {5, 600, 4, 4, "unknown value is coarse"},
  };
  // The wanted scale is the factor times the resolution over 600 dpi. Coarse gives 4 x 600 / 600 =
  // 4 and 4 x 1200 / 600 = 8; auto gives 1 and 2. GetPatternScale stays at the bare factor in
  // both, so the resolution part enters only when a brush is prepared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RenderFixture f;
    f.data.SetResolution(c.dpi);
    f.data.SetPatternScaling(c.setting);
    // The settings go into the job data before Bind, because the set-up works from what the data
    // hold at that moment.
    f.Bind();
    EXPECT_EQ(f.render.GetPatternScale(), c.factor);
    auto page = WhitePage(8, 8, 1);
    TestBrush brush(RGB(0, 0, 0));
    // This flag sends the brush down the scaling route checked below; a plain hatched brush gets a
    // pattern size instead and is never scaled.
    brush.special = true;
    RECT rect = R(0, 0, 2, 2);
    DRAW_FILLRECT rec{page.get(), &brush, nullptr, rect, &rect, 1};
    EXPECT_TRUE(f.render.RenderFillRect(&rec));
    ASSERT_EQ(brush.scaledTo.size(), 1u);
    // The first two values are the x and y scale and the last two stay 1. Comparing the whole
    // vector also catches a scale that reaches only one axis.
    EXPECT_EQ(brush.scaledTo[0], (std::vector<FLOAT>{c.scale, c.scale, 1, 1}));
  }
}

TEST(RenderGdi2Setup, HatchedBrushesGetAPatternSizeOfTheResolution) {
  // The size grows in step with the resolution, 32 dots at 600 dpi: 300 x 32 / 600 = 16 and 1200 x
  // 32 / 600 = 64.
  for (auto [dpi, size] : {std::pair<WORD, LONG>{600, 32}, {1200, 64}, {300, 16}}) {
    RenderFixture f;
    f.data.SetResolution(dpi);
    f.Bind();
    auto page = WhitePage(8, 8, 1);
    TestBrush brush(RGB(0, 0, 0), BS_HATCHED, HS_CROSS);
    RECT rect = R(0, 0, 8, 8);
    DRAW_FILLRECT rec{page.get(), &brush, nullptr, rect, &rect, 1};
    EXPECT_TRUE(f.render.RenderFillRect(&rec));
    EXPECT_EQ(brush.patternSize.x, size) << dpi;
    EXPECT_EQ(brush.patternSize.y, size) << dpi;
    EXPECT_TRUE(brush.scaledTo.empty());
  }
}

TEST(RenderGdi2Setup, BrushesAreLeftAloneWithoutResolutionOrWhenAlreadyScaled) {
  RenderFixture f;
  // Without a resolution there is nothing to derive a size from, so the hatched brush must keep
  // its initial pattern size of 0.
  f.data.ClearResolution();
  f.Bind();
  auto page = WhitePage(8, 8, 1);
  TestBrush brush(RGB(0, 0, 0), BS_HATCHED, HS_CROSS);
  RECT rect = R(0, 0, 8, 8);
  DRAW_FILLRECT rec{page.get(), &brush, nullptr, rect, &rect, 1};
  EXPECT_TRUE(f.render.RenderFillRect(&rec));
  EXPECT_EQ(brush.patternSize.x, 0);

  // A second fixture is needed because the first has no resolution. With one present, the scaled
  // flag alone must hold back a second scaling, which would otherwise multiply the first.
  RenderFixture g;
  g.Bind();
  TestBrush scaled(RGB(0, 0, 0));
  scaled.special = true;
  scaled.scaled = true;
  rec.pBrush = &scaled;
  EXPECT_TRUE(g.render.RenderFillRect(&rec));
  EXPECT_TRUE(scaled.scaledTo.empty());
}

std::vector<BYTE> Ramp256() {
  std::vector<BYTE> v(256);
  for (int i = 0; i < 256; ++i) v[i] = static_cast<BYTE>(i);
  return v;
}

// The curve of an identity table under the channel's exponent, computed independently.
BYTE Expected(int i, double exponent) {
  // The power is narrowed to float before it is scaled, and the sum is rounded half up and capped
  // at 255. For i = 100 and exponent 2 that is 0.1538 x 255 + 0.5 = 39.7, so 39. The tests compare
  // bytes for equality, so a change in the rounding here shows up as a failure.
  const float p = static_cast<float>(std::pow(i / 255.0, exponent));
  return static_cast<BYTE>(std::min(255.0, std::floor(255.0 * p + 0.5)));
}

TEST(RenderGdi2Setup, ThresholdPatternAndCurvesFollowTheHalftoningMethod) {
  struct Case {
    WORD method;
    // These say whether the job names a cluster table and a dispersed table; a false one is passed
    // on as table number -1.
    bool coTable, doTable;
    int wantMethod;
    int wantPatternWidth;  // 0: no pattern set
    const char* why;
  } cases[] = {
      {0, true, true, 0, 4, "cluster dither with its table"},
      {1, true, true, 1, 2, "dispersed dither with its table"},
      {1, true, false, 2, 0, "dispersed dither without table falls back to diffusion"},
      {2, true, true, 2, 0, "error diffusion"},
      {7, true, true, 2, 0, "unknown method is diffusion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RenderFixture f;
    // The first two numbers name the cluster and dispersed patterns, the last three the curve
    // tables for methods 0, 1 and 2. The curve must follow the method in effect, not the one asked
    // for: dispersed dither without its table uses curve 12, not 11.
    f.data.SetTableNumbers(c.coTable ? 1 : -1, c.doTable ? 2 : -1, 10, 11, 12);
    // The patterns differ in width, 4 against 2, so the width reported later tells which of them
    // was taken.
    f.data.AddTable(1, 4, 4, 16, std::vector<BYTE>(16, 100));
    f.data.AddTable(2, 2, 2, 4, std::vector<BYTE>(4, 50));
    // Three curve tables told apart by their first entry.
    for (WORD n : {10, 11, 12}) {
      auto t = Ramp256();
      // The first entries become 100, 110 and 120. An identity ramp would start at 0 in all three
      // tables and leave them indistinguishable.
      t[0] = static_cast<BYTE>(n * 10);
      f.data.AddTable(n, 256, 1, 256, t);
    }
    f.data.SetHalftoneMethod(c.method);
    f.Bind();
    EXPECT_EQ(f.render.GetHalftoneMethod(), c.wantMethod);
    LONG w = 0, h = 0;
    const BYTE* pattern = f.render.GetDitherPattern(&w, &h);
    if (c.wantPatternWidth) {
      ASSERT_NE(pattern, nullptr);
      EXPECT_EQ(w, c.wantPatternWidth);
    }
    const int curve = c.wantMethod == 0 ? 10 : c.wantMethod == 1 ? 11 : 12;
    // Entry 0 of the third channel, whose exponent is 1.25, turns the marks 100, 110 and 120 into
    // 79, 89 and 99, so this one byte identifies the table used.
    EXPECT_EQ(f.render.GetCurve(2)[0], Expected(curve * 10, 1.25));
    // The tone curves are handed out as a pointer to the first channel. The three channels lie one
    // after another in a single array, 256 bytes each.
    EXPECT_EQ(f.render.GetToneCurves(), f.render.GetCurve(0));
  }
}

TEST(RenderGdi2Setup, CurveTablesAndGammaGiveTheThreeCurves) {
  struct Case {
    std::vector<BYTE> table;  // empty: no table, gamma 1
    DWORD used;
    const char* why;
  } cases[] = {
      {Ramp256(), 256, "a full table is taken as it stands"},
      {{0, 255}, 2, "two entries interpolate into the same ramp"},
      {{0, 51, 102, 153, 204, 255}, 6, "six entries on the ramp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RenderFixture f;
    // With no pattern table named, error diffusion applies, so the table goes into the last of the
    // three curve slots.
    f.data.SetTableNumbers(-1, -1, -1, -1, 5);
    // The used count tells how many entries span the range 0 to 255. With six entries they lie 51
    // apart, so input 100 falls between 51 and 102 and interpolates to 100, as on the full ramp.
    f.data.AddTable(5, static_cast<DWORD>(c.table.size()), 1, c.used, c.table);
    f.Bind();
    for (int i = 0; i < 256; ++i) {
      // Each channel has its own exponent on top of the table. Since all the tables describe the
      // same ramp, one set of expected values serves every case.
      ASSERT_EQ(f.render.GetCurve(0)[i], Expected(i, 1.6666666666666667)) << i;
      ASSERT_EQ(f.render.GetCurve(1)[i], Expected(i, 2.0)) << i;
      ASSERT_EQ(f.render.GetCurve(2)[i], Expected(i, 1.25)) << i;
    }
  }
  // Here no curve table is set and the gamma decides: the exponent is 1 / gamma and the same for
  // the channels compared. Gamma 2 takes input 64 to the square root of 64 / 255, about 0.501, and
  // so to 128.
  for (auto [gamma, exponent] : {std::pair{1.0f, 1.0}, {2.0f, 0.5}}) {
    RenderFixture f;
    f.data.SetGamma(gamma);
    f.Bind();
    for (int i = 0; i < 256; ++i) {
      ASSERT_EQ(f.render.GetCurve(0)[i], Expected(i, exponent)) << gamma << " " << i;
      ASSERT_EQ(f.render.GetCurve(2)[i], f.render.GetCurve(0)[i]);
    }
  }
}

TEST(RenderGdi2Setup, MalformedTablesAreRefusedWithoutReadingPastThem) {
  RenderFixture f;
  // Table 1 is the cluster pattern and table 2 the diffusion curve, so both malformed tables are
  // ones the job really refers to.
  f.data.SetTableNumbers(1, -1, -1, -1, 2);
  // A 16 x 16 pattern with four cells of data, and a curve claiming 200 entries of 3.
  f.data.AddTable(1, 16, 16, 256, {1, 2, 3, 4});
  f.data.AddTable(2, 3, 1, 200, {0, 128, 255});
  f.data.SetHalftoneMethod(0);
  f.Bind();
  // Cluster dither was asked for, but a pattern needing 16 x 16 = 256 cells with 4 present is not
  // usable, so the method falls back to error diffusion.
  EXPECT_EQ(f.render.GetHalftoneMethod(), 2);
  EXPECT_EQ(f.render.GetDitherPattern(nullptr, nullptr), nullptr);
  // The two ends map to themselves under any positive exponent, so this holds for a fallback ramp
  // whichever exponent the channel applies.
  EXPECT_EQ(f.render.GetCurve(2)[0], 0);
  EXPECT_EQ(f.render.GetCurve(2)[255], 255);
}

TEST(RenderGdi2Setup, NothingChangesWithoutJobOrResolution) {
  RenderFixture f;
  // A reset is allowed before any job has been bound, and there are no curves to hand out until
  // one is.
  f.render.ResetJob();
  EXPECT_EQ(f.render.GetToneCurves(), nullptr);
  f.data.ClearResolution();
  // Setting 2 would give a factor of 2. The 4 expected below is the initial value, which shows
  // that the set-up stops before it takes over this setting.
  f.data.SetPatternScaling(2);
  f.Bind();
  EXPECT_EQ(f.render.GetPatternScale(), 4);
  EXPECT_EQ(f.render.GetToneCurves(), nullptr);
}

// ---- fills ----

TEST(RenderGdi2Fill, FillRectPaintsEachRectangleOnBothDepths) {
  for (WORD depth : {1, 24}) {
    RenderFixture f;
    f.Bind();
    auto page = WhitePage(8, 4, depth);
    TestBrush brush(RGB(0, 0, 0));
    // The rectangles are disjoint and touch different edges of the page, so filling their union or
    // only the first of them would give another picture.
    RECT rects[] = {R(0, 0, 2, 2), R(5, 1, 8, 4)};
    DRAW_FILLRECT rec{page.get(), &brush, nullptr, R(0, 0, 8, 4), rects, 2};
    EXPECT_TRUE(f.render.RenderFillRect(&rec));
    EXPECT_EQ(Picture(page.get()),
              "##......\n"
              "##...###\n"
              ".....###\n"
              ".....###\n")
        << depth;
  }
}

TEST(RenderGdi2Fill, MissingPartsAnswerFalse) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 4, 1);
  TestBrush brush(RGB(0, 0, 0));
  RECT rect = R(0, 0, 8, 4);
  DRAW_FILLRECT noBrush{page.get(), nullptr, nullptr, rect, &rect, 1};
  DRAW_FILLRECT noTarget{nullptr, &brush, nullptr, rect, &rect, 1};
  CObjBitmap unset;  // no format, no handle
  DRAW_FILLRECT noHandle{&unset, &brush, nullptr, rect, &rect, 1};
  EXPECT_FALSE(f.render.RenderFillRect(nullptr));
  EXPECT_FALSE(f.render.RenderFillRect(&noBrush));
  EXPECT_FALSE(f.render.RenderFillRect(&noTarget));
  EXPECT_FALSE(f.render.RenderFillRect(&noHandle));
  DRAW_PATBLT pat{nullptr, nullptr, &brush, rect, R2_COPYPEN, R2_COPYPEN};
  EXPECT_FALSE(f.render.RenderPatBlt(&pat));
  DRAW_LINETO line{nullptr, nullptr, &brush, rect, 2, nullptr, R2_COPYPEN, {}};
  EXPECT_FALSE(f.render.RenderLineTo(&line));
  // The one record that had a real page lacked its brush. The refusal must come before anything is
  // painted, so the page is still all white.
  EXPECT_EQ(CountBlack(page.get()), 0);
}

TEST(RenderGdi2Fill, PatBltPaintsTheClipBoundsOrTheRectangle) {
  RenderFixture f;
  f.Bind();
  TestBrush brush(RGB(0, 0, 0));
  {
    auto page = WhitePage(8, 4, 1);
    // With no clip region the record's rectangle is the painted area.
    DRAW_PATBLT rec{page.get(), nullptr, &brush, R(1, 1, 4, 3), R2_COPYPEN, R2_COPYPEN};
    EXPECT_TRUE(f.render.RenderPatBlt(&rec));
    EXPECT_EQ(Picture(page.get()), "........\n.###....\n.###....\n........\n");
  }
  {
    auto page = WhitePage(8, 4, 24);
    auto clip = RectRegion(R(4, 0, 6, 4));
    // The rectangle covers the whole page, but only columns 4 and 5 lie inside the clip, and they
    // alone turn black.
    DRAW_PATBLT rec{page.get(), clip.get(), &brush, R(0, 0, 8, 4), R2_COPYPEN, R2_COPYPEN};
    EXPECT_TRUE(f.render.RenderPatBlt(&rec));
    EXPECT_EQ(Picture(page.get()), "....##..\n....##..\n....##..\n....##..\n");
  }
  {
    // An inverting mix turns the painted black back to white.
    auto page = WhitePage(4, 1, 1);
    // R2_NOT inverts what the page holds and ignores the brush colour. The page starts white, so
    // the two columns of the rectangle come out black.
    DRAW_PATBLT rec{page.get(), nullptr, &brush, R(0, 0, 2, 1), R2_NOT, R2_NOT};
    EXPECT_TRUE(f.render.RenderPatBlt(&rec));
    EXPECT_EQ(Picture(page.get()), "##..\n");
  }
}

TEST(RenderGdi2Fill, PatBltWithAnEmptyClipDrawsNothing) {
  RenderFixture f;
  f.Bind();
  TestBrush brush(RGB(0, 0, 0));
  auto page = WhitePage(8, 4, 1);
  // Left equals right and top equals bottom, so the region exists but covers no pixel. It must not
  // be taken for a missing clip, which would paint the full rectangle; the call still answers
  // true.
  auto clip = RectRegion(R(3, 3, 3, 3));
  DRAW_PATBLT rec{page.get(), clip.get(), &brush, R(0, 0, 8, 4), R2_COPYPEN, R2_COPYPEN};
  EXPECT_TRUE(f.render.RenderPatBlt(&rec));
  EXPECT_EQ(CountBlack(page.get()), 0);
}

TEST(RenderGdi2Fill, FillPathFillsThePolygonAndMixBlackNeedsNoBrush) {
  RenderFixture f;
  f.Bind();
  TestBrush brush(RGB(0, 0, 0));
  for (WORD depth : {1, 24}) {
    auto page = WhitePage(6, 5, depth);
    // The right and bottom edges are left out of a fill, so corners (1, 1) and (5, 4) give 4
    // columns by 3 rows.
    auto path = PolygonPath({{1, 1}, {5, 1}, {5, 4}, {1, 4}});
    DRAW_FILLPATH rec{page.get(), &brush, nullptr, path.get(), R(0, 0, 6, 5), R2_COPYPEN, R2_COPYPEN, 0};
    EXPECT_TRUE(f.render.RenderFillPath(&rec));
    EXPECT_EQ(Picture(page.get()), "......\n.####.\n.####.\n.####.\n......\n") << depth;
  }
  auto page = WhitePage(6, 5, 1);
  auto path = PolygonPath({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  // R2_BLACK yields black whatever the brush, so a null brush is accepted for this mix. The same
  // record with R2_COPYPEN needs the brush's colour and is refused.
  DRAW_FILLPATH black{page.get(), nullptr, nullptr, path.get(), R(0, 0, 6, 5), R2_BLACK, R2_BLACK, 0};
  EXPECT_TRUE(f.render.RenderFillPath(&black));
  EXPECT_EQ(CountBlack(page.get()), 4);
  DRAW_FILLPATH noBrush{page.get(), nullptr, nullptr, path.get(), R(0, 0, 6, 5), R2_COPYPEN, R2_COPYPEN, 0};
  EXPECT_FALSE(f.render.RenderFillPath(&noBrush));
}

TEST(RenderGdi2Fill, FillPathRealisesHatchedBrushesInBlueGreenRedOrder) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 8, 24);
  TestBrush brush(RGB(0, 0, 0), BS_HATCHED, HS_CROSS);
  auto path = PolygonPath({{0, 0}, {8, 0}, {8, 8}, {0, 8}});
  DRAW_FILLPATH rec{page.get(), &brush, nullptr, path.get(), R(0, 0, 8, 8), R2_COPYPEN, R2_COPYPEN, 0};
  EXPECT_TRUE(f.render.RenderFillPath(&rec));
  // The order is switched on for the realisation and off again afterwards, so the brush does not
  // stay in blue-green-red order for its next use.
  EXPECT_EQ(brush.bgrCalls, (std::vector<bool>{true, false}));
  EXPECT_EQ(brush.patternSize.x, 32);
}

TEST(RenderGdi2Fill, ScanLinesFillEachSpanAndAnswerFalse) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 3, 1);
  TestBrush brush(RGB(0, 0, 0));
  // Two span rectangles of four points each: (left, top), (right, top), (right, bottom), ...
  std::vector<DWORD> data{PATH_RECORD_BEGIN_FIGURE, 4, 1, 0, 4, 0, 4, 1, 1, 1,
                          PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, 4, 3, 2, 7, 2, 7, 3, 3, 3};
  auto path = std::make_unique<CObjPath>();
  // The size is given in bytes. Each figure takes a flag word, a count and four x, y pairs, 10
  // DWORDs, so two figures make 20 x 4 = 80 bytes.
  path->SetData(static_cast<DWORD>(data.size() * 4), 0, 0, data.data(), true);
  DRAW_SCANLINES rec{page.get(), &brush, nullptr, path.get(), R(0, 0, 8, 3), R2_COPYPEN};
  // False does not mean here that nothing was drawn: the spans are on the page all the same, as
  // the picture shows.
  EXPECT_FALSE(f.render.RenderScanLines(&rec));
  EXPECT_EQ(Picture(page.get()), ".###....\n........\n...####.\n");
}

// ---- blits ----

TEST(RenderGdi2Blit, PatternCopyWithoutBrushDrawsNothing) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 2, 1);
  DRAW_BITBLT rec{page.get(), nullptr, nullptr, nullptr, nullptr, 0, 0, 8, 2, 0, 0, 0, 0,
                  ROP_PATCOPY, ROP_PATCOPY};
  // A pattern copy without a brush is a complete record with no effect, so the answer is true.
  // Blackness needs neither brush nor source and fills all 8 x 2 pixels.
  EXPECT_TRUE(f.render.RenderBitBlt(&rec, FALSE));
  EXPECT_EQ(CountBlack(page.get()), 0);
  rec.dwRop = ROP_BLACKNESS;
  EXPECT_TRUE(f.render.RenderBitBlt(&rec, FALSE));
  EXPECT_EQ(CountBlack(page.get()), 16);
}

// A mid-grey source reaches a 1-bit page through the halftoner (a mix of black and white);
// with the flag set GDI copies it, mapping the grey onto one of the two colours.
TEST(RenderGdi2Blit, ColourSourcesOnOneBitPagesGoThroughTheHalftonerUnlessAsked) {
  struct Case {
    WORD depth;
    BOOL flag;
    bool mixed;
    const char* why;
  } cases[] = {
      {1, FALSE, true, "1-bit page: halftoned"},
      {1, TRUE, false, "flag: plain GDI blit"},
      {24, FALSE, false, "24-bit page: plain GDI blit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RenderFixture f;
    f.Bind();
    auto page = WhitePage(32, 8, c.depth);
    auto source = MakeBitmap(32, 8, 8);
    // The fill length is the stride times the height, as bitmap rows can be padded beyond their
    // pixel width.
    std::memset(source->GetBits(), 0x80, static_cast<size_t>(source->GetStride()) * 8);
    DRAW_BITBLT rec{page.get(), source.get(), nullptr, nullptr, nullptr, 0, 0, 32, 8, 0, 0, 0, 0,
                    ROP_SRCCOPY, ROP_SRCCOPY};
    EXPECT_TRUE(f.render.RenderBitBlt(&rec, c.flag));
    const std::string pic = Picture(page.get());
    const bool hasBlack = pic.find('#') != std::string::npos;
    const bool hasWhite = pic.find('.') != std::string::npos;
    // Only the mixture is tested. With the flag set, either colour is acceptable as long as the
    // page is uniform; on the 24-bit page grey is neither black nor white, so its exact value is
    // checked separately.
    EXPECT_EQ(hasBlack && hasWhite, c.mixed) << pic;
    if (c.depth == 24) {
      EXPECT_EQ(PixelAt(page.get(), 5, 5), 0x808080);
    }
  }
}

TEST(RenderGdi2Blit, MaskedBlitKeepsTheBackgroundWhereTheMaskIsClear) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 1, 1);
  auto source = MakeMonoBitmap(8, 1, 0);  // black
  auto mask = MakeMonoBitmap(8, 1, 0);
  ImageRow(mask.get(), 0)[0] = 0xF0;  // mask set on the left half
  // The first raster operation applies where the mask bit is 1 and the second where it is 0. The
  // high bit is the leftmost pixel, so columns 0 to 3 take the black source and columns 4 to 7
  // keep the white page.
  DRAW_BITBLT rec{page.get(), source.get(), mask.get(), nullptr, nullptr, 0, 0, 8, 1, 0, 0, 0, 0,
                  ROP_SRCCOPY, ROP_DSTCOPY};
  EXPECT_TRUE(f.render.RenderBitBlt(&rec, TRUE));
  EXPECT_EQ(Picture(page.get()), "####....\n");
}

int FailFirstStretch(HDC dc, int xd, int yd, int cxd, int cyd, int xs, int ys, int cxs, int cys,
                     const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
struct StretchCall {
  int yd, cyd, ys, cys;
};
std::vector<StretchCall> g_stretchCalls;
int FailFirstStretch(HDC dc, int xd, int yd, int cxd, int cyd, int xs, int ys, int cxs, int cys,
                     const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  g_stretchCalls.push_back({yd, cyd, ys, cys});
  // Returning 0 is how StretchDIBits reports that no scan lines were copied. The call has already
  // been logged, so the size is 1 on the first one only.
  if (g_stretchCalls.size() == 1) return 0;
  return StretchDIBits(dc, xd, yd, cxd, cyd, xs, ys, cxs, cys, bits, info, usage, rop);
}

TEST(RenderGdi2Blit, AFailedStretchIsRedrawnInBandsFromTheTopDown) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(4, 8, 24);
  // A 1 x 8 source, bottom-up: image rows 0-3 black, 4-7 white.
  auto source = MakeBitmap(1, 8, 8);
  for (int y = 0; y < 8; ++y) ImageRow(source.get(), y)[0] = y < 4 ? 0 : 255;
  struct Case {
    // The source is bottom-up, so its y counts from the lowest image row and the topmost
    // destination band takes the highest source y. With ySrc 1 and 3 rows, the bands read rows 3,
    // 2 and 1 while the destination goes 1, 2, 3.
    LONG ySrc, cyDst, cySrc;
    std::vector<StretchCall> bands;
    const char* why;
  } cases[] = {
      {1, 3, 3, {{1, 1, 3, 1}, {2, 1, 2, 1}, {3, 1, 1, 1}}, "three bands of one row"},
      {0, 8, 8, {{1, 2, 6, 2}, {3, 2, 4, 2}, {5, 2, 2, 2}, {7, 2, 0, 2}}, "four bands of two"},
      {1, 6, 5, {{1, 1, 5, 1}, {2, 1, 4, 1}, {3, 1, 3, 1}, {4, 1, 2, 1}, {5, 1, 1, 1}, {6, 1, 1, 0}},
       "the source runs out before the destination"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    g_stretchCalls.clear();
    f.render.SetStretchDIBitsForTest(FailFirstStretch);
    // The record is built afresh for each case because drawing in bands overwrites its position
    // and height fields.
    DRAW_STRETCHBLT rec{};
    rec.pSource = source.get();
    rec.pBitmap = page.get();
    rec.xSrc = 0;
    rec.ySrc = c.ySrc;
    rec.cxSrc = 1;
    rec.cySrc = c.cySrc;
    rec.xDst = 0;
    // Starting at row 1, the case of 8 rows ends one row below the 8-row page. GDI clips that row,
    // but the band is still issued in full.
    rec.yDst = 1;
    rec.cxDst = 4;
    rec.cyDst = c.cyDst;
    rec.dwRop = ROP_SRCCOPY;
    f.render.RenderStretchBlt(&rec, TRUE);
    // One call more than the bands: entry 0 is the failed attempt at the whole image, which is why
    // the loop below reads from i + 1.
    ASSERT_EQ(g_stretchCalls.size(), c.bands.size() + 1);
    for (size_t i = 0; i < c.bands.size(); ++i) {
      const StretchCall& got = g_stretchCalls[i + 1];
      EXPECT_EQ(got.yd, c.bands[i].yd) << i;
      EXPECT_EQ(got.cyd, c.bands[i].cyd) << i;
      EXPECT_EQ(got.ys, c.bands[i].ys) << i;
      EXPECT_EQ(got.cys, c.bands[i].cys) << i;
    }
    // The record keeps the last band.
    EXPECT_EQ(rec.cyDst, c.bands.back().cyd);
    EXPECT_EQ(rec.ySrc, c.bands.back().ys);
  }
  // Passing null puts the platform's StretchDIBits back.
  f.render.SetStretchDIBitsForTest(nullptr);
}

TEST(RenderGdi2Blit, BandedStretchDrawsTheSameImageAsOneStretch) {
  auto draw = [](bool failFirst) {
    RenderFixture f;
    f.Bind();
    auto page = WhitePage(4, 8, 24);
    auto source = MakeBitmap(1, 8, 8);
    // Each row gets its own grey, from 0 to 210, so bands that are swapped, repeated or shifted by
    // a row change the result. Source and destination are both 8 rows high, so no vertical scaling
    // blurs the comparison.
    for (int y = 0; y < 8; ++y) ImageRow(source.get(), y)[0] = static_cast<BYTE>(y * 30);
    if (failFirst) {
      g_stretchCalls.clear();
      f.render.SetStretchDIBitsForTest(FailFirstStretch);
    }
    DRAW_STRETCHBLT rec{};
    rec.pSource = source.get();
    rec.pBitmap = page.get();
    rec.cxSrc = 1;
    rec.cySrc = 8;
    rec.cxDst = 4;
    rec.cyDst = 8;
    rec.dwRop = ROP_SRCCOPY;
    EXPECT_TRUE(f.render.RenderStretchBlt(&rec, TRUE));
    std::vector<int> pixels;
    for (int y = 0; y < 8; ++y) pixels.push_back(PixelAt(page.get(), 2, y));
    return pixels;
  };
  EXPECT_EQ(draw(true), draw(false));
}

TEST(RenderGdi2Blit, StretchWithoutPixelsAnswersFalse) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(4, 4, 1);
  // A bitmap object that was never given a format or pixels is refused just as a null source is.
  CObjBitmap empty;
  DRAW_STRETCHBLT rec{};
  rec.pSource = &empty;
  rec.pBitmap = page.get();
  EXPECT_FALSE(f.render.RenderStretchBlt(&rec, FALSE));
  rec.pSource = nullptr;
  EXPECT_FALSE(f.render.RenderStretchBlt(&rec, FALSE));
}

// ---- lines and pens ----

int InkedRows(CApiObjBitmap* page) {
  // The loop relies on a newline at the end of every row, the last included. Without it find would
  // return npos, and npos + 1 wraps to 0 and starts over. Rows holding only grey do not count as
  // inked.
  const std::string pic = Picture(page);
  int rows = 0;
  for (size_t at = 0; at < pic.size();) {
    const size_t end = pic.find('\n', at);
    rows += pic.substr(at, end - at).find('#') != std::string::npos;
    at = end + 1;
  }
  return rows;
}

TEST(RenderGdi2Line, PenWidthFollowsTheResolution) {
  struct Case {
    WORD dpi;  // 0: no resolution record
    int rows;
  } cases[] = {{1200, 4}, {600, 2}, {300, 1}, {0, 2}};
  // The width is the resolution over 300: 1200 gives 4 dots, 600 gives 2 and 300 gives 1. Without
  // a resolution record it is 2. As the line is horizontal, its inked rows are its width.
  for (const Case& c : cases) {
    RenderFixture f;
    if (c.dpi) {
      f.data.SetResolution(c.dpi);
    } else {
      f.data.ClearResolution();
    }
    f.Bind();
    auto page = WhitePage(16, 12, 1);
    TestBrush brush(RGB(0, 0, 0));
    DRAW_LINETO rec{page.get(), nullptr, &brush, R(0, 0, 16, 12), 2, nullptr, R2_COPYPEN,
                    {{2, 6}, {14, 6}}};
    // The pointer refers to the array inside this same record, so it can only be set once the
    // record exists, and a copy of the record would still point at the original's points.
    rec.pPoints = rec.aPoints;
    EXPECT_TRUE(f.render.RenderLineTo(&rec));
    EXPECT_EQ(InkedRows(page.get()), c.rows) << c.dpi;
  }
}

TEST(RenderGdi2Line, PatternBrushLinesUseAGeometricPatternPen) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(16, 8, 24);
  TestBrush brush(RGB(0, 0, 0));
  // With its colour outside the palette the brush cannot become a solid pen. The line must still
  // be 2 rows thick, the same width a solid pen has at 600 dpi.
  brush.inPalette = false;
  DRAW_LINETO rec{page.get(), nullptr, &brush, R(0, 0, 16, 8), 2, nullptr, R2_COPYPEN,
                  {{2, 4}, {14, 4}}};
  rec.pPoints = rec.aPoints;
  EXPECT_TRUE(f.render.RenderLineTo(&rec));
  EXPECT_EQ(InkedRows(page.get()), 2);
}

// A thin pen is widened 2.4 times; a cosmetic pen's dashes, style units, become dots at every
// width (a unit is 24 dots at 600 dpi, 12 at 300), without the widening lengthening them.
TEST(RenderGdi2Pen, ThinPensAreThickenedOnceBeforeTheirFirstUse) {
  struct Case {
    DWORD width, style;
    std::vector<DWORD> dashes;
    bool stroke;  // stroke only, else stroke and fill
    std::vector<FLOAT> widthScales, dashScales;
    // The width is rounded to whole dots: 1 x 2.4 = 2.4 gives 2, and 2 x 2.4 = 4.8 gives 5.
    // Geometric pens keep their width here and have at most their dashes scaled.
    DWORD widthAfter;
    const char* why;
    WORD dpi = 600;
  } cases[] = {
      {1, PS_SOLID, {}, true, {}, {24.0f}, 2, "cosmetic width 1"},
      {2, PS_SOLID, {}, true, {}, {24.0f}, 5, "cosmetic width 2"},
      {1, PS_DASH, {6, 2}, true, {}, {12.0f}, 2, "cosmetic at 300 dpi: 12 dots a unit", 300},
      {3, PS_SOLID, {}, true, {}, {24.0f}, 3, "width 3 is not widened"},
      {1, PS_GEOMETRIC | PS_DASH, {3, 10}, true, {}, {2.4f}, 1, "geometric with a short dash"},
      {1, PS_GEOMETRIC | PS_DASH, {6, 10}, true, {}, {}, 1, "geometric, no short dash"},
      {1, PS_GEOMETRIC | PS_SOLID, {3}, true, {}, {}, 1, "solid style takes no dashes"},
      {1, PS_GEOMETRIC | PS_DASH, {6, 10}, false, {}, {2.4f}, 1, "stroke and fill: always"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    RenderFixture f;
    f.data.SetResolution(c.dpi);
    f.Bind();
    auto page = WhitePage(8, 8, 1);
    TestPen pen(c.width, RGB(0, 0, 0), c.style);
    pen.dashes = c.dashes;
    auto path = PolygonPath({{1, 1}, {6, 1}, {6, 6}});
    // The two kinds of record differ for a geometric pen with dashes 6 and 10: a stroke alone
    // leaves them as they are, while stroke and fill scales them by 2.4.
    if (c.stroke) {
      DRAW_STROKEPATH rec{page.get(), nullptr, path.get(), &pen, R(0, 0, 8, 8), 10.0f, R2_COPYPEN, R2_COPYPEN, 0};
      EXPECT_TRUE(f.render.RenderStrokePath(&rec));
      // A second stroke finds the pen realised and leaves it.
      EXPECT_TRUE(f.render.RenderStrokePath(&rec));
    } else {
      DRAW_STROKEANDFILLPATH rec{page.get(), nullptr, nullptr, path.get(), &pen, R(0, 0, 8, 8), 10.0f, R2_COPYPEN, R2_COPYPEN, 0};
      EXPECT_TRUE(f.render.RenderStrokeAndFillPath(&rec));
    }
    EXPECT_EQ(pen.widthScales, c.widthScales);
    // The list holds every scaling made, so thickening the pen again on the second stroke would
    // add an entry and fail here.
    EXPECT_EQ(pen.dashScales, c.dashScales);
    EXPECT_EQ(pen.GetWidth(), c.widthAfter);
    EXPECT_GT(CountBlack(page.get()), 0);
  }
}

TEST(RenderGdi2Pen, StrokeAndFillFillsThenOutlines) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 8, 24);
  TestPen pen(1, RGB(0, 0, 0));
  pen.GetHandle();  // realised: no thickening
  TestBrush fill(RGB(128, 128, 128));
  auto path = PolygonPath({{1, 1}, {7, 1}, {7, 7}, {1, 7}});
  DRAW_STROKEANDFILLPATH rec{page.get(), &fill, nullptr, path.get(), &pen, R(0, 0, 8, 8), 10.0f, R2_COPYPEN, R2_COPYPEN, 0};
  EXPECT_TRUE(f.render.RenderStrokeAndFillPath(&rec));
  // The fill alone covers rows and columns 1 to 6. The pen is drawn over it and also inks row 7
  // and column 7, so a fill drawn last would turn the top and left edges grey.
  EXPECT_EQ(Picture(page.get()),
            "........\n"
            ".#######\n"
            ".#ooooo#\n"
            ".#ooooo#\n"
            ".#ooooo#\n"
            ".#ooooo#\n"
            ".#ooooo#\n"
            ".#######\n");
}

TEST(RenderGdi2Pen, PensOutsideThePaletteAreFilledOutlinesOrRefused) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 8, 1);
  auto path = PolygonPath({{1, 4}, {7, 4}});
  TestPen pen(3, RGB(0, 0, 0));
  // A pen whose colour the page cannot show needs a pattern brush to draw its outline with. Until
  // one is supplied below, the stroke answers false and leaves the page untouched.
  pen.inPalette = false;
  DRAW_STROKEPATH rec{page.get(), nullptr, path.get(), &pen, R(0, 0, 8, 8), 10.0f, R2_COPYPEN, R2_COPYPEN, 0};
  EXPECT_FALSE(f.render.RenderStrokePath(&rec));
  EXPECT_EQ(CountBlack(page.get()), 0);
  TestBrush halftone(RGB(0, 0, 0));
  pen.patternBrush = &halftone;
  EXPECT_TRUE(f.render.RenderStrokePath(&rec));
  EXPECT_GT(CountBlack(page.get()), 0);
  // A null-style pen has nothing to draw with, and the stroke is refused even though the rest of
  // the record is complete.
  TestPen none(1, RGB(0, 0, 0), PS_NULL);
  rec.pPen = &none;
  EXPECT_FALSE(f.render.RenderStrokePath(&rec));
}

int FailEveryStretch(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) {
  return 0;
}

// A complete record answers true even where GDI could not draw it: the callers that draw
// fall-backs send what the target holds, and only a missing part of the record is refused.
TEST(RenderGdi2Failures, GdiFailuresAreNotReported) {
  RenderFixture f;
  f.Bind();
  TestBrush brush(RGB(0, 0, 0));
  TestPen pen(1, RGB(0, 0, 0));
  CObjPath empty;  // no figures: GDI has no path to fill or stroke

  auto page = WhitePage(8, 2, 1);
  auto source = MakeMonoBitmap(8, 2, 0);
  auto colourMask = MakeBitmap(8, 2, 24);  // MaskBlt takes one-bit masks only
  DRAW_BITBLT blit{page.get(), source.get(), colourMask.get(), nullptr, nullptr, 0, 0, 8, 2, 0, 0, 0, 0,
                   ROP_SRCCOPY, ROP_DSTCOPY};
  EXPECT_TRUE(f.render.RenderBitBlt(&blit, TRUE)) << "mask blit";
  EXPECT_EQ(CountBlack(page.get()), 0);

  // This function fails for the whole image and for each band as well, so the fallback has no
  // success to report either.
  f.render.SetStretchDIBitsForTest(FailEveryStretch);
  auto image = MakeBitmap(1, 8, 8);
  auto tall = WhitePage(4, 8, 24);
  DRAW_STRETCHBLT stretch{};
  stretch.pSource = image.get();
  stretch.pBitmap = tall.get();
  stretch.cxSrc = 1;
  stretch.cySrc = 8;
  stretch.cxDst = 4;
  stretch.cyDst = 8;
  stretch.dwRop = ROP_SRCCOPY;
  EXPECT_TRUE(f.render.RenderStretchBlt(&stretch, TRUE)) << "stretch and every band";
  f.render.SetStretchDIBitsForTest(nullptr);

  DRAW_FILLPATH fill{page.get(), &brush, nullptr, &empty, R(0, 0, 8, 2), R2_COPYPEN, R2_COPYPEN, 0};
  EXPECT_TRUE(f.render.RenderFillPath(&fill)) << "fill";
  DRAW_STROKEPATH stroke{page.get(), nullptr, &empty, &pen, R(0, 0, 8, 2), 10.0f, R2_COPYPEN, R2_COPYPEN, 0};
  EXPECT_TRUE(f.render.RenderStrokePath(&stroke)) << "stroke";
  DRAW_STROKEANDFILLPATH both{};
  // The structure is zeroed and then filled by name, which leaves the clip null.
  both.pBitmap = page.get();
  both.pFillBrush = &brush;
  both.pPath = &empty;
  both.pPen = &pen;
  both.rcBounds = R(0, 0, 8, 2);
  both.eMiterLimit = 10.0f;
  both.uForeMix = R2_COPYPEN;
  both.uBackMix = R2_COPYPEN;
  EXPECT_TRUE(f.render.RenderStrokeAndFillPath(&both)) << "stroke and fill";
  // One count covers the mask blit and the three path operations, since they all share this page.
  EXPECT_EQ(CountBlack(page.get()), 0);
}

TEST(RenderGdi2Dc, TheDrawingDcIsLeftAsFoundAfterEachOperation) {
  RenderFixture f;
  f.Bind();
  auto page = WhitePage(8, 8, 1);
  TestBrush brush(RGB(0, 0, 0));
  auto clip = RectRegion(R(0, 0, 4, 4));
  DRAW_PATBLT rec{page.get(), clip.get(), &brush, R(0, 0, 8, 8), R2_COPYPEN, R2_COPYPEN};
  EXPECT_TRUE(f.render.RenderPatBlt(&rec));
  // The page can be selected elsewhere at once: the render DC no longer holds it.
  HDC other = CreateCompatibleDC(nullptr);
  // GDI lets a bitmap be selected into only one memory DC at a time. Were the page still held by
  // the render DC, this call would return null.
  HGDIOBJ old = SelectObject(other, page->GetHandle());
  EXPECT_NE(old, nullptr);
  EXPECT_NE(old, HGDI_ERROR);
  // The page is taken out of the DC again before the DC is deleted, so that it is free for the
  // count that follows.
  SelectObject(other, old);
  DeleteDC(other);
  // The 4 x 4 clip limits the 8 x 8 rectangle to 16 pixels, which shows that the clip was in force
  // during the call.
  EXPECT_EQ(CountBlack(page.get()), 16);
}

}  // namespace
