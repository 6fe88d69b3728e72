// CSecurityWmark at print time: when the pattern page is built and reused, what precedes it
// when the definition changes, which pages get it, the overprint bitmap drawn through the
// output module, and the library's answers that are not taken as they stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/config.h"
#include "sw_print_fixture.h"

namespace {

using swtest::kHalftoneReset;
using swtest::PrintBench;
using swtest::RemoveFont;

// The number after PAGE counts builds, not printed pages, which is how page 3 shows that it reuses
// the bytes of page 2. Two builds are needed because the bytes of page 1 contain the font
// definitions and would define them again if they were repeated.
TEST(PatternPage, ThreePagesOfOneSizeBuildTwiceThenReuse) {
  PrintBench b;
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "PAGE1+fonts" + kHalftoneReset + "<page 1>") << "page 1 defines the fonts";
  EXPECT_EQ(b.Page(2), "PAGE2" + kHalftoneReset + "<page 2>") << "page 2 is built again without them";
  EXPECT_EQ(b.Page(3), "PAGE2" + kHalftoneReset + "<page 3>") << "page 3 reuses page 2's bytes";
  EXPECT_EQ(b.Builds(), 2);
  ASSERT_EQ(b.calls.size(), 4u) << "a size call and a fill call per build";
  // Each build leaves two entries in calls, so index 0 is the size call of the first build and
  // index 2 that of the second.
  EXPECT_EQ(b.calls[0].params.bDownloadFonts, 1);
  EXPECT_EQ(b.calls[2].params.bDownloadFonts, 0);
  // Reuse saves the build only: the output module is still asked and ended once for each of the
  // three pages.
  EXPECT_EQ(b.pdl.asked, 3);
  EXPECT_EQ(b.pdl.ended, 3);
}

TEST(PatternPage, LandscapePageIsBuiltAgainWithoutFontsAndWithItsGeometry) {
  PrintBench b;
  b.wm.BeginJob();
  b.Page(1);
  b.Page(2);
  *b.job.GetJobOptions() = (*b.job.GetJobOptions() & ~0xF0u) | 0x20u;  // orientation code 2
  // The new orientation makes the kept bytes unusable, but the fonts defined on page 1 still hold
  // for the job, so build 3 comes without them.
  EXPECT_EQ(b.Page(3), "PAGE3" + kHalftoneReset + "<page 3>");
  const SWM_BACKGROUND_PARAMS& p = b.LastSizeCall();
  EXPECT_EQ(p.bDownloadFonts, 0) << "the block is not prepared again";
  // Offset 100 and paper 6600 x 5100 pixels at 600 dpi, in points.
  EXPECT_EQ(p.nLeft, 12);
  // Pixels become points by 72 / 600. The offset of 100 gives 12 and the width of 6600 gives 792,
  // so the right edge is 12 + 792 = 804; the bottom edge is 12 + 612 = 624.
  EXPECT_EQ(p.nRight, 804);
  EXPECT_EQ(p.nTop, 12);
  EXPECT_EQ(p.nBottom, 624);
  // The printable area stays in pixels and loses the offset on both sides: 6600 - 2 * 100 = 6400,
  // and 5100 - 2 * 100 = 4900.
  EXPECT_EQ(p.cxPrintable, 6400u);
  EXPECT_EQ(p.cyPrintable, 4900u);
  EXPECT_EQ(b.Page(4), "PAGE3" + kHalftoneReset + "<page 4>");
}

// A change of definition between pages puts the removal of the old fonts in front of the new
// page; the footer font only when the page before had a footer.
TEST(PatternPage, DefinitionChangeRemovesTheOldFontsFirst) {
  // The prefix is the exact run of font removals expected ahead of page 3, in the order in which
  // they must appear.
  struct Case {
    bool footer;
    std::string prefix;
    const char* why;
  };
  const Case cases[] = {
      {false, RemoveFont("PCLXLTEXTFONT") + RemoveFont("PCLXLPATTERNFONT"), "no footer before"},
      {true, RemoveFont("PCLXLTEXTFONT") + RemoveFont("PCLXLFOOTFONT") + RemoveFont("PCLXLPATTERNFONT"),
       "footer before"},
  };
  for (const Case& c : cases) {
    PrintBench b;
    SECURITY_WMARK_RECORD first = swtest::Definition(u"First", u"Secret");
    first.bFooter = c.footer ? 1 : 0;
    // Four filler entries take positions 0 to 3, which puts "First" at 4 and "Second" at 5.
    b.StoreList({swtest::Definition(u"D0", u"a"), swtest::Definition(u"D1", u"b"), swtest::Definition(u"D2", u"c"),
                 swtest::Definition(u"D3", u"d"), first, swtest::Definition(u"Second", u"Other")});
    b.Selection().dwSelectedIndex = 4;
    swtest::SetWide(b.Selection().szName, 40, u"First");
    b.wm.BeginJob();
    const std::string page1 = b.Page(1);
    EXPECT_EQ(page1.rfind("PAGE1+fonts", 0), 0u) << c.why << ": page 1 never gets the prefix";
    b.Page(2);
    // Only the name changes while the index stays at 4, and the text of "Second" is still
    // expected: for these entries the name decides, not the position.
    swtest::SetWide(b.Selection().szName, 40, u"Second");
    EXPECT_EQ(b.Page(3), c.prefix + "PAGE3+fonts" + kHalftoneReset + "<page 3>") << c.why;
    EXPECT_EQ(std::u16string(b.LastSizeCall().szLine1), u"Other") << c.why;
    // The change starts the cycle over: build 3 defined the new fonts, so page 4 needs build 4
    // without them, just as page 2 did after page 1.
    EXPECT_EQ(b.Page(4), "PAGE4" + kHalftoneReset + "<page 4>") << c.why << ": no prefix once changed";
  }
}

// The definition differs from the one last printed, yet no removals are written, because the
// change falls between jobs and not between pages. The fonts are defined again for the new job.
// PAGE2 only shows that the build count runs on across jobs.
TEST(PatternPage, NewJobStartsWithoutPrefixAndDefinesFontsAgain) {
  PrintBench b;
  b.wm.BeginJob();
  b.Page(1);
  b.Selection().dwSelectedIndex = 2;  // another default entry
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "PAGE2+fonts" + kHalftoneReset + "<page 1>");
}

// Each row sets one page choice and prints a single sheet. In the list "2,4-5", page 4 matches
// through the range while 3 lies between the two items. In the last row the sheet is page 5, but
// the number 1 from the page information is the one compared, so "first page only" prints it.
TEST(PatternPage, PageChoicesCoversAndUnnumberedSheets) {
  struct Case {
    DWORD mode;
    const char* list;
    DWORD cover;
    LONG page;
    DWORD infoValue, infoFlags;
    bool printed;
    const char* why;
  };
  const Case cases[] = {
      {WMARK_PAGES_FIRST, "", 0, 1, 0, 0, true, "first page only: page 1"},
      {WMARK_PAGES_FIRST, "", 0, 2, 0, 0, false, "first page only: page 2"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 0, 1, 0, 0, false, "all but the first: page 1"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 0, 2, 0, 0, true, "all but the first: page 2"},
      {WMARK_PAGES_LISTED, "2,4-5", 0, 4, 0, 0, true, "listed"},
      {WMARK_PAGES_LISTED, "2,4-5", 0, 3, 0, 0, false, "not listed"},
      {WMARK_PAGES_LISTED, "", 0, 7, 0, 0, true, "an empty list takes every page"},
      {WMARK_PAGES_ALL, "", 0, 0, 1, 0x400, false, "cover sheet without the cover choice"},
      {WMARK_PAGES_ALL, "", 1, 0, 1, 0x400, true, "cover sheet with the cover choice"},
      {WMARK_PAGES_ALL, "", 1, 0, 1, 0x40, false, "an inserted sheet that is not a cover"},
      {WMARK_PAGES_ALL, "", 1, 0, 0, 0, false, "unnumbered sheet"},
      {WMARK_PAGES_FIRST, "", 0, 5, 1, 0x80, true, "the page list's number stands in"},
  };
  for (const Case& c : cases) {
    PrintBench b;
    b.Selection().dwPageMode = c.mode;
    // The list is copied without its terminator, so the field must be zeroed first for the text to
    // end properly.
    std::memset(b.Selection().szPageList, 0, sizeof b.Selection().szPageList);
    std::memcpy(b.Selection().szPageList, c.list, std::strlen(c.list));
    b.Selection().dwPrintOnCover = c.cover;
    b.wm.BeginJob();
    const PAGE_INFO_PAIR info{c.infoValue, c.infoFlags};
    // A row with neither value nor flags passes a null pointer, which stands for a page without
    // any page information, not for one filled with zeros.
    const std::string out = b.Page(c.page, c.infoFlags != 0 || c.infoValue != 0 ? &info : nullptr);
    // The search is case-sensitive: "PAGE" comes from the pattern alone, since the sheet's own
    // mark is the lower-case "<page n>".
    EXPECT_EQ(out.find("PAGE") != std::string::npos, c.printed) << c.why;
  }
}

// In each of these cases the page goes out without a pattern, but DrawOnPage still answers true:
// having nothing to draw is not a failure. Compare the next test, where a missing selection
// section makes it answer false.
TEST(PatternPage, WhatKeepsAJobWithoutPattern) {
  struct Case {
    const char* why;
    void (*arrange)(PrintBench&);
    int kind;
    bool drawResult;
  };
  const Case cases[] = {
      {"another output language", [](PrintBench&) {}, 1, true},
      {"selection switched off", [](PrintBench& b) { b.Selection().dwEnabled = 0; }, 0, true},
      {"the output module refuses", [](PrintBench& b) { b.pdl.allow = false; }, 0, true},
      {"no entry at the position", [](PrintBench& b) { b.Selection().dwSelectedIndex = 3; b.StoreList({swtest::Definition(u"Only", u"x")}); }, 0, true},
  };
  for (const Case& c : cases) {
    PrintBench b;
    c.arrange(b);
    b.wm.BeginJob();
    const std::string out = b.Page(1, nullptr, c.kind);
    EXPECT_EQ(out.find("PAGE"), std::string::npos) << c.why;
    EXPECT_EQ(b.wm.DrawOnPage(c.kind, &b.pdl, &b.job, 0, 0, 0, 0, 0, 1.0f, 1, nullptr), c.drawResult) << c.why;
  }
}

TEST(PatternPage, NoSelectionSectionAnswersFalseAndEmitsNothing) {
  PrintBench b;
  b.pd.SetVerifying(true);
  // Removal is repeated until it reports nothing left, so that no second section with the same id
  // can serve as the selection.
  while (b.pd.RemovePrivateData(PRIVATE_DATA_ID_SECURITYWMARK, 0)) {
  }
  // A section too short for its layout counts as none.
  PRIVATE_SECTION_HEADER shortOne{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_SECURITYWMARK, 0, WMARK_SELECTION_VERSION, 0, 24};
  std::vector<BYTE> bytes(24, 0);
  std::memcpy(bytes.data(), &shortOne, sizeof shortOne);
  // The first pass runs with no section at all and the second with the short one appended; both
  // must end the same way.
  for (int withShort = 0; withShort < 2; ++withShort) {
    if (withShort) {
      ASSERT_TRUE(b.pd.AppendPrivateData(reinterpret_cast<PRIVATE_SECTION_HEADER*>(bytes.data())));
    }
    b.wm.BeginJob();
    EXPECT_FALSE(b.wm.PrepareSelected(0, &b.pdl, &b.job, 0));
    EXPECT_FALSE(b.wm.DrawOnPage(0, &b.pdl, &b.job, 0, 0, 0, 0, 0, 1.0f, 1, nullptr));
  }
  EXPECT_TRUE(b.job.output().empty());
  EXPECT_TRUE(b.calls.empty());
}

// For an entry marked as default, the text printed comes from the text table through dwNameTextId.
// Neither the stored line "Stored text" nor the stored name reaches the library.
TEST(PatternPage, DefaultEntryPrintsItsNameInTheUserInterfaceLanguage) {
  PrintBench b;
  SECURITY_WMARK_RECORD stored = swtest::Definition(u"Confidential 1", u"Stored text");
  stored.dwNameTextId = 8016;
  stored.bDefaultEntry = 1;
  b.StoreList({stored});
  b.Selection().dwSelectedIndex = 0;
  swtest::UseTableTexts japanese(true);
  b.wm.BeginJob();
  // A false answer here does not mean that there is no pattern: the page printed next still makes
  // its size call with the translated text.
  EXPECT_FALSE(b.wm.PrepareSelected(0, &b.pdl, &b.job, 0));
  b.Page(1);
  EXPECT_EQ(std::u16string(b.LastSizeCall().szLine1), u"\u793E\u5916\u79D8");
}

TEST(PatternPage, ShadingMethodOneTakesNoHalftoneReset) {
  PrintBench b;
  b.SetModelKey("SWMKShadingMethod", 1);
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "PAGE1+fonts<page 1>");
}

// The halftone reset depends on whether any bytes were written, not on whether a pattern was
// built. Page 1 writes none and gets no reset. On page 2 the changed selection writes the font
// removals, and these alone bring the reset with them.
TEST(PatternPage, EmptyPageWritesNothingUnlessOldFontsMustGo) {
  PrintBench b;
  b.empty = true;
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "<page 1>") << "no bytes, no halftone reset";
  b.Selection().dwSelectedIndex = 2;
  EXPECT_EQ(b.Page(2), RemoveFont("PCLXLTEXTFONT") + RemoveFont("PCLXLPATTERNFONT") + kHalftoneReset + "<page 2>");
}

// The size from the first call is the upper limit. A larger cbOutput after the fill call must not
// make the module send bytes beyond what it allocated.
TEST(PatternPage, FillCallIsTakenOnlyUpToTheAnnouncedSize) {
  PrintBench b;
  b.fillExtra = 1000;  // the library claims more than it announced
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "PAGE1+fonts" + kHalftoneReset + "<page 1>");
}

TEST(PatternPage, OversizedAnswerBuildsNothing) {
  PrintBench b;
  CSecurityWmark::SetPatternSource([](SWM_BACKGROUND_PARAMS* p) {
    // One byte over the limit is the smallest size that must be turned down. The source answers
    // the size call only and never writes any data.
    if (p->pOutput == nullptr) p->cbOutput = CSecurityWmark::kMaxPatternBytes + 1;
  });
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "<page 1>");
}

TEST(PatternPage, MissingLibraryPrintsThePagesWithoutPattern) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "qv-swnolib-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the paths below have to be put together after
  // this call.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  qv::platform::ResetConfig();
  qv::platform::Config().root = tmpl + "/root";
  qv::platform::Config().driverDir = tmpl + "/driver";  // no pattern library there
  fs::create_directories(tmpl + "/driver");
  // Puts the configuration back and deletes the directory even when an assertion leaves the test
  // early. It is declared before the bench and so is destroyed after it. The error_code form of
  // remove_all reports a failed removal without throwing from the destructor.
  struct Restore {
    std::string dir;
    ~Restore() {
      qv::platform::ResetConfig();
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } restore{tmpl};
  PrintBench b;
  // With no source set, the module has to find the library in the driver directory, which is empty
  // here.
  CSecurityWmark::SetPatternSource(nullptr);
  b.wm.BeginJob();
  EXPECT_EQ(b.Page(1), "<page 1>");
  EXPECT_EQ(b.Page(2), "<page 2>");
  EXPECT_EQ(b.wm.EmitPatternPage(0), 0);
}

TEST(PatternPage, OverprintDrawsTheBitmapAtPageEndInBlackOnMonochrome) {
  struct Case {
    bool forcedBySetup;
    COLORREF color;
    WORD colorMode;
    RGBQUAD ink;
    const char* why;
  };
  // RGBQUAD starts with blue, then green and red: magenta is 255, 0, 255 and cyan is 255, 255, 0.
  // The first row expects black for the same cyan definition because its colour mode is 2.
  const Case cases[] = {
      {false, SWM_COLOR_CYAN, 2, {0, 0, 0, 0}, "cyan definition on a monochrome job"},
      {false, SWM_COLOR_MAGENTA, 3, {255, 0, 255, 0}, "magenta in colour"},
      {true, SWM_COLOR_CYAN, 3, {255, 255, 0, 0}, "overprint forced by the host raster mode"},
  };
  for (const Case& c : cases) {
    PrintBench b(true);
    SECURITY_WMARK_RECORD d = swtest::Definition(u"Over", u"Mark");
    d.crColor = c.color;
    d.dwColorNameId = c.color == SWM_COLOR_CYAN ? SWM_COLOR_NAME_CYAN : SWM_COLOR_NAME_MAGENTA;
    d.bOverprint = c.forcedBySetup ? 0 : 1;
    b.StoreList({d});
    b.Main().colorMode = c.colorMode;
    // In this case the definition itself does not ask for overprint, so a blit can only result
    // from the flag in the setup block.
    if (c.forcedBySetup) {
      PRINTER_SETUP_BLOCK s = swtest::Setup();
      s.pdlFlags |= SETUP_PDL_GDI_MODE;
      b.pd.SetSetupBlock(s);
    }
    b.wm.BeginJob();
    EXPECT_EQ(b.Page(1), "<page 1>") << c.why << ": nothing at the page start, no page bytes";
    ASSERT_EQ(b.pdl.blits.size(), 1u) << c.why;
    const auto& blit = b.pdl.blits[0];
    EXPECT_EQ(blit.phase, 1);
    EXPECT_EQ(blit.record.dwRop, 0x00880000u) << c.why;
    EXPECT_EQ(blit.record.pBitmap, b.job.GetCurrentBitmap());
    EXPECT_EQ(blit.record.cxDst, 64);
    EXPECT_EQ(blit.record.cyDst, 2);
    EXPECT_EQ(blit.header.biBitCount, 1);
    EXPECT_EQ(std::memcmp(&blit.ink, &c.ink, sizeof c.ink), 0) << c.why;
    EXPECT_EQ(blit.paper.rgbRed, 255);
    EXPECT_EQ(b.calls[0].params.bDownloadFonts, 0) << c.why << ": a bitmap defines no fonts";
    b.Page(2);
    // One build is enough here, unlike for the PCL XL page: the bitmap contains no font
    // definitions, so page 1 and page 2 can use the same bytes.
    EXPECT_EQ(b.Builds(), 1) << c.why << ": the kept bitmap serves page 2";
    EXPECT_EQ(b.pdl.blits.size(), 2u) << c.why;
  }
}

// The stated dimensions need 500 * 10 = 5000 bytes while the library announces 100. Drawing from
// the stated size would read far past the buffer, so no blit may reach the output module.
TEST(PatternPage, OverprintBitmapShorterThanItsSizeIsNotDrawn) {
  PrintBench b;
  SECURITY_WMARK_RECORD d = swtest::Definition(u"Over", u"Mark");
  d.bOverprint = 1;
  b.StoreList({d});
  CSecurityWmark::SetPatternSource([](SWM_BACKGROUND_PARAMS* p) {
    p->dwBitmapWidth = 4000;  // 500 bytes a row, 10 rows
    p->dwBitmapHeight = 10;
    if (p->pOutput == nullptr) p->cbOutput = 100;
  });
  b.wm.BeginJob();
  b.Page(1);
  EXPECT_TRUE(b.pdl.blits.empty());
}

// The block as the definition and the job fill it.
TEST(PatternPage, ParametersFromTheDefinition) {
  // edit changes the definition before it is stored, and check looks at the block the library
  // received in the first size call.
  struct Case {
    const char* why;
    void (*edit)(SECURITY_WMARK_RECORD&);
    void (*check)(const SWM_BACKGROUND_PARAMS&);
  };
  // Several values change on their way into the block. Pattern and contrast move up by one, so
  // pattern 7 arrives as 8 and contrast 8 as 9, while pattern 8 is out of range and becomes 0,
  // meaning none. The outline choice is inverted into dwNoOutline. Style is recoded: bold with
  // italic becomes 1 and regular becomes 3.
  const Case cases[] = {
      {"pattern 7 is the last one", [](SECURITY_WMARK_RECORD& r) { r.dwPattern = 7; },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.dwPattern, 8u); }},
      {"pattern 8 prints none", [](SECURITY_WMARK_RECORD& r) { r.dwPattern = 8; },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.dwPattern, 0u); }},
      {"footer from line 3 when lines 1 and 2 are empty",
       [](SECURITY_WMARK_RECORD& r) {
         r.bFooter = 1;
         r.dwLine1Item = SWM_TEXT_NONE;
         r.szLine1Text[0] = 0;
         r.dwLine3Item = SWM_TEXT_USER_DEFINED;
         swtest::SetWide(r.szLine3Text, 40, u"Third");
       },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(std::u16string(p.szFooter), u"Third"); }},
      {"no footer without the choice", [](SECURITY_WMARK_RECORD& r) { r.bFooter = 0; },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.szFooter[0], 0); }},
      {"bold italic", [](SECURITY_WMARK_RECORD& r) { r.dwStyle = SWM_STYLE_BOLD | SWM_STYLE_ITALIC; },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.dwStyle, 1u); }},
      {"regular", [](SECURITY_WMARK_RECORD& r) { r.dwStyle = 0; },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.dwStyle, 3u); }},
      {"contrast counts from 1, outline off", [](SECURITY_WMARK_RECORD& r) { r.dwContrast = 8; r.bOutline = 0; },
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.dwContrast, 9u); EXPECT_EQ(p.dwNoOutline, 1u); }},
      {"the model's base density defaults to 5", [](SECURITY_WMARK_RECORD&) {},
       [](const SWM_BACKGROUND_PARAMS& p) { EXPECT_EQ(p.dwBaseDensity, 5u); EXPECT_EQ(p.dwResolution, 600u); }},
  };
  for (const Case& c : cases) {
    PrintBench b;
    SECURITY_WMARK_RECORD d = swtest::Definition(u"Def", u"Line");
    c.edit(d);
    b.StoreList({d});
    b.wm.BeginJob();
    b.Page(1);
    // The checks run inside lambdas that do not know their row, so the trace adds the reason to
    // any failure they report.
    SCOPED_TRACE(c.why);
    ASSERT_FALSE(b.calls.empty());
    c.check(b.calls[0].params);
    EXPECT_EQ(b.calls[0].params.dwVersion, 1u);
    EXPECT_EQ(b.calls[0].params.dwOutputMode, SWM_OUTPUT_PCLXL);
    EXPECT_EQ(b.calls[0].params.bCalibration, 0);
  }
}

}  // namespace
