/*
 * Turns pipe and mailslot names into files in the run folder and gives out raw descriptors for
 * their sockets and locks. ParseName comes first and its result goes to PathsFor, whose paths
 * serve the bind, connect and lock calls. An owner takes the lock before binding. On success the
 * caller owns the returned descriptor; on failure Fd closes it.
 */
#include "ipc/local_socket.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file/wide.h"
#include "sync/run_folder.h"

namespace qv::platform::ipc {

void Fd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::optional<std::u16string> ParseName(std::u16string_view full, Kind kind) {
  const std::u16string_view prefix = kind == Kind::Pipe ? u"\\\\.\\pipe\\" : u"\\\\.\\mailslot\\";
  // The <= also refuses a bare prefix, whose name part would be empty.
  if (full.size() <= prefix.size() || !detail::EqualsNoCase(full.substr(0, prefix.size()), prefix)) return std::nullopt;
  std::u16string_view name = full.substr(prefix.size());
  if (name.size() > 256 || name.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return std::u16string(name);
}

std::optional<ObjectPaths> PathsFor(Kind kind, std::u16string_view name) {
  std::string run = sync::RunFolder();
  if (run.empty()) return std::nullopt;
  const char* prefix = kind == Kind::Pipe ? "pipe-" : "mailslot-";
  // Folding makes spellings that differ in case reach the same files.
  const std::u16string folded = sync::FoldName(name);
  ObjectPaths p;
  p.folder = run;
  p.socketFile = sync::ObjectFileName(prefix, folded, ".sock");
  p.lockPath = run + "/" + sync::ObjectFileName(prefix, folded, ".lock");
  return p;
}

namespace {

// Fills addr for folder/file; dirFd keeps a long folder open for the /proc/self/fd route.
bool Address(const ObjectPaths& paths, sockaddr_un* addr, socklen_t* len, Fd* dirFd) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  std::string path = paths.folder + "/" + paths.socketFile;
  // A path as long as sun_path leaves no room for its terminator, so it counts as too long.
  if (path.size() >= sizeof(addr->sun_path)) {
    dirFd->reset(::open(paths.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!*dirFd) return false;
    path = "/proc/self/fd/" + std::to_string(dirFd->get()) + "/" + paths.socketFile;
    if (path.size() >= sizeof(addr->sun_path)) {
      errno = ENAMETOOLONG;
      return false;
    }
  }
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

}  // namespace

int BindLocal(int type, const ObjectPaths& paths) {
  sockaddr_un addr;
  socklen_t len;
  Fd dir;
  // dir must stay open until bind returns, since the address may lead through its descriptor.
  if (!Address(paths, &addr, &len, &dir)) return -1;
  Fd s(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
  if (!s) return -1;
  if (::bind(s.get(), reinterpret_cast<sockaddr*>(&addr), len) != 0) return -1;
  return s.release();
}

int ConnectLocal(int type, const ObjectPaths& paths) {
  sockaddr_un addr;
  socklen_t len;
  Fd dir;
  if (!Address(paths, &addr, &len, &dir)) return -1;
  Fd s(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0));
  if (!s) return -1;
  for (;;) {
    if (::connect(s.get(), reinterpret_cast<sockaddr*>(&addr), len) == 0) return s.release();
    if (errno != EINTR) return -1;
  }
}

int TakeOwnerLock(const std::string& lockPath) {
  Fd fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return -1;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  // An open-file-description lock also refuses a second open in this process. It lasts only while
  // the descriptor stays open, so the caller must keep it.
  if (::fcntl(fd.get(), F_OFD_SETLK, &fl) != 0) return -1;
  return fd.release();
}

}  // namespace qv::platform::ipc
