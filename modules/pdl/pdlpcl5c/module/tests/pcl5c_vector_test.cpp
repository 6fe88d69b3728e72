// The colour PCL5 output object's vector drawing after a page set-up, read back with the test
// reader: the first line after a page set-up, circles, ellipses, wedges,
// dashed pens, rectangle fills under clips and the remembered path.
#include <sstream>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pcl5_module_fixture.h"

namespace {

using qv::pdl::test::Pcl5ObjectFixture;

// A path of records given as flag, points.
class TestPath : public qv::testing::ObjPathStubs {
 public:
  TestPath& Record(DWORD flags, std::initializer_list<POINT> points) {
    data_.push_back(flags);
    data_.push_back(static_cast<DWORD>(points.size()));
    for (const POINT& p : points) {
      data_.push_back(static_cast<DWORD>(p.x));
      data_.push_back(static_cast<DWORD>(p.y));
    }
    return *this;
  }
  PATH_RECORD* GetData() override { return data_.empty() ? nullptr : reinterpret_cast<PATH_RECORD*>(data_.data()); }
  void FixedToDevice() override {}

 private:
  std::vector<DWORD> data_;
};

// Row encoders plus a clip answer the test chooses.
class ClipRender : public TestRender {
 public:
  std::vector<RECT> rects;
  int classify = 0;
  int GetClipRects(CApiObjRegion* clip, RECT** out) override {
    if (clip == nullptr || rects.empty()) return 0;
    *out = rects.data();
    return static_cast<int>(rects.size());
  }
  int ClassifyRectInClip(CApiObjRegion*, const RECT*) override { return classify; }
};

// One move and one segment of 100 dots.
class OneSegment : public qv::testing::ObjPathStubs {
 public:
  DWORD d[6] = {0x110, 2, 0, 0, 100, 0};
  PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(d); }
  void FixedToDevice() override {}
};

// The segment stroked with a black PS_DASH pen.
struct DashedSegment {
  OneSegment path;
  qv::testing::FakeObjPen pen;
  DRAW_STROKEPATH stroke{};
  DashedSegment() {
    pen.SetColor(0, nullptr);
    pen.SetStyle(1, 0);  // PS_DASH
    stroke.pPen = &pen;
    stroke.pPath = &path;
    stroke.uForeMix = 13;
    stroke.eMiterLimit = 10;
  }
};

// A black pen of `style` and `width` with user dashes; with a handle, its dashes are what the
// printer gets (they have been turned into dots), else the module scales them.
class UserPen : public qv::testing::FakeObjPen {
 public:
  UserPen(DWORD style, DWORD width, std::vector<DWORD> lengths, bool handle = true)
      : dashes(std::move(lengths)), handle_(handle) {
    SetColor(0, nullptr);
    SetStyle(style, 0);
    SetWidthExact(width);
  }
  std::vector<DWORD> dashes;
  DWORD* GetDashes() override { return dashes.empty() ? nullptr : dashes.data(); }
  DWORD GetDashCount() override { return static_cast<DWORD>(dashes.size()); }
  bool HasHandle() override { return handle_; }
  void ScaleDashes(float f) override {
    for (DWORD& d : dashes) d = static_cast<DWORD>(d * f);
  }

 private:
  bool handle_;
};

// The colour object, or the monochrome one that shares its drawing code.
template <class Object>
class VectorFixture : public Pcl5ObjectFixture<Object> {
 protected:
  void SetUp() override {
    this->job.SetRender(&clipRender);
    this->pdl.SetPrintJob(&this->job);
    this->pdl.EmitStartDoc(1);
    this->pdl.EmitStartPage(1, 1, 0);
    this->pdl.Printer()->FlushOutput();
    mark_ = this->job.output().size();
  }
  // What the drawing wrote since the page set-up, one token a line; ESC*v/ESC*c pattern and
  // colour commands included.
  std::string Drawn() {
    this->pdl.Printer()->EndHpgl2Command();
    this->pdl.Printer()->EndEscape();
    this->pdl.Printer()->FlushOutput();
    const std::string out = this->Out();
    // Continue in the mode the page set-up left: HP-GL/2.
    const std::string text = "\033%1B" + out.substr(mark_);
    const std::vector<uint8_t> framed(text.begin(), text.end());
    mark_ = out.size();
    std::string error, dump;
    for (const auto& t : pcl::ReadAllPcl5(framed, &error)) dump += pcl::DumpPcl5Token(t) + "\n";
    if (!error.empty()) dump += "error " + error + "\n";
    return dump.substr(dump.find('\n') + 1);
  }
  // The path stroked with the pen by the copy pen from a fresh page state: what it wrote.
  std::string Stroke(CApiObjPen* pen, CApiObjPath* path) {
    DRAW_STROKEPATH stroke{};
    stroke.pPen = pen;
    stroke.pPath = path;
    stroke.uForeMix = 13;
    stroke.eMiterLimit = 10;
    this->pdl.Printer()->InitPageState();
    this->pdl.EmitStrokePath(1, &stroke);
    return Drawn();
  }
  static bool Has(const std::string& dump, const std::string& line) {
    return dump.find(line + "\n") != std::string::npos;
  }
  // A two-point line from a to b drawn with the copy pen (R2_COPYPEN), under clip when given.
  static void Line(DRAW_LINETO& line, CApiObjBrush* brush, CApiObjRegion* clip, POINT a, POINT b) {
    line = DRAW_LINETO{};
    line.pBrush = brush;
    line.pClip = clip;
    line.aPoints[0] = a;
    line.aPoints[1] = b;
    line.pPoints = line.aPoints;
    line.cPoints = 2;
    line.uMix = 13;
  }
  ClipRender clipRender;
  size_t mark_ = 0;
};

class Pcl5cVector : public VectorFixture<CPdlPcl5C> {};

TEST_F(Pcl5cVector, FirstLineAfterThePageSetUp) {
  qv::testing::FakeObjBrush brush;
  brush.GetLogBrush()->lbColor = 0;
  DRAW_LINETO line;
  Line(line, &brush, nullptr, {100, 200}, {300, 200});
  EXPECT_EQ(pdl.EmitLineTo(1, &line), 0);
  const std::string dump = Drawn();
  // Out of HP-GL/2 for the pixel placement, back for transparency off and merge control 240
  // (the ROP3 of R2_COPYPEN).
  EXPECT_EQ(dump.rfind("% 1 A\n*l 1 R\n% 1 B\nHPGL TR 0\nHPGL MC 1,240;\n", 0), 0u) << dump;
  // The all-ink pattern under id 102 (printer code from the cache) and black as foreground.
  EXPECT_TRUE(Has(dump, "*v 1 S")) << dump;
  EXPECT_TRUE(Has(dump, "*v 0 A") && Has(dump, "*v 0 B") && Has(dump, "*v 0 C") && Has(dump, "*v 1 I")) << dump;
  EXPECT_EQ(pdl.FillKind(), 2);
  EXPECT_EQ(pdl.FillValue(), 102u);
  // PW in millimetres for one dot at 600 dpi, IW, one PE with the move, segment and lift.
  const size_t sv = dump.find("HPGL SV 22,");
  ASSERT_NE(sv, std::string::npos) << dump;
  EXPECT_NE(dump.find("HPGL PW 0.042333,1\nHPGL IW;\nHPGL PE <=(100,200) (200,0) <(0,0)", sv), std::string::npos)
      << dump;
  // Cached by the page start's IN: not written.
  EXPECT_FALSE(Has(dump, "HPGL WU 0"));
  EXPECT_EQ(dump.find("HPGL LA"), std::string::npos);
  EXPECT_EQ(dump.find("HPGL LT"), std::string::npos);
  // A second line: the cached state is not repeated (PW is, on every call, in this module).
  line.aPoints[0] = {10, 20};
  pdl.EmitLineTo(1, &line);
  const std::string second = Drawn();
  EXPECT_EQ(second.find("HPGL TR"), std::string::npos) << second;
  EXPECT_EQ(second.find("HPGL IW"), std::string::npos) << second;
  EXPECT_NE(second.find("HPGL PW 0.042333,1"), std::string::npos) << second;
  EXPECT_NE(second.find("HPGL PE <=(10,20) (290,180) <(0,0)"), std::string::npos) << second;
}

TEST_F(Pcl5cVector, LineUnderTwoClipRectangles) {
  qv::testing::FakeObjBrush brush;
  qv::testing::FakeObjRegion clip;
  const RECT bounds{0, 0, 500, 500};
  const RECT list[2] = {{0, 0, 200, 500}, {250, 0, 500, 500}};
  clip.SetRects(&bounds, 2, list);
  clipRender.rects.assign(list, list + 2);
  DRAW_LINETO line;
  Line(line, &brush, &clip, {100, 200}, {300, 200});
  pdl.EmitLineTo(1, &line);
  const std::string dump = Drawn();
  const size_t all = dump.find("HPGL IW 0,0,32767,32767\n");
  ASSERT_NE(all, std::string::npos) << dump;
  const size_t one = dump.find("HPGL IW -1,-1,200,500\nHPGL PE <=(100,200) (200,0) <(0,0)", all);
  ASSERT_NE(one, std::string::npos) << dump;
  EXPECT_NE(dump.find("HPGL IW 249,-1,500,500\nHPGL PE <=(100,200) (200,0) <(0,0)", one), std::string::npos) << dump;
}

TEST_F(Pcl5cVector, ShapesOfOneRecord) {
  const struct {
    const char* why;
    DWORD flags;
    std::vector<POINT> points;
    std::vector<const char*> lines;  // in this order
  } cases[] = {
      // PM0 is written without its parameter.
      {"circle", 0x108, {{0, 0}, {100, 100}}, {"HPGL PE <=(50,50)", "HPGL PM", "HPGL CI 50", "HPGL PM 1", "HPGL PM 2", "HPGL FP 0"}},
      {"ellipse",
       0x108,
       {{0, 0}, {100, 50}},
       {"HPGL PE <=(50,25)", "HPGL SC 0,1.693333,0,-0.846667,2", "HPGL PM", "HPGL CI 50", "HPGL PM 2",
        "HPGL SC 0,1.693333,0,-1.693333,2", "HPGL FP 0"}},
      // Start at angle 0, end at 90 (y grows downwards: up is 90).
      {"pie 0 to 90", 0x8100, {{0, 0}, {100, 100}, {100, 50}, {50, 0}, {0, 0}}, {"HPGL WG 50,-90,90", "HPGL FP 0"}},
      {"pie 90 to 0", 0x8100, {{0, 0}, {100, 100}, {50, 0}, {100, 50}, {0, 0}}, {"HPGL WG 50,0,270", "HPGL FP 0"}},
      // Without the last-record flag the shape is skipped; the fill is still written.
      {"open ellipse", 0x008, {{0, 0}, {100, 100}}, {"HPGL FP 0"}},
  };
  for (const auto& c : cases) {
    // One record built from the case's points.
    std::vector<DWORD> raw = {c.flags, static_cast<DWORD>(c.points.size())};
    for (const POINT& p : c.points) {
      raw.push_back(static_cast<DWORD>(p.x));
      raw.push_back(static_cast<DWORD>(p.y));
    }
    class RawPath : public qv::testing::ObjPathStubs {
     public:
      explicit RawPath(std::vector<DWORD> d) : d_(std::move(d)) {}
      PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(d_.data()); }
      void FixedToDevice() override {}
      std::vector<DWORD> d_;
    } shape(raw);
    qv::testing::FakeObjBrush brush;
    DRAW_FILLPATH fill{};
    fill.pBrush = &brush;
    fill.pPath = &shape;
    fill.uForeMix = 13;
    pdl.EmitFillPath(1, &fill);
    const std::string dump = Drawn();
    size_t at = 0;
    for (const char* line : c.lines) {
      const size_t next = dump.find(line, at);
      ASSERT_NE(next, std::string::npos) << c.why << ": " << line << "\n" << dump;
      at = next;
    }
  }
}

// A fill closes every figure of its path, open ones too: each ends its subpolygon (PM1) before
// the pen-up move to the next, which in polygon mode would otherwise be an edge of the fill.
TEST_F(Pcl5cVector, FilledPathClosesEachOpenFigure) {
  TestPath path;
  path.Record(0x10, {{1000, 1000}, {2000, 1000}, {2000, 2000}})     // open
      .Record(0x10, {{3000, 1000}, {4000, 1000}, {4000, 2000}})     // open
      .Record(0x190, {{5000, 1000}, {6000, 1000}, {6000, 2000}});  // closed, last
  qv::testing::FakeObjBrush brush;
  DRAW_FILLPATH fill{};
  fill.pBrush = &brush;
  fill.pPath = &path;
  fill.uForeMix = 13;
  pdl.EmitFillPath(1, &fill);
  const std::string dump = Drawn();
  const size_t pm = dump.find("HPGL PM;"), fp = dump.find("HPGL FP");
  ASSERT_NE(pm, std::string::npos) << dump;
  ASSERT_NE(fp, std::string::npos) << dump;
  EXPECT_EQ(Count(dump.substr(pm, fp - pm), "HPGL PM 1"), 3) << dump;
}

TEST_F(Pcl5cVector, FilledAndOutlinedCircleDefinedOnce) {
  class Circle : public qv::testing::ObjPathStubs {
   public:
    DWORD d[6] = {0x108, 2, 0, 0, 100, 100};
    PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(d); }
    void FixedToDevice() override {}
  } circle;
  qv::testing::FakeObjBrush brush;
  qv::testing::FakeObjPen pen;
  pen.SetColor(0, nullptr);
  DRAW_STROKEANDFILLPATH both{};
  both.pFillBrush = &brush;
  both.pPen = &pen;
  both.pPath = &circle;
  both.uForeMix = 13;
  both.eMiterLimit = 10;
  pdl.EmitStrokeAndFillPath(1, &both);
  const std::string dump = Drawn();
  EXPECT_EQ(Count(dump, "HPGL CI 50"), 1) << dump;
  EXPECT_EQ(Count(dump, "HPGL PM;"), 1) << dump;
  EXPECT_EQ(Count(dump, "HPGL FP 0"), 1);
  EXPECT_EQ(Count(dump, "HPGL EP"), 1);
  EXPECT_LT(dump.find("HPGL FP 0"), dump.find("HPGL EP"));
  // The same circle again: no definition, only the fill and the edge.
  pdl.EmitStrokeAndFillPath(1, &both);
  const std::string again = Drawn();
  EXPECT_EQ(Count(again, "HPGL CI"), 0) << again;
  EXPECT_EQ(Count(again, "HPGL EP"), 1) << again;
}

TEST_F(Pcl5cVector, DashedPensCycleTheirLineTypes) {
  DashedSegment dashed;
  DRAW_STROKEPATH& stroke = dashed.stroke;
  std::vector<int> numbers;
  for (int i = 0; i < 8; ++i) {
    pdl.EmitStrokePath(1, &stroke);
    const std::string dump = Drawn();
    numbers.push_back(pdl.LineTypeNumber());
    const std::string n = std::to_string(pdl.LineTypeNumber());
    EXPECT_TRUE(Has(dump, "HPGL UL " + n + ",60,30")) << dump;
    // The mode and the pattern length are cached after the first stroke.
    EXPECT_TRUE(Has(dump, i == 0 ? "HPGL LT " + n + ",3.810000,1" : "HPGL LT " + n)) << dump;
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
}

// A cosmetic pen's dashes come as style units and print at GDI's length, a unit a 25th of an
// inch (24 dots at 600 dpi), whatever the pen's widening; a thin geometric pen's dashes are
// pixels, lengthened only when one of them is 1 to 5 pixels long. An odd count goes as two
// rounds.
TEST_F(Pcl5cVector, StyledPenDashesPrintAtGdisLength) {
  const struct {
    DWORD style, width;
    WORD dpi;
    std::vector<DWORD> units;
    const char* lengths;
    const char* why;
  } cases[] = {
      {7, 1, 600, {6, 2}, ",144,48", "cosmetic dash"},
      {7, 1, 600, {1, 1}, ",24,24", "cosmetic dot"},
      {7, 1, 600, {3, 2, 1, 2}, ",72,48,24,48", "cosmetic dash-dot"},
      {7, 1, 600, {3, 1, 1, 1, 1, 1}, ",72,24,24,24,24,24", "cosmetic dash-dot-dot"},
      {7, 1, 300, {6, 2}, ",72,24", "the same physical length at 300 dpi"},
      {7 | 0x10000 | 0x200, 2, 600, {6, 2}, ",14,5", "thin geometric pen with a short dash: lengthened by 2.4"},
      {7 | 0x10000 | 0x200, 2, 600, {12, 6}, ",12,6", "thin geometric pen, no dash of 1 to 5 pixels: as given"},
      // GDI's second round of an odd count changes dashes and gaps over; HP-GL/2 would run the
      // last dash into the first.
      {7 | 0x10000 | 0x200, 12, 600, {30, 10, 20}, ",30,10,20,30,10,20", "an odd count: two rounds"},
      {7, 1, 600, {3, 1, 2}, ",72,24,48,72,24,48", "a cosmetic odd count: two rounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    pd.hasResolution = true;
    pd.resolution.Resolution[0] = pd.resolution.Resolution[1] = c.dpi;
    Dm().dmPrintQuality = static_cast<SHORT>(c.dpi);
    OneSegment path;
    qv::testing::FakeDashedPen pen(c.style, c.width, c.units);
    DRAW_STROKEPATH stroke{};
    stroke.pPen = &pen;
    stroke.pPath = &path;
    stroke.uForeMix = 13;
    stroke.eMiterLimit = 10;
    pdl.EmitStrokePath(1, &stroke);
    const std::string dump = Drawn();
    EXPECT_TRUE(Has(dump, "HPGL UL " + std::to_string(pdl.LineTypeNumber()) + c.lengths)) << dump;
  }
}

// A line drawn after a dashed stroke is solid whatever its brush's colour: the user line type of
// the stroke is not left in force for it.
TEST_F(Pcl5cVector, LinesAfterADashedStrokeAreSolid) {
  DashedSegment dashed;
  DRAW_STROKEPATH& stroke = dashed.stroke;
  for (const COLORREF colour : {COLORREF{0x0000FF}, COLORREF{0}}) {
    pdl.EmitStrokePath(1, &stroke);
    EXPECT_NE(Drawn().find("HPGL LT " + std::to_string(pdl.LineTypeNumber())), std::string::npos) << colour;
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbColor = colour;
    DRAW_LINETO line;
    Line(line, &brush, nullptr, {100, 200}, {300, 200});
    pdl.EmitLineTo(1, &line);
    EXPECT_TRUE(Has(Drawn(), "HPGL LT;")) << "brush colour " << colour;
  }
}

// GDI caps each dash of a wide geometric pen with the pen's own caps, and so does HP-GL/2 under
// a line type, carrying the pattern on across a polyline's corners: straight figures keep their
// dashes whether the caps close the gaps or not. Drawn solid, a 363-pixel dotted pen's round
// caps lost the notches between its dots and the gap at its corner was filled (nearly every
// pixel of the worst 5 mm square differed). Curves go as polylines of the figure for a dashed
// pen, so that figures with curves keep their dashes too.
TEST_F(Pcl5cVector, WidePensKeepTheirDashesAlongStraightFigures) {
  OneSegment segment;
  class OneCurve : public qv::testing::ObjPathStubs {
   public:
    DWORD d[10] = {0x114, 4, 0, 0, 30, 40, 70, 40, 100, 0};
    PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(d); }
    void FixedToDevice() override {}
  } curve;
  constexpr DWORD kGeometric = 0x10000, kSquare = 0x100, kFlat = 0x200;
  const struct {
    DWORD style, width;
    std::vector<DWORD> dashes;
    bool curved, solid;
    const char* why;
  } cases[] = {
      {kGeometric | 1, 6, {}, false, false, "dash with round caps: gaps of one width"},
      {kGeometric | 2, 363, {}, false, false, "a wide dotted pen with round caps: its dots touch only along the middle"},
      {kGeometric | kSquare | 3, 12, {}, false, false, "dash-dot with square caps"},
      {kGeometric | kFlat | 1, 12, {}, false, false, "flat caps leave the gaps"},
      {1, 1, {}, false, false, "a cosmetic dash"},
      {kGeometric | 2, 1, {}, false, false, "a geometric pen one pixel wide"},
      {kGeometric | 7, 20, {60, 20, 10, 20}, false, false, "user gaps no longer than the width"},
      {kGeometric | 7, 12, {60, 20, 10, 20}, false, false, "user gaps longer than the width"},
      {kGeometric | 7, 12, {10, 30, 10}, false, false, "an odd count makes every length a gap in turn"},
      {kGeometric | 1, 6, {}, true, false, "a curve with round caps that close the gaps"},
      {kGeometric | kSquare | 3, 12, {}, true, false, "a curve with square caps that close the gaps"},
      {kGeometric | 7, 20, {60, 20, 10, 20}, true, false, "a curve with user gaps no longer than the width"},
      {kGeometric | kFlat | 1, 12, {}, true, false, "a curve with flat caps"},
      {kGeometric | 7, 12, {60, 20, 10, 20}, true, false, "a curve with user gaps longer than the width"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UserPen pen(c.style, c.width, c.dashes);
    const std::string dump = Stroke(&pen, c.curved ? static_cast<CApiObjPath*>(&curve) : &segment);
    const std::string type = std::to_string(pdl.LineTypeNumber());
    EXPECT_EQ(dump.find("HPGL UL " + type + ",") == std::string::npos, c.solid) << dump;
    EXPECT_EQ(dump.find("HPGL LT " + type + ",") == std::string::npos, c.solid) << dump;
  }
}

// The dots a stroke's PE polylines and PD places draw through, each trail from where the pen
// was put down; BZ commands in the dump are counted in `others`, the places PE draws to in
// `drawnInPe`.
struct PenTrails {
  std::vector<std::vector<POINT>> trails;
  int others = 0;
  int drawnInPe = 0;
};
PenTrails ReadPenTrails(const std::string& dump) {
  PenTrails out;
  std::istringstream lines(dump);
  std::string line;
  POINT at{0, 0};
  bool lifted = true;
  while (std::getline(lines, line)) {
    if (line.rfind("HPGL BZ", 0) == 0) ++out.others;
    if (line.rfind("HPGL PU ", 0) == 0) {
      // A pen-up move to an absolute place.
      std::istringstream values(line.substr(8));
      int x = 0, y = 0;
      char comma = 0;
      if (values >> x >> comma >> y) at = POINT{x, y};
      lifted = true;
      continue;
    }
    if (line.rfind("HPGL PD ", 0) == 0) {
      // Places in absolute plotting, drawn to with the pen down.
      std::istringstream values(line.substr(8));
      int x = 0, y = 0;
      char comma = 0;
      while (values >> x >> comma >> y) {
        if (lifted) out.trails.push_back({at});
        lifted = false;
        at = POINT{x, y};
        out.trails.back().push_back(at);
        values >> comma;
      }
      continue;
    }
    if (line.rfind("HPGL PE ", 0) != 0) continue;
    std::istringstream points(line.substr(8));
    std::string p;
    while (points >> p) {
      const bool up = p.find('<') != std::string::npos, absolute = p.find('=') != std::string::npos;
      const size_t open = p.find('(');
      int x = 0, y = 0;
      if (open == std::string::npos || std::sscanf(p.c_str() + open, "(%d,%d)", &x, &y) != 2) continue;
      const POINT from = at;
      at = absolute ? POINT{x, y} : POINT{at.x + x, at.y + y};
      if (up) {
        lifted = true;
        continue;
      }
      if (lifted) out.trails.push_back({from});
      lifted = false;
      out.trails.back().push_back(at);
      ++out.drawnInPe;
    }
  }
  return out;
}

// GDI dashes a figure as one line, its pattern carried on from lines into curves and out of
// them, with the pen's joins where they meet; HP-GL/2 starts a BZ's line type afresh and caps it
// at the curve's end. A dashed figure's curves go as polylines of the figure's own, all of it as
// PD places: one trail from the figure's start to its end, no point of it farther from the curve than the dot it is
// rounded to allows, and the line type kept for pens whose caps close the gaps (they stroked
// solid once). A solid pen keeps its curves.
TEST_F(Pcl5cVector, DashedPensCarryTheirPatternAlongCurves) {
  // A line, a quarter circle of 1000 dots about (1000, 1000) and a line down from its end.
  constexpr double kArc = 0.5522847498307936 * 1000;
  const POINT c1{1000 + static_cast<LONG>(kArc + 0.5), 0}, c2{2000, 1000 - static_cast<LONG>(kArc + 0.5)};
  TestPath path;
  path.Record(0x10, {{0, 0}, {1000, 0}}).Record(0x04, {c1, c2, {2000, 1000}}).Record(0x100, {{2000, 2000}});
  constexpr DWORD kGeometric = 0x10000, kFlat = 0x200;
  const struct {
    DWORD style, width;
    std::vector<DWORD> dashes;
    bool dashed;
    const char* why;
  } cases[] = {
      {1, 1, {}, true, "a cosmetic dash"},
      {2, 1, {}, true, "a cosmetic dot"},
      {kGeometric | 1, 6, {}, true, "a wide dash whose round caps close the gaps"},
      {kGeometric | 2, 40, {}, true, "a wide dotted pen"},
      {kGeometric | kFlat | 3, 12, {}, true, "a dash-dot with flat caps"},
      {kGeometric | 7, 12, {60, 20, 10, 20}, true, "user dashes"},
      {kGeometric | 7, 20, {60, 20, 10, 20}, true, "user gaps no longer than the width"},
      {0, 1, {}, false, "a solid pen"},
      {kGeometric, 30, {}, false, "a wide solid pen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UserPen pen(c.style, c.width, c.dashes);
    const std::string dump = Stroke(&pen, &path);
    const std::string type = std::to_string(pdl.LineTypeNumber());
    EXPECT_EQ(dump.find("HPGL LT " + type + ",") != std::string::npos, c.dashed) << dump;
    const PenTrails sent = ReadPenTrails(dump);
    if (!c.dashed) {
      EXPECT_EQ(Count(dump, "HPGL BZ"), 1) << dump;
      continue;
    }
    EXPECT_EQ(sent.others, 0) << dump;
    // The reader starts the line type afresh where a figure passes between PE and PD.
    EXPECT_EQ(sent.drawnInPe, 0) << dump;
    ASSERT_EQ(sent.trails.size(), 1u) << dump;
    const std::vector<POINT>& trail = sent.trails[0];
    ASSERT_GE(trail.size(), 4u) << dump;
    EXPECT_EQ(trail.front().x, 0);
    EXPECT_EQ(trail.front().y, 0);
    EXPECT_EQ(trail[1].x, 1000);
    EXPECT_EQ(trail[1].y, 0);
    EXPECT_EQ(trail[trail.size() - 2].x, 2000);
    EXPECT_EQ(trail[trail.size() - 2].y, 1000);
    EXPECT_EQ(trail.back().x, 2000);
    EXPECT_EQ(trail.back().y, 2000);
    // The curve's points, and the middles of its chords, lie on the circle within a dot (the
    // control points' own rounding is far less).
    for (size_t i = 1; i + 2 < trail.size(); ++i) {
      const POINT a = trail[i], b = trail[i + 1];
      for (const double t : {0.0, 0.5}) {
        const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
        EXPECT_NEAR(std::hypot(x - 1000, y - 1000), 1000, 1.0) << x << "," << y;
      }
    }
    // No chord longer than a quarter dot's sagitta allows on this circle, and none of no length.
    for (size_t i = 1; i + 2 < trail.size(); ++i) {
      const double len = std::hypot(trail[i + 1].x - trail[i].x, trail[i + 1].y - trail[i].y);
      EXPECT_GT(len, 0);
      EXPECT_LT(len, 2 * std::sqrt(2 * 1000 * 0.25) + 2);
    }
  }
}

// GDI repeats an odd count of user lengths with dashes and gaps changed over, a pattern of two
// rounds; two rounds of 11 to 15 lengths are more than the 20 a line type holds, and one round
// under HP-GL/2 runs its last dash into the next round's first, which GDI leaves a gap. Such a
// figure, and a closed one of a wide pen, is cut into its dashes by the module, each a trail of
// its own under the solid line type, its corners kept inside a dash, the pattern starting
// afresh with each figure.
TEST_F(Pcl5cVector, DashesALineTypeCannotCarryAreCutByTheModule) {
  constexpr DWORD kGeometric = 0x10000, kFlat = 0x200;
  // One round of 11: a dash of 30, then gaps and dashes of 10; the second round starts on a gap.
  const std::vector<DWORD> eleven = {30, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  const std::vector<std::vector<POINT>> twoRounds = {
      {{0, 0}, {30, 0}},    {{40, 0}, {50, 0}},   {{60, 0}, {70, 0}},   {{80, 0}, {90, 0}},
      {{100, 0}, {110, 0}}, {{120, 0}, {130, 0}}, {{160, 0}, {170, 0}}, {{180, 0}, {190, 0}},
      {{200, 0}, {210, 0}}, {{220, 0}, {230, 0}}, {{240, 0}, {250, 0}}};
  TestPath line;
  line.Record(0x110, {{0, 0}, {260, 0}});
  // Two figures, the first turning a corner inside its first dash and closed: its closing side
  // is dashed on; the second starts the pattern again.
  TestPath corner;
  corner.Record(0x10, {{0, 0}, {20, 0}, {20, 100}})
      .Record(0x80, {{0, 100}})
      .Record(0x110, {{500, 0}, {600, 0}});
  const std::vector<std::vector<POINT>> cornerDashes = {
      {{0, 0}, {20, 0}, {20, 10}}, {{20, 20}, {20, 30}},  {{20, 40}, {20, 50}}, {{20, 60}, {20, 70}},
      {{20, 80}, {20, 90}},        {{20, 100}, {10, 100}}, {{0, 80}, {0, 70}},  {{0, 60}, {0, 50}},
      {{0, 40}, {0, 30}},          {{0, 20}, {0, 10}},     {{500, 0}, {530, 0}}, {{540, 0}, {550, 0}},
      {{560, 0}, {570, 0}},        {{580, 0}, {590, 0}}};
  // A closed square whose last dash ends where its first begins: the printer would join them
  // as a corner of the line, GDI caps each; a line type of two lengths would serve it otherwise.
  TestPath square;
  square.Record(0x190, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  const std::vector<std::vector<POINT>> squareDashes = {
      {{0, 0}, {90, 0}}, {{100, 10}, {100, 100}}, {{80, 100}, {0, 100}, {0, 90}}, {{0, 70}, {0, 0}}};
  constexpr DWORD kSquare = 0x100;
  const struct {
    DWORD style, width;
    std::vector<DWORD> dashes;
    CApiObjPath* path;
    std::vector<std::vector<POINT>> trails;
    const char* why;
  } cases[] = {
      {kGeometric | kFlat | 7, 4, eleven, &line, twoRounds, "eleven lengths along a line"},
      {kGeometric | kFlat | 7, 4, eleven, &corner, cornerDashes, "a closed figure with a corner, then another"},
      {kGeometric | kSquare | 7, 12, {90, 20}, &square, squareDashes, "a wide pen around a closed figure"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UserPen pen(c.style, c.width, c.dashes);
    const std::string dump = Stroke(&pen, c.path);
    // No user line type is made or selected: the trails are solid.
    EXPECT_EQ(Count(dump, "HPGL UL"), 0) << dump;
    EXPECT_EQ(Count(dump, "HPGL LT "), 0) << dump;
    const PenTrails sent = ReadPenTrails(dump);
    ASSERT_EQ(sent.trails.size(), c.trails.size()) << dump;
    for (size_t i = 0; i < c.trails.size(); ++i) {
      ASSERT_EQ(sent.trails[i].size(), c.trails[i].size()) << "dash " << i << "\n" << dump;
      for (size_t k = 0; k < c.trails[i].size(); ++k) {
        EXPECT_EQ(sent.trails[i][k].x, c.trails[i][k].x) << "dash " << i << " place " << k;
        EXPECT_EQ(sent.trails[i][k].y, c.trails[i][k].y) << "dash " << i << " place " << k;
      }
    }
  }
  // A figure that goes nowhere strokes nothing, as GDI's dashes of it are none.
  TestPath nowhere;
  nowhere.Record(0x90, {{50, 50}}).Record(0x110, {{70, 70}, {70, 70}});
  UserPen anywhere(kGeometric | kSquare | 7, 12, eleven);
  EXPECT_TRUE(ReadPenTrails(Stroke(&anywhere, &nowhere)).trails.empty());
  // A dash that ends inside a slanting line ends there, off the dot grid: rounded to dots, a
  // short last piece would turn the cap the pen puts on it.
  TestPath slant;
  slant.Record(0x110, {{0, 0}, {300, 100}});
  UserPen slanting(kGeometric | kSquare | 7, 12, eleven);
  const std::string off = Stroke(&slanting, &slant);
  EXPECT_TRUE(Has(off, "HPGL PD 28.46,9.49")) << off;
  EXPECT_TRUE(Has(off, "HPGL PU 37.95,12.65")) << off;
  // Nine lengths fit a line type in two rounds, a closed figure of a pen a dot wide (its ends do
  // not show) and an open one of a wide pen keep their line types, and thirteen through an
  // ellipse keep one round's: the printer draws the ellipse as a shape of its own.
  UserPen nine(kGeometric | kFlat | 7, 4, {30, 10, 10, 10, 10, 10, 10, 10, 10});
  EXPECT_EQ(Count(Stroke(&nine, &line), "HPGL UL"), 1);
  UserPen thin(kGeometric | kSquare | 7, 1, {90, 20});
  EXPECT_EQ(Count(Stroke(&thin, &square), "HPGL UL"), 1);
  UserPen wide(kGeometric | kSquare | 7, 12, {90, 20});
  EXPECT_EQ(Count(Stroke(&wide, &line), "HPGL UL"), 1);
  TestPath ellipse;
  ellipse.Record(0x118, {{0, 0}, {400, 200}});
  UserPen thirteen(kGeometric | kFlat | 7, 4, {30, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
  const std::string round = Stroke(&thirteen, &ellipse);
  EXPECT_TRUE(Has(round, "HPGL UL " + std::to_string(pdl.LineTypeNumber()) + ",30,10,10,10,10,10,10,10,10,10,10,10,10")) << round;
}

// The printer caps each curve command's ends and joins only the lines of one command: a wide pen
// whose mitred or bevelled joins show goes as one polyline of PD places, its curves flattened,
// so that a corner between a line and a curve is joined as GDI joins it (a 335-dot pen's sharp
// corners came out rounded: 6.8 % of the page). Round joins, which the caps match, and thin
// pens keep their curves.
TEST_F(Pcl5cVector, WidePensWithSharpJoinsStrokeCurvesAsOnePolyline) {
  constexpr double kArc = 0.5522847498307936 * 1000;
  const POINT c1{1000 + static_cast<LONG>(kArc + 0.5), 0}, c2{2000, 1000 - static_cast<LONG>(kArc + 0.5)};
  TestPath path;
  path.Record(0x10, {{0, 0}, {1000, 0}}).Record(0x04, {c1, c2, {2000, 1000}}).Record(0x100, {{1000, 2000}});
  constexpr DWORD kGeometric = 0x10000, kBevel = 0x1000, kMiter = 0x2000;
  const struct {
    DWORD style, width;
    bool polyline;
    const char* why;
  } cases[] = {
      {kGeometric | kMiter, 30, true, "mitred joins"},
      {kGeometric | kBevel, 30, true, "bevelled joins"},
      {kGeometric, 30, false, "round joins"},
      {kGeometric | kMiter, 1, false, "a pen a dot wide"},
      {kMiter, 1, false, "a cosmetic pen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UserPen pen(c.style, c.width, {});
    const std::string dump = Stroke(&pen, &path);
    EXPECT_EQ(Count(dump, "HPGL BZ"), c.polyline ? 0 : 1) << dump;
    if (!c.polyline) continue;
    const PenTrails sent = ReadPenTrails(dump);
    ASSERT_EQ(sent.trails.size(), 1u) << dump;
    EXPECT_EQ(sent.trails[0][1].x, 1000);
    EXPECT_EQ(sent.trails[0].back().x, 1000);
    EXPECT_EQ(sent.trails[0].back().y, 2000);
  }
}

// A thin geometric pen's short dashes are lengthened for the printer, which would open gaps that
// GDI's caps close: such a pen still strokes solid, on a straight figure too.
TEST_F(Pcl5cVector, ThinPensWhoseShortDashesAreLengthenedStrokeSolid) {
  class Resolution : public qv::testing::PrinterDataStubs {
   public:
    BYTE record[16] = {};
    Resolution() {
      const WORD dpi = 600;
      std::memcpy(record + 14, &dpi, 2);
    }
    BYTE* GetCurrentResolution() override { return record; }
  } resolution;
  job.SetPrinterData(&resolution);
  OneSegment segment;
  const struct {
    DWORD width;
    std::vector<DWORD> dashes;
    bool solid;
    const char* why;
  } cases[] = {
      {2, {2, 2}, true, "two-pixel dots whose round caps close the gaps"},
      {2, {12, 4}, false, "gaps longer than the width stay dashes"},
      {3, {3, 3}, false, "a pen of three pixels is not lengthened: its dashes keep their caps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    UserPen pen(0x10007, c.width, c.dashes, false);
    const std::string dump = Stroke(&pen, &segment);
    EXPECT_EQ(dump.find("HPGL UL " + std::to_string(pdl.LineTypeNumber()) + ",") == std::string::npos, c.solid)
        << dump;
  }
  job.SetPrinterData(nullptr);
}

TEST_F(Pcl5cVector, InvisibleStrokesWriteNothing) {
  qv::testing::FakeObjPen nullPen, whiteHairline;
  nullPen.SetStyle(5, 0);
  whiteHairline.SetColor(0xFFFFFF, nullptr);
  whiteHairline.SetWidthExact(0);
  class Line : public qv::testing::ObjPathStubs {
   public:
    DWORD d[6] = {0x110, 2, 0, 0, 100, 0};
    PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(d); }
  } path;
  for (CApiObjPen* pen : {static_cast<CApiObjPen*>(nullptr), static_cast<CApiObjPen*>(&nullPen),
                          static_cast<CApiObjPen*>(&whiteHairline)}) {
    DRAW_STROKEPATH stroke{};
    stroke.pPen = pen;
    stroke.pPath = &path;
    EXPECT_EQ(pdl.EmitStrokePath(1, &stroke), 0);
    EXPECT_EQ(Drawn(), "");
  }
  // A path wholly outside its clip.
  qv::testing::FakeObjPen pen;
  clipRender.classify = -1;
  DRAW_STROKEPATH stroke{};
  stroke.pPen = &pen;
  stroke.pPath = &path;
  pdl.EmitStrokePath(1, &stroke);
  EXPECT_EQ(Drawn(), "");
}

TEST_F(Pcl5cVector, RectangleFillsCutByTheClip) {
  const struct {
    std::vector<RECT> clip;
    std::vector<const char*> lines;
  } cases[] = {{{}, {"*p 10 X", "*p 10 Y", "*c 11 A", "*c 11 B"}},
               {{{15, 0, 30, 30}}, {"*p 15 X", "*p 10 Y", "*c 6 A", "*c 11 B"}},
               {{{40, 40, 50, 50}}, {}}};
  for (const auto& c : cases) {
    pdl.Printer()->InitPageState();  // every case from an unknown printer state
    qv::testing::FakeObjBrush brush;
    qv::testing::FakeObjRegion region;
    clipRender.rects = c.clip;
    if (!c.clip.empty()) region.SetRects(&c.clip[0], 0, nullptr);
    RECT r{10, 10, 20, 20};
    DRAW_FILLRECT fill{};
    fill.pBrush = &brush;
    fill.pClip = c.clip.empty() ? nullptr : &region;
    fill.pRects = &r;
    fill.cRects = 1;
    pdl.EmitFillRect(1, &fill);
    const std::string dump = Drawn();
    for (const char* line : c.lines) EXPECT_TRUE(Has(dump, line)) << line << "\n" << dump;
    EXPECT_EQ(dump.find("*c 0 P") != std::string::npos, !c.lines.empty()) << dump;
  }
}

// PCL prints no rectangle past its logical page, which ends short of the printable area: on the
// fixture's paper of 4960 dots (PCL's custom size at 600 dpi) it is 4660 dots wide, 150 in from
// each edge. The part past it goes as an HP-GL/2 polygon of the same fill, which the picture
// frame (the sheet) lets print.
template <class Object>
class EdgeFixture : public VectorFixture<Object> {
 protected:
  void SetUp() override {
    this->pd.paperX = 4960, this->pd.paperY = 7016;
    VectorFixture<Object>::SetUp();
  }
};

template <class F>
void CheckRectanglesPastTheLogicalPage(F& f) {
  const struct {
    LONG left, right;
    const char* pcl;      // the PCL rectangle's width, or "" for none
    const char* polygon;  // the polygon's first point and its edges, or "" for none
  } cases[] = {{100, 4000, "*c 3901 A", ""},
               {4600, 4659, "*c 60 A", ""},
               {4600, 4700, "*c 60 A", "HPGL PE <=(4660,10);\nHPGL PM;\nHPGL PE (41,0) (0,11) (-41,0);"},
               {4700, 4750, "", "HPGL PE <=(4700,10);\nHPGL PM;\nHPGL PE (51,0) (0,11) (-51,0);"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + ".." + std::to_string(c.right));
    f.pdl.Printer()->InitPageState();
    qv::testing::FakeObjBrush brush;
    RECT r{c.left, 10, c.right, 20};
    DRAW_FILLRECT fill{};
    fill.pBrush = &brush;
    fill.pRects = &r;
    fill.cRects = 1;
    f.pdl.EmitFillRect(1, &fill);
    const std::string dump = f.Drawn();
    EXPECT_EQ(dump.find("*c 0 P") != std::string::npos || dump.find("*c 2 P") != std::string::npos, *c.pcl != 0) << dump;
    if (*c.pcl != 0) {
      EXPECT_TRUE(f.Has(dump, c.pcl)) << dump;
    }
    EXPECT_EQ(dump.find("HPGL FP") != std::string::npos, *c.polygon != 0) << dump;
    if (*c.polygon != 0) {
      EXPECT_NE(dump.find(c.polygon), std::string::npos) << dump;
    }
  }
}

class Pcl5cEdge : public EdgeFixture<CPdlPcl5C> {
 public:
  using EdgeFixture::Drawn;
  using EdgeFixture::Has;
  using EdgeFixture::clipRender;
  using EdgeFixture::pdl;
};
class Pcl5eEdge : public EdgeFixture<CPdlPcl5e> {
 public:
  using EdgeFixture::Drawn;
  using EdgeFixture::Has;
  using EdgeFixture::clipRender;
  using EdgeFixture::pdl;
};
TEST_F(Pcl5cEdge, RectanglesPastTheLogicalPageGoAsPolygons) { CheckRectanglesPastTheLogicalPage(*this); }
TEST_F(Pcl5eEdge, RectanglesPastTheLogicalPageGoAsPolygons) { CheckRectanglesPastTheLogicalPage(*this); }

// The logical page's width is the printer's, in its dots of 1/300 inch: the paper's size cut
// down to whole dots, less the logical page's offset on each side (the widths of the PCL 5
// reference's table of logical pages). A4's 297 mm are 3507 dots, not the 3508 that 7016
// pixels at 600 dpi halve to: across an A4 landscape page and an A3 portrait one the printer
// cut the PCL rectangle two dots short of where the polygon beyond it began.
class Pcl5cLogicalPage : public Pcl5ObjectFixture<CPdlPcl5C> {};

TEST_F(Pcl5cLogicalPage, RectanglesMeetTheirPolygonsAtThePrintersEdge) {
  const struct {
    short paper, orientation;
    LONG cx, cy;         // the sheet at 600 dpi
    WORD width, length;  // the paper record's size, tenths of a millimetre
    LONG edge;           // the logical page's right edge: the PCL rectangle ends, the polygon begins
    const char* why;
  } cases[] = {
      {9, 2, 7016, 4961, 2100, 2970, 6778, "A4 landscape: 3507 - 2 x 59 = 3389 dots"},
      {9, 1, 4961, 7016, 2100, 2970, 4676, "A4 portrait: 2480 - 2 x 71 = 2338 dots"},
      {8, 1, 7016, 9921, 2970, 4200, 6730, "A3 portrait: 3507 - 2 x 71 = 3365 dots"},
      {1, 2, 6600, 5100, 2159, 2794, 6360, "Letter landscape: 3300 - 2 x 60 = 3180 dots"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Main().scaleInfo = 0x80000000u;  // the paper is the DEVMODE's
    Dm().dmPaperSize = c.paper;
    Dm().dmOrientation = c.orientation;
    pd.orientation = c.orientation;
    pd.paperX = c.cx, pd.paperY = c.cy;
    pd.media.PageSize[0] = c.width, pd.media.PageSize[1] = c.length;
    qv::pdl::test::PdlJob j(&pd);
    j.SetRender(&render);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    object.EmitStartPage(1, 1, 0);
    qv::testing::FakeObjBrush brush;
    RECT r{4000, 10, c.cx - 200, 20};
    DRAW_FILLRECT fill{};
    fill.pBrush = &brush;
    fill.pRects = &r;
    fill.cRects = 1;
    object.EmitFillRect(1, &fill);
    object.EmitEndPage(1, 0);
    object.EmitEndDoc(1);
    const std::string dump = DumpOf(std::string(j.output().begin(), j.output().end()));
    EXPECT_NE(dump.find("\n*c " + std::to_string(c.edge - 4000) + " A\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("HPGL PE <=(" + std::to_string(c.edge) + ",10);"), std::string::npos) << dump;
  }
}

// A fill over the page through a clip of several rectangles, as a paint through a complex
// region comes: every rectangle prints its part, also one that crosses the logical page's
// right edge or lies wholly past it down to the page's foot (a PCL rectangle up to the
// logical page, a polygon beyond).
template <class F>
void CheckClipRectanglesPastTheLogicalPage(F& f) {
  const struct {
    RECT clip;            // right and bottom exclusive
    const char* pcl;      // the PCL rectangle's width and height, or "" for none
    const char* polygon;  // the polygon's first point and its edges, or "" for none
  } cases[] = {{{100, 10, 200, 12}, "*c 100 A\n*c 2 B", ""},
               {{4600, 20, 4700, 23}, "*c 60 A\n*c 3 B", "HPGL PE <=(4660,20);\nHPGL PM;\nHPGL PE (40,0) (0,3) (-40,0);"},
               {{4700, 6900, 4960, 7016}, "", "HPGL PE <=(4700,6900);\nHPGL PM;\nHPGL PE (260,0) (0,116) (-260,0);"}};
  std::vector<RECT> clip;
  for (const auto& c : cases) clip.push_back(c.clip);
  f.pdl.Printer()->InitPageState();
  qv::testing::FakeObjBrush brush;
  qv::testing::FakeObjRegion region;
  region.SetRects(&clip[0], 0, nullptr);
  f.clipRender.rects = clip;
  RECT page{0, 0, 4959, 7015};
  DRAW_FILLRECT fill{};
  fill.pBrush = &brush;
  fill.pClip = &region;
  fill.pRects = &page;
  fill.cRects = 1;
  f.pdl.EmitFillRect(1, &fill);
  const std::string dump = f.Drawn();
  size_t polygons = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clip.left) + "," + std::to_string(c.clip.top));
    if (*c.pcl != 0) {
      EXPECT_NE(dump.find(c.pcl), std::string::npos) << dump;
    }
    if (*c.polygon != 0) {
      EXPECT_NE(dump.find(c.polygon), std::string::npos) << dump;
      ++polygons;
    }
  }
  size_t filled = 0;
  for (size_t at = dump.find("HPGL FP"); at != std::string::npos; at = dump.find("HPGL FP", at + 1)) ++filled;
  EXPECT_EQ(filled, polygons) << dump;
}

TEST_F(Pcl5cEdge, ClipRectanglesPastTheLogicalPagePrintTheirParts) { CheckClipRectanglesPastTheLogicalPage(*this); }
TEST_F(Pcl5eEdge, ClipRectanglesPastTheLogicalPagePrintTheirParts) { CheckClipRectanglesPastTheLogicalPage(*this); }

// A grey fill through clip rectangles, some reaching past the logical page: each PCL rectangle
// is filled with the grey pattern, whichever rectangle went before it, though the monochrome
// printers forget the pattern's number on each switch between PCL and HP-GL/2.
TEST_F(Pcl5eEdge, PatternFillsThroughClipRectanglesKeepTheirPattern) {
  const struct {
    const char* why;
    std::vector<RECT> clip;  // right and bottom exclusive
    int fills;               // the PCL rectangles among them
  } cases[] = {
      {"two rows across the page's edge, the same size, then one inside",
       {{4600, 10, 4700, 11}, {4600, 11, 4700, 12}, {100, 12, 106, 13}}, 3},
      {"a row wholly past the page's edge, then one inside", {{4700, 10, 4750, 11}, {100, 11, 106, 12}}, 1},
  };
  std::string pattern;  // the selection the download makes (the first case downloads it)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    pdl.Printer()->InitPageState();
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbColor = 0x808080;  // a grey pattern on these printers
    qv::testing::FakeObjRegion region;
    region.SetRects(&c.clip[0], 0, nullptr);
    clipRender.rects = c.clip;
    RECT r{0, 0, 4900, 100};
    DRAW_FILLRECT fill{};
    fill.pBrush = &brush;
    fill.pClip = &region;
    fill.pRects = &r;
    fill.cRects = 1;
    pdl.EmitFillRect(1, &fill);
    const std::string dump = Drawn();
    // The pattern in force at each rectangle's fill.
    std::istringstream lines(dump);
    std::string line, selected;
    int fills = 0;
    bool downloaded = false;
    while (std::getline(lines, line)) {
      if (line.rfind("*c ", 0) == 0 && line.find(" W") != std::string::npos) downloaded = true;
      if (line.rfind("*c ", 0) == 0 && line.size() > 2 && line.back() == 'G') {
        selected = line;
        if (downloaded && pattern.empty()) pattern = line;
      }
      if (line == "*c 4 P") {
        ++fills;
        EXPECT_EQ(selected, pattern) << "fill " << fills << "\n" << dump;
      }
    }
    EXPECT_FALSE(pattern.empty()) << dump;
    EXPECT_NE(pattern, "*c 0 G") << dump;
    EXPECT_EQ(fills, c.fills) << dump;
  }
}

// A hatch on a white background paints its background (TR0) as GDI does in the opaque
// background mode; a background mix that keeps the page (R2_NOP: the transparent mode) leaves
// it (TR1), and so does nothing else. The same in a stroke and fill.
TEST_F(Pcl5cVector, HatchedPathFillsFollowTheBackgroundMode) {
  const struct {
    const char* why;
    UINT backMix;
    DWORD options;
    const char* tr;
  } cases[] = {{"opaque background", 13, 0, "HPGL TR 0"},
               {"transparent background", 11, 0, "HPGL TR 1"},
               {"winding fill, opaque", 13, 2, "HPGL TR 0"},
               {"bit 11 of the fill mode", 11, 0x800, "HPGL TR 0"}};
  std::string all;
  for (const auto& c : cases) {
    for (bool stroked : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (stroked ? ", stroke and fill" : ", fill"));
      TestPath square;
      square.Record(0x190, {{100, 100}, {300, 100}, {300, 300}, {100, 300}});
      qv::testing::FakeObjBrush brush;
      brush.GetLogBrush()->lbStyle = BS_HATCHED;
      brush.GetLogBrush()->lbHatch = 4;  // HS_CROSS
      brush.GetLogBrush()->lbColor = 0xC00000;
      brush.SetBackColor(0xFFFFFF);
      qv::testing::FakeObjPen pen;
      pen.SetColor(0, nullptr);
      if (stroked) {
        DRAW_STROKEANDFILLPATH p{};
        p.pFillBrush = &brush, p.pPen = &pen, p.pPath = &square, p.uForeMix = 13, p.uBackMix = c.backMix;
        p.flOptions = c.options, p.eMiterLimit = 10;
        pdl.EmitStrokeAndFillPath(1, &p);
      } else {
        DRAW_FILLPATH p{};
        p.pBrush = &brush, p.pPath = &square, p.uForeMix = 13, p.uBackMix = c.backMix, p.flOptions = c.options;
        pdl.EmitFillPath(1, &p);
      }
      // The encoder writes a mode only when it changes: the fill type and the transparency in
      // force at the polygon's fill are the last before it, whichever call wrote them.
      const size_t from = all.size();
      all += Drawn();
      const size_t fp = all.find("HPGL FP", from);
      ASSERT_NE(fp, std::string::npos) << all.substr(from);
      const size_t ft = all.rfind("HPGL FT", fp);
      ASSERT_NE(ft, std::string::npos) << all;
      EXPECT_EQ(all.substr(ft, 12), "HPGL FT 21,5") << all.substr(from);
      const size_t tr = all.rfind("HPGL TR", fp);
      ASSERT_NE(tr, std::string::npos) << all;
      EXPECT_EQ(all.substr(tr, 9), c.tr) << all.substr(from);
    }
  }
}

TEST_F(Pcl5cVector, MixesAndHatchNumbers) {
  const struct {
    UINT mix;
    const char* mc;
    const char* pcl;
  } mixes[] = {{7, "HPGL MC 1,90", "*l 90 O"}, {13, "HPGL MC 1,240", "*l 240 O"}, {16, "HPGL MC 1,255", "*l 255 O"}};
  for (const auto& m : mixes) {
    pdl.SetMixMode(m.mix);
    const std::string hpgl = Drawn();
    EXPECT_NE(hpgl.find(m.mc), std::string::npos) << m.mix << hpgl;
    pdl.Printer()->LeaveHpgl2();
    pdl.Printer()->SetLogicalOperation(0);
    pdl.SetRopFromMix(m.mix);
    std::string dump = Drawn();
    EXPECT_NE(dump.find(m.pcl), std::string::npos) << m.mix << dump;
  }
  EXPECT_EQ(CPdlPcl5C::HatchPatternNumber(2), 4);
  EXPECT_EQ(CPdlPcl5C::HatchPatternNumber(3), 3);
  EXPECT_EQ(CPdlPcl5C::HatchPatternNumber(9), 9);
}

}  // namespace

namespace {

TEST(Pcl5Grey, AdjustGrey) {
  const struct {
    LONG brightness, contrast;
    int in, out;
  } cases[] = {{0, 0, 200, 200}, {0, 50, 200, 231}, {0, 100, 200, 255}, {100, 0, 100, 227},
               {1, 0, 0, 1},     {-1, 0, 255, 253}, {0, -100, 0, 64}, {-100, 0, 10, 0}};
  for (const auto& c : cases) {
    CPdlPcl5C object;
    object.SetGreyAdjustment(c.brightness, c.contrast);
    EXPECT_EQ(object.AdjustGrey(c.in), c.out) << c.brightness << "/" << c.contrast << " " << c.in;
  }
}

TEST(Pcl5Grey, DitherCellInkCount) {
  // A level below 254 leaves 255 - level ink positions; 254 and 255 none.
  for (int level : {0, 1, 64, 128, 200, 253, 254, 255}) {
    BYTE cell[32];
    CPdlPcl5C::MakeGreyCell(level, cell);
    int ink = 0;
    for (BYTE b : cell) ink += __builtin_popcount(b);
    EXPECT_EQ(ink, level >= 254 ? 0 : 255 - level) << level;
  }
}

class Pcl5eVector : public VectorFixture<CPdlPcl5e> {};

// On the monochrome road a fill's window under a one-rectangle clip is the rectangle, a line
// leaves the window to its clipped drawing alone, and a fill without a brush is solid (FT1),
// where the colour road writes FT0.
TEST_F(Pcl5eVector, InputWindowsAndTheFillWithoutBrush) {
  qv::testing::FakeObjRegion clip;
  const RECT box{100, 120, 400, 500};
  clip.SetRects(&box, 0, nullptr);
  TestPath square;
  square.Record(0x190, {{150, 150}, {300, 150}, {300, 300}, {150, 300}});
  DRAW_FILLPATH fill{};
  fill.pClip = &clip, fill.pPath = &square, fill.uForeMix = 13, fill.uBackMix = 13;
  pdl.EmitFillPath(1, &fill);
  std::string dump = Drawn();
  EXPECT_TRUE(Has(dump, "HPGL IW 100,120,400,500")) << dump;
  const size_t fp = dump.find("HPGL FP");
  ASSERT_NE(fp, std::string::npos) << dump;
  const size_t ft = dump.rfind("HPGL FT", fp);
  ASSERT_NE(ft, std::string::npos) << dump;
  EXPECT_EQ(dump.substr(ft, 10), "HPGL FT 1,") << dump;

  // A clip wider than the printable area: the window of the clip's own rectangle, limited to
  // that area, would be a second one.
  qv::testing::FakeObjBrush brush;
  qv::testing::FakeObjRegion wide;
  const RECT past{100, 120, 6000, 500};
  wide.SetRects(&past, 0, nullptr);
  clipRender.rects = {past};
  DRAW_LINETO line;
  Line(line, &brush, &wide, {150, 200}, {350, 200});
  pdl.EmitLineTo(1, &line);
  dump = Drawn();
  size_t windows = 0;
  for (size_t at = dump.find("HPGL IW"); at != std::string::npos; at = dump.find("HPGL IW", at + 1)) ++windows;
  EXPECT_EQ(windows, 1u) << dump;
  EXPECT_NE(dump.find("HPGL IW 99,119,6000,500\nHPGL PE"), std::string::npos) << dump;
}

// A pen with a brush of its own strokes with that brush; one without takes its plain colour.
TEST_F(Pcl5cVector, PensStrokeWithTheirOwnBrush) {
  class BrushPen : public qv::testing::FakeObjPen {
   public:
    CApiObjBrush* CreatePatternBrush() override { return brush; }
    CApiObjBrush* brush = nullptr;
  };
  qv::testing::FakeObjBrush hatch;
  hatch.GetLogBrush()->lbStyle = BS_HATCHED;
  hatch.GetLogBrush()->lbHatch = 2;  // HS_FDIAGONAL: the printer's cross-hatch 4
  hatch.GetLogBrush()->lbColor = 0;
  hatch.SetBackColor(0xFFFFFF);
  OneSegment path;
  const struct {
    const char* why;
    CApiObjBrush* brush;
    const char* screen;
  } cases[] = {{"the pen's hatch", &hatch, "HPGL SV 21,4"}, {"the pen's plain colour", nullptr, "HPGL SV 22,"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    pdl.Printer()->InitPageState();  // each case from an unknown printer state
    BrushPen pen;
    pen.SetColor(0x0000FF, nullptr);
    pen.brush = c.brush;
    DRAW_STROKEPATH stroke{};
    stroke.pPen = &pen;
    stroke.pPath = &path;
    stroke.uForeMix = 13;
    stroke.eMiterLimit = 10;
    pdl.EmitStrokePath(1, &stroke);
    const std::string dump = Drawn();
    EXPECT_NE(dump.find(c.screen), std::string::npos) << dump;
  }
}

class Pcl5eBrushes : public qv::pdl::test::Pcl5ObjectFixture<CPdlPcl5e> {};

TEST_F(Pcl5eBrushes, SolidBrushesBecomeShadingOrGreyPatterns) {
  const struct {
    COLORREF color;
    LONG brightness;
    BYTE kind;
    DWORD value;
  } cases[] = {{0x000000, 0, 1, 100},       // black: 100 % shading
               {0x000000, 10, 2, 0xFEFF},   // brightness lifts black: a grey pattern
               {0xFFFFFF, 0, 2, 0xFEFF + 255},
               {0x808080, 0, 2, 0xFEFF + 128}};
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    CPdlPcl5e object;
    object.SetPrintJob(&j);
    object.SetGreyAdjustment(c.brightness, 0);
    qv::testing::FakeObjBrush brush;
    brush.GetLogBrush()->lbColor = c.color;
    object.UseBrush(&brush);
    EXPECT_EQ(object.FillKind(), c.kind) << std::hex << c.color;
    EXPECT_EQ(object.FillValue(), c.value) << std::hex << c.color;
  }
}

}  // namespace

namespace {

TEST_F(Pcl5cVector, SpansAndPatternBlits) {
  // Two span rectangles, the second cut by the clip (inclusive right edge 29).
  class Spans : public qv::testing::ObjPathStubs {
   public:
    DWORD d[2 * (2 + 8)] = {0x10, 4, 10, 10, 20, 10, 20, 12, 10, 12,
                            0x110, 4, 25, 30, 40, 30, 40, 31, 25, 31};
    PATH_RECORD* GetData() override { return reinterpret_cast<PATH_RECORD*>(d); }
  } spans;
  qv::testing::FakeObjBrush brush;
  qv::testing::FakeObjRegion region;
  const RECT clip{0, 0, 30, 100};
  region.SetRects(&clip, 0, nullptr);
  clipRender.rects = {clip};
  DRAW_SCANLINES lines{};
  lines.pBrush = &brush;
  lines.pClip = &region;
  lines.pPath = &spans;
  lines.uMix = 7;  // R2_XORPEN
  EXPECT_EQ(pdl.EmitScanLines(1, &lines), 0);
  const std::string dump = Drawn();
  EXPECT_TRUE(Has(dump, "*l 90 O")) << dump;
  EXPECT_NE(dump.find("*p 10 X\n*p 10 Y\n*c 11 A\n*c 3 B\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("*p 25 X\n*p 30 Y\n*c 5 A\n*c 2 B\n"), std::string::npos) << dump;
  // A pattern blit of the clip's bounds.
  qv::testing::FakeObjBitmap target;
  DRAW_PATBLT pat{};
  pat.pBitmap = &target;
  pat.pBrush = &brush;
  pat.rcBounds = {50, 60, 70, 80};
  pat.uForeMix = 13;
  clipRender.rects.clear();
  EXPECT_EQ(pdl.EmitPatBlt(1, &pat), 0);
  const std::string blit = Drawn();
  EXPECT_NE(blit.find("*p 50 X\n*p 60 Y\n*c 21 A\n*c 21 B\n"), std::string::npos) << blit;
  EXPECT_TRUE(Has(blit, "*l 240 O")) << blit;
}

}  // namespace
