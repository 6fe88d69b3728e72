// ColorAdjustEngine: the colour arithmetic of the adjustment previews on models that carry the
// "ColorSynk" feature. It adjusts 8-bit colours in place (blue, green, red): one pass for the
// HSL page (hues, saturation, lightness, contrast) and one for the colour-balance levels. It
// holds no picture; a preview makes one, initialises it with the model's family, runs one pass
// and throws it away.
//
// Scales: levels (lightness, contrast, saturation, balance) -100..100, 0 and -101 meaning no
// change; hues 0..360 with 180 meaning no shift; HSL hue in degrees (-1 for a grey), saturation
// and lightness 0..1. All arithmetic is single precision; a float becomes an integer by
// truncation toward zero.
#pragma once

#include "TripletRun.h"
#include "platform/types.h"

class ColorAdjustEngine {
 public:
  // hueColour of AdjustHsl: no hue shift, the master hue, or a colour 1-6 (red, green, blue,
  // cyan, magenta, yellow).
  static constexpr int kNoHue = -1, kMasterHue = 0;
  // The neutral value of every level and of every hue.
  static constexpr int kLevelOff = -101;
  static constexpr float kHueRest = 180.0f;

  void Init(LONG vendor, LONG groupId) {
    vendor_ = vendor;
    groupId_ = groupId;
  }
  void Clear() { vendor_ = groupId_ = 0; }
  LONG Vendor() const { return vendor_; }
  LONG GroupId() const { return groupId_; }
  // The later colour models: another contrast curve and scale, and all six colour hues at once.
  bool IsRevisedColorModel() const { return (vendor_ == 2 && groupId_ >= 28) || (vendor_ == 1 && groupId_ >= 33); }

  // value mapped linearly from fromLow..fromHigh onto toLow..toHigh, without clamping.
  static void MapRange(float fromLow, float fromHigh, float toLow, float toHigh, float& value);

  // hueValues: master, red, green, blue, cyan, magenta, yellow on the hue scale.
  void AdjustHsl(int lightness, int contrast, int saturation, int hueColour, float hue, const float hueValues[7],
                 const TripletRun& run) const;
  void AdjustHsl(int lightness, int contrast, int saturation, int hueColour, float hue, const float hueValues[7],
                 int count, BYTE* data, int stride) const {
    AdjustHsl(lightness, contrast, saturation, hueColour, hue, hueValues, TripletRun::Table(data, count, stride));
  }
  void AdjustRgbLevels(int red, int green, int blue, const TripletRun& run) const;
  void AdjustRgbLevels(int red, int green, int blue, int count, BYTE* data, int stride) const {
    AdjustRgbLevels(red, green, blue, TripletRun::Table(data, count, stride));
  }

  // ---- the steps of the passes ----
  static void RgbToHsl(BYTE r, BYTE g, BYTE b, float& h, float& s, float& l);
  static float HueToRgb(float m1, float m2, float t);
  static void HslToRgb(float h, float s, float l, BYTE& r, BYTE& g, BYTE& b);
  // Saturation (scale 1) and the balance levels (scale 255).
  static void ApplyLevelCurve(int level, float scale, float& value);
  static void ApplyLightness(int level, float scale, float& value);
  void ApplyContrast(float a, float scale, float& value) const;
  static float WrapHue(float h);
  // colour: 0 master, 1 red, 2 green, 3 blue, 4 cyan, 5 magenta, 6 yellow; shift in degrees.
  static void ShiftColorHue(int colour, float shift, float& h);
  static void ShiftHues(const float shifts[7], const bool enabled[7], float& h);

 private:
  // The byte a level curve makes of each byte.
  static void LevelTable(int level, BYTE table[256]);

  LONG vendor_ = 0;
  LONG groupId_ = 0;
};
