// Shared by the file entry points: the file kernel object, error mapping, share locks, times.
#pragma once

#include <sys/stat.h>

#include <string>

#include "base/handle_table.h"
#include "platform/file.h"

namespace qv::platform::detail {

class FileObject : public KernelObject {
 public:
  FileObject(int fd, std::string path, bool canRead, bool canWrite, bool deleteOnClose, bool isDirectory)
      : fd_(fd), path_(std::move(path)), canRead_(canRead), canWrite_(canWrite),
        deleteOnClose_(deleteOnClose), isDirectory_(isDirectory) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  bool canRead() const { return canRead_; }
  bool canWrite() const { return canWrite_; }
  bool isDirectory() const { return isDirectory_; }

 private:
  int fd_;
  std::string path_;
  bool canRead_, canWrite_, deleteOnClose_, isDirectory_;
};

// Windows error for an errno of a call on linuxPath (ENOENT splits into file/path not found).
DWORD ErrorFromErrno(int error, const std::string& linuxPath = {});

// Maps a wide path or sets ERROR_INVALID_NAME / ERROR_INVALID_PARAMETER and returns false.
bool MapOrFail(LPCWSTR windowsPath, std::string& linuxPath);

FILETIME FileTimeFromTimespec(const timespec& ts);
timespec TimespecFromFileTime(const FILETIME& ft);

// Share-mode bookkeeping on an open descriptor. Conflicts: ERROR_SHARING_VIOLATION.
enum ShareAccess : unsigned { kShareRead = 1, kShareWrite = 2, kShareDelete = 4 };
// True when this open (access as kShare* bits, share as FILE_SHARE_* bits) would conflict
// with an open of the same file elsewhere; otherwise records it on fd.
bool ClaimShare(int fd, unsigned access, DWORD share);
// True when any open of the file lacks FILE_SHARE_DELETE (a delete or rename must fail).
bool DeleteDenied(const std::string& linuxPath);

// Names of GetTempFileNameW's form: "<folder><first three of prefix><hex number>.TMP".
struct TempNaming {
  std::u16string folder;  // ends in a separator
  std::u16string prefix;
};
// The naming for a folder that exists; false with ERROR_DIRECTORY otherwise.
bool TempNamingFor(LPCWSTR lpPathName, LPCWSTR lpPrefixString, TempNaming* naming);
std::u16string TempName(const TempNaming& naming, UINT number);
// Creates such a file at a random free number, exclusively and without following links: the
// descriptor, the Windows name and the number; -1 with the last error set.
int CreateNumberedTempFile(const TempNaming& naming, std::u16string* name, UINT* number);

// Windows attributes of a stat result and the extended attribute of linuxPath.
DWORD AttributesOf(const std::string& linuxPath, const struct stat& st);
void StoreAttributes(const std::string& linuxPath, DWORD attributes);

}  // namespace qv::platform::detail
