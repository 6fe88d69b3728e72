// The HLS adjuster's curves and passes. Hue expectations in sextants; the conversion rows were
// checked against Python 3's colorsys.rgb_to_hls (hue times 6).
#include <gtest/gtest.h>

#include <vector>

#include "HlsAdjuster.h"

namespace {

struct Hls {
  // h counts sextants (red 0, green 2, blue 4); l and s run from 0 to 1.
  float h, l, s;
};

// Runs one cycle of Prepare, set, Apply and Free and returns the adjusted copy; `rgb` comes by
// value, so the caller's input stays as the reference. `set` is a plain function pointer, so the
// lambdas passed in can capture nothing.
std::vector<float> Pass(HlsAdjuster& a, std::vector<float> rgb, bool hls, void (*set)(HlsAdjuster&)) {
  const int n = static_cast<int>(rgb.size() / 3);
  // ASSERT_TRUE cannot be used in a function that returns a value; a refused Prepare is recorded
  // and the cycle runs on.
  EXPECT_TRUE(a.Prepare(rgb.data(), n, hls));
  set(a);
  if (hls)
    a.ApplyHls(rgb.data(), n);
  else
    a.ApplyLevels(rgb.data(), n);
  a.Free();
  return rgb;
}

// The first row by hand: the channels span 50 to 200, so h = (100 - 50) / 150 = 0.3333, l = 250 /
// 510 = 0.4902 and s = 150 / 250 = 0.6. In the last row red leads and blue exceeds green, so the
// hue wraps: 6 - 128 / 255 = 5.498.
TEST(HlsAdjuster, ConversionMatchesColorsys) {
  const struct {
    float r, g, b;
    Hls want;
  } cases[] = {
      {200 / 255.f, 100 / 255.f, 50 / 255.f, {0.33333f, 0.4902f, 0.6f}},
      {30 / 255.f, 160 / 255.f, 90 / 255.f, {2.46154f, 0.37255f, 0.68421f}},
      {10 / 255.f, 20 / 255.f, 240 / 255.f, {3.95652f, 0.4902f, 0.92f}},
      {1, 0, 128 / 255.f, {5.49804f, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) {
    float h, l, s;
    HlsAdjuster::RgbToHls(c.r, c.g, c.b, h, l, s);
    EXPECT_NEAR(h, c.want.h, 1e-4);
    EXPECT_NEAR(l, c.want.l, 1e-4);
    EXPECT_NEAR(s, c.want.s, 1e-4);
    float r, g, b;
    HlsAdjuster::HlsToRgb(h, l, s, r, g, b);
    EXPECT_NEAR(r, c.r, 1e-5);
    EXPECT_NEAR(g, c.g, 1e-5);
    EXPECT_NEAR(b, c.b, 1e-5);
  }
  // Near grey: the lightness is the largest channel and the colour comes back grey.
  float h, l, s;
  // A spread of 0.0005 already counts as grey. The mean of largest and smallest channel would be
  // 0.50025, which the check below tells apart from 0.5005.
  HlsAdjuster::RgbToHls(0.5f, 0.5005f, 0.5f, h, l, s);
  EXPECT_EQ(s, 0.0f);
  EXPECT_FLOAT_EQ(l, 0.5005f);
}

TEST(HlsAdjuster, NeutralPassKeepsColours) {
  HlsAdjuster a;
  const std::vector<float> in = {0.8f, 0.4f, 0.2f, 0.1f, 0.6f, 0.35f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f};
  const auto out = Pass(a, in, true, [](HlsAdjuster& x) {
    x.SetFlags(HlsAdjuster::kLightness | HlsAdjuster::kContrast | HlsAdjuster::kSaturation | HlsAdjuster::kMasterHue);
  });
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i], 1e-5) << i;
  const auto levels = Pass(a, in, false, [](HlsAdjuster& x) { x.SetFlags(0x1C00); });
  for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(levels[i], in[i], 1e-6) << i;
}

TEST(HlsAdjuster, GreenOntoCyan) {
  HlsAdjuster a;
  a.Reset();
  // A value of 10 moves green one whole sextant, from 2 to 3, while its neighbours at 1 and 3
  // stay. Hues between are interpolated: 1.8 becomes 1 + 0.8 * 2 = 2.6.
  ASSERT_EQ(a.SetColorHue(2, 10), 0);
  const struct {
    float in, out;
    const char* why;
  } cases[] = {
      {1.0f, 1.0f, "yellow stays"},      {1.8f, 2.6f, "yellow..green stretched"}, {2.0f, 3.0f, "green onto cyan"},
      {2.4f, 3.0f, "green..cyan collapse"}, {3.0f, 3.0f, "cyan stays"},          {0.4f, 0.4f, "red..yellow untouched"},
      {4.6f, 4.6f, "blue..magenta untouched"},
  };
  for (const auto& c : cases) EXPECT_NEAR(a.LookupHue(c.in), c.out, 1e-4) << c.why;
  // Through a pass: a pure green comes out cyan, a pure red as it was.
  const auto out = Pass(a, {0, 1, 0, 1, 0, 0}, true, [](HlsAdjuster& x) {
    x.SetColorHue(2, 10);
    x.SetFlags(HlsAdjuster::ColorHueFlag(2));
  });
  EXPECT_NEAR(out[0], 0, 1e-5);
  EXPECT_NEAR(out[1], 1, 1e-5);
  EXPECT_NEAR(out[2], 1, 1e-5);
  EXPECT_NEAR(out[3], 1, 1e-5);
  EXPECT_NEAR(out[4], 0, 1e-5);
}

TEST(HlsAdjuster, RedAndMagentaKnotsAgreeAcrossTheSeam) {
  HlsAdjuster a;
  a.Reset();
  a.SetColorHue(0, 5);
  // Thirty knots span the six sextants, so knot 30 + j is knot j one turn later. Both copies must
  // move together, or the curve would jump where the circle closes.
  for (int j = 0; j < 10; ++j) EXPECT_FLOAT_EQ(a.HueKnot(30 + j), a.HueKnot(j) + 6.0f) << j;
  a.SetColorHue(5, -5);
  for (int j = 0; j < 5; ++j) EXPECT_FLOAT_EQ(a.HueKnot(j), a.HueKnot(30 + j) - 6.0f) << j;
}

TEST(HlsAdjuster, MasterHueTurnsByHalfTheCircle) {
  HlsAdjuster a;
  a.Reset();
  for (int degrees : {180, -180}) {
    // 180 degrees are three sextants. Either sign gives the same hue after wrapping: 4 + 3 = 7
    // becomes 1, and 0.5 - 3 = -2.5 becomes 3.5.
    ASSERT_EQ(a.SetMasterHue(degrees), 0);
    EXPECT_NEAR(a.ShiftMasterHue(0.5f), 3.5f, 1e-5);
    EXPECT_NEAR(a.ShiftMasterHue(4.0f), 1.0f, 1e-5);
  }
  EXPECT_EQ(a.SetMasterHue(181), -1);
  EXPECT_NEAR(a.HueShift(), -3.0f, 1e-5) << "a refused value changes nothing";
}

TEST(HlsAdjuster, ParameterCurves) {
  HlsAdjuster a;
  a.Reset();
  ASSERT_EQ(a.SetContrast(10), 0);
  EXPECT_NEAR(a.ContrastKnot(), 0.1f, 1e-6);
  EXPECT_NEAR(a.LightnessKnot(1), 0.1f, 1e-6);
  EXPECT_NEAR(a.LightnessKnot(3), 0.9f, 1e-6);
  ASSERT_EQ(a.SetContrast(-10), 0);
  EXPECT_NEAR(a.ContrastKnot(), 0.4f, 1e-6);
  // Each unit moves the midpoint by 0.025 from 0.5: -3 gives 0.425, and 10 gives 0.75.
  ASSERT_EQ(a.SetLevel(1, -3), 0);
  EXPECT_NEAR(a.LevelMid(1), 0.425f, 1e-6);
  ASSERT_EQ(a.SetLightness(10), 0);
  EXPECT_NEAR(a.LightnessMid(), 0.75f, 1e-6);
  EXPECT_NEAR(a.LookupLightness(0.5f), 0.75f, 1e-6) << "the middle knot follows the midpoint";
  // The ends -10 and 10 are accepted above; these values lie outside them.
  const struct {
    int which;
    float value;
  } refused[] = {{0, 10.5f}, {1, -11}, {2, 100}, {3, -10.01f}};
  for (const auto& r : refused) {
    const int answer = r.which == 0   ? a.SetLightness(r.value)
                       : r.which == 1 ? a.SetContrast(r.value)
                       : r.which == 2 ? a.SetSaturation(r.value)
                                      : a.SetLevel(0, r.value);
    EXPECT_EQ(answer, -1) << r.which << " " << r.value;
  }
  EXPECT_EQ(a.SetColorHue(6, 1), -1);
  EXPECT_EQ(a.SetLevel(3, 1), -1);
}

TEST(HlsAdjuster, LevelsBendOneChannel) {
  HlsAdjuster a;
  const auto out = Pass(a, {0.25f, 0.25f, 0.75f}, false, [](HlsAdjuster& x) {
    x.SetFlags(HlsAdjuster::kRedLevel);
    x.SetLevel(0, 10);
    // With its flag, blue would rise to 0.75 + 0.25 * 2 * 0.25 = 0.875.
    x.SetLevel(2, 10);  // its flag is not set: blue stays
  });
  EXPECT_NEAR(out[0], 0.375f, 1e-6);  // 0.25 * 2 * 0.75
  EXPECT_NEAR(out[1], 0.25f, 1e-6);
  EXPECT_NEAR(out[2], 0.75f, 1e-6);
}

}  // namespace
