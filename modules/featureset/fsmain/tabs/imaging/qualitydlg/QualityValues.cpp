/*
 * Answers the quality and colour dialogs' questions about values from small tables and bit tests,
 * with no window involved. For the custom quality, resolution codes become bits of a mask, and
 * that mask decides the rows, the checked button and the picture. The other groups handle toner
 * levels, the correction fields, monitor presets with their decimal texts, and reproduction modes.
 * Apart from ApplyCorrection, which changes the fields it is given, the functions only return
 * results.
 */
#include "QualityValues.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace qv::quality {

// ---- custom quality ----

int ChoiceOf(LONG dpi, BYTE fast) {
  for (size_t i = 0; i < kResolutionChoices.size(); ++i) {
    // Both values must match: 600 with the fast flag is choice 1, 600 without it is choice 2, and
    // 1200 with it is none. Any nonzero flag counts as 1.
    if (kResolutionChoices[i].dpi == dpi && kResolutionChoices[i].fast == (fast != 0 ? 1 : 0)) return static_cast<int>(i);
  }
  return -1;
}

WORD OfferedMask(const WORD* codes, int count) {
  WORD mask = 0;
  for (int i = 0; codes != nullptr && i < count; ++i) {
    // Codes 0, 2 and 3 give 1 + 4 + 8 = 13. A repeated code sets the same bit again, so duplicates
    // do not add rows.
    if (codes[i] <= 3) mask = static_cast<WORD>(mask | (1u << codes[i]));
  }
  return mask;
}

bool IsSingleCode(WORD mask) { return mask == 1 || mask == 2 || mask == 4 || mask == 8; }

int RowsOf(WORD mask) {
  if (mask == 0 || mask > 15) return 0;
  return std::popcount(static_cast<unsigned>(mask));
}

int CheckedChoice(WORD enabled, int choice) {
  if (choice < 0 || choice > 3) return -1;
  // For each mask with its own rule: the button checked for the choices 0-3.
  struct Row {
    WORD mask;
    int checked[4];
  };
  // Each mask here includes 600 dpi, and a choice that is not enabled falls to it: under mask 5,
  // Fast 1200 becomes choice 2.
  static constexpr Row kRows[] = {{5, {0, 2, 2, 2}},  {6, {2, 1, 2, 2}},  {7, {0, 1, 2, 2}}, {12, {2, 2, 2, 3}},
                                  {13, {0, 2, 2, 3}}, {14, {2, 1, 2, 3}}, {15, {0, 1, 2, 3}}};
  for (const Row& r : kRows) {
    if (r.mask == enabled) return r.checked[choice];
  }
  // Masks without a row replace nothing: under mask 9, choice 1 gives -1.
  return (enabled & (1u << choice)) != 0 ? choice : -1;
}

bool EnablesButtons(WORD enabled) {
  // These are exactly the masks with two or more of the four codes.
  return enabled == 3 || enabled == 5 || enabled == 6 || enabled == 7 || (enabled >= 9 && enabled <= 15);
}

WORD ResolutionBitmap(WORD enabled, int choice, WORD previous) {
  if (choice < 0 || choice > 3) return previous;
  if (IsSingleCode(enabled)) return 1138;
  // The pictures run from the finest offered resolution (2532) to the coarsest (1139).
  struct Row {
    WORD mask;
    WORD bitmap[4];
  };
  // A picture depends on the mask as well as the choice: 600 dpi shows 1139 under mask 5 but 1138
  // under mask 13. A 0 marks a choice the mask does not enable, which keeps the previous picture.
  static constexpr Row kRows[] = {
      {3, {2532, 1139, 0, 0}},     {5, {2532, 0, 1139, 0}},      {6, {0, 169, 1139, 0}},      {7, {2532, 1138, 1139, 0}},
      {9, {2532, 0, 0, 1139}},     {10, {0, 169, 0, 1139}},      {11, {2532, 169, 0, 1139}},  {12, {0, 0, 1138, 1139}},
      {13, {2532, 0, 1138, 1139}}, {14, {0, 169, 1138, 1139}},   {15, {2532, 169, 1138, 1139}}};
  for (const Row& r : kRows) {
    if (r.mask == enabled) return r.bitmap[choice] != 0 ? r.bitmap[choice] : previous;
  }
  return previous;
}

// ---- toner saving ----

bool IsBlackAndWhite(WORD colorMode, bool autoResolvesBw) {
  // Only the low three bits hold the mode, so a stored 10 reads as 2.
  const WORD mode = colorMode & 7u;
  return mode == 2 || (mode == 3 && autoResolvesBw);
}

bool TonerAvailable(const TonerModel& m) {
  bool available = true;
  if (m.colorPrinter) {
    available = m.newLeanTone || m.colorLeanToneOnOff ||
                (m.colorUiType != 4 && IsBlackAndWhite(m.colorMode, m.autoResolvesBw));
  }
  // Comes last so that it overrides the rules above: four levels need output language 3 or 11,
  // even where newLeanTone has just made them available.
  if (FourLevels(m) && m.pdl != 3 && m.pdl != 11) available = false;
  return available;
}

WORD TonerPicture(const TonerModel& m, bool unavailable, BYTE level) {
  // Only mode 2 itself counts here; an automatic job that resolves to black and white keeps the
  // colour pictures.
  const bool grey = !m.colorPrinter || (m.colorMode & 7u) == 2;
  if (unavailable) return grey ? 50123 : 50109;
  if (level >= 1 && level <= 3) return grey ? 50121 : 50124;
  return grey ? 50122 : 50191;
}

// ---- colour correction ----

Correction StoredCorrection(DWORD correctionWord, DWORD monitorWord, BYTE pdl) {
  if ((correctionWord & 1u) != 0) return Correction::kAutomatic;
  // The order matters when several bits are set: a word of 10 (8 + 2) reads as ICM. An ink bit
  // under another output language is passed over, and the monitor flag is still tested.
  if ((correctionWord & 8u) != 0) return Correction::kIcm;
  if ((correctionWord & 2u) != 0) return Correction::kNoCorrection;
  if ((correctionWord & 4u) != 0 && pdl == 3) return Correction::kInk;
  if ((monitorWord & 1u) != 0) return Correction::kMonitor;
  return Correction::kNone;
}

void ApplyCorrection(CorrectionFields* f, Correction choice, bool followsCorrection) {
  if (f == nullptr) return;
  // Clearing all four choice bits first means that at most one is set afterwards: 0x12 with ICM
  // chosen becomes 0x18.
  const DWORD others = f->correction & ~0xFu;
  switch (choice) {
    case Correction::kAutomatic:
      f->correction = others | 1u;
      f->monitor &= ~1u;
      // Only the values that follow the correction (0, 21 and 100) are exchanged; another
      // reproduction mode, such as 2, is kept.
      if (followsCorrection && (f->reproduction == 21 || f->reproduction == 100)) f->reproduction = 0;
      break;
    case Correction::kNoCorrection:
      f->correction = others | 2u;
      f->monitor &= ~1u;
      f->icmMethod = 1;
      if (followsCorrection && (f->reproduction == 0 || f->reproduction == 21)) f->reproduction = 100;
      break;
    case Correction::kIcm:
      f->correction = others | 8u;
      f->monitor &= ~1u;
      f->icmMethod = 2;
      if (followsCorrection && (f->reproduction == 0 || f->reproduction == 100)) f->reproduction = 21;
      break;
    case Correction::kInk:
      f->correction = others | 4u;
      f->monitor &= ~1u;
      f->icmMethod = 1;
      break;
    case Correction::kMonitor:
      // No choice bit may remain, because StoredCorrection tests those bits before the monitor
      // flag.
      f->correction = others;
      f->monitor |= 1u;
      f->icmMethod = 1;
      break;
    case Correction::kNone: break;
  }
}

// The counts are taken from the start of the list: type 1 offers all six monitor items, type 2
// only the first.
int MonitorItemCount(LONG colorUiType) { return colorUiType == 1 ? 6 : colorUiType == 2 ? 1 : 0; }
int InkItemCount(LONG colorUiType) { return colorUiType == 1 ? 4 : colorUiType == 2 ? 2 : 0; }

// ---- monitor simulation ----

const MonitorValues& BuiltInSet(int preset) {
  static const MonitorValues kSets[4] = {
      {3, {640, 330, 210, 710, 150, 60}, 22},
      {3, {640, 330, 300, 600, 150, 60}, 22},
      {5, {620, 340, 300, 580, 150, 90}, 23},
      {3, {625, 340, 280, 595, 155, 70}, 18},
  };
  // Out-of-range presets take the nearest end, so kCustomPreset (5) returns set 3, not a custom
  // set.
  return kSets[std::clamp(preset, 0, 3)];
}

int DetectPreset(const MonitorValues& v) {
  for (int preset = 0; preset < 4; ++preset) {
    if (BuiltInSet(preset) == v) return preset;
  }
  return kCustomPreset;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSeparator(char c) { return c == '.' || c == ','; }

}  // namespace

std::optional<int> ReadDecimal(std::string_view text, int decimals) {
  int whole = 0, fraction = 0, wholeDigits = 0, fractionDigits = 0;
  bool separator = false;
  for (char c : text) {
    if (IsSeparator(c)) {
      if (separator) return std::nullopt;
      separator = true;
    } else if (!IsDigit(c)) {
      return std::nullopt;
    } else if (!separator) {
      // Six whole digits at most keep the result within an int: with three decimals the largest is
      // 999999999.
      if (++wholeDigits > 6) return std::nullopt;
      whole = whole * 10 + (c - '0');
    } else if (fractionDigits < decimals) {
      fraction = fraction * 10 + (c - '0');
      ++fractionDigits;
    }
  }
  if (wholeDigits == 0 && fractionDigits == 0) return std::nullopt;
  // Missing decimals are filled with zeros: "0.33" with three decimals makes 33 into 330.
  for (; fractionDigits < decimals; ++fractionDigits) fraction *= 10;
  int scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  return whole * scale + fraction;
}

CoordinateRead ReadCoordinate(std::string_view text) {
  if (text.empty() || (text.size() == 1 && IsSeparator(text[0]))) return {TextKind::kWaiting, 0};
  // One digit at most before the separator, four at most after it, five characters in all.
  size_t at = 0;
  if (at < text.size() && IsDigit(text[at])) ++at;
  size_t decimals = 0;
  if (at < text.size() && IsSeparator(text[at])) {
    ++at;
    while (at < text.size() && IsDigit(text[at]) && decimals < 4) {
      ++at;
      ++decimals;
    }
  }
  // Anything the scan did not reach makes the text invalid. "12" stops at its second digit,
  // whereas ".3125" passes and reads as 312.
  if (at != text.size() || text.size() > 5) return {TextKind::kInvalid, 0};
  const std::optional<int> value = ReadDecimal(text, 3);
  if (!value) return {TextKind::kInvalid, 0};
  return {TextKind::kNumber, *value};
}

namespace {

std::string WithComma(std::string text, bool comma) {
  if (comma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

std::string CoordinateText(int thousandths, bool comma) {
  // The limit keeps a single digit before the separator. The decimals are padded to three, so 60
  // gives "0.060" and reads back as 60.
  const int v = std::clamp(thousandths, 0, 9999);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%03d", v / 1000, v % 1000);
  return WithComma(text, comma);
}

std::string GammaText(int tenths, bool comma) {
  const int v = std::clamp(tenths, 0, 999);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d", v / 10, v % 10);
  return WithComma(text, comma);
}

int FirstPairOverLimit(const std::array<int, 6>& xy) {
  for (int pair = 0; pair < 3; ++pair) {
    // A sum of exactly 1000 still fits: 640 + 330 = 970 passes, 640 + 361 = 1001 does not.
    if (xy[static_cast<size_t>(2 * pair)] + xy[static_cast<size_t>(2 * pair + 1)] > kMaxCoordinate) return pair;
  }
  return -1;
}

// ---- colour reproduction ----

const ReproductionMode* ReproductionRow(WORD mode, bool newModes) {
  for (const ReproductionMode& r : kReproductionModes) {
    // Mode 12 has no label among the new texts, so it is not offered with them. The pointer refers
    // to the constant table and stays valid.
    if (r.mode == mode && !(newModes && mode == 12)) return &r;
  }
  return nullptr;
}

}  // namespace qv::quality
