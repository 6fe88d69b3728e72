// The module protocol of QWFS31RT: GetClass hands out the main feature set, its tab collection
// and the About box; RunAbout opens the About box for a sheet; InstallModule and
// RunQVModuleCmd register, unregister and describe the module in a printer's module registry.
#include <cstdarg>
#include <string>

#include "CAboutDlg.h"
#include "CApiModuleMgr.h"
#include "MainControlSets.h"
#include "MainFeatureSet.h"
#include "PanelBinding.h"
#include "module_registry.h"
#include "modules/ModuleEntry.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "private_section.h"

#define QV_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

constexpr qv::modules::MODULE_ENTRY_VALUES kValues{
    MODULE_KIND_FEATURESET, "QWFs31RT.dll", "CMainFeatureSet", "CMainControlSets", MODULE_ID_MAIN,
    MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED, PRIVATE_DATA_ID_MAIN, 1, PRIVATE_DATA_SIZE_MAIN,
    "FsMain.dll Caught any exception!"};

HMODULE g_instance = nullptr;

// The process attach of the module: its own instance handle.
[[gnu::constructor]] void Attach() { g_instance = qv::modules::ModuleOfAddress(reinterpret_cast<const void*>(&Attach)); }

void* NewMainFeatureSet() { return static_cast<CApiFeatureSet*>(new CMainFeatureSet()); }
void* NewMainControlSets() { return static_cast<CApiCtrlSetCollection*>(new qv::fsmain::CMainControlSets(g_instance)); }
void* NewAboutDlg() { return new CAboutDlg(); }

// Where the driver was installed for: the printer's name, narrowed by its low bytes.
void WriteInstallPath(CApiModuleMgr* manager) {
  const WCHAR* printer = manager->GetPrinterName();
  std::string name;
  for (const WCHAR* c = printer; c != nullptr && *c != 0; ++c) name.push_back(static_cast<char>(*c & 0xFF));
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "Install Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.data()),
                 static_cast<DWORD>(name.size()));
  RegCloseKey(key);
}

}  // namespace

QV_EXPORT void* GetClass(const char* className, int version) {
  if (className != nullptr && qv::modules::IsClassName(className, "CAboutDlg")) {
    qv::modules::MODULE_ENTRY_VALUES about = kValues;
    about.engineClass = "CAboutDlg";
    return qv::modules::GetModuleClass(about, className, version, &NewAboutDlg);
  }
  if (className != nullptr && qv::modules::IsClassName(className, kValues.uiClass)) {
    qv::modules::MODULE_ENTRY_VALUES collection = kValues;
    collection.engineClass = kValues.uiClass;
    return qv::modules::GetModuleClass(collection, className, version, &NewMainControlSets);
  }
  return qv::modules::GetModuleClass(kValues, className, version, &NewMainFeatureSet);
}

// The sheet's panel button: the sheet window first; the settings and the collection are the
// host's, and the panel keeps the ones of the page that made it.
QV_EXPORT int SwitchPanel(HWND window, void* /*privateSettings*/, CApiCtrlSetCollection* /*collection*/, int /*reserved*/) {
  try {
    return fsmain::SwitchSidePanel(window);
  } catch (...) {
    return 0;
  }
}

// The About box of a sheet: opened with the owner, the private settings block and the page's
// collection, and gone once it closed. Always 0.
QV_EXPORT int RunAbout(HWND hOwner, void* pPrivate, CApiCtrlSetCollection* pCollection, HMODULE /*module*/) {
  try {
    CAboutDlg about;
    about.RunAboutDialog(hOwner, static_cast<MAIN_PRIVATE_DATA*>(pPrivate), pCollection);
  } catch (...) {
    OutputDebugStringA(kValues.traceText);
  }
  return 0;
}

QV_EXPORT int InstallModule(CApiModuleMgr* manager, int /*argument*/) {
  const int result = qv::modules::InstallOwnRecord(kValues, g_instance, manager);
  if (result == MODULE_RESULT_OK) {
    try {
      WriteInstallPath(manager);
    } catch (...) {
    }
  }
  return result;
}

QV_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int argument, ...) {
  va_list args;
  va_start(args, argument);
  const int result = qv::modules::RunModuleCommand(kValues, g_instance, &InstallModule, command, manager, argument, args);
  va_end(args);
  return result;
}
