/*
 * Creates temporary files in two ways. The numbered names serve the Windows calls: TempNamingFor
 * checks the folder, and CreateNumberedTempFile claims a free number by creating the file.
 * StagedFile serves output that should appear complete or not at all: Open makes a file beside the
 * target, Write or CopyFrom fill it, and Commit renames it over the target. Devices, pipes and the
 * process's own open files are written in place instead. The first error sticks, and whatever is
 * not committed is dropped by Discard, at the latest in the destructor.
 */
#include "platform/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "base/handle_table.h"
#include "file/file_internal.h"
#include "file/wide.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/random.h"

namespace qv::platform {
namespace {

// The exclusive flag makes the test for a free name and its creation one step, so an existing file
// or link gives EEXIST and is not opened.
constexpr int kCreateFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// Limits the attempts at a random name, so that a folder which keeps answering EEXIST cannot hold
// the caller for ever.
constexpr int kDraws = 100;

std::uint64_t Draw() {
  std::uint64_t n = 0;
  // If the random source fails, two 32-bit draws from the standard library are joined into the 64
  // bits.
  if (!RandomBytes(&n, sizeof n)) n = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
  return n;
}

// A bare name lies in ".", and "/a" in "/", where cutting at the slash would leave an empty
// string.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A write may take only part of the data, so the loop goes on from where it stopped. A write of
// zero bytes sets no errno and is reported as EIO, which also keeps the loop from spinning.
bool WriteAll(int fd, const void* data, size_t size, int* error) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t w = ::write(fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      *error = w < 0 ? errno : EIO;
      return false;
    }
    p += w;
    size -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// Returns an open descriptor that the caller must close, or -1 with errno set; path is filled on
// success only. The file starts with mode 0600, so others cannot read it while it is being
// written.
int CreateTempFileIn(const std::string& folder, std::string_view prefix, std::string_view suffix,
                     std::string* path) {
  for (int i = 0; i < kDraws; ++i) {
    // 64 bits make 16 hex digits; the 17th place is the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Draw()));
    std::string candidate = folder + "/";
    candidate.append(prefix).append(hex).append(suffix);
    const int fd = ::open(candidate.c_str(), kCreateFlags, 0600);
    if (fd >= 0) {
      *path = std::move(candidate);
      return fd;
    }
    // Only a taken name is worth another draw; a missing or read-only folder would fail each time.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The mode an ordinary create would give: a mask of 027 leaves 0640. The mask is read from /proc
// because the umask call can only read it by setting it, which would briefly affect files created
// by other threads. If it cannot be read, 022 stands, giving 0644.
mode_t NewFileMode() {
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

namespace detail {

// Expects a non-null path. The folder must already exist, and only the first three characters of
// the prefix are used, as in the Windows call.
bool TempNamingFor(LPCWSTR lpPathName, LPCWSTR lpPrefixString, TempNaming* naming) {
  naming->folder = lpPathName;
  if (!naming->folder.empty() && naming->folder.back() != u'\\' && naming->folder.back() != u'/') {
    naming->folder += u'\\';
  }
  naming->prefix = lpPrefixString ? std::u16string(lpPrefixString).substr(0, 3) : std::u16string();
  const std::string dir = MapPath(naming->folder);
  struct stat st {};
  if (dir.empty() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  return true;
}

std::u16string TempName(const TempNaming& naming, UINT number) {
  char hex[8];
  // Only the low 16 bits count and there is no padding, so 26 gives "1A.TMP" and at most four
  // digits are written.
  std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
  return naming.folder + naming.prefix + AnsiToUtf16(hex) + u".TMP";
}

// Tries each number from 1 to 0xFFFF once, beginning at the random start. Returns the open
// descriptor, which the caller owns, or -1 with the last error set.
int CreateNumberedTempFile(const TempNaming& naming, std::u16string* name, UINT* number) {
  // A random start makes the name unpredictable; the exclusive create does the rest.
  const UINT start = static_cast<UINT>(Draw() % 0xFFFF) + 1;
  for (UINT i = 0; i < 0xFFFF; ++i) {
    // Wraps within 1 to 0xFFFF and leaves out 0, which GetTempFileNameW returns for failure: after
    // 0xFFFF, (0xFFFF % 0xFFFF) + 1 gives 1.
    const UINT n = ((start + i - 1) % 0xFFFF) + 1;
    std::u16string candidate = TempName(naming, n);
    if (candidate.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return -1;
    }
    const std::string path = MapPath(candidate);
    if (path.empty()) {
      SetLastError(ERROR_INVALID_NAME);
      return -1;
    }
    const int fd = ::open(path.c_str(), kCreateFlags, 0600);
    if (fd >= 0) {
      *name = std::move(candidate);
      *number = n;
      return fd;
    }
    if (errno != EEXIST) {
      SetLastError(ErrorFromErrno(errno, path));
      return -1;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return -1;
}

}  // namespace detail

// Keeps the descriptor from the exclusive create and wraps it in a handle, so the file is not
// opened a second time by name. The name is copied out only if the caller gave a buffer, which
// must then hold MAX_PATH characters.
HANDLE CreateTempFileHandle(LPCWSTR lpPathName, LPCWSTR lpPrefixString, DWORD dwDesiredAccess,
                            DWORD dwFlagsAndAttributes, LPWSTR lpTempFileName) {
  try {
    if (!lpPathName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    detail::TempNaming naming;
    if (!detail::TempNamingFor(lpPathName, lpPrefixString, &naming)) return INVALID_HANDLE_VALUE;
    std::u16string name;
    UINT number = 0;
    const int fd = detail::CreateNumberedTempFile(naming, &name, &number);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    const std::string path = MapPath(name);
    const bool read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    const bool write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    // Nobody else has the file open yet: the exclusive share claim cannot conflict.
    detail::ClaimShare(fd, (read ? detail::kShareRead : 0u) | (write ? detail::kShareWrite : 0u) | detail::kShareDelete,
                       0);
    // The flag stays set only if the early unlink fails; the deletion is then left to the file
    // object.
    bool deleteOnClose = dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    // Nothing opens a delete-on-close file by its name again: it loses the name at once, so its
    // bytes go with the last descriptor even when the process is killed, and the number is free.
    if (deleteOnClose && ::unlink(path.c_str()) == 0) deleteOnClose = false;
    else detail::StoreAttributes(path, dwFlagsAndAttributes & 0xFFFF);
    HANDLE h = RegisterHandle(std::make_shared<detail::FileObject>(fd, path, read, write, deleteOnClose, false));
    if (lpTempFileName) detail::CopyOut(name, lpTempFileName, MAX_PATH);
    SetLastError(ERROR_SUCCESS);
    return h;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

namespace {

// True when following the link at path reaches one of the process's open files: a name under
// /proc (/proc/self/fd/N, which /dev/stdout and /dev/fd/N lead to).
bool NamesOpenFile(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    char folder[PATH_MAX];
    // Only the folder is resolved, not the last component, since resolving the whole path would
    // run through the /proc link and hide it. "/dev/stdout" lies in "/dev", its link leads to
    // "/proc/self/fd/1", and the folder of that is under /proc.
    if (::realpath(FolderOf(path).c_str(), folder) == nullptr) return false;
    if (std::string_view(folder).starts_with("/proc/")) return true;
    char next[PATH_MAX];
    // readlink writes no terminator, so one place is kept free for it. It fails on anything that
    // is not a link, which ends the chain.
    const ssize_t n = ::readlink(path.c_str(), next, sizeof next - 1);
    if (n < 0) return false;
    next[n] = '\0';
    path = next[0] == '/' ? std::string(next) : std::string(folder) + "/" + next;
  }
  return false;
}

}  // namespace

// Decides whether the target is replaced by a new file or written directly. For a link, the second
// stat judges what it leads to. A plain link to a regular file still counts as replace, and the
// rename in Commit then puts the new file in place of the link.
OutputKind OutputKindOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return OutputKind::kReplace;  // nothing there: Open says why not
  const bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(path.c_str(), &st) != 0) return OutputKind::kReplace;  // a dangling link
  if (S_ISREG(st.st_mode)) return link && NamesOpenFile(path) ? OutputKind::kInPlace : OutputKind::kReplace;
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return OutputKind::kInPlace;
  return S_ISDIR(st.st_mode) ? OutputKind::kFolder : OutputKind::kOther;
}

// An empty text means that the kind is accepted.
std::string_view OutputRefusal(OutputKind kind) {
  switch (kind) {
    case OutputKind::kReplace:
    case OutputKind::kInPlace: return {};
    case OutputKind::kFolder: return "it is a folder";
    case OutputKind::kOther: return "it is not a file, a device or a pipe";
  }
  return {};
}

StagedFile::StagedFile(std::string target, std::string prefix)
    : target_(std::move(target)), prefix_(std::move(prefix)) {
  // The default prefix, ".out.txt." for the target "out.txt", makes the temporary file hidden in
  // listings and shows what it belongs to.
  if (prefix_.empty()) prefix_ = "." + NameOf(target_) + ".";
}

StagedFile::~StagedFile() { Discard(); }

// Returns false in every case, so callers can write "call || Fail(errno)". Only the first error is
// kept, since later ones tend to follow from it; the error is passed by value, so the closing in
// Discard cannot alter it.
bool StagedFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  Discard();
  return false;
}

std::string StagedFile::ErrorText() const {
  const std::string_view refusal = OutputRefusal(kind_);
  return refusal.empty() ? std::strerror(error_ != 0 ? error_ : EIO) : std::string(refusal);
}

bool StagedFile::Open() {
  // An object that is already open or has failed cannot be opened; the attempt also drops what was
  // staged. An earlier error stays the one reported.
  if (fd_ >= 0 || error_ != 0) return Fail(EINVAL);
  kind_ = OutputKindOf(target_);
  switch (kind_) {
    case OutputKind::kFolder: return Fail(EISDIR);
    case OutputKind::kOther: return Fail(ENXIO);
    case OutputKind::kInPlace: {
      // A regular file reached through a descriptor link is the one the caller opened (a shell
      // redirection): its content so far stays.
      struct stat st {};
      const bool file = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      // There is no create or truncate flag, so existing content is kept; a regular file is
      // appended to. O_NOCTTY keeps a terminal given as the output from becoming the controlling
      // one.
      fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (file ? O_APPEND : 0));
      return fd_ >= 0 || Fail(errno);
    }
    case OutputKind::kReplace: break;
  }
  const std::string folder = FolderOf(target_);
  // A file without a name disappears with its descriptor, so a killed process leaves nothing
  // behind in the folder. It gets a name only in Commit.
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    unnamed_ = true;
    return true;
  }
  // File systems without unnamed files answer one of these; anything else is the folder's fault.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno);
  fd_ = CreateTempFileIn(folder, prefix_, "", &tempPath_);
  if (fd_ < 0) {
    tempPath_.clear();
    return Fail(errno);
  }
  return true;
}

bool StagedFile::Write(const void* data, size_t size) {
  // After a failure the descriptor is gone, so later calls end here and repeat the first error.
  if (fd_ < 0) return Fail(error_ != 0 ? error_ : EBADF);
  int error = 0;
  return WriteAll(fd_, data, size, &error) || Fail(error);
}

// Appends the bytes of a regular file and gives the staged file the permission bits of the source.
// The mask 0777 leaves out set-user-id and the like, and an output written in place keeps its own
// mode.
bool StagedFile::CopyFrom(const std::string& source) {
  if (fd_ < 0) return Fail(error_ != 0 ? error_ : EBADF);
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(errno);
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return Fail(EINVAL);
  }
  unsigned char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!WriteAll(fd_, buffer, static_cast<size_t>(n), &error)) break;
  }
  ::close(in);
  if (error != 0) return Fail(error);
  return inPlace() || ::fchmod(fd_, st.st_mode & 0777) == 0 || Fail(errno);
}

// Widens the 0600 the file was created with to what the user's mask allows. It works on the
// descriptor and so has to come before Commit.
bool StagedFile::UseUmaskMode() {
  if (fd_ < 0) return Fail(error_ != 0 ? error_ : EBADF);
  return inPlace() || ::fchmod(fd_, NewFileMode()) == 0 || Fail(errno);
}

// Gives the unnamed file a temporary name beside the target, the one step that can name it.
bool StagedFile::LinkUnnamed() {
  const std::string folder = FolderOf(target_);
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int i = 0; i < kDraws; ++i) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Draw()));
    const std::string candidate = folder + "/" + prefix_ + hex;
    // Through /proc, as any user may; without it, the descriptor itself (which needs the
    // capability to reach files by descriptor).
    int rc = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT) rc = ::linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH);
    if (rc == 0) {
      tempPath_ = candidate;
      // From here on the file has a name, and Discard must remove it by tempPath_.
      unnamed_ = false;
      return true;
    }
    if (errno != EEXIST) return Fail(errno);
  }
  return Fail(EEXIST);
}

bool StagedFile::Commit(bool syncFolder) {
  if (fd_ < 0) return Fail(error_ != 0 ? error_ : EBADF);
  if (inPlace()) {
    const int fd = fd_;
    // Cleared before the close so that Discard, if called through Fail, does not close the same
    // number again; another thread could have been given it by then.
    fd_ = -1;
    return ::close(fd) == 0 || Fail(errno);
  }
  // The data must reach the disk before the name changes, or a crash could leave the target
  // pointing at an incomplete file.
  if (::fsync(fd_) != 0) return Fail(errno);
  if (unnamed_ && !LinkUnnamed()) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) return Fail(errno);
  // The temporary name no longer exists, and clearing it keeps the destructor from trying to
  // unlink it.
  tempPath_.clear();
  if (!syncFolder) return true;
  // Syncing the folder makes the rename itself last through a crash. The new file is already in
  // place by now, so a failure here does not turn the commit into an error.
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Can be called repeatedly and after Commit, as each step clears its own mark. An unnamed file
// goes with the close, a named one needs the unlink; bytes already written in place remain.
void StagedFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  unnamed_ = false;
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}

}  // namespace qv::platform
