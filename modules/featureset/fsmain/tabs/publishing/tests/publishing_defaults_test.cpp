// The Publishing page against the printer's defaults: when Reset is offered, what it copies and
// changes beside, and its keyboard routes.
#include <gtest/gtest.h>

#include "PublishingPageList.h"
#include "TabSections.h"
#include "platform/input.h"
#include "publishing_fixture.h"

namespace publishingtest {
namespace {

using qv::tabs::Bit;

// Compares the job's main section with the printer's stored defaults to decide whether Reset is
// enabled, then follows what Reset or switching the insert off copies back. Defaults() creates the
// stored side and m() is the job, so a test makes a difference by changing one of them before the
// page is made. A change by the user can also enable Reset, but only where stored defaults exist.
// The button, its Enter key and the hot key lead to the same restore, and the hot key's letter is
// shared between pages through LastResetHotKey.
TEST_F(PublishingTest, WithoutStoredDefaultsThePageIsAtDefault) {
  m()->coverFlags |= 1u;
  Open();
  EXPECT_TRUE(page->IsAtDefault());
  EXPECT_FALSE(Enabled(kReset));
  EXPECT_FALSE(page->RestoreDefaults());
  // A change by the user does not offer a Reset that could bring nothing back.
  Click(kCover);
  EXPECT_FALSE(Enabled(kReset));
  Click(kCover);
  Click(kFrontBack);
  EXPECT_FALSE(Enabled(kReset));
}

TEST_F(PublishingTest, AJobNotOnTransparenciesIsAtDefaultWhateverItsInterleavingBits) {
  // Called only to make the stored defaults exist; without them the page would count as at default
  // anyway and the test would prove nothing.
  Defaults();
  m()->transparencyFlags |= 2u;
  Open();
  EXPECT_TRUE(page->IsAtDefault());
  // The open page is asked again without being rebuilt, so the comparison has to read the media
  // type at each call. On transparencies the differing bit 1 now counts.
  dm()->dmMediaType = DMMEDIA_TRANSPARENCY;
  EXPECT_FALSE(page->IsAtDefault());
}

// Each row makes one change to the job and asks whether the page still counts as at default. The
// same tray change appears twice, with and without the media exclusion, to show that only the
// exclusion alters the answer.
TEST_F(PublishingTest, WhatTheComparisonLooksAt) {
  struct Case {
    void (*change)(MAIN_PRIVATE_DATA&);
    bool excluded;
    bool atDefault;
    const char* why;
  };
  const Case cases[] = {
      {[](MAIN_PRIVATE_DATA& s) { s.coverFlags |= 1u; }, false, false, "the cover on"},
      {[](MAIN_PRIVATE_DATA& s) { s.coverSourceB = WORD((4u << 1) | 1u); }, false, false, "another cover tray"},
      {[](MAIN_PRIVATE_DATA& s) { s.coverSourceB = WORD((4u << 1) | 1u); }, true, true, "media values excluded"},
      {[](MAIN_PRIVATE_DATA& s) { s.coverSourceB ^= 1u; }, false, true, "in-use bits are not compared"},
      {[](MAIN_PRIVATE_DATA& s) { s.insertSourceA = WORD(s.insertSourceA ^ (5u << 2)); }, true, true,
       "insert media excluded"},
      {[](MAIN_PRIVATE_DATA& s) { publishing::StoreInsertPage(s, 9, 40); }, true, false, "the tenth page"},
      {[](MAIN_PRIVATE_DATA& s) { s.coverOptions |= 1u << 4; }, false, true, "back outside counts only with duplex"},
      {[](MAIN_PRIVATE_DATA& s) { s.coverOptions |= 1u << 2; }, false, false, "front outside"},
  };
  for (const Case& c : cases) {
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    // Bit 0 of lockFlags is what excludes the media values from the comparison.
    if (c.excluded) s.lockFlags |= 1u;
    Use(PublishingModel(), s);
    Defaults();
    c.change(*m());
    Make();
    EXPECT_EQ(page->IsAtDefault(), c.atDefault) << c.why;
  }
}

// The covers differ only in their tray, 15 against 4, which the exclusion hides. Reset therefore
// starts disabled, and only the click on the front outside box enables it.
TEST_F(PublishingTest, WithMediaValuesExcludedADifferentCoverTrayLeavesResetOff) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  s.lockFlags |= 1u;
  Use(PublishingModel(), s);
  Defaults()->coverFlags |= 3u;
  Defaults()->coverSourceB = WORD((kTray1 << 1) | 1u);
  m()->coverFlags |= 3u;
  m()->coverSourceB = WORD((kManual << 1) | 1u);
  Open();
  EXPECT_FALSE(Enabled(kReset));
  Click(kFrontOutside);
  EXPECT_TRUE(Enabled(kReset)) << "a change by the user";
}

// Resetting the cover also puts the layout back to one page per sheet and layoutOrder to 12. Under
// booklet both values are left as they were, here 2 and 3.
TEST_F(PublishingTest, ResetSetsOnePagePerSheetUnlessBooklet) {
  for (bool booklet : {false, true}) {
    Use(PublishingModel());
    MAIN_PRIVATE_DATA* d = Defaults();
    d->coverFlags |= 3u;
    if (booklet) {
      m()->bookletFlags |= 1u;
      // Booklet is set on both sides, so the cover remains the difference that Reset brings back
      // in either round.
      d->bookletFlags |= 1u;
    }
    m()->pagesPerSheet = 2;
    m()->layoutOrder = 3;
    Open();
    ASSERT_TRUE(Enabled(kReset)) << booklet;
    Click(kReset);
    EXPECT_TRUE(Bit(m()->coverFlags, 0));
    EXPECT_FALSE(Enabled(kReset));
    EXPECT_EQ(m()->pagesPerSheet, booklet ? 2 : 1) << booklet;
    EXPECT_EQ(m()->layoutOrder, booklet ? 3 : 12) << booklet;
    EXPECT_EQ(GetFocus(), Item(kCover));
  }
}

// Taking over an insert that is on also clears what conflicts with it: booklet goes off and the
// poster falls back to one tile. Duplex follows the defaults.
TEST_F(PublishingTest, ResetOfAnInsertTakesBookletAwayAndDuplexFromTheDefaults) {
  MAIN_PRIVATE_DATA* d = Defaults();
  d->pageInsertFlags |= 1u;
  publishing::StoreInsertPages(*d, publishing::InsertPages{4, 6});
  d->duplexFlags |= 1u;
  d->duplexBinding = 3;
  m()->bookletFlags |= 1u;
  m()->duplexFlags = 2u;  // manual duplex, duplex off
  // Bits 14-15 are set in the job only. The reset must merge the defaults' 3 into the low bits,
  // giving 0xC003, and not copy the whole word.
  m()->duplexBinding = 0xC000u;
  SetPoster(0x20002);
  Open();
  Click(kReset);
  EXPECT_FALSE(Bit(m()->bookletFlags, 0));
  EXPECT_EQ(m()->duplexFlags & 3u, 1u) << "duplex from the defaults, manual duplex off";
  EXPECT_EQ(m()->duplexBinding, 0xC003u) << "bits 14-15 stay";
  EXPECT_EQ(publishing::StoredInsertPages(*m()), (publishing::InsertPages{4, 6}));
  EXPECT_EQ(EditText(kPages), u"4,6");
  EXPECT_EQ(PosterTiles(), qv::tabs::kOneTile);
  EXPECT_EQ(GetFocus(), Item(kInsert));
}

// The job's list is 3 and the defaults' is 9,8. Switching the insert off replaces the list both in
// the private data and in the page's own copy.
TEST_F(PublishingTest, TheInsertOffBringsBackTheDefaultsPages) {
  MAIN_PRIVATE_DATA* d = Defaults();
  publishing::StoreInsertPages(*d, publishing::InsertPages{9, 8});
  m()->pageInsertFlags |= 1u;
  publishing::StoreInsertPages(*m(), publishing::InsertPages{3});
  Open();
  Click(kInsert);
  EXPECT_EQ(publishing::StoredInsertPages(*m()), (publishing::InsertPages{9, 8}));
  EXPECT_EQ(page->Pages(), (publishing::InsertPages{9, 8}));
}

TEST_F(PublishingTest, TheInsertOffWithoutStoredDefaultsStillGivesTheLayoutBack) {
  m()->pageInsertFlags |= 1u;
  m()->pagesPerSheet = 4;
  publishing::StoreInsertPages(*m(), publishing::InsertPages{3});
  Open();
  // Opening with the insert already on does not force one page per sheet; the 4 stays until a
  // click. Then off and on gives 1, and off again gives back the 4 held at opening.
  EXPECT_EQ(m()->pagesPerSheet, 4);
  Click(kInsert);
  Click(kInsert);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  Click(kInsert);
  EXPECT_EQ(m()->pagesPerSheet, 4) << "the rest of the switch-off ran";
  EXPECT_FALSE(Bit(m()->insertSourceB, 0));
}

TEST_F(PublishingTest, TheResetLetterByLanguage) {
  const std::pair<WORD, int> cases[] = {{0x0409, 'R'}, {0x0402, 'J'}, {0x0405, 'B'}, {0x0406, 'H'}, {0x0413, 'H'},
                                        {0x0407, 'W'}, {0x0408, 'P'}, {0x0415, 'P'}, {0x040A, 'U'}, {0x0416, 'U'},
                                        {0x040E, 'V'}, {0x041F, 'V'}, {0x0414, 'T'}, {0x0419, 'D'}, {0x041D, 'N'},
                                        {0x040C, 'U'}, {0x0411, 'R'}, {0x0403, 'R'}};
  // Every row makes a new page after the one before it, so for a language with no letter of its
  // own the expected letter would depend on the row order.
  for (const auto& [language, letter] : cases) {
    pd.userLanguage = language;
    Make();
    page->SelectResetHotKey();
    EXPECT_EQ(page->ResetHotKey(), letter) << std::hex << language;
  }
  // A page of a language with no letter keeps the one of the page before it.
  pd.userLanguage = 0x0407;
  Make();
  page->SelectResetHotKey();
  // Keeps the first page alive while the next is made, to show that the later page takes over the
  // letter without changing the earlier one.
  auto earlier = std::move(page);
  pd.userLanguage = 0x0427;
  Make();
  page->SelectResetHotKey();
  EXPECT_EQ(page->ResetHotKey(), 'W');
  EXPECT_EQ(earlier->ResetHotKey(), 'W');
  CControlSetPublishing::LastResetHotKey() = 0;
  Make();
  page->SelectResetHotKey();
  EXPECT_EQ(page->ResetHotKey(), 0) << "no page before it: no letter";
}

TEST_F(PublishingTest, TheHotKeyPressesResetWhileItIsOffered) {
  Defaults()->coverFlags |= 1u;
  Open();
  ASSERT_EQ(page->ResetHotKey(), 'R');
  // The letter travels in the high word of the parameter, where WM_HOTKEY carries the virtual key.
  page->OnHotKey(MAKELPARAM(0, 'X'));
  EXPECT_FALSE(Bit(m()->coverFlags, 0)) << "another letter";
  page->OnHotKey(MAKELPARAM(0, 'R'));
  EXPECT_TRUE(Bit(m()->coverFlags, 0));
  EXPECT_FALSE(Enabled(kReset));
}

TEST_F(PublishingTest, EnterOnTheResetButtonResets) {
  Defaults()->coverFlags |= 1u;
  Open();
  SetFocus(Item(kReset));
  // The key goes straight to the button's window, so the button itself must handle Enter, without
  // the dialog's default-button handling.
  SendMessageW(Item(kReset), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(Bit(m()->coverFlags, 0));
}

TEST_F(PublishingTest, WithoutThePageFlagThereIsNoReset) {
  host.document = 0;
  Defaults()->coverFlags |= 1u;
  Open();
  EXPECT_FALSE(Visible(kReset));
  // The handler is called directly because a hidden button cannot be clicked by the user; it has
  // to refuse by itself.
  page->OnResetButton();
  EXPECT_FALSE(Bit(m()->coverFlags, 0));
}

}  // namespace
}  // namespace publishingtest
