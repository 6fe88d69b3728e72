// The Poster page's and Advanced dialog's rules: the size list, the enabling, the range checks
// against the print run's reading of a list, the main settings a poster overrides, the preview
// geometry and the overlap width in both units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LayoutValues.h"
#include "PosterPageRules.h"
#include "fm/PageList.h"
#include "main_private_data.h"

using namespace qv::poster;

// Each layout packs the same count in both 16-bit halves, so 3 gives 0x30003, and the text
// multiplies a Letter sheet: 3 x 8.50 = 25.50 and 3 x 11.00 = 33.00 inches.
TEST(PosterSizeList, ReadsLetterSheetsInInchesForEveryPaper) {
  const char* expected[] = {"1 x 1 (8.50 x 11.00 in.)", "2 x 2 (17.00 x 22.00 in.)", "3 x 3 (25.50 x 33.00 in.)",
                            "4 x 4 (34.00 x 44.00 in.)", "5 x 5 (42.50 x 55.00 in.)"};
  for (int n = 1; n <= kPosterSizes; ++n) {
    EXPECT_EQ(PosterSizeText(n), expected[n - 1]);
    // Going from number to layout and back must return the list position, which counts from 0
    // while n counts from 1.
    EXPECT_EQ(PosterSizeIndex(PosterSizeLayout(n)), n - 1);
  }
  EXPECT_EQ(PosterSizeLayout(3), 0x30003u);
  // A layout that is none of the five shows the first item; the caller keeps the value.
  for (DWORD odd : {0u, 0x20003u, 0x60006u, 0xFFFFFFFFu}) EXPECT_EQ(PosterSizeIndex(odd), 0) << std::hex << odd;
}

TEST(PosterControlStates, FollowLayoutFormatAndRangeMode) {
  // The last four flags are the expected states of the format group, the listed-tiles button, the
  // range text and the Advanced button.
  struct Case {
    DWORD layout;
    WORD format, mode;
    bool format_, listed, text, advanced;
  } cases[] = {
      {POSTER_LAYOUT_OFF, POSTER_FORMAT_TILES, POSTER_RANGE_LIST, false, false, false, false},
      {0x20002, POSTER_FORMAT_TILES, POSTER_RANGE_ALL, true, true, false, true},
      {0x20002, POSTER_FORMAT_TILES, POSTER_RANGE_LIST, true, true, true, true},
      {0x30003, POSTER_FORMAT_PROOF, POSTER_RANGE_ALL, true, false, false, true},
      {0x50005, POSTER_FORMAT_TILES_AND_PROOF, POSTER_RANGE_LIST, true, true, true, true},
  };
  // Three conditions stack up: a layout above 1 x 1 enables the format and Advanced, a format that
  // prints tiles adds the listed-tiles button, and list mode adds the range text. The first case
  // stores list mode with the layout off, so a stored mode alone must enable nothing.
  for (const Case& c : cases) {
    const auto s = PosterControlStates(c.layout, c.format, c.mode);
    // The size list stays enabled in every case, since it is the control that turns a poster on
    // again.
    EXPECT_TRUE(s.size);
    EXPECT_EQ(s.format, c.format_) << std::hex << c.layout;
    EXPECT_EQ(s.listedTiles, c.listed) << std::hex << c.layout;
    EXPECT_EQ(s.rangeText, c.text) << std::hex << c.layout;
    EXPECT_EQ(s.advanced, c.advanced) << std::hex << c.layout;
  }
}

// This check runs on unfinished text, so it looks at characters and not at structure: "," and "--"
// pass here although neither names a page. The structure is left to IsPrintablePageList.
TEST(PosterTileRange, TypingKeepsDigitsDashesAndCommasOnly) {
  for (const char* ok : {"", "1", "1-3,5", ",", "--"}) EXPECT_TRUE(IsRangeInput(ok)) << ok;
  for (const char* bad : {"a", "1 ", " 1", "1;2", "1.2"}) EXPECT_FALSE(IsRangeInput(bad)) << bad;
}

// Every list the pages accept prints exactly the pages it names; what the print run would read
// otherwise is refused before it is kept.
TEST(PrintablePageList, AcceptsWhatThePrintRunReadsAsWritten) {
  struct Case {
    const char* text;
    std::vector<int> pages;  // pages 1 to 14 the list names, empty: refused
  } cases[] = {
      {"1,3,5-12", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"5-", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
      {"12-10", {10, 11, 12}},
      {" 2 , 4 - 5 ", {2, 4, 5}},
      {"7", {7}},
      {"", {}},
      {",1", {}},
      {"1,", {}},
      {"1,,2", {}},
      {"0", {}},
      {"0-3", {}},
      {"-3", {}},
      {"3--5", {}},
      {"3-5-7", {}},
      {"1 2", {}},
      {"65536", {}},
      {"x", {}},
  };
  // An accepted text is also read page by page with IsPageListed, so the check and the reader
  // cannot drift apart unnoticed. "12-10" has to give 10, 11, 12, and "5-" ends at 14 only because
  // the loop below stops there.
  for (const Case& c : cases) {
    const bool accepted = !c.pages.empty();
    EXPECT_EQ(qv::fm::IsPrintablePageList(c.text), accepted) << "'" << c.text << "'";
    // For a refused text the empty vector only marks the refusal; what IsPageListed would answer
    // for it is not tested.
    if (!accepted) continue;
    std::vector<int> listed;
    for (int p = 1; p <= 14; ++p) {
      if (qv::fm::IsPageListed(p, c.text)) listed.push_back(p);
    }
    EXPECT_EQ(listed, c.pages) << "'" << c.text << "'";
  }
  EXPECT_FALSE(qv::fm::IsPrintablePageList(nullptr));
}

// The text counts only when the layout is a poster and the mode is the list. The empty text
// therefore passes for 1 x 1 and for all tiles, and fails in the third call, where both conditions
// hold.
TEST(PosterTileRange, LeavingChecksOnlyListedTilesOfAPoster) {
  EXPECT_TRUE(IsTileRangeAccepted(POSTER_LAYOUT_OFF, POSTER_RANGE_LIST, ""));
  EXPECT_TRUE(IsTileRangeAccepted(0x20002, POSTER_RANGE_ALL, ""));
  EXPECT_FALSE(IsTileRangeAccepted(0x20002, POSTER_RANGE_LIST, ""));
  EXPECT_FALSE(IsTileRangeAccepted(0x30003, POSTER_RANGE_LIST, "1,,2"));
  EXPECT_TRUE(IsTileRangeAccepted(0x30003, POSTER_RANGE_LIST, "1-4,9"));
}

namespace {

// Every field that ApplyPosterRules may change starts at a value different from its result, so a
// field it forgets shows up. The flag words also hold bits that must survive, so a rule that
// clears a whole word fails too.
MAIN_PRIVATE_DATA Busy() {
  MAIN_PRIVATE_DATA m{};
  m.pagesPerSheet = 4;
  m.layoutFlags = 0xFF;
  m.layoutOrder = 3;
  m.nupMargin = 7;
  m.leftGutter = 0.5;
  m.topGutter = 0.25;
  m.scaleInfo = 0x7F;
  m.layoutScaling = 250;
  m.scalePercent = 80;
  m.paperIndex = 9;
  m.printSizeIndex = 2;
  m.duplexFlags = 0x9;
  m.duplexBinding = 0xC003;
  m.bookletFlags = 0xD;
  m.pageInsertFlags = 0x7;
  m.coverFlags = 0x5;
  m.transparencyFlags = 0x3;
  return m;
}

}  // namespace

TEST(ApplyPosterRules, OnePosterSheetPerPageWithNothingThatExcludesIt) {
  MAIN_PRIVATE_DATA m = Busy();
  DEVMODEW dm{};
  dm.dmDuplex = DMDUP_VERTICAL;
  ApplyPosterRules(0x30003, &m, &dm);
  EXPECT_EQ(m.pagesPerSheet, 1);
  // Only the low four bits go: 0xFF becomes 0xF0.
  EXPECT_EQ(m.layoutFlags, 0xF0u);
  EXPECT_EQ(m.layoutOrder, 12);
  EXPECT_EQ(m.nupMargin, 30);
  EXPECT_EQ(m.leftGutter, 0.0);
  EXPECT_EQ(m.topGutter, 0.0);
  // 0x7F becomes 0x8000003F: bit 6 is cleared, bit 31 is set and the low six bits stay.
  EXPECT_EQ(m.scaleInfo, 0x8000003Fu);
  EXPECT_EQ(m.layoutScaling, 100);
  EXPECT_EQ(m.scalePercent, 100);
  // The print size takes over the paper's index, 9 from Busy, so that the output is not scaled to
  // another paper.
  EXPECT_EQ(m.printSizeIndex, 9);
  EXPECT_EQ(m.duplexFlags, 0x8);
  // Only bit 0 is cleared, as in the duplex, booklet, insert, cover and transparency flags around
  // it; the upper bits of 0xC003 are kept.
  EXPECT_EQ(m.duplexBinding, 0xC002);
  EXPECT_EQ(m.bookletFlags, 0xC);
  EXPECT_EQ(m.pageInsertFlags, 0x6u);
  EXPECT_EQ(m.coverFlags, 0x4u);
  EXPECT_EQ(m.transparencyFlags, 0x2u);
  EXPECT_EQ(dm.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(m.flags & MAIN_FLAG_POSTER, 0u) << "the page does not switch poster printing on";
}

TEST(ApplyPosterRules, OneByOneOnlySwitchesThePosterFlagOff) {
  MAIN_PRIVATE_DATA m = Busy();
  m.flags |= MAIN_FLAG_POSTER;
  // The expected result is the busy structure less one flag. The byte compare below then catches a
  // change to any other main setting, including fields added later.
  MAIN_PRIVATE_DATA before = m;
  before.flags &= ~MAIN_FLAG_POSTER;
  DEVMODEW dm{};
  dm.dmDuplex = DMDUP_VERTICAL;
  ApplyPosterRules(POSTER_LAYOUT_OFF, &m, &dm);
  EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
  EXPECT_EQ(dm.dmDuplex, DMDUP_VERTICAL);
  ApplyPosterRules(0x20002, nullptr, nullptr);  // nothing to change: no fault
}

TEST(PosterPreview, BoxKeepsThePaperShapeTurnedForLandscape) {
  // w and h are the room, pw and pl the paper's width and length, W and H the expected box.
  struct Case {
    double w, h, pw, pl;
    bool portrait;
    double W, H;
  } cases[] = {
      {100, 200, 50, 100, true, 100, 200},   // the room has the paper's shape
      {300, 200, 50, 100, true, 100, 200},   // wider room: full height
      {100, 400, 50, 100, true, 100, 200},   // taller room: full width
      {300, 200, 50, 100, false, 300, 150},  // landscape: length / width
      {100, 100, 0, 100, true, 100, 100},    // no paper size read yet: the whole room
  };
  for (const Case& c : cases) {
    // The box fills one side of the room and derives the other. A 300 x 200 room with 50 x 100
    // paper gives height 200 and width 200 x 50 / 100 = 100; turned to landscape it gives width
    // 300 and height 300 x 50 / 100 = 150.
    const auto box = FitPreviewBox(c.w, c.h, c.pw, c.pl, c.portrait);
    EXPECT_DOUBLE_EQ(box.width, c.W);
    EXPECT_DOUBLE_EQ(box.height, c.H);
  }
}

TEST(PosterPreview, TileNumbersFromTenStartFurtherLeft) {
  // 4 x 4 tiles of a 400 x 400 box: 100 pixels a tile.
  EXPECT_EQ(TileNumberOrigin(0, 0, 0, 0, 1, 400, 400, 4, 4).x, 40);
  EXPECT_EQ(TileNumberOrigin(0, 0, 0, 0, 1, 400, 400, 4, 4).y, 40);
  // Column 1 adds one tile of 100 and a gap of 4. A two-digit number starts 30 pixels into its
  // tile and not 40, so x is 4 + 100 + 30 = 134; row 2 gives y = 8 + 200 + 40 = 248.
  EXPECT_EQ(TileNumberOrigin(0, 0, 1, 2, 10, 400, 400, 4, 4).x, 4 + 130);
  EXPECT_EQ(TileNumberOrigin(0, 0, 1, 2, 10, 400, 400, 4, 4).y, 8 + 240);
  // The box corner is added on top: 10 + 4 + 100 + 40 = 154 for a one-digit number in the same
  // tile.
  EXPECT_EQ(TileNumberOrigin(10, 20, 1, 2, 9, 400, 400, 4, 4).x, 10 + 4 + 140);
}

TEST(PosterPreview, TileNumberFontFollowsSheetKindAndGridSize) {
  LOGFONTW menu{};
  menu.lfHeight = -15;
  menu.lfWeight = 400;
  menu.lfItalic = 1;
  // Only the eight letters are copied; the terminator comes from the zeroed structure.
  std::copy_n(u"Segoe UI", 8, menu.lfFaceName);
  const struct {
    bool ansi;
    int columns, rows;
    LONG height;
    std::u16string face;
  } cases[] = {
      {false, 2, 2, -18, u"Segoe UI"},  // 1.25 times, truncated
      {false, 3, 3, -18, u"Segoe UI"},  {false, 4, 4, -15, u"Segoe UI"},
      {false, 5, 5, -15, u"Segoe UI"},  {true, 2, 2, -15, u"Arial"},
      {true, 4, 4, -12, u"Arial"},      // four fifths
      {true, 5, 5, -12, u"Arial"},
  };
  for (const auto& c : cases) {
    // Heights are negative, so truncation goes toward zero: -15 x 1.25 = -18.75 gives -18. Grids
    // from 4 x 4 up use the smaller of the two sizes for their sheet kind.
    const LOGFONTW f = TileNumberFont(menu, c.ansi, c.columns, c.rows);
    EXPECT_EQ(f.lfHeight, c.height) << c.ansi << " " << c.columns;
    EXPECT_EQ(std::u16string(f.lfFaceName), c.face) << c.ansi << " " << c.columns;
    // Weight and slant never follow the menu font, which is why it is set up as regular and
    // italic.
    EXPECT_EQ(f.lfWeight, 800);
    EXPECT_EQ(f.lfItalic, 0);
  }
}

TEST(PosterOverlap, OpensAndClosesInBothUnits) {
  // stored is in thousandths of an inch; shown is in hundredths of an inch or tenths of a
  // millimetre.
  struct Case {
    DWORD stored;
    bool mm;
    int shown;
    const char* text;
    DWORD back;  // what OK stores for the shown value
  } cases[] = {
      {1200, false, 120, "01.20", 1200},
      {1200, true, 304, "030.4", 1196},  // 304.8 rounds to 305, the limit is 304
      {500, false, 50, "0.50", 500},
      {500, true, 127, "012.7", 500},
      {50, false, 5, "0.05", 50},
      {0, true, 0, "000.0", 0},
      {20, true, 5, "000.5", 19},
      {1000, true, 254, "025.4", 1000},
      {99999, false, 120, "01.20", 1200},
  };
  // Opening and closing in millimetres can lower the stored width, because both directions lose
  // fractions: 20 is 0.508 mm and shows as 5, and 5 tenths of a millimetre are 19.68 thousandths,
  // stored as 19.
  for (const Case& c : cases) {
    const int shown = OverlapToDisplay(c.stored, c.mm);
    EXPECT_EQ(shown, c.shown) << c.stored << (c.mm ? " mm" : " in");
    EXPECT_EQ(OverlapFieldText(shown, c.mm), c.text) << c.stored;
    EXPECT_EQ(OverlapToStored(shown, c.mm), c.back) << c.stored;
  }
}

// The field is read on every keystroke with the Layout tab's overlap grammar.
TEST(PosterOverlap, EveryKeystrokeIsReadAndALimitReplacesTooMuch) {
  using qv::layout::FieldRead;
  struct Case {
    const char* typed;
    bool mm, typing;
    FieldRead result;
    int value;
  } cases[] = {
      {"1", false, true, FieldRead::kAccepted, 100},
      {"1.", false, true, FieldRead::kAccepted, 100},
      {"1.2", false, true, FieldRead::kAccepted, 120},
      {"1.23", false, true, FieldRead::kRefused, 120},
      {"2", false, true, FieldRead::kRefused, 120},
      {"0,5", false, true, FieldRead::kAccepted, 50},
      {"0.5", true, true, FieldRead::kAccepted, 5},
      {"0,5", true, true, FieldRead::kAccepted, 5},
      {"", false, true, FieldRead::kIncomplete, 0},
      {".", false, true, FieldRead::kIncomplete, 0},
      {"", false, false, FieldRead::kRefused, 0},
      {"1a", false, true, FieldRead::kRefused, 0},
      {"1.2.", false, true, FieldRead::kRefused, 0},
  };
  for (const Case& c : cases) {
    // typing separates a field being edited from a finished one: the empty text is incomplete on a
    // keystroke but refused afterwards. Point and comma both serve as the decimal mark.
    const auto read = qv::layout::ReadOverlap(c.typed, c.mm, c.typing, OverlapMaximum(c.mm));
    EXPECT_EQ(read.result, c.result) << "'" << c.typed << "'";
    // The value counts for accepted text and where a limit replaced the input, as "2" inches
    // becomes 120. The value column of the remaining rows is not compared.
    if (read.result != FieldRead::kIncomplete && (read.result == FieldRead::kAccepted || read.limited)) {
      EXPECT_EQ(read.value, c.value) << "'" << c.typed << "'";
    }
  }
}
