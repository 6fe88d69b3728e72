// The Poster page's and its Advanced dialog's rules as values: the poster-size list, which
// controls a choice enables, the typing and leaving checks of the tile range, the main settings
// a poster overrides, the preview's box and tile numbers, and the overlap width in the units
// the dialog shows. Nothing here touches a window.
#pragma once

#include <string>

#include "platform/devmode.h"
#include "platform/gdi_text.h"
#include "platform/types.h"
#include "poster_settings.h"

struct MAIN_PRIVATE_DATA;

namespace qv::poster {

// ---- poster size list ----

inline constexpr int kPosterSizes = 5;  // 1 x 1 to 5 x 5
// The list item of n x n sheets: always Letter sheets in inches, "1 x 1 (8.50 x 11.00 in.)".
std::string PosterSizeText(int n);
inline constexpr DWORD PosterSizeLayout(int n) { return (static_cast<DWORD>(n) << 16) | static_cast<DWORD>(n); }
// The item a stored layout selects: its own, or the first (1 x 1) for any other value.
int PosterSizeIndex(DWORD layout);

// ---- enabling ----

struct POSTER_CONTROL_STATES {
  bool size = true;        // the poster-size list
  bool format = false;     // the format label and its three radios, the range label and All
  bool listedTiles = false;  // the Pages radio
  bool rangeText = false;  // the range edit and its hint
  bool advanced = false;
};
POSTER_CONTROL_STATES PosterControlStates(DWORD layout, WORD format, WORD rangeMode);

// ---- tile range ----

// What the range edit keeps while typing: empty, or digits, "-" and "," only.
bool IsRangeInput(const char* text);
// Whether the page may be left: a listed range must be a list the print run reads as written.
bool IsTileRangeAccepted(DWORD layout, WORD rangeMode, const char* range);

// ---- the main settings a poster excludes ----

// For 1 x 1 only the main section's poster flag goes off (a poster flag left on would keep
// forcing collation and show a poster that does not print); otherwise one page per sheet, zooms
// 100, no gutter, print size = paper size, no duplex, booklet, covers, inserts or interleaving,
// and a one-sided public DEVMODE. The poster flag itself is set by the main tabs.
void ApplyPosterRules(DWORD layout, MAIN_PRIVATE_DATA* pMain, DEVMODEW* pDevMode);

// ---- preview ----

struct PREVIEW_BOX {
  double width;
  double height;
};
// The largest box of the paper's shape (width / length, turned for landscape) in w x h.
PREVIEW_BOX FitPreviewBox(double w, double h, double paperWidth, double paperLength, bool portrait);
// Where tile number t (1-based) of column i, row j is written, the grid's corner at x0, y0
// and the box W x H split into columns x rows with 4 pixels between tiles.
POINT TileNumberOrigin(int x0, int y0, int i, int j, int t, double W, double H, int columns, int rows);
// The tile numbers' font from the system's menu font: heavy and upright; on ANSI sheets in
// Arial and smaller for grids beyond 3 tiles a side, on the others in the menu's face and
// larger for grids of up to 3 tiles a side.
LOGFONTW TileNumberFont(const LOGFONTW& menu, bool ansiSheet, int columns, int rows);

// ---- overlap width (Advanced dialog) ----

inline constexpr int kOverlapMaxInches = 120;      // hundredths of an inch
inline constexpr int kOverlapMaxMillimetres = 304;  // tenths of a millimetre
inline int OverlapMaximum(bool millimetres) { return millimetres ? kOverlapMaxMillimetres : kOverlapMaxInches; }
// The stored width (thousandths of an inch) in the dialog's unit, within its limits.
int OverlapToDisplay(DWORD stored, bool millimetres);
// A width in the dialog's unit back in thousandths of an inch.
DWORD OverlapToStored(int shown, bool millimetres);
// The edit's text, always with a full stop (a comma is only read): inches "0.05", "0.50",
// "01.20"; millimetres with three digits before the point, "000.5", "030.4".
std::string OverlapFieldText(int shown, bool millimetres);

}  // namespace qv::poster
