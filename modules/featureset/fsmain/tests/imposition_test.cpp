// Placing pages on the sheet, against the reference numbers for A4 at 600 dpi (RefResolution 600,
// PrintablePort 4760 x 6814, page offsets 4.2 mm = 99 pixels, scaling 100 %, no binding margin).
#include "fsmain_fixture.h"
#include "model_record.h"

namespace fsmaintest {
namespace {

using ImpositionTest = MainSetTest;

TEST_F(ImpositionTest, OneUpPortraitPageIsThePaper) {
  StartDocument();
  Place();
  EXPECT_EQ(Fixed6(Tr()->eScale), "1.000000");
  EXPECT_EQ(Offset(), "(0,0)");
  EXPECT_EQ(Tr()->fl & (PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET), 0u);
  EXPECT_EQ(Rect(set_->GetCellRect()), "(0,0,4961,7016)");
  EXPECT_EQ(Rect(*set_->GetLayoutPosition()), "(0,0,4760,6814)");
}

TEST_F(ImpositionTest, OneUpAtHalfScaleStaysAtTheTopLeft) {
  Main()->layoutScaling = 50;
  StartDocument();
  Place();
  EXPECT_EQ(Fixed6(Tr()->eScale), "0.500000");
  EXPECT_EQ(Tr()->fl & PAGE_TRANSFORM_SCALE, PAGE_TRANSFORM_SCALE);
  EXPECT_EQ(Offset(), "(0,0)");
}

// A DEVMODE made without the Layout tab keeps 0 as its zoom factor, with the print size the
// paper's: the page is printed at its scaling percent, not shrunk to a dot.
TEST_F(ImpositionTest, UnsetZoomStandsForTheScalingPercent) {
  const struct {
    WORD percent;
    const char* scale;
  } cases[] = {{100, "1.000000"}, {50, "0.500000"}, {0, "1.000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    NewJob();
    Main()->scaleInfo |= 0x80000000u;
    Main()->scaleFactor = 0;
    Main()->layoutScaling = c.percent;
    StartDocument();
    Place();
    EXPECT_EQ(Fixed6(Tr()->eScale), c.scale);
    EXPECT_EQ(Rect(set_->GetCellRect()).substr(0, 5), "(0,0,");
  }
}

// One table per worked N-up example: the page transform offset of each cell in order, the
// scale, and the frames that were given.
struct GridCase {
  const char* name;
  bool rowsOnly;  // the example gives the rows' y only
  WORD pages;
  WORD order;
  bool turnedCells;
  SHORT orientation;
  const char* scale;
  std::vector<std::string> offsets;
  std::map<int, std::string> cellRects;
};

TEST_F(ImpositionTest, NupGridsOfTheWorkedExamples) {
  const GridCase cases[] = {
      {"4-up portrait, order 8", false, 4, 8, false, DMORIENT_PORTRAIT, "0.479742",
       {"(46,67)", "(2426,67)", "(46,3474)", "(2426,3474)"},
       {{0, "(0,0,2366,3393)"}, {3, "(2391,3418,4757,6811)"}}},
      {"2-up portrait pages, turned cells", false, 2, 8, true, DMORIENT_PORTRAIT, "0.678449",
       {"(87,66)", "(3494,66)"},
       {{0, "(0,0,3393,4758)"}, {1, "(3418,0,6811,4758)"}}},
      {"2-up landscape pages, turned cells", false, 2, 8, true, DMORIENT_LANDSCAPE, "0.678449",
       {"(66,87)", "(66,3494)"},
       {{0, "(0,0,4758,3393)"}, {1, "(0,3418,4758,6811)"}}},
      {"6-up portrait, order 8: two rows on the turned sheet", true, 6, 8, true, DMORIENT_PORTRAIT, "0.339225",
       {"33", "33", "33", "2413", "2413", "2413"},
       {}},
      {"9-up portrait, order 4: the second page below the first", false, 9, 4, false, DMORIENT_PORTRAIT, "0.319828",
       {"(31,45)", "(31,2317)"},
       {}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SetNup(c.pages, c.order, c.turnedCells);
    Dm()->dmOrientation = c.orientation;
    StartDocument();
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      Place();
      if (c.rowsOnly) {
        EXPECT_EQ(std::to_string(Tr()->dy), c.offsets[i]) << "cell " << i;
      } else {
        EXPECT_EQ(Offset(), c.offsets[i]) << "cell " << i;
      }
      EXPECT_EQ(Fixed6(Tr()->eScale), c.scale) << "cell " << i;
      if (auto it = c.cellRects.find(static_cast<int>(i)); it != c.cellRects.end()) {
        EXPECT_EQ(Rect(set_->GetCellRect()), it->second) << "cell " << i;
      }
      FinishPage();
    }
    TearDown();
  }
}

TEST_F(ImpositionTest, FourUpLayoutPositionKeepsTheSameMarginToTheFrame) {
  SetNup(4, 8, false);
  StartDocument();
  Place();
  EXPECT_EQ(Rect(*set_->GetLayoutPosition()), "(46,67,2320,3326)");
  EXPECT_EQ(Fixed6(set_->GetScale()), "0.479742");
}

TEST_F(ImpositionTest, TwoUpSheetBitsMarkTheStartAndTheEndOfTheSheet) {
  SetNup(2, 8, true);
  StartDocument();
  Place();
  // Bit 2 (the sheet is pending) belongs to the page end, not to the placement.
  EXPECT_EQ(Options() & 0xF3, 0x12u) << "first cell: starts the sheet, sheet orientation 1";
  FinishPage();
  Place();
  EXPECT_EQ(Options() & 0xF3, 0x11u) << "second cell: completes the sheet";
}

TEST_F(ImpositionTest, BookletSpreadOfPortraitPages) {
  SetNup(2, 8, true);
  Main()->bookletFlags = 1;
  StartDocument();
  Place();
  EXPECT_EQ(Fixed6(Tr()->eScale), "0.694538");
  EXPECT_EQ(Offset(), "(0,13)");
  EXPECT_EQ(Rect(set_->GetCellRect()), "(0,13,3446,4886)");
  EXPECT_EQ(Rect(*set_->GetLayoutPosition()), "(0,13,3404,4886)");
  FinishPage();
  Place();
  EXPECT_EQ(Offset(), "(3508,13)");
}

TEST_F(ImpositionTest, LandscapePageOnAPortraitSheetIsTurned) {
  SetNup(2, 8, true);
  StartDocument();
  Page();  // portrait: the sheet's orientation
  Dm()->dmOrientation = DMORIENT_LANDSCAPE;
  Place();
  EXPECT_NE(Tr()->fl & PAGE_TRANSFORM_TURN, 0u);
  EXPECT_EQ(Dm()->dmOrientation, DMORIENT_LANDSCAPE) << "the page draws in its own orientation";
  EXPECT_NE(Main()->layoutFlags & 8u, 0u) << "turned cells are set again after the page start";
  FinishPage();
  EXPECT_EQ(Tr()->fl & PAGE_TRANSFORM_TURN, 0u) << "the end of the page clears the turn";
}

TEST_F(ImpositionTest, LaterCellOnOtherPaperTakesTheSheetPaperAsPrintSize) {
  SetNup(4, 8, false);
  Main()->scaleInfo |= 0x80000000u;
  StartDocument();
  Page();
  Dm()->dmPaperSize = 1;  // Letter: not the sheet's paper
  Main()->printSizeIndex = 5;
  Place();
  EXPECT_EQ(Main()->printSizeIndex, 0) << "A4, the sheet's paper, is the model's first size";
  EXPECT_EQ(Main()->scaleInfo & 0x80000000u, 0u);
}

// A later page on other paper than its sheet's prints on the sheet's paper whatever that is: a
// size the user stored is the print size of its own index, a free size its own index past the
// stored sizes, with its sides as the custom print size. Neither had a print size, so a Letter
// page after a DL envelope was laid out on a Letter sheet of its own, over and off the envelope.
TEST_F(ImpositionTest, LaterCellOnOtherPaperPrintsOnAFreeOrStoredSheetPaper) {
  struct Paper {
    SHORT code, width, length;
  };
  constexpr Paper kLetter{DMPAPER_LETTER, 0, 0}, kDl{DMPAPER_USER, 1100, 2200}, kC5{DMPAPER_USER, 1620, 2290},
      kStored{296, 0, 0};
  const struct {
    const char* why;
    Paper sheet, page;
    bool taken;      // the print size is the sheet's
    int index;       // its print size index, past the model's sizes
    WORD destWidth;  // the destination's page width, tenths of a millimetre
  } cases[] = {{"a Letter page on a DL sheet", kDl, kLetter, true, 2, 1100},
               {"a C5 envelope on a DL sheet", kDl, kC5, true, 2, 1100},
               {"a DL envelope on a DL sheet", kDl, kDl, false, 0, 1100},
               {"a Letter page on a stored size's sheet", kStored, kLetter, true, 0, 1000}};
  // One stored size, 100 x 200 mm.
  BYTE record[48] = {'M', 'i', 'n', 'e'};
  const DWORD width = 1000, length = 2000, unit = 2, count = 1;
  std::memcpy(record + 32, &width, 4);
  std::memcpy(record + 36, &length, 4);
  std::memcpy(record + 40, &unit, 4);
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SetPrinterDataW(h, Keep(u"JwCPSCount"), REG_DWORD, reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&count)), 4), 0u);
  EXPECT_EQ(SetPrinterDataW(h, Keep(u"JwCPSData"), REG_BINARY, record, sizeof record), 0u);
  const LONG n = pd_->GetModelRecordCount(MDT_MEDIA_SIZE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    NewJob();
    SetNup(2, 8, true);
    Main()->scaleInfo |= 0x80000000u;
    const auto use = [&](const Paper& p) {
      Dm()->dmPaperSize = p.code;
      Dm()->dmPaperWidth = p.width;
      Dm()->dmPaperLength = p.length;
      Dm()->dmOrientation = DMORIENT_LANDSCAPE;
    };
    use(c.sheet);
    StartDocument();
    Page();
    use(c.page);
    Main()->printSizeIndex = 5;
    Place();
    EXPECT_EQ((Main()->scaleInfo & 0x80000000u) == 0, c.taken);
    if (c.taken) EXPECT_EQ(Main()->printSizeIndex, n + c.index);
    const BYTE* dest = pd_->GetDestMediaSize();
    ASSERT_NE(dest, nullptr);
    WORD w = 0;
    std::memcpy(&w, dest + 24, 2);
    EXPECT_EQ(w, c.destWidth);
    FinishPage();
  }
}

TEST_F(ImpositionTest, CellBordersOnlyWithSeveralPagesPerSheet) {
  const struct {
    WORD pages;
    int lines;
  } cases[] = {{1, 0}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    SetUp();
    SetNup(c.pages, 8, false, true);
    StartDocument();
    Place();
    const size_t before = pdl_->calls().size();
    set_->EndPage(0, 0);
    const std::vector<std::string> calls(pdl_->calls().begin() + static_cast<long>(before), pdl_->calls().end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EmitLineTo(1)"), c.lines);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EmitEndPage(0)"), 1);
    TearDown();
  }
}

TEST_F(ImpositionTest, CellGridAndOrder) {
  const struct {
    int pages;
    bool portrait;
    int order;
    int cell;
    NUP_CELL_PLACE want;
    const char* why;
  } cases[] = {
      {6, true, 8, 0, {3, 2, 0, 0}, "6-up on a portrait sheet: 3 columns, 2 rows"},
      {6, true, 1, 0, {3, 2, 2, 0}, "order 1 starts on the right"},
      {6, false, 8, 0, {2, 3, 0, 0}, "landscape sheet"},
      {9, true, 4, 1, {3, 3, 0, 1}, "order 4: down first"},
      {4, true, 7, 0, {2, 2, 1, 1}, "order 7: from the bottom right, up first"},
      {4, true, 11, 1, {2, 2, 0, 1}, "order 11: bottom row right to left"},
      {4, true, 13, 3, {2, 2, 0, 0}, "orders above 12 stay at the first cell"},
      {3, true, 8, 2, {1, 1, 0, 0}, "a count that is no grid is 1 x 1"},
  };
  for (const auto& c : cases) {
    const NUP_CELL_PLACE p = CMainFeatureSet::GetCellPlace(c.pages, c.portrait, c.order, c.cell);
    EXPECT_EQ((std::vector<int>{p.columns, p.rows, p.column, p.row}),
              (std::vector<int>{c.want.columns, c.want.rows, c.want.column, c.want.row}))
        << c.why;
  }
}

}  // namespace
}  // namespace fsmaintest
