/*
 * Runs the Win32-style thread, wait and thread-local-storage calls against real threads and forked
 * processes. The thread tests start a routine, wait on its handle or poll a flag, then look at the
 * exit code or at a variable the thread wrote. Input reaches the named routines through the
 * pointer parameter, either as a number cast to a pointer or as the address of a caller's
 * variable. The last test compares the id functions with the kernel's own numbers across fork.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/errors.h"
#include "platform/handle.h"
#include "platform/thread.h"

namespace {

DWORD ReturnParameter(LPVOID p) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p)); }

DWORD SleepThenReturn(LPVOID p) {
  // The pause lets the creator observe the thread while it is still running.
  Sleep(100);
  return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p));
}

// p must point to a DWORD that outlives the thread, so callers wait before leaving scope.
DWORD RecordId(LPVOID p) {
  *static_cast<DWORD*>(p) = GetCurrentThreadId();
  return 0;
}

}  // namespace

TEST(Thread, HandleIsSignalledAtEndWithExitCode) {
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, 0, SleepThenReturn, reinterpret_cast<LPVOID>(42), 0, &id);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  // This and the zero-timeout poll below rely on the thread still being in its 100 ms sleep.
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(h));
}

TEST(Thread, IdMatchesWhatTheThreadSees) {
  DWORD seen = 0, reported = 0;
  HANDLE h = CreateThread(nullptr, 0, RecordId, &seen, 0, &reported);
  ASSERT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(seen, reported);
  CloseHandle(h);
}

TEST(Thread, SuspendedThreadRunsAfterResume) {
  HANDLE h = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(7), CREATE_SUSPENDED, nullptr);
  ASSERT_NE(h, nullptr);
  // ReturnParameter would end at once if it ran, so 50 ms without a signal shows the thread is
  // held.
  EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
  // The result is the suspend count before the call, hence 1 and not 0.
  EXPECT_EQ(ResumeThread(h), 1u);
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(h);
}

TEST(Thread, ClosingTheHandleDoesNotStopTheThread) {
  // Static because nothing joins the thread once its handle is closed, so the write could come
  // after the test has returned.
  static std::atomic<int> ran{0};
  HANDLE h = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { Sleep(20); ran = 1; return 0; }, nullptr, 0, nullptr);
  ASSERT_TRUE(CloseHandle(h));
  for (int i = 0; i < 500 && !ran; ++i) Sleep(10);
  EXPECT_EQ(ran.load(), 1);
}

TEST(Thread, WaitForMultipleAcrossThreads) {
  HANDLE hs[2] = {CreateThread(nullptr, 0, SleepThenReturn, nullptr, 0, nullptr),
                  CreateThread(nullptr, 0, ReturnParameter, nullptr, 0, nullptr)};
  // Waiting for any handle returns the index of the signalled one: the second thread ends at once
  // while the first sleeps, giving 1.
  EXPECT_EQ(WaitForMultipleObjects(2, hs, FALSE, 5000), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, hs, TRUE, 5000), WAIT_OBJECT_0);
  CloseHandle(hs[0]);
  CloseHandle(hs[1]);
}

TEST(Tls, ValuesArePerThreadAndNewSlotsStartEmpty) {
  DWORD slot = TlsAlloc();
  ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
  int mine = 1, theirs = 2;
  ASSERT_TRUE(TlsSetValue(slot, &mine));
  // Starts non-null so that the null seen later must come from the other thread's read.
  LPVOID seenInOther = &mine;
  std::thread([&] {
    seenInOther = TlsGetValue(slot);
    TlsSetValue(slot, &theirs);
  }).join();
  EXPECT_EQ(seenInOther, nullptr);
  EXPECT_EQ(TlsGetValue(slot), &mine);
  // A null value is also a legal result, so the last error is what tells an empty slot from an
  // invalid one.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(TlsFree(slot));
  EXPECT_EQ(TlsGetValue(slot), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TlsFree(slot));
  DWORD again = TlsAlloc();
  EXPECT_EQ(again, slot);  // the lowest free index comes back
  EXPECT_EQ(TlsGetValue(again), nullptr);  // and without the old value
  TlsFree(again);
  EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, nullptr));
}

// The process's and the thread's ids are the caller's own, as the system gives them, in a
// forked child too (and its child), whether the parent asked for them before it forked or not.
TEST(Thread, IdsOfAForkedChildAreItsOwn) {
  auto own = [] {
    return GetCurrentProcessId() == static_cast<DWORD>(::getpid()) &&
           GetCurrentThreadId() == static_cast<DWORD>(::syscall(SYS_gettid));
  };
  // 0: the child's ids are its own; 1: not.
  auto inChild = [&own](bool grandchild) -> int {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      bool ok = own();
      if (ok && grandchild) {
        const pid_t inner = ::fork();
        // _exit keeps the forked copies from running on into the remaining tests.
        if (inner == 0) ::_exit(own() ? 0 : 1);
        int status = 0;
        // inner > 0 is tested first because waitpid(-1) would wait for any child.
        ok = inner > 0 && ::waitpid(inner, &status, 0) == inner && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      ::_exit(ok && own() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  };
  const struct {
    const char* what;
    bool askFirst;
    bool grandchild;
  } cases[] = {{"asked before the fork", true, false},
               {"asked before, in a child's child", true, true},
               {"not asked before", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Asking first means that an id remembered by the parent would be copied into the child and
    // fail there.
    if (c.askFirst) ASSERT_TRUE(own());
    EXPECT_EQ(inChild(c.grandchild), 0);
    EXPECT_TRUE(own());
  }
  // Another thread's id is its own as well.
  DWORD other = 0;
  std::thread t([&other] { other = GetCurrentThreadId(); });
  t.join();
  EXPECT_NE(other, GetCurrentThreadId());
  EXPECT_NE(other, 0u);
}
