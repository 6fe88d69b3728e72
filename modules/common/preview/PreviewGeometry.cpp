/*
 * Turns paper sizes, gutters, page counts and measured text extents into pixel positions, in free
 * functions that keep no state between calls. For the watermark text the results feed one another:
 * MakeTextBlock turns the three lines through RotateLine, PlaceBlock sets them round a centre,
 * BlockExtent measures the placed lines and TileBlocks spreads that extent over the page.
 * LayoutCells divides an area into n-up cells and numbers them with PageOrderOf. Angles come in as
 * degrees and become radians inside.
 */
#include "PreviewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fm/DrawHelpers.h"
#include "platform/basics.h"

namespace qv::fm::preview {

namespace {

constexpr double kPi = 3.141592653589793;

// The low byte comes first: 0x34, 0x12 reads as 0x1234. Going byte by byte also means the record
// needs no alignment.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
void WriteWord(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}

// Thousandths of an inch to whole tenths of a millimetre, as the sizes are stored.
WORD InchesToTenthMm(DWORD thousandths) { return static_cast<WORD>(static_cast<LONG>(thousandths * 25.4 * 0.01)); }

bool FlippedSheet(WORD pagesPerSheet) { return pagesPerSheet == 2 || pagesPerSheet == 6 || pagesPerSheet == 12; }

}  // namespace

LONG Trunc(double v) {
  // Only NaN differs from itself. It has to leave here, because clamp would pass it on and its
  // conversion to an integer is undefined.
  if (!(v == v)) return 0;
  return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0));
}

WORD PaperCopy::Width() const { return ReadWord(&bytes[24]); }
WORD PaperCopy::Length() const { return ReadWord(&bytes[26]); }
void PaperCopy::SetSize(WORD width, WORD length) {
  WriteWord(&bytes[24], width);
  WriteWord(&bytes[26], length);
}

bool SelectPaper(WORD index, const std::vector<PaperCopy>& model, const BYTE* custom, size_t customCount,
                 PaperCopy* out) {
  if (out == nullptr) return false;
  if (index < model.size()) {
    *out = model[index];
    return true;
  }
  // Cannot wrap, since index is at least the model count here. With 5 model records, index 7 is
  // custom entry 2.
  const size_t k = index - model.size();
  if (custom == nullptr || k >= customCount) return false;
  const BYTE* entry = custom + k * kCustomPaperEntrySize;
  const DWORD width = ReadDword(entry + 32);
  const DWORD length = ReadDword(entry + 36);
  if (ReadDword(entry + 40) != 0) {
    out->SetSize(static_cast<WORD>(width), static_cast<WORD>(length));
  } else {
    // Only the four size bytes of out change on the custom path, while a model record replaces all
    // 48. A width of 8268 thousandths gives 2100.072, stored as 2100.
    out->SetSize(InchesToTenthMm(width), InchesToTenthMm(length));
  }
  return true;
}

ShiftRatios ComputeShiftRatios(bool portrait, WORD pagesPerSheet, WORD paperWidth, WORD paperLength,
                               double gutterAcross, double gutterDown) {
  // The inequality works as an exclusive or: portrait with 1 page measures across the paper's
  // width, portrait with 2 pages across its length, and landscape with 2 across the width again.
  const bool widthAcross = portrait != FlippedSheet(pagesPerSheet);
  const WORD across = widthAcross ? paperWidth : paperLength;
  const WORD down = widthAcross ? paperLength : paperWidth;
  ShiftRatios r;
  // The factor 254 takes the gutter from inches to tenths of a millimetre: 0.5 on a side of 2100
  // gives 127 / 2100, about 0.06.
  if (across != 0) r.across = gutterAcross * 254 / across;
  if (down != 0) r.down = gutterDown * 254 / down;
  return r;
}

// C - 1 - i counts columns from the right and R - 1 - j counts rows from the bottom; the term that
// is multiplied advances slowest. In a grid of 3 columns and 2 rows, the cell at i = 0, j = 1 is
// page 3 by default, 5 for order 1 and 1 for order 2. Numbers start at 0.
WORD PageOrderOf(WORD order, int C, int R, int i, int j) {
  int v;
  switch (order) {
    case 1: case 10: v = (C - 1 - i) + C * j; break;
    case 2: case 4: v = j + R * i; break;
    case 3: case 7: v = (R - 1 - j) + R * (C - 1 - i); break;
    case 5: v = j + R * (C - 1 - i); break;
    case 6: v = (R - 1 - j) + R * i; break;
    case 9: v = i + C * (R - 1 - j); break;
    case 11: v = (C - 1 - i) + C * (R - 1 - j); break;
    default: v = i + C * j; break;  // 0, 8 and every value above 11
  }
  return static_cast<WORD>(v);
}

CellLayout LayoutCells(const RECT& area, int columns, int rows, WORD order, PREVIEW_CELL* cells, size_t cellCount,
                       size_t count) {
  CellLayout result;
  if (columns <= 0 || rows <= 0 || cells == nullptr ||
      cellCount < static_cast<size_t>(columns) * static_cast<size_t>(rows)) {
    return result;
  }
  // Whole division leaves the remainder uncovered at the right and bottom: 100 pixels in 3 columns
  // make cells of 33 and one spare pixel.
  const LONG cw = (area.right - area.left) / columns;
  const LONG ch = (area.bottom - area.top) / rows;
  // The page fills its cell: the fitted size is the cell's.
  const LONG pw = cw;
  const LONG ph = ch;
  const LONG step = ph < 2 ? 2 : ph;
  const LONG ox = (cw - pw) / 2;
  const LONG oy = (ch - ph) / 2;
  count = std::min(count, cellCount);
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      const size_t index = static_cast<size_t>(i) + static_cast<size_t>(columns) * static_cast<size_t>(j);
      PREVIEW_CELL& c = cells[index];
      c.cellLeft = area.left + i * cw;
      c.cellTop = area.top + j * ch;
      c.pageLeft = c.cellLeft + ox;
      c.pageTop = c.cellTop + oy;
      c.textLeft = c.pageLeft;
      c.textTop = c.pageTop;
      // Cells from count onward still get a position and a page order, but their sizes, line step
      // and label keep what the caller had in them.
      if (index < count) {
        c.lineStep = step;
        c.pageWidth = c.textWidth = pw;
        c.pageHeight = c.textHeight = ph;
        c.cellWidth = cw;
        c.cellHeight = ch;
        c.labelX = c.pageLeft + pw * 7 / 16;
        c.labelY = c.pageTop + ph * 7 / 16;
      }
      c.pageOrder = PageOrderOf(order, columns, rows, i, j);
    }
  }
  result.cellWidth = cw;
  result.cellHeight = ch;
  result.textScale = 1.0;
  return result;
}

POINT PageLabelOrigin(const PREVIEW_CELL& cell, WORD pagesPerSheet) {
  return {cell.labelX + 2, cell.labelY + (pagesPerSheet >= 12 ? 3 : 7)};
}

LONG PreviewFontHeight(DWORD size, int dpi, double textScale) {
  // Cut to whole points before the dpi scaling: size 72 becomes 28 points, then 37 pixels at 96
  // dpi, so the result is -37 at scale 1.
  const int points = static_cast<int>(size * 0.4);
  const int pixels = MulDiv(points, dpi, 72);
  const int height = RoundToInt(pixels * textScale);
  // A negative lfHeight asks GDI for character height, not cell height. Zero would select GDI's
  // default size, so it becomes -1.
  return height == 0 ? -1 : -height;
}

LONG PreviewTextHeight(DWORD size, int dpi, double textScale, WORD uiLanguage) {
  LONG height = PreviewFontHeight(size, dpi, textScale);
  if (height == -1 || height == -2) height = -3;
  // Runs after the minimum of -3 is applied, so the smallest text ends at -2 here; -37 becomes
  // -30, as the division truncates toward zero.
  if ((uiLanguage & 0xFF) == 0x0B) height = height * 5 / 6;
  return height;
}

DWORD DiagonalAngle(bool portrait, WORD paperWidth, WORD paperLength) {
  double degrees = 0;
  // A sheet of 2100 by 2970 gives 55 degrees in portrait and 35 otherwise.
  if (portrait && paperWidth != 0) {
    degrees = std::atan(static_cast<double>(paperLength) / paperWidth) * 180 / kPi;
  } else if (!portrait && paperLength != 0) {
    degrees = std::atan(static_cast<double>(paperWidth) / paperLength) * 180 / kPi;
  }
  return static_cast<DWORD>(RoundToInt(degrees));
}

RotatedLine RotateLine(SIZE extent, double angle) {
  const double r = angle * kPi / 180;
  const double c = std::cos(r), s = std::sin(r);
  const double cx = extent.cx, cy = extent.cy;
  RotatedLine l;
  l.boxWidth = std::fabs(c * cx) + std::fabs(s * cy);
  l.boxHeight = std::fabs(s * cx) + std::fabs(c * cy);
  // This is the unrotated top left corner, turned counter-clockwise about the line's centre with y
  // pointing down. The 0.5 makes the later Trunc round. A 100 by 20 line at 90 degrees has a 20 by
  // 100 box and starts at (-9.5, 50.5), its lower end.
  l.x = -(cx / 2) * c - (cy / 2) * s + 0.5;
  l.y = (cx / 2) * s - (cy / 2) * c + 0.5;
  return l;
}

TextBlock MakeTextBlock(const std::array<SIZE, 3>& extents, double angle) {
  TextBlock b;
  b.extent = extents;
  for (size_t i = 0; i < 3; ++i) b.line[i] = RotateLine(extents[i], angle);
  const LONG L = extents[0].cy != 0 ? extents[0].cy : extents[1].cy != 0 ? extents[1].cy : extents[2].cy;
  const LONG D = L / 2 + 15;
  const double r = angle * kPi / 180;
  b.dX = std::sin(r) * D + 0.5;
  b.dY = std::cos(r) * D + 0.5;
  return b;
}

BlockLines PlaceBlock(const TextBlock& b, int x, int y, int ox, int oy) {
  BlockLines out;
  out.origin[0] = {Trunc(x - b.dX + ox + b.line[0].x), Trunc(y - b.dY + oy + b.line[0].y)};
  out.origin[1] = {Trunc(x + ox + b.line[1].x), Trunc(y + oy + b.line[1].y)};
  if (b.extent[1].cx == 0 && b.line[2].boxWidth > 0) {
    out.origin[2] = {Trunc(x + b.dX + ox + b.line[2].x - b.dX), Trunc(y + b.dY + oy + b.line[2].y - b.dY)};
  } else {
    out.origin[2] = {Trunc(x + b.dX + ox + b.line[2].x), Trunc(y + b.dY + oy + b.line[2].y)};
  }
  return out;
}

SIZE BlockExtent(const TextBlock& b, const BlockLines& lines) {
  bool any = false;
  double left = 0, top = 0, right = 0, bottom = 0;
  for (size_t i = 0; i < 3; ++i) {
    if (b.line[i].boxWidth == 0) continue;
    const double l = lines.origin[i].x, t = lines.origin[i].y;
    const double r = l + b.line[i].boxWidth, btm = t + b.line[i].boxHeight;
    // The first box seeds the union; starting from the zeros would stretch it to the page's
    // origin.
    if (!any) {
      left = l, top = t, right = r, bottom = btm;
      any = true;
    } else {
      left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, btm);
    }
  }
  if (!any) return {0, 0};
  const LONG rightEdge = Trunc(right), bottomEdge = Trunc(bottom);
  return {std::abs(rightEdge - Trunc(left)), std::abs(bottomEdge - Trunc(top))};
}

Tiling TileBlocks(SIZE extent, int cx, int cy) {
  Tiling t;
  // The 20 pixel gap also keeps the step positive for an empty block, which the loops below need
  // in order to end.
  t.stepX = static_cast<int>(extent.cx) + 20;
  t.stepY = static_cast<int>(extent.cy) + 20;
  t.x0 = cx;
  t.columns = 1;
  // Each step left adds two columns, one on either side of the centre. With cx = 100 and a step of
  // 80, x0 ends at 20 with 3 columns.
  while (t.x0 - t.stepX / 2 > 0) {
    t.x0 -= t.stepX;
    t.columns += 2;
  }
  t.y0 = cy;
  t.rows = 1;
  bool added = false;
  while (t.y0 - t.stepY / 2 > 0) {
    t.y0 -= t.stepY;
    t.rows += 2;
    // Toggled per step so that the row through the centre is never a shifted one, whatever its
    // index.
    t.flip = !t.flip;
    added = true;
  }
  // Shifted rows move left by half a step; the extra column fills the space this opens at their
  // right end. A lone row is not shifted and needs none.
  if (added) t.columns += 1;
  return t;
}


ArrowHead ComputeArrowHead(int x1, int y1, int x2, int y2, int n, WORD pagesPerSheet) {
  const double e = pagesPerSheet < 12 ? 7 : 6;
  double L = 12, o = e * 4 / 5, phi = 0.20943951023931953;
  ArrowHead a;
  switch (n) {
    case 2: L = 15; a.penWidth = 2; break;
    case 4: L = 13; break;
    case 6: case 9: L = 12; break;
    case 12: case 16: L = 10; break;
    case 25: L = 10; o = e * 3 / 5; phi = 0.17453292519943295; break;
    default: break;
  }
  const double dx = x1 - x2, dy = y1 - y2;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Without a direction there is no head, but the pen width chosen above is still returned.
  if (length == 0) return a;
  double ux, uy;
  if (dy == 0) {
    ux = dx > 0 ? 1 : -1, uy = 0;
  } else if (dx == 0) {
    ux = 0, uy = dy > 0 ? 1 : -1;
  } else {
    const double theta = std::acos(dx / length);
    ux = std::cos(theta);
    // acos yields only 0 to pi, so the sign of the vertical part comes from comparing the ends.
    uy = y1 > y2 ? std::sin(theta) : -std::sin(theta);
  }
  // (ux, uy) points from the end back to the start, so the tip stops short of the end and the
  // barbs trail it. From (0, 0) to (100, 0) with n and pagesPerSheet 2, the tip is (94, 0) and the
  // barbs are (79, -3) and (79, 3).
  const double tx = x2 + o * ux, ty = y2 + o * uy;
  auto barb = [&](double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return POINT{Trunc(tx + L * (ux * c - uy * s)), Trunc(ty + L * (ux * s + uy * c))};
  };
  a.hasHead = true;
  a.tip = {Trunc(tx), Trunc(ty)};
  a.barb1 = barb(phi);
  a.barb2 = barb(-phi);
  return a;
}

RECT FitPageRect(const RECT& area, double fw, double fh) {
  const double w = area.right - area.left, h = area.bottom - area.top;
  const double x = area.left + (w - fw) / 2, y = area.top + (h - fh) / 2;
  RECT page{Trunc(x + 0.5), Trunc(y + 0.5), Trunc(x + fw + 0.5), Trunc(y + fh + 0.5)};
  // A very thin page can round to equal edges; it is widened to one pixel so that it stays
  // visible.
  if (page.right == page.left) page.right = page.left + 1;
  if (page.bottom == page.top) page.bottom = page.top + 1;
  return page;
}

std::vector<Segment> FrameSegments(LONG left, LONG top, LONG width, LONG height, const RECT& limit) {
  const LONG right = left + width, bottom = top + height;
  const LONG reachRight = std::min(right, limit.right);
  const LONG reachBottom = std::min(bottom, limit.bottom);
  std::vector<Segment> edges;
  edges.push_back({POINT{left, top}, POINT{reachRight, top}});
  // An edge exactly on the limit is kept, one beyond it is dropped. With left 0, width 100 and
  // limit.right 80, the top stops at 80 and no right edge follows.
  if (right <= limit.right) edges.push_back({POINT{right, top}, POINT{right, reachBottom}});
  if (bottom <= limit.bottom) edges.push_back({POINT{reachRight, bottom}, POINT{left, bottom}});
  edges.push_back({POINT{left, reachBottom}, POINT{left, top}});
  return edges;
}

}  // namespace qv::fm::preview
