/*
 * Computes the numbers a watermark preview is drawn from, without drawing anything. FitSheet
 * yields the sheet rectangle and its millimetres per pixel; ShiftPageArea takes such a rectangle
 * and returns the moved page area, which LayOutCells can divide into cells for PagesInOrder to
 * sort. For the text, TurnText measures the turned box and its starting offset, and PlaceText,
 * CopySpacing and TurningCentre work from those values. FitInto is the shared step that keeps
 * proportions. No state is kept here between calls: what PlaceText remembers lives in a
 * PositionMemory that the caller passes back each time.
 */
#include "WMPreviewGeometry.h"

#include <algorithm>
#include <cmath>

#include "fm/DrawHelpers.h"
#include "platform/basics.h"

namespace qv::wm::preview {

namespace {

constexpr double kPi = 3.141592653589793;
using qv::fm::RoundToInt;
using qv::fm::preview::Trunc;

}  // namespace

NupGrid GridFor(WORD pagesPerSheet, bool portraitPages) {
  // Columns and rows for portrait pages; landscape pages exchange them. Where the two differ
  // the sheet turns against the pages.
  int c = 1, r = 1;
  // A count that is not listed keeps the 1 × 1 grid set above.
  switch (pagesPerSheet) {
    case 2: c = 2, r = 1; break;
    case 4: c = 2, r = 2; break;
    case 6: c = 3, r = 2; break;
    case 9: c = 3, r = 3; break;
    case 12: c = 4, r = 3; break;
    case 16: c = 4, r = 4; break;
    case 25: c = 5, r = 5; break;
    default: break;
  }
  NupGrid g;
  g.columns = portraitPages ? c : r;
  g.rows = portraitPages ? r : c;
  // A square grid keeps the orientation of its pages, any other takes the opposite one. Two
  // portrait pages give 2 × 1 on a landscape sheet; two landscape pages give 1 × 2 on a portrait
  // sheet.
  g.portraitSheet = (c == r) ? portraitPages : !portraitPages;
  return g;
}

Fitted FitInto(double pw, double ph, double aw, double ah) {
  Fitted f;
  // Written as a negated "all positive" test so that a NaN is turned away together with zero and
  // negative sides.
  if (!(pw > 0 && ph > 0 && aw > 0 && ah > 0)) return f;
  // Compares aw / ah with pw / ph by cross-multiplying. Paper 2100 × 2970 in 200 × 200 gives
  // 594000 > 420000, so the height fills the area and the width becomes 200 * 2100 / 2970, about
  // 141.4.
  if (aw * ph > ah * pw) {
    f.height = ah;
    f.width = ah * pw / ph;
  } else {
    f.width = aw;
    f.height = aw * ph / pw;
  }
  return f;
}

SheetFit FitSheet(int frameWidth, int frameHeight, WORD paperAcross, WORD paperDown) {
  SheetFit s;
  // Both sizes can be negative for a small frame; FitInto then returns 0 × 0 and the empty sheet
  // is returned below.
  const int aw = frameWidth - 41, ah = frameHeight - 50;
  const Fitted f = FitInto(paperAcross, paperDown, aw, ah);
  const LONG w = Trunc(f.width), h = Trunc(f.height);
  if (w <= 0 || h <= 0) return s;
  // A 241 × 250 frame leaves 200 × 200, so paper 2100 × 2970 becomes 141 × 200 pixels at left 49,
  // top 20.
  const LONG left = (aw - w) / 2 + 20, top = (ah - h) / 2 + 20;
  s.sheet = {left, top, left + w, top + h};
  // The width counted is 4 pixels less than the sheet's, the same 4 that LayOutCells takes off its
  // area. For a 141 pixel sheet of 2100 tenths this is 210 / 137, about 1.53 mm.
  if (w - 4 > 0) s.mmPerPixel = paperAcross / 10.0 / (w - 4);
  return s;
}

POINT ShiftMove(const RECT& sheet, double fx, double fy, bool negative) {
  // Rounded before the sign is applied, so a shift and its reverse differ by sign alone.
  const LONG dx = RoundToInt(fx * (sheet.right - sheet.left)), dy = RoundToInt(fy * (sheet.bottom - sheet.top));
  return negative ? POINT{-dx, -dy} : POINT{dx, dy};
}

RECT ShiftPageArea(const RECT& sheet, double fx, double fy, bool negative, bool keepSize, WORD pagesPerSheet) {
  // The test is on the fractions, not on pixels: a tiny shift that rounds to no movement still
  // goes on and gets the one-pixel inset.
  if (fx == 0 && fy == 0) return sheet;
  const LONG w = sheet.right - sheet.left, h = sheet.bottom - sheet.top;
  const POINT move = ShiftMove(sheet, fx, fy, negative);
  const LONG dx = move.x, dy = move.y;
  RECT a{sheet.left + dx, sheet.top + dy, sheet.right + dx, sheet.bottom + dy};
  if (!keepSize) {
    RECT cut{std::max(a.left, sheet.left), std::max(a.top, sheet.top), std::min(a.right, sheet.right),
             std::min(a.bottom, sheet.bottom)};
    // A page pushed wholly off the sheet would give a negative width. With a sheet from 0 to 100
    // moved by 120, left is 120 and right 100, so right is raised to 120 and the area is empty.
    if (cut.right < cut.left) cut.right = cut.left;
    if (cut.bottom < cut.top) cut.bottom = cut.top;
    if (pagesPerSheet == 1) {
      // The whole page, smaller, in what is left of the sheet; it stays against the side it
      // moved away from.
      const Fitted f = FitInto(w, h, cut.right - cut.left, cut.bottom - cut.top);
      const LONG fw = Trunc(f.width), fh = Trunc(f.height);
      // A 100 × 200 sheet at the origin moved right by 20 leaves 80 × 200; the page fits as 80 ×
      // 160 and lies at 20, 0 to 100, 160. A zero move counts as positive and keeps the low edge.
      const LONG left = dx >= 0 ? cut.left : cut.right - fw;
      const LONG top = dy >= 0 ? cut.top : cut.bottom - fh;
      cut = {left, top, left + fw, top + fh};
    }
    a = cut;
  }
  // Two pixels or less would be empty or inverted after the inset, so such an area stays as it is.
  if (a.right - a.left > 2 && a.bottom - a.top > 2) {
    a.left += 1, a.top += 1, a.right -= 1, a.bottom -= 1;
  }
  return a;
}

std::vector<MarginArrow> ShiftMarginArrows(const RECT& sheet, const RECT& area, POINT move) {
  std::vector<MarginArrow> arrows;
  // One axis: the sheet's and the page area's edges across the margin, the sheet's along it.
  auto along = [&](LONG shift, LONG sheetLow, LONG sheetHigh, LONG areaLow, LONG areaHigh, LONG from, LONG to,
                   bool across) {
    // The move decides whether there are arrows, not the gap: the inset or the shrinking in
    // ShiftPageArea can leave a gap on an axis that did not move.
    if (shift == 0) return;
    // The shaft runs inside the margin, clear of the sheet's outline and the page area; a page
    // area pushed past the sheet frees all of it.
    const LONG edge = shift > 0 ? std::min(areaLow, sheetHigh) : std::max(areaHigh, sheetLow);
    const LONG margin = shift > 0 ? edge - sheetLow : sheetHigh - edge;
    // With a margin of 2 the tail and the point would fall on the same pixel.
    if (margin < 3) return;
    const LONG tail = shift > 0 ? sheetLow + 1 : sheetHigh - 1;
    const LONG point = shift > 0 ? edge - 1 : edge + 1;
    // For a sheet starting at 0 and an area at 21, the margin is 21, the shaft runs from 1 to 20
    // and the head is 5.
    const LONG head = std::max<LONG>(margin / 4, 2);
    for (LONG at = from + 4; at < to; at += 12)
      arrows.push_back(across ? MarginArrow{{tail, at}, {point, at}, head} : MarginArrow{{at, tail}, {at, point}, head});
  };
  along(move.x, sheet.left, sheet.right, area.left, area.right, sheet.top, sheet.bottom, true);
  along(move.y, sheet.top, sheet.bottom, area.top, area.bottom, sheet.left, sheet.right, false);
  return arrows;
}

bool ShiftReversed(bool capable, WORD w) {
  if (!capable || (w & 0x200) == 0) return false;
  const BYTE position = static_cast<BYTE>(w & 0xFF);
  if (position == 1 || position == 3) return true;
  if (position != 4) return false;
  // Bits 10-11 choose which flag counts. 0x1604 has 1 there and bit 12 set, so it is reversed;
  // 0x4604 also has 1 there, so its bit 14 is ignored and it is not.
  return ((w >> 10) & 0x3) == 1 ? (w & 0x1000) != 0 : (w & 0x4000) != 0;
}

std::vector<PREVIEW_CELL> LayOutCells(const RECT& area, int columns, int rows, WORD order, double sourceAcross,
                                      double sourceDown, bool portraitPages) {
  std::vector<PREVIEW_CELL> cells;
  if (columns <= 0 || rows <= 0) return cells;
  // Two pixels are kept free on each side; what the whole-number division leaves over stays unused
  // at the right and the bottom.
  const LONG cw = (area.right - area.left - 4) / columns;
  const LONG ch = (area.bottom - area.top - 4) / rows;
  if (cw <= 0 || ch <= 0) return cells;
  // A cell too small for these deductions gets a 0 × 0 page, but the cell itself is still
  // returned.
  const Fitted f = FitInto(sourceAcross, sourceDown, cw - 12, ch - 16);
  const LONG pw = Trunc(f.width), ph = Trunc(f.height);
  cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  // The pitch of the text lines, rounded: a page 280 pixels high gives 10 in portrait and 14 in
  // landscape.
  LONG step = Trunc(static_cast<double>(ph) / (portraitPages ? 28 : 20) + 0.5);
  if (step < 2) step = 2;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      // Cells are stored row by row, so PagesInOrder's indices count along a row first.
      PREVIEW_CELL& c = cells[static_cast<size_t>(i) + static_cast<size_t>(columns) * static_cast<size_t>(j)];
      c.lineStep = step;
      // With an area from 0 to 204 and two columns, cw is 100 and the cells start at 4 and 104,
      // each 96 wide.
      c.cellLeft = area.left + 2 + i * cw + 2;
      c.cellTop = area.top + 2 + j * ch + 2;
      c.cellWidth = cw - 4;
      c.cellHeight = ch - 4;
      // The text rectangle starts out equal to the page rectangle.
      c.pageWidth = c.textWidth = pw;
      c.pageHeight = c.textHeight = ph;
      c.pageLeft = c.textLeft = c.cellLeft + (cw - 4 - pw) / 2;
      c.pageTop = c.textTop = c.cellTop + (ch - 4 - ph) / 2;
      c.labelX = c.pageLeft + pw * 7 / 16;
      c.labelY = c.pageTop + ph * 7 / 16;
      c.pageOrder = qv::fm::preview::PageOrderOf(order, columns, rows, i, j);
    }
  }
  return cells;
}

std::vector<size_t> PagesInOrder(const std::vector<PREVIEW_CELL>& cells, WORD order) {
  std::vector<size_t> pages;
  if (order == 12) return pages;
  // cells.size() is no valid index, so it marks a page number that no cell has claimed.
  pages.assign(cells.size(), cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    const size_t p = cells[k].pageOrder;
    // Numbers beyond the grid are ignored, and of two cells with the same number the later wins.
    // Orders 1, 0, 3, 3 fill pages 0, 1 and 3; page 2 is missing, so the result is 1, 0.
    if (p < pages.size()) pages[p] = k;
  }
  // A numbering that leaves a page out ends there.
  const auto gap = std::find(pages.begin(), pages.end(), cells.size());
  pages.erase(gap, pages.end());
  return pages;
}

int QualityDpi(SHORT printQuality, int resolution) { return printQuality > 0 ? printQuality : std::max(resolution, 0); }

double TextScale(int dpi, double pw, double ph, int logPixelsX, int logPixelsY, int physicalWidth,
                 int physicalHeight, int percent) {
  // Widened to double before multiplying, so that large device sizes cannot overflow an int.
  const double dx = static_cast<double>(logPixelsX) * physicalWidth;
  const double dy = static_cast<double>(logPixelsY) * physicalHeight;
  if (dx == 0 || dy == 0) return 0;
  // The smaller ratio is taken so that the text does not outgrow the page in either direction.
  return std::min(dpi * pw / dx, dpi * ph / dy) * percent / 100.0;
}

LONG WatermarkFontHeight(LONG size, int logPixelsY, int scalePercent, double textScale, WORD uiLanguage) {
  LONG h = -RoundToInt(MulDiv(size, logPixelsY, 72) * scalePercent * 0.01 * textScale);
  if (h == 0) h = -1;
  if (h == -1 || h == -2) h = -3;
  // The mask keeps the primary language and drops the sublanguage. A height of -24 becomes -20.
  if ((uiLanguage & 0x3FF) == 0x0B) h = h * 5 / 6;
  return h;
}

TextArea TextAreaOf(const RECT& page, double t, bool samePaper, double sourceAcross, double sourceDown, LONG right,
                    LONG bottom) {
  TextArea a;
  const double x = page.left, y = page.top;
  const double w = page.right - page.left, h = page.bottom - page.top;
  if (samePaper) {
    a.rect = {page.left, page.top, Trunc(x + w * t), Trunc(y + h * t)};
    // The centre is taken before the limits are applied below, so clipping does not move it. A
    // page from 10 to 110 at scaling 2 has its centre at 110 even when the right limit is 150.
    a.centre = {Trunc(x + w * t / 2 + 0.5), Trunc(y + h * t / 2 + 0.5)};
  } else {
    const Fitted f = FitInto(sourceAcross, sourceDown, w, h);
    const LONG left = Trunc(x + (w - f.width) / 2), top = Trunc(y + (h - f.height) / 2);
    a.rect = {left, top, Trunc(left + f.width * t + 0.5), Trunc(top + f.height * t + 0.5)};
    a.centre = {Trunc(left + f.width * t / 2), Trunc(top + f.height * t / 2)};
  }
  a.rect.right = std::min(a.rect.right, right);
  a.rect.bottom = std::min(a.rect.bottom, bottom);
  return a;
}

LONG WatermarkAngle(bool diagonal, LONG angle, bool portrait, WORD paperWidth, WORD paperLength) {
  if (!diagonal) return angle;
  // Paper sizes are stored for portrait, so landscape exchanges them: 2100 × 2970 gives 55 degrees
  // in portrait and 35 in landscape.
  const double across = portrait ? paperWidth : paperLength;
  const double down = portrait ? paperLength : paperWidth;
  if (across == 0) return 0;
  return RoundToInt(std::atan(down / across) * 180 / kPi);
}

TurnedText TurnText(LONG cx, LONG cy, LONG leading, double degrees) {
  const double r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  // The box leaves out the leading above and below, while the starting offsets use the full
  // height.
  const double body = static_cast<double>(cy) - 2.0 * leading;
  TurnedText t;
  t.boxWidth = std::fabs(c * cx) + std::fabs(s * body);
  t.boxHeight = std::fabs(s * cx) + std::fabs(c * body);
  // With y growing downwards, positive degrees turn counterclockwise. Text of 100 × 20 starts at
  // -49.5, -9.5 from its centre at 0 degrees and at -9.5, 50.5 at 90.
  t.ox = -cx / 2.0 * c - s * cy / 2.0 + 0.5;
  t.oy = cx / 2.0 * s - c * cy / 2.0 + 0.5;
  return t;
}

void PlaceText(bool centered, bool aroundCentre, bool changed, const TurnedText& now, const TurnedText& last,
               LONG w, LONG h, LONG* posX, LONG* posY, PositionMemory* m) {
  if (posX == nullptr || posY == nullptr || m == nullptr) return;
  if (aroundCentre || centered) {
    // Centring wins over both ways of turning. The memory is still filled, so a later turn about
    // the corner starts from this place.
    if (centered) *posX = *posY = 0;
    m->originX = *posX * w * 0.01 + now.ox;
    m->originY = *posY * h * 0.01 + now.oy;
    m->posX = *posX, m->posY = *posY;
    return;
  }
  // The origin is rebuilt only when the caller reports a change or the position was edited, and
  // then from the text as it was before the turn. Otherwise the remembered origin is reused, so
  // rounded percentages do not make the corner drift.
  if (changed || *posX != m->posX || *posY != m->posY) {
    m->originX = *posX * w * 0.01 + last.ox;
    m->originY = *posY * h * 0.01 + last.oy;
  }
  // On a page 200 wide, an origin of -49.5 and a new offset of -9.5 give -20 percent. A zero width
  // leaves the position alone.
  if (w != 0) *posX = RoundToInt((m->originX - now.ox) / w * 100);
  if (h != 0) *posY = RoundToInt((m->originY - now.oy) / h * 100);
  // Stores the rewritten values; otherwise the next call would take them for an edit.
  m->posX = *posX, m->posY = *posY;
}

LONG CopySpacing(bool respace, double degrees, LONG count, LONG w, LONG h, const TurnedText& text, double mmPerPixel,
                 bool inchUnits, LONG* spacingMm) {
  if (spacingMm == nullptr) return 0;
  if (!respace) {
    if (*spacingMm <= 0 || mmPerPixel <= 0) return 0;
    return Trunc(*spacingMm / mmPerPixel + 0.5);
  }
  LONG s = 0;
  if (count > 1) {
    const bool across = qv::fm::IsNearHorizontalAngle(degrees);
    const LONG room = across ? h : w;
    // The space beside one text box is shared among count - 1 gaps: height 200, box 20 and 4
    // copies give 60 pixels. Text larger than the page gives 0, and the inner max keeps the upper
    // bound of clamp from falling below the lower.
    s = std::clamp<LONG>(Trunc((room - (across ? text.boxHeight : text.boxWidth)) / (count - 1)), 0, std::max<LONG>(room, 0));
  }
  const double mm = s * mmPerPixel;
  // 2.54 mm is a tenth of an inch. The stored and the returned spacing both become 0 so that they
  // agree.
  if (inchUnits && mm < 2.54) {
    *spacingMm = 0;
    return 0;
  }
  *spacingMm = Trunc(mm + 0.5);
  return s;
}

std::vector<POINT> CopyOrigins(POINT reference, LONG count, LONG spacing, double factor, bool nearHorizontal) {
  std::vector<POINT> out;
  if (count <= 0) return out;
  // An even count has no middle copy. Without spacing the copies would coincide, so one is enough.
  if (count % 2 == 1 || spacing == 0) out.push_back(reference);
  if (spacing == 0) return out;
  const LONG q = count / 2;
  const double step = spacing * factor;
  auto at = [&](LONG v) {
    POINT p = reference;
    (nearHorizontal ? p.y : p.x) = v;
    return p;
  };
  const LONG start = nearHorizontal ? reference.y : reference.x;
  LONG v = start;
  for (LONG k = 0; k < q; ++k) {
    // For an even count the first step is half, which centres the group. From 100 with step 20,
    // four copies lie at 90, 70, 110 and 130; three lie at 100, 80 and 120.
    v = Trunc(v - ((k == 0 && count % 2 == 0) ? step / 2 : step));
    out.push_back(at(v));
  }
  v = start;
  for (LONG k = 0; k < q; ++k) {
    // The added half balances the truncation on the other side: a half step of 7.5 from 100 gives
    // 92 and 108.
    v = Trunc(v + ((k == 0 && count % 2 == 0) ? step / 2 : step) + 0.5);
    out.push_back(at(v));
  }
  return out;
}

POINT TurningCentre(POINT centre, LONG px, LONG py, double ox, double oy, bool aroundCentre, WORD pagesPerSheet) {
  // Several pages per sheet only move the text: the page's centre is reported.
  if (pagesPerSheet != 1) return centre;
  if (aroundCentre) return {centre.x + px, centre.y + py};
  // When turning about the corner, the offset from TurnText leads from the text's centre to its
  // start.
  return {Trunc(centre.x + px + ox), Trunc(centre.y + py + oy)};
}

COLORREF PreviewColor(COLORREF color, bool colorLocked) {
  // Black and white have equal channels too, so they pass unchanged.
  const bool grey = GetRValue(color) == GetGValue(color) && GetGValue(color) == GetBValue(color);
  return colorLocked && !grey ? RGB(0x4D, 0x4D, 0x4D) : color;
}

ScaledPage ScaledPageOutline(const RECT& page, double scale, LONG right, LONG bottom, bool portrait) {
  ScaledPage out;
  const LONG x = page.left, y = page.top;
  const double w = (page.right - page.left) * scale, h = (page.bottom - page.top) * scale;
  const LONG g = Trunc(x + w), k = Trunc(y + h);
  auto seg = [&out](LONG x1, LONG y1, LONG x2, LONG y2) { out.outline.push_back({POINT{x1, y1}, POINT{x2, y2}}); };
  // A side is drawn only when it lies inside its limit, and the sides next to it stop at that
  // limit.
  if (g < right) {
    seg(x, y, g, y);
    seg(g, y, g, std::min(k, bottom));
    if (k < bottom) seg(g, k, x, k);
    seg(x, std::min(k, bottom), x, y);
  } else {
    seg(x, y, right, y);
    if (k < bottom) {
      seg(x, y, x, k);
      seg(x, k, right, k);
    } else {
      seg(x, y, x, bottom);
    }
  }
  const LONG inset = std::max(Trunc(8 * scale), LONG{1});
  const LONG margin = std::max(Trunc(10 * scale), LONG{2});
  const LONG thick = scale <= 1.5 ? 1 : scale <= 2.5 ? 2 : scale <= 3.5 ? 3 : scale <= 4.5 ? 4 : 5;
  // A page too small for its margins gets no bars; a pitch below a bar's thickness would
  // make one block of them.
  const double pitch = std::max((h - 2.0 * margin) / (portrait ? 28 : 20), static_cast<double>(thick + 1));
  const LONG barRight = std::min(g, right);
  // The last bar must fit whole above the lower margin or the limit. At scale 2 a portrait page
  // 300 high has margin 20, thickness 2 and pitch 20, which gives 28 bars if no limit cuts it.
  const LONG lastTop = std::min(k - margin, bottom) - thick;
  // The outline is already complete here and is returned without bars.
  if (x + inset >= barRight) return out;
  // The small addition keeps a pitch summed n times from falling a hair short of a whole pixel.
  for (int i = 0;; ++i) {
    const LONG top = Trunc(y + margin + i * pitch + 1e-6);
    if (top > lastTop) break;
    out.bars.push_back(RECT{x + inset, top, barRight, top + thick});
  }
  return out;
}

}  // namespace qv::wm::preview
