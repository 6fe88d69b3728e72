#include "PdlModuleEntry.h"

#include "modules/ModuleEntry.h"
#include "platform/sysinfo.h"

namespace {

// The model lists the module's output language (the install and query test of the PCL modules).
bool ModelHasLanguage(const PDL_MODULE_INFO& info, CApiModuleMgr* manager) {
  return !info.checksModel || manager->IsPdlListed(info.languageCode);
}

qv::modules::MODULE_ENTRY_VALUES ValuesOf(const PDL_MODULE_INFO& info) {
  return qv::modules::MODULE_ENTRY_VALUES{MODULE_KIND_PDL, info.fileName, info.engineClass, info.collectionClass,
                                          info.moduleId, info.registryFlags, 0, info.autoInstall, 0, info.traceText};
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
    return qv::modules::WriteOwnRecord(ValuesOf(info), module, manager);
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

int PdlRunQVModuleCmd(const PDL_MODULE_INFO& info, HMODULE module, DWORD command, CApiModuleMgr* manager,
                      int argument, va_list args) {
  try {
    // The model-language test comes before the state report.
    if (command == MODULE_CMD_QUERY && manager != nullptr && !ModelHasLanguage(info, manager)) {
      return MODULE_RESULT_NOT_SUPPORTED;
    }
    return qv::modules::RunModuleCommand(
        ValuesOf(info), module, [&](CApiModuleMgr* m, int a) { return PdlInstallModule(info, module, m, a); }, command,
        manager, argument, args);
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}
