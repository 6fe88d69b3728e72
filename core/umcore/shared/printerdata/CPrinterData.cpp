// Binding to a printer, the object's handles, construction and destruction, plain accessors.
#include "CPrinterData.h"

#include <cstring>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace {

constexpr size_t kMaxName = 259;  // characters kept of a printer name, terminator aside

// A null text becomes an empty string, so optional spooler fields need no check by the caller. The
// limit counts UTF-16 units without the terminator.
std::u16string FromW(const WCHAR* s, size_t limit = std::u16string::npos) {
  if (s == nullptr) return {};
  std::u16string out(s);
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::u16string WidenBytes(const char* s) {
  std::u16string out;
  if (s == nullptr) return out;
  // The cast stops sign extension: byte 0xE9 becomes 0x00E9, where a signed char would give
  // 0xFFE9.
  for (; *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

OSVERSIONINFOEXW Version() {
  OSVERSIONINFOEXW v{};
  // The size must be set before the call, since it tells the system which structure to fill. The
  // call's result is not looked at; after a failure the version fields stay zero and the version
  // tests below answer false.
  v.dwOSVersionInfoSize = sizeof(v);
  GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&v));
  return v;
}

// The \\server\printer name of a client- or server-side rendering connection, read from the
// spooler's DsSpooler key of the provider; empty when any piece is missing.
std::u16string RenderingConnectionName(const std::u16string& fullName, const WCHAR* serverName) {
  const bool csr = fullName.find(u"\\\\CSR|") != std::u16string::npos;
  const bool ssr = fullName.find(u"\\\\SSR|") != std::u16string::npos;
  // A name without either marker is an ordinary connection or local printer and is returned
  // unchanged.
  if (!csr && !ssr) return fullName;
  const std::u16string server = FromW(serverName);
  // Six characters are cut from the front of the server text below, so at least one more has to
  // follow them.
  if (server.size() < 7) return {};
  // The printer's subkey is the part of the full name from the first brace to its end.
  const size_t brace = fullName.find(u'{');
  if (brace == std::u16string::npos) return {};
  const std::u16string provider =
      csr ? u"Client Side Rendering Print Provider" : u"Server Side Rendering Print Provider";
  const std::u16string key = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Providers\\" + provider +
                             u"\\Servers\\" + server.substr(6) + u"\\Printers\\" + fullName.substr(brace) +
                             u"\\DsSpooler";
  if (key.size() > 511) return {};
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return {};
  WCHAR value[260] = {};
  // One WCHAR of the zeroed buffer is held back from the query, so the text is terminated even if
  // the registry value was stored without a terminator.
  DWORD cb = sizeof(value) - sizeof(WCHAR);
  DWORD type = 0;
  const LSTATUS rc = RegQueryValueExW(hKey, u"printerName", nullptr, &type, reinterpret_cast<LPBYTE>(value), &cb);
  RegCloseKey(hKey);
  if (rc != ERROR_SUCCESS) return {};
  // For example, the server text \\CSR|ALPHA with the value Laser gives \\ALPHA\Laser.
  std::u16string name = u"\\\\" + server.substr(6) + u"\\" + FromW(value);
  if (name.size() > kMaxName) name.resize(kMaxName);
  return name;
}

}  // namespace

CPrinterData::CPrinterData() {
  // A failure while asking for the version is swallowed here, and the flag keeps its default of
  // false.
  try {
    m_bWindows2003OrLater = IsWindows2003OrLater();
    // The cluster API is absent here: this is never a cluster server.
  } catch (...) {
  }
}

// The device fonts go first, while both handles are still open. m_hPrinter is closed only when
// EnsureHandle opened it, so a handle adopted from a caller stays open; m_hOwnPrinter comes from
// GetOwnHandle alone and is closed whenever it exists.
CPrinterData::~CPrinterData() {
  m_pDeviceFonts.reset();
  if (m_bOwnHandle) CloseLocalPrinter();
  if (m_hOwnPrinter != nullptr) ClosePrinter(m_hOwnPrinter);
}

bool CPrinterData::IsWin9x() {
  return Version().dwPlatformId == 1;
}

bool CPrinterData::Setup(HANDLE hSetPrinter, const WCHAR* szSetPrinterName, DWORD dwPlatform, bool bUseAllAccess,
                         bool bAllowSave, DWORD dwAccess, bool /*bReserved*/) {
  try {
    if (hSetPrinter == nullptr && szSetPrinterName == nullptr) return false;
    if (!bAllowSave) m_bLimitedAccess = true;
    // Name, handle and access mode are stored before the printer is queried, because
    // ReadPrinterInfo2 may have to open it through EnsureHandle and OpenWithFallback, which read
    // these members.
    m_printerName = FromW(szSetPrinterName, kMaxName);
    m_hPrinter = hSetPrinter;
    m_dwAccess = dwAccess;
    m_dwPlatform = dwPlatform;
    m_bUseAllAccess = bUseAllAccess;
    m_bAllowSave = bAllowSave;

    char sysDir[MAX_PATH] = {};
    if (GetSystemDirectoryA(sysDir, MAX_PATH) == 0) return false;
    m_driverDirectory = WidenBytes(sysDir);
    switch (dwPlatform) {
      case PLATFORM_NT4: m_driverDirectory += u"\\spool\\drivers\\w32x86\\2\\"; break;
      case PLATFORM_NT5: m_driverDirectory += u"\\spool\\drivers\\w32x86\\3\\"; break;
      case PLATFORM_WIN9X: m_driverDirectory += u"\\"; break;
      // An unknown platform ends the binding before the spooler is contacted, though the members
      // assigned above keep their new values.
      default: return false;
    }

    m_fullPrinterName.clear();
    std::vector<BYTE> info;
    if (!ReadPrinterInfo2(info)) return false;
    // The structure's text pointers lead into the info buffer, so each text is copied into a
    // member before the buffer goes out of scope.
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    // A name given by the caller wins over the spooler's; with a handle alone, the spooler's name
    // is taken.
    if (szSetPrinterName != nullptr) {
      m_printerName = FromW(szSetPrinterName, kMaxName);
    } else {
      m_printerName = FromW(pi->pPrinterName, kMaxName);
    }
    m_fullPrinterName = FromW(pi->pPrinterName);
    if (m_fullPrinterName.empty()) {
      m_serverPrinterName.clear();
    } else if (m_serverPrinterName.empty()) {
      m_serverPrinterName = RenderingConnectionName(m_fullPrinterName, pi->pServerName);
    }
    m_driverName = FromW(pi->pDriverName);
    return true;
  } catch (...) {
    return false;
  }
}

bool CPrinterData::JwSetup(HANDLE hSetPrinter, const WCHAR* szSetPrinterName, DWORD dwPlatform, bool bUseAllAccess,
                           bool bAllowSave, DWORD dwAccess, bool /*bReserved*/) {
  try {
    if (hSetPrinter == nullptr && szSetPrinterName == nullptr) return false;
    if (dwPlatform == PLATFORM_WIN9X) return false;
    if (!bAllowSave) m_bLimitedAccess = true;
    m_printerName = FromW(szSetPrinterName, kMaxName);
    m_hPrinter = hSetPrinter;
    m_dwAccess = dwAccess;
    m_dwPlatform = dwPlatform;
    m_bUseAllAccess = bUseAllAccess;
    m_bAllowSave = bAllowSave;
    char sysDir[MAX_PATH] = {};
    if (GetSystemDirectoryA(sysDir, MAX_PATH) == 0) return false;
    m_driverDirectory = WidenBytes(sysDir);
    if (dwPlatform == PLATFORM_NT4) {
      m_driverDirectory += u"\\spool\\drivers\\w32x86\\2\\";
    } else if (dwPlatform == PLATFORM_NT5) {
      m_driverDirectory += u"\\spool\\drivers\\w32x86\\3\\";
    } else {
      return false;
    }
    // With a handle given this does nothing; with only a name it opens the printer under that
    // name, so the members above must already be set.
    if (!EnsureHandle()) return false;
    DWORD needed = 0;
    // The first call has no buffer and only asks for the size; a size of zero means the query
    // itself failed.
    GetPrinterW(m_hPrinter, 5, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(m_hPrinter, 5, info.data(), needed, &needed)) return false;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_5W*>(info.data());
    // Unlike Setup, this takes both names from the spooler even when the caller passed one. Level
    // 5 carries no driver name, so that member is emptied rather than left from an earlier
    // binding.
    m_printerName = FromW(pi->pPrinterName, kMaxName);
    m_fullPrinterName = FromW(pi->pPrinterName);
    m_driverName.clear();
    return true;
  } catch (...) {
    return false;
  }
}

// Asks for the size, then fills the buffer. The buffer is larger than PRINTER_INFO_2W because the
// texts follow the structure in the same block.
bool CPrinterData::ReadPrinterInfo2(std::vector<BYTE>& buffer) {
  if (!EnsureHandle()) return false;
  DWORD needed = 0;
  GetPrinterW(m_hPrinter, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  buffer.assign(needed, 0);
  return GetPrinterW(m_hPrinter, 2, buffer.data(), needed, &needed) != FALSE;
}

bool CPrinterData::OpenWithFallback(HANDLE* phPrinter) {
  // A local copy is needed because OpenPrinterW takes a non-const name pointer.
  std::u16string name = m_printerName;
  *phPrinter = nullptr;
  if (m_bUseAllAccess) {
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(name.data(), phPrinter, &all)) return true;
    // When full access is refused, plain use access is tried. Success there sets m_bLimitedAccess,
    // which IsReadOnlyAccess reports.
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (OpenPrinterW(name.data(), phPrinter, &use)) {
      m_bLimitedAccess = true;
      return true;
    }
    return false;
  }
  // Null defaults leave the choice of access to the spooler, and a failure here has no second
  // attempt.
  return OpenPrinterW(name.data(), phPrinter, nullptr) != FALSE;
}

bool CPrinterData::OpenLocalPrinter() {
  HANDLE h = nullptr;
  if (!OpenWithFallback(&h)) return false;
  m_hPrinter = h;
  return true;
}

// A handle already present is used as it is and its ownership mark is not touched. Only a handle
// opened here is marked as owned, which makes the destructor close it.
bool CPrinterData::EnsureHandle() {
  if (m_hPrinter != nullptr) return true;
  m_bOwnHandle = OpenLocalPrinter();
  return m_bOwnHandle;
}

void CPrinterData::SetPrinterHandle(HANDLE hPrinter) { m_hPrinter = hPrinter; }

void CPrinterData::CloseLocalPrinter() {
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  // Clearing the member makes a repeated call do nothing and lets EnsureHandle open the printer
  // again.
  m_hPrinter = nullptr;
}

// Opens a second handle, separate from m_hPrinter, on first request and keeps it until
// destruction, so callers must not close it. After a failure the member stays null and the next
// call tries again.
HANDLE CPrinterData::GetOwnHandle() {
  if (m_hOwnPrinter == nullptr) {
    HANDLE h = nullptr;
    if (OpenWithFallback(&h)) m_hOwnPrinter = h;
  }
  return m_hOwnPrinter;
}

bool CPrinterData::IsReadOnlyAccess() { return m_bLimitedAccess; }
bool CPrinterData::IsSaveAllowed() { return m_bAllowSave; }
// The text getters return pointers into the object's strings, valid only until the string changes,
// for instance by another Setup, or the object is destroyed.
const WCHAR* CPrinterData::GetDriverDirectory() { return m_driverDirectory.c_str(); }
const WCHAR* CPrinterData::GetDriverName() { return m_driverName.c_str(); }
// Null until a handle has been given or opened; this getter does not open one.
HANDLE CPrinterData::GetPrinterHandle() { return m_hPrinter; }
const WCHAR* CPrinterData::GetPrinterName() { return m_printerName.c_str(); }
const WCHAR* CPrinterData::GetFullPrinterName() { return m_fullPrinterName.c_str(); }
const WCHAR* CPrinterData::GetServerPrinterName() { return m_serverPrinterName.c_str(); }
DWORD CPrinterData::GetPlatform() { return m_dwPlatform; }
DWORD CPrinterData::GetAccess() { return m_dwAccess; }
bool CPrinterData::IsDevModeChanged() { return m_bChanged; }
bool CPrinterData::IsApplicationDevMode() { return m_bApplicationDevMode; }
const WCHAR* CPrinterData::GetModelDataFile() { return m_modelDataFile.c_str(); }
const WCHAR* CPrinterData::GetSpoolerResourceId() { return m_spoolerResourceId.c_str(); }
bool CPrinterData::IsClusterServer() { return false; }
void CPrinterData::SetFontManager(void* pHost) { m_pFontManager = pHost; }
void* CPrinterData::GetFontManager() { return m_pFontManager; }
void CPrinterData::SetUniversalDriver(bool bUniversal) { m_bUniversal = bUniversal; }
bool CPrinterData::IsUniversalDriver() { return m_bUniversal; }
BYTE CPrinterData::GetOptionFlagA() { return m_optionFlagA; }
void CPrinterData::SetOptionFlagA(BYTE flag) { m_optionFlagA = flag; }
void CPrinterData::SetOptionFlagB(BYTE flag) { m_optionFlagB = flag; }
BYTE CPrinterData::GetOptionFlagB() { return m_optionFlagB; }
DWORD CPrinterData::GetResourceLanguage() { return m_dwResourceLanguage; }

// No size is passed to either copy, so the target must have room for the whole text and its
// terminator.
char* CPrinterData::CopyTextA(char* pDst, const char* pSrc) { return std::strcpy(pDst, pSrc); }
WCHAR* CPrinterData::CopyTextW(WCHAR* pDst, const WCHAR* pSrc) { return lstrcpyW(pDst, pSrc); }

bool CPrinterData::IsWindows2003OrLater() {
  const OSVERSIONINFOEXW v = Version();
  // On the NT platform, 5.1 (XP) fails, while 5.2 (Server 2003) and 6.0 (Vista) pass, the latter
  // by the major number alone.
  return v.dwPlatformId == 2 && ((v.dwMajorVersion == 5 && v.dwMinorVersion >= 2) || v.dwMajorVersion > 5);
}

bool CPrinterData::IsWindowsXPOrLater() {
  const OSVERSIONINFOEXW v = Version();
  // 5.0 (Windows 2000) fails and 5.1 passes.
  return (v.dwMajorVersion == 5 && v.dwMinorVersion > 0) || v.dwMajorVersion > 5;
}

bool CPrinterData::IsWindows7OrLater() {
  const OSVERSIONINFOEXW v = Version();
  // 6.0 fails and 6.1 passes; 10.0 passes by its major number, whatever the minor one.
  return v.dwMajorVersion > 6 || (v.dwMajorVersion == 6 && v.dwMinorVersion >= 1);
}

bool CPrinterData::IsVistaOrLater() { return Version().dwMajorVersion >= 6; }
