// The printer values saved with a profile: saving them from the printer (or the user's copy),
// restoring them, and deleting them with the profile.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ApiControlSetProfil.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "JWPROFQVP.h"
#include "ProfileValueRules.h"
#include "main_private_data.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"
#include "private_section.h"

namespace {

// The values a printer on a server keeps for its users, in the order they are saved.
constexpr const char* kServerValues[] = {
    "Setup", "JwColorListCheck", "JwColorListLength", "JwColorList", "JwCPSCount", "JwCPSData", "JwWMarkCount",
    "JwWMarkData", "JwPredefWMarkReverse", "JwSecurityPkgSWMCount", "JwSecurityPkgSWMData", "JwPredefSecPkgSWMReverse",
    "JwSecurityWmarkCount", "JwSecurityWmarkData", "JwSecurityPkgIDTCount", "JwSecurityPkgIDTData", "JwManageListCount",
    "JwManageList", "JwManageListA", "JwManageList2", "JwManageList2A", "JwUBOXCount", "JwUBOXData2A", "JwUBOXData2",
    "JwUBOXData", "JwUBoxSortInfo", "JwUBOXTime", "JwVMBCount", "JwVMBData", "JwVMBData2", "JwVMBTime",
    "JwManageUserIDListCount", "JwManageUserIDSupport", "JwManageUserIDList", "JwManageUserIDListA", "JwUserIDSortInfo",
    "JwPrologEpilogCount", "JwPrologEpilogData", "JwOverlayCount", "JwOverlayData", "JwFontSub", "JwFormToTray"};
static_assert(std::size(kServerValues) == 42);

struct ReversedList {
  const char* name;
  size_t record;
  size_t count;
};
// Lists that main sections below version 305 keep in the other order.
constexpr ReversedList kReversedLists[] = {{"JwWMarkData", 408, 4}, {"JwSecurityPkgSWMData", 1532, 6}};
constexpr WORD kReversedBelowVersion = 305;

std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string Widen(std::string_view s) {
  std::u16string out;
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
  return out;
}

class RegKey {
 public:
  ~RegKey() {
    if (h != nullptr) RegCloseKey(h);
  }
  HKEY h = nullptr;
};

}  // namespace

HKEY ApiControlSetProfil::SaveHive() const {
  return (!m_bPrinterDataReadOnly || m_bServerProfiles) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

bool ApiControlSetProfil::SaveProfilePrinterRegValue(HKEY, const char* pszProfile, const char* pszValue, DWORD,
                                                     const void* pData, DWORD cb, DWORD, DWORD) {
  JWPROFQVP* store = GetQvpStore();
  if (store == nullptr || pszProfile == nullptr || pszValue == nullptr || m_pProfileList == nullptr) return false;
  const PROFILE_ENTRY* entry = m_pProfileList->FindByName(pszProfile);
  if (entry == nullptr) return false;
  return store->SaveProfileRegValue(pszProfile, static_cast<int>(entry->dwProfileId), pszValue, pData, cb,
                                    REG_BINARY) == 0;
}

bool ApiControlSetProfil::SaveProfilePrinterRegData(HKEY hive, const char* pszProfile, DWORD) {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || pszProfile == nullptr) return false;
  bool saved = true;
  std::string server;
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed >= sizeof(PRINTER_INFO_2W)) {
    std::vector<BYTE> info(needed);
    if (pd->GetPrinterInfo(2, info.data(), needed, &needed)) {
      const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      if (p2->pServerName != nullptr) server = Narrow(p2->pServerName);
    }
  }
  if (!server.empty() && !m_bPrinterDataReadOnly) {
    for (const char* name : kServerValues) {
      DWORD size = 0;
      pd->GetPrinterRegData(name, nullptr, &size);
      if (size == 0) continue;
      std::vector<BYTE> data(size);
      if (!pd->GetPrinterRegData(name, data.data(), &size) || size == 0) continue;
      const char* as = std::strcmp(name, "Setup") == 0 ? qv::profile::kSetupValue : name;
      if (pszProfile[0] != 0) saved = SaveProfilePrinterRegValue(hive, pszProfile, as, REG_BINARY, data.data(),
                                                                 std::min<DWORD>(size, DWORD(data.size())), 0, 0) && saved;
    }
    return saved;
  }
  std::u16string key;
  if (!m_bPrinterDataReadOnly || m_bServerProfiles) {
    // The printer's key name is one component: a connection's backslashes become commas, as
    // the spooler names connections, so that a name never reaches another key.
    std::u16string name = m_wszRegPrinterName;
    std::replace(name.begin(), name.end(), u'\\', u',');
    key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\" + name + u"\\PrinterDriverData";
  } else {
    char buffer[16384] = {};
    const std::string full = Narrow(pd->GetFullPrinterName() != nullptr ? pd->GetFullPrinterName() : u"");
    std::strncpy(buffer, full.c_str(), sizeof buffer - 1);
    std::string name = pd->GetRegistryPrinterName(buffer) != nullptr ? std::string(buffer) : full;
    std::replace(name.begin(), name.end(), '\\', ',');
    key = u"SOFTWARE\\Zezuzir Adur\\" + Widen(name);
  }
  RegKey k;
  if (RegOpenKeyExW(hive, key.c_str(), 0, KEY_ALL_ACCESS, &k.h) != ERROR_SUCCESS) {
    k.h = nullptr;
    if (!pd->IsVistaOrLater() || RegOpenKeyExW(hive, key.c_str(), 0, KEY_QUERY_VALUE, &k.h) != ERROR_SUCCESS) {
      k.h = nullptr;
      return false;
    }
  }
  for (DWORD index = 0;; ++index) {
    WCHAR valueName[260] = {};
    DWORD cch = 260, type = 0, size = 0;
    const LSTATUS rc = RegEnumValueW(k.h, index, valueName, &cch, nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) break;
    const std::string name = Narrow(std::u16string(valueName, std::min<DWORD>(cch, 259)));
    std::vector<BYTE> data(size);
    DWORD got = size;
    if (RegQueryValueExW(k.h, valueName, nullptr, &type, data.data(), &got) != ERROR_SUCCESS) continue;
    const DWORD cb = std::min<DWORD>(got, size);
    if (name.starts_with("Jw")) {
      saved = SaveProfilePrinterRegValue(hive, pszProfile, name.c_str(), REG_BINARY, data.data(), cb, 0, 0) && saved;
    } else if (name == "Setup") {
      saved = SaveProfilePrinterRegValue(hive, pszProfile, qv::profile::kSetupValue, REG_BINARY, data.data(), cb, 0,
                                         0) && saved;
    }
  }
  return saved;
}

bool ApiControlSetProfil::RestoreProfilePrinterRegData(HKEY, const char* pszProfile, DWORD, bool bInitialise) {
  if (!m_bInitialised && bInitialise) InitProfileState(nullptr, true);
  CApiPrinterData* pd = PrinterData();
  JWPROFQVP* store = GetQvpStore();
  if (pd == nullptr || store == nullptr || pszProfile == nullptr || m_pProfileList == nullptr) return false;
  const PROFILE_ENTRY* entry = m_pProfileList->FindByName(pszProfile);
  if (entry == nullptr) return false;
  const int number = static_cast<int>(entry->dwProfileId);
  const MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
  const bool older =
      main != nullptr && reinterpret_cast<const PRIVATE_SECTION_HEADER*>(main)->wVersion < kReversedBelowVersion;
  bool allWritten = true;
  for (const std::string& name : store->ListProfileValues(number)) {
    if (m_bPrinterDataReadOnly && name.find("JwColorList") == std::string::npos) continue;
    if (name == qv::profile::kDevModeValue) continue;
    // Only what a profile may carry goes back (never module records or passwords).
    if (!qv::profile::IsProfileValueName(name) || name.starts_with(qv::profile::kDevModeValue)) continue;
    std::vector<BYTE> data;
    if (!store->ReadProfileValue(number, name, data, nullptr)) continue;
    if (name.find("JwCPSCount") != std::string::npos && data.size() >= 4) {
      DWORD count = 0;
      std::memcpy(&count, data.data(), 4);
      if (count == 0xFFFFFFFFu) std::memset(data.data(), 0, 4);
    }
    if (older) {
      for (const ReversedList& list : kReversedLists) {
        if (name.find(list.name) == std::string::npos || data.size() < list.record * list.count) continue;
        std::vector<BYTE> turned(data);
        for (size_t i = 0; i < list.count; ++i) {
          std::memcpy(turned.data() + i * list.record, data.data() + (list.count - 1 - i) * list.record, list.record);
        }
        data = std::move(turned);
      }
    }
    const DWORD cb = static_cast<DWORD>(data.size());
    if (name.find("JwColorList") != std::string::npos && pd->IsPrinterDataReadOnly()) {
      pd->SetUserReg(name.c_str(), data.data(), REG_BINARY, cb);
      continue;
    }
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE h = nullptr;
    std::u16string printer = m_wszPrinterName;
    if (!OpenPrinterW(printer.data(), &h, &access) || h == nullptr) {
      allWritten = false;
      continue;
    }
    std::u16string wide = Widen(name);
    SetPrinterDataW(h, wide.data(), REG_BINARY, data.data(), cb);
    ClosePrinter(h);
  }
  return allWritten;
}

bool ApiControlSetProfil::DeleteProfilePrinterRegData(HKEY, const char* pszProfile, DWORD) {
  JWPROFQVP* store = GetQvpStore();
  if (store == nullptr || pszProfile == nullptr || m_pProfileList == nullptr) return false;
  const PROFILE_ENTRY* entry = m_pProfileList->FindByName(pszProfile);
  if (entry == nullptr) return false;
  store->RemoveProfileRegValue(pszProfile, static_cast<int>(entry->dwProfileId));
  return true;
}
