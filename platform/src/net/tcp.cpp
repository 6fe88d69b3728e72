// TCP connections for printer ports: to whatever host the port names.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "net/seams.h"
#include "platform/errors.h"

namespace qv::platform {

// Returns a connected, blocking socket that the caller must close, or -1 with the last error set.
// The timeout applies to each address in turn, so a host with three silent addresses can take
// three times timeoutMs.
int ConnectTcp(const std::string& host, int port, DWORD timeoutMs) {
  try {
    if (port <= 0 || port > 65535 || host.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    if (auto seam = net::SeamConnect(host, port)) {
      // A seam value of 0 or more is handed on as the socket.
      if (*seam < 0) SetLastError(ERROR_BAD_NETPATH);
      return *seam;
    }
    std::vector<sockaddr_storage> targets = net::ResolveAll(host, AF_INET);
    const auto v6 = net::ResolveAll(host, AF_INET6);
    // IPv4 addresses are tried before IPv6 ones.
    targets.insert(targets.end(), v6.begin(), v6.end());
    for (sockaddr_storage& to : targets) {
      socklen_t len = sizeof(sockaddr_in);
      if (to.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&to)->sin6_port = htons(static_cast<uint16_t>(port));
        len = sizeof(sockaddr_in6);
      } else {
        reinterpret_cast<sockaddr_in*>(&to)->sin_port = htons(static_cast<uint16_t>(port));
      }
      // Non-blocking from the start, so that connect returns at once and poll can limit the wait.
      const int s = ::socket(to.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (s < 0) continue;
      int rc = ::connect(s, reinterpret_cast<sockaddr*>(&to), len);
      if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{s, POLLOUT, 0};
        int err = 0;
        socklen_t el = sizeof err;
        // poll reports a refused connection as ready too; SO_ERROR tells success from failure.
        rc = (::poll(&p, 1, static_cast<int>(timeoutMs)) == 1 && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &el) == 0 &&
              err == 0)
                 ? 0
                 : -1;
      }
      if (rc == 0) {
        ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
        return s;
      }
      ::close(s);
    }
    SetLastError(ERROR_BAD_NETPATH);
    return -1;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
}

}  // namespace qv::platform
