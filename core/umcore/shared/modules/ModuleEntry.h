// The part of the module protocol that every module library answers the same way: finding,
// writing and removing its own "FeatureSet%d" / "PDL%d" / "Render%d" record, the state report
// of command 604, its own path and file version, the class-name test of GetClass and the box
// a wrong interface version shows. Each module adds its own record and rules around these.
#pragma once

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

}  // namespace qv::modules
