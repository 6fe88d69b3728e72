// The arithmetic of the watermark preview, apart from the drawing so that every rule can be
// checked as numbers: the n-up grid and the sheet it sits on, the cells and their page
// numbering, the text scale and font height, the text area of a page, the angle, the rotated
// text box, the position while the text is turned, the spacing of the copies, the copies'
// origins, the turning centre and the colour under the black-and-white lock.
//
// Every division is guarded: a zero divisor gives an empty (zero) result, never a fault.
#pragma once

#include <array>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"
#include "preview/PreviewGeometry.h"

namespace qv::wm::preview {

using qv::fm::preview::PREVIEW_CELL;

// Columns × rows of pages on a sheet, and whether the sheet itself is portrait.
struct NupGrid {
  int columns = 1;
  int rows = 1;
  bool portraitSheet = true;
};
NupGrid GridFor(WORD pagesPerSheet, bool portraitPages);

// The size (fw, fh) of a w × h paper fitted into an aw × ah area keeping its proportions;
// 0 × 0 when any side is not positive.
struct Fitted {
  double width = 0;
  double height = 0;
};
Fitted FitInto(double paperWidth, double paperHeight, double areaWidth, double areaHeight);

// The white sheet in a frame of w × h pixels for an output paper of paperAcross × paperDown
// tenths of a millimetre (already turned for the sheet's orientation), and the millimetres one
// sheet pixel stands for (0 when the sheet has no width to speak of).
struct SheetFit {
  RECT sheet{};
  double mmPerPixel = 0;
};
SheetFit FitSheet(int frameWidth, int frameHeight, WORD paperAcross, WORD paperDown);

// The page area moved by the image shift (fractions of the paper), and cut to the sheet unless
// keepSize: with one page per sheet it shrinks keeping its proportions, else its far edges are
// the sheet's. Negative moves the other way. The area is inset by a pixel when it moved.
RECT ShiftPageArea(const RECT& sheet, double fractionX, double fractionY, bool negative, bool keepSize,
                   WORD pagesPerSheet);
// The move itself in pixels, (fx × width, fy × height) of the sheet rounded, turned for negative.
POINT ShiftMove(const RECT& sheet, double fractionX, double fractionY, bool negative);

// One arrow in a margin the image shift freed: a shaft from `from` to `to` (the point) and a
// head whose strokes go back `head` pixels along the shaft and as far to either side.
struct MarginArrow {
  POINT from{};
  POINT to{};
  LONG head = 0;
};
// The arrows pointing the way the page moved by `move`: across the left margin (a move right)
// or the right one, and down the top margin (a move down) or up the bottom one; one every 12
// pixels from 4 pixels in, the head a quarter of the margin and at least 2 pixels. A margin
// too narrow for a shaft between the sheet's outline and the page area gets none.
std::vector<MarginArrow> ShiftMarginArrows(const RECT& sheet, const RECT& area, POINT move);

// Whether the image shift moves the page the other way: a model with the finishing-position
// capability whose finishing word (bit 0x200) puts the edge at position 1 or 3, or at 4 with
// bit 12 (when bits 10-11 hold 1) or bit 14 (otherwise).
bool ShiftReversed(bool finishingCapable, WORD finishingWord);

// The cells of a columns × rows grid over the page area; the page in each has the source
// paper's proportions (sourceAcross × sourceDown, turned for the page). Empty for an empty grid.
std::vector<PREVIEW_CELL> LayOutCells(const RECT& area, int columns, int rows, WORD order, double sourceAcross,
                                      double sourceDown, bool portraitPages);

// Pages in page-number order: the cell index of page 0, 1, …; empty for order 12 (no numbers).
std::vector<size_t> PagesInOrder(const std::vector<PREVIEW_CELL>& cells, WORD order);

// A printer quality code (0 or below) stands for the resolution; a positive value is one.
int QualityDpi(SHORT printQuality, int resolution);

// The factor from screen points to the preview: the smaller of dpi·pw / (logX·physical width)
// and dpi·ph / (logY·physical height), times percent / 100. 0 when a divisor is 0.
double TextScale(int dpi, double pw, double ph, int logPixelsX, int logPixelsY, int physicalWidth,
                 int physicalHeight, int percent);

// lfHeight of a watermark of size points: -3 for a rounded -1 or -2, -1 for 0; five sixths
// for Finnish.
LONG WatermarkFontHeight(LONG size, int logPixelsY, int scalePercent, double textScale, WORD uiLanguage);

// The area of a page the text is drawn in and its centre (t = the page scaling, fraction).
struct TextArea {
  RECT rect{};
  POINT centre{};
};
TextArea TextAreaOf(const RECT& page, double t, bool samePaper, double sourceAcross, double sourceDown, LONG right,
                    LONG bottom);

// The angle drawn: the paper's diagonal (rounded degrees, 0 for a zero width) or the stored one.
LONG WatermarkAngle(bool diagonal, LONG angle, bool portrait, WORD paperWidth, WORD paperLength);

// The text of extent cx × cy with internal leading L turned by a degrees: its box and the offset
// from its centre to where the turned text starts.
struct TurnedText {
  double boxWidth = 0;
  double boxHeight = 0;
  double ox = 0;
  double oy = 0;
};
TurnedText TurnText(LONG cx, LONG cy, LONG leading, double degrees);

// What the drawing remembers between paints while the text is moved or turned.
struct PositionMemory {
  double originX = 0;
  double originY = 0;
  LONG posX = 0;
  LONG posY = 0;
};
// The dialog's position rule: centred, turning about the centre, or turning about the starting
// corner (the corner stays, the position follows). posX, posY are rewritten; memory updated.
void PlaceText(bool centered, bool aroundCentre, bool changed, const TurnedText& now, const TurnedText& last,
               LONG pageWidth, LONG pageHeight, LONG* posX, LONG* posY, PositionMemory* memory);

// The spacing of the copies in pixels, from the stored millimetres, or spread over the page
// when respace (then *spacingMm is rewritten; below 2.54 mm in inch units it becomes 0).
LONG CopySpacing(bool respace, double degrees, LONG count, LONG pageWidth, LONG pageHeight, const TurnedText& text,
                 double mmPerPixel, bool inchUnits, LONG* spacingMm);

// The origins of the copies (x or y only moves: y when the angle is near horizontal), in drawing
// order: the reference copy (when drawn), then those before it, then those after it.
std::vector<POINT> CopyOrigins(POINT reference, LONG count, LONG spacing, double factor, bool nearHorizontal);

// The point the text turns about, in frame pixels.
POINT TurningCentre(POINT centre, LONG px, LONG py, double ox, double oy, bool aroundCentre, WORD pagesPerSheet);

// The colour drawn: a colour that is not a grey is 0x4D4D4D while colour is locked off.
COLORREF PreviewColor(COLORREF color, bool colorLocked);

// The single page of a scaled layout: the page (its top-left corner kept) scaled by the factor,
// its dotted outline as segments that stop at the limits (a side cut by a limit stays open),
// and the bars standing for its text lines, thicker as the scaling grows.
struct ScaledPage {
  std::vector<std::array<POINT, 2>> outline;
  std::vector<RECT> bars;
};
ScaledPage ScaledPageOutline(const RECT& page, double scale, LONG right, LONG bottom, bool portrait);

}  // namespace qv::wm::preview
