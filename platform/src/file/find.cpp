/*
 * Implements folder searches with Windows wildcards. FindFirstFileW reads the whole folder at
 * once, keeps the matching entries sorted in a FindObject and returns the first; FindNextFileW
 * then walks that stored list, and FindClose releases it. Because the list is a snapshot, files
 * added or removed during the walk do not affect it. Names are matched and returned in their
 * Windows form, while file details are read through the name on disk.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "file/file_internal.h"
#include "file/wide.h"
#include "platform/paths.h"

using namespace qv::platform;
using namespace qv::platform::detail;

namespace {

class FindObject : public KernelObject {
 public:
  std::vector<WIN32_FIND_DATAW> entries;
  // Index of the entry FindNextFileW hands out next. It equals entries.size() once the search is
  // used up.
  std::size_t next = 0;
};

// Windows wildcard match, ignoring case: '*' any run, '?' one character.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  // starP and starN remember the last '*' and where its run began. On a mismatch the run grows by
  // one character and matching resumes after the star. With "a*b" and "axbxb", the first 'b'
  // matches too early, so the run is extended until the final 'b' ends both strings.
  std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // The name is used up here, so the pattern matches only if nothing but stars, which may stand
  // for an empty run, was left.
  return p == pattern.size();
}

bool EndsWithSo(const std::string& name) {
  // The length test requires a stem, so a file named just ".so" keeps its name.
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0;
}

bool Fill(const std::string& dir, const std::string& name, std::u16string shown, WIN32_FIND_DATAW& out) {
  // cFileName needs room for the terminator. An entry that is too long, or that stat cannot reach,
  // such as a dangling link, is left out of the results.
  if (shown.size() >= MAX_PATH) return false;
  struct stat st;
  std::string full = dir + "/" + name;
  if (::stat(full.c_str(), &st) != 0) return false;
  out = {};
  out.dwFileAttributes = AttributesOf(full, st);
  out.ftCreationTime = FileTimeFromTimespec(st.st_ctim);
  out.ftLastAccessTime = FileTimeFromTimespec(st.st_atim);
  out.ftLastWriteTime = FileTimeFromTimespec(st.st_mtim);
  if (!S_ISDIR(st.st_mode)) {
    out.nFileSizeHigh = static_cast<DWORD>(static_cast<std::uint64_t>(st.st_size) >> 32);
    out.nFileSizeLow = static_cast<DWORD>(st.st_size & 0xFFFFFFFF);
  }
  // copy writes no terminator; the zeroing of out above supplies it.
  shown.copy(out.cFileName, shown.size());
  return true;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  try {
    if (!lpFileName || !lpFindFileData) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    std::u16string searchPath(lpFileName);
    for (char16_t& c : searchPath)
      if (c == u'/') c = u'\\';
    std::size_t slash = searchPath.find_last_of(u'\\');
    // The trailing backslash is kept so that "C:\*" gives the folder "C:\" and not "C:".
    std::u16string folder = slash == std::u16string::npos ? std::u16string(u".") : searchPath.substr(0, slash + 1);
    std::u16string pattern = slash == std::u16string::npos ? searchPath : searchPath.substr(slash + 1);
    if (pattern.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // On Windows "*.*" also finds names without a dot, which Matches would reject if it took the
    // pattern literally.
    if (pattern == u"*.*") pattern = u"*";
    std::u16string fullFolder = FullWindowsPath(folder);
    std::string dir = MapPath(folder);
    if (dir.empty() || fullFolder.empty()) {
      SetLastError(ERROR_INVALID_NAME);
      return INVALID_HANDLE_VALUE;
    }
    // A full path of three characters, such as "C:\", is a drive root, where Windows lists no "."
    // or ".." entries.
    bool driveRoot = fullFolder.size() == 3;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
      // The folder itself is missing here, not a file within it, so the error is changed to say
      // so.
      SetLastError(ErrorFromErrno(errno) == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (driveRoot && (name == "." || name == "..")) continue;
      // The shown name is settled before matching, so "*.dll" finds a module stored as "X.so".
      std::u16string shown = Utf8ToUtf16(name);
      // Built modules "X.so" are the driver's "X.dll".
      if (EndsWithSo(name) && e->d_type != DT_DIR) shown = shown.substr(0, shown.size() - 3) + u".dll";
      if (!Matches(pattern, shown)) continue;
      WIN32_FIND_DATAW data;
      if (Fill(dir, name, shown, data)) find->entries.push_back(data);
    }
    ::closedir(d);
    if (find->entries.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // readdir returns entries in no particular order. Sorting by folded characters gives a stable
    // one, with a shorter name ahead of a longer one it begins.
    std::sort(find->entries.begin(), find->entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
      std::u16string_view x(a.cFileName), y(b.cFileName);
      for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (FoldCase(x[i]) != FoldCase(y[i])) return FoldCase(x[i]) < FoldCase(y[i]);
      return x.size() < y.size();
    });
    *lpFindFileData = find->entries[0];
    // Entry 0 has just been handed out.
    find->next = 1;
    return RegisterHandle(find);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto find = LookupHandleAs<FindObject>(hFindFile);
  if (!find || !lpFindFileData) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Running out is the normal end of a search, and ERROR_NO_MORE_FILES tells it apart from a real
  // failure.
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *lpFindFileData = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  // The type is checked first, so passing some other kind of handle fails without releasing it.
  if (!LookupHandleAs<FindObject>(hFindFile) || !ReleaseHandle(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
