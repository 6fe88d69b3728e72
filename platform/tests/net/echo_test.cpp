// ICMP echo: real echoes on loopback where the process may send them, the seam for the rest.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/net.h"

namespace {

// Tells whether this process may open an ICMP socket of the family, without sending anything. Both
// kinds are tried because Linux grants them separately: datagram ICMP sockets by group range, raw
// ones by privilege.
bool CanEcho(bool ipv6) {
  const int family = ipv6 ? AF_INET6 : AF_INET;
  const int protocol = ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
  for (int type : {SOCK_DGRAM, SOCK_RAW}) {
    const int fd = ::socket(family, type, protocol);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
}

class EchoTest : public ::testing::Test {
 protected:
  // Removes the responder after each test, since one may capture locals of the test that set it
  // and the loopback tests need real echoes.
  void TearDown() override { qv::platform::SetEchoResponder({}); }
};

TEST_F(EchoTest, LoopbackAnswersOverIpv4WithTheDataEchoed) {
  if (!CanEcho(false)) GTEST_SKIP() << "this process may open no ICMP socket";
  const HANDLE h = IcmpCreateFile();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char data[] = "Data Buffer";
  BYTE reply[32] = {};
  // Only the first 4 bytes of data are sent. The 32-byte buffer is exactly one 28-byte reply plus
  // those 4 bytes, and the return value is the number of replies.
  ASSERT_EQ(IcmpSendEcho(h, ws2::inet_addr("127.0.0.1"), data, 4, nullptr, reply, sizeof reply, 2000), 1u);
  ICMP_ECHO_REPLY r;
  // Copied out because a plain byte array need not be aligned for the reply structure.
  std::memcpy(&r, reply, sizeof r);
  EXPECT_EQ(r.Status, IP_SUCCESS);
  EXPECT_EQ(r.Address, ws2::inet_addr("127.0.0.1"));
  EXPECT_EQ(r.DataSize, 4);
  // Data is used as an offset from the start of the reply buffer, not as a pointer.
  EXPECT_EQ(std::memcmp(reply + r.Data, "Data", 4), 0);
  EXPECT_TRUE(IcmpCloseHandle(h));
}

TEST_F(EchoTest, LoopbackAnswersOverIpv6) {
  if (!CanEcho(true)) GTEST_SKIP() << "this process may open no ICMPv6 socket";
  const HANDLE h = Icmp6CreateFile();
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  sockaddr_in6 source{};
  source.sin6_family = AF_INET6;
  sockaddr_in6 to{};
  to.sin6_family = AF_INET6;
  to.sin6_addr = in6addr_loopback;
  std::vector<BYTE> request(1024, 0), reply(1060, 0);
  IP_OPTION_INFORMATION options{};
  options.Ttl = 255;
  // The request length is 0, so the echo carries no data whatever the size of the request buffer.
  const DWORD n = Icmp6SendEcho2(h, nullptr, nullptr, nullptr, &source, &to, request.data(), 0, &options, reply.data(),
                                 static_cast<DWORD>(reply.size()), 2000);
  if (n == 0) {
    // A machine without an IPv6 loopback refuses the send.
    int fd = ::socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 any = to;
    any.sin6_port = htons(9);
    // Connecting a datagram socket sends no packet; it only asks the system for a route, and the
    // port number just has to be filled in. With a route present the test goes on, and the missing
    // reply counts as a failure below.
    const bool hasV6 = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
    if (fd >= 0) ::close(fd);
    if (!hasV6) GTEST_SKIP() << "no IPv6 loopback";
  }
  EXPECT_EQ(n, 1u);
  ICMPV6_ECHO_REPLY r;
  std::memcpy(&r, reply.data(), sizeof r);
  EXPECT_EQ(r.Status, IP_SUCCESS);
  EXPECT_EQ(std::memcmp(r.Address.sin6_addr, &in6addr_loopback, 16), 0);
  EXPECT_TRUE(IcmpCloseHandle(h));
}

TEST_F(EchoTest, AnUnreachableAddressGivesNoReplyWithinTheTimeout) {
  // The responder stands in for a silent host. The call must then fail as a time-out without
  // waiting for it, hence the elapsed time below the 300 ms allowed.
  qv::platform::SetEchoResponder([](const std::string&, bool) { return false; });
  const HANDLE h = IcmpCreateFile();
  char data[] = "Data";
  BYTE reply[32] = {};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(IcmpSendEcho(h, ws2::inet_addr("127.0.0.9"), data, 4, nullptr, reply, sizeof reply, 300), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(GetLastError(), IP_REQ_TIMED_OUT);
  IcmpCloseHandle(h);
}

TEST_F(EchoTest, TheSeamSeesTheDestinationAndItsFamily) {
  std::vector<std::string> asked;
  qv::platform::SetEchoResponder([&](const std::string& a, bool v6) {
    asked.push_back((v6 ? "6 " : "4 ") + a);
    return true;
  });
  EXPECT_TRUE(qv::platform::EchoHost("127.0.0.5", false, 100));
  EXPECT_TRUE(qv::platform::EchoHost("::1", true, 100));
  // An empty host fails before the responder is asked, which is why asked holds two entries after
  // three calls.
  EXPECT_FALSE(qv::platform::EchoHost("", false, 100));
  EXPECT_EQ(asked, (std::vector<std::string>{"4 127.0.0.5", "6 ::1"}));
}

TEST_F(EchoTest, BadArgumentsAreRefusedWithTheirErrors) {
  // This responder answers everything, so each failure below can come only from the argument
  // checks.
  qv::platform::SetEchoResponder([](const std::string&, bool) { return true; });
  const HANDLE h4 = IcmpCreateFile();
  const HANDLE h6 = Icmp6CreateFile();
  char data[8] = "Data";
  BYTE reply[64] = {};
  const IPAddr lo = ws2::inet_addr("127.0.0.1");
  sockaddr_in6 to{};
  to.sin6_family = AF_INET6;
  to.sin6_addr = in6addr_loopback;
  // Only the address is used, as an event handle that is not null.
  int event = 0;
  // In the first case 8 bytes of data need 28 + 8 = 36 bytes, and the buffer is stated as 35, one
  // short.
  struct Case {
    const char* what;
    std::function<DWORD()> send;
    DWORD error;
  } cases[] = {
      {"reply buffer below one reply and the data",
       [&] { return IcmpSendEcho(h4, lo, data, 8, nullptr, reply, 28 + 7, 100); }, ERROR_INSUFFICIENT_BUFFER},
      {"an IPv6 handle for IPv4", [&] { return IcmpSendEcho(h6, lo, data, 4, nullptr, reply, 32, 100); },
       ERROR_INVALID_HANDLE},
      {"no reply buffer", [&] { return IcmpSendEcho(h4, lo, data, 4, nullptr, nullptr, 32, 100); },
       ERROR_INVALID_PARAMETER},
      {"an event: no asynchronous echo",
       [&] { return Icmp6SendEcho2(h6, &event, nullptr, nullptr, nullptr, &to, data, 0, nullptr, reply, 64, 100); },
       ERROR_NOT_SUPPORTED},
      {"an IPv4 handle for IPv6",
       [&] { return Icmp6SendEcho2(h4, nullptr, nullptr, nullptr, nullptr, &to, data, 0, nullptr, reply, 64, 100); },
       ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the error keeps one left by the previous case from passing as this one's.
    SetLastError(0);
    EXPECT_EQ(c.send(), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Exactly one reply and the data fit.
  EXPECT_EQ(IcmpSendEcho(h4, lo, data, 4, nullptr, reply, 32, 100), 1u);
  EXPECT_TRUE(IcmpCloseHandle(h4));
  EXPECT_FALSE(IcmpCloseHandle(h4));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A closed handle is refused for sending too, although the responder would answer.
  EXPECT_EQ(IcmpSendEcho(h4, lo, data, 4, nullptr, reply, 32, 100), 0u);
  EXPECT_TRUE(IcmpCloseHandle(h6));
}

}  // namespace
