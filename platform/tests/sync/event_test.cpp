/*
 * Exercises events through their Windows-style calls: automatic and manual reset, timeouts,
 * wake-ups from another thread, pulses, shared names and wrong handles. A wait with timeout 0
 * serves as a probe of the current state, but on an auto-reset event a successful probe also uses
 * up the signal. Longer timeouts either prove that nothing arrives or put a limit on a failing
 * test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/errors.h"
#include "platform/handle.h"
#include "platform/sync.h"
#include "platform/thread.h"

TEST(Event, AutoResetReleasesOneWaitAndResets) {
  // The second argument selects manual reset and the third the initial state, so this event resets
  // itself and starts unsignalled.
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 20), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(e));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // the wait took the signal
  CloseHandle(e);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  HANDLE e = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
  ResetEvent(e);
  EXPECT_EQ(WaitForSingleObject(e, 10), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Event, TimeoutIsHonoured) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(e, 100), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  CloseHandle(e);
}

TEST(Event, SetFromAnotherThreadWakesAWaiter) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::thread setter([&] {
    Sleep(30);
    SetEvent(e);
  });
  // Either order passes: a signal set before the wait begins stays until a wait takes it. The 5000
  // ms only bounds a failure.
  EXPECT_EQ(WaitForSingleObject(e, 5000), WAIT_OBJECT_0);
  setter.join();
  CloseHandle(e);
}

TEST(Event, PulseReleasesWaitersAndLeavesItReset) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD results[2] = {WAIT_FAILED, WAIT_FAILED};
  std::thread a([&] { results[0] = WaitForSingleObject(e, 5000); });
  std::thread b([&] { results[1] = WaitForSingleObject(e, 5000); });
  Sleep(100);  // both are waiting by now
  // A pulse leaves no signal behind, so a thread that reached its wait after this call would time
  // out and fail the test.
  PulseEvent(e);
  a.join();
  b.join();
  EXPECT_EQ(results[0], WAIT_OBJECT_0);
  EXPECT_EQ(results[1], WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Event, NamesAreSharedAndKindsDoNotMix) {
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"qv test event");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateEventW(nullptr, TRUE, FALSE, u"qv test event");
  ASSERT_NE(b, nullptr);
  // Creation succeeds either way; only the last error tells a new event from an existing one, so
  // it is read before another call can change it.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  HANDLE c = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"qv test event");
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"QV TEST EVENT"), nullptr);  // names keep case
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Events and mutexes share one set of names, so a name held by an event cannot become a mutex.
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"qv test event"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(a);
  CloseHandle(b);
  CloseHandle(c);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"qv test event"), nullptr);  // gone with its handles
}

TEST(Event, WrongHandles) {
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(m));  // a mutex is not an event
  CloseHandle(m);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}
