// The Publishing page's rules between covers, inserts, interleaving and their neighbours:
// booklet, duplex, pages per sheet, the poster, the media type and the output language.
#include <gtest/gtest.h>

#include "TabSections.h"
#include "publishing_fixture.h"

namespace publishingtest {
namespace {

using qv::tabs::Bit;

// Clicks through the page's features and checks what each one takes from its neighbours and gives
// back. The cover, the insert and interleaving all need one page per sheet and no poster, so the
// layout saved when the page is activated comes back once no feature needs the space. Duplex,
// booklet and the chosen media decide whether second faces can be printed, and the output
// language, locks and save permission decide whether the controls are enabled at all. Job values
// are therefore set before Open, which evaluates them.
TEST_F(PublishingTest, TheCoverTakesPagesPerSheetAndThePosterAndGivesThemBack) {
  m()->pagesPerSheet = 4;
  SetPoster(0x20002);
  Open();
  Click(kCover);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_EQ(PosterTiles(), qv::tabs::kOneTile);
  EXPECT_FALSE(Bit(m()->flags, 28));
  Click(kCover);
  EXPECT_EQ(m()->pagesPerSheet, 4) << "as saved at activation";
  EXPECT_EQ(PosterTiles(), 0x20002u);
  EXPECT_TRUE(Bit(m()->flags, 28)) << "the poster of more than one tile is in force again";
}

TEST_F(PublishingTest, InterleavingOffGivesBackTheLayoutWithoutMarkingThePoster) {
  dm()->dmMediaType = DMMEDIA_TRANSPARENCY;
  m()->pagesPerSheet = 2;
  SetPoster(0x20002);
  Open();
  ASSERT_TRUE(Enabled(kInterleave));
  Click(kInterleave);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  Click(kInterleave);
  EXPECT_EQ(m()->pagesPerSheet, 2);
  EXPECT_EQ(PosterTiles(), 0x20002u);
  // Unlike switching the cover off, this path restores the poster's tiles but leaves bit 28 clear.
  EXPECT_FALSE(Bit(m()->flags, 28));
}

TEST_F(PublishingTest, TheInsertOffWhileTheCoverStaysKeepsOnePage) {
  m()->pagesPerSheet = 4;
  SetPoster(0x20002);
  Open();
  Click(kCover);
  Click(kInsert);
  // The insert goes on and off again while the cover is still on. Giving back the saved 4 pages
  // and 2 x 2 poster now would conflict with the cover, so both stay reduced.
  Click(kInsert);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_EQ(PosterTiles(), qv::tabs::kOneTile);
}

TEST_F(PublishingTest, BookletMakesTheCoverFrontAndBackAndTakesTheOthersAway) {
  m()->bookletFlags |= 1u;
  m()->coverFlags |= 1u;
  m()->pageInsertFlags |= 1u;
  dm()->dmMediaType = DMMEDIA_TRANSPARENCY;
  Open();
  EXPECT_FALSE(Enabled(kFront));
  EXPECT_TRUE(Checked(kFrontBack));
  EXPECT_FALSE(Enabled(kInsert));
  EXPECT_FALSE(Checked(kInsert));
  EXPECT_FALSE(Enabled(kInterleave));
  // The job is simplex here, so booklet alone is enough to enable the second faces.
  EXPECT_TRUE(Enabled(kFrontInside) && Enabled(kBackOutside)) << "a booklet prints both faces";
}

TEST_F(PublishingTest, TheSecondFacesNeedDuplexOrBooklet) {
  m()->coverFlags |= 1u | 4u;
  // Sets all four face choices, bits 2-5. Without duplex or booklet the page drops front inside
  // and back outside, bits 3 and 4, and 0x3C is stored as 0x24 on leaving.
  m()->coverOptions |= 0x3Cu;
  Open();
  for (int id : {kFrontInside, kBackOutside}) {
    EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Checked(id)) << id;
  }
  EXPECT_TRUE(Checked(kFrontOutside) && Checked(kBackInside));
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(m()->coverOptions & 0x3Cu, (1u << 2) | (1u << 5)) << "the cleared choices are stored";
}

TEST_F(PublishingTest, AOneSidedCoverMediaTakesTheSecondFacesAway) {
  dm()->dmDuplex = DMDUP_VERTICAL;
  m()->duplexFlags |= 1u;
  m()->coverFlags |= 1u | 4u;
  Open();
  ASSERT_TRUE(Enabled(kFrontInside) && Enabled(kBackOutside));
  Click(kFrontInside);
  // Thick is a one-sided type in the model, so even with duplex on the second faces are disabled
  // and the check mark already set is removed.
  Choose(kCoverMedia, u"Auto (Thick)");
  EXPECT_FALSE(Enabled(kFrontInside));
  EXPECT_FALSE(Checked(kFrontInside));
  EXPECT_FALSE(Enabled(kBackOutside));
  Choose(kCoverMedia, u"Tray 1");
  EXPECT_TRUE(Enabled(kFrontInside) && Enabled(kBackOutside)) << "a tray may be printed on both sides";
  Choose(kCoverMedia, u"Auto (Thick)");
  // The insert's media is chosen before the insert is switched on, so the click must evaluate the
  // choice already in the box.
  Choose(kInsertMedia, u"Auto (Thick)");
  Click(kInsert);
  EXPECT_FALSE(Enabled(kInsertBack)) << "one-sided insert media";
}

// The first row meets every condition, and each later row breaks exactly one of them, so a failure
// points to a single rule.
TEST_F(PublishingTest, InterleavingOnlyInSimplexOnTransparenciesWithoutTheOthers) {
  struct Case {
    bool duplex, booklet, cover, insert;
    short mediaType;
    bool available;
    const char* why;
  };
  const Case cases[] = {
      {false, false, false, false, DMMEDIA_TRANSPARENCY, true, "simplex transparencies"},
      {true, false, false, false, DMMEDIA_TRANSPARENCY, false, "duplex"},
      {false, true, false, false, DMMEDIA_TRANSPARENCY, false, "booklet"},
      {false, false, true, false, DMMEDIA_TRANSPARENCY, false, "the cover is on"},
      {false, false, false, true, DMMEDIA_TRANSPARENCY, false, "the insert is on"},
      {false, false, false, false, 1, false, "plain paper"},
  };
  for (const Case& c : cases) {
    Use(PublishingModel());
    if (c.duplex) m()->duplexFlags |= 1u;
    if (c.booklet) m()->bookletFlags |= 1u;
    if (c.cover) m()->coverFlags |= 1u;
    if (c.insert) m()->pageInsertFlags |= 1u;
    dm()->dmMediaType = c.mediaType;
    Open();
    EXPECT_EQ(Enabled(kInterleave), c.available) << c.why;
  }
}

// Interleaving excludes the cover and the insert while it is on. The backing control follows it
// the other way round, enabled only during interleaving.
TEST_F(PublishingTest, InterleavingOnSwitchesTheCoverAndTheInsertOff) {
  dm()->dmMediaType = DMMEDIA_TRANSPARENCY;
  Open();
  Click(kInterleave);
  EXPECT_FALSE(Enabled(kCover));
  EXPECT_FALSE(Enabled(kInsert));
  EXPECT_TRUE(Enabled(kBacking));
  Click(kInterleave);
  EXPECT_TRUE(Enabled(kCover) && Enabled(kInsert));
  EXPECT_FALSE(Enabled(kBacking));
}

TEST_F(PublishingTest, TheOutputLanguageAndManualDuplexTakeThePageAway) {
  struct Case {
    BYTE pdl;
    bool available;
  };
  const Case cases[] = {{0, true}, {3, true}, {1, false}, {2, false}, {4, false}, {7, false}};
  for (const Case& c : cases) {
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.pdlCode = c.pdl;
    Use(PublishingModel(), s);
    Open();
    EXPECT_EQ(Enabled(kCover), c.available) << "pdl " << int(c.pdl);
    // The page's own answer must agree with the state of its controls, so both are checked for
    // each output language.
    EXPECT_EQ(page->CheckPageAvailable(), c.available) << "pdl " << int(c.pdl);
  }
}

TEST_F(PublishingTest, MoreThanOnePagePerSheetUnderThePagesLockTakesTheCoverAway) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  // The test sets both lock bits together with 2 pages per sheet. The page cannot go down to one
  // page, so the cover and insert controls are disabled, while the stored cover flag is left
  // alone.
  s.lockFlags |= (1u << 15) | (1u << 20);
  Use(PublishingModel(), s);
  m()->pagesPerSheet = 2;
  m()->coverFlags |= 1u;
  Open();
  EXPECT_FALSE(Enabled(kCover));
  EXPECT_FALSE(Enabled(kInsert));
  EXPECT_TRUE(Checked(kCover)) << "the cover flag stays";
}

TEST_F(PublishingTest, WithoutATransparencyTypeTheInterleavingGroupIsHidden) {
  ModelOptions o;
  // Leaves out the MediaTypeSupport keyword only; the model still has its transparency record,
  // which by itself does not show the group.
  o.mediaTypes = false;
  Use(PublishingModel(o));
  Open();
  EXPECT_FALSE(Visible(kInterleave));
  EXPECT_FALSE(Visible(kBackingMedia));
}

TEST_F(PublishingTest, SavingNotAllowedDisablesEveryControl) {
  // Set before Open, because the controls get their state while the page opens.
  pd.SetAllowSave(false);
  m()->coverFlags |= 1u;
  Open();
  for (int id : {kCover, kFront, kCoverMedia, kInsert, kPages, kInterleave, kReset}) EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(PublishingTest, AListThatCannotBeEditedDoesNotHoldTheUserOnThePage) {
  pd.SetAllowSave(false);
  // An insert that is on with an empty list would normally refuse the leave. As the user could not
  // type a page here, the check must be passed over, or the sheet could not be left.
  m()->pageInsertFlags |= 1u;  // on, with no pages stored
  Open();
  EXPECT_TRUE(page->OnKillActive());
  Pump();
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace publishingtest
