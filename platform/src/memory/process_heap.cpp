#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/memory.h"

namespace {

// Sizes of live heap blocks; also how HeapFree and HeapSize tell our blocks from others.
struct Heap {
  std::mutex lock;
  std::unordered_map<void*, SIZE_T> sizes;
};

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

bool IsProcessHeap(HANDLE h) { return h == static_cast<HANDLE>(&TheHeap()); }

}  // namespace

HANDLE GetProcessHeap() { return &TheHeap(); }

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  if (!IsProcessHeap(hHeap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* p = (dwFlags & HEAP_ZERO_MEMORY) ? std::calloc(dwBytes ? dwBytes : 1, 1) : std::malloc(dwBytes ? dwBytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Heap& h = TheHeap();
  std::lock_guard guard(h.lock);
  try {
    h.sizes.emplace(p, dwBytes);
  } catch (...) {
    std::free(p);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return p;
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  if (!IsProcessHeap(hHeap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Heap& h = TheHeap();
  std::lock_guard guard(h.lock);
  auto it = h.sizes.find(lpMem);
  if (it == h.sizes.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const SIZE_T old = it->second;
  if (dwBytes <= old) {
    it->second = dwBytes;
    return lpMem;
  }
  if (dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* p = std::realloc(lpMem, dwBytes);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (dwFlags & HEAP_ZERO_MEMORY) std::memset(static_cast<BYTE*>(p) + old, 0, dwBytes - old);
  h.sizes.erase(it);
  h.sizes.emplace(p, dwBytes);
  return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem) {
  if (!IsProcessHeap(hHeap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!lpMem) return TRUE;
  Heap& h = TheHeap();
  std::lock_guard guard(h.lock);
  auto it = h.sizes.find(lpMem);
  if (it == h.sizes.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  h.sizes.erase(it);
  std::free(lpMem);
  return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD, LPCVOID lpMem) {
  if (!IsProcessHeap(hHeap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<SIZE_T>(-1);
  }
  Heap& h = TheHeap();
  std::lock_guard guard(h.lock);
  auto it = h.sizes.find(const_cast<void*>(lpMem));
  if (it == h.sizes.end()) return static_cast<SIZE_T>(-1);
  return it->second;
}
