/*
 * Moves whole model files between disk and memory along two parallel routes, one for host paths
 * through POSIX calls and one for Windows paths through the platform's file API. A ModelPath built
 * by ModelPathOf carries the choice: a non-empty host string takes the POSIX route, otherwise the
 * Windows string is used, and a path with neither fails with ERROR_INVALID_NAME. Both routes
 * report failure through the last error, so host errno values are translated first. Writes go to a
 * new file that then takes the target's name, except where the staged file works in place.
 */
#include "ModelFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/errors.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/paths.h"
#include "platform/temp_file.h"

namespace qv::umcore {

namespace {

// Folds errno into the few codes callers tell apart; a value without a case becomes
// ERROR_CANTOPEN.
DWORD ErrnoToError(int e) {
  switch (e) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    default:
      return ERROR_CANTOPEN;
  }
}

// Owns one descriptor and closes it on every return path; -1 means there is nothing to close.
// Don't copy it, since both copies would close the same descriptor.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  // For writers, which must see whether closing succeeded. Resetting h keeps the destructor from
  // closing the handle a second time.
  bool Close() {
    const BOOL ok = CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }
};

// Encodes as UTF-8 in one to three bytes by value: 'A' stays 41, U+00E9 becomes C3 A9 and U+20AC
// becomes E2 82 AC.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Shifts Unix seconds to the 1601 epoch before scaling, so time 0 gives 116444736000000000 ticks,
// which are then split into low and high halves. Nanoseconds below a full 100 are dropped.
FILETIME ToFileTime(const timespec& t) {
  // 100-ns units since 1601-01-01.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(t.tv_sec) + 11644473600ULL) * 10000000ULL +
                          static_cast<ULONGLONG>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

bool ReadHost(const std::string& path, std::vector<BYTE>& data, size_t maxSize) {
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    SetLastError(ErrnoToError(errno));
    return false;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the size and type belong to the very file that is
  // read below.
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_CANTREAD);
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxSize) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  data.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(f.fd, data.data() + done, data.size() - done);
    // A signal may interrupt the read before any byte arrives; that is retried and not taken as
    // the end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that ended before the size fstat gave must not leave zero bytes at the end of the data.
  data.resize(done);
  return true;
}

bool ReplaceHost(const std::string& path, std::span<const BYTE> data, std::string* reason) {
  const size_t slash = path.rfind('/');
  // The staged name starts with the target's own name and a dot: "/a/b.mdx" gives the prefix
  // "b.mdx.".
  qv::platform::StagedFile file(path, path.substr(slash == std::string::npos ? 0 : slash + 1) + ".");
  int error = 0;
  bool ok = file.Open();
  // The mode is set before Commit, so the file already has it when it appears under its final
  // name. A target written in place keeps its own mode.
  if (ok && !file.inPlace() && ::fchmod(file.fd(), 0644) != 0) {
    error = errno;
    ok = false;
  }
  ok = ok && file.Write(data.data(), data.size()) && file.Commit();
  if (!ok) {
    // The system's own reason, as every writer says it: a code of ours would name a wrong one
    // (a read-only mount is not "access denied", a name too long no "error 1011").
    if (reason != nullptr) *reason = error != 0 ? std::strerror(error) : file.ErrorText();
    // A non-zero error here is the errno saved from fchmod; otherwise the staged file holds the
    // cause.
    if (error == 0) error = file.error();
    SetLastError(error == EISDIR ? ERROR_DIRECTORY : ErrnoToError(error));
  }
  return ok;
}

// Failing platform calls leave their own last error for the caller; only the size check sets one
// itself.
bool ReadWindows(const std::u16string& path, std::vector<BYTE>& data, size_t maxSize) {
  Handle f;
  f.h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
  if (f.h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.h, &size)) return false;
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxSize) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  data.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < data.size()) {
    DWORD got = 0;
    if (!ReadFile(f.h, data.data() + done, static_cast<DWORD>(data.size() - done), &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  data.resize(done);
  return true;
}

bool ReplaceWindows(const std::u16string& path, std::span<const BYTE> data) {
  const size_t slash = path.find_last_of(u"\\/");
  // The temporary file goes into the target's folder, so the final move stays on one volume:
  // "C:\m\a.mdx" gives "C:\m".
  const std::u16string folder = slash == std::u16string::npos ? u"." : path.substr(0, slash);
  WCHAR temp[MAX_PATH + 1] = {};
  bool ok = false;
  {
    Handle f;
    // Created and opened in one step: the name is never opened a second time.
    f.h = qv::platform::CreateTempFileHandle(folder.c_str(), u"mdx", GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, temp);
    if (f.h != INVALID_HANDLE_VALUE) {
      ok = true;
      size_t done = 0;
      while (ok && done < data.size()) {
        DWORD wrote = 0;
        // A successful call that wrote nothing counts as failure, or the loop would never end.
        ok = WriteFile(f.h, data.data() + done, static_cast<DWORD>(data.size() - done), &wrote, nullptr) && wrote > 0;
        done += wrote;
      }
      ok = ok && FlushFileBuffers(f.h);
      // Close stands first so that it also runs after a failed write.
      ok = f.Close() && ok;
    }
  }
  // Runs after the block above has closed the handle; the old file keeps its content until this
  // move.
  if (ok) ok = MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) {
    // Saved because DeleteFileW may overwrite the last error that the caller needs.
    const DWORD error = GetLastError();
    DeleteFileW(temp);
    SetLastError(error);
  }
  return ok;
}

}  // namespace

std::string ModelPath::Display() const { return windows.empty() ? host : Narrow(windows); }

std::string ModelPath::Describe() const {
  if (windows.empty()) return host;
  const std::string mapped = qv::platform::MapPath(windows);
  return mapped.empty() ? Narrow(windows) : Narrow(windows) + " (" + mapped + ")";
}

// Only the last character is looked at, and its case is kept: "P.MDX" becomes "P.MDS". The Windows
// name is changed when there is one, otherwise the host name.
ModelPath ModelTextPathOf(const ModelPath& mdx) {
  ModelPath text = mdx;
  auto swap = [](auto& name) {
    if (name.empty()) return false;
    auto& last = name.back();
    if (last == 'x') {
      last = 's';
    } else if (last == 'X') {
      last = 'S';
    } else {
      return false;
    }
    return true;
  };
  const bool ok = text.windows.empty() ? swap(text.host) : swap(text.windows);
  return ok ? text : ModelPath{};
}

// Null and "" both give an empty path. The loop variable is unsigned so that byte E9 widens to
// U+00E9 and is not sign-extended to U+FFE9.
ModelPath ModelPathOf(const char* path) {
  ModelPath p;
  const std::string s = path ? path : "";
  if (!s.empty() && s[0] == '/') {
    p.host = s;
  } else {
    // The driver's ANSI paths: bytes widened one by one (Latin-1), as CreateFileA takes them.
    for (unsigned char c : s) p.windows += static_cast<char16_t>(c);
  }
  return p;
}

ModelPath ModelPathOf(const WCHAR* path) {
  ModelPath p;
  const std::u16string s = path ? path : u"";
  if (!s.empty() && s[0] == u'/') {
    p.host = Narrow(s);
  } else {
    p.windows = s;
  }
  return p;
}

bool ReadModelFile(const ModelPath& path, std::vector<BYTE>& data, size_t maxSize) {
  data.clear();
  if (!path.host.empty()) return ReadHost(path.host, data, maxSize);
  if (path.windows.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return ReadWindows(path.windows, data, maxSize);
}

bool ModelFileTime(const ModelPath& path, FILETIME& time) {
  if (!path.host.empty()) {
    struct stat st {};
    if (::stat(path.host.c_str(), &st) != 0) {
      SetLastError(ErrnoToError(errno));
      return false;
    }
    time = ToFileTime(st.st_mtim);
    return true;
  }
  if (path.windows.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // Opened without access rights, only to ask for its times.
  Handle f;
  f.h = CreateFileW(path.windows.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
  if (f.h == INVALID_HANDLE_VALUE) return false;
  return GetFileTime(f.h, nullptr, nullptr, &time) != FALSE;
}

std::string ModelWriteErrorText(DWORD error) {
  switch (error) {
    case ERROR_DIRECTORY: return "it is a folder";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_DISK_FULL: return "the disk is full";
    // The write creates a missing target, so "not found" can only mean the folder.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "its folder does not exist";
    case ERROR_FILENAME_EXCED_RANGE: return "the name is too long";
    case ERROR_TOO_MANY_OPEN_FILES: return "too many open files";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    default: return "error " + std::to_string(error);
  }
}

bool ReplaceModelFile(const ModelPath& path, std::span<const BYTE> data, std::string* reason) {
  if (!path.host.empty()) return ReplaceHost(path.host, data, reason);
  if (path.windows.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    if (reason != nullptr) *reason = "it has no name";
    return false;
  }
  const bool ok = ReplaceWindows(path.windows, data);
  if (!ok && reason != nullptr) *reason = ModelWriteErrorText(GetLastError());
  return ok;
}

}  // namespace qv::umcore
