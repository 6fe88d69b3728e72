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

// What a path names when it is given as an output.
enum class OutputKind {
  kReplace,  // nothing, a regular file, or a link that names a regular file or nothing: the
             // name gets a new file, put in place whole (the link itself is replaced, so a link
             // placed at the name never has its target overwritten)
  kInPlace,  // a character device or a pipe (or a link to one), or a link to one of the
             // process's open files (/dev/stdout, /dev/fd/N): written as it is, never replaced
  kFolder,   // a folder (or a link to one): refused
  kOther,    // a socket, a block device and the like: refused
};
OutputKind OutputKindOf(const std::string& path);
// Why an output of that kind is refused, for a message ("it is a folder"); empty for the kinds
// that are written.
std::string_view OutputRefusal(OutputKind kind);

// A file written whole and then put in place: the one way every writer of the system makes its
// output. The bytes go to an unnamed file in the target's folder (O_TMPFILE; where the file
// system has none, a temporary name made by CreateTempFileIn, ".<target name>.<random>");
// Commit flushes it to the disk, gives it a temporary name and renames it over the target. A
// process killed before the commit leaves nothing under a name. Every write and every step of
// Commit is checked: after a failure nothing more is written, Commit refuses, and the
// temporary file is removed, so the target keeps what it had. The temporary file also goes
// when the object does without a successful Commit. A target that is a device or a pipe is
// written as it is (OutputKindOf), and a folder or other special file is refused by Open.
// Errors are errno values (error(), the first one kept); ErrorText() says them for a message.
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
  // created owner-only). A target written in place keeps its own.
  bool UseUmaskMode();
  // fsync, close, rename over the target, then fsync of the folder (a failure of that last
  // one is not reported: the file is in place). Without syncFolder the rename is left to the
  // file system to write: after a power failure the target may hold its old content, never a
  // part of the new one. A target written in place is only closed.
  bool Commit(bool syncFolder = true);
  void Discard();

  int fd() const { return fd_; }
  int error() const { return error_; }
  // The error as a message says it: what the target is when it cannot take an output, else
  // the errno's text.
  std::string ErrorText() const;
  bool inPlace() const { return kind_ == OutputKind::kInPlace; }
  const std::string& target() const { return target_; }

 private:
  bool Fail(int error);
  bool LinkUnnamed();
  std::string target_;
  std::string prefix_;
  std::string tempPath_;  // the temporary file's name, once it has one
  OutputKind kind_ = OutputKind::kReplace;
  bool unnamed_ = false;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace qv::platform
