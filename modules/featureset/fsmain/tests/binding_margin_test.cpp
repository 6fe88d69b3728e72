// The binding margin and the duplex sides, at 600 dpi with L = 100 (a left margin of 1/6 inch)
// and T = 7 (a top margin of 7/600 inch) on A4, as in the reference numbers of the binding margin; the direction
// tables are the finishing-edge tables of the Finishing tab's positions.
#include "ModelRecords.h"
#include "SettingsLocks.h"
#include "fsmain_fixture.h"
#include "testing/fake_printer_data.h"

namespace fsmaintest {
namespace {

constexpr WORD kLongEdge = 2;
constexpr WORD kShortEdge = 3;
constexpr DWORD kShiftImage = 1u << 17;

class MarginTest : public MainSetTest {
 protected:
  void SetUp() override {
    MainSetTest::SetUp();
    if (HasFatalFailure()) return;
    Main()->leftGutter = 1.0 / 6.0;
    Main()->topGutter = 7.0 / 600.0;
  }
  // Position 0-4, sheet class 1 or 2, the custom choices (bits 12-13 and 14-15) and word 904.
  void FinishingEdge(int position, int sheetClass, WORD customA = 0, WORD customB = 0, WORD edgeWords = 0) {
    SetModelBit(210, 17, true);  // FeedingEdgeSupport
    Main()->finishingEdge = static_cast<WORD>(position | (1 << 9) | (sheetClass << 10) | (customA << 12) | (customB << 14));
    Main()->word904 = edgeWords;
  }
  void Duplex(WORD mode) {
    Main()->duplexFlags = 1;
    Main()->duplexBinding = mode;
  }
  // The offsets of the 1-up pages 1..n of a new job.
  std::vector<std::string> OneUpOffsets(int pages) {
    NewJob();
    StartDocument();
    std::vector<std::string> out;
    for (int i = 0; i < pages; ++i) {
      Place();
      out.push_back(Offset());
      FinishPage();
    }
    return out;
  }
  // The N-up shift of the first cell of sheet n (1, 2, ...) of a new job: its frame's corner.
  std::string NupShift(int sheet) {
    NewJob();
    StartDocument();
    const int pages = Main()->pagesPerSheet;
    for (int i = 0; i < (sheet - 1) * pages; ++i) Page();
    Place();
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d)", set_->GetCellRect().left, set_->GetCellRect().top);
    return text;
  }
};

TEST_F(MarginTest, OneUpWithoutFinishingEdge) {
  EXPECT_EQ(OneUpOffsets(2), (std::vector<std::string>{"(100,7)", "(100,7)"})) << "simplex";
  Duplex(kLongEdge);
  EXPECT_EQ(OneUpOffsets(3), (std::vector<std::string>{"(100,7)", "(-100,-7)", "(100,7)"}))
      << "duplex: back sides mirror the margin";
}

TEST_F(MarginTest, ReducedImageLeavesTheMarginFreeWithoutMovingBackSides) {
  Duplex(kLongEdge);
  Main()->flags &= ~kShiftImage;
  const std::vector<std::string> offsets = OneUpOffsets(2);
  EXPECT_EQ(offsets[1], "(0,0)");
  // trunc(4660 / 4760 x 100) = 97 and trunc(6807 / 6814 x 100) = 99: the smaller is taken.
  EXPECT_EQ(Fixed6(Tr()->eScale), "0.970000");
}

TEST_F(MarginTest, SideCounting) {
  const struct {
    const char* why;
    bool duplex;
    bool reverse;
    std::vector<UINT> flags;
    std::vector<SHORT> papers;
    std::vector<int> counters;
  } cases[] = {
      {"a page on new paper starts a new sheet", true, false, {0, 0, 0}, {DMPAPER_A4, 1, 1}, {1, 3, 4}},
      {"in reverse order the first page played is a back side", true, true, {0, 0}, {DMPAPER_A4, DMPAPER_A4}, {2, 3}},
      {"a cover page without its second side makes the next page one side later", false, false, {0x4, 0},
       {DMPAPER_A4, DMPAPER_A4}, {1, 3}},
      {"the blank page of an inserted sheet takes the whole sheet", false, false, {0, 0x801, 0},
       {DMPAPER_A4, DMPAPER_A4, DMPAPER_A4}, {1, 2, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    NewJob();
    Main()->duplexFlags = c.duplex ? 1 : 0;
    Main()->flags = c.reverse ? (Main()->flags | 0x8u) : (Main()->flags & ~0x8u);
    StartDocument();
    std::vector<int> counters;
    for (size_t i = 0; i < c.flags.size(); ++i) {
      Dm()->dmPaperSize = c.papers[i];
      Place(0, c.flags[i]);
      counters.push_back(set_->GetImpositionCounter());
      FinishPage();
    }
    EXPECT_EQ(counters, c.counters);
  }
}

// Fronts (and simplex pages) of the 1-up table for the positions 0 to 3: sheet class,
// orientation, then A4/Letter-class paper and other paper.
TEST_F(MarginTest, OneUpFrontsByFinishingEdge) {
  const char* kP = "(100,7)";    // +L, +T
  const char* kPx = "(7,100)";   // +T, +L
  const char* kN = "(-100,-7)";  // -L, -T
  const char* kNx = "(-7,-100)";  // -T, -L
  const struct {
    int position;
    int sheetClass;
    SHORT orientation;
    const char* a4;
    const char* other;
  } rows[] = {
      {0, 1, DMORIENT_PORTRAIT, kP, kPx},   {0, 1, DMORIENT_LANDSCAPE, kPx, kP},
      {0, 2, DMORIENT_PORTRAIT, kPx, kP},   {0, 2, DMORIENT_LANDSCAPE, kP, kPx},
      {1, 1, DMORIENT_PORTRAIT, kN, kPx},   {1, 1, DMORIENT_LANDSCAPE, kPx, kN},
      {1, 2, DMORIENT_PORTRAIT, kNx, kN},   {1, 2, DMORIENT_LANDSCAPE, kN, kNx},
      {2, 1, DMORIENT_PORTRAIT, kP, kP},    {2, 1, DMORIENT_LANDSCAPE, kPx, kPx},
      {2, 2, DMORIENT_PORTRAIT, kPx, kPx},  {2, 2, DMORIENT_LANDSCAPE, kP, kP},
      {3, 1, DMORIENT_PORTRAIT, kN, kN},    {3, 1, DMORIENT_LANDSCAPE, kNx, kNx},
      {3, 2, DMORIENT_PORTRAIT, kPx, kPx},  {3, 2, DMORIENT_LANDSCAPE, kN, kN},
  };
  Duplex(kLongEdge);  // the first page of a duplex job is a front side
  for (const auto& r : rows) {
    for (bool a4 : {true, false}) {
      SCOPED_TRACE(testing::Message() << "position " << r.position << ", class " << r.sheetClass << ", orientation "
                                      << r.orientation << (a4 ? ", A4" : ", other paper"));
      FinishingEdge(r.position, r.sheetClass);
      Dm()->dmOrientation = r.orientation;
      NewJob();
      job_->longEdge = a4;
      StartDocument();
      Place();
      EXPECT_EQ(Offset(), a4 ? r.a4 : r.other);
    }
  }
}

TEST_F(MarginTest, SimplexPageOfTheLongEdgeSecondPositionOnOtherPaper) {
  FinishingEdge(1, 1);
  Dm()->dmOrientation = DMORIENT_LANDSCAPE;
  NewJob();
  job_->longEdge = false;
  StartDocument();
  Place();
  EXPECT_EQ(Offset(), "(-7,-100)") << "the front is -L, -T but a simplex page -T, -L";
}

TEST_F(MarginTest, OneUpBackSidesFollowTheFlip) {
  const struct {
    int position;
    WORD flip;
    const char* back;
  } cases[] = {
      {0, kLongEdge, "(-100,-7)"},
      {0, kShortEdge, "(100,7)"},
      {2, kShortEdge, "(-100,-7)"},
      {2, kLongEdge, "(100,7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.position << ", flip " << c.flip);
    FinishingEdge(c.position, 1);
    Duplex(c.flip);
    const std::vector<std::string> offsets = OneUpOffsets(2);
    EXPECT_EQ(offsets[0], "(100,7)");
    EXPECT_EQ(offsets[1], c.back);
  }
}

TEST_F(MarginTest, OneUpCustomPosition) {
  // A3-class paper, sheet class 1, portrait, custom choice 0 (bits 12-13): the edge word in
  // bits 0-1 of 904 gives the sign.
  const struct {
    WORD edgeWord;
    const char* front;
    const char* back;
  } cases[] = {{2, "(7,100)", "(-7,-100)"}, {3, "(-7,-100)", "(7,100)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edgeWord);
    FinishingEdge(4, 1, 0, 0, c.edgeWord);
    Duplex(kLongEdge);
    NewJob();
    job_->longEdge = false;
    StartDocument();
    Place();
    EXPECT_EQ(Offset(), c.front);
    FinishPage();
    Place();
    EXPECT_EQ(Offset(), c.back);
  }
}

TEST_F(MarginTest, NupSheetsWithoutFinishingEdge) {
  SetNup(4, 8, false);
  Duplex(kLongEdge);
  EXPECT_EQ(NupShift(1), "(100,7)") << "front sheet";
  EXPECT_EQ(NupShift(2), "(-100,-7)") << "back sheet";
}

TEST_F(MarginTest, NupSheetsWithFinishingEdge) {
  const struct {
    const char* why;
    WORD pages;
    bool turnedCells;
    int position;
    int sheetClass;
    WORD customB;
    bool a4;
    bool duplex;
    std::vector<std::string> sheets;  // the shift of sheets 1, 2, ...
  } cases[] = {
      {"4-up, position 0, class 1, A3: axes exchanged; a simplex sheet is +T, +L", 4, false, 0, 1, 0, false, false,
       {"(7,100)"}},
      {"the same in duplex: the front takes the opposite sign, the back (flip on the long edge) +T, +L", 4, false, 0,
       1, 0, false, true, {"(-7,-100)", "(7,100)"}},
      {"2-up, turned cells, position 0, class 2, A4: two conditions hold, no exchange", 2, true, 0, 2, 0, true, true,
       {"(100,7)"}},
      {"2-up, turned cells, custom, class 1, A4: the landscape printed sheet takes bits 14-15 (0)", 2, true, 4, 1, 0,
       true, true, {"(7,100)", "(-7,-100)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetNup(c.pages, 8, c.turnedCells);
    // Custom: bits 12-13 hold a choice that would give the other answer.
    FinishingEdge(c.position, c.sheetClass, c.position == 4 ? 3 : 0, c.customB);
    Main()->duplexFlags = c.duplex ? 1 : 0;
    Main()->duplexBinding = kLongEdge;
    for (size_t s = 0; s < c.sheets.size(); ++s) {
      NewJob();
      job_->longEdge = c.a4;
      StartDocument();
      for (size_t i = 0; i < s * c.pages; ++i) Page();
      Place();
      char text[32];
      std::snprintf(text, sizeof text, "(%d,%d)", set_->GetCellRect().left, set_->GetCellRect().top);
      EXPECT_EQ(text, c.sheets[s]) << "sheet " << s + 1;
    }
  }
}

TEST_F(MarginTest, BookletsHaveNoMargin) {
  SetNup(2, 8, true);
  Main()->bookletFlags = 1;
  Duplex(kLongEdge);
  StartDocument();
  Place();
  EXPECT_EQ(Offset(), "(0,13)") << "as without a margin";
}

// The security lock may leave a quality value (-4 to -1) where dots per inch stood; the margin
// code takes the resolution of the RESOLUTION record the settings select instead.
TEST(ResolutionOfTest, NegativeQualityStandsForTheSelectedRecord) {
  class Data : public qv::testing::FakePrinterData {
   public:
    MD_RESOLUTION record{};
    BYTE* GetCurrentResolution() override { return reinterpret_cast<BYTE*>(&record); }
  } data;
  data.record.hdr.dwSize = sizeof data.record;
  data.record.Resolution[0] = 1200;
  data.record.Resolution[1] = 1200;
  DEVMODEW dm{};
  const struct {
    SHORT quality;
    bool hasRecord;
    LONG dpi;
  } cases[] = {{600, true, 600}, {-4, true, 1200}, {-1, true, 1200}, {-4, false, 300}};
  for (const auto& c : cases) {
    dm.dmPrintQuality = c.quality;
    data.record.hdr.dwSize = c.hasRecord ? sizeof data.record : 0;
    EXPECT_EQ(qv::fsmain::ResolutionOf(&data, &dm), c.dpi) << c.quality;
  }
}

}  // namespace
}  // namespace fsmaintest
