/*
 * Implements Win32 threads on detached std::thread objects, plus thread and process ids and Sleep.
 * The handle's object and the running thread share one ThreadState, whose lock and condition
 * variable carry the start, the resume and the end from one to the other. CreateThread returns a
 * handle only after the new thread has recorded its id, and the exit code is stored before the
 * thread counts as done.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "base/handle_table.h"
#include "base/process_id.h"
#include "platform/errors.h"
#include "platform/thread.h"

namespace qv::platform {
namespace {

struct ThreadState {
  std::mutex lock;
  std::condition_variable changed;
  bool started = false;    // the thread knows its id
  bool suspended = false;  // held before the start routine until ResumeThread
  bool done = false;
  DWORD id = 0;
  DWORD exitCode = STILL_ACTIVE;
};

// Holds the state by shared pointer, so closing the handle leaves a running thread its state, and
// a finished thread's exit code stays readable through an open handle.
class ThreadObject final : public KernelObject {
 public:
  explicit ThreadObject(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}

  bool IsWaitable() const override { return true; }
  bool IsSignaled() override {
    std::lock_guard guard(state_->lock);
    return state_->done;
  }
  DWORD Wait(DWORD timeoutMs) override {
    std::unique_lock guard(state_->lock);
    auto done = [&] { return state_->done; };
    if (timeoutMs == INFINITE) {
      state_->changed.wait(guard, done);
      return WAIT_OBJECT_0;
    }
    return state_->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), done) ? WAIT_OBJECT_0
                                                                                       : WAIT_TIMEOUT;
  }
  ThreadState& State() { return *state_; }

 private:
  std::shared_ptr<ThreadState> state_;
};

void RunThread(std::shared_ptr<ThreadState> state, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
  {
    std::unique_lock guard(state->lock);
    // The id is announced before the thread parks, because CreateThread waits for it even when the
    // thread is to start suspended; parking first would block the creator for good.
    state->id = GetCurrentThreadId();
    state->started = true;
    state->changed.notify_all();
    state->changed.wait(guard, [&] { return !state->suspended; });
  }
  DWORD code;
  try {
    code = start(parameter);
  } catch (...) {
    // An exception leaving a thread would end the process; it ends only the thread here.
    code = static_cast<DWORD>(-1);
  }
  // Both are set under one lock, so whoever sees done also sees the final code.
  std::lock_guard guard(state->lock);
  state->exitCode = code;
  state->done = true;
  state->changed.notify_all();
}

}  // namespace
}  // namespace qv::platform

using qv::platform::ThreadObject;
using qv::platform::ThreadState;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    auto state = std::make_shared<ThreadState>();
    state->suspended = (dwCreationFlags & CREATE_SUSPENDED) != 0;
    HANDLE handle = qv::platform::RegisterHandle(std::make_shared<ThreadObject>(state));
    try {
      std::thread(qv::platform::RunThread, state, lpStartAddress, lpParameter).detach();
    } catch (...) {
      // No thread will ever finish this state, so the handle registered above is withdrawn rather
      // than left never signaled.
      qv::platform::ReleaseHandle(handle);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    std::unique_lock guard(state->lock);
    state->changed.wait(guard, [&] { return state->started; });
    if (lpThreadId) *lpThreadId = state->id;
    return handle;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

DWORD ResumeThread(HANDLE hThread) {
  auto thread = qv::platform::LookupHandleAs<ThreadObject>(hThread);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  ThreadState& s = thread->State();
  std::lock_guard guard(s.lock);
  // The result is the earlier suspend count, which is only ever 0 or 1 here: a thread created
  // suspended gives 1 on the first call and 0 afterwards.
  if (!s.suspended) return 0;
  s.suspended = false;
  s.changed.notify_all();
  return 1;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = qv::platform::LookupHandleAs<ThreadObject>(hThread);
  if (!thread || !lpExitCode) {
    SetLastError(thread ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ThreadState& s = thread->State();
  std::lock_guard guard(s.lock);
  *lpExitCode = s.exitCode;
  return TRUE;
}

// Kept by the thread until the process forks: a forked child's thread must not report its
// parent's id.
DWORD GetCurrentThreadId() {
  thread_local DWORD id = 0;
  thread_local unsigned forks = 0;
  const unsigned now = qv::platform::detail::ForkGeneration();
  // The child of a fork inherits the cached id, say 500, but sees a new fork generation and asks
  // the kernel again; otherwise the id costs one system call per thread.
  if (id == 0 || forks != now) {
    id = static_cast<DWORD>(::syscall(SYS_gettid));
    forks = now;
  }
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(qv::platform::detail::ProcessId()); }

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    // INFINITE is not a length of time, so this sleeps a day at a time and never returns.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
