// HP-GL/2 framing, PE encoding, plotting with the pen position, and the cached instructions.
#include <gtest/gtest.h>

#include <functional>

#include "pcl5_test_support.h"

namespace {

// One table row: run makes the calls on a new encoder and bytes is the exact text they must give,
// with E. standing for the escape character. std::function is used, not a plain function pointer,
// because some lambdas capture the test's point arrays.
struct Case {
  const char* name;
  std::function<void(CPcl5cPrinter&)> run;
  const char* bytes;
};

void Check(const Case* cases, size_t n) {
  // A rig per case keeps the encoder's cached pen, line type and mode from one case out of the
  // next, where they would suppress instructions the table expects.
  for (size_t i = 0; i < n; ++i) {
    Pcl5Rig r;
    cases[i].run(r.pcl);
    // Leaving here ends the last instruction, which is why most expected texts close with ;E.%1A.
    // It writes nothing when the case never entered HP-GL/2, as the empty text for unchanged line
    // attributes shows.
    r.pcl.LeaveHpgl2();
    EXPECT_EQ(r.Take(), cases[i].bytes) << cases[i].name;
  }
}

// The value is doubled, with 1 added for a negative one, and split into base 64 digits, lowest
// first. A digit is sent as 63 plus itself, the last one as 191 plus itself, which marks the end.
// So 100 becomes 200 = 3 * 64 + 8 and is sent as 71, 194; -100 becomes 201 and is sent as 72, 194.
TEST(Hpgl2, EncodedNumbers) {
  const struct {
    LONG v;
    std::vector<BYTE> bytes;
  } cases[] = {{0, {191}}, {1, {193}}, {-1, {194}}, {63, {125, 192}}, {64, {63, 193}}, {-100, {72, 194}},
               {100, {71, 194}}};
  for (const auto& c : cases) {
    Pcl5Rig r;
    r.pcl.PutEncodedNumber(c.v);
    r.pcl.FlushOutput();
    EXPECT_EQ(r.sink.bytes(), c.bytes) << c.v;
  }
}

TEST(Hpgl2, Framing) {
  const LONG p1[] = {10, 20};
  // A parameterless instruction is closed with ; before the next one, while after numbers the next
  // mnemonic is enough. Most setters write nothing when the value is unchanged, so a repeated call
  // that leaves no trace is the point of the case. The hatch angle goes out as an unsigned 16-bit
  // number: -45 becomes 65536 - 45 = 65491.
  const Case cases[] = {
      {"pen, bare PD, then PCL",
       [](CPcl5cPrinter& p) { p.SelectPen(1), p.PenDown(0, nullptr), p.SetCopies(1); },
       "E.%1BSP1PD;E.%1AE.&l1X"},
      {"pending letter before HP-GL/2", [](CPcl5cPrinter& p) { p.SetCopies(2), p.SelectPen(1); }, "E.&l2XE.%1BSP1;E.%1A"},
      {"parameters need no ;", [](CPcl5cPrinter& p) { p.SelectPen(1), p.SetPenWidthUnit(1); }, "E.%1BSP1WU1;E.%1A"},
      {"no parameters need ;", [](CPcl5cPrinter& p) { p.EdgePolygon(), p.SelectPen(2); }, "E.%1BEP;SP2;E.%1A"},
      {"PE merges, then ; before PA",
       [&](CPcl5cPrinter& p) {
         // No position is known yet, so the point goes out absolute (the = mark): 10 doubles to 20
         // and is sent as 191 + 20 = 0xD3, and 20 is sent as 0xE7.
         p.PlotAbsolute(1, p1);
         // The same point again is a step of (0, 0), two bytes 0xBF, added to the PE that is still
         // open.
         p.PlotAbsolute(1, p1);
         // Inside HP-GL/2 the cursor move is written as PA and not as a PCL command, and the PE
         // must be closed with ; before it.
         p.SetCursorPosition(0, 0);
       },
       "E.%1BPE<=\\xD3\\xE7<\\xBF\\xBF;PA0,0;E.%1A"},
      {"reset in HP-GL/2 mode",
       [](CPcl5cPrinter& p) { p.SelectPen(1), p.WriteReset(), p.SelectPen(1); }, "E.%1BSP1;E.EE.%1BSP1;E.%1A"},
      {"line type solid twice", [](CPcl5cPrinter& p) { p.SetLineType(1, 4, 0), p.SetLineType(9, 0, 0), p.SetLineType(9, 0, 0); },
       "E.%1BLT1LT;E.%1A"},
      {"line type length", [](CPcl5cPrinter& p) { p.SetLineType(2, 4, 0), p.SetLineType(2, 6.5, 0); },
       "E.%1BLT2LT2,6.500000;E.%1A"},
      {"line type mode", [](CPcl5cPrinter& p) { p.SetLineType(2, 4, 1); }, "E.%1BLT2,4,1;E.%1A"},
      {"line attributes changed only", [](CPcl5cPrinter& p) { p.SetLineAttributes(1, 4, 5), p.SetLineAttributes(1, 4, 5); },
       "E.%1BLA2,4;E.%1A"},
      {"line attributes unchanged", [](CPcl5cPrinter& p) { p.SetLineAttributes(1, 1, 5); }, ""},
      {"fill type hatch", [](CPcl5cPrinter& p) { p.SetFillType(3, 10, -45), p.SetFillType(3, 10, -45); },
       "E.%1BFT3,10,65491;E.%1A"},
      {"fill type user pattern unknown", [](CPcl5cPrinter& p) { p.SetFillType(22, 101, 0); }, "E.%1BFT22,65535;E.%1A"},
      {"fill type small id", [](CPcl5cPrinter& p) { p.SetFillType(22, 7, 0); }, "E.%1BFT22,7;E.%1A"},
      {"reset input window twice", [](CPcl5cPrinter& p) { p.ResetInputWindow(), p.ResetInputWindow(); }, "E.%1BIW;E.%1A"},
      {"window between resets",
       [](CPcl5cPrinter& p) { p.ResetInputWindow(), p.SetInputWindow(0, 0, 10, 10), p.ResetInputWindow(); },
       "E.%1BIW;IW0,0,10,10IW;E.%1A"},
      {"merge control shares the PCL slot", [](CPcl5cPrinter& p) { p.SetLogicalOperation(252), p.SetMergeControl(252); },
       "E.*l252O"},
      {"scaling points", [](CPcl5cPrinter& p) { p.SetScalingPoints(0, 0, 5, 5), p.SetScalingPoints(0, 0, 5, 5); },
       "E.%1BIP0,0,5,5;E.%1A"},
      {"anchor forgotten by the frame anchor",
       [](CPcl5cPrinter& p) { p.SetScalingPoint(1, 2), p.SetPictureFrameAnchor(), p.SetScalingPoint(1, 2); },
       "E.%1BIP1,2;E.%1AE.*c0TE.%1BIP1,2;E.%1A"},
      {"screened vectors", [](CPcl5cPrinter& p) { p.SetScreenedVectors(1, 50), p.SetScreenedVectors(1, 50), p.SetScreenedVectors(0, 0); },
       "E.%1BSV1,50SV0;E.%1A"},
      {"pen width always written in colour", [](CPcl5cPrinter& p) { p.SetPenWidthParam(0.35, 1), p.SetPenWidthParam(0.35, 1); },
       "E.%1BPW0.350000,1PW0.350000,1;E.%1A"},
      {"polygon kinds", [](CPcl5cPrinter& p) { p.PolygonMode(0), p.PolygonMode(1), p.PolygonMode(2); },
       "E.%1BPM;PM1PM2;E.%1A"},
      {"IN forgets", [](CPcl5cPrinter& p) { p.SelectPen(1), p.InitializeHpgl2(), p.SelectPen(1), p.SetCopies(3); },
       "E.%1BSP1IN;SP1;E.%1AE.&l3X"},
  };
  Check(cases, std::size(cases));
  // Only modes 0 to 2 exist: another value is refused with 0 and must not even enter HP-GL/2, so
  // the output stays empty.
  Pcl5Rig r;
  EXPECT_EQ(r.pcl.PolygonMode(3), 0);
  EXPECT_EQ(r.Take(), "");
}

TEST(Hpgl2, PlottingReadsBack) {
  // A move, a drawn polyline with a negative step and a relative part, read back through the
  // decoder: one PE instruction whose points land where they were sent.
  Pcl5Rig r;
  const LONG move[] = {100, 200};
  const LONG line[] = {150, 180, 90, 400};
  const LONG rel[] = {5, -5};
  r.pcl.PenUp(1, move);
  r.pcl.PenDown(2, line);
  // Without points this only switches the plotting mode, which closes the open PE and writes PR;
  // the next pair is then taken as a step.
  r.pcl.PlotRelative(0, nullptr);
  r.pcl.PenDown(1, rel);
  // Raising the pen inside an open PE is written as a pen-up step of (0, 0), so no separate PU
  // follows.
  r.pcl.PenUp(0, nullptr);
  r.pcl.PenUp(0, nullptr);  // already up: nothing
  r.pcl.SelectPen(2);
  // The tracked position adds the relative step to the last absolute point: 90 + 5 = 95 and 400 -
  // 5 = 395.
  EXPECT_EQ(r.pcl.CursorX(), 95);
  EXPECT_EQ(r.pcl.CursorY(), 395);
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  std::vector<std::string> lines;
  for (auto& k : t) lines.push_back(pcl::DumpPcl5Token(k));
  const std::vector<std::string> want = {
      "% 1 B", "HPGL PE <=(100,200) (50,-20) (-60,220);", "HPGL PR;", "HPGL PE (5,-5) <(0,0);", "HPGL SP 2"};
  EXPECT_EQ(lines, want);
}

// A PE instruction's pen flags hold inside it alone: a reader takes the pen as up after it, so
// a curve drawn after a PE whose last point drew needs a PD of its own, or the reader moves
// along it without drawing (a stroked path's curves after its lines were lost on the page).
TEST(Hpgl2, CurvesAfterAPolylineLowerThePenThemselves) {
  const LONG move[] = {100, 200};
  const LONG line[] = {150, 180};
  const LONG curve[] = {160, 190, 170, 200, 180, 210};
  const struct {
    const char* name;
    std::function<void(CPcl5cPrinter&)> run;
    std::vector<std::string> lines;
  } cases[] = {
      {"after drawn points",
       [&](CPcl5cPrinter& p) { p.PenUp(1, move), p.PenDown(1, line), p.PenDown(0, nullptr), p.BezierAbsolute(3, curve); },
       {"% 1 B", "HPGL PE <=(100,200) (50,-20);", "HPGL PD;", "HPGL BZ 160,190,170,200,180,210"}},
      {"after a pen-up move",
       [&](CPcl5cPrinter& p) { p.PlotAbsolute(1, move), p.PenDown(0, nullptr), p.BezierAbsolute(3, curve); },
       {"% 1 B", "HPGL PE <=(100,200);", "HPGL PD;", "HPGL BZ 160,190,170,200,180,210"}},
      {"curve after curve: the PD still holds",
       [&](CPcl5cPrinter& p) {
         // The first curve needs the PD because a PE came before it. The second PenDown must write
         // nothing, since BZ, unlike PE, leaves the pen state standing.
         p.PlotAbsolute(1, move), p.PenDown(0, nullptr), p.BezierAbsolute(3, curve);
         p.PenDown(0, nullptr), p.BezierAbsolute(3, curve);
       },
       {"% 1 B", "HPGL PE <=(100,200);", "HPGL PD;", "HPGL BZ 160,190,170,200,180,210",
        "HPGL BZ 160,190,170,200,180,210"}},
  };
  for (const auto& c : cases) {
    Pcl5Rig r;
    c.run(r.pcl);
    // A closing instruction common to all the cases: anything extra written after the last curve
    // would show up between the BZ and this SP.
    r.pcl.SelectPen(2);
    std::string error;
    auto t = r.Tokens(&error);
    ASSERT_EQ(error, "") << c.name;
    std::vector<std::string> lines;
    for (auto& k : t) lines.push_back(pcl::DumpPcl5Token(k));
    std::vector<std::string> want = c.lines;
    want.push_back("HPGL SP 2");
    EXPECT_EQ(lines, want) << c.name;
  }
}

TEST(Hpgl2, NegativeOrUnknownStartIsAbsolute) {
  Pcl5Rig r;
  const LONG a[] = {10, 10};
  const LONG b[] = {-5, 10};
  r.pcl.SetCursorPosition(0, 0);  // PCL cursor: known, yet the pen is not placed by it
  r.pcl.PlotAbsolute(1, a);       // relative to (0, 0)
  r.pcl.PlotAbsolute(1, b);       // negative: absolute
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  ASSERT_GE(t.size(), 3u);
  const auto& pe = t.back();
  ASSERT_EQ(pe.points.size(), 2u);
  EXPECT_FALSE(pe.points[0].absolute);
  EXPECT_EQ(pe.points[0].x, 10);
  EXPECT_TRUE(pe.points[1].absolute);
  // An absolute point carries the coordinate itself, -5, and not the step of -15 from the point
  // before.
  EXPECT_EQ(pe.points[1].x, -5);
}

TEST(Hpgl2, LongListsFlushInPieces) {
  Pcl5Rig r;
  std::vector<LONG> pts;
  // Each step is (1000, 7). 1000 doubles to 2000 and takes two bytes, 7 takes one, so the list
  // comes to about 1500 bytes of PE data.
  for (LONG i = 0; i < 500; ++i) pts.push_back(i * 1000), pts.push_back(i * 7);
  r.pcl.PenDown(500, pts.data());
  r.pcl.LeaveHpgl2();
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  // Entering HP-GL/2, one PE and leaving it: handing the output over in pieces must not split the
  // instruction or drop a point.
  ASSERT_EQ(t.size(), 3u);
  ASSERT_EQ(t[1].points.size(), 500u);
  int64_t x = 0, y = 0;
  for (size_t i = 0; i < 500; ++i) {
    const auto& p = t[1].points[i];
    // Whether a point is sent absolute or as a step is the encoder's choice, so the check follows
    // the running position and compares where each point lands.
    x = p.absolute ? p.x : x + p.x;
    y = p.absolute ? p.y : y + p.y;
    EXPECT_EQ(x, pts[2 * i]);
    EXPECT_EQ(y, pts[2 * i + 1]);
  }
}

}  // namespace

namespace {

TEST(Hpgl2, HugeRealsStayWhole) {
  // Three reals of 40 digits each: more than the buffer holds at once, read back intact.
  Pcl5Rig r;
  // Enters HP-GL/2 first, so the tokens are the mode switch, SP, SC and the switch back, and the
  // SC is t[2].
  r.pcl.SelectPen(1);
  r.pcl.PutHpgl2ThreeReals(Hpgl2("SC"), 1e39, -1e39, 2.5e38);
  r.pcl.LeaveHpgl2();
  std::string error;
  auto t = r.Tokens(&error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(t.size(), 4u);
  ASSERT_EQ(t[2].params.size(), 3u);
  // Compared as numbers and not as text, so the check holds whatever decimals are written, yet a
  // lost or repeated digit would change the magnitude.
  EXPECT_DOUBLE_EQ(std::stod(t[2].params[0]), 1e39);
  EXPECT_DOUBLE_EQ(std::stod(t[2].params[1]), -1e39);
}

}  // namespace
