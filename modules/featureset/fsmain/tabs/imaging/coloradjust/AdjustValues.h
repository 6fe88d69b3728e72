// The value rules of the colour adjustment dialogs' fields and sliders: what a typed text is
// worth, how a value shows in its field and on its trackbar, and the limits that keep two
// neighbouring colour hues from crossing. Pure; the dialogs apply the results to their windows.
#pragma once

#include <optional>
#include <string>

#include "ColorAdjustList.h"
#include "platform/types.h"

namespace coloradj {

// ---- the grayscale fields: whole numbers -100..100 ----

// What a change of a grayscale field's text asks for.
struct GreyFieldCheck {
  enum Kind { kAccept, kTrimmed, kRefused } kind = kAccept;
  std::u16string text;  // kTrimmed: the text without its trailing blank
};
GreyFieldCheck CheckGreyFieldText(std::u16string_view text);
// The value of an accepted text: nothing for an empty text or a lone "-" (typing goes on); else
// its leading number, held to -100..100, and whether it had to be held.
struct GreyValue {
  int value = 0;
  bool clamped = false;
};
std::optional<GreyValue> ParseGreyValue(std::u16string_view text);

// ---- the advanced dialog's values: 0 master hue, 1-6 colour hues, 7-12 the others ----

inline bool IsColourHue(int index) { return index >= 1 && index <= 6; }
float GetValue(const COLOR_ADJUST_VALUES& v, int index);
void SetValue(COLOR_ADJUST_VALUES* v, int index, float value);
// A colour hue is stored with the shown sign when the model has "ColorSynk", negated otherwise.
inline float Shown(int index, float stored, bool synk) { return IsColourHue(index) && !synk ? -stored : stored; }
int TrackbarPos(int index, float stored, bool synk);
float ValueFromPos(int index, int pos, bool synk);
std::u16string FieldText(int index, float stored, bool synk);

// A typed value text: 0 a number, 1 unusable (the value comes back), 2 not finished (left as
// typed).
enum class TextCheck { kNumber = 0, kInvalid = 1, kIncomplete = 2 };
TextCheck CheckValueText(std::u16string_view text, bool wholeNumber);
// The leading number of a text (as atoi / atof would read it).
int LeadingInt(std::u16string_view text);
float LeadingFloat(std::u16string_view text);

// The trackbar limits of the six colour hues (index 1-6; red, yellow, green, cyan, blue,
// magenta in a ring), in trackbar units (shown value x 100).
struct HueLimits {
  int upper[7] = {};
  int lower[7] = {};
  HueLimits() { Reset(); }
  void Reset();
  // Channel k at shown position p narrows its neighbours.
  void Update(int k, int p);
  static int Next(int k) { return k == 6 ? 1 : k + 1; }
  static int Prev(int k) { return k == 1 ? 6 : k - 1; }
};

}  // namespace coloradj
