// The output order of recorded pages: the worked examples of the order's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "main_private_data.h"
#include "order/PageOrder.h"

namespace {

// "1 2 b" (b for a blank side), with "(0x..)" after an entry when withFlags and flags are set.
std::string Text(const std::vector<PAGE_ORDER_ENTRY>& entries, bool withFlags) {
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += ' ';
    out += e.page == 0 ? "b" : std::to_string(e.page);
    if (withFlags && e.flags != 0) {
      char f[16];
      std::snprintf(f, sizeof f, "(0x%X)", e.flags);
      out += f;
    }
  }
  return out;
}

// Starts from single-sided, one page per side and face-down delivery, with all flags clear.
struct Settings {
  MAIN_PRIVATE_DATA main{};
  CPageOrder::Environment env{};
  Settings() {
    std::memset(&main, 0, sizeof main);
    main.pagesPerSheet = 1;
    env.hasSetup = true;
  }
};

// One row of the example table: set changes the default settings, and expected is compared as a
// whole string.
struct Case {
  const char* name;
  DWORD pages;
  std::function<void(Settings&)> set;
  const char* expected;  // with flags when flags is true
  // When false, entry flags are left out of the text, so such a case checks the sequence alone.
  bool flags;
};

// The count must equal the number of entries, blanks included: 5 pages in duplex give 6.
void RunCase(const Case& c) {
  Settings s;
  c.set(s);
  CPageOrder order(c.pages, &s.main, nullptr);
  order.SetEnvironment(s.env);
  DWORD count = 0;
  bool dropped = false;
  order.Build(&count, &dropped, nullptr, nullptr, nullptr);
  const auto entries = order.CopyOrder();
  EXPECT_EQ(count, entries.size()) << c.name;
  EXPECT_EQ(Text(entries, c.flags), c.expected) << c.name;
}

// Adds its bit to what is there, so it combines with the other helpers. The manual duplex cases
// assign the whole field instead.
void Duplex(Settings& s) { s.main.duplexFlags |= 0x1; }
void Reverse(Settings& s) { s.main.flags |= 0x8; }
void FaceUp(Settings& s) { s.main.flags |= 1u << 12; }

TEST(PageOrder, Examples) {
  // Face-up delivery turns whole sheets: 1 2, 3 4, 5 b becomes 5 b 3 4 1 2. Manual duplex on 9
  // pages 2-up treats pairs as sides, so the backs 3 4 and 7 8 come before the fronts 1 2, 5 6 and
  // 9 b. The insert word has its switch in bit 0 and page numbers from bits 3, 12 and 21; pages 3
  // and 5 give 0x5019.
  const Case cases[] = {
      {"plain", 5, [](Settings&) {}, "1 2 3 4 5(0x10)", true},
      {"duplex adds a blank back; the last sheet starts at page 5", 5, Duplex,
       "1 2 3 4 5(0x10) b", true},
      {"user reverse, face down", 5, Reverse, "5 4 3 2 1", false},
      {"duplex with reverse: a plain reversal of the array", 5,
       [](Settings& s) { Duplex(s); Reverse(s); }, "b 5 4 3 2 1", false},
      {"face-up bin, no user reverse, duplex: sheets reversed, fronts first", 5,
       [](Settings& s) { Duplex(s); FaceUp(s); }, "5 b 3 4 1 2", false},
      {"2-up, reverse: groups of two reversed", 5,
       [](Settings& s) { s.main.pagesPerSheet = 2; Reverse(s); }, "5 b 3 4 1 2", false},
      {"2-up duplex reverse: padded to whole sheets, sheets reversed", 5,
       [](Settings& s) { s.main.pagesPerSheet = 2; Duplex(s); Reverse(s); },
       "5 b b b 1 2 3 4", false},
      {"manual duplex: backs first, the turn flagged", 5,
       [](Settings& s) { s.main.duplexFlags = 0x2; }, "2 4 1 3 5", false},
      {"manual duplex with the instruction sheet", 5,
       [](Settings& s) { s.main.duplexFlags = 0x6; }, "2 4 b 1 3 5", false},
      {"manual duplex, 9 pages 2-up", 9,
       [](Settings& s) { s.main.duplexFlags = 0x2; s.main.pagesPerSheet = 2; },
       "3 4 7 8 1 2 5 6 9 b", false},
      {"inserts before 3 and 5, single-sided type 0", 6,
       [](Settings& s) { s.main.pageInsertFlags = 0x1 | (3u << 3) | (5u << 12); },
       "1 2 b(0x1) 3 4 b(0x1) 5 6(0x10)", true},
      {"inserts before 3 and 5, duplex type 0", 6,
       [](Settings& s) { Duplex(s); s.main.pageInsertFlags = 0x1 | (3u << 3) | (5u << 12); },
       "1 2 b(0x801) 3 4 b(0x801) 5(0x10) 6", true},
      {"insert pages 1, 0 and beyond the document are ignored", 6,
       [](Settings& s) { s.main.pageInsertFlags = 0x1 | (1u << 3) | (7u << 21); },
       "1 2 3 4 5 6", false},
      {"front cover only, duplex, front outside printed", 5,
       [](Settings& s) { Duplex(s); s.main.coverFlags = 0x3; s.main.coverOptions = 0x4; },
       "1(0x4) 2 3 4(0x10) 5", true},
      {"front cover only, duplex, front inside printed", 5,
       [](Settings& s) { Duplex(s); s.main.coverFlags = 0x3; s.main.coverOptions = 0x8; },
       "b 1 2 3 4 5", false},
      {"front cover only, duplex, front inside printed: flags", 5,
       [](Settings& s) { Duplex(s); s.main.coverFlags = 0x3; s.main.coverOptions = 0x8; },
       "b(0x40C) 1 2 3 4(0x10) 5", true},
      {"front and back covers, duplex, back outside printed", 5,
       [](Settings& s) { Duplex(s); s.main.coverFlags = 0x5; s.main.coverOptions = 0x10 | 0x40; },
       "b(0x40C) b 1 2 3 4 b(0x1C) 5", true},
      {"one page, single-sided", 1, [](Settings&) {}, "1(0x10)", true},
      {"one page, 4-up", 1, [](Settings& s) { s.main.pagesPerSheet = 4; }, "1(0x10)", true},
      {"one page, manual duplex", 1, [](Settings& s) { s.main.duplexFlags = 0x2; }, "1(0x110)", true},
      {"one page, duplex", 1, Duplex, "1(0x10) b", true},
      {"transparency interleaving with the interleaf printed", 3,
       [](Settings& s) { s.main.transparencyFlags = 0x3; }, "1 1 2 2 3 3", false},
  };
  for (const auto& c : cases) RunCase(c);
}

// The first pass holds the back sides, and jobValue2 tells how many entries it has. For 5 pages
// these are 2 and 4, so the value is 2. The instruction sheet doesn't change it: its blank is then
// the first entry of the second pass. Nine pages 2-up give 3 4 7 8, so 4.
TEST(PageOrder, ManualDuplexStoresTheFirstPassLength) {
  struct ValueCase {
    DWORD pages, duplex, nup, value;
  } cases[] = {{5, 0x2, 1, 2}, {5, 0x6, 1, 2}, {9, 0x2, 2, 4}};
  for (const auto& c : cases) {
    Settings s;
    s.main.duplexFlags = static_cast<WORD>(c.duplex);
    s.main.pagesPerSheet = static_cast<WORD>(c.nup);
    CPageOrder order(c.pages, &s.main, nullptr);
    order.SetEnvironment(s.env);
    DWORD count = 0;
    order.Build(&count, nullptr, nullptr, nullptr, nullptr);
    // Read from the order object after Build, not from s.env, which the test only passed in.
    EXPECT_EQ(order.GetEnvironment().jobValue2, c.value) << c.pages;
    const auto entries = order.CopyOrder();
    // Stops the test here if the order is too short, because the next line uses the value as an
    // index.
    ASSERT_GT(entries.size(), c.value);
    EXPECT_EQ(entries[c.value].flags & 0x20, 0x20u) << "the first entry of the second pass";
  }
}

// A page whose paper source changes starts a new sheet in duplex: page 2 would be page 1's
// back, so a blank takes that side (face-up delivery then reverses the sheets).
TEST(PageOrder, SourceChangeOnABackSideGetsAFreshSheet) {
  Settings s;
  Duplex(s);
  FaceUp(s);
  CPageOrder order(4, &s.main, nullptr);
  order.SetEnvironment(s.env);
  // Both arrays have one element per page, with page 1 at index 0. The mark at index 1 matches the
  // change from source 1 to 2 at page 2.
  BYTE marks[4] = {0, 1, 0, 0};
  WORD sources[4] = {1, 2, 2, 2};
  DWORD count = 0;
  bool changed = false;
  order.Build(&count, nullptr, marks, &changed, sources);
  // Before the reversal the sheets are 1 b, 2 3 and 4 b. Without the source change they would be 1
  // 2 and 3 4.
  EXPECT_EQ(Text(order.CopyOrder(), false), "4 b 2 3 1 b");
}

TEST(PageOrder, NoSettingsGivesNothing) {
  CPageOrder order(3, nullptr, nullptr);
  // Starts at 7 so that the zero checked below must have been written by Build.
  DWORD count = 7;
  EXPECT_EQ(order.Build(&count, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(count, 0u);
}

}  // namespace
