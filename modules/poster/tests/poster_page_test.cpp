// The Poster page from the built module's templates over a small printer in memory: what it
// shows for the stored section, what its controls do, what leaving it stores in the poster
// section and the main settings, and the range checks while typing and on leaving.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>

#include "ApiControlSetPoster.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "poster_dialog_fixture.h"

using namespace postertest;
using P = ApiControlSetPoster;

namespace {

// The tests share one pattern: write the section and main settings, call Open, work the controls,
// then call OnKillActive and look at what was stored.
class PosterPageTest : public PosterDialogTest {
 protected:
  void SetUp() override {
    PosterDialogTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would go on with a fixture that is half built.
    if (HasFatalFailure()) return;
    pd.texts[12] = u"Poster";
    pd.texts[520] = u"Please enter your specified pages.";
    pd.texts[3301] = u"Poster size:";
    // The record of shown message boxes lives outside the fixture, so it is emptied before and
    // after each test to keep one test's boxes out of the next one's counts.
    qv::platform::ClearShownMessageBoxes();
  }
  void TearDown() override {
    qv::platform::ClearShownMessageBoxes();
    PosterDialogTest::TearDown();
  }
  // The page as the host shows it: measured, initialised and entered.
  HWND Open() {
    // The settings a test wants to see on the page must be written before this call. The steps
    // keep the host's order: the size is asked for first, then the window is shown, then the page
    // becomes active.
    P* page = Page();
    SIZE size{};
    page->GetPageSize(&size);
    EXPECT_GT(size.cx, 0);
    EXPECT_TRUE(page->ShowPage(nullptr));
    page->OnSetActive();
    return page->Window();
  }
  P* Page() { return collection->Page(); }
  // The handle is looked up on each call and not kept, and it needs the window that Open creates.
  HWND Item(int id) { return GetDlgItem(Page()->Window(), id); }
  bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // n is the side of the grid, so the list position is n - 1. The assertion leaves only this
  // helper; a failed choice is reported but the calling test runs on.
  void Choose(int n) { ASSERT_TRUE(ui::Select(Item(P::kSize), n - 1)); }
};

}  // namespace

TEST_F(PosterPageTest, SizeListReadsLetterInchesAndKeepsAnOddLayout) {
  // The low word holds the columns and the high word the rows: two columns by three rows, which no
  // list item offers.
  Settings()->dwTileLayout = 0x30002;  // none of the five
  HWND w = Open();
  ASSERT_NE(w, nullptr);
  const auto items = ui::ItemTexts(Item(P::kSize));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], u"1 x 1 (8.50 x 11.00 in.)");
  EXPECT_EQ(items[4], u"5 x 5 (42.50 x 55.00 in.)");
  EXPECT_EQ(ui::SelectionOf(Item(P::kSize)), 0);
  EXPECT_EQ(Page()->Layout(), 0x30002u);
  EXPECT_EQ(TextIn(w, P::kSizeLabel), "Poster size:");
  EXPECT_FALSE(ui::IsShown(Item(P::kInformation)));
}

TEST_F(PosterPageTest, OneByOneStoresTheLayoutAndSwitchesOnlyThePosterOff) {
  MAIN_PRIVATE_DATA* m = Main();
  m->pagesPerSheet = 4;
  m->layoutScaling = 250;
  m->flags |= MAIN_FLAG_POSTER;  // a 2 x 2 poster chosen before
  // Copied after the busy values are set, so that the flag is the only difference the compare at
  // the end allows.
  MAIN_PRIVATE_DATA before = *m;
  before.flags &= ~MAIN_FLAG_POSTER;
  Settings()->dwTileLayout = 0x20002;
  Settings()->wTileRangeMode = POSTER_RANGE_LIST;
  // This text would be refused for a poster with listed tiles. It must neither block leaving at 1
  // x 1 nor be altered.
  std::strcpy(Settings()->szTileRange, "1,,");
  Open();
  EXPECT_TRUE(Enabled(P::kAdvanced));
  Choose(1);
  EXPECT_FALSE(Enabled(P::kAdvanced));
  EXPECT_FALSE(Enabled(P::kRange));
  EXPECT_TRUE(Page()->OnKillActive());  // the range is not checked for 1 x 1
  EXPECT_EQ(Settings()->dwTileLayout, POSTER_LAYOUT_OFF);
  EXPECT_EQ(Settings()->dwTileCount, 1u);
  EXPECT_STREQ(Settings()->szTileRange, "1,,");
  EXPECT_EQ(std::memcmp(m, &before, sizeof before), 0);
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
}

TEST_F(PosterPageTest, ThreeByThreeForcesTheMainSettings) {
  MAIN_PRIVATE_DATA* m = Main();
  m->pagesPerSheet = 4;
  m->layoutScaling = 250;
  m->bookletFlags = 1;
  pd.GetDevModeW()->dmDuplex = DMDUP_VERTICAL;
  Open();
  Choose(3);
  EXPECT_TRUE(Enabled(P::kAdvanced));
  EXPECT_TRUE(Enabled(P::kListed));
  EXPECT_FALSE(Enabled(P::kRange));
  EXPECT_TRUE(Page()->OnKillActive());
  EXPECT_EQ(Settings()->dwTileLayout, 0x30003u);
  // The tile count is stored beside the layout and has to follow it: 3 x 3 = 9.
  EXPECT_EQ(Settings()->dwTileCount, 9u);
  EXPECT_EQ(m->pagesPerSheet, 1);
  EXPECT_EQ(m->layoutScaling, 100);
  EXPECT_EQ(m->bookletFlags & 1, 0);
  EXPECT_EQ(m->flags & MAIN_FLAG_POSTER, 0u) << "leaving the page does not switch poster printing on";
  EXPECT_EQ(pd.GetDevModeW()->dmDuplex, DMDUP_SIMPLEX);
}

TEST_F(PosterPageTest, ProofSheetEmptiesTheRangeAndDisablesPages) {
  Settings()->dwTileLayout = 0x20002;
  Settings()->wTileRangeMode = POSTER_RANGE_LIST;
  std::strcpy(Settings()->szTileRange, "1-3");
  HWND w = Open();
  EXPECT_EQ(TextIn(w, P::kRange), "1-3");
  EXPECT_TRUE(Enabled(P::kRange));
  // A proof sheet alone prints no tiles, so pressing this button has to undo the tile choice at
  // once: the mode goes back to all, the text is emptied and both controls are disabled.
  ASSERT_TRUE(ui::PressButton(Item(P::kProofSheet)));
  EXPECT_EQ(ui::CheckStateOf(Item(P::kAll)), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(ui::CheckStateOf(Item(P::kListed)), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_FALSE(Enabled(P::kListed));
  EXPECT_FALSE(Enabled(P::kRange));
  EXPECT_EQ(TextIn(w, P::kRange), "");
  EXPECT_TRUE(Page()->OnKillActive());
  EXPECT_EQ(Settings()->wPrintFormat, POSTER_FORMAT_PROOF);
  EXPECT_EQ(Settings()->wTileRangeMode, POSTER_RANGE_ALL);
  EXPECT_STREQ(Settings()->szTileRange, "");
}

TEST_F(PosterPageTest, ALetterOrBlankIsUndoneWithTheCaretInPlace) {
  Settings()->dwTileLayout = 0x20002;
  HWND w = Open();
  // The typing below names no control, yet its text lands in the range field once this button has
  // been pressed, so the press has to come first.
  ASSERT_TRUE(ui::PressButton(Item(P::kListed)));
  EXPECT_TRUE(Enabled(P::kRange));
  ui::TypeText(nullptr, u"1-");
  for (const char16_t* bad : {u"x", u" "}) {
    ui::TypeText(nullptr, bad);
    EXPECT_EQ(TextIn(w, P::kRange), "1-");
    DWORD start = 0, end = 0;
    SendMessageW(Item(P::kRange), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The caret must return to the end of "1-". Were it put back at the start, the 3 typed below
    // would give "31-" and not "1-3".
    EXPECT_EQ(start, 2u);
  }
  ui::TypeText(nullptr, u"3");
  EXPECT_STREQ(Page()->Range(), "1-3");
}

TEST_F(PosterPageTest, ListedTilesWithABadRangeKeepThePage) {
  // All four texts consist of permitted characters, or of none, so the check on each keystroke
  // lets them through and only leaving the page can refuse them.
  for (const char16_t* typed : {u"", u"1,,2", u"0", u"3-5-7"}) {
    // Each round opens the page on the same section, so the section is put back to a known state
    // first.
    Settings()->dwTileLayout = 0x20002;
    Settings()->dwTileCount = 4;
    Settings()->wTileRangeMode = POSTER_RANGE_ALL;
    Settings()->szTileRange[0] = 0;
    Open();
    ASSERT_TRUE(ui::PressButton(Item(P::kListed)));
    ui::TypeText(nullptr, typed);
    // Emptied after the typing, so that the single box counted below is the one from OnKillActive.
    qv::platform::ClearShownMessageBoxes();
    EXPECT_FALSE(Page()->OnKillActive());
    const auto boxes = qv::platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Please enter your specified pages.");
    EXPECT_EQ(boxes[0].caption, u"Poster");
    // The mode on the page is already the list, while the section still says all: the check comes
    // before the first store.
    EXPECT_EQ(Settings()->wTileRangeMode, POSTER_RANGE_ALL);  // nothing stored
  }
  // With the field named, the typed text replaces what the last round left there, "3-5-7". The
  // same open page then accepts it, so a refusal does not lock the page.
  ui::TypeText(Item(P::kRange), u"1-2");
  EXPECT_TRUE(Page()->OnKillActive());
  EXPECT_STREQ(Settings()->szTileRange, "1-2");
  EXPECT_EQ(Settings()->wTileRangeMode, POSTER_RANGE_LIST);
}

TEST_F(PosterPageTest, AdvancedOpensTheDialogOnTheSection) {
  Settings()->dwTileLayout = 0x20002;
  Open();
  POSTER_SETTINGS* seen = nullptr;
  // The hook stands in for the dialog and records what it is given.
  Page()->runAdvanced = [&](HWND owner, POSTER_SETTINGS* s) {
    EXPECT_EQ(owner, Page()->Window());
    seen = s;
  };
  ASSERT_TRUE(ui::PressButton(Item(P::kAdvanced)));
  // The pointers must be equal, not just the contents: the dialog works on the section itself and
  // not on a copy.
  EXPECT_EQ(seen, Settings());
}

TEST_F(PosterPageTest, ThePreviewShowsTheChosenGrid) {
  pd.baseFeatures[190] = 1;  // a colour model: the colour picture
  Open();
  Choose(3);
  ShowWindow(Page()->Window(), SW_SHOW);
  const ui::Snapshot page = ui::TakeSnapshot(Page()->Window());
  ASSERT_GT(page.width, 0);
  SaveSnapshotIfAsked(Page()->Window(), "QV_POSTER_SNAPSHOT");
  RECT r{};
  // Both rectangles are in screen coordinates, while the snapshot starts at the page window's
  // corner; the difference of the two gives the preview's place in the snapshot.
  GetWindowRect(Item(P::kPreview), &r);
  RECT w{};
  GetWindowRect(Page()->Window(), &w);
  struct {
    int width, height;
    std::vector<std::uint32_t> pixels;
  } shot{r.right - r.left, r.bottom - r.top, {}};
  for (int y = r.top - w.top; y < r.bottom - w.top; ++y) {
    for (int x = r.left - w.left; x < r.right - w.left; ++x) shot.pixels.push_back(page.pixels[static_cast<size_t>(y * page.width + x)]);
  }
  // Along most rows that cross tiles: the black edges of three tiles, two each (the tiles show
  // the parts of the sample picture, which has no black).
  std::map<int, int> rowsWith;
  for (int y = 0; y < shot.height; ++y) {
    int runs = 0;
    bool inWhite = false;
    // inWhite remembers whether the pixel before was black, so an edge several pixels thick counts
    // as one run.
    for (int x = 0; x < shot.width; ++x) {
      const bool edge = shot.pixels[static_cast<size_t>(y * shot.width + x)] == 0x000000;
      if (edge && !inWhite) ++runs;
      inWhite = edge;
    }
    if (runs > 0) ++rowsWith[runs];
  }
  // The run count found on the most rows wins, which ignores the few rows that run along a
  // horizontal edge. Looking up key 0 inserts it into the map during the loop; that is harmless,
  // since map iterators stay valid and 0 sorts before the entries being visited.
  int whiteRuns = 0;
  for (const auto& [runs, rows] : rowsWith) {
    if (rows > rowsWith[whiteRuns]) whiteRuns = runs;
  }
  EXPECT_EQ(whiteRuns, 6);
  // The maker's mark under the preview: its blue plate, its magenta background left out.
  const auto count = [&](std::uint32_t colour) { return std::count(page.pixels.begin(), page.pixels.end(), colour); };
  EXPECT_GT(count(0x143C8C), 0);
  EXPECT_EQ(count(0xFF00FF), 0);
}

TEST_F(PosterPageTest, TheMakersMarkIsLeftOutForModelsSoldWithoutIt) {
  // Byte 3 of a little-endian word holds bits 24 to 31, so its bit 3 is bit 27.
  pd.baseFeatures[190 + 3] = 1u << 3;  // bit 27 of the word at 190
  Open();
  ShowWindow(Page()->Window(), SW_SHOW);
  const ui::Snapshot page = ui::TakeSnapshot(Page()->Window());
  // An empty snapshot would also contain no blue pixel, so the size is checked before the count of
  // 0 can mean anything.
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(std::count(page.pixels.begin(), page.pixels.end(), 0x143C8Cu), 0);
}
