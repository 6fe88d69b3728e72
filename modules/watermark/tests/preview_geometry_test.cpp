// The watermark preview as numbers: the grid, sheet, cells and numbering, the angle, the copies
// and their spacing, the position while turning, and the colour under the lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "WMPreviewGeometry.h"
#include "fm/DrawHelpers.h"

namespace wp = qv::wm::preview;

TEST(WatermarkPreviewGeometry, GridAndSheetOrientationByPagesPerSheet) {
  struct Case {
    WORD p;
    bool portraitPages;
    int columns, rows;
    bool portraitSheet;
  } cases[] = {
      {1, true, 1, 1, true},    {1, false, 1, 1, false}, {2, true, 2, 1, false}, {2, false, 1, 2, true},
      {4, true, 2, 2, true},    {4, false, 2, 2, false}, {6, true, 3, 2, false}, {6, false, 2, 3, true},
      {9, true, 3, 3, true},    {12, true, 4, 3, false}, {12, false, 3, 4, true}, {16, false, 4, 4, false},
      {25, true, 5, 5, true},   {3, true, 1, 1, true},   {0, false, 1, 1, false},
  };
  for (const auto& c : cases) {
    const wp::NupGrid g = wp::GridFor(c.p, c.portraitPages);
    EXPECT_EQ(g.columns, c.columns) << c.p << " " << c.portraitPages;
    EXPECT_EQ(g.rows, c.rows) << c.p << " " << c.portraitPages;
    EXPECT_EQ(g.portraitSheet, c.portraitSheet) << c.p << " " << c.portraitPages;
  }
}

TEST(WatermarkPreviewGeometry, SheetFitsTheFrameAndGivesMillimetresPerPixel) {
  // A4 portrait in 241 × 250: the area 200 × 200 is wider than the paper, so the height stays.
  wp::SheetFit s = wp::FitSheet(241, 250, 2100, 2970);
  EXPECT_EQ(s.sheet.bottom - s.sheet.top, 200);
  EXPECT_EQ(s.sheet.right - s.sheet.left, 141);
  EXPECT_EQ(s.sheet.left, (200 - 141) / 2 + 20);
  EXPECT_EQ(s.sheet.top, 20);
  EXPECT_DOUBLE_EQ(s.mmPerPixel, 210.0 / 137);
  // Landscape A4: the width stays.
  s = wp::FitSheet(241, 250, 2970, 2100);
  EXPECT_EQ(s.sheet.right - s.sheet.left, 200);
  EXPECT_EQ(s.sheet.bottom - s.sheet.top, 141);
  // A frame too small, a zero paper, a sheet four pixels wide: nothing and no division by 0.
  for (auto f : {wp::FitSheet(30, 30, 2100, 2970), wp::FitSheet(241, 250, 0, 2970), wp::FitSheet(241, 250, 2100, 0)})
    EXPECT_EQ(f.sheet.right, 0);
  EXPECT_EQ(wp::FitSheet(45, 300, 2100, 2970).mmPerPixel, 0);
}

TEST(WatermarkPreviewGeometry, CellsOfFourUpAndTheirPages) {
  const RECT area{20, 20, 164, 220};  // 144 × 200
  const auto cells = wp::LayOutCells(area, 2, 2, 0, 2100, 2970, true);
  ASSERT_EQ(cells.size(), 4u);
  // cw = 140 / 2 = 70, ch = 196 / 2 = 98; the page fits 57 × 82 keeping A4's proportions.
  const auto& c = cells[3];
  EXPECT_EQ(c.cellLeft, 20 + 2 + 70 + 2);
  EXPECT_EQ(c.cellTop, 20 + 2 + 98 + 2);
  EXPECT_EQ(c.cellWidth, 66);
  EXPECT_EQ(c.cellHeight, 94);
  EXPECT_EQ(c.pageWidth, 57);
  EXPECT_EQ(c.pageHeight, 82);
  EXPECT_EQ(c.pageLeft, c.cellLeft + (66 - 57) / 2);
  EXPECT_EQ(c.pageTop, c.cellTop + (94 - 82) / 2);
  EXPECT_EQ(c.labelX, c.pageLeft + 57 * 7 / 16);
  EXPECT_EQ(c.labelY, c.pageTop + 82 * 7 / 16);
  EXPECT_EQ(c.lineStep, 3);  // 82 / 28 + 0.5
  EXPECT_EQ(c.pageOrder, 3);
  // Landscape pages take 20 lines; a tiny page still gets a pitch of 2; an empty grid nothing.
  EXPECT_EQ(wp::LayOutCells(area, 2, 2, 0, 2970, 2100, false)[0].lineStep, 2);
  EXPECT_TRUE(wp::LayOutCells(area, 0, 2, 0, 2100, 2970, true).empty());
  EXPECT_TRUE(wp::LayOutCells(RECT{0, 0, 5, 5}, 2, 2, 0, 2100, 2970, true).empty());
}

TEST(WatermarkPreviewGeometry, TheTwelveNumberingOrdersOfFourUp) {
  // Cells index 0 1 / 2 3 (rows top to bottom); the cell of page 1, 2, 3, 4.
  struct Case {
    WORD order;
    std::vector<size_t> pages;
  } cases[] = {
      {0, {0, 1, 2, 3}}, {8, {0, 1, 2, 3}}, {13, {0, 1, 2, 3}}, {1, {1, 0, 3, 2}}, {10, {1, 0, 3, 2}},
      {2, {0, 2, 1, 3}}, {4, {0, 2, 1, 3}}, {3, {3, 1, 2, 0}}, {7, {3, 1, 2, 0}},  {5, {1, 3, 0, 2}},
      {6, {2, 0, 3, 1}}, {9, {2, 3, 0, 1}}, {11, {3, 2, 1, 0}}, {12, {}},
  };
  const RECT area{0, 0, 204, 204};
  for (const auto& c : cases) {
    const auto cells = wp::LayOutCells(area, 2, 2, c.order, 2100, 2970, true);
    EXPECT_EQ(wp::PagesInOrder(cells, c.order), c.pages) << "order " << c.order;
  }
}

TEST(WatermarkPreviewGeometry, DiagonalAngleOfA4) {
  EXPECT_EQ(wp::WatermarkAngle(true, 10, true, 2100, 2970), 55);
  EXPECT_EQ(wp::WatermarkAngle(true, 10, false, 2100, 2970), 35);
  EXPECT_EQ(wp::WatermarkAngle(false, 10, true, 2100, 2970), 10);
  EXPECT_EQ(wp::WatermarkAngle(true, 10, true, 0, 2970), 0);
}

TEST(WatermarkPreviewGeometry, CopiesAroundTheReferencePoint) {
  const POINT ref{100, 200};
  struct Case {
    LONG count, spacing;
    bool horizontal;
    std::vector<LONG> moving;  // y (horizontal text) or x of each copy, in drawing order
  } cases[] = {
      {1, 40, true, {200}},
      {2, 40, true, {180, 220}},               // half a step each side, none on the point
      {3, 40, true, {200, 160, 240}},          // one on the point, a full step each side
      {4, 40, true, {180, 140, 220, 260}},
      {5, 0, true, {200}},                     // no spacing: one copy
      {3, 40, false, {100, 60, 140}},          // a steep text moves along x
  };
  for (const auto& c : cases) {
    const auto pts = wp::CopyOrigins(ref, c.count, c.spacing, 1.0, c.horizontal);
    std::vector<LONG> got;
    for (const POINT& p : pts) {
      got.push_back(c.horizontal ? p.y : p.x);
      EXPECT_EQ(c.horizontal ? p.x : p.y, c.horizontal ? ref.x : ref.y);
    }
    EXPECT_EQ(got, c.moving) << c.count << " copies";
  }
  // Fractional steps: before truncated, after rounded from the previous copy.
  const auto pts = wp::CopyOrigins(ref, 3, 5, 0.5, true);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_EQ(pts[1].y, 197);  // 200 - 2.5
  EXPECT_EQ(pts[2].y, 203);  // 200 + 2.5 + 0.5
  EXPECT_TRUE(wp::CopyOrigins(ref, 0, 5, 1, true).empty());
}

TEST(WatermarkPreviewGeometry, RespacingWritesTheSpacingBack) {
  // A text of 60 × 20 with a leading of 2: a box of 60 × 16 level, 16 × 60 upright.
  EXPECT_DOUBLE_EQ(wp::TurnText(60, 20, 2, 0).boxHeight, 16);
  struct Case {
    bool respace;
    double angle;
    LONG count;
    double mmPerPixel;
    bool inch;
    LONG storedMm;
    LONG pixels, writtenMm;
  } cases[] = {
      {true, 0, 3, 2.0, false, 0, (100 - 16) / 2, 84},   // spread over the height
      {true, 90, 3, 2.0, false, 0, (80 - 16) / 2, 64},   // steep: over the width (box 16 wide)
      {true, 0, 1, 2.0, false, 7, 0, 0},                 // one copy: none
      {true, 0, 20, 0.05, true, 9, 0, 0},                // 4 px × 0.05 mm below 2.54 mm in inches
      {true, 0, 20, 0.05, false, 9, 4, 0},               // in millimetres it stays (rounded 0.2)
      {false, 0, 3, 2.0, false, 21, 11, 21},             // from the stored millimetres
      {false, 0, 3, 0.0, false, 21, 0, 21},              // no scale: nothing, and no fault
  };
  for (const auto& c : cases) {
    LONG mm = c.storedMm;
    const wp::TurnedText text = wp::TurnText(60, 20, 2, c.angle);
    EXPECT_EQ(wp::CopySpacing(c.respace, c.angle, c.count, 80, 100, text, c.mmPerPixel, c.inch, &mm), c.pixels)
        << c.angle << " " << c.count;
    EXPECT_EQ(mm, c.writtenMm) << c.angle << " " << c.count;
  }
}

TEST(WatermarkPreviewGeometry, TurningAboutTheCornerKeepsTheCornerAndMovesThePosition) {
  wp::PositionMemory m;
  const LONG w = 100, h = 140;
  const wp::TurnedText at0 = wp::TurnText(60, 20, 2, 0);
  const wp::TurnedText at45 = wp::TurnText(60, 20, 2, 45);
  LONG x = 10, y = -20;
  wp::PlaceText(false, false, true, at0, at0, w, h, &x, &y, &m);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, -20);
  const double cornerX = m.originX, cornerY = m.originY;
  // Turned: the corner stays and the centre (the position) moves.
  wp::PlaceText(false, false, false, at45, at0, w, h, &x, &y, &m);
  EXPECT_DOUBLE_EQ(m.originX, cornerX);
  EXPECT_DOUBLE_EQ(m.originY, cornerY);
  EXPECT_EQ(x, qv::fm::RoundToInt((cornerX - at45.ox) / w * 100));
  EXPECT_NE(x, 10);
  // Centred writes 0 and 0; about the centre keeps the position.
  wp::PlaceText(true, false, false, at45, at0, w, h, &x, &y, &m);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  x = 30, y = 40;
  wp::PlaceText(false, true, false, at45, at0, w, h, &x, &y, &m);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  // An empty page leaves the values alone.
  wp::PlaceText(false, false, true, at45, at0, 0, 0, &x, &y, &m);
  EXPECT_EQ(x, 30);
}

TEST(WatermarkPreviewGeometry, FontHeightTextScaleAndQuality) {
  struct Case {
    LONG size;
    int pct;
    double scale;
    WORD lang;
    LONG height;
  } cases[] = {
      {150, 100, 0.5, 0x09, -100},  // 200 px × 0.5
      {150, 100, 0.5, 0x0B, -83},   // Finnish: five sixths
      {1, 100, 0.001, 0x09, -3},    // rounds to 0: -1, then -3
      {1, 100, 1.0, 0x09, -3},      // -1 becomes -3
      {2, 100, 1.0, 0x09, -3},      // -2 becomes -3
      {150, 50, 0.5, 0x09, -50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wp::WatermarkFontHeight(c.size, 96, c.pct, c.scale, c.lang), c.height) << c.size << " " << c.lang;
  EXPECT_DOUBLE_EQ(wp::TextScale(600, 100, 200, 96, 96, 4960, 7016, 100),
                   std::min(600.0 * 100 / (96 * 4960), 600.0 * 200 / (96 * 7016)));
  EXPECT_EQ(wp::TextScale(600, 100, 200, 96, 96, 0, 7016, 100), 0);
  EXPECT_EQ(wp::QualityDpi(-4, 600), 600);
  EXPECT_EQ(wp::QualityDpi(0, 300), 300);
  EXPECT_EQ(wp::QualityDpi(1200, 600), 1200);
}

TEST(WatermarkPreviewGeometry, TextAreaAndTurningCentre) {
  const RECT page{10, 20, 110, 160};
  wp::TextArea a = wp::TextAreaOf(page, 1.0, true, 0, 0, 1000, 1000);
  EXPECT_EQ(a.centre.x, 60);
  EXPECT_EQ(a.centre.y, 90);
  // Scaled past the sheet: cut at its right and bottom.
  a = wp::TextAreaOf(page, 2.0, true, 0, 0, 150, 200);
  EXPECT_EQ(a.rect.right, 150);
  EXPECT_EQ(a.rect.bottom, 200);
  // Another paper: the source is fitted and centred in the page.
  a = wp::TextAreaOf(page, 1.0, false, 100, 100, 1000, 1000);
  EXPECT_EQ(a.rect.left, 10);
  EXPECT_EQ(a.rect.top, 20 + 20);
  EXPECT_EQ(a.rect.right, 110);
  EXPECT_EQ(a.centre.y, 90);
  // No paper size: an empty area at the page, no fault.
  a = wp::TextAreaOf(page, 1.0, false, 0, 0, 1000, 1000);
  EXPECT_LE(a.rect.right - a.rect.left, 100);

  const POINT c{60, 90};
  EXPECT_EQ(wp::TurningCentre(c, 5, 6, -30.4, -9.6, true, 1).x, 65);
  EXPECT_EQ(wp::TurningCentre(c, 5, 6, -30.4, -9.6, false, 1).x, 34);
  EXPECT_EQ(wp::TurningCentre(c, 5, 6, -30.4, -9.6, false, 4).x, 60);
}

TEST(WatermarkPreviewGeometry, ImageShiftMovesAndCutsThePageArea) {
  const RECT sheet{20, 20, 120, 160};
  EXPECT_EQ(wp::ShiftPageArea(sheet, 0, 0, false, false, 1).left, 20);
  // Several pages: moved 10 right, far edge the sheet's, inset a pixel.
  RECT a = wp::ShiftPageArea(sheet, 0.1, 0, false, false, 4);
  EXPECT_EQ(a.left, 31);
  EXPECT_EQ(a.right, 119);
  // One page: shrunk keeping its proportions.
  a = wp::ShiftPageArea(sheet, 0.1, 0, false, false, 1);
  EXPECT_EQ(a.left, 31);
  EXPECT_LT(a.bottom - a.top, 140);
  // The other way, and kept at size.
  a = wp::ShiftPageArea(sheet, 0.1, 0, true, true, 4);
  EXPECT_EQ(a.left, 11);
  EXPECT_EQ(a.right, 109);
}

TEST(WatermarkPreviewGeometry, ArrowsInTheMarginsTheShiftFreed) {
  const RECT sheet{20, 20, 120, 160};
  struct Case {
    double fx, fy;
    bool negative;
    size_t count;
    wp::MarginArrow first;
    const char* why;
  } cases[] = {
      // 10 right: the margin is 11 wide (the page area is inset a pixel); 12 arrows from y 24.
      {0.1, 0, false, 12, {{21, 24}, {30, 24}, 2}, "across the left margin, pointing right"},
      {0.2, 0, true, 12, {{119, 24}, {100, 24}, 5}, "the other way: the right margin, pointing left"},
      {0, 0.1, false, 8, {{24, 21}, {24, 34}, 3}, "down the top margin"},
      {0, 0.1, true, 8, {{24, 159}, {24, 146}, 3}, "up the bottom margin"},
      {0.01, 0, false, 0, {}, "a move of a pixel leaves no room for a shaft"},
      {0, 0, false, 0, {}, "no shift, no arrows"},
  };
  for (const Case& c : cases) {
    const RECT area = wp::ShiftPageArea(sheet, c.fx, c.fy, c.negative, false, 4);
    const auto arrows = wp::ShiftMarginArrows(sheet, area, wp::ShiftMove(sheet, c.fx, c.fy, c.negative));
    ASSERT_EQ(arrows.size(), c.count) << c.why;
    if (arrows.empty()) continue;
    EXPECT_EQ(arrows[0].from.x, c.first.from.x) << c.why;
    EXPECT_EQ(arrows[0].from.y, c.first.from.y) << c.why;
    EXPECT_EQ(arrows[0].to.x, c.first.to.x) << c.why;
    EXPECT_EQ(arrows[0].to.y, c.first.to.y) << c.why;
    EXPECT_EQ(arrows[0].head, c.first.head) << c.why;
    // One every 12 pixels along the margin.
    const LONG step = c.fx != 0 ? arrows[1].from.y - arrows[0].from.y : arrows[1].from.x - arrows[0].from.x;
    EXPECT_EQ(step, 12) << c.why;
  }
  // Both ways at once, and a page area pushed past the sheet frees the whole width.
  EXPECT_EQ(wp::ShiftMarginArrows(sheet, wp::ShiftPageArea(sheet, 0.1, 0.1, false, false, 4), {10, 14}).size(), 20u);
  const auto far = wp::ShiftMarginArrows(sheet, RECT{200, 20, 300, 160}, {180, 0});
  ASSERT_FALSE(far.empty());
  EXPECT_EQ(far[0].to.x, 119);
}

TEST(WatermarkPreviewGeometry, ColourUnderTheBlackAndWhiteLock) {
  EXPECT_EQ(wp::PreviewColor(RGB(255, 0, 0), true), RGB(0x4D, 0x4D, 0x4D));
  EXPECT_EQ(wp::PreviewColor(RGB(0xC8, 0xC8, 0xC8), true), RGB(0xC8, 0xC8, 0xC8));
  EXPECT_EQ(wp::PreviewColor(RGB(255, 0, 0), false), RGB(255, 0, 0));
}

TEST(WatermarkPreviewGeometry, WhenTheShiftGoesTheOtherWay) {
  struct Case {
    bool capable;
    WORD word;
    bool reversed;
  } cases[] = {
      {true, 0x201, true},           {true, 0x203, true},  {true, 0x202, false}, {false, 0x201, false},
      {true, 0x001, false},          // without bit 0x200
      {true, 0x204 | 0x400 | 0x1000, true}, {true, 0x204 | 0x400, false},  // bits 10-11 hold 1: bit 12
      {true, 0x204 | 0x4000, true},  {true, 0x204 | 0x1000, false},        // otherwise bit 14
  };
  for (const auto& c : cases) EXPECT_EQ(wp::ShiftReversed(c.capable, c.word), c.reversed) << std::hex << c.word;
}

// The one page of a scaled layout: its outline stops at the limits and leaves the cut side
// open; the text bars stay inside it, thicker as the scaling grows.
TEST(WatermarkPreviewGeometry, ScaledPageOutlineStopsAtTheLimits) {
  using Seg = std::array<POINT, 2>;
  auto same = [](const std::vector<Seg>& a, const std::vector<Seg>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      for (int j = 0; j < 2; ++j)
        if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y) return false;
    return true;
  };
  const RECT page{10, 20, 110, 160};
  const struct {
    double scale;
    LONG right, bottom;
    std::vector<Seg> outline;
    const char* why;
  } cases[] = {
      {0.5, 200, 300, {{{{10, 20}, {60, 20}}}, {{{60, 20}, {60, 90}}}, {{{60, 90}, {10, 90}}}, {{{10, 90}, {10, 20}}}},
       "within the limits: closed"},
      {2.0, 150, 400, {{{{10, 20}, {150, 20}}}, {{{10, 20}, {10, 300}}}, {{{10, 300}, {150, 300}}}}, "right side cut"},
      {2.0, 300, 200, {{{{10, 20}, {210, 20}}}, {{{210, 20}, {210, 200}}}, {{{10, 200}, {10, 20}}}}, "bottom cut"},
      {2.0, 150, 200, {{{{10, 20}, {150, 20}}}, {{{10, 20}, {10, 200}}}}, "both cut"},
  };
  for (const auto& c : cases) {
    const wp::ScaledPage p = wp::ScaledPageOutline(page, c.scale, c.right, c.bottom, true);
    EXPECT_TRUE(same(p.outline, c.outline)) << c.why;
    ASSERT_FALSE(p.bars.empty()) << c.why;
    const LONG g = std::min(static_cast<LONG>(10 + 100 * c.scale), c.right);
    const LONG k = static_cast<LONG>(20 + 140 * c.scale);
    for (const RECT& b : p.bars) {
      EXPECT_EQ(b.left, 10 + std::max(static_cast<LONG>(8 * c.scale), LONG{1})) << c.why;
      EXPECT_EQ(b.right, g) << c.why;
      EXPECT_GE(b.top, 20 + std::max(static_cast<LONG>(10 * c.scale), LONG{2})) << c.why;
      EXPECT_LE(b.bottom, std::min(k, c.bottom)) << c.why;
    }
  }
  // 28 lines down a portrait page, 20 down a landscape one; the bar thickness by the scaling.
  const RECT tall{10, 20, 110, 300};
  EXPECT_EQ(wp::ScaledPageOutline(tall, 1.0, 1000, 1000, true).bars.size(), 28u);
  EXPECT_EQ(wp::ScaledPageOutline(tall, 1.0, 1000, 1000, false).bars.size(), 20u);
  for (const auto& [scale, thick] : std::vector<std::pair<double, LONG>>{
           {0.5, 1}, {1.5, 1}, {2.0, 2}, {2.5, 2}, {3.0, 3}, {4.0, 4}, {4.5, 4}, {5.0, 5}}) {
    const RECT b = wp::ScaledPageOutline(page, scale, 10000, 10000, true).bars.at(0);
    EXPECT_EQ(b.bottom - b.top, thick) << scale;
  }
}
