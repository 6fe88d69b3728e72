/*
 * Adjusts float colour triples, either as hue, lightness and saturation or as separate red, green
 * and blue levels. Prepare stores a working copy, the setters turn their values into knots and
 * midpoints, and the Apply methods map the stored copy into the caller's array. Prepare resets the
 * settings and flags_, so both must be set after it. ApplyHls expects a copy prepared with toHls,
 * ApplyLevels one without. The stored copy is not changed by applying, so new settings start again
 * from the same colours.
 */
#include "HlsAdjuster.h"

#include <algorithm>
#include <new>

namespace {

bool InLevelRange(float v) { return v >= -10.0f && v <= 10.0f; }

// Hue runs from 0 to 6, one unit per 60 degrees. A single step suffices for values less than one
// turn outside.
float WrapSextants(float h) {
  if (h < 0.0f) return h + 6.0f;
  if (h >= 6.0f) return h - 6.0f;
  return h;
}

}  // namespace

bool HlsAdjuster::Prepare(const float* colours, int count, bool toHls) {
  Reset();
  flags_ = 0;
  Free();
  if (colours == nullptr || count <= 0) return false;
  try {
    input_.assign(colours, colours + static_cast<size_t>(count) * 3);
    if (toHls)
      for (size_t i = 0; i < input_.size(); i += 3) {
        float h, l, s;
        RgbToHls(input_[i], input_[i + 1], input_[i + 2], h, l, s);
        input_[i] = h;
        input_[i + 1] = l;
        input_[i + 2] = s;
      }
    output_ = input_;
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  count_ = count;
  return true;
}

void HlsAdjuster::Free() {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<float>().swap(input_);
  std::vector<float>().swap(output_);
  count_ = 0;
}

void HlsAdjuster::Reset() {
  masterHue_ = 0;
  std::fill(std::begin(colourHue_), std::end(colourHue_), 0.0f);
  lightness_ = contrast_ = saturation_ = 0.0f;
  std::fill(std::begin(level_), std::end(level_), 0.0f);
  hueShift_ = 0.0f;
  lightnessMid_ = 0.5f;
  contrastKnot_ = 0.25f;
  saturationMid_ = 0.5f;
  std::fill(std::begin(levelMid_), std::end(levelMid_), 0.5f);
  BuildLightnessKnots();
  // The 40 knots stand for hues -1 to 6.8 in steps of 0.2 and start as the identity. The overlap
  // at both ends lets a lookup near red interpolate without wrapping.
  for (int j = 0; j < 40; ++j) hueKnots_[j] = static_cast<float>(j - 5) * 0.2f;
}

int HlsAdjuster::SetMasterHue(int degrees) {
  if (degrees < -180 || degrees > 180) return -1;
  masterHue_ = degrees;
  hueShift_ = static_cast<float>(degrees) * 0.016666668f;
  return 0;
}

// The index counts sextants from red, so 1 is yellow and 2 green. A value of 10 moves the colour a
// whole sextant, onto its neighbour's rest position. Rejected input leaves the earlier setting in
// force.
int HlsAdjuster::SetColorHue(int index, float value) {
  if (index < 0 || index > 5 || !InLevelRange(value)) return -1;
  colourHue_[index] = value;
  BuildColorHueKnots(index);
  return 0;
}

int HlsAdjuster::SetLightness(float value) {
  if (!InLevelRange(value)) return -1;
  lightness_ = value;
  lightnessMid_ = 0.5f + 0.025f * value;
  BuildLightnessKnots();
  return 0;
}

int HlsAdjuster::SetContrast(float value) {
  if (!InLevelRange(value)) return -1;
  contrast_ = value;
  // The lower knot runs from 0.4 at -10 to 0.1 at 10, so it never crosses the middle.
  contrastKnot_ = 0.25f - 0.015f * value;
  BuildLightnessKnots();
  return 0;
}

int HlsAdjuster::SetSaturation(float value) {
  if (!InLevelRange(value)) return -1;
  saturation_ = value;
  saturationMid_ = 0.5f + 0.025f * value;
  return 0;
}

int HlsAdjuster::SetLevel(int channel, float value) {
  if (channel < 0 || channel > 2 || !InLevelRange(value)) return -1;
  level_[channel] = value;
  levelMid_[channel] = 0.5f + 0.025f * value;
  return 0;
}

// Two straight lines through (0, 0), (0.5, m) and (1, 1). With m = 0.75, 0.25 becomes 0.375 and
// 0.75 becomes 0.875.
float HlsAdjuster::MidCurve(float m, float x) {
  return x < 0.5f ? x * 2.0f * m : m + (1.0f - m) * 2.0f * (x - 0.5f);
}

// Rebuilds from the rest positions each time, so the order of SetLightness and SetContrast does
// not matter. Contrast spreads the knots first, then lightness bends them: with both at 10, the
// inner knots go from 0.1, 0.5, 0.9 to 0.15, 0.75, 0.95.
void HlsAdjuster::BuildLightnessKnots() {
  const float rest[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  std::copy(std::begin(rest), std::end(rest), lightnessKnots_);
  if (contrastKnot_ != 0.25f) {
    lightnessKnots_[1] = contrastKnot_;
    lightnessKnots_[3] = 1.0f - contrastKnot_;
  }
  if (lightnessMid_ != 0.5f)
    for (int j = 1; j <= 3; ++j) lightnessKnots_[j] = MidCurve(lightnessMid_, lightnessKnots_[j]);
}

// a, p and n are the moved centres of this colour and its two neighbours on the knot scale, and
// the four knots on each side are spaced evenly between them. Yellow (k = 1) at 5 puts knot 10 at
// 1.5, knots 11-14 at 1.6 to 1.9 and knots 9-6 at 1.2 down to 0.3.
void HlsAdjuster::BuildColorHueKnots(int k) {
  const auto v = [&](int c) { return colourHue_[(c + 6) % 6] / 10.0f; };
  const auto hueOf = [](float x) { return x / 5.0f - 1.0f; };
  const float a = 5.0f * (static_cast<float>(k) + 1.0f + v(k));
  const float p = 5.0f * (static_cast<float>(k) + v(k - 1));
  const float n = 5.0f * (static_cast<float>(k) + 2.0f + v(k + 1));
  const int at = 5 * k + 5;
  hueKnots_[at] = hueOf(a);
  for (int h = 1; h <= 4; ++h) {
    hueKnots_[at - h] = hueOf(a - (a - p) * static_cast<float>(h) / 5.0f);
    hueKnots_[at + h] = hueOf(a + (n - a) * static_cast<float>(h) / 5.0f);
  }
  // The knots on both sides of the red seam agree.
  if (k == 0)
    for (int j = 0; j < 10; ++j) hueKnots_[30 + j] = hueKnots_[j] + 6.0f;
  // Hue 5 is knot 30 and, as -1, also knot 0, so the lower copy must follow.
  if (k == 5)
    for (int j = 0; j < 5; ++j) hueKnots_[j] = hueKnots_[30 + j] - 6.0f;
}

float HlsAdjuster::LookupHue(float h) const {
  const float x = std::clamp((h + 1.0f) * 5.0f, 0.0f, 39.0f);
  // Stopping at 38 keeps i + 1 inside the table; x = 39 then gives f = 1 and reads the last knot.
  const int i = std::min(static_cast<int>(x), 38);
  const float f = x - static_cast<float>(i);
  const float r = f == 0.0f ? hueKnots_[i] : (1.0f - f) * hueKnots_[i] + f * hueKnots_[i + 1];
  return WrapSextants(r);
}

float HlsAdjuster::ShiftMasterHue(float h) const { return WrapSextants(h + hueShift_); }

float HlsAdjuster::LookupLightness(float l) const {
  const float x = std::clamp(l, 0.0f, 1.0f) * 4.0f;
  const int i = std::min(static_cast<int>(x), 3);
  const float f = x - static_cast<float>(i);
  return f == 0.0f ? lightnessKnots_[i] : (1.0f - f) * lightnessKnots_[i] + f * lightnessKnots_[i + 1];
}

void HlsAdjuster::RgbToHls(float r, float g, float b, float& h, float& l, float& s) {
  const float mx = std::max({r, g, b});
  const float mn = std::min({r, g, b});
  const float d = mx - mn;
  // Nearly equal channels count as grey, which also avoids dividing by a tiny d. Hue is 0 here,
  // and the zero saturation is what marks the grey for HlsToRgb.
  if (d <= 0.001f) {
    h = 0.0f;
    l = mx;
    s = 0.0f;
    return;
  }
  l = (mx + mn) / 2.0f;
  s = l <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
  if (r == mx) {
    h = (g - b) / d;
    if (h < 0.0f) h += 6.0f;
  } else if (g == mx) {
    h = (b - r) / d + 2.0f;
  } else {
    h = (r - g) / d + 4.0f;
  }
}

void HlsAdjuster::HlsToRgb(float h, float l, float s, float& r, float& g, float& b) {
  if (s == 0.0f) {
    r = g = b = l;
    return;
  }
  float hi, lo;
  if (l > 0.5f) {
    hi = l + (1.0f - l) * s;
    lo = l - (1.0f - l) * s;
  } else {
    hi = l * (1.0f + s);
    lo = l * (1.0f - s);
  }
  const float d = hi - lo;
  h = WrapSextants(h);
  // In each sextant one channel is hi, one lo and the third ramps between them. For h = 1.5, l =
  // 0.5, s = 1, red is 0.5, green 1 and blue 0.
  switch (std::clamp(static_cast<int>(h), 0, 5)) {
    case 0: r = hi, g = lo + h * d, b = lo; break;
    case 1: r = lo - d * (h - 2.0f), g = hi, b = lo; break;
    case 2: r = lo, g = hi, b = lo + d * (h - 2.0f); break;
    case 3: r = lo, g = lo - d * (h - 4.0f), b = hi; break;
    case 4: r = lo + d * (h - 4.0f), g = lo, b = hi; break;
    default: r = hi, g = lo, b = lo - d * (h - 6.0f); break;
  }
}

void HlsAdjuster::ApplyHls(float* colours, int count) const {
  if (colours == nullptr) return;
  const int n = std::min(count, count_);
  for (int i = 0; i < n; ++i) {
    const float* in = &output_[static_cast<size_t>(i) * 3];
    float h = in[0], l = in[1], s = in[2];
    const int sextant = std::clamp(static_cast<int>(in[0]), 0, 5);
    // A hue lies between two colour centres, so moving either one affects it; hence the test of
    // both flags.
    if ((flags_ & (ColorHueFlag(sextant) | ColorHueFlag((sextant + 1) % 6))) != 0) h = LookupHue(in[0]);
    // Starts from the stored hue, so with this flag set the master shift replaces the colour
    // lookup.
    if ((flags_ & kMasterHue) != 0) h = ShiftMasterHue(in[0]);
    // Lightness and contrast share one knot table, so either flag applies both settings.
    if ((flags_ & (kLightness | kContrast)) != 0) l = LookupLightness(in[1]);
    if ((flags_ & kSaturation) != 0) s = MidCurve(saturationMid_, in[2]);
    float* out = colours + static_cast<size_t>(i) * 3;
    HlsToRgb(h, l, s, out[0], out[1], out[2]);
  }
}

void HlsAdjuster::ApplyLevels(float* colours, int count) const {
  if (colours == nullptr) return;
  // Entries beyond the prepared count are left unwritten in the caller's array.
  const int n = std::min(count, count_);
  const DWORD bits[3] = {kRedLevel, kGreenLevel, kBlueLevel};
  for (int i = 0; i < n; ++i) {
    const float* in = &output_[static_cast<size_t>(i) * 3];
    float* out = colours + static_cast<size_t>(i) * 3;
    for (int c = 0; c < 3; ++c) out[c] = (flags_ & bits[c]) != 0 ? MidCurve(levelMid_[c], in[c]) : in[c];
  }
}
