/*
 * Maps HANDLE values to shared kernel objects and runs the waits on them. A lookup copies the
 * shared pointer out under the table's mutex and the wait then runs without that mutex, so a
 * handle closed in the meantime leaves the object alive until the wait ends. The waits here have
 * no wake-up: they try the objects, sleep and try again until a deadline on the steady clock.
 */
#include "base/handle_table.h"

#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qv::platform {
namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  std::uintptr_t next = 0x100;
};

Table& TheTable() {
  static Table table;
  return table;
}

using Clock = std::chrono::steady_clock;

// Sleep step for polled waits: short at first so quick signals are seen quickly.
void PollPause(int& round) {
  // The first 20 rounds sleep about 4 ms in total; after that a signal may be noticed some 2 ms
  // late.
  auto step = std::chrono::microseconds(round < 20 ? 200 : 2000);
  ++round;
  std::this_thread::sleep_for(step);
}

bool Expired(Clock::time_point deadline, DWORD timeoutMs) {
  return timeoutMs != INFINITE && Clock::now() >= deadline;
}

}  // namespace

DWORD KernelObject::Wait(DWORD timeoutMs) {
  if (!IsWaitable()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // INFINITE gets a placeholder deadline of now, which Expired does not look at.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
  int round = 0;
  for (;;) {
    DWORD r = TryAcquire();
    if (r != WAIT_TIMEOUT) return r;
    // Tested after the attempt, so a timeout of 0 still takes a signal that is already there.
    if (timeoutMs == 0 || Expired(deadline, timeoutMs)) return WAIT_TIMEOUT;
    PollPause(round);
  }
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // Values are multiples of 4 as on Windows; wrap-around skips values still in use.
  std::uintptr_t value;
  do {
    value = t.next;
    t.next += 4;
    // Starting at 0x100 and staying below 2^30 keeps 0 and INVALID_HANDLE_VALUE from being handed
    // out.
    if (t.next >= (std::uintptr_t(1) << 30)) t.next = 0x100;
  } while (t.objects.count(value) != 0);
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool ReleaseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> doomed;
  {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) return false;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  // The destructor may block (flush, unlink); run it outside the table lock.
  doomed.reset();
  return true;
}

}  // namespace qv::platform

BOOL CloseHandle(HANDLE hObject) {
  try {
    if (!qv::platform::ReleaseHandle(hObject)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  try {
    auto object = qv::platform::LookupHandle(hHandle);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    return object->Wait(dwMilliseconds);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return WAIT_FAILED;
  }
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  using namespace qv::platform;
  try {
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<KernelObject>> objects;
    // The handles are all checked before the first attempt, so a bad one fails the call with no
    // signal consumed.
    for (DWORD i = 0; i < nCount; ++i) {
      auto o = LookupHandle(lpHandles[i]);
      if (!o || !o->IsWaitable()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
      objects.push_back(std::move(o));
    }
    // A single object goes through its own Wait, which a kind may override with something other
    // than polling.
    if (nCount == 1) return objects[0]->Wait(dwMilliseconds);
    auto deadline = Clock::now() + std::chrono::milliseconds(dwMilliseconds == INFINITE ? 0 : dwMilliseconds);
    int round = 0;
    for (;;) {
      if (bWaitAll) {
        // All must be signalled at one moment; then each is taken. Not atomic against other
        // threads taking one of them in between, which the driver never relies on.
        bool all = true;
        for (auto& o : objects) all = all && o->IsSignaled();
        if (all) {
          bool abandoned = false;
          // TryAcquire stands left of the || so that it runs for each object; the other way round,
          // the first abandoned mutex would keep the rest from being taken.
          for (auto& o : objects) abandoned = (o->TryAcquire() == WAIT_ABANDONED) || abandoned;
          return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
        }
      } else {
        // The lowest ready index wins and later objects keep their signals: with 1 and 2 both
        // ready, the result is WAIT_OBJECT_0 + 1.
        for (DWORD i = 0; i < nCount; ++i) {
          DWORD r = objects[i]->TryAcquire();
          if (r == WAIT_OBJECT_0) return WAIT_OBJECT_0 + i;
          if (r == WAIT_ABANDONED) return WAIT_ABANDONED_0 + i;
        }
      }
      if (dwMilliseconds == 0 || Expired(deadline, dwMilliseconds)) return WAIT_TIMEOUT;
      PollPause(round);
    }
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return WAIT_FAILED;
  }
}
