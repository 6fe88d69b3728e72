/*
 * Carries pipe data over a connected stream socket. In a message pipe, Write puts a four-byte
 * length before each message, and Fill gathers bytes in partial_ and cuts them back into whole
 * messages; in a byte pipe, each received chunk is queued as it came. Read and Peek work on that
 * queue, messages_, where frontOffset_ tells how much of the front entry is already consumed.
 * readLock_ guards this state and must be held when Fill runs, while writes have a lock of their
 * own and can proceed during a blocked read.
 */
#include "ipc/pipe_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace qv::platform::ipc {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kHeader = 4;

// The lowest byte comes first, as Write sends it: 05 01 00 00 is 5 + 256 = 261.
std::uint32_t ReadLength(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

PipeChannel::PipeChannel(Fd socket, bool messageType) : socket_(std::move(socket)), messageType_(messageType) {}

PipeChannel::~PipeChannel() = default;

// Takes neither lock, so it can end a Read that is blocked in recv with readLock_ held. The
// descriptor stays open, so its number cannot be reused under that thread.
void PipeChannel::Shutdown() {
  if (socket_) ::shutdown(socket_.get(), SHUT_RDWR);
}

// False means that the stream has ended or failed; true does not promise data, as a non-blocking
// call may find nothing.
bool PipeChannel::Fill(bool block) {
  if (ended_) return false;
  BYTE chunk[kChunk];
  bool mayBlock = block;
  for (;;) {
    ssize_t n = ::recv(socket_.get(), chunk, sizeof chunk, mayBlock ? 0 : MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      ended_ = true;
      return false;
    }
    if (n == 0) {
      ended_ = true;
      partial_.clear();  // a message cut off by the peer's end is not a message
      return false;
    }
    if (!messageType_) {
      messages_.emplace_back(chunk, chunk + n);
    } else {
      partial_.insert(partial_.end(), chunk, chunk + n);
      std::size_t at = 0;
      // With 10 bytes gathered, a header of length 4, its body and 2 bytes of the next header, one
      // message is queued, at becomes 8, and the 2 bytes wait for more.
      while (partial_.size() - at >= kHeader) {
        const std::size_t length = ReadLength(partial_.data() + at);
        if (partial_.size() - at - kHeader < length) break;
        const BYTE* body = partial_.data() + at + kHeader;
        messages_.emplace_back(body, body + length);
        at += kHeader + length;
      }
      if (at) partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(at));
      // A large message in progress: make room once, not chunk by chunk (within reason: the
      // length comes from the peer).
      if (partial_.size() >= kHeader)
        partial_.reserve(kHeader + std::min<std::size_t>(ReadLength(partial_.data()), 16u << 20));
    }
    // One whole message is enough: a fast writer must not grow our buffer without end. A
    // blocking fill waits for the rest of a message in progress.
    if (HaveData()) return true;
    mayBlock = block;
  }
}

BOOL PipeChannel::Read(void* buffer, DWORD size, DWORD* read, bool messageRead, bool wait) {
  std::lock_guard guard(readLock_);
  *read = 0;
  if (!HaveData() || !wait) Fill(false);
  // Zero-length messages are messages in message mode and nothing in byte mode.
  auto skipEmpty = [&] {
    if (messageRead) return;
    while (HaveData() && messages_.front().size() == frontOffset_) {
      messages_.pop_front();
      frontOffset_ = 0;
    }
  };
  skipEmpty();
  while (!HaveData()) {
    // Looked at only when the queue is empty, so data that arrived before the end is still
    // delivered.
    if (ended_) {
      SetLastError(ERROR_BROKEN_PIPE);
      return FALSE;
    }
    if (!wait) {
      SetLastError(ERROR_NO_DATA);
      return FALSE;
    }
    Fill(true);
    // What just arrived may have been only an empty message, hence the loop.
    skipEmpty();
  }
  auto* out = static_cast<BYTE*>(buffer);
  if (messageRead) {
    const std::vector<BYTE>& m = messages_.front();
    const std::size_t left = m.size() - frontOffset_;
    const std::size_t n = std::min<std::size_t>(left, size);
    if (n) std::memcpy(out, m.data() + frontOffset_, n);
    *read = static_cast<DWORD>(n);
    // Reading a 10-byte message with a 4-byte buffer returns 4 bytes and ERROR_MORE_DATA; the next
    // read goes on at byte 4.
    if (n < left) {
      frontOffset_ += n;
      SetLastError(ERROR_MORE_DATA);
      return FALSE;
    }
    messages_.pop_front();
    frontOffset_ = 0;
    return TRUE;
  }
  std::size_t done = 0;
  // Byte reads run across queue entries, and so across messages, but do not wait to fill the
  // buffer.
  while (done < size && HaveData()) {
    const std::vector<BYTE>& m = messages_.front();
    const std::size_t n = std::min<std::size_t>(m.size() - frontOffset_, size - done);
    if (n) std::memcpy(out + done, m.data() + frontOffset_, n);
    done += n;
    frontOffset_ += n;
    if (frontOffset_ == m.size()) {
      messages_.pop_front();
      frontOffset_ = 0;
    }
  }
  *read = static_cast<DWORD>(done);
  return TRUE;
}

BOOL PipeChannel::Write(const void* buffer, DWORD size, DWORD* written) {
  std::lock_guard guard(writeLock_);
  *written = 0;
  BYTE header[kHeader] = {static_cast<BYTE>(size), static_cast<BYTE>(size >> 8), static_cast<BYTE>(size >> 16),
                          static_cast<BYTE>(size >> 24)};
  // An empty message still sends its header, so the peer receives it; an empty write to a byte
  // pipe sends nothing.
  iovec parts[2] = {{header, messageType_ ? kHeader : 0}, {const_cast<void*>(buffer), size}};
  std::size_t total = parts[0].iov_len + parts[1].iov_len;
  std::size_t sent = 0;
  while (sent < total) {
    msghdr msg{};
    iovec rest[2];
    int count = 0;
    std::size_t skip = sent;
    // Finds where to resume after a short send. For a 10-byte message with 6 bytes sent, the
    // header uses up 4 of them and the body continues at byte 2 with 8 left.
    for (const iovec& part : parts) {
      if (skip >= part.iov_len) {
        skip -= part.iov_len;
        continue;
      }
      rest[count++] = {static_cast<BYTE*>(part.iov_base) + skip, part.iov_len - skip};
      skip = 0;
    }
    msg.msg_iov = rest;
    msg.msg_iovlen = static_cast<std::size_t>(count);
    ssize_t n = ::sendmsg(socket_.get(), &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(ERROR_NO_DATA);
      return FALSE;
    }
    sent += static_cast<std::size_t>(n);
  }
  *written = size;
  return TRUE;
}

BOOL PipeChannel::Peek(void* buffer, DWORD size, DWORD* read, DWORD* total, DWORD* leftThisMessage) {
  std::lock_guard guard(readLock_);
  Fill(false);
  std::size_t available = 0;
  for (const auto& m : messages_) available += m.size();
  // Every removal from the queue resets frontOffset_, so an empty queue subtracts 0.
  available -= frontOffset_;
  if (!HaveData() && ended_) {
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  std::size_t copied = 0;
  auto* out = static_cast<BYTE*>(buffer);
  if (out) {
    std::size_t offset = frontOffset_;
    for (const auto& m : messages_) {
      if (copied >= size) break;
      const std::size_t n = std::min<std::size_t>(m.size() - offset, size - copied);
      if (n) std::memcpy(out + copied, m.data() + offset, n);
      copied += n;
      offset = 0;
      if (messageType_) break;  // a peek in a message pipe stays within the message
    }
  }
  if (read) *read = static_cast<DWORD>(copied);
  if (total) *total = static_cast<DWORD>(std::min<std::size_t>(available, 0xFFFFFFFFu));
  if (leftThisMessage) {
    *leftThisMessage = 0;
    // With 3 bytes of a 10-byte message already read and 4 copied here, 10 - 3 - 4 = 3 are left.
    if (messageType_ && HaveData())
      *leftThisMessage = static_cast<DWORD>(messages_.front().size() - frontOffset_ - std::min<std::size_t>(
                                                copied, messages_.front().size() - frontOffset_));
  }
  return TRUE;
}

// True once the peer has ended and everything complete that it sent has been read.
bool PipeChannel::Drained() {
  std::lock_guard guard(readLock_);
  Fill(false);
  return ended_ && !HaveData();
}

}  // namespace qv::platform::ipc
