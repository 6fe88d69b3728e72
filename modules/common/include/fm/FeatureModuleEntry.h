// The entry of a feature module (security watermark, watermark, profiles, poster,
// prologue/epilogue): GetClass, InstallModule, RunQVModuleCmd and DllMain, written once.
//
// A module describes itself in one FEATURE_MODULE_VALUES and expands
// QV_FEATURE_MODULE_EXPORTS(values) in one of its own sources; that defines its exports and its
// process attach, which keeps the module's instance handle. Everything else here runs with the
// values it is given, so tests call it without loading a library.
#pragma once

#include <cstdarg>
#include <string>

#include "CApiCtrlSetCollection.h"
#include "CApiFeatureSet.h"
#include "CApiModuleMgr.h"
#include "module_registry.h"
#include "platform/loader.h"
#include "platform/types.h"

namespace qv::fm {

struct MODULE_TEXT_TABLES;

// A further class a module's GetClass answers by name (compared without regard to case).
struct FEATURE_MODULE_CLASS {
  const char* name;
  void* (*make)(HMODULE instance);  // the object as the caller takes it; null: out of memory
};

// What a feature module is: the values of its registry record, of its commands and of its
// description object, and the factories of its two objects.
struct FEATURE_MODULE_VALUES {
  const char* fileName;      // engine and user-interface file of the record, "QWSW31RT.dll"
  const char* engineClass;   // print-time feature set, "CSecurityWmark"
  const char* uiClass;       // property-sheet collection, "CControlSetSecurityWmark"
  const char* moduleName;    // of the description object, "SecurityWmark"
  DWORD moduleId;            // MODULE_ID_*
  WORD blockId;              // its private section id
  DWORD dataSize;            // the answer to command 605, the 16-byte section header included;
                             // 0: the module answers 605 with 10
  DWORD registryFlags;       // dwFlags of the record: MODULE_FLAG_LOAD, MODULE_FLAG_REQUIRED
  BYTE standard;             // standard-module byte of the state report (1: part of the driver)
  DWORD nameTextId;          // texts of the resource library for the list of plug-ins
  DWORD descriptionTextId;
  WORD pictureId;            // bitmap (and PNG) resource of the description object
  const char* clearedValue;  // printer-data value emptied on uninstall; null: none
  const char* traceText;     // debug output of an exception in GetClass
  const MODULE_TEXT_TABLES* textTables;  // the module's own text tables; null: it has none
  // Factories; null answers null for that class. They may throw.
  CApiCommonFeatureSet* (*newFeatureSet)(HMODULE instance);
  CApiCtrlSetCollection* (*newCollection)(HMODULE instance);
  // Further classes, tried after the collection's names and before the description object's.
  const FEATURE_MODULE_CLASS* extraClasses = nullptr;
  size_t extraClassCount = 0;
  // True: GetClass answers only the module's own class names, neither the interface names
  // "CApiCommonFeatureSet" and "CApiCtrlSetCollection" nor a description object.
  bool ownNamesOnly = false;
};

// Feature modules install into "FeatureSet%d" from this index on; record 1 is the main set.
inline constexpr DWORD FEATURE_MODULE_FIRST_INDEX = 2;
// The interface version a feature module is built for, as GetClass reports it (0.14).
inline constexpr int FEATURE_MODULE_VERSION = MODULE_INTERFACE_VERSION;

// The module's process attach: its instance handle and its values, kept for the module's
// lifetime (one module per library, so one of each).
void AttachModule(HMODULE instance, const FEATURE_MODULE_VALUES* values);
HMODULE ModuleInstance();
// The values given at attach; null before.
const FEATURE_MODULE_VALUES* ModuleValues();

// GetClass: another interface version shows the box every module shows for it ("Driver
// version mismatch!", qv::modules::ShowVersionMismatch), whoever asked, and answers null.
// Then the names, compared without
// regard to case: the engine class or "CApiCommonFeatureSet", the user-interface class or
// "CApiCtrlSetCollection", the extra classes, "CApiPlugInModule" or "CPlugInModuleV3(<module
// name>)" (not with ownNamesOnly). Exceptions write the trace text and answer null. The caller
// owns the object.
void* FmGetClass(const FEATURE_MODULE_VALUES& values, HMODULE instance, const char* className, int version);

// 0 written; 1 the printer does not allow plug-ins (nothing written); 5 the write failed.
// The record goes into the first "FeatureSet%d" from 2 that is missing or already the module's.
int FmInstallModule(const FEATURE_MODULE_VALUES& values, HMODULE instance, CApiModuleMgr* manager);
// 0 removed (the later records move down; the cleared value is emptied); 11 not registered
// (no record of the module from 1 up to the first missing one).
int FmUninstallModule(const FEATURE_MODULE_VALUES& values, CApiModuleMgr* manager);
// Command 604 into the caller's record: 0, or 0xFFFF without one.
int FmQueryModuleState(const FEATURE_MODULE_VALUES& values, HMODULE instance, CApiModuleMgr* manager,
                       MODULE_STATE_INFO* pInfo);
// RunQVModuleCmd: 601 install, 602 uninstall, 604 query (first variable argument the record),
// 605 the data size (first variable argument a DWORD out-pointer, may be null; answers 0; 10
// for a module without a data size), 603 and any other command 10. Without a manager 601, 602 and 604 answer 0xFFFF.
int FmRunQVModuleCmd(const FEATURE_MODULE_VALUES& values, HMODULE instance, DWORD command,
                     CApiModuleMgr* manager, int argument, va_list args);

}  // namespace qv::fm

#define QV_FM_EXPORT extern "C" [[gnu::visibility("default")]]

// The exports of a feature module over its values (a namespace-scope object of static storage).
#define QV_FEATURE_MODULE_EXPORTS(values)                                                         \
  namespace {                                                                                      \
  [[gnu::constructor]] void QvFeatureModuleAttach() {                                              \
    HMODULE self = nullptr;                                                                        \
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, \
                       reinterpret_cast<LPCWSTR>(&QvFeatureModuleAttach), &self);                  \
    ::qv::fm::AttachModule(self, &(values));                                                       \
  }                                                                                                \
  }                                                                                                \
  QV_FM_EXPORT BOOL DllMain(HMODULE instance, DWORD reason, LPVOID) {                              \
    if (reason == 1 /* DLL_PROCESS_ATTACH */) ::qv::fm::AttachModule(instance, &(values));         \
    return TRUE;                                                                                   \
  }                                                                                                \
  QV_FM_EXPORT void* GetClass(const char* className, int version) {                                \
    return ::qv::fm::FmGetClass(values, ::qv::fm::ModuleInstance(), className, version);           \
  }                                                                                                \
  QV_FM_EXPORT int InstallModule(CApiModuleMgr* manager, int /*argument*/) {                       \
    return ::qv::fm::FmInstallModule(values, ::qv::fm::ModuleInstance(), manager);                 \
  }                                                                                                \
  QV_FM_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int argument, ...) {      \
    va_list args;                                                                                  \
    va_start(args, argument);                                                                      \
    const int result = ::qv::fm::FmRunQVModuleCmd(values, ::qv::fm::ModuleInstance(), command,     \
                                                  manager, argument, args);                        \
    va_end(args);                                                                                  \
    return result;                                                                                 \
  }
