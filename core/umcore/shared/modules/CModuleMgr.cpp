/*
 * Manages the plug-in modules of one printer: it keeps their records in printer data, loads module
 * libraries and runs their commands through the exported RunQVModuleCmd. Records are named by kind
 * and an index from 1 and form lists without gaps, because the walks over them stop at the first
 * record they cannot read. Methods share one printer handle, opened on demand, which is either
 * owned or borrowed from the caller. Module commands go through LoadQVModule, which checks
 * versions before it loads anything. Each constructor also reads the driver's data file to find
 * the base-feature record.
 */
#include "CModuleMgr.h"

#include <cstring>

#include "CApiPlugIn.h"
#include "ModuleRegistry.h"
#include "model_record.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/registry.h"
#include "platform/loader.h"
#include "platform/memory.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/version.h"

namespace {

// Compared as one 64-bit file version: together the two halves read as 2.2.4.37.
constexpr DWORD kMinVersionMS = 0x20002;
constexpr DWORD kMinVersionLS = 0x40025;
// Most characters a CopyString call writes, NUL included. The destination's real size is not known
// there, so callers must provide room for the converted text.
constexpr DWORD kCopyLimit = 16384;
// A list cannot be longer than the printer data can hold; the walks stop here whatever the
// store answers.
constexpr DWORD kMaxListIndex = 4096;

// Gives each byte the character of the same value, with no code page: byte 0xE9 becomes U+00E9.
// The cast to unsigned char prevents sign extension to 0xFFE9. Null gives an empty string.
std::u16string Widen(const char* s) {
  std::u16string out;
  for (; s != nullptr && *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
  return out;
}

std::u16string TitleOf(std::u16string_view path) {
  auto slash = path.rfind(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// Version 0, which GetFileVersion returns on failure, is below every non-zero minimum.
bool VersionBelow(ULONGLONG v, DWORD ms, DWORD ls) {
  return v < ((static_cast<ULONGLONG>(ms) << 32) | ls);
}

// Static state of the module search, shared by every manager.
HANDLE g_findHandle = INVALID_HANDLE_VALUE;
// Kept beside the handle because the find calls return bare file names, from which FindModuleFiles
// rebuilds the full path.
std::u16string g_findDirectory;

// ListModuleEntries and CountInstalledModules both walk the kinds in this order, so it fixes the
// order of their results.
const char* const kKinds[] = {MODULE_KIND_FEATURESET, MODULE_KIND_PDL, MODULE_KIND_RENDER};

}  // namespace

CModuleMgr::CModuleMgr(const WCHAR* pszPrinter) : m_szPrinter(pszPrinter ? pszPrinter : u"") {
  LoadBaseFeatures();
}

CModuleMgr::CModuleMgr(const char* pszPrinter) : m_szPrinter(Widen(pszPrinter)) {
  LoadBaseFeatures();
}

// The handle is borrowed: CloseQVPrinter forgets it without closing it. With bUseOnly set, a later
// open by name skips the attempt at full access.
CModuleMgr::CModuleMgr(const WCHAR* pszPrinter, HANDLE hPrinter, bool bUseOnly)
    : m_szPrinter(pszPrinter ? pszPrinter : u""), m_hPrinter(hPrinter),
      m_bOwnsHandle(false), m_bUseOnly(bUseOnly) {
  LoadBaseFeatures();
}

CModuleMgr::CModuleMgr(const char* pszPrinter, HANDLE hPrinter, bool bUseOnly)
    : m_szPrinter(Widen(pszPrinter)), m_hPrinter(hPrinter), m_bOwnsHandle(false),
      m_bUseOnly(bUseOnly) {
  LoadBaseFeatures();
}

CModuleMgr::~CModuleMgr() { CloseQVPrinter(); }

void* CModuleMgr::GetInterface(DWORD id) {
  return id == 1 ? static_cast<CApiUserPlugInInstaller_110*>(&m_installer) : nullptr;
}

// ---- printer ----

bool CModuleMgr::OpenQVPrinter(bool bCloseFirst) {
  if (bCloseFirst) CloseQVPrinter();
  // A handle already held is kept, whatever access it was opened with.
  if (m_hPrinter != nullptr) return true;
  HANDLE h = nullptr;
  if (!m_bUseOnly) {
    // Full access is tried first because writing printer data needs it. When it is refused, the
    // open below asks for use access, which is enough for reading.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(m_szPrinter.data(), &h, &all)) h = nullptr;
  }
  if (h == nullptr) {
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(m_szPrinter.data(), &h, &use)) return false;
  }
  m_hPrinter = h;
  m_bOwnsHandle = true;
  return true;
}

// Drops a borrowed handle as well, so the next operation opens the printer by name. The ownership
// flag can stay as it is, because it is set again whenever a new handle is stored.
bool CModuleMgr::CloseQVPrinter() {
  if (m_hPrinter != nullptr && m_bOwnsHandle) ClosePrinter(m_hPrinter);
  m_hPrinter = nullptr;
  return true;
}

void CModuleMgr::SetPrinterHandle(HANDLE hPrinter) {
  // A handle already held is never replaced, so an owned one cannot be lost unclosed.
  if (m_hPrinter == nullptr && hPrinter != nullptr) {
    m_hPrinter = hPrinter;
    m_bOwnsHandle = false;
  }
}

// Opens the printer if needed and leaves it open. A null buffer asks for the size: the call then
// passes 0 bytes, and *pcb receives the size needed even when the result is false.
bool CModuleMgr::ReadPrinterDataValue(const char* pszValue, void* pBuffer, DWORD* pcb) {
  if (pszValue == nullptr || !OpenQVPrinter(false)) return false;
  std::u16string name = Widen(pszValue);
  DWORD size = pcb != nullptr ? *pcb : 0;
  DWORD needed = 0;
  DWORD type = 0;
  DWORD rc = GetPrinterDataW(m_hPrinter, name.data(), &type, static_cast<LPBYTE>(pBuffer),
                             pBuffer != nullptr ? size : 0, &needed);
  if (pcb != nullptr) *pcb = needed;
  return rc == ERROR_SUCCESS;
}

bool CModuleMgr::SetPrinterDataValue(const char* pszValue, DWORD dwType, const void* pData,
                                     DWORD cb) {
  if (pszValue == nullptr || !OpenQVPrinter(false)) return false;
  std::u16string name = Widen(pszValue);
  // The cast only satisfies the API's non-const parameter. Null data with 0 bytes is how
  // RemoveModuleRegistryEntry blanks a value.
  return SetPrinterDataW(m_hPrinter, name.data(), dwType,
                         static_cast<LPBYTE>(const_cast<void*>(pData)), cb) == ERROR_SUCCESS;
}

// ---- registry records ----

bool CModuleMgr::ReadModuleRecord(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry, DWORD* pcbStored) {
  // The shared reader gets its bytes through this callback, so it needs to know nothing of the
  // printer handle.
  return qv::modules::ReadModuleRecord(
      [this](const char* name, void* buffer, DWORD* pcb) { return ReadPrinterDataValue(name, buffer, pcb); },
      pszValue, pEntry, pcbStored);
}

bool CModuleMgr::GetModuleRegistryEntry(const char* pszValue, MODULE_REGISTRY_ENTRY* pEntry) {
  return ReadModuleRecord(pszValue, pEntry, nullptr);
}

bool CModuleMgr::SetModuleRegistryEntry(const char* pszValue,
                                        const MODULE_REGISTRY_ENTRY* pEntry) {
  if (pEntry == nullptr) return false;
  // Writes the full current size, which is what UpgradeKind later looks for to tell that a record
  // needs no upgrade.
  return SetPrinterDataValue(pszValue, REG_BINARY, pEntry, MODULE_REGISTRY_ENTRY_SIZE);
}

// Blanks the record and moves the later ones down to close the gap. Removing 2 of 4 blanks 2,
// copies 3 to 2 and blanks 3, copies 4 to 3 and blanks 4, then ends because 5 cannot be read.
bool CModuleMgr::RemoveModuleRegistryEntry(const char* pszKind, DWORD index) {
  if (pszKind == nullptr || index == 0) return false;
  if (!SetPrinterDataValue(qv::modules::ModuleValueName(pszKind, index).c_str(), REG_BINARY,
                           nullptr, 0)) {
    return false;
  }
  MODULE_REGISTRY_ENTRY next{};
  for (DWORD j = index; j < kMaxListIndex; ++j) {
    std::string nextName = qv::modules::ModuleValueName(pszKind, j + 1);
    if (!GetModuleRegistryEntry(nextName.c_str(), &next)) return true;
    // Copied before the old place is blanked, so stopping in between leaves a record twice rather
    // than not at all.
    SetModuleRegistryEntry(qv::modules::ModuleValueName(pszKind, j).c_str(), &next);
    SetPrinterDataValue(nextName.c_str(), REG_BINARY, nullptr, 0);
  }
  return true;
}

bool CModuleMgr::IsPlugInSupported() {
  DWORD value = 0;
  DWORD cb = sizeof value;
  // A missing or unreadable value counts as no support.
  return ReadPrinterDataValue("QvPluginSupport", &value, &cb) && value != 0;
}

bool CModuleMgr::IsPdlListed(WORD pdl) {
  // The codes come from the base-feature record that LoadBaseFeatures found in the model data.
  for (WORD code : qv::modules::PdlCodesOf(m_pBaseFeatures, m_cbBaseFeatures)) {
    if (code == pdl) return true;
  }
  return false;
}

bool CModuleMgr::IsWin9x() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// ---- strings ----

char* CModuleMgr::CopyStringA(char* pDst, const char* pSrc) {
  return pDst != nullptr && pSrc != nullptr ? std::strcpy(pDst, pSrc) : pDst;
}

WCHAR* CModuleMgr::CopyStringW(WCHAR* pDst, const WCHAR* pSrc) {
  return pDst != nullptr && pSrc != nullptr ? lstrcpyW(pDst, pSrc) : pDst;
}

// With bAnsi the text is converted to the ANSI code page; otherwise the low byte of each character
// is kept. Returns pDst in every case, and a null source leaves it unchanged.
char* CModuleMgr::CopyString(char* pDst, const WCHAR* pSrc, bool bAnsi) {
  if (pDst == nullptr || pSrc == nullptr) return pDst;
  if (bAnsi) {
    // The length -1 makes the conversion include the NUL. On failure the buffer may hold part of
    // the text, so it is made an empty string.
    if (WideCharToMultiByte(CP_ACP, 0, pSrc, -1, pDst, kCopyLimit, nullptr, nullptr) == 0) *pDst = 0;
    return pDst;
  }
  DWORD i = 0;
  // The + 1 keeps a place for the NUL, so at most 16383 characters are copied.
  for (; pSrc[i] && i + 1 < kCopyLimit; ++i) pDst[i] = static_cast<char>(pSrc[i] & 0xFF);
  pDst[i] = 0;
  return pDst;
}

WCHAR* CModuleMgr::CopyString(WCHAR* pDst, const char* pSrc, bool bAnsi) {
  if (pDst == nullptr || pSrc == nullptr) return pDst;
  if (bAnsi) {
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, pSrc, -1, pDst, kCopyLimit) == 0) *pDst = 0;
    return pDst;
  }
  DWORD i = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended into other characters.
  for (; pSrc[i] && i + 1 < kCopyLimit; ++i) pDst[i] = static_cast<unsigned char>(pSrc[i]);
  pDst[i] = 0;
  return pDst;
}

// ---- files and versions ----

ULONGLONG CModuleMgr::GetFileVersion(const WCHAR* pszPath) {
  // Every failure in this function gives 0, which callers treat as the lowest version.
  if (pszPath == nullptr) return 0;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(pszPath, &handle);
  if (size == 0) return 0;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (mem == nullptr) return 0;
  ULONGLONG version = 0;
  if (void* block = GlobalLock(mem)) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoW(pszPath, handle, size, block) &&
        VerQueryValueW(block, u"\\", reinterpret_cast<LPVOID*>(&fixed), &len) && fixed != nullptr &&
        len >= sizeof(VS_FIXEDFILEINFO)) {
      version = (static_cast<ULONGLONG>(fixed->dwFileVersionMS) << 32) | fixed->dwFileVersionLS;
    }
    GlobalUnlock(mem);
  }
  GlobalFree(mem);
  return version;
}

// Fills the buffer with a DRIVER_INFO_3W and the strings it points to, so callers must keep the
// buffer alive while they use those pointers. If no printer was open, one is opened with use
// access and closed again.
bool CModuleMgr::ReadDriverInfo3(std::vector<BYTE>* buffer) {
  bool opened = false;
  if (m_hPrinter == nullptr) {
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE h = nullptr;
    if (!OpenPrinterW(m_szPrinter.data(), &h, &use)) return false;
    m_hPrinter = h;
    m_bOwnsHandle = true;
    opened = true;
  }
  std::u16string env = qv::platform::kEnvironmentX86;
  DWORD needed = 0;
  // This call is expected to fail; it only reports the size needed.
  GetPrinterDriverW(m_hPrinter, env.data(), 3, nullptr, 0, &needed);
  bool ok = false;
  if (needed != 0) {
    buffer->assign(needed, 0);
    ok = GetPrinterDriverW(m_hPrinter, env.data(), 3, buffer->data(), needed, &needed);
  }
  if (opened) CloseQVPrinter();
  return ok;
}

bool CModuleMgr::GetDriverDirectory(std::u16string* pDirectory) {
  std::vector<BYTE> buffer;
  if (pDirectory == nullptr || !ReadDriverInfo3(&buffer)) return false;
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  if (info->pDriverPath == nullptr) return false;
  std::u16string path = info->pDriverPath;
  auto slash = path.rfind(u'\\');
  if (slash == std::u16string::npos) return false;
  *pDirectory = path.substr(0, slash + 1);
  return true;
}

void CModuleMgr::LoadBaseFeatures() {
  // Cleared first, so any early return leaves no base features rather than a pointer into old
  // data.
  m_model.clear();
  m_pBaseFeatures = nullptr;
  m_cbBaseFeatures = 0;
  std::vector<BYTE> buffer;
  if (!ReadDriverInfo3(&buffer)) return;
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  if (info->pDataFile == nullptr) return;
  std::u16string dataFile = Widen(qv::LowBytesFromU16(info->pDataFile).c_str());
  HANDLE file = CreateFileW(dataFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::vector<BYTE> data;
  BYTE chunk[8192];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got != 0) {
    data.insert(data.end(), chunk, chunk + got);
  }
  CloseHandle(file);
  std::size_t start = 0;
  // A file that starts with "*Lang" has 32 more bytes in front, so the records begin at offset 48
  // instead of 16.
  if (data.size() >= 5 && std::memcmp(data.data(), "*Lang", 5) == 0) start = 32;
  start += 16;
  if (data.size() <= start) return;
  // m_pBaseFeatures will point into this vector, so m_model must not be changed while that pointer
  // is in use.
  m_model.assign(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
  std::size_t at = 0;
  while (at + sizeof(MODEL_RECORD_HEADER) <= m_model.size()) {
    MODEL_RECORD_HEADER h;
    std::memcpy(&h, m_model.data() + at, sizeof h);
    // A size below the header's could keep the walk from advancing, and one above the remaining
    // bytes would lead past the end. Either one ends the search with no base features.
    if (h.dwTag != MODEL_RECORD_TAG || h.dwSize < sizeof h || h.dwSize > m_model.size() - at) break;
    if (h.wType == MDT_BASE_FEATURES && h.wIndex == 0) {
      m_pBaseFeatures = m_model.data() + at;
      m_cbBaseFeatures = h.dwSize;
      return;
    }
    at += h.dwSize;
  }
}

// Decides by file name whether a module fits the installed driver. The reference version is that
// of the driver's configuration file, looked up in the directory of the driver file. Names without
// a rule here are accepted.
bool CModuleMgr::CheckModuleVersion(const WCHAR* pszPath) {
  if (pszPath == nullptr) return false;
  std::vector<BYTE> buffer;
  if (!ReadDriverInfo3(&buffer)) return false;
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  std::u16string reference;
  if (info->pDriverPath != nullptr && info->pConfigFile != nullptr) {
    std::u16string driverPath = info->pDriverPath;
    auto slash = driverPath.rfind(u'\\');
    reference = driverPath.substr(0, slash == std::u16string::npos ? 0 : slash + 1) +
                TitleOf(info->pConfigFile);
  }
  ULONGLONG ref = GetFileVersion(reference.c_str());
  // The high half holds the first two version numbers, so 0x40001 below means 4.1 and 0x40002
  // means 4.2. If the reference cannot be read this is 0, and those minimum tests fail.
  DWORD refMS = static_cast<DWORD>(ref >> 32);
  std::u16string title = TitleOf(pszPath);
  if (qv::EqualsIgnoreCase(pszPath, u"QWSW31RT.dll")) {
    if (refMS < 0x40001) return false;
    return GetFileVersion(pszPath) == ref;
  }
  if (qv::StartsWithIgnoreCase(title, u"QWPL")) {
    // Of the names starting with QWPL, only those that go on as QWPLSWMK are accepted, and only
    // with a 4.1 or later driver.
    return qv::StartsWithIgnoreCase(title, u"QWPLSWMK") && refMS >= 0x40001;
  }
  if (qv::EqualsIgnoreCase(pszPath, u"QWSP31RT.dll")) {
    if (refMS < 0x40002) return false;
    return GetFileVersion(pszPath) == ref;
  }
  return true;
}

// Both outputs are cleared first, so they are null after any failure. On success the caller owns
// *phModule and must pass it to FreeModule.
int CModuleMgr::LoadQVModule(const WCHAR* pszPath, PFN_RunQVModuleCmd* ppfn, HMODULE* phModule) {
  if (ppfn != nullptr) *ppfn = nullptr;
  if (phModule != nullptr) *phModule = nullptr;
  if (pszPath == nullptr) return MODULE_RESULT_INVALID;
  std::u16string path = pszPath;
  bool qw = qv::ToUpper(path).find(u"QW") != std::u16string::npos;
  // Applies to paths that contain QW, except titles starting with QWPL. A file without a readable
  // version counts as version 0 and is refused.
  if (!qv::StartsWithIgnoreCase(TitleOf(path), u"QWPL") && qw &&
      VersionBelow(GetFileVersion(pszPath), kMinVersionMS, kMinVersionLS)) {
    return MODULE_RESULT_NOT_MODULE;
  }
  if (!CheckModuleVersion(pszPath)) return MODULE_RESULT_NOT_MODULE;
  // dlopen cannot examine a library without running its start-up code, so the examination
  // load and the real load are one.
  HMODULE module = LoadLibraryW(pszPath);
  if (module == nullptr) return MODULE_RESULT_NOT_MODULE;
  auto entry = reinterpret_cast<PFN_RunQVModuleCmd>(GetProcAddress(module, "RunQVModuleCmd"));
  // A library without the entry point is not a module and is unloaded again.
  if (entry == nullptr) {
    FreeLibrary(module);
    return MODULE_RESULT_NOT_MODULE;
  }
  if (ppfn != nullptr) *ppfn = entry;
  // The entry point is usable only while the library stays loaded, so a caller that means to call
  // it has to take the module handle too.
  if (phModule != nullptr) {
    *phModule = module;
  } else {
    FreeLibrary(module);
  }
  return MODULE_RESULT_OK;
}

void CModuleMgr::FreeModule(HMODULE hModule) {
  // Null is ignored, so callers can use this after a failed load as well.
  if (hModule != nullptr) FreeLibrary(hModule);
}

// Loads the module, opens the printer, runs the command under the registry lock, then closes the
// printer and unloads. Every load failure is reported as MODULE_RESULT_NOT_MODULE.
int CModuleMgr::RunOnModule(const WCHAR* path, DWORD command) {
  PFN_RunQVModuleCmd entry = nullptr;
  HMODULE module = nullptr;
  if (LoadQVModule(path, &entry, &module) != MODULE_RESULT_OK || entry == nullptr) {
    FreeModule(module);
    return MODULE_RESULT_NOT_MODULE;
  }
  int result = MODULE_RESULT_NO_PRINTER;
  if (OpenQVPrinter(false)) {
    // An install or uninstall command moves records about; no upgrade runs in between.
    qv::modules::ModuleRegistryLock lock;
    result = entry(command, this, 1);
    CloseQVPrinter();
  }
  // Unloaded last, since the command's code lives in the library.
  FreeModule(module);
  return result;
}

int CModuleMgr::AddModule(const WCHAR* pszModulePath, int) {
  return RunOnModule(pszModulePath, MODULE_CMD_INSTALL);
}

int CModuleMgr::RemoveModule(const WCHAR* pszModulePath, int) {
  return RunOnModule(pszModulePath, MODULE_CMD_UNINSTALL);
}

int CModuleMgr::QueryModuleState(const WCHAR* pszPath, MODULE_STATE_INFO* pInfo) {
  PFN_RunQVModuleCmd entry = nullptr;
  HMODULE module = nullptr;
  int result = LoadQVModule(pszPath, &entry, &module);
  // The load result is passed on unchanged, so unlike in RunOnModule a null path gives
  // MODULE_RESULT_INVALID.
  if (result != MODULE_RESULT_OK) return result;
  if (!OpenQVPrinter(false)) {
    FreeModule(module);
    return MODULE_RESULT_NO_PRINTER;
  }
  result = entry(MODULE_CMD_QUERY, this, 0, pInfo);
  CloseQVPrinter();
  FreeModule(module);
  return result;
}

// Finds the size of a module's data in one of two ways: from the object its GetClass export
// returns or, if that gives nothing, from the entry point's own size command. *pcbSize is 0 when
// neither answers.
bool CModuleMgr::QueryModuleInfo(const WCHAR* pszPath, DWORD* pcbSize) {
  if (pszPath == nullptr || *pszPath == 0 || pcbSize == nullptr) return false;
  *pcbSize = 0;
  PFN_RunQVModuleCmd entry = nullptr;
  HMODULE module = nullptr;
  if (LoadQVModule(pszPath, &entry, &module) != MODULE_RESULT_OK) return false;
  bool found = false;
  if (OpenQVPrinter(false)) {
    auto getClass = reinterpret_cast<PFN_GetClass>(GetProcAddress(module, "GetClass"));
    if (getClass != nullptr) {
      auto* object = static_cast<CApiPlugInModule_110*>(getClass(PLUGIN_UI_CLASS, MODULE_INTERFACE_VERSION));
      if (object != nullptr) {
        PLUGIN_DATA_INFO info{};
        // The result is the module's own data size plus 16: 100 bytes are reported as 116.
        if (object->GetDataInfo(&info)) {
          *pcbSize = info.wDataSize + 16u;
          found = true;
        }
        // The object is released by the module's own routine, and before FreeModule unloads the
        // code behind it.
        if (PFN_PLUGIN_MODULE_FREE freeRoutine = object->GetFreeRoutine()) freeRoutine(object);
      }
    }
    if (!found) {
      DWORD size = 0;
      if (entry(MODULE_CMD_GET_DATA_SIZE, this, 0, &size) == MODULE_RESULT_OK) {
        *pcbSize = size;
        found = true;
      }
    }
    CloseQVPrinter();
  }
  FreeModule(module);
  return found;
}

// Works like a find-first and find-next pair: a directory starts a new search, and null continues
// the last one. Each call returns the next module whose state query succeeds. The search state is
// static, so only one search can run at a time, whichever manager is passed.
bool CModuleMgr::FindModuleFiles(CModuleMgr* pMgr, const WCHAR* pszDirectory,
                                 MODULE_STATE_INFO* pInfo) {
  if (pInfo == nullptr || pMgr == nullptr) return false;
  WIN32_FIND_DATAW found{};
  auto tryFound = [&]() {
    std::u16string path = g_findDirectory;
    if (!path.empty() && path.back() != u'\\') path += u'\\';
    path += found.cFileName;
    return pMgr->QueryModuleState(path.c_str(), pInfo) == MODULE_RESULT_OK;
  };
  if (pszDirectory != nullptr) {
    // A search that was not run to its end still holds its handle, which is closed before a new
    // one starts.
    if (g_findHandle != INVALID_HANDLE_VALUE) {
      FindClose(g_findHandle);
      g_findHandle = INVALID_HANDLE_VALUE;
    }
    g_findDirectory = pszDirectory;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExW(&version);
    std::u16string pattern;
    // From Windows 6.1 on the pattern carries the full directory. Older systems search the current
    // directory, which is changed for the whole process.
    if (version.dwMajorVersion > 6 || (version.dwMajorVersion == 6 && version.dwMinorVersion >= 1)) {
      pattern = g_findDirectory;
      if (!pattern.empty() && pattern.back() != u'\\') pattern += u'\\';
      pattern += u"QW\?\?31RT.dll";
    } else {
      if (!SetCurrentDirectoryW(g_findDirectory.c_str())) return false;
      pattern = u"QW\?\?31RT.dll";
    }
    g_findHandle = FindFirstFileW(pattern.c_str(), &found);
    if (g_findHandle == INVALID_HANDLE_VALUE) return false;
    // Matching files that fail the query are not reported; the loop below goes on to the next one.
    if (tryFound()) return true;
  } else if (g_findHandle == INVALID_HANDLE_VALUE) {
    return false;
  }
  while (FindNextFileW(g_findHandle, &found)) {
    if (tryFound()) return true;
  }
  FindClose(g_findHandle);
  // Reset so that further calls with null return false until a new directory is given.
  g_findHandle = INVALID_HANDLE_VALUE;
  return false;
}

// ---- lists ----

bool CModuleMgr::ListModuleEntries(MODULE_LIST_ITEM* pItems, DWORD* pCount) {
  // On entry *pCount is the room in pItems, on return the number of records. Calling with null
  // pItems gives the number but returns false; the second call, with enough room, fills the array
  // and returns true.
  if (pCount == nullptr) return false;
  std::vector<MODULE_REGISTRY_ENTRY> records;
  MODULE_REGISTRY_ENTRY entry{};
  for (const char* kind : kKinds) {
    for (DWORD i = 1; i < kMaxListIndex; ++i) {
      if (!GetModuleRegistryEntry(qv::modules::ModuleValueName(kind, i).c_str(), &entry)) break;
      records.push_back(entry);
    }
  }
  DWORD total = static_cast<DWORD>(records.size());
  bool filled = false;
  if (pItems != nullptr && *pCount >= total) {
    for (DWORD i = 0; i < total; ++i) {
      MODULE_LIST_ITEM& item = pItems[i];
      std::memset(&item, 0, sizeof item);
      const MODULE_REGISTRY_ENTRY& r = records[i];
      // At most 31 characters are copied into the zeroed item, which leaves the terminating NUL in
      // place.
      for (std::size_t c = 0; c < 31 && r.szEngineFile[c]; ++c) {
        item.szFile[c] = static_cast<unsigned char>(r.szEngineFile[c]);
      }
      item.bOptional = (r.dwFlags & MODULE_FLAG_REQUIRED) == 0 ? 1 : 0;
      item.bEnabled = (r.dwFlags & MODULE_FLAG_LOAD) != 0 ? 1 : 0;
      item.qwFileVersion = r.qwFileVersion;
    }
    filled = true;
  }
  *pCount = total;
  return filled;
}

bool CModuleMgr::CountInstalledModules(DWORD* pWords, DWORD* pCount) {
  // Uses *pCount as ListModuleEntries does: room on entry, total on return, and false when nothing
  // was filled in.
  if (pCount == nullptr) return false;
  std::vector<DWORD> words;
  // Every DEVMODE made or checked counts the records, several times a job: one listing of the
  // printer's values under one registry lock, not a lock and a store read a record. Without a
  // listing each record is read from the store.
  qv::modules::ModuleRecordSnapshot snapshot;
  bool listed = false;
  {
    qv::modules::ModuleRegistryLock registry;
    // The lock covers only the reading of the snapshot; the records are picked out of it after the
    // lock is released.
    listed = OpenQVPrinter(false) && snapshot.Read(m_hPrinter);
  }
  MODULE_REGISTRY_ENTRY entry{};
  for (const char* kind : kKinds) {
    for (DWORD i = 1; i < kMaxListIndex; ++i) {
      const std::string name = qv::modules::ModuleValueName(kind, i);
      if (!(listed ? snapshot.Record(name.c_str(), &entry) : GetModuleRegistryEntry(name.c_str(), &entry))) break;
      // The block id goes in the high word and the sub-id in the low one: 20000 with sub-id 0
      // gives 0x4E200000.
      words.push_back((static_cast<DWORD>(entry.wBlockId) << 16) | entry.wBlockSubId);
    }
  }
  DWORD total = static_cast<DWORD>(words.size());
  bool filled = false;
  if (pWords != nullptr && *pCount >= total) {
    std::copy(words.begin(), words.end(), pWords);
    filled = true;
  }
  *pCount = total;
  return filled;
}

bool CModuleMgr::IsEntryEnabled(const char* pszKind, DWORD index) {
  if (pszKind == nullptr || index == 0) return false;
  MODULE_REGISTRY_ENTRY entry{};
  // A missing record counts as not enabled.
  return GetModuleRegistryEntry(qv::modules::ModuleValueName(pszKind, index).c_str(), &entry) &&
         (entry.dwFlags & MODULE_FLAG_LOAD) != 0;
}

// Changes the load flag of the first record whose engine file matches, comparing case exactly.
// Returns MODULE_RESULT_NOT_FOUND when no record matches.
int CModuleMgr::SetModuleState(const WCHAR* pszFile, int, DWORD state) {
  if (pszFile == nullptr) return MODULE_RESULT_INVALID;
  std::string file = qv::LowBytesFromU16(pszFile);
  MODULE_REGISTRY_ENTRY entry{};
  for (const char* kind : kKinds) {
    for (DWORD i = 1; i < kMaxListIndex; ++i) {
      std::string name = qv::modules::ModuleValueName(kind, i);
      if (!GetModuleRegistryEntry(name.c_str(), &entry)) break;
      // strncmp looks at no more than the field's size, so a longer name with the same beginning
      // would match; the length test rules that out.
      if (strncmp(entry.szEngineFile, file.c_str(), sizeof entry.szEngineFile) != 0 ||
          file.size() >= sizeof entry.szEngineFile) {
        continue;
      }
      bool enabled = (entry.dwFlags & MODULE_FLAG_LOAD) != 0;
      if (state == MODULE_STATE_ENABLED && !enabled) {
        entry.dwFlags |= MODULE_FLAG_LOAD;
      } else if (state == MODULE_STATE_DISABLED && enabled) {
        entry.dwFlags &= ~MODULE_FLAG_LOAD;
      } else {
        // Asking for the state the module already has is refused, as is any state other than
        // enabled or disabled.
        return MODULE_RESULT_INVALID;
      }
      return SetModuleRegistryEntry(name.c_str(), &entry) ? MODULE_RESULT_OK : MODULE_RESULT_INVALID;
    }
  }
  return MODULE_RESULT_NOT_FOUND;
}

void CModuleMgr::UpgradeRegistryEntries() {
  MODULE_REGISTRY_ENTRY first{};
  DWORD cb = 0;
  // The stored size of the first feature-set record decides for all kinds: if it is missing or
  // already full size, nothing is upgraded.
  if (!ReadModuleRecord("FeatureSet1", &first, &cb) || cb >= MODULE_REGISTRY_ENTRY_SIZE) return;
  for (const char* kind : kKinds) UpgradeKind(kind);
}

// Rewrites each record of a kind that is shorter than the current size, filling in its flags, file
// version and block ids.
void CModuleMgr::UpgradeKind(const char* kind) {
  struct BlockRule {
    const char16_t* file;
    WORD blockId;
    bool required;
  };
  // Block id of each known engine file, and whether it is required. A file not listed here keeps
  // block id 0 and stays required.
  static const BlockRule kRules[] = {
      {u"QWFS31RT.dll", 1, true},      {u"QWWM31RT.dll", 20000, true},
      {u"QWPF31RT.dll", 40000, true},  {u"QWSW31RT.dll", 60000, false},
      {u"QWSP31RT.dll", 60003, false}, {u"QWPE31RT.dll", 10000, true},
      {u"QWLT31RT.dll", 1, true},      {u"QWPO31RT.dll", 50000, true}};
  std::u16string directory;
  if (!GetDriverDirectory(&directory)) return;
  for (DWORD i = 1; i < kMaxListIndex; ++i) {
    std::string name = qv::modules::ModuleValueName(kind, i);
    MODULE_REGISTRY_ENTRY entry{};
    DWORD cb = 0;
    if (!ReadModuleRecord(name.c_str(), &entry, &cb)) break;
    // Both the size the record states and the size actually stored must be full for it to be
    // skipped.
    if (entry.cbSize >= MODULE_REGISTRY_ENTRY_SIZE && cb >= MODULE_REGISTRY_ENTRY_SIZE) continue;
    // The stored name may fill the whole field, so it is terminated before it is used as a string.
    entry.szEngineFile[sizeof entry.szEngineFile - 1] = 0;
    entry.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
    // Every upgraded record starts as loaded and required; the rules below clear the second flag
    // for optional files. QWSW31RT.dll, for example, ends with block id 60000 and only the load
    // flag added.
    entry.dwFlags |= MODULE_FLAG_LOAD | MODULE_FLAG_REQUIRED;
    // A file name from printer data names a file inside the driver directory only.
    std::u16string path = qv::modules::ResolveModuleFile(directory, entry.szEngineFile);
    // A name that does not resolve to a path gets version 0, and its record is still upgraded.
    entry.qwFileVersion = path.empty() ? 0 : GetFileVersion(path.c_str());
    entry.wBlockSubId = 0;
    entry.wBlockId = 0;
    std::u16string file = Widen(entry.szEngineFile);
    for (const BlockRule& rule : kRules) {
      if (qv::EqualsIgnoreCase(file, rule.file)) {
        entry.wBlockId = rule.blockId;
        if (!rule.required) entry.dwFlags &= ~MODULE_FLAG_REQUIRED;
        break;
      }
    }
    // Stored at full size, so a later run skips this record.
    SetModuleRegistryEntry(name.c_str(), &entry);
  }
}
