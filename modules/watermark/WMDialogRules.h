// The value rules of the Watermark Properties dialog, apart from its window so that they can be
// checked as numbers: the limits of its number boxes, what a box's text becomes, the arrows'
// steps, the spacing's display units, moving and turning the text with the mouse, the checks
// at OK and the two palettes.
#pragma once

#include <string>
#include <vector>

#include "main_private_data.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace qv::wm::dialog {

// The number boxes, by the record's field numbers.
enum class NumberField { Size = 5, PosX = 10, PosY = 11, Angle = 14, Count = 16, Spacing = 17 };

struct Limits {
  LONG minimum = 0;
  LONG maximum = 0;
};
// The spacing's limits are in display units: 0–508 mm, or 0–200 tenths of an inch.
Limits LimitsOf(NumberField field, bool millimetres);

// The spacing stored in millimetres shown in tenths of an inch (rounded) and back (truncated).
LONG SpacingToDisplay(LONG millimetres, bool millimetreUnits);
LONG SpacingFromDisplay(LONG shown, bool millimetreUnits);

// A signed decimal: digits with at most one decimal sign ('.' or ','), a '-' only first.
bool IsNumberText(const std::wstring& text);

// What the dialog does with a number box's text.
struct BoxOutcome {
  enum Kind {
    Nothing,   // leave the box as it is
    Restore,   // put the stored value back in the box
    Store,     // store value; the box keeps the text
    Rewrite,   // store value and write it into the box (clamped)
  } kind = Nothing;
  LONG value = 0;  // in display units
};
// leaving: the box loses the focus (else its text changed). stored is in display units.
BoxOutcome CheckNumberBox(NumberField field, const std::wstring& text, bool leaving, LONG stored, bool millimetres);

// The value after an arrow's step (UDN_DELTAPOS delta; the ranges are inverted, so the up arrow
// reports a negative step), in display units, clamped.
LONG StepValue(NumberField field, LONG stored, LONG delta, bool millimetres);

// Moving the text by (dx, dy) pixels from (startX, startY) percent on cells of that size. False
// (values unchanged) when the text would leave -150 to 150.
bool DragMove(LONG startX, LONG startY, LONG dx, LONG dy, LONG cellWidth, LONG cellHeight, LONG* x, LONG* y);
// Turning: the start angle changed by the turn of the pointer about the centre, in 0 to 360.
// The start angle when the pointer has not moved sideways or either point is the centre.
LONG DragAngle(LONG startAngle, POINT centre, POINT start, POINT now);

// The message id that refuses OK (1816 a blank name, 1817 a blank text), 0 when none.
UINT RefuseOk(const std::wstring& name, const std::wstring& text);

// A palette entry: its colour and the id of its name.
struct PaletteEntry {
  COLORREF color = 0;
  UINT nameId = 0;
};
// The eight colours and "Custom..." (its colour custom), or the ten greys.
std::vector<PaletteEntry> Palette(bool colorAllowed, COLORREF custom);
inline constexpr UINT kCustomColorName = 1878;
inline constexpr UINT kDefaultGreyName = 1906;

// The dialog's styles in list order: text id and style value.
struct StyleEntry {
  UINT nameId;
  DWORD value;
};
const std::vector<StyleEntry>& Styles();
// The effects in list order ("None", "Strikethrough", "Underline"): text id and nEffect value.
// Their list is hidden, so the record keeps whatever effect it holds.
const std::vector<StyleEntry>& Effects();
inline constexpr int kEffectList = 1098, kEffectLabel = 1108;

// The job's main section made monochrome while the black-and-white lock holds: colour mode 2;
// a colour correction on (0x8 at 412) falls back to the printer's (0x1), its colour adjustment
// (0x1 at 420) goes and, for the colour types 4 to 6, a reproduction mode 21 or 100 with it;
// the colour flags at 428 lose 0x8 and 0x800, and 0x10 and 0x1000 unless the type is 5.
void ForceMonochrome(MAIN_PRIVATE_DATA* pMain, DWORD colourType);

// The text holding the local name of a Japanese, Korean or Chinese UI's default face, when the
// face is that UI's default (by its English name, case as stored); else 0.
WORD LocalizedDefaultFaceText(WORD uiLanguage, const std::string& face);

}  // namespace qv::wm::dialog
