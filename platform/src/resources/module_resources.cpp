#include "resources/module_resources.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/basics.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace qv::platform::detail {
namespace {

constexpr WORD kEnglishUs = 0x0409;

// Never destroyed: a library's own exit handler may still free other libraries, which asks here.
std::mutex& CacheLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<HMODULE, std::shared_ptr<const ModuleResources>>& Cache() {
  static auto* m = new std::map<HMODULE, std::shared_ptr<const ModuleResources>>;
  return *m;
}

// The directory of the resource section of the file at path, checked as ParseResourceSection
// checks a whole section.
bool ReadDirectory(const std::string& path, ModuleResources& r) {
  auto file = std::make_unique<InspectedFile>();
  if (file->Open(path) != 0) return false;
  ElfRange range;
  if (FindElfSection(file->Reader(), file->Size(), QV_RSRC_SECTION, range) != ElfLookup::kFound) return false;
  if (range.size > kMaxResourceSection) return false;
  BYTE header[sizeof(QV_RSRC_HEADER)] = {};
  const std::size_t headerBytes = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof header, range.size));
  if (!file->Read(range.offset, header, headerBytes)) return false;
  const std::uint64_t size = std::min(ResourceDirectorySize(std::span<const BYTE>(header, headerBytes)), range.size);
  r.directory.resize(static_cast<std::size_t>(size));
  if (!file->Read(range.offset, r.directory.data(), r.directory.size())) return false;
  if (!ParseResourceDirectory(r.directory, range.size, r.entries, nullptr)) return false;
  r.sectionOffset = range.offset;
  r.file = std::move(file);
  return true;
}

std::shared_ptr<const ModuleResources> Read(const std::string& path) {
  auto r = std::make_shared<ModuleResources>();
  if (ReadDirectory(path, *r)) {
    r->sound = true;
  } else {
    r->directory.clear();
    r->entries.clear();
    r->file.reset();
  }
  return r;
}

const ResourceEntry* Pick(const std::vector<const ResourceEntry*>& candidates, WORD language) {
  for (const ResourceEntry* e : candidates)
    if (e->language == language) return e;
  for (const ResourceEntry* e : candidates)
    if (PRIMARYLANGID(e->language) == PRIMARYLANGID(language)) return e;
  for (const ResourceEntry* e : candidates)
    if (PRIMARYLANGID(e->language) == LANG_NEUTRAL) return e;
  for (const ResourceEntry* e : candidates)
    if (e->language == kEnglishUs) return e;
  return candidates.front();
}

const ResourceEntry* EntryOf(const ModuleResources& r, HRSRC h) {
  if (!h || r.entries.empty()) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(h);
  const auto first = reinterpret_cast<std::uintptr_t>(r.entries.data());
  const auto end = reinterpret_cast<std::uintptr_t>(r.entries.data() + r.entries.size());
  if (at < first || at >= end || (at - first) % sizeof(ResourceEntry) != 0) return nullptr;
  return reinterpret_cast<const ResourceEntry*>(h);
}

// The entry an HRSRC of the module stands for, the module's resources kept in keep; null with
// ERROR_INVALID_HANDLE.
const ResourceEntry* EntryOfModule(HMODULE module, HRSRC h, std::shared_ptr<const ModuleResources>& keep) {
  keep = ResourcesOf(module);
  const ResourceEntry* e = keep ? EntryOf(*keep, h) : nullptr;
  if (!e) SetLastError(ERROR_INVALID_HANDLE);
  return e;
}

HRSRC Find(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  std::shared_ptr<const ModuleResources> r = ResourcesOf(module);
  if (!r || !r->sound) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  ResourceId t, n;
  if (!ResourceIdFromArgument(type, t)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (!ResourceIdFromArgument(name, n)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The module's entries stay where they are until the module goes, as its HRSRCs must.
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(FindEntry(*r, t, n, language)));
}

}  // namespace

bool ModuleResources::Bytes(const ResourceEntry& entry, std::span<const BYTE>& out) const {
  out = {};
  if (!sound || !file) return false;
  std::lock_guard lock(readLock);
  auto it = read.find(&entry);
  if (it == read.end()) {
    std::vector<BYTE> bytes(entry.size);
    // Bytes of a file written over since the directory was read would not be the ones it
    // describes.
    if (!file->Unchanged() || (!bytes.empty() && !file->Read(sectionOffset + entry.offset, bytes.data(), bytes.size())) ||
        !file->Unchanged()) {
      return false;
    }
    it = read.emplace(&entry, std::move(bytes)).first;
  }
  out = it->second;
  return true;
}

std::shared_ptr<const ModuleResources> ResourcesOf(HMODULE module) {
  {
    std::lock_guard lock(CacheLock());
    auto it = Cache().find(module);
    if (it != Cache().end()) return it->second;
  }
  const std::string path = ModuleLinuxPath(module);
  if (path.empty()) return nullptr;
  std::shared_ptr<const ModuleResources> read = Read(path);
  std::lock_guard lock(CacheLock());
  // Another thread may have read it meanwhile: the first one stays, its pointers handed out.
  return Cache().emplace(module, std::move(read)).first->second;
}

void ForgetModuleResources(HMODULE module) {
  {
    std::lock_guard lock(CacheLock());
    Cache().erase(module);
  }
  DropSharedIcons(module);
}

bool HasModuleResources(HMODULE module) {
  std::lock_guard lock(CacheLock());
  return Cache().count(module) != 0;
}

bool ResourceIdFromArgument(LPCWSTR arg, ResourceId& out) {
  if (IS_INTRESOURCE(arg)) {
    const auto n = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(arg));
    if (n == 0) return false;
    out = ResourceId::Number(n);
    return true;
  }
  std::u16string_view text(arg);
  if (text.empty()) return false;
  if (text[0] == u'#') {
    DWORD n = 0;
    if (text.size() < 2 || text.size() > 6) return false;
    for (char16_t c : text.substr(1)) {
      if (c < u'0' || c > u'9') return false;
      n = n * 10 + static_cast<DWORD>(c - u'0');
    }
    if (n == 0 || n > 0xFFFF) return false;
    out = ResourceId::Number(static_cast<WORD>(n));
    return true;
  }
  out = ResourceId::Name(text);
  return true;
}

const ResourceEntry* FindEntry(const ModuleResources& r, const ResourceId& type, const ResourceId& name,
                               WORD language) {
  if (!r.sound) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  bool typeSeen = false;
  std::vector<const ResourceEntry*> candidates;
  for (const ResourceEntry& e : r.entries) {
    if (e.type != type) continue;
    typeSeen = true;
    if (e.name == name) candidates.push_back(&e);
  }
  if (candidates.empty()) {
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return Pick(candidates, language == 0 ? GetUserDefaultUILanguage() : language);
}

bool FindResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, FoundResource& out) {
  out = FoundResource{};
  HRSRC h = Find(module, type, name, language);
  if (!h) return false;
  out.module = ResourcesOf(module);
  out.entry = EntryOf(*out.module, h);
  if (!out.entry) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  if (!out.module->Bytes(*out.entry, out.bytes)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace qv::platform::detail

using qv::platform::detail::EntryOfModule;
using qv::platform::detail::Find;
using qv::platform::detail::ResourcesOf;

HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  try {
    return Find(hModule, lpType, lpName, wLanguage);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  return FindResourceExW(hModule, lpType, lpName, 0);
}

HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
  try {
    auto wide = [](LPCSTR s, std::u16string& keep) -> LPCWSTR {
      if (IS_INTRESOURCE(s)) return reinterpret_cast<LPCWSTR>(s);
      keep = qv::U16FromCodePage(CP_ACP, s);
      return keep.c_str();
    };
    std::u16string name, type;
    LPCWSTR n = wide(lpName, name);
    LPCWSTR t = wide(lpType, type);
    return Find(hModule, t, n, 0);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  try {
    std::shared_ptr<const qv::platform::detail::ModuleResources> r;
    const qv::platform::ResourceEntry* e = EntryOfModule(hModule, hResInfo, r);
    if (!e) return nullptr;
    std::span<const BYTE> bytes;
    if (!r->Bytes(*e, bytes)) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    // Read-only by contract, as a module's resources are on Windows. An empty resource still
    // has an address.
    static const BYTE kNone = 0;
    return const_cast<BYTE*>(bytes.empty() ? &kNone : bytes.data());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  try {
    std::shared_ptr<const qv::platform::detail::ModuleResources> r;
    const qv::platform::ResourceEntry* e = EntryOfModule(hModule, hResInfo, r);
    return e ? e->size : 0;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
