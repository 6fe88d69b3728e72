// QWPF31RT: the profiles module's entry. The framework answers the module protocol; this
// module adds its profile stores to GetClass, answers no data size, and exports the profile
// functions the printer-interface library and the Quick Print tab bind by name.
#include <cstdarg>
#include <cstring>

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CControlSetProfil.h"
#include "CProfil.h"
#include "JWPROFQVP.h"
#include "ProfileRestore.h"
#include "fm/FeatureModuleEntry.h"
#include "main_private_data.h"
#include "modules/ModuleEntry.h"
#include "modules/ModuleRegistry.h"
#include "platform/loader.h"
#include "platform/sysinfo.h"

namespace {

constexpr DWORD kModuleIdProfil = 1232;

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new CProfil(); }
CApiCtrlSetCollection* NewCollection(HMODULE instance) { return new CControlSetProfil(instance); }

constexpr qv::fm::FEATURE_MODULE_VALUES kValues{"QWPF31RT.dll",
                                                "CProfil",
                                                "CControlSetProfil",
                                                "Profil",
                                                kModuleIdProfil,
                                                PRIVATE_DATA_ID_PROFIL,
                                                0,
                                                MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED,
                                                1,
                                                0,
                                                0,
                                                0,
                                                nullptr,
                                                "JwProfil.dll Caught any exception!",
                                                nullptr,
                                                &NewFeatureSet,
                                                &NewCollection};

[[gnu::constructor]] void AttachProfil() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&AttachProfil), &self);
  qv::fm::AttachModule(self, &kValues);
}

}  // namespace

void CProfil::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  m_list.reset();
  if (pJob == nullptr) return;
  CApiPrinterData* pd = pJob->GetPrinterData();
  if (pd == nullptr) return;
  m_list = std::make_unique<CProfilLinkFromToReg>(pd->GetMainPrivateData(), pd->GetDevModeW(), pd, nullptr, 0);
}

QV_FM_EXPORT BOOL DllMain(HMODULE instance, DWORD reason, LPVOID) {
  if (reason == 1 /* DLL_PROCESS_ATTACH */) qv::fm::AttachModule(instance, &kValues);
  return TRUE;
}

QV_FM_EXPORT void* GetClass(const char* className, int version) {
  try {
    if (version == qv::fm::FEATURE_MODULE_VERSION && className != nullptr) {
      if (qv::modules::IsClassName(className, "CProfilLinkFromToReg")) {
        return static_cast<CApiProfilLinkFromToReg*>(new CProfilLinkFromToReg());
      }
      if (qv::modules::IsClassName(className, "JWPROFQVP")) return static_cast<CApiJWPROFQVP*>(new JWPROFQVP());
    }
    return qv::fm::FmGetClass(kValues, qv::fm::ModuleInstance(), className, version);
  } catch (...) {
    OutputDebugStringA(kValues.traceText);
    return nullptr;
  }
}

QV_FM_EXPORT int InstallModule(CApiModuleMgr* manager, int /*argument*/) {
  return qv::fm::FmInstallModule(kValues, qv::fm::ModuleInstance(), manager);
}

// The module keeps no private section of its own at print time, so it answers no data size.
QV_FM_EXPORT int RunQVModuleCmd(DWORD command, CApiModuleMgr* manager, int argument, ...) {
  if (command != 601 && command != 602 && command != 604) return MODULE_RESULT_UNKNOWN_COMMAND;
  va_list args;
  va_start(args, argument);
  const int result = qv::fm::FmRunQVModuleCmd(kValues, qv::fm::ModuleInstance(), command, manager, argument, args);
  va_end(args);
  return result;
}

// The profile manager dialog belongs to the Profile page, which this module does not carry
// yet: nothing is shown and nothing changes.
QV_FM_EXPORT int RunProfile(HWND /*owner*/, CApiCtrlSetCollection* /*collection*/, HMODULE /*instance*/) { return 0; }

// As RunProfile: without the Edit Profile dialog, nothing was saved.
QV_FM_EXPORT int EditProfileDialog(HWND /*owner*/, CApiCtrlSetCollection* /*collection*/,
                                   CApiProfilLinkFromToReg* /*list*/, const char* /*profile*/, char* pszOut,
                                   DWORD cbOut) {
  if (pszOut != nullptr && cbOut != 0) pszOut[0] = 0;
  return 0;
}

QV_FM_EXPORT int RestoreDevModeFromProfile(CApiCtrlSetCollection* collection, HKEY /*hive*/, const char* profile) {
  try {
    CApiPrinterData* pd = collection != nullptr ? collection->GetPrinterData() : nullptr;
    if (pd == nullptr) return 0;
    const MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
    qv::profile::RestoreProfileDevMode(*pd, profile, main != nullptr ? main->lockOpened : 0);
  } catch (...) {
  }
  return 0;
}

QV_FM_EXPORT int RestoreProfilePrinterReg(CApiCtrlSetCollection* collection, HKEY /*hive*/, const char* profile) {
  try {
    CApiPrinterData* pd = collection != nullptr ? collection->GetPrinterData() : nullptr;
    if (pd != nullptr) qv::profile::RestoreProfileValues(*pd, profile);
  } catch (...) {
  }
  return 0;
}
