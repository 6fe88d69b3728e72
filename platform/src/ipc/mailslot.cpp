// Mailslots: the server owns a datagram socket; each client WriteFile is one datagram.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "base/handle_table.h"
#include "ipc/clients.h"
#include "ipc/local_socket.h"
#include "platform/errors.h"
#include "platform/ipc.h"

namespace qv::platform::ipc {
namespace {

// The receiving end. Datagrams move from the socket into queue_, where their sizes and number can
// be reported before they are read. lock_ guards the queue and the timeout.
class MailslotServer final : public KernelObject {
 public:
  MailslotServer(ObjectPaths paths, Fd ownerLock, Fd socket, DWORD maxMessage, DWORD readTimeout)
      : paths_(std::move(paths)), ownerLock_(std::move(ownerLock)), socket_(std::move(socket)),
        maxMessage_(maxMessage), readTimeout_(readTimeout) {}

  ~MailslotServer() override {
    // The socket file goes while ownerLock_ is still held, as members are destroyed after this
    // body. Releasing the lock first would let a new owner bind and then lose its file to this
    // unlink.
    socket_.reset();
    ::unlink((paths_.folder + "/" + paths_.socketFile).c_str());
  }

  BOOL Read(void* buffer, DWORD toRead, DWORD* read) override {
    DWORD ignored;
    DWORD* out = read ? read : &ignored;
    *out = 0;
    if (!buffer && toRead) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Held through the wait as well, so Info, SetTimeout and other reads of this slot wait until
    // this one ends.
    std::lock_guard guard(lock_);
    Drain();
    if (queue_.empty()) {
      const DWORD timeout = readTimeout_;
      // A fixed deadline, so that a signal or a dropped oversized datagram does not restart the
      // timeout.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
      while (queue_.empty()) {
        int wait = -1;
        if (timeout != MAILSLOT_WAIT_FOREVER) {
          // Rounding up turns a remaining 0.4 ms into 1, where rounding down would make poll
          // return at once and spin. A timeout of 0 fails here without waiting.
          auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
          if (left.count() <= 0) {
            SetLastError(ERROR_SEM_TIMEOUT);
            return FALSE;
          }
          wait = static_cast<int>(left.count());
        }
        pollfd pfd{socket_.get(), POLLIN, 0};
        if (::poll(&pfd, 1, wait) < 0 && errno != EINTR) {
          SetLastError(ERROR_READ_FAULT);
          return FALSE;
        }
        Drain();
      }
    }
    const std::vector<BYTE>& m = queue_.front();
    // The message stays at the front of the queue, so the caller can try again with a larger
    // buffer.
    if (m.size() > toRead) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    if (!m.empty()) std::copy(m.begin(), m.end(), static_cast<BYTE*>(buffer));
    *out = static_cast<DWORD>(m.size());
    // m refers to the front element, so it is removed only after the copy.
    queue_.pop_front();
    return TRUE;
  }

  BOOL Write(const void*, DWORD, DWORD* written) override {
    if (written) *written = 0;
    SetLastError(ERROR_ACCESS_DENIED);  // the server end only reads
    return FALSE;
  }

  void Info(LPDWORD maxMessage, LPDWORD nextSize, LPDWORD count, LPDWORD readTimeout) {
    std::lock_guard guard(lock_);
    // Brings in what still waits in the socket, so that the size and count include it.
    Drain();
    if (maxMessage) *maxMessage = maxMessage_;
    if (nextSize) *nextSize = queue_.empty() ? MAILSLOT_NO_MESSAGE : static_cast<DWORD>(queue_.front().size());
    if (count) *count = static_cast<DWORD>(queue_.size());
    if (readTimeout) *readTimeout = readTimeout_;
  }

  void SetTimeout(DWORD timeout) {
    std::lock_guard guard(lock_);
    readTimeout_ = timeout;
  }

 private:
  // Moves every waiting datagram into the queue, dropping those above the maximum size.
  void Drain() {
    for (;;) {
      // Peeking with MSG_TRUNC gives the datagram's full length without removing it, so the buffer
      // can be sized exactly. The caller must hold lock_.
      ssize_t size = ::recv(socket_.get(), nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
      if (size < 0) {
        if (errno == EINTR) continue;
        return;
      }
      std::vector<BYTE> message(static_cast<std::size_t>(size));
      // This call removes the datagram, even one of zero length, which is queued as an empty
      // message.
      ssize_t n = ::recv(socket_.get(), message.data(), message.size(), MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // A maximum of 0 means no limit. The datagram has already left the socket, so skipping it
      // discards it.
      if (maxMessage_ != 0 && static_cast<std::size_t>(n) > maxMessage_) continue;
      message.resize(static_cast<std::size_t>(n));
      queue_.push_back(std::move(message));
    }
  }

  ObjectPaths paths_;
  // Never read after construction; keeping it open is what holds the name for this server.
  Fd ownerLock_;
  Fd socket_;
  const DWORD maxMessage_;
  DWORD readTimeout_;
  std::mutex lock_;
  std::deque<std::vector<BYTE>> queue_;
};

// The sending end: it holds a connected datagram socket, so each successful Write arrives as one
// separate message.
class MailslotClient final : public KernelObject {
 public:
  explicit MailslotClient(Fd socket) : socket_(std::move(socket)) {}

  BOOL Write(const void* buffer, DWORD size, DWORD* written) override {
    DWORD ignored;
    DWORD* out = written ? written : &ignored;
    *out = 0;
    if (!buffer && size) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    for (;;) {
      // MSG_NOSIGNAL turns a vanished server into an error code where SIGPIPE could end the
      // process.
      ssize_t n = ::send(socket_.get(), buffer, size, MSG_NOSIGNAL);
      if (n >= 0) {
        *out = static_cast<DWORD>(n);
        return TRUE;
      }
      if (errno == EINTR) continue;
      SetLastError(errno == EMSGSIZE ? ERROR_INVALID_PARAMETER : ERROR_BROKEN_PIPE);
      return FALSE;
    }
  }

  BOOL Read(void*, DWORD, DWORD* read) override {
    if (read) *read = 0;
    SetLastError(ERROR_ACCESS_DENIED);  // clients only write
    return FALSE;
  }

 private:
  Fd socket_;
};

// Creation reports failure as INVALID_HANDLE_VALUE, while OpenMailslotClient below returns
// nullptr.
HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

HANDLE CreateSlot(LPCWSTR lpName, DWORD maxMessage, DWORD readTimeout) {
  if (!lpName) return Fail(ERROR_INVALID_PARAMETER);
  auto name = ParseName(lpName, Kind::Mailslot);
  if (!name) return Fail(ERROR_INVALID_NAME);
  auto paths = PathsFor(Kind::Mailslot, *name);
  // PathsFor has already set the last error.
  if (!paths) return INVALID_HANDLE_VALUE;
  // The lock must come before the unlink: only its holder may take an existing socket file for a
  // leftover. bind would fail if that file were still there.
  Fd owner(TakeOwnerLock(paths->lockPath));
  if (!owner) return Fail(ERROR_ALREADY_EXISTS);
  ::unlink((paths->folder + "/" + paths->socketFile).c_str());  // left by an owner that has gone
  Fd socket(BindLocal(SOCK_DGRAM, *paths));
  if (!socket) return Fail(ERROR_ACCESS_DENIED);
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(
      std::make_shared<MailslotServer>(std::move(*paths), std::move(owner), std::move(socket), maxMessage, readTimeout));
}

}  // namespace

HANDLE OpenMailslotClient(std::u16string_view fullName, DWORD desiredAccess) {
  auto name = ParseName(fullName, Kind::Mailslot);
  if (!name) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  // Refused before connecting, because the client end has no way to read.
  if (desiredAccess & (GENERIC_READ | FILE_READ_DATA)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  auto paths = PathsFor(Kind::Mailslot, *name);
  if (!paths) return nullptr;
  // Connecting fails when no server has bound the name, which is reported as a missing file.
  Fd socket(ConnectLocal(SOCK_DGRAM, *paths));
  if (!socket) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(std::make_shared<MailslotClient>(std::move(socket)));
}

}  // namespace qv::platform::ipc

using namespace qv::platform;
using namespace qv::platform::ipc;

HANDLE CreateMailslotW(LPCWSTR lpName, DWORD nMaxMessageSize, DWORD lReadTimeout, LPSECURITY_ATTRIBUTES) {
  try {
    return CreateSlot(lpName, nMaxMessageSize, lReadTimeout);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

BOOL GetMailslotInfo(HANDLE hMailslot, LPDWORD lpMaxMessageSize, LPDWORD lpNextSize, LPDWORD lpMessageCount,
                     LPDWORD lpReadTimeout) {
  try {
    auto slot = LookupHandleAs<MailslotServer>(hMailslot);
    if (!slot) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    slot->Info(lpMaxMessageSize, lpNextSize, lpMessageCount, lpReadTimeout);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL SetMailslotInfo(HANDLE hMailslot, DWORD lReadTimeout) {
  try {
    auto slot = LookupHandleAs<MailslotServer>(hMailslot);
    if (!slot) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Waits for any read in progress, so the new value applies from the next one.
    slot->SetTimeout(lReadTimeout);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}
