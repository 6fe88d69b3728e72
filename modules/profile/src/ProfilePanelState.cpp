// The Profile panel's state: loading it once, and keeping the application links in line with
// the profile list.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "ApiControlSetProfil.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "CProfilLinkFromToReg.h"
#include "JWPROFQVP.h"
#include "main_private_data.h"
#include "platform/loader.h"
#include "platform/resources.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "printerdata/UiCodePage.h"

namespace {

std::function<std::u16string()>& HostPathSeam() {
  static std::function<std::u16string()> seam;
  return seam;
}

std::u16string HostPath() {
  if (HostPathSeam()) return HostPathSeam()();
  WCHAR path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::u16string(path, std::min<DWORD>(n, MAX_PATH));
}

bool PathHasExplorer(const std::u16string& path) {
  std::string lower;
  for (char16_t c : path) lower.push_back(c < 0x80 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?');
  return lower.find("explorer.exe") != std::string::npos;
}

constexpr char kClientProfileValue[] = "QvClientProfile";

struct LockRepeat {
  DWORD lockBit;
  DWORD guiBit;
};
// The settings object's pairing of the lock word's bits with their repeats.
constexpr LockRepeat kLockRepeats[] = {
    {PROFILE_LOCK_BLACKNWHITE, 1u << 0}, {PROFILE_LOCK_LEANTONE, 1u << 1}, {PROFILE_LOCK_DUPLEX, 1u << 2},
    {PROFILE_LOCK_NUP, 1u << 3},         {PROFILE_LOCK_APPLINK, 1u << 4},  {PROFILE_LOCK_JOBTAB, 1u << 5},
    {PROFILE_LOCK_SECURITY, 1u << 6},
};

}  // namespace

bool IsProfileLockOn(const PRINTER_SETUP_BLOCK* setup, DWORD lockBit) {
  if (setup == nullptr || (setup->lockFlags & lockBit) == 0) return false;
  for (const LockRepeat& r : kLockRepeats) {
    if (r.lockBit == lockBit) return (setup->guiLock & r.guiBit) != 0;
  }
  return true;
}

ApiControlSetProfil::ApiControlSetProfil(HMODULE hInstance) : m_hInstance(hInstance) {}

ApiControlSetProfil::~ApiControlSetProfil() = default;

void ApiControlSetProfil::SetHostPathForTest(std::function<std::u16string()> path) { HostPathSeam() = std::move(path); }

CApiPrinterData* ApiControlSetProfil::PrinterData() const {
  return m_pCollection != nullptr ? m_pCollection->GetPrinterData() : nullptr;
}

void ApiControlSetProfil::RetakeDevMode() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  m_pDevMode = pd->GetDevModeW();
  m_pMainPrivate = pd->GetMainPrivateData();
  m_pSetup = pd->GetPrinterSetup();
}

SIZE* ApiControlSetProfil::GetPageSize(SIZE* pSize) {
  if (pSize != nullptr) *pSize = SIZE{0, 0};
  return pSize;
}

SIZE* ApiControlSetProfil::GetNominalSize(SIZE* pSize) {
  if (pSize != nullptr) *pSize = SIZE{155, 150};
  return pSize;
}

HICON ApiControlSetProfil::GetIcon(BYTE* pFlag) {
  CApiPrinterData* pd = PrinterData();
  HMODULE resources = pd != nullptr ? pd->GetResourceModule() : nullptr;
  m_hIcon = resources != nullptr ? LoadIconW(resources, MAKEINTRESOURCEW(103)) : nullptr;
  if (pFlag != nullptr && m_hIcon != nullptr) *pFlag = 1;
  return m_hIcon;
}

void ApiControlSetProfil::OnSetActive() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  RetakeDevMode();
  if (m_pDevMode == nullptr || m_pMainPrivate == nullptr || m_pSetup == nullptr) return;
  m_hPrinter = PathHasExplorer(HostPath()) ? pd->GetPrinterHandle() : INVALID_HANDLE_VALUE;
}

JWPROFQVP* ApiControlSetProfil::GetQvpStore() {
  if (!m_pStore) {
    CApiPrinterData* pd = PrinterData();
    if (pd == nullptr) return nullptr;
    m_pStore = std::make_unique<JWPROFQVP>(pd, pd->GetFullPrinterName(), m_hPrinter, m_pCollection);
  }
  return m_pStore.get();
}

void ApiControlSetProfil::ChooseTemplate() {
  // The panel's own templates come with its window; the code page is the one its texts use.
  CApiPrinterData* pd = PrinterData();
  const DWORD language = pd != nullptr ? UiLanguageFromSetup(pd->GetUserLanguage(), m_pSetup) : 9;
  const UINT cp = UiLanguageCodePage(language);
  m_nCodePage = cp != 0 ? cp : 1252;
}

int ApiControlSetProfil::InitProfileState(CApiProfilLinkFromToReg* pList, bool bLoad) {
  if (m_bInitialised) return 1;
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return 0;
  m_pDevMode = pd->GetDevModeW();
  m_pMainPrivate = pd->GetMainPrivateData();
  m_pSetup = pd->GetPrinterSetup();
  if (m_pDevMode == nullptr || m_pMainPrivate == nullptr || m_pSetup == nullptr) return 0;
  const bool explorer = PathHasExplorer(HostPath());
  m_hPrinter = explorer ? pd->GetPrinterHandle() : INVALID_HANDLE_VALUE;

  CApiUIManager* host = m_pCollection->GetUIManager();
  m_nSheetKind = host != nullptr ? host->GetSheetKind() : 2;
  m_bAnsi = m_nSheetKind == 3 ? 1 : 0;

  const WCHAR* full = pd->GetFullPrinterName();
  m_wszPrinterName = full != nullptr ? std::u16string(full) : std::u16string();
  m_PrinterName.clear();
  for (char16_t c : m_wszPrinterName) m_PrinterName.push_back(static_cast<char>(c & 0xFF));

  // Whether this user had the per-user copy before the stores (which record the client choice
  // there) touched it.
  const bool hadUserKey = pd->HasUserReg(kClientProfileValue);
  ChooseTemplate();
  GetQvpStore();
  m_bRemotePort = 0;

  m_szRegPrinterName = m_PrinterName;
  m_wszRegPrinterName = m_wszPrinterName;
  m_bPrinterDataReadOnly = pd->IsPrinterDataReadOnly() ? 1 : 0;

  if (m_wszPrinterName.starts_with(u"\\\\")) {
    // A connection: its port says whether the printer is reached over the network. The printer
    // data answers for its own printer, which it has open already.
    DWORD needed = 0;
    pd->GetPrinterInfo(2, nullptr, 0, &needed);
    if (needed >= sizeof(PRINTER_INFO_2W)) {
      std::vector<BYTE> info(needed);
      if (pd->GetPrinterInfo(2, info.data(), needed, &needed)) {
        const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
        const std::u16string port = p2->pPortName != nullptr ? std::u16string(p2->pPortName) : std::u16string();
        // The per-user key is then named with commas, as the spooler names a connection. The
        // port is told as the profile store tells it (prefixes in any case), so that both name
        // the key alike. Whether the printer data can be written stays what the write probe
        // found: a connection taken as writable against it would send the profiles' printer
        // values to the shared key, whose write is refused, and lose them.
        if (JWPROFQVP::IsNetworkPortName(port)) {
          m_bRemotePort = 1;
          std::replace(m_szRegPrinterName.begin(), m_szRegPrinterName.end(), '\\', ',');
          std::replace(m_wszRegPrinterName.begin(), m_wszRegPrinterName.end(), u'\\', u',');
        }
      }
    }
  }

  if (pList != nullptr) {
    m_pProfileList = pList;
  } else {
    m_ownList = std::make_unique<CProfilLinkFromToReg>(m_pMainPrivate, m_pDevMode, pd, m_pCollection, m_nCodePage);
    m_pProfileList = m_ownList.get();
  }

  BYTE client = 0;
  DWORD cb = sizeof client;
  if (pd->GetUserReg(kClientProfileValue, &client, &cb) && cb >= 1) {
    m_bServerProfiles = client == 0 ? 1 : 0;
  } else {
    m_bServerProfiles = 1;
    const BYTE zero = 0;
    pd->SetUserReg(kClientProfileValue, &zero, REG_BINARY, 1);
  }

  if (!hadUserKey) {
    pd->SetUserReg("QvProfileCount", nullptr, REG_BINARY, 0);
    pd->SetUserReg("QvProfileData", nullptr, REG_BINARY, 0);
    pd->ProfileSaveDefaultDevMode(1);
    // Saving the defaults rebuilds the DEVMODE: the pointers into it are taken again.
    RetakeDevMode();
  }

  m_nProfileCount = m_pProfileList->GetStoredCount();
  if (bLoad) m_pProfileList->Load();
  m_pProfileList->SetRemovePending(false);

  m_pBaseFeatures = pd->GetBaseFeatures();
  const bool pageFlag = host != nullptr && host->GetPageFlag() != 0;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  const bool win2000 = GetVersionExW(&version) && version.dwMajorVersion == 5 && version.dwMinorVersion == 0;
  m_bEditAllowed = (pd->IsSaveAllowed() || pageFlag || win2000) ? 1 : 0;

  m_bInitialised = 1;
  m_bIsNotExplorer = explorer ? 0 : 1;
  return 1;
}

bool ApiControlSetProfil::LoadProfileEntries() {
  if (m_bEntriesLoaded) return !m_profileEntries.empty();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  JWPROFQVP store(pd, pd->GetFullPrinterName(), m_hPrinter, m_pCollection);
  std::vector<PROFILE_ENTRY> entries;
  if (!store.ReadProfileList(entries) || entries.empty()) return false;
  m_profileEntries = std::move(entries);
  m_bEntriesLoaded = true;
  return true;
}

int ApiControlSetProfil::RefreshAppLinks() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !LoadProfileEntries()) return 0;
  std::vector<APP_PROFILE_LINK> stored;
  if (qv::profile::ReadStoredAppLinks(*pd, stored) != qv::profile::StoredLinks::kRead) return 0;
  m_appLinks.Clear();
  for (const APP_PROFILE_LINK& link : stored) {
    for (const PROFILE_ENTRY& e : m_profileEntries) {
      if (link.dwProfileId != e.dwProfileId || e.szName[0] == 0) continue;
      m_appLinks.Insert(qv::profile::MakeAppLink(qv::profile::FieldText(link.szAppName),
                                                 qv::profile::FieldText(link.szExeName),
                                                 qv::profile::FieldText(e.szDescription),
                                                 qv::profile::FieldText(e.szName), link.dwProfileId,
                                                 link.bLockSettings));
    }
  }
  qv::profile::WriteStoredAppLinks(*pd, m_appLinks.Links());
  m_appLinks.Clear();
  m_profileEntries.clear();
  m_bEntriesLoaded = false;
  return 1;
}
