// The rules of the Imaging tab's graphics and font dialogs as values: which graphics options an
// output language and a model offer and how the graphics word is read and written back, the
// halftone screens in and out of the main section with their arrow steps and typed texts, the
// TrueType choice of the font dialog, and the rows of the font-substitution table. Nothing
// here touches a window; the dialogs move the results into and out of their controls.
#pragma once

#include <array>
#include <string>

#include "main_private_data.h"
#include "platform/types.h"

namespace qv::imaging {

// ---- graphics ----

// Output-language codes the graphics options tell apart.
inline constexpr BYTE kPdlPclXl = 0, kPdlPcl5c = 1, kPdlPcl5e = 2, kPdlVpdl = 3, kPdlPdf = 7, kPdlRaster = 9,
                      kPdlXps = 11;

// The model's keys the graphics dialog reads.
struct GraphicsModel {
  bool colorPrinter = false;
  bool legacy = false;          // LegacyModel: older optimisation rule
  bool zadar = false;           // ZADARidiv: a PostScript-compatible kind of model
  bool cie = false;             // CIEOptSupport
  bool imageCompression = false;  // SupportImageCompMode
  bool cmyk = false;            // CMYKProcSupport
  LONG psLevel = 0;             // PSLanguageLevel
};

// The dialog's working values.
struct GraphicsValues {
  bool reverse = false;
  bool mirror = false;
  WORD optimisation = 0;  // 0 fast printing, 1 document portability, others kept as they are
  WORD pattern = 0;       // 0 Auto, 1 Coarse, 2 Medium, 3 Fine
  WORD cmyk = 0;          // 0 printer settings, 1 three channels, 2 four channels
  bool cie = false;
  BYTE compression = 0;   // 1 smaller file size, 0 high quality
};

// What the dialog shows for an output language and a model.
struct GraphicsView {
  bool known = false;                 // a language the dialog sets up (0-3, 9, 11, or a ZADARidiv model)
  bool inversionEnabled = false;      // reverse, mirror and their frame
  bool optimisationEnabled = false;   // the two radios and their frame
  bool optimisationRow = true;        // false: the optimisation band is removed
  bool inversionGreyed = false;
  bool optimisationGreyed = false;
  bool cieEnabled = false;
  bool compressionEnabled = false;
  bool compressionChecked = true;     // a compression radio is set (not on XPS)
  bool halftoneEnabled = false;
  bool halftoneShown = true;
  bool cieRow = true;                 // false: the CIE band is removed
  bool compressionRow = true;
  bool cmykRow = true;
  bool cmykEnabled = false;           // the CMYK list is filled and can be changed
};

GraphicsView GraphicsLayout(BYTE pdl, const GraphicsModel& model, bool rasterOutput);
// The working values the dialog opens with. Values that the language does not show keep their
// stored state, so that OK writes them back unchanged.
GraphicsValues LoadGraphics(const MAIN_PRIVATE_DATA& section, BYTE pdl, const GraphicsModel& model);
// Writes the working values into the section after OK; other bits stay.
void StoreGraphics(MAIN_PRIVATE_DATA* section, BYTE pdl, const GraphicsModel& model, const GraphicsValues& values);
// The bitmaps of the two pictures (0: nothing drawn).
WORD InversionBitmap(bool greyed, bool reverse, bool mirror);
WORD OptimisationBitmap(bool greyed, WORD optimisation);

// ---- halftone screens ----

inline constexpr int kInks = 4;  // black, cyan, magenta, yellow
inline constexpr double kMaxFrequency = 999.9;
inline constexpr double kMaxAngle = 180.0;

struct HalftoneValues {
  bool printerScreens = true;  // use the printer's default screens
  bool accuracy = false;
  bool sameShape = true;
  WORD unit = 0;  // 0 lines/cm, 1 lines/inch
  std::array<double, kInks> frequency{};
  std::array<double, kInks> angle{};  // -180 to 180
  std::array<WORD, kInks> shape{};    // 0 ellipse, 1 round, 2 line
};

HalftoneValues LoadHalftone(const MAIN_PRIVATE_DATA& section);
void StoreHalftone(MAIN_PRIVATE_DATA* section, const HalftoneValues& values);
// 3.0 lines/inch, 2.0 lines/cm.
double MinimumFrequency(WORD unit);
// Raises every frequency below the unit's minimum to it.
void ApplyUnit(HalftoneValues* values);
// One arrow step of `delta` tenths from `value`, before the field's limits.
double StepScreenValue(double value, int delta);
double ClampScreenValue(double value, double minimum, double maximum);
// The value in tenths as the arrows hold it.
int Tenths(double value);

enum class ScreenText { kIncomplete, kValid, kInvalid };
// A typed frequency (angle: true for the angle field, which allows a leading '-'). The decimal
// separator is the point in every language.
ScreenText ClassifyScreenText(const std::string& text, bool angle);
// The decimal value of a classified text (0 for an empty or incomplete one).
double ScreenTextValue(const std::string& text);
// "%.1f", with the point in every language.
std::string ScreenValueText(double value);

// ---- TrueType handling ----

inline constexpr SHORT kTTBitmap = 1, kTTDownload = 2, kTTSubstitute = 3, kTTNative = 0x101;

// The choice after the refresh rule: without device fonts (disabled, or raster output)
// substitution becomes bitmaps for `CustomUI` 16 and outlines otherwise.
SHORT RefreshTrueTypeChoice(SHORT choice, bool noDeviceFonts, LONG customUi);
// The radio button checked for a choice (0: none): native download is shown as outlines off VPDL.
int TrueTypeButton(SHORT choice, BYTE pdl);
// The choice OK stores from the checked button.
SHORT TrueTypeFromButton(int button);
// The width rule of the heading: `fit` to the text with `amount` extra, or grown by an estimate.
struct HeadingRule {
  bool fit = true;
  int amount = 8;
};
HeadingRule FontHeadingRule(DWORD uiLanguageType);

// ---- font substitution ----

// A row of the table: the face, ": <", the device font (or "None"), ">".
std::u16string SubstitutionRow(const std::u16string& face, const std::u16string& device);

}  // namespace qv::imaging
