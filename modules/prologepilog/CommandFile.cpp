#include "CommandFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/text.h"
#include "platform/paths.h"

namespace qv::prologepilog {

CommandFile::~CommandFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool CommandFile::Open(const char* pszPath) {
  if (fd_ >= 0 || pszPath == nullptr || *pszPath == 0) return false;
  const std::string path = qv::platform::MapPath(qv::U16FromCodePage(CP_ACP, pszPath));
  if (path.empty()) return false;
  // Opened without waiting: the file dialog names files, but a stored path may name a pipe or
  // a device, which would hold the print job (the platform's CreateFile would wait on one).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > kMaxCommandFileSize) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  left_ = kMaxCommandFileSize;
  return true;
}

long CommandFile::Read(void* buffer, std::size_t cb) {
  if (fd_ < 0) return -1;
  if (cb > left_) cb = left_;  // a file that grows while it is copied stops at the limit
  if (cb == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, cb);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    left_ -= static_cast<std::size_t>(n);
    return static_cast<long>(n);
  }
}

}  // namespace qv::prologepilog
