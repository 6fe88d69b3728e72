/*
 * Answers the Windows calls for version, computer and user name, environment variables, debug
 * output and clocks from the platform configuration and the POSIX system. The A and W forms share
 * the same sources, and the A forms convert to or from the ANSI code page at the edge. Environment
 * reads go through LookUp, which tries the variables set by the program, then a fixed set of
 * Windows names, then the process environment. The map of set variables is shared by all threads
 * and guarded by its own mutex.
 */
#include "platform/sysinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/text.h"

extern char** environ;

namespace {

// FALSE is 0, so the functions returning a DWORD length use this too: their callers see a length
// of 0.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

template <class Info>
void FillVersion(Info* info) {
  const auto& v = qv::platform::Config().version;
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = v.platformId;
}

template <class Ex>
void FillVersionEx(Ex* ex) {
  const auto& v = qv::platform::Config().version;
  // "Service Pack 1" -> 1; other texts give 0.
  unsigned sp = 0;
  const std::string csd = qv::Utf8FromU16(v.servicePack);
  std::sscanf(csd.c_str(), "Service Pack %u", &sp);
  ex->wServicePackMajor = static_cast<WORD>(sp);
  ex->wServicePackMinor = 0;
  ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
  ex->wProductType = v.productType;
  ex->wReserved = 0;
}

// The configured name wins, then the password entry of the effective user, then USER, and last the
// literal "user", so the result is not empty for want of an account.
std::u16string LoginName() {
  const auto& c = qv::platform::Config();
  if (!c.userName.empty()) return c.userName;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may answer -1 for no fixed limit, hence the 16384. The strings in pw point into buf,
  // so the name is converted before buf goes away.
  std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd pw{};
  passwd* result = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name &&
      *result->pw_name)
    return qv::U16FromUtf8(result->pw_name);
  const char* user = std::getenv("USER");
  return qv::U16FromUtf8(user && *user ? user : "user");
}

// Variables set through SetEnvironmentVariableW; nullopt marks a removed one.
struct Overrides {
  std::mutex mutex;
  std::map<std::u16string, std::optional<std::u16string>> values;  // keyed by upper-case name
};
Overrides& TheOverrides() {
  static Overrides o;
  return o;
}

// Expects the name in upper case already. These names hide variables of the same name in the
// process environment, but not values set through SetEnvironmentVariableW.
std::optional<std::u16string> WindowsView(const std::u16string& upper) {
  const std::u16string windows(qv::platform::kWindowsDirectory);
  const std::u16string profile = u"C:\\Users\\" + LoginName();
  if (upper == u"SYSTEMROOT" || upper == u"WINDIR") return windows;
  if (upper == u"SYSTEMDRIVE") return windows.substr(0, 2);
  if (upper == u"PROGRAMFILES") return u"C:\\Program Files";
  if (upper == u"PROGRAMDATA" || upper == u"ALLUSERSPROFILE") return u"C:\\ProgramData";
  if (upper == u"USERPROFILE") return profile;
  if (upper == u"APPDATA") return profile + u"\\AppData\\Roaming";
  if (upper == u"LOCALAPPDATA") return profile + u"\\AppData\\Local";
  if (upper == u"COMPUTERNAME") return qv::platform::Config().computerName;
  if (upper == u"USERNAME") return LoginName();
  return std::nullopt;
}

std::optional<std::u16string> LookUp(std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  const std::u16string upper = qv::ToUpper(name);
  {
    auto& o = TheOverrides();
    std::lock_guard lock(o.mutex);
    auto it = o.values.find(upper);
    // A removed variable is returned as nullopt right here: going on would bring back the built-in
    // value of, say, a removed WINDIR.
    if (it != o.values.end()) return it->second;
  }
  if (auto v = WindowsView(upper)) return v;
  const std::string utf8 = qv::Utf8FromU16(name);
  // The exact spelling is tried first, then a scan that ignores case as Windows does, so asking
  // for "Path" finds PATH.
  if (const char* v = std::getenv(utf8.c_str())) return qv::U16FromUtf8(v);
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    const std::u16string key = qv::U16FromUtf8(std::string_view(*e, static_cast<std::size_t>(eq - *e)));
    if (qv::EqualsIgnoreCase(key, name)) return qv::U16FromUtf8(eq + 1);
  }
  return std::nullopt;
}

// Replaces each %NAME% in one pass; inserted values are not expanded again. A lone % and the pair
// %% are copied as they are. With NOPE unknown, "%NOPE%USERNAME%" first yields "%NOPE", then its
// second % opens %USERNAME%, which is replaced.
std::u16string Expand(std::u16string_view src) {
  std::u16string out;
  std::size_t i = 0;
  while (i < src.size()) {
    if (src[i] == u'%') {
      const std::size_t end = src.find(u'%', i + 1);
      if (end != std::u16string_view::npos && end > i + 1) {
        if (auto v = LookUp(src.substr(i + 1, end - i - 1))) {
          out += *v;
          i = end + 1;
          continue;
        }
        // An unknown name stays; its closing % may open the next one.
        out.append(src.substr(i, end - i));
        i = end;
        continue;
      }
    }
    out.push_back(src[i++]);
  }
  return out;
}

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  // The caller fills in the size beforehand; it tells the short structure from the extended one,
  // and the extra fields are written only for the latter.
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW))
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  FillVersion(info);
  // The 128 counts the terminator, so a longer text is cut to 127 characters.
  lstrcpynW(info->szCSDVersion, qv::platform::Config().version.servicePack.c_str(), 128);
  if (size == sizeof(OSVERSIONINFOEXW)) FillVersionEx(reinterpret_cast<LPOSVERSIONINFOEXW>(info));
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info) return Fail(ERROR_INVALID_PARAMETER);
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA))
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  FillVersion(info);
  const std::string csd = qv::CodePageFromU16(CP_ACP, qv::platform::Config().version.servicePack);
  lstrcpynA(info->szCSDVersion, csd.c_str(), 128);
  if (size == sizeof(OSVERSIONINFOEXA)) FillVersionEx(reinterpret_cast<LPOSVERSIONINFOEXA>(info));
  return TRUE;
}

DWORD GetVersion() {
  const auto& v = qv::platform::Config().version;
  // Major goes in the low byte, minor in the next, the build in bits 16 to 30; the top bit is set
  // for platforms other than NT. Version 6.1 build 7601 on NT gives 0x1DB10106.
  DWORD r = (v.major & 0xFF) | ((v.minor & 0xFF) << 8);
  if (v.platformId == VER_PLATFORM_WIN32_NT) r |= (v.build & 0x7FFF) << 16;
  else r |= 0x80000000u;
  return r;
}

BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) return Fail(ERROR_INVALID_PARAMETER);
  const std::u16string& name = qv::platform::Config().computerName;
  const auto len = static_cast<DWORD>(name.size());
  // The size means two things: on failure the room needed with the terminator, on success the
  // length without it. For "PC01" a buffer of 4 fails and reports 5, while a buffer of 5 succeeds
  // and reports 4.
  if (!lpBuffer || *nSize < len + 1) {
    *nSize = len + 1;
    return Fail(ERROR_BUFFER_OVERFLOW);
  }
  std::memcpy(lpBuffer, name.c_str(), (len + 1) * sizeof(WCHAR));
  *nSize = len;
  return TRUE;
}

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) return Fail(ERROR_INVALID_PARAMETER);
  const std::string name = qv::CodePageFromU16(CP_ACP, qv::platform::Config().computerName);
  // Counted after the conversion, since the code page may need more bytes than the name has UTF-16
  // units.
  const auto len = static_cast<DWORD>(name.size());
  if (!lpBuffer || *nSize < len + 1) {
    *nSize = len + 1;
    return Fail(ERROR_BUFFER_OVERFLOW);
  }
  std::memcpy(lpBuffer, name.c_str(), len + 1);
  *nSize = len;
  return TRUE;
}

BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) return Fail(ERROR_INVALID_PARAMETER);
  const std::u16string name = LoginName();
  const auto need = static_cast<DWORD>(name.size() + 1);
  // Unlike the computer name, the size includes the terminator on success as well, and the error
  // is a different one: "user" reports 5 either way.
  if (!lpBuffer || *pcbBuffer < need) {
    *pcbBuffer = need;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpBuffer, name.c_str(), need * sizeof(WCHAR));
  *pcbBuffer = need;
  return TRUE;
}

BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  if (!pcbBuffer) return Fail(ERROR_INVALID_PARAMETER);
  const std::string name = qv::CodePageFromU16(CP_ACP, LoginName());
  const auto need = static_cast<DWORD>(name.size() + 1);
  if (!lpBuffer || *pcbBuffer < need) {
    *pcbBuffer = need;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpBuffer, name.c_str(), need);
  *pcbBuffer = need;
  return TRUE;
}

DWORD GetEnvironmentVariableW(LPCWSTR lpName, LPWSTR lpBuffer, DWORD nSize) {
  if (!lpName) return Fail(ERROR_INVALID_PARAMETER);
  const auto v = LookUp(lpName);
  if (!v) return Fail(ERROR_ENVVAR_NOT_FOUND);
  const auto len = static_cast<DWORD>(v->size());
  // Too little room is not an error here: the return value is the size needed, terminator
  // included, and the buffer is left alone. For "abc", nSize 3 returns 4 and nSize 4 returns 3.
  if (!lpBuffer || nSize < len + 1) return len + 1;
  std::memcpy(lpBuffer, v->c_str(), (len + 1) * sizeof(WCHAR));
  return len;
}

DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
  if (!lpName) return Fail(ERROR_INVALID_PARAMETER);
  const auto v = LookUp(qv::U16FromCodePage(CP_ACP, lpName));
  if (!v) return Fail(ERROR_ENVVAR_NOT_FOUND);
  const std::string value = qv::CodePageFromU16(CP_ACP, *v);
  const auto len = static_cast<DWORD>(value.size());
  if (!lpBuffer || nSize < len + 1) return len + 1;
  std::memcpy(lpBuffer, value.c_str(), len + 1);
  return len;
}

BOOL SetEnvironmentVariableW(LPCWSTR lpName, LPCWSTR lpValue) {
  // A name with = could not be found again in the environment block, where the first = ends the
  // name.
  if (!lpName || !*lpName || StrChrW(lpName, u'=')) return Fail(ERROR_INVALID_PARAMETER);
  auto& o = TheOverrides();
  std::lock_guard lock(o.mutex);
  const std::string name = qv::Utf8FromU16(lpName);
  if (lpValue) {
    // The map keeps the upper-case name for LookUp, while setenv gets the caller's spelling, so
    // that getenv and child processes see the value too.
    o.values[qv::ToUpper(lpName)] = std::u16string(lpValue);
    setenv(name.c_str(), qv::Utf8FromU16(lpValue).c_str(), 1);
  } else {
    // The entry is kept as a marker rather than erased: unsetenv drops just this spelling, and the
    // marker hides built-in values and other spellings from LookUp.
    o.values[qv::ToUpper(lpName)] = std::nullopt;
    unsetenv(name.c_str());
  }
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
  if (!lpSrc) return Fail(ERROR_INVALID_PARAMETER);
  const std::u16string out = Expand(lpSrc);
  const auto need = static_cast<DWORD>(out.size() + 1);
  // Copies the whole result or nothing. The return value is the same in both cases, so a caller
  // detects a short buffer by a result above nSize.
  if (lpDst && nSize >= need) std::memcpy(lpDst, out.c_str(), need * sizeof(WCHAR));
  return need;
}

DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize) {
  if (!lpSrc) return Fail(ERROR_INVALID_PARAMETER);
  const std::string out = qv::CodePageFromU16(CP_ACP, Expand(qv::U16FromCodePage(CP_ACP, lpSrc)));
  const auto need = static_cast<DWORD>(out.size() + 1);
  if (lpDst && nSize >= need) std::memcpy(lpDst, out.c_str(), need);
  return need;
}

void OutputDebugStringW(LPCWSTR lpOutputString) {
  // Looked up on each call, so output can be switched while the program runs; being set is enough,
  // whatever the value.
  if (!lpOutputString || !std::getenv("QV_DEBUG_OUTPUT")) return;
  std::fputs(qv::Utf8FromU16(lpOutputString).c_str(), stderr);
}

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString || !std::getenv("QV_DEBUG_OUTPUT")) return;
  std::fputs(lpOutputString, stderr);
}

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(MonotonicNs() / 1000000); }

// Drops the upper 32 bits, so the count wraps to 0 after about 49.7 days; unsigned differences
// stay right across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  if (!lpPerformanceCount) return Fail(ERROR_INVALID_PARAMETER);
  lpPerformanceCount->QuadPart = MonotonicNs();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  if (!lpFrequency) return Fail(ERROR_INVALID_PARAMETER);
  // The counter is in nanoseconds, hence 10^9 ticks a second; the two must change together.
  lpFrequency->QuadPart = 1000000000LL;
  return TRUE;
}
