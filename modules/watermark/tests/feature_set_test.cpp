// The print-time feature set: which page and which moment get the watermark, which record is
// drawn, and what each copy's text call carries (places, angle, font, colour, raster operation).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "wm_test_support.h"

namespace wmtest {
namespace {

// Flag bits for the second member of PAGE_INFO_PAIR. They can be combined: 0x40 by itself
// suppresses the mark, but 0x40 | 0x400 = 0x440 has to be treated as a cover.
constexpr UINT kCover = 0x400, kOwnNumber = 0x80, kNoMark = 0x40;

// Fixture in which mark_ prints from pd_ through fakes that record the calls: pdl_ takes the
// direct text calls, render_ the raster ones. A test changes records_ or the section, stores the
// list, plays pages and reads what was recorded. The records add up over pages, so a loop over
// cases clears pdl_.texts first.
class FeatureSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pd_.devMode() = qv::testing::MakeDefaultDevMode();
    DEVMODEW* dm = pd_.devMode().get();
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    PRINTER_SETUP_BLOCK setup{};
    pd_.SetSetupBlock(setup);
    pd_.SetModelImage(ColorModel());
    job_ = std::make_unique<qv::testing::FakePrintJob>(&pd_);
    job_->SetPDL(&pdl_);
    job_->SetRender(&render_);
    // The job is handed over before the list is stored. That works because the list is not read
    // until a page is drawn, so a test may still change records_ and call Store() before its first
    // page.
    mark_.SetPrintJob(job_.get());
    Select(true, WMARK_PAGES_ALL, u"Mine", 4);
    records_ = {Record(u"Confidential 1", u"x", 0), Record(u"Confidential 2", u"x", 0), Record(u"Draft", u"x", 0),
                Record(u"Sample", u"x", 0), Record(u"Mine", u"TOP")};
    records_[2].dwTextId = 1911;
    Store();
  }
  WMARK_SELECTION* Section() {
    return reinterpret_cast<WMARK_SELECTION*>(pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  }
  void Select(bool on, DWORD pages, const char16_t* name, DWORD index, const char* list = "") {
    WMARK_SELECTION* s = Section();
    ASSERT_NE(s, nullptr);
    s->dwEnabled = on ? 1 : 0;
    s->dwPageMode = pages;
    std::memset(s->szName, 0, sizeof s->szName);
    std::u16string n(name);
    std::copy(n.begin(), n.end(), s->szName);
    std::memset(s->szPageList, 0, sizeof s->szPageList);
    std::strncpy(s->szPageList, list, sizeof s->szPageList - 1);
    s->dwSelectedIndex = index;
  }
  WATERMARK_RECORD& Mine() { return records_[4]; }
  void Store() { StoreList(pd_, records_); }
  // Page start and page end of one page as an output module sends them.
  void PlayPage(LONG page, const PAGE_INFO_PAIR* info = nullptr, int pdlKind = 7, FLOAT scale = 1.0f) {
    // Event 1 is the page start, event 2 the page end. Both are sent, so a record is drawn
    // whatever its layer. The info pair comes only with event 1, so anything from it that matters
    // to a record drawn at event 2 has to be remembered in between.
    mark_.DrawOnPage(pdlKind, &pdl_, job_.get(), 1, 0, 0, 4800, 6800, scale, page, info);
    mark_.DrawOnPage(pdlKind, &pdl_, job_.get(), 2, 0, 0, 4800, 6800, scale, page, nullptr);
  }
  // The order matters: members are destroyed in reverse, so mark_ goes before job_, and job_
  // before the printer data and the modules it points to.
  JobPrinterData pd_;
  MarkPDL pdl_;
  MarkRender render_;
  std::unique_ptr<qv::testing::FakePrintJob> job_;
  TestWatermark mark_;
  std::vector<WATERMARK_RECORD> records_;
};

// The counter gives the page number unless the info pair brings its own (0x80): page 5 with the
// pair {1, 0x80} counts as page 1, so "first page only" draws it and "all but first" skips it.
// Page 0 without a number in the pair gets nothing, even with all pages chosen.
TEST_F(FeatureSetTest, PagesThatCarryTheWatermark) {
  struct Case {
    DWORD pages;
    const char* list;
    DWORD cover;  // bCoverPages
    LONG page;
    DWORD infoPage;
    UINT infoFlags;
    bool drawn;
    const char* why;
  } cases[] = {
      {WMARK_PAGES_FIRST, "", 0, 1, 0, 0, true, "first page only: page 1"},
      {WMARK_PAGES_FIRST, "", 0, 2, 0, 0, false, "first page only: page 2"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 0, 1, 0, 0, false, "all but first: page 1"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 0, 3, 0, 0, true, "all but first: page 3"},
      {WMARK_PAGES_FIRST, "", 0, 5, 1, kOwnNumber, true, "the pair's own number decides, not the counter"},
      {WMARK_PAGES_ALL_BUT_FIRST, "", 0, 5, 1, kOwnNumber, false, "own number 1 is the first page"},
      {WMARK_PAGES_LISTED, "1,3,5-7", 0, 6, 0, 0, true, "in a listed range"},
      {WMARK_PAGES_LISTED, "1,3,5-7", 0, 4, 0, 0, false, "not listed"},
      {WMARK_PAGES_LISTED, "", 0, 9, 0, 0, true, "an empty list lists every page"},
      {9, "", 0, 2, 0, 0, true, "a page choice out of range counts as all pages"},
      {WMARK_PAGES_FIRST, "", 1, 0, 1, kCover, true, "a cover with bCoverPages, whatever the choice"},
      {WMARK_PAGES_ALL, "", 0, 0, 1, kCover, false, "a cover without bCoverPages"},
      {WMARK_PAGES_ALL, "", 1, 0, 1, kNoMark, false, "a sheet marked for no watermark"},
      {WMARK_PAGES_ALL, "", 1, 0, 0, 0, false, "an inserted sheet without a number"},
      {WMARK_PAGES_ALL, "", 1, 0, 3, kNoMark | kCover, true, "0x40 with 0x400 is a cover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdl_.texts.clear();
    // mark_ keeps its job through the whole loop. The section, unlike the list, is looked at again
    // while the job runs, so a changed choice works at once.
    Select(true, c.pages, u"Mine", 4, c.list);
    Section()->dwPrintOnCover = c.cover;
    const PAGE_INFO_PAIR info{c.infoPage, c.infoFlags};
    PlayPage(c.page, &info);
    EXPECT_EQ(pdl_.texts.size(), c.drawn ? 1u : 0u);
  }
}

// Each layer has one event at which it is drawn: layer 2 at event 1, layers 0 and 1 at event 2.
// Layer 0 also differs in its raster operation, 0x00A803A9 instead of 0x00CC0020. The events are
// sent one by one here, since PlayPage would hide which of them drew.
TEST_F(FeatureSetTest, LayerTwoGoesBehindThePageTheOthersOverIt) {
  struct Case {
    WORD layer;
    int event;
    bool drawn;
    UINT rop;
  } cases[] = {{2, 1, true, 0x00CC0020}, {2, 2, false, 0}, {0, 1, false, 0},
               {0, 2, true, 0x00A803A9}, {1, 1, false, 0}, {1, 2, true, 0x00CC0020}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " event " << c.event);
    pdl_.texts.clear();
    Mine().wLayer = c.layer;
    Store();
    // Dropping the job makes the next DrawOnPage read the list again. Without it the later cases
    // would still be drawn with the layer of the first.
    mark_.SetPrintJob(nullptr);
    mark_.DrawOnPage(0, &pdl_, job_.get(), c.event, 0, 0, 4800, 6800, 1.0f, 1, nullptr);
    ASSERT_EQ(pdl_.texts.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(pdl_.texts[0].foreMix, c.rop);
    }
  }
}

TEST_F(FeatureSetTest, OutputModulesOfOtherKindsAreNeverAsked) {
  for (int kind : {4, 5, 6, 8, -1}) {
    PlayPage(1, nullptr, kind);
    EXPECT_EQ(pdl_.asked, 0) << kind;
  }
  EXPECT_TRUE(pdl_.texts.empty());
  for (int kind : {0, 1, 2, 3, 7, 9}) PlayPage(1, nullptr, kind);
  EXPECT_EQ(pdl_.texts.size(), 6u);
  EXPECT_EQ(pdl_.ended, 6);
}

TEST_F(FeatureSetTest, AnOutputModuleThatDeclinesGetsNothing) {
  pdl_.allow = false;
  PlayPage(1);
  EXPECT_EQ(pdl_.asked, 1);
  EXPECT_EQ(pdl_.ended, 0);
  EXPECT_TRUE(pdl_.texts.empty());
}

// Below 4 the index is the position in the list and the name is ignored: index 2 with the name
// Mine draws records_[2]. From 4 on the name decides, so 5 and 7 are valid although the five
// records end at position 4. The choice by position draws the text of the text id, the choice by
// name the stored x.
TEST_F(FeatureSetTest, TheRecordIsChosenByPositionForDefaultsElseByName) {
  struct Case {
    DWORD index;
    const char16_t* name;
    const char16_t* text;  // nullptr: nothing drawn
    const char* why;
  } cases[] = {
      {2, u"Mine", u"Draft", "index 2: the third record, with the text of its text id"},
      {4, u"MINE", u"TOP", "from 4 on by name, without regard to case"},
      {4, u"Nobody", nullptr, "a name no record has"},
      {7, u"", nullptr, "an empty name finds nothing"},
      {5, u"Draft", u"x", "a default entry by name keeps its stored text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdl_.texts.clear();
    for (auto& r : records_) r.wLayer = 1;
    Store();
    Select(true, WMARK_PAGES_ALL, c.name, c.index);
    mark_.SetPrintJob(nullptr);  // a new job reads the list again
    PlayPage(1);
    if (c.text == nullptr) {
      EXPECT_TRUE(pdl_.texts.empty());
    } else {
      ASSERT_EQ(pdl_.texts.size(), 1u);
      EXPECT_EQ(pdl_.texts[0].text, c.text);
    }
  }
}

TEST_F(FeatureSetTest, NothingWithoutSectionOrWithTheWatermarkOff) {
  Select(false, WMARK_PAGES_ALL, u"Mine", 4);
  PlayPage(1);
  EXPECT_TRUE(pdl_.texts.empty());
  EXPECT_EQ(pdl_.asked, 0);
  Select(true, WMARK_PAGES_ALL, u"Mine", 4);
  pd_.SetVerifying(true);
  ASSERT_TRUE(pd_.RemovePrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  PlayPage(1);
  EXPECT_TRUE(pdl_.texts.empty());
}

// nPosX and nPosY are percentages of the page counted from its centre, with y downwards. For 0, 0
// the centre is (2400, 3400), and the text starts at the lower left corner of its box: (2400 -
// 500, 3400 + 100) = (1900, 3500). For -50, 50 the centre is (0, 6800) and the start (-500, 6900),
// so a start may lie off the page.
TEST_F(FeatureSetTest, PlacesOfTheCopies) {
  // Text box 1000 x 200, page 4800 x 6800, 600 dpi: 10 mm are 236 dots.
  struct Case {
    // At 90 degrees the corner's offset (-500, 100) turns into (100, 500). The floating-point
    // cosine is not quite 0, so the x part falls just below 100 and truncates to 99: 2400 + 99 =
    // 2499 and 3400 + 500 = 3900.
    DWORD angle;
    LONG posX, posY;
    // The spacing is in millimetres, shrinks with the scale and runs across the text. Two copies
    // 236 dots apart lie 118 to each side of P: 3500 - 118 = 3382 and 3500 + 118 = 3618. At scale
    // 0.5 the spacing is 118 dots, thus 59 to each side: 3441 and 3559.
    DWORD count, spacing;
    FLOAT scale;
    // The order counts. Three copies come with the middle one first, then minus s, then plus s:
    // 3500, 3500 - 236 = 3264, 3500 + 236 = 3736.
    std::vector<POINT> starts;
    const char* why;
  } cases[] = {
      {0, 0, 0, 1, 0, 1.0f, {{1900, 3500}}, "centre of the box on the centre of the page"},
      {0, -50, 50, 1, 0, 1.0f, {{-500, 6900}}, "centre on the left and the bottom edge"},
      {0, 50, -50, 1, 0, 1.0f, {{4300, 100}}, "centre on the right and the top edge"},
      {90, 0, 0, 1, 0, 1.0f, {{2499, 3900}}, "a quarter turn"},
      {0, 0, 0, 0, 10, 1.0f, {}, "no copy"},
      {0, 0, 0, 2, 10, 1.0f, {{1900, 3382}, {1900, 3618}}, "two copies s/2 above and below"},
      {90, 0, 0, 2, 10, 1.0f, {{2381, 3900}, {2617, 3900}}, "two copies s/2 left and right"},
      {0, 0, 0, 3, 10, 1.0f, {{1900, 3500}, {1900, 3264}, {1900, 3736}}, "three: one at P, s either side"},
      {0, 0, 0, 3, 0, 1.0f, {{1900, 3500}, {1900, 3500}, {1900, 3500}}, "spacing 0: all at P"},
      {0, 0, 0, 2, 10, 0.5f, {{1900, 3441}, {1900, 3559}}, "scale 0.5 halves the spacing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdl_.texts.clear();
    Mine().dwAngle = c.angle;
    Mine().nPosX = c.posX;
    Mine().nPosY = c.posY;
    Mine().dwCount = c.count;
    Mine().dwSpacing = c.spacing;
    Store();
    mark_.SetPrintJob(nullptr);
    PlayPage(1, nullptr, 7, c.scale);
    ASSERT_EQ(pdl_.texts.size(), c.starts.size());
    for (size_t i = 0; i < c.starts.size(); ++i) {
      EXPECT_EQ(pdl_.texts[i].positions[0].x, c.starts[i].x) << i;
      EXPECT_EQ(pdl_.texts[i].positions[0].y, c.starts[i].y) << i;
    }
  }
}

TEST_F(FeatureSetTest, AnglesOfDiagonalAndTurnedPages) {
  // The record's angle is in whole degrees, lEscapement in tenths. A diagonal mark takes its angle
  // from the paper's diagonal, rounded to a degree: 54.7 becomes 55 and is sent as 550.
  struct Case {
    bool diagonal;
    DWORD angle;
    SHORT orientation;
    // A turned page shifts the angle by 90 degrees, down for portrait (30 - 90 = -60, thus 300)
    // and up for landscape (300 + 90 = 390, thus 30). The start is the rectangle's centre plus the
    // turned corner: 2400 - 336 = 2064 and 3400 - 383 = 3017.
    bool turned;
    LONG escapement;
    POINT start;
    const char* why;
  } cases[] = {
      {true, 0, DMORIENT_PORTRAIT, false, 550, {0, 0}, "A4 portrait: atan(2970/2100) = 54.7"},
      {true, 0, DMORIENT_LANDSCAPE, false, 350, {0, 0}, "A4 landscape: 35"},
      // Turned pages: the page rectangle (0, 0, 4800, 6800) is the page's image on the sheet,
      // the page 6800 wide and 4800 high; its centre (3400, 2400) turns onto the rectangle's
      // centre (2400, 3400). The start point is the box's (1000 x 200) lower left corner turned
      // by the angle the text has on the sheet: at 300 degrees (trunc(-0.866 x 100 - 0.5 x 500),
      // trunc(0.5 x 100 - 0.866 x 500)) = (-336, -383); at 30 degrees (trunc(0.5 x 100 - 0.866 x
      // 500), trunc(0.866 x 100 + 0.5 x 500)) = (-383, 336).
      {false, 30, DMORIENT_PORTRAIT, true, 3000, {2064, 3017}, "turned portrait page: 30 prints at 300"},
      {false, 300, DMORIENT_LANDSCAPE, true, 300, {2017, 3736}, "turned landscape page: 300 prints at 30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdl_.texts.clear();
    Mine().bDiagonal = c.diagonal ? 1 : 0;
    Mine().dwAngle = c.angle;
    Store();
    mark_.SetPrintJob(nullptr);
    pd_.devMode()->dmOrientation = c.orientation;
    PAGE_TRANSFORM* t = job_->GetPageTransform();
    t->fl = c.turned ? PAGE_TRANSFORM_TURN : 0;
    PlayPage(1);
    ASSERT_EQ(pdl_.texts.size(), 1u);
    const SentText& s = pdl_.texts[0];
    EXPECT_EQ(s.font.lEscapement, c.escapement);
    EXPECT_EQ(s.font.lOrientation, c.escapement);
    const double a = c.escapement / 10.0 * 3.141592653589793 / 180;
    EXPECT_FLOAT_EQ(s.font.eM11, static_cast<float>(std::cos(a)));
    EXPECT_FLOAT_EQ(s.font.eM12, static_cast<float>(-std::sin(a)));
    EXPECT_FLOAT_EQ(s.font.eM21, static_cast<float>(std::sin(a)));
    if (c.turned) {
      EXPECT_EQ(s.positions[0].x, c.start.x);
      EXPECT_EQ(s.positions[0].y, c.start.y);
    }
  }
}

TEST_F(FeatureSetTest, TheTextRunAndItsFont) {
  Mine().dwStyle = 6;
  Store();
  PlayPage(1);
  ASSERT_EQ(pdl_.texts.size(), 1u);
  const SentText& s = pdl_.texts[0];
  EXPECT_EQ(s.phase, 1);
  EXPECT_EQ(s.text, u"TOP");
  // Each glyph one advance (100) further along the baseline at angle 0.
  ASSERT_EQ(s.positions.size(), 3u);
  EXPECT_EQ(s.positions[1].x, s.positions[0].x + 100);
  EXPECT_EQ(s.positions[2].x, s.positions[0].x + 200);
  EXPECT_EQ(s.positions[2].y, s.positions[0].y);
  EXPECT_EQ(s.align, DRAW_TEXT_ALIGN_BASELINE);
  EXPECT_EQ(s.bounds.right, 4800);
  EXPECT_EQ(s.bounds.bottom, 6800);
  EXPECT_EQ(s.clip.right, 4800);
  EXPECT_EQ(s.clip.bottom, 6800);
  // 100 points at 600 dpi.
  EXPECT_EQ(s.font.lUnitsPerEm, 833);
  EXPECT_FLOAT_EQ(s.font.ePointSize, 100.0f);
  EXPECT_EQ(s.font.lWeight, 700);
  EXPECT_NE(s.font.flFlags & FONT_RECORD_CELL_HEIGHT, 0u);
  EXPECT_NE(s.font.flFlags & FONT_RECORD_SIM_BOLD, 0u);
  EXPECT_EQ(s.font.flFlags & (FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC), FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC);
  EXPECT_EQ(s.font.flFlags & (FONT_RECORD_UNDERLINE | FONT_RECORD_STRIKEOUT), 0u);
  EXPECT_EQ(s.face, u"Arial");
  EXPECT_EQ(s.style, u"Bold Italic");
}

// The height is points * dpi * scale / 72, rounded: 100 * 600 * 0.5 / 72 = 416.67 gives 417. A
// negative print quality is a code and not a resolution, so the dpi has to come from xResolution
// of the main section.
TEST_F(FeatureSetTest, FontHeightFollowsScaleAndResolution) {
  struct Case {
    FLOAT scale;
    SHORT quality;
    LONG em;  // 0: nothing sent
    const char* why;
  } cases[] = {
      {1.0f, 600, 833, "100 points at 600 dpi"},
      {0.5f, 600, 417, "2-up halves the height"},
      {0.0f, 600, 0, "scale 0: height 0, nothing sent"},
      {1.0f, -4, 833, "a quality code stands for the main section's 600 dpi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdl_.texts.clear();
    pd_.devMode()->dmPrintQuality = c.quality;
    pd_.GetMainPrivateData()->xResolution = 600;
    PlayPage(1, nullptr, 7, c.scale);
    if (c.em == 0) {
      EXPECT_TRUE(pdl_.texts.empty());
    } else {
      ASSERT_EQ(pdl_.texts.size(), 1u);
      EXPECT_EQ(pdl_.texts[0].font.lUnitsPerEm, c.em);
    }
  }
}

TEST_F(FeatureSetTest, ColourUnderTheBlackAndWhiteLock) {
  struct Case {
    COLORREF colour;
    // The lock changes a colour only while it is selected in the setup block and the document is
    // not unlocked. The third and fourth rows each change one of these against the first; guiLock
    // is on in all four.
    bool selected, locked, unlocked;
    COLORREF printed;
    const char* why;
  } cases[] = {
      {RGB(255, 0, 0), true, true, false, 0x4D4D4D, "red under the lock prints grey"},
      {RGB(128, 128, 128), true, true, false, RGB(128, 128, 128), "a grey keeps its colour"},
      {RGB(255, 0, 0), true, true, true, RGB(255, 0, 0), "unlocked for the document"},
      {RGB(255, 0, 0), false, true, false, RGB(255, 0, 0), "locked but not selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    pdl_.texts.clear();
    Mine().crColor = c.colour;
    Mine().dwColorNameId = c.colour == RGB(255, 0, 0) ? 1872 : 1904;
    Store();
    mark_.SetPrintJob(nullptr);
    PRINTER_SETUP_BLOCK setup{};
    setup.lockFlags = c.selected ? SETUP_LOCK_MONOCHROME : 0;
    setup.guiLock = c.locked ? 1 : 0;
    pd_.SetSetupBlock(setup);
    pd_.GetMainPrivateData()->unlocked = c.unlocked ? 1 : 0;
    PlayPage(1);
    ASSERT_EQ(pdl_.texts.size(), 1u);
    EXPECT_EQ(pdl_.texts[0].colour, c.printed);
  }
}

TEST_F(FeatureSetTest, RasterModeDrawsThroughTheRenderModule) {
  PRINTER_SETUP_BLOCK setup{};
  setup.pdlFlags = SETUP_PDL_GDI_MODE;
  pd_.SetSetupBlock(setup);
  PlayPage(1);
  EXPECT_TRUE(pdl_.texts.empty());
  ASSERT_EQ(render_.texts.size(), 1u);
  EXPECT_EQ(render_.texts[0].text, u"TOP");
  // Without a render module nothing is drawn, and nothing fails.
  job_->SetRender(nullptr);
  PlayPage(1);
  // render_.texts is not cleared, so a count that stays at 1 shows that the second page added
  // nothing.
  EXPECT_EQ(render_.texts.size(), 1u);
  EXPECT_TRUE(pdl_.texts.empty());
}

TEST_F(FeatureSetTest, TheListIsReadOncePerJob) {
  PlayPage(1);
  ASSERT_EQ(pdl_.texts.size(), 1u);
  // A list changed while the job prints does not change the job.
  records_[4] = Record(u"Mine", u"NEW");
  Store();
  PlayPage(2);
  ASSERT_EQ(pdl_.texts.size(), 2u);
  EXPECT_EQ(pdl_.texts[1].text, u"TOP");
  // Turned pages adjust the angle of a copy, never of the list's record.
  job_->GetPageTransform()->fl = PAGE_TRANSFORM_TURN;
  PlayPage(3);
  PlayPage(4);
  ASSERT_EQ(pdl_.texts.size(), 4u);
  // If the turn were written into the cached record, page 4 would start from the angle page 3 left
  // behind and come out another 90 degrees further.
  EXPECT_EQ(pdl_.texts[2].font.lEscapement, pdl_.texts[3].font.lEscapement);
  EXPECT_EQ(pd_.values().count("JwPredefWMarkReverse"), 0u);
}

}  // namespace
}  // namespace wmtest
