// TCP connections for printer ports.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/net.h"

namespace {

TEST(ConnectTcp, ReachesALoopbackListenerByLiteralAndByName) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero, so the system picks a free one and getsockname reads it back. A fixed
  // number could clash with a running service.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  // Knows a single name and gives an empty list for anything else. The literal in the loop would
  // get that empty list too, so its success shows that literals bypass the resolver.
  qv::platform::SetNameResolver([](const std::string& name, int family) -> std::optional<std::vector<std::string>> {
    if (name == "printer01" && family == AF_INET) return std::vector<std::string>{"127.0.0.1"};
    return std::vector<std::string>{};
  });
  for (const char* host : {"127.0.0.1", "printer01"}) {
    SCOPED_TRACE(host);
    // The connection completes in the listener's queue before accept is called, so one thread can
    // play both ends.
    const int s = qv::platform::ConnectTcp(host, port, 2000);
    ASSERT_GE(s, 0);
    const int c = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(c, 0);
    // One byte passed across shows that the accepted socket really is the other end of s.
    EXPECT_EQ(::send(s, "x", 1, 0), 1);
    char b = 0;
    EXPECT_EQ(::recv(c, &b, 1, 0), 1);
    ::close(c);
    ::close(s);
  }
  ::close(listener);
  // Nobody listens any more: refused at once, not after the time-out.
  EXPECT_EQ(qv::platform::ConnectTcp("127.0.0.1", port, 2000), -1);
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
  EXPECT_EQ(qv::platform::ConnectTcp("unknown-printer", port, 2000), -1);
  qv::platform::SetNameResolver({});
  // Port 0 is refused as a bad argument, with a different error from a host that cannot be
  // reached.
  EXPECT_EQ(qv::platform::ConnectTcp("127.0.0.1", 0, 100), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
