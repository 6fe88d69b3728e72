// The preview's choices and arithmetic: which picture, the engine's arguments, the grey
// table, the placement in the frame, and the adjustment of a bitmap's table or pixels.
#include <gtest/gtest.h>

#include <vector>

#include "PreviewRender.h"
#include "platform/gdi.h"

using namespace coloradj;

namespace {

// A number outside 0 to 2 falls back to a fixed picture: that of number 2 without synk, that of
// number 0 with it.
TEST(PreviewRender, PictureByNumber) {
  const struct {
    int number;
    bool synk;
    WORD id;
  } cases[] = {{0, false, 2585}, {1, false, 2584}, {2, false, 2583}, {5, false, 2583}, {-1, false, 2583},
               {0, true, 401},   {1, true, 402},   {2, true, 403},   {5, true, 401}};
  for (const auto& c : cases) EXPECT_EQ(PreviewPictureId(c.number, c.synk), c.id) << c.number << " " << c.synk;
}

// The six colour values all differ, so a hue that lands in the wrong engine slot shows up in the
// comparisons. Slots 6, 7 and 8 hold lightness, contrast and saturation, which the engine takes
// ten times as large.
PreviewSettings Hsl(int channel) {
  PreviewSettings s;
  s.mode = 3;
  s.channel = channel;
  s.colorSynk = true;
  s.values.masterHue = 90;
  for (int i = 0; i < 6; ++i) s.values.values[i] = static_cast<float>(i + 1);  // red 1 ... magenta 6
  s.values.values[6] = 5;
  s.values.values[7] = -2.5f;
  s.values.values[8] = -3.33f;
  return s;
}

TEST(PreviewRender, EngineArgumentsOfAnOlderModel) {
  // Yellow (channel 2) alone reaches the engine, as colour 6 on the hue scale.
  const EngineHslArgs a = MakeEngineHslArgs(Hsl(2), false);
  EXPECT_EQ(a.lightness, 50);
  EXPECT_EQ(a.contrast, -25) << "rounded half away from zero";
  EXPECT_EQ(a.saturation, -33) << "truncated without rounding";
  EXPECT_EQ(a.hueColour, 6);
  EXPECT_FLOAT_EQ(a.hue, 216);  // 2 on -10..10 is 216 on 0..360
  // 180 is the neutral hue. Only the last slot, yellow, departs from it, and the master hue of 90
  // is left out because a colour channel is chosen.
  const float rest[7] = {180, 180, 180, 180, 180, 180, 216};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(a.hueValues[i], rest[i]) << i;

  const EngineHslArgs m = MakeEngineHslArgs(Hsl(0), false);
  EXPECT_EQ(m.hueColour, 0);
  // The master hue is in degrees already and is only moved to the engine's scale: 180 + 90 = 270.
  EXPECT_FLOAT_EQ(m.hue, 270);
  EXPECT_FLOAT_EQ(m.hueValues[0], 270);
  EXPECT_FLOAT_EQ(m.hueValues[3], 180);
}

TEST(PreviewRender, EngineArgumentsOfARevisedModel) {
  const EngineHslArgs a = MakeEngineHslArgs(Hsl(2), true);
  // Engine order master, red, green, blue, cyan, magenta, yellow: all six colour hues.
  const float want[7] = {180, 198, 234, 270, 252, 288, 216};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(a.hueValues[i], want[i]) << i;
  EXPECT_EQ(a.hueColour, 1) << "the first non-zero colour in engine order";
  // The master hue is still 90 here, yet it does not count as a hue while a colour channel is
  // chosen.
  PreviewSettings none = Hsl(3);
  for (int i = 0; i < 6; ++i) none.values.values[i] = 0;
  EXPECT_EQ(MakeEngineHslArgs(none, true).hueColour, ColorAdjustEngine::kNoHue);
  const EngineHslArgs m = MakeEngineHslArgs(Hsl(0), true);
  EXPECT_EQ(m.hueColour, 0);
  EXPECT_FLOAT_EQ(m.hueValues[1], 180) << "the colour hues are not passed with the master channel";
}

TEST(PreviewRender, GreyTable) {
  std::vector<RGBQUAD> table(256);
  for (int i = 0; i < 256; ++i) table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
  std::vector<RGBQUAD> same = table;
  AdjustGreyTable(same.data(), 256, 0, 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(same[i].rgbRed, i) << "contrast 0 and lightness 0 change nothing";

  std::vector<RGBQUAD> steep = table;
  // Contrast 100 doubles the distance from 128 and clamps the result: 100 becomes 128 - 2 * 28 =
  // 72, 191 becomes 128 + 2 * 63 = 254, and 192 would reach 256 and stops at 255.
  AdjustGreyTable(steep.data(), 256, 100, 0);
  const struct {
    int in, out;
  } cases[] = {{0, 0}, {63, 0}, {64, 0}, {100, 72}, {128, 128}, {191, 254}, {192, 255}, {255, 255}};
  for (const auto& c : cases) EXPECT_EQ(steep[c.in].rgbGreen, c.out) << c.in;

  std::vector<RGBQUAD> flat = table;
  AdjustGreyTable(flat.data(), 256, -100, 100);
  EXPECT_EQ(flat[0].rgbBlue, 127);  // 63.75 + 63.75 + 0.5
  EXPECT_EQ(flat[255].rgbBlue, 255);
}

TEST(PreviewRender, PlacementInTheFrame) {
  const struct {
    int frame, picture;
    Placement halved, shifted;
  } cases[] = {
      {228, 233, {0, 2}, {0, 3}},  // 5 wider: 2 + 3 columns lost, or 3 + 2
      {240, 228, {6, 0}, {6, 0}},
      {241, 228, {6, 0}, {6, 0}},
      {228, 228, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    // A smaller picture gets an offset in the frame, a larger one a first source column; the other
    // member stays 0. For 228 - 233 = -5, halving toward zero gives 2 and rounding down gives 3. A
    // spare pixel of a positive gap, as in 241 - 228 = 13, does not change the offset of 6.
    const Placement h = PlaceHalved(c.frame, c.picture), s = PlaceShifted(c.frame, c.picture);
    EXPECT_EQ(h.offset, c.halved.offset);
    EXPECT_EQ(h.source, c.halved.source) << c.frame << " " << c.picture;
    EXPECT_EQ(s.offset, c.shifted.offset);
    EXPECT_EQ(s.source, c.shifted.source) << c.frame << " " << c.picture;
  }
}

TEST(PreviewRender, StoredValuesOutOfRangeAreTamed) {
  COLOR_ADJUST_VALUES v{};
  v.masterHue = 100000;
  v.values[0] = std::numeric_limits<float>::quiet_NaN();
  v.values[6] = 1e30f;
  v.values[9] = -std::numeric_limits<float>::infinity();
  // Finite values are clamped to the nearer end of their range, but NaN and infinity become the
  // neutral 0: minus infinity does not end up as -10.
  const COLOR_ADJUST_VALUES t = SanitizedValues(v);
  EXPECT_EQ(t.masterHue, 180);
  EXPECT_EQ(t.values[0], 0.0f);
  EXPECT_EQ(t.values[6], 10.0f);
  EXPECT_EQ(t.values[9], 0.0f);
  // And such values run without harm on both paths.
  for (bool synk : {false, true}) {
    PreviewSettings s;
    s.colorSynk = synk;
    // The raw values go in, not the tamed copy, so AdjustTriplets itself has to cope with them.
    s.values = v;
    BYTE t3[3] = {1, 2, 3};
    EXPECT_TRUE(AdjustTriplets(s, TripletRun::Table(t3, 1, 3)));
    s.mode = 2;
    EXPECT_FALSE(AdjustTriplets(s, TripletRun::Table(t3, 1, 3))) << "no adjustment in another mode";
  }
}

TEST(PreviewRender, LevelsOnBothPaths) {
  // Cyan-red at -10: the engine empties red; the HLS adjuster bends it through its midpoint
  // 0.25 (0.25 + 0.75 * 2 * (200 / 255 - 0.5) = 0.6765, 173 rounded). A row wider than one
  // chunk of the HLS path.
  const int n = 5000;
  std::vector<BYTE> pixels(static_cast<size_t>(n) * 3, 200);
  for (bool synk : {false, true}) {
    const int red = synk ? 0 : 173;
    // The adjustment works in place, so each path needs a fresh copy.
    std::vector<BYTE> p = pixels;
    PreviewSettings s;
    s.mode = 1;
    s.colorSynk = synk;
    s.values.values[9] = -10;
    ASSERT_TRUE(AdjustTriplets(s, TripletRun{p.data(), n, 3, 1, 0}));
    for (int i = 0; i < n; ++i) {
      // The bytes of a pixel run blue, green, red, which puts red at offset 2. ASSERT stops at the
      // first wrong pixel instead of reporting thousands.
      ASSERT_EQ(p[i * 3 + 2], red) << synk << " " << i;
      ASSERT_EQ(p[i * 3 + 1], 200) << synk << " " << i;
    }
  }
}

TEST(PreviewRender, BitmapTableAndPixelsAreAdjusted) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  PreviewSettings s;
  s.mode = 1;
  s.colorSynk = true;
  s.values.values[11] = 10;  // yellow-blue: blue full
  for (int bits : {8, 24}) {
    // BITMAPINFO declares room for one colour only; an 8-bit bitmap needs the whole table of 256
    // behind the header.
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[256];
    } bmi{};
    // The negative height makes the rows run top down.
    bmi.h = {sizeof(BITMAPINFOHEADER), 3, -2, 1, WORD(bits), BI_RGB, 0, 0, 0, bits == 8 ? 256u : 0u, 0};
    for (int i = 0; i < 256; ++i) bmi.c[i] = {10, 20, 30, 0};
    void* data = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &data, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    // DIB rows are padded to four bytes: 3 pixels take 3 bytes at 8 bits, padded to 4, and 9 bytes
    // at 24 bits, padded to 12.
    const int stride = bits == 8 ? 4 : 12;
    auto* b = static_cast<BYTE*>(data);
    for (int i = 0; i < stride * 2; ++i) b[i] = bits == 8 ? 0 : 10;
    // The bitmap has to be selected while its colour table is reached through the DC, and GetPixel
    // below reads through the DC too.
    HGDIOBJ old = SelectObject(dc, bmp);
    ASSERT_TRUE(AdjustPreviewBitmap(dc, PreviewBitmap{bmp, 3, 2, bits}, s)) << bits;
    // At 8 bits every pixel is index 0, so the colour comes from the adjusted table entry (blue
    // 10, green 20, red 30). At 24 bits the pixel bytes themselves, all 10, are adjusted.
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(bits == 8 ? 30 : 10, bits == 8 ? 20 : 10, 255)) << bits;
    // A bitmap must leave the DC before DeleteObject can free it.
    SelectObject(dc, old);
    DeleteObject(bmp);
  }
  DeleteDC(dc);
}

}  // namespace
