// Port kind, address texts, echo routing and version probes of document start.
#include <string>
#include <vector>

#include "PortProbes.h"
#include "UiPrinterData.h"
#include "platform/net.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

TEST(PortDescription, TheModelsMonitorValueChoosesTheAcceptedPorts) {
  struct Case {
    const char* description;
    LONG support;
    bool zadaridiv;
    bool accepted;
  } cases[] = {
      {"Standard TCP/IP Port", 1, false, true},   {"Standard TCP/IP Port", 1, true, false},
      {"USB Virtual Printer Port", 1, true, true}, {"QWprint Port", 1, true, true},
      {"QWprint Port", 1, false, false},           {"USB Virtual Printer Port", 2, false, true},
      {"USB Virtual Printer Port", 3, false, false}, {"WSD Port", 3, false, true},
      {"Internet Port", 3, false, true},           {"VPrint Port", 2, false, true},
      {"Local Port", 2, false, false},             {"Standard TCP/IP Port", 0, false, false},
      {"Standard TCP/IP Port", 4, false, false},   {"usb virtual printer port", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.description) + " " + std::to_string(c.support));
    EXPECT_EQ(IsStatusMonitorPortDescription(c.description, c.support, c.zadaridiv), c.accepted);
  }
}

TEST(AddressText, OnlyStrictLiteralsAreAddresses) {
  struct Case {
    const char16_t* text;
    bool address;
    bool ipv6;
  } cases[] = {
      {u"192.168.1.20", true, false}, {u"::1", true, true},          {u"fe80::1:2", true, true},
      {u"10.0.1", false, false},      {u"printer.local", false, false}, {u"", false, false},
      {u"1.2.3.4 ", false, false},    {u"256.1.1.1", false, false},  {u"0x7f.0.0.1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.text));
    EXPECT_EQ(IsIpAddressText(nullptr, c.text), c.address);
    EXPECT_EQ(qv::platform::ParseAddressLiteral(c.text) == qv::platform::AddressKind::IPv6, c.ipv6);
  }
}

class ProbeTest : public UiTest {
 protected:
  void TearDown() override {
    qv::platform::SetEchoResponder({});
    UiTest::TearDown();
  }
};

TEST_F(ProbeTest, EchoGoesToTheFamilyOfTheAddress) {
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, false, 0, false));
  std::vector<std::string> asked;
  qv::platform::SetEchoResponder([&](const std::string& address, bool ipv6) {
    asked.push_back((ipv6 ? "6 " : "4 ") + address);
    return address == "127.0.0.1" || address == "::1";
  });
  // Each echo ends what its loader started, so each needs its own load.
  auto ping = [&](const char* host, DWORD timeout) { return LoadIcmpEcho() && PingDevice(&pd, host, timeout); };
  EXPECT_TRUE(ping("127.0.0.1", 2000));
  EXPECT_TRUE(ping("::1", 2000));
  EXPECT_FALSE(ping("127.0.0.2", 2000));
  // A name resolves through IPv4 only.
  EXPECT_TRUE(ping("localhost", 2000));
  EXPECT_FALSE(ping("no-such-host.invalid", 100));
  EXPECT_EQ(asked, (std::vector<std::string>{"4 127.0.0.1", "6 ::1", "4 127.0.0.2", "4 127.0.0.1"}));
}

TEST_F(ProbeTest, TheDemoPrintersFilePortIsNoStatusMonitorPort) {
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, false, 0, false));
  EXPECT_FALSE(IsStatusMonitorPort(&pd));
  EXPECT_FALSE(IsStatusMonitorInstalled(&pd));
  EXPECT_TRUE(DriverFileExists("QW7655C.MDS", &pd));
  EXPECT_FALSE(DriverFileExists("..\\QW7655C.MDS", &pd));
  EXPECT_FALSE(IsUniversalDriverName(&pd));
  // The demo printer keeps no client flag without job accounting or login.
  EXPECT_FALSE(SetJobAccountClientFlag(&pd));
  EXPECT_FALSE(SetUserLoginClientFlag(&pd));
}

TEST_F(ProbeTest, HostVersionIsZeroForAProgramWithoutVersionRecord) {
  EXPECT_EQ(GetHostMajorVersion(u"C:\\driver\\QW7655C.MDS"), 0);
  EXPECT_EQ(GetHostMajorVersion(u"C:\\no\\such.exe"), 0);
  EXPECT_EQ(GetHostMajorVersion(nullptr), 0);
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_EQ(GetOsPlatformCode(), 1u);
  qv::platform::Config().version.major = 5;
  EXPECT_FALSE(IsVistaOrLater());
  EXPECT_EQ(GetOsPlatformCode(), 2u);
}

}  // namespace
}  // namespace uitest
