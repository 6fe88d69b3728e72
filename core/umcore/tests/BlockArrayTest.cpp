/*
 * Drives CBlockArray through inserting, removing, moving and freeing blocks, and judges it by
 * return values, count, capacity and block contents. Each test builds its own array, appends with
 * position -1 and, where order matters, marks blocks by their first byte. Removal comes in two
 * kinds: RemoveAt gives blocks up with their entries, while RemoveEntries leaves them to the
 * caller.
 */
#include <gtest/gtest.h>

#include "BlockArray.h"

namespace {

// The static count goes up with each construction and down with each destruction, so zero at the
// end proves that nothing leaked.
struct Counted {
  static int live;
  Counted() { ++live; }
  virtual ~Counted() { --live; }
};
int Counted::live = 0;

TEST(BlockArray, FirstInsertAllocatesOneStepAndTheFifthGrows) {
  CBlockArray<BYTE> a;
  for (int i = 0; i < 4; ++i) ASSERT_NE(a.InsertBlocks(1, 8, -1, true, true), nullptr);
  EXPECT_EQ(a.GetCapacity(), 4);
  ASSERT_NE(a.InsertBlocks(1, 8, -1, true, true), nullptr);
  EXPECT_EQ(a.GetCapacity(), 8);
  EXPECT_EQ(a.GetCount(), 5);
}

// A fixed step of 4 would reallocate 25000 times here; doubling from 4 reaches 131072 after 16
// capacities.
TEST(BlockArray, AppendingGrowsGeometrically) {
  CBlockArray<BYTE> a;
  int reallocations = 0;
  LONG capacity = 0;
  for (int i = 0; i < 100000; ++i) {
    a.InsertBlocks(1, 2, -1, true, false);
    if (a.GetCapacity() != capacity) {
      ++reallocations;
      capacity = a.GetCapacity();
    }
  }
  EXPECT_EQ(a.GetCount(), 100000);
  EXPECT_LT(reallocations, 20);
}

TEST(BlockArray, InsertBlockCountOneIsStoredAsSingleElement) {
  CBlockArray<Counted> a;
  EXPECT_EQ(a.InsertBlock(new Counted, 1, -1), 1);
  EXPECT_EQ(a.GetElementCount(0), 0);
  // Position 0 puts the array in front of the single object, so GetElementCount(0) now describes
  // the array. The two need different forms of delete, which the stored count tells apart.
  EXPECT_EQ(a.InsertBlock(new Counted[3], 3, 0), 2);
  EXPECT_EQ(a.GetElementCount(0), 3);
  EXPECT_EQ(Counted::live, 4);
  a.FreeObjects();
  EXPECT_EQ(Counted::live, 0);
}

TEST(BlockArray, InsertBlockWithoutElementsInsertsNothing) {
  // The block is a local variable, so a refused insert must not take ownership of it.
  CBlockArray<BYTE> a;
  BYTE b = 0;
  EXPECT_EQ(a.InsertBlock(&b, 0, -1), 0);
  EXPECT_EQ(a.InsertBlock(&b, -3, -1), 0);
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(BlockArray, RemoveAtPositions) {
  struct Case {
    LONG pos, n, expected;
    const char* why;
  } cases[] = {
      {-1, 1, 4, "a negative position removes the last n entries"},
      {5, 1, 5, "the position equal to the count removes nothing"},
      {6, 1, -1, "a position beyond the count is refused"},
      {3, 10, 3, "n is clipped at the count"},
      {0, 5, 0, "removing every entry frees the array"},
  };
  // The result is the count left, or -1 for a refusal; each case starts from five entries.
  for (const Case& c : cases) {
    CBlockArray<BYTE> a;
    for (int i = 0; i < 5; ++i) a.InsertBlocks(1, 4, -1, true, true);
    EXPECT_EQ(a.RemoveAt(c.pos, c.n), c.expected) << c.why;
  }
}

TEST(BlockArray, EmptiedArrayAllocatesAgain) {
  CBlockArray<BYTE> a;
  a.InsertBlocks(1, 4, -1, true, true);
  EXPECT_EQ(a.RemoveAt(0, 1), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_NE(a.InsertBlocks(1, 4, -1, true, true), nullptr);
  EXPECT_EQ(a.GetCount(), 1);
}

TEST(BlockArray, RemoveKeepsOrderAndRemoveEntriesKeepsBlocks) {
  CBlockArray<BYTE> a;
  BYTE* blocks[6];
  for (int i = 0; i < 6; ++i) {
    blocks[i] = a.InsertBlocks(1, 2, -1, true, true);
    blocks[i][0] = static_cast<BYTE>(i);
  }
  EXPECT_EQ(a.RemoveAt(1, 2), 4);
  EXPECT_EQ(a.GetAt(1)[0], 3);
  BYTE* kept = a.GetAt(0);
  EXPECT_EQ(a.RemoveEntries(0, 1), 3);
  EXPECT_EQ(kept[0], 0);  // still alive: the caller owns it now
  delete[] kept;
}

TEST(BlockArray, MoveEntry) {
  CBlockArray<BYTE> a;
  for (int i = 0; i < 4; ++i) a.InsertBlocks(1, 2, -1, true, true)[0] = static_cast<BYTE>(i);
  EXPECT_FALSE(a.MoveEntry(2, 2));
  EXPECT_FALSE(a.MoveEntry(4, 0));
  // The first argument is the destination and the second the source.
  EXPECT_TRUE(a.MoveEntry(3, 0));  // 1 2 3 0
  EXPECT_EQ(a.GetAt(0)[0], 1);
  EXPECT_EQ(a.GetAt(3)[0], 0);
  EXPECT_TRUE(a.MoveEntry(0, 3));  // 0 1 2 3
  EXPECT_EQ(a.GetAt(0)[0], 0);
  EXPECT_EQ(a.GetAt(3)[0], 3);
}

TEST(BlockArray, InsertInTheMiddleShiftsEntries) {
  CBlockArray<BYTE> a;
  for (int i = 0; i < 3; ++i) a.InsertBlocks(1, 2, -1, true, true)[0] = static_cast<BYTE>(i);
  // The returned pointer is the first of the two new blocks; the second reads zero at index 2, and
  // old entry 1 moves to 3.
  a.InsertBlocks(2, 2, 1, true, true)[0] = 9;
  EXPECT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a.GetAt(1)[0], 9);
  EXPECT_EQ(a.GetAt(2)[0], 0);
  EXPECT_EQ(a.GetAt(3)[0], 1);
}

}  // namespace
