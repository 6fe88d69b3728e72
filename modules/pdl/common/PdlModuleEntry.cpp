#include "PdlModuleEntry.h"

#include <string>

#include "modules/ModuleEntry.h"
#include "platform/sysinfo.h"

namespace {

// The model lists the module's output language (the install and query test of the PCL modules).
bool ModelHasLanguage(const PDL_MODULE_INFO& info, CApiModuleMgr* manager) {
  return !info.checksModel || manager->IsPdlListed(info.languageCode);
}

}  // namespace

HMODULE PdlModuleOf(const void* address) { return qv::modules::ModuleOfAddress(address); }

void* PdlGetClass(const PDL_MODULE_INFO& info, const char* className, int version) {
  try {
    if (version != MODULE_INTERFACE_VERSION) {
      qv::modules::ShowVersionMismatch(version);
      return nullptr;
    }
    const struct {
      const char* name;
      void* (*make)();
    } classes[] = {{info.engineClass, info.newEngine},
                   {info.collectionClass, info.newCollection},
                   {"PDLDLG", info.newDialog}};
    for (const auto& c : classes) {
      if (qv::modules::IsClassName(className, c.name)) return c.make != nullptr ? c.make() : nullptr;
    }
    return nullptr;
  } catch (...) {
    OutputDebugStringA(info.traceText);
    return nullptr;
  }
}

int PdlInstallModule(const PDL_MODULE_INFO& info, HMODULE module, CApiModuleMgr* manager, int) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    if (info.checksModel && !manager->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
    if (!ModelHasLanguage(info, manager)) return MODULE_RESULT_NOT_SUPPORTED;
    const std::u16string path = qv::modules::OwnModulePath(module, manager);
    const MODULE_REGISTRY_ENTRY record =
        qv::modules::MakeModuleRecord(info.fileName, info.engineClass, info.fileName, info.collectionClass,
                                      info.moduleId, info.registryFlags, 0,
                                      path.empty() ? 0 : manager->GetFileVersion(path.c_str()));
    return qv::modules::WriteModuleRecord(manager, MODULE_KIND_PDL, record);
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

int PdlRunQVModuleCmd(const PDL_MODULE_INFO& info, HMODULE module, DWORD command, CApiModuleMgr* manager,
                      int argument, va_list args) {
  try {
    switch (command) {
      case MODULE_CMD_INSTALL:
        return PdlInstallModule(info, module, manager, argument);
      case MODULE_CMD_UNINSTALL:
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        return qv::modules::RemoveModuleRecord(manager, MODULE_KIND_PDL, info.moduleId);
      case MODULE_CMD_QUERY: {
        auto* output = static_cast<MODULE_STATE_INFO*>(va_arg(args, void*));
        if (manager == nullptr) return MODULE_RESULT_INVALID;
        if (!ModelHasLanguage(info, manager)) return MODULE_RESULT_NOT_SUPPORTED;
        return qv::modules::QueryModuleRecord(manager, MODULE_KIND_PDL, info.moduleId, module, info.autoInstall,
                                              output);
      }
      default:
        return MODULE_RESULT_UNKNOWN_COMMAND;
    }
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}
