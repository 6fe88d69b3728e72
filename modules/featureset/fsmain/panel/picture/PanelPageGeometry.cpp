/*
 * Turns the print settings in PANEL_PICTURE_INPUT into pixel geometry: rectangles, line segments,
 * polygons and page numbers, with no GDI call and no state kept between calls. A sheet orientation
 * and FitPaperRect give the sheet, ComputeGutterRatios and ApplyGutter give the content area
 * inside it, and LayoutNupCells or LayoutScaledPage fill that area. Finishing edge, staples, punch
 * holes and duplex binding take their side from EdgeSide, so they agree with each other. The
 * duplex functions project the cells or the scaled page onto a corner turned by 40 pixels. A null
 * pPrivate is read as one unscaled page, and it leaves out gutter, edge band, staples and holes.
 */
#include "PanelPageGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace panelpicture {

namespace {

constexpr double kPixelLimit = 1e7;  // far beyond any picture, far within an int

// These counts have unequal columns and rows (2 x 1, 3 x 2, 4 x 3), so their pages fit better with
// the sheet turned against the document.
bool TurningCount(int pagesPerSheet) { return pagesPerSheet == 2 || pagesPerSheet == 6 || pagesPerSheet == 12; }

POINT Pt(int x, int y) { return POINT{x, y}; }
PanelSegment Seg(int x0, int y0, int x1, int y1) { return PanelSegment{Pt(x0, y0), Pt(x1, y1)}; }

// Width and length of a size, the record's when a custom size has a zero side.
void SizeOf(const PANEL_PICTURE_INPUT::Size& size, double* width, double* length) {
  if (size.custom && size.width > 0 && size.length > 0) {
    *width = size.width;
    *length = size.length;
  } else {
    *width = size.recordWidth;
    *length = size.recordLength;
  }
}

}  // namespace

// Cuts toward zero, so 49.3 gives 49 and -3.7 gives -3.
int Trunc(double value) {
  // std::clamp passes NaN through, and casting NaN to int is undefined, so it has to be caught
  // first.
  if (std::isnan(value)) return 0;
  // Infinities and huge quotients end at plus or minus ten million, which keeps the cast defined.
  value = std::clamp(value, -kPixelLimit, kPixelLimit);
  return static_cast<int>(value);
}

bool DocumentPortrait(const PANEL_PICTURE_INPUT& in) { return in.documentOrientation == 1; }

int PagesPerSheet(const PANEL_PICTURE_INPUT& in) { return in.pPrivate != nullptr ? in.pPrivate->pagesPerSheet : 1; }

bool SheetTurns(const PANEL_PICTURE_INPUT& in) { return TurningCount(PagesPerSheet(in)); }

// The inequality works as an exclusive or: a portrait document with 2 pages per sheet gives true
// != true, a landscape sheet, while the same document with 4 pages stays portrait.
int PlainSheetOrientation(const PANEL_PICTURE_INPUT& in) {
  const bool portrait = DocumentPortrait(in) != SheetTurns(in);
  return portrait ? SHEET_PORTRAIT : SHEET_LANDSCAPE;
}

// With softBookletSupport the page count plays no part. Otherwise the booklet sheet is the plain
// sheet turned: a portrait document with one page per sheet has a portrait plain sheet and so a
// landscape booklet sheet.
int BookletSheetOrientation(const PANEL_PICTURE_INPUT& in) {
  if (in.softBookletSupport) return DocumentPortrait(in) ? SHEET_LANDSCAPE : SHEET_PORTRAIT;
  return PlainSheetOrientation(in) == SHEET_PORTRAIT ? SHEET_LANDSCAPE : SHEET_PORTRAIT;
}

int Scaling(const PANEL_PICTURE_INPUT& in) {
  // The Layout tab keeps 20 to 500; a stored value outside 1..1000 cannot be drawn and counts as none.
  const int scaling = in.pPrivate != nullptr ? in.pPrivate->layoutScaling : 100;
  return scaling >= 1 && scaling <= 1000 ? scaling : 100;
}

double ScalingFactor(const PANEL_PICTURE_INPUT& in) { return Scaling(in) / 100.0; }

// Text bars grow one pixel per 100 percent from 150 up: 100 gives 1, 200 gives 2, 500 gives 5.
int BarThickness(int scaling) {
  if (scaling <= 150) return 1;
  if (scaling <= 250) return 2;
  if (scaling <= 350) return 3;
  if (scaling <= 450) return 4;
  return 5;
}

// Finds the largest rectangle with the paper's proportions that fits the area. whichSize 0 takes
// the document's paper, other values the print size. The results stay fractional so that callers
// choose how to round.
void FitPaperRect(const PANEL_PICTURE_INPUT& in, int areaWidth, int areaHeight, int orientation, int whichSize,
                  double* width, double* height) {
  double w = 0, l = 0;
  SizeOf(whichSize == 0 ? in.paper : in.printSize, &w, &l);
  *width = areaWidth;
  *height = areaHeight;
  // A size without both sides has no shape: it takes the area as it is.
  if (!(w > 0) || !(l > 0) || areaWidth <= 0 || areaHeight <= 0) return;
  // d is the wanted width over height, e the area's. For 210 x 297 upright in 100 x 200, d is
  // 0.707 and e is 0.5, so the width limits: 100 wide and 141.4 high.
  const double d = orientation == 1 ? w / l : l / w;
  const double e = static_cast<double>(areaWidth) / areaHeight;
  // Equal proportions keep the whole area, which was already stored above.
  if (e == d) return;
  if (e > d) {
    *height = areaHeight;
    *width = d * areaHeight;
  } else {
    *width = areaWidth;
    *height = areaWidth / d;
  }
}

// Centres the print sheet in the area and moves it 20 pixels in from the origin. A sheet as wide
// as the area therefore ends at areaWidth + 20, and the caller's area has to leave that margin
// out.
RECT GetSheetRect(const PANEL_PICTURE_INPUT& in, int areaWidth, int areaHeight, int sheetOrientation) {
  double w = 0, h = 0;
  FitPaperRect(in, areaWidth, areaHeight, sheetOrientation, 1, &w, &h);
  RECT r{};
  r.left = Trunc((areaWidth - w) / 2 + 20);
  r.top = Trunc((areaHeight - h) / 2 + 20);
  // The right edge builds on the truncated left one. With an area 200 wide and a sheet 141.4 wide,
  // left is 49 and right is 190.
  r.right = Trunc(r.left + w);
  r.bottom = Trunc(r.top + h);
  return r;
}

// Places the document's paper, not the print size, in the middle of an area that may start
// anywhere. Edges are rounded with Nearest here, unlike the truncated sheet.
RECT GetPageRectInArea(const PANEL_PICTURE_INPUT& in, int areaWidth, int areaHeight, int areaLeft, int areaTop,
                       int orientation) {
  double w = 0, h = 0;
  FitPaperRect(in, areaWidth, areaHeight, orientation, 0, &w, &h);
  const double x = areaLeft + (areaWidth - w) / 2;
  const double y = areaTop + (areaHeight - h) / 2;
  RECT r{Nearest(x), Nearest(y), Nearest(x + w), Nearest(y + h)};
  // A page that rounds to no width or height still gets one pixel.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  return r;
}

// Expresses the gutters as a share of the sheet's sides, from 0 to 1, so ApplyGutter can scale
// them to a picture of any size.
GutterRatios ComputeGutterRatios(const PANEL_PICTURE_INPUT& in) {
  GutterRatios g;
  if (in.pPrivate == nullptr) return g;
  // Same test as PlainSheetOrientation: on a landscape sheet the left gutter is measured against
  // the paper's length, not its width.
  const bool portrait = DocumentPortrait(in) != SheetTurns(in);
  double w = 0, l = 0;
  SizeOf(in.printSize, &w, &l);
  // The condition repeats the one in SizeOf, because w and l hold the custom size just in that
  // case; the record's sides must not be converted.
  if (in.printSize.custom && in.printSize.width > 0 && in.printSize.length > 0 && in.printSize.unit == 0) {
    // A custom size in thousandths of an inch, to tenths of a millimetre.
    w *= 25.4 * 0.01;
    l *= 25.4 * 0.01;
  }
  // A stored gutter that is no number, negative, or wider than the sheet draws no gutter.
  auto fraction = [](double gutter, double side) {
    // The test of side is written as !(side > 0) so that NaN is refused as well as zero.
    if (!std::isfinite(gutter) || gutter <= 0 || !(side > 0)) return 0.0;
    // The gutter is in inches and the side in tenths of a millimetre: half an inch is 127, which
    // on a side of 2100 gives 0.06.
    return std::min(1.0, gutter * 254 / side);
  };
  g.horizontal = fraction(in.pPrivate->leftGutter, portrait ? w : l);
  g.vertical = fraction(in.pPrivate->topGutter, portrait ? l : w);
  return g;
}

namespace {

// The custom edge's side of the gutter direction: bits 12-13 when the edge was chosen on a
// portrait sheet, else bits 14-15.
bool GutterBackward(const PANEL_PICTURE_INPUT& in) {
  // pPrivate must not be null here; ApplyGutter returns before the call when it is.
  const WORD fe = in.pPrivate->finishingEdge;
  if (!in.feedingEdgeSupport || (fe & 0x200) == 0) return false;
  const int edge = fe & 0xFF;
  // Entries 1 and 3 of both EdgeSide tables are the right or bottom side, so the answer does not
  // depend on the sheet's orientation. The same holds for the custom side tested at the end.
  if (edge == 1 || edge == 3) return true;
  if (edge != 4) return false;
  const int side = ((fe >> 10) & 3) == 1 ? (fe >> 12) & 3 : (fe >> 14) & 3;
  return side == 1 || side == 3;
}

}  // namespace

// Moves the content away from the gutter side, then, unless flag 0x20000 asks for a shift alone,
// makes it fit what is left of the sheet. A single page keeps its proportions, while several pages
// per sheet take the whole remainder. A plain shift lets the content run past the far edge of the
// sheet.
GutterLayout ApplyGutter(const PANEL_PICTURE_INPUT& in, const GutterRatios& ratios, const RECT& sheet) {
  GutterLayout out;
  out.content = sheet;
  // Without a gutter the content is the whole sheet, and the arrow fields keep their initial
  // values.
  if (in.pPrivate == nullptr || (ratios.horizontal == 0 && ratios.vertical == 0)) return out;
  const int L = sheet.left, T = sheet.top, R = sheet.right, B = sheet.bottom;
  const double dx = ratios.horizontal * (R - L), dy = ratios.vertical * (B - T);
  const bool shiftOnly = (in.pPrivate->flags & 0x20000) != 0;
  const bool single = PagesPerSheet(in) == 1;
  out.arrows = true;
  out.backward = GutterBackward(in);
  RECT& c = out.content;
  if (!out.backward) {
    // Gutter at the left and top: on a sheet 0..200 by 0..300 with a horizontal ratio of 0.1, the
    // content becomes 20..220 by 0..300.
    c = RECT{Nearest(L + dx), Nearest(T + dy), Nearest(R + dx), Nearest(B + dy)};
    if (!shiftOnly) {
      if (single) {
        const double width = c.right - c.left, height = c.bottom - c.top;
        // Guards the two divisions against a sheet with no extent.
        if (width > 0 && height > 0) {
          // f and e are the shares of width and height that still fit, and the smaller one scales
          // both sides. In the example f is 180 / 200 = 0.9 and e is 1, so right goes to 200 and
          // bottom to 270.
          const double f = (R - c.left) / width, e = (B - c.top) / height;
          if (e > f) {
            c.right = R;
            c.bottom = Trunc(c.top + height * f);
          } else {
            c.bottom = B;
            c.right = Trunc(c.left + width * e);
          }
        }
      } else {
        c.right = R;
        c.bottom = B;
      }
    }
    // The bands start inside the sheet's outline and are at least two pixels thick, even where the
    // shift rounds to nothing.
    out.verticalBand = RECT{L + 1, T + 1, std::max<LONG>(c.left, L + 3), B};
    out.horizontalBand = RECT{L + 1, T + 1, R, std::max<LONG>(c.top, T + 3)};
  } else {
    // The mirrored case, with the gutter at the right and bottom. The same sheet and ratio give
    // -20..180.
    c = RECT{Nearest(L - dx), Nearest(T - dy), Nearest(R - dx), Nearest(B - dy)};
    if (!shiftOnly) {
      if (single) {
        const double width = c.right - c.left, height = c.bottom - c.top;
        if (width > 0 && height > 0) {
          // Here the right and bottom edges stay and the left and top ones move in. With f at 0.9
          // the content ends up as 0..180 by 30..300, again in proportion.
          const double f = (c.right - L) / width, e = (c.bottom - T) / height;
          if (e > f) {
            c.left = L;
            c.top = Trunc(c.bottom - height * f);
          } else {
            c.top = T;
            c.left = Trunc(c.right - width * e);
          }
        }
      } else {
        c.left = L;
        c.top = T;
      }
    }
    // Mirror of the forward bands: they run from the content's edge to the sheet's right or
    // bottom, at least three pixels back from it.
    out.verticalBand = RECT{std::min<LONG>(c.right, R - 3), T + 1, R, B};
    out.horizontalBand = RECT{L + 1, std::min<LONG>(c.bottom, B - 3), R, B};
  }
  return out;
}

// Fills a gutter band with arrows 18 pixels apart that point from the sheet's edge toward the
// content. Each arrow is three segments, the shaft and two head strokes that meet at the tip.
std::vector<PanelSegment> GutterArrows(PanelSide side, const RECT& band) {
  std::vector<PanelSegment> out;
  const int x0 = band.left, y0 = band.top, x1 = band.right, y1 = band.bottom;
  const bool across = side == PanelSide::kLeft || side == PanelSide::kRight;
  // The head measures a quarter of the band's thickness, but at least 2 pixels so that it still
  // shows in a thin band.
  const int h = std::max(2, (across ? x1 - x0 : y1 - y0) / 4);
  auto head = [&](int ax, int ay, int tx, int ty, int bx, int by) {
    out.push_back(Seg(ax, ay, tx, ty));
    out.push_back(Seg(tx, ty, bx, by));
  };
  switch (side) {
    case PanelSide::kLeft:
      // The end test comes after the drawing, so even a very short band gets one arrow. A band
      // from 0 to 40 gets arrows at 4 and 22, because 22 + 18 reaches the end.
      for (int y = y0 + 4;; y += 18) {
        out.push_back(Seg(x0, y, x1, y));
        head(x1 - h + 1, y - h + 1, x1, y, x1 - h, y + h);
        if (y + 18 >= y1) break;
      }
      break;
    case PanelSide::kTop:
      for (int x = x0 + 4;; x += 18) {
        out.push_back(Seg(x, y0, x, y1));
        head(x - h + 1, y1 - h + 1, x, y1, x + h, y1 - h);
        if (x + 18 >= x1) break;
      }
      break;
    case PanelSide::kRight:
      for (int y = y0 + 4;; y += 18) {
        out.push_back(Seg(x1, y, x0, y));
        head(x0 + h - 1, y - h + 1, x0, y, x0 + h, y + h);
        if (y + 18 >= y1) break;
      }
      break;
    case PanelSide::kBottom:
      // The bottom band is filled from right to left and may reach x0 itself: from 0 to 40 the
      // arrows stand at 36, 18 and 0.
      for (int x = x1 - 4;; x -= 18) {
        out.push_back(Seg(x, y1, x, y0));
        head(x + h, y0 + h, x, y0, x - h - 1, y0 + h + 1);
        if (x - 18 < x0) break;
      }
      break;
  }
  return out;
}

// Translates the low byte of finishingEdge into a side of the drawn sheet. Values 0 and 1 are the
// long sides in both orientations, 2 and 3 the short ones, and 4 is a custom side stored
// separately per orientation.
PanelSide EdgeSide(WORD finishingEdge, int sheetOrientation, bool* known) {
  static constexpr PanelSide kPortrait[4] = {PanelSide::kLeft, PanelSide::kRight, PanelSide::kTop, PanelSide::kBottom};
  static constexpr PanelSide kLandscape[4] = {PanelSide::kTop, PanelSide::kBottom, PanelSide::kLeft, PanelSide::kRight};
  const bool portrait = sheetOrientation == SHEET_PORTRAIT;
  const PanelSide* table = portrait ? kPortrait : kLandscape;
  const int edge = finishingEdge & 0xFF;
  // `known` may be null. A value above 4 reports false and falls back to the table's first side,
  // left on a portrait sheet and top on a landscape one.
  if (known != nullptr) *known = edge <= 4;
  if (edge < 4) return table[edge];
  // Two bits always index within the four entries. 0x1204 gives 1, the right side, on a portrait
  // sheet, but 0, the top, on a landscape one.
  if (edge == 4) return table[portrait ? (finishingEdge >> 12) & 3 : (finishingEdge >> 14) & 3];
  return table[0];
}

// The band is 9 pixels thick and lies inside the sheet's left and top lines. It does not ask for
// bit 0x200, which the staples and punch holes do. Without edge support the empty rectangle tells
// the caller there is no band.
RECT FinishingEdgeBand(const PANEL_PICTURE_INPUT& in, const RECT& s, int sheetOrientation) {
  if (!in.feedingEdgeSupport || in.pPrivate == nullptr) return RECT{};
  switch (EdgeSide(in.pPrivate->finishingEdge, sheetOrientation)) {
    case PanelSide::kLeft: return RECT{s.left + 1, s.top + 1, s.left + 10, s.bottom};
    case PanelSide::kRight: return RECT{s.right - 9, s.top + 1, s.right, s.bottom};
    case PanelSide::kTop: return RECT{s.left + 1, s.top + 1, s.right, s.top + 10};
    case PanelSide::kBottom: return RECT{s.left + 1, s.bottom - 9, s.right, s.bottom};
  }
  return RECT{};
}

// Gives the staples as strokes: one diagonal in a corner for positions 2 and 4, two parallel
// strokes along the edge for position 3. Both finishingEdge and staple must have bit 0x200 set.
std::vector<PanelSegment> StapleStrokes(const PANEL_PICTURE_INPUT& in, const RECT& s, int sheetOrientation) {
  std::vector<PanelSegment> out;
  if (in.pPrivate == nullptr || !in.feedingEdgeSupport) return out;
  const WORD fe = in.pPrivate->finishingEdge, staple = in.pPrivate->staple;
  if ((fe & 0x200) == 0 || (staple & 0x200) == 0) return out;
  const int position = staple & 0xFF;
  if (position < 2 || position > 4) return out;
  const bool portrait = sheetOrientation == SHEET_PORTRAIT;
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  // A corner stroke runs between (a, b) and (b, a) counted from the corner: on a portrait sheet
  // from 5 in and 13 down to 13 in and 5 down.
  const int a = portrait ? 5 : 4, b = portrait ? 13 : 10;
  enum Stroke { kUL, kUR, kLL, kLR, kPairLeft, kPairRight, kPairTop, kPairBottom };
  auto add = [&](Stroke stroke) {
    // Pair distances count from both ends of the edge, so the pair stays symmetric. On a portrait
    // sheet from 0 to 300 the strokes lie at 40..50 and 250..260.
    const int p0 = portrait ? 40 : 14, p1 = portrait ? 50 : 21;  // pairs along the left and right
    const int q0 = portrait ? 20 : 22, q1 = portrait ? 30 : 29;  // pairs along the top and bottom
    switch (stroke) {
      case kUL: out.push_back(Seg(L + a, T + b, L + b, T + a)); break;
      case kUR: out.push_back(Seg(R - a, T + b, R - b, T + a)); break;
      case kLL: out.push_back(Seg(L + a, B - b, L + b, B - a)); break;
      case kLR: out.push_back(Seg(R - a, B - b, R - b, B - a)); break;
      case kPairLeft:
      case kPairRight: {
        const int x = stroke == kPairLeft ? L + 6 : R - 6;
        out.push_back(Seg(x, T + p0, x, T + p1));
        out.push_back(Seg(x, B - p0, x, B - p1));
        break;
      }
      case kPairTop:
      case kPairBottom: {
        const int y = stroke == kPairTop ? T + 6 : B - 6;
        out.push_back(Seg(L + q0, y, L + q1, y));
        out.push_back(Seg(R - q0, y, R - q1, y));
        break;
      }
    }
  };
  bool known = true;
  const PanelSide side = EdgeSide(fe, sheetOrientation, &known);
  // On finisher classes 1 and 2, position 2 means the other end of the right and top edges: lower
  // right instead of upper right, and upper right instead of upper left. An edge value that
  // EdgeSide does not know keeps the ordinary corner.
  const bool classAlternative = (in.finisherClass == 1 || in.finisherClass == 2) && known;
  switch (side) {
    case PanelSide::kLeft: add(position == 2 ? kUL : position == 4 ? kLL : kPairLeft); break;
    case PanelSide::kRight: add(position == 2 ? (classAlternative ? kLR : kUR) : position == 4 ? kLR : kPairRight); break;
    case PanelSide::kTop: add(position == 2 ? (classAlternative ? kUR : kUL) : position == 4 ? kUR : kPairTop); break;
    case PanelSide::kBottom: add(position == 2 ? kLL : position == 4 ? kLR : kPairBottom); break;
  }
  return out;
}

// Gives the boxes of 2, 3 or 4 holes on the finishing edge; other punch values give none. The
// boxes are 5 pixels square and stand 4 pixels in from the sheet's edge.
std::vector<RECT> PunchHoleBoxes(const PANEL_PICTURE_INPUT& in, const RECT& s, int sheetOrientation) {
  std::vector<RECT> out;
  if (in.pPrivate == nullptr || !in.feedingEdgeSupport || (in.pPrivate->finishingEdge & 0x200) == 0) return out;
  const int kind = in.pPrivate->punch & 0x3FFF;
  if (kind < 2 || kind > 4) return out;
  const PanelSide side = EdgeSide(in.pPrivate->finishingEdge, sheetOrientation);
  const bool upright = side == PanelSide::kLeft || side == PanelSide::kRight;
  // Starts of the 5-pixel boxes along the side, from its centre.
  static constexpr int kPortraitSide[3][4] = {{-25, 21}, {-48, -3, 44}, {-54, -20, 16, 50}};
  static constexpr int kTopBottom[3][4] = {{-20, 16}, {-42, -3, 38}, {-45, -17, 13, 41}};
  static constexpr int kLandscapeSide[3][4] = {{-15, 11}, {-34, -3, 30}, {-34, -12, 8, 30}};
  // A landscape sheet is shorter along its left and right sides, so its holes need closer offsets
  // than a portrait sheet's.
  const int(*table)[4] = !upright ? kTopBottom : sheetOrientation == SHEET_PORTRAIT ? kPortraitSide : kLandscapeSide;
  const int c = upright ? Trunc((s.top + s.bottom) / 2.0) : Trunc((s.left + s.right) / 2.0);
  // Stopping at `kind` keeps the zero fillers of the shorter rows from being read. Two holes on a
  // portrait side centred at 150 start at 125 and 171.
  for (int i = 0; i < kind; ++i) {
    const int a = c + table[kind - 2][i];
    switch (side) {
      case PanelSide::kLeft: out.push_back(RECT{s.left + 4, a, s.left + 9, a + 5}); break;
      case PanelSide::kRight: out.push_back(RECT{s.right - 9, a, s.right - 4, a + 5}); break;
      case PanelSide::kTop: out.push_back(RECT{a, s.top + 4, a + 5, s.top + 9}); break;
      case PanelSide::kBottom: out.push_back(RECT{a, s.bottom - 9, a + 5, s.bottom - 4}); break;
    }
  }
  return out;
}

// Gives columns, rows and a cell orientation for the pages per sheet. An unlisted count is laid
// out as a single page. The cell orientation is 1 where PlainSheetOrientation gives a portrait
// sheet and 2 where it gives a landscape one, and LayoutBooklet relies on this to place the fold.
PanelGrid GetNupGrid(const PANEL_PICTURE_INPUT& in) {
  const bool portrait = DocumentPortrait(in);
  auto grid = [&](int c, int r, int cellPortrait, int cellLandscape) {
    // A landscape document swaps columns and rows: 6 pages are 3 x 2 for a portrait document and 2
    // x 3 for a landscape one.
    return portrait ? PanelGrid{c, r, cellPortrait} : PanelGrid{r, c, cellLandscape};
  };
  switch (PagesPerSheet(in)) {
    case 2: return grid(2, 1, 2, 1);
    case 4: return grid(2, 2, 1, 2);
    case 6: return grid(3, 2, 2, 1);
    case 9: return grid(3, 3, 1, 2);
    case 12: return grid(4, 3, 2, 1);
    case 16: return grid(4, 4, 1, 2);
    case 25: return grid(5, 5, 1, 2);
    default: return grid(1, 1, 1, 2);
  }
}

// Gives the page, counted from 0, that lands in column i and row j of a grid with c columns and r
// rows. With i below c and j below r the result lies in 0..c*r-1, and no page appears twice.
WORD CellPageNumber(WORD order, int i, int j, int c, int r) {
  int n = 0;
  switch (order) {
    // Reading from the right reverses the column: in a 3 x 2 grid the top left cell holds page 2.
    case 1: case 10: n = (c - 1 - i) + c * j; break;
    // These orders go down a column before moving on: in a 3 x 2 grid the second cell of the top
    // row holds page 2.
    case 2: case 4: n = j + r * i; break;
    case 3: case 7: n = (r - 1 - j) + r * (c - 1 - i); break;
    case 5: n = j + r * (c - 1 - i); break;
    case 6: n = (r - 1 - j) + r * i; break;
    case 9: n = i + c * (r - 1 - j); break;
    case 11: n = (c - 1 - i) + c * (r - 1 - j); break;
    default: n = i + c * j; break;  // 0, 8, 12 (automatic) and any unknown order
  }
  return static_cast<WORD>(n);
}

// Splits the area into equal cells and centres a page of the document's shape in each one. The
// cells come out row by row whatever the order is, so code that follows the reading order has to
// go by pageNumber and not by index.
std::vector<PANEL_NUP_CELL> LayoutNupCells(const PANEL_PICTURE_INPUT& in, const RECT& a, int c, int r, int count) {
  std::vector<PANEL_NUP_CELL> cells;
  // An empty grid would divide by zero below.
  if (c < 1 || r < 1) return cells;
  count = std::clamp(count, 0, c * r);
  // Two pixels stay free on each side. The division drops the remainder, so an area 204 wide with
  // 3 columns has cells of 66 and two spare pixels at the right.
  const int cw = (a.right - a.left - 4) / c, ch = (a.bottom - a.top - 4) / r;
  double w = 0, h = 0;
  // The page gets 8 pixels less than the cell's inner width and 12 less than its inner height,
  // which leaves at least 4 beside it and 6 above and below.
  FitPaperRect(in, cw - 12, ch - 16, DocumentPortrait(in) ? 1 : 2, 0, &w, &h);
  const int pw = Trunc(w), ph = Trunc(h);
  // Portrait pages take 28 line spacings and landscape pages 20, rounded: a height of 70 gives 2.5
  // and so 3. The minimum of 2 keeps loops that step by the pitch moving forward.
  const int pitch = std::max(2, Trunc(ph / (DocumentPortrait(in) ? 28.0 : 20.0) + 0.5));
  const WORD order = in.pPrivate != nullptr ? in.pPrivate->layoutOrder : 0;
  for (int k = 0; k < count; ++k) {
    const int i = k % c, j = k / c;
    PANEL_NUP_CELL cell{};
    cell.linePitch = pitch;
    cell.pageWidth = pw;
    cell.pageHeight = ph;
    cell.cellLeft = a.left + 2 + i * cw + 2;
    cell.cellTop = a.top + 2 + j * ch + 2;
    cell.innerWidth = cw - 4;
    cell.innerHeight = ch - 4;
    cell.pageLeft = cell.cellLeft + (cell.innerWidth - pw) / 2;
    cell.pageTop = cell.cellTop + (cell.innerHeight - ph) / 2;
    // Seven sixteenths starts the number a little before the middle, leaving room for its own
    // width: a page 64 wide puts it at 28.
    cell.numberX = cell.pageLeft + pw * 7 / 16;
    cell.numberY = cell.pageTop + ph * 7 / 16;
    cell.pageNumber = CellPageNumber(order, i, j, c, r);
    cells.push_back(cell);
  }
  return cells;
}

// Below 12 pages per sheet this is exactly the centre of the circle that PageNumberPlace returns
// for the cell.
POINT NumberPoint(const PANEL_NUP_CELL& cell, int pagesPerSheet) {
  return pagesPerSheet >= 12 ? Pt(cell.numberX + 2, cell.numberY + 3) : Pt(cell.numberX + 2, cell.numberY + 7);
}

ArrowStyle OrderArrowStyle(int pagesPerSheet) {
  constexpr double k12 = 0.20943951023931953, k10 = 0.17453292519943295;
  // The same radii as the number circles in PageNumberPlace. The last entry of each style is a
  // share of them in whole pixels: 5 for radius 7, 4 for radius 6, and 3 for 25 pages.
  const int r = pagesPerSheet >= 12 ? 6 : 7;
  switch (pagesPerSheet) {
    case 2: return ArrowStyle{15, 2, k12, r * 4 / 5};
    case 4: return ArrowStyle{13, 1, k12, r * 4 / 5};
    case 12: case 16: return ArrowStyle{10, 1, k12, r * 4 / 5};
    case 25: return ArrowStyle{10, 1, k10, r * 3 / 5};
    default: return ArrowStyle{12, 1, k12, r * 4 / 5};
  }
}

// Computes the three corners of the filled head at the `to` end of an arrow. Two equal points have
// no direction, so the function returns false and leaves `head` as it was.
bool OrderArrowHead(POINT from, POINT to, int pagesPerSheet, POINT head[3]) {
  if (from.x == to.x && from.y == to.y) return false;
  const ArrowStyle style = OrderArrowStyle(pagesPerSheet);
  // The angle of the way back from the tip, in whichever quadrant it points.
  const double t = std::atan2(static_cast<double>(from.y - to.y), static_cast<double>(from.x - to.x));
  // The tip stops style.offset pixels short of `to`. From (0, 0) to (40, 0) with an offset of 5 it
  // lies at (35, 0), and a head of length 13 opening 12 degrees to each side ends at (22, -2) and
  // (22, 2).
  const double ax = to.x + style.offset * std::cos(t), ay = to.y + style.offset * std::sin(t);
  head[0] = Pt(Trunc(ax), Trunc(ay));
  head[1] = Pt(Trunc(ax + style.headLength * std::cos(t + style.halfAngle)),
               Trunc(ay + style.headLength * std::sin(t + style.halfAngle)));
  head[2] = Pt(Trunc(ax + style.headLength * std::cos(t - style.halfAngle)),
               Trunc(ay + style.headLength * std::sin(t - style.halfAngle)));
  return true;
}

// Gives the circle around a page number and the origin of its text. Two-digit labels start further
// left and get a slightly larger circle, which from 12 pages per sheet on needs its own case.
void PageNumberPlace(const PANEL_NUP_CELL& cell, int pagesPerSheet, RECT* circle, POINT* origin) {
  const int x = cell.numberX, y = cell.numberY;
  const int r = pagesPerSheet >= 12 ? 6 : 7;
  // Page numbers count from 0, labels from 1, so page 9 is the first with two digits.
  const int label = cell.pageNumber + 1;
  if (pagesPerSheet >= 25) {
    if (label <= 9) {
      *circle = RECT{x - r + 2, y - r + 4, x + r + 4, y + r + 5};
      *origin = Pt(x, y);
    } else {
      *circle = RECT{x - r + 1, y - r + 4, x + r + 4, y + r + 6};
      *origin = Pt(x - 2, y);
    }
  } else if (pagesPerSheet >= 12) {
    if (label <= 9) {
      *circle = RECT{x - r + 2, y - r + 4, x + r + 4, y + r + 5};
      *origin = Pt(x + 1, y);
    } else {
      *circle = RECT{x - r + 2, y - r + 4, x + r + 5, y + r + 6};
      *origin = Pt(x - 1, y);
    }
  } else {
    *circle = RECT{x - r, y - r + 6, x + r + 4, y + r + 8};
    *origin = Pt(x - 1, y);
  }
}

// Lays out a single page enlarged or reduced from its fixed top left corner, with cr and cb as the
// right and bottom limits of what may show. The result holds the outline, the text bars and, below
// 100 percent, an arrow from the full-size corner to the reduced one.
ScaledPage LayoutScaledPage(const PANEL_PICTURE_INPUT& in, const RECT& page, int cr, int cb) {
  ScaledPage out;
  const int scaling = Scaling(in);
  const double s = scaling / 100.0;
  const int x0 = page.left, y0 = page.top, x1 = page.right, y1 = page.bottom;
  // (g, k) is the scaled bottom right corner: a page of 100 x 140 at the origin gives (50, 70) at
  // 50 percent.
  const int g = Nearest(x0 + (x1 - x0) * s), k = Nearest(y0 + (y1 - y0) * s);
  out.g = g;
  out.k = k;
  if (scaling < 100) {
    out.reduction = true;
    out.reductionLine = Seg(x1, y1, g, k);
    const double dist = std::hypot(static_cast<double>(x1 - g), static_cast<double>(y1 - k));
    // On a tiny page both corners can round to the same point, and then there is no direction to
    // draw a head in.
    if (dist > 0) {
      const double t = std::atan2(static_cast<double>(y1 - k), static_cast<double>(x1 - g));
      // A slight reduction makes a short line, so the head shrinks with it: 5 pixels at 95
      // percent, 15 from 85 percent down.
      const double L = std::min(15, 100 - scaling);
      const double a = 12 * std::numbers::pi / 180;
      const double px = g + 5 * std::cos(t), py = k + 5 * std::sin(t);
      out.head[0] = Pt(Trunc(px), Trunc(py));
      out.head[1] = Pt(Trunc(px + L * std::cos(t - a)), Trunc(py + L * std::sin(t - a)));
      out.head[2] = Pt(Trunc(px + L * std::cos(t + a)), Trunc(py + L * std::sin(t + a)));
      out.headDrawn = true;
    }
  }
  const bool sameSize = in.pPrivate == nullptr || in.pPrivate->paperIndex == in.pPrivate->printSizeIndex;
  // A page at 100 percent on its own paper size coincides with the sheet and needs no second
  // outline.
  if (scaling != 100 || !sameSize) {
    // A side that lies on or beyond a limit is left out, and the sides leading to it end at that
    // limit.
    if (g < cr && k < cb) {
      out.outline = {Seg(x0, y0, g, y0), Seg(g, y0, g, k), Seg(g, k, x0, k), Seg(x0, k, x0, y0)};
    } else if (g < cr) {
      out.outline = {Seg(x0, y0, g, y0), Seg(g, y0, g, cb), Seg(x0, y0, x0, cb)};
    } else if (k < cb) {
      out.outline = {Seg(x0, y0, cr, y0), Seg(x0, y0, x0, k), Seg(x0, k, cr, k)};
    } else {
      out.outline = {Seg(x0, y0, cr, y0), Seg(x0, y0, x0, cb)};
    }
  }
  // The margins scale with the page, 8 across and 10 down at 100 percent, but keep a minimum so
  // that the bars stay off the outline at small scales.
  const double mh = std::max(1.0, 8 * s), mv = std::max(2.0, 10 * s);
  const double pitch = ((k - y0) - 2 * mv) / (DocumentPortrait(in) ? 28.0 : 20.0);
  const int left = Nearest(x0 + mh), right = Trunc(std::min<double>(cr, g - mh));
  const int thickness = BarThickness(scaling);
  auto bar = [&](double y) {
    const int top = Trunc(y);
    int bottom = std::min(cb, top + thickness);
    // A bar keeps at least one pixel of height after it is cut at the lower limit.
    if (bottom < top + 1) bottom = top + 1;
    out.bars.push_back(RECT{left, top, right, bottom});
  };
  double y = y0 + mv;
  for (int i = 0; y < cb; ++i) {
    if (y >= k - mv) {
      // When the margins leave no room for text, one bar at the lower margin still marks the page
      // as filled.
      if (i == 0) bar(k - mv);
      break;
    }
    bar(y);
    if (!(pitch > 0)) break;
    y += pitch;
  }
  return out;
}

// ---- booklet ----

BookletLayout LayoutBooklet(const PANEL_PICTURE_INPUT& in, const RECT& s) {
  BookletLayout out;
  const PanelGrid grid = GetNupGrid(in);
  const double mx = s.left + (s.right - s.left) / 2.0, my = s.top + (s.bottom - s.top) / 2.0;
  // Without softBookletSupport, cell orientation 1 goes with the landscape sheet of
  // BookletSheetOrientation, so the fold runs vertically across its long side. With the support
  // the test is reversed.
  out.verticalFold = in.softBookletSupport ? grid.cellOrientation == 2 : grid.cellOrientation == 1;
  if (out.verticalFold) {
    // Both halves use the same truncated middle, so they meet without a gap or an overlap. The
    // fold line sticks out 5 pixels beyond the sheet at both ends.
    out.first = RECT{s.left, s.top, Trunc(mx), s.bottom};
    out.second = RECT{Trunc(mx), s.top, s.right, s.bottom};
    out.fold = Seg(Trunc(mx), s.top - 5, Trunc(mx), s.bottom + 5);
  } else {
    out.first = RECT{s.left, s.top, s.right, Trunc(my)};
    out.second = RECT{s.left, Trunc(my), s.right, s.bottom};
    out.fold = Seg(s.left - 5, Trunc(my), s.right + 5, Trunc(my));
  }
  return out;
}

// Gives the heights of the text lines in one booklet half and, through left and right, their
// common ends.
std::vector<int> BookletHalfLineRows(const PANEL_PICTURE_INPUT& in, const RECT& half, int* left, int* right) {
  std::vector<int> rows;
  RECT page = GetPageRectInArea(in, half.right - half.left, half.bottom - half.top, half.left, half.top,
                                DocumentPortrait(in) ? 1 : 2);
  // The page shrinks by one pixel on each side, which keeps the text off its outline.
  page = RECT{page.left + 1, page.top + 1, page.right - 1, page.bottom - 1};
  const double pitch = ((page.bottom - page.top) - 16) / (DocumentPortrait(in) ? 28.0 : 20.0);
  *left = page.left + 8;
  *right = page.right - 8;
  double y = page.top + 8;
  // The first row is added before the pitch is tested, so a page too low for more still shows one
  // line.
  rows.push_back(Trunc(y));
  if (!(pitch > 0)) return rows;
  // The lower margin is excluded: a trimmed page 156 high has a pitch of 5 and gets 28 rows.
  for (y += pitch; y < page.bottom - 8; y += pitch) rows.push_back(Trunc(y));
  return rows;
}

// Places the four page numbers of a booklet: with fold 2 along the bottom, outside and on both
// sides of the middle, else down the right side. p and texts need four entries each, and texts
// gets single characters without a terminating zero.
void BookletLabels(const PANEL_PICTURE_INPUT& in, const RECT& s, int fold, POINT p[4], char texts[4]) {
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  const int m = Trunc((L + R) / 2.0), n = Trunc((T + B) / 2.0);
  if (fold == 2) {
    if (in.softBookletSupport) {
      p[0] = Pt(L - 13, B - 18), p[1] = Pt(m - 13, B - 18), p[2] = Pt(m + 4, B - 18), p[3] = Pt(R + 10, B - 18);
    } else if (PagesPerSheet(in) <= 9) {
      p[0] = Pt(L - 13, B - 16), p[1] = Pt(m - 13, B - 16), p[2] = Pt(m + 4, B - 16), p[3] = Pt(R + 10, B - 16);
    } else {
      p[0] = Pt(L - 13, B - 16), p[1] = Pt(m - 13, B - 10), p[2] = Pt(m + 4, B - 10), p[3] = Pt(R + 10, B - 16);
    }
  } else {
    p[0] = Pt(R + 10, T), p[1] = Pt(R - 10, n - 20), p[2] = Pt(R - 10, n + 4), p[3] = Pt(R + 10, B - 20);
  }
  // Bits 2-3 of bookletFlags at zero mean left binding, numbered 1 to 4 along the points; other
  // values number them 4 to 1.
  const bool leftBinding = in.pPrivate == nullptr || ((in.pPrivate->bookletFlags >> 2) & 3) == 0;
  for (int i = 0; i < 4; ++i) texts[i] = static_cast<char>(leftBinding ? '1' + i : '4' - i);
}

// ---- poster ----

bool LayoutPoster(const PANEL_PICTURE_INPUT& in, int w, int h, int x0, int y0, int bw, int bh, PosterLayout* out) {
  // The low word holds the columns and the high word the rows: 0x00020003 is 3 columns by 2 rows.
  const int c = static_cast<int>(in.posterLayout & 0xFFFF), r = static_cast<int>(in.posterLayout >> 16);
  out->columns = c;
  out->rows = r;
  // Clearing first means that a refused layout leaves no tiles of an earlier one, though columns
  // and rows are already set.
  out->tiles.clear();
  // The poster dialog offers up to 5 x 5 tiles; a stored layout beyond 10 a side is not drawn.
  if (c < 1 || r < 1 || c > 10 || r > 10) return false;
  double pw = 0, ph = 0;
  FitPaperRect(in, w - 41, h - 50, DocumentPortrait(in) ? 1 : 2, 0, &pw, &ph);
  int ox = Trunc((w - pw) / 2), oy = Trunc((h - ph) / 2), sx = 0, sy = 0;
  if (ox < 0) sx = -ox, ox = 0;
  if (oy < 0) sy = -oy, oy = 0;
  ox += x0;
  oy += y0 - 10;
  // Tiles stand 4 pixels apart, so the group moves back by half of all its gaps to stay centred: 3
  // columns have 8 pixels of gaps and move by 4.
  ox -= 2 * c - 2;
  oy -= 2 * r - 2;
  const bool five = r == 5;
  int n = 1;
  for (int j = 0; j < r; ++j) {
    int xOffset = 0;
    for (int i = 0; i < c; ++i, ++n) {
      PosterTile tile{};
      tile.number = n;
      tile.destination.left = ox + 4 * i + xOffset;
      tile.destination.top = Trunc(oy + 4 * j + j * ph / r);
      // right and bottom of the destination hold width and height, not edges. With 5 rows the
      // tiles are 2 pixels larger both ways, which narrows the gaps between them.
      tile.destination.right = five ? Trunc(pw / c + 2) : Trunc(pw / c);
      tile.destination.bottom = five ? Trunc(ph / r + 2) : Trunc(ph / r);
      // The source holds a width and height as well. Multiplying before dividing keeps the starts
      // accurate: a bitmap 100 wide in 3 columns is read from 0, 33 and 66.
      tile.source = RECT{sx + bw * i / c, sy + bh * j / r, bw / c, bh / r};
      // A poster with a single row or column gets no tile numbers.
      tile.numbered = c != 1 && r != 1;
      // Two-digit numbers are wider and start further left in the tile.
      const double f = n <= 9 ? 0.4 : 0.3;
      int nx = Trunc(ox + 4 * i + (i + f) * pw / c), ny = Trunc(oy + 4 * j + (j + 0.4) * ph / r);
      if (five) {
        ny -= 2;
        if (n >= 10) nx -= 2;
      }
      tile.numberOrigin = Pt(nx, ny);
      out->tiles.push_back(tile);
      // Each column starts where the truncated widths so far end, so a picture 100 wide in 3
      // columns has offsets 0, 33 and 66 before the gaps.
      xOffset = Trunc(xOffset + pw / c);
    }
  }
  return true;
}

// ---- duplex ----

PanelSide DuplexBindingEdge(const PANEL_PICTURE_INPUT& in, int sheetOrientation) {
  const bool portrait = sheetOrientation == SHEET_PORTRAIT;
  const WORD binding = in.pPrivate != nullptr ? in.pPrivate->duplexBinding & 0x3FFF : 2;
  // Binding 2 lies on a vertical side of a portrait sheet, and other values do so on a landscape
  // one. The finishing edge and the staple position then decide between the two sides left.
  const bool vertical = (portrait && binding == 2) || (!portrait && binding != 2);
  const WORD fe = in.pPrivate != nullptr ? in.pPrivate->finishingEdge : 0;
  const int P = in.pPrivate != nullptr ? in.pPrivate->staple & 0xFF : 0;
  const bool finishing = in.feedingEdgeSupport && (fe & 0x200) != 0;
  bool known = true;
  const PanelSide side = EdgeSide(fe, sheetOrientation, &known);
  using S = PanelSide;
  if (vertical) {
    if (!finishing) return P == 4 ? S::kRight : S::kLeft;
    if (!known) return S::kLeft;
    switch (side) {
      case S::kLeft: return S::kLeft;
      case S::kRight: return S::kRight;
      // The finishing edge lies across the binding, so the staple's end decides: position 4 at the
      // top is the upper right corner in StapleStrokes, hence the right side.
      case S::kTop: return P == 3 || P == 4 ? S::kRight : S::kLeft;
      case S::kBottom: return P == 2 || P == 3 ? S::kLeft : S::kRight;
    }
  }
  if (!finishing || !known) return S::kTop;
  switch (side) {
    case S::kTop: return S::kTop;
    case S::kBottom: return S::kBottom;
    case S::kLeft:
      // Same rule for a binding at the top or bottom. Position 4 on the left edge is the lower
      // left corner, so the binding goes to the bottom. The pair, position 3, is settled
      // differently for portrait and landscape sheets.
      if (portrait) return P == 4 ? S::kBottom : S::kTop;
      return P == 3 || P == 4 ? S::kBottom : S::kTop;
    case S::kRight:
      if (portrait) return P == 2 ? S::kTop : S::kBottom;
      return P == 2 || P == 3 ? S::kTop : S::kBottom;
  }
  return S::kTop;
}

// The binding band is 4 pixels thick, inside the sheet's outline.
RECT DuplexBindingBand(const RECT& s, PanelSide binding) {
  switch (binding) {
    case PanelSide::kLeft: return RECT{s.left + 1, s.top + 1, s.left + 5, s.bottom};
    case PanelSide::kRight: return RECT{s.right - 4, s.top + 1, s.right, s.bottom};
    case PanelSide::kTop: return RECT{s.left + 1, s.top + 1, s.right, s.top + 5};
    case PanelSide::kBottom: return RECT{s.left + 1, s.bottom - 4, s.right, s.bottom};
  }
  return RECT{};
}

namespace {

// Bit 0 of layoutFlags asks for borders, which a single page per sheet does not get.
bool CellBorders(const PANEL_PICTURE_INPUT& in) {
  return in.pPrivate != nullptr && (in.pPrivate->layoutFlags & 1) != 0 && PagesPerSheet(in) != 1;
}

}  // namespace

// Draws the cells as they appear on the turned corner, where the sheet's back shows a quarter turn
// round. Text lines therefore become vertical strokes, cut where they meet the fold.
std::vector<PanelSegment> DuplexFlapLines(const PANEL_PICTURE_INPUT& in, const RECT& s, PanelCorner corner,
                                          const std::vector<PANEL_NUP_CELL>& cells) {
  std::vector<PanelSegment> out;
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  const bool borders = CellBorders(in);
  for (const PANEL_NUP_CELL& c : cells) {
    const int p = c.linePitch, pw = c.pageWidth, ph = c.pageHeight;
    const int iw = c.innerWidth, ih = c.innerHeight;
    if (corner == PanelCorner::kTopRight) {
      // The fold runs at 45 degrees from (F, T) to (R, T + 40), and the flap is the triangle below
      // it. With R at 200 and T at 20, fold(160) is 20 and fold(200) is 60.
      const int F = R - 40;
      auto fold = [&](int x) { return x - F + T; };
      auto foldX = [&](int y) { return y + F - T; };
      // Distance from the sheet's top becomes distance to the right of F, and distance from its
      // left becomes distance up from T + 40. A page 6 pixels in from both edges starts at (F + 6,
      // T + 34).
      const int X0 = F + (c.pageTop - T), Y = T + 40 - (c.pageLeft - L);
      if (Y >= fold(X0)) {
        out.push_back(Seg(X0, Y, X0, std::max(Y - pw, fold(X0))));
        // A pitch below 1 would never move X on, and the loop would not end.
        if (p >= 1) {
          for (int X = X0 + p; X <= X0 + ph && X <= R && fold(X) <= Y; X += p)
            out.push_back(Seg(X, Y, X, std::max(Y - pw, fold(X))));
        }
      }
      if (borders) {
        // The cell's border takes the same quarter turn. Its four sides are tested one by one,
        // because the fold can cut off some and leave others whole.
        const int CX = F + (c.cellTop - T), CY = T + 40 - (c.cellLeft - L);
        if (fold(CX) <= CY) {
          out.push_back(Seg(CX, std::max(CY - iw, fold(CX)), CX, CY));
          if (fold(CX) < CY - iw) out.push_back(Seg(CX, CY - iw, std::min(CX + ih, foldX(CY - iw)), CY - iw));
          if (fold(CX + ih) < CY) out.push_back(Seg(CX + ih, std::max(CY - iw, fold(CX + ih)), CX + ih, CY));
          if (fold(CX) < CY) out.push_back(Seg(CX, CY, std::min(CX + ih, foldX(CY)), CY));
        }
      }
    } else {
      // The bottom left flap is the triangle above a fold from (L, F) to (L + 40, B). The page is
      // turned the other way here: its top faces right, so the lines step to the left and run
      // downward.
      const int F = B - 40;
      auto fold = [&](int x) { return x - L + F; };
      auto foldX = [&](int y) { return y - F + L; };
      const int X0 = L + 40 - (c.pageTop - T), Y = F + (c.pageLeft - L);
      if (Y <= fold(X0)) {
        out.push_back(Seg(X0, Y, X0, std::min(Y + pw, fold(X0))));
        if (p >= 1) {
          for (int X = X0 - p; X >= X0 - ph && X >= L && fold(X) >= Y; X -= p)
            out.push_back(Seg(X, Y, X, std::min(Y + pw, fold(X))));
        }
      }
      if (borders) {
        const int CX = L + 40 - (c.cellTop - T), CY = F + (c.cellLeft - L);
        if (fold(CX) >= CY) {
          out.push_back(Seg(CX, CY, CX, std::min(CY + iw, fold(CX))));
          if (fold(CX) > CY) out.push_back(Seg(std::max(CX - ih, foldX(CY)), CY, CX, CY));
          if (fold(CX - ih) > CY) out.push_back(Seg(CX - ih, CY, CX - ih, std::min(CY + iw, fold(CX - ih))));
          if (fold(CX) > CY + iw) out.push_back(Seg(std::max(CX - ih, foldX(CY + iw)), CY + iw, CX, CY + iw));
        }
      }
    }
  }
  return out;
}

// Draws what shows of the next sheet in the triangle the turned corner leaves bare. Its text lines
// stay horizontal, and they are cut on the opposite side of the fold from those in
// DuplexFlapLines.
std::vector<PanelSegment> DuplexUncoveredLines(const PANEL_PICTURE_INPUT& in, const RECT& s, PanelCorner corner,
                                               const std::vector<PANEL_NUP_CELL>& cells) {
  std::vector<PanelSegment> out;
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  const bool borders = CellBorders(in);
  const bool topRight = corner == PanelCorner::kTopRight;
  const int F = topRight ? R - 40 : B - 40;
  auto fold = [&](int x) { return topRight ? x - F + T : x - L + F; };
  auto foldX = [&](int y) { return topRight ? y + F - T : y - F + L; };
  for (const PANEL_NUP_CELL& c : cells) {
    // The next sheet of the stack lies 2 pixels right of and 2 above the front one.
    const int x0 = c.pageLeft + 2, y0 = c.pageTop - 2, cx = c.cellLeft + 2, cy = c.cellTop - 2;
    const int p = c.linePitch, e = x0 + c.pageWidth;
    const int x1 = cx + c.innerWidth, y1 = cy + c.innerHeight;
    if (topRight) {
      for (int y = y0; y <= y0 + c.pageHeight; y += p) {
        // foldX grows with y, so once a line's right end lies left of the fold, the lines below it
        // do too.
        if (e < foldX(y)) break;
        out.push_back(Seg(std::max(x0, foldX(y)), y, e, y));
        // Without a positive pitch y would stand still, so one line is all that is drawn.
        if (p <= 0) break;
      }
      if (borders && fold(x1) >= cy) {
        out.push_back(Seg(std::max(cx, foldX(cy)), cy, x1, cy));
        if (fold(cx) >= cy) out.push_back(Seg(cx, cy, cx, std::min(y1, fold(cx))));
        out.push_back(Seg(x1, cy, x1, std::min(y1, fold(x1))));
        if (fold(x1) >= y1) out.push_back(Seg(std::max(cx, foldX(y1)), y1, x1, y1));
      }
    } else {
      if (x0 < foldX(y0)) out.push_back(Seg(x0, y0, std::min(e, foldX(y0)), y0));
      if (p > 0) {
        // At the bottom left the upper lines are the ones outside the bare corner, so they are
        // skipped one by one instead of ending the loop.
        for (int y = y0 + p; y <= y0 + c.pageHeight; y += p)
          if (x0 <= foldX(y)) out.push_back(Seg(x0, y, std::min(e, foldX(y)), y));
      }
      if (borders && fold(cx) <= y1) {
        out.push_back(Seg(cx, y1, std::min(x1, foldX(y1)), y1));
        if (fold(cx) < y1) out.push_back(Seg(cx, std::max(cy, fold(cx)), cx, y1));
        if (fold(x1) < y1) out.push_back(Seg(x1, std::max(cy, fold(x1)), x1, y1));
        if (fold(cx) <= cy) out.push_back(Seg(cx, cy, std::min(x1, foldX(cy)), cy));
      }
    }
  }
  return out;
}

// The scaled page's text bars on the turned corner, with the same quarter turn as DuplexFlapLines.
// They are four-sided shapes because the fold cuts their ends at a slant.
std::vector<Quad> DuplexFlapBars(const PANEL_PICTURE_INPUT& in, const RECT& s, const RECT& page, PanelCorner corner) {
  std::vector<Quad> out;
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  const double sc = ScalingFactor(in);
  const double u = (page.right - page.left) * sc, v = (page.bottom - page.top) * sc;
  const int n = DocumentPortrait(in) ? 28 : 20;
  // C is the distance the rows cover and Wb the length of a bar, both after margins of 8 pixels on
  // each side.
  const int C = Trunc(v - 16), Wb = Trunc(u - 16);
  const double pitch = static_cast<double>(C) / n;
  const int D = Trunc(page.top + 8 - T);
  const int k = BarThickness(Scaling(in));
  if (corner == PanelCorner::kTopRight) {
    const int F = R - 40;
    auto fold = [&](double x) { return x - F + T; };
    const double Y = T + 40 - (page.left + 8 - L);
    double X = F + D;
    for (int i = 0;; ++i) {
      if (X >= R) break;
      bool last = false;
      // Ends after the last row. If even the first bar is past it, the page is too low for rows
      // and gets a single bar at the end position.
      if (X >= F + D + C) {
        if (i != 0) break;
        X = F + D + C;
        last = true;
      }
      // The fold drops as X grows while Y stays the same, so no later bar can reach the flap
      // again.
      if (Y <= fold(X)) break;
      Quad q{{{Trunc(X), Trunc(Y - Wb)}, {Trunc(X + k), Trunc(Y - Wb)}, {Trunc(X + k), Trunc(Y)}, {Trunc(X), Trunc(Y)}}};
      // Corners 0 and 1 are the upper ends and move to the fold separately. With R at 200 and T at
      // 20, a bar one pixel thick at X 170 ends at (170, 30) and (171, 31).
      for (int f = 0; f < 2; ++f) {
        if (q.p[f].y <= fold(q.p[f].x)) q.p[f].y = Trunc(fold(q.p[f].x));
      }
      out.push_back(q);
      if (last || !(pitch > 0)) break;
      X += pitch;
    }
  } else {
    const int F = B - 40;
    auto fold = [&](double x) { return x - L + F; };
    const double Y = F + (page.left + 8 - L);
    // Mirrored for the bottom left: rows step left from L + 40, bars run down from Y, and corners
    // 2 and 3 are the ones cut at the fold.
    double X = L + 40 - D;
    for (int i = 0;; ++i) {
      if (X <= L) break;
      bool last = false;
      if (X <= L + 40 - D - C) {
        if (i != 0) break;
        X = L + 40 - D - C;
        last = true;
      }
      if (Y >= fold(X)) break;
      Quad q{{{Trunc(X - k), Trunc(Y)}, {Trunc(X), Trunc(Y)}, {Trunc(X), Trunc(Y + Wb)}, {Trunc(X - k), Trunc(Y + Wb)}}};
      for (int f = 2; f < 4; ++f) {
        if (q.p[f].y >= fold(q.p[f].x)) q.p[f].y = Trunc(fold(q.p[f].x));
      }
      out.push_back(q);
      if (last || !(pitch > 0)) break;
      X -= pitch;
    }
  }
  return out;
}

// The scaled page's bars in the bare corner. They lie level like the page's own bars, and the end
// at the fold is slanted.
std::vector<Quad> DuplexUncoveredBars(const PANEL_PICTURE_INPUT& in, const RECT& s, const RECT& page,
                                      PanelCorner corner) {
  std::vector<Quad> out;
  const double sc = ScalingFactor(in);
  const int right = Nearest(page.left + (page.right - page.left) * sc);
  const int bottom = Nearest(page.top + (page.bottom - page.top) * sc);
  const int n = DocumentPortrait(in) ? 28 : 20;
  const double pitch = (bottom - page.top - 16) / static_cast<double>(n);
  const int x0 = Nearest(page.left + 8.0);
  const int x1 = std::min<int>(s.right, right - 8);
  const int k = BarThickness(Scaling(in));
  double y = page.top + 8;
  for (int i = 0;; ++i) {
    // A page whose scaled height is 16 pixels or less leaves no positive pitch and gets no bars
    // here.
    if (y >= s.bottom || !(pitch > 0)) break;
    bool last = false;
    if (y >= bottom - 8) {
      if (i != 0) break;
      y = bottom - 8;
      last = true;
    }
    const int yt = Trunc(y);
    // Cut at the sheet's bottom, but at least one pixel high.
    const int yb = std::max(yt + 1, std::min<int>(s.bottom, Trunc(y + k)));
    if (corner == PanelCorner::kTopRight) {
      // Rows go downward, so the first one below the 40 pixel corner ends the work. At the bottom
      // left the rows above the corner are passed over instead.
      if (y >= s.top + 40) break;
      const int J = s.right - s.top - 44;
      if (x1 - y <= J) break;
      out.push_back(Quad{{{yt + J, yt}, {x1, yt}, {x1, yb}, {yb + J, yb}}});
    } else {
      // x = y + J follows the slope of the fold. With left at 20 and bottom at 300, J is -244, so
      // a bar at y 280 runs from x0 to 36, 4 pixels short of the fold at 40.
      const int J = s.left - s.bottom + 36;
      if (!(y <= s.bottom - 40) && !(x0 - y >= J)) out.push_back(Quad{{{x0, yt}, {yt + J, yt}, {yb + J, yb}, {x0, yb}}});
    }
    if (last) break;
    y += pitch;
  }
  return out;
}

}  // namespace panelpicture
