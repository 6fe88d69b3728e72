#include <sys/sysinfo.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/memory.h"

namespace {

struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  bool moveable = false;
  UINT lockCount = 0;
};

// Every live block, keyed by its handle (the address for fixed blocks, the token for moveable
// ones); moveable addresses are also indexed so that GlobalHandle finds their token.
struct Registry {
  std::mutex lock;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> byHandle;
  std::unordered_map<const void*, HGLOBAL> moveableByAddress;
};

Registry& Blocks() {
  static Registry registry;
  return registry;
}

void* AllocateData(SIZE_T bytes, bool zero) {
  // malloc(0) may return NULL; a zero-sized block still needs a distinct address.
  void* p = zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  return p;
}

Block* Find(Registry& r, HGLOBAL h) {
  auto it = r.byHandle.find(h);
  return it == r.byHandle.end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  const bool moveable = (uFlags & GMEM_MOVEABLE) != 0;
  void* data = AllocateData(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  block->data = data;
  block->size = dwBytes;
  block->moveable = moveable;
  // A moveable block's handle is the address of its record: no data block can have it.
  HGLOBAL handle = moveable ? static_cast<HGLOBAL>(block.get()) : data;
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  try {
    if (moveable) r.moveableByAddress.emplace(data, handle);
    r.byHandle.emplace(handle, std::move(block));
  } catch (...) {
    r.moveableByAddress.erase(data);
    std::free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  auto it = r.byHandle.find(hMem);
  if (it == r.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  Block& b = *it->second;
  if (b.moveable) r.moveableByAddress.erase(b.data);
  std::free(b.data);
  r.byHandle.erase(it);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  Block* b = Find(r, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->moveable && b->lockCount < GMEM_LOCKCOUNT) ++b->lockCount;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  Block* b = Find(r, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!b->moveable) return TRUE;  // fixed blocks are never counted
  if (b->lockCount == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->lockCount > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  Block* b = Find(r, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

UINT GlobalFlags(HGLOBAL hMem) {
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  Block* b = Find(r, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  return b->lockCount & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  if (auto it = r.moveableByAddress.find(pMem); it != r.moveableByAddress.end()) return it->second;
  HGLOBAL asFixed = const_cast<void*>(pMem);
  if (Block* b = Find(r, asFixed); b && !b->moveable) return asFixed;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Registry& r = Blocks();
  std::lock_guard guard(r.lock);
  auto it = r.byHandle.find(hMem);
  if (it == r.byHandle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Block& b = *it->second;
  if (uFlags & GMEM_MODIFY) return hMem;  // only attribute changes; none are kept
  if (dwBytes <= b.size) {
    b.size = dwBytes;  // shrinking stays in place
    return hMem;
  }
  const bool mayMove = (uFlags & GMEM_MOVEABLE) != 0 || (b.moveable && b.lockCount == 0);
  if (!mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = std::realloc(b.data, dwBytes);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (uFlags & GMEM_ZEROINIT) std::memset(static_cast<BYTE*>(data) + b.size, 0, dwBytes - b.size);
  b.size = dwBytes;
  if (b.moveable) {
    if (data != b.data) {
      r.moveableByAddress.erase(b.data);
      r.moveableByAddress.emplace(data, hMem);
    }
    b.data = data;
    return hMem;
  }
  b.data = data;
  if (data == hMem) return hMem;
  auto node = r.byHandle.extract(it);
  node.key() = data;
  r.byHandle.insert(std::move(node));
  return data;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) { return GlobalReAlloc(hMem, uBytes, uFlags); }
HLOCAL LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
LPVOID LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
HLOCAL LocalHandle(LPCVOID pMem) { return GlobalHandle(pMem); }

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  if (!lpBuffer) return;
  struct sysinfo info {};
  MEMORYSTATUS s{};
  s.dwLength = sizeof(MEMORYSTATUS);
  if (sysinfo(&info) == 0) {
    const SIZE_T unit = info.mem_unit ? info.mem_unit : 1;
    s.dwTotalPhys = static_cast<SIZE_T>(info.totalram) * unit;
    s.dwAvailPhys = static_cast<SIZE_T>(info.freeram + info.bufferram) * unit;
    s.dwTotalPageFile = static_cast<SIZE_T>(info.totalram + info.totalswap) * unit;
    s.dwAvailPageFile = static_cast<SIZE_T>(info.freeram + info.freeswap) * unit;
    if (s.dwTotalPhys > 0)
      s.dwMemoryLoad = static_cast<DWORD>(100 - (s.dwAvailPhys * 100) / s.dwTotalPhys);
  }
  // A 32-bit process sees 2 GB of user address space.
  s.dwTotalVirtual = SIZE_T{2} << 30;
  s.dwAvailVirtual = s.dwTotalVirtual;
  *lpBuffer = s;
}
