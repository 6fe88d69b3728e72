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
struct Slots {
  std::mutex lock;
  std::array<bool, kSlotCount> used{};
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
  std::lock_guard guard(s.lock);
  if (!s.used[index]) return false;
  *generation = s.generation[index].load(std::memory_order_relaxed);
  return true;
}

}  // namespace

DWORD TlsAlloc() {
  Slots& s = TheSlots();
  std::lock_guard guard(s.lock);
  for (DWORD i = 0; i < kSlotCount; ++i) {
    if (!s.used[i]) {
      s.used[i] = true;
      s.generation[i].fetch_add(1, std::memory_order_relaxed);
      return i;
    }
  }
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD dwTlsIndex) {
  Slots& s = TheSlots();
  std::lock_guard guard(s.lock);
  if (dwTlsIndex >= kSlotCount || !s.used[dwTlsIndex]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s.used[dwTlsIndex] = false;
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
