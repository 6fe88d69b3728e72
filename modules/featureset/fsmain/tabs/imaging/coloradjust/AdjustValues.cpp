/*
 * Converts colour adjustment values between three forms: the stored number, the trackbar position
 * and the text of an edit field. Typed text is first classified, then read by the lenient number
 * parsers, which limit what they return. Index 0 is a whole number throughout, while the others
 * are stored in units and shown on the trackbar in hundredths. The conversions keep no state; only
 * HueLimits holds data, the range that one hue's position leaves to its neighbours.
 */
#include "AdjustValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace coloradj {

namespace {

// Characters outside ASCII become '?', which ends the number for strtol and strtof instead of
// being misread as a digit.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string Widen(const char* text) {
  std::u16string out;
  for (; *text != 0; ++text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
  return out;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

GreyFieldCheck CheckGreyFieldText(std::u16string_view text) {
  GreyFieldCheck r;
  std::u16string t(text);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != u' ') continue;
    // Only a single space at the very end is forgiven: "50 " becomes "50", while "5 0" and "50"
    // followed by two spaces are refused.
    if (i + 1 == t.size()) {
      t.pop_back();
      r.kind = GreyFieldCheck::kTrimmed;
    } else {
      r.kind = GreyFieldCheck::kRefused;
      return r;
    }
  }
  for (char16_t c : t)
    if (!IsDigit(c) && c != u'-') {
      r.kind = GreyFieldCheck::kRefused;
      return r;
    }
  r.text = std::move(t);
  return r;
}

// No value is returned for empty text or a lone minus, as typing may still go on. The flag reports
// clamping: "150" gives 100 and true, "-20" gives -20 and false.
std::optional<GreyValue> ParseGreyValue(std::u16string_view text) {
  if (text.empty() || text == u"-") return std::nullopt;
  const int v = LeadingInt(text);
  if (v < -100) return GreyValue{-100, true};
  if (v > 100) return GreyValue{100, true};
  return GreyValue{v, false};
}

float GetValue(const COLOR_ADJUST_VALUES& v, int index) {
  if (index == 0) return static_cast<float>(v.masterHue);
  return index >= 1 && index <= 12 ? v.values[index - 1] : 0.0f;
}

// Index 0 drops any fraction, and an index outside 0 to 12 is ignored.
void SetValue(COLOR_ADJUST_VALUES* v, int index, float value) {
  if (index == 0)
    v->masterHue = static_cast<LONG>(value);
  else if (index >= 1 && index <= 12)
    v->values[index - 1] = value;
}

int TrackbarPos(int index, float stored, bool synk) {
  if (index == 0) return static_cast<int>(stored);
  if (!std::isfinite(stored)) return 0;
  const float v = std::fmax(-10.0f, std::fmin(10.0f, stored));
  // The half-step nudge away from zero rounds before the cast truncates: 1.25 becomes 125.5 and
  // then 125, -1.25 becomes -125. Clamping first keeps the position within -1000 to 1000.
  const int p = static_cast<int>(v >= 0 ? (v + 0.005f) * 100.0f : (v - 0.005f) * 100.0f);
  return IsColourHue(index) && !synk ? -p : p;
}

float ValueFromPos(int index, int pos, bool synk) {
  if (index == 0) return static_cast<float>(pos);
  const float v = static_cast<float>(pos) / 100.0f;
  // Undoes the mirrored sign that TrackbarPos gives colour hues when synk is false, so both must
  // use the same condition.
  return IsColourHue(index) && !synk ? -v : v;
}

std::u16string FieldText(int index, float stored, bool synk) {
  char buffer[32];
  if (index == 0)
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(stored));
  else
    std::snprintf(buffer, sizeof buffer, "%.2f", std::isfinite(stored) ? Shown(index, stored, synk) : 0.0);
  return Widen(buffer);
}

TextCheck CheckValueText(std::u16string_view text, bool wholeNumber) {
  // These are beginnings of a valid number, so they are told apart from wrong input.
  if (text.empty() || text == u"-" || (!wholeNumber && text == u".")) return TextCheck::kIncomplete;
  bool dot = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool digit = IsDigit(c);
    if (wholeNumber) {
      if (i == 0 ? !(digit || c == u'-') : !digit) return TextCheck::kInvalid;
      continue;
    }
    if (c == u'.') {
      if (dot) return TextCheck::kInvalid;
      dot = true;
    } else if (!digit && !(i == 0 && c == u'-')) {
      return TextCheck::kInvalid;
    }
  }
  return TextCheck::kNumber;
}

int LeadingInt(std::u16string_view text) {
  const long v = std::strtol(Narrow(text).c_str(), nullptr, 10);
  // Text without leading digits gives 0. strtol saturates on overflow, and the clamp then makes
  // the result fit an int.
  return v < -100000 ? -100000 : v > 100000 ? 100000 : static_cast<int>(v);
}

float LeadingFloat(std::u16string_view text) {
  const float v = std::strtof(Narrow(text).c_str(), nullptr);
  // Overflowing input such as "1e50" reads as infinity and is turned into 0.
  return std::isfinite(v) ? v : 0.0f;
}

void HueLimits::Reset() {
  for (int k = 0; k < 7; ++k) {
    upper[k] = 1000;
    lower[k] = -1000;
  }
}

// Keeps neighbouring hues at most 1000 apart in the direction of the move. At p = 300 the next hue
// may not go below -700; at p = -300 the previous one may not exceed 700. The opposite limit is
// opened fully again.
void HueLimits::Update(int k, int p) {
  if (k < 1 || k > 6) return;
  if (p >= 0) {
    lower[Next(k)] = p - 1000;
    upper[Prev(k)] = 1000;
  } else {
    upper[Prev(k)] = p + 1000;
    lower[Next(k)] = -1000;
  }
}

}  // namespace coloradj
