// The module protocol of the render module QWRG31RT: GetClass hands out the print-time render
// object, InstallModule and RunQVModuleCmd register, unregister and describe the module in a
// printer's module registry ("Render%d").
#include <cstdarg>
#include <string>

#include "CApiModuleMgr.h"
#include "CRenderGdi2.h"
#include "module_registry.h"
#include "modules/ModuleEntry.h"
#include "platform/sysinfo.h"
#include "private_section.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

constexpr char kFile[] = "QWRG31RT.dll";
constexpr char kEngineClass[] = "CRenderGdi2";
constexpr char kUiClass[] = "CRenderControlSets";
constexpr DWORD kFlags = MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED;
constexpr BYTE kAutoInstall = 1;

HMODULE g_instance = nullptr;

// The process attach of the module: its own instance handle.
[[gnu::constructor]] void Attach() { g_instance = qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&Attach)); }

}  // namespace

QV_EXPORT void* GetClass(const char* className, int version) {
  try {
    if (version != MODULE_INTERFACE_VERSION) {
      qv::modules::ShowVersionMismatch(version);
      return nullptr;
    }
    // The render tab (CRenderControlSets) joins with the property sheets.
    if (qv::modules::IsClassName(className, kEngineClass)) return static_cast<CApiRender*>(new CRenderGdi2());
    return nullptr;
  } catch (...) {
    OutputDebugStringA("DoveVur2.dll Caught any exception!");
    return nullptr;
  }
}

QV_EXPORT int InstallModule(CApiModuleMgr* manager, int /*argument*/) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    if (!manager->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
    const std::u16string path = qv::modules::OwnModulePath(g_instance, manager);
    const MODULE_REGISTRY_ENTRY record = qv::modules::MakeModuleRecord(
        kFile, kEngineClass, kFile, kUiClass, MODULE_ID_RENDER_GDI, kFlags, PRIVATE_DATA_ID_RENDER,
        path.empty() ? 0 : manager->GetFileVersion(path.c_str()));
    return qv::modules::WriteModuleRecord(manager, MODULE_KIND_RENDER, record);
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int argument, ...) {
  try {
    va_list args;
    va_start(args, argument);
    void* output = command == MODULE_CMD_QUERY ? va_arg(args, void*) : nullptr;
    va_end(args);
    switch (command) {
      case MODULE_CMD_INSTALL:
        return InstallModule(manager, argument);
      case MODULE_CMD_UNINSTALL:
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return qv::modules::RemoveModuleRecord(manager, MODULE_KIND_RENDER, MODULE_ID_RENDER_GDI);
      case MODULE_CMD_QUERY:
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return qv::modules::QueryModuleRecord(manager, MODULE_KIND_RENDER, MODULE_ID_RENDER_GDI, g_instance,
                                              kAutoInstall, static_cast<MODULE_STATE_INFO*>(output));
      default:
        // 605 too: the render module's section size is not asked of it.
        return MODULE_RESULT_UNKNOWN_COMMAND;
    }
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}
