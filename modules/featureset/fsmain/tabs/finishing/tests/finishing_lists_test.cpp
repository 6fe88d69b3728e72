// The Finishing tab's lists on their own: the hole counts with their values, the correction of
// a hole value, the paper hints of corner stapling and the corner names under a finishing edge.
#include <gtest/gtest.h>

#include "FinishingLists.h"

using namespace finishing;

namespace {

// Keeps the order of the entries, so the comparisons below check the order of the list as well as
// its contents.
std::vector<WORD> Values(const std::vector<Item>& items) {
  std::vector<WORD> out;
  for (const Item& i : items) out.push_back(i.value);
  return out;
}

}  // namespace

// The finisher code comes first in each choice: 1 gives two holes, 2 two or three, 3 two or four,
// 4 four. With positions on, each count is offered at the edge of the current value: 9 is three
// holes on the right, so the two-hole entry becomes 6, also on the right.
TEST(FinishingLists, HoleCountsAndTheirValues) {
  const struct {
    const char* what;
    PunchChoice choice;
    std::vector<WORD> values;
  } cases[] = {
      {"two holes", {1, false, 0, false, true}, {2}},
      {"two or three", {2, false, 0, false, true}, {2, 3}},
      {"two or four", {3, false, 0, false, true}, {2, 4}},
      {"four", {4, false, 0, false, true}, {4}},
      {"positions keep the right edge", {2, true, 9, false, true}, {6, 9}},
      {"positions keep the upper edge", {3, true, 13, false, true}, {7, 13}},
      {"a value without position takes the left", {3, true, 2, false, true}, {5, 11}},
      {"the finisher decides", {2, false, 0, true, true}, {0}},
      {"short edge, paper with two holes", {2, false, 2, false, true, true, 2, false, 0}, {2}},
      {"short edge, marked paper", {2, false, 2, false, true, true, 3, true, 3}, {2}},
      {"long edge, marked paper", {2, false, 2, false, true, true, 3, true, 1}, {3}},
      {"paper with more holes", {3, false, 2, false, true, true, 4, false, 0}, {4}},
      {"unmarked paper keeps both", {2, false, 2, false, true, true, 3, false, 2}, {2, 3}},
      {"the edge counts only while punching", {2, false, 2, false, false, true, 2, false, 2}, {2, 3}},
      {"no punch unit", {0, false, 0, false, true}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Values(PunchItems(c.choice)), c.values) << c.what;
}

// A value the finisher can punch stays as it is, and 0 stays 0. Without positions the result is a
// bare count, so 7 becomes 2. With positions a bare count moves to the left edge, 3 to 8, and a
// count the finisher lacks loses its edge too: 9, three on the right, becomes 5, two on the left.
TEST(FinishingLists, HoleValueCorrection) {
  const struct {
    WORD finisher;
    bool positions;
    WORD value, corrected;
  } cases[] = {
      {1, false, 7, 2},  {1, true, 6, 6},   {1, true, 9, 5},   {2, false, 0, 0},  {2, false, 4, 2},
      {2, true, 2, 5},   {2, true, 3, 8},   {2, true, 10, 10}, {3, false, 3, 2},  {3, true, 4, 11},
      {3, true, 12, 12}, {4, false, 12, 4}, {4, true, 5, 11},  {4, true, 13, 13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PunchValue(c.finisher, c.positions, c.value), c.corrected)
        << "finisher " << c.finisher << " value " << c.value << (c.positions ? " with positions" : "");
  }
}

// Hint 977 asks for the long edge, 978 for the short edge and 979 for other paper. Turning the
// page swaps the corners' hints: paper 9 at the upper right gives 978 in portrait but 977 in
// landscape. A paper that is not known, -1, gives 979.
TEST(FinishingLists, PaperHintsOfCornerStapling) {
  const struct {
    int paper;
    bool upperRight, landscape;
    WORD hint;
  } cases[] = {
      {9, false, false, 977}, {9, true, false, 978},  {9, true, true, 977},    {1, false, true, 978},
      {8, false, false, 979}, {8, true, false, 978},  {8, false, true, 978},   {8, true, true, 979},
      {13, false, false, 977}, {13, true, false, 979}, {13, true, true, 977},  {11, false, false, 979},
      {-1, true, false, 979},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaperHint(c.paper, c.upperRight, c.landscape), c.hint)
        << "paper " << c.paper << (c.upperRight ? " upper right" : " upper left") << (c.landscape ? " landscape" : "");
  }
}

// The low digit of the word is the edge code, and 0x0400 or 0x0800 beside it tells portrait from
// landscape. The same word can name other corners for another paper class, and both entries may
// carry one name, as 0x0402 does for class 1. With the edge off, the plain upper corners return
// whatever the word holds.
TEST(FinishingLists, CornerNamesUnderAFinishingEdge) {
  const struct {
    bool on;
    WORD word;
    int cls;
    WORD left, right;
  } cases[] = {
      {false, 0x0401, 1, kUpperLeft, kUpperRight},
      {true, 0x0400, 3, kUpperLeft, kLowerLeft},      // first long edge, portrait
      {true, 0x0400, 1, kUpperLeft, kUpperRight},
      {true, 0x0401, 2, kLowerRight, kUpperRight},    // second long edge, portrait
      {true, 0x0801, 3, kLowerLeft, kLowerRight},     // landscape: the same code is another edge
      {true, 0x0803, 3, kUpperRight, kLowerRight},
      {true, 0x0402, 1, kUpperRight, kUpperRight},    // first short edge, portrait
      {true, 0x0403, 3, kLowerLeft, kLowerRight},
      {true, 0x0403, 0, kUpperLeft, kUpperRight},
      {true, 0x3404, 2, kLowerLeft, kLowerRight},     // custom: portrait small paper at the bottom
      {true, 0x0804, 1, kUpperRight, kUpperRight},    // custom: landscape small paper at the top
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CornerTexts(c.on, c.word, c.cls), std::make_pair(c.left, c.right)) << std::hex << c.word << " class " << c.cls;
  }
}

// Papers 9 and 13 take the A limit and paper 8 the B limit. Zero stands for no maximum: when the
// first argument is false, the finisher has no staple count, or there is no finisher record.
TEST(FinishingLists, StapleMaximumOfThePaper) {
  MD_FINISHER f{};
  f.StapleCount = 1;
  f.MAXStapleA = 50;
  f.MAXStapleB = 30;
  EXPECT_EQ(StapleMaximum(true, &f, 9), 50);
  EXPECT_EQ(StapleMaximum(true, &f, 13), 50);
  EXPECT_EQ(StapleMaximum(true, &f, 8), 30);
  EXPECT_EQ(StapleMaximum(false, &f, 9), 0);
  f.StapleCount = 0;
  EXPECT_EQ(StapleMaximum(true, &f, 9), 0);
  EXPECT_EQ(StapleMaximum(true, nullptr, 9), 0);
}
