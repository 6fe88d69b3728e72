/*
 * Checks the Windows-style global, local and process heap calls for the results callers depend on.
 * A fixed block's handle is its own address, while a moveable block has a separate handle that
 * must be locked to get a pointer, and its locks are counted. Failures show in the return value,
 * often with a last error that has to be read before the next call. Freeing a global or local
 * block returns null on success and the same handle on failure.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/errors.h"
#include "platform/memory.h"

TEST(GlobalMemory, FixedHandleIsTheAddressAndZeroInitWorks) {
  HGLOBAL h = GlobalAlloc(GPTR, 64);
  ASSERT_NE(h, nullptr);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(static_cast<void*>(p), h);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);  // fixed blocks are never counted
  // A fixed block has no count to lower, so unlocking it reports TRUE, unlike the final unlock of
  // a moveable block.
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, MoveableBlocksCountLocks) {
  HGLOBAL h = GlobalAlloc(GHND, 10);
  ASSERT_NE(h, nullptr);
  void* p = GlobalLock(h);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p, h);
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  // Two locks were taken: the first unlock goes from 2 to 1 and gives TRUE, the second reaches 0
  // and gives FALSE with NO_ERROR, the third finds nothing locked. The error planted here proves
  // that the second unlock resets it.
  SetLastError(ERROR_INVALID_DATA);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, WrongHandlesFailWithoutTouchingMemory) {
  int local = 0;
  // A stack address is readable memory that the allocator never handed out, so it must be refused
  // by lookup and not by a crash.
  HGLOBAL bogus = &local;
  EXPECT_EQ(GlobalLock(bogus), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalSize(bogus), 0u);
  EXPECT_EQ(GlobalFree(bogus), bogus);
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 4);
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);  // a second free is refused
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(GlobalMemory, ReAllocKeepsContentAndZeroesGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  GlobalUnlock(h);
  HGLOBAL h2 = GlobalReAlloc(h, 4096, GMEM_ZEROINIT);
  ASSERT_EQ(h2, h);  // a moveable block keeps its handle
  // This lock is held until the GlobalUnlock below, and it is what makes the growth to 1 << 20
  // bytes fail.
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
  for (int i = 4; i < 4096; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(GlobalSize(h), 4096u);
  // Locked and not allowed to move: growing fails and the block stays intact.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalSize(h), 4096u);
  GlobalUnlock(h);
  GlobalFree(h);

  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 8);
  // A refused resize leaves f valid, so the next line may use it again. After that call succeeds,
  // only moved may be used.
  EXPECT_EQ(GlobalReAlloc(f, 1 << 20, 0), nullptr);  // fixed blocks move only when asked
  HGLOBAL moved = GlobalReAlloc(f, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(GlobalLock(moved), moved);
  EXPECT_EQ(GlobalSize(moved), 1u << 20);
  GlobalFree(moved);
}

TEST(LocalMemory, ZeroSizedBlocksAreDistinct) {
  HLOCAL a = LocalAlloc(LPTR, 0);
  HLOCAL b = LocalAlloc(LPTR, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Null would read as a failed allocation, so even an empty block needs a handle of its own.
  EXPECT_NE(a, b);
  EXPECT_EQ(LocalSize(a), 0u);
  EXPECT_EQ(LocalFree(a), nullptr);
  EXPECT_EQ(LocalFree(b), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(ProcessHeap, SizesAndForeignPointers) {
  HANDLE heap = GetProcessHeap();
  BYTE* p = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 0);
  EXPECT_EQ(HeapSize(heap, 0, p), 100u);
  p = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 200));
  ASSERT_NE(p, nullptr);
  // Byte 199 lies in the added range 100 to 199, which the flag on the resize must clear.
  EXPECT_EQ(p[199], 0);
  int local = 0;
  // The failure value is all ones because 0 is a valid size.
  EXPECT_EQ(HeapSize(heap, 0, &local), static_cast<SIZE_T>(-1));
  EXPECT_FALSE(HeapFree(heap, 0, &local));
  EXPECT_TRUE(HeapFree(heap, 0, p));
}

TEST(GlobalMemoryStatus, ReportsPhysicalMemory) {
  MEMORYSTATUS s{};
  GlobalMemoryStatus(&s);
  // The structure started out zeroed, so the call itself filled in the length.
  EXPECT_EQ(s.dwLength, sizeof(MEMORYSTATUS));
  EXPECT_GT(s.dwTotalPhys, 0u);
  EXPECT_LE(s.dwAvailPhys, s.dwTotalPhys);
}
