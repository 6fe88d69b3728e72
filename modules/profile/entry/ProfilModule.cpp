// QWPF31RT: the profiles module's entry. The framework answers the module protocol, with the
// module's profile stores among its classes; the module adds the profile functions the
// printer-interface library and the Quick Print tab bind by name.
#include <cstring>
#include <iterator>

#include "ApiControlSetProfil.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CControlSetProfil.h"
#include "CProfil.h"
#include "JWPROFQVP.h"
#include "fm/FeatureModuleEntry.h"
#include "main_private_data.h"

namespace {

constexpr DWORD kModuleIdProfil = 1232;

CApiCommonFeatureSet* NewFeatureSet(HMODULE) { return new CProfil(); }
CApiCtrlSetCollection* NewCollection(HMODULE instance) { return new CControlSetProfil(instance); }
void* NewListStore(HMODULE) { return static_cast<CApiProfilLinkFromToReg*>(new CProfilLinkFromToReg()); }
void* NewStore(HMODULE) { return static_cast<CApiJWPROFQVP*>(new JWPROFQVP()); }

// The stores other libraries ask for by name; both are unbound until their Init.
constexpr qv::fm::FEATURE_MODULE_CLASS kStores[] = {{"CProfilLinkFromToReg", &NewListStore},
                                                    {"JWPROFQVP", &NewStore}};

// No data size: the module keeps no private section of its own at print time (605 answers
// 10). GetClass answers the module's own names only.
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
                                                &NewCollection,
                                                kStores,
                                                std::size(kStores),
                                                true};

}  // namespace

void CProfil::SetPrintJob(CApiPrintJob* pJob) {
  m_pJob = pJob;
  m_list.reset();
  if (pJob == nullptr) return;
  CApiPrinterData* pd = pJob->GetPrinterData();
  if (pd == nullptr) return;
  m_list = std::make_unique<CProfilLinkFromToReg>(pd->GetMainPrivateData(), pd->GetDevModeW(), pd, nullptr, 0);
}

QV_FEATURE_MODULE_EXPORTS(kValues)

// The Profile dialog, on a panel object of its own bound to the caller's collection.
QV_FM_EXPORT int RunProfile(HWND owner, CApiCtrlSetCollection* collection, HMODULE /*unused*/) {
  try {
    ApiControlSetProfil panel;
    panel.RunProfileDialog(owner, collection);
  } catch (...) {
  }
  return 0;
}

// The Edit Profile dialog alone on the named profile; the list is saved when it changed.
QV_FM_EXPORT int EditProfileDialog(HWND owner, CApiCtrlSetCollection* collection, CApiProfilLinkFromToReg* list,
                                   const char* profile, char* pszOut, DWORD cbOut) {
  if (pszOut != nullptr && cbOut != 0) pszOut[0] = 0;
  try {
    if (collection == nullptr || collection->GetPrinterData() == nullptr) return 0;
    ApiControlSetProfil panel;
    panel.SetCollection(collection);
    const int r = panel.EditProfile(owner, profile, pszOut, cbOut, true, list);
    if (r == 1 && panel.ProfileList() != nullptr) panel.ProfileList()->Save();
    return r;
  } catch (...) {
    return 0;
  }
}

// Both run in a panel object of their own, bound to the caller's collection.
QV_FM_EXPORT int RestoreDevModeFromProfile(CApiCtrlSetCollection* collection, HKEY hive, const char* profile) {
  try {
    CApiPrinterData* pd = collection != nullptr ? collection->GetPrinterData() : nullptr;
    if (pd == nullptr) return 0;
    const MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
    ApiControlSetProfil panel;
    panel.SetCollection(collection);
    panel.ApplyProfile(hive, profile, 0, main != nullptr ? main->lockOpened : 0, true);
  } catch (...) {
  }
  return 0;
}

QV_FM_EXPORT int RestoreProfilePrinterReg(CApiCtrlSetCollection* collection, HKEY hive, const char* profile) {
  try {
    if (collection == nullptr || collection->GetPrinterData() == nullptr) return 0;
    ApiControlSetProfil panel;
    panel.SetCollection(collection);
    panel.RestoreProfilePrinterRegData(hive, profile, 0, true);
  } catch (...) {
  }
  return 0;
}
