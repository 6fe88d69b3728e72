// The insert page list on its own: the typed text, its codes and its stored 9-bit slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PublishingPageList.h"

namespace {

using publishing::InsertPages;

// Table-driven checks of the page list behind the insert box, made on plain values with no dialog
// or printer. The typed text goes through ParsePageList into a ten-slot InsertPages array, where 0
// marks an empty slot, and a code tells why a text was refused. BuildPageListText makes the shown
// text from the same array, and StoreInsertPages and StoredInsertPages move it into and out of the
// 9-bit slots of the private data.
struct ParseCase {
  const char* text;
  bool coverBothFaces;
  int code;
  // Compared only when code is 0, so the rows that expect a refusal leave it empty.
  std::vector<int> pages;
  const char* why;
};

// Gives "2,3,4,5,6,7,8,9,10," plus the tail: nine of the ten places are taken before the tail is
// read.
std::string NinePagesThen(const char* tail) {
  std::string s;
  for (int p = 2; p <= 10; ++p) s += std::to_string(p) + ",";
  return s + tail;
}

TEST(PageList, ParsesTheTypedText) {
  const std::string elevenItems = "2,3,4,5,6,7,8,9,10,11,12";
  const std::string nineThenRange = NinePagesThen("10-11");
  const std::string nineThenListed = NinePagesThen("10");
  const ParseCase cases[] = {
      {"5,3-4,5", false, 0, {5, 3, 4}, "order kept, the repeated 5 dropped"},
      {"8-2", false, 0, {2, 3, 4, 5, 6, 7, 8}, "a reversed range is swapped and added ascending"},
      {"1-12", false, 3, {}, "1 is out of range"},
      {"2-12", false, 2, {}, "eleven pages do not fit"},
      {nineThenRange.c_str(), false, 2, {}, "the range needs two free places although 10 is listed"},
      {nineThenListed.c_str(), false, 0, {2, 3, 4, 5, 6, 7, 8, 9, 10}, "a listed page costs no place"},
      {elevenItems.c_str(), false, 2, {}, "eleven items"},
      {"1234567890", false, 3, {}, "an item of ten characters"},
      {"-5", false, 1, {}, "a leading minus sign"},
      {"2-3-4", false, 1, {}, "three numbers in one item"},
      {"2", true, 6, {}, "the front cover takes page 2"},
      {"3", true, 0, {3}, "page 3 follows the cover"},
      {"511,2", false, 0, {511, 2}, "the 9-bit limit is a page"},
      {"512", false, 3, {}, "beyond 9 bits"},
      {"", false, 4, {}, "nothing typed"},
      {",,,", false, 4, {}, "separators only"},
      {"2,,3", false, 0, {2, 3}, "an empty item is skipped"},
      {"4-4", false, 0, {4}, "a range of one page"},
      {"2-11,12", false, 2, {}, "ten pages of a range leave no place"},
  };
  for (const ParseCase& c : cases) {
    InsertPages pages{};
    // Filling with 99 shows whether an accepted parse clears the slots it does not use; a leftover
    // 99 would turn up in the listed pages.
    pages.fill(99);
    const int code = publishing::ParsePageList(c.text, true, c.coverBothFaces, pages);
    EXPECT_EQ(code, c.code) << c.why << ": '" << c.text << "'";
    if (c.code != 0) continue;
    std::vector<int> listed;
    for (int p : pages) {
      if (p != 0) listed.push_back(p);
    }
    EXPECT_EQ(listed, c.pages) << c.why;
  }
}

// With the insert off, "7" is still parsed and written to the first slot.
TEST(PageList, TheInsertSwitchOnlyMattersForAnEmptyText) {
  InsertPages pages{};
  EXPECT_EQ(publishing::ParsePageList("", false, false, pages), publishing::kPageListEmpty);
  EXPECT_EQ(publishing::ParsePageList("7", false, false, pages), publishing::kPageListOk);
  EXPECT_EQ(pages[0], 7);
}

TEST(PageList, TextCheckAndShownText) {
  EXPECT_TRUE(publishing::IsPageRangeText(u"5,3-4,5"));
  EXPECT_TRUE(publishing::IsPageRangeText(u""));
  EXPECT_FALSE(publishing::IsPageRangeText(u"5,a"));
  EXPECT_FALSE(publishing::IsPageRangeText(u"5 6"));
  InsertPages pages{5, 0, 3, 4};
  EXPECT_EQ(publishing::BuildPageListText(pages), u"5,3,4") << "zeros are skipped";
}

TEST(PageList, StoresPagesInTheNineBitSlots) {
  MAIN_PRIVATE_DATA m{};
  // Bits beside the slots must survive: the insert flags 0-2 and bits 30-31 of the first word,
  // bits 27-31 of the page words.
  m.pageInsertFlags = 0xC0000007u;
  // Three 9-bit slots fill bits 0-26 of these two words, so only bits 27-31 are set beforehand.
  m.pageInsertPages[0] = m.pageInsertPages[1] = 0xF8000000u;
  // The last word holds one page in bits 0-8, so all 23 bits above it must stay set.
  m.pageInsertPages[2] = 0xFFFFFE00u;
  // All ten slots differ, so a swapped slot shows; 511 sets all nine bits and would expose a slot
  // that is cut short or spills over.
  const InsertPages pages{2, 3, 511, 5, 6, 7, 8, 9, 10, 300};
  publishing::StoreInsertPages(m, pages);
  // The first three pages share the flag word at bits 3, 12 and 21; 2, 3 and 511 with the kept
  // bits give 0xFFE03017.
  EXPECT_EQ(m.pageInsertFlags, 0xC0000007u | (2u << 3) | (3u << 12) | (511u << 21));
  EXPECT_EQ(m.pageInsertPages[0], 0xF8000000u | 5u | (6u << 9) | (7u << 18));
  EXPECT_EQ(m.pageInsertPages[1], 0xF8000000u | 8u | (9u << 9) | (10u << 18));
  EXPECT_EQ(m.pageInsertPages[2], 0xFFFFFE00u | 300u);
  EXPECT_EQ(publishing::StoredInsertPages(m), pages);
}

}  // namespace
