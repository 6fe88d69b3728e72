#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Document.h"
#include "HostTestFixture.h"
#include "Install.h"
#include "Print.h"
#include "platform/registry.h"
#include "platform/spooler.h"

namespace qv::host {
namespace {

class PrintTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    log_ = root_ + "/calls.log";
    ::setenv("QV_RECORDING_LOG", log_.c_str(), 1);
    std::string error;
    ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
    options_.printer = u"RX2065";
    options_.driver = QV_RECORDER;
    options_.output = root_ + "/job.out";
    options_.documentDir = QV_SAMPLES_DIR;
  }
  void TearDown() override {
    ::unsetenv("QV_RECORDING_LOG");
    HostTest::TearDown();
  }
  std::vector<std::string> Calls() {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static std::string Name(const std::string& line) { return line.substr(0, line.find(' ')); }
  // True when every part is found in the line, each after the one before.
  static bool HasInOrder(const std::string& line, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const auto& p : parts) {
      at = line.find(p, at);
      if (at == std::string::npos) return false;
      at += p.size();
    }
    return true;
  }

  // Prints a description and returns the logged calls of the named DDI functions, in order.
  std::vector<std::string> PrintAndKeep(const std::string& text, const std::set<std::string>& names) {
    Document doc;
    ParseError perr;
    EXPECT_TRUE(ParseDocument(text, doc, perr)) << perr.Message();
    std::string error;
    EXPECT_TRUE(PrintDocument(doc, options_, error)) << error;
    std::vector<std::string> kept;
    for (const auto& c : Calls())
      if (names.count(Name(c))) kept.push_back(c);
    return kept;
  }

  std::string log_;
  PrintOptions options_;
};

TEST_F(PrintTest, SampleCallsComeInGdiOrder) {
  Document doc;
  ParseError perr;
  ASSERT_TRUE(ParseDocument(SampleDocument(), doc, perr)) << perr.Message();
  std::string error;
  ASSERT_TRUE(PrintDocument(doc, options_, error)) << error;
  const auto calls = Calls();
  std::vector<std::string> frame;
  for (const auto& c : calls) {
    const std::string n = Name(c);
    if (n == "DrvEnableDriver" || n == "DrvEnablePDEV" || n == "DrvCompletePDEV" || n == "DrvEnableSurface" ||
        n == "DrvStartDoc" || n == "DrvStartPage" || n == "DrvSendPage" || n == "DrvEndDoc" || n == "DrvDisableSurface" ||
        n == "DrvDisablePDEV" || n == "DrvDisableDriver" || n == "DrvResetPDEV")
      frame.push_back(n);
  }
  // The second page is letter landscape after A4 portrait: the device is reset between them.
  const std::vector<std::string> expected = {
      "DrvEnableDriver", "DrvEnablePDEV", "DrvCompletePDEV", "DrvEnableSurface", "DrvStartDoc",
      "DrvStartPage", "DrvSendPage",
      "DrvEnablePDEV", "DrvCompletePDEV", "DrvResetPDEV", "DrvEnableSurface", "DrvDisableSurface", "DrvDisablePDEV",
      "DrvStartDoc", "DrvStartPage", "DrvSendPage", "DrvEndDoc",
      "DrvDisableSurface", "DrvDisablePDEV", "DrvDisableDriver"};
  EXPECT_EQ(frame, expected);
  // The prologue's escapes come before DrvStartDoc; every drawing call lies inside a page.
  ASSERT_GE(calls.size(), 6u);
  EXPECT_TRUE(HasInOrder(calls[4], {"DrvEscape ", " esc=8 in=2 "})) << calls[4];   // QUERYESCSUPPORT for 19
  EXPECT_TRUE(HasInOrder(calls[5], {"DrvEscape ", " esc=19 in=7 "})) << calls[5];  // PASSTHROUGH with its 7 bytes
  bool inPage = false;
  std::set<std::string> drawn;
  for (const auto& c : calls) {
    const std::string n = Name(c);
    if (n == "DrvStartPage") inPage = true;
    else if (n == "DrvSendPage") inPage = false;
    else if (n == "DrvTextOut" || n == "DrvLineTo" || n == "DrvStrokePath" || n == "DrvFillPath" ||
             n == "DrvStrokeAndFillPath" || n == "DrvBitBlt" || n == "DrvStretchBlt" || n == "DrvStretchBltROP" ||
             n == "DrvCopyBits" || n == "DrvPaint" || n == "DrvQueryDeviceSupport") {
      EXPECT_TRUE(inPage) << c;
      drawn.insert(n);
    }
  }
  EXPECT_EQ(drawn.size(), 11u);
  // The recorder writes nothing: the job is empty, but whole.
  EXPECT_TRUE(std::filesystem::exists(options_.output));
}

TEST_F(PrintTest, ComplexClipPathAndImageArguments) {
  const auto drawing = PrintAndKeep("page A4\n"
                                    "clip rect 10 10 20 20 30 30 40 40\n"
                                    "brush solid #FF0000\n"
                                    "paint\n"
                                    "clip none\n"
                                    "pen 3 #0000FF\n"
                                    "bezier 10 10 11 11 12 12 13 10\n"
                                    "image mono1.png 5 6\n"
                                    "text 100 200 \"Abc\" advances 30 40 50\n",
                                    {"DrvPaint", "DrvStrokePath", "DrvCopyBits", "DrvTextOut"});
  struct Case {
    std::vector<std::string> parts;  // found in this order in the call's line
    const char* why;
  };
  const Case expected[] = {
      {{"DrvPaint ", " clip=3:(10,10,40,40)[(10,10,20,20)(30,30,40,40)]"}, "two clip rectangles, bounds round both"},
      // Pixel n is n * 16; one whole subpath (BEGIN|END|RESETSTYLE|BEZIERS = 0x17) of a start point
      // and one Bezier; no clip is DC_TRIVIAL (0). #0000FF is the COLORREF 0xFF0000.
      {{"DrvStrokePath ", " path=", "[{0x17 160,160 176,176 192,192 208,160}]", " clip=0:", " brush=solid:0xFF0000"},
       "pen colour and the Bezier in 28.4"},
      {{"DrvCopyBits ", " src=type0:fmt1:", " clip=0:", " xlate=", "[0x0,0xFFFFFF]"},
       "1 bpp: black and white as COLORREFs"},
      {{"DrvTextOut ", " glyphs=3 ", " pos=[", "@(100,200)", "@(130,200)", "@(170,200)]", " clip=0:"},
       "glyph origins on the baseline, 30 and then 40 pixels apart as the advances say"},
  };
  ASSERT_EQ(drawing.size(), std::size(expected));
  for (std::size_t i = 0; i < drawing.size(); ++i)
    EXPECT_TRUE(HasInOrder(drawing[i], expected[i].parts)) << expected[i].why << "\n" << drawing[i];
}

// GDI realises a DC's font once: every line drawn in one logical font reaches the driver as
// the same font object, on later pages too, and another size, weight or face is another one.
// (A font object per call had the driver record and set up a font for every line.)
TEST_F(PrintTest, OneLogicalFontIsOneFontObjectForTheJob) {
  const auto drawing = PrintAndKeep("page A4\n"
                                    "font \"DejaVu Sans\" 40 #000000\n"
                                    "text 100 200 \"one\"\n"
                                    "text 100 300 \"two\"\n"
                                    "font \"DejaVu Sans\" 40 700 #000000\n"
                                    "text 100 400 \"bold\"\n"
                                    "font \"DejaVu Sans\" 41 #000000\n"
                                    "text 100 500 \"larger\"\n"
                                    "page A4\n"
                                    "font \"DejaVu Sans\" 40 #FF0000\n"
                                    "text 100 200 \"three\"\n",
                                    {"DrvTextOut"});
  ASSERT_EQ(drawing.size(), 5u);
  auto uniq = [](const std::string& line) {
    const auto at = line.find(" uniq=");
    return at == std::string::npos ? std::string() : line.substr(at + 6, line.find(' ', at + 6) - at - 6);
  };
  struct Case {
    std::size_t a, b;
    bool same;
    const char* why;
  };
  const Case cases[] = {
      {0, 1, true, "two lines in one font"},
      {0, 4, true, "the same font on the next page, in another colour"},
      {0, 2, false, "bold is another font"},
      {0, 3, false, "another size is another font"},
      {2, 3, false, "bold and the larger size"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(uniq(drawing[c.a]).empty()) << drawing[c.a];
    EXPECT_EQ(uniq(drawing[c.a]) == uniq(drawing[c.b]), c.same) << c.why << "\n" << drawing[c.a] << "\n" << drawing[c.b];
  }
}

// The calls the drawing families of the description format make, with the arguments that
// tell them apart.
TEST_F(PrintTest, DrawingFamiliesReachTheDriver) {
  const auto drawing = PrintAndKeep("page A4\n"
                                    "image rgb24.png 100 10 68 26\n"            // mirrored in x
                                    "image rgb24.png 0 50 32 34 rop 0x8888\n"   // mirrored in y, with a rop
                                    "image rgb24.png 90 60 10 40 rop 0x0000\n"  // a rop without the source
                                    "image pal4.png 5 6\n"
                                    "brush hatch cross #FF0000\n"
                                    "fillrect 0 0 10 10 rop 0x5A5A\n"
                                    "fillrect 0 0 10 10 rop 0x5555\n"
                                    "image pal8.png 0 0 16 16 rop 0xB8B8\n"
                                    "beginpath\nmoveto 0 0\nlineto 40 0\nlineto 0 40\nclose\nendpath\n"
                                    "clip path\n"
                                    "paint\n"
                                    "clip none\n"
                                    "pen 4 dash flatcap #000000\n"
                                    "line 0 0 100 0\n"
                                    "pen 1 user=5,3 #000000\n"
                                    "line 0 0 100 0\n"
                                    "jpeg photo.jpg 0 0 64 32\n",
                                    {"DrvStretchBlt", "DrvStretchBltROP", "DrvCopyBits", "DrvBitBlt", "DrvPaint",
                                     "DrvStrokePath", "DrvQueryDeviceSupport"});
  struct Case {
    std::vector<std::string> parts;
    const char* why;
  };
  const Case expected[] = {
      {{"DrvStretchBlt ", " src=type0:fmt5:32x16", " dstrect=(100,10,68,26)", " srcrect=(0,0,32,16)"},
       "a mirrored image keeps its unordered destination"},
      {{"DrvStretchBltROP ", " dstrect=(0,50,32,34)", " rop4=0x8888"}, "mirrored in y, with its raster operation"},
      {{"DrvBitBlt ", " src=null", " dst=(10,40,90,60)", " brush=null", " rop4=0x0"},
       "BLACKNESS reads no picture: a blit without a source over the ordered destination"},
      {{"DrvCopyBits ", " src=type0:fmt2:16x16", " xlate="}, "4 bpp stays 4 bpp (BMF_4BPP)"},
      {{"DrvBitBlt ", " src=null", " brush=", " rop4=0x5A5A"}, "PATINVERT with the brush"},
      {{"DrvBitBlt ", " src=null", " brush=null", " rop4=0x5555"}, "DSTINVERT needs no brush"},
      {{"DrvBitBlt ", " src=type0:fmt3:16x16", " brush=realized", " rop4=0xB8B8"}, "source and pattern: the brush goes along"},
      // The triangle's region: many rows of rectangles, not its bounding box.
      {{"DrvPaint ", " clip=3:(0,0,39,39)[(0,0,39,1)(0,1,38,2)(0,2,37,3)"}, "a clip path is its region"},
      {{"DrvStrokePath ", " line=0x9:", ":cap2:w4.000000:styles2"}, "a wide dash: geometric, styled, flat caps"},
      {{"DrvStrokePath ", " line=0x8:", ":w1:styles2"}, "a user style: cosmetic, two lengths"},
      {{"DrvQueryDeviceSupport "}, "the driver is asked about the JPEG first"},
      {{"DrvStretchBlt ", " src=type0:fmt5:32x16", " dstrect=(0,0,64,32)"}, "declined: drawn decoded, 24 bpp"},
  };
  ASSERT_EQ(drawing.size(), std::size(expected));
  for (std::size_t i = 0; i < drawing.size(); ++i)
    EXPECT_TRUE(HasInOrder(drawing[i], expected[i].parts)) << expected[i].why << "\n" << drawing[i];
}

// The style arrays GDI hands a driver for each pen style. A cosmetic pen's are style units, the
// pattern a screen draws at three pixels a unit (dash 18, 6; dot 3, 3; dash-dot 9, 6, 3, 6;
// dash-dot-dot 9, 3, 3, 3, 3, 3); a geometric pen's are lengths in units of its width.
TEST_F(PrintTest, StyledPensReachTheDriverWithGdisStyleArrays) {
  struct Case {
    const char* pen;
    const char* line;
  };
  const Case cases[] = {
      {"pen 1 dash #000000", " line=0x8:join0:cap0:w1:styles2(6,2) "},
      {"pen 0 dot #000000", " line=0x8:join0:cap0:w1:styles2(1,1) "},
      {"pen 1 dashdot #000000", " line=0x8:join0:cap0:w1:styles4(3,2,1,2) "},
      {"pen 1 dashdotdot #000000", " line=0x8:join0:cap0:w1:styles6(3,1,1,1,1,1) "},
      {"pen 1 user=5,3 #000000", " line=0x8:join0:cap0:w1:styles2(5,3) "},
      {"pen 1 alternate #000000", " line=0x2:join0:cap0:w1:styles0 "},
      {"pen 4 dash flatcap #000000", ":cap2:w4.000000:styles2(12,4) "},
      {"pen 5 dashdot flatcap #000000", ":cap2:w5.000000:styles4(15,5,5,5) "},
      {"pen 3 dashdotdot flatcap #000000", ":cap2:w3.000000:styles6(9,3,3,3,3,3) "},
      {"pen 2 dot flatcap #000000", ":cap2:w2.000000:styles2(2,2) "},
  };
  std::string doc = "page A4\n";
  for (const Case& c : cases) doc += std::string(c.pen) + "\nline 0 0 100 0\n";
  const auto drawing = PrintAndKeep(doc, {"DrvStrokePath"});
  ASSERT_EQ(drawing.size(), std::size(cases));
  for (std::size_t i = 0; i < drawing.size(); ++i) EXPECT_NE(drawing[i].find(cases[i].line), std::string::npos) << cases[i].pen << "\n" << drawing[i];
}

// The document's places are places on the paper; the device's pixel 0,0 is its printable area's
// corner, the physical offset into the paper (the recorder's 100 across, 50 down): the host
// draws as an application does, every place moved by that offset, clips included. A call that
// reaches past the surface (the printable area, 5100 x 6600 here) gets the surface as its clip,
// as GDI hands it; one inside it a trivial clip.
TEST_F(PrintTest, PlacesOnThePaperAreMovedToThePrintableCorner) {
  ::setenv("QV_RECORDING_OFFSET", "100,50", 1);
  const auto drawing = PrintAndKeep("page A4\n"
                                    "pen 1 #000000\n"
                                    "line 300 400 500 400\n"
                                    "brush solid #FF0000\n"
                                    "fillrect 200 200 300 300\n"
                                    "fillrect 50 60 200 200\n"
                                    "fillrect 5000 6000 5300 6700\n"
                                    "clip rect 200 200 300 300\n"
                                    "paint\n",
                                    {"DrvLineTo", "DrvBitBlt", "DrvPaint"});
  ::unsetenv("QV_RECORDING_OFFSET");
  struct Case {
    std::vector<std::string> parts;
    const char* why;
  };
  const Case expected[] = {
      {{"DrvLineTo ", " clip=0:", " from=(200,350)", "to=(400,350)"}, "a line inside the printable area"},
      {{"DrvBitBlt ", " clip=0:(0,0,5100,6600)", " dst=(100,150,200,250)"}, "a rectangle inside it: a trivial clip"},
      {{"DrvBitBlt ", " clip=1:(0,0,5100,6600)", " dst=(-50,10,100,150)"}, "one past its left edge: clipped to it"},
      {{"DrvBitBlt ", " clip=1:(0,0,5100,6600)", " dst=(4900,5950,5200,6650)"}, "past its right and bottom edges"},
      {{"DrvPaint ", " clip=1:(100,150,200,250)"}, "the clip rectangle moved with the page"},
  };
  ASSERT_EQ(drawing.size(), std::size(expected));
  for (std::size_t i = 0; i < drawing.size(); ++i)
    EXPECT_TRUE(HasInOrder(drawing[i], expected[i].parts)) << expected[i].why << "\n" << drawing[i];
}

// A driver that declines the combined stroke and fill gets the fill and then the stroke of the
// same path, as GDI falls back; a driver that takes it gets one call.
TEST_F(PrintTest, DeclinedStrokeAndFillIsFilledThenStroked) {
  const std::string doc = "page A4\nbrush solid #00FF00\npen 3 #0000FF\nrectangle 10 10 90 60\n";
  const std::set<std::string> names = {"DrvStrokeAndFillPath", "DrvFillPath", "DrvStrokePath"};
  auto kept = PrintAndKeep(doc, names);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Name(kept[0]), "DrvStrokeAndFillPath");
  ::setenv("QV_RECORDING_DECLINE", "DrvStrokeAndFillPath", 1);
  std::filesystem::remove(log_);
  kept = PrintAndKeep(doc, names);
  ::unsetenv("QV_RECORDING_DECLINE");
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(Name(kept[0]), "DrvStrokeAndFillPath");
  EXPECT_TRUE(HasInOrder(kept[1], {"DrvFillPath ", " brush=solid:"})) << kept[1];
  EXPECT_TRUE(HasInOrder(kept[2], {"DrvStrokePath ", " brush=solid:", ":w3"})) << kept[2];
}

// StrokeAndFillPath closes the path's open figures before the driver gets them, as GDI does: the
// closing side of an open figure is stroked; a stroked path keeps its figures as they are.
TEST_F(PrintTest, StrokeAndFillHandsTheDriverClosedFigures) {
  const std::string figure = "beginpath\nmoveto 10 10\nlineto 50 80\nlineto 90 10\nendpath\n";
  const std::set<std::string> names = {"DrvStrokeAndFillPath", "DrvStrokePath"};
  const auto kept = PrintAndKeep("page A4\nbrush solid #00FF00\npen 3 #0000FF\n" + figure + "strokefill\n" + figure +
                                     "stroke\n",
                                 names);
  ASSERT_EQ(kept.size(), 2u);
  // Whether a record of the path is marked PD_CLOSEFIGURE (0x8).
  const auto closes = [](const std::string& call) {
    for (std::size_t at = call.find("{0x"); at != std::string::npos; at = call.find("{0x", at + 1)) {
      if (std::stoul(call.substr(at + 3), nullptr, 16) & 0x8) return true;
    }
    return false;
  };
  EXPECT_TRUE(closes(kept[0])) << kept[0];
  EXPECT_FALSE(closes(kept[1])) << kept[1];
}

// A page whose paper or orientation differs from the page before resets the device with a
// DEVMODE of its own (DrvEnablePDEV, DrvResetPDEV from the old device to the new, the old one
// given back) and starts the document again on the new device; a page like the one before
// keeps the device.
TEST_F(PrintTest, PagesOnOtherPaperResetTheDevice) {
  struct Case {
    const char* pages;
    std::vector<std::string> expected;  // EnablePDEV paper:orientation, R for a reset, D for a DrvStartDoc
    const char* why;
  };
  const Case cases[] = {
      {"page A4\npage A4\n", {"9:1", "D"}, "same paper: one device"},
      {"page A4\npage A4 landscape\n", {"9:1", "D", "9:2", "R", "D"}, "turned"},
      {"page A4\npage letter\npage letter\npage A4\n", {"9:1", "D", "1:1", "R", "D", "9:1", "R", "D"},
       "each change of paper, and back"},
      {"page 1000 1500\npage 1000 1600\n", {"256:1", "D", "256:1", "R", "D"}, "user sizes told apart by their sides"},
      {"page 1000 1500\npage 1500 1000 landscape\n", {"256:1", "D", "256:2", "R", "D"},
       "a user size given landscape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(log_);
    const auto calls = PrintAndKeep(c.pages, {"DrvEnablePDEV", "DrvResetPDEV", "DrvStartDoc"});
    std::vector<std::string> seen;
    for (const auto& line : calls) {
      const std::string n = Name(line);
      if (n == "DrvResetPDEV") {
        seen.push_back("R");
      } else if (n == "DrvStartDoc") {
        seen.push_back("D");
      } else {
        const auto paper = line.find(" paper="), orientation = line.find(" orientation=");
        ASSERT_NE(paper, std::string::npos) << line;
        ASSERT_NE(orientation, std::string::npos) << line;
        seen.push_back(line.substr(paper + 7, line.find(' ', paper + 1) - paper - 7) + ":" + line.substr(orientation + 13));
      }
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// A page of a size the user stored in the driver is asked for as that paper (296 + k), as an
// application offering the printer's forms asks for it; other sizes stay user sizes (256).
TEST_F(PrintTest, StoredSizesAreAskedForByTheirNumbers) {
  // Two stored sizes: DL in tenths of a millimetre, No. 10 (4.12 x 9.50 in) in thousandths of
  // an inch, which the driver gives as 104.6 x 241.3 mm.
  struct Record {
    char name[32];
    DWORD width, length, unit, more;
  };
  static_assert(sizeof(Record) == 48);
  // The printer's configuration library answers for its papers.
  for (const auto& e : std::filesystem::directory_iterator(builtDriverDir_)) {
    if (e.path().extension() == ".so") {
      std::filesystem::copy_file(e.path(), root_ + "/driver/" + e.path().filename().string(),
                                 std::filesystem::copy_options::skip_existing);
    }
  }
  Record records[2] = {{"DL", 1100, 2200, 2, 0}, {"No10", 4120, 9500, 0, 0}};
  DWORD count = 2;
  HANDLE h = nullptr;
  std::u16string name = options_.printer;
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  std::u16string countName = u"JwCPSCount", dataName = u"JwCPSData";
  EXPECT_EQ(SetPrinterDataW(h, countName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&count), sizeof count), 0u);
  EXPECT_EQ(SetPrinterDataW(h, dataName.data(), REG_BINARY, reinterpret_cast<LPBYTE>(records), sizeof records), 0u);
  ClosePrinter(h);
  const auto calls = PrintAndKeep("page 1100 2200 landscape\npage 1046 2413\npage 1100 2201\n", {"DrvEnablePDEV"});
  std::vector<std::string> papers;
  for (const auto& line : calls) {
    const auto paper = line.find(" paper=");
    ASSERT_NE(paper, std::string::npos) << line;
    papers.push_back(line.substr(paper + 7, line.find(' ', paper + 1) - paper - 7));
  }
  EXPECT_EQ(papers, (std::vector<std::string>{"296", "297", "256"}));
}

TEST_F(PrintTest, UndecodableJpegIsLeftOutAndSaidSo) {
  const std::string bad = root_ + "/garbage.jpg";
  {
    std::ofstream out(bad, std::ios::binary);
    out << "\xFF\xD8 this is no JPEG";
  }
  Document doc;
  ParseError perr;
  ASSERT_TRUE(ParseDocument("page A4\njpeg " + bad + " 0 0 10 10\n", doc, perr)) << perr.Message();
  options_.source = "doc.qvd";
  std::string error;
  ::testing::internal::CaptureStderr();
  const bool ok = PrintDocument(doc, options_, error);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok) << error;
  EXPECT_NE(said.find("qvprint: doc.qvd: line 2: " + bad + " is not JPEG data that can be drawn"), std::string::npos)
      << said;
  for (const auto& c : Calls()) EXPECT_NE(Name(c), "DrvStretchBlt") << c;
}

TEST_F(PrintTest, MissingImageLeavesNoOutputFile) {
  Document doc;
  ParseError perr;
  ASSERT_TRUE(ParseDocument("page A4\nimage nothing-here.png 0 0\n", doc, perr));
  std::string error;
  EXPECT_FALSE(PrintDocument(doc, options_, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(options_.output));
}

// A job to a port it cannot go to (a socket port without a number, kept from before such ports
// were refused) fails naming the port and what is wrong with it.
TEST_F(PrintTest, AJobToAPortItCannotUseNamesThePortAndItsFault) {
  const std::u16string port = u"socket://127.0.0.1:";
  HKEY ports = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports", 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &ports, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(ports, port.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(u""), 2), ERROR_SUCCESS);
  RegCloseKey(ports);
  std::string error;
  ASSERT_TRUE(SelectPort(options_.printer, "socket://127.0.0.1:", error)) << error;
  Document doc;
  ParseError perr;
  ASSERT_TRUE(ParseDocument("page A4\nline 0 0 10 10\n", doc, perr)) << perr.Message();
  options_.toPort = true;
  options_.output.clear();
  EXPECT_FALSE(PrintDocument(doc, options_, error));
  EXPECT_EQ(error, "StartDocPrinter failed: the printer's port \"socket://127.0.0.1:\": it has no port number "
                   "(socket://HOST:PORT)");
}

}  // namespace
}  // namespace qv::host
