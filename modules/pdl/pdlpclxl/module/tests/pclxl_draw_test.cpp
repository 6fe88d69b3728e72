// The PCL XL output object's vector drawing and clipping, read back with the tests' stream
// reader and page renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "objects/ObjBrush.h"
#include "pclxl_test_support.h"
#include "xl_job_fixture.h"
#include "testing/deep_pattern_dib.h"
#include "testing/fake_objects.h"

namespace {

using namespace xltest;
using qv::testing::FakeObjBrush;
using qv::testing::FakeObjPath;
using qv::testing::FakeObjPen;
using qv::testing::FakeObjRegion;

std::vector<DWORD> Record(DWORD flags, std::vector<POINT> pts) {
  std::vector<DWORD> r{flags, static_cast<DWORD>(pts.size())};
  for (const POINT& p : pts) r.push_back(static_cast<DWORD>(p.x)), r.push_back(static_cast<DWORD>(p.y));
  return r;
}

void SetPath(FakeObjPath& path, const std::vector<std::vector<DWORD>>& records) {
  std::vector<DWORD> all;
  for (const auto& r : records) all.insert(all.end(), r.begin(), r.end());
  path.SetData(static_cast<DWORD>(all.size() * 4), 0, 0, all.data(), true);
}

// A region whose clip is a path.
class PathRegion : public FakeObjRegion {
 public:
  explicit PathRegion(std::vector<DWORD> records) : records_(std::move(records)) {}
  bool IsPath() override { return true; }
  bool IsRectangle() override { return false; }
  PATH_RECORD* GetPathData() override { return reinterpret_cast<PATH_RECORD*>(records_.data()); }
  std::vector<DWORD> records_;
};

// An 8 x 8 one-bit hatch: a vertical line in column 0 (index 0 draws the line).
class HatchBrush : public FakeObjBrush {
 public:
  HatchBrush() {
    GetLogBrush()->lbStyle = BS_HATCHED;
    GetLogBrush()->lbHatch = 1;
    header_.biSize = sizeof header_, header_.biWidth = 8, header_.biHeight = 8, header_.biBitCount = 1, header_.biPlanes = 1;
    for (BYTE& b : bits_) b = 0x7F;
  }
  bool IsHatched() override { return true; }
  // As the real brush does, making the pattern turns the log brush into a pattern brush.
  bool HatchToPattern(LONG, LONG, bool, LONG, LONG) override {
    *GetLogBrush() = LOGBRUSH{BS_DIBPATTERNPT, 0, reinterpret_cast<ULONG_PTR>(&header_)};
    return true;
  }
  void* GetPatternDib() override { return &header_; }
  void* GetPatternColors() override { return colors_; }
  void* GetPatternBits() override { return bits_; }
  DWORD colors_[2] = {0x0000FF, 0xFFFFFF};  // red lines on white

 private:
  BITMAPINFOHEADER header_{};
  BYTE bits_[32] = {};
};

// An 8 x 8 one-bit pattern brush: its left half index 0, its right half index 1, with the
// colour table it is given (four bytes an entry).
class DibPatternBrush : public FakeObjBrush {
 public:
  explicit DibPatternBrush(const DWORD (&table)[2]) {
    header_.biSize = sizeof header_, header_.biWidth = 8, header_.biHeight = -8, header_.biBitCount = 1, header_.biPlanes = 1;
    header_.biClrUsed = 2;
    GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(&header_);
    for (int row = 0; row < 8; ++row) bits_[row * 4] = 0x0F;
    colors_[0] = table[0], colors_[1] = table[1];
  }
  void* GetPatternDib() override { return &header_; }
  void* GetPatternColors() override { return colors_; }
  void* GetPatternBits() override { return bits_; }

 private:
  BITMAPINFOHEADER header_{};
  DWORD colors_[2] = {};
  BYTE bits_[32] = {};
};

int64_t AttrOf(const pcl::XlOperator* op, uint8_t id) { return op != nullptr ? op->Int(id) : -999; }

// The operators of the page after the pen strokes the path of these records.
std::vector<pcl::XlOperator> Stroked(Page& page, FakeObjPen& pen, const std::vector<std::vector<DWORD>>& records) {
  FakeObjPath path;
  SetPath(path, records);
  DRAW_STROKEPATH rec{};
  rec.pPen = &pen, rec.pPath = &path, rec.uForeMix = 13, rec.eMiterLimit = 10;
  page.xl.EmitStrokePath(1, &rec);
  return page.Drawn();
}

// Fills (100, 100)-(300, 300) of the begun page with the brush `fills` times and ends the page:
// how many pixels of row 200 in it are not what `right` (x, the pixel's RGB) wants.
int FilledAndWrong(Page& page, CApiObjBrush* brush, int fills, const std::function<bool(uint32_t, const uint8_t*)>& right) {
  RECT area{100, 100, 300, 300};
  DRAW_FILLRECT rec{};
  rec.pBrush = brush, rec.pRects = &area, rec.cRects = 1;
  for (int i = 0; i < fills; ++i) page.xl.EmitFillRect(1, &rec);
  const pcl::XlRenderResult r = page.End();
  if (r.pages.size() != 1) {
    ADD_FAILURE() << r.error;
    return -1;
  }
  int wrong = 0;
  for (uint32_t x = 100; x < 300; ++x) {
    if (!right(x, r.pages[0].At(x, 200))) ++wrong;
  }
  return wrong;
}

// Red and blue as a page prints them: in grey (5 x 255) / 16 = 79 and (2 x 255) / 16 = 31.
bool IsRed(const uint8_t* p, bool colour) {
  return colour ? p[0] == 255 && p[1] == 0 && p[2] == 0 : p[0] == 79 && p[1] == 79 && p[2] == 79;
}
bool IsBlue(const uint8_t* p, bool colour) {
  return colour ? p[0] == 0 && p[1] == 0 && p[2] == 255 : p[0] == 31 && p[1] == 31 && p[2] == 31;
}

// A pattern's colour table is read in the form it holds: an application's pattern the RGBQUADs
// it came with, a hatch made into its pattern before (used again) the brush's foreground and
// background as COLORREF values. Index 0 is red and index 1 blue in every case, in colour and
// in grey (read in the other form, red and blue change places).
TEST(PclXlDraw, PatternBrushesKeepTheirColours) {
  struct Case {
    const char* what;
    DWORD table[2];
    bool hatch;  // the brush's own colours are the table's
  };
  const Case cases[] = {
      {"an application's pattern (RGBQUAD)", {0x00FF0000, 0x000000FF}, false},
      {"a hatch used again (COLORREF)", {RGB(255, 0, 0), RGB(0, 0, 255)}, true},
  };
  for (const Case& c : cases) {
    for (const bool colour : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (colour ? ", colour" : ", grey"));
      Page page(colour);
      page.Begin();
      DibPatternBrush pattern(c.table);
      if (c.hatch) pattern.SetForeColor(c.table[0]), pattern.SetBackColor(c.table[1]);
      // The pattern repeats every 8 pixels from the page origin.
      EXPECT_EQ(FilledAndWrong(page, &pattern, 1,
                               [&](uint32_t x, const uint8_t* p) { return x % 8 < 4 ? IsRed(p, colour) : IsBlue(p, colour); }),
                0);
    }
  }
}

// The job's own brush object as the player makes it of a journal hatch (red vertical lines on
// blue), filled through the module: the table the brush writes reaches the palette in the order
// it was written in, whichever made the pattern. The module makes its cell in colour-value
// order, the raster module (drawing a band with the brush before) in blue-first order; once
// made, the brush is a pattern brush and is used again as it is. Red must stay on the lines'
// column (4 of every 8) in colour and in grey: read in the other order, red and blue swap.
TEST(PclXlDraw, HatchBrushObjectsKeepTheirColoursWhoeverMadeTheCell) {
  struct Case {
    const char* what;
    bool madeBlueFirst;  // the cell made in blue-first order before the module sees the brush
    int fills;           // the brush used this many times; the last fill is read
  };
  const Case cases[] = {
      {"made into its cell by the module", false, 1},
      {"made by the module, used again", false, 2},
      {"made blue-first by the raster module, then used here", true, 1},
      {"made blue-first by the raster module, used here twice", true, 2},
  };
  for (const Case& c : cases) {
    for (const bool colour : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (colour ? ", colour" : ", grey"));
      Page page(colour);
      page.Begin();
      CObjBrush hatch(&page.job);
      *hatch.GetLogBrush() = LOGBRUSH{BS_HATCHED, RGB(255, 0, 0), HS_VERTICAL};
      hatch.SetForeColor(RGB(255, 0, 0));
      hatch.SetBackColor(RGB(0, 0, 255));
      if (c.madeBlueFirst) {
        hatch.SetBgrOrder(true);
        ASSERT_TRUE(hatch.HatchToPattern(8, 8, false, 1, 1));
        hatch.SetBgrOrder(false);
      }
      EXPECT_EQ(FilledAndWrong(page, &hatch, c.fills,
                               [&](uint32_t x, const uint8_t* p) { return x % 8 == 4 ? IsRed(p, colour) : IsBlue(p, colour); }),
                0);
    }
  }
}

TEST(PclXlDraw, PolylinePointsAreLimitedAndOnePointIsOnlyACursor) {
  const struct {
    std::vector<POINT> points;
    int64_t cursorX;
    int lines;
    const char* why;
  } cases[] = {
      {{{40, 50}}, 40, 0, "one point: SetCursor and nothing more"},
      {{{40000, 50}, {60, 70}}, 32767, 1, "x 40000 goes as 32767"},
      {{{-40000, 50}, {60, 70}, {80, 90}}, -32768, 1, "below the range: -32768"},
  };
  for (const auto& c : cases) {
    Page page;
    page.Begin();
    FakeObjBrush brush;
    DRAW_LINETO rec{};
    rec.pBrush = &brush;
    rec.uMix = 13;
    rec.pPoints = const_cast<POINT*>(c.points.data());
    rec.cPoints = static_cast<LONG>(c.points.size());
    page.xl.EmitLineTo(1, &rec);
    const auto ops = page.Drawn();
    EXPECT_EQ(AttrOf(FindOp(ops, kSetCursor), 0x4C), c.cursorX) << c.why;
    EXPECT_EQ(CountOps(ops, kLinePath) + CountOps(ops, kLineRelPath), c.lines) << c.why;
    EXPECT_EQ(CountOps(ops, kPaintPath), 1) << c.why;
  }
}

// A poster's enlargement takes a page's far points past the 16 bits a stream carries. A figure
// reaching there prints on the page as the same figure kept to the range does: a fill's sides
// keep their slopes, and a dashed line coming back keeps its dashes where they were (the far
// parts kept their length). Each case draws the far figure and one within the range that is
// the same on the page (850 x 1100 pixels); the far sides meet the range's edge at whole pixels,
// where a cut is exact.
TEST(PclXlDraw, FarPointsLeaveThePageAsItWouldBe) {
  using Points = std::vector<POINT>;
  enum Kind { kFill, kDashed, kLine };
  const struct {
    const char* what;
    Kind kind;
    Points far, near;
  } cases[] = {
      {"a triangle's long side", kFill, {{0, 0}, {0, 2000}, {65534, 2000}}, {{0, 0}, {0, 2000}, {32767, 2000}, {32767, 1000}}},
      {"a triangle below the range", kFill, {{800, 0}, {800, 1100}, {-66336, 1100}}, {{800, 0}, {800, 1100}, {-32768, 1100}, {-32768, 550}}},
      {"a line to a far point", kLine, {{0, 0}, {65534, 2000}}, {{0, 0}, {32767, 1000}}},
      {"a dashed line out and back", kDashed, {{100, 300}, {40000, 300}, {40000, 400}, {100, 400}},
       {{100, 300}, {30000, 300}, {30000, 10400}, {30000, 400}, {100, 400}}},
      {"a dashed line round a far corner", kDashed, {{100, 300}, {40000, 300}, {40000, 40000}, {300, 40000}, {300, 500}},
       {{100, 300}, {30000, 300}, {30000, 30000}, {30000, 10000}, {30000, 30000}, {2000, 30000}, {2000, 20000},
        {300, 20000}, {300, 500}}},
  };
  for (const auto& c : cases) {
    std::vector<pcl::XlPage> pages;
    for (const Points* pts : {&c.far, &c.near}) {
      Page page;
      page.Begin();
      if (c.kind == kLine) {
        FakeObjBrush brush;
        DRAW_LINETO rec{};
        rec.pBrush = &brush, rec.uMix = 13;
        rec.pPoints = const_cast<POINT*>(pts->data()), rec.cPoints = static_cast<LONG>(pts->size());
        page.xl.EmitLineTo(1, &rec);
      } else if (c.kind == kFill) {
        FakeObjBrush brush;
        FakeObjPath path;
        SetPath(path, {Record(PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST, *pts)});
        DRAW_FILLPATH rec{};
        rec.pBrush = &brush, rec.pPath = &path, rec.uForeMix = 13, rec.uBackMix = 13;
        page.xl.EmitFillPath(1, &rec);
      } else {
        FakeObjPen pen;
        pen.SetStyle(1 | 0x10000, 0);
        pen.SetWidthExact(4);
        pen.SetColor(0, nullptr);
        Stroked(page, pen, {Record(PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_LAST, *pts)});
      }
      pcl::XlRenderResult r = page.End();
      ASSERT_EQ(r.pages.size(), 1u) << c.what << ": " << r.error;
      pages.push_back(std::move(r.pages[0]));
    }
    ASSERT_EQ(pages[0].rgb.size(), pages[1].rgb.size()) << c.what;
    int differ = 0, inked = 0;
    for (uint32_t y = 0; y < pages[0].height; ++y) {
      for (uint32_t x = 0; x < pages[0].width; ++x) {
        differ += pages[0].At(x, y)[0] != pages[1].At(x, y)[0];
        inked += pages[1].At(x, y)[0] < 128;
      }
    }
    EXPECT_GT(inked, 100) << c.what;
    EXPECT_EQ(differ, 0) << c.what << " (of " << inked << " inked pixels)";
  }
}

// An ellipse, pie, chord or arc record whose box reaches past 16 bits (a poster's enlargement of
// a large ellipse) prints its visible part as the whole figure would: clamped to the range, the
// box's far corner moved the figure's centre and radii, and what showed of it on the page was of
// another curve (33 pixels off at the page's left edge here). Each case draws the far record
// and, on a second page, the part of the same figure that the page shows, made by the test as a
// figure within the range (the curve's points one in a few thousand of its turn, closed or ended
// off the page).
TEST(PclXlDraw, FarShapesShowTheirVisiblePartAsTheWholeWould) {
  // The ellipse in the box (-60000, 100) to (1000, 900): only its right end lies on the page.
  const double cx = -29500, cy = 500, rx = 30500, ry = 400;
  const double edge = std::acos((-200 - cx) / rx);  // the turn at which it is 200 pixels left of the page
  auto on = [&](double t) { return POINT{static_cast<LONG>(std::lround(cx + rx * std::cos(t))), static_cast<LONG>(std::lround(cy - ry * std::sin(t)))}; };
  auto curve = [&](double from, double to) {
    std::vector<POINT> pts;
    for (int i = 0; i <= 4000; ++i) pts.push_back(on(from + (to - from) * i / 4000));
    return pts;
  };
  const std::vector<POINT> box{{-60000, 100}, {1000, 900}};
  // The chord's rays through the box's right corners meet the curve at these turns.
  const double corner = std::atan2((cy - 100) / ry, (1000 - cx) / rx);
  std::vector<POINT> pie{{-200, 500}};
  for (const POINT& q : curve(0, edge)) pie.push_back(q);
  const struct {
    const char* what;
    DWORD flags;
    std::vector<POINT> points;  // the far record's
    std::vector<POINT> near;    // the part the page shows
    bool stroked;
  } cases[] = {
      {"an ellipse", 8u, box, curve(-edge, edge), false},
      {"a pie from its rightmost point a quarter round", 0x8000u, {box[0], box[1], {1000, 500}, {-29500, 0}, {0, 0}}, pie, false},
      {"a chord across its end", 0x4000u, {box[0], box[1], {1000, 900}, {1000, 100}, {0, 0}}, curve(-corner, corner), false},
      {"an arc a quarter round", 0x2000u, {box[0], box[1], {1000, 500}, {-29500, 0}, {0, 0}}, curve(0, edge), true},
  };
  for (const auto& c : cases) {
    const std::vector<POINT>& near = c.near;
    std::vector<pcl::XlPage> pages;
    for (int form = 0; form < 2; ++form) {
      Page page;
      page.Begin();
      const std::vector<POINT>& pts = form == 0 ? c.points : near;
      const DWORD flags = form == 0 ? (PATH_RECORD_BEGIN_FIGURE | c.flags | PATH_RECORD_LAST)
                                    : (PATH_RECORD_BEGIN_FIGURE | (c.stroked ? 0u : PATH_RECORD_CLOSE_FIGURE) | PATH_RECORD_LAST);
      if (c.stroked) {
        FakeObjPen pen;
        pen.SetStyle(0x10000, 0);
        pen.SetWidthExact(3);
        pen.SetColor(0, nullptr);
        Stroked(page, pen, {Record(flags, pts)});
      } else {
        FakeObjBrush brush;
        FakeObjPath path;
        SetPath(path, {Record(flags, pts)});
        DRAW_FILLPATH rec{};
        rec.pBrush = &brush, rec.pPath = &path, rec.uForeMix = 13, rec.uBackMix = 13;
        page.xl.EmitFillPath(1, &rec);
      }
      pcl::XlRenderResult r = page.End();
      ASSERT_EQ(r.pages.size(), 1u) << c.what << ": " << r.error;
      pages.push_back(std::move(r.pages[0]));
    }
    ASSERT_EQ(pages[0].rgb.size(), pages[1].rgb.size()) << c.what;
    // In each column the figure's ink starts and ends where the whole figure's does, to the
    // pixel its points' rounding may move an edge.
    int columns = 0, off = 0;
    std::string first;
    for (uint32_t x = 0; x < pages[0].width; ++x) {
      int ends[2][2] = {{-1, -1}, {-1, -1}};
      for (int k = 0; k < 2; ++k) {
        for (uint32_t y = 0; y < pages[k].height; ++y) {
          if (pages[k].At(x, y)[0] >= 128) continue;
          if (ends[k][0] < 0) ends[k][0] = static_cast<int>(y);
          ends[k][1] = static_cast<int>(y);
        }
      }
      if (ends[1][0] < 0 && ends[0][0] < 0) continue;
      ++columns;
      if (std::abs(ends[0][0] - ends[1][0]) > 1 || std::abs(ends[0][1] - ends[1][1]) > 1) {
        if (off++ == 0) {
          first = "column " + std::to_string(x) + " inked " + std::to_string(ends[0][0]) + "-" + std::to_string(ends[0][1]) +
                  " for " + std::to_string(ends[1][0]) + "-" + std::to_string(ends[1][1]);
        }
      }
    }
    EXPECT_GT(columns, 800) << c.what << ": the figure crosses the page";
    EXPECT_EQ(off, 0) << c.what << ": " << first;
  }
}

TEST(PclXlDraw, FillOptionsChooseTheFillRule) {
  const struct {
    DWORD options;
    int64_t mode;
  } cases[] = {{0x202, 1}, {0x201, 0}, {0x2, 1}, {0x1, 0}};
  for (const auto& c : cases) {
    Page page;
    page.Begin();
    FakeObjBrush brush;
    FakeObjPath path;
    SetPath(path, {Record(0x10 | 0x80 | 0x100, {{10, 10}, {100, 10}, {50, 90}})});
    DRAW_FILLPATH rec{};
    rec.pBrush = &brush, rec.pPath = &path, rec.uForeMix = 13, rec.uBackMix = 13, rec.flOptions = c.options;
    page.xl.EmitFillPath(1, &rec);
    const auto ops = page.Drawn();
    const pcl::XlOperator* mode = FindOp(ops, kSetFillMode);
    // The writer leaves out a fill rule the printer already has (non-zero at page start).
    EXPECT_EQ(mode != nullptr ? mode->Int(0x46) : 0, c.mode) << "options " << c.options;
  }
}

TEST(PclXlDraw, DashesFollowThePenStyleAndTheResolution) {
  const struct {
    DWORD style;
    int dpi;
    std::vector<int64_t> dashes;
  } cases[] = {
      {3, 600, {60, 30, 15, 30}},        // dash-dot: 4u, 2u, 1u, 2u with u = dpi / 40
      {1, 600, {60, 30}},                // dash
      {2, 300, {7, 15}},                 // dot: 7.5 truncated
      {4, 600, {60, 30, 15, 30, 15, 30}},  // dash-dot-dot
  };
  for (const auto& c : cases) {
    Page page(false, c.dpi);
    page.Begin();
    FakeObjPen pen;
    pen.SetStyle(c.style | 0x10000, 0);  // geometric, so the thin-pen correction stays out
    pen.SetWidthExact(20);
    pen.SetColor(0, nullptr);
    const auto ops = Stroked(page, pen, {Record(0x10 | 0x100, {{10, 10}, {500, 10}})});
    const pcl::XlOperator* dash = FindOp(ops, kSetLineDash);
    ASSERT_NE(dash, nullptr) << "style " << c.style;
    const pcl::XlAttribute* a = dash->Find(0x4A);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value.ints, c.dashes) << "style " << c.style << " at " << c.dpi;
  }
}

// A cosmetic pen's dashes come as style units and print at GDI's length, a unit a 25th of an
// inch (24 dots at 600 dpi), whatever the pen's widening; a thin geometric pen's dashes are
// pixels, lengthened only when one of them is 1 to 5 pixels long.
TEST(PclXlDraw, StyledPenDashesPrintAtGdisLength) {
  const struct {
    DWORD style;
    DWORD width;
    int dpi;
    std::vector<DWORD> units;
    std::vector<int64_t> dashes;
    const char* why;
  } cases[] = {
      {7, 1, 600, {6, 2}, {144, 48}, "cosmetic dash"},
      {7, 1, 600, {1, 1}, {24, 24}, "cosmetic dot"},
      {7, 1, 600, {3, 2, 1, 2}, {72, 48, 24, 48}, "cosmetic dash-dot"},
      {7, 1, 600, {3, 1, 1, 1, 1, 1}, {72, 24, 24, 24, 24, 24}, "cosmetic dash-dot-dot"},
      {7, 1, 300, {6, 2}, {72, 24}, "the same physical length at 300 dpi"},
      {7, 1, 1200, {6, 2}, {288, 96}, "and at 1200 dpi"},
      {7, 1, 600, {3000, 1}, {65535, 24}, "a dash past 16 bits held at the longest, not cut to its low bits"},
      {7 | 0x10000, 2, 600, {6, 2}, {14, 5}, "thin geometric pen with a short dash: lengthened by 2.4"},
      {7 | 0x10000, 2, 600, {12, 6}, {12, 6}, "thin geometric pen, no dash of 1 to 5 pixels: as given"},
  };
  for (const auto& c : cases) {
    Page page(false, c.dpi);
    page.pd.SetResolution(static_cast<WORD>(c.dpi));
    page.Begin();
    qv::testing::FakeDashedPen pen(c.style, c.width, c.units);
    const auto ops = Stroked(page, pen, {Record(0x10 | 0x100, {{10, 10}, {500, 10}})});
    const pcl::XlOperator* dash = FindOp(ops, kSetLineDash);
    ASSERT_NE(dash, nullptr) << c.why;
    const pcl::XlAttribute* a = dash->Find(0x4A);
    ASSERT_NE(a, nullptr) << c.why;
    EXPECT_EQ(a->value.ints, c.dashes) << c.why;
  }
}

// A closed figure stroked with a styled pen goes open with its closing side drawn back to its
// start, so the printer caps its first and last dashes as GDI does instead of joining them; a
// solid pen's figure, and a figure filled as well as stroked with a solid pen, stay closed.
TEST(PclXlDraw, AStyledPensClosedFigureEndsWithItsClosingSide) {
  const struct {
    DWORD style;
    bool closed;
  } cases[] = {{1, false}, {7, false}, {0, true}};
  for (const auto& c : cases) {
    Page page(false);
    page.Begin();
    FakeObjPen pen;
    pen.SetStyle(c.style | 0x10000, 0);
    pen.SetWidthExact(40);
    pen.SetColor(0, nullptr);
    const auto ops = Stroked(page, pen, {Record(PATH_RECORD_BEGIN_FIGURE | PATH_RECORD_CLOSE_FIGURE | PATH_RECORD_LAST,
                                                {{100, 100}, {900, 100}, {900, 104}, {100, 104}})});
    int closes = 0, lines = 0;
    for (const pcl::XlOperator& op : ops) {
      closes += op.op == 0x84;  // CloseSubPath
      lines += op.op == kLinePath || op.op == kLineRelPath;
    }
    EXPECT_EQ(closes, c.closed ? 1 : 0) << "style " << c.style;
    EXPECT_EQ(lines, c.closed ? 1 : 2) << "style " << c.style << ": the closing side is a line of its own";
  }
}

TEST(PclXlDraw, GreyLevelsFollowBrightnessAndContrast) {
  const struct {
    LONG brightness, contrast;
    COLORREF colour;
    int64_t grey;
    const char* why;
  } cases[] = {
      {0, 0, RGB(255, 0, 0), 79, "red: (5 x 255) >> 4"},
      {0, 100, RGB(200, 200, 200), 255, "contrast 100 drives 200 past white"},
      {0, -100, RGB(200, 200, 200), 164, "contrast -100 halves the distance from 128"},
      {100, 0, RGB(0, 0, 0), 127, "brightness 100 lifts black by half"},
      {-100, 0, RGB(255, 255, 255), 127, "brightness -100 darkens white by half"},
      {0, 300, RGB(160, 160, 160), 255, "contrast 300: 304 limited at white"},
  };
  for (const auto& c : cases) {
    Page page;
    page.pd.GetMainPrivateData()->grayscaleAdjust1 = c.brightness;
    page.pd.GetMainPrivateData()->grayscaleAdjust2 = c.contrast;
    page.Begin();
    FakeObjBrush brush;
    brush.GetLogBrush()->lbColor = c.colour;
    RECT r{10, 10, 50, 50};
    DRAW_FILLRECT rec{};
    rec.pBrush = &brush, rec.pRects = &r, rec.cRects = 1;
    page.xl.EmitFillRect(1, &rec);
    const auto ops = page.Drawn();
    EXPECT_EQ(AttrOf(FindOp(ops, kSetBrushSource), 0x09), c.grey) << c.why;
  }
}

TEST(PclXlDraw, EmptyRectanglesArePaintedOnePixelWide) {
  Page page;
  page.Begin();
  FakeObjBrush brush;
  RECT rects[] = {{10, 10, 10, 20}, {30, 40, 60, 40}, {-5, 70, 40000, 80}};
  DRAW_FILLRECT rec{};
  rec.pBrush = &brush, rec.pRects = rects, rec.cRects = 3;
  page.xl.EmitFillRect(1, &rec);
  const auto ops = page.Drawn();
  const std::vector<std::vector<int64_t>> boxes = {{10, 10, 11, 20}, {30, 40, 60, 41}, {0, 70, 32767, 80}};
  for (size_t i = 0; i < boxes.size(); ++i) {
    const pcl::XlOperator* op = FindOp(ops, kRectangle, static_cast<int>(i));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Find(0x42)->value.ints, boxes[i]) << "rectangle " << i;
  }
}

TEST(PclXlDraw, AnEqualClipPathIsNotSentAgain) {
  const std::vector<DWORD> square = Record(0x10 | 0x80 | 0x100, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
  std::vector<DWORD> moved = square;
  moved[2] += 1;  // first point one pixel to the right
  const struct {
    std::vector<DWORD> second;
    int replaces;
    const char* why;
  } cases[] = {{square, 1, "point for point equal: one clip"}, {moved, 2, "one point moved: sent again"}};
  for (const auto& c : cases) {
    Page page;
    page.Begin();
    PathRegion first(square), second(c.second);
    FakeObjBrush brush;
    RECT r{0, 0, 400, 400};
    DRAW_FILLRECT rec{};
    rec.pBrush = &brush, rec.pRects = &r, rec.cRects = 1, rec.pClip = &first;
    page.xl.EmitFillRect(1, &rec);
    rec.pClip = &second;
    page.xl.EmitFillRect(1, &rec);
    EXPECT_EQ(CountOps(page.Drawn(), kSetClipReplace), c.replaces) << c.why;
  }
}

// Lines drawn under one long clip path: its identity is worked out once, not once per line
// (a path of 65,534 points under 1,000 lines was hashed 1,000 times), and the clip is sent
// once. An equal path in another region object is the same clip; a changed one is new.
TEST(PclXlDraw, ALongClipPathIsIdentifiedOnceForAllTheLinesUnderIt) {
  std::vector<POINT> star;
  for (int i = 0; i < 65534; ++i) star.push_back({1000 + (i % 2 ? 800 : 400) * (i % 4 < 2 ? 1 : -1), 200 + i / 16});
  const std::vector<DWORD> path = Record(0x10 | 0x80 | 0x100, star);
  std::vector<DWORD> changed = path;
  changed.back() += 1;  // the last point one pixel lower
  const struct {
    std::vector<DWORD> second;
    DWORD identities;
    int replaces;
    const char* why;
  } cases[] = {
      {path, 1, 1, "an equal path under the second half of the lines: one clip"},
      {changed, 2, 2, "one point changed: a new clip"},
  };
  for (const auto& c : cases) {
    Page page;
    page.Begin();
    PathRegion first(path), second(c.second);
    FakeObjPen pen;
    pen.SetWidthExact(1);
    pen.SetColor(0, nullptr);
    for (int k = 0; k < 1000; ++k) {
      FakeObjPath line;
      SetPath(line, {Record(0x10 | 0x100, {{100, 100 + k}, {2000, 300 + k}})});
      DRAW_STROKEPATH rec{};
      rec.pPen = &pen, rec.pPath = &line, rec.uForeMix = 13, rec.eMiterLimit = 10;
      rec.pClip = k < 500 ? &first : &second;
      page.xl.EmitStrokePath(1, &rec);
    }
    EXPECT_EQ(page.xl.GetClipIdentityCount(), c.identities) << c.why;
    EXPECT_EQ(CountOps(page.Drawn(), kSetClipReplace), c.replaces) << c.why;
  }
}

TEST(PclXlDraw, AMalformedPathRecordEndsThePath) {
  Page page;
  page.Begin();
  FakeObjBrush brush;
  FakeObjPath path;
  // The second record is a lone start point: the path is written up to it, the rest not.
  SetPath(path, {Record(0x10, {{10, 10}, {50, 10}}), Record(0x10, {{60, 60}}), Record(0x100, {{70, 70}, {80, 80}})});
  DRAW_FILLPATH rec{};
  rec.pBrush = &brush, rec.pPath = &path, rec.uForeMix = 13, rec.uBackMix = 13;
  page.xl.EmitFillPath(1, &rec);
  const auto ops = page.Drawn();
  EXPECT_EQ(CountOps(ops, kSetCursor), 2);
  EXPECT_EQ(CountOps(ops, kLinePath) + CountOps(ops, kLineRelPath), 1);
}

TEST(PclXlDraw, HatchesPaintInTwoPassesAndLeaveTheBackground) {
  Page page(true);
  page.Begin();
  // A blue background, then a red vertical hatch over it with R2_COPYPEN over R2_NOP.
  FakeObjBrush blue;
  blue.GetLogBrush()->lbColor = RGB(0, 0, 255);
  RECT area{100, 100, 300, 300};
  DRAW_FILLRECT back{};
  back.pBrush = &blue, back.pRects = &area, back.cRects = 1;
  page.xl.EmitFillRect(1, &back);
  HatchBrush hatch;
  FakeObjPath path;
  SetPath(path, {Record(0x10 | 0x80 | 0x100, {{100, 100}, {300, 100}, {300, 300}, {100, 300}})});
  DRAW_FILLPATH rec{};
  rec.pBrush = &hatch, rec.pPath = &path, rec.uForeMix = 13, rec.uBackMix = 11, rec.flOptions = 2;
  page.xl.EmitFillPath(1, &rec);
  const auto ops = page.Drawn();
  std::vector<int64_t> rops;
  for (const auto& o : ops) {
    if (o.op == kSetROP) rops.push_back(o.Int(0x2C));
  }
  // The background fill's ROP 0xFC is the printer's own at page start and is left out.
  EXPECT_EQ(rops, (std::vector<int64_t>{0xA0, 0xFA}));
  const pcl::XlRenderResult r = page.End();
  ASSERT_EQ(r.pages.size(), 1u) << r.error;
  // At 100 dpi the pattern multiplier (100 x 4 / 600) rounds to 0 and is taken as 1: 8-pixel
  // cells, a line where each starts, blue between them.
  int red = 0, blueLeft = 0;
  for (uint32_t x = 110; x < 290; ++x) {
    const uint8_t* p = r.pages[0].At(x, 200);
    if (p[0] == 255 && p[1] == 0 && p[2] == 0) ++red;
    if (p[0] == 0 && p[1] == 0 && p[2] == 255) ++blueLeft;
  }
  EXPECT_GT(red, 15);
  EXPECT_GT(blueLeft, 100);
  EXPECT_EQ(red + blueLeft, 180) << "every pixel is a line or the background";
}

// An 8 x 8 pattern brush of 16, 24 or 32 bits, left half red and right half blue, as a packed
// DIB: the header, for a bit-field DIB its three masks, then the rows.
class DeepPatternBrush : public FakeObjBrush {
 public:
  enum Layout { Rgb555, Rgb565, Bgr24, Bgr32, Rgb32 };
  DeepPatternBrush(Layout layout, bool bitFields) {
    const int bpp = layout <= Rgb565 ? 16 : layout == Bgr24 ? 24 : 32;
    const DWORD stride = ((8u * bpp + 31) / 32) * 4;
    dib_.assign(sizeof(BITMAPINFOHEADER) + (bitFields ? 12 : 0) + stride * 8, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h, h.biWidth = 8, h.biHeight = 8, h.biPlanes = 1, h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = bitFields ? BI_BITFIELDS : BI_RGB;
    std::memcpy(dib_.data(), &h, sizeof h);
    if (bitFields) {
      DWORD masks[3] = {0x7C00, 0x3E0, 0x1F};
      if (layout == Rgb565) masks[0] = 0xF800, masks[1] = 0x7E0;
      if (layout == Bgr32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      if (layout == Rgb32) masks[0] = 0xFF, masks[1] = 0xFF00, masks[2] = 0xFF0000;
      std::memcpy(dib_.data() + sizeof h, masks, sizeof masks);
    }
    bits_ = dib_.data() + sizeof h + (bitFields ? 12 : 0);
    for (int y = 0; y < 8; ++y) {
      BYTE* row = bits_ + y * stride;
      for (int x = 0; x < 8; ++x) {
        const bool red = x < 4;
        switch (layout) {
          case Rgb555: Put16(row + 2 * x, red ? 0x7C00 : 0x1F); break;
          case Rgb565: Put16(row + 2 * x, red ? 0xF800 : 0x1F); break;
          case Bgr24: row[3 * x] = red ? 0 : 255, row[3 * x + 2] = red ? 255 : 0; break;
          case Bgr32: row[4 * x] = red ? 0 : 255, row[4 * x + 2] = red ? 255 : 0; break;
          case Rgb32: row[4 * x] = red ? 255 : 0, row[4 * x + 2] = red ? 0 : 255; break;
        }
      }
    }
    GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(dib_.data());
  }
  void* GetPatternDib() override { return dib_.data(); }
  void* GetPatternColors() override { return nullptr; }
  void* GetPatternBits() override { return bits_; }

 private:
  static void Put16(BYTE* p, WORD v) { p[0] = static_cast<BYTE>(v & 0xFF), p[1] = static_cast<BYTE>(v >> 8); }
  std::vector<BYTE> dib_;
  BYTE* bits_ = nullptr;
};

// A pattern brush of more than 8 bits prints its own colours: 16 bits in 5-5-5 or (by its
// masks) 5-6-5, 32 bits blue first or (by its masks) red first, 24 bits through a JPEG block
// where the model takes JPEG.
TEST(PclXlDraw, DeepPatternBrushesReadTheirLayout) {
  using L = DeepPatternBrush;
  const struct {
    L::Layout layout;
    bool bitFields, jpegModel;
    int64_t compression;  // of the pattern's data block
    int tolerance;        // per channel (JPEG is lossy)
    const char* why;
  } cases[] = {
      {L::Rgb555, false, false, 3, 0, "16 bits without masks: 5-5-5"},
      {L::Rgb555, true, false, 3, 0, "16 bits, 5-5-5 masks"},
      {L::Rgb565, true, false, 3, 0, "16 bits, 5-6-5 masks"},
      {L::Bgr24, false, false, 3, 0, "24 bits"},
      {L::Bgr32, false, false, 3, 0, "32 bits without masks: blue first"},
      {L::Bgr32, true, false, 3, 0, "32 bits, masks of blue first"},
      {L::Rgb32, true, false, 3, 0, "32 bits, masks of red first"},
      {L::Bgr24, false, true, 2, 40, "24 bits on a JPEG model: one JPEG block"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Page page(true);
    page.pd.SetJpeg(c.jpegModel);
    page.Begin();
    DeepPatternBrush brush(c.layout, c.bitFields);
    RECT area{100, 100, 300, 300};
    DRAW_FILLRECT rec{};
    rec.pBrush = &brush, rec.pRects = &area, rec.cRects = 1;
    page.xl.EmitFillRect(1, &rec);
    const std::vector<pcl::XlOperator> ops = page.Drawn();
    const pcl::XlOperator* block = FindOp(ops, 0xB4);  // ReadRastPattern
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Int(0x65), c.compression);  // CompressMode
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u) << r.error;
    auto near = [&](const uint8_t* p, int R, int G, int B) {
      return std::abs(p[0] - R) <= c.tolerance && std::abs(p[1] - G) <= c.tolerance && std::abs(p[2] - B) <= c.tolerance;
    };
    int wrong = 0;
    for (uint32_t x = 100; x < 300; ++x) {
      const uint8_t* p = r.pages[0].At(x, 200);
      // The pattern repeats every 8 pixels from the page origin; the pixels next to an edge of
      // the halves may blend in JPEG.
      const int inCell = static_cast<int>(x % 8);
      if (c.tolerance != 0 && (inCell % 4 == 0 || inCell % 4 == 3)) continue;
      if (inCell < 4 ? !near(p, 255, 0, 0) : !near(p, 0, 0, 255)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// On a monochrome printer a pattern brush of more than 8 bits goes as grey levels made of its
// own pixels: red 79 and blue 31 ((5 x 255) / 16 and (2 x 255) / 16) in every layout; a layout
// read with red and blue exchanged prints 31 where red is.
TEST(PclXlDraw, DeepPatternBrushesGreyTheirOwnRedAndBlue) {
  using L = DeepPatternBrush;
  const struct {
    L::Layout layout;
    bool bitFields;
    const char* why;
  } cases[] = {
      {L::Rgb555, false, "16 bits without masks: 5-5-5"},
      {L::Rgb565, true, "16 bits, 5-6-5 masks"},
      {L::Bgr24, false, "24 bits"},
      {L::Bgr32, false, "32 bits without masks: blue first"},
      {L::Rgb32, true, "32 bits, masks of red first"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Page page(false);
    page.Begin();
    DeepPatternBrush brush(c.layout, c.bitFields);
    EXPECT_EQ(FilledAndWrong(page, &brush, 1,
                             [](uint32_t x, const uint8_t* p) { return x % 8 < 4 ? IsRed(p, false) : IsBlue(p, false); }),
              0);
  }
}

// A pattern brush of one of the shared deep DIBs, its pixels where its header puts them.
class ShapedPatternBrush : public FakeObjBrush {
 public:
  explicit ShapedPatternBrush(const qv::testing::DeepPatternDibShape& shape) : dib_(qv::testing::DeepPatternDib(shape)) {
    bits_ = dib_.data() + shape.headerSize + (shape.bitFields && shape.headerSize < 52 ? 12 : 0);
    GetLogBrush()->lbStyle = BS_DIBPATTERNPT;
    GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(dib_.data());
  }
  void* GetPatternDib() override { return dib_.data(); }
  void* GetPatternColors() override { return nullptr; }
  void* GetPatternBits() override { return bits_; }

 private:
  std::vector<BYTE> dib_;
  BYTE* bits_ = nullptr;
};

// The masks of a header of 52 bytes or more are inside it, not after it; masks that cannot be
// read send no pattern.
TEST(PclXlDraw, BitFieldPatternMasksAreReadWhereTheHeaderKeepsThem) {
  using L = qv::testing::DeepLayout;
  static const DWORD kOverlap[3] = {0xFC00, 0x7E0, 0x1F}, kHoles[3] = {0xF400, 0x7E0, 0x1F},
                     kNoGreen[3] = {0xF800, 0, 0x1F};
  const struct {
    qv::testing::DeepPatternDibShape shape;
    bool sent;
    const char* why;
  } cases[] = {
      {{L::Rgb565, true, 124}, true, "5-6-5 masks inside a V5 header"},
      {{L::Rgb32, true, 108}, true, "red-first masks inside a V4 header"},
      {{L::Rgb565, true, 52}, true, "5-6-5 masks inside a 52-byte header"},
      {{L::Rgb565, true, 40, kOverlap}, false, "overlapping masks"},
      {{L::Rgb565, true, 40, kHoles}, false, "a mask with a hole"},
      {{L::Rgb565, true, 40, kNoGreen}, false, "an empty mask"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Page page(true);
    page.Begin();
    ShapedPatternBrush brush(c.shape);
    RECT area{100, 100, 300, 300};
    DRAW_FILLRECT rec{};
    rec.pBrush = &brush, rec.pRects = &area, rec.cRects = 1;
    page.xl.EmitFillRect(1, &rec);
    const std::vector<pcl::XlOperator> ops = page.Drawn();
    EXPECT_EQ(FindOp(ops, 0xB4) != nullptr, c.sent);  // ReadRastPattern
    if (!c.sent) continue;
    const pcl::XlRenderResult r = page.End();
    ASSERT_EQ(r.pages.size(), 1u) << r.error;
    int wrong = 0;
    for (uint32_t x = 100; x < 300; ++x) {
      const uint8_t* p = r.pages[0].At(x, 200);
      const bool red = x % 8 < 4;
      if (p[0] != (red ? 255 : 0) || p[1] != 0 || p[2] != (red ? 0 : 255)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace

// Clip rectangles are limited to the sheet's printable area: the job's device pixels count from
// its corner (the page origin is the printable offset), so the area runs from 0 to the printable
// extents, and a clip inside it is kept whole. Under pages per sheet a page turned onto the sheet
// (the page transform's turn) keeps its own orientation in the DEVMODE; a cover flag among the
// page order's flags says nothing of the turn.
TEST(PclXlDraw, ClipRectanglesKeepToTheSheetsPrintableArea) {
  const struct {
    WORD nup;
    bool turnedCells;
    short orientation;
    bool turned;
    UINT pageFlags;
    LONG right, bottom;
    const char* why;
  } cases[] = {
      {1, false, 1, false, 0, 4760, 6814, "1-up portrait"},
      {1, false, 2, false, 0, 6814, 4760, "1-up landscape"},
      {2, true, 1, false, 0, 6814, 4760, "2-up, a portrait page on its landscape sheet"},
      {2, true, 2, true, 0, 6814, 4760, "2-up, a landscape page turned onto that sheet"},
      {2, true, 1, false, 0x4, 6814, 4760, "2-up, a portrait cover page"},
      {4, false, 2, true, 0, 4760, 6814, "4-up, a landscape page turned onto the portrait sheet"},
      {4, false, 1, false, 0x4, 4760, 6814, "4-up, a portrait cover page"},
  };
  for (const auto& c : cases) {
    XlBench b;
    b.pd.destSize.PrintablePort[0] = 4760, b.pd.destSize.PrintablePort[1] = 6814;
    b.pd.destSize.PrintableLand[0] = 6814, b.pd.destSize.PrintableLand[1] = 4760;
    b.Dm().dmOrientation = c.orientation;
    b.Main().pagesPerSheet = c.nup;
    b.Main().layoutFlags = c.turnedCells ? 8u : 0u;
    b.job.GetPageTransform()->fl = c.turned ? PAGE_TRANSFORM_TURN : 0;
    CPdlPclXL o;
    o.SetPrintJob(&b.job);
    o.EmitStartDoc(1);
    o.EmitStartPage(1, 1, c.pageFlags);
    RECT r{-10, -10, 9000, 9000};
    ASSERT_TRUE(o.ClampRectToPrintableArea(&r)) << c.why;
    EXPECT_EQ(r.left, 0) << c.why;
    EXPECT_EQ(r.right, c.right) << c.why;
    EXPECT_EQ(r.bottom, c.bottom) << c.why;
    // A clip of the page wholly inside the printable area (the last pixels of it included).
    RECT inside{400, 400, c.right, c.bottom};
    ASSERT_TRUE(o.ClampRectToPrintableArea(&inside)) << c.why;
    EXPECT_EQ(inside.left, 400) << c.why;
    EXPECT_EQ(inside.top, 400) << c.why;
    EXPECT_EQ(inside.right, c.right) << c.why;
    EXPECT_EQ(inside.bottom, c.bottom) << c.why;
  }
}
