// HlsAdjuster: the colour arithmetic of the adjustment previews on models without the
// "ColorSynk" feature. It works on colours as float triplets 0..1, either in HLS form (master
// hue or colour hues, lightness, contrast, saturation) or channel by channel (the three balance
// levels). Hue, lightness and contrast become knots of piecewise-linear curves, rebuilt from
// the parameters before a pass.
//
// Hue is counted in sextants: 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta, 6 red again.
// Hue knot j holds the output hue for the input hue j / 5 - 1 (-1.0 to 6.8 in steps of 0.2); the
// colour k (0 red ... 5 magenta) sits at knot 5k + 5.
//
// A pass: Prepare (which resets every parameter), the flags and setters of what applies, then
// ApplyHls or ApplyLevels, then Free. Nothing survives from one pass to the next.
#pragma once

#include <vector>

#include "platform/types.h"

class HlsAdjuster {
 public:
  enum Flag : DWORD {
    kMasterHue = 0x1,
    kRedHue = 0x2,  // then yellow 0x4, green 0x8, cyan 0x10, blue 0x20, magenta 0x40
    kLightness = 0x80,
    kContrast = 0x100,
    kSaturation = 0x200,
    kRedLevel = 0x400,
    kGreenLevel = 0x800,
    kBlueLevel = 0x1000,
  };
  static constexpr DWORD ColorHueFlag(int index) { return kRedHue << index; }

  // Copies count triplets (converted to HLS when toHls); false when memory is short, and the
  // pass then does nothing.
  bool Prepare(const float* colours, int count, bool toHls);
  void Free();
  void Reset();

  void SetFlags(DWORD bits) { flags_ |= bits; }
  DWORD Flags() const { return flags_; }
  // Each answers 0, or -1 for a value out of range (nothing changes).
  int SetMasterHue(int degrees);
  int SetColorHue(int index, float value);  // 0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta
  int SetLightness(float value);
  int SetContrast(float value);
  int SetSaturation(float value);
  int SetLevel(int channel, float value);  // 0 red, 1 green, 2 blue

  // The passes write RGB 0..1 into colours (count triplets at most the prepared count).
  void ApplyHls(float* colours, int count) const;
  void ApplyLevels(float* colours, int count) const;

  // ---- the curves ----
  static float MidCurve(float m, float x);
  static void RgbToHls(float r, float g, float b, float& h, float& l, float& s);
  static void HlsToRgb(float h, float l, float s, float& r, float& g, float& b);
  float LookupHue(float h) const;
  float ShiftMasterHue(float h) const;
  float LookupLightness(float l) const;

  float HueKnot(int j) const { return hueKnots_[j]; }
  float LightnessKnot(int j) const { return lightnessKnots_[j]; }
  float ContrastKnot() const { return contrastKnot_; }
  float LightnessMid() const { return lightnessMid_; }
  float SaturationMid() const { return saturationMid_; }
  float LevelMid(int channel) const { return levelMid_[channel]; }
  float HueShift() const { return hueShift_; }
  int Count() const { return count_; }

 private:
  void BuildLightnessKnots();
  void BuildColorHueKnots(int k);

  std::vector<float> input_;
  std::vector<float> output_;
  int count_ = 0;
  DWORD flags_ = 0;
  int masterHue_ = 0;
  float colourHue_[6] = {};
  float lightness_ = 0, contrast_ = 0, saturation_ = 0;
  float level_[3] = {};
  float hueShift_ = 0;
  float lightnessMid_ = 0.5f;
  float contrastKnot_ = 0.25f;
  float saturationMid_ = 0.5f;
  float levelMid_[3] = {0.5f, 0.5f, 0.5f};
  float lightnessKnots_[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  float hueKnots_[40] = {};
};
