// A command file opened for copying into a print job: the file's bytes as they stand, read with
// the rights of the user who prints. Only a regular file of at most kMaxCommandFileSize bytes
// opens; a missing, refused, special (a folder, a pipe, a device) or larger file does not, nor
// one reached through a symbolic link (the file itself or a folder below its drive), nor a path
// that is not a full path on a drive.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace qv::prologepilog {

inline constexpr std::size_t kMaxCommandFileSize = 16u << 20;

class CommandFile {
 public:
  CommandFile() = default;
  ~CommandFile();
  CommandFile(const CommandFile&) = delete;
  CommandFile& operator=(const CommandFile&) = delete;

  // pszPath: the Windows path of the list entry, ANSI.
  bool Open(const char* pszPath);
  // Up to cb bytes into buffer: the count read, 0 at the end (or at the size limit), -1 on an
  // error.
  long Read(void* buffer, std::size_t cb);

 private:
  int fd_ = -1;
  std::size_t left_ = 0;
};

}  // namespace qv::prologepilog
