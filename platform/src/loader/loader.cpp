/*
 * Implements the Windows module calls over dlopen, dlsym and dlclose. Three kinds of handle occur:
 * data-file records with bit 0 set, built-in modules with bit 1 set, and plain dlopen handles, so
 * the marked kinds must be sorted out before a handle reaches the dl functions. Load creates all
 * three, and FreeLibrary treats each in its own way. Data-file records live in a map under
 * DataLock, while ProgramPathLock guards the program's set path and its cached Windows name.
 */
#include "platform/loader.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "file/wide.h"
#include "loader/builtin_modules.h"
#include "loader/module_files.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "resources/module_resources.h"

namespace {

using qv::platform::detail::FolderOfAddress;
using qv::platform::detail::ResolveLibraryFile;

// Data-file loads: no dlopen; the handle is the record's address with the low bit set, as
// Windows marks such handles, so it never equals a dlopen handle.
struct DataModule {
  // The Linux path. A file that was never loaded has no link map to ask, so it is kept here.
  std::string path;
};

// The static inside a function is built on first use, so loads made while other static objects are
// being constructed find it ready. DataModules does the same.
std::mutex& DataLock() {
  static std::mutex m;
  return m;
}
// Keyed by the marked handle, not the bare address. Owning the record keeps its address from being
// given to another load while the handle is in use.
std::map<std::uintptr_t, std::unique_ptr<DataModule>>& DataModules() {
  static std::map<std::uintptr_t, std::unique_ptr<DataModule>> m;
  return m;
}

bool IsDataHandle(HMODULE h) { return reinterpret_cast<std::uintptr_t>(h) & 1; }

// Returns a copy because another thread may free the record once the lock is gone. An unknown or
// freed handle gives an empty string.
std::string DataPath(HMODULE h) {
  std::lock_guard lock(DataLock());
  auto it = DataModules().find(reinterpret_cast<std::uintptr_t>(h));
  return it == DataModules().end() ? std::string() : it->second->path;
}

// The shared path of the LoadLibrary functions. Built-in names are tried before the disk, so a
// file of the same name is not reached, and they win even when a data-file flag is set. caller is
// an address inside the calling module; its folder goes into the search.
HMODULE Load(LPCWSTR name, DWORD flags, const void* caller) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (const auto* builtin = qv::platform::detail::FindBuiltinModule(name)) return qv::platform::detail::BuiltinHandle(*builtin);
  std::string path = ResolveLibraryFile(name, FolderOfAddress(caller));
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    if (::access(path.c_str(), R_OK) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    auto record = std::make_unique<DataModule>(DataModule{path});
    // The heap aligns the record, so bit 0 is free: 0x5010 becomes 0x5011. The key has to be taken
    // before the record moves into the map. Loading a file twice makes two records, each freed by
    // its own handle.
    auto key = reinterpret_cast<std::uintptr_t>(record.get()) | 1;
    std::lock_guard lock(DataLock());
    DataModules().emplace(key, std::move(record));
    return reinterpret_cast<HMODULE>(key);
  }
  // RTLD_NOW makes an unresolved symbol fail here instead of at some later call. RTLD_LOCAL keeps
  // the module's symbols from satisfying those of other libraries.
  void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  return static_cast<HMODULE>(dl);
}

std::string LinuxPathOf(HMODULE h) {
  if (!h) {
    char buf[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, n) : std::string();
  }
  // Marked handles have to leave before dlinfo, which would take them for real link maps. A
  // built-in module has no file, hence the empty path.
  if (IsDataHandle(h)) return DataPath(h);
  if (qv::platform::detail::BuiltinOf(h)) return {};
  link_map* map = nullptr;
  if (::dlinfo(h, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  // The main program's link map carries an empty name, so its dlopen handle is answered like a
  // null one.
  if (!map->l_name || !*map->l_name) return LinuxPathOf(nullptr);
  return map->l_name;
}

// Guards ProgramPath and also the kept mapping inside WindowsPathOf.
std::mutex& ProgramPathLock() {
  static std::mutex lock;
  return lock;
}
std::u16string& ProgramPath() {
  static std::u16string path;
  return path;
}

std::u16string WindowsPathOf(HMODULE h) {
  if (h == nullptr) {
    std::lock_guard guard(ProgramPathLock());
    // A path given to SetProgramPath wins over the one found from the running file. The guard ends
    // with this block; the mutex is not recursive and is taken again below.
    if (!ProgramPath().empty()) return ProgramPath();
  }
  if (const auto* builtin = qv::platform::detail::BuiltinOf(h)) return builtin->fileName;
  std::string path = LinuxPathOf(h);
  if (path.empty()) return {};
  // The program's name is asked for again and again (the driver looks for the application's
  // profile link, the document events for known programs): its mapping, which reads the links
  // of every folder above a program outside the mapped folders, is kept for the folders it was
  // made with.
  struct Kept {
    // The key of the cached result: a change in any of the three makes the next call map again.
    std::string path, root, driverDir;
    std::u16string windows;
  };
  // Touched only for a null handle and only under ProgramPathLock; other modules are mapped on
  // every call.
  static Kept kept;
  const std::string& root = qv::platform::Config().root;
  const std::string& driverDir = qv::platform::Config().driverDir;
  if (h == nullptr) {
    std::lock_guard guard(ProgramPathLock());
    if (!kept.windows.empty() && kept.path == path && kept.root == root && kept.driverDir == driverDir) {
      return kept.windows;
    }
  }
  std::u16string w = qv::platform::UnmapPath(path);
  if (w.empty()) {
    // Outside the mapped folders (a test program, a system library): shown on drive Z:,
    // which does not map back.
    w = u"Z:" + qv::platform::detail::Utf8ToUtf16(path);
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
  }
  if (w.size() > 3 && w.compare(w.size() - 3, 3, u".so") == 0) w = w.substr(0, w.size() - 3) + u".dll";
  if (h == nullptr) {
    // The lock was not held during the mapping, so two threads may both do the work; the later
    // result replaces the earlier.
    std::lock_guard guard(ProgramPathLock());
    kept = Kept{path, root, driverDir, w};
  }
  return w;
}

}  // namespace

namespace qv::platform {
// An empty string removes the override, and the name comes from the running file again.
void SetProgramPath(const std::u16string& windowsPath) {
  std::lock_guard guard(ProgramPathLock());
  ProgramPath() = windowsPath;
}

// Built-in modules, unknown data handles and failures all give an empty string, so an empty result
// means that no file is known.
std::string ModuleLinuxPath(HMODULE module) {
  try {
    return LinuxPathOf(module);
  } catch (...) {
    return {};
  }
}
}  // namespace qv::platform

// Must not be inlined, and must take the return address itself: inside Load, or merged into its
// caller, the address would name the wrong module and the search would start from the wrong
// folder. The HANDLE argument is ignored.
[[gnu::noinline]] HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD dwFlags) {
  try {
    return Load(lpLibFileName, dwFlags, __builtin_return_address(0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

[[gnu::noinline]] HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  try {
    return Load(lpLibFileName, 0, __builtin_return_address(0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

[[gnu::noinline]] HMODULE LoadLibraryA(LPCSTR lpLibFileName) {
  try {
    if (!lpLibFileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // The converted string is a temporary that lives to the end of this statement, so its pointer
    // holds throughout Load.
    return Load(qv::platform::detail::AnsiToUtf16(lpLibFileName).c_str(), 0, __builtin_return_address(0));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// lpProcName is either a string or, below 0x10000, an ordinal in pointer form: 17 means export
// number 17 and must not be read as text. Both forms end in the same dlsym call, an ordinal once
// the module's table has given its name.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(lpProcName);
  if (value == 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  if (IsDataHandle(hModule)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (const auto* builtin = qv::platform::detail::BuiltinOf(hModule)) {
    FARPROC proc = value < 0x10000 ? qv::platform::detail::BuiltinExportOf(*builtin, nullptr, static_cast<WORD>(value))
                                   : qv::platform::detail::BuiltinExportOf(*builtin, lpProcName, 0);
    if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
    return proc;
  }
  // A null module searches from the main program's handle.
  void* handle = hModule ? static_cast<void*>(hModule) : ::dlopen(nullptr, RTLD_NOW);
  ::dlerror();
  if (value < 0x10000) {
    // An ordinal: the module's own table names the export. Tables are short; the bound only
    // guards against one that lost its end marker.
    const auto* table = static_cast<const QV_EXPORT_ORDINAL*>(::dlsym(handle, QV_EXPORT_ORDINALS_SYMBOL));
    // Cleared so that null after the loop means the ordinal was not found; it no longer holds a
    // string anyway.
    lpProcName = nullptr;
    for (int i = 0; table != nullptr && i < 4096 && table[i].name != nullptr; ++i) {
      if (table[i].ordinal == value) {
        lpProcName = table[i].name;
        break;
      }
    }
    if (lpProcName == nullptr) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
  }
  void* sym = ::dlsym(handle, lpProcName);
  if (!sym) {
    // A 32-bit stdcall name ("_Name@12") is the plain export "Name" of a library built here.
    const std::string_view name(lpProcName);
    const size_t at = name.rfind('@');
    // For "_Name@12" the last @ is at 5 and digits follow it, so the four characters from 1 give
    // "Name". The exact name was tried first, so an export really called "_Name@12" wins. The
    // digits are not checked against anything.
    if (name.size() > 3 && name[0] == '_' && at != std::string_view::npos && at > 1 && at + 1 < name.size() &&
        name.find_first_not_of("0123456789", at + 1) == std::string_view::npos) {
      const std::string plain(name.substr(1, at - 1));
      sym = ::dlsym(handle, plain.c_str());
    }
  }
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (qv::platform::detail::BuiltinOf(hLibModule)) return TRUE;  // never unloaded
  if (IsDataHandle(hLibModule)) {
    {
      std::lock_guard lock(DataLock());
      // A second free of the same handle erases nothing and is reported as an invalid handle. The
      // block releases the lock before the resources are dropped.
      if (DataModules().erase(reinterpret_cast<std::uintptr_t>(hLibModule)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
      }
    }
    qv::platform::detail::ForgetModuleResources(hLibModule);
    return TRUE;
  }
  // The resources read for a module live as long as the module: gone when its last free unloads it.
  std::string path;
  try {
    // The path must be asked for before dlclose, after which the handle may be dead. Modules
    // without resources skip the work.
    if (qv::platform::detail::HasModuleResources(hLibModule)) path = LinuxPathOf(hLibModule);
  } catch (...) {
    path.clear();  // kept until the process ends: no worse than a module that stays loaded
  }
  if (::dlclose(hLibModule) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!path.empty()) {
    // RTLD_NOLOAD finds the module only if something still holds it. It also raises the count, so
    // the handle is closed again; a null result means the last reference is gone.
    if (void* still = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      ::dlclose(still);
    } else {
      qv::platform::detail::ForgetModuleResources(hLibModule);
    }
  }
  return TRUE;
}

[[gnu::noinline]] HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  try {
    if (!lpModuleName) return static_cast<HMODULE>(::dlopen(nullptr, RTLD_NOW));
    if (const auto* builtin = qv::platform::detail::FindBuiltinModule(lpModuleName))
      return qv::platform::detail::BuiltinHandle(*builtin);
    std::string path = ResolveLibraryFile(lpModuleName, FolderOfAddress(__builtin_return_address(0)));
    // RTLD_NOLOAD keeps a query from loading anything: a library that exists on disk but is not
    // loaded counts as not found.
    void* dl = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!dl) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    ::dlclose(dl);  // RTLD_NOLOAD raised the count; a module handle does not
    return static_cast<HMODULE>(dl);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// Unlike GetModuleHandleW, this leaves the count raised by dlopen, so the caller owes a
// FreeLibrary unless GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT is given.
BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule) {
  try {
    if (!phModule) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    *phModule = nullptr;
    void* dl = nullptr;
    // With this flag lpModuleName is an address inside some module, not a string.
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
      Dl_info info;
      if (!lpModuleName || !::dladdr(lpModuleName, &info) || !info.dli_fname) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
      }
      dl = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    } else if (!lpModuleName) {
      dl = ::dlopen(nullptr, RTLD_NOW);
    } else {
      std::string path = ResolveLibraryFile(lpModuleName, {});
      dl = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    }
    if (!dl) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
    // RTLD_NODELETE keeps the module mapped however often it is closed later. This comes before
    // the count is given back, while the handle surely holds the module.
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_PIN) ::dlopen(LinuxPathOf(static_cast<HMODULE>(dl)).c_str(), RTLD_NOW | RTLD_NODELETE);
    if (dwFlags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) ::dlclose(dl);
    *phModule = static_cast<HMODULE>(dl);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  try {
    std::u16string w = WindowsPathOf(hModule);
    if (w.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    if (!lpFilename || nSize == 0) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // The terminator needs a place too: a name of 10 units needs nSize 11. With nSize 10, nine
    // units and the terminator are written and 10 is returned.
    if (w.size() >= nSize) {
      w.copy(lpFilename, nSize - 1);
      lpFilename[nSize - 1] = 0;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return nSize;
    }
    w.copy(lpFilename, w.size());
    lpFilename[w.size()] = 0;
    // Set on success as well, so a caller that looks only at the last error does not see an old
    // one.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(w.size());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  try {
    std::u16string w(nSize ? nSize : 1, u'\0');
    DWORD n = GetModuleFileNameW(hModule, w.data(), nSize);
    if (n == 0) return 0;
    // The narrowing may change the last error, and the caller still needs to learn of a cut name.
    DWORD saved = GetLastError();
    std::string narrow = qv::platform::detail::Utf16ToAnsi(std::u16string_view(w.c_str()));
    narrow.copy(lpFilename, narrow.size());
    lpFilename[narrow.size()] = 0;
    SetLastError(saved);
    return n;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}
