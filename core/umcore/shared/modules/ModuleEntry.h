// The part of the module protocol that every module library answers the same way: finding,
// writing and removing its own "FeatureSet%d" / "PDL%d" / "Render%d" record, the state report
// of command 604, its own path and file version, the class-name test of GetClass and the box
// a wrong interface version shows. Each module adds its own record and rules around these.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

#include "CApiModuleMgr.h"
#include "module_registry.h"
#include "platform/types.h"

namespace qv::modules {

// The library that holds the given address (a module's own code): its instance handle.
HMODULE ModuleOfAddress(const void* address);

// The module's own full path (at most 259 characters), read as ANSI and widened through the
// manager on Windows 9x, else read wide. Empty without a manager or a module.
std::u16string OwnModulePath(HMODULE module, CApiModuleMgr* manager);

// GetClass's name test: equal without regard to case (ASCII letters).
bool IsClassName(const char* name, const char* className);

// The box of GetClass for an interface version other than MODULE_INTERFACE_VERSION:
// "Driver Version:\t%.2f\nModule Version:\t%.2f" with version / 100 and 0.14, caption
// "Driver version mismatch!", error icon, no owner.
void ShowVersionMismatch(int version);

// The record number a module installs into: the first n (from 1) whose record "kind%d" cannot
// be read or already holds moduleId.
DWORD FindInstallSlot(CApiModuleMgr* manager, const char* kind, DWORD moduleId);

// The number of the first record of moduleId before the first missing record, 0 when none;
// the record itself into pEntry when given.
DWORD FindModuleRecord(CApiModuleMgr* manager, const char* kind, DWORD moduleId,
                       MODULE_REGISTRY_ENTRY* pEntry = nullptr);

// A zeroed record filled with the module's values; names are cut to their 31 characters.
MODULE_REGISTRY_ENTRY MakeModuleRecord(const char* file, const char* engineClass, const char* uiFile,
                                       const char* uiClass, DWORD moduleId, DWORD flags,
                                       WORD blockId, ULONGLONG fileVersion);

// Writes the record into its install slot: MODULE_RESULT_OK, or MODULE_RESULT_WRITE_FAILED.
int WriteModuleRecord(CApiModuleMgr* manager, const char* kind, const MODULE_REGISTRY_ENTRY& record);

// Removes the module's record and closes the gap: MODULE_RESULT_OK, or MODULE_RESULT_NOT_FOUND
// when no record of it comes before the first missing one.
int RemoveModuleRecord(CApiModuleMgr* manager, const char* kind, DWORD moduleId);

// Command 604: the module's path, the auto-install byte, its file version, its state
// (enabled, disabled or not installed) and the version stored in its record.
// MODULE_RESULT_INVALID when pInfo is null, else MODULE_RESULT_OK.
int QueryModuleRecord(CApiModuleMgr* manager, const char* kind, DWORD moduleId, HMODULE module,
                      BYTE autoInstall, MODULE_STATE_INFO* pInfo);

// What a module with one record of its own (a feature set, the render module) says of itself.
struct MODULE_ENTRY_VALUES {
  const char* kind;  // MODULE_KIND_*
  const char* file;  // its file name in the record
  const char* engineClass;
  const char* uiClass;
  DWORD moduleId;
  DWORD flags;
  WORD blockId;
  BYTE autoInstall;      // byte of the state report
  DWORD dataSize;        // the answer to command 605; 0: the module does not know the command
  const char* traceText;  // debug text of an exception in GetClass
};

// GetClass of such a module: the version test (the mismatch box, null), then its engine class
// by name without regard to case. Exceptions give the trace text and null.
void* GetModuleClass(const MODULE_ENTRY_VALUES& values, const char* className, int version, void* (*make)());
// The module's record written into its slot: 0, or 5 when not written.
int WriteOwnRecord(const MODULE_ENTRY_VALUES& values, HMODULE module, CApiModuleMgr* manager);
// InstallModule of such a module: plug-in support needed (1), then WriteOwnRecord.
int InstallOwnRecord(const MODULE_ENTRY_VALUES& values, HMODULE module, CApiModuleMgr* manager);
// RunQVModuleCmd of such a module; install is its own InstallModule, args what follows the
// argument (the output pointer of commands 604 and 605).
int RunModuleCommand(const MODULE_ENTRY_VALUES& values, HMODULE module,
                     const std::function<int(CApiModuleMgr*, int)>& install, DWORD command, CApiModuleMgr* manager,
                     int argument, va_list args);

}  // namespace qv::modules
