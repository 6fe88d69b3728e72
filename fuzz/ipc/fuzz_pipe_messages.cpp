// Bytes from a pipe peer: the first byte picks the reader's buffer size and mode, the rest is
// what the peer wrote (length-prefixed messages, possibly cut off or lying about lengths).
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ipc/pipe_channel.h"
#include "platform/errors.h"

using qv::platform::ipc::Fd;
using qv::platform::ipc::PipeChannel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 32 * 1024) return 0;  // all of it must fit the socket buffer
  const std::uint8_t control = data[0];
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  Fd peer(fds[1]);
  if (::send(peer.get(), data + 1, size - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(size - 1)) {
    ::close(fds[0]);
    return 0;
  }
  peer.reset();
  PipeChannel channel(Fd(fds[0]), (control & 1) != 0);
  const bool messageRead = (control & 3) == 3;
  std::vector<BYTE> buffer((control >> 2) + 1);
  DWORD total = 0, left = 0, read = 0;
  channel.Peek(buffer.data(), static_cast<DWORD>(buffer.size()), &read, &total, &left);
  for (int guard = 0; guard < 100000; ++guard) {
    if (!channel.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &read, messageRead, true) &&
        GetLastError() != ERROR_MORE_DATA)
      break;
  }
  return 0;
}
