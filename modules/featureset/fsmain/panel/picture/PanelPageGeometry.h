// The side panel's page pictures as numbers: what the settings say about the sheet drawn in the
// panel's picture area (its orientation, rectangle, grid of pages, gutter, finishing side and
// duplex binding edge) and where each mark lies. Nothing here draws; CPanelPagePicture draws
// from these. Pixels, y growing downwards; rectangles (left, top, right, bottom).
#pragma once

#include <vector>

#include "main_private_data.h"
#include "platform/types.h"

// What the pictures read, gathered from the panel before each paint. The settings block is read
// and, for the two bits the pictures keep in step with what they draw, written.
struct PANEL_PICTURE_INPUT {
  MAIN_PRIVATE_DATA* pPrivate = nullptr;
  short documentOrientation = 1;  // dmOrientation: 1 portrait, any other value landscape
  bool feedingEdgeSupport = false;
  bool colorPrinter = false;
  bool softBookletSupport = false;
  // Paper size (the document's page) and print size (the sheet): a model MEDIA_SIZE width and
  // length in tenths of a millimetre, or a stored custom size in its own unit.
  struct Size {
    bool custom = false;
    double width = 0, length = 0;            // of a custom size, in its unit
    double recordWidth = 0, recordLength = 0;  // of the MEDIA_SIZE record
    DWORD unit = 0;  // of a custom size: 0 thousandths of an inch, else tenths of a millimetre
  };
  Size paper, printSize;
  short finisherClass = 0;
  bool posterMode = false;
  DWORD posterLayout = 0x10001;  // columns in the low 16 bits, rows in the high 16 bits
};

inline constexpr int SHEET_PORTRAIT = 1;
inline constexpr int SHEET_LANDSCAPE = 2;

// One page of a multiple-pages sheet.
struct PANEL_NUP_CELL {
  int linePitch;
  int pageWidth, pageHeight;
  int pageLeft, pageTop;
  int numberX, numberY;
  WORD pageNumber;  // 0-based place in reading order
  int cellLeft, cellTop;
  int innerWidth, innerHeight;
};

enum class PanelSide { kLeft, kRight, kTop, kBottom };
enum class PanelCorner { kTopRight, kBottomLeft };

struct PanelGrid {
  int columns = 1, rows = 1;
  int cellOrientation = SHEET_PORTRAIT;
};

struct PanelSegment {
  POINT from, to;  // drawn from `from` towards `to`, the end point left out
};

namespace panelpicture {

// Conversions of a double to a pixel: truncating toward zero, and to the nearest (halves up).
// Values beyond the range a picture can use are held at its edge, so no setting can overflow.
int Trunc(double value);
inline int Nearest(double value) { return Trunc(value + 0.5); }

bool DocumentPortrait(const PANEL_PICTURE_INPUT& in);
int PagesPerSheet(const PANEL_PICTURE_INPUT& in);
// 2, 6 and 12 pages per sheet turn the sheet against the document.
bool SheetTurns(const PANEL_PICTURE_INPUT& in);
int PlainSheetOrientation(const PANEL_PICTURE_INPUT& in);
int BookletSheetOrientation(const PANEL_PICTURE_INPUT& in);
double ScalingFactor(const PANEL_PICTURE_INPUT& in);  // layoutScaling / 100, the scaling held to 1..1000 %
int Scaling(const PANEL_PICTURE_INPUT& in);
// Bar thickness of a scaled page: 1 pixel up to 150 %, one more for each further 100 %, 5 at most.
int BarThickness(int scaling);

// Largest rectangle of the size's aspect ratio, in that orientation, that fits the area.
void FitPaperRect(const PANEL_PICTURE_INPUT& in, int areaWidth, int areaHeight, int orientation, int whichSize,
                  double* width, double* height);
RECT GetSheetRect(const PANEL_PICTURE_INPUT& in, int areaWidth, int areaHeight, int sheetOrientation);
RECT GetPageRectInArea(const PANEL_PICTURE_INPUT& in, int areaWidth, int areaHeight, int areaLeft, int areaTop,
                       int orientation);

struct GutterRatios {
  double horizontal = 0, vertical = 0;
};
GutterRatios ComputeGutterRatios(const PANEL_PICTURE_INPUT& in);

// The content rectangle after the gutter, and the bands the gutter arrows fill.
struct GutterLayout {
  RECT content{};
  bool arrows = false;
  bool backward = false;  // the content moves away from the right and bottom
  RECT verticalBand{};    // the left (forward) or right (backward) band
  RECT horizontalBand{};  // the top (forward) or bottom (backward) band
};
GutterLayout ApplyGutter(const PANEL_PICTURE_INPUT& in, const GutterRatios& ratios, const RECT& sheet);

// The strokes of one row or column of gutter arrows in a band, each arrow a shaft and a head of
// two strokes that end at the tip.
std::vector<PanelSegment> GutterArrows(PanelSide side, const RECT& band);

// The side the finishing marks stand on; `known` is false for an edge value above 4.
PanelSide EdgeSide(WORD finishingEdge, int sheetOrientation, bool* known = nullptr);

// Staple strokes (pen 2 pixels) and punch-hole boxes for the sheet; empty when nothing is drawn.
std::vector<PanelSegment> StapleStrokes(const PANEL_PICTURE_INPUT& in, const RECT& sheet, int sheetOrientation);
std::vector<RECT> PunchHoleBoxes(const PANEL_PICTURE_INPUT& in, const RECT& sheet, int sheetOrientation);
// The finishing-edge band, empty without the model's finishing edge.
RECT FinishingEdgeBand(const PANEL_PICTURE_INPUT& in, const RECT& sheet, int sheetOrientation);

PanelGrid GetNupGrid(const PANEL_PICTURE_INPUT& in);
std::vector<PANEL_NUP_CELL> LayoutNupCells(const PANEL_PICTURE_INPUT& in, const RECT& area, int columns, int rows,
                                           int count);
WORD CellPageNumber(WORD layoutOrder, int column, int row, int columns, int rows);
POINT NumberPoint(const PANEL_NUP_CELL& cell, int pagesPerSheet);

// The order arrow's head (apex and two base corners) from one number to the next.
struct ArrowStyle {
  int headLength, penWidth;
  double halfAngle;
  int offset;
};
ArrowStyle OrderArrowStyle(int pagesPerSheet);
bool OrderArrowHead(POINT from, POINT to, int pagesPerSheet, POINT head[3]);

// The number circle's box and the text origin of page label `label` (1-based).
void PageNumberPlace(const PANEL_NUP_CELL& cell, int pagesPerSheet, RECT* circle, POINT* origin);

// The scaled page of a single-page sheet: reduction arrow, clipped outline, text bars.
struct ScaledPage {
  int g = 0, k = 0;  // the scaled corner
  bool reduction = false;
  PanelSegment reductionLine{};
  POINT head[3]{};
  bool headDrawn = false;
  std::vector<PanelSegment> outline;
  std::vector<RECT> bars;
};
ScaledPage LayoutScaledPage(const PANEL_PICTURE_INPUT& in, const RECT& page, int clipRight, int clipBottom);

// ---- booklet ----
struct BookletLayout {
  bool verticalFold = true;
  RECT first{}, second{};
  PanelSegment fold{};
};
BookletLayout LayoutBooklet(const PANEL_PICTURE_INPUT& in, const RECT& sheet);
std::vector<int> BookletHalfLineRows(const PANEL_PICTURE_INPUT& in, const RECT& half, int* left, int* right);
// The origins of the labels "1" to "4" in their order on the sheet, and the texts they show.
void BookletLabels(const PANEL_PICTURE_INPUT& in, const RECT& sheet, int fold, POINT origins[4], char texts[4]);

// ---- poster ----
struct PosterTile {
  RECT destination;  // left, top, width, height
  RECT source;       // left, top, width, height
  bool numbered;
  POINT numberOrigin;
  int number;
};
struct PosterLayout {
  int columns = 1, rows = 1;
  std::vector<PosterTile> tiles;
};
// False for a layout with no tile or more tiles a side than a poster has.
bool LayoutPoster(const PANEL_PICTURE_INPUT& in, int width, int height, int x0, int y0, int imageWidth,
                  int imageHeight, PosterLayout* out);

// ---- duplex ----
PanelSide DuplexBindingEdge(const PANEL_PICTURE_INPUT& in, int sheetOrientation);
inline PanelCorner TurnedCorner(PanelSide binding) {
  return binding == PanelSide::kLeft || binding == PanelSide::kBottom ? PanelCorner::kTopRight
                                                                      : PanelCorner::kBottomLeft;
}
RECT DuplexBindingBand(const RECT& sheet, PanelSide binding);
std::vector<PanelSegment> DuplexFlapLines(const PANEL_PICTURE_INPUT& in, const RECT& sheet, PanelCorner corner,
                                          const std::vector<PANEL_NUP_CELL>& cells);
std::vector<PanelSegment> DuplexUncoveredLines(const PANEL_PICTURE_INPUT& in, const RECT& sheet, PanelCorner corner,
                                               const std::vector<PANEL_NUP_CELL>& cells);
// Bars as four-point polygons.
struct Quad {
  POINT p[4];
};
std::vector<Quad> DuplexFlapBars(const PANEL_PICTURE_INPUT& in, const RECT& sheet, const RECT& page,
                                 PanelCorner corner);
std::vector<Quad> DuplexUncoveredBars(const PANEL_PICTURE_INPUT& in, const RECT& sheet, const RECT& page,
                                      PanelCorner corner);

}  // namespace panelpicture
