#include "spooler/job.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/net.h"
#include "platform/random.h"
#include "platform/spooler.h"
#include "store/store_db.h"

namespace qv::platform::spooler {
namespace {

// A printer that does not take the connection within this long is reported unreachable.
constexpr DWORD kConnectTimeoutMs = 10000;

// 1 when the socket takes bytes, 0 when it took none for timeoutMs, -1 when it failed.
int WaitWritable(int s, DWORD timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    pollfd p{s, POLLOUT, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return 0;
    if ((p.revents & POLLOUT) != 0) return 1;
    return -1;  // hung up or failed
  }
}

// True when a failed socket call (its errno, or 0 to read the socket's pending error) means
// the printer closed or reset the connection.
bool PeerClosed(int s, int callError) {
  int e = callError;
  if (e == 0) {
    socklen_t len = sizeof e;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &e, &len) != 0) return false;
  }
  return e == EPIPE || e == ECONNRESET;
}

enum class Delivery { kTaken, kStalled, kClosed, kFailed };

// After the last byte and the FIN: a TCP peer has taken the job only once it acknowledged all
// of it (the send queue, FIN included, is empty); bytes that only reached our kernel's buffers
// are not printed. The wait ends when the queue did not shrink for timeoutMs. The printer's
// back-channel bytes and its own FIN are read and dropped on the way. Other sockets (the
// connection seam of tests) count as taken once written.
Delivery WaitTaken(int s, DWORD timeoutMs) {
  int protocol = 0;
  socklen_t len = sizeof protocol;
  if (::getsockopt(s, SOL_SOCKET, SO_PROTOCOL, &protocol, &len) != 0 || protocol != IPPROTO_TCP) {
    return Delivery::kTaken;
  }
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int last = -1;
  int tickMs = 1;
  bool peerDone = false;
  for (;;) {
    // A reset leaves the queue as it was: the pending error says so first.
    int pending = 0;
    len = sizeof pending;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &len) == 0 && pending != 0) {
      return PeerClosed(s, pending) ? Delivery::kClosed : Delivery::kFailed;
    }
    int queued = 0;
    if (::ioctl(s, SIOCOUTQ, &queued) != 0 || queued == 0) return Delivery::kTaken;
    if (last < 0 || queued < last) {
      last = queued;
      deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Delivery::kStalled;
    const int wait = static_cast<int>(std::min<long long>(left, tickMs));
    tickMs = std::min(tickMs * 2, 50);
    // Once the printer sent its FIN the socket stays readable: then only the queue is watched.
    pollfd p{s, POLLIN, 0};
    const int n = ::poll(&p, peerDone ? 0 : 1, wait);
    if (n <= 0 || (p.revents & (POLLIN | POLLHUP)) == 0) continue;
    BYTE drop[4096];
    const ssize_t r = ::recv(s, drop, sizeof drop, MSG_DONTWAIT);
    if (r == 0) peerDone = true;
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return PeerClosed(s, errno) ? Delivery::kClosed : Delivery::kFailed;
    }
  }
}

DWORD ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EISDIR: return ERROR_ACCESS_DENIED;
    default: return ERROR_WRITE_FAULT;
  }
}

std::string Folder(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

bool LockWhole(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

std::string RandomHex() {
  std::uint32_t n = 0;
  qv::platform::RandomBytes(&n, sizeof n);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", n);
  return hex;
}

// Removes the regular files of ours in folder whose names start with prefix.
void RemoveTemporaryFiles(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    struct stat st {};
    if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlinkat(dfd, e->d_name, 0);
    }
  }
  ::closedir(dir);
}

// A dead job's debris. The mark names the folder and name start of its temporary file; what it
// says is checked, so that a damaged mark removes nothing but job files.
void RemoveDeadJob(qv::platform::store::Db& db, std::int64_t id, const std::string& markPath, int markFd) {
  if (markFd >= 0) {
    char text[8192];
    ssize_t n = ::pread(markFd, text, sizeof text - 1, 0);
    std::string mark(text, n > 0 ? static_cast<size_t>(n) : 0);
    const auto newline = mark.find('\n');
    const std::string folder = mark.substr(0, newline);
    std::string prefix = newline == std::string::npos ? std::string() : mark.substr(newline + 1);
    if (!prefix.empty() && prefix.back() == '\n') prefix.pop_back();
    const std::string expected = ".qvjob-" + std::to_string(id) + "-";
    if (!folder.empty() && folder[0] == '/' && prefix.size() > expected.size() && prefix.starts_with(expected) &&
        prefix.find('/') == std::string::npos) {
      RemoveTemporaryFiles(folder, prefix);
    }
    ::unlink(markPath.c_str());
  }
  qv::platform::store::Stmt(db, "DELETE FROM job WHERE id=?1").Bind(1, id).Run();
}

}  // namespace

Job::Job(DWORD id, Target target, std::string finalPath, std::string socketHost, int socketPort)
    : id_(id),
      target_(target),
      finalPath_(std::move(finalPath)),
      socketHost_(std::move(socketHost)),
      socketPort_(socketPort) {}

Job::~Job() {
  Discard();
  if (markFd_ >= 0) {
    ::unlink(markPath_.c_str());
    ::close(markFd_);
  }
}

bool Job::Mark(const std::string& spoolDir, DWORD* error) {
  markPath_ = spoolDir + "/" + std::to_string(id_) + ".job";
  markFd_ = ::open(markPath_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (markFd_ < 0 || !LockWhole(markFd_)) {
    *error = ErrorFromErrno(errno);
    return false;
  }
  tempPrefix_ = ".qvjob-" + std::to_string(id_) + "-" + RandomHex() + "-";
  const std::string dir = target_ == Target::File ? Folder(finalPath_) : spoolDir;
  const std::string text = dir + "\n" + tempPrefix_ + "\n";
  if (::pwrite(markFd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    *error = ErrorFromErrno(errno);
    return false;
  }
  return true;
}

bool Job::Open(const std::string& spoolDir, DWORD* error) {
  // The temporary file sits beside its target so that the final rename cannot cross devices.
  std::string dir = target_ == Target::File ? Folder(finalPath_) : spoolDir;
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = ERROR_PATH_NOT_FOUND;
    return false;
  }
  if (tempPrefix_.empty()) tempPrefix_ = ".qvjob-" + std::to_string(id_) + "-";
  // A socket job's file is never put in place: it is read back and sent.
  file_ = std::make_unique<qv::platform::StagedFile>(target_ == Target::File ? finalPath_ : dir + "/" + tempPrefix_,
                                                     tempPrefix_);
  if (!file_->Open()) {
    *error = ErrorFromErrno(file_->error());
    file_.reset();
    return false;
  }
  return true;
}

bool Job::Write(const void* data, DWORD size, DWORD* error) {
  if (!file_) {
    *error = ERROR_INVALID_HANDLE;
    return false;
  }
  if (!file_->Write(data, size)) {
    *error = ErrorFromErrno(file_->error());
    return false;
  }
  this->size += size;
  return true;
}

bool Job::Finish(DWORD* error) {
  if (!file_) {
    *error = ERROR_INVALID_HANDLE;
    return false;
  }
  if (file_->error() != 0) {
    *error = ErrorFromErrno(file_->error());
    Discard();
    return false;
  }
  if (target_ == Target::File) {
    // The output follows the user's umask, unless it holds a secret: the temporary file was
    // made owner-only, and such a job's output stays so. Its bytes reach the disk before it
    // replaces an older file; the rename need not wait for the disk (after a power failure the
    // port's file holds the last job or this one, whole).
    if ((!confidential_ && !file_->UseUmaskMode()) || !file_->Commit(false)) {
      *error = ErrorFromErrno(file_->error());
      Discard();
      return false;
    }
    file_.reset();
    return true;
  }
  const int fd = file_->fd();
  bool ok = false;
  bool stalled = false;
  bool closed = false;
  const int s = qv::platform::ConnectTcp(socketHost_, socketPort_, kConnectTimeoutMs);
  if (s < 0) {
    *error = ERROR_BAD_NETPATH;
  } else if (::lseek(fd, 0, SEEK_SET) == 0) {
    ok = true;
    BYTE buf[65536];
    for (;;) {
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        ok = r == 0;
        break;
      }
      const BYTE* p = buf;
      size_t n = static_cast<size_t>(r);
      while (n) {
        // A printer that takes no byte for the stall limit has stopped: the job fails rather
        // than waiting for ever on a peer that accepted and no longer reads.
        const int ready = WaitWritable(s, stallTimeoutMs_);
        if (ready < 0) {
          ok = false;
          closed = PeerClosed(s, 0);
          break;
        }
        if (ready == 0) {
          ok = false;
          stalled = true;
          break;
        }
        ssize_t w = ::send(s, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (w <= 0) {
          ok = false;
          closed = PeerClosed(s, w < 0 ? errno : 0);
          break;
        }
        p += w;
        n -= static_cast<size_t>(w);
      }
      if (!ok) break;
    }
    ::shutdown(s, SHUT_WR);
    if (ok) {
      switch (WaitTaken(s, stallTimeoutMs_)) {
        case Delivery::kTaken: break;
        case Delivery::kStalled: ok = false; stalled = true; break;
        case Delivery::kClosed: ok = false; closed = true; break;
        case Delivery::kFailed: ok = false; break;
      }
    }
    if (!ok) *error = stalled ? ERROR_TIMEOUT : closed ? ERROR_BROKEN_PIPE : ERROR_WRITE_FAULT;
  } else {
    *error = ERROR_READ_FAULT;
  }
  if (s >= 0) ::close(s);
  Discard();
  return ok;
}

void Job::Discard() { file_.reset(); }

void SweepDeadJobs(qv::platform::store::Db& db, const std::string& spoolDir) {
  std::vector<std::int64_t> unfinished;
  {
    qv::platform::store::Stmt s(db, "SELECT id, status FROM job");
    while (s.Step()) {
      if (!(static_cast<DWORD>(s.Int(1)) & JOB_STATUS_PRINTED)) unfinished.push_back(s.Int(0));
    }
  }
  for (std::int64_t id : unfinished) {
    const std::string markPath = spoolDir + "/" + std::to_string(id) + ".job";
    const int fd = ::open(markPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) continue;  // cannot tell: left alone
    // A live job holds the lock on its mark from before its row was committed until the row
    // is gone; a dead one's lock went with its process, whatever became of its pid.
    if (fd < 0 || LockWhole(fd)) RemoveDeadJob(db, id, markPath, fd);
    if (fd >= 0) ::close(fd);
  }
}

void SweepDeadJobsOnOpen(qv::platform::store::Db& db, const std::string& spoolDir) {
  try {
    {
      qv::platform::store::Stmt s(db, "SELECT 1 FROM job WHERE (status & ?1) = 0 LIMIT 1");
      s.Bind(1, std::int64_t{JOB_STATUS_PRINTED});
      if (!s.Step()) return;
    }
    db.Write([&] { SweepDeadJobs(db, spoolDir); });
  } catch (const qv::platform::store::StoreError&) {
  }
}

}  // namespace qv::platform::spooler
