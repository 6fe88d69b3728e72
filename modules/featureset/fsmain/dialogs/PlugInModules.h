// The module host as the plug-in dialog uses it: one printer's module records and the modules'
// own answers. The dialog makes one per task through OpenPlugInModules, which tests replace
// with a fake.
#pragma once

#include <memory>

#include "module_registry.h"
#include "platform/types.h"

namespace fsmain {

class PlugInModules {
 public:
  virtual ~PlugInModules() = default;
  // As CModuleMgr: with a null buffer or a count too small, false and the number of records.
  virtual bool ListModuleEntries(MODULE_LIST_ITEM* pItems, DWORD* pCount) = 0;
  virtual int QueryModuleState(const WCHAR* pszPath, MODULE_STATE_INFO* pInfo) = 0;
  virtual bool QueryModuleInfo(const WCHAR* pszPath, DWORD* pcbSize) = 0;
  virtual ULONGLONG GetFileVersion(const WCHAR* pszPath) = 0;
  virtual int AddModule(const WCHAR* pszPath) = 0;
  virtual int RemoveModule(const WCHAR* pszPath) = 0;
  virtual int SetModuleState(const WCHAR* pszFile, DWORD state) = 0;
  virtual bool IsEntryEnabled(const char* pszKind, DWORD index) = 0;
};

using PlugInModulesFactory = std::unique_ptr<PlugInModules> (*)(const WCHAR* pszPrinter);

// The printer's module host (CModuleMgr), or what the factory set last makes; null restores
// the module host.
std::unique_ptr<PlugInModules> OpenPlugInModules(const WCHAR* pszPrinter);
void SetPlugInModulesFactory(PlugInModulesFactory factory);

}  // namespace fsmain
