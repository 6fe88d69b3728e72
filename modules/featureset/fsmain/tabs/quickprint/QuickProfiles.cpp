// The profiles module's binding, the marker values, the page's profile set-up, Apply and Edit
// Profiles. The list itself is ProfileList.cpp.
#include "QuickProfiles.h"

#include <cstring>

#include "CApiUIManager.h"
#include "CPanelDlg.h"
#include "devmode/LockedSettings.h"
#include "main_private_data.h"
#include "platform/loader.h"
#include "platform/registry.h"
#include "printer_setup.h"
#include "private_section.h"

namespace {

constexpr int kApply = 110;
constexpr int kEditProfiles = 1017;
constexpr char kModuleFile[] = "QWPF31RT.dll";
constexpr int kInterfaceVersion = 14;
constexpr char kDriverData[] = "PrinterDriverData";
constexpr WORD kJobStorageCustomBox = 10;
// The security package's settings after its header: its modes and its two texts.
constexpr size_t kSecureFrom = sizeof(PRIVATE_SECTION_HEADER), kSecureTo = 204;
constexpr DWORD kQuickPrintDefault = 0x400;
constexpr DWORD kLockSecurity = 0x40000;

using GetClassFn = void* (*)(const char*, int);
using EditProfileFn = int (*)(HWND, CApiCtrlSetCollection*, CApiProfilLinkFromToReg*, const char*, char*, DWORD);
using RestoreFn = int (*)(CApiCtrlSetCollection*, HKEY, const char*);

std::vector<BYTE> SectionBytes(const PRIVATE_SECTION_HEADER* h) {
  if (h == nullptr) return {};
  const auto* b = reinterpret_cast<const BYTE*>(h);
  return std::vector<BYTE>(b, b + h->dwSize);
}

// The name as the main section keeps it: at most 31 bytes and its terminator.
void PutProfileName(MAIN_PRIVATE_DATA* m, const std::string& name) {
  std::memset(m->profileName, 0, sizeof m->profileName);
  std::memcpy(m->profileName, name.data(), std::min(name.size(), sizeof m->profileName - 1));
}

}  // namespace

QuickPrintProfiles::QuickPrintProfiles(int pageHelpId) : QuickPrintBins(pageHelpId) {}

QuickPrintProfiles::~QuickPrintProfiles() {
  EndDragImage();
  if (m_hImages != nullptr) ImageList_Destroy(m_hImages);
  if (m_hListFont != nullptr) DeleteObject(m_hListFont);
  // The store's code lives in the module: it goes first.
  m_pStore.reset();
  if (m_hProfileModule != nullptr) FreeLibrary(m_hProfileModule);
}

// ---- the module and its stores ----

FARPROC QuickPrintProfiles::ModuleExport(const char* name) const {
  return m_hProfileModule != nullptr ? GetProcAddress(m_hProfileModule, name) : nullptr;
}

bool QuickPrintProfiles::ReadOnly() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr && pd->IsPrinterDataReadOnly();
}

bool QuickPrintProfiles::ClientLocked() const { return ReadOnly() && m_bClientProfile; }

int QuickPrintProfiles::SheetKind() const {
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;
  return host != nullptr ? host->GetSheetKind() : 2;
}

bool QuickPrintProfiles::BindProfileStore() {
  m_pStore.reset();
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return false;
  if (m_hProfileModule == nullptr) {
    const WCHAR* directory = pd->GetDriverDirectory();
    if (directory == nullptr) return false;
    std::u16string path = directory;
    for (const char* c = kModuleFile; *c != 0; ++c) path += static_cast<char16_t>(*c);
    m_hProfileModule = LoadLibraryW(path.c_str());
    if (m_hProfileModule == nullptr) return false;
  }
  auto getClass = reinterpret_cast<GetClassFn>(ModuleExport("GetClass"));
  if (getClass == nullptr) return false;
  m_pStore.reset(static_cast<CApiProfilLinkFromToReg*>(getClass("CProfilLinkFromToReg", kInterfaceVersion)));
  if (m_pStore == nullptr) return false;
  m_pStore->Init(pd->GetMainPrivateData(), pd->GetDevModeW(), pd, m_pCollection, CodePage());

  BYTE client = 0;
  DWORD cb = sizeof client;
  if (pd->GetUserReg("QvClientProfile", &client, &cb) && cb == sizeof client) {
    m_bClientProfile = client == 0;
  } else {
    m_bClientProfile = true;
    const BYTE shared = 0;
    pd->SetUserReg("QvClientProfile", &shared, REG_BINARY, sizeof shared);
  }
  if (!pd->HasUserReg("QvProfileCount")) {
    const BYTE none = 0;
    pd->SetUserReg("QvProfileCount", &none, REG_BINARY, 0);
    pd->SetUserReg("QvProfileData", &none, REG_BINARY, 0);
    pd->ProfileSaveDefaultDevMode(1);
  }
  m_nProfileCount = m_pStore->GetStoredCount();
  m_pStore->Load();
  return true;
}

std::unique_ptr<CApiJWPROFQVP> QuickPrintProfiles::CreateProfileRegObject() {
  CApiPrinterData* pd = PrinterData();
  auto getClass = reinterpret_cast<GetClassFn>(ModuleExport("GetClass"));
  if (pd == nullptr || getClass == nullptr) return nullptr;
  std::unique_ptr<CApiJWPROFQVP> store(static_cast<CApiJWPROFQVP*>(getClass("JWPROFQVP", kInterfaceVersion)));
  if (store != nullptr) store->Init(nullptr, pd->GetFullPrinterName(), INVALID_HANDLE_VALUE, m_pCollection);
  return store;
}

std::vector<BYTE> QuickPrintProfiles::GetProfileDevMode(const PROFILE_ENTRY& entry) {
  std::unique_ptr<CApiJWPROFQVP> store = CreateProfileRegObject();
  CApiPrinterData* pd = PrinterData();
  DEVMODEW* current = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (store == nullptr || current == nullptr) return {};
  char name[sizeof entry.szName + 1] = {};
  std::memcpy(name, entry.szName, sizeof entry.szName);
  const auto number = static_cast<int>(entry.dwProfileId);
  DWORD cb = 0, type = 0;
  const DWORD size = store->LoadProfileRegValue(name, number, "Default DevMode", nullptr, &cb, &type);
  if (size == 0) return {};
  const DWORD minimum = store->GetDefaultDevModeSize();
  const DWORD currentSize = DWORD(current->dmSize) + current->dmDriverExtra;
  const bool shortOne = size < minimum;
  std::vector<BYTE> buffer(std::max({size, minimum, shortOne ? currentSize : 0u}), 0);
  cb = size;
  if (store->LoadProfileRegValue(name, number, "Default DevMode", buffer.data(), &cb, &type) == 0) return {};
  auto* dm = reinterpret_cast<DEVMODEW*>(buffer.data());
  if (shortOne) {
    // Made whole in memory only: a preview never writes the profile back.
    dm->dmSize = current->dmSize;
    dm->dmDriverExtra = current->dmDriverExtra;
  }
  // A stored DEVMODE is outside input: its header must fit what was read.
  if (buffer.size() < sizeof(DEVMODEW) || dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof dm->dmFields ||
      DWORD(dm->dmSize) + dm->dmDriverExtra > buffer.size()) {
    return {};
  }
  return buffer;
}

void QuickPrintProfiles::RepairStoredDefault() {
  CApiPrinterData* pd = PrinterData();
  std::unique_ptr<CApiJWPROFQVP> store = CreateProfileRegObject();
  DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  if (store == nullptr || dm == nullptr) return;
  if (store->GetRegValue(kDriverData, "QVP_0000_Default DevMode") != DWORD(dm->dmSize) + dm->dmDriverExtra) {
    store->RemoveRegValue(kDriverData, "QVP_0000");
    pd->ProfileSaveDefaultDevMode(1);
  }
}

// ---- markers ----

void QuickPrintProfiles::WriteMarkerDword(const char* name, DWORD value) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  if (pd->IsPrinterDataReadOnly() || !pd->SetPrinterRegData(name, REG_DWORD, &value, sizeof value)) {
    pd->SetUserReg(name, &value, REG_DWORD, sizeof value);
  }
}

void QuickPrintProfiles::WriteMarkerText(const char* name, const std::string& value) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  std::vector<WCHAR> wide(value.size() + 1, 0);
  ToWide(wide.data(), wide.size(), value.c_str(), false);
  DWORD cb = 0;
  while (wide[cb] != 0) ++cb;
  cb = (cb + 1) * sizeof(WCHAR);
  if (pd->IsPrinterDataReadOnly() || !pd->SetPrinterRegData(name, REG_SZ, wide.data(), cb)) {
    pd->SetUserReg(name, wide.data(), REG_SZ, cb);
  }
}

void QuickPrintProfiles::TakeDeleteMarker() {
  DWORD marker = 0;
  if (!ReadDword("Qv_DeleteProfile", &marker) || marker != 1) return;
  WriteMarkerDword("Qv_DeleteProfile", 0);
  if (m_pProfilePanel != nullptr) m_pProfilePanel->UpdateProfile(0);
}

void QuickPrintProfiles::TakeUpdateMarker() {
  DWORD marker = 0;
  if (!ReadDword("Qv_UpdateProfile", &marker) || marker != 1) return;
  WriteMarkerDword("Qv_UpdateProfile", 0);
  if (m_pProfilePanel != nullptr) m_pProfilePanel->UpdateProfile(1);
}

void QuickPrintProfiles::AfterReset() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !m_bDocumentMode || !m_bPainted) return;
  std::string name;
  if (LoadSpoolerDevMode() && m_pSpoolerDevMode != nullptr) {
    if (const auto* stored = reinterpret_cast<const MAIN_PRIVATE_DATA*>(
            qv::privdata::Find(m_pSpoolerDevMode, PRIVATE_DATA_ID_MAIN, 0, true))) {
      name.assign(stored->profileName, strnlen(stored->profileName, sizeof stored->profileName));
    }
  }
  if (!name.empty()) {
    std::vector<WCHAR> wide(name.size() + 1, 0);
    ToWide(wide.data(), wide.size(), name.c_str(), false);
    DWORD cb = 0;
    while (wide[cb] != 0) ++cb;
    pd->SetPrinterRegData("Qv_CurrProfileNameApp", REG_SZ, wide.data(), (cb + 1) * sizeof(WCHAR));
  }
  if (m_pProfilePanel != nullptr) m_pProfilePanel->UpdateProfile(name.empty() ? 0 : 1);
  if (m_hList != nullptr) SetFocus(m_hList);
}

void QuickPrintProfiles::EnsureClientProfileValues() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || !pd->IsPrinterDataReadOnly()) return;
  BYTE client = 0;
  DWORD cb = sizeof client;
  if (pd->GetUserReg("QvClientProfile", &client, &cb)) return;
  const BYTE shared = 0;
  const DWORD none = 0;
  pd->SetUserReg("QvClientProfile", &shared, REG_BINARY, sizeof shared);
  pd->SetUserReg("QvProfileData", &none, REG_DWORD, sizeof none);
  PRINTER_SETUP_BLOCK* setup = Setup();
  const DWORD locks = setup != nullptr ? setup->lockFlags : 0;
  if (setup != nullptr) setup->lockFlags &= ~qv::devmode::kLockBlackWhite;
  pd->ProfileSaveDefaultDevMode(1);
  if (setup != nullptr) setup->lockFlags = locks;
}

// ---- the page's set-up ----

void QuickPrintProfiles::SetUpProfileList() {
  if (m_hPage == nullptr || PrinterData() == nullptr) return;
  m_hList = GetDlgItem(m_hPage, 1149);
  if (m_hList == nullptr) return;
  InitProfileList();
  if (!BindProfileStore()) {
    UpdateProfileButtons();
    return;
  }
  RepairStoredDefault();
  if (m_nProfileCount != 0) {
    RefreshProfileList();
    m_bSkipRefill = true;
  } else {
    StartWithFactoryEntry();
  }
}

void QuickPrintProfiles::StartWithFactoryEntry() {
  CApiPrinterData* pd = PrinterData();
  PROFILE_ENTRY entry{};
  const std::string name = FactoryName();
  std::memcpy(entry.szName, name.data(), std::min(name.size(), sizeof entry.szName - 1));
  const std::u16string description = Text(1941);
  ToNarrow(entry.szDescription, sizeof entry.szDescription, description.c_str(), false);
  InsertItem(ItemCount(), Text(1940), 0, 0);
  UpdateProfileButtons();
  m_pStore->Append(&entry, ReadOnly());
  m_pStore->Save();
  m_nProfileCount = m_pStore->GetStoredCount();
  if (ReadOnly()) {
    DWORD started = 0, cb = sizeof started;
    if (!pd->GetUserReg("QvClientData", &started, &cb) || started != 1) {
      started = 1;
      pd->SetUserReg("QvClientData", &started, REG_DWORD, sizeof started);
    }
  }
  m_bListReady = true;
}

// ---- Apply ----

void QuickPrintProfiles::OnApplyProfile() {
  CApiPrinterData* pd = PrinterData();
  if (!m_bInitialized || m_hList == nullptr || pd == nullptr) return;
  const int item = NextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
  MAIN_PRIVATE_DATA* m = pd->GetMainPrivateData();
  PRINTER_SETUP_BLOCK* setup = Setup();
  if (item < 0 || m == nullptr || setup == nullptr) return;
  const std::string name = ItemName(item);
  CApiUIManager* host = m_pCollection != nullptr ? m_pCollection->GetUIManager() : nullptr;

  // What the locks may pin, as it is before the profile comes in.
  const std::vector<BYTE> secure = SectionBytes(pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0));
  const qv::devmode::PinnableSettings kept = qv::devmode::KeepPinnable(m, pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0));
  const DWORD keptJobMode = m->jobStorage & 0xFFFFu;

  if (SheetKind() != 3) {
    PutProfileName(m, name);
    WriteMarkerText(m_bDocumentMode ? "Qv_CurrProfileNameApp" : "Qv_CurrProfileName", name);
    WriteMarkerDword("Qv_UpdateProfile", 1);
    if (m_pProfilePanel != nullptr) m_pProfilePanel->UpdateProfile(1);
  }
  DWORD quickDefault = 0;
  if ((ReadDword("QvQPDefault", &quickDefault) && quickDefault == 1) || (setup->lockFlags & kQuickPrintDefault) != 0) {
    if (host != nullptr) host->RebindPrinterData();
    if ((setup = Setup()) != nullptr) setup->lockFlags |= kQuickPrintDefault;
  }

  char keptName[sizeof m->profileName];
  std::memcpy(keptName, m->profileName, sizeof keptName);
  if (auto restore = reinterpret_cast<RestoreFn>(ModuleExport("RestoreDevModeFromProfile"))) {
    restore(m_pCollection, HKEY_LOCAL_MACHINE, name.c_str());
  }
  setup = Setup();
  const DWORD locks = setup != nullptr ? setup->lockFlags : 0;
  PRIVATE_SECTION_HEADER* securePrint = pd->GetPrivateData(PRIVATE_DATA_ID_SECURITYPKG, 0);
  if (securePrint != nullptr && !secure.empty() &&
      ((locks & kLockSecurity) != 0 || ((locks & qv::devmode::kLockJobTab) != 0 && keptJobMode == kJobStorageCustomBox))) {
    const size_t end = std::min<size_t>({kSecureTo, securePrint->dwSize, secure.size()});
    if (end > kSecureFrom) {
      std::memcpy(reinterpret_cast<BYTE*>(securePrint) + kSecureFrom, secure.data() + kSecureFrom, end - kSecureFrom);
    }
  } else if (auto restore = reinterpret_cast<RestoreFn>(ModuleExport("RestoreProfilePrinterReg"))) {
    restore(m_pCollection, HKEY_LOCAL_MACHINE, name.c_str());
  }
  if ((m = pd->GetMainPrivateData()) != nullptr) std::memcpy(m->profileName, keptName, sizeof keptName);

  if (host != nullptr) host->RebindPrinterData();
  Enable(kApply, false);
  SetFocus(m_hPage);

  m = pd->GetMainPrivateData();
  setup = Setup();
  if (m != nullptr && setup != nullptr) {
    qv::devmode::PutBackPinned(m, pd->GetPrivateData(PRIVATE_DATA_ID_POSTER, 0), kept, setup->lockFlags);
    if ((setup->lockFlags & kLockSecurity) != 0) ApplySecurePrintDefaults();
    const BYTE pdl = setup->pdlCode;
    const bool emfLanguage = pdl <= 3 || pdl == 9;
    const bool vpdlWithoutEmf = pdl == 3 && (setup->vpdlOptions & (1u << 2)) != 0;
    if (!emfLanguage || vpdlWithoutEmf || !pd->IsSaveAllowed()) m->flags &= ~MAIN_FLAG_EMF_SPOOLING;
  }

  // The page reloads: the next refresh keeps the list as it is.
  m_bSkipRefill = true;
  if (HWND notify = host != nullptr ? host->GetNotifyWindow() : nullptr) {
    PSHNOTIFY info{};
    info.hdr.hwndFrom = m_hPage;
    info.hdr.code = PSN_SETACTIVE;
    info.lParam = static_cast<LPARAM>(PSN_SETACTIVE);
    SendMessageW(notify, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  }
  Enable(kApply, false);
  DeselectAllProfiles();
  PostPageChanged();
}

// ---- Edit Profiles ----

int QuickPrintProfiles::RunEditProfileDialog(const char* profile, char* gone, DWORD cbGone) {
  auto edit = reinterpret_cast<EditProfileFn>(ModuleExport("EditProfileDialog"));
  if (edit == nullptr || m_pStore == nullptr) return 0;
  return edit(m_hPage, m_pCollection, m_pStore.get(), profile, gone, cbGone);
}

void QuickPrintProfiles::OnEditProfiles(bool fromDoubleClick) {
  if (!m_bInitialized || m_hList == nullptr || m_pStore == nullptr) return;
  int item = -1;
  if (fromDoubleClick) {
    HWND button = GetDlgItem(m_hPage, kEditProfiles);
    if (button == nullptr || !IsWindowEnabled(button)) return;
    item = NextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    m_pStore->SetRemovePending(false);
  } else {
    item = NextItem(-1, LVNI_FOCUSED);
  }
  if (item < 0) return;
  const std::string name = ItemName(item);
  char gone[260] = {};
  if (RunEditProfileDialog(name.c_str(), gone, sizeof gone) != 0) {
    m_pStore->Save();
    m_nProfileCount = m_pStore->GetStoredCount();
    FillProfileList();
  }
  gone[sizeof gone - 1] = 0;
  if (gone[0] != 0) {
    std::vector<WCHAR> wide(sizeof gone, 0);
    ToWide(wide.data(), wide.size(), gone, false);
    const int at = FindItem(wide.data());
    if (at >= 0) SendMessageW(m_hList, LVM_DELETEITEM, WPARAM(at), 0);
  }
  const int count = ItemCount();
  if (count > 0) {
    SetItemState(std::min(item, count - 1), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (fromDoubleClick) {
    UpdateProfileButtons();
  } else {
    SetFocus(m_hList);
    SendDlgItemMessageW(m_hPage, kEditProfiles, BM_SETSTYLE, 0, TRUE);
  }
}
