// One connected end of a pipe: a stream socket plus what has been received but not yet read.
// In a message pipe every message travels as a 4-byte little-endian length and its bytes;
// the receiver keeps whole messages only, so message boundaries survive any size and any
// buffer the reader offers.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "ipc/local_socket.h"
#include "platform/types.h"

namespace qv::platform::ipc {

class PipeChannel {
 public:
  PipeChannel(Fd socket, bool messageType);
  ~PipeChannel();

  // Last-error semantics as ReadFile on a pipe: ERROR_MORE_DATA, ERROR_BROKEN_PIPE,
  // ERROR_NO_DATA (nothing there and wait false).
  BOOL Read(void* buffer, DWORD size, DWORD* read, bool messageRead, bool wait);
  // Sends the whole buffer (one message in a message pipe); ERROR_NO_DATA when the other end
  // has gone.
  BOOL Write(const void* buffer, DWORD size, DWORD* written);
  BOOL Peek(void* buffer, DWORD size, DWORD* read, DWORD* total, DWORD* leftThisMessage);
  // Wakes blocked readers and writers and makes the peer see the end.
  void Shutdown();
  // The peer has gone and every byte it sent has been read.
  bool Drained();
  // Holds writers back while the connection's first bytes (the handshake answer) go out.
  std::unique_lock<std::mutex> LockWrites() { return std::unique_lock(writeLock_); }
  int Socket() const { return socket_.get(); }

 private:
  // Takes what the socket has (waiting for at least some bytes when block is true) and files
  // complete messages. False at the end of the stream or on an error.
  bool Fill(bool block);
  bool HaveData() const { return !messages_.empty(); }

  Fd socket_;
  const bool messageType_;
  std::mutex readLock_;
  std::mutex writeLock_;
  std::deque<std::vector<BYTE>> messages_;  // whole messages (byte pipes: received chunks)
  std::size_t frontOffset_ = 0;             // bytes of the front message already read
  std::vector<BYTE> partial_;               // a message still arriving: header and body
  bool ended_ = false;
};

}  // namespace qv::platform::ipc
