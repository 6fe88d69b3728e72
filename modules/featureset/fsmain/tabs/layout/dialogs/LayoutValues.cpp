/*
 * Turns typed field texts into integers and back, mostly tenths of a millimetre or hundredths of
 * an inch; custom size records hold thousandths of an inch instead. The readers return a result
 * that tells the caller what to store and whether to rewrite the field, and they treat a text
 * still being typed more leniently than one the user has left. Texts are built with a point, which
 * WithSeparator swaps at the end. Every function works from its arguments alone, so calls need no
 * order.
 */
#include "LayoutValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv::layout {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c, bool comma = true) { return c == '.' || (comma && c == ','); }

// Stops at the first character that is no digit; `any` tells a typed 0 from a text without a
// leading number.
int LeadingNumber(const std::u16string& text, bool* any) {
  int n = 0;
  *any = false;
  for (char16_t c : text) {
    if (!IsDigit(c)) break;
    *any = true;
    n = n * 10 + (c - u'0');
    if (n > 100000) n = 100000;  // far beyond the limit; the caller clamps
  }
  return n;
}

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

bool UsesDecimalComma(DWORD language) {
  // Only the low byte counts, so 0x0407 and 0x0807 both answer as 7.
  switch (language & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 21: case 22:
    case 24: case 25: case 29: case 31: case 39:
      return true;
    default: return false;
  }
}

bool ReadsDecimalComma(DWORD language) {
  switch (language & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 21: case 22:
    case 25: case 29: case 31: case 39:
      return true;
    default: return false;
  }
}

bool OverlapWritesComma(DWORD language) {
  // Shorter than the list in UsesDecimalComma: 19, 21, 25 and 31 get the point here.
  switch (language & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 20: case 22: case 24: case 29: case 39:
      return true;
    default: return false;
  }
}

bool GutterWritesComma(DWORD language) { return (language & 0xFF) == 7; }

std::string WithSeparator(std::string text, bool comma) {
  if (comma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// ---- scaling ----

ScaleEdit ScaleWhileTyping(const std::u16string& typed) {
  ScaleEdit out;
  std::u16string text = typed.substr(0, 5);
  out.text = text;
  if (text.empty()) return out;
  if (text.size() == 1) {
    if (IsDigit(text[0])) {
      // One digit is too small for a scale, so the minimum is stored while the text stays as typed
      // and can grow.
      out.value = kMinScale;
    } else {
      out.text.clear();
      out.rewritten = true;
      out.caret = 0;
    }
    return out;
  }
  const size_t n = text.size();
  // A character typed behind a two-digit percentage is dropped: "50%5" becomes "50%".
  if (n == 4 && text[2] == u'%') {
    text.resize(3);
    out.rewritten = true;
  }
  // Removes only the first character that does not fit and puts the caret in its place: "1a5"
  // becomes "15" with the caret at 1. A percent sign may stay only at the end of a text of three
  // or four characters, as in "50%" or "100%"; in "5%" it is erased.
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) continue;
    const bool trailingPercent = text[i] == u'%' && i + 1 == text.size() && (text.size() == 3 || text.size() == 4);
    if (trailingPercent) break;
    text.erase(i, 1);
    out.rewritten = true;
    out.caret = static_cast<int>(i);
    break;
  }
  const bool percent = !text.empty() && text.back() == u'%';
  bool any = false;
  const int value = LeadingNumber(text, &any);
  if (any && value > kMaxScale) {
    text = percent ? u"500%" : u"500";
    out.rewritten = true;
    out.caret = -1;
    out.value = kMaxScale;
  } else if (any) {
    // The stored value is raised to the minimum but the text is not: "15" stays in the field while
    // 20 is stored.
    out.value = value < kMinScale ? kMinScale : value;
  }
  out.text = text;
  return out;
}

ScaleEdit ScaleOnLeaving(const std::u16string& typed, int stored) {
  ScaleEdit out;
  const std::u16string text = typed.substr(0, 5);
  int value = stored;
  if (!text.empty()) {
    bool any = false;
    // A text without a leading number reads as 0 and so ends at the minimum; only an empty field
    // falls back to `stored`.
    value = LeadingNumber(text, &any);
  }
  value = std::clamp(value, kMinScale, kMaxScale);
  out.text = Widen(std::to_string(value)) + u"%";
  // Compared with the whole typed text, so a missing percent sign ("75" to "75%") or anything past
  // five characters counts as a rewrite.
  out.rewritten = out.text != typed;
  out.value = value;
  return out;
}

int RoundToTen(int v) {
  // The sign is taken off first because integer division cuts towards zero: -15 gives (15 + 5) /
  // 10 * 10 = 20, then -20.
  const int sign = v < 0 ? -1 : 1;
  const int a = v < 0 ? -v : v;
  return sign * ((a + 5) / 10) * 10;
}

int StepScale(int last, int delta) {
  // From 103 a step of 10 gives 113, then 110; from 100 a step of 5 keeps 105, but from 97 it
  // gives 102, then 100.
  int v = last + delta;
  if (delta == 1 || delta == -1) return v;
  if (v % 10 == 0) return v;
  if ((delta == 5 || delta == -5) && v % 5 == 0) return v;
  return RoundToTen(v);
}

// ---- pages per sheet ----

std::vector<WORD> LayoutOrdersFor(WORD pages, SHORT orientation) {
  // Orientation matters only for two pages; from four on, codes 4 to 11 are all offered. Any other
  // count, such as 1, gets Auto alone.
  std::vector<WORD> codes{kLayoutOrderAuto};
  if (pages == 2) {
    if (orientation == 1) {
      codes.insert(codes.end(), {0, 1});
    } else {
      codes.insert(codes.end(), {2, 3});
    }
  } else if (pages >= 4) {
    for (WORD c = 4; c <= 11; ++c) codes.push_back(c);
  }
  return codes;
}

// ---- poster ----

std::string PosterSheetsText(int n, double width, double length, const std::string& unit, bool comma) {
  char w[32], l[32], text[128];
  std::snprintf(w, sizeof w, "%.2f", n * width);
  std::snprintf(l, sizeof l, "%.2f", n * length);
  // Separators are swapped in the two numbers only, so a point in the unit text stays. With n = 2
  // and a page of 8.5 by 11 the sizes read 17.00 x 22.00.
  std::snprintf(text, sizeof text, "%d x %d (%s x %s %s)", n, n, WithSeparator(w, comma).c_str(),
                WithSeparator(l, comma).c_str(), unit.c_str());
  return text;
}

// ---- custom page sizes ----

bool IsSizeText(const std::string& text) {
  int separators = 0;
  for (char c : text) {
    if (IsSeparator(c)) {
      if (++separators > 1) return false;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

std::string SizeFieldText(int value, bool millimetres, bool comma) {
  char text[32];
  if (millimetres) {
    std::snprintf(text, sizeof text, "%#.1f", value / 10.0);
  } else {
    std::snprintf(text, sizeof text, "%#.2f", value / 100.0);
  }
  return WithSeparator(text, comma);
}

int RecordToDisplay(DWORD value, DWORD recordUnit, bool millimetres) {
  if (recordUnit == CUSTOM_PAGE_SIZE_UNIT_INCH) {
    // Inch records lose their last digit before conversion: 8500 becomes 850, or 850 * 2.54 = 2159
    // tenths of a millimetre. The other direction rounds: 2100 tenths become 827 hundredths of an
    // inch.
    return millimetres ? static_cast<int>((value / 10) * 2.54) : static_cast<int>(value / 10);
  }
  return millimetres ? static_cast<int>(value) : static_cast<int>(value * 0.3937 + 0.5);
}

DWORD DisplayToRecord(double value, bool millimetres) {
  // Written as a negated comparison so that NaN is caught along with negative values; 0 stands for
  // a size that cannot be used.
  if (!(value >= 0) || value > 100000) return 0;
  if (millimetres) return static_cast<DWORD>(value * 10 + 0.5);
  // Rounds to hundredths before multiplying, so the record ends in 0 and RecordToDisplay gives the
  // same hundredths back: 8.127 becomes 813, then 8130.
  return static_cast<DWORD>(value * 100 + 0.5) * 10;
}

std::string CustomSizeCaption(const CUSTOM_PAGE_SIZE& size, bool comma) {
  char text[64];
  if (size.unit == CUSTOM_PAGE_SIZE_UNIT_INCH) {
    // The thousandths digit is cut, not rounded, and the hundredths are padded: 8506 shows as 8.50
    // and 8050 as 8.05.
    std::snprintf(text, sizeof text, "%u.%02u x %u.%02u", size.width / 1000, (size.width % 1000) / 10,
                  size.length / 1000, (size.length % 1000) / 10);
  } else {
    std::snprintf(text, sizeof text, "%u.%u x %u.%u", size.width / 10, size.width % 10, size.length / 10,
                  size.length % 10);
  }
  return WithSeparator(text, comma);
}

// ---- gutter and overlap ----

namespace {

FieldValue InRange(int value, bool typing, size_t length, int minimum, int maximum) {
  FieldValue out;
  if (value > maximum) return {FieldRead::kRefused, maximum, true};
  if (value >= minimum) return {FieldRead::kAccepted, value, false};
  // A single character below the minimum may be the start of a larger number, so it is not
  // replaced while typing. The maximum is tested earlier and applies even then.
  if (typing && length == 1) return {FieldRead::kIncomplete, value, false};
  out = {FieldRead::kRefused, minimum, true};
  return out;
}

// Does not check the characters or the length; the caller must have matched the shape first.
int Digits(const std::string& s, size_t from, size_t count) {
  int n = 0;
  for (size_t i = from; i < from + count; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

}  // namespace

FieldValue ReadGutter(const std::string& typed, bool millimetres, bool typing, int minimum, int maximum, bool comma) {
  const FieldValue refused{FieldRead::kRefused, 0, false};
  const FieldValue incomplete{FieldRead::kIncomplete, 0, false};
  const std::string text = typed.substr(0, 4);
  if (text.empty()) return typing ? incomplete : refused;
  // The text is reduced to a pattern of digits (D) and separators (P), so "1.25" is DPDD, and each
  // allowed pattern has its own conversion below.
  std::string shape;
  for (char c : text) {
    if (IsDigit(c)) shape += 'D';
    else if (IsSeparator(c, comma)) shape += 'P';
    else return refused;
  }
  const int whole = millimetres ? 10 : 100;
  int value = 0;
  if (shape == "D" || shape == "DD" || shape == "DDD") {
    value = Digits(text, 0, shape.size()) * whole;
  } else if (shape == "DDDD") {
    value = Digits(text, 0, 4) * 100;
  } else if (shape == "P") {
    if (typing) return incomplete;
    // On leaving, a lone separator counts as 0, which InRange then raises to a minimum above it.
    value = 0;
  } else if (shape == "DP" || shape == "DDP") {
    if (typing) return incomplete;
    value = Digits(text, 0, shape.size() - 1) * whole;
  } else if (shape == "PD") {
    value = millimetres ? Digits(text, 1, 1) : Digits(text, 1, 1) * 10;
  } else if (shape == "PDD") {
    // Millimetres keep one decimal, rounded on the second: ".25" gives 2 + 1 = 3 tenths, while in
    // inches it gives 25 hundredths.
    value = millimetres ? Digits(text, 1, 2) / 10 + (text[2] >= '5' ? 1 : 0) : Digits(text, 1, 2);
  } else if (shape == "PDDD") {
    // Inches round on the third decimal: ".125" gives 12 + 1 = 13.
    value = millimetres ? Digits(text, 1, 2) / 10 + (text[2] >= '5' ? 1 : 0) : Digits(text, 1, 2) + (text[3] >= '5' ? 1 : 0);
  } else if (shape == "DPD") {
    value = (text[0] - '0') * 10 + (text[2] - '0');
    if (!millimetres) value *= 10;
  } else if (shape == "DDPD") {
    value = Digits(text, 0, 2) * 10 + (text[3] - '0');
    if (!millimetres) value *= 10;
  } else if (shape == "DPDD") {
    if (millimetres) return refused;
    value = (text[0] - '0') * 100 + Digits(text, 2, 2);
  } else {
    return refused;
  }
  return InRange(value, typing, text.size(), minimum, maximum);
}

std::string GutterText(int value, bool millimetres, bool comma) {
  char text[32];
  if (value < 0) value = 0;
  if (millimetres) {
    std::snprintf(text, sizeof text, "%d.%d", value / 10, value % 10);
  } else {
    std::snprintf(text, sizeof text, "%d.%02d", value / 100, value % 100);
  }
  return WithSeparator(text, comma);
}

FieldValue ReadOverlap(const std::string& typed, bool millimetres, bool typing, int maximum, bool comma) {
  const FieldValue refused{FieldRead::kRefused, 0, false};
  const FieldValue incomplete{FieldRead::kIncomplete, 0, false};
  const std::string& text = typed;
  if (text.empty()) return typing ? incomplete : refused;
  // A lone minus sign, a lone separator or both together may begin a number, so they are refused
  // only on leaving.
  if ((text.size() == 1 && (IsSeparator(text[0], comma) || text[0] == '-')) ||
      (text.size() == 2 && text[0] == '-' && IsSeparator(text[1], comma))) {
    return typing ? incomplete : refused;
  }
  size_t i = text[0] == '-' ? 1 : 0;
  const bool negative = i == 1;
  long long n = 0;
  int after = -1;
  bool any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSeparator(c, comma)) {
      if (after >= 0) return refused;
      after = 0;
    } else if (IsDigit(c)) {
      any = true;
      if (n < 100000000) n = n * 10 + (c - '0');
      if (after >= 0) ++after;
    } else {
      return refused;
    }
  }
  if (!any) return typing ? incomplete : refused;
  if (negative) n = -n;
  const int p = millimetres ? 1 : 2;
  const int f = after < 0 ? 0 : after;
  // The digits were gathered without their separator, and the power of ten puts it back: "1.5" in
  // inches is 15 with one decimal, so 15 * 10 = 150. Extra decimals are cut, not rounded as in
  // ReadGutter: "1.25" in millimetres gives 12.
  double v = static_cast<double>(n) * std::pow(10.0, p - f);
  const long long value = static_cast<long long>(v);
  if (value > maximum) return {FieldRead::kRefused, maximum, true};
  // Tested after the cut, so "-0.001" becomes 0 and is accepted, while "-1" is refused and set to
  // 0.
  if (value < 0) return {FieldRead::kRefused, 0, true};
  return {FieldRead::kAccepted, static_cast<int>(value), false};
}

std::string OverlapText(int value, bool millimetres, bool comma) {
  char text[32];
  // The sign is printed separately, since -50 / 100 is 0 and would lose it; -50 in inches shows as
  // "-0.50".
  const bool negative = value < 0;
  const int a = negative ? -value : value;
  if (millimetres) {
    std::snprintf(text, sizeof text, "%s%d.%d", negative ? "-" : "", a / 10, a % 10);
  } else {
    std::snprintf(text, sizeof text, "%s%d.%02d", negative ? "-" : "", a / 100, a % 100);
  }
  return WithSeparator(text, comma);
}

int StepField(int value, int delta, int minimum, int maximum) {
  int v = value + delta;
  if (delta != 1 && delta != -1) {
    if (delta == 5 || delta == -5) {
      if (v % 5 != 0) v = RoundToTen(v);
    } else if (v % 10 != 0) {
      v = RoundToTen(v);
    }
  }
  // Limiting comes after rounding, so a step can end on a limit that is no multiple of ten.
  // `minimum` must not exceed `maximum`, as std::clamp requires.
  return std::clamp(v, minimum, maximum);
}

}  // namespace qv::layout
