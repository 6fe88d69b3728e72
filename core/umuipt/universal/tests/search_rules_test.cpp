// The Search Printer page's list rules: which found devices show and how their colour is known,
// the case-folded column order, and the sort direction of repeated clicks.
#include <gtest/gtest.h>

#include "SearchRules.h"
#include "UniversalModels.h"

namespace {

using namespace searchpage;
using namespace qv::umcore;

// The filter counts as well as the kind: an unlisted kind is hidden under filter 0 but becomes a
// question under filter 1, while a mono kind stays kNo under both.
TEST(SearchRows, ListedKindAndFilterDecide) {
  struct Case {
    DWORD kind;
    int filter;
    FoundRow row;
  } cases[] = {
      {MODEL_COLOUR_COLOR, 0, FoundRow::kYes},      {MODEL_COLOUR_MONO, 0, FoundRow::kNo},
      {MODEL_COLOUR_MONO, 1, FoundRow::kNo},        {MODEL_COLOUR_OTHER, 0, FoundRow::kAsk},
      {MODEL_COLOUR_UNLISTED, 0, FoundRow::kHidden}, {MODEL_COLOUR_UNLISTED, 1, FoundRow::kAsk},
  };
  for (const Case& c : cases) EXPECT_EQ(RowFor(c.kind, c.filter), c.row) << c.kind << " filter " << c.filter;
}

TEST(SearchRows, SortFoldsAsciiCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int ascending;  // sign
  } cases[] = {
      {u"abc", u"ABD", -1}, {u"ABC", u"abc", 0}, {u"10.0.0.2", u"10.0.0.10", 1},
      {u"ab", u"abc", -1},  {u"", u"a", -1},     {u"\u00c9", u"\u00e9", -1},  // only ASCII folds
  };
  // CompareRowTexts is held to a sign, not to a size: 5 would count as 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(CompareRowTexts(c.a, c.b, false)), c.ascending);
    // Descending negates the result, so equal texts stay equal either way.
    EXPECT_EQ(sign(CompareRowTexts(c.a, c.b, true)), -c.ascending);
  }
}

TEST(SearchRows, SameColumnTwiceFlipsAnotherStartsAscending) {
  ColumnSort sort;
  ASSERT_TRUE(sort.Click(0));
  EXPECT_FALSE(sort.descending[0]);
  sort.Click(0);
  EXPECT_TRUE(sort.descending[0]);
  sort.Click(0);
  EXPECT_FALSE(sort.descending[0]);
  // This fourth click leaves column 0 descending, so the false expected after the click on column
  // 2 proves a reset.
  sort.Click(0);
  sort.Click(2);
  EXPECT_EQ(sort.last, 2);
  EXPECT_FALSE(sort.descending[2]);
  EXPECT_FALSE(sort.descending[0]) << "the other columns' order is forgotten";
  // A refused click leaves last at 2.
  EXPECT_FALSE(sort.Click(3));
  EXPECT_FALSE(sort.Click(-1));
  EXPECT_EQ(sort.last, 2);
}

}  // namespace
