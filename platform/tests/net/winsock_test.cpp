// Winsock's start count and name resolution through the resolver seam.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/net.h"

namespace {

class WinsockTest : public ::testing::Test {
 protected:
  // Removes the test's resolver so that later tests resolve names without it.
  void TearDown() override { qv::platform::SetNameResolver({}); }
};

TEST_F(WinsockTest, StartsAreCountedAndVersionsServedUpToTwoTwo) {
  // The low byte of a version is the major number. 0x0303 asks for 3.3 and is served 2.2, while
  // 0x0001 is version 1.0 and too old to be served.
  struct Case {
    WORD requested;
    int result;
    WORD served;
  } cases[] = {
      {0x0101, 0, 0x0101}, {0x0202, 0, 0x0202}, {0x0303, 0, 0x0202}, {0x0001, WSAVERNOTSUPPORTED, 0}, {0x0000, WSAVERNOTSUPPORTED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    WSADATA data{};
    ASSERT_EQ(WSAStartup(c.requested, &data), c.result);
    if (c.result == 0) {
      EXPECT_EQ(data.wVersion, c.served);
      EXPECT_EQ(data.wHighVersion, 0x0202);
      // Each accepted start is ended at once, so the count is back at zero for the part after the
      // loop. Refused starts are not counted and get no end.
      EXPECT_EQ(WSACleanup(), 0);
    }
  }
  // Two starts need two ends; a third end reports that nothing is started.
  WSADATA data{};
  ASSERT_EQ(WSAStartup(0x0101, &data), 0);
  ASSERT_EQ(WSAStartup(0x0202, &data), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_NE(ws2::gethostbyname("127.0.0.1"), nullptr) << "one start is still held";
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  // Name resolution depends on the count: the same call worked while one start was held and fails
  // now, even for a literal.
  EXPECT_EQ(ws2::gethostbyname("127.0.0.1"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSAStartup(0x0101, nullptr), WSAEFAULT);
}

TEST_F(WinsockTest, InetAddrReadsTheClassicFormsAndNtoaWritesDotted) {
  struct Case {
    const char* text;
    const char* dotted;  // nullptr: INADDR_NONE
  } cases[] = {
      {"192.168.0.10", "192.168.0.10"}, {"10.1.2", "10.1.0.2"}, {"0x7f.1", "127.0.0.1"},
      {"printer01", nullptr},           {"", nullptr},          {"1.2.3.4x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ULONG v = ws2::inet_addr(c.text);
    if (c.dotted == nullptr) {
      EXPECT_EQ(v, INADDR_NONE);
      continue;
    }
    in_addr a{};
    a.s_addr = v;
    // The text belongs to the library, so it is compared at once and not kept.
    EXPECT_STREQ(ws2::inet_ntoa(a), c.dotted);
  }
  EXPECT_EQ(ws2::inet_addr(nullptr), INADDR_NONE);
}

TEST_F(WinsockTest, GethostbynameAnswersPerThreadThroughTheSeam) {
  qv::platform::SetNameResolver([](const std::string& name, int family) -> std::optional<std::vector<std::string>> {
    if (family != AF_INET) return std::vector<std::string>{};
    if (name == "printer-a") return std::vector<std::string>{"127.0.0.2", "127.0.0.3"};
    if (name == "printer-b") return std::vector<std::string>{"127.0.0.4"};
    return std::vector<std::string>{};
  });
  WSADATA data{};
  ASSERT_EQ(WSAStartup(0x0101, &data), 0);
  const HOSTENT* a = ws2::gethostbyname("printer-a");
  ASSERT_NE(a, nullptr);
  std::string other;
  // Joining at once fixes the order: this thread's answer exists first, the other thread then
  // resolves, and only afterwards is the first answer read again.
  std::thread([&] {
    const HOSTENT* b = ws2::gethostbyname("printer-b");
    // The address is turned into a string inside the thread, because the answer belongs to the
    // thread that asked.
    other = b ? ws2::inet_ntoa(*reinterpret_cast<in_addr*>(b->h_addr_list[0])) : "none";
  }).join();
  EXPECT_EQ(other, "127.0.0.4");
  // The other thread's answer did not replace this one's.
  EXPECT_STREQ(a->h_name, "printer-a");
  EXPECT_EQ(a->h_addrtype, AF_INET);
  ASSERT_NE(a->h_addr_list[1], nullptr);
  // The address list ends with a null pointer, here after two entries.
  EXPECT_EQ(a->h_addr_list[2], nullptr);
  EXPECT_STREQ(ws2::inet_ntoa(*reinterpret_cast<in_addr*>(a->h_addr_list[1])), "127.0.0.3");
  // This comes after the checks on a, because another lookup on the same thread may reuse the
  // storage behind it.
  EXPECT_EQ(ws2::gethostbyname("unknown-printer"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);

  addrinfo* list = nullptr;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  ASSERT_EQ(ws2::getaddrinfo("printer-a", "9100", &hints, &list), 0);
  ASSERT_NE(list, nullptr);
  auto* first = reinterpret_cast<sockaddr_in*>(list->ai_addr);
  // The service text "9100" becomes the port, stored in network byte order.
  EXPECT_EQ(ntohs(first->sin_port), 9100);
  EXPECT_EQ(first->sin_addr.s_addr, ws2::inet_addr("127.0.0.2"));
  // The resolver's two addresses become two linked entries, and one freeaddrinfo call on the head
  // releases both.
  ASSERT_NE(list->ai_next, nullptr);
  EXPECT_EQ(list->ai_next->ai_next, nullptr);
  ws2::freeaddrinfo(list);
  EXPECT_NE(ws2::getaddrinfo("unknown-printer", nullptr, &hints, &list), 0);
  // Literals never reach the resolver; the C library's answer is freed as well.
  ASSERT_EQ(ws2::getaddrinfo("::1", nullptr, nullptr, &list), 0);
  EXPECT_EQ(list->ai_family, AF_INET6);
  ws2::freeaddrinfo(list);
  EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
