/*
 * Checks that a critical section keeps count for its owner and shuts other threads out, and that
 * the interlocked calls return what Windows callers expect. Other threads are joined before their
 * results are read, so the result variables need no lock of their own. In the contention tests a
 * lost update shows as a total that is too small.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/sync.h"
#include "platform/thread.h"

TEST(CriticalSection, IsRecursiveForItsOwner) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // A successful try counts like an enter: two enters and this one make 3, so three leaves must
  // follow before another thread gets in.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(cs.RecursionCount, 3);
  EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());
  BOOL otherGotIt = TRUE;
  std::thread([&] { otherGotIt = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGotIt);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.OwningThread, 0u);
  std::thread([&] {
    otherGotIt = TryEnterCriticalSection(&cs);
    if (otherGotIt) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGotIt);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, ExcludesUnderContention) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long counter = 0;  // plain on purpose: only the section protects it
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&cs);
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&cs);
}

TEST(Interlocked, ReturnValuesFollowWindows) {
  volatile LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);              // new value
  EXPECT_EQ(InterlockedDecrement(&v), 5);              // new value
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);            // old value
  // Returns 9 and leaves 9 + 3 = 12, the value both compare-exchanges below start from.
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);         // old value
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 0), 12);  // no match: unchanged
  EXPECT_EQ(v, 12);
  // A match returns the old value too, so the swap happened exactly when the result equals the
  // comparand, here 12.
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);
  volatile LONG shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&shared);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared, 40000);
}
