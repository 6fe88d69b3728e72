// The module protocol of QWFS31RT: GetClass hands out the main feature set, InstallModule and
// RunQVModuleCmd register, unregister and describe the module in a printer's module registry.
#include <cstdarg>
#include <string>

#include "CApiModuleMgr.h"
#include "MainFeatureSet.h"
#include "main_private_data.h"
#include "module_registry.h"
#include "modules/ModuleEntry.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "private_section.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

constexpr char kFile[] = "QWFs31RT.dll";
constexpr char kEngineClass[] = "CMainFeatureSet";
constexpr char kUiClass[] = "CMainControlSets";
constexpr DWORD kFlags = MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED;
constexpr BYTE kAutoInstall = 1;

HMODULE g_instance = nullptr;

// The process attach of the module: its own instance handle.
[[gnu::constructor]] void Attach() { g_instance = qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&Attach)); }

// Where the driver was installed for: the printer's name, narrowed by its low bytes.
void WriteInstallPath(CApiModuleMgr* manager) {
  const WCHAR* printer = manager->GetPrinterName();
  std::string name;
  for (const WCHAR* c = printer; c != nullptr && *c != 0; ++c) name.push_back(static_cast<char>(*c & 0xFF));
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "Install Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.data()),
                 static_cast<DWORD>(name.size()));
  RegCloseKey(key);
}

}  // namespace

QV_EXPORT void* GetClass(const char* className, int version) {
  try {
    if (version != MODULE_INTERFACE_VERSION) {
      qv::modules::ShowVersionMismatch(version);
      return nullptr;
    }
    // The tab collection and the About dialog join when the property sheets are built.
    if (qv::modules::IsClassName(className, kEngineClass)) return static_cast<CApiFeatureSet*>(new CMainFeatureSet());
    return nullptr;
  } catch (...) {
    OutputDebugStringA("FsMain.dll Caught any exception!");
    return nullptr;
  }
}

QV_EXPORT int InstallModule(CApiModuleMgr* manager, int /*argument*/) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    if (!manager->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
    const std::u16string path = qv::modules::OwnModulePath(g_instance, manager);
    const MODULE_REGISTRY_ENTRY record =
        qv::modules::MakeModuleRecord(kFile, kEngineClass, kFile, kUiClass, MODULE_ID_MAIN, kFlags, PRIVATE_DATA_ID_MAIN,
                                      path.empty() ? 0 : manager->GetFileVersion(path.c_str()));
    const int result = qv::modules::WriteModuleRecord(manager, MODULE_KIND_FEATURESET, record);
    if (result != MODULE_RESULT_OK) return result;
    WriteInstallPath(manager);
    return MODULE_RESULT_OK;
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int argument, ...) {
  try {
    va_list args;
    va_start(args, argument);
    void* output = command == MODULE_CMD_QUERY || command == MODULE_CMD_GET_DATA_SIZE ? va_arg(args, void*) : nullptr;
    va_end(args);
    switch (command) {
      case MODULE_CMD_INSTALL:
        return InstallModule(manager, argument);
      case MODULE_CMD_UNINSTALL:
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return qv::modules::RemoveModuleRecord(manager, MODULE_KIND_FEATURESET, MODULE_ID_MAIN);
      case MODULE_CMD_QUERY:
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return qv::modules::QueryModuleRecord(manager, MODULE_KIND_FEATURESET, MODULE_ID_MAIN, g_instance, kAutoInstall,
                                              static_cast<MODULE_STATE_INFO*>(output));
      case MODULE_CMD_GET_DATA_SIZE:
        if (output != nullptr) *static_cast<DWORD*>(output) = PRIVATE_DATA_SIZE_MAIN;
        return MODULE_RESULT_OK;
      default:
        return MODULE_RESULT_UNKNOWN_COMMAND;
    }
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}
