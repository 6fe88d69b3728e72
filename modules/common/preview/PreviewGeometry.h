// The arithmetic of the feature modules' page previews, kept apart from the drawing so that
// every rule can be checked as numbers: paper sizes from the model's records or the printer's
// custom sizes, the gutter as fractions of the paper, the grid of n-up cells and the order in
// which pages fill it, the security watermark text block (font height, rotated line boxes,
// line origins, the tiling over the page) and the arrow heads and page frames.
//
// Every division is guarded: a zero divisor gives an empty result, never a fault.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

namespace qv::fm::preview {

// A real number to pixels: truncated toward zero, saturated to the 32-bit range, 0 for NaN.
LONG Trunc(double v);

// A 48-byte model paper record (MEDIA_SIZE): width at byte 24, length at byte 26, tenths of a
// millimetre. All zero when no record was found.
struct PaperCopy {
  std::array<BYTE, 48> bytes{};
  WORD Width() const;
  WORD Length() const;
  void SetSize(WORD width, WORD length);
};

// A 48-byte custom paper entry of "JwCPSData": width (byte 32), length (byte 36) and the metric
// flag (byte 40): tenths of a millimetre when set, thousandths of an inch when not.
inline constexpr size_t kCustomPaperEntrySize = 48;

// The paper that index selects: a model record below the model's count, else custom entry
// index - count. False (out left as it was) when neither holds one.
bool SelectPaper(WORD index, const std::vector<PaperCopy>& model, const BYTE* custom, size_t customCount,
                 PaperCopy* out);

// Gutter fractions of the output paper (tenths of a millimetre); 0 where the side is 0.
struct ShiftRatios {
  double across = 0;
  double down = 0;
};
ShiftRatios ComputeShiftRatios(bool portrait, WORD pagesPerSheet, WORD paperWidth, WORD paperLength,
                               double gutterAcross, double gutterDown);

// One cell of the n-up grid. The order of the fields is the drawing code's.
struct PREVIEW_CELL {
  LONG lineStep;
  LONG pageWidth;
  LONG pageHeight;
  LONG pageLeft;
  LONG pageTop;
  LONG labelX;
  LONG labelY;
  WORD pageOrder;
  LONG cellLeft;
  LONG cellTop;
  LONG cellWidth;
  LONG cellHeight;
  LONG textLeft;
  LONG textTop;
  LONG textWidth;
  LONG textHeight;
};

// Which page of the sheet the cell in column i, row j of a columns × rows grid shows.
WORD PageOrderOf(WORD order, int columns, int rows, int i, int j);

struct CellLayout {
  double cellWidth = 0;
  double cellHeight = 0;
  double textScale = 1.0;
};
// Fills cells (columns × rows of them, index column + columns × row) over the rectangle; the
// page fills its cell, and the first count cells get their sizes. Nothing is laid out for 0
// columns or rows or an array shorter than the grid.
CellLayout LayoutCells(const RECT& area, int columns, int rows, WORD order, PREVIEW_CELL* cells, size_t cellCount,
                       size_t count);

// Where the page number of a cell is written.
POINT PageLabelOrigin(const PREVIEW_CELL& cell, WORD pagesPerSheet);

// ---- the security watermark text block ----

// lfHeight of a watermark of dwSize points shown at 40 per cent on a screen of dpi.
LONG PreviewFontHeight(DWORD size, int dpi, double textScale);
// The same with the preview's own corrections: -1 and -2 become -3; Finnish takes five sixths.
LONG PreviewTextHeight(DWORD size, int dpi, double textScale, WORD uiLanguage);

// The angle of the page diagonal, rounded degrees; 0 when the divisor side is 0.
DWORD DiagonalAngle(bool portrait, WORD paperWidth, WORD paperLength);

// One measured line turned by the angle: its box, and the offset from the line's centre to
// where the rotated text starts.
struct RotatedLine {
  double boxWidth = 0;
  double boxHeight = 0;
  double x = 0;
  double y = 0;
};
RotatedLine RotateLine(SIZE extent, double angle);

// The three lines of a block centred at (x, y), with pixel offsets ox, oy.
struct BlockLines {
  std::array<POINT, 3> origin{};
};
struct TextBlock {
  std::array<SIZE, 3> extent{};
  std::array<RotatedLine, 3> line{};
  double dX = 0;  // from line 2 to line 1 and line 3
  double dY = 0;
};
TextBlock MakeTextBlock(const std::array<SIZE, 3>& extents, double angle);
BlockLines PlaceBlock(const TextBlock& block, int x, int y, int ox, int oy);
// The union of the drawn line boxes; 0 × 0 when no line has a box.
SIZE BlockExtent(const TextBlock& block, const BlockLines& lines);

// The blocks that cover the page around its centre: the first centre and the counts; rows
// whose shift flag is set move left by stepX / 2.
struct Tiling {
  int stepX = 0;
  int stepY = 0;
  int x0 = 0;
  int y0 = 0;
  int columns = 0;
  int rows = 0;
  bool flip = false;
  bool RowShifted(int row) const { return ((flip ? row + 1 : row) & 1) != 0; }
};
Tiling TileBlocks(SIZE blockExtent, int centreX, int centreY);

// ---- primitives ----


// The head of an arrow from (x1, y1) to (x2, y2) for a sheet of n pages per sheet.
struct ArrowHead {
  int penWidth = 1;
  bool hasHead = false;
  POINT barb1{};
  POINT tip{};
  POINT barb2{};
};
ArrowHead ComputeArrowHead(int x1, int y1, int x2, int y2, int n, WORD pagesPerSheet);

// The page placed in a rectangle: rounded half up, at least 1 × 1.
RECT FitPageRect(const RECT& area, double fittedWidth, double fittedHeight);

// The edges of a cell frame cut at the limit (right and bottom), each from its first point to
// its second, in drawing order: top, right, bottom, left.
using Segment = std::array<POINT, 2>;
std::vector<Segment> FrameSegments(LONG left, LONG top, LONG width, LONG height, const RECT& limit);

}  // namespace qv::fm::preview
