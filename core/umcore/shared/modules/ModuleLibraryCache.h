// ModuleLibraryCache: the process-wide table from library name to module handle of one entry
// library. Libraries stay loaded until Release (process detach); names compare without
// regard to case. Lookups of a cached name take no lock; loading and appending do.
#pragma once

#include <atomic>

#include "platform/sync.h"
#include "platform/types.h"

class ModuleLibraryCache {
 public:
  static void InitLock();
  static void Release();
  // Release for an entry library that is being unloaded itself: the cached libraries stay
  // loaded, since unloading one from inside the entry library's own unload can unmap the
  // entry library under its running destructor.
  static void ReleaseAtUnload();
  // Drops the list without unloading its libraries (the graphics library's DrvDisableDriver);
  // the cache stays ready. The dropped entries are no longer found, but Release still frees
  // them and their libraries.
  static void ForgetEntries();
  // NULL when not ready, the name is empty or 260 characters or longer, or neither load works.
  static HMODULE Load(const char* pszName);

 private:
  struct Entry {
    char szName[260];
    HMODULE hModule;
  };
  struct Node {
    Entry* pEntry;
    std::atomic<Node*> pNext;
  };
  static HMODULE Find(const char* pszName);

  static void FreeList(Node* node, bool unload = true);

  static std::atomic<Node*> s_head;
  static std::atomic<Node*> s_dropped;
  static CRITICAL_SECTION s_lock;
  static std::atomic<bool> m_bReady;
};
