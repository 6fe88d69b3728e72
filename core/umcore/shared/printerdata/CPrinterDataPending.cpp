// Operations whose behaviour belongs to components not built yet (DEVMODE life cycle, setup
// block, model records, texts, profiles, paper geometry): they answer
// "nothing there" so that callers take their failure paths.
#include "CPrinterData.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "module_registry.h"
#include "modules/ModuleRegistry.h"

#include <cstdio>

// clang-format off
bool CPrinterData::SetProfileRegData(HKEY /*hHive*/, const char* /*pszProfile*/, const char* /*pszValue*/, DWORD /*dwType*/, const void* /*pData*/, DWORD /*cb*/, bool /*bCreate*/, bool /*bUnused*/) { return false; }
bool CPrinterData::GetProfileRegData(HKEY /*hHive*/, const char* /*pszProfile*/, const char* /*pszValue*/, DWORD /*dwType*/, void* /*pBuffer*/, DWORD* /*pcb*/, bool /*bUnused*/) { return false; }
bool CPrinterData::RemoveProfileRegData(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) { return false; }
bool CPrinterData::CopyRegToProfileData(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) { return false; }
bool CPrinterData::CopyProfileDataToReg(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) { return false; }
bool CPrinterData::CopyDevModeToProfileData(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bUnused*/) { return false; }
bool CPrinterData::CopyProfileDataToDevMode(HKEY /*hHive*/, const char* /*pszProfile*/, bool /*bPrefix*/) { return false; }
bool CPrinterData::ProfileSaveDefaultDevMode(DWORD /*mode*/) { return false; }
bool CPrinterData::GetProfileDevModeA(void* /*pBuffer*/) { return false; }
bool CPrinterData::GetProfileDevModeW(void* /*pBuffer*/) { return false; }
bool CPrinterData::SetProfileDevModeA(const DEVMODEA* /*pDevMode*/) { return false; }
bool CPrinterData::SetProfileDevModeW(const DEVMODEW* /*pDevMode*/) { return false; }
// clang-format on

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
  for (DWORD n = 1;; ++n) {
    char name[16];
    std::snprintf(name, sizeof(name), "PDL%u", n);
    MODULE_REGISTRY_ENTRY entry{};
    if (!GetModuleRegistryEntry(name, &entry)) return 0;
    if ((entry.dwFlags & MODULE_FLAG_LOAD) != 0 && (entry.dwFlags & 0xFF) == pdl) return n;
  }
}
