/*
 * Implements Win32 events as waitable objects reached through the handle table, each with its own
 * mutex and condition variable. The exported calls turn a handle into the object and act on it,
 * while creating and opening by name go through the process-wide name table under its lock. A
 * waiter leaves when the event is signaled, when a pulse has a release left for it, or when its
 * time runs out.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/handle_table.h"
#include "file/wide.h"
#include "platform/errors.h"
#include "platform/sync.h"
#include "sync/named_objects.h"

namespace qv::platform::sync {
namespace {

class EventObject final : public KernelObject {
 public:
  EventObject(bool manualReset, bool signaled) : manual_(manualReset), signaled_(signaled) {}

  bool IsWaitable() const override { return true; }

  bool IsSignaled() override {
    std::lock_guard guard(lock_);
    return signaled_;
  }

  // Takes the signal without blocking: an auto-reset event is consumed by the one caller that sees
  // it, a manual-reset one stays signaled.
  DWORD TryAcquire() override {
    std::lock_guard guard(lock_);
    if (!signaled_) return WAIT_TIMEOUT;
    if (!manual_) signaled_ = false;
    return WAIT_OBJECT_0;
  }

  DWORD Wait(DWORD timeoutMs) override {
    std::unique_lock guard(lock_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Remembering the pulse count on entry keeps a thread that arrives after a pulse from using up
    // a release meant for earlier waiters: one that entered at 4 may go once the count is 5, one
    // that enters at 5 may not.
    const std::uint64_t seenPulse = pulse_;
    ++waiters_;
    for (;;) {
      if (signaled_) {
        if (!manual_) signaled_ = false;
        break;
      }
      if (pulse_ != seenPulse && pulseWakeups_ > 0) {
        --pulseWakeups_;
        break;
      }
      // With a finite timeout, a signal or pulse can arrive just as the deadline passes, so both
      // are tested again under the lock; if either holds, the loop goes round and consumes it
      // instead of reporting a timeout.
      if (timeoutMs == INFINITE) {
        changed_.wait(guard);
      } else if (changed_.wait_until(guard, deadline) == std::cv_status::timeout && !signaled_ &&
                 !(pulse_ != seenPulse && pulseWakeups_ > 0)) {
        --waiters_;
        return WAIT_TIMEOUT;
      }
    }
    --waiters_;
    return WAIT_OBJECT_0;
  }

  void Set() {
    std::lock_guard guard(lock_);
    signaled_ = true;
    if (manual_) changed_.notify_all();
    else changed_.notify_one();
  }

  void Reset() {
    std::lock_guard guard(lock_);
    signaled_ = false;
  }

  void Pulse() {
    std::lock_guard guard(lock_);
    signaled_ = false;
    if (waiters_ == 0) return;
    ++pulse_;
    // With three waiters a manual-reset event gets 3 releases and an auto-reset one gets 1. The
    // waiters are all woken either way, and those that find no release left go back to waiting.
    pulseWakeups_ = manual_ ? waiters_ : 1;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  const bool manual_;
  bool signaled_;
  int waiters_ = 0;
  std::uint64_t pulse_ = 0;  // counts PulseEvent calls that found waiters
  int pulseWakeups_ = 0;     // waiters the last pulse may still release
};

template <class F>
BOOL WithEvent(HANDLE h, F f) {
  try {
    auto event = LookupHandleAs<EventObject>(h);
    if (!event) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    f(*event);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

}  // namespace
}  // namespace qv::platform::sync

using namespace qv::platform;
using qv::platform::sync::EventObject;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR lpName) {
  try {
    std::u16string_view name = lpName ? std::u16string_view(lpName) : std::u16string_view();
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return nullptr;
    }
    if (name.empty()) {
      HANDLE h = RegisterHandle(std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
      SetLastError(ERROR_SUCCESS);
      return h;
    }
    auto names = sync::LockNames();
    // An existing event is shared as it stands: the reset mode and initial state asked for here
    // are ignored, and the caller learns of it from the last error.
    if (auto existing = sync::FindNamed(name)) {
      if (!std::dynamic_pointer_cast<EventObject>(existing)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      HANDLE h = RegisterHandle(existing);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
    auto event = std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE);
    sync::AddNamed(name, event);
    HANDLE h = RegisterHandle(event);
    SetLastError(ERROR_SUCCESS);
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
  try {
    if (!lpName || !*lpName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto names = sync::LockNames();
    auto existing = sync::FindNamed(lpName);
    if (!existing) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    if (!std::dynamic_pointer_cast<EventObject>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    return RegisterHandle(existing);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL SetEvent(HANDLE hEvent) {
  return sync::WithEvent(hEvent, [](EventObject& e) { e.Set(); });
}
BOOL ResetEvent(HANDLE hEvent) {
  return sync::WithEvent(hEvent, [](EventObject& e) { e.Reset(); });
}
BOOL PulseEvent(HANDLE hEvent) {
  return sync::WithEvent(hEvent, [](EventObject& e) { e.Pulse(); });
}
