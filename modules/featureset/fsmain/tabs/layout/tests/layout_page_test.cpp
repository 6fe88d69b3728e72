// The Layout page through the dialog manager: pages per sheet and their order, booklet,
// poster and what it excludes, scaling, and what leaving the page stores.
#include "layout_fixture.h"

#include "TabSections.h"

using namespace layouttest;
using namespace layout_id;

// Settings go into the main private data, the DEVMODE and the poster section before OpenLayout,
// because activating the page reads them and corrects what does not fit. Press and ui::Select then
// act as the user, and the tests compare the controls with the settings they wrote. Some results,
// such as collating and dropping inserts for a poster, are checked only after OnKillActive. Pages
// per sheet, booklet and poster compete for the same sheet, so switching one on disables controls
// of another.
TEST_F(LayoutTest, TemplateByLanguage) {
  const struct {
    WORD language;
    // Arabic (0x0401) and Hebrew (0x040D), which are written from right to left, share one
    // template; English and German share another.
    WORD id;
  } cases[] = {{0x0409, 11144}, {0x0407, 11144}, {0x0401, 11171}, {0x040D, 11171}, {0x0411, 11167},
               {0x0412, 11168}, {192, 11169}, {193, 11170}};
  for (const auto& c : cases) {
    pd.userLanguage = c.language;
    MakeLayout();
    EXPECT_EQ(layout->ChooseTemplate(), c.id) << std::hex << c.language;
  }
}

TEST_F(LayoutTest, LayoutOrdersOfferedByPagesAndOrientation) {
  const struct {
    WORD pages;
    SHORT orientation;
    // With two pages the orientation decides the axis: landscape pages are stacked, portrait ones
    // stand side by side. Nine pages can run along rows or columns from any corner, which makes
    // eight orders besides Auto.
    std::vector<std::string> orders;
  } cases[] = {
      {2, DMORIENT_LANDSCAPE, {"Auto", "Top to bottom", "Bottom to top"}},
      {2, DMORIENT_PORTRAIT, {"Auto", "Left to right", "Right to left"}},
      {9, DMORIENT_PORTRAIT,
       {"Auto", "Top to bottom and right", "Top to bottom and left", "Bottom to top and right", "Bottom to top and left",
        "Left to right and down", "Left to right and up", "Right to left and down", "Right to left and up"}},
      {1, DMORIENT_PORTRAIT, {"Auto"}},
  };
  for (const auto& c : cases) {
    Model(basictest::BasicModel());
    // Set after Model(), which builds the settings anew, and before the page is opened, which
    // fills the order list from them.
    m()->pagesPerSheet = c.pages;
    dm()->dmOrientation = c.orientation;
    OpenLayout();
    EXPECT_EQ(Items(kOrder), c.orders) << c.pages;
    EXPECT_EQ(Checked(kMultiple), c.pages > 1) << c.pages;
    EXPECT_EQ(Enabled(kScale), c.pages == 1) << c.pages;
  }
}

TEST_F(LayoutTest, ALostOrderFallsBackToAuto) {
  m()->pagesPerSheet = 2;
  m()->layoutOrder = 7;  // an order of four or more pages
  OpenLayout();
  // 12 is the code of Auto. The correction goes into the settings too, so the stored order and the
  // one shown cannot disagree.
  EXPECT_EQ(m()->layoutOrder, 12);
  EXPECT_EQ(Text(kOrder), "Auto");
}

TEST_F(LayoutTest, MultiplePagesPerSheetOnAndOff) {
  OpenLayout();
  ASSERT_FALSE(Checked(kMultiple));
  // 4 shown in the list, which is disabled while the box is off.
  SendMessageW(Item(kPages), CB_SETCURSEL, 1, 0);
  EXPECT_FALSE(Enabled(kPages));
  // CB_SETCURSEL sends no CBN_SELCHANGE, so selecting the entry stored nothing by itself; ticking
  // the box is what takes the 4 from the list.
  Press(kMultiple);
  EXPECT_EQ(m()->pagesPerSheet, 4);
  EXPECT_TRUE(Enabled(kOrder));
  EXPECT_FALSE(Enabled(kScale));
  EXPECT_EQ(Text(kScale), "100%");
  EXPECT_FALSE(Enabled(kPoster));
  EXPECT_EQ(m()->layoutFlags & 0x8u, 0u);  // four pages do not turn the sheet
  ui::Select(Item(kPages), 2);             // 6
  EXPECT_EQ(m()->pagesPerSheet, 6);
  // Bit 3 marks a sheet turned against its pages, which six pages need and four do not.
  EXPECT_NE(m()->layoutFlags & 0x8u, 0u);
  ui::Select(Item(kOrder), 3);
  // Entry 3 of the list is stored as order 6: the position in the list is not the stored code.
  EXPECT_EQ(m()->layoutOrder, 6);
  Press(kBorders);
  EXPECT_NE(m()->layoutFlags & 1u, 0u);
  Press(kMultiple);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_EQ(m()->layoutFlags & 1u, 0u);
  EXPECT_TRUE(Enabled(kScale));
  EXPECT_TRUE(Enabled(kPoster));
}

// A change on the page tells the sheet, so that Apply is enabled; opening the page does not.
TEST_F(LayoutTest, AChangeTellsTheSheet) {
  OpenLayout();
  EXPECT_EQ(host.changesPosted, 0) << "opening the page changes nothing";
  Press(kMultiple);
  // One press may post more than one change, so only "at least one" is required.
  EXPECT_GT(host.changesPosted, 0) << "pages per sheet switched on";
}

TEST_F(LayoutTest, LeavingWithPagesPerSheetSetsCollate) {
  m()->pagesPerSheet = 4;
  // Both the private flag and dmCollate start off, so finding them on afterwards shows that
  // leaving the page set them, and that the two agree.
  m()->flags &= ~(1u << 7);
  dm()->dmCollate = DMCOLLATE_FALSE;
  OpenLayout();
  EXPECT_TRUE(layout->OnKillActive());
  EXPECT_NE(m()->flags & (1u << 7), 0u);
  EXPECT_NE(m()->flags & (1u << 15), 0u);
  EXPECT_EQ(dm()->dmCollate, DMCOLLATE_TRUE);
}

TEST_F(LayoutTest, SoftBookletGivesTwoPagesShortEdgeDuplexNoBorders) {
  Model(basictest::BasicModel(Options({{"SoftBookletSupport", 1}, {"BookletSupport", 1}})));
  // The booklet needs duplex printing, so its box would stay disabled without the installed unit.
  // This follows Model(), which sets up the printer again.
  setup()->installedOptions |= 1u;  // the duplex unit
  // Borders start on, so the booklet has to clear them itself.
  m()->layoutFlags |= 1u;
  OpenLayout();
  ASSERT_TRUE(Enabled(kBooklet));
  Press(kBooklet);
  EXPECT_NE(m()->bookletFlags & 1u, 0u);
  EXPECT_EQ(m()->pagesPerSheet, 2);
  EXPECT_NE(m()->duplexFlags & 1u, 0u);
  // The mask leaves out the two top bits of the field; 3 is binding on the short edge.
  EXPECT_EQ(m()->duplexBinding & 0x3FFF, 3);
  EXPECT_EQ(m()->layoutFlags & 1u, 0u);
  EXPECT_EQ(m()->layoutOrder, 12);
  EXPECT_FALSE(Enabled(kPoster));
  EXPECT_FALSE(Enabled(kMultiple));
  // Booklet off again: one page per sheet and simplex.
  Press(kBooklet);
  EXPECT_EQ(m()->bookletFlags & 1u, 0u);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_EQ(m()->duplexFlags & 1u, 0u);
  EXPECT_TRUE(Enabled(kPoster));
}

TEST_F(LayoutTest, BookletOnlyForItsPrintSizes) {
  const struct {
    WORD printSize;
    bool allowed;
  } cases[] = {{basictest::kLetter, true}, {basictest::kA4, true}, {basictest::kA3, false}, {basictest::kA5, true}, {4, false}};
  for (const auto& c : cases) {
    Model(basictest::BasicModel(Options({{"BookletSupport", 1}})));
    setup()->installedOptions |= 1u;  // the duplex unit
    // The print size alone varies here. Bit 1 of bookletFlags records whether it allows a booklet,
    // apart from bit 0, which says that the booklet is on.
    m()->printSizeIndex = c.printSize;
    OpenLayout();
    EXPECT_EQ((m()->bookletFlags & 2u) != 0, c.allowed) << c.printSize;
    EXPECT_EQ(Enabled(kBooklet), c.allowed) << c.printSize;
  }
}

TEST_F(LayoutTest, AStoredPosterDisablesPagesBookletAndScaling) {
  MakeLayout();
  POSTER_SETTINGS* p = Poster();
  ASSERT_NE(p, nullptr) << "binding the printer data appends the poster section";
  EXPECT_EQ(p->dwTileLayout, POSTER_LAYOUT_OFF);
  EXPECT_EQ(p->dwTileCount, 1u);
  // The two halves of the value hold the tiles in each direction, 3 and 3, which agrees with the
  // count of 9 below.
  p->dwTileLayout = 0x30003;
  p->dwTileCount = 9;
  OpenLayout();
  EXPECT_TRUE(Checked(kPoster));
  EXPECT_FALSE(Checked(kMultiple));
  EXPECT_FALSE(Enabled(kMultiple));
  EXPECT_FALSE(Checked(kBooklet));
  EXPECT_FALSE(Enabled(kBooklet));
  EXPECT_FALSE(Enabled(kScale));
  EXPECT_EQ(Text(kScale), "100%");
  // State 1 is also what all four pictures have when saving is not allowed.
  EXPECT_EQ(layout->PictureState(1), 1);
  // The list starts at 2 x 2, so 3 x 3 is entry 1.
  EXPECT_EQ(ui::SelectionOf(Item(kSheets)), 1);
}

TEST_F(LayoutTest, PosterClearsDuplexAndWatermarkThenInsertsOnLeaving) {
  // Everything a poster rules out is switched on first, so that each cleared bit below is the
  // page's doing.
  m()->duplexFlags |= 1u;
  dm()->dmDuplex = DMDUP_VERTICAL;
  m()->coverFlags |= 1u;
  m()->pageInsertFlags |= 1u;
  m()->transparencyFlags |= 1u;
  m()->finishingEdge |= 1u << 9;
  qv::tabs::WriteSection(pd.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0), 20, 1);
  OpenLayout();
  Press(kPoster);
  EXPECT_EQ(m()->duplexFlags & 3u, 0u);
  EXPECT_EQ(dm()->dmDuplex, DMDUP_SIMPLEX);
  EXPECT_FALSE(qv::tabs::SectionOn(&pd, PRIVATE_DATA_ID_WATERMARK, 20));
  // Switching the poster on takes the first entry, 2 x 2.
  EXPECT_EQ(Poster()->dwTileLayout, 0x20002u);
  ui::Select(Item(kSheets), 1);
  EXPECT_EQ(Poster()->dwTileLayout, 0x30003u);
  EXPECT_EQ(Poster()->dwTileCount, 9u);
  ui::Select(Item(kFormat), 1);  // proof sheet
  // Duplex and watermark were already off after the press; covers, page inserts, transparencies
  // and bit 9 of finishingEdge are checked only once the page is left.
  EXPECT_TRUE(layout->OnKillActive());
  EXPECT_EQ(m()->coverFlags & 1u, 0u);
  EXPECT_EQ(m()->pageInsertFlags & 1u, 0u);
  EXPECT_EQ(m()->transparencyFlags & 1u, 0u);
  EXPECT_EQ(m()->finishingEdge & (1u << 9), 0u);
  // Bit 28 tells the rest of the settings that a poster is on, so it must follow the tile layout
  // both ways.
  EXPECT_NE(m()->flags & (1u << 28), 0u);
  EXPECT_EQ(Poster()->wPrintFormat, POSTER_FORMAT_PROOF);
  // Choosing the proof sheet on the page fixes the marks as the poster dialog does: crop marks on,
  // assembly marks off.
  EXPECT_EQ(Poster()->bCropMarks, 1);
  EXPECT_EQ(Poster()->bAssemblyMarks, 0);
  EXPECT_EQ(dm()->dmCollate, DMCOLLATE_TRUE);
  // Poster off: the section says one tile again.
  layout->OnSetActive();
  Press(kPoster);
  EXPECT_TRUE(layout->OnKillActive());
  EXPECT_EQ(Poster()->dwTileLayout, POSTER_LAYOUT_OFF);
  EXPECT_EQ(m()->flags & (1u << 28), 0u);
}

TEST_F(LayoutTest, PosterSheetsShowTheFinishedSize) {
  const struct {
    WORD language;
    // The finished size is the A4 sheet times the tiles: 3 x 210 = 630 and 3 x 297 = 891 mm.
    // German writes the decimals with a comma.
    const char* third;
  } cases[] = {{0x0409, "3 x 3 (630.00 x 891.00 mm)"}, {0x0407, "3 x 3 (630,00 x 891,00 mm)"}};
  for (const auto& c : cases) {
    Model(basictest::BasicModel());
    pd.userLanguage = c.language;
    UseUnit(2);
    OpenLayout();
    const auto items = Items(kSheets);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1], c.third);
  }
  Model(basictest::BasicModel());
  pd.userLanguage = 0x0409;
  UseUnit(0);
  dm()->dmOrientation = DMORIENT_LANDSCAPE;
  OpenLayout();
  // Landscape puts the long side first: 2 x 297 mm is 23.39 inches and 2 x 210 mm is 16.54.
  EXPECT_EQ(Items(kSheets)[0], "2 x 2 (23.39 x 16.54 in.)");
}

TEST_F(LayoutTest, ScalingFieldFiltersAndSteps) {
  OpenLayout();
  HWND edit = Item(kScale);
  SetWindowTextW(edit, u"");
  ui::TypeText(edit, u"12a");
  EXPECT_EQ(Text(edit), "12");
  SetWindowTextW(edit, u"");
  // The upper limit acts during typing, and the capped 500 is stored without leaving the field.
  ui::TypeText(edit, u"600");
  EXPECT_EQ(Text(edit), "500");
  EXPECT_EQ(m()->layoutScaling, 500);
  SetWindowTextW(edit, u"");
  ui::TypeText(edit, u"5");
  // The lower limit has to wait until the field is left: raising "5" to 20 at once would make it
  // impossible to type 50. Leaving also adds the percent sign.
  ui::Focus(Item(kPoster));
  EXPECT_EQ(Text(edit), "20%");
  EXPECT_EQ(m()->layoutScaling, 20);
  SetWindowTextW(edit, u"");
  ui::TypeText(edit, u"150");
  ui::Focus(Item(kPoster));
  EXPECT_EQ(Text(edit), "150%");
  EXPECT_EQ(m()->layoutScaling, 150);
  // The spinner: +5 from 103 lands on 110, +1 on 104.
  auto step = [&](int delta) {
    // An up-down control announces a step with UDN_DELTAPOS before its position changes, so a
    // notification built by hand reaches the same handler as a click.
    NMUPDOWN change{};
    change.hdr.hwndFrom = Item(kScaleSpin);
    change.hdr.idFrom = kScaleSpin;
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    SendMessageW(L(), WM_NOTIFY, kScaleSpin, reinterpret_cast<LPARAM>(&change));
  };
  layout->SetScale(103);
  // 103 + 5 = 108, which goes up to the next multiple of five, 110. A step of one is not rounded.
  step(5);
  EXPECT_EQ(Text(edit), "110%");
  layout->SetScale(103);
  step(1);
  EXPECT_EQ(Text(edit), "104%");
  EXPECT_EQ(m()->layoutScaling, 104);
  layout->SetScale(498);
  // 498 + 5 would pass the limit, so the step ends at 500.
  step(5);
  EXPECT_EQ(m()->layoutScaling, 500);
}

TEST_F(LayoutTest, ResetReturnsToTheDefaults) {
  m()->layoutOrder = 12;
  // This copies the DEVMODE as it stands, so it has to follow the edit above and precede every
  // change that Reset should take back.
  StoreDefaults();
  OpenLayout();
  EXPECT_FALSE(Enabled(kReset));
  // This only prepares the list; the settings still equal the defaults until the box is pressed.
  SendMessageW(Item(kPages), CB_SETCURSEL, 1, 0);
  Press(kMultiple);
  ASSERT_EQ(m()->pagesPerSheet, 4);
  EXPECT_TRUE(Enabled(kReset));
  EXPECT_FALSE(layout->IsEqualToDefaults());
  Press(kReset);
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_FALSE(Checked(kMultiple));
  EXPECT_TRUE(layout->IsEqualToDefaults());
  EXPECT_FALSE(Enabled(kReset));
}

TEST_F(LayoutTest, SavingNotAllowedDisablesEveryControl) {
  // Set before the page is opened, since activation decides which controls are enabled.
  pd.SetAllowSave(false);
  OpenLayout();
  for (int id : {kBooklet, kMultiple, kPages, kOrder, kPoster, kSheets, kScale, kGutter}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(layout->PictureState(slot), 1) << slot;
}

TEST_F(LayoutTest, PdfPrinterDropsAStoredBooklet) {
  m()->bookletFlags |= 1u | 2u;
  // The two pages belong to the stored booklet, so dropping it has to bring back one page per
  // sheet as well as clear both booklet bits.
  m()->pagesPerSheet = 2;
  setup()->pdlCode = 7;
  OpenLayout();
  EXPECT_EQ(m()->pagesPerSheet, 1);
  EXPECT_EQ(m()->bookletFlags & 3u, 0u);
  EXPECT_FALSE(Enabled(kBooklet));
}

TEST_F(LayoutTest, UnlockButtonOnlyWithAStoredPassword) {
  setup()->lockFlags |= (1u << 15) | (1u << 20);
  OpenLayout();
  // Without a password there is nothing to unlock with, so the button is missing, yet the lock
  // still holds and the controls stay disabled.
  EXPECT_EQ(layout->LockButton(), nullptr) << "no password stored";
  EXPECT_FALSE(Enabled(kMultiple));
}

TEST_F(LayoutTest, WithoutAPosterSectionThePosterStaysOff) {
  // A DEVMODE with the main section only, to which the printer data appends nothing.
  qv::testing::DevModeBuffer bare;
  // A copy is needed because SetDevMode below replaces the DEVMODE that m() points into.
  const MAIN_PRIVATE_DATA main = *m();
  // The section's data starts after its header, so both the pointer and the length leave the
  // header out.
  ASSERT_TRUE(bare.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN, PRIVATE_DATA_VERSION,
                                 reinterpret_cast<const BYTE*>(&main) + sizeof(PRIVATE_SECTION_HEADER),
                                 sizeof main - sizeof(PRIVATE_SECTION_HEADER)));
  bare->dmPaperSize = 9;
  bare->dmOrientation = DMORIENT_PORTRAIT;
  bare->dmDefaultSource = 15;
  // The buffer is moved from here on, so its fields have to be complete before this call.
  pd.SetDevMode(std::move(bare));
  OpenLayout();
  EXPECT_EQ(layout->Poster(), nullptr);
  EXPECT_FALSE(Enabled(kPoster));
  EXPECT_FALSE(Checked(kPoster));
  // TileLayout has to answer "off" when Poster() is null, so callers need not test for the section
  // first.
  EXPECT_EQ(layout->TileLayout(), POSTER_LAYOUT_OFF);
  EXPECT_TRUE(layout->OnKillActive());
  EXPECT_EQ(m()->flags & (1u << 28), 0u);
  // The other groups work as ever.
  EXPECT_TRUE(Enabled(kMultiple));
  EXPECT_TRUE(Enabled(kScale));
}

TEST_F(LayoutTest, ManualDuplexModelsHideTheBookletAndMoveThePosterIntoItsPlace) {
  Model(basictest::BasicModel(Options({{"ManualDuplexSupport", 1}, {"BookletSupport", 1}})));
  // A booklet is stored as on, so hiding its box must also clear the bit; otherwise it would stay
  // on with no control to switch it off.
  m()->bookletFlags |= 1u;
  MakeLayout();
  ASSERT_TRUE(layout->ShowPage(host.sheet));
  EXPECT_FALSE(ui::IsShown(Item(kBooklet)));
  EXPECT_FALSE(ui::IsShown(Item(kLeftBinding)));
  EXPECT_EQ(m()->bookletFlags & 1u, 0u);
  // A hidden control keeps its rectangle, so it still marks the place the poster group has to move
  // to.
  const RECT booklet = ui::ScreenRectOf(Item(kBooklet));
  const RECT poster = ui::ScreenRectOf(Item(kPoster));
  EXPECT_EQ(poster.left, booklet.left);
  // The template starts the poster's separator where its check box starts: it moves with it.
  EXPECT_EQ(ui::ScreenRectOf(Item(kPosterFrame)).left, poster.left) << "the poster's separator";
  EXPECT_TRUE(Enabled(kPoster));
}

TEST_F(LayoutTest, PicturesShowWhereTheTemplatePlacesThem) {
  OpenLayout();
  for (int id : {kBookletPicture, kPagesPicture, kPosterPicture, kScalingPicture}) {
    // An area in which nothing was drawn shows a single colour, so more than one means that the
    // picture is visible.
    EXPECT_GT(tabstest::ColoursShown(Item(id)), 1u) << "picture " << id;
  }
}
