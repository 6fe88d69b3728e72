// Module records of the printer data and the output-language record lookup.
#include "CPrinterData.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "module_registry.h"
#include "modules/ModuleRegistry.h"

#include <cstdio>

bool CPrinterData::GetModuleRegistryEntry(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry) {
  if (pszValue == nullptr || pEntry == nullptr) return false;
  MODULE_REGISTRY_ENTRY entry{};
  // The rule the module manager reads by: a shorter record of the older layout is a member.
  if (!qv::modules::ReadModuleRecord(
          [this](const char* name, void* buffer, DWORD* pcb) { return GetPrinterRegData(name, buffer, pcb); },
          pszValue, &entry)) {
    return false;
  }
  *pEntry = entry;
  return true;
}

bool CPrinterData::SetModuleRegistryEntry(const char* pszValue, const MODULE_REGISTRY_ENTRY* pEntry) {
  if (pszValue == nullptr || pEntry == nullptr) return false;
  return SetPrinterRegData(pszValue, REG_BINARY, pEntry, sizeof(*pEntry));
}

DWORD CPrinterData::FindPdlRecordIndex(BYTE pdl) {
  qv::modules::ModuleRegistryLock registry;  // the whole list as one upgrade left it
  for (DWORD n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof(name), "PDL%u", n);
    MODULE_REGISTRY_ENTRY entry{};
    if (!GetModuleRegistryEntry(name, &entry)) return 0;
    if ((entry.dwFlags & MODULE_FLAG_LOAD) != 0 && (entry.dwFlags & 0xFF) == pdl) return n;
  }
}
