/*
 * Keeps a list of printer-data objects for each thread and hands callers the one bound to a given
 * handle and name. A thread's list is made on first request and also entered in a process-wide set
 * under one lock, so that the thread's end or the library's unload can free it, whichever comes
 * first. A hit moves to the front and a miss is inserted there, so the tail holds what the limit
 * drops. Once the unload flag is set, no list is made again.
 */
#include "PrinterCache.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "platform/spooler.h"
#include "StringUtil.h"

namespace {

// Every live cache, so that unloading the library frees the caches of threads still running.
std::mutex g_cachesLock;
// Callers hold g_cachesLock around each use of the set.
std::set<PRINTER_CACHE*>& Caches() {
  static std::set<PRINTER_CACHE*> caches;
  return caches;
}
std::atomic<bool> g_unloaded{false};

void ReleaseCache(PRINTER_CACHE* cache) {
  if (cache == nullptr || g_unloaded.load()) return;
  std::unique_ptr<PRINTER_CACHE> owned;
  {
    std::lock_guard lock(g_cachesLock);
    // The erase decides who frees: if the unload has already emptied the set it returns 0, and
    // deleting here as well would free the cache twice.
    if (Caches().erase(cache) == 0) return;
    owned.reset(cache);
  }
  owned->FreeObjects();
}

// Frees the thread's cache when the thread ends.
struct CacheOwner {
  PRINTER_CACHE* cache = nullptr;
  ~CacheOwner() { ReleaseCache(cache); }
};
thread_local CacheOwner t_cache;

bool SameNameAscii(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::u16string PrinterNameOfHandle(HANDLE h, DWORD level) {
  if (level != 2 && level != 4) return {};
  // Asked once into a buffer that holds the usual record; again only for a longer one.
  std::vector<BYTE> buf(level == 2 ? 4096 : 1024);
  DWORD needed = 0;
  if (!GetPrinterW(h, level, buf.data(), static_cast<DWORD>(buf.size()), &needed)) {
    // A failure that asks for no more room is a real one and gives an empty name. A need of 6000
    // bytes at level 2 exceeds the 4096 tried first, so the call is repeated with 6000.
    if (needed <= buf.size()) return {};
    buf.assign(needed, 0);
    if (!GetPrinterW(h, level, buf.data(), needed, &needed)) return {};
  }
  if (needed < (level == 2 ? sizeof(PRINTER_INFO_2W) : sizeof(PRINTER_INFO_4W))) return {};
  const WCHAR* name = level == 2 ? reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPrinterName
                                 : reinterpret_cast<const PRINTER_INFO_4W*>(buf.data())->pPrinterName;
  return name ? std::u16string(name) : std::u16string();
}

PRINTER_CACHE* GetThreadPrinterCache() {
  try {
    if (g_unloaded.load()) return nullptr;
    if (t_cache.cache == nullptr) {
      auto made = std::make_unique<PRINTER_CACHE>();
      // The unique_ptr keeps the cache until the set has it, so a throwing insert leaks nothing.
      std::lock_guard lock(g_cachesLock);
      Caches().insert(made.get());
      t_cache.cache = made.release();
    }
    return t_cache.cache;
  } catch (...) {
    return nullptr;
  }
}

CPrinterData* GetPrinterClass(HANDLE hPrinter, const WCHAR* pszPrinterName, bool bOpenWithDefaults, DWORD allowSave) {
  try {
    PRINTER_CACHE* cache = GetThreadPrinterCache();
    if (cache == nullptr) return nullptr;
    std::u16string name = pszPrinterName ? std::u16string(pszPrinterName) : std::u16string();
    if (name.empty() && hPrinter != nullptr) name = PrinterNameOfHandle(hPrinter, 4);
    if (hPrinter != nullptr && !name.empty()) {
      for (LONG i = cache->GetCount() - 1; i >= 0; --i) {
        CPrinterData* pd = cache->GetAt(i);
        const WCHAR* cached = pd->GetPrinterName();
        // Handle and name must both agree, because the value of a closed handle can come back for
        // another printer.
        if (pd->GetPrinterHandle() == hPrinter && cached != nullptr && SameNameAscii(cached, name)) {
          if (i != 0) cache->MoveEntry(0, i);
          pd->SetAllowSave((allowSave & 1) != 0);
          return pd;
        }
      }
    }
    auto made = std::make_unique<CUiPrinterData>();
    CUiPrinterData* pd = made.get();
    // Until the insert succeeds the unique_ptr owns the object and frees it on the early return;
    // afterwards the cache does.
    if (cache->InsertBlock(made.get(), 1, 0) == 0) return nullptr;
    made.release();
    pd->Setup(hPrinter, name.empty() ? pszPrinterName : name.c_str(), 2, bOpenWithDefaults, (allowSave & 1) != 0,
              0, false);
    // The least recently used printers go first.
    while (cache->GetCount() > kPrinterCacheLimit) cache->RemoveAt(cache->GetCount() - 1, 1);
    return cache->GetAt(0);
  } catch (...) {
    return nullptr;
  }
}

bool RemoveFromThreadPrinterCache(const CPrinterData* pd) {
  PRINTER_CACHE* cache = t_cache.cache;
  if (cache == nullptr || pd == nullptr || g_unloaded.load()) return false;
  for (LONG i = 0; i < cache->GetCount(); ++i) {
    if (cache->GetAt(i) == pd) return cache->RemoveAt(i, 1) >= 0;
  }
  return false;
}

void ClearThreadPrinterCache() {
  if (t_cache.cache != nullptr) t_cache.cache->FreeObjects();
}

void FreeAllPrinterCaches() {
  std::set<PRINTER_CACHE*> all;
  {
    std::lock_guard lock(g_cachesLock);
    // Emptying the set and raising the flag under one lock means that a thread ending now finds
    // its cache gone from the set and leaves it to the loop below.
    all.swap(Caches());
    g_unloaded.store(true);
  }
  for (PRINTER_CACHE* c : all) {
    std::unique_ptr<PRINTER_CACHE> owned(c);
    owned->FreeObjects();
  }
  // The threads' own pointers are left alone (touching one during unload would register its
  // destructor in a library that is going away): the unloaded flag makes them unused.
}
