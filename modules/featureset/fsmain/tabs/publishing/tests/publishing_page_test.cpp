// The Publishing page through the dialog manager: binding, the media boxes, the page list in
// its edit box, and leaving the page.
#include <gtest/gtest.h>

#include "PublishingPageList.h"
#include "TabSections.h"
#include "publishing_fixture.h"

namespace publishingtest {
namespace {

using qv::tabs::Bit;

// Drives the page as the property sheet does: made and bound to the printer, opened, changed
// through its controls and left through OnKillActive. Binding first corrects the job, switching
// off features the output language lacks and replacing trays that are not installed. The media
// boxes then show either a media type or a tray, and the page keeps the matching source word
// marked as in use. Leaving parses the page list; a refused list keeps the user on the page and
// stores nothing, and the warning follows through a posted message, so those tests run Pump before
// looking for it.
TEST_F(PublishingTest, BindingSwitchesTheFeaturesOffWhereTheOutputLanguageHasNone) {
  struct Case {
    BYTE pdl;
    bool disableAdvMedia;
    bool manualDuplex;
    bool kept;
    const char* why;
  };
  const Case cases[] = {
      {0, false, false, true, "PCL XL keeps them"},
      {7, false, false, false, "PDF has none"},
      {7, true, false, false, "PDF has none, whatever the model says"},
      {1, false, false, false, "PCL5c"},
      {2, false, false, false, "PCL5e"},
      {4, false, false, false, "BRAXOL"},
      {2, true, false, true, "the model takes the media rules away"},
      {3, false, false, true, "VPDL keeps them"},
      {0, false, true, false, "manual duplex"},
  };
  for (const Case& c : cases) {
    ModelOptions o;
    if (c.disableAdvMedia) o.extra.push_back({"DisableAdvMedia", 1});
    if (c.manualDuplex) o.extra.push_back({"ManualDuplexSupport", 1});
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.pdlCode = c.pdl;
    Use(PublishingModel(o), s);
    // Bit 0 is duplex and bit 1 manual duplex; both are needed for the case of manual duplex in
    // force.
    if (c.manualDuplex) m()->duplexFlags |= 3u;
    m()->coverFlags |= 1u;
    m()->pageInsertFlags |= 1u;
    m()->transparencyFlags |= 1u;
    Make();
    EXPECT_TRUE(page->IsBound());
    const bool on = Bit(m()->coverFlags, 0) && Bit(m()->pageInsertFlags, 0) && Bit(m()->transparencyFlags, 0);
    // Not simply the opposite of "on": all three features must be off, so a page that cleared just
    // one or two of them fails either way.
    const bool off = !Bit(m()->coverFlags, 0) && !Bit(m()->pageInsertFlags, 0) && !Bit(m()->transparencyFlags, 0);
    EXPECT_TRUE(c.kept ? on : off) << c.why;
  }
}

TEST_F(PublishingTest, BindingTakesTheDefaultTrayForATrayThatIsNotInstalled) {
  // Only tray 1 and the automatic source are installed; the cover and inserts name the manual feed.
  ModelOptions o;
  // The mask has one bit per tray in model order; 0x3 leaves out bit 2, the manual feed.
  o.installed = 0x3;
  Use(PublishingModel(o));
  m()->coverFlags |= 1u;
  // The tray number sits above bit 0, the in-use bit: 4 is stored as 9 here and as 8 for the
  // inserts. After binding, tray 15 gives 31 and 30, so each word keeps its own bit 0.
  m()->coverSourceB = static_cast<WORD>((kManual << 1) | 1u);
  m()->insertSourceB = static_cast<WORD>(kManual << 1);
  // An index into the model's trays, not a tray number; 2 is the manual feed.
  m()->sourceIndex = 2;
  Make();
  EXPECT_EQ(m()->sourceIndex, 0) << "the model's default source";
  EXPECT_EQ(dm()->dmDefaultSource, kTray1);
  EXPECT_EQ(m()->coverSourceB, (kTray1 << 1) | 1u) << "the in-use bit stays";
  EXPECT_EQ(m()->insertSourceB, kTray1 << 1);
}

TEST_F(PublishingTest, MediaBoxesOfferMediaTypesBeforeTrays) {
  m()->coverFlags |= 1u;
  Open();
  EXPECT_EQ(Entries(kCoverMedia), (std::vector<std::u16string>{u"Auto (Plain)", u"Auto (Thick)", u"Auto (Transparency)",
                                                                u"Tray 1", u"Manual Feed"}));
  // The low word is the position in the model's full list. The manual feed has 2 because the
  // automatic source still counts at 1, although the box does not offer it.
  EXPECT_EQ(ItemData(kCoverMedia), (std::vector<DWORD>{1u << 16, (5u << 16) | 1, (2u << 16) | 2, 15u << 16, (4u << 16) | 2}))
      << "ValueID << 16 | the index in its list";
  EXPECT_EQ(Entries(kBackingMedia),
            (std::vector<std::u16string>{u"Auto (Plain)", u"Auto (Thick)", u"Auto (Transparency)", u"Tray 1"}))
      << "the manual feed holds no backing sheets";
  EXPECT_EQ(SelectedText(kCoverMedia), u"Auto (Plain)") << "nothing stored: the default media type";
}

TEST_F(PublishingTest, AModelWhoseTraysHoldNoMediaTypesOffersTraysOnly) {
  ModelOptions o;
  // Clears the types of tray 1 and, through the fixture's mask, of the manual feed. The automatic
  // source still lists all three, and these must not bring the type entries back.
  o.trayTypes = 0;
  Use(PublishingModel(o));
  Open();
  EXPECT_EQ(Entries(kCoverMedia), (std::vector<std::u16string>{u"Tray 1", u"Manual Feed"}))
      << "the automatic source's media do not count";
}

TEST_F(PublishingTest, TheDefaultMediaType) {
  struct Case {
    bool unspecified;
    BYTE pdl;
    WORD expected;
  };
  // 290 needs both the model's UnspecifiedMTSupport and one of the output languages 0, 3 or 11; in
  // the other rows the default stays 1.
  const Case cases[] = {{false, 0, 1}, {true, 0, 290}, {true, 3, 290}, {true, 11, 290}, {true, 9, 1}, {true, 5, 1}};
  for (const Case& c : cases) {
    ModelOptions o;
    if (c.unspecified) o.extra.push_back({"UnspecifiedMTSupport", 1});
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.pdlCode = c.pdl;
    Use(PublishingModel(o), s);
    Make();
    EXPECT_EQ(page->DefaultMediaType(), c.expected) << int(c.unspecified) << " pdl " << int(c.pdl);
  }
}

TEST_F(PublishingTest, AStoredTrayOutsideTheBoxSelectsTheFirstItem) {
  m()->coverFlags |= 1u;
  // 99 is not a tray of this model, so nothing in the box matches and the pick falls back to the
  // first item, media type 1.
  m()->coverSourceB = static_cast<WORD>((99u << 1) | 1u);
  Open();
  EXPECT_EQ(SelectedText(kCoverMedia), u"Auto (Plain)");
  EXPECT_EQ(page->Pick(kCoverMedia).value, 1);
  EXPECT_EQ(page->Pick(kCoverMedia).kind, CControlSetPublishing::kMediaTypePick);
}

TEST_F(PublishingTest, AMediaTypeIsNotShownAsTheTrayOfTheSameNumber) {
  // Tray 1 has the number 15; a stored media type 15 that the box does not offer must not show
  // tray 1 while the type is what is stored.
  m()->coverFlags |= 1u;
  // coverSourceA holds a media type and coverSourceB a tray, each with an in-use bit at the
  // bottom. The lookup has to compare the kind as well as the number.
  m()->coverSourceA = static_cast<WORD>((15u << 1) | 1u);
  Open();
  EXPECT_EQ(SelectedText(kCoverMedia), u"Auto (Plain)");
  EXPECT_EQ(page->Pick(kCoverMedia).value, 1);
}

TEST_F(PublishingTest, SwitchingTheCoverOffResetsItsMediaToTheDefaultType) {
  dm()->dmDuplex = DMDUP_VERTICAL;
  m()->duplexFlags |= 1u;
  Open();
  Click(kCover);
  ASSERT_TRUE(Checked(kCover));
  Choose(kCoverMedia, u"Tray 1");
  Click(kCover);
  // Exactly one of the two source words is in use: choosing tray 1 moved the mark to B, and
  // switching the cover off moves it back to A.
  EXPECT_FALSE(Bit(m()->coverSourceB, 0)) << "the tray is no longer in use";
  EXPECT_EQ(m()->coverSourceA, (1u << 1) | 1u) << "the default type, in use";
  EXPECT_EQ(page->Pick(kCoverMedia).kind, CControlSetPublishing::kMediaTypePick);
  EXPECT_EQ(SelectedText(kCoverMedia), u"Auto (Plain)");
}

TEST_F(PublishingTest, ACoverPrintedOutsideFromATrayAndInsertsAreStoredOnLeaving) {
  Open();
  Click(kCover);
  Click(kFrontOutside);
  Choose(kCoverMedia, u"Tray 1");
  Click(kInsert);
  // The text is only typed here; the list reaches the private data when the page is left, where
  // the second 5 is dropped.
  SetDlgItemTextW(Page(), kPages, u"5,3-4,5");
  ASSERT_TRUE(page->OnKillActive());
  const MAIN_PRIVATE_DATA& s = *m();
  EXPECT_EQ(s.coverFlags & 7u, 3u) << "on, front only";
  EXPECT_EQ(s.coverOptions & 0x7Cu, 1u << 2) << "front outside, no second side";
  EXPECT_EQ(s.coverSourceB, (kTray1 << 1) | 1u);
  // With a tray chosen, the media type word must give up its in-use bit, or both sources would
  // claim the cover.
  EXPECT_FALSE(Bit(s.coverSourceA, 0));
  EXPECT_EQ(publishing::StoredInsertPages(s), (publishing::InsertPages{5, 3, 4}));
  EXPECT_TRUE(Bit(s.pageInsertFlags, 0));
  EXPECT_TRUE(Bit(s.flags, 7) && Bit(s.flags, 15)) << "collated in the device";
}

TEST_F(PublishingTest, AnEmptyPageListKeepsTheUserOnThePage) {
  Open();
  Click(kInsert);
  SetDlgItemTextW(Page(), kPages, u"");
  EXPECT_FALSE(page->OnKillActive());
  // 1 tells the host that the page refuses to be left; a successful leave sets 0.
  EXPECT_EQ(host.panelFlag, 1);
  Pump();
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Please type a page range.");
  EXPECT_EQ(boxes[0].caption, u"Publishing");
  EXPECT_EQ(GetFocus(), Item(kPages));
  EXPECT_EQ(publishing::StoredInsertPages(*m()), publishing::InsertPages{}) << "no pages stored";
  // Bit 15 is set when the page is stored, as the test of a successful leave shows, so a clear bit
  // means that step was not reached.
  EXPECT_FALSE(Bit(m()->flags, 15)) << "the page was not stored";
}

TEST_F(PublishingTest, TheWarningOfEachRefusedList) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"-2", u"Please enter your specified pages."},
      {u"2,3,4,5,6,7,8,9,10,11,12", u"You can only insert up to 10 pages."},
      {u"1", u"You may only enter page numbers between 2 and 511."},
  };
  Open();
  Click(kInsert);
  for (const auto& [text, message] : cases) {
    // The shown boxes pile up in the platform layer; without clearing them, the count of one would
    // fail from the second list on.
    qv::platform::ClearShownMessageBoxes();
    SetDlgItemTextW(Page(), kPages, text);
    EXPECT_FALSE(page->OnKillActive());
    Pump();
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
  }
  // The host of kind 3 shows no message, and still keeps the page.
  host.kind = 3;
  qv::platform::ClearShownMessageBoxes();
  SetDlgItemTextW(Page(), kPages, u"");
  EXPECT_FALSE(page->OnKillActive());
  Pump();
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

// With duplex on, a front cover printed outside and inside uses up page 2, so the lowest insert
// page rises to 3 and the warning names the new range.
TEST_F(PublishingTest, PageTwoIsRefusedWhileTheFrontCoverIsPrintedOnBothFaces) {
  dm()->dmDuplex = DMDUP_VERTICAL;
  m()->duplexFlags |= 1u;
  Open();
  Click(kCover);
  Click(kFrontOutside);
  Click(kFrontInside);
  Click(kInsert);
  SetDlgItemTextW(Page(), kPages, u"2");
  EXPECT_FALSE(page->OnKillActive());
  Pump();
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"You can only enter page numbers between 3 and 511.");
}

TEST_F(PublishingTest, ALetterInThePageListBringsBackTheLastGoodText) {
  Open();
  Click(kInsert);
  SetDlgItemTextW(Page(), kPages, u"5,3");
  // The text is put back while the edit box reports its change, so no Pump is needed before
  // reading it.
  SetDlgItemTextW(Page(), kPages, u"5,3x");
  EXPECT_EQ(EditText(kPages), u"5,3");
}

TEST_F(PublishingTest, TheStoredListIsShownAndKeptWhenTheInsertIsOff) {
  publishing::StoreInsertPages(*m(), publishing::InsertPages{7, 2});
  Open();
  EXPECT_EQ(EditText(kPages), u"7,2");
  EXPECT_FALSE(Enabled(kPages)) << "the insert is off";
  // With the insert off the list is not taken as input, and leaving must not clear the stored
  // pages.
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(publishing::StoredInsertPages(*m()), (publishing::InsertPages{7, 2}));
}

TEST_F(PublishingTest, TheSheetCarriesThePagesProcedureWhileItIsActive) {
  const auto before = GetWindowLongPtrW(host.sheet, GWLP_WNDPROC);
  Open();
  EXPECT_EQ(GetWindowLongPtrW(host.sheet, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&CControlSetPublishing::SheetWindowProc));
  // Another tab names itself in the shared property: the procedure still finds this page.
  int other = 0;
  // The property now points to a plain int. A procedure that took its page from there would treat
  // that int as a page object.
  SetPropW(host.sheet, u"Tab_Hwnd", &other);
  SendMessageW(host.sheet, WM_MOVE, 0, 0);
  EXPECT_EQ(SendMessageW(host.sheet, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Sheet 2")), TRUE)
      << "other messages reach the sheet's own procedure";
  ASSERT_TRUE(page->OnKillActive());
  // Leaving has to put the sheet's own procedure back, or the sheet would go on calling into a
  // page that is no longer active.
  EXPECT_EQ(GetWindowLongPtrW(host.sheet, GWLP_WNDPROC), before);
  EXPECT_EQ(host.panelFlag, 0);
}

TEST_F(PublishingTest, PicturesShowWhereTheTemplatePlacesThem) {
  Open();
  // A picture that was not drawn would show a single colour; more than one means that something
  // was painted there.
  for (int id : {kCoverPicture, kInsertPicture}) EXPECT_GT(tabstest::ColoursShown(Item(id)), 1u) << "picture " << id;
}

}  // namespace
}  // namespace publishingtest
