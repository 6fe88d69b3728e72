#include "testing/fake_module_mgr.h"

#include <cstring>
#include <string>

namespace qv::testing {

std::string FakeModuleMgr::Name(const char* kind, DWORD index) {
  return std::string(kind) + std::to_string(index);
}

void FakeModuleMgr::SetPdlListed(WORD pdl, bool listed) {
  if (listed) {
    pdls_.insert(pdl);
  } else {
    pdls_.erase(pdl);
  }
}

bool FakeModuleMgr::HasRecord(const std::string& name) const {
  const auto it = records_.find(name);
  return it != records_.end() && it->second.has_value();
}

bool FakeModuleMgr::IsEmptied(const std::string& name) const {
  const auto it = records_.find(name);
  return it != records_.end() && !it->second.has_value();
}

int FakeModuleMgr::ListLength(const char* kind) const {
  int n = 0;
  while (HasRecord(Name(kind, n + 1))) {
    ++n;
  }
  return n;
}

ULONGLONG FakeModuleMgr::GetFileVersion(const WCHAR* path) {
  if (path == nullptr) {
    return 0;
  }
  const auto it = versions_.find(path);
  return it == versions_.end() ? 0 : it->second;
}

bool FakeModuleMgr::GetModuleRegistryEntry(const char* name, MODULE_REGISTRY_ENTRY* entry) {
  if (name == nullptr || entry == nullptr) {
    return false;
  }
  std::memset(entry, 0, sizeof *entry);
  const auto it = records_.find(name);
  if (it == records_.end() || !it->second.has_value()) {
    return false;
  }
  *entry = *it->second;
  return true;
}

bool FakeModuleMgr::SetModuleRegistryEntry(const char* name, const MODULE_REGISTRY_ENTRY* entry) {
  if (name == nullptr || entry == nullptr || writeFails_) {
    return false;
  }
  records_[name] = *entry;
  return true;
}

bool FakeModuleMgr::RemoveModuleRegistryEntry(const char* kind, DWORD index) {
  if (kind == nullptr || writeFails_) {
    return false;
  }
  records_[Name(kind, index)] = std::nullopt;
  // The records behind move down by one; the last place is left empty.
  for (DWORD j = index;; ++j) {
    const std::string next = Name(kind, j + 1);
    if (!HasRecord(next)) {
      return true;
    }
    records_[Name(kind, j)] = records_[next];
    records_[next] = std::nullopt;
  }
}

char* FakeModuleMgr::CopyStringA(char* dst, const char* src) {
  if (dst != nullptr && src != nullptr) {
    std::strcpy(dst, src);
  }
  return dst;
}

WCHAR* FakeModuleMgr::CopyStringW(WCHAR* dst, const WCHAR* src) {
  if (dst != nullptr && src != nullptr) {
    WCHAR* d = dst;
    while ((*d++ = *src++) != 0) {
    }
  }
  return dst;
}

char* FakeModuleMgr::CopyString(char* dst, const WCHAR* src, bool /*ansi*/) {
  if (dst != nullptr && src != nullptr) {
    char* d = dst;
    while ((*d++ = static_cast<char>(*src++ & 0xFF)) != 0) {
    }
  }
  return dst;
}

WCHAR* FakeModuleMgr::CopyString(WCHAR* dst, const char* src, bool /*ansi*/) {
  if (dst != nullptr && src != nullptr) {
    WCHAR* d = dst;
    while ((*d++ = static_cast<BYTE>(*src++)) != 0) {
    }
  }
  return dst;
}

}  // namespace qv::testing
