// The module protocol of the render module QWRG31RT: GetClass hands out the print-time render
// object, InstallModule and RunQVModuleCmd register, unregister and describe the module in a
// printer's module registry ("Render%d"); the sheets get the render tab's collection from it.
#include <cstdarg>

#include "CApiModuleMgr.h"
#include "CRenderControlSets.h"
#include "CRenderGdi2.h"
#include "module_registry.h"
#include "modules/ModuleEntry.h"
#include "platform/sysinfo.h"
#include "private_section.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

// The render tab (CRenderControlSets) joins with the property sheets. Command 605 is not one
// of the render module's: its answer is 10.
constexpr qv::modules::MODULE_ENTRY_VALUES kValues{
    MODULE_KIND_RENDER, "QWRG31RT.dll", "CRenderGdi2", "CRenderControlSets", MODULE_ID_RENDER_GDI,
    MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED, PRIVATE_DATA_ID_RENDER, 1, 0, "DoveVur2.dll Caught any exception!"};

HMODULE g_instance = nullptr;

// The process attach of the module: its own instance handle.
[[gnu::constructor]] void Attach() { g_instance = qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&Attach)); }

void* NewRenderObject() { return static_cast<CApiRender*>(new CRenderGdi2()); }

}  // namespace

QV_EXPORT void* GetClass(const char* className, int version) {
  try {
    if (version == MODULE_INTERFACE_VERSION && qv::modules::IsClassName(className, kValues.uiClass))
      return static_cast<CApiCtrlSetCollection*>(new CRenderControlSets(g_instance));
  } catch (...) {
    OutputDebugStringA(kValues.traceText);
    return nullptr;
  }
  return qv::modules::GetModuleClass(kValues, className, version, &NewRenderObject);
}

QV_EXPORT int InstallModule(CApiModuleMgr* manager, int /*argument*/) {
  return qv::modules::InstallOwnRecord(kValues, g_instance, manager);
}

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int argument, ...) {
  va_list args;
  va_start(args, argument);
  const int result = qv::modules::RunModuleCommand(kValues, g_instance, &InstallModule, command, manager, argument, args);
  va_end(args);
  return result;
}
