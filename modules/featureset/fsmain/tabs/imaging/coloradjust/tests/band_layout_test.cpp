// The band geometry at the template's reference places and scaled, the marker positions for a
// value and back, and the columns the bands are painted with.
#include <gtest/gtest.h>

#include "BandLayout.h"

namespace {

BandGeometry Reference() { return BandGeometry::Compute(252, 152, 252, 110, 185, 47, false); }

TEST(BandLayout, ReferenceSizes) {
  const BandGeometry g = Reference();
  EXPECT_FLOAT_EQ(g.hueBandWidth, 186);
  EXPECT_FLOAT_EQ(g.balBandWidth, 169);
  EXPECT_FLOAT_EQ(g.hueBandHeight, 11) << "25 - 2 - 6 - 6";
  EXPECT_FLOAT_EQ(g.rowPitch, 47);
  EXPECT_FLOAT_EQ(g.hueBandLeft, 254);
  EXPECT_FLOAT_EQ(g.hueBandRight, 439);
  EXPECT_FLOAT_EQ(g.balBandLeft, 260);
  EXPECT_FLOAT_EQ(g.balBandRight, 428);
  EXPECT_EQ(g.HueMarkerY(), 158);
  EXPECT_EQ(g.BalanceMarkerY(1), 47 + 110 + 18);
  // Right to left: its own reference place.
  const BandGeometry r = BandGeometry::Compute(33, 152, 53, 110, 185, 47, true);
  EXPECT_FLOAT_EQ(r.hueFrameWidth, 201);
  EXPECT_FLOAT_EQ(r.sbx, 1);
}

TEST(BandLayout, ScaledFrames) {
  // A larger font puts the frames further right and down: the sizes follow.
  const BandGeometry g = BandGeometry::Compute(378, 228, 378, 165, 277, 70, false);
  EXPECT_FLOAT_EQ(g.sx, 1.5f);
  EXPECT_FLOAT_EQ(g.hueFrameWidth, 285);
  EXPECT_FLOAT_EQ(g.rowHeight, 37);
  EXPECT_FLOAT_EQ(g.hueGap, 3);
  EXPECT_FLOAT_EQ(g.markerSize, 9);
  EXPECT_FLOAT_EQ(g.rowGap, 70 - 37);
  EXPECT_NEAR(g.sbx, 277.0f / 185.0f, 1e-6);
}

TEST(BandLayout, MarkersForValues) {
  const BandGeometry g = Reference();
  float offset = -1;
  const struct {
    int degrees;
    int x;
    float offset;
  } master[] = {{0, 347, 0}, {90, 393, 46.5f}, {-90, 300, 46.5f}, {180, 439, 93}, {-180, 254, 93}};
  for (const auto& m : master) {
    EXPECT_EQ(g.MasterMarkerX(m.degrees, &offset), m.x) << m.degrees;
    EXPECT_FLOAT_EQ(offset, m.offset) << m.degrees;
  }
  // Master 90: half-way between the centre and the right end.
  EXPECT_EQ(g.MasterMarkerX(90, nullptr), static_cast<int>(g.hueCentre + g.hueHalf / 2));
  const struct {
    float stored;
    int x;
  } colour[] = {{10, 254}, {-10, 439}, {0, 347}, {5, static_cast<int>(254 + 186 / 4.0f)}};
  for (const auto& c : colour) EXPECT_EQ(g.ColorMarkerX(c.stored), c.x) << c.stored;
}

TEST(BandLayout, BalanceMarkersReadBack) {
  const BandGeometry g = Reference();
  const struct {
    float value;
    int x;
    float back;
  } cases[] = {{-10, 260, -10}, {10, 428, 10}, {0, 344, -0.5f * 20 / 169}, {-20, 260, -10}, {30, 428, 10}};
  for (const auto& c : cases) {
    const int x = g.BalanceMarkerX(c.value);
    EXPECT_EQ(x, c.x) << c.value;
    EXPECT_FLOAT_EQ(g.BalanceValueAt(x), c.back) << c.value;
  }
}

TEST(BandLayout, WrapBandPosition) {
  const struct {
    float x, out;
  } cases[] = {{50, 50}, {190, 4}, {-3, 183}, {0, 0}, {185, 185}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(WrapBandPosition(c.x, 185, 0), c.out) << c.x;
}

TEST(BandLayout, HueBandAtRestAndDisplaced) {
  const BandGeometry g = Reference();
  const int centre = static_cast<int>(g.hueCentre);
  int markers[7] = {centre, centre, centre, centre, centre, centre, centre};
  HueSegments s = ComputeHueSegments(g, 0, 185, 0, markers, 0);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(s.position[i], 31.0f * static_cast<float>(i)) << i;
  const std::vector<COLORREF> columns = HueBandColumns(s, 0, 185, 0);
  ASSERT_EQ(columns.size(), 186u);
  EXPECT_EQ(columns[93], RGB(0, 255, 0)) << "green at the centre";
  EXPECT_EQ(GetBValue(columns[0]), 255);
  EXPECT_EQ(GetGValue(columns[0]), 0) << "magenta at the left edge";
  EXPECT_GT(GetRValue(columns[0]), 128);
  // Red acts from magenta's start to yellow's.
  int left = 0, right = 0;
  HueBracketEnds(s, g, 1, &left, &right);
  EXPECT_EQ(left, 254);
  EXPECT_EQ(right, 254 + 62);

  // A red marker 30 pixels left of the centre pulls red's boundary from 31 to 20.
  markers[1] = centre - 30;
  s = ComputeHueSegments(g, 0, 185, 1, markers, 0);
  EXPECT_FLOAT_EQ(s.position[1], 20);
  EXPECT_FLOAT_EQ(s.undisplaced[1], 31);
  EXPECT_FLOAT_EQ(s.width[0], 31 - 9.5f);
  EXPECT_FLOAT_EQ(s.width[1], 31 + 10.5f);
  // The gap never passes the preceding segment's width less 1.
  markers[1] = g.ColorMarkerX(10) - 400;
  s = ComputeHueSegments(g, 0, 185, 1, markers, 0);
  EXPECT_FLOAT_EQ(s.position[1], 0) << "truncate(31 - 30 - 0.5)";

  // The master marker right of the centre moves the spectrum left, wrapping it.
  int master[7] = {g.MasterMarkerX(90, nullptr), centre, centre, centre, centre, centre, centre};
  s = ComputeHueSegments(g, 0, 185, 0, master, 46.5f);
  EXPECT_FLOAT_EQ(s.position[0], 185 + 1 - 46.5f);
  EXPECT_FLOAT_EQ(s.position[2], 62 - 46.5f);
}

TEST(BandLayout, BalanceColumnsRunBetweenTheirColours) {
  const BandGeometry g = Reference();
  const struct {
    int row;
    COLORREF first, last;
  } cases[] = {{0, RGB(0, 255, 255), RGB(255, 0, 0)}, {1, RGB(255, 0, 255), RGB(0, 255, 0)}, {2, RGB(255, 255, 0), RGB(0, 0, 255)}};
  for (const auto& c : cases) {
    const auto columns = BalanceBandColumns(g, c.row);
    ASSERT_EQ(columns.size(), 170u);
    EXPECT_EQ(columns.front(), c.first) << c.row;
    // The accumulator reaches its end colour only past the band: the last strip is 2 short.
    for (int ch = 0; ch < 3; ++ch) {
      const int got = (columns[168] >> (8 * ch)) & 0xFF, want = (c.last >> (8 * ch)) & 0xFF;
      EXPECT_NEAR(got, want, 2) << c.row << " channel " << ch;
    }
  }
}

}  // namespace
