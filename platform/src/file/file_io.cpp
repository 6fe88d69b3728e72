/*
 * Implements the Win32 file handle calls on top of POSIX descriptors. CreateFileW sends pipe and
 * mailslot names to OpenPipeClient and everything else to OpenFile, which wraps the descriptor in
 * a FileObject and registers it as a HANDLE. The calls that take a handle turn it back into that
 * object through FileOf, then check the access recorded at open time where it matters before they
 * touch the descriptor. The file position lives in the descriptor itself, so reads, writes, seeks
 * and SetEndOfFile on one handle all share it. Failures are reported through SetLastError, with
 * errno translated on the way.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "file/file_internal.h"
#include "file/wide.h"
#include "platform/ipc.h"

using qv::platform::LookupHandleAs;
using qv::platform::RegisterHandle;
using qv::platform::detail::ErrorFromErrno;
using qv::platform::detail::FileObject;

namespace {

// GENERIC_ALL appears in all three masks, so asking for it alone counts as read, write and delete
// access, both for the open mode and for the share claim.
constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | FILE_READ_DATA;
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr DWORD kDeleteRights = DELETE | GENERIC_ALL;

// The returned shared_ptr keeps the object alive for the length of the caller's work. On null the
// last error is already set, so callers just return their own failure value.
std::shared_ptr<FileObject> FileOf(HANDLE h) {
  auto f = LookupHandleAs<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// Works in a fixed order: reject bad arguments, look at what the path holds now, open, claim
// sharing, and only then cut the file or store attributes. Steps that change an existing file come
// last, so a refused open leaves its content alone.
HANDLE OpenFile(LPCWSTR name, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  std::string path;
  if (!qv::platform::detail::MapOrFail(name, path)) return INVALID_HANDLE_VALUE;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
  bool wantRead = access & kReadRights;
  bool wantWrite = access & kWriteRights;
  bool deleteOnClose = flags & FILE_FLAG_DELETE_ON_CLOSE;
  // Truncation needs a writable descriptor, so the request is refused before anything is opened.
  if (disposition == TRUNCATE_EXISTING && !wantWrite) return Fail(ERROR_INVALID_PARAMETER);

  struct stat st;
  bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    // A directory opens only with backup semantics and with a disposition that neither creates nor
    // empties it, which leaves OPEN_EXISTING and OPEN_ALWAYS.
    if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
        disposition == TRUNCATE_EXISTING)
      return Fail(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(ErrorFromErrno(errno, path));
    SetLastError(disposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    // Both access flags are false, so ReadFile and WriteFile refuse a directory handle with
    // ERROR_ACCESS_DENIED, whatever access the caller asked for.
    return RegisterHandle(std::make_shared<FileObject>(fd, path, false, false, deleteOnClose, true));
  }
  if (existed && disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
  if (!existed && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING))
    return Fail(ErrorFromErrno(ENOENT, path));
  // The owner's write bit is tested here instead of relying on open alone, because a process
  // running as root would pass the kernel's own permission check.
  if (existed && (wantWrite || disposition == CREATE_ALWAYS) && !(st.st_mode & S_IWUSR))
    return Fail(ERROR_ACCESS_DENIED);  // read-only attribute

  // Writers also open for reading: share locks need a readable descriptor.
  int mode = wantWrite ? O_RDWR : O_RDONLY;
  int oflags = mode | O_CLOEXEC | O_NOCTTY;
  bool mayCreate = disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  if (mayCreate) oflags |= O_CREAT;
  // The file may appear between the stat above and the open. O_EXCL makes the kernel decide, and
  // the resulting EEXIST becomes ERROR_FILE_EXISTS below.
  if (disposition == CREATE_NEW) oflags |= O_EXCL;
  if (flags & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
  // The mode matters only when open creates the file, and the umask is still taken off it. Even
  // with 0444, the descriptor from the creating open stays writable, so a new read-only file can
  // be filled through this handle.
  mode_t perms = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = ::open(path.c_str(), oflags, perms);
  // A file that grants write but not read permission refuses O_RDWR, so a caller that wants only
  // to write gets a second try. O_RDWR is cleared first because the access modes are numbers, not
  // separate flags: on Linux, 2 combined with 1 would give 3. A caller that also wants to read
  // gets the error instead.
  if (fd < 0 && errno == EACCES && wantWrite && !wantRead) fd = ::open(path.c_str(), (oflags & ~O_RDWR) | O_WRONLY, perms);
  if (fd < 0) return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, path));
  struct stat now;
  // st is filled only when stat succeeded, so existed has to be tested before the inode numbers
  // are compared. A differing inode means the earlier file was replaced between stat and open, and
  // the one now open counts as created.
  bool created = ::fstat(fd, &now) == 0 && (!existed || now.st_ino != st.st_ino);

  // Delete-on-close claims delete sharing even when DELETE was not requested. For example,
  // GENERIC_READ with FILE_FLAG_DELETE_ON_CLOSE claims kShareRead and kShareDelete.
  unsigned claimed = (wantRead ? qv::platform::detail::kShareRead : 0u) |
                     (wantWrite ? qv::platform::detail::kShareWrite : 0u) |
                     ((access & kDeleteRights) || deleteOnClose ? qv::platform::detail::kShareDelete : 0u);
  // As on NT, an open without read, write or delete access neither checks nor records sharing.
  if (claimed != 0 && qv::platform::detail::ClaimShare(fd, claimed, share)) {
    ::close(fd);
    // The refused open takes back a file it counted as created, while a file that was there before
    // stays.
    if (created) ::unlink(path.c_str());
    return Fail(ERROR_SHARING_VIOLATION);
  }
  // Truncation waits for the share check so a file another handle protects is never cut.
  if (!created && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && ::ftruncate(fd, 0) != 0) {
    // The error is worked out before close, which may overwrite errno.
    DWORD e = ErrorFromErrno(errno, path);
    ::close(fd);
    return Fail(e);
  }
  // Only the low 16 bits, which hold the FILE_ATTRIBUTE values, are passed on; the FILE_FLAG
  // values sit above them. Opening an existing file with another disposition leaves its stored
  // attributes as they were.
  if (created || disposition == CREATE_ALWAYS)
    qv::platform::detail::StoreAttributes(path, flags & 0xFFFF);
  auto object = std::make_shared<FileObject>(fd, path, wantRead, wantWrite, deleteOnClose, false);
  HANDLE h = RegisterHandle(std::move(object));
  bool reportExisting = !created && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
  // Set last, so that no earlier call can disturb it. Success with ERROR_ALREADY_EXISTS is not a
  // failure: it tells the caller that CREATE_ALWAYS or OPEN_ALWAYS met an existing file.
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// Turns every request into an absolute target and checks it before moving, so a rejected seek
// leaves the position unchanged. With the position at 100, a distance of -101 from FILE_CURRENT
// gives -1 and fails with ERROR_NEGATIVE_SEEK. result is written only on success.
bool SeekTo(FileObject& f, LONGLONG distance, DWORD method, LONGLONG& result) {
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  off_t base = 0;
  if (whence == SEEK_CUR) base = ::lseek(f.fd(), 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    // A failed fstat yields -1, the same value a failed lseek gives, so one test below covers both
    // and errno still belongs to the call that failed.
    base = ::fstat(f.fd(), &st) == 0 ? st.st_size : -1;
  }
  if (base < 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  // The upper bound is tested by subtraction, because adding first could overflow a signed value.
  // base is never negative here, so adding a negative distance cannot overflow.
  if ((distance > 0 && base > LLONG_MAX - distance) || base + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  off_t pos = ::lseek(f.fd(), base + distance, SEEK_SET);
  if (pos < 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  result = pos;
  return true;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  try {
    if (lpFileName && qv::platform::IsPipeOrMailslotName(lpFileName)) {
      HANDLE h = qv::platform::OpenPipeClient(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition,
                                              dwFlagsAndAttributes);
      // CreateFile callers test for INVALID_HANDLE_VALUE, so a null pipe handle is converted to
      // it.
      return h ? h : INVALID_HANDLE_VALUE;
    }
    return OpenFile(lpFileName, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES sa,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  try {
    // The null test has to come before the conversion, which reads the string.
    if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string wide = qv::platform::detail::AnsiToUtf16(lpFileName);
    return CreateFileW(wide.c_str(), dwDesiredAccess, dwShareMode, sa, dwCreationDisposition, dwFlagsAndAttributes,
                       hTemplateFile);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  try {
    // Cleared first, so the early failures below report zero bytes.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto f = FileOf(hFile);
    if (!f) {
      // Pipes and mailslots carry their own reads.
      auto other = qv::platform::LookupHandle(hFile);
      return other && !lpOverlapped ? other->Read(lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead) : FALSE;
    }
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!f->canRead()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    DWORD total = 0;
    auto* p = static_cast<unsigned char*>(lpBuffer);
    // Loops until the request is filled or the file ends, since one read may return less than
    // asked. Reading 16 bytes from a 10-byte file gets 10, then 0, and returns TRUE with a count
    // of 10. At the end of the file the result is TRUE with a count of 0, which is how callers
    // detect it.
    while (total < nNumberOfBytesToRead) {
      ssize_t n = ::read(f->fd(), p + total, nNumberOfBytesToRead - total);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Bytes read before the error are still reported, and the file position has moved past
        // them.
        if (lpNumberOfBytesRead) *lpNumberOfBytesRead = total;
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
      }
      if (n == 0) break;
      total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = total;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  try {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto f = FileOf(hFile);
    if (!f) {
      // Pipes and mailslots carry their own writes.
      auto other = qv::platform::LookupHandle(hFile);
      return other && !lpOverlapped ? other->Write(lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten) : FALSE;
    }
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (!f->canWrite()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    DWORD total = 0;
    auto* p = static_cast<const unsigned char*>(lpBuffer);
    while (total < nNumberOfBytesToWrite) {
      ssize_t n = ::write(f->fd(), p + total, nNumberOfBytesToWrite - total);
      if (n < 0 && errno == EINTR) continue;
      // A zero result also counts as a failure. Bytes still remain whenever this loop runs, so
      // retrying on zero could spin forever. errno is looked at only for a negative result,
      // because a zero return does not set it.
      if (n <= 0) {
        if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = total;
        SetLastError(n < 0 && (errno == ENOSPC || errno == EDQUOT) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        return FALSE;
      }
      total += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = total;
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  if (::fsync(f->fd()) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto f = FileOf(hFile);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit distance and the low half is unsigned:
  // high -1 with low -16 gives -16, while high 0 with low -1 moves forward by 4294967295. Without
  // it, the 32-bit distance is sign-extended, so -1 means one byte back.
  LONGLONG distance = lpDistanceToMoveHigh
                          ? static_cast<LONGLONG>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                                  static_cast<DWORD>(lDistanceToMove))
                          : lDistanceToMove;
  LONGLONG pos;
  if (!SeekTo(*f, distance, dwMoveMethod, pos)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(pos >> 32);
  // A position whose low half is 0xFFFFFFFF is told from a failure by the last error.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos & 0xFFFFFFFF);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  LONGLONG pos;
  if (!SeekTo(*f, liDistanceToMove.QuadPart, dwMoveMethod, pos)) return FALSE;
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  if (!f->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The new length is the descriptor's current position. In a 40-byte file, position 10 cuts it to
  // 10 bytes, and position 100 extends it to 100 with the gap reading as zeros.
  off_t pos = ::lseek(f->fd(), 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd(), pos) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (!lpFileSize || ::fstat(f->fd(), &st) != 0) {
    SetLastError(lpFileSize ? ErrorFromErrno(errno) : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Directories report zero, since st_size there describes the file system's own storage for the
  // folder.
  lpFileSize->QuadPart = f->isDirectory() ? 0 : st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  // A size whose low half is 0xFFFFFFFF looks the same as INVALID_FILE_SIZE, so the last error is
  // cleared to tell them apart. A 5 GiB file returns 1073741824 with a high part of 1.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF);
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
  using qv::platform::detail::FileTimeFromTimespec;
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  struct statx sx;
  if (::statx(f->fd(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  auto conv = [](const statx_timestamp& t) {
    timespec ts{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)};
    return FileTimeFromTimespec(ts);
  };
  // Not every file system records a birth time. stx_mask tells whether one was filled in;
  // otherwise the inode change time stands in for it.
  if (lpCreationTime) *lpCreationTime = conv((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
  if (lpLastAccessTime) *lpLastAccessTime = conv(sx.stx_atime);
  if (lpLastWriteTime) *lpLastWriteTime = conv(sx.stx_mtime);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime) {
  using qv::platform::detail::TimespecFromFileTime;
  auto f = FileOf(hFile);
  if (!f) return FALSE;
  if (!f->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  timespec times[2];
  // UTIME_OMIT tells futimens to leave that timestamp alone, so a null argument means no change.
  // The creation time argument is unnamed and ignored, because futimens sets only access and
  // modification times.
  times[0] = lpLastAccessTime ? TimespecFromFileTime(*lpLastAccessTime) : timespec{0, UTIME_OMIT};
  times[1] = lpLastWriteTime ? TimespecFromFileTime(*lpLastWriteTime) : timespec{0, UTIME_OMIT};
  if (::futimens(f->fd(), times) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
