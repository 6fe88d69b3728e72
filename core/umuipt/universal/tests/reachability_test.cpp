// The reachability toolkit: address texts, echoes through the platform's seams (and one real
// echo to loopback where ICMP sockets are allowed), the port list and the port monitor.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Reachability.h"
#include "platform/net.h"
#include "platform/spooler.h"
#include "platform/spooler_seams.h"
#include "platform/text.h"
#include "printerdata/CPrinterData.h"
#include "testing/fake_printer_data.h"
#include "ui_fixture.h"

namespace {

using qv::testing::FakePrinterData;

// The reference the toolkit is measured against. IPv4 is tried first, then IPv6. The flag is
// written on each path, so a caller may pass the same bool again. inet_pton gives 1 only for a
// whole valid text and 0 for a malformed one, hence the comparison with 1.
bool InetPton(const std::string& text, bool* v6) {
  in_addr a4{};
  in6_addr a6{};
  *v6 = false;
  if (::inet_pton(AF_INET, text.c_str(), &a4) == 1) return true;
  if (::inet_pton(AF_INET6, text.c_str(), &a6) == 1) {
    *v6 = true;
    return true;
  }
  return false;
}

// One CReachability tests all the texts in turn, so an IPv6 flag left over from an earlier text
// would show up as a wrong IsIpv6 in the next round.
TEST(Reachability, AddressTextsAgreeWithInetPton) {
  FakePrinterData pd;
  CReachability r(&pd);
  const char* texts[] = {"192.168.0.10", "fe80::1", "::1", "2001:db8::8:800:200c:417a", "::ffff:10.0.0.1",
                         "printer01", "", "192.168.0.10x", "10.1.2", "0.0.0.0", "255.255.255.255",
                         "256.1.1.1", "1.2.3.4 ", " 1.2.3.4", "1.2.3.4.5", "fe80::1%eth0", "0x7f.0.0.1",
                         "1..2.3", "::1x", "10.0.0.1:9100"};
  for (const char* text : texts) {
    bool v6 = false;
    const bool expected = InetPton(text, &v6);
    const std::u16string wide = qv::U16FromUtf8(text);
    EXPECT_EQ(r.IsIpAddress(wide.c_str()), expected) << '"' << text << '"';
    // IsIpv6 reports on the text last given to IsIpAddress, so the order of these two checks
    // matters. For "fe80::1" both are true. For "fe80::1%eth0" inet_pton refuses the zone suffix,
    // and both must be false.
    EXPECT_EQ(r.IsIpv6(), expected && v6) << '"' << text << '"';
  }
  r.IsIpAddress(u"fe80::1");
  ASSERT_TRUE(r.IsIpv6());
  r.IsIpAddress(u"10.0.0.1");
  EXPECT_FALSE(r.IsIpv6()) << "each test clears the IPv6 flag first";
}

// The parser is dropped before the first text, so all rows go through the fallback, which takes
// IPv4 only and is stricter than inet_addr itself: "10.1.2" is valid to inet_addr, but not here.
TEST(Reachability, AddressTextsWithoutTheParserLibrary) {
  FakePrinterData pd;
  CReachability r(&pd);
  r.DropAddressParser();
  struct Case {
    const char16_t* text;
    bool address;
    const char* why;
  };
  const Case cases[] = {
      {u"192.168.0.10", true, "four parts"},
      {u"10.1.2", false, "inet_addr takes three parts, the test does not"},
      {u"0.0.0.0", false, "inet_addr gives 0"},
      {u"255.255.255.255", false, "inet_addr cannot tell it from an error"},
      {u"192.168.0.10x", false, "the whole text"},
      {u"1.2.3.4 x", false, "inet_addr stops at a blank; the test does not"},
      {u"fe80::1", false, "no IPv6 without the parser"},
      {u"", false, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(r.IsIpAddress(c.text), c.address) << c.why;
}

// Echoes and names answered by the platform's seams.
class EchoSeams : public ::testing::Test {
 protected:
  // The hooks are installed through free functions and outlive the fixture unless removed. The
  // echo responder captures this, so TearDown must take it out before echoes_ is destroyed.
  void SetUp() override {
    qv::platform::SetEchoResponder([this](const std::string& address, bool v6) {
      echoes_.push_back(address + (v6 ? " v6" : ""));
      return address != "127.0.0.66";
    });
    // An empty list means a known name without addresses in that family; nullopt means a name
    // these tests do not define. "printer.test" has two IPv4 addresses, so a test can tell which
    // of them was used.
    qv::platform::SetNameResolver([](const std::string& name, int family) -> std::optional<std::vector<std::string>> {
      if (name == "printer.test" && family == AF_INET) return std::vector<std::string>{"127.0.0.9", "127.0.0.8"};
      if (name == "printer.test") return std::vector<std::string>{};
      if (name == "nowhere.test") return std::vector<std::string>{};
      return std::nullopt;
    });
  }
  void TearDown() override {
    qv::platform::SetEchoResponder({});
    qv::platform::SetNameResolver({});
  }
  std::vector<std::string> echoes_;
  FakePrinterData pd_;
};

// A load is good for one ping. Four pings are made here, but only the two that follow a LoadIcmp4
// may reach the responder, which the echo log confirms. The second of those gets no answer and
// still uses up its load.
TEST_F(EchoSeams, OnePingPerLoad) {
  CReachability r(&pd_);
  EXPECT_FALSE(r.Ping("127.0.0.5", 100)) << "no echo before LoadIcmp4";
  ASSERT_TRUE(r.LoadIcmp4());
  EXPECT_TRUE(r.Ping("127.0.0.5", 100));
  EXPECT_FALSE(r.EchoReady()) << "the ping unloaded what the load made ready";
  EXPECT_FALSE(r.Ping("127.0.0.5", 100)) << "a second ping needs a new load";
  ASSERT_TRUE(r.LoadIcmp4());
  EXPECT_FALSE(r.Ping("127.0.0.66", 100)) << "a device that does not answer";
  EXPECT_EQ(echoes_, (std::vector<std::string>{"127.0.0.5", "127.0.0.66"}));
  // WSACleanup fails when no WSAStartup is outstanding. If a load had left one open, this call
  // would succeed and return 0.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR) << "every Winsock start was ended";
}

TEST_F(EchoSeams, NamesAndFamilies) {
  struct Case {
    const char* name;
    bool answered;
    std::vector<std::string> echoes;
    const char* why;
  };
  const Case cases[] = {
      {"printer.test", true, {"127.0.0.9"}, "a name's first address"},
      {"nowhere.test", false, {}, "a name that does not resolve sends no echo"},
      {"::1", true, {"::1 v6"}, "an IPv6 literal goes over ICMPv6"},
      {"", false, {}, "no name"},
  };
  for (const Case& c : cases) {
    // The log belongs to the fixture, not to the row. Without the clear, the second row would
    // still see the first row's echo to 127.0.0.9.
    echoes_.clear();
    CReachability r(&pd_);
    ASSERT_TRUE(r.LoadIcmp4());
    EXPECT_EQ(r.Ping(c.name, 100), c.answered) << c.why;
    EXPECT_EQ(echoes_, c.echoes) << c.why;
    // The load is used up even when no echo was sent, as for the unresolved and the empty name.
    EXPECT_FALSE(r.EchoReady()) << c.why;
  }
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR) << "every Winsock start was ended";
}

TEST(ReachabilityLoopback, RealEchoes) {
  for (const char* host : {"127.0.0.1", "::1"}) {
    const bool v6 = std::strchr(host, ':') != nullptr;
    if (!qv::platform::EchoHost(host, v6, 1000)) {
      GTEST_SKIP() << "ICMP echo sockets are not allowed here (" << host << ")";
    }
    FakePrinterData pd;
    CReachability r(&pd);
    ASSERT_TRUE(r.LoadIcmp4());
    EXPECT_TRUE(r.Ping(host, 2000)) << host;
  }
}

// Ports of a private spooler.
class PortToolkit : public uitest::UiTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it is checked before its
  // spooler is used. The observer is in place before Setup, so a later list of exactly one
  // "AddPort" also shows that Setup and PortExists made no observed request.
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    qv::platform::SetXcvObserver([this](std::u16string_view what, const BYTE* data, DWORD size) {
      requests_.push_back(qv::Utf8FromU16(what));
      // A request without input data leaves last_ alone, so it holds the bytes of the last request
      // that had some.
      if (data != nullptr) last_.assign(data, data + size);
    });
    pd_ = std::make_unique<CPrinterData>();
    ASSERT_TRUE(pd_->Setup(nullptr, uitest::kPrinter, 2, true, true, 0, false));
  }
  void TearDown() override {
    qv::platform::SetXcvObserver({});
    // Reset here too, because a test that stops early would otherwise leave the denial on for the
    // tests after it.
    qv::platform::SetServerAdministerDenied(false);
    pd_.reset();
    UiTest::TearDown();
  }
  // Asks the port monitor for one text of a port. "?" means the port could not be opened, which
  // keeps that case apart from an empty text: the buffer starts zeroed, so a request that writes
  // nothing gives "".
  std::u16string PortText(const std::u16string& port, const char16_t* what) {
    HANDLE h = Open(u",XcvPort " + port, 0);
    if (h == nullptr) return u"?";
    WCHAR out[100] = {};
    DWORD needed = 0, status = 0;
    XcvDataW(h, what, nullptr, 0, reinterpret_cast<PBYTE>(out), sizeof out, &needed, &status);
    return out;
  }
  std::vector<std::string> requests_;
  std::vector<BYTE> last_;
  std::unique_ptr<CPrinterData> pd_;
};

TEST_F(PortToolkit, AddsTheMonitorsRecordAndListsThePort) {
  CReachability r(pd_.get());
  r.SetCommunity(u"northwing");
  EXPECT_FALSE(r.PortExists(u"10.0.0.5"));
  ASSERT_TRUE(r.AddStandardTcpIpPort(nullptr, u"10.0.0.5", u"10.0.0.5"));
  EXPECT_EQ(r.LastPortError(), 0u);
  ASSERT_EQ(requests_, std::vector<std::string>{"AddPort"});
  // Fatal on purpose: the memcpy below reads a whole PORT_DATA_1 out of last_.
  ASSERT_EQ(last_.size(), 964u);
  PORT_DATA_1 d;
  std::memcpy(&d, last_.data(), sizeof d);
  EXPECT_EQ(std::u16string(d.sztPortName), u"10.0.0.5");
  EXPECT_EQ(d.dwVersion, 1u);
  EXPECT_EQ(d.dwProtocol, 1u) << "raw";
  EXPECT_EQ(d.cbSize, 964u);
  EXPECT_EQ(std::u16string(d.sztHostAddress), u"10.0.0.5");
  EXPECT_EQ(std::u16string(d.sztSNMPCommunity), u"northwing");
  EXPECT_EQ(d.dwDoubleSpool, 0u);
  EXPECT_EQ(d.sztQueue[0], 0);
  EXPECT_EQ(d.sztIPAddress[0], 0);
  EXPECT_EQ(d.dwPortNumber, 9100u);
  EXPECT_EQ(d.dwSNMPEnabled, 1u);
  EXPECT_EQ(d.dwSNMPDevIndex, 1u);
  EXPECT_TRUE(r.PortExists(u"10.0.0.5")) << "EnumPortsW lists it";
  // This name begins with the existing one and the next is its beginning, so a prefix match in
  // either direction would fail one of the two checks.
  EXPECT_FALSE(r.PortExists(u"10.0.0.50"));
  EXPECT_FALSE(r.PortExists(u"10.0.0.")) << "exactly that name";
  EXPECT_EQ(PortText(u"10.0.0.5", u"SNMPCommunity"), u"northwing");
}

TEST_F(PortToolkit, RefusedRequests) {
  CReachability r(pd_.get());
  ASSERT_TRUE(r.AddStandardTcpIpPort(nullptr, u"printer01", u"printer01.example"));
  EXPECT_FALSE(r.AddStandardTcpIpPort(nullptr, u"printer01", u"printer01.example"))
      << "the monitor refused it: not reported as made";
  EXPECT_EQ(r.LastPortError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  // The two AddPort attempts above were recorded; from here on an empty list means that nothing
  // reached the monitor.
  requests_.clear();
  // One character over each limit: 64 for the port name and 49 for the host. The accepted call
  // below uses 63 and 48, which leaves room for the terminator.
  EXPECT_FALSE(r.AddStandardTcpIpPort(nullptr, std::u16string(64, u'p').c_str(), u"10.0.0.6"));
  EXPECT_FALSE(r.AddStandardTcpIpPort(nullptr, u"long-host", std::u16string(49, u'h').c_str()));
  EXPECT_FALSE(r.AddStandardTcpIpPort(nullptr, u"", u"10.0.0.6"));
  EXPECT_TRUE(requests_.empty()) << "names the record cannot hold are not cut into other names";
  EXPECT_TRUE(r.AddStandardTcpIpPort(nullptr, std::u16string(63, u'p').c_str(), std::u16string(48, u'h').c_str()));

  // The same object is asked before, during and after the denial, so an answer kept from the first
  // call would fail the second check.
  EXPECT_TRUE(r.AddPrinterPossible());
  qv::platform::SetServerAdministerDenied(true);
  EXPECT_FALSE(r.AddPrinterPossible());
  EXPECT_FALSE(r.AddStandardTcpIpPort(nullptr, u"10.0.0.7", u"10.0.0.7"));
  EXPECT_EQ(r.LastPortError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  qv::platform::SetServerAdministerDenied(false);
  EXPECT_TRUE(r.AddPrinterPossible()) << "asked again, never a stored answer";
}

// The two ports share a monitor and differ in name and description, so the blank description is
// what hides USB001.
TEST_F(PortToolkit, PortWithoutDescriptionIsNotFound) {
  ASSERT_TRUE(qv::platform::AddMonitorPort(u"USB001", u"USB Monitor", u""));
  ASSERT_TRUE(qv::platform::AddMonitorPort(u"USB002", u"USB Monitor", u"Virtual printer port for USB"));
  CReachability r(pd_.get());
  EXPECT_FALSE(r.PortExists(u"USB001"));
  EXPECT_TRUE(r.PortExists(u"USB002"));
}

TEST(ReadCommunity, FromTheSnmpSettings) {
  struct Case {
    const char16_t* setting;
    const char16_t* community;
  };
  const Case cases[] = {
      {nullptr, u"public"},
      {u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>northwing</ReadCommunity><WriteCommunity>w</WriteCommunity>",
       u"northwing"},
      {u"<ReadCommunity></ReadCommunity>", u"public"},
      {u"<ReadCommunity>open", u"public"},
  };
  for (const Case& c : cases) {
    FakePrinterData pd;
    if (c.setting != nullptr) {
      const std::u16string s = c.setting;
      // The size is in bytes and includes the terminator: "<ReadCommunity>open" has 19 characters
      // and is stored as 40 bytes. A null setting writes nothing, which tests the missing value.
      pd.SetPrinterRegData("SNMPSetting", 1, s.c_str(), static_cast<DWORD>((s.size() + 1) * 2));
    }
    EXPECT_EQ(ReadCommunityOf(&pd), c.community);
  }
}

}  // namespace
