// The Basic page's lists as the user sees them: print sizes with their zoom, custom sizes
// that fit the source, the sources with the automatic entries by media type, the media types
// and the destinations; and what a choice in each stores.
#include "basic_fixture.h"

namespace basictest {
namespace {

using namespace basic_id;

// The major version picks among 11120, 11121 and 11122 for languages without a template of their
// own. At major 6, 0x0401, 0x040D and 0x0429 share 11131, while the languages with 11132 to 11135
// have one each.
TEST_F(BasicTest, TemplateByLanguageAndSystem) {
  const struct {
    WORD language;
    DWORD major;
    WORD id;
  } cases[] = {
      {0x0409, 6, 11120}, {0x0409, 5, 11121}, {0x0409, 4, 11122}, {0x0407, 6, 11120}, {0x0401, 6, 11131},
      {0x040D, 6, 11131}, {0x0429, 6, 11131}, {0x0411, 6, 11132}, {0x0412, 6, 11133}, {0x04C0, 6, 11134},
      {0x04C1, 6, 11135}, {0x0419, 5, 11121},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    qv::platform::Config().version.major = c.major;
    pd.userLanguage = c.language;
    Make();
    EXPECT_EQ(page->ChooseTemplate(), c.id);
  }
  // The version is kept outside the page and the printer, so it is put back rather than left at 5
  // from the last row.
  qv::platform::Config().version.major = 6;
}

// At major 6 the six languages lead to six different templates. The page reaches its controls by
// id, so each template has to carry these ids.
TEST_F(BasicTest, PageOpensFromEveryTemplate) {
  for (WORD language : {0x0409, 0x0401, 0x0411, 0x0412, 0x04C0, 0x04C1}) {
    SCOPED_TRACE(language);
    pd.userLanguage = language;
    Open();
    for (int id : {kPrintSize, kSource, kMediaType, kDestination, kPortrait, kCopies, kDuplex, kColor, kReset}) {
      EXPECT_NE(GetDlgItem(Page(), id), nullptr) << id;
    }
    page.reset();
  }
}

// The zoom is the smaller of the width and length ratios, cut to a whole percent. From A3 to
// Letter these are 2159/2970 = 72.7% and 2794/4200 = 66.5%, which gives 66. A5 is bound by its
// width instead: 1480/2970 = 49.8%, shown as 49.
TEST_F(BasicTest, PrintSizesCarryTheirZoom) {
  dm()->dmPaperSize = 8;
  m()->paperIndex = kA3;
  m()->printSizeIndex = kA3;
  Open();
  const std::vector<std::u16string> sizes = Entries(kPrintSize);
  const std::vector<std::u16string> wanted = {u"Letter  [66%]", u"A4  [70%]", u"A5  [49%]"};
  EXPECT_EQ(sizes, wanted) << "A3 is not listed without A3Machine";
  EXPECT_EQ(SelectedText(kPrintSize), u"Letter  [66%]") << "an A3 document falls back to Letter for US English";
  EXPECT_FALSE(m()->scaleInfo & (1u << 31));
  EXPECT_EQ(m()->printSizeIndex, kLetter);
  EXPECT_EQ(m()->scalePercent, 66);
}

TEST_F(BasicTest, PrintSizeFallsBackToA4ForOtherLanguages) {
  pd.userLanguage = 0x0407;
  dm()->dmPaperSize = 8;
  m()->paperIndex = kA3;
  Open();
  EXPECT_EQ(SelectedText(kPrintSize), u"A4  [70%]");
}

TEST_F(BasicTest, A3MachineListsA3AndFollowsThePaper) {
  Use(BasicModel(With(&ModelOptions::a3Machine, true)));
  // Taken before Open, while the settings are still A4 on A4, so that the later choice of A3
  // differs from what Reset would bring back.
  StoreDefaults();
  Open();
  EXPECT_EQ(Entries(kPrintSize).size(), 4u);
  EXPECT_EQ(SelectedText(kPrintSize), u"A4  [100%]");
  Choose(kPrintSize, u"A3  [141%]");
  EXPECT_EQ(m()->printSizeIndex, kA3);
  EXPECT_EQ(m()->scalePercent, 141);
  EXPECT_FALSE(m()->scaleInfo & (1u << 31)) << "the print size no longer follows the paper";
  // Two 12-bit percentages fill bits 7-18 and 19-30, right below the follow-the-paper bit 31. Both
  // are 141 here, since 2970/2100 and 4200/2970 are each 1.414.
  EXPECT_EQ((m()->scaleInfo >> 7) & 0xFFFu, 141u);
  EXPECT_EQ((m()->scaleInfo >> 19) & 0xFFFu, 141u);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Page(), kReset))) << "the page is marked changed";
  // Landscape swaps both pairs: the zoom stays 141.
  SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(kLandscape, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Page(), kLandscape)));
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(SelectedText(kPrintSize), u"A3  [141%]");
  Choose(kPrintSize, u"A4  [100%]");
  EXPECT_TRUE(m()->scaleInfo & (1u << 31)) << "back on the paper's own size";
}

// Tray 1 takes widths of 787 to 2159 and lengths of 1473 to 3556 tenths of a millimetre. 8600
// thousandths are 2184 tenths, too wide, and a length of 1000 is too short. The zooms are against
// A4: 2794/2970 gives 94 and 2000/2970 gives 67.
TEST_F(BasicTest, CustomSizesThatFitTheSource) {
  StoreCustomSizes({Custom("Letter 8.5x11", 8500, 11000, 0), Custom("Too wide", 8600, 11000, 0),
                    Custom("Square", 2000, 2000, 2), Custom("Too short", 2000, 1000, 2)});
  Open();
  const std::vector<std::u16string> sizes = Entries(kPrintSize);
  ASSERT_EQ(sizes.size(), 5u) << "Letter, A4, A5 and the two custom sizes that fit";
  EXPECT_EQ(sizes[3], u"Letter 8.5x11 [94%] ") << "8500 thousandths meet the source's 2159 limit";
  EXPECT_EQ(sizes[4], u"Square [67%] ");
  Choose(kPrintSize, u"Square [67%] ");
  // Sizes left out of the list still count: Square is entry 4 on screen, but its stored index is 4
  // + 2 = 6 because "Too wide" keeps its place.
  EXPECT_EQ(m()->printSizeIndex, 6) << "custom size 2 of the stored list, after the four model sizes";
  EXPECT_EQ(m()->customIndex, 2);
  EXPECT_EQ(m()->customWidth, 2000u);
  EXPECT_EQ(m()->customUnit & 0xFu, 2u);
  EXPECT_STREQ(m()->customName, "Square");
}

TEST_F(BasicTest, NoCustomSizesWithoutSupportOrOnPdf) {
  // This size fits the tray, so its absence below comes from the model or the printer class and
  // not from its dimensions.
  StoreCustomSizes({Custom("Square", 2000, 2000, 2)});
  Use(BasicModel(With(&ModelOptions::customPaper, false)));
  Open();
  EXPECT_EQ(Entries(kPrintSize).size(), 3u);
  // The page caches pointers into the settings that Use replaces, so it goes first.
  page.reset();
  Use(BasicModel(), constrainttest::SetupBlock(0, 7));
  Open();
  EXPECT_EQ(Entries(kPrintSize).size(), 3u) << "a PDF printer offers model sizes only";
}

TEST_F(BasicTest, SourcesAndMediaTypes) {
  Open();
  EXPECT_EQ(Entries(kSource), (std::vector<std::u16string>{u"Tray 1", u"Automatically Select"}));
  EXPECT_EQ(SelectedText(kSource), u"Tray 1");
  EXPECT_EQ(Entries(kMediaType), (std::vector<std::u16string>{u"Plain", u"Thick", u"Transparency"}));
  Choose(kMediaType, u"Thick");
  EXPECT_EQ(dm()->dmMediaType, 5);
  EXPECT_EQ(m()->mediaTypeIndex, 1);
  // A source's MediaType is a bit mask over the type list: 0x3 drops Transparency, which is bit 2.
  // Thick is still offered, yet the choice is not kept.
  Choose(kSource, u"Automatically Select");
  EXPECT_EQ(dm()->dmDefaultSource, 7);
  EXPECT_EQ(m()->sourceIndex, 1);
  EXPECT_EQ(Entries(kMediaType), (std::vector<std::u16string>{u"Plain", u"Thick"})) << "the source's own types";
  EXPECT_EQ(dm()->dmMediaType, 1) << "the type starts again at the source's first";
}

TEST_F(BasicTest, AutomaticSourceByMediaType) {
  auto model = BasicModel();
  auto& unspecified = model.Add<MD_MEDIA_TYPE>(MDT_MEDIA_TYPE);
  unspecified.ValueID = 284;
  Use(model, constrainttest::SetupBlock(SETUP_OPTION_COMBINE_SOURCE_MEDIA));
  pd.texts[2820] = u"Auto";
  Open();
  const std::vector<std::u16string> wanted = {u"Auto (Plain)", u"Auto (Thick)", u"Auto (Transparency)", u"Tray 1"};
  EXPECT_EQ(Entries(kSource), wanted) << "284 is never listed and the automatic source gives way to its entries";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(Page(), kMediaType))) << "the source chooses the media type";
  Choose(kSource, u"Auto (Thick)");
  EXPECT_EQ(dm()->dmDefaultSource, 7);
  EXPECT_EQ(m()->mediaTypeIndex, 1);
  EXPECT_EQ(m()->sourceIndex, 1) << "the automatic source";
  // A list position is not a source index here: Tray 1 is the fourth entry but source 0. Index 3
  // below is the type 284 added after the three basic ones.
  Choose(kSource, u"Tray 1");
  EXPECT_EQ(dm()->dmDefaultSource, 15);
  EXPECT_EQ(m()->mediaTypeIndex, 3) << "a tray takes the default media type, the unspecified one";
}

TEST_F(BasicTest, DestinationChoice) {
  Open();
  EXPECT_EQ(Entries(kDestination), (std::vector<std::u16string>{u"Face down", u"Finisher"}));
  Choose(kDestination, u"Finisher");
  EXPECT_EQ(m()->outputBinIndex, 1);
  // The model has two bins, so 9 matches none. Selecting must repair the stored index as well as
  // the list, or the two would disagree.
  m()->outputBinIndex = 9;  // a stored index the model does not have
  page->SelectDestinationItem();
  EXPECT_EQ(m()->outputBinIndex, 0);
  EXPECT_EQ(SelectedText(kDestination), u"Face down");
}

}  // namespace
}  // namespace basictest
