#include "spooler/job.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/errors.h"

namespace qv::platform::spooler {
namespace {

DWORD ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    case EISDIR: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
  }
}

bool WriteAll(int fd, const BYTE* p, size_t n) {
  while (n) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string Folder(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

// The mode a file made by open(..., 0666) would get: the temporary file is made 0600, the
// output it becomes follows the user's umask. Read without changing it (umask() would race
// with other threads making files).
mode_t OutputMode() {
  mode_t mask = 022;
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[128];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

void SyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

Job::Job(DWORD id, Target target, std::string finalPath, int socketPort)
    : id_(id), target_(target), finalPath_(std::move(finalPath)), socketPort_(socketPort) {}

Job::~Job() { Discard(); }

bool Job::Open(const std::string& spoolDir, DWORD* error) {
  // The temporary file sits beside its target so that the final rename cannot cross devices;
  // mkostemp makes a fresh, unpredictable name and never follows a planted link.
  std::string dir = target_ == Target::File ? Folder(finalPath_) : spoolDir;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  std::string tmpl = dir + "/.qvjob-" + std::to_string(id_) + "-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    *error = ErrorFromErrno(errno);
    return false;
  }
  tempPath_ = name.data();
  return true;
}

bool Job::Write(const void* data, DWORD size, DWORD* error) {
  if (fd_ < 0) {
    *error = ERROR_INVALID_HANDLE;
    return false;
  }
  if (!WriteAll(fd_, static_cast<const BYTE*>(data), size)) {
    *error = ErrorFromErrno(errno);
    return false;
  }
  this->size += size;
  return true;
}

bool Job::Finish(DWORD* error) {
  if (fd_ < 0) {
    *error = ERROR_INVALID_HANDLE;
    return false;
  }
  if (::fsync(fd_) != 0) {
    *error = ErrorFromErrno(errno);
    Discard();
    return false;
  }
  if (target_ == Target::File) {
    ::fchmod(fd_, OutputMode());
    ::close(fd_);
    fd_ = -1;
    if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
      *error = ErrorFromErrno(errno);
      Discard();
      return false;
    }
    tempPath_.clear();
    SyncFolder(Folder(finalPath_));
    return true;
  }
  // Loopback TCP only: the address is fixed here, whatever the port's name said.
  bool ok = false;
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s >= 0) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(socketPort_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      *error = ERROR_BAD_NETPATH;
    } else if (::lseek(fd_, 0, SEEK_SET) == 0) {
      ok = true;
      BYTE buf[65536];
      for (;;) {
        ssize_t r = ::read(fd_, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
          ok = r == 0;
          break;
        }
        const BYTE* p = buf;
        size_t n = static_cast<size_t>(r);
        while (n) {
          ssize_t w = ::send(s, p, n, MSG_NOSIGNAL);
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) {
            ok = false;
            break;
          }
          p += w;
          n -= static_cast<size_t>(w);
        }
        if (!ok) break;
      }
      if (!ok) *error = ERROR_WRITE_FAULT;
      ::shutdown(s, SHUT_WR);
    } else {
      *error = ERROR_READ_FAULT;
    }
    ::close(s);
  } else {
    *error = ERROR_NOT_ENOUGH_MEMORY;
  }
  Discard();
  return ok;
}

void Job::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace qv::platform::spooler
