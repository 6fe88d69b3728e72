/*
 * Implements the Win32 calls that work on names instead of handles: delete, copy, move, folders
 * and attributes. Each wide-character call maps its names to POSIX paths with MapOrFail, applies
 * the Windows rules that the kernel would not enforce, makes the system call and translates errno.
 * The narrow versions convert their strings and forward to the wide ones. CopyFileW and moves
 * between file systems share CopyToTemp, which builds the complete file beside the target so that
 * a rename can put it in place in one step.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file/file_internal.h"
#include "file/wide.h"
#include "platform/temp_file.h"

using qv::platform::detail::AnsiToUtf16;
using qv::platform::detail::ErrorFromErrno;
using qv::platform::detail::MapOrFail;

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Gives "/a" for "/a/b.txt". A path with its only slash at the front, or with no slash, gives "/".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Copies src to a new temporary file beside dst and returns its name, or "" with the error set.
std::string CopyToTemp(const std::string& src, const std::string& dst) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(ErrorFromErrno(errno, src));
    return {};
  }
  // The check is made on the open descriptor, so it describes the very file that will be read,
  // even if the name has since been given to another.
  struct stat st;
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  std::string tmp;
  const std::size_t slash = dst.find_last_of('/');
  // The temporary file goes in the target's folder because rename works only within one file
  // system. For "/d/a.txt" the name prefix is "a.txt.~qv".
  int out = qv::platform::CreateTempFileIn(FolderOf(dst), dst.substr(slash == std::string::npos ? 0 : slash + 1) + ".~qv",
                                           ".tmp", &tmp);
  if (out < 0) {
    SetLastError(ErrorFromErrno(errno, dst));
    ::close(in);
    return {};
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      SetLastError(ERROR_READ_FAULT);
      break;
    }
    if (n == 0) break;
    // A write may take only part of the block. If 40000 of 65536 bytes are accepted, the next pass
    // sends the remaining 25536 from that offset.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        SetLastError(w < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        break;
      }
      done += w;
    }
    // The break in the inner loop leaves only that loop, so the flag is needed to end the copy as
    // well.
    if (!ok) break;
  }
  ::close(in);
  if (ok) {
    // Times are applied after the last write, since writing would move the modification time
    // again. Their results, like that of fchmod, are ignored: a copy that cannot take over times
    // or mode still counts as a success.
    timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::fchmod(out, st.st_mode & 07777);
    // The data is forced to disk before the caller renames the file, so that a crash cannot leave
    // the final name pointing at content that was never stored.
    if (::fsync(out) != 0) {
      ok = false;
      SetLastError(ERROR_WRITE_FAULT);
    }
  }
  // close is the first operand so that it runs on the failure path too. It can report a delayed
  // write error, but an error already recorded is kept.
  if (::close(out) != 0 && ok) {
    ok = false;
    SetLastError(ERROR_WRITE_FAULT);
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return {};
  }
  // From here the caller owns the temporary file and has to rename it or unlink it.
  return tmp;
}

// Renames; without replace, fails with EEXIST when the target exists (atomically).
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only the two errors that mean the flag is not supported lead to the fallback. Others, such as
  // EEXIST or EXDEV, go back in errno for the caller to interpret.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without RENAME_NOREPLACE: a hard link is just as exclusive.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

// Inode numbers are unique only within one device, so both are compared. Two hard links to one
// file also count as the same entry, while a symbolic link differs from its target because lstat
// does not follow it.
bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR lpFileName) {
  try {
    std::string path;
    if (!MapOrFail(lpFileName, path)) return FALSE;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno, path));
    // unlink depends on the folder's permissions, not the file's, so without this test a read-only
    // file would be deleted. Directories are left to RemoveDirectoryW.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    if (qv::platform::detail::DeleteDenied(path)) return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(path.c_str()) != 0) return Fail(ErrorFromErrno(errno, path));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  try {
    if (!lpFileName) return Fail(ERROR_INVALID_PARAMETER);
    // The converted string is a temporary that lives until the full expression ends, so the
    // pointer stays valid throughout the call.
    return DeleteFileW(AnsiToUtf16(lpFileName).c_str());
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  try {
    std::string src, dst;
    if (!MapOrFail(lpExistingFileName, src) || !MapOrFail(lpNewFileName, dst)) return FALSE;
    struct stat st;
    if (::stat(src.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno, src));
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    struct stat dt;
    if (::stat(dst.c_str(), &dt) == 0) {
      if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
      // rename would replace a read-only target without complaint, as it checks only the folder,
      // so the write bit is tested here.
      if (S_ISDIR(dt.st_mode) || !(dt.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
      // Catches a copy onto itself, including through another hard link or a symbolic link,
      // because stat follows links and the inodes are compared.
      if (dt.st_dev == st.st_dev && dt.st_ino == st.st_ino) return Fail(ERROR_SHARING_VIOLATION);
    }
    std::string tmp = CopyToTemp(src, dst);
    if (tmp.empty()) return FALSE;
    // The earlier existence test only gives a quick answer. A target created while the data was
    // being copied is caught here by the exclusive rename, which fails with EEXIST.
    int r = bFailIfExists ? RenameNoReplace(tmp, dst) : ::rename(tmp.c_str(), dst.c_str());
    if (r != 0) {
      // errno is translated before unlink can change it.
      DWORD e = errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, dst);
      ::unlink(tmp.c_str());
      return Fail(e);
    }
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  try {
    if (!lpExistingFileName || !lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);
    return CopyFileW(AnsiToUtf16(lpExistingFileName).c_str(), AnsiToUtf16(lpNewFileName).c_str(), bFailIfExists);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// Tries a plain rename first and copies only when the kernel reports that the paths are on
// different file systems. The tests before it cover what rename would let through: share claims,
// read-only targets and replacing directories.
BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  try {
    if (!lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);  // delete-at-reboot is not offered
    std::string src, dst;
    if (!MapOrFail(lpExistingFileName, src) || !MapOrFail(lpNewFileName, dst)) return FALSE;
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno, src));
    if (!S_ISDIR(st.st_mode) && qv::platform::detail::DeleteDenied(src)) return Fail(ERROR_SHARING_VIOLATION);
    bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
    struct stat dt;
    bool dstExists = ::lstat(dst.c_str(), &dt) == 0;
    // When both names already lead to the same inode, nothing else would be overwritten, so the
    // replacement rules are skipped.
    if (dstExists && !SameEntry(src, dst)) {
      if (!replace) return Fail(ERROR_ALREADY_EXISTS);
      if (S_ISDIR(dt.st_mode) || S_ISDIR(st.st_mode) || !(dt.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
      if (qv::platform::detail::DeleteDenied(dst)) return Fail(ERROR_SHARING_VIOLATION);
    }
    int r = replace ? ::rename(src.c_str(), dst.c_str()) : RenameNoReplace(src, dst);
    if (r != 0 && errno == EXDEV) {
      // Only files can take the copy route, because CopyToTemp handles a single file and refuses
      // directories.
      if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(st.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
      std::string tmp = CopyToTemp(src, dst);
      if (tmp.empty()) return FALSE;
      // The temporary file is already on the target's file system. The source is unlinked only
      // after this rename succeeds, so a failure leaves the original in place.
      r = replace ? ::rename(tmp.c_str(), dst.c_str()) : RenameNoReplace(tmp, dst);
      if (r != 0) {
        DWORD e = errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, dst);
        ::unlink(tmp.c_str());
        return Fail(e);
      }
      ::unlink(src.c_str());
      return TRUE;
    }
    if (r != 0) return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, dst));
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
      // Syncing the folder makes the new directory entry durable. It is a best effort: the move
      // has already happened, so a failure here is not reported.
      int dir = ::open(FolderOf(dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
    }
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  // Without MOVEFILE_REPLACE_EXISTING, another file at the target makes the move fail with
  // ERROR_ALREADY_EXISTS.
  return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  try {
    std::string path;
    if (!MapOrFail(lpPathName, path)) return FALSE;
    // Creates one level only, so a missing parent gives ENOENT and is reported as
    // ERROR_PATH_NOT_FOUND. The mode is reduced by the umask, and the security attributes are
    // ignored.
    if (::mkdir(path.c_str(), 0777) != 0)
      return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, path));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES sa) {
  try {
    if (!lpPathName) return Fail(ERROR_INVALID_PARAMETER);
    return CreateDirectoryW(AnsiToUtf16(lpPathName).c_str(), sa);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  try {
    std::string path;
    if (!MapOrFail(lpPathName, path)) return FALSE;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno, path));
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    // POSIX lets rmdir report a folder with entries as either EEXIST or ENOTEMPTY. Both are
    // brought to one code, so the caller is not told that something already exists.
    if (::rmdir(path.c_str()) != 0) return Fail(ErrorFromErrno(errno == EEXIST ? ENOTEMPTY : errno, path));
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  try {
    std::string path;
    if (!MapOrFail(lpFileName, path)) return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      SetLastError(ErrorFromErrno(errno, path));
      return INVALID_FILE_ATTRIBUTES;
    }
    return qv::platform::detail::AttributesOf(path, st);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_FILE_ATTRIBUTES;
  }
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  try {
    if (!lpFileName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_FILE_ATTRIBUTES;
    }
    return GetFileAttributesW(AnsiToUtf16(lpFileName).c_str());
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_FILE_ATTRIBUTES;
  }
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  try {
    std::string path;
    if (!MapOrFail(lpFileName, path)) return FALSE;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return Fail(ErrorFromErrno(errno, path));
    mode_t mode = st.st_mode & 07777;
    if (!S_ISDIR(st.st_mode)) {
      // Setting read-only clears all three write bits, while clearing it restores only the
      // owner's: 0664 becomes 0444 and then 0644. Directories keep their mode, since their write
      // bit controls whether entries can be added or removed.
      if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
      else mode |= S_IWUSR;
    }
    // chmod is skipped when the mode would not change, so a caller who does not own the file can
    // still pass attributes that leave the permissions alone.
    if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) return Fail(ErrorFromErrno(errno, path));
    qv::platform::detail::StoreAttributes(path, dwFileAttributes);
    return TRUE;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}
