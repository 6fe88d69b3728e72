#include "ListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"
#include "platform/temp_file.h"

namespace qv::lists {

bool ReadListFile(const WCHAR* path, std::string* bytes) {
  bytes->clear();
  if (path == nullptr || *path == 0) return false;
  const std::string target = qv::platform::MapPath(path);
  if (target.empty()) return false;
  const int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxListFileSize;
  if (ok) {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t at = 0;
    while (at < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + at, bytes->size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    bytes->resize(at);
  }
  close(fd);
  if (!ok) bytes->clear();
  return ok;
}

bool WriteListFile(const WCHAR* path, std::string_view bytes) {
  if (path == nullptr || *path == 0) return false;
  const std::string target = qv::platform::MapPath(path);
  if (target.empty()) return false;
  qv::platform::StagedFile file(target);
  return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace qv::lists
