#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/errors.h"
#include "platform/thread.h"

namespace {

// Windows offers 64 + 1024 slots.
constexpr DWORD kSlotCount = 1088;

// A slot's generation changes on every TlsAlloc, so a value stored under an earlier owner
// of the index reads as NULL: each new slot starts empty in every thread, as on Windows.
// Reads take no lock; TlsAlloc and TlsFree serialise on the mutex.
struct Slots {
  std::mutex lock;
  std::array<std::atomic<bool>, kSlotCount> used{};
  std::array<std::atomic<std::uint32_t>, kSlotCount> generation{};
};

Slots& TheSlots() {
  static Slots slots;
  return slots;
}

struct Value {
  LPVOID value = nullptr;
  std::uint32_t generation = 0;
};
thread_local std::vector<Value> t_values;

bool InUse(DWORD index, std::uint32_t* generation) {
  if (index >= kSlotCount) return false;
  Slots& s = TheSlots();
  if (!s.used[index].load(std::memory_order_acquire)) return false;
  *generation = s.generation[index].load(std::memory_order_acquire);
  return true;
}

}  // namespace

DWORD TlsAlloc() {
  Slots& s = TheSlots();
  std::lock_guard guard(s.lock);
  for (DWORD i = 0; i < kSlotCount; ++i) {
    if (!s.used[i].load(std::memory_order_relaxed)) {
      s.generation[i].fetch_add(1, std::memory_order_release);
      s.used[i].store(true, std::memory_order_release);
      return i;
    }
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD dwTlsIndex) {
  Slots& s = TheSlots();
  std::lock_guard guard(s.lock);
  if (dwTlsIndex >= kSlotCount || !s.used[dwTlsIndex].load(std::memory_order_relaxed)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s.used[dwTlsIndex].store(false, std::memory_order_release);
  return TRUE;
}

LPVOID TlsGetValue(DWORD dwTlsIndex) {
  std::uint32_t generation = 0;
  if (!InUse(dwTlsIndex, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (dwTlsIndex >= t_values.size()) return nullptr;
  const Value& v = t_values[dwTlsIndex];
  return v.generation == generation ? v.value : nullptr;
}

BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue) {
  std::uint32_t generation = 0;
  if (!InUse(dwTlsIndex, &generation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  try {
    if (dwTlsIndex >= t_values.size()) t_values.resize(dwTlsIndex + 1);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  t_values[dwTlsIndex] = Value{lpTlsValue, generation};
  return TRUE;
}
