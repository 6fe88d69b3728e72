// Profiles in the printer's driver data: values kept under a profile's sub-key or under a name
// prefix, the copies between a profile and the printer's "Jw" values and DEVMODE, the default
// DEVMODE with its numbered copies, the application links, and stored DEVMODEs fitted onto the
// current layout.
//
// The profile operations go to the registry directly (the spooler has no sub-keys below the
// driver data); the printer's machine key refuses writes to a user the printer is read-only
// for, so the spooler's access rule holds here too.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "CPrinterData.h"
#include "ModelRecords.h"
#include "devmode/PrinterDataHelpers.h"
#include "main_private_data.h"
#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "printer_setup.h"

using qv::devmode::detail::AsDevMode;
using qv::devmode::detail::TotalOf;

namespace {

constexpr char kPrintersKey[] = "System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr char kDefaultDevMode[] = "Default DevMode";
constexpr char kDefaultValue[] = "QVP_0000_Default DevMode";
constexpr char kDefaultIndex[] = "QVP_0000";
// Bytes of one application link as FindApplicationProfile reads it: the profile name from 0, the
// program from 576, the profile number at 608 and a flag byte at 612.
constexpr DWORD kAppRecordSize = 616;
// Bytes of the index record: a value name from 0, its type at 260 and its size at 264, and 264 + 4
// gives 268.
constexpr DWORD kIndexRecordSize = 268;
constexpr DWORD kLastNumberedCopy = 24;

std::u16string Widen(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // Each byte becomes one UTF-16 unit of the same number. The unsigned cast keeps 0xE9 at 0x00E9,
  // where a signed char would extend to 0xFFE9.
  for (char c : s) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::string Narrow(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  // Only the low byte is kept, so Widen restores the text exactly for characters up to U+00FF.
  for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

// A profile name becomes one key name or one value-name prefix: nothing that could climb to
// another key or hide in a path.
bool IsSingleComponent(std::string_view name) {
  // An empty name passes this test. Callers for which an empty name would mean the whole driver
  // data check for it themselves.
  if (name == "." || name == "..") return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\' || c == '/') return false;
  }
  return true;
}

// Closes its registry handle at the end of the scope, on early returns and exceptions too. Pass it
// by reference as OpenKey does, since a copy would close the same handle twice.
struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h != nullptr) RegCloseKey(h);
  }
};

LSTATUS OpenKey(HKEY hive, const std::string& path, REGSAM sam, bool create, Key& key) {
  const std::u16string wide = Widen(path);
  LSTATUS rc = RegOpenKeyExW(hive, wide.c_str(), 0, sam, &key.h);
  // Creation is tried after a failed open when the caller asks for it, and then with
  // KEY_ALL_ACCESS whatever sam says.
  if (rc != ERROR_SUCCESS && create) {
    rc = RegCreateKeyExW(hive, wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key.h,
                         nullptr);
  }
  return rc;
}

bool QueryValue(HKEY h, const std::u16string& name, DWORD& type, std::vector<BYTE>& data) {
  DWORD cb = 0;
  if (RegQueryValueExW(h, name.c_str(), nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) return false;
  data.assign(cb, 0);
  // A value without data counts as found and gives an empty vector; ReadProfileValue treats that
  // case as missing.
  if (cb == 0) return true;
  // If the value grew after its size was asked, this call fails and the read is reported as
  // failed. If it shrank, the vector is cut to the bytes really returned.
  return RegQueryValueExW(h, name.c_str(), nullptr, &type, data.data(), &cb) == ERROR_SUCCESS && (data.resize(cb), true);
}

// Every value of a key: name, type and data, read before anything is written so that a copy
// into the same key neither revisits nor skips a value.
struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::vector<Value> ReadAllValues(HKEY h) {
  std::vector<Value> out;
  for (DWORD i = 0;; ++i) {
    std::vector<WCHAR> name(QV_MAX_VALUE_NAME + 1);
    // RegEnumValueW takes the capacity with the terminator and returns the length without it, so
    // the count is set anew for each value.
    DWORD cch = QV_MAX_VALUE_NAME + 1;
    DWORD type = 0;
    DWORD cb = 0;
    const LSTATUS rc = RegEnumValueW(h, i, name.data(), &cch, nullptr, &type, nullptr, &cb);
    // Only the name is needed here, so ERROR_MORE_DATA does not end the listing; the data follows
    // through QueryValue.
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) break;
    Value v;
    v.name.assign(name.data(), cch);
    if (QueryValue(h, v.name, v.type, v.data)) out.push_back(std::move(v));
  }
  return out;
}

bool StartsWith(std::u16string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The comparison is case-sensitive, although the registry itself ignores case in value names:
    // "JwTray" starts with "Jw", "JWTray" does not.
    if (s[i] != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

// For the profile "Office" this gives "_Office_". The closing underscore keeps a profile "Off"
// from matching the values of "Office".
std::string PrefixOf(const char* pszProfile) { return std::string("_") + pszProfile + "_"; }

std::string FileNamePart(std::string_view path) {
  const size_t at = path.find_last_of("\\/");
  // "C:\Apps\Edit.exe" gives "Edit.exe", a name without a separator is returned whole, and a path
  // ending in a separator gives an empty string.
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF, hence the cast before the call.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

DWORD ReadU32(const BYTE* p) {
  DWORD v;
  // The offsets read here need not be aligned for a DWORD, so the bytes are copied instead of read
  // through a cast pointer.
  std::memcpy(&v, p, 4);
  return v;
}
WORD ReadU16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

// The sections of a DEVMODE from dmSize on, within the first cb bytes and its dmDriverExtra,
// up to the first one without the tag or with an impossible size.
template <typename Fn>
void ForEachSection(BYTE* base, size_t cb, Fn&& fn) {
  // The header fields below may be read only when a whole public part is present.
  if (cb < sizeof(DEVMODEW)) return;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(base);
  const size_t start = dm->dmSize;
  // Both limits apply: with dmSize 220, dmDriverExtra 100 and cb 300 the walk ends at 300, not at
  // 320.
  const size_t end = std::min(cb, start + dm->dmDriverExtra);
  size_t pos = start;
  while (pos + sizeof(PRIVATE_SECTION_HEADER) <= end) {
    auto* h = reinterpret_cast<PRIVATE_SECTION_HEADER*>(base + pos);
    // The lower limit on dwSize also guarantees progress, as a size of 0 would keep the walk on
    // the same section forever.
    if (h->dwSignature != PRIVATE_SECTION_TAG || h->dwSize < sizeof(PRIVATE_SECTION_HEADER) ||
        h->dwSize > end - pos) {
      return;
    }
    // The callback returns true to go on and false to stop.
    if (!fn(h)) return;
    // dwSize is read again after the callback. A callback that overwrites the section header must
    // put the section's own size back, or the walk lands in the wrong place.
    pos += h->dwSize;
  }
}

}  // namespace

std::string CPrinterData::ProfileDriverDataKey() {
  std::string name = Narrow(m_fullPrinterName);
  GetRegistryPrinterName(name.data());
  // The call above works in the string's own buffer without changing its length, so the text is
  // cut at its terminator before the rest of the path is added.
  name = name.c_str();
  // One key name, as the spooler keeps the printer.
  std::replace(name.begin(), name.end(), '\\', ',');
  return std::string(kPrintersKey) + name + "\\PrinterDriverData";
}

std::string CPrinterData::ProfileSubKey(const char* pszProfile) {
  // No profile name means the driver-data key itself. A name that is not a single component gives
  // an empty path, which the callers have to treat as a failure.
  if (pszProfile == nullptr || pszProfile[0] == 0) return ProfileDriverDataKey();
  if (!IsSingleComponent(pszProfile)) return {};
  return ProfileDriverDataKey() + "\\" + pszProfile;
}

bool CPrinterData::SetProfileRegData(HKEY hHive, const char* pszProfile, const char* pszValue, DWORD dwType,
                                     const void* pData, DWORD cb, bool bCreate, bool /*bUnused*/) {
  // Exceptions, such as a failed allocation, end here as false, and the same holds for the other
  // methods with this frame.
  try {
    if (pData == nullptr && cb != 0) return false;
    const std::string path = ProfileSubKey(pszProfile);
    if (path.empty()) return false;
    Key key;
    // Without bCreate only the right to set values is requested, and a missing profile key makes
    // the write fail.
    if (OpenKey(hHive, path, bCreate ? KEY_ALL_ACCESS : KEY_SET_VALUE, bCreate, key) != ERROR_SUCCESS) return false;
    // A null value name stands for the unnamed default value of the key.
    const std::u16string name = Widen(pszValue != nullptr ? pszValue : "");
    return RegSetValueExW(key.h, name.c_str(), 0, dwType, static_cast<const BYTE*>(pData), cb) == ERROR_SUCCESS;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::GetProfileRegData(HKEY hHive, const char* pszProfile, const char* pszValue, DWORD /*dwType*/,
                                     void* pBuffer, DWORD* pcb, bool /*bUnused*/) {
  try {
    if (pcb == nullptr) return false;
    const std::string path = ProfileSubKey(pszProfile);
    if (path.empty()) return false;
    Key key;
    if (OpenKey(hHive, path, KEY_READ, false, key) != ERROR_SUCCESS) return false;
    const std::u16string name = Widen(pszValue != nullptr ? pszValue : "");
    DWORD type = 0;
    // A null pBuffer asks for the size: the call succeeds and stores it in pcb. With a buffer that
    // is too small the result is false, and pcb holds the size needed. The value's type is not
    // compared with the caller's.
    return RegQueryValueExW(key.h, name.c_str(), nullptr, &type, static_cast<LPBYTE>(pBuffer), pcb) == ERROR_SUCCESS;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::RemoveProfileRegData(HKEY hHive, const char* pszProfile, bool bPrefix) {
  try {
    // The empty name has to be refused here, because ProfileSubKey would turn it into the
    // printer's whole driver-data key and the tree deletion would take that.
    if (pszProfile == nullptr || pszProfile[0] == 0 || !IsSingleComponent(pszProfile)) return false;
    if (!bPrefix) return DeleteRegKeyTree(hHive, ProfileSubKey(pszProfile).c_str());
    Key key;
    if (OpenKey(hHive, ProfileDriverDataKey(), KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) return false;
    const std::string prefix = PrefixOf(pszProfile);
    // The names are collected first because deleting a value during the enumeration would shift
    // the indexes of those behind it.
    for (const Value& v : ReadAllValues(key.h)) {
      if (StartsWith(v.name, prefix)) RegDeleteValueW(key.h, v.name.c_str());
    }
    // True means that the key could be opened, even if no value carried the prefix.
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::CopyRegToProfileData(HKEY hHive, const char* pszProfile, bool bPrefix) {
  try {
    if (pszProfile == nullptr || !IsSingleComponent(pszProfile)) return false;
    Key key;
    if (OpenKey(hHive, ProfileDriverDataKey(), KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) return false;
    for (const Value& v : ReadAllValues(key.h)) {
      // Only the values named "Jw..." belong to the copy; other driver data stays out of the
      // profile.
      if (!StartsWith(v.name, "Jw")) continue;
      const std::string name = Narrow(v.name);
      if (bPrefix) {
        SetProfileRegData(hHive, "", (pszProfile + name).c_str(), v.type, v.data.data(),
                          static_cast<DWORD>(v.data.size()), true, false);
      } else {
        SetProfileRegData(hHive, pszProfile, name.c_str(), v.type, v.data.data(), static_cast<DWORD>(v.data.size()),
                          true, false);
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::CopyProfileDataToReg(HKEY hHive, const char* pszProfile, bool bPrefix) {
  try {
    // Every path of this method returns true, also when there is no profile or its key does not
    // open, so the result does not tell whether anything was copied.
    if (pszProfile == nullptr || pszProfile[0] == 0 || !IsSingleComponent(pszProfile)) return true;
    Key key;
    if (!bPrefix) {
      if (OpenKey(hHive, ProfileSubKey(pszProfile), KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) return true;
      for (const Value& v : ReadAllValues(key.h)) {
        if (!StartsWith(v.name, "Jw")) continue;
        SetProfileRegData(hHive, "", Narrow(v.name).c_str(), v.type, v.data.data(), static_cast<DWORD>(v.data.size()),
                          true, false);
      }
      return true;
    }
    if (OpenKey(hHive, ProfileDriverDataKey(), KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) return true;
    DWORD type = 0;
    std::vector<BYTE> data;
    // In prefix form only the DEVMODE goes back: for "Office", "_Office_Default DevMode" is copied
    // over "Default DevMode" in the same key.
    if (QueryValue(key.h, Widen(PrefixOf(pszProfile) + kDefaultDevMode), type, data)) {
      RegSetValueExW(key.h, Widen(kDefaultDevMode).c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    }
    return true;
  } catch (...) {
    return true;
  }
}

bool CPrinterData::CopyDevModeToProfileData(HKEY hHive, const char* pszProfile, bool /*bUnused*/) {
  try {
    if (pszProfile == nullptr || !IsSingleComponent(pszProfile)) return false;
    std::string printer = Narrow(m_fullPrinterName);
    std::replace(printer.begin(), printer.end(), '\\', ',');
    Key key;
    // The source is the "Default DevMode" value in the printer's own key, one level above
    // PrinterDriverData. Backslashes become commas as in ProfileDriverDataKey, so "\\srv\Lab" is
    // looked up as ",,srv,Lab".
    if (OpenKey(hHive, std::string(kPrintersKey) + printer, KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!QueryValue(key.h, Widen(kDefaultDevMode), type, data)) return false;
    SetProfileRegData(hHive, pszProfile, kDefaultDevMode, type, data.data(), static_cast<DWORD>(data.size()), true,
                      false);
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::CopyProfileDataToDevMode(HKEY hHive, const char* pszProfile, bool bPrefix) {
  try {
    if (pszProfile == nullptr || pszProfile[0] == 0 || !IsSingleComponent(pszProfile)) return false;
    Key key;
    const std::string path = bPrefix ? ProfileDriverDataKey() : ProfileSubKey(pszProfile);
    if (OpenKey(hHive, path, KEY_ALL_ACCESS, false, key) != ERROR_SUCCESS) return false;
    // For the profile "Office" the value is "_Office_Default DevMode" in the driver-data key, or
    // plain "Default DevMode" in the sub-key "Office".
    const std::string name = bPrefix ? PrefixOf(pszProfile) + kDefaultDevMode : std::string(kDefaultDevMode);
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!QueryValue(key.h, Widen(name), type, data)) return false;
    // The length is tested first so that the header can be read at all. Then the total the header
    // declares has to lie within the stored bytes, because SetProfileDevModeW copies by that total
    // and does not know the length of the value.
    if (data.size() < sizeof(DEVMODEW) || TotalOf(reinterpret_cast<const DEVMODEW*>(data.data())) > data.size()) {
      return false;
    }
    return SetProfileDevModeW(reinterpret_cast<const DEVMODEW*>(data.data()));
  } catch (...) {
    return false;
  }
}

bool CPrinterData::GetProfileDevModeW(void* pBuffer) {
  DEVMODEW* dm = GetDevModeW();
  if (pBuffer == nullptr || dm == nullptr) return false;
  // No buffer size is passed in, so the caller must provide room for the whole current DEVMODE,
  // private part included.
  std::memcpy(pBuffer, dm, TotalOf(dm));
  return true;
}

bool CPrinterData::GetProfileDevModeA(void* pBuffer) {
  DEVMODEA* dm = GetDevModeA();
  if (pBuffer == nullptr || dm == nullptr) return false;
  std::memcpy(pBuffer, dm, size_t(dm->dmSize) + dm->dmDriverExtra);
  return true;
}

// A profile DEVMODE larger than the current one would write past it: refused, the current one
// stays as it was.
bool CPrinterData::SetProfileDevModeW(const DEVMODEW* pDevMode) {
  try {
    DEVMODEW* dm = GetDevModeW();
    if (pDevMode == nullptr || dm == nullptr) return false;
    const size_t cb = TotalOf(pDevMode);
    // The copy goes into the existing buffer, so the new total must fit both the size the current
    // header declares and the bytes really held.
    if (cb < sizeof(DEVMODEW) || cb > TotalOf(dm) || cb > m_devModeW.size()) return false;
    // The header is copied too, so dmSize and dmDriverExtra become those of the profile. Bytes
    // behind a shorter profile DEVMODE stay in the buffer but lie outside the declared total.
    std::memcpy(m_devModeW.data(), pDevMode, cb);
    // Everything derived from the old contents follows the copy: the cached main section, the ANSI
    // copy and the printer setup.
    m_pMainSection = nullptr;
    RebuildDevModeA();
    PrinterSetupChanged();
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::SetProfileDevModeA(const DEVMODEA* pDevMode) {
  try {
    DEVMODEA* dm = GetDevModeA();
    if (pDevMode == nullptr || dm == nullptr) return false;
    const size_t cb = size_t(pDevMode->dmSize) + pDevMode->dmDriverExtra;
    const size_t have = size_t(dm->dmSize) + dm->dmDriverExtra;
    if (cb < sizeof(DEVMODEA) || cb > have || cb > m_devModeA.size()) return false;
    std::memcpy(m_devModeA.data(), pDevMode, cb);
    // The wide copy no longer matches the ANSI one. Emptying it makes the next GetDevModeW obtain
    // a new one, and the main section pointer into it has to go as well.
    m_devModeW.clear();
    m_pMainSection = nullptr;
    PrinterSetupChanged();
    return true;
  } catch (...) {
    return false;
  }
}

// True sends profile values to the user's registry through GetUserReg and SetUserReg; false sends
// them to the printer's data through a handle.
bool CPrinterData::ProfilePerUser() { return IsPrinterDataReadOnly() && !IsSharedSettingsMode(); }

bool CPrinterData::ReadProfileValue(const char* pszValue, std::vector<BYTE>& out, bool perUser, HANDLE hPrinter) {
  out.clear();
  DWORD cb = 0;
  if (perUser) {
    // Both stores are read in two steps, first the size and then the data. An empty value counts
    // as missing, and out is left empty for it.
    if (!GetUserReg(pszValue, nullptr, &cb) || cb == 0) return false;
    out.assign(cb, 0);
    if (!GetUserReg(pszValue, out.data(), &cb)) return false;
    out.resize(cb);
    return true;
  }
  if (hPrinter == nullptr) return false;
  const std::u16string name = Widen(pszValue);
  DWORD type = 0;
  // With no buffer this call reports a too-small buffer even for a value that exists, so its
  // result is not looked at and only cb decides.
  GetPrinterDataW(hPrinter, const_cast<LPWSTR>(name.c_str()), &type, nullptr, 0, &cb);
  if (cb == 0) return false;
  out.assign(cb, 0);
  if (GetPrinterDataW(hPrinter, const_cast<LPWSTR>(name.c_str()), &type, out.data(), cb, &cb) != ERROR_SUCCESS) {
    return false;
  }
  out.resize(cb);
  return true;
}

bool CPrinterData::WriteProfileValue(const char* pszValue, const void* pData, DWORD cb, bool perUser,
                                     HANDLE hPrinter) {
  if (perUser) return SetUserReg(pszValue, pData, REG_BINARY, cb);
  if (hPrinter == nullptr) return false;
  return SetPrinterRegDataOnHandle(pszValue, REG_BINARY, pData, cb, hPrinter);
}

bool CPrinterData::ProfileSaveDefaultDevMode(DWORD mode) {
  try {
    // The installer's left-over files in the Windows directory are not ours to delete.
    DEVMODEW* cur = GetDevModeW();
    bool markLast = false;
    if (cur != nullptr && IsUniversalDriver() && cur->dmDriverExtra != 0) {
      // The last byte of the private part is carried from the current DEVMODE to the new default
      // as set or not set. It must be read before FreeDevModeW below releases the buffer cur
      // points into.
      markLast = m_devModeW[TotalOf(cur) - 1] != 0;
    }
    // Modes 1 and 2 drop the current DEVMODE before the default is made. Mode 2 also rewrites the
    // stored default and its numbered copies, even when the size still fits.
    if (mode == 1 || mode == 2) FreeDevModeW();
    DEVMODEW* dm = CreateDefaultDevMode();
    if (dm == nullptr) return false;
    const size_t c = TotalOf(dm);
    if (markLast && dm->dmDriverExtra != 0) m_devModeW[c - 1] = 1;
    // CreateDefaultDevMode leaves its result at the start of m_devModeW. A copy is taken because
    // the calls below can change or free that buffer.
    const std::vector<BYTE> current(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(c));

    const bool perUser = ProfilePerUser();
    EnsureHandle();
    HANDLE hStore = m_hPrinter;
    std::vector<BYTE> stored;
    const DWORD s = ReadProfileValue(kDefaultValue, stored, perUser, hStore) ? static_cast<DWORD>(stored.size()) : 0;
    // A stored size of 0 means that there is no default yet, which the index part below handles. A
    // different size, say 4000 bytes against 4200 now, means another layout, so the default and
    // its copies are brought to the current one.
    if ((s != 0 && s != c) || mode == 2) {
      WriteProfileValue(kDefaultValue, current.data(), static_cast<DWORD>(c), perUser, GetOwnHandle());
      for (DWORD n = 1; n <= kLastNumberedCopy; ++n) {
        char name[40];
        std::snprintf(name, sizeof(name), "QVP_%04u_Default DevMode", n);
        std::vector<BYTE> copy;
        // Numbers may have gaps, so a missing copy does not end the loop. A copy larger than the
        // current layout is left as it is.
        if (!ReadProfileValue(name, copy, perUser, hStore) || copy.size() > c) continue;
        // A shorter copy is padded with zeros to the current size before its sections are fitted.
        copy.resize(c, 0);
        SaveAppDefaultDevMode(copy, n);
      }
    }
    if (perUser) SavePrinterSetup();

    HANDLE hAdmin = nullptr;
    std::u16string full = m_fullPrinterName;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    const bool opened = OpenPrinterW(full.data(), &hAdmin, &def) != FALSE;
    // Administrator access is only tried for. When it is refused, the handle the printer data
    // already holds serves instead.
    HANDLE h = opened ? hAdmin : hStore;
    std::vector<BYTE> index;
    if (ReadProfileValue(kDefaultIndex, index, perUser, h)) {
      // An existing index ends the work here. The administrator handle was opened in this method,
      // so it is closed on this exit as on the last one; hStore is not closed here.
      if (opened) ClosePrinter(hAdmin);
      return true;
    }
    BYTE record[kIndexRecordSize] = {};
    // sizeof counts the terminator, so 16 bytes are copied; the rest of the name field stays zero.
    std::memcpy(record, kDefaultDevMode, sizeof(kDefaultDevMode));
    const DWORD type = REG_BINARY;
    const auto size = static_cast<DWORD>(c);
    std::memcpy(record + 260, &type, 4);
    std::memcpy(record + 264, &size, 4);
    WriteProfileValue(kDefaultIndex, record, sizeof(record), perUser, h);
    WriteProfileValue(kDefaultValue, current.data(), size, perUser, h);
    if (opened) ClosePrinter(hAdmin);
    // Only the path that writes a new index drops both copies, so the next access obtains the
    // DEVMODE again.
    FreeDevModeW();
    FreeDevModeA();
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::FindApplicationProfile(const char* pszModulePath) {
  try {
    if (pszModulePath == nullptr) return false;
    DWORD count = 0;
    DWORD cb = sizeof(count);
    if (!GetPrinterRegData("QvProfileAppCount", &count, &cb) || cb == 0 || count == 0) return false;
    // The count is kept even if no link matches below, while the profile number and name change
    // only on a match.
    m_appProfileCount = count;
    DWORD size = 0;
    GetPrinterRegData("QvProfileAppData", nullptr, &size);
    if (size == 0) return false;
    // The product is formed in 64 bits because a large stored count would overflow a DWORD. Two
    // links give 2 * 616 = 1232 bytes.
    const uint64_t wanted = uint64_t(count) * kAppRecordSize;
    // A list longer than its count says does not read, as the spooler refuses a short buffer.
    if (size > wanted) return false;
    std::vector<BYTE> data(size);
    if (!GetPrinterRegData("QvProfileAppData", data.data(), &size)) return false;
    // A link names a program: it matches the program's own file name, whatever the case.
    std::string program = Lower(FileNamePart(pszModulePath));
    // Programs here have no extension; a link names the program's .exe, as the link dialog asks.
    if (!program.empty() && program.find('.') == std::string::npos) program += ".exe";
    // Only whole records are read: with 1000 bytes the first is used, and the second, which would
    // end at 1232, is not.
    for (size_t at = 0; at + kAppRecordSize <= data.size(); at += kAppRecordSize) {
      BYTE* rec = data.data() + at;
      // These two bytes end the profile name (0 to 575) and the program name (576 to 607), so a
      // stored record without terminators cannot lead the string reads past its fields.
      rec[575] = 0;
      rec[607] = 0;
      const std::string app = Lower(FileNamePart(reinterpret_cast<const char*>(rec + 576)));
      if (app.empty() || app != program) continue;
      m_appProfileNumber = ReadU32(rec + 608);
      m_appProfileName = reinterpret_cast<const char*>(rec);
      if (PRINTER_SETUP_BLOCK* setup = GetPrinterSetup()) {
        // Bit 0 of the record's byte 612 becomes bit 12 of lockFlags, so 1 sets 0x1000 and 0
        // clears it; the other bits keep their values.
        setup->lockFlags = (setup->lockFlags & ~(1u << 12)) | (DWORD(rec[612] & 1u) << 12);
      }
      // The first matching link wins, so the order of the stored records matters.
      return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

// Returns the first section with this id, whatever its sub-id, as a pointer into pDevMode itself.
// The search stays within cb bytes, and null means not found or nothing to search.
PRIVATE_SECTION_HEADER* CPrinterData::FindSectionById(DEVMODEW* pDevMode, size_t cb, WORD id) {
  PRIVATE_SECTION_HEADER* found = nullptr;
  if (pDevMode == nullptr) return nullptr;
  ForEachSection(reinterpret_cast<BYTE*>(pDevMode), cb, [&](PRIVATE_SECTION_HEADER* h) {
    if (h->wId != id) return true;
    found = h;
    return false;
  });
  return found;
}

std::vector<BYTE> CPrinterData::FitStoredDevMode(const BYTE* pStored, size_t cbStored) {
  // Making the default replaces the current DEVMODE in m_devModeW. The result is built in a
  // separate vector, and an empty vector means failure.
  DEVMODEW* def = CreateDefaultDevMode();
  if (def == nullptr || pStored == nullptr) return {};
  const size_t d = TotalOf(def);
  std::vector<BYTE> copy(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(d));
  std::vector<BYTE> stored(pStored, pStored + cbStored);
  auto* out = reinterpret_cast<DEVMODEW*>(copy.data());
  const WORD keepSize = out->dmSize;
  const WORD keepExtra = out->dmDriverExtra;
  // The stored bytes must reach the end of dmDriverExtra before dmSize, the field in front of it,
  // is read.
  if (stored.size() >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) {
    const size_t storedPub = reinterpret_cast<const DEVMODEW*>(stored.data())->dmSize;
    // The smallest of the three sizes is copied. With 220 bytes here and 188 stored, 188 are taken
    // over and the last 32 keep their default values.
    std::memcpy(copy.data(), stored.data(), std::min({size_t(keepSize), storedPub, stored.size()}));
  }
  // The layout stays the current driver's.
  out->dmSize = keepSize;
  out->dmDriverExtra = keepExtra;

  // Stored data shorter than a full public part gives null here. No section is then found in it,
  // and all sections keep their defaults.
  auto* storedDm = stored.size() >= sizeof(DEVMODEW) ? reinterpret_cast<DEVMODEW*>(stored.data()) : nullptr;
  ForEachSection(copy.data(), copy.size(), [&](PRIVATE_SECTION_HEADER* h) {
    const PRIVATE_SECTION_HEADER* from = FindSectionById(storedDm, stored.size(), h->wId);
    if (from != nullptr) {
      const DWORD keep = h->dwSize;
      // A stored section of 160 bytes in a place of 200 fills the first 160 and leaves 40 default
      // bytes; a longer one is cut. The copy also overwrites the header, so the size is put back
      // for ForEachSection to find the next section.
      std::memcpy(h, from, std::min(keep, DWORD{from->dwSize}));
      h->dwSize = keep;
    }
    return true;
  });

  // Gives the address of a field only if the section exists and is long enough to hold it, so the
  // changes below skip sections that are missing or too short.
  auto field = [](PRIVATE_SECTION_HEADER* h, size_t at, size_t width) -> BYTE* {
    return h != nullptr && h->dwSize >= at + width ? reinterpret_cast<BYTE*>(h) + at : nullptr;
  };
  const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
  if (setup != nullptr && setup->pdlCode == 7) {
    if (BYTE* p = field(FindSectionById(out, copy.size(), PRIVATE_DATA_ID_PROLOGEPILOG), 16, 4)) std::memset(p, 0, 4);
    if (BYTE* p = field(FindSectionById(out, copy.size(), PRIVATE_DATA_ID_SECURITYWMARK), 20, 4)) std::memset(p, 0, 4);
    if (BYTE* p = field(FindSectionById(out, copy.size(), PRIVATE_DATA_ID_SECURITYPKG), 20, 4)) std::memset(p, 0, 4);
  }
  if (BYTE* p = field(FindSectionById(out, copy.size(), PRIVATE_DATA_ID_MAIN), offsetof(MAIN_PRIVATE_DATA, profileName),
                      sizeof(MAIN_PRIVATE_DATA::profileName))) {
    // The name stored with the DEVMODE is replaced by that of the linked profile. It is cut to one
    // byte less than the field, so the cleared last byte remains as its terminator.
    std::memset(p, 0, sizeof(MAIN_PRIVATE_DATA::profileName));
    std::memcpy(p, m_appProfileName.c_str(),
                std::min(m_appProfileName.size(), sizeof(MAIN_PRIVATE_DATA::profileName) - 1));
  }
  // The header came over with the stored section, so wVersion is that of the stored data here, or
  // the default's where no such section was stored.
  if (PRIVATE_SECTION_HEADER* wm = FindSectionById(out, copy.size(), PRIVATE_DATA_ID_WATERMARK);
      wm != nullptr && wm->wVersion < 307) {
    if (BYTE* p = field(wm, 192, 4)) {
      const DWORD v = ReadU32(p);
      // The order of the four values is reversed: 0 becomes 3, 1 becomes 2, and the other way
      // round. A value above 3 is left alone, as the subtraction would wrap.
      if (v <= 3) {
        const DWORD turned = 3 - v;
        std::memcpy(p, &turned, 4);
      }
    }
  }
  return copy;
}

bool CPrinterData::LoadDevModeFromValue(const char* pszValue) {
  try {
    if (pszValue == nullptr) return false;
    DWORD size = 0;
    GetPrinterRegData(pszValue, nullptr, &size);
    if (size == 0) return false;
    std::vector<BYTE> stored(size);
    if (!GetPrinterRegData(pszValue, stored.data(), &size)) return false;
    stored.resize(size);
    // The current DEVMODE is dropped only after the value has been read, so a missing or
    // unreadable value leaves it as it was.
    ForgetDevMode();
    std::vector<BYTE> fitted = FitStoredDevMode(stored.data(), stored.size());
    if (fitted.empty()) return false;
    m_devModeW = std::move(fitted);
    m_pMainSection = nullptr;
    m_devModeA.clear();
    PrinterSetupChanged();
    return true;
  } catch (...) {
    return false;
  }
}

// Fits the stored copy onto the current DEVMODE and writes it under its number. On return stored
// holds the fitted bytes; it stays unchanged if there is no current DEVMODE.
bool CPrinterData::SaveAppDefaultDevMode(std::vector<BYTE>& stored, DWORD number) {
  DEVMODEW* cur = GetDevModeW();
  if (cur == nullptr) return false;
  const size_t c = TotalOf(cur);
  std::vector<BYTE> copy(m_devModeW.begin(), m_devModeW.begin() + static_cast<std::ptrdiff_t>(c));
  auto* out = reinterpret_cast<DEVMODEW*>(copy.data());
  // These three fields describe the current layout. They are saved because the copy of the public
  // part overwrites them.
  const WORD version = out->dmDriverVersion, size = out->dmSize, extra = out->dmDriverExtra;
  if (stored.size() >= sizeof(DEVMODEW)) {
    std::memcpy(copy.data(), stored.data(), std::min<size_t>(size, stored.size()));
  }
  out->dmDriverVersion = version;
  out->dmSize = size;
  out->dmDriverExtra = extra;
  auto* storedDm = stored.size() >= sizeof(DEVMODEW) ? reinterpret_cast<DEVMODEW*>(stored.data()) : nullptr;
  ForEachSection(copy.data(), copy.size(), [&](PRIVATE_SECTION_HEADER* h) {
    const DWORD keep = h->dwSize;
    if (const PRIVATE_SECTION_HEADER* from = FindSectionById(storedDm, stored.size(), h->wId)) {
      std::memcpy(h, from, std::min(keep, DWORD{from->dwSize}));
      h->dwSize = keep;
    } else if (m_sectionQuery) {
      // A section missing from the stored copy is asked for by its id, first with no buffer to
      // learn the size. Without a positive answer it keeps the contents of the current DEVMODE.
      const int need = m_sectionQuery(h->wId, nullptr, 0);
      if (need > 0) {
        // The buffer holds at least keep bytes because that many are copied below. An answer of
        // 100 bytes for a section of 160 is therefore followed by 60 zeros.
        std::vector<BYTE> answer(std::max<size_t>(size_t(need), keep), 0);
        if (m_sectionQuery(h->wId, answer.data(), need) > 0) {
          std::memcpy(h, answer.data(), keep);
          h->dwSize = keep;
        }
      }
    }
    return true;
  });
  stored = copy;
  char name[40];
  std::snprintf(name, sizeof(name), "QVP_%04u_Default DevMode", number);
  EnsureHandle();
  return SetPrinterRegDataOnHandle(name, REG_BINARY, copy.data(), static_cast<DWORD>(copy.size()), m_hPrinter);
}

bool CPrinterData::BuildOutputBinTable() {
  m_outputBins.clear();
  const LONG count = GetModelRecordCount(6);
  for (LONG i = 0; i < count; ++i) {
    const BYTE* rec = reinterpret_cast<const BYTE*>(GetModelRecord(6, static_cast<WORD>(i)));
    // Stopping at the first missing record keeps each position in the table equal to its record
    // index, on which the enable mask and outputBinIndex depend.
    if (rec == nullptr) break;
    // The table keeps pointers to the model records, not copies. Each bin starts disabled until
    // MarkEnabledOutputBins runs.
    m_outputBins.push_back({rec, false});
  }
  return !m_outputBins.empty();
}

BYTE* CPrinterData::GetCurrentEntryCodeRecord() {
  const PRINTER_SETUP_BLOCK* setup = GetPrinterSetup();
  const LONG count = GetModelRecordCount(8);
  for (LONG i = 0; setup != nullptr && i < count; ++i) {
    auto* rec = reinterpret_cast<BYTE*>(GetModelRecord(8, static_cast<WORD>(i)));
    // The size is tested before the mask at offset 12 is read, so a short record is passed over.
    if (rec != nullptr && reinterpret_cast<const MD_ENTRY_CODE*>(rec)->hdr.dwSize >= sizeof(MD_ENTRY_CODE) &&
        ReadU32(rec + 12) == setup->installedOptionMask) {
      return rec;
    }
  }
  // Without an exact match for the installed options the first record serves as the default. Its
  // size has not been tested, so callers must do that themselves.
  return count > 0 ? reinterpret_cast<BYTE*>(GetModelRecord(8, 0)) : nullptr;
}

void CPrinterData::MarkEnabledOutputBins() {
  const BYTE* entry = GetCurrentEntryCodeRecord();
  if (entry == nullptr || reinterpret_cast<const MD_ENTRY_CODE*>(entry)->hdr.dwSize < sizeof(MD_ENTRY_CODE)) return;
  const DWORD mask = ReadU32(entry + 20);
  // Bit i of the mask belongs to bin i, so a mask of 5 enables bins 0 and 2. The limit of 32 is
  // the width of the mask; a larger shift would be undefined.
  for (size_t i = 0; i < m_outputBins.size() && i < 32; ++i) m_outputBins[i].enabled = ((mask >> i) & 1u) != 0;
}

// Turns a bin's value into its table index. It returns -1 for a kind other than 5 and -2 for
// another code, a null pointer or no enabled match. On success pValue is overwritten with the
// index that is also returned.
int CPrinterData::FindEnabledOutputBin(int kind, WORD* pValue, int code) {
  if (kind != 5) return -1;
  if (code != 1001 || pValue == nullptr) return -2;
  for (size_t i = 0; i < m_outputBins.size(); ++i) {
    if (m_outputBins[i].enabled && ReadU16(m_outputBins[i].record + 14) == *pValue) {
      *pValue = static_cast<WORD>(i);
      return static_cast<int>(i);
    }
  }
  return -2;
}

void CPrinterData::ResolveStoredOutputBin(DEVMODEW* pDevMode) {
  MAIN_PRIVATE_DATA* main = GetMainPrivateDataOf(pDevMode);
  // Below 1000 the field already holds a table index. From 1000 on it holds a record's value plus
  // 1000, so 1258 stands for the bin whose record has 258 at offset 14.
  if (main == nullptr || main->outputBinIndex < 1000) return;
  // The table has to be built before it is marked, because building clears the earlier marks.
  BuildOutputBinTable();
  MarkEnabledOutputBins();
  const WORD value = static_cast<WORD>(main->outputBinIndex - 1000);
  for (size_t i = 0; i < m_outputBins.size(); ++i) {
    if (ReadU16(m_outputBins[i].record + 14) != value) continue;
    // The first record with the value is taken even if it is disabled, and an enabled one with the
    // same value replaces it below.
    main->outputBinIndex = static_cast<WORD>(i);
    WORD v = value;
    // A result of 0 needs no write: if bin 0 has the value, the loop stopped there and the index
    // is already 0.
    if (FindEnabledOutputBin(5, &v, 1001) > 0) main->outputBinIndex = v;
    return;
  }
  // No record has the value, so the index falls back to 0 and four flag bits in the main section
  // are cleared. The offsets count from the start of the section, header included.
  main->outputBinIndex = 0;
  auto* bytes = reinterpret_cast<BYTE*>(main);
  DWORD flags = ReadU32(bytes + 16);
  flags &= ~((1u << 3) | (1u << 10));
  std::memcpy(bytes + 16, &flags, 4);
  WORD w430 = ReadU16(bytes + 430);
  w430 = static_cast<WORD>(w430 & ~(1u << 9));
  std::memcpy(bytes + 430, &w430, 2);
  WORD w432 = ReadU16(bytes + 432);
  w432 = static_cast<WORD>(w432 & ~(1u << 15));
  std::memcpy(bytes + 432, &w432, 2);
}
