// The colour PCL5 output object's document and page flow, read back with the test reader.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pcl5_module_fixture.h"

namespace {

using qv::pdl::test::Pcl5ObjectFixture;
using Pcl5cFlow = Pcl5ObjectFixture<CPdlPcl5C>;

// The first page of a job at 600 dpi on A4 (printable 4960 x 7014 dots): the set-up in the
// order the printer must see them (raster resolution, unit and presentation first, the BRAXOL page
// block before the held ESC&l group, the staple fragment, print direction, frame and the
// HP-GL/2 context), then the form feed and the BRAXOL page reset of an older model.
const char* const kFirstPage =
    "E\n"
    "text \"!R!SIR0;EXIT;\"\n"
    "*t 600 R\n"
    "&u 600 D\n"
    "*r 0 F\n"
    "text \"!R!PSRC100;SPSZ19;EXIT;\"\n"
    "&l 1 X\n"
    "&l 101 A\n"  // the fixture's paper is a custom size
    "&l 0 O\n"
    "&l -180 U\n"  // the logical page, a quarter inch in, moved onto the printable area's corner
    "&l 0 Z\n"     // (the fixture's printable area is the whole paper)
    "text \"!R!STM0;EXIT;\"\n"
    "&a 0 P\n"
    "*p 0 X\n"
    "*p 0 Y\n"
    "*p 0 R\n"
    "*c 0 T\n"
    "*c 5952 X\n"   // 4960 dots x 720 / 600
    "*c 8416 Y\n"   // 7014 x 1.2, truncated
    "% 1 B\n"
    "HPGL IN;\n"
    "HPGL SP 1\n"
    "HPGL SC 0,1.693333,0,-1.693333,2\n"  // 1016 / 600
    "HPGL IR 0,100,0,100;\n"
    "% 1 A\n"
    "FF\n"
    "text \"!R!RPG;EXIT;\"\n";

TEST_F(Pcl5cFlow, DocumentWithoutPagesWritesNothing) {
  Print(0);
  EXPECT_EQ(Out(), "");
}

TEST_F(Pcl5cFlow, BlankPageGivesTheSetUpSequence) {
  Print(1);
  EXPECT_EQ(Dump(), kFirstPage);
  const std::string out = Out();
  // The PJL header before the reset, the trailer after the page, framed by two UELs.
  EXPECT_LT(out.find("@PJL ENTER LANGUAGE=PCL"), out.find("\033E"));
  EXPECT_LT(out.find("\f"), out.find("@PJL EOJ"));
  EXPECT_EQ(Count(out, "\033%-12345X"), 3);
  EXPECT_EQ(pdl.PageNumber(), 2u);
  EXPECT_EQ(pdl.StateWord() & PCL5_STATE_PREAMBLE_PENDING, 0u);
}

TEST_F(Pcl5cFlow, UnchangedPageGetsNoSetUp) {
  Print(2);
  const std::string dump = Dump();
  // The second page is nothing but its form feed.
  const size_t first = dump.find("FF\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(dump.substr(first), "FF\nFF\ntext \"!R!RPG;EXIT;\"\n");
}

TEST_F(Pcl5cFlow, MediaChangeAloneSendsThePageCommandsOnce) {
  Main().scaleInfo = 0x80000000u;  // the paper is the DEVMODE's
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  const struct {
    short media;
    short paper;
    bool frame;       // picture frame and HP-GL/2 context
    bool commands;    // page block and staple fragment
  } pages[] = {{1, 9, true, true},    // first page
               {2, 9, false, true},   // media changed: commands, no frame
               {2, 9, false, false},  // the memo holds the new media: nothing
               {1, 9, false, true},   // back to the first media: commands again
               {1, 11, true, true},   // the paper changed: frame
               {1, 11, false, false}};
  for (const auto& p : pages) {
    Dm().dmMediaType = p.media;
    Dm().dmPaperSize = p.paper;
    const size_t before = job.output().size();
    pdl.EmitStartPage(1, 1, 0);
    pdl.EmitEndPage(1, 0);
    const std::string page = Out().substr(before);
    SCOPED_TRACE(std::to_string(p.media) + "/" + std::to_string(p.paper) + "\n" + DumpOf("\033E" + page));
    EXPECT_EQ(page.find("\033*c0t") != std::string::npos, p.frame);
    // The PCL commands of the set-up are cached and repeat only after the IN of a frame; the
    // BRAXOL blocks go out every time.
    EXPECT_EQ(page.find("PSRC") != std::string::npos, p.commands);
    EXPECT_EQ(page.find("STM0;") != std::string::npos, p.commands);
  }
  pdl.EmitEndDoc(1);
}

TEST_F(Pcl5cFlow, ResolutionsAndScale) {
  const struct {
    short quality;
    const char* raster;
    const char* scale;
    const char* frameWidth;
  } cases[] = {{600, "*t 600 R", "HPGL SC 0,1.693333,0,-1.693333,2", "*c 5952 X"},
               {300, "*t 300 R", "HPGL SC 0,3.386667,0,-3.386667,2", "*c 11904 X"},
               {1200, "*t 1200 R", "HPGL SC 0,0.846667,0,-0.846667,2", "*c 2976 X"},
               // Resolution and unit fall back to 600; scale and frame keep 400.
               {400, "*t 600 R", "HPGL SC 0,2.540000,0,-2.540000,2", "*c 8928 X"}};
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    Dm().dmPrintQuality = c.quality;
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    object.EmitStartPage(1, 1, 0);
    object.EmitEndPage(1, 0);
    object.EmitEndDoc(1);
    const std::string dump = DumpOf(std::string(j.output().begin(), j.output().end()));
    EXPECT_NE(dump.find(std::string(c.raster) + "\n"), std::string::npos) << c.quality << dump;
    EXPECT_NE(dump.find(std::string(c.scale) + "\n"), std::string::npos) << c.quality << dump;
    EXPECT_NE(dump.find(std::string(c.frameWidth) + "\n"), std::string::npos) << c.quality << dump;
  }
}

TEST_F(Pcl5cFlow, OutputSizeBeyondTheModelsSizesIsTheCustomCode) {
  Main().scaleInfo = (50u << 7) | (50u << 19);  // scaled to 50 %, not unscaled
  Main().printSizeIndex = 40;                   // the model has no such size
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  EXPECT_EQ(pdl.Printer()->PageSetupMemo()[0], 296);
  Main().scaleInfo = 0x80000000u;  // unscaled: the DEVMODE's paper
  Dm().dmPaperSize = 9;
  pdl.EmitEndPage(1, 0);
  pdl.EmitStartPage(1, 2, 0);
  EXPECT_EQ(pdl.Printer()->PageSetupMemo()[0], 9);
}

TEST_F(Pcl5cFlow, ColourPagesCountedPerCopy) {
  const struct {
    short copies;
    BYTE r, g, b;  // the second page's colour
    const char* total;
  } cases[] = {{1, 255, 0, 0, "!R! CMNT Color=1, Mono=1; EXIT;"},
               {2, 255, 0, 0, "!R! CMNT Color=2, Mono=2; EXIT;"},
               // A grey is not a colour.
               {1, 128, 128, 128, "!R! CMNT Color=0, Mono=2; EXIT;"}};
  for (const auto& c : cases) {
    Model({{"COLOR_PAGE_COUNTER", 1}});
    Main().copies = c.copies;
    qv::pdl::test::PdlJob j(&pd);
    j.SetRender(&render);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    ASSERT_TRUE(object.CountsColor());
    object.EmitStartPage(1, 1, 0);
    object.EmitEndPage(1, 0);
    object.EmitStartPage(1, 2, 0);
    object.MarkColorUsed(c.r, c.g, c.b);
    object.EmitEndPage(1, 0);
    object.EmitEndDoc(1);
    const std::string out(j.output().begin(), j.output().end());
    EXPECT_NE(out.find(c.total), std::string::npos) << out;
    EXPECT_NE(out.find("!R! CMNT PaperSize=A4; EXIT;"), std::string::npos);
    const bool colour = c.r != c.g;
    EXPECT_EQ(out.find("!R! CMNT Page=1,") != std::string::npos, colour) << out;
    // The total follows the last form feed, before the job end.
    EXPECT_LT(out.rfind('\f'), out.find("Color="));
    EXPECT_LT(out.find("Color="), out.find("@PJL EOJ"));
  }
}

TEST_F(Pcl5cFlow, CountingForbiddenByTheModel) {
  Model({{"COLOR_PAGE_COUNTER", 1}, {"RemoveBraxol", 1}});
  Block().lockFlags |= 1u << 6;
  Print(1);
  EXPECT_FALSE(pdl.CountsColor());
  EXPECT_EQ(Out().find("CMNT"), std::string::npos);
}

TEST_F(Pcl5cFlow, OpenSheetEndsAtTheDocumentEnd) {
  // Three N-up cells, none completing its sheet: one set-up, one form feed at the end.
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  *job.GetJobOptions() = 0x10;
  for (int i = 0; i < 3; ++i) {
    pdl.EmitStartPage(1, i + 1, 0);
    pdl.EmitEndPage(1, 0);
    EXPECT_TRUE(pdl.SheetOpen());
  }
  pdl.EmitEndDoc(1);
  const std::string out = Out();
  EXPECT_EQ(Count(out, "\f"), 1);
  EXPECT_EQ(Count(out, "\033*c0t"), 1);
  EXPECT_LT(out.find('\f'), out.find("@PJL EOJ"));
  EXPECT_EQ(pdl.PageNumber(), 1u);  // the document end does not count the sheet
}

TEST_F(Pcl5cFlow, EndPageInPhaseZeroDoesNothing) {
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  const size_t before = job.output().size();
  pdl.EmitEndPage(0, 0);
  EXPECT_EQ(job.output().size(), before);
  EXPECT_FALSE(pdl.SheetOpen());
}

TEST_F(Pcl5cFlow, ReplayedPageClosesHpgl2BeforeItsFormFeed) {
  const struct {
    DWORD keepOpen;
    bool closed;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    Block().pdlFlags = c.keepOpen;
    qv::pdl::test::PdlJob j(&pd);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    object.EmitStartPage(1, 1, 0);
    ASSERT_TRUE(object.Printer()->InHpgl2());
    *j.GetJobOptions() = 0x10;  // the sheet stays open: only the replay handling runs
    object.EmitEndPage(1, 1);
    EXPECT_EQ(object.Printer()->InHpgl2(), !c.closed) << c.keepOpen;
  }
}

TEST_F(Pcl5cFlow, MonochromeSettingsGiveTheAnchorCorner) {
  const struct {
    WORD colorMode, colorModeFlags;
    DWORD setupOptions;
    BYTE mode;
  } cases[] = {{1, 0, 0, 2}, {2, 0, 0, 1}, {3, 1u << 6, 0, 1}, {3, 0, 0, 2}, {1, 0, 1u << 10, 1}};
  for (const auto& c : cases) {
    Main().colorMode = c.colorMode;
    Main().colorModeFlags = c.colorModeFlags;
    Block().installedOptions = c.setupOptions;
    qv::pdl::test::PdlJob j(&pd);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    object.EmitStartDoc(1);
    EXPECT_EQ(object.ColorMode(), c.mode) << c.colorMode;
    object.EmitStartPage(1, 1, 0);
    object.EmitEndPage(1, 0);
    const std::string out(j.output().begin(), j.output().end());
    EXPECT_EQ(out.find("AC0,0") != std::string::npos, c.mode == 1) << c.colorMode;
  }
}

TEST_F(Pcl5cFlow, PassThroughOnlyForBraxolCommands) {
  const struct {
    DWORD flags;
    std::string data;
    std::string written;
  } cases[] = {{ESCAPE_FLAG_FIRST, std::string("\x0d\x00", 2) + "!R!RES;EXIT;", "!R!RES;EXIT;"},
               {0, "!R!RES;EXIT;", "!R!RES;EXIT;"},
               {0, std::string("ab\0!R!", 6), std::string("ab\0!R!", 6)},
               {0, "\033*p100X", ""},
               {ESCAPE_FLAG_FIRST, std::string("\x02\x00", 2) + "!R", ""}};
  for (const auto& c : cases) {
    qv::pdl::test::PdlJob j(&pd);
    CPdlPcl5C object;
    object.SetPrintJob(&j);
    std::vector<BYTE> record(sizeof(DRAW_PASSTHROUGH) + c.data.size());
    auto* p = reinterpret_cast<DRAW_PASSTHROUGH*>(record.data());
    p->dwFlags = c.flags;
    p->cbChunk = static_cast<DWORD>(c.data.size());
    std::memcpy(record.data() + sizeof(DRAW_PASSTHROUGH), c.data.data(), c.data.size());
    EXPECT_EQ(object.EmitPassThrough(1, p), 0);
    EXPECT_EQ(std::string(j.output().begin(), j.output().end()), c.written);
  }
}

TEST_F(Pcl5cFlow, FreshObject) {
  CPdlPcl5C object;
  EXPECT_FALSE(object.IsColorPage());
  EXPECT_EQ(object.GetLanguageCode(), 1);
  EXPECT_EQ(object.ColorMode(), 2);
  EXPECT_FALSE(object.Capability22());
  EXPECT_TRUE(object.CanDrawPageFrame());
  EXPECT_TRUE(object.SecurityWatermarkPageEvent(0, 0, 0, 0, 0, 1, 1, nullptr));
  EXPECT_TRUE(object.WatermarkPageEvent(0, 0, 0, 0, 0, 1, 1, nullptr));
  object.SetIndex(3);
  EXPECT_EQ(object.GetIndex(), 3);
  object.EmitStartDoc(1);
  EXPECT_EQ(object.NextPatternId(), 101);
}

TEST_F(Pcl5cFlow, BrightnessAndContrastReadAtEveryPageStart) {
  Main().grayscaleAdjust1 = 10;
  Main().grayscaleAdjust2 = -5;
  pdl.SetPrintJob(&job);
  pdl.EmitStartDoc(1);
  pdl.EmitStartPage(1, 1, 0);
  EXPECT_EQ(pdl.Brightness(), 10);
  EXPECT_EQ(pdl.Contrast(), -5);
  pdl.EmitEndPage(1, 0);
  Main().grayscaleAdjust1 = -20;
  pdl.EmitStartPage(1, 2, 0);
  EXPECT_EQ(pdl.Brightness(), -20);
}

TEST_F(Pcl5cFlow, PrintableSizeInDecipoints) {
  const struct {
    LONG pixels;
    WORD dpi;
    WORD decipoints;
  } cases[] = {{4960, 600, 5952}, {4963, 600, 5955}, {2480, 300, 5952}, {0, 600, 0}, {4960, 0, 0}};
  for (const auto& c : cases) {
    pd.printableX = c.pixels;
    EXPECT_EQ(pdl.GetPaperWidthDecipoints(&job, c.dpi), c.decipoints) << c.pixels << " at " << c.dpi;
  }
  EXPECT_EQ(pdl.GetPaperWidthDecipoints(nullptr, 600), 0);
}

}  // namespace

// Every custom size is the one paper code 296: a page of another custom size still needs its
// paper selection and its picture frame, and a page of the same size needs neither. The sizes
// are sheets at 600 dpi (DL, C5, No. 10 envelopes and A4); the frame is the whole sheet, its
// printable area a sixth of an inch less each way.
TEST_F(Pcl5cFlow, PaperSelectionExactlyWhereThePageSizeChanges) {
  struct Page {
    short paper;
    LONG cx, cy;
  };
  constexpr Page kDl{296, 2598, 5196}, kC5{296, 3826, 5409}, kNo10{296, 2475, 5700}, kA4{9, 4960, 7014};
  const struct {
    const char* name;
    std::vector<Page> pages;
  } sequences[] = {{"custom to other customs", {kDl, kC5, kNo10}},
                   {"custom to the same custom", {kDl, kDl, kDl}},
                   {"standard, custom, standard", {kA4, kDl, kA4}},
                   {"standard kept", {kA4, kA4}}};
  for (const bool mono : {false, true}) {
    for (const auto& s : sequences) {
      std::unique_ptr<CPdlPcl5C> object = mono ? std::make_unique<CPdlPcl5e>() : std::make_unique<CPdlPcl5C>();
      qv::pdl::test::PdlJob j(&pd);
      Main().scaleInfo = 0x80000000u;  // the paper is the DEVMODE's
      object->SetPrintJob(&j);
      object->EmitStartDoc(1);
      for (size_t i = 0; i < s.pages.size(); ++i) {
        const Page& p = s.pages[i];
        Dm().dmPaperSize = p.paper;
        pd.paperX = p.cx;
        pd.paperY = p.cy;
        pd.printableX = p.cx - 200;
        pd.printableY = p.cy - 200;
        const size_t before = j.output().size();
        object->EmitStartPage(1, static_cast<int>(i + 1), 0);
        object->EmitEndPage(1, 0);
        const std::string page(j.output().begin() + static_cast<long>(before), j.output().end());
        const bool changed = i == 0 || p.cx != s.pages[i - 1].cx || p.cy != s.pages[i - 1].cy;
        SCOPED_TRACE(std::string(mono ? "PCL5e " : "PCL5c ") + s.name + ", page " + std::to_string(i + 1));
        EXPECT_EQ(page.find("SPSZ") != std::string::npos, changed) << page;
        const std::string frame = std::to_string(p.cx * 720 / 600) + "x" + std::to_string(p.cy * 6 / 5) + "Y";
        EXPECT_EQ(page.find(frame) != std::string::npos, changed) << page;
        EXPECT_EQ(Count(page, "\033*c0t"), changed ? 1 : 0);
      }
      object->EmitEndDoc(1);
    }
  }
}

// Every paper selection names the paper in PCL too (ESC&l#A), so that a PCL reader other than
// the maker's printers, which read the BRAXOL block, prints on the page's paper instead of its
// default Letter; a size without a code of its own is PCL's custom size. A custom page between
// two A4 pages changes the code, so the second A4 page names its paper again; a page on the
// paper before names none. Codes: the page-size values of the published PCL5 reference.
TEST_F(Pcl5cFlow, EachPaperSelectionNamesThePclPageSize) {
  const struct {
    short paper;
    const char* command;  // null: no page-size command
  } sequence[] = {{9, "&l 26 A"},  {9, nullptr},     {1, "&l 2 A"},   {5, "&l 3 A"},    {11, "&l 25 A"},
                  {8, "&l 27 A"},  {7, "&l 1 A"},    {3, "&l 6 A"},   {20, "&l 81 A"},  {27, "&l 90 A"},
                  {28, "&l 91 A"}, {256, "&l 101 A"}, {9, "&l 26 A"}};
  for (const bool mono : {false, true}) {
    std::unique_ptr<CPdlPcl5C> object = mono ? std::make_unique<CPdlPcl5e>() : std::make_unique<CPdlPcl5C>();
    qv::pdl::test::PdlJob j(&pd);
    Main().scaleInfo = 0x80000000u;  // the paper is the DEVMODE's
    object->SetPrintJob(&j);
    object->EmitStartDoc(1);
    for (size_t i = 0; i < std::size(sequence); ++i) {
      Dm().dmPaperSize = sequence[i].paper;
      const size_t before = j.output().size();
      object->EmitStartPage(1, static_cast<int>(i + 1), 0);
      object->EmitEndPage(1, 0);
      // The first page opens with the job's header: read from its reset.
      const std::string page(j.output().begin() + static_cast<long>(before), j.output().end());
      const size_t reset = page.find("\033E");
      const std::string dump = DumpOf(reset == std::string::npos ? "\033E" + page : page.substr(reset));
      std::string sizes;
      for (size_t at = dump.find("\n&l "); at != std::string::npos; at = dump.find("\n&l ", at + 1)) {
        const std::string line = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
        if (line.back() == 'A') sizes += (sizes.empty() ? "" : "; ") + line;
      }
      SCOPED_TRACE(std::string(mono ? "PCL5e" : "PCL5c") + ", page " + std::to_string(i + 1) + ", paper " +
                   std::to_string(sequence[i].paper) + "\n" + dump);
      EXPECT_EQ(sizes, sequence[i].command != nullptr ? sequence[i].command : "");
      // The BRAXOL block goes with it, as before.
      EXPECT_EQ(dump.find("SPSZ") != std::string::npos, sequence[i].command != nullptr);
    }
    object->EmitEndDoc(1);
  }
}

// The job's device pixel 0,0 is the printable area's corner; PCL's cursor and picture frame
// start at its logical page's corner, which PCL puts a quarter of an inch in from the paper's
// left edge on the sizes measured in inches, 71/300 inch on the metric ones (1/5 and 59/300 inch
// across a landscape page), at the paper's top. The offset registration moves the logical page
// by the difference, in decipoints across and down the paper as it lies upright: a landscape
// page's move across is a move up the upright paper.
TEST_F(Pcl5cFlow, LogicalPageMovedOntoThePrintableAreasCorner) {
  const struct {
    short paper, orientation, dpi;
    LONG offsetX, offsetY;
    const char* turn;  // the orientation command
    const char* left;  // ESC&l#U
    const char* top;   // ESC&l#Z
    const char* why;
  } cases[] = {
      {9, 1, 600, 99, 99, "&l 0 O", "&l -52 U", "&l 119 Z", "A4: (99 - 142) x 1.2 across, 99 x 1.2 down"},
      {1, 1, 600, 99, 99, "&l 0 O", "&l -61 U", "&l 119 Z", "Letter: (99 - 150) x 1.2 across"},
      {9, 2, 600, 99, 99, "&l 1 O", "&l 119 U", "&l 23 Z", "A4 landscape: 99 down is across the paper; (99 - 118) up"},
      {1, 2, 300, 50, 50, "&l 1 O", "&l 120 U", "&l 24 Z", "Letter landscape at 300 dpi: 50 x 2.4; (50 - 60) x 2.4"},
      {256, 1, 600, 118, 118, "&l 0 O", "&l -38 U", "&l 142 Z", "a user size: PCL's custom size, a quarter inch in"},
  };
  for (const bool mono : {false, true}) {
    for (const auto& c : cases) {
      std::unique_ptr<CPdlPcl5C> object = mono ? std::make_unique<CPdlPcl5e>() : std::make_unique<CPdlPcl5C>();
      qv::pdl::test::PdlJob j(&pd);
      Main().scaleInfo = 0x80000000u;  // the paper is the DEVMODE's
      Dm().dmPaperSize = c.paper;
      Dm().dmOrientation = c.orientation;
      pd.orientation = c.orientation;
      Dm().dmPrintQuality = Dm().dmYResolution = c.dpi;
      pd.offsetX = c.offsetX, pd.offsetY = c.offsetY;
      object->SetPrintJob(&j);
      object->EmitStartDoc(1);
      object->EmitStartPage(1, 1, 0);
      object->EmitEndPage(1, 0);
      object->EmitEndDoc(1);
      const std::string dump = DumpOf(std::string(j.output().begin(), j.output().end()));
      SCOPED_TRACE(std::string(mono ? "PCL5e: " : "PCL5c: ") + c.why + "\n" + dump);
      const size_t turn = dump.find(std::string("\n") + c.turn + "\n");
      ASSERT_NE(turn, std::string::npos);
      const size_t left = dump.find(std::string("\n") + c.left + "\n");
      const size_t top = dump.find(std::string("\n") + c.top + "\n");
      EXPECT_NE(left, std::string::npos);
      EXPECT_NE(top, std::string::npos);
      // Before the cursor and the picture frame are placed.
      EXPECT_LT(left, dump.find("\n*c 0 T\n"));
      EXPECT_LT(top, dump.find("\n*c 0 T\n"));
    }
  }
}

// On the back of a duplex sheet the printer mirrors the offset registration, so that both sides
// line up through the paper: across the sheet when it turns about its long edge, down it when
// it turns about its short edge. Each back side is sent its own move mirrored, so that its
// logical page too starts at its printable area's corner (the booklet's backs printed 36 dots
// off, 2.9 % of the sheet); a simplex job keeps one registration.
TEST_F(Pcl5cFlow, BackSidesOfDuplexSheetsAreRegisteredMirrored) {
  const struct {
    WORD flags, binding;
    std::vector<std::string> moves;  // the registration commands, in order
    const char* why;
  } cases[] = {
      {0, 0, {"&l -52 U", "&l 119 Z"}, "simplex: one registration for every page"},
      {0x9, 2, {"&l -52 U", "&l 119 Z", "&l 52 U", "&l -52 U"}, "long edge: the back's move across mirrored"},
      {0x9, 3, {"&l -52 U", "&l 119 Z", "&l -119 Z", "&l 119 Z"}, "short edge: the back's move down mirrored"},
  };
  for (const bool mono : {false, true}) {
    for (const auto& c : cases) {
      std::unique_ptr<CPdlPcl5C> object = mono ? std::make_unique<CPdlPcl5e>() : std::make_unique<CPdlPcl5C>();
      qv::pdl::test::PdlJob j(&pd);
      Main().scaleInfo = 0x80000000u;
      Main().duplexFlags = c.flags;
      Main().duplexBinding = c.binding;
      Dm().dmPaperSize = 9;
      Dm().dmOrientation = pd.orientation = 1;
      Dm().dmPrintQuality = Dm().dmYResolution = 600;
      pd.offsetX = pd.offsetY = 99;
      object->SetPrintJob(&j);
      object->EmitStartDoc(1);
      for (int page = 1; page <= 3; ++page) {
        object->EmitStartPage(1, page, 0);
        object->EmitEndPage(1, 0);
      }
      object->EmitEndDoc(1);
      const std::string dump = DumpOf(std::string(j.output().begin(), j.output().end()));
      std::vector<std::string> moves;
      std::istringstream lines(dump);
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("&l ", 0) == 0 && (line.back() == 'U' || line.back() == 'Z')) moves.push_back(line);
      }
      EXPECT_EQ(moves, c.moves) << (mono ? "PCL5e: " : "PCL5c: ") << c.why << "\n" << dump;
    }
  }
}

// A job whose new bitmaps can be drawn on, as a print job's can.
class DrawingJob : public qv::pdl::test::PdlJob {
 public:
  using PdlJob::PdlJob;
  CApiObjBitmap* NewBitmap(bool) override { return new qv::pdl::test::DibBitmap; }
};

// Manual duplex with the instruction page: the drawn instructions go as a picture of the
// sheet's size on a sheet of their own, before the first page, in both languages (not the sheet
// the printer draws from its own commands); a job on one sheet gets none.
TEST_F(Pcl5cFlow, ManualDuplexInstructionPageIsDrawnOnASheetOfItsOwn) {
  const struct {
    int pages;
    bool instructions;
  } cases[] = {{3, true}, {1, false}};
  for (const bool mono : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(mono ? "PCL5e, " : "PCL5c, ") + std::to_string(c.pages) + " pages");
      DrawingJob j(&pd);
      j.SetRender(&render);
      static_cast<qv::testing::FakeObjBitmap*>(j.GetCurrentBitmap())->SetFormat(850, 1100, 24, 1);
      Main().duplexFlags = 2 | 4;  // manual duplex, instruction page
      std::unique_ptr<CPdlPcl5C> object = mono ? std::make_unique<CPdlPcl5e>() : std::make_unique<CPdlPcl5C>();
      object->SetPrintJob(&j);
      object->EmitStartDoc(1);
      for (int i = 0; i < c.pages; ++i) {
        object->EmitStartPage(1, i + 1, c.pages == 1 ? PAGE_FLAG_LAST_GROUP : 0);
        object->EmitEndPage(1, 0);
      }
      object->EmitEndDoc(1);
      const std::string out(j.output().begin(), j.output().end());
      EXPECT_EQ(out.find("!R! RES; UNIT C;"), std::string::npos);
      std::string error;
      const auto tokens = pcl::ReadAllPcl5(std::vector<uint8_t>(out.begin(), out.end()), &error);
      EXPECT_EQ(error, "");
      int sheets = 0, pictures = 0;
      for (const auto& t : tokens) {
        sheets += t.kind == pcl::Pcl5Token::FormFeed ? 1 : 0;
        // The picture: 850 x 1100 pixels, as the job's page bitmap, on the first sheet only.
        if (t.Is("*r", 'S') && t.value == "850") {
          ++pictures;
          EXPECT_EQ(sheets, 0) << "the picture after a form feed";
        }
      }
      EXPECT_EQ(sheets, c.pages + (c.instructions ? 1 : 0));
      EXPECT_EQ(pictures, c.instructions ? 1 : 0);
    }
  }
}
