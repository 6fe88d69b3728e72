// The module entry of the output modules, written once: GetClass, InstallModule and
// RunQVModuleCmd with the values of one module. Each output module describes itself in a
// PDL_MODULE_INFO and expands QV_PDL_MODULE_EXPORTS(info) in one of its own sources, which
// defines its exports and its process attach.
#pragma once

#include <cstdarg>

#include "CApiModuleMgr.h"
#include "module_registry.h"
#include "platform/types.h"

struct PDL_MODULE_INFO {
  const char* fileName;         // the module's own file name, "QW5C31RT.dll"
  const char* engineClass;      // the print-time object (a CApiPDL)
  const char* collectionClass;  // the settings collection
  const char* dialogClass;      // the object made for "PDLDLG"
  const char* traceText;        // debug text of an exception in GetClass
  DWORD moduleId;
  BYTE languageCode;            // output-language code, the low byte of the record's flags
  DWORD registryFlags;          // MODULE_FLAG_* | languageCode
  bool checksModel;             // install needs plug-in support and the model's language list
  BYTE autoInstall;             // byte of the state report: installed by itself when found
  // Factories of the three classes; a null factory makes GetClass answer null for that class.
  void* (*newEngine)();
  void* (*newCollection)();
  void* (*newDialog)();
};

// GetClass: the interface version is checked first (the mismatch box, null), then the name is
// compared without regard to case with the engine, collection and dialog classes in that
// order. Exceptions are caught: the trace text goes to the debugger, the answer is null.
void* PdlGetClass(const PDL_MODULE_INFO& info, const char* className, int version);
// 0 written; 1 plug-ins not enabled; 9 the model lacks the module's language; 5 not written.
int PdlInstallModule(const PDL_MODULE_INFO& info, HMODULE module, CApiModuleMgr* manager, int argument);
// The commands 601 to 604; 10 for any other (605 included).
int PdlRunQVModuleCmd(const PDL_MODULE_INFO& info, HMODULE module, DWORD command, CApiModuleMgr* manager,
                      int argument, va_list args);
// The instance handle of the module whose code holds the address.
HMODULE PdlModuleOf(const void* address);

#define QV_PDL_MODULE_EXPORTS(info)                                                                \
  namespace {                                                                                      \
  HMODULE g_pdlModule = nullptr;                                                                   \
  [[gnu::constructor]] void PdlAttach() { g_pdlModule = PdlModuleOf(reinterpret_cast<const void*>(&PdlAttach)); } \
  }                                                                                                \
  extern "C" [[gnu::visibility("default")]] void* GetClass(const char* className, int version) { \
    return PdlGetClass(info, className, version);                                                  \
  }                                                                                                \
  extern "C" [[gnu::visibility("default")]] int InstallModule(CApiModuleMgr* manager, int argument) { \
    return PdlInstallModule(info, g_pdlModule, manager, argument);                                 \
  }                                                                                                \
  extern "C" [[gnu::visibility("default")]] int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, \
                                                               int argument, ...) {                \
    va_list args;                                                                                  \
    va_start(args, argument);                                                                      \
    const int result = PdlRunQVModuleCmd(info, g_pdlModule, command, manager, argument, args);     \
    va_end(args);                                                                                  \
    return result;                                                                                 \
  }
