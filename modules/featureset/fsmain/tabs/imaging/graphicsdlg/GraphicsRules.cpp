/*
 * Converts between the packed settings of the main section and the plain values the dialogs edit,
 * and decides what each output language and model may show. LoadGraphics and StoreGraphics form
 * one pair, LoadHalftone and StoreHalftone another; both store functions replace their own bits
 * and leave the rest of the word alone. GraphicsLayout sorts languages into the same groups as
 * LoadGraphics, so view and values agree. The other functions step, limit and parse typed screen
 * values and map TrueType choices to radio buttons. No state is kept between calls.
 */
#include "GraphicsRules.h"

#include <cmath>
#include <cstdio>

#include "platform/basics.h"

namespace qv::imaging {

namespace {

// Bits of the graphics word.
constexpr WORD kReverse = 1u << 1, kMirror = 1u << 2;
// Optimisation takes bits 6 to 9, the pattern bits 11 to 13 and CMYK bits 14 and 15. For example
// 0x4842 means CMYK 1, pattern 1, optimisation 1 and reverse.
constexpr int kOptimisationShift = 6, kPatternShift = 11, kCmykShift = 14;
constexpr WORD kOptimisationMask = 0xFu << kOptimisationShift, kPatternMask = 0x7u << kPatternShift,
               kCmykMask = 0x3u << kCmykShift;

bool Ps3(const GraphicsModel& m) { return m.psLevel == 3; }
// The rows of VPDL and of XPS (the XPS row hides what XPS does not use afterwards).
bool VpdlLike(BYTE pdl, const GraphicsModel& m) { return !m.zadar && (pdl == kPdlVpdl || pdl == kPdlXps); }
// A zadar model belongs here whatever its language code, and the other two groups exclude it, so
// no combination falls into two groups.
bool RasterLike(BYTE pdl, const GraphicsModel& m) { return m.zadar || pdl == kPdlRaster; }
bool PclLike(BYTE pdl, const GraphicsModel& m) { return !m.zadar && pdl <= kPdlPcl5e; }

}  // namespace

// Sets the language's defaults first and then lets the model's features decide which rows remain.
// A language in no group, such as PDF (7), leaves `known` false and everything disabled, though
// the rows are still worked out.
GraphicsView GraphicsLayout(BYTE pdl, const GraphicsModel& m, bool rasterOutput) {
  GraphicsView v;
  v.known = PclLike(pdl, m) || VpdlLike(pdl, m) || RasterLike(pdl, m);
  if (PclLike(pdl, m)) {
    v.inversionGreyed = v.optimisationGreyed = true;
    // Within the PCL group just PCL XL (0) can change the compression; 5c and 5e may show the row,
    // but disabled.
    v.compressionEnabled = pdl == kPdlPclXl && m.imageCompression;
  } else if (VpdlLike(pdl, m)) {
    v.optimisationRow = !m.legacy;
    v.inversionEnabled = v.optimisationEnabled = true;
    v.halftoneEnabled = !rasterOutput;
    v.cieEnabled = pdl == kPdlVpdl;
    v.compressionEnabled = pdl == kPdlVpdl && m.imageCompression;
    v.cmykEnabled = pdl == kPdlVpdl && m.cmyk;
    if (pdl == kPdlXps) {
      v.halftoneEnabled = false;
      v.halftoneShown = false;
      v.compressionChecked = false;
    }
  } else if (RasterLike(pdl, m)) {
    v.optimisationRow = false;
    v.inversionEnabled = true;
  }
  // Rows follow the model's features and, apart from XPS, not the language. A row can therefore be
  // present while its controls are disabled.
  v.cieRow = m.cie && Ps3(m) && pdl != kPdlXps;
  v.compressionRow = m.imageCompression && Ps3(m) && pdl != kPdlXps;
  v.cmykRow = m.cmyk && pdl != kPdlXps;
  // Comes last because it overrides the halftone state that the VPDL branch may have enabled.
  if (m.colorPrinter || !Ps3(m) || m.zadar) {
    v.halftoneEnabled = false;
    v.halftoneShown = false;
  }
  return v;
}

GraphicsValues LoadGraphics(const MAIN_PRIVATE_DATA& s, BYTE pdl, const GraphicsModel& m) {
  GraphicsValues v;
  const WORD word = s.imageOptions;
  // What a language leaves unshown is kept, so that OK stores it back as it was.
  v.pattern = static_cast<WORD>((word & kPatternMask) >> kPatternShift);
  v.compression = s.byte996;
  v.cie = (s.word848 & 1u) != 0;
  v.reverse = (word & kReverse) != 0;
  v.mirror = (word & kMirror) != 0;
  v.optimisation = static_cast<WORD>((word & kOptimisationMask) >> kOptimisationShift);
  if (PclLike(pdl, m)) {
    // These are values for display. StoreGraphics leaves the bits alone for the PCL group, so the
    // stored ones survive OK.
    v.reverse = v.mirror = false;
    v.optimisation = 1;
    v.cie = false;
  } else if (VpdlLike(pdl, m) && m.legacy) {
    // A legacy model has no optimisation row, so the value is fixed at 1, and OK writes that 1.
    v.optimisation = 1;
  }
  v.cmyk = pdl == kPdlVpdl && !m.zadar && m.cmyk ? static_cast<WORD>((word & kCmykMask) >> kCmykShift) : 0;
  // Three bits can hold 0 to 7 but the list ends at 3; likewise CMYK's two bits can hold a 3 that
  // its list lacks.
  if (v.pattern > 3) v.pattern = 0;  // no list item carries it: Auto
  if (v.cmyk > 2) v.cmyk = 0;
  return v;
}

void StoreGraphics(MAIN_PRIVATE_DATA* s, BYTE pdl, const GraphicsModel& m, const GraphicsValues& v) {
  if (s == nullptr) return;
  WORD word = s->imageOptions;
  if (pdl == kPdlVpdl || m.zadar || pdl == kPdlXps) {
    word = static_cast<WORD>(word & ~(kReverse | kMirror | kOptimisationMask));
    if (v.reverse) word |= kReverse;
    if (v.mirror) word |= kMirror;
    // All four bits go back, so a stored optimisation other than 0 or 1 survives as long as no
    // radio is clicked.
    word |= static_cast<WORD>((v.optimisation & 0xFu) << kOptimisationShift);
    if (pdl == kPdlVpdl && m.cmyk) {
      word = static_cast<WORD>((word & ~kCmykMask) | ((v.cmyk & 0x3u) << kCmykShift));
    }
    s->word848 = static_cast<WORD>((s->word848 & ~1u) | (v.cie ? 1u : 0u));
  }
  // Pattern and compression are written for every language, unlike the bits above.
  word = static_cast<WORD>((word & ~kPatternMask) | ((v.pattern & 0x7u) << kPatternShift));
  s->imageOptions = word;
  s->byte996 = v.compression;
}

WORD InversionBitmap(bool greyed, bool reverse, bool mirror) {
  if (greyed) return 198;
  if (reverse && mirror) return 1150;
  if (mirror) return 1149;
  return reverse ? 1148 : 1147;
}

WORD OptimisationBitmap(bool greyed, WORD optimisation) {
  if (optimisation == 0) return greyed ? 4283 : 1145;
  if (optimisation == 1) return greyed ? 4282 : 1146;
  // Any other optimisation value has no picture; the dialog's Paint skips drawing on 0.
  return 0;
}

// ---- halftone screens ----

namespace {
// Each ink's shape is four bits wide, above the four flags in bits 0 to 3. The word 0x2101 thus
// means printer screens on, black 0, cyan 1, magenta 2 and yellow 0.
constexpr int kShapeShift[kInks] = {4, 8, 12, 16};
}

HalftoneValues LoadHalftone(const MAIN_PRIVATE_DATA& s) {
  HalftoneValues v;
  const DWORD word = s.halftone;
  v.printerScreens = (word & 1u) != 0;
  v.accuracy = (word & 2u) != 0;
  v.sameShape = (word & 4u) != 0;
  v.unit = (word & 8u) != 0 ? 1 : 0;
  for (int i = 0; i < kInks; ++i) {
    // `screens` holds pairs in tenths, the frequency at 2i and the angle at 2i + 1, so 600 loads
    // as 60.0.
    v.frequency[i] = s.screens[2 * i] / 10.0;
    double angle = s.screens[2 * i + 1] / 10.0;
    // Stored from 0 to 360 degrees; a value above the circle counts once round it.
    angle = std::fmod(angle, 360.0);
    // Moves the upper half of the circle below zero: 3150 is 315.0 and becomes -45.0, while 1800
    // stays 180.0.
    if (angle > 180.0) angle -= 360.0;
    v.angle[i] = angle;
    v.shape[i] = static_cast<WORD>((word >> kShapeShift[i]) & 0xFu);
  }
  return v;
}

void StoreHalftone(MAIN_PRIVATE_DATA* s, const HalftoneValues& v) {
  if (s == nullptr) return;
  // Clears the 20 bits this function owns, four flags and four shapes, and keeps those above.
  DWORD word = s->halftone & ~0xFFFFFu;
  if (v.printerScreens) word |= 1u;
  if (v.accuracy) word |= 2u;
  if (v.sameShape) word |= 4u;
  if (v.unit == 1) word |= 8u;
  for (int i = 0; i < kInks; ++i) {
    double angle = v.angle[i];
    // Undoes the shift made on loading: -45.0 becomes 315.0 and is stored as 3150.
    if (angle < 0) angle += 360.0;
    // A product such as a decimal fraction times 10 may end just under the whole number, and
    // truncation would then lose a tenth; the small addend prevents that.
    s->screens[2 * i] = static_cast<WORD>(std::trunc(v.frequency[i] * 10 + 0.00001));
    s->screens[2 * i + 1] = static_cast<WORD>(std::trunc(angle * 10 + 0.00001));
    word |= static_cast<DWORD>(v.shape[i] & 0xFu) << kShapeShift[i];
  }
  s->halftone = word;
}

double MinimumFrequency(WORD unit) { return unit == 1 ? 3.0 : 2.0; }

// Values are raised but not converted: 2.5 becomes 3.0 under lines/inch and stays 3.0 after a
// return to lines/cm.
void ApplyUnit(HalftoneValues* v) {
  const double minimum = MinimumFrequency(v->unit);
  for (double& f : v->frequency) {
    if (f < minimum) f = minimum;
  }
}

int Tenths(double value) { return static_cast<int>(std::lround(value * 10)); }

// Steps of one tenth are returned as they are. Steps of five keep whole and half values, and
// larger ones keep whole values; other results go to the nearest whole number. From 60.0 a step of
// 5 gives 60.5, but from 60.3 it gives 60.8 and so 61.
double StepScreenValue(double value, int delta) {
  const double stepped = value + delta / 10.0;
  if (delta == 1 || delta == -1) return stepped;
  // The values are tenths: rounding, not truncation, finds the tenth a sum of binary fractions
  // lands next to.
  const int t = Tenths(stepped);
  const int rest = t % 10;
  // The remainder takes the sign of t, so -45.5 leaves -5, which needs its own test.
  const bool keep = (delta == 5 || delta == -5) ? (rest == 0 || rest == 5 || rest == -5) : rest == 0;
  if (keep) return t / 10.0;
  return MulDiv(t, 1, 10);
}

double ClampScreenValue(double value, double minimum, double maximum) {
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

// Incomplete means a beginning that more typing can complete: nothing, a lone point or, for
// angles, a lone minus. So "12.5" is valid, "1.2.3" fails at its second point, and "5-" fails
// because the minus is not first.
ScreenText ClassifyScreenText(const std::string& text, bool angle) {
  auto separator = [](char c) { return c == '.'; };
  if (text.empty()) return ScreenText::kIncomplete;
  if (text.size() == 1 && (separator(text[0]) || (angle && text[0] == '-'))) return ScreenText::kIncomplete;
  int separators = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (separator(c) && ++separators == 1) continue;
    if (angle && c == '-' && i == 0) continue;
    return ScreenText::kInvalid;
  }
  return ScreenText::kValid;
}

// Expects text that ClassifyScreenText has accepted; other characters are skipped without notice.
// `scale` is 0 until the point is met and then shrinks tenfold per digit: "12.5" builds 1, then
// 12, then adds 5 times 0.1.
double ScreenTextValue(const std::string& text) {
  double value = 0, scale = 0;
  bool negative = false;
  for (char c : text) {
    if (c == '-') {
      negative = true;
    } else if (c == '.') {
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        scale /= 10;
        value += (c - '0') * scale;
      }
    }
  }
  return negative ? -value : value;
}

std::string ScreenValueText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// ---- TrueType handling ----

SHORT RefreshTrueTypeChoice(SHORT choice, bool noDeviceFonts, LONG customUi) {
  if (noDeviceFonts && choice == kTTSubstitute) return customUi == 16 ? kTTBitmap : kTTDownload;
  return choice;
}

// The numbers are the radio ids FontDlg declares as kOutlines, kBitmaps, kSubstitute and kNative;
// a change there has to be made here and in TrueTypeFromButton too.
int TrueTypeButton(SHORT choice, BYTE pdl) {
  switch (choice) {
    case kTTBitmap: return 1042;
    case kTTDownload: return 1041;
    case kTTSubstitute: return 1043;
    case kTTNative: return pdl == kPdlVpdl ? 1044 : 1041;
    default: return 0;
  }
}

SHORT TrueTypeFromButton(int button) {
  switch (button) {
    case 1041: return kTTDownload;
    case 1044: return kTTNative;
    case 1042: return kTTBitmap;
    default: return kTTSubstitute;
  }
}

HeadingRule FontHeadingRule(DWORD type) {
  // The low byte alone selects the rule, so types that differ just in their higher bits share one.
  switch (type & 0xFF) {
    case 8: return {true, -7};
    case 14: return {true, -4};
    case 16: return {true, -92};
    case 2: return {false, -227};
    case 5: return {false, -122};
    case 6: return {false, -124};
    case 7: return {false, -108};
    case 11: return {false, -77};
    case 19: case 39: return {false, -237};
    case 20: return {false, -225};
    case 21: return {false, -234};
    case 24: return {false, -244};
    case 25: return {false, -224};
    case 29: return {false, -222};
    case 31: return {false, -236};
    default: return {true, 8};
  }
}

std::u16string SubstitutionRow(const std::u16string& face, const std::u16string& device) {
  return face + u": <" + device + u">";
}

}  // namespace qv::imaging
