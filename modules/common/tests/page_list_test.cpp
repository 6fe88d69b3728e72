// Page lists: one table of texts with what the typing check, the leaving check and the page
// test make of each, and the front-cover rule that follows from the page choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fm/PageList.h"

namespace {

using namespace qv::fm;

// Each row holds separate verdicts on one text, because the routines disagree on purpose: "0"
// fails while typing yet passes on leaving, and "1-" does the opposite. A new row needs all of
// them worked out on their own; none follows from another.
struct ListCase {
  const char* text;
  bool typing;               // IsValidPageRangeText
  bool leaving;              // ValidatePageRangeText
  // Only numbers that also occur in probes count. The expectation is built by walking probes, so
  // any other page entered here is silently ignored.
  std::vector<int> listed;   // pages listed of 1-20, 65535, 65536, 70000
  // Joined to listed by OR. For "4-9-" the pages 4 to 9 are named and openFrom 9 adds 10 upwards,
  // 65536 and 70000 included: an open range has no upper bound, although a number above 65535
  // written in the text lists nothing.
  int openFrom;              // 0, or every page from this one on is listed too
  const char* why;
};

// Neighbouring rows isolate one effect each. "65535" and "65536" stand on the two sides of the
// limit, and 4294967297 is 2^32 + 1, which would turn into page 1 if the parser kept just 32 bits.
const ListCase kCases[] = {
    {"", true, false, {}, 1, "empty: every page at print time; leaving refuses it"},
    {"0", false, true, {}, 0, "a leading zero is refused while typing"},
    {"1,0", false, true, {1}, 0, "a zero after a separator, third character"},
    {"1,01", false, true, {1}, 0, "a number starting with zero"},
    {",0", true, false, {}, 0, "the zero check starts at the third character"},
    {"1a", false, false, {1}, 0, "a letter; the page test skips it"},
    {"10,20", true, true, {10, 20}, 0, ""},
    {"1-", true, false, {}, 1, "open range: every page from 1"},
    {"5-", true, false, {}, 5, "open range: page 5 on, not the pages before"},
    {",5", true, false, {5}, 0, "comma first"},
    {"5", true, true, {5}, 0, ""},
    {"1,3,5-12", true, true, {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}, 0, "page 4 is not listed"},
    {"1,,3", true, false, {1, 3}, 0, "two commas"},
    {"1,3,", true, false, {1, 3}, 0, "a trailing comma still answers for the elements before"},
    {"2,", true, false, {2}, 0, "the empty last element lists nothing"},
    {"-5", true, false, {1, 2, 3, 4, 5}, 0, "no start: 1 to the end"},
    {"-", true, false, {}, 0, "a dash alone lists nothing"},
    {"1-3-5", true, false, {1, 2, 3, 4, 5}, 0, "a chain reads as 1-3 and 3-5"},
    {"2-4-6,9", true, false, {2, 3, 4, 5, 6, 9}, 0, ""},
    {"12-3", true, true, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, "written backwards counts as forwards"},
    {"5-5", true, true, {5}, 0, "one page"},
    {"65535", true, true, {65535}, 0, "the largest page number"},
    {"65536", true, true, {}, 0, "above 65535: nothing"},
    {"4294967297", true, true, {}, 0, "no wrap-around to page 1"},
    {"3-70000,7", true, true, {7}, 0, "a range with a number above 65535 lists nothing"},
    {"1, 3", false, true, {1, 3}, 0, "a blank is refused while typing; leaving skips leading blanks"},
    {" 7", false, true, {7}, 0, "leading blanks"},
    {"4-9-", true, false, {4, 5, 6, 7, 8, 9}, 9, "a chain ending open"},
};

TEST(PageList, OneTableOfTexts) {
  const int probes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 65535, 65536, 70000};
  for (const ListCase& c : kCases) {
    EXPECT_EQ(IsValidPageRangeText(c.text), c.typing) << "'" << c.text << "' typing: " << c.why;
    // The leaving check may write to its argument, so it gets a copy and never the literal. A text
    // of more than 63 characters would be cut here and then checked in a different form than by
    // the other routines.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    EXPECT_EQ(ValidatePageRangeText(buffer), c.leaving) << "'" << c.text << "' leaving: " << c.why;
    std::string listed, expected;
    // Both strings grow in the same loop and so in the same order. One comparison per text then
    // shows the complete set of pages that differ, not just the first.
    for (int page : probes) {
      if (IsPageListed(page, c.text)) listed += std::to_string(page) + " ";
      const bool want = std::find(c.listed.begin(), c.listed.end(), page) != c.listed.end() ||
                        (c.openFrom != 0 && page >= c.openFrom);
      if (want) expected += std::to_string(page) + " ";
    }
    EXPECT_EQ(listed, expected) << "'" << c.text << "': " << c.why;
    // These hold for the empty text and for open ranges too: "every page" starts at 1.
    EXPECT_FALSE(IsPageListed(0, c.text)) << "'" << c.text << "': page 0 is never listed";
    EXPECT_FALSE(IsPageListed(-1, c.text)) << "'" << c.text << "'";
    EXPECT_EQ(IsPageInRangeText(5, c.text), IsPageListed(5, c.text)) << "one walker for print and panel";
  }
  // A null list behaves like the empty one and lists page 3. "1-0" is refused for the same reason
  // as "1,0": a zero right after a separator, at the third character.
  EXPECT_TRUE(IsPageListed(3, nullptr));
  EXPECT_FALSE(IsValidPageRangeText("1-0"));
}

TEST(PageList, TheLeavingCheckCutsALoneWordInPlace) {
  // A writable array is needed because the check edits its argument: the two leading blanks go,
  // and so does everything after the first word, so the 5 is lost for good.
  char text[] = "  12 5";
  EXPECT_TRUE(ValidatePageRangeText(text));
  EXPECT_STREQ(text, "12");
  char list[] = "1, 3";
  EXPECT_TRUE(ValidatePageRangeText(list));
  EXPECT_STREQ(list, "1, 3") << "a list with commas is checked on copies";
  // Blanks alone leave no word, so this is refused like the empty text.
  char blank[] = "   ";
  EXPECT_FALSE(ValidatePageRangeText(blank));
  EXPECT_FALSE(ValidatePageRangeText(nullptr));
}

TEST(PageList, PartsAndTextRoutines) {
  // A part is judged without its neighbours. The empty part passes here although the leaving check
  // refuses both "" and "1,,3", so a valid part does not make a valid list.
  const struct {
    const char* part;
    bool valid;
  } parts[] = {{"12", true}, {"3-7", true}, {" 3 - 7", true}, {"3-", false}, {"-3", false},
               {"1-2-3", false}, {"3x", false}, {"", true}, {"5- ", true}};
  for (const auto& p : parts) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", p.part);
    EXPECT_EQ(IsValidPageRangePart(buffer), p.valid) << "'" << p.part << "'";
  }
  // No character breaks the rule in an empty text, so the answer is true; a caller that needs a
  // number has to test for emptiness separately.
  EXPECT_TRUE(IsDigitsOnly(""));
  EXPECT_FALSE(IsDigitsOnly("1 2"));
  char word[] = "  ab cd";
  // Works in place: the word moves to the front of the buffer and is ended there.
  FirstWord(word);
  EXPECT_STREQ(word, "ab");
}

TEST(PageList, ListRanges) {
  EXPECT_TRUE(IsInListRange(5, 12, 3));
  EXPECT_TRUE(IsInListRange(5, 3, 12)) << "either order";
  EXPECT_FALSE(IsInListRange(2, 12, 3));
  // The open end is the second argument here, so 7 is the start: 900 lies behind it and 6 before
  // it.
  EXPECT_TRUE(IsInListRange(900, 0, 7)) << "end 0: open";
  EXPECT_FALSE(IsInListRange(6, 0, 7));
  EXPECT_TRUE(IsInPageRange(5, 5, 5));
  EXPECT_TRUE(IsInPageRange(4, 7, 3)) << "7-3 counts as 3-7";
  // IsInPageRange takes the open end as its third argument, the other way round from
  // IsInListRange. Swapping the two routines without swapping the arguments would change the
  // answers for open ranges.
  EXPECT_TRUE(IsInPageRange(70, 5, 0));
}

TEST(PageList, TheFrontCoverFollowsThePageChoice) {
  const DWORD kCoversOn = 0x1, kFrontPrinted = 0x4;
  // The rows follow the decision from the outside in. Without covers nothing is decided, with an
  // unprinted front cover the box stays with the user, and with a printed one the tick is forced
  // to whether page 1 is among the chosen pages.
  const struct {
    DWORD coverFlags;
    DWORD printSides;
    DWORD mode;
    const char* list;
    bool enable;
    COVER_CHECK expected;
    const char* why;
  } cases[] = {
      {0, kFrontPrinted, PAGE_MODE_ALL, "", true, {false, false, false, false}, "covers off: the caller decides"},
      {kCoversOn, 0, PAGE_MODE_NOT_FIRST, "", true, {true, true, false, false}, "front cover not printed: the user's box"},
      {kCoversOn, 0, PAGE_MODE_ALL, "", false, {true, false, false, false}, "disabled as asked"},
      {kCoversOn, kFrontPrinted, PAGE_MODE_ALL, "", true, {true, false, true, true}, "all pages"},
      {kCoversOn, kFrontPrinted, PAGE_MODE_FIRST, "", true, {true, false, true, true}, "first page"},
      {kCoversOn, kFrontPrinted, PAGE_MODE_NOT_FIRST, "", true, {true, false, true, false}, "not the first"},
      {kCoversOn, kFrontPrinted, PAGE_MODE_LIST, "2-4", true, {true, false, true, false}, "a list without 1"},
      {kCoversOn, kFrontPrinted, PAGE_MODE_LIST, "1,4", true, {true, false, true, true}, "a list with 1"},
  };
  for (const auto& c : cases) {
    const COVER_CHECK got = DecideCoverCheck(c.coverFlags, c.printSides, c.mode, c.list, c.enable);
    // Compared field by field, so that a failure names the part of the decision that is wrong.
    EXPECT_EQ(got.bDecided, c.expected.bDecided) << c.why;
    EXPECT_EQ(got.bEnabled, c.expected.bEnabled) << c.why;
    EXPECT_EQ(got.bForced, c.expected.bForced) << c.why;
    EXPECT_EQ(got.bChecked, c.expected.bChecked) << c.why;
  }
}

}  // namespace
