// Printer-data values: the spooler's printer data, the per-user key and user printer data, the
// read-only probe, printer names in keys, string conversion and the UI code page.
#include <cstring>

#include "CPrinterData.h"
#include "UiCodePage.h"
#include "module_registry.h"
#include "platform/errors.h"
#include "printer_setup.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

constexpr char kUserKeyRoot[] = "SOFTWARE\\Zezuzir Adur\\";
constexpr char kPrintersKey[] = "System\\CurrentControlSet\\Control\\Print\\Printers\\";
constexpr BYTE kProbe[8] = {'Z', 'A', 'V', '_', 'I', 'R', 'I', 'V'};

std::u16string WidenBytes(const char* s) {
  std::u16string out;
  if (s == nullptr) return out;
  for (; *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

std::string NarrowBytes(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

}  // namespace

std::string CPrinterData::NarrowPrinterName() const { return NarrowBytes(m_printerName); }

bool CPrinterData::GetPrinterRegData(const char* pszValue, void* pBuffer, DWORD* pcb) {
  const DWORD size = pcb != nullptr ? *pcb : 0;
  if (pcb != nullptr) *pcb = 0;
  if (!EnsureHandle()) return false;
  std::u16string name = WidenBytes(pszValue);
  DWORD needed = 0;
  const DWORD rc = GetPrinterDataW(m_hPrinter, name.data(), nullptr, static_cast<LPBYTE>(pBuffer),
                                   pBuffer != nullptr ? size : 0, &needed);
  if (pcb != nullptr) *pcb = needed;
  return rc == ERROR_SUCCESS;
}

// A write the spooler refuses with access denied stays refused: writing the printer's machine
// key directly would step around the spooler's access decision. Writers that keep per-user
// copies take the user key instead (IsPrinterDataReadOnly).
bool CPrinterData::SetPrinterRegData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb) {
  if (!EnsureHandle()) return false;
  std::u16string name = WidenBytes(pszValue);
  HANDLE h = IsVistaOrLater() ? GetOwnHandle() : m_hPrinter;
  if (h == nullptr) return false;
  const DWORD rc = SetPrinterDataW(h, name.data(), dwType, static_cast<LPBYTE>(const_cast<void*>(pData)), cb);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::SetPrinterRegDataOnHandle(const char* pszValue, DWORD dwType, const void* pData, DWORD cb,
                                             HANDLE hPrinter) {
  if (hPrinter == nullptr) return false;
  std::u16string name = WidenBytes(pszValue);
  return SetPrinterDataW(hPrinter, name.data(), dwType, static_cast<LPBYTE>(const_cast<void*>(pData)), cb) ==
         ERROR_SUCCESS;
}

bool CPrinterData::SetPrinterRegDataEx(const WCHAR* pszKey, const char* pszValue, DWORD dwType, const void* pData,
                                       DWORD cb) {
  if (!EnsureHandle() || IsWin9x()) return false;
  const std::u16string name = WidenBytes(pszValue);
  return SetPrinterDataExW(m_hPrinter, pszKey, name.c_str(), dwType, static_cast<LPBYTE>(const_cast<void*>(pData)),
                           cb) == ERROR_SUCCESS;
}

bool CPrinterData::GetPrinterInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) {
  if (!EnsureHandle()) return false;
  return GetPrinterW(m_hPrinter, level, pBuffer, cb, pcbNeeded) != FALSE;
}

bool CPrinterData::SetPrinterInfo(DWORD level, void* pData, DWORD command) {
  if (!EnsureHandle()) return false;
  return SetPrinterW(m_hPrinter, level, static_cast<LPBYTE>(pData), command) != FALSE;
}

bool CPrinterData::SetPrinterInfo2(DWORD level, void* pData, DWORD command) {
  return SetPrinterInfo(level, pData, command);
}

bool CPrinterData::GetPrinterDriverInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) {
  if (!EnsureHandle()) return false;
  std::u16string env = qv::platform::kEnvironmentX86;
  return GetPrinterDriverW(m_hPrinter, env.data(), level, pBuffer, cb, pcbNeeded) != FALSE;
}

bool CPrinterData::IsPrinterDataReadOnly() {
  if (IsWindowsXPOrLater()) {
    HANDLE h = GetOwnHandle();
    if (h == nullptr) return false;
    std::u16string name = u"ZAV_IRIV";
    return SetPrinterDataW(h, name.data(), REG_BINARY, const_cast<BYTE*>(kProbe), sizeof(kProbe)) != ERROR_SUCCESS;
  }
  return !SetPrinterRegData("ZAV_IRIV", REG_BINARY, kProbe, sizeof(kProbe));
}

bool CPrinterData::CanWritePrinterData(HANDLE hPrinter) {
  if (hPrinter == nullptr) return false;
  if (IsWin9x()) return true;
  std::u16string name = u"ZAV_IRIV";
  return SetPrinterDataW(hPrinter, name.data(), REG_BINARY, const_cast<BYTE*>(kProbe), sizeof(kProbe)) ==
         ERROR_SUCCESS;
}

void CPrinterData::SetSharedSettingsMode(bool bShared) { m_bShared = bShared; }
bool CPrinterData::IsSharedSettingsMode() { return m_bShared; }

char* CPrinterData::GetRegistryPrinterName(char* pszName) {
  if (pszName == nullptr || std::strncmp(pszName, "\\\\", 2) != 0 || IsWin9x()) return pszName;
  std::u16string wide = WidenBytes(pszName);
  HANDLE h = nullptr;
  if (!OpenPrinterW(wide.data(), &h, nullptr)) return pszName;
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  if (needed != 0) {
    std::vector<BYTE> info(needed);
    if (GetPrinterW(h, 2, info.data(), needed, &needed)) {
      const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      const std::u16string port = pi->pPortName != nullptr ? pi->pPortName : u"";
      if (port.starts_with(u"\\\\") || port.starts_with(u"http") || port.starts_with(u"ipp")) {
        for (char16_t& c : wide) {
          if (c == u'\\') c = u',';
        }
      }
    }
  }
  ClosePrinter(h);
  // Same length as the caller's text: narrowed in place.
  const std::string narrow = NarrowBytes(wide);
  std::memcpy(pszName, narrow.c_str(), narrow.size() + 1);
  return pszName;
}

std::string CPrinterData::UserKeyName() {
  std::string name = NarrowBytes(m_fullPrinterName);
  GetRegistryPrinterName(name.data());
  name = name.c_str();
  for (char& c : name) {
    if (c == '\\') c = ',';
  }
  return name;
}

LSTATUS CPrinterData::OpenUserKey(REGSAM sam, bool create, HKEY* phKey) {
  const std::u16string path = WidenBytes((std::string(kUserKeyRoot) + UserKeyName()).c_str());
  LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, sam, phKey);
  if (rc != ERROR_SUCCESS && create) {
    rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, phKey, nullptr);
  }
  return rc;
}

bool CPrinterData::GetUserReg(const char* pszValue, void* pBuffer, DWORD* pcb) {
  HKEY hKey = nullptr;
  if (OpenUserKey(KEY_READ, false, &hKey) != ERROR_SUCCESS) return false;
  const std::u16string name = WidenBytes(pszValue);
  DWORD type = 0;
  const LSTATUS rc = RegQueryValueExW(hKey, name.c_str(), nullptr, &type, static_cast<LPBYTE>(pBuffer), pcb);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::SetUserReg(const char* pszValue, const void* pData, DWORD dwType, DWORD cb) {
  HKEY hKey = nullptr;
  if (OpenUserKey(KEY_ALL_ACCESS, true, &hKey) != ERROR_SUCCESS) return false;
  const std::u16string name = WidenBytes(pszValue);
  const LSTATUS rc = RegSetValueExW(hKey, name.c_str(), 0, dwType, static_cast<const BYTE*>(pData), cb);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::DeleteUserReg(const char* pszValue) {
  if (pszValue == nullptr) return false;
  HKEY hKey = nullptr;
  if (OpenUserKey(KEY_ALL_ACCESS, true, &hKey) != ERROR_SUCCESS) return false;
  const std::u16string name = WidenBytes(pszValue);
  const LSTATUS rc = RegDeleteValueW(hKey, name.c_str());
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::HasUserReg(const char* pszValue) {
  if (pszValue == nullptr) return false;
  HKEY hKey = nullptr;
  if (OpenUserKey(KEY_READ, false, &hKey) != ERROR_SUCCESS) return false;
  RegCloseKey(hKey);
  return true;
}

bool CPrinterData::SetUserRegString(const char* pszKeyPath, const WCHAR* pszValue) {
  if (pszKeyPath == nullptr) return false;
  const std::u16string path = WidenBytes(pszKeyPath);
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &hKey, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::u16string data = WidenBytes(UserKeyName().c_str());
  const LSTATUS rc = RegSetValueExW(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                    static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

std::string CPrinterData::UserPrinterDataPath() {
  std::string name = NarrowBytes(m_printerName);
  GetRegistryPrinterName(name.data());
  return std::string(kPrintersKey) + name.c_str() + "\\PrinterDriverData";
}

bool CPrinterData::GetUserPrinterData(const char* pszValue, void* pBuffer, DWORD* pcb) {
  const std::u16string path = WidenBytes(UserPrinterDataPath().c_str());
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
  const std::u16string name = WidenBytes(pszValue);
  DWORD type = 0;
  const LSTATUS rc = RegQueryValueExW(hKey, name.c_str(), nullptr, &type, static_cast<LPBYTE>(pBuffer), pcb);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::SetUserPrinterData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb,
                                      bool bCreate) {
  const std::u16string path = WidenBytes(UserPrinterDataPath().c_str());
  HKEY hKey = nullptr;
  LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, bCreate ? KEY_ALL_ACCESS : KEY_SET_VALUE, &hKey);
  if (rc != ERROR_SUCCESS && bCreate) {
    rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, &hKey, nullptr);
  }
  if (rc != ERROR_SUCCESS) return false;
  const std::u16string name = WidenBytes(pszValue);
  rc = RegSetValueExW(hKey, name.c_str(), 0, dwType, static_cast<const BYTE*>(pData), cb);
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

bool CPrinterData::DeleteRegKeyTree(HKEY hRoot, const char* pszSubKey) {
  if (pszSubKey == nullptr) return false;
  const std::u16string path = WidenBytes(pszSubKey);
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(hRoot, path.c_str(), 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) return false;
  for (;;) {
    WCHAR sub[257] = {};
    DWORD cch = 256;
    if (RegEnumKeyExW(hKey, 0, sub, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string narrow = NarrowBytes(sub);
    if (!DeleteRegKeyTree(hKey, narrow.c_str())) break;
  }
  RegCloseKey(hKey);
  return RegDeleteKeyW(hRoot, path.c_str()) == ERROR_SUCCESS;
}

bool CPrinterData::DeleteUserPrinterKey() {
  return DeleteRegKeyTree(HKEY_CURRENT_USER, (std::string(kPrintersKey) + NarrowPrinterName()).c_str());
}

WCHAR* CPrinterData::CopyString(WCHAR* pDst, const char* pSrc, bool bConvert) {
  constexpr int kRoom = 16384;
  if (pDst == nullptr) return pDst;
  if (pSrc == nullptr) {
    pDst[0] = 0;
    return pDst;
  }
  if (bConvert) {
    std::memset(pDst, 0, kRoom * sizeof(WCHAR));
    MultiByteToWideChar(GetACP(), MB_PRECOMPOSED, pSrc, -1, pDst, kRoom - 1);
    return pDst;
  }
  int n = 0;
  for (; pSrc[n] != 0 && n < kRoom - 1; ++n) pDst[n] = static_cast<unsigned char>(pSrc[n]);
  pDst[n] = 0;
  return pDst;
}

char* CPrinterData::CopyStringA(char* pDst, const WCHAR* pSrc, bool bConvert) {
  constexpr int kRoom = 16384;
  if (pDst == nullptr) return pDst;
  if (pSrc == nullptr) {
    pDst[0] = 0;
    return pDst;
  }
  if (bConvert) {
    pDst[0] = 0;
    const int n = WideCharToMultiByte(GetACP(), 0, pSrc, -1, pDst, kRoom - 1, nullptr, nullptr);
    pDst[n > 0 ? n : 0] = 0;
    return pDst;
  }
  int n = 0;
  for (; pSrc[n] != 0 && n < kRoom - 1; ++n) pDst[n] = static_cast<char>(pSrc[n] & 0xFF);
  pDst[n] = 0;
  return pDst;
}

UINT CPrinterData::GetCodePage() {
  // The setup block may fix the UI language; languages whose scripts need their own code page
  // clear that choice.
  return UiLanguageCodePageOrAnsi(UiLanguageFromSetup(GetUserLanguage(), GetPrinterSetup()));
}

bool CPrinterData::IsGuiLockSet() {
  DWORD cb = 0;
  GetPrinterRegData("IDTPassword", nullptr, &cb);
  if (cb == 0) return false;
  std::vector<BYTE> data(cb);
  if (!GetPrinterRegData("IDTPassword", data.data(), &cb)) return false;
  return data[0] != 0;
}

bool CPrinterData::IsRozirIravPort() {
  DWORD needed = 0;
  GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed);
  if (!GetPrinterInfo(2, info.data(), needed, &needed)) return false;
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  if (pi->pPortName == nullptr) return false;
  const std::u16string port = pi->pPortName;
  DWORD cb = 0, count = 0;
  EnumPortsW(nullptr, 2, nullptr, 0, &cb, &count);
  if (cb == 0) return false;
  std::vector<BYTE> ports(cb);
  if (!EnumPortsW(nullptr, 2, ports.data(), cb, &cb, &count)) return false;
  const auto* p = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
  for (DWORD i = 0; i < count; ++i) {
    if (p[i].pPortName != nullptr && p[i].pMonitorName != nullptr && port == p[i].pPortName &&
        std::u16string_view(p[i].pMonitorName) == u"RozirIrav VPort") {
      return true;
    }
  }
  return false;
}

bool CPrinterData::BroadcastDevModeChange(BOOL /*bBroadcast*/) {
  // Windows Vista and later never broadcast; this system reports 6.1, and there are no windows
  // of other processes to tell.
  return true;
}
