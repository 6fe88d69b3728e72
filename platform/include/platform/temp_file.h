// Temporary files made safely, in our own name. Every temporary file of the system is created
// here: a fresh, unpredictable name in the folder it is needed in, opened with
// O_CREAT|O_EXCL|O_NOFOLLOW, owner-only, so it is never a file or a link someone else placed
// under that name.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::platform {

// Creates "<folder>/<prefix><16 random hex digits><suffix>" (folder is a Linux path) and
// returns its read-write, close-on-exec descriptor, with the path in *path. -1 with errno set
// on failure (EEXIST only when every one of many draws was taken).
int CreateTempFileIn(const std::string& folder, std::string_view prefix, std::string_view suffix,
                     std::string* path);

// The permissions a file created with mode 0666 gets under the process's umask, read without
// changing the umask (setting it to learn it would race with other threads making files).
mode_t NewFileMode();

// The Windows-shaped form for the driver's temporary files: creates a file named as
// GetTempFileNameW names them ("<folder>\<first three of prefix><hex number>.TMP", at a random
// free number) and opens it in the same step, never reopening the name. dwDesiredAccess and
// dwFlagsAndAttributes as CreateFileW takes them (FILE_FLAG_DELETE_ON_CLOSE, attributes); the
// sharing mode is exclusive. A delete-on-close file is unlinked as soon as it is open: only the
// handle reaches it, and nothing of it outlives the process. The name goes to lpTempFileName
// (MAX_PATH characters) when it is not null. INVALID_HANDLE_VALUE with the last error on failure.
HANDLE CreateTempFileHandle(LPCWSTR lpPathName, LPCWSTR lpPrefixString, DWORD dwDesiredAccess,
                            DWORD dwFlagsAndAttributes, LPWSTR lpTempFileName);

// A file written whole and then put in place. The bytes go to a temporary file beside the
// target (CreateTempFileIn, named ".<target name>.<random>"); Commit flushes it to the disk and
// renames it over the target. Every write and every step of Commit is checked: after a
// failure nothing more is written, Commit refuses, and the temporary file is removed, so the
// target keeps what it had. The temporary file also goes when the object does without a
// successful Commit. Errors are errno values (error(), the first one kept).
class StagedFile {
 public:
  // prefix replaces the default name start ".<target name>." of the temporary file.
  explicit StagedFile(std::string target, std::string prefix = {});
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool Open();
  bool Write(const void* data, size_t size);
  // Appends the whole of a regular file, and gives the staged file that file's permissions.
  bool CopyFrom(const std::string& source);
  // Gives the staged file the permissions a new file gets under the process's umask (it is
  // created owner-only).
  bool UseUmaskMode();
  // fsync, close, rename over the target, then fsync of the folder (a failure of that last
  // one is not reported: the file is in place). Without syncFolder the rename is left to the
  // file system to write: after a power failure the target may hold its old content, never a
  // part of the new one.
  bool Commit(bool syncFolder = true);
  void Discard();

  int fd() const { return fd_; }
  int error() const { return error_; }
  const std::string& target() const { return target_; }
  const std::string& tempPath() const { return tempPath_; }

 private:
  bool Fail(int error);
  std::string target_;
  std::string prefix_;
  std::string tempPath_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace qv::platform
