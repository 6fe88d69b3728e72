// The model engine's passes on single colours. Expected colours of the saturation and hue rows
// come from Python 3's colorsys (rgb_to_hls, then hls_to_rgb with the changed component, each
// channel truncated to a byte); the engine truncates too, so a channel may lie 1 below.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "ColorAdjustEngine.h"

namespace {

using Rgb = std::array<int, 3>;

// One colour through AdjustHsl; the triplet is stored blue, green, red.
Rgb Hsl(const ColorAdjustEngine& e, Rgb c, int lightness, int contrast, int saturation, int hueColour, float hue,
        std::array<float, 7> hues = {180, 180, 180, 180, 180, 180, 180}) {
  BYTE t[3] = {static_cast<BYTE>(c[2]), static_cast<BYTE>(c[1]), static_cast<BYTE>(c[0])};
  e.AdjustHsl(lightness, contrast, saturation, hueColour, hue, hues.data(), 1, t, 3);
  return {t[2], t[1], t[0]};
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* why) {
  for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(got[i] - want[i]), 1) << why << " channel " << i;
}

TEST(ColorAdjustEngine, SaturationEnds) {
  const ColorAdjustEngine e;
  const struct {
    Rgb in, full;
    int grey;  // truncate(l * 255)
  } cases[] = {
      {{200, 100, 50}, {250, 83, 0}, 125},
      {{30, 160, 90}, {0, 190, 87}, 95},
      {{10, 20, 240}, {0, 10, 250}, 125},
      {{255, 0, 128}, {255, 0, 128}, 127},
  };
  for (const auto& c : cases) {
    ExpectNear(Hsl(e, c.in, 0, 0, 100, ColorAdjustEngine::kNoHue, 180), c.full, "saturation 100");
    const Rgb grey = Hsl(e, c.in, 0, 0, -100, ColorAdjustEngine::kNoHue, 180);
    EXPECT_EQ(grey, (Rgb{c.grey, c.grey, c.grey})) << "saturation -100 gives the grey of the lightness";
  }
}

TEST(ColorAdjustEngine, GreyKeepsThroughHueAndSaturationButNotLightness) {
  const ColorAdjustEngine e;
  for (int v : {0, 1, 77, 128, 254, 255}) {
    EXPECT_EQ(Hsl(e, {v, v, v}, 0, 0, 60, 1, 300, {180, 300, 180, 180, 180, 180, 180}), (Rgb{v, v, v}));
  }
  EXPECT_EQ(Hsl(e, {100, 100, 100}, 100, 0, 0, ColorAdjustEngine::kNoHue, 180), (Rgb{255, 255, 255}));
  EXPECT_EQ(Hsl(e, {100, 100, 100}, -100, 0, 0, ColorAdjustEngine::kNoHue, 180), (Rgb{0, 0, 0}));
  EXPECT_EQ(Hsl(e, {200, 30, 90}, 100, 0, 0, ColorAdjustEngine::kNoHue, 180), (Rgb{255, 255, 255}));
}

TEST(ColorAdjustEngine, OldContrastAtFullThresholdsAt128) {
  ColorAdjustEngine e;
  e.Init(1, 10);
  ASSERT_FALSE(e.IsRevisedColorModel());
  for (int v : {0, 60, 127, 128, 200, 255}) {
    const int want = v >= 128 ? 255 : 0;
    EXPECT_EQ(Hsl(e, {v, v, v}, 0, 100, 0, ColorAdjustEngine::kNoHue, 180), (Rgb{want, want, want})) << v;
  }
  // The revised curve keeps the ends and the middle.
  e.Init(2, 28);
  ASSERT_TRUE(e.IsRevisedColorModel());
  EXPECT_EQ(Hsl(e, {0, 255, 128}, 0, 100, 0, ColorAdjustEngine::kNoHue, 180)[0], 0);
  EXPECT_EQ(Hsl(e, {0, 255, 128}, 0, 100, 0, ColorAdjustEngine::kNoHue, 180)[1], 255);
}

TEST(ColorAdjustEngine, WhenHueShiftsApply) {
  const ColorAdjustEngine e;
  const Rgb c{200, 100, 50};
  const struct {
    int hueColour;
    float hue;
    std::array<float, 7> hues;
    Rgb want;
    const char* why;
  } cases[] = {
      // A master hue of 0 maps onto 180: no hue pass, and no conversion loss.
      {ColorAdjustEngine::kMasterHue, 180, {180, 180, 180, 180, 180, 180, 180}, c, "master 0 skips hue"},
      {ColorAdjustEngine::kNoHue, 300, {300, 360, 360, 360, 360, 360, 360}, c, "hueColour -1 disables hue"},
      // Red +60 degrees (360 on the hue scale) lands on yellow; green and blue lie beyond.
      {1, 360, {180, 360, 180, 180, 180, 180, 180}, {255, 255, 0}, "red onto yellow"},
  };
  for (const auto& k : cases) {
    const Rgb in = k.want == c ? c : Rgb{255, 0, 0};
    ExpectNear(Hsl(e, in, 0, 0, 0, k.hueColour, k.hue, k.hues), k.want, k.why);
  }
  const std::array<float, 7> redShift{180, 360, 180, 180, 180, 180, 180};
  EXPECT_EQ(Hsl(e, {0, 255, 0}, 0, 0, 0, 1, 360, redShift), (Rgb{0, 255, 0})) << "green is not red's neighbour";
  EXPECT_EQ(Hsl(e, {0, 0, 255}, 0, 0, 0, 1, 360, redShift), (Rgb{0, 0, 255}));
  // The master hue turns every colour: +60 degrees (240 on the hue scale) makes green cyan.
  ExpectNear(Hsl(e, {0, 255, 0}, 0, 0, 0, 0, 240, {240, 180, 180, 180, 180, 180, 180}), {0, 255, 255}, "master +60");
}

TEST(ColorAdjustEngine, ShiftColorHueKeepsTheNeighbours) {
  const struct {
    int colour;
    float shift, in, out;
  } cases[] = {
      {2, 60, 120, 180},  {2, 60, 60, 60},   {2, 60, 180, 180}, {2, -60, 120, 60},
      {1, 60, 0, 60},     {1, 60, 300, 300}, {1, -60, 0, 300},  {6, 30, 60, 90},
      {0, 100, 300, 40},  {0, -100, 50, 310},
  };
  for (const auto& c : cases) {
    float h = c.in;
    ColorAdjustEngine::ShiftColorHue(c.colour, c.shift, h);
    EXPECT_NEAR(h, c.out, 1e-3) << "colour " << c.colour << " shift " << c.shift << " from " << c.in;
  }
}

TEST(ColorAdjustEngine, Levels) {
  const ColorAdjustEngine e;
  const struct {
    int r, g, b;
    Rgb want;
  } cases[] = {
      {-100, 0, 0, {0, 100, 200}},  {100, 0, 0, {255, 100, 200}},      {0, -101, 0, {50, 100, 200}},
      {0, 0, -100, {50, 100, 0}},   {0, 100, -101, {50, 255, 200}},
  };
  for (const auto& c : cases) {
    BYTE t[3] = {200, 100, 50};
    e.AdjustRgbLevels(c.r, c.g, c.b, 1, t, 3);
    EXPECT_EQ((Rgb{t[2], t[1], t[0]}), c.want) << c.r << " " << c.g << " " << c.b;
  }
  // A middle level bends the curve and keeps the ends.
  BYTE ends[6] = {0, 0, 0, 255, 255, 255};
  e.AdjustRgbLevels(50, -50, 30, 2, ends, 3);
  EXPECT_EQ(ends[0], 0);
  EXPECT_EQ(ends[3], 255);
  EXPECT_EQ(ends[2], 0);
}

TEST(ColorAdjustEngine, RoundTripLosesAtMostOne) {
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 51)
      for (int b = 0; b < 256; b += 85) {
        float h, s, l;
        ColorAdjustEngine::RgbToHsl(BYTE(r), BYTE(g), BYTE(b), h, s, l);
        BYTE rr, gg, bb;
        ColorAdjustEngine::HslToRgb(h, s, l, rr, gg, bb);
        EXPECT_LE(std::abs(rr - r), 1);
        EXPECT_LE(std::abs(gg - g), 1);
        EXPECT_LE(std::abs(bb - b), 1);
      }
}

TEST(ColorAdjustEngine, RowsAreWalkedByTheirStride) {
  // Two rows of one pixel each, padded to four bytes: the padding is not a colour.
  BYTE rows[8] = {10, 20, 30, 0xAA, 40, 50, 60, 0xBB};
  const ColorAdjustEngine e;
  e.AdjustRgbLevels(-100, -100, -100, TripletRun{rows, 1, 3, 2, 4});
  EXPECT_EQ(rows[0] | rows[1] | rows[2] | rows[4] | rows[5] | rows[6], 0);
  EXPECT_EQ(rows[3], 0xAA);
  EXPECT_EQ(rows[7], 0xBB);
}

}  // namespace
