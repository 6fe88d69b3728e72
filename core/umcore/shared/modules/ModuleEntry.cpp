#include "modules/ModuleEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "modules/ModuleRegistry.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "platform/sysinfo.h"

namespace qv::modules {

namespace {

constexpr DWORD kPathChars = 260;
// The manager's CopyString takes its destination as this many units.
constexpr size_t kCopyStringUnits = 16384;

void CopyName(CHAR (&field)[32], const char* text) {
  std::memset(field, 0, sizeof field);
  if (text != nullptr) std::strncpy(field, text, sizeof field - 1);
}

}  // namespace

HMODULE ModuleOfAddress(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

std::u16string OwnModulePath(HMODULE module, CApiModuleMgr* manager) {
  if (module == nullptr || manager == nullptr) return {};
  if (manager->IsWin9x()) {
    char ansi[kPathChars] = {};
    if (GetModuleFileNameA(module, ansi, kPathChars) == 0) return {};
    std::vector<WCHAR> wide(kCopyStringUnits, 0);
    manager->CopyString(wide.data(), ansi, true);
    wide.back() = 0;
    std::u16string path(wide.data());
    if (path.size() >= kPathChars) path.resize(kPathChars - 1);
    return path;
  }
  WCHAR wide[kPathChars] = {};
  if (GetModuleFileNameW(module, wide, kPathChars) == 0) return {};
  return std::u16string(wide);
}

bool IsClassName(const char* name, const char* className) {
  if (name == nullptr || className == nullptr) return false;
  for (;; ++name, ++className) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(*name) != lower(*className)) return false;
    if (*name == 0) return true;
  }
}

void ShowVersionMismatch(int version) {
  char text[96];
  std::snprintf(text, sizeof text, "Driver Version:\t%.2f\nModule Version:\t%.2f", version / 100.0,
                MODULE_INTERFACE_VERSION / 100.0);
  MessageBoxA(nullptr, text, "Driver version mismatch!", MB_ICONERROR);
}

DWORD FindInstallSlot(CApiModuleMgr* manager, const char* kind, DWORD moduleId) {
  for (DWORD n = 1;; ++n) {
    MODULE_REGISTRY_ENTRY entry{};
    if (!manager->GetModuleRegistryEntry(ModuleValueName(kind, n).c_str(), &entry) ||
        entry.dwModuleId == moduleId) {
      return n;
    }
  }
}

DWORD FindModuleRecord(CApiModuleMgr* manager, const char* kind, DWORD moduleId,
                       MODULE_REGISTRY_ENTRY* pEntry) {
  for (DWORD n = 1;; ++n) {
    MODULE_REGISTRY_ENTRY entry{};
    if (!manager->GetModuleRegistryEntry(ModuleValueName(kind, n).c_str(), &entry)) return 0;
    if (entry.dwModuleId == moduleId) {
      if (pEntry != nullptr) *pEntry = entry;
      return n;
    }
  }
}

MODULE_REGISTRY_ENTRY MakeModuleRecord(const char* file, const char* engineClass, const char* uiFile,
                                       const char* uiClass, DWORD moduleId, DWORD flags,
                                       WORD blockId, ULONGLONG fileVersion) {
  MODULE_REGISTRY_ENTRY r{};
  r.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  CopyName(r.szEngineFile, file);
  CopyName(r.szEngineClass, engineClass);
  CopyName(r.szUIFile, uiFile);
  CopyName(r.szUIClass, uiClass);
  r.dwModuleId = moduleId;
  r.dwFlags = flags;
  r.qwFileVersion = fileVersion;
  r.wBlockId = blockId;
  return r;
}

int WriteModuleRecord(CApiModuleMgr* manager, const char* kind, const MODULE_REGISTRY_ENTRY& record) {
  const DWORD n = FindInstallSlot(manager, kind, record.dwModuleId);
  return manager->SetModuleRegistryEntry(ModuleValueName(kind, n).c_str(), &record)
             ? MODULE_RESULT_OK
             : MODULE_RESULT_WRITE_FAILED;
}

int RemoveModuleRecord(CApiModuleMgr* manager, const char* kind, DWORD moduleId) {
  const DWORD n = FindModuleRecord(manager, kind, moduleId);
  if (n == 0) return MODULE_RESULT_NOT_FOUND;
  manager->RemoveModuleRegistryEntry(kind, n);
  return MODULE_RESULT_OK;
}

int QueryModuleRecord(CApiModuleMgr* manager, const char* kind, DWORD moduleId, HMODULE module,
                      BYTE autoInstall, MODULE_STATE_INFO* pInfo) {
  if (pInfo == nullptr) return MODULE_RESULT_INVALID;
  pInfo->dwState = MODULE_STATE_NOT_INSTALLED;
  pInfo->bStandard = autoInstall;
  const std::u16string path = OwnModulePath(module, manager);
  std::memset(pInfo->szPath, 0, sizeof pInfo->szPath);
  path.copy(pInfo->szPath, std::min<size_t>(path.size(), kPathChars - 1));
  pInfo->qwFileVersion = path.empty() ? 0 : manager->GetFileVersion(path.c_str());
  pInfo->qwRegisteredVersion = 0;
  MODULE_REGISTRY_ENTRY entry{};
  if (FindModuleRecord(manager, kind, moduleId, &entry) != 0) {
    pInfo->dwState = (entry.dwFlags & MODULE_FLAG_LOAD) ? MODULE_STATE_ENABLED : MODULE_STATE_DISABLED;
    pInfo->qwRegisteredVersion = entry.qwFileVersion;
  }
  return MODULE_RESULT_OK;
}

void* GetModuleClass(const MODULE_ENTRY_VALUES& values, const char* className, int version, void* (*make)()) {
  try {
    if (version != MODULE_INTERFACE_VERSION) {
      ShowVersionMismatch(version);
      return nullptr;
    }
    return IsClassName(className, values.engineClass) ? make() : nullptr;
  } catch (...) {
    OutputDebugStringA(values.traceText);
    return nullptr;
  }
}

int InstallOwnRecord(const MODULE_ENTRY_VALUES& values, HMODULE module, CApiModuleMgr* manager) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    if (!manager->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
    return WriteOwnRecord(values, module, manager);
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

int WriteOwnRecord(const MODULE_ENTRY_VALUES& values, HMODULE module, CApiModuleMgr* manager) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    const std::u16string path = OwnModulePath(module, manager);
    const MODULE_REGISTRY_ENTRY record =
        MakeModuleRecord(values.file, values.engineClass, values.file, values.uiClass, values.moduleId, values.flags,
                         values.blockId, path.empty() ? 0 : manager->GetFileVersion(path.c_str()));
    return WriteModuleRecord(manager, values.kind, record);
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

int RunModuleCommand(const MODULE_ENTRY_VALUES& values, HMODULE module,
                     const std::function<int(CApiModuleMgr*, int)>& install, DWORD command, CApiModuleMgr* manager,
                     int argument, va_list args) {
  try {
    switch (command) {
      case MODULE_CMD_INSTALL:
        return install(manager, argument);
      case MODULE_CMD_UNINSTALL:
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return RemoveModuleRecord(manager, values.kind, values.moduleId);
      case MODULE_CMD_QUERY: {
        auto* output = static_cast<MODULE_STATE_INFO*>(va_arg(args, void*));
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return QueryModuleRecord(manager, values.kind, values.moduleId, module, values.autoInstall, output);
      }
      case MODULE_CMD_GET_DATA_SIZE: {
        if (values.dataSize == 0) return MODULE_RESULT_UNKNOWN_COMMAND;
        auto* output = static_cast<DWORD*>(va_arg(args, void*));
        if (output != nullptr) *output = values.dataSize;
        return MODULE_RESULT_OK;
      }
      default:
        return MODULE_RESULT_UNKNOWN_COMMAND;
    }
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

}  // namespace qv::modules
