// The value rules of the Imaging tab's quality and colour dialogs, apart from their windows:
// the custom quality's resolution choices, their rows, checks and pictures; the toner-saving
// levels, their availability and pictures; the colour-correction choice and the fields it
// moves; the monitor simulation's coordinate texts, presets and pair limit; the colour
// reproduction modes and the ICM intents.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::quality {

// ---- custom quality ----

// One resolution choice: its button, the dots per inch it prints and the fast 1200 flag.
struct ResolutionChoice {
  int button;
  LONG dpi;
  BYTE fast;
};
// Codes 0 Fine 1200, 1 Fast 1200, 2 600 dpi, 3 300 dpi; the mask bit of code c is 1 << c.
inline constexpr std::array<ResolutionChoice, 4> kResolutionChoices = {
    {{1694, 1200, 0}, {1696, 600, 1}, {1695, 600, 0}, {1704, 300, 0}}};

// The choice that prints `dpi` with `fast`, -1 for none.
int ChoiceOf(LONG dpi, BYTE fast);
// The mask of the offered codes (codes above 3 add nothing).
WORD OfferedMask(const WORD* codes, int count);
// True for a mask of exactly one code.
bool IsSingleCode(WORD mask);
// How many rows of resolution buttons a mask fills (0 when the layout is left alone: masks 0
// and above 15).
int RowsOf(WORD mask);
// The choice whose button shows checked for `choice` under `enabled`, -1 for none. Masks with
// their own rule map a choice that is not enabled to the one the user is given instead; any
// other mask checks the choice itself when its bit is enabled.
int CheckedChoice(WORD enabled, int choice);
// True when `enabled` sets the buttons' enabled state (otherwise they stay as they are).
bool EnablesButtons(WORD enabled);
// The resolution bitmap for `choice` under `enabled`, `previous` when the table has none.
WORD ResolutionBitmap(WORD enabled, int choice, WORD previous);
inline WORD RefinementBitmap(BYTE on) { return on != 0 ? WORD{4297} : WORD{4298}; }

// ---- toner saving ----

// What decides the toner-saving dialog: the model's and the job's flags.
struct TonerModel {
  bool colorPrinter = false;
  LONG colorUiType = 0;
  bool hideLeanTone = false;
  bool newLeanTone = false;
  bool colorLeanToneOnOff = false;
  BYTE pdl = 0;
  WORD colorMode = 0;      // bits 0-2 of the job's colour mode
  bool autoResolvesBw = false;  // the automatic colour mode resolves to black and white
};
// A black-and-white job: colour mode 2, or automatic resolving to black and white.
bool IsBlackAndWhite(WORD colorMode, bool autoResolvesBw);
// Whether the levels can be chosen (monochrome models always can).
bool TonerAvailable(const TonerModel& m);
// Off, Low and High instead of On and Off.
inline bool FourLevels(const TonerModel& m) { return m.newLeanTone && !m.hideLeanTone; }
// The picture for the level: the grey set on monochrome models and for colour mode 2.
WORD TonerPicture(const TonerModel& m, bool unavailable, BYTE level);

// ---- colour correction ----

// The choice of the correction word (+412 bits 0-3) and the monitor flag (+420 bit 0).
enum class Correction { kNone, kAutomatic, kNoCorrection, kInk, kIcm, kMonitor };
// The stored choice, first match winning: ICM, None, Ink (only with output language 3),
// Monitor; Automatic is reported before them.
Correction StoredCorrection(DWORD correctionWord, DWORD monitorWord, BYTE pdl);
// The fields a correction choice moves.
struct CorrectionFields {
  DWORD correction = 0;  // +412
  DWORD monitor = 0;     // +420
  WORD reproduction = 0;  // +678
  DWORD icmMethod = 1;   // dmICMMethod
};
// Makes `choice` the stored one: the correction bits, the monitor flag, the ICM method and, on
// models whose reproduction follows the correction (`followsCorrection`), the reproduction
// mode (21 for ICM, 100 for none, back to 0 for Automatic) where it held one of the others.
void ApplyCorrection(CorrectionFields* f, Correction choice, bool followsCorrection);
// ColorUIType 4, 5 and 6.
inline bool ReproductionFollowsCorrection(LONG colorUiType) { return colorUiType >= 4 && colorUiType <= 6; }

// A list item: text id and the stored value.
struct ListItem {
  WORD text;
  WORD value;
};
inline constexpr ListItem kMonitorProfiles[] = {{295, 1}, {296, 2}, {297, 3}, {298, 4}, {299, 5}, {398, 6}};
inline constexpr ListItem kInkProfiles[] = {{311, 1}, {312, 2}, {313, 3}, {314, 4}};
inline constexpr WORD kCustomMonitor = 6;
// How many of the lists' items a ColorUIType offers (0: the lists stay empty).
int MonitorItemCount(LONG colorUiType);
int InkItemCount(LONG colorUiType);

// ---- monitor simulation ----

// The eight values a preset is matched on; coordinates in thousandths, gamma in tenths.
struct MonitorValues {
  int temperature = 3;  // 0-5: 5000, 5500, 6000, 6500, 7500, 9300 K
  std::array<int, 6> xy{};  // red x, red y, green x, green y, blue x, blue y
  int gamma = 22;
  bool operator==(const MonitorValues&) const = default;
};
inline constexpr int kCustomPreset = 5;
// The built-in sets 0-3 (the printer's own simulations); set 1 is what Reset gives.
const MonitorValues& BuiltInSet(int preset);
// The first built-in set that matches all eight values, else kCustomPreset.
int DetectPreset(const MonitorValues& v);

// What a coordinate box's text holds.
enum class TextKind { kWaiting, kNumber, kInvalid };
struct CoordinateRead {
  TextKind kind = TextKind::kInvalid;
  int value = 0;  // thousandths, for kNumber (not yet limited)
};
// Reads a coordinate: nothing or a separator alone is still being typed; a number is a digit
// with at most four decimals, or up to four decimals alone, '.' or ',' as the separator (a
// fifth and later decimals, letters, signs and second separators are refused). A lone digit d
// reads as d.000; the fourth decimal is cut.
CoordinateRead ReadCoordinate(std::string_view text);
// A decimal text as a count of 10^-decimals units (digits and one separator, at most
// `decimals` decimals read, the rest cut); nullopt when the text is not such a decimal.
std::optional<int> ReadDecimal(std::string_view text, int decimals);
// "0.330" (or "0,330" with `comma`), and gamma "2.2".
std::string CoordinateText(int thousandths, bool comma);
std::string GammaText(int tenths, bool comma);
inline constexpr int kMaxCoordinate = 1000;
inline constexpr int kMinGamma = 10, kMaxGamma = 30;
// The first pair (0 red, 1 green, 2 blue) whose x and y add up to more than 1.000, -1 when
// all fit.
int FirstPairOverLimit(const std::array<int, 6>& xy);

// ---- colour reproduction ----

struct ReproductionMode {
  WORD mode;
  int button;
  WORD label, description;           // with "NewColorReproduct"
  WORD olderLabel, olderDescription;  // without
};
inline constexpr std::array<ReproductionMode, 7> kReproductionModes = {{{0, 1518, 1180, 1186, 1160, 1170},
                                                                        {1, 1519, 1181, 1187, 1161, 1171},
                                                                        {2, 1520, 1182, 1188, 1162, 1172},
                                                                        {3, 1011, 1183, 1189, 1163, 1173},
                                                                        {10, 1521, 1184, 1190, 1164, 1174},
                                                                        {11, 1522, 1185, 1191, 1165, 1175},
                                                                        {12, 1523, 0, 0, 1166, 1176}}};
// The row of a mode the dialog offers, nullptr for any other (the first row is checked then).
const ReproductionMode* ReproductionRow(WORD mode, bool newModes);

// ---- ICM ----

// dmICMIntent's button: 3 colorimetric (1828), 2 contrast (1829), 1 saturation (1830).
inline constexpr int kIntentButtons[3] = {1828, 1829, 1830};
// The intent the dialog starts with: any value but 1, 2 and 3 reads as colorimetric.
inline DWORD ShownIntent(DWORD stored) { return stored >= 1 && stored <= 3 ? stored : 3; }
inline int IntentButton(DWORD intent) { return kIntentButtons[3 - ShownIntent(intent)]; }

}  // namespace qv::quality
