// The reference sheets: the page order of the settings, the places of the pages on their
// sheets (against the worked examples for A4 at 600 dpi on the colour demo printer, whose A4
// record is the paper of those examples: printable 4760 x 6814, offsets 4.2 mm, 99 pixels),
// and the sheets drawn from them. A sheet's and a page's pixel (0, 0) is its printable corner.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "HostTestFixture.h"
#include "Install.h"
#include "Print.h"
#include "Reference.h"
#include "SheetOrder.h"
#include "SheetPlan.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "poster_settings.h"
#include "printerdata/CPrinterData.h"
#include "platform/spooler.h"
#include "watermark_record.h"
#include "wmark_selection.h"

namespace qv::host {
namespace {

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (int p : v) s += (s.empty() ? "" : " ") + (p == 0 ? std::string("b") : std::to_string(p));
  return s;
}

TEST(SheetOrder, TheWorkedExamplesOfTheOrder) {
  struct Case {
    SheetOrderSettings s;
    const char* want;
    const char* why;
  };
  auto make = [](int pages, int nup, bool duplex, bool reverse, bool faceUp) {
    SheetOrderSettings s;
    s.pages = pages, s.pagesPerSheet = nup, s.duplex = duplex, s.reverse = reverse, s.faceUp = faceUp;
    return s;
  };
  auto booklet = [](int pages, int binding, bool faceUp) {
    SheetOrderSettings s;
    s.pages = pages, s.pagesPerSheet = 2, s.duplex = true, s.booklet = true, s.bookletBinding = binding, s.faceUp = faceUp;
    return s;
  };
  SheetOrderSettings stitched = booklet(100, 0, false);
  stitched.stitching = true, stitched.stitchedSheets = 10;
  const Case cases[] = {
      {make(5, 1, false, false, false), "1 2 3 4 5", "plain"},
      {make(5, 1, true, false, false), "1 2 3 4 5 b", "duplex: a blank back"},
      {make(5, 1, false, true, false), "5 4 3 2 1", "reverse order"},
      {make(5, 1, true, true, false), "b 5 4 3 2 1", "duplex reversed: the blank back first"},
      {make(5, 1, true, false, true), "5 b 3 4 1 2", "face-up bin, duplex: fronts before backs"},
      {make(5, 2, false, true, false), "5 b 3 4 1 2", "2-up reversed by sheets"},
      {make(5, 2, true, true, false), "5 b b b 1 2 3 4", "2-up duplex reversed by sheets of two sides"},
      {make(1, 1, true, false, false), "1 b", "one page in duplex"},
      {make(3, 4, false, false, false), "1 2 3", "a short last sheet is not filled"},
      {booklet(8, 0, false), "8 1 2 7 6 3 4 5", "booklet bound left"},
      {booklet(8, 1, false), "1 8 7 2 3 6 5 4", "booklet bound right"},
      {booklet(3, 0, false), "b 1 2 3", "three pages"},
      {booklet(2, 0, false), "b 1 2 b", "two pages"},
      {booklet(1, 0, false), "b 1 b b", "one page"},
      {booklet(8, 0, true), "6 3 4 5 8 1 2 7", "booklet face up: the sheets reversed"},
  };
  for (const Case& c : cases) EXPECT_EQ(Join(SheetOrder(c.s)), c.want) << c.why;
  // 25 sheets stitched at most 10 a set: 3 sets of 9, 9 and 7 sheets, each a booklet.
  const std::vector<int> sets = SheetOrder(stitched);
  ASSERT_EQ(sets.size(), 4u * 25);
  EXPECT_EQ(Join({sets.begin(), sets.begin() + 4}), "36 1 2 35") << "the first set holds pages 1 to 36";
  EXPECT_EQ(Join({sets.begin() + 36, sets.begin() + 40}), "72 37 38 71") << "the second 37 to 72";
  EXPECT_EQ(Join({sets.begin() + 72, sets.begin() + 76}), "100 73 74 99") << "the last 73 to 100 in 7 sheets";
}

class SheetPlanTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    std::string error;
    ASSERT_TRUE(InstallDemoPrinters(QV_MODELS_DIR, error)) << error;
    ASSERT_TRUE(PrinterJobDevMode(kPrinter, devmode_, error)) << error;
    MAIN_PRIVATE_DATA& m = Main();
    // The worked examples' job: 600 dpi, scaling 100 %, no binding margin.
    Dm().dmPrintQuality = 600;
    Dm().dmYResolution = 600;
    m.layoutScaling = 100;
    m.scaleFactor = 1.0f;
    m.leftGutter = m.topGutter = 0;
    m.flags &= ~(MAIN_FLAG_FINISHING | MAIN_FLAG_BIN_FACEUP | MAIN_FLAG_POSTER);
  }

  DEVMODEW& Dm() { return *reinterpret_cast<DEVMODEW*>(devmode_.data()); }
  MAIN_PRIVATE_DATA& Main() {
    return *reinterpret_cast<MAIN_PRIVATE_DATA*>(
        CPrinterData::FindSectionById(&Dm(), devmode_.size(), PRIVATE_DATA_ID_MAIN));
  }
  template <typename T>
  T* Section(WORD id) {
    return reinterpret_cast<T*>(CPrinterData::FindSectionById(&Dm(), devmode_.size(), id));
  }
  void Nup(WORD pages, WORD order, bool borders = false) {
    Main().pagesPerSheet = pages;
    Main().layoutOrder = order;
    Main().layoutFlags = (borders ? 1u : 0u) | ((pages == 2 || pages == 6 || pages == 12) ? 8u : 0u);
  }

  // A booklet, bound on the left, in duplex.
  void Booklet() {
    Nup(2, 12);
    Main().bookletFlags = 1;
    Main().duplexFlags |= 1;
  }

  static Document Pages(const char* text) {
    Document doc;
    ParseError err;
    EXPECT_TRUE(ParseDocument(text, doc, err)) << err.Message();
    return doc;
  }

  SheetLayout Plan(const Document& doc) {
    SheetLayout out;
    std::string error;
    EXPECT_TRUE(PlanSheets(doc, kPrinter, devmode_, out, error)) << error;
    return out;
  }

  static std::vector<PlacedPage> Placed(const SheetPlan& s) {
    std::vector<PlacedPage> out;
    for (const auto& item : s.items) {
      if (const auto* p = std::get_if<PlacedPage>(&item)) out.push_back(*p);
    }
    return out;
  }
  static std::string At(const PlacedPage& p) { return "(" + std::to_string(p.dx) + "," + std::to_string(p.dy) + ")"; }

  static constexpr const char16_t* kPrinter = u"QW 7655C MFP";
  std::vector<BYTE> devmode_;
};

TEST_F(SheetPlanTest, OneUpIsThePage) {
  const SheetLayout l = Plan(Pages("page A4\npage A4 landscape\n"));
  ASSERT_EQ(l.sheets.size(), 2u);
  EXPECT_EQ(l.dpi, 600);
  EXPECT_EQ(l.sheets[0].width, 4961);
  EXPECT_EQ(l.sheets[0].height, 7016);
  EXPECT_EQ(l.sheets[1].width, 7016) << "a landscape page is a landscape sheet";
  EXPECT_EQ(l.sheets[0].offset.x, 99);
  EXPECT_EQ(l.sheets[0].offset.y, 99);
  EXPECT_EQ(l.sheets[0].printable.cx, 4760);
  EXPECT_EQ(l.sheets[0].printable.cy, 6814);
  const auto p = Placed(l.sheets[0]);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FLOAT_EQ(p[0].scale, 1.0f);
  EXPECT_EQ(At(p[0]), "(0,0)");
  EXPECT_EQ(p[0].offset.x, 99) << "the page's own printable corner on its paper";
  EXPECT_EQ(p[0].clip.right, 4760) << "what the page draws on: its printable area";
  EXPECT_EQ(p[0].clip.bottom, 6814);
}

TEST_F(SheetPlanTest, ScalingKeepsThePageAtTheTopLeftAndCutsItAtItsScaledEdge) {
  Main().layoutScaling = 25;
  Main().scaleFactor = 0.25f;
  const auto p = Placed(Plan(Pages("page A4\n")).sheets.at(0));
  ASSERT_EQ(p.size(), 1u);
  EXPECT_FLOAT_EQ(p[0].scale, 0.25f);
  EXPECT_EQ(At(p[0]), "(0,0)");
  // The printable area at a quarter: 4760 x 0.25 = 1190, 6814 x 0.25 = 1703.5.
  EXPECT_EQ(p[0].clip.right, 1190);
  EXPECT_EQ(p[0].clip.bottom, 1704);
}

// Offsets of each cell, the scale, and the sheet: the worked N-up examples.
TEST_F(SheetPlanTest, NupCellsOfTheWorkedExamples) {
  struct Case {
    WORD pages, order;
    const char* document;
    float scale;
    std::vector<std::string> offsets;
    LONG sheetW, sheetH;
    const char* why;
  };
  const Case cases[] = {
      {4, 8, "page A4\npage A4\npage A4\npage A4\n", 0.479742f, {"(46,67)", "(2426,67)", "(46,3474)", "(2426,3474)"},
       4961, 7016, "4-up, order 8"},
      {2, 8, "page A4\npage A4\n", 0.678449f, {"(87,66)", "(3494,66)"}, 7016, 4961, "2-up: the cells turned on a landscape sheet"},
      {9, 4, "page A4\npage A4\n", 0.319828f, {"(31,45)", "(31,2317)"}, 4961, 7016, "9-up, order 4: down first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Nup(c.pages, c.order);
    const SheetLayout l = Plan(Pages(c.document));
    ASSERT_EQ(l.sheets.size(), 1u);
    EXPECT_EQ(l.sheets[0].width, c.sheetW);
    EXPECT_EQ(l.sheets[0].height, c.sheetH);
    const auto p = Placed(l.sheets[0]);
    ASSERT_EQ(p.size(), c.offsets.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(At(p[i]), c.offsets[i]) << "cell " << i;
      EXPECT_NEAR(p[i].scale, c.scale, 1e-6) << "cell " << i;
      EXPECT_EQ(p[i].turn, PlacedPage::Turn::None);
      EXPECT_EQ(p[i].page, static_cast<int>(i));
    }
  }
}

TEST_F(SheetPlanTest, BordersAndEachPageCutAtItsOwnScaledEdge) {
  Nup(4, 8, true);
  const SheetLayout l = Plan(Pages("page A4\npage A4\n"));
  ASSERT_EQ(l.sheets.size(), 1u);
  int lines = 0;
  for (const auto& item : l.sheets[0].items) lines += std::holds_alternative<SheetLine>(item);
  EXPECT_EQ(lines, 8) << "four lines around each of the two cells that hold a page";
  const auto p = Placed(l.sheets[0]);
  ASSERT_EQ(p.size(), 2u);
  // The first page's printable area, 4760 x 6814 at 0.479742 (2283.6 x 3269.0), from (46, 67):
  // inside its cell's frame (0, 0, 2366, 3393).
  EXPECT_EQ(p[0].clip.left, 46);
  EXPECT_EQ(p[0].clip.top, 67);
  EXPECT_EQ(p[0].clip.right, 46 + 2284);
  EXPECT_EQ(p[0].clip.bottom, 67 + 3269);
}

TEST_F(SheetPlanTest, APageOfTheOtherOrientationIsTurnedIntoItsCell) {
  Nup(2, 8);
  const auto p = Placed(Plan(Pages("page A4\npage A4 landscape\n")).sheets.at(0));
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].turn, PlacedPage::Turn::None);
  EXPECT_EQ(p[1].turn, PlacedPage::Turn::Landscape) << "(x, y) to (y, -x): the page's top to the cell's left";
  // Its cell is the right half of the sheet; the turned page reaches up from its dy.
  EXPECT_GE(p[1].clip.left, 3494);
  EXPECT_EQ(p[1].clip.bottom, p[1].dy);
  EXPECT_NEAR(p[1].scale, 0.678449, 0.01);
}

// A sheet whose first page is a free size takes the later pages of other paper onto that
// paper, each scaled into its own cell, as a standard sheet does: the second sheet of a portrait
// job, begun by a landscape free size.
TEST_F(SheetPlanTest, LaterPagesAreScaledOntoASheetOfAFreeSize) {
  Nup(4, 8);
  const SheetLayout l = Plan(Pages("page A4\npage A4\npage A4\npage A4\n"
                                   "page 1800 2400 landscape\npage A4 landscape\npage A5 landscape\npage letter\n"));
  ASSERT_EQ(l.sheets.size(), 2u);
  const LONG w = l.sheets[1].width, h = l.sheets[1].height;
  EXPECT_EQ(w, 4252) << "180 mm at 600 dpi: the job's portrait sheet";
  const auto p = Placed(l.sheets[1]);
  ASSERT_EQ(p.size(), 4u);
  for (std::size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE(i);
    const RECT& c = p[i].clip;
    EXPECT_TRUE(c.left >= 0 && c.top >= 0 && c.right <= w && c.bottom <= h) << "on the sheet";
    EXPECT_GT(c.right - c.left, w / 3) << "scaled into its cell, not shrunk away";
    for (std::size_t j = 0; j < i; ++j) {
      const RECT& o = p[j].clip;
      EXPECT_FALSE(c.left < o.right && o.left < c.right && c.top < o.bottom && o.top < c.bottom) << "over page " << j;
    }
  }
}

// A free size turned into a cell of an A4 sheet is fitted to its own aspect, that of the record
// built from its sides (printable 5469 x 4052 for 240 x 180 mm): the custom sides the settings
// keep for another size (8.5 x 11 in here) do not move it (they put it 42 pixels too low).
TEST_F(SheetPlanTest, ATurnedFreeSizeIsFittedToItsOwnAspect) {
  Nup(9, 4);
  const Document doc = Pages("page A4\npage 1800 2400 landscape\n");
  Main().paperCustomWidth = Main().paperCustomLength = 0;
  const auto own = Placed(Plan(doc).sheets.at(0));
  Main().paperCustomWidth = 8500;
  Main().paperCustomLength = 11000;
  const auto p = Placed(Plan(doc).sheets.at(0));
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(p[1].turn, PlacedPage::Turn::Landscape);
  EXPECT_EQ(At(p[1]), At(own[1]));
}

TEST_F(SheetPlanTest, BookletSpreadOfTheWorkedExample) {
  Booklet();
  const SheetLayout l = Plan(Pages("page A4\npage A4\npage A4\n"));
  ASSERT_EQ(l.sheets.size(), 2u) << "blank 1 | 2 3";
  EXPECT_EQ(l.sheets[0].width, 7016);
  const auto front = Placed(l.sheets[0]);
  ASSERT_EQ(front.size(), 1u) << "the left half is blank";
  EXPECT_EQ(front[0].page, 0);
  EXPECT_EQ(At(front[0]), "(3508,13)");
  EXPECT_NEAR(front[0].scale, 0.694538, 1e-6);
  const auto back = Placed(l.sheets[1]);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(At(back[0]), "(0,13)");
  EXPECT_EQ(back[1].page, 2);
}

// The driver's question on a booklet whose pages change paper size takes OK when nobody
// answers: the pages one a side on their own paper, without duplex's blank backs.
TEST_F(SheetPlanTest, ABookletOfSeveralPaperSizesPrintsOnePageASide) {
  Booklet();
  const SheetLayout l = Plan(Pages("page A4\npage A5\npage A4\n"));
  ASSERT_EQ(l.sheets.size(), 3u) << "no blank back, no spread";
  EXPECT_EQ(l.sheets[1].width, 3496) << "the A5 page on its own paper";
  for (std::size_t i = 0; i < l.sheets.size(); ++i) {
    const auto p = Placed(l.sheets[i]);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].page, static_cast<int>(i));
    EXPECT_FLOAT_EQ(p[0].scale, 1.0f);
    EXPECT_EQ(p[0].turn, PlacedPage::Turn::None);
  }
  // One size throughout keeps the booklet.
  EXPECT_EQ(Plan(Pages("page A4\npage A4 landscape\npage A4\n")).sheets.size(), 2u);
}

// Free sizes all carry one paper number: their sides tell them apart, whichever way round. Of
// two free sizes each page prints whole on its own paper; one free size throughout, a page of it
// landscape, keeps the booklet, that page turned into its half.
TEST_F(SheetPlanTest, ABookletTellsFreeSizesApartByTheirSides) {
  struct Case {
    const char* what;
    const char* pages;
    std::size_t sheets;
    PlacedPage::Turn secondTurn;  // of the second page in its half, with the booklet kept
  } const cases[] = {
      {"two free sizes", "page 1827 3514 portrait\npage 1327 1823 landscape\npage 1827 3514 portrait\n", 3,
       PlacedPage::Turn::None},
      {"one free size, the second page landscape",
       "page 1827 3514 portrait\npage 1827 3514 landscape\npage 1827 3514 portrait\n", 2,
       PlacedPage::Turn::Landscape},
      {"one free size, its sides given the other way round",
       "page 1827 3514 portrait\npage 3514 1827 portrait\npage 1827 3514 portrait\n", 2, PlacedPage::Turn::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Booklet();
    const SheetLayout l = Plan(Pages(c.pages));
    ASSERT_EQ(l.sheets.size(), c.sheets);
    if (c.sheets == 3) {
      // 182.7 mm and 182.3 mm at 600 dpi: the first page's paper upright, the second's across.
      EXPECT_EQ(l.sheets[0].width, 4316);
      EXPECT_EQ(l.sheets[1].width, 4306);
      for (std::size_t i = 0; i < l.sheets.size(); ++i) {
        const auto p = Placed(l.sheets[i]);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].page, static_cast<int>(i));
        EXPECT_FLOAT_EQ(p[0].scale, 1.0f) << "sheet " << i;
        EXPECT_EQ(p[0].turn, PlacedPage::Turn::None) << "sheet " << i;
      }
    } else {
      // blank 1 | 2 3: the sheet is the portrait paper laid across, 351.4 mm at 600 dpi.
      EXPECT_EQ(l.sheets[0].width, 8301);
      const auto back = Placed(l.sheets[1]);
      ASSERT_EQ(back.size(), 2u);
      EXPECT_EQ(back[0].page, 1);
      EXPECT_EQ(back[0].turn, c.secondTurn);
      EXPECT_LT(back[0].scale, 1.0f) << "scaled into its half";
    }
  }
}

TEST_F(SheetPlanTest, ReverseOrderPrintsTheLastSheetFirst) {
  Nup(2, 8);
  Main().flags |= MAIN_FLAG_FINISHING;
  const SheetLayout l = Plan(Pages("page A4\npage A4\npage A4\n"));
  ASSERT_EQ(l.sheets.size(), 2u);
  const auto first = Placed(l.sheets[0]);
  ASSERT_EQ(first.size(), 1u) << "page 3 and a blank";
  EXPECT_EQ(first[0].page, 2);
  EXPECT_EQ(Placed(l.sheets[1]).size(), 2u);
}

// A 2 x 2 poster of an A4 page, worked by hand. The band of the marks is twice the black box of
// "0" in 11-point Arial at 600 dpi: 2 x 65 = 130 with the FreeType faces the platform draws with.
// A tile sheet's page is its printable area (0, 0, 4760, 6814), its tile area (130, 130, 4630,
// 6684): tiles 4500 x 6554. W = 9000, H = 13108, DW = 9520, DH = 13628: sx = 0.945378 <
// sy = 0.961843, so s = sx and the page is enlarged 2s = 1.890756; centred trunc((9000 - 9520 s)
// / 2) = 0 across and trunc((13108 - 13628 s) / 2) = trunc(112.2) = 112 down. Tile (c, r)
// starts at (130 - 4500 c, 242 - 6554 r); the page's printable area, 9000 x 12884 enlarged,
// leaves 112 above its top and below its foot.
TEST_F(SheetPlanTest, PosterTilesOfTheWorkedExampleFreeTypeBand) {
  auto* poster = Section<POSTER_SETTINGS>(PRIVATE_DATA_ID_POSTER);
  ASSERT_NE(poster, nullptr);
  poster->dwTileLayout = 0x20002;
  poster->dwTileCount = 4;
  poster->wPrintFormat = 2;  // the tiles and a proof sheet
  poster->bCropMarks = 1;
  poster->bAssemblyMarks = 1;
  poster->bOverlapEdges = 0;
  Main().flags |= MAIN_FLAG_POSTER;
  const SheetLayout l = Plan(Pages("page A4\n"));
  ASSERT_EQ(l.sheets.size(), 5u) << "the proof sheet, then four tiles";
  EXPECT_EQ(Placed(l.sheets[0]).size(), 4u) << "the proof sheet shows every tile";
  struct Tile {
    LONG dx, dy;
    RECT clip;
  } tiles[] = {{130, 242, {130, 242, 4630, 6684}},
               {-4370, 242, {130, 242, 4630, 6684}},
               {130, -6312, {130, 130, 4630, 6572}},
               {-4370, -6312, {130, 130, 4630, 6572}}};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE(t);
    const auto p = Placed(l.sheets[static_cast<std::size_t>(t) + 1]);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0].scale, 1.890756, 1e-6);
    EXPECT_EQ(p[0].dx, tiles[t].dx);
    EXPECT_EQ(p[0].dy, tiles[t].dy);
    EXPECT_EQ(p[0].clip.left, tiles[t].clip.left);
    EXPECT_EQ(p[0].clip.top, tiles[t].clip.top);
    EXPECT_EQ(p[0].clip.right, tiles[t].clip.right);
    EXPECT_EQ(p[0].clip.bottom, tiles[t].clip.bottom);
  }
  // The crop marks outline the tile area; tile 1 has the seams 1 (right) and 2 (bottom), each
  // label in the band inside the printable area.
  std::vector<SheetLine> lines;
  std::vector<SheetText> labels;
  for (const auto& item : l.sheets[1].items) {
    if (const auto* line = std::get_if<SheetLine>(&item)) lines.push_back(*line);
    if (const auto* text = std::get_if<SheetText>(&item)) labels.push_back(*text);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].from.x, 130);
  EXPECT_EQ(lines[0].to.x, 4630);
  EXPECT_EQ(lines[2].from.y, 6684);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(std::u16string(labels[0].chars.begin(), labels[0].chars.end()), u"1");
  EXPECT_EQ(std::u16string(labels[1].chars.begin(), labels[1].chars.end()), u"2");
  for (const SheetText& t : labels) {
    EXPECT_LT(t.places[0].x, 4760);
    EXPECT_LT(t.places[0].y, 6814);
  }
}

TEST_F(SheetPlanTest, TheWatermarkGoesOnTheChosenPages) {
  // The default watermarks' texts come from the resource library.
  std::filesystem::copy_file(builtDriverDir_ + "/QWRC31RT.so", root_ + "/driver/QWRC31RT.so");
  auto* sel = Section<WMARK_SELECTION>(PRIVATE_DATA_ID_WATERMARK);
  ASSERT_NE(sel, nullptr);
  sel->dwEnabled = 1;
  sel->dwPageMode = WMARK_PAGES_FIRST;
  sel->dwSelectedIndex = 0;
  const SheetLayout l = Plan(Pages("page A4\npage A4\n"));
  ASSERT_EQ(l.sheets.size(), 2u);
  auto texts = [](const SheetPlan& s) {
    int n = 0;
    for (const auto& item : s.items) n += std::holds_alternative<SheetText>(item);
    return n;
  };
  EXPECT_GE(texts(l.sheets[0]), 1);
  EXPECT_EQ(texts(l.sheets[1]), 0) << "the first page only";
}

// The sheets of a job in a language are what that language makes of the settings: no booklet
// in PDF, covers only in PCL XL (where the sheets do not lay them out), so that a reference
// of a PDF job no longer draws a booklet the job does not print.
TEST_F(SheetPlanTest, TheJobsLanguageMakesTheSheets) {
  const struct {
    bool booklet, covers;
    int pdl;
    int sheets;  // -1 refused
    const char* why;
  } cases[] = {
      {true, false, 0, 2, "PCL XL makes the booklet"},
      {true, false, 7, 3, "PDF prints one page a side"},
      {true, false, -1, 2, "the printer's language, PCL XL here"},
      {false, true, 0, -1, "PCL XL feeds covers, which these sheets do not lay out"},
      {false, true, 1, 3, "PCL5c prints without them"},
      {false, true, 2, 3, "PCL5e too"},
      {false, true, 7, 3, "and PDF"},
  };
  const std::vector<BYTE> plain = devmode_;
  for (const auto& c : cases) {
    devmode_ = plain;
    if (c.booklet) Booklet();
    if (c.covers) Main().coverFlags |= 1;
    SheetLayout out;
    std::string error;
    const bool planned = PlanSheets(Pages("page A4\npage A4\npage A4\n"), kPrinter, devmode_, out, error, c.pdl);
    EXPECT_EQ(planned, c.sheets >= 0) << c.why << ": " << error;
    if (planned) {
      EXPECT_EQ(out.sheets.size(), static_cast<std::size_t>(c.sheets)) << c.why;
    }
  }
}

// The watermark of a landscape page turned into the right-hand portrait cell of 2-up, worked by
// hand. The sheet is landscape (paper 7016 x 4961, printable 6814 x 4760); the page's scale is
// 4760 / 7016 = 0.678449; it lies at (3494, 66) turned, plus its printable width 6814 x 0.678449
// = 4623 down: (3494, 4689). Its cell's frame is (3418, 0, 6811, 4758) and its image's area
// (3494, 4689 - 4760, 3418 + 6811 - 3494, 4758 + 71) = (3494, -71, 6735, 4829): the page is 4900
// wide along it, upward, and 3241 high across. The text's centre at the page's centre (2450,
// 1621) turns to (1621, -2450) from the area's lower left corner (3494, 4829): (5115, 2379), the
// frame's centre. Angle 0 on the page is 90 on the sheet; the start of the baseline lies a
// quarter turn of the text's box from the centre. "MARK" in DejaVu Sans at 225 pixels measures
// 652 x 188 (its extent less twice the internal leading of 37, as FreeType gives it): (trunc(sin
// 90 x 94 - cos 90 x 326), trunc(cos 90 x 94 + sin 90 x 326)) = (93, 326) further, cos 90 being
// 6e-17 in double, a hair above 0: (5208, 2705).
TEST_F(SheetPlanTest, TheWatermarkOfATurnedCellFreeTypeBox) {
  WATERMARK_RECORD r{};
  const std::u16string name = u"Mark", text = u"MARK";
  std::copy(name.begin(), name.end(), r.szName);
  std::copy(text.begin(), text.end(), r.szText);
  std::strcpy(r.szFaceName, "DejaVu Sans");
  r.dwSize = 40;
  r.dwCount = 1;
  r.wLayer = 1;
  std::vector<BYTE> list(sizeof r);
  std::memcpy(list.data(), &r, sizeof r);
  HANDLE printer = nullptr;
  std::u16string printerName = kPrinter;
  ASSERT_TRUE(OpenPrinterW(printerName.data(), &printer, nullptr));
  DWORD count = 1;
  std::u16string countName = u"JwWMarkCount", dataName = u"JwWMarkData";
  EXPECT_EQ(SetPrinterDataW(printer, countName.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&count), sizeof count), 0u);
  EXPECT_EQ(SetPrinterDataW(printer, dataName.data(), REG_BINARY, list.data(), static_cast<DWORD>(list.size())), 0u);
  ClosePrinter(printer);
  auto* sel = Section<WMARK_SELECTION>(PRIVATE_DATA_ID_WATERMARK);
  ASSERT_NE(sel, nullptr);
  sel->dwEnabled = 1;
  sel->dwPageMode = WMARK_PAGES_ALL;
  sel->dwSelectedIndex = 4;
  // The section is packed: its name is written by copy.
  WCHAR chosen[40] = {};
  std::copy(name.begin(), name.end(), chosen);
  std::memcpy(reinterpret_cast<BYTE*>(sel) + offsetof(WMARK_SELECTION, szName), chosen, sizeof chosen);
  Nup(2, 8);
  const SheetLayout l = Plan(Pages("page A4\npage A4 landscape\n"));
  ASSERT_EQ(l.sheets.size(), 1u);
  std::vector<SheetText> marks;
  for (const auto& item : l.sheets[0].items) {
    if (const auto* t = std::get_if<SheetText>(&item)) marks.push_back(*t);
  }
  ASSERT_EQ(marks.size(), 2u) << "one on each page";
  const SheetText& turned = marks[1];
  EXPECT_EQ(turned.escapement, 900);
  // 40 points at the scale: trunc(27.1) points, 225 pixels at 600 dpi.
  EXPECT_EQ(turned.height, 225);
  EXPECT_EQ(turned.clip.left, 3494);
  EXPECT_EQ(turned.clip.top, -71);
  EXPECT_EQ(turned.clip.right, 6735);
  EXPECT_EQ(turned.clip.bottom, 4829);
  ASSERT_FALSE(turned.places.empty());
  EXPECT_EQ(turned.places[0].x, 5208);
  EXPECT_EQ(turned.places[0].y, 2705);
}

TEST_F(SheetPlanTest, LayoutsNotDrawnAreRefused) {
  Main().coverFlags |= 1;
  SheetLayout out;
  std::string error;
  EXPECT_FALSE(PlanSheets(Pages("page A4\n"), kPrinter, devmode_, out, error));
  EXPECT_NE(error.find("covers"), std::string::npos) << error;
}

// The drawn sheets: a turned page shows its top on the cell's left, and nothing of a page
// spills out of its own scaled edge onto its neighbour.
TEST_F(SheetPlanTest, SheetsAreDrawnWithEachPageCutAndTurned) {
  Nup(2, 8);
  const Document doc = Pages(
      "page A4\n"
      "brush solid #FF0000\n"
      "ellipse -2000 -2000 9000 9000\n"
      "page A4 landscape\n"
      "brush solid #0000FF\n"
      "fillrect 0 0 700 400\n");
  const SheetLayout l = Plan(doc);
  std::vector<std::uint8_t> px;
  std::size_t stride = 0;
  std::uint32_t w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(RenderSheets(
      doc, l, ReferenceOptions{150, QV_SAMPLES_DIR, "test", 0},
      [&](int, const PageBitmap& b, std::string&) {
        px.assign(b.bits, b.bits + b.stride * b.height);
        stride = b.stride, w = b.width, h = b.height;
        return true;
      },
      error))
      << error;
  ASSERT_EQ(w, 1754u);
  ASSERT_EQ(h, 1240u);
  auto rgb = [&](int x, int y) {
    const std::uint8_t* p = &px[std::size_t(y) * stride + 3 * std::size_t(x)];
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
  };
  // The first page lies at (87, 66) x 0.678449 (150 dpi: a quarter): its ellipse covers it all.
  EXPECT_EQ(rgb(100, 200), 0xFF0000u) << "inside the first page";
  EXPECT_EQ(rgb(5, 5), 0xFFFFFFu) << "the sheet's margin left of it";
  EXPECT_EQ(rgb(866, 600), 0xFFFFFFu) << "between the pages: the ellipse is cut at its page's edge";
  // The landscape page turned: its top-left corner (the blue box) at the cell's bottom left.
  // Its printable corner lies at (dx, dy) from the sheet's, which is 99 pixels into the paper.
  const auto p = Placed(l.sheets[0]);
  ASSERT_EQ(p.size(), 2u);
  const int left = static_cast<int>((p[1].dx + 99) / 4), bottom = static_cast<int>((p[1].dy + 99) / 4);
  EXPECT_EQ(rgb(left + 10, bottom - 10), 0x0000FFu) << "the page's top left turned to the cell's bottom left";
  EXPECT_EQ(rgb(left + 10, bottom - 200), 0xFFFFFFu)
      << "the box, 601 pixels of it on the printable area, reaches up 102 pixels, not 200";
  // The first page's paper reaches left to (87 - 0.678449 x 99 + 99) / 4 = 30, its printable
  // area from (87 + 99) / 4 = 46: the ellipse drawn past the paper shows only on the latter.
  EXPECT_EQ(rgb(38, 600), 0xFFFFFFu) << "the page draws on its printable area alone";
}

}  // namespace
}  // namespace qv::host
