/*
 * Adjusts 8-bit blue, green, red triplets in place, using lookup tables wherever a channel can be
 * treated alone. AdjustHsl first folds lightness, contrast and rounding into one table, then takes
 * a triplet through HSL only when hue or saturation is active, and applies the table last.
 * AdjustRgbLevels builds one table per active channel. The model family set by Init matters here
 * only to contrast, its scale and its curve.
 */
#include "ColorAdjustEngine.h"

#include <algorithm>
#include <cmath>

namespace {

int Truncate(float v) { return static_cast<int>(v); }
BYTE LowByte(int v) { return static_cast<BYTE>(v & 0xFF); }
bool LevelActive(int level) { return level != 0 && level != ColorAdjustEngine::kLevelOff; }

}  // namespace

void ColorAdjustEngine::MapRange(float fromLow, float fromHigh, float toLow, float toHigh, float& value) {
  const float k = (toHigh - toLow) / (fromHigh - fromLow);
  value = k * value + (toLow - fromLow * k);
}

void ColorAdjustEngine::RgbToHsl(BYTE r, BYTE g, BYTE b, float& h, float& s, float& l) {
  const int mx = std::max({r, g, b});
  const int mn = std::min({r, g, b});
  const float delta = static_cast<float>(mx - mn);
  const float sum = static_cast<float>(mx + mn);
  l = sum / 510.0f;
  if (mx == mn) {
    s = 0.0f;
    h = -1.0f;
    return;
  }
  // The grey return above keeps both divisors from zero: black would give sum 0, white 510 - sum =
  // 0.
  s = l < 0.5f ? delta / sum : delta / (510.0f - sum);
  if (r == mx)
    h = static_cast<float>(g - b) / delta;
  else if (g == mx)
    h = static_cast<float>(b - r) / delta + 2.0f;
  else
    h = static_cast<float>(r - g) / delta + 4.0f;
  h *= 60.0f;
  if (h < 0.0f) h += 360.0f;
}

// t is in turns and is wrapped once, which is enough for a hue of 0..360 moved by a third of a
// turn. The result rises from m1 over the first sixth, holds m2 to one half, falls back until two
// thirds and then stays at m1.
float ColorAdjustEngine::HueToRgb(float m1, float m2, float t) {
  if (t < 0.0f) t += 1.0f;
  if (t > 1.0f) t -= 1.0f;
  if (6.0f * t < 1.0f) return m1 + (m2 - m1) * 6.0f * t;
  if (2.0f * t < 1.0f) return m2;
  if (3.0f * t < 2.0f) return m1 + (m2 - m1) * (4.0f - 6.0f * t);
  return m1;
}

void ColorAdjustEngine::HslToRgb(float h, float s, float l, BYTE& r, BYTE& g, BYTE& b) {
  l = std::clamp(l, 0.0f, 1.0f);
  if (s > 1.0f) s = 1.0f;
  if (s <= 0.0f || h < 0.0f) {
    r = g = b = LowByte(Truncate(l * 255.0f));
    return;
  }
  const float m2 = l < 0.5f ? (s + 1.0f) * l : l + s - l * s;
  const float m1 = 2.0f * l - m2;
  const float t = h / 360.0f;
  constexpr float kThird = 0.33333334f;
  r = LowByte(Truncate(HueToRgb(m1, m2, t + kThird) * 255.0f));
  g = LowByte(Truncate(HueToRgb(m1, m2, t) * 255.0f));
  b = LowByte(Truncate(HueToRgb(m1, m2, t - kThird) * 255.0f));
}

// Level 50 turns x = 0.25 into its square root, 0.5; level -50 multiplies x by log10(5.5), about
// 0.74. Callers filter out -101 with LevelActive first, because log10(0.91) is negative. The small
// term can lift a full value a hair above scale; truncation or the saturation cap in HslToRgb
// removes that.
void ColorAdjustEngine::ApplyLevelCurve(int level, float scale, float& value) {
  if (level == 100) {
    value = scale;
    return;
  }
  if (level == -100) {
    value = 0.0f;
    return;
  }
  const float x = value / scale;
  const float k = static_cast<float>(level) / 100.0f;
  const float r = k < 0.0f ? std::log10(9.0f * k + 10.0f) * x : std::pow(x + 0.000001f, 1.0f - k);
  value = scale * r;
}

void ColorAdjustEngine::ApplyLightness(int level, float scale, float& value) {
  if (level == 100) {
    value = scale;
    return;
  }
  if (level == -100) {
    value = 0.0f;
    return;
  }
  const float x = value / scale;
  const float k = static_cast<float>(level) / 100.0f;
  float r = k < 0.0f ? (k + 1.0f) * x : (1.0f - k) * x + k;
  if (r > 1.0f) r = 1.0f;
  value = scale * r;
}

// The revised curve leaves 0, 0.5 and 1 where they are and bends the values between. The other one
// stretches h..1-h over the full range: a = 0.5 gives h = 0.25, so 0.6 becomes 0.7. A negative a
// narrows the range instead, -0.5 giving 0.25..0.75.
void ColorAdjustEngine::ApplyContrast(float a, float scale, float& value) const {
  float x = value / scale;
  if (IsRevisedColorModel()) {
    x = x < 0.5f ? x + a * x * (x - 0.5f) : x + a * (x - 0.5f) * (1.0f - x);
  } else {
    const float h = a / 2.0f;
    if (a >= 1.0f)
      x = x >= 0.5f ? 1.0f : 0.0f;
    else if (a > 0.0f)
      x = x > 1.0f - h ? 1.0f : (x > h ? (x - h) / (1.0f - a) : 0.0f);
    else
      x = (a + 1.0f) * x - h;
  }
  value = scale * x;
}

float ColorAdjustEngine::WrapHue(float h) {
  if (h >= 360.0f) h -= 360.0f;
  if (h < 0.0f) h += 360.0f;
  return h;
}

// A colour's centre moves by the full shift while the edges 60 degrees away stay fixed, so
// neighbouring hues stretch or squeeze without a jump. Green shifted by 30 takes 120 to 150, 150
// to 165 and 90 to 105.
void ColorAdjustEngine::ShiftColorHue(int colour, float shift, float& h) {
  const float d = shift / 60.0f;
  if (colour == 0) {
    h = WrapHue(h + shift);
    return;
  }
  if (colour == 1) {  // red sits on the 0/360 seam
    if (!(h < 60.0f || 360.0f - h < 60.0f)) return;
    // Hues just above 0 are lifted by a turn so that both sides of red form one line from 300 to
    // 420. With shift 30, 350 becomes 375 and wraps to 15.
    h = WrapHue(h < 180.0f ? (1.0f - d) * (h + 360.0f) + 420.0f * d : (1.0f + d) * h - 300.0f * d);
    return;
  }
  static constexpr float kCentre[7] = {0, 0, 120, 240, 180, 300, 60};
  if (colour < 0 || colour > 6) return;
  const float c = kCentre[colour];
  if (std::fabs(h - c) >= 60.0f) return;
  h = h > c ? h * (1.0f - d) + (c + 60.0f) * d : h * (1.0f + d) - (c - 60.0f) * d;
}

// Each step sees the hue left by the one before, so the order affects the result. The colours go
// round the circle from red; the master comes last, since the colour windows are placed for
// unrotated hues.
void ColorAdjustEngine::ShiftHues(const float shifts[7], const bool enabled[7], float& h) {
  static constexpr int kOrder[7] = {1, 6, 2, 4, 3, 5, 0};
  for (int c : kOrder)
    if (enabled[c]) ShiftColorHue(c, shifts[c], h);
}

void ColorAdjustEngine::LevelTable(int level, BYTE table[256]) {
  for (int i = 0; i < 256; ++i) {
    float v = static_cast<float>(i);
    ApplyLevelCurve(level, 255.0f, v);
    table[i] = LowByte(Truncate(v));
  }
}

void ColorAdjustEngine::AdjustHsl(int lightness, int contrast, int saturation, int hueColour, float hue,
                                  const float hueValues[7], const TripletRun& run) const {
  const bool doLightness = LevelActive(lightness);
  const bool doContrast = LevelActive(contrast);
  const bool doSaturation = LevelActive(saturation);
  // hue and hueColour only switch the hue step on or off; the amounts come from hueValues. A hue
  // that rounds to 180 leaves the step off whatever hueValues holds.
  const bool doHue = hue > -1.0f && hueColour != kNoHue && Truncate(hue + 0.5f) != 180;

  // Lightness, contrast and the final rounding act on each channel alone: one table for all.
  BYTE contrastTable[256];
  for (int i = 0; i < 256; ++i) contrastTable[i] = static_cast<BYTE>(i);
  if (doContrast) {
    const float a = IsRevisedColorModel() ? static_cast<float>(contrast) * 384.0f / 25500.0f
                                          : static_cast<float>(contrast) / 100.0f;
    for (int i = 0; i < 256; ++i) {
      float v = static_cast<float>(i);
      ApplyContrast(a, 255.0f, v);
      contrastTable[i] = LowByte(Truncate(std::clamp(v, 0.0f, 255.0f)));
    }
  }
  BYTE channelTable[256];
  for (int i = 0; i < 256; ++i) {
    float v = static_cast<float>(i);
    if (doLightness) ApplyLightness(lightness, 255.0f, v);
    // Lightness is truncated to index the contrast table, so the rounding below matters only when
    // lightness runs alone. Lightness 20 makes 131.8 of 101: that ends as 132, or looks up entry
    // 131 when contrast is on.
    if (doContrast) v = contrastTable[std::clamp(Truncate(v), 0, 255)];
    channelTable[i] = LowByte(Truncate(v + 0.5f));
  }

  float shifts[7] = {};
  bool enabled[7] = {};
  if (doHue) {
    shifts[0] = hueValues[0] - 180.0f;
    enabled[0] = hueValues[0] > -0.5f;
    for (int i = 1; i < 7; ++i) {
      // A third of the offset limits a colour to 60 degrees either way, as 360 gives (360 - 180) /
      // 3 = 60, so its centre reaches the next colour's centre at most.
      shifts[i] = (hueValues[i] - 180.0f) / 3.0f;
      enabled[i] = hueValues[i] > -0.5f;
    }
  }
  const bool toHsl = doHue || doSaturation;
  run.ForEach([&](BYTE* p) {
    if (toHsl) {
      float h, s, l;
      RgbToHsl(p[2], p[1], p[0], h, s, l);
      // Greys have no hue to shift and skip the round trip, reaching the channel table with their
      // bytes unchanged.
      if (h >= 0.0f) {
        if (doHue) ShiftHues(shifts, enabled, h);
        if (doSaturation) ApplyLevelCurve(saturation, 1.0f, s);
        HslToRgb(h, s, l, p[2], p[1], p[0]);
      }
    }
    p[0] = channelTable[p[0]];
    p[1] = channelTable[p[1]];
    p[2] = channelTable[p[2]];
  });
}

void ColorAdjustEngine::AdjustRgbLevels(int red, int green, int blue, const TripletRun& run) const {
  const int levels[3] = {red, green, blue};
  // Red is the last byte of a triplet, so the levels map to offsets 2, 1, 0. A level of 50 turns
  // byte 64 into 127, truncated from 127.75.
  const int offsets[3] = {2, 1, 0};
  for (int c = 0; c < 3; ++c) {
    if (!LevelActive(levels[c])) continue;
    BYTE table[256];
    LevelTable(levels[c], table);
    const int at = offsets[c];
    run.ForEach([&](BYTE* p) { p[at] = table[p[at]]; });
  }
}
