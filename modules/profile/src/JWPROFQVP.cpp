/*
 * Stores and reads the values of printer profiles, each value under a name built from the
 * profile's number, with one index value per profile that lists the names. Bind ties the object to
 * a printer, settles the printer data, handle and registry name, and fills the default DEVMODE;
 * the other methods build on that state. Reads and writes go through GetRegValue and SetRegValue,
 * which ask IsClientMode on each call whether the user's registry or the spooler's printer data is
 * meant. Spooler calls take their handle from OpenForOperation and give it back through
 * CloseAfter. Methods that take both a name and a number use the number when it is 0 or above.
 */
#include "JWPROFQVP.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "AppLinks.h"
#include "CApiCtrlSetCollection.h"
#include "CApiPrinterData.h"
#include "ProfileItems.h"
#include "ProfileValueRules.h"
#include "lists/ListFile.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "platform/version.h"
#include "private_section.h"

namespace {

using qv::profile::FieldText;
using qv::profile::SetFieldText;

constexpr char kClient[] = "QvClientProfile";
constexpr char kDriverData[] = "PrinterDriverData";
constexpr char kPrintersKey[] = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
// The data of a trial write in Bind; what counts there is whether the spooler accepts it.
constexpr BYTE kProbe[8] = {'Z', 'A', 'V', '_', 'I', 'R', 'I', 'V'};
// With a wait of 100 ms between tries, a refused user write costs at most 200 ms of waiting.
constexpr int kTries = 3;
// The default DEVMODE's size is asked five times, a second apart, before the default size
// stands: a printer just added may not answer at once.
constexpr int kDefaultSizeTries = 5;

// One function shared by all objects and created on first use, so SetSleep can replace the waits
// at any time before them.
std::function<void(DWORD)>& SleepFn() {
  static std::function<void(DWORD)> fn = [](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return fn;
}

// Each byte becomes the character of the same number, without a code page. The cast keeps bytes
// above 127 from being sign-extended to 0xFFxx.
std::u16string Widen(std::string_view s) {
  std::u16string out;
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::string Narrow(std::u16string_view s) {
  std::string out;
  // Keeps the low byte alone: a character below 256 survives the way through Widen and back, while
  // 0x0141 becomes 0x41.
  for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

// Lowers the letters of s but not those of the prefix, so the prefix has to be given in lower
// case.
bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = s[i], b = prefix[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (a != b) return false;
  }
  return true;
}

std::string ValueName(int number, const char* value) {
  char name[300];
  // Number 7 and the value "Abc" give "QVP_0007_Abc". The number is padded to four digits, which
  // is why SaveProfileRegValue accepts none above 9999.
  std::snprintf(name, sizeof name, "QVP_%04d_%s", number, value);
  return name;
}

// The same beginning as ValueName without a value part, so the index cannot share a name with a
// value of the profile.
std::string IndexName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "QVP_%04d", number);
  return name;
}

// Reads a printer value whole through a handle; false when missing.
bool ReadPrinterValue(HANDLE h, const std::string& name, std::vector<BYTE>& out, DWORD* pType) {
  out.clear();
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return false;
  std::u16string wide = Widen(name);
  DWORD type = 0, needed = 0;
  const DWORD rc = GetPrinterDataW(h, wide.data(), &type, nullptr, 0, &needed);
  // ERROR_MORE_DATA is the normal answer to a call without a buffer and carries the size in
  // needed.
  if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return false;
  out.assign(needed, 0);
  // A value that exists but is empty skips the second call and succeeds with no bytes.
  if (needed != 0 && GetPrinterDataW(h, wide.data(), &type, out.data(), needed, &needed) != ERROR_SUCCESS) return false;
  out.resize(needed);
  if (pType != nullptr) *pType = type;
  return true;
}

// The structure's strings and its DEVMODE are pointers into the same buffer, so the returned
// vector has to outlive each use of them. Empty when the spooler gives no answer.
std::vector<BYTE> PrinterInfo2(HANDLE h) {
  std::vector<BYTE> info;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  if (needed == 0) return info;
  info.resize(needed);
  if (!GetPrinterW(h, 2, info.data(), needed, &needed)) info.clear();
  return info;
}

}  // namespace

// The function must be callable, since the retry loops invoke it without a check.
void JWPROFQVP::SetSleep(std::function<void(DWORD)> sleep) { SleepFn() = std::move(sleep); }

JWPROFQVP::JWPROFQVP() = default;

JWPROFQVP::JWPROFQVP(CApiPrinterData* pPrinterData, const WCHAR* pszPrinter, HANDLE hPrinter,
                     CApiCtrlSetCollection* pCollection)
    : m_pGivenPrinterData(pPrinterData) {
  // Calls Bind and not Init, so an exception from it reaches the caller here. The given printer
  // data is already set, as Bind falls back on it.
  Bind(nullptr, pszPrinter, hPrinter, pCollection);
}

JWPROFQVP::~JWPROFQVP() { DropPrinter(); }

void JWPROFQVP::DropPrinter() {
  // A handle passed in by the caller is never closed here. Resetting the members makes a second
  // call harmless.
  if (m_bOwnHandle && m_hPrinter != INVALID_HANDLE_VALUE && m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  m_hPrinter = INVALID_HANDLE_VALUE;
  m_bOwnHandle = false;
}

// Lets no exception out, and returns 0 whether or not Bind got to its end.
int JWPROFQVP::Init(HWND hOwner, const WCHAR* pszPrinter, HANDLE hPrinter, CApiCtrlSetCollection* pCollection) {
  try {
    Bind(hOwner, pszPrinter, hPrinter, pCollection);
  } catch (...) {
  }
  return 0;
}

void JWPROFQVP::Bind(HWND hOwner, const WCHAR* pszPrinter, HANDLE hPrinter, CApiCtrlSetCollection* pCollection) {
  // Has to come first: the assignment to m_hPrinter below would otherwise lose a handle this
  // object opened.
  DropPrinter();
  m_hOwner = hOwner;
  // Null and INVALID_HANDLE_VALUE both mean that no handle was given; one form is kept.
  m_hPrinter = hPrinter == nullptr ? INVALID_HANDLE_VALUE : hPrinter;
  m_pCollection = pCollection;
  m_languageCode = 0;
  // The collection's printer data wins over the object given to the constructor.
  m_pPrinterData = pCollection != nullptr && pCollection->GetPrinterData() != nullptr ? pCollection->GetPrinterData()
                                                                                       : m_pGivenPrinterData;
  m_bShared = true;
  if (m_pPrinterData != nullptr) {
    BYTE client = 0;
    DWORD cb = sizeof client;
    // A stored 0 means shared. When the value is missing the mode stays shared and the 0 is stored
    // for the next time.
    if (m_pPrinterData->GetUserReg(kClient, &client, &cb) && cb >= 1) {
      m_bShared = client == 0;
    } else {
      const BYTE zero = 0;
      m_pPrinterData->SetUserReg(kClient, &zero, REG_BINARY, 1);
    }
  }
  // The user's default language, with the Chinese variants on their own codes.
  char digits[16] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, digits, sizeof digits) > 0) {
    // The locale answer is text in hexadecimal digits, hence base 16.
    DWORD lang = static_cast<DWORD>(std::strtoul(digits, nullptr, 16));
    // Only the low byte is kept below, and it is 0x04 for all of these Chinese variants. The
    // replacements give them distinct low bytes: 0x0404, 0x0C04 and 0x1404 end as 0xC1, 0x0804 and
    // 0x1004 as 0xC0. Another language such as 0x0409 simply becomes 0x09.
    switch (lang) {
      case 0x0404: lang = 0x04C1; break;
      case 0x0804: lang = 0x08C0; break;
      case 0x0C04: lang = 0x0CC1; break;
      case 0x1004: lang = 0x10C0; break;
      case 0x1404: lang = 0x14C1; break;
      default: break;
    }
    m_languageCode = static_cast<BYTE>(lang & 0xFF);
  }
  if (pszPrinter == nullptr) return;
  m_printerName = pszPrinter;
  if (m_pPrinterData != nullptr) {
    m_bClient = m_pPrinterData->IsPrinterDataReadOnly() && !m_bShared;
  } else {
    // Without a printer data object, the right to write is found by trying it; having no handle
    // counts as refused.
    m_bClient = m_hPrinter == INVALID_HANDLE_VALUE ||
                SetPrinterDataW(m_hPrinter, const_cast<LPWSTR>(u"ZAV_IRIV"), REG_BINARY, const_cast<BYTE*>(kProbe),
                                sizeof kProbe) != ERROR_SUCCESS;
  }
  if (m_hPrinter == INVALID_HANDLE_VALUE) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    // A failure is not an error here: the handle stays invalid, and OpenForOperation then opens
    // one for each operation with less access.
    if (OpenPrinterW(m_printerName.data(), &h, &def)) {
      m_hPrinter = h;
      m_bOwnHandle = true;
    }
  }
  bool opened = false;
  HANDLE h = OpenForOperation(false, &opened);
  std::vector<BYTE> info = h != nullptr ? PrinterInfo2(h) : std::vector<BYTE>{};
  CloseAfter(h, opened);
  m_bNetworkPort = false;
  if (!info.empty()) {
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    // The port decides how RegistryNameOf treats a name with a server part, so it has to be known
    // first.
    m_bNetworkPort = IsNetworkPortName(pi->pPortName != nullptr ? pi->pPortName : u"");
  }
  m_registryName = RegistryNameOf(m_printerName, m_bNetworkPort);
  // Both are reset before the calls below. A size left from the former printer would be returned
  // unasked, and a load count above 0 would make GetDefaultDevMode copy the cache instead of
  // reading the new printer.
  m_defaultSize = 0;
  m_defaultLoads = 0;
  // The buffer gets its full size before it is filled, because GetDefaultDevMode writes that many
  // bytes into it.
  m_defaultDevMode.assign(GetDefaultDevModeSize(), 0);
  GetDefaultDevMode(m_defaultDevMode.data());
  // The profile list belongs to the former printer; the next GetProfileDataFromModel reads it
  // anew.
  m_listCache.clear();
  m_bListLoaded = false;
  m_bFileOpen = false;
}

bool JWPROFQVP::IsNetworkPortName(std::u16string_view port) {
  // A share path has to begin with two backslashes. The other two are prefixes in any letter case,
  // so "HTTPS" ports count as well.
  return port.starts_with(u"\\\\") || StartsWithNoCase(port, u"http") || StartsWithNoCase(port, u"ipp");
}

std::string JWPROFQVP::RegistryNameOf(std::u16string_view printer, bool networkPort) {
  std::u16string reg(printer);
  // For a local port, "\\srv\Office" is cut to "Office". For a network port the name stays whole
  // and becomes ",,srv,Office" below, because a registry key name cannot contain a backslash.
  if (!networkPort && reg.starts_with(u"\\\\")) reg = reg.substr(reg.find_last_of(u'\\') + 1);
  std::replace(reg.begin(), reg.end(), u'\\', u',');
  return Narrow(reg);
}

HANDLE JWPROFQVP::OpenForOperation(bool write, bool* pOpened) {
  *pOpened = false;
  // The bound handle is lent out with *pOpened false, so that CloseAfter leaves it open for later
  // calls.
  if (m_hPrinter != INVALID_HANDLE_VALUE && m_hPrinter != nullptr) return m_hPrinter;
  if (m_printerName.empty()) return nullptr;
  // Changing printer data needs administer access. Reads, and all calls in client mode, ask for
  // use access, which ordinary users have.
  PRINTER_DEFAULTSW def{nullptr, nullptr, write && !IsClientMode() ? PRINTER_ACCESS_ADMINISTER : PRINTER_ACCESS_USE};
  HANDLE h = nullptr;
  if (!OpenPrinterW(m_printerName.data(), &h, &def)) return nullptr;
  *pOpened = true;
  return h;
}

// The counterpart to each OpenForOperation, to be called with the flag it set.
void JWPROFQVP::CloseAfter(HANDLE h, bool opened) {
  if (opened && h != nullptr) ClosePrinter(h);
}

// True needs both printer data that is read-only and a nonzero client value of the user. It is
// evaluated on each call, so a change takes effect at once. A true result also means that
// m_pPrinterData is set, on which the callers rely.
bool JWPROFQVP::IsClientMode() {
  if (m_pPrinterData == nullptr || !m_pPrinterData->IsPrinterDataReadOnly()) return false;
  BYTE client = 0;
  DWORD cb = sizeof client;
  return m_pPrinterData->GetUserReg(kClient, &client, &cb) && cb >= 1 && client != 0;
}

DWORD JWPROFQVP::GetRegValue(const char* /*pszSubKey*/, const char* pszValue) {
  if (pszValue == nullptr) return 0;
  if (IsClientMode()) {
    DWORD cb = 0;
    // The result 0 stands for a missing value and for an empty one alike.
    return m_pPrinterData->GetUserReg(pszValue, nullptr, &cb) ? cb : 0;
  }
  bool opened = false;
  HANDLE h = OpenForOperation(false, &opened);
  if (h == nullptr) return 0;
  std::u16string wide = Widen(pszValue);
  DWORD needed = 0;
  const DWORD rc = GetPrinterDataW(h, wide.data(), nullptr, nullptr, 0, &needed);
  CloseAfter(h, opened);
  return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA ? needed : 0;
}

DWORD JWPROFQVP::GetRegValue(const char* /*pszSubKey*/, const char* pszValue, void* pBuffer, DWORD cb) {
  if (pszValue == nullptr || pBuffer == nullptr) return 0;
  if (IsClientMode()) {
    DWORD size = cb;
    return m_pPrinterData->GetUserReg(pszValue, pBuffer, &size) ? size : 0;
  }
  bool opened = false;
  HANDLE h = OpenForOperation(false, &opened);
  if (h == nullptr) return 0;
  std::u16string wide = Widen(pszValue);
  DWORD needed = 0;
  const DWORD rc = GetPrinterDataW(h, wide.data(), nullptr, static_cast<LPBYTE>(pBuffer), cb, &needed);
  CloseAfter(h, opened);
  // A buffer that is too small gives 0, not a partial count, so callers ask for the size first.
  return rc == ERROR_SUCCESS ? needed : 0;
}

bool JWPROFQVP::SetRegValue(const char* /*pszSubKey*/, const char* pszValue, const void* pData, DWORD cb, DWORD type) {
  // Null data is accepted with a size of 0, which lets an empty value be written.
  if (pszValue == nullptr || (pData == nullptr && cb != 0)) return false;
  if (IsClientMode()) {
    // The user's registry is tried again after a refusal, with no wait behind the last try. The
    // spooler path below makes a single attempt.
    for (int i = 0; i < kTries; ++i) {
      if (m_pPrinterData->SetUserReg(pszValue, pData, type, cb)) return true;
      if (i + 1 < kTries) SleepFn()(100);
    }
    return false;
  }
  bool opened = false;
  HANDLE h = OpenForOperation(true, &opened);
  if (h == nullptr) return false;
  std::u16string wide = Widen(pszValue);
  const DWORD rc = SetPrinterDataW(h, wide.data(), type, static_cast<LPBYTE>(const_cast<void*>(pData)), cb);
  CloseAfter(h, opened);
  return rc == ERROR_SUCCESS;
}

bool JWPROFQVP::RemoveRegValue(const char* pszSubKey, const char* pszValue) {
  try {
    if (pszValue == nullptr) return false;
    if (IsClientMode()) return m_pPrinterData->DeleteUserReg(pszValue);
    // The value is first deleted directly in the printer's registry key, which takes the name in
    // the form RegistryNameOf built.
    const std::string path = std::string(kPrintersKey) + "\\" + m_registryName +
                             (pszSubKey != nullptr && pszSubKey[0] != 0 ? std::string("\\") + pszSubKey : "");
    HKEY key = nullptr;
    const std::u16string name = Widen(pszValue);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(path).c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      const LSTATUS rc = RegDeleteValueW(key, name.c_str());
      RegCloseKey(key);
      // A value that does not exist counts as removed, here and in the spooler's answer below.
      if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) return true;
    }
    // The key is not there (another form of the printer's name) or refuses the change: the
    // spooler decides, and its answer is the result.
    bool opened = false;
    HANDLE h = OpenForOperation(true, &opened);
    if (h == nullptr) return false;
    std::u16string wide = name;
    const DWORD rc = DeletePrinterDataW(h, wide.data());
    CloseAfter(h, opened);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  } catch (...) {
    return false;
  }
}

DWORD JWPROFQVP::GetDefaultDevModeSize() {
  // Once found, the size stays fixed until Bind resets it.
  if (m_defaultSize != 0) return m_defaultSize;
  for (int i = 0; i < kDefaultSizeTries && m_defaultSize == 0; ++i) {
    // No wait before the first try, so a printer that never answers costs four seconds.
    if (i > 0) SleepFn()(1000);
    DWORD cb = 0;
    // The DEVMODE stored for profile number 0 comes first, then the printer data's, then the one
    // the spooler reports.
    m_defaultSize = LoadProfileRegValue(nullptr, 0, qv::profile::kDevModeValue, nullptr, &cb, nullptr);
    if (m_defaultSize == 0 && m_pPrinterData != nullptr) m_defaultSize = m_pPrinterData->GetDevModeSizeW();
    if (m_defaultSize == 0) {
      bool opened = false;
      HANDLE h = OpenForOperation(false, &opened);
      if (h != nullptr) {
        std::vector<BYTE> info = PrinterInfo2(h);
        if (!info.empty()) {
          const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
          // A DEVMODE is its public part followed by the driver's: 220 and 1000 bytes make 1220.
          // One conversion to DWORD keeps the sum from being formed in a smaller type.
          if (dm != nullptr) m_defaultSize = DWORD(dm->dmSize) + dm->dmDriverExtra;
        }
      }
      CloseAfter(h, opened);
    }
  }
  if (m_defaultSize == 0) m_defaultSize = DEVMODE_DEFAULT_SIZE;
  return m_defaultSize;
}

// The buffer must hold GetDefaultDevModeSize() bytes, since that many are cleared or copied
// whatever the source. A copy from the cache returns the full size; a fresh read returns the bytes
// actually found.
DWORD JWPROFQVP::GetDefaultDevMode(void* pBuffer) {
  if (pBuffer == nullptr) return 0;
  const DWORD size = GetDefaultDevModeSize();
  // Holds after Bind has filled the cache, which spares the later calls the registry and the
  // spooler.
  if (m_defaultLoads != 0 && m_defaultDevMode.size() == size) {
    std::memcpy(pBuffer, m_defaultDevMode.data(), size);
    return size;
  }
  // Cleared first, so that a stored DEVMODE shorter than the size leaves zeros behind it and not
  // the caller's old bytes.
  std::memset(pBuffer, 0, size);
  std::vector<BYTE> data;
  DWORD copied = 0;
  if (ReadProfileValue(0, qv::profile::kDevModeValue, data, nullptr) && !data.empty()) {
    copied = static_cast<DWORD>(std::min<size_t>(data.size(), size));
    std::memcpy(pBuffer, data.data(), copied);
  } else {
    bool opened = false;
    HANDLE h = OpenForOperation(false, &opened);
    std::vector<BYTE> info = h != nullptr ? PrinterInfo2(h) : std::vector<BYTE>{};
    CloseAfter(h, opened);
    const DEVMODEW* dm = info.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    if (dm == nullptr && m_pPrinterData != nullptr) dm = m_pPrinterData->GetDevModeW();
    if (dm != nullptr) {
      const auto* at = reinterpret_cast<const BYTE*>(dm);
      size_t room = size;
      // The spooler's DEVMODE is read only within its answer.
      if (!info.empty() && at >= info.data() && at < info.data() + info.size()) {
        // With 1000 bytes left in the answer and a DEVMODE claiming 1220, room becomes 1000 and no
        // more is copied.
        room = std::min<size_t>(room, size_t(info.data() + info.size() - at));
      }
      copied = static_cast<DWORD>(std::min<size_t>(room, size_t(dm->dmSize) + dm->dmDriverExtra));
      std::memcpy(pBuffer, dm, copied);
    }
  }
  m_defaultSize = size;
  ++m_defaultLoads;
  return copied;
}

// Reads the stored list anew on each call and does not use m_listCache. Since 0 is a valid profile
// number, -1 stands for not found.
int JWPROFQVP::GetProfRegNum(const char* pszProfile) {
  if (pszProfile == nullptr) return -1;
  std::vector<PROFILE_ENTRY> list;
  if (!ReadProfileList(list)) return -1;
  for (const PROFILE_ENTRY& e : list) {
    if (std::strncmp(e.szName, pszProfile, sizeof e.szName) == 0) return static_cast<int>(e.dwProfileId);
  }
  return -1;
}

// A number of 0 or above is taken as it is, without a look at the name; callers pass -1 to have
// the name looked up.
int JWPROFQVP::Resolve(const char* pszProfile, int number) { return number >= 0 ? number : GetProfRegNum(pszProfile); }

bool JWPROFQVP::ReadProfileList(std::vector<PROFILE_ENTRY>& out) {
  out.clear();
  const DWORD size = GetRegValue(kDriverData, "QvProfileData");
  if (size < sizeof(PROFILE_ENTRY)) return false;
  std::vector<BYTE> data(size);
  const DWORD read = GetRegValue(kDriverData, "QvProfileData", data.data(), size);
  // Parses the bytes really read, not the size asked for before; a failed read gives 0 bytes and
  // so an empty list.
  out = qv::profile::ParseProfileEntries(std::span<const BYTE>(data.data(), std::min<size_t>(read, data.size())));
  return !out.empty();
}

// Both arrays need room for as many rows as the result says; a call with two null pointers returns
// that number first. The list is read once and kept until the next Bind, while a failed read is
// not remembered and is tried again.
DWORD JWPROFQVP::GetProfileDataFromModel(char (*pNames)[32], char (*pDescriptions)[512]) {
  if (!m_bListLoaded) {
    DWORD count = 0;
    if (GetRegValue(kDriverData, "QvProfileCount", &count, sizeof count) != sizeof count || count == 0) return 0;
    std::vector<PROFILE_ENTRY> list;
    if (!ReadProfileList(list)) return 0;
    // The smaller number wins: a stored count of 3 over 5 records shows 3, a count of 8 shows the
    // 5.
    list.resize(std::min<size_t>(list.size(), count));
    m_listCache = std::move(list);
    m_bListLoaded = true;
  }
  for (size_t i = 0; i < m_listCache.size(); ++i) {
    if (pNames != nullptr) std::memcpy(pNames[i], m_listCache[i].szName, 32);
    if (pDescriptions != nullptr) std::memcpy(pDescriptions[i], m_listCache[i].szDescription, 512);
  }
  return static_cast<DWORD>(m_listCache.size());
}

// Looks in the cache alone, so it finds nothing before GetProfileDataFromModel has loaded the
// list. The pointer leads into the cache and ends with the next Bind.
const PROFILE_ENTRY* JWPROFQVP::GetProfileDataModel(const char* pszProfile) {
  const PROFILE_ENTRY* found = nullptr;
  if (pszProfile == nullptr) return nullptr;
  for (const PROFILE_ENTRY& e : m_listCache) {
    // The loop goes on after a match, so the last of several equal names is returned.
    if (std::strncmp(e.szName, pszProfile, sizeof e.szName) == 0) found = &e;
  }
  return found;
}

// The index is an array of headers without a count of its own; its length follows from the value's
// size. False means that there is no index value, or an empty one.
bool JWPROFQVP::ReadIndex(int number, std::vector<QVP_VALUE_HEADER>& index) {
  index.clear();
  const std::string name = IndexName(number);
  const DWORD size = GetRegValue(kDriverData, name.c_str());
  if (size == 0) return false;
  std::vector<BYTE> data(size);
  const DWORD read = GetRegValue(kDriverData, name.c_str(), data.data(), size);
  // Stops before a header that is cut off at the end of the data.
  for (size_t at = 0; at + sizeof(QVP_VALUE_HEADER) <= read; at += sizeof(QVP_VALUE_HEADER)) {
    QVP_VALUE_HEADER h;
    std::memcpy(&h, data.data() + at, sizeof h);
    h.szName[sizeof h.szName - 1] = 0;
    index.push_back(h);
  }
  return true;
}

// Replaces the whole index, so the caller passes the full set of headers and not just a new one.
bool JWPROFQVP::WriteIndex(int number, const std::vector<QVP_VALUE_HEADER>& index) {
  return SetRegValue(kDriverData, IndexName(number).c_str(), index.data(),
                     static_cast<DWORD>(index.size() * sizeof(QVP_VALUE_HEADER)), REG_BINARY);
}

int JWPROFQVP::SaveProfileRegValue(const char* pszProfile, int number, const char* pszValue, const void* pData,
                                   DWORD cb, DWORD type) {
  try {
    const int n = Resolve(pszProfile, number);
    if (n < 0 || n > 9999 || pszValue == nullptr || pszValue[0] == 0) return -1;
    const std::string value = pszValue;
    // Another profile's value names (or this one's) are never saved as a value of a profile.
    if (value.find("QVP_") != std::string::npos || value.size() >= sizeof(QVP_VALUE_HEADER::szName)) return -1;
    std::vector<QVP_VALUE_HEADER> index;
    // The result is ignored: a profile without an index yet starts with an empty one.
    ReadIndex(n, index);
    auto it = std::find_if(index.begin(), index.end(), [&](const QVP_VALUE_HEADER& h) { return value == h.szName; });
    // Checked before the write, so that a full index does not leave a stored value that no index
    // names. Overwriting a listed value is still allowed.
    if (it == index.end() && index.size() >= PROFILE_VALUES_MAX) return -1;
    // The value goes before the index. If it is refused, the index stays unchanged and names no
    // value that was never stored.
    if (!SetRegValue(kDriverData, ValueName(n, pszValue).c_str(), pData, cb, type)) return -1;
    if (it != index.end()) {
      it->dwSize = cb;
    } else {
      QVP_VALUE_HEADER h{};
      SetFieldText(h.szName, sizeof h.szName, value);
      h.dwType = type;
      h.dwSize = cb;
      index.push_back(h);
    }
    return WriteIndex(n, index) ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

// Returns the full size of the value, or 0 when it is missing or cannot be read. On entry *pcb is
// the room in the buffer, on return the number of bytes copied. A null buffer makes it a size
// query, with the size in both places.
DWORD JWPROFQVP::LoadProfileRegValue(const char* pszProfile, int number, const char* pszValue, void* pBuffer,
                                     DWORD* pcb, DWORD* pType) {
  try {
    const int n = Resolve(pszProfile, number);
    if (n < 0 || pszValue == nullptr) return 0;
    const std::string name = ValueName(n, pszValue);
    const bool client = IsClientMode();
    const DWORD size = GetRegValue(kDriverData, name.c_str());
    if (size == 0 || pBuffer == nullptr) {
      if (pcb != nullptr) *pcb = size;
      return size;
    }
    // Without pcb the room is unknown and taken as 0, so nothing is copied.
    const DWORD room = pcb != nullptr ? *pcb : 0;
    std::vector<BYTE> data;
    DWORD type = 0;
    if (client) {
      // Read into a buffer of its own first, so that a caller's smaller buffer gets the beginning
      // of the value instead of an error.
      data.resize(size);
      DWORD cb = size;
      if (!m_pPrinterData->GetUserReg(name.c_str(), data.data(), &cb)) return 0;
      data.resize(cb);
    } else {
      bool opened = false;
      HANDLE h = OpenForOperation(false, &opened);
      const bool ok = ReadPrinterValue(h, name, data, &type);
      CloseAfter(h, opened);
      if (!ok) return 0;
    }
    // A value of 100 bytes with room for 40 copies 40, sets *pcb to 40 and returns 100, which
    // tells the caller that the value was cut.
    std::memcpy(pBuffer, data.data(), std::min<size_t>(room, data.size()));
    if (pcb != nullptr) *pcb = static_cast<DWORD>(std::min<size_t>(room, data.size()));
    if (pType != nullptr) *pType = type;
    return static_cast<DWORD>(data.size());
  } catch (...) {
    return 0;
  }
}

bool JWPROFQVP::ReadProfileValue(int number, const std::string& name, std::vector<BYTE>& data, DWORD* pType) {
  data.clear();
  DWORD cb = 0;
  const DWORD size = LoadProfileRegValue(nullptr, number, name.c_str(), nullptr, &cb, nullptr);
  if (size == 0) return false;
  data.resize(size);
  cb = size;
  const DWORD got = LoadProfileRegValue(nullptr, number, name.c_str(), data.data(), &cb, pType);
  if (got == 0) return false;
  // The value may have changed between the two calls: cb is what was copied, got what the value
  // holds now, and the smaller one is really in the buffer.
  data.resize(std::min(cb, got));
  return true;
}

DWORD JWPROFQVP::GetProfileRegValueSize(const char* pszProfile, const char* pszValue) {
  DWORD cb = 0;
  // The -1 makes Resolve look the number up by name.
  return LoadProfileRegValue(pszProfile, -1, pszValue, nullptr, &cb, nullptr);
}

std::vector<BYTE> JWPROFQVP::GetProfileDevModeFromReg(const char* pszProfile) {
  std::vector<BYTE> data;
  const int n = GetProfRegNum(pszProfile);
  // An unknown profile and a profile without a stored DEVMODE both give an empty vector.
  if (n >= 0) ReadProfileValue(n, qv::profile::kDevModeValue, data, nullptr);
  return data;
}

// The names come from the index and not from a search of the store, so a value that is not listed
// there does not appear.
std::vector<std::string> JWPROFQVP::ListProfileValues(int number) {
  std::vector<QVP_VALUE_HEADER> index;
  ReadIndex(number, index);
  std::vector<std::string> names;
  for (const QVP_VALUE_HEADER& h : index) names.emplace_back(h.szName);
  return names;
}

// Returns the number of all listed values, even when room is smaller: 10 values with room 4 fill 4
// rows and return 10. A call with room 0 therefore gives the count.
DWORD JWPROFQVP::EnumProfileRegValue(const char* pszProfile, int number, char (*pNames)[32], DWORD* pSizes, DWORD room) {
  const int n = Resolve(pszProfile, number);
  if (n < 0) return 0;
  const std::vector<std::string> names = ListProfileValues(n);
  for (size_t i = 0; i < names.size() && i < room; ++i) {
    if (pNames != nullptr) SetFieldText(pNames[i], 32, names[i]);
    if (pSizes != nullptr) {
      DWORD cb = 0;
      // The size is asked from the value itself and not taken from the index, so it is 0 for a
      // value that has gone.
      pSizes[i] = LoadProfileRegValue(nullptr, n, names[i].c_str(), nullptr, &cb, nullptr);
    }
  }
  return static_cast<DWORD>(names.size());
}

int JWPROFQVP::RemoveProfileRegValue(const char* pszProfile, int number) {
  const int n = Resolve(pszProfile, number);
  if (n < 0) return -1;
  // The values go before the index, which is the one place that lists their names; without it they
  // could no longer be found. A value that cannot be removed does not stop the others.
  for (const std::string& name : ListProfileValues(n)) RemoveRegValue(kDriverData, ValueName(n, name.c_str()).c_str());
  RemoveRegValue(kDriverData, IndexName(n).c_str());
  return 0;
}

// With a universal driver the name is the model data file, or the universal model name when there
// is no such file and bHeader is set; without bHeader it stays empty. Other drivers give the
// driver name reported by the spooler.
std::string JWPROFQVP::ModelName(bool bHeader) {
  std::string name;
  if (m_pPrinterData != nullptr && m_pPrinterData->IsUniversalDriver()) {
    if (const WCHAR* file = m_pPrinterData->GetModelDataFile(); file != nullptr && file[0] != 0) {
      char narrow[1024] = {};
      // The last byte is withheld from the conversion, so the zeroed buffer stays terminated.
      WideCharToMultiByte(CP_ACP, 0, file, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
      name = narrow;
    } else if (bHeader) {
      char model[16384] = {};
      m_pPrinterData->GetUniversalModelName(model);
      name = model;
    }
  } else {
    bool opened = false;
    HANDLE h = OpenForOperation(false, &opened);
    std::vector<BYTE> info = h != nullptr ? PrinterInfo2(h) : std::vector<BYTE>{};
    CloseAfter(h, opened);
    if (!info.empty()) {
      // Points into info, which therefore has to live until the conversion is done.
      const WCHAR* driver = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDriverName;
      if (driver != nullptr) {
        char narrow[1024] = {};
        WideCharToMultiByte(CP_ACP, 0, driver, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
        name = narrow;
      }
    }
  }
  // Longer names are cut at the end, so a name of 130 bytes keeps its first 127.
  if (name.size() > 127) name.resize(127);
  return name;
}
