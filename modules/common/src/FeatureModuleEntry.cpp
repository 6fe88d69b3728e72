/*
 * Gives feature modules a shared implementation of their entry points, driven by a
 * FEATURE_MODULE_VALUES table. FmGetClass creates objects by class name, and FmRunQVModuleCmd
 * passes commands on to the install, uninstall and query functions. Those find the module's place
 * by walking numbered registry records and comparing module ids. AttachModule stores the instance
 * and table that ModuleInstance and ModuleValues hand out, so it has to run before either is
 * useful. The class, install, uninstall and query functions catch exceptions and turn them into a
 * null pointer or a result code.
 */
#include "fm/FeatureModuleEntry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fm/CPlugInModuleV3.h"
#include "modules/ModuleEntry.h"
#include "modules/ModuleRegistry.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"

namespace qv::fm {

namespace {

constexpr char kFeatureSetAlias[] = "CApiCommonFeatureSet";
constexpr char kCollectionAlias[] = "CApiCtrlSetCollection";
constexpr char kDescriptionClass[] = "CApiPlugInModule";

HMODULE g_instance = nullptr;
const FEATURE_MODULE_VALUES* g_values = nullptr;

std::string RecordName(DWORD n) { return qv::modules::ModuleValueName(MODULE_KIND_FEATURESET, n); }

// The first "FeatureSet%d" from 2 that is missing or holds the module's own record.
DWORD InstallSlot(CApiModuleMgr* manager, DWORD moduleId) {
  // Reinstalling reuses the module's own record: if 2 belongs to another module and 3 to this one,
  // the answer is 3. If 3 is missing, it is also 3, and a new record is made there.
  for (DWORD n = FEATURE_MODULE_FIRST_INDEX;; ++n) {
    MODULE_REGISTRY_ENTRY entry{};
    if (!manager->GetModuleRegistryEntry(RecordName(n).c_str(), &entry) || entry.dwModuleId == moduleId) return n;
  }
}

// The number of the module's record before the first missing one, counted from first; 0 when none.
DWORD FindRecord(CApiModuleMgr* manager, DWORD moduleId, DWORD first, MODULE_REGISTRY_ENTRY* pEntry) {
  for (DWORD n = first;; ++n) {
    MODULE_REGISTRY_ENTRY entry{};
    // A gap ends the search, so a record beyond a missing number is not found. Zero can mean
    // "none" because the callers start at 1 or higher.
    if (!manager->GetModuleRegistryEntry(RecordName(n).c_str(), &entry)) return 0;
    if (entry.dwModuleId == moduleId) {
      if (pEntry != nullptr) *pEntry = entry;
      return n;
    }
  }
}

ULONGLONG OwnFileVersion(HMODULE instance, CApiModuleMgr* manager, std::u16string* pPath) {
  const std::u16string path = qv::modules::OwnModulePath(instance, manager);
  if (pPath != nullptr) *pPath = path;
  // An unknown path gives version 0 without asking the manager.
  return path.empty() ? 0 : manager->GetFileVersion(path.c_str());
}

// Accepts the general description name or one built from the module's name: a moduleName of "Abc"
// gives "CPlugInModuleV3(Abc)". A null name leaves the parentheses empty.
bool IsDescriptionName(const FEATURE_MODULE_VALUES& values, const char* className) {
  if (qv::modules::IsClassName(className, kDescriptionClass)) return true;
  const std::string full = std::string("CPlugInModuleV3(") + (values.moduleName ? values.moduleName : "") + ")";
  return qv::modules::IsClassName(className, full.c_str());
}

}  // namespace

// A null argument keeps the value already stored, so instance and table may be supplied in
// separate calls. Only the pointer to the table is kept; the table must outlive its users.
void AttachModule(HMODULE instance, const FEATURE_MODULE_VALUES* values) {
  if (instance != nullptr) g_instance = instance;
  if (values != nullptr) g_values = values;
}

HMODULE ModuleInstance() { return g_instance; }

const FEATURE_MODULE_VALUES* ModuleValues() { return g_values; }

void* FmGetClass(const FEATURE_MODULE_VALUES& values, HMODULE instance, const char* className, int version) {
  try {
    // The version is compared before the name, so a mismatch is reported even for a null or
    // unknown class.
    if (version != FEATURE_MODULE_VERSION) {
      qv::modules::ShowVersionMismatch(version);
      return nullptr;
    }
    if (className == nullptr) return nullptr;
    // A factory that fails (null) leaves the later names to compare, which cannot match.
    const bool aliases = !values.ownNamesOnly;
    if (qv::modules::IsClassName(className, values.engineClass) ||
        (aliases && qv::modules::IsClassName(className, kFeatureSetAlias))) {
      if (values.newFeatureSet != nullptr) {
        // Assigned to the interface type before becoming void*. The caller gets back a bare
        // address, which is valid only when read as this same type.
        if (CApiCommonFeatureSet* set = values.newFeatureSet(instance)) return set;
      }
    }
    if (qv::modules::IsClassName(className, values.uiClass) ||
        (aliases && qv::modules::IsClassName(className, kCollectionAlias))) {
      if (values.newCollection != nullptr) {
        if (CApiCtrlSetCollection* collection = values.newCollection(instance)) return collection;
      }
    }
    // Extra classes are tried in table order, and one whose factory returns null does not stop the
    // search.
    for (size_t i = 0; i < values.extraClassCount && values.extraClasses != nullptr; ++i) {
      const FEATURE_MODULE_CLASS& extra = values.extraClasses[i];
      if (extra.make != nullptr && qv::modules::IsClassName(className, extra.name)) {
        if (void* object = extra.make(instance)) return object;
      }
    }
    if (aliases && IsDescriptionName(values, className)) {
      // The cast picks the base class subobject before the pointer loses its type; with several
      // bases its address can differ from that of the whole object.
      return static_cast<CApiPlugInModule_110*>(new CPlugInModuleV3(
          instance, values.moduleName, values.nameTextId, values.descriptionTextId, values.pictureId));
    }
    return nullptr;
  } catch (...) {
    if (values.traceText != nullptr) OutputDebugStringA(values.traceText);
    return nullptr;
  }
}

int FmInstallModule(const FEATURE_MODULE_VALUES& values, HMODULE instance, CApiModuleMgr* manager) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    if (!manager->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
    // The slot is settled first, then the record is built with the file version the module has
    // now, so installing over an old record also refreshes its registered version.
    const DWORD n = InstallSlot(manager, values.moduleId);
    const MODULE_REGISTRY_ENTRY record =
        qv::modules::MakeModuleRecord(values.fileName, values.engineClass, values.fileName, values.uiClass,
                                      values.moduleId, values.registryFlags, values.blockId,
                                      OwnFileVersion(instance, manager, nullptr));
    return manager->SetModuleRegistryEntry(RecordName(n).c_str(), &record) ? MODULE_RESULT_OK
                                                                           : MODULE_RESULT_WRITE_FAILED;
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

int FmUninstallModule(const FEATURE_MODULE_VALUES& values, CApiModuleMgr* manager) {
  try {
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    // From record 1: the walk stops at the first missing record, so a printer without the main
    // set's record has nothing to remove.
    const DWORD n = FindRecord(manager, values.moduleId, 1, nullptr);
    // Nothing is removed or cleared unless the module's record was found.
    if (n == 0) return MODULE_RESULT_NOT_FOUND;
    manager->RemoveModuleRegistryEntry(MODULE_KIND_FEATURESET, n);
    // The module's list goes with it; the store falls back to its defaults on an empty value.
    if (values.clearedValue != nullptr) manager->SetPrinterDataValue(values.clearedValue, REG_BINARY, "", 0);
    return MODULE_RESULT_OK;
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

int FmQueryModuleState(const FEATURE_MODULE_VALUES& values, HMODULE instance, CApiModuleMgr* manager,
                       MODULE_STATE_INFO* pInfo) {
  try {
    if (pInfo == nullptr) return MODULE_RESULT_INVALID;
    if (manager == nullptr) return MODULE_RESULT_INVALID;
    // Starts from "not installed", and this stands unless a record is found below. A missing
    // record is therefore a successful query, not an error.
    pInfo->dwState = MODULE_STATE_NOT_INSTALLED;
    pInfo->bStandard = values.standard;
    std::u16string path;
    pInfo->qwFileVersion = OwnFileVersion(instance, manager, &path);
    std::memset(pInfo->szPath, 0, sizeof pInfo->szPath);
    // copy() adds no terminator; the zeroed buffer provides it, and the limit of 259 characters
    // cuts longer paths.
    path.copy(pInfo->szPath, std::min<size_t>(path.size(), 259));
    pInfo->qwRegisteredVersion = 0;
    MODULE_REGISTRY_ENTRY entry{};
    // Unlike uninstalling, this search begins at the first feature module number, so a missing
    // record 1 does not affect the reported state.
    if (FindRecord(manager, values.moduleId, FEATURE_MODULE_FIRST_INDEX, &entry) != 0) {
      // A record alone means installed; its load flag decides between enabled and disabled.
      pInfo->dwState = (entry.dwFlags & MODULE_FLAG_LOAD) ? MODULE_STATE_ENABLED : MODULE_STATE_DISABLED;
      pInfo->qwRegisteredVersion = entry.qwFileVersion;
    }
    return MODULE_RESULT_OK;
  } catch (...) {
    return MODULE_RESULT_INVALID;
  }
}

// The type of the variable argument depends on the command. Only the query and data size commands
// read one, and each expects a single pointer.
int FmRunQVModuleCmd(const FEATURE_MODULE_VALUES& values, HMODULE instance, DWORD command, CApiModuleMgr* manager,
                     int /*argument*/, va_list args) {
  switch (command) {
    case MODULE_CMD_INSTALL:
      return FmInstallModule(values, instance, manager);
    case MODULE_CMD_UNINSTALL:
      return FmUninstallModule(values, manager);
    case MODULE_CMD_QUERY:
      return FmQueryModuleState(values, instance, manager, static_cast<MODULE_STATE_INFO*>(va_arg(args, void*)));
    case MODULE_CMD_GET_DATA_SIZE: {
      // A module without a data size answers as if the command did not exist, and leaves the
      // argument unread.
      if (values.dataSize == 0) return MODULE_RESULT_UNKNOWN_COMMAND;
      auto* output = static_cast<DWORD*>(va_arg(args, void*));
      if (output != nullptr) *output = values.dataSize;
      return MODULE_RESULT_OK;
    }
    default:
      return MODULE_RESULT_UNKNOWN_COMMAND;
  }
}

}  // namespace qv::fm
