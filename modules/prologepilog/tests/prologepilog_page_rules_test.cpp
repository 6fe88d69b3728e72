// The Prologue/Epilogue page's rules: the list limit of one Add, the paths an open dialog hands
// back, the output languages that take page points, the page-list check and the editor's
// argument vector.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrologEpilogPageRules.h"

using namespace qv::prologepilog;

TEST(PrologEpilogAdd, StopsAtTheLimitAndSaysSo) {
  struct Case {
    int count;
    size_t chosen, accepted;
    bool limited;
  } cases[] = {
      {0, 1, 1, false}, {39, 1, 1, false}, {39, 3, 1, true}, {37, 3, 3, false},
      {40, 1, 0, true}, {45, 2, 0, true},  {0, 0, 0, false}, {-1, 41, 40, true},
  };
  for (const Case& c : cases) {
    const ADD_PLAN plan = PlanAdd(c.count, c.chosen);
    EXPECT_EQ(plan.accepted, c.accepted) << c.count << " + " << c.chosen;
    EXPECT_EQ(plan.limited, c.limited) << c.count << " + " << c.chosen;
  }
}

TEST(PrologEpilogAdd, OneOrSeveralChosenFiles) {
  const char one[] = "C:\\jobs\\start.txt\0";
  EXPECT_EQ(ChosenPaths(one, sizeof one), std::vector<std::string>{"C:\\jobs\\start.txt"});
  const char several[] = "C:\\jobs\0a.txt\0b.log\0";
  EXPECT_EQ(ChosenPaths(several, sizeof several), (std::vector<std::string>{"C:\\jobs\\a.txt", "C:\\jobs\\b.log"}));
  const char root[] = "C:\\\0a.txt\0b.txt\0";
  EXPECT_EQ(ChosenPaths(root, sizeof root), (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt"}));
  // A buffer without its closing terminators is read no further than its size.
  const char cut[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(ChosenPaths(cut, sizeof cut), std::vector<std::string>{"abcd"});
  EXPECT_TRUE(ChosenPaths(nullptr, 10).empty());
  EXPECT_TRUE(ChosenPaths("", 1).empty());
}

TEST(PrologEpilogPoints, PageStartsAndEndsOnlyOnPcl5) {
  // 0 PCL XL, 1 PCL5c, 2 PCL5e, 3 VPDL, 7 PDF.
  struct Case {
    BYTE pdl;
    bool pagePoints, feature;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, true}, {3, false, true}, {7, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TakesPagePoints(c.pdl), c.pagePoints) << int{c.pdl};
    EXPECT_EQ(FeatureAllowed(c.pdl, false, 0x2), c.feature) << int{c.pdl};
    for (LONG point : {0, 1, 2}) EXPECT_EQ(ShownInsertPoint(c.pdl, point), point);
    for (LONG point : {3, 4}) EXPECT_EQ(ShownInsertPoint(c.pdl, point), c.pagePoints ? point : 0) << int{c.pdl};
  }
  EXPECT_FALSE(FeatureAllowed(1, true, 0x2));
  EXPECT_TRUE(FeatureAllowed(1, true, 0x1));
}

TEST(PrologEpilogPageList, CheckedOnlyAtPagePointsWithListedPages) {
  PROLOG_EPILOG_ENTRY e{};
  e.nInsertPoint = PROLOG_POINT_PAGE_START;
  e.nPageChoice = PAGE_CHOICE_LIST;
  EXPECT_FALSE(IsEntryPageListAccepted(&e, 1));  // empty list
  EXPECT_TRUE(IsEntryPageListAccepted(&e, 0));   // PCL XL ignores page points
  std::strcpy(e.szPageRange, "1,3,5-12");
  EXPECT_TRUE(IsEntryPageListAccepted(&e, 2));
  std::strcpy(e.szPageRange, "3-5-7");
  EXPECT_FALSE(IsEntryPageListAccepted(&e, 2));
  e.nPageChoice = PAGE_CHOICE_ODD;
  EXPECT_TRUE(IsEntryPageListAccepted(&e, 2));
  e.nPageChoice = PAGE_CHOICE_LIST;
  e.nInsertPoint = PROLOG_POINT_JOB_START;
  EXPECT_TRUE(IsEntryPageListAccepted(&e, 2));
  // A field filled to its last byte without a terminator is read within the field.
  e.nInsertPoint = PROLOG_POINT_PAGE_END;
  std::memset(e.szPageRange, '1', sizeof e.szPageRange);
  EXPECT_FALSE(IsEntryPageListAccepted(&e, 2));  // 32 digits: far above the largest page
  EXPECT_TRUE(IsEntryPageListAccepted(nullptr, 2));
}

TEST(PrologEpilogEdit, EditorGetsThePathAsOneArgument) {
  const std::string spaced = "C:\\my files\\start; rm -rf.txt";
  struct Case {
    const char* visual;
    const char* editor;
    std::string path;
    std::vector<std::string> argv;
  } cases[] = {
      {"vim", "nano", spaced, {"vim", spaced}},
      {nullptr, "nano", spaced, {"nano", spaced}},
      {"", "emacs -nw", "a.txt", {"emacs", "-nw", "a.txt"}},
      {nullptr, nullptr, "a.txt", {}},
      {"  ", nullptr, "a.txt", {}},
      {"vim", nullptr, "", {}},
      {"vim", nullptr, std::string(258, 'p'), {"vim", std::string(258, 'p')}},
      {"vim", nullptr, std::string(259, 'p'), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorArguments(c.visual, c.editor, c.path, c.path), c.argv) << c.path.size();
}
