#include "ModelFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/errors.h"
#include "platform/paths.h"

namespace qv::umcore {

namespace {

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

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Narrow(const WCHAR* path) {
  std::string out;
  for (; *path; ++path) {
    const char32_t c = *path;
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

}  // namespace

std::string ModelHostPath(const char* path) {
  const std::string p = path ? path : "";
  if (!p.empty() && p[0] == '/') return p;
  // ANSI paths of the driver are ASCII; bytes are widened one by one.
  std::u16string wide;
  for (unsigned char c : p) wide += static_cast<char16_t>(c);
  return qv::platform::MapPath(wide);
}

std::string ModelHostPath(const WCHAR* path) {
  if (path && path[0] == u'/') return Narrow(path);
  return qv::platform::MapPath(path ? std::u16string_view(path) : std::u16string_view());
}

bool ReadModelFile(const std::string& hostPath, std::vector<BYTE>& data, size_t maxSize) {
  data.clear();
  Fd f;
  f.fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    SetLastError(ErrnoToError(errno));
    return false;
  }
  struct stat st {};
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
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return true;
}

bool ModelFileTime(const std::string& hostPath, FILETIME& time) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) {
    SetLastError(ErrnoToError(errno));
    return false;
  }
  // 100-ns units since 1601-01-01.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(st.st_mtim.tv_sec) + 11644473600ULL) * 10000000ULL +
                          static_cast<ULONGLONG>(st.st_mtim.tv_nsec) / 100;
  time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return true;
}

bool ReplaceModelFile(const std::string& hostPath, std::span<const BYTE> data) {
  std::string temp = hostPath + ".XXXXXX";
  Fd f;
  f.fd = ::mkstemp(temp.data());
  if (f.fd < 0) {
    SetLastError(ErrnoToError(errno));
    return false;
  }
  bool ok = ::fchmod(f.fd, 0644) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(f.fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  const int writeErrno = errno;
  if (ok && ::fsync(f.fd) != 0) ok = false;
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), hostPath.c_str()) != 0) ok = false;
  if (!ok) {
    SetLastError(ErrnoToError(errno ? errno : writeErrno));
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace qv::umcore
