// Booklet imposition: the worked examples of the folded-sheet order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "main_private_data.h"
#include "order/PageOrder.h"

namespace {

// Checks the page sequences that CPageOrder builds for folded booklets. Each test fills a Settings
// object, hands its private data and environment to a CPageOrder, runs Build and compares the
// copied order, in which page 0 is a blank side and is printed as "b". Build also writes results
// back into the private data, such as the sheet count and dropped covers, so the tests look there
// too and start from a new Settings each time.
std::string Pages(const std::vector<PAGE_ORDER_ENTRY>& entries) {
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += ' ';
    out += e.page == 0 ? "b" : std::to_string(e.page);
  }
  return out;
}

// Starts from a left-bound duplex booklet with two pages on each side, so one sheet takes four
// entries. The rest is zero, and a test sets just the bits it is about.
struct Settings {
  MAIN_PRIVATE_DATA main{};
  CPageOrder::Environment env{};
  Settings() {
    std::memset(&main, 0, sizeof main);
    main.bookletFlags = 0x1;
    main.duplexFlags = 0x1;
    main.pagesPerSheet = 2;
    env.hasSetup = true;
  }
};

void Right(Settings& s) { s.main.bookletFlags |= 1 << 2; }
void FaceUp(Settings& s) { s.main.flags |= 1u << 12; }
void Reverse(Settings& s) { s.main.flags |= 0x8; }

// With N the page count rounded up to a multiple of 4, sheet k (from 0) reads N-2k, 1+2k, 2+2k,
// N-1-2k. For 8 pages that is 8 1 2 7, then 6 3 4 5. Three pages round up to 4, and the missing
// page 4 becomes b. Right binding swaps the two pages of each side.
TEST(Booklet, Examples) {
  struct Case {
    const char* name;
    DWORD pages;
    std::function<void(Settings&)> set;
    const char* expected;
  } cases[] = {
      {"8 pages, left binding", 8, [](Settings&) {}, "8 1 2 7 6 3 4 5"},
      {"8 pages, right binding", 8, Right, "1 8 7 2 3 6 5 4"},
      {"3 pages, left", 3, [](Settings&) {}, "b 1 2 3"},
      {"2 pages, left", 2, [](Settings&) {}, "b 1 2 b"},
      {"1 page, left", 1, [](Settings&) {}, "b 1 b b"},
      {"8 pages, face-up reversal, left", 8, FaceUp, "6 3 4 5 8 1 2 7"},
      // The user's reverse order turns the stack as face-up delivery does, and undoes it there.
      {"8 pages, user's reverse on a face-down bin, left", 8, Reverse, "6 3 4 5 8 1 2 7"},
      {"8 pages, user's reverse on a face-down bin, right", 8,
       [](Settings& s) { Right(s); Reverse(s); }, "3 6 5 4 1 8 7 2"},
      {"8 pages, user's reverse on a face-up bin: in order", 8,
       [](Settings& s) { FaceUp(s); Reverse(s); }, "8 1 2 7 6 3 4 5"},
      {"one-sided front cover, user's reverse: the cover sheet last, its back side removed", 5,
       [](Settings& s) { s.main.coverFlags = 0x3; s.main.coverOptions = 0x4; Reverse(s); },
       "5 2 3 4 b 1"},
      {"covers with all four sides printed, 10 pages, left: cover 10 1 2 9, body 3..8", 10,
       [](Settings& s) { s.main.coverFlags = 0x5; s.main.coverOptions = 0x3C | 0x40; },
       "10 1 2 9 b 3 4 b 8 5 6 7"},
      {"front outside only, both-sided cover: blank 1 blank blank", 5,
       [](Settings& s) { s.main.coverFlags = 0x3; s.main.coverOptions = 0x4 | 0x40; },
       "b 1 b b 5 2 3 4"},
      {"front outside only, one-sided cover: its back side is removed", 5,
       [](Settings& s) { s.main.coverFlags = 0x3; s.main.coverOptions = 0x4; },
       "b 1 5 2 3 4"},
  };
  for (const auto& c : cases) {
    Settings s;
    // The settings must be complete before Build runs, since the order works on s.main through a
    // pointer.
    c.set(s);
    CPageOrder order(c.pages, &s.main, nullptr);
    order.SetEnvironment(s.env);
    DWORD count = 0;
    order.Build(&count, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Pages(order.CopyOrder()), c.expected) << c.name;
  }
}

TEST(Booklet, FlagsOfCoverAndLastSheet) {
  Settings s;
  s.main.coverFlags = 0x5;
  s.main.coverOptions = 0x3C | 0x40;
  CPageOrder order(10, &s.main, nullptr);
  order.SetEnvironment(s.env);
  DWORD count = 0;
  order.Build(&count, nullptr, nullptr, nullptr, nullptr);
  auto e = order.CopyOrder();
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[0].flags & 0xC, 0xCu) << "the cover's first entry";
  EXPECT_EQ(e[1].flags & 0x400, 0x400u) << "left binding: front outside follows it";
  // Flags are tested through masks, so other bits may be set in the same entry. Entry 8 starts the
  // third sheet: one cover sheet and two body sheets of four entries each.
  EXPECT_EQ(e[8].flags & 0x10, 0x10u) << "first entry of the last sheet";
  EXPECT_EQ(s.main.dword72, 12u) << "booklet page count = 4 x sheets";
}

// Stitching sets: 25 sheets at most 10 stitched: 3 sets of 9, the last of 7 (9 - 7 <= 3, no
// rebalancing); bits 4-11 of the booklet word take the sheets per set.
TEST(Booklet, StitchingSets) {
  Settings s;
  // Build later adds the sheet count from bit 10 up, above the 0x200 bit set here.
  s.main.staple = 0x200 | 1;
  s.env.maxStitched = 10;
  CPageOrder order(100, &s.main, nullptr);
  order.SetEnvironment(s.env);
  DWORD count = 0;
  order.Build(&count, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ((s.main.bookletFlags >> 4) & 0xFF, 9);
  EXPECT_EQ(count, 100u);
  auto e = order.CopyOrder();
  // The second set is a booklet of pages 37..72 of its own: its first sheet is 72 37 38 71.
  EXPECT_EQ(e[36].page, 72u);
  EXPECT_EQ(e[37].page, 37u);
  EXPECT_EQ(s.main.staple >> 10, 25) << "the finishing word takes the sheet count";
}

TEST(Booklet, CoversDroppedWhenTooManySheetsForStitching) {
  Settings s;
  s.main.staple = 0x200 | 1;
  s.main.coverFlags = 0x5;
  s.main.coverOptions = 0x3C;
  // With covers there is one cover sheet and two body sheets, 3 in all, which is more than the 2
  // allowed.
  s.env.maxStitched = 2;
  CPageOrder order(12, &s.main, nullptr);
  order.SetEnvironment(s.env);
  DWORD count = 0;
  bool dropped = false;
  order.Build(&count, &dropped, nullptr, nullptr, nullptr);
  EXPECT_TRUE(dropped);
  EXPECT_EQ(s.main.coverFlags & 1, 0u);
  // 12 pages without a cover: 3 sheets, two stitching sets (2 and 1 sheets).
  EXPECT_EQ(Pages(order.CopyOrder()).substr(0, 7), "8 1 2 7");
}

}  // namespace
