// Mutexes. Within the process a mutex has an owner thread and a recursion count; a named one
// also holds an open-file-description lock on its lock file under <root>/run/ while owned, so
// that processes exclude each other. The lock file's bytes:
//   0  ownership: write-locked by the owning process; its content is 1 while owned, so that
//      a process that finds 1 after taking the lock knows the owner died (abandoned);
//   1  presence: read-locked by every process with the mutex open (ERROR_ALREADY_EXISTS,
//      OpenMutexW);
//   2  gate: write-locked while a process checks and takes its presence lock.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/handle_table.h"
#include "base/process_id.h"
#include "platform/errors.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "sync/named_objects.h"
#include "sync/run_folder.h"

namespace qv::platform::sync {
namespace {

constexpr off_t kOwnershipByte = 0;
constexpr off_t kPresenceByte = 1;
constexpr off_t kGateByte = 2;

bool LockByte(int fd, short type, off_t byte, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when a process other than this open file holds a lock on the byte.
bool OthersHold(int fd, off_t byte) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

class MutexObject;

// Mutexes the calling thread owns; when the thread ends they become abandoned.
struct OwnedByThread {
  std::vector<std::weak_ptr<MutexObject>> mutexes;
  ~OwnedByThread();
};
thread_local OwnedByThread t_owned;

class MutexObject final : public KernelObject, public std::enable_shared_from_this<MutexObject> {
 public:
  explicit MutexObject(int fd = -1) : fd_(fd), pid_(qv::platform::detail::ProcessId()) {}
  ~MutexObject() override {
    // Closing the last handle while owned leaves the marker set: others see it abandoned.
    if (fd_ >= 0) ::close(fd_);
  }

  bool IsWaitable() const override { return true; }

  bool IsSignaled() override {
    std::lock_guard guard(lock_);
    const DWORD me = GetCurrentThreadId();
    if (owner_ == me) return true;
    if (owner_ != 0) return false;
    return fd_ < 0 || !OthersHold(fd_, kOwnershipByte);
  }

  DWORD TryAcquire() override {
    std::lock_guard guard(lock_);
    return TryAcquireLocked();
  }

  DWORD Wait(DWORD timeoutMs) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock guard(lock_);
    for (;;) {
      DWORD r = TryAcquireLocked();
      if (r != WAIT_TIMEOUT) return r;
      if (timeoutMs == 0) return WAIT_TIMEOUT;
      // Another process's release is not announced here: poll the lock file meanwhile.
      std::chrono::steady_clock::duration step = std::chrono::milliseconds(owner_ == 0 && fd_ >= 0 ? 2 : 50);
      if (timeoutMs != INFINITE) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return WAIT_TIMEOUT;
        step = std::min<std::chrono::steady_clock::duration>(step, deadline - now);
      }
      changed_.wait_for(guard, step);
    }
  }

  bool Release() {
    std::lock_guard guard(lock_);
    if (owner_ != GetCurrentThreadId() || count_ == 0) return false;
    if (--count_ > 0) return true;
    owner_ = 0;
    if (fd_ >= 0) {
      const char free = 0;
      (void)!::pwrite(fd_, &free, 1, kOwnershipByte);
      LockByte(fd_, F_UNLCK, kOwnershipByte, false);
    }
    auto& list = t_owned.mutexes;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const std::weak_ptr<MutexObject>& w) {
                                auto p = w.lock();
                                return !p || p.get() == this;
                              }),
               list.end());
    changed_.notify_all();
    return true;
  }

  // The owning thread ended without releasing.
  void Abandon(DWORD thread) {
    std::lock_guard guard(lock_);
    if (owner_ != thread) return;
    owner_ = 0;
    count_ = 0;
    abandoned_ = true;
    if (fd_ >= 0) LockByte(fd_, F_UNLCK, kOwnershipByte, false);  // marker stays: abandoned
    changed_.notify_all();
  }

  // The lock file was inherited from the parent process; it is not ours to use.
  bool Inherited() const { return pid_ != qv::platform::detail::ProcessId(); }

 private:
  DWORD TryAcquireLocked() {
    const DWORD me = GetCurrentThreadId();
    if (owner_ == me) {
      ++count_;
      return WAIT_OBJECT_0;
    }
    if (owner_ != 0 || Inherited()) return WAIT_TIMEOUT;
    bool abandoned = abandoned_;
    if (fd_ >= 0) {
      if (!LockByte(fd_, F_WRLCK, kOwnershipByte, false)) return WAIT_TIMEOUT;
      char marker = 0;
      if (::pread(fd_, &marker, 1, kOwnershipByte) == 1 && marker == 1) abandoned = true;
      const char owned = 1;
      (void)!::pwrite(fd_, &owned, 1, kOwnershipByte);
    }
    owner_ = me;
    count_ = 1;
    abandoned_ = false;
    try {
      t_owned.mutexes.push_back(weak_from_this());
    } catch (...) {
      // Without the entry an ending thread cannot mark it abandoned; ownership still holds.
    }
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
  }

  std::mutex lock_;
  std::condition_variable changed_;
  const int fd_;
  const pid_t pid_;
  DWORD owner_ = 0;
  DWORD count_ = 0;
  bool abandoned_ = false;
};

OwnedByThread::~OwnedByThread() {
  const DWORD me = GetCurrentThreadId();
  for (auto& weak : mutexes)
    if (auto m = weak.lock()) m->Abandon(me);
}

// Opens the lock file of a name and takes the presence lock. Sets *existed when another
// process has the mutex open. -1 with the last error on failure.
int OpenLockFile(std::u16string_view name, bool create, bool* existed) {
  const std::string run = RunFolder();
  if (run.empty()) return -1;
  const std::string path = run + "/" + ObjectFileName("mutex-", name, ".lock");
  int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return -1;
  }
  if (!LockByte(fd, F_WRLCK, kGateByte, true)) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  *existed = OthersHold(fd, kPresenceByte);
  if (!*existed && !create) {
    ::close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  if (!*existed) {
    // A new mutex: what a long-gone process left in the file means nothing now.
    const char free = 0;
    (void)!::pwrite(fd, &free, 1, kOwnershipByte);
  }
  LockByte(fd, F_RDLCK, kPresenceByte, false);
  LockByte(fd, F_UNLCK, kGateByte, false);
  return fd;
}

HANDLE MakeMutex(LPCWSTR lpName, bool create, BOOL initialOwner) {
  std::u16string_view name = lpName ? std::u16string_view(lpName) : std::u16string_view();
  if (name.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  if (name.empty()) {
    if (!create) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto mutex = std::make_shared<MutexObject>();
    if (initialOwner) mutex->TryAcquire();
    HANDLE h = RegisterHandle(mutex);
    SetLastError(ERROR_SUCCESS);
    return h;
  }
  auto names = LockNames();
  if (auto existing = FindNamed(name)) {
    if (!std::dynamic_pointer_cast<MutexObject>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    HANDLE h = RegisterHandle(existing);
    SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  }
  bool existed = false;
  int fd = OpenLockFile(name, create, &existed);
  if (fd < 0) return nullptr;
  std::shared_ptr<MutexObject> mutex;
  try {
    mutex = std::make_shared<MutexObject>(fd);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (create && initialOwner && !existed) mutex->TryAcquire();
  AddNamed(name, mutex);
  HANDLE h = RegisterHandle(mutex);
  SetLastError(create && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

}  // namespace
}  // namespace qv::platform::sync

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName) {
  try {
    return qv::platform::sync::MakeMutex(lpName, true, bInitialOwner);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
  try {
    if (!lpName || !*lpName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return qv::platform::sync::MakeMutex(lpName, false, FALSE);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

BOOL ReleaseMutex(HANDLE hMutex) {
  try {
    auto mutex = qv::platform::LookupHandleAs<qv::platform::sync::MutexObject>(hMutex);
    if (!mutex) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (!mutex->Release()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
