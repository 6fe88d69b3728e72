/*
 * Gives Linux files the Windows behaviour that the file entry points need: error codes, times,
 * attributes, share modes and delete on close. Share modes are kept as read locks on reserved
 * bytes of the file itself, so separate opens see each other's claims through the kernel.
 * ClaimShare tests and then records a claim on an open descriptor, and DeleteDenied looks for a
 * claim against deletion through a descriptor of its own. The locks last as long as the open file
 * description, so closing it withdraws the claim.
 */
#include "file/file_internal.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/paths.h"

namespace qv::platform::detail {
namespace {

// Reserved lock bytes, far above any real file size: one "in use for" byte per access kind
// and one "denies" byte per kind. Readers of the data never lock there.
constexpr off_t kLockBase = 0x7FFFFFFF00000000LL;
// The bit index is 0 for read, 1 for write and 2 for delete, so the uses take bytes 0 to 2 and the
// denials 3 to 5.
constexpr off_t kUsing = 0;   // + bit index
constexpr off_t kDenying = 3;

bool Held(int fd, off_t offset) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + offset;
  fl.l_len = 1;
  // The query asks whether a write lock would fit, which a read lock of another open prevents;
  // locks of the same open file description do not count. If the query itself fails, the byte is
  // taken as free.
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

void Hold(int fd, off_t offset) {
  struct flock fl = {};
  // A read lock lets several opens hold the same byte at once.
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + offset;
  fl.l_len = 1;
  // A descriptor without read access cannot hold read locks; its share mode goes unenforced.
  (void)::fcntl(fd, F_OFD_SETLK, &fl);
}

// Keeps the test and the recording in ClaimShare together, so two threads cannot both find the
// bytes free.
std::mutex& ShareMutex() {
  static std::mutex m;
  return m;
}

constexpr const char* kAttrName = "user.qv.attributes";
constexpr DWORD kStoredAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY;

}  // namespace

FileObject::~FileObject() {
  // The name is removed while the descriptor is still open, so the share locks last until after
  // the removal. rmdir takes away only an empty directory.
  if (deleteOnClose_) {
    if (isDirectory_) ::rmdir(path_.c_str());
    else ::unlink(path_.c_str());
  }
  ::close(fd_);
}

DWORD ErrorFromErrno(int error, const std::string& linuxPath) {
  switch (error) {
    case ENOENT: {
      if (linuxPath.empty()) return ERROR_FILE_NOT_FOUND;
      // For "/a/b/c.txt" the parent is "/a/b": if that is a directory, just the file is missing.
      // For "/x" the parent is empty, meaning the root.
      std::string parent = linuxPath.substr(0, linuxPath.find_last_of('/'));
      struct stat st;
      if (parent.empty() || (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return ERROR_FILE_NOT_FOUND;
      return ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ELOOP: return ERROR_CANTOPEN;
    default: return ERROR_ACCESS_DENIED;
  }
}

bool MapOrFail(LPCWSTR windowsPath, std::string& linuxPath) {
  if (!windowsPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  linuxPath = MapPath(windowsPath);
  if (linuxPath.empty()) {
    SetLastError(*windowsPath ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

// FILETIME counts 100 ns since 1601-01-01; the Unix epoch is 11644473600 s later.
constexpr std::int64_t kEpochDelta = 11644473600LL;

FILETIME FileTimeFromTimespec(const timespec& ts) {
  // Unix time 0 gives 116444736000000000 ticks. Anything below 100 ns is dropped.
  std::int64_t ticks = (static_cast<std::int64_t>(ts.tv_sec) + kEpochDelta) * 10000000LL + ts.tv_nsec / 100;
  if (ticks < 0) ticks = 0;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
}

timespec TimespecFromFileTime(const FILETIME& ft) {
  std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  timespec ts;
  // The split is made on the unsigned tick count, so tv_nsec stays non-negative for times before
  // 1970 too.
  ts.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(ticks / 10000000ULL) - kEpochDelta);
  ts.tv_nsec = static_cast<long>((ticks % 10000000ULL) * 100);
  return ts;
}

bool ClaimShare(int fd, unsigned access, DWORD share) {
  // The FILE_SHARE_* and kShare* bits line up, so sharing read and write (3) leaves 4, a denial of
  // delete.
  unsigned deny = ~share & 7u;
  std::lock_guard lock(ShareMutex());
  // Both conflict tests finish before a lock is taken, so a refused open records nothing. A reader
  // that shares only reading holds bytes 0, 4 and 5; a later writer finds byte 4 held and is
  // refused.
  for (int bit = 0; bit < 3; ++bit) {
    if ((access & (1u << bit)) && Held(fd, kDenying + bit)) return true;
    if ((deny & (1u << bit)) && Held(fd, kUsing + bit)) return true;
  }
  for (int bit = 0; bit < 3; ++bit) {
    if (access & (1u << bit)) Hold(fd, kUsing + bit);
    if (deny & (1u << bit)) Hold(fd, kDenying + bit);
  }
  return false;
}

bool DeleteDenied(const std::string& linuxPath) {
  // A fresh open also sees the locks held by this process's other opens. O_NONBLOCK keeps a FIFO
  // from stalling the call, and a file that cannot be opened counts as not denied.
  int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool denied;
  {
    std::lock_guard lock(ShareMutex());
    denied = Held(fd, kDenying + 2);
  }
  ::close(fd);
  return denied;
}

DWORD AttributesOf(const std::string& linuxPath, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  DWORD stored = 0;
  // A value of another size is ignored, and the mask drops bits that are not stored this way.
  if (::getxattr(linuxPath.c_str(), kAttrName, &stored, sizeof stored) == sizeof stored)
    attributes |= stored & kStoredAttributes;
  // FILE_ATTRIBUTE_NORMAL stands alone, so it is returned only when no other bit is set.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Stores the attributes that Linux has no bit for; silently dropped where xattrs are absent.
void StoreAttributes(const std::string& linuxPath, DWORD attributes) {
  DWORD stored = attributes & kStoredAttributes;
  // With none of the stored bits left, the extended attribute is removed instead of being written
  // as zero.
  if (stored) ::setxattr(linuxPath.c_str(), kAttrName, &stored, sizeof stored, 0);
  else ::removexattr(linuxPath.c_str(), kAttrName);
}

}  // namespace qv::platform::detail
