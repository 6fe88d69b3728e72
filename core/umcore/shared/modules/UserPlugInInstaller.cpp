#include "UserPlugInInstaller.h"

#include <cstring>
#include <string>

#include "ModuleRegistry.h"
#include "platform/loader.h"
#include "platform/msgbox.h"
#include "private_section.h"

namespace {

constexpr DWORD kMaxListIndex = 4096;

std::u16string PlugInPath(HMODULE module) {
  WCHAR path[260] = {};
  GetModuleFileNameW(module, path, 260);
  return path;
}

void FillState(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info, const std::u16string& path,
               MODULE_STATE_INFO* out) {
  out->dwState = MODULE_STATE_NOT_INSTALLED;
  out->bStandard = 0;
  std::memset(out->szPath, 0, sizeof out->szPath);
  path.copy(out->szPath, std::min<std::size_t>(path.size(), 259));
  out->qwFileVersion = mgr->GetFileVersion(path.c_str());
  out->qwRegisteredVersion = 0;
  MODULE_REGISTRY_ENTRY entry{};
  for (DWORD i = 2; i < kMaxListIndex; ++i) {
    if (!mgr->GetModuleRegistryEntry(qv::modules::ModuleValueName(MODULE_KIND_FEATURESET, i).c_str(), &entry)) {
      break;
    }
    if (entry.dwModuleId == info->dwModuleId) {
      out->dwState = (entry.dwFlags & MODULE_FLAG_LOAD) != 0 ? MODULE_STATE_ENABLED : MODULE_STATE_DISABLED;
      out->qwRegisteredVersion = entry.qwFileVersion;
      break;
    }
  }
}

}  // namespace

int CUserPlugInInstaller::RunCommand(DWORD command, CApiModuleMgr* pManager,
                                     const USER_PLUGIN_INFO* pInfo, HMODULE hPlugIn, int argument, ...) {
  if (pManager == nullptr || pInfo == nullptr) return MODULE_RESULT_INVALID;
  using PFN_Level = int (*)();
  auto level = reinterpret_cast<PFN_Level>(GetProcAddress(hPlugIn, "GetQvpSDKVersion"));
  if (level == nullptr || level() > PLUGIN_KIT_LEVEL_MAX) return MODULE_RESULT_NOT_MODULE;
  switch (command) {
    case MODULE_CMD_INSTALL:
      return Register(pManager, pInfo, hPlugIn);
    case MODULE_CMD_UNINSTALL:
      return Unregister(pManager, pInfo);
    case MODULE_CMD_QUERY: {
      va_list args;
      va_start(args, argument);
      auto* out = va_arg(args, MODULE_STATE_INFO*);
      va_end(args);
      return Query(pManager, pInfo, hPlugIn, out);
    }
    default:
      return MODULE_RESULT_UNKNOWN_COMMAND;
  }
}

int CUserPlugInInstaller::Register(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info,
                                   HMODULE module) {
  if (!mgr->IsPlugInSupported()) return MODULE_RESULT_NOT_ENABLED;
  std::string name;
  MODULE_REGISTRY_ENTRY entry{};
  for (DWORD i = 2; i < kMaxListIndex; ++i) {
    name = qv::modules::ModuleValueName(MODULE_KIND_FEATURESET, i);
    if (!mgr->GetModuleRegistryEntry(name.c_str(), &entry) || entry.dwModuleId == info->dwModuleId) break;
  }
  std::u16string path = PlugInPath(module);
  std::u16string wideTitle = path.substr(path.rfind(u'\\') == std::u16string::npos ? 0 : path.rfind(u'\\') + 1);
  std::string title;
  for (char16_t c : wideTitle) title += static_cast<char>(c & 0xFF);
  if (title.size() >= 32) {
    MessageBoxA(nullptr, "Too long file name. It should be shorter than 32 bytes.", "PlugIn Manager", MB_OK);
    return MODULE_RESULT_WRITE_FAILED;
  }
  MODULE_REGISTRY_ENTRY record{};
  record.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
  std::memcpy(record.szEngineFile, title.c_str(), title.size() + 1);
  std::memcpy(record.szUIFile, title.c_str(), title.size() + 1);
  std::memcpy(record.szEngineClass, PLUGIN_ENGINE_CLASS, sizeof PLUGIN_ENGINE_CLASS);
  std::memcpy(record.szUIClass, PLUGIN_UI_CLASS, sizeof PLUGIN_UI_CLASS);
  record.dwModuleId = info->dwModuleId;
  record.dwFlags = MODULE_FLAG_LOAD;
  record.qwFileVersion = mgr->GetFileVersion(path.c_str());
  record.wBlockId = PRIVATE_DATA_ID_USERPLUGIN;
  record.wBlockSubId = info->wSubId;
  return mgr->SetModuleRegistryEntry(name.c_str(), &record) ? MODULE_RESULT_OK : MODULE_RESULT_WRITE_FAILED;
}

int CUserPlugInInstaller::Unregister(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info) {
  MODULE_REGISTRY_ENTRY entry{};
  for (DWORD i = 1; i < kMaxListIndex; ++i) {
    if (!mgr->GetModuleRegistryEntry(qv::modules::ModuleValueName(MODULE_KIND_FEATURESET, i).c_str(), &entry)) {
      break;
    }
    if (entry.dwModuleId == info->dwModuleId) {
      mgr->RemoveModuleRegistryEntry(MODULE_KIND_FEATURESET, i);
      return MODULE_RESULT_OK;
    }
  }
  return MODULE_RESULT_NOT_FOUND;
}

int CUserPlugInInstaller::Query(CApiModuleMgr* mgr, const USER_PLUGIN_INFO* info, HMODULE module,
                                MODULE_STATE_INFO* out) {
  if (out == nullptr) return MODULE_RESULT_INVALID;
  FillState(mgr, info, PlugInPath(module), out);
  return MODULE_RESULT_OK;
}
