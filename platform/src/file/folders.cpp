/*
 * Answers the Windows calls for temporary names, the system folders, the current directory and the
 * editing of path text. Calls that need the disk translate the Windows path with MapPath or
 * MapOrFail and then use the Linux calls, while the answers given back to the caller stay in
 * Windows spelling. The narrow forms convert their text and either pass through the wide form or
 * copy the same constant. Where a body is wrapped in a try, an exception becomes a last error and
 * a failure result, so that none of them crosses the Windows-style interface.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file/current_dir.h"
#include "file/file_internal.h"
#include "file/wide.h"
#include "platform/paths.h"

using namespace qv::platform;
using namespace qv::platform::detail;

namespace {

constexpr char16_t kTempDirectory[] = u"C:\\Windows\\Temp\\";

// Returns the length without the terminator when the text was copied, and the size needed with it
// when the buffer is null or too short. A text of 10 bytes gives 10 with a buffer of 11, but 11
// with a buffer of 10, so a result not below the given size tells the caller to try again.
UINT CopyNarrow(std::u16string_view s, LPSTR buf, UINT size) {
  std::string narrow = Utf16ToAnsi(s);
  if (!buf || size < narrow.size() + 1) return static_cast<UINT>(narrow.size() + 1);
  narrow.copy(buf, narrow.size());
  buf[narrow.size()] = 0;
  return static_cast<UINT>(narrow.size());
}

// Creates each folder from the top down, since mkdir makes one level only: "/a/b" gives "/a", then
// "/a/b". The count starts at 1 so that the leading slash does not yield an empty name. A level
// that is already there counts as done.
bool MakeFolders(const std::string& path, mode_t mode) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

// The folder is created before its name is handed out, because callers go on to create files in
// it. Mode 0700 keeps the folders made here to the user; existing ones keep their mode.
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  try {
    std::string dir = MapPath(kTempDirectory);
    if (dir.empty() || !MakeFolders(dir, 0700)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return 0;
    }
    return CopyOut(kTempDirectory, lpBuffer, nBufferLength);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

// A nonzero uUnique only spells out a name: no file is created, and the name may be taken. Zero
// makes the search for a free number create the file; it is closed again but stays on disk, empty,
// which holds the name for the caller.
UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  try {
    if (!lpPathName || !lpTempFileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    TempNaming naming;
    if (!TempNamingFor(lpPathName, lpPrefixString, &naming)) return 0;
    if (uUnique != 0) {
      std::u16string name = TempName(naming, uUnique);
      // MAX_PATH counts the terminator, so the longest name that fits has MAX_PATH - 1 characters.
      if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
      }
      CopyOut(name, lpTempFileName, MAX_PATH);
      return uUnique & 0xFFFF;
    }
    std::u16string name;
    UINT number = 0;
    int fd = CreateNumberedTempFile(naming, &name, &number);
    if (fd < 0) return 0;
    ::close(fd);
    CopyOut(name, lpTempFileName, MAX_PATH);
    return number;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  try {
    WCHAR wide[MAX_PATH];
    if (GetTempPathW(MAX_PATH, wide) == 0) return 0;
    return CopyNarrow(wide, lpBuffer, nBufferLength);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  try {
    if (!lpPathName || !lpTempFileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // A null prefix is passed on as null. The converted text is kept in a local because the wide
    // call is given a pointer into it.
    std::u16string prefix = lpPrefixString ? AnsiToUtf16(lpPrefixString) : std::u16string();
    WCHAR wide[MAX_PATH];
    UINT r = GetTempFileNameW(AnsiToUtf16(lpPathName).c_str(), lpPrefixString ? prefix.c_str() : nullptr, uUnique, wide);
    if (r) CopyNarrow(wide, lpTempFileName, MAX_PATH);
    return r;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOut(kSystemDirectory, lpBuffer, uSize); }
UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize) { return CopyNarrow(kSystemDirectory, lpBuffer, uSize); }
UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOut(kWindowsDirectory, lpBuffer, uSize); }
UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) { return CopyNarrow(kWindowsDirectory, lpBuffer, uSize); }

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  try {
    if (!lpFileName || !*lpFileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::u16string full = FullWindowsPath(lpFileName);
    if (full.empty()) {
      SetLastError(ERROR_INVALID_NAME);
      return 0;
    }
    DWORD r = CopyOut(full, lpBuffer, nBufferLength);
    // Equality with the full length is the sign that the text was copied; only then may the caller
    // be given a pointer into its buffer. A path that ends in a backslash has no file part, which
    // gives null.
    if (lpFilePart && r == full.size()) {
      std::size_t slash = full.find_last_of(u'\\');
      *lpFilePart = slash + 1 < full.size() ? lpBuffer + slash + 1 : nullptr;
    }
    return r;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  try {
    return CopyOut(CurrentDirectory(), lpBuffer, nBufferLength);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName) {
  try {
    std::string path;
    if (!MapOrFail(lpPathName, path)) return FALSE;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      // A missing folder is reported as a missing path whichever component is absent; other errors
      // take the common translation.
      SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, path));
      return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    // The new folder is made absolute while the old current directory is still in force, since a
    // relative name is resolved against that one.
    std::u16string full = FullWindowsPath(lpPathName);
    // Drops a trailing backslash but keeps that of a drive root: "C:\dir\" becomes "C:\dir", while
    // "C:\" has just 3 characters and stays.
    if (full.size() > 3 && full.back() == u'\\') full.pop_back();
    SetCurrentDirectoryPath(full);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  try {
    if (!lpPathName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    return SetCurrentDirectoryW(AnsiToUtf16(lpPathName).c_str());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL PathFileExistsW(LPCWSTR pszPath) {
  if (!pszPath) return FALSE;
  // The question must not disturb the caller's last error, which the attribute look-up may set, so
  // it is put back.
  DWORD saved = GetLastError();
  BOOL exists = GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES;
  SetLastError(saved);
  return exists;
}

// The buffer must have room for MAX_PATH characters, whatever the length of its present text. The
// result is built in a separate string, so a path that grows too long leaves the buffer as it was.
BOOL PathAppendW(LPWSTR pszPath, LPCWSTR pszMore) {
  if (!pszPath || !pszMore) return FALSE;
  std::u16string path(pszPath);
  std::u16string_view more(pszMore);
  while (!more.empty() && more.front() == u'\\') more.remove_prefix(1);
  if (!path.empty() && path.back() != u'\\' && !more.empty()) path += u'\\';
  path += more;
  if (path.size() >= MAX_PATH) return FALSE;
  CopyOut(path, pszPath, MAX_PATH);
  return TRUE;
}

// Cuts at the last backslash: "C:\a\b" becomes "C:\a" and "C:\a" becomes "C:\". A text without a
// backslash is emptied. FALSE means that nothing was removed, as for "C:\" itself.
BOOL PathRemoveFileSpecW(LPWSTR pszPath) {
  if (!pszPath) return FALSE;
  std::size_t len = WideLength(pszPath);
  std::size_t slash = std::u16string_view(pszPath, len).find_last_of(u'\\');
  if (slash == std::u16string_view::npos) {
    if (len == 0) return FALSE;
    pszPath[0] = 0;
    return TRUE;
  }
  // Keep the backslash of a root ("C:\" or "\").
  std::size_t cut = (slash == 2 && pszPath[1] == u':') || slash == 0 ? slash + 1 : slash;
  if (cut == len) return FALSE;
  pszPath[cut] = 0;
  return TRUE;
}

// A separator moves the start of the name only when a further name character follows, so "C:\dir\"
// yields "dir\" and not an empty string. The result points into the caller's text.
LPWSTR PathFindFileNameW(LPCWSTR pszPath) {
  if (!pszPath) return nullptr;
  const WCHAR* name = pszPath;
  for (const WCHAR* p = pszPath; *p; ++p)
    if ((*p == u'\\' || *p == u'/' || *p == u':') && p[1] && p[1] != u'\\' && p[1] != u'/') name = p + 1;
  return const_cast<LPWSTR>(name);
}

// A backslash or a blank after a dot cancels it, so the dot in "a.b\c" is no extension. Without
// one the result points at the terminator, which reads as an empty string and is not null.
LPWSTR PathFindExtensionW(LPCWSTR pszPath) {
  if (!pszPath) return nullptr;
  const WCHAR* dot = nullptr;
  const WCHAR* p = pszPath;
  for (; *p; ++p) {
    if (*p == u'\\' || *p == u' ') dot = nullptr;
    else if (*p == u'.') dot = p;
  }
  return const_cast<LPWSTR>(dot ? dot : p);
}

LPWSTR PathAddBackslashW(LPWSTR pszPath) {
  if (!pszPath) return nullptr;
  std::size_t len = WideLength(pszPath);
  if (len > 0 && pszPath[len - 1] == u'\\') return pszPath + len;
  // The text needs room for the backslash and the terminator: 258 characters still fit into a
  // MAX_PATH of 260, 259 do not. On success the result points at the terminator, ready for
  // appending.
  if (len + 2 > MAX_PATH) return nullptr;
  pszPath[len] = u'\\';
  pszPath[len + 1] = 0;
  return pszPath + len + 1;
}
