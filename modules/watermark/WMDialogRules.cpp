/*
 * Turns what the user types, steps or drags into values for the watermark record, and supplies the
 * dialog's lists. LimitsOf is the common source of ranges: CheckNumberBox clamps typed text with
 * it and StepValue clamps arrow steps, both in display units, so spacing has to pass through
 * SpacingToDisplay before them and SpacingFromDisplay after. DragMove and DragAngle count from the
 * values at the start of the drag. Nothing is remembered between calls.
 */
#include "WMDialogRules.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "fm/DrawHelpers.h"

namespace qv::wm::dialog {

namespace {

constexpr double kPi = 3.141592653589793;

bool Snapped(NumberField f) { return f != NumberField::Count; }
bool SignedField(NumberField f) { return f == NumberField::PosX || f == NumberField::PosY; }

// To the nearest multiple of 10, halves away from zero.
LONG RoundToTen(LONG v) { return qv::fm::RoundToInt(v / 10.0) * 10; }

// Steps of 1 keep the value, steps of 5 accept multiples of 5, other steps multiples of 10; the
// rest goes to the nearest ten. At a step of 5, 45 stays but 48 becomes 50. C++ gives negative
// values a negative remainder, hence the test for -5.
LONG Snap(NumberField f, LONG v, LONG delta) {
  if (delta == 1 || delta == -1) return v;
  const LONG r = v % 10;
  if (delta == 5 || delta == -5) {
    if (r == 0 || r == 5 || (SignedField(f) && r == -5)) return v;
    return RoundToTen(v);
  }
  return r == 0 ? v : RoundToTen(v);
}

// atoi's reading: the leading signed integer, 0 when there is none; saturated.
LONG LeadingInteger(const std::wstring& t) {
  size_t i = 0;
  while (i < t.size() && std::iswspace(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == L'-' || t[i] == L'+')) negative = t[i++] == L'-';
  long long v = 0;
  // Capping the sum at 2^32 stops a long run of digits from overflowing, yet stays above the LONG
  // range so that the clamp below still saturates.
  for (; i < t.size() && t[i] >= L'0' && t[i] <= L'9'; ++i) v = std::min<long long>(v * 10 + (t[i] - L'0'), 1LL << 32);
  return static_cast<LONG>(std::clamp<long long>(negative ? -v : v, -0x7FFFFFFFLL, 0x7FFFFFFFLL));
}

// Whole degrees from -90 to 270, growing clockwise on screen because y runs down. The points must
// differ, or dy / r is zero over zero; DragAngle returns early in that case.
double PointerAngle(POINT centre, POINT p) {
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  const double r = std::sqrt(dx * dx + dy * dy);
  const double a = static_cast<LONG>(std::asin(dy / r) * 180 / kPi);
  return dx < 0 ? 180 - a : a;
}

}  // namespace

Limits LimitsOf(NumberField field, bool millimetres) {
  switch (field) {
    case NumberField::Size: return {1, 300};
    case NumberField::Count: return {1, 20};
    case NumberField::Spacing: return {0, millimetres ? 508 : 200};
    case NumberField::PosX:
    case NumberField::PosY: return {-150, 150};
    case NumberField::Angle: return {0, 360};
  }
  return {};
}

LONG SpacingToDisplay(LONG mm, bool millimetreUnits) {
  return millimetreUnits ? mm : static_cast<LONG>(mm / 2.54 + 0.5);
}

// Truncating loses less than 1 mm, under 0.4 of a tenth, so SpacingToDisplay gives the same number
// back: 3 is stored as 7 mm, and 7 / 2.54 + 0.5 = 3.26 is cut to 3.
LONG SpacingFromDisplay(LONG shown, bool millimetreUnits) {
  return millimetreUnits ? shown : static_cast<LONG>(shown * 2.54);
}

bool IsNumberText(const std::wstring& text) {
  if (text.empty()) return false;
  bool sign = false, digit = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c >= L'0' && c <= L'9') {
      digit = true;
    } else if (c == L'-' && i == 0) {
    } else if ((c == L'.' || c == L',') && !sign) {
      sign = true;
    } else {
      return false;
    }
  }
  return digit || text == L"-";
}

BoxOutcome CheckNumberBox(NumberField field, const std::wstring& text, bool leaving, LONG stored, bool millimetres) {
  BoxOutcome out;
  if (leaving) {
    if (text.empty()) out.kind = BoxOutcome::Restore, out.value = stored;
    return out;
  }
  if (text.empty()) return out;
  const bool numberOnly = field == NumberField::Size || field == NumberField::Count || field == NumberField::Spacing;
  const bool ok = numberOnly ? std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })
                             : IsNumberText(text);
  if (!ok) {
    out.kind = BoxOutcome::Restore, out.value = stored;
    return out;
  }
  const Limits l = LimitsOf(field, millimetres);
  const LONG v = LeadingInteger(text);
  out.value = std::clamp(v, l.minimum, l.maximum);
  // Clamped input is rewritten even when the result equals the stored value, because the box still
  // shows the other number: a size typed as 400 becomes 300.
  if (out.value != v) {
    out.kind = BoxOutcome::Rewrite;
  } else if (out.value != stored) {
    out.kind = BoxOutcome::Store;
  }
  return out;
}

LONG StepValue(NumberField field, LONG stored, LONG delta, bool millimetres) {
  LONG v;
  if (field == NumberField::Spacing) {
    // Spacing is rounded before the step, the other fields after it. With a delta of -5, a spacing
    // of 43 goes to 40 and then 45, while a size of 43 goes to 48 and then 50.
    v = Snap(field, stored, delta) - delta;
  } else {
    v = stored - delta;
    if (Snapped(field)) v = Snap(field, v, delta);
  }
  const Limits l = LimitsOf(field, millimetres);
  return std::clamp(v, l.minimum, l.maximum);
}

bool DragMove(LONG startX, LONG startY, LONG dx, LONG dy, LONG cellWidth, LONG cellHeight, LONG* x, LONG* y) {
  if (x == nullptr || y == nullptr) return false;
  const LONG nx = cellWidth != 0 ? startX + dx * 100 / cellWidth : startX;
  const LONG ny = cellHeight != 0 ? startY + dy * 100 / cellHeight : startY;
  if (nx < -150 || nx > 150 || ny < -150 || ny > 150) return false;
  *x = nx, *y = ny;
  return true;
}

LONG DragAngle(LONG startAngle, POINT centre, POINT start, POINT now) {
  const bool onCentre = (start.x == centre.x && start.y == centre.y) || (now.x == centre.x && now.y == centre.y);
  if (now.x == start.x || onCentre) return startAngle;
  // The text's angle grows counter-clockwise, against the pointer's, so the current pointer angle
  // is subtracted: from right of the centre (0) to straight above it (-90), a start of 30 becomes
  // 120.
  LONG a = startAngle + static_cast<LONG>(PointerAngle(centre, start)) - static_cast<LONG>(PointerAngle(centre, now));
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  return a;
}

UINT RefuseOk(const std::wstring& name, const std::wstring& text) {
  auto blank = [](const std::wstring& s) { return s.find_first_not_of(L' ') == std::wstring::npos; };
  if (blank(name)) return 1816;
  if (blank(text)) return 1817;
  return 0;
}

std::vector<PaletteEntry> Palette(bool colorAllowed, COLORREF custom) {
  if (colorAllowed) {
    return {{0x000000, 1870}, {0xC8C8C8, 1871}, {0x0000FF, 1872}, {0x00FFFF, 1873}, {0x00FF00, 1874},
            {0xFFFF00, 1875}, {0xFF0000, 1876}, {0xFF00FF, 1877}, {custom, kCustomColorName}};
  }
  std::vector<PaletteEntry> greys;
  for (UINT i = 0; i < 5; ++i) {
    // Both greys lose 0x33 per channel each round, so the list darkens steadily from 0xE6E6E6 to
    // 0x1A1A1A and black, with name ids 1900 to 1909.
    greys.push_back({0xE6E6E6 - i * 0x333333, 1900 + 2 * i});
    greys.push_back({0xCCCCCC - i * 0x333333, 1901 + 2 * i});
  }
  return greys;
}

const std::vector<StyleEntry>& Styles() {
  static const std::vector<StyleEntry> styles{{1880, 0}, {1881, 2}, {1882, 4}, {1883, 6}};
  return styles;
}

const std::vector<StyleEntry>& Effects() {
  static const std::vector<StyleEntry> effects{{1891, 2}, {1892, 0}, {1893, 1}};
  return effects;
}

void ForceMonochrome(MAIN_PRIVATE_DATA* m, DWORD colourType) {
  if (m == nullptr) return;
  m->colorMode = static_cast<WORD>((m->colorMode & ~0x7u) | 0x2u);
  if ((m->colorCorrection & 0x8u) != 0) {
    m->colorCorrection = (m->colorCorrection & ~0xEu) | 0x1u;
    m->colorAdjustOptions &= ~0x1u;
    if (colourType >= 4 && colourType <= 6 && (m->colorReproduction == 21 || m->colorReproduction == 100))
      m->colorReproduction = 0;
  }
  WORD cleared = 0x8 | 0x800;
  if (colourType != 5) cleared |= 0x10 | 0x1000;
  m->colorModeFlags = static_cast<WORD>(m->colorModeFlags & ~cleared);
}

WORD LocalizedDefaultFaceText(WORD uiLanguage, const std::string& face) {
  // Only the low byte of the language id counts, and the first entry that matches it decides:
  // another language's default face gives 0.
  static constexpr struct {
    BYTE type;
    const char* face;
    WORD textId;
  } kFaces[] = {{17, "MS PGothic", 1885}, {18, "Gulim", 1888}, {192, "SimSun", 1886}, {193, "MingLiU", 1887}};
  for (const auto& f : kFaces)
    if ((uiLanguage & 0xFF) == f.type) return face == f.face ? f.textId : 0;
  return 0;
}

}  // namespace qv::wm::dialog
