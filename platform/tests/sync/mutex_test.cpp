/*
 * Tests who owns a mutex, across threads and across processes: recursion, handover, abandonment
 * and the lifetime of a name. Forked children reach the mutex by name and answer through their
 * exit status, because a test expectation that failed in a child would not be recorded in the
 * parent. InChild returns only once the child has ended, so the handover test forks by itself:
 * there the parent must release while the child is still running.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/errors.h"
#include "platform/handle.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "base/config_fixture.h"

namespace {

class MutexTest : public qv::platform::testing::ConfigTest {};

// Runs body in a forked child and returns its exit status (the child's verdict).
template <class F>
int InChild(F body, int* toChild = nullptr) {
  pid_t pid = ::fork();
  // The child must not return into the test runner, where it would carry on with the parent's
  // tests. So exceptions are swallowed, leaving code at 99, and the child leaves through _exit.
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  (void)toChild;
  // A child ended by a signal gives -1, which no exit status (0 to 255) can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(MutexTest, RecursiveOwnershipAndNotOwner) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // owner again: count 2
  DWORD other = WAIT_FAILED;
  BOOL released = TRUE;
  std::thread([&] {
    other = WaitForSingleObject(m, 20);
    released = ReleaseMutex(m);
  }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);
  EXPECT_FALSE(released);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  // Creation took the mutex once and the wait a second time, so two releases succeed and the third
  // finds no owner.
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  std::thread([&] {
    other = WaitForSingleObject(m, 1000);
    ReleaseMutex(m);
  }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0);
  CloseHandle(m);
}

TEST_F(MutexTest, AbandonedWhenTheOwningThreadEnds) {
  HANDLE m = CreateMutexW(nullptr, FALSE, u"qv thread abandon");
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  // The owning thread ended without releasing. The wait still succeeds in taking the mutex, but
  // its result warns that the data it guards may be half changed.
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
  // Ownership came with the abandoned wait; released normally it is plain again.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST_F(MutexTest, NamedMutexIsSharedAcrossProcesses) {
  HANDLE m = CreateMutexW(nullptr, TRUE, u"ProcessDocumentProperties Mutex");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  int verdict = InChild([] {
    // Asking for initial ownership has no effect on a mutex that already exists, so the child does
    // not own it and its wait below times out. Each return number names the step that failed.
    HANDLE h = CreateMutexW(nullptr, TRUE, u"ProcessDocumentProperties Mutex");
    if (!h) return 1;
    if (GetLastError() != ERROR_ALREADY_EXISTS) return 2;
    if (WaitForSingleObject(h, 100) != WAIT_TIMEOUT) return 3;  // held by the parent
    if (!OpenMutexW(SYNCHRONIZE, FALSE, u"ProcessDocumentProperties Mutex")) return 4;
    if (OpenMutexW(SYNCHRONIZE, FALSE, u"no such mutex") || GetLastError() != ERROR_FILE_NOT_FOUND) return 5;
    return 0;
  });
  EXPECT_EQ(verdict, 0);
  ASSERT_TRUE(ReleaseMutex(m));
  verdict = InChild([] {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, u"ProcessDocumentProperties Mutex");
    if (!h) return 1;
    if (WaitForSingleObject(h, 2000) != WAIT_OBJECT_0) return 2;  // free now
    // Releasing before exit keeps the mutex from being left abandoned.
    return ReleaseMutex(h) ? 0 : 3;
  });
  EXPECT_EQ(verdict, 0);
  CloseHandle(m);
}

TEST_F(MutexTest, WaiterInAnotherProcessGetsItOnRelease) {
  HANDLE m = CreateMutexW(nullptr, TRUE, u"qv handover");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    HANDLE h = CreateMutexW(nullptr, FALSE, u"qv handover");
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    ::_exit(h && WaitForSingleObject(h, 5000) == WAIT_OBJECT_0 ? 0 : 1);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The byte was sent before the child began to wait, so this pause gives it time to block. A
  // release that came first would still let the wait succeed.
  Sleep(50);
  ReleaseMutex(m);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  ::close(ready[1]);
  CloseHandle(m);
}

TEST_F(MutexTest, AbandonedWhenTheOwningProcessDies) {
  // The parent's own handle keeps the mutex in being after the child dies, so there is something
  // left to report as abandoned.
  HANDLE m = CreateMutexW(nullptr, FALSE, u"qv process abandon");
  int verdict = InChild([] {
    HANDLE h = CreateMutexW(nullptr, FALSE, u"qv process abandon");
    if (!h || WaitForSingleObject(h, 1000) != WAIT_OBJECT_0) return 1;
    return 0;  // exits owning it
  });
  ASSERT_EQ(verdict, 0);
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  // Abandonment is reported once: after a normal release the next wait gives the plain result.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST_F(MutexTest, NameNotLeftBehindByClosedProcesses) {
  // The child exits without closing its handle, so the end of the process alone must free the
  // name.
  int verdict = InChild([] { return CreateMutexW(nullptr, FALSE, u"qv transient") ? 0 : 1; });
  ASSERT_EQ(verdict, 0);
  // Its creator has gone: the name is new again.
  HANDLE m = CreateMutexW(nullptr, FALSE, u"qv transient");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(m);
}
