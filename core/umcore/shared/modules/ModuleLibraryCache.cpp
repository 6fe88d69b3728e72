#include "ModuleLibraryCache.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/loader.h"
#include "platform/text.h"

std::atomic<ModuleLibraryCache::Node*> ModuleLibraryCache::s_head{nullptr};
std::atomic<ModuleLibraryCache::Node*> ModuleLibraryCache::s_dropped{nullptr};
CRITICAL_SECTION ModuleLibraryCache::s_lock{};
std::atomic<bool> ModuleLibraryCache::m_bReady{false};

void ModuleLibraryCache::InitLock() {
  if (m_bReady.load()) return;
  InitializeCriticalSection(&s_lock);
  m_bReady.store(true);
}

void ModuleLibraryCache::FreeList(Node* node, bool unload) {
  while (node != nullptr) {
    Node* next = node->pNext.load();
    if (unload) FreeLibrary(node->pEntry->hModule);
    delete node->pEntry;
    delete node;
    node = next;
  }
}

void ModuleLibraryCache::Release() {
  if (!m_bReady.exchange(false)) return;
  FreeList(s_head.exchange(nullptr));
  FreeList(s_dropped.exchange(nullptr));
  DeleteCriticalSection(&s_lock);
}

void ModuleLibraryCache::ReleaseAtUnload() {
  if (!m_bReady.exchange(false)) return;
  FreeList(s_head.exchange(nullptr), false);
  FreeList(s_dropped.exchange(nullptr), false);
  DeleteCriticalSection(&s_lock);
}

void ModuleLibraryCache::ForgetEntries() {
  if (!m_bReady.load()) return;
  EnterCriticalSection(&s_lock);
  // The entries (and their libraries) stay loaded: only the lookup forgets them, as
  // DrvDisableDriver does. They wait for Release on the dropped list.
  Node* node = s_head.exchange(nullptr);
  while (node != nullptr) {
    Node* next = node->pNext.load();
    node->pNext.store(s_dropped.load());
    s_dropped.store(node);
    node = next;
  }
  LeaveCriticalSection(&s_lock);
}

HMODULE ModuleLibraryCache::Find(const char* pszName) {
  for (Node* node = s_head.load(std::memory_order_acquire); node != nullptr;
       node = node->pNext.load(std::memory_order_acquire)) {
    if (StrCmpIA(node->pEntry->szName, pszName) == 0) return node->pEntry->hModule;
  }
  return nullptr;
}

HMODULE ModuleLibraryCache::Load(const char* pszName) {
  if (!m_bReady.load() || pszName == nullptr || *pszName == 0) return nullptr;
  if (std::strlen(pszName) >= sizeof(Entry::szName)) return nullptr;
  if (HMODULE found = Find(pszName)) return found;
  EnterCriticalSection(&s_lock);
  HMODULE module = Find(pszName);
  if (module == nullptr) {
    module = LoadLibraryA(pszName);
    if (module == nullptr) {
      std::u16string wide;
      for (const char* p = pszName; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
      module = LoadLibraryW(wide.c_str());
    }
    if (module != nullptr) {
      auto entry = std::make_unique<Entry>();
      std::strcpy(entry->szName, pszName);
      entry->hModule = module;
      auto node = std::make_unique<Node>();
      node->pEntry = entry.release();
      node->pNext.store(nullptr);
      Node* raw = node.release();
      // Appended at the tail; the node is complete before it is linked.
      Node* tail = s_head.load();
      if (tail == nullptr) {
        s_head.store(raw, std::memory_order_release);
      } else {
        while (tail->pNext.load() != nullptr) tail = tail->pNext.load();
        tail->pNext.store(raw, std::memory_order_release);
      }
    }
  }
  LeaveCriticalSection(&s_lock);
  return module;
}
