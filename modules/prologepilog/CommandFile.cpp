#include "CommandFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/paths.h"

namespace qv::prologepilog {

CommandFile::~CommandFile() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// The drive letter of a full Windows path "X:\..." (a "\\?\" prefix allowed); 0 for any other form.
char16_t DriveOf(std::u16string_view path) {
  if (path.starts_with(u"\\\\?\\")) path.remove_prefix(4);
  if (path.size() < 3 || path[1] != u':' || (path[2] != u'\\' && path[2] != u'/')) return 0;
  const char16_t d = path[0];
  return (d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z') ? d : 0;
}

// The file at `relative` (components separated by '/') below the open folder `folder`, walked
// one component at a time without following a link: a link, whether the file itself or a
// folder on the way, would take the bytes from a place the list does not name.
int OpenBelow(int folder, const std::string& relative) {
  std::size_t at = 0;
  int fd = folder;
  for (;;) {
    const std::size_t slash = relative.find('/', at);
    const std::string part = relative.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (part.empty() || part == "." || part == "..") {
      if (fd != folder) ::close(fd);
      return -1;
    }
    // Opened without waiting: the file dialog names files, but a stored path may name a pipe or
    // a device, which would hold the print job (the platform's CreateFile would wait on one).
    const int flags = slash == std::string::npos ? O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW
                                                 : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    const int next = ::openat(fd, part.c_str(), flags);
    if (fd != folder) ::close(fd);
    if (next < 0 || slash == std::string::npos) return next;
    fd = next;
    at = slash + 1;
  }
}

}  // namespace

bool CommandFile::Open(const char* pszPath) {
  if (fd_ >= 0 || pszPath == nullptr || *pszPath == 0) return false;
  const std::u16string windows = qv::U16FromCodePage(CP_ACP, pszPath);
  // A list entry names a full path on a drive; the drive's folder is where the walk starts.
  const char16_t drive = DriveOf(windows);
  if (drive == 0) return false;
  const std::string path = qv::platform::MapPath(windows);
  const std::string root = qv::platform::MapPath(std::u16string{drive, u':', u'\\'});
  if (path.empty() || root.empty()) return false;
  const std::string base = root.ends_with('/') ? root : root + "/";
  if (!path.starts_with(base) || path.size() == base.size()) return false;
  const int folder = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const int fd = OpenBelow(folder, path.substr(base.size()));
  ::close(folder);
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
