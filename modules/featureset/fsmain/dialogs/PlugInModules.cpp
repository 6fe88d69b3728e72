#include "PlugInModules.h"

#include "modules/CModuleMgr.h"

namespace fsmain {
namespace {

class ModuleHost : public PlugInModules {
 public:
  explicit ModuleHost(const WCHAR* printer) : manager_(printer) {}
  bool ListModuleEntries(MODULE_LIST_ITEM* pItems, DWORD* pCount) override {
    return manager_.ListModuleEntries(pItems, pCount);
  }
  int QueryModuleState(const WCHAR* pszPath, MODULE_STATE_INFO* pInfo) override {
    return manager_.QueryModuleState(pszPath, pInfo);
  }
  bool QueryModuleInfo(const WCHAR* pszPath, DWORD* pcbSize) override {
    return manager_.QueryModuleInfo(pszPath, pcbSize);
  }
  ULONGLONG GetFileVersion(const WCHAR* pszPath) override { return manager_.GetFileVersion(pszPath); }
  int AddModule(const WCHAR* pszPath) override { return manager_.AddModule(pszPath, 0); }
  int RemoveModule(const WCHAR* pszPath) override { return manager_.RemoveModule(pszPath, 0); }
  int SetModuleState(const WCHAR* pszFile, DWORD state) override { return manager_.SetModuleState(pszFile, 0, state); }
  bool IsEntryEnabled(const char* pszKind, DWORD index) override { return manager_.IsEntryEnabled(pszKind, index); }

 private:
  CModuleMgr manager_;
};

std::unique_ptr<PlugInModules> OpenModuleHost(const WCHAR* printer) { return std::make_unique<ModuleHost>(printer); }

PlugInModulesFactory g_factory = &OpenModuleHost;

}  // namespace

std::unique_ptr<PlugInModules> OpenPlugInModules(const WCHAR* pszPrinter) { return g_factory(pszPrinter); }

void SetPlugInModulesFactory(PlugInModulesFactory factory) { g_factory = factory != nullptr ? factory : &OpenModuleHost; }

}  // namespace fsmain
