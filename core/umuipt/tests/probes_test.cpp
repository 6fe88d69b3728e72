// Port kind, address texts, echo routing and version probes of document start.
#include <cstring>
#include <string>
#include <vector>

#include "PortProbes.h"
#include "UiPrinterData.h"
#include "platform/net.h"
#include "printer_setup.h"
#include "testing/stubs.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// With support value 1 the zadaridiv flag matters: it turns the TCP/IP port away and lets the
// QWprint port in. Value 2 takes the USB and VPrint ports, value 3 the WSD and Internet ports, and
// the values 0 and 4 refuse even the TCP/IP port. The comparison is case-sensitive, as the
// lower-case USB row shows.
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

// Forms that looser parsers accept must fail here: three parts, a hexadecimal part, a trailing
// blank. A part above 255 and an empty text fail as well.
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
    // The parser is checked beside the yes-or-no answer, because IPv4 and a text that is no
    // address both give false for IPv6.
    EXPECT_EQ(qv::platform::ParseAddressLiteral(c.text) == qv::platform::AddressKind::IPv6, c.ipv6);
  }
}

class ProbeTest : public UiTest {
 protected:
  void TearDown() override {
    // The responder is set outside the fixture and captures a local of the test body by reference.
    // It has to go before another test sends an echo.
    qv::platform::SetEchoResponder({});
    UiTest::TearDown();
  }
};

TEST_F(ProbeTest, EchoGoesToTheFamilyOfTheAddress) {
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, false, 0, false));
  std::vector<std::string> asked;
  // Family and address are recorded for each request, so the test sees which route was taken as
  // well as the result.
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
  // The name does not resolve, so no request goes out: five pings leave four entries in the list.
  EXPECT_FALSE(ping("no-such-host.invalid", 100));
  EXPECT_EQ(asked, (std::vector<std::string>{"4 127.0.0.1", "6 ::1", "4 127.0.0.2", "4 127.0.0.1"}));
}

TEST_F(ProbeTest, TheDemoPrintersFilePortIsNoStatusMonitorPort) {
  CUiPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, 2, true, false, 0, false));
  EXPECT_FALSE(IsStatusMonitorPort(&pd));
  EXPECT_FALSE(IsStatusMonitorInstalled(&pd));
  EXPECT_TRUE(DriverFileExists("QW7655C.MDS", &pd));
  // The same file name behind a parent step must not be found, while the bare name is.
  EXPECT_FALSE(DriverFileExists("..\\QW7655C.MDS", &pd));
  EXPECT_FALSE(IsUniversalDriverName(&pd));
  // The demo printer keeps no client flag without job accounting or login.
  EXPECT_FALSE(SetJobAccountClientFlag(&pd));
  EXPECT_FALSE(SetUserLoginClientFlag(&pd));
}

// A file without a version record, a missing file and a null path all give 0, so a caller cannot
// tell these cases apart.
TEST_F(ProbeTest, HostVersionIsZeroForAProgramWithoutVersionRecord) {
  EXPECT_EQ(GetHostMajorVersion(u"C:\\driver\\QW7655C.MDS"), 0);
  EXPECT_EQ(GetHostMajorVersion(u"C:\\no\\such.exe"), 0);
  EXPECT_EQ(GetHostMajorVersion(nullptr), 0);
  EXPECT_TRUE(IsVistaOrLater());
  EXPECT_EQ(GetOsPlatformCode(), 1u);
  // Both functions must notice the changed version on their next call, so neither may keep its
  // first answer. Major version 5 turns the platform code from 1 to 2.
  qv::platform::Config().version.major = 5;
  EXPECT_FALSE(IsVistaOrLater());
  EXPECT_EQ(GetOsPlatformCode(), 2u);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A printer data with a setup block of its own and a switchable read-only state, recording the
// per-user values written.
class ClientFlagPrinterData : public qv::testing::PrinterDataStubs {
 public:
  // The block is handed out over raw bytes, so the test can set fields by offset and the code
  // under test reads them through the structure.
  PRINTER_SETUP_BLOCK* GetPrinterSetup() override { return reinterpret_cast<PRINTER_SETUP_BLOCK*>(setup.data()); }
  bool IsPrinterDataReadOnly() override { return readOnly; }
  // Names are kept in the order of writing, and the values are ignored. Success is reported each
  // time, so a false result comes from the conditions and not from a failed write.
  bool SetUserReg(const char* name, const void* /*pData*/, DWORD /*dwType*/, DWORD /*cb*/) override {
    written.emplace_back(name);
    return true;
  }
  std::vector<BYTE> setup = std::vector<BYTE>(sizeof(PRINTER_SETUP_BLOCK), 0);
  bool readOnly = false;
  std::vector<std::string> written;
};

// The client flags of job accounting and user login follow the setup block and whether this user
// may write the printer's data: a user who cannot keeps the choice in the per-user values.
TEST(ClientFlags, FollowTheSetupBlockAndTheReadOnlyState) {
  // These are bits of the 32-bit value at offset 16: 4 and 16, together 0x14.
  constexpr DWORD kAccounting = 1u << 2, kAccountingOther = 1u << 4;
  // The accounting flag needs bit 2 set, bit 4 clear, byte 20 set, byte 21 zero and a read-only
  // user. The login flag needs byte 1020 set, bytes 1021 and 1022 zero, accounting off and a
  // read-only user. Apart from the two passing rows, each row breaks one condition of the flag it
  // is about.
  struct Case {
    const char* what;
    DWORD flags16;
    BYTE client20, byte21;
    BYTE login1020, login1021, login1022;
    bool readOnly;
    bool accountFlag, loginFlag;
  } cases[] = {
      {"accounting from the client, read-only", kAccounting, 1, 0, 0, 0, 0, true, true, false},
      {"accounting from the client, writable", kAccounting, 1, 0, 0, 0, 0, false, false, false},
      {"accounting code not from the client", kAccounting, 0, 0, 0, 0, 0, true, false, false},
      {"accounting with byte 21 set", kAccounting, 1, 1, 0, 0, 0, true, false, false},
      {"accounting with bit 4", kAccounting | kAccountingOther, 1, 0, 0, 0, 0, true, false, false},
      {"accounting off", 0, 1, 0, 0, 0, 0, true, false, false},
      {"login, read-only", 0, 0, 0, 1, 0, 0, true, false, true},
      {"login, writable", 0, 0, 0, 1, 0, 0, false, false, false},
      {"login with 1021", 0, 0, 0, 1, 1, 0, true, false, false},
      {"login with 1022", 0, 0, 0, 1, 0, 1, true, false, false},
      {"login beside accounting", kAccounting, 0, 0, 1, 0, 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientFlagPrinterData pd;
    // The copy fills bytes 16 to 19, so the single bytes 20 and 21 set next do not overlap it.
    std::memcpy(pd.setup.data() + 16, &c.flags16, sizeof c.flags16);
    pd.setup[20] = c.client20;
    pd.setup[21] = c.byte21;
    pd.setup[1020] = c.login1020;
    pd.setup[1021] = c.login1021;
    pd.setup[1022] = c.login1022;
    pd.readOnly = c.readOnly;
    EXPECT_EQ(SetJobAccountClientFlag(&pd), c.accountFlag);
    EXPECT_EQ(SetUserLoginClientFlag(&pd), c.loginFlag);
    // The names written must match exactly, so a function that returns false may not leave a value
    // behind.
    std::vector<std::string> expected;
    if (c.accountFlag) expected.emplace_back("QvUseJobAccountClient");
    if (c.loginFlag) expected.emplace_back("QvUseUserLoginClient");
    EXPECT_EQ(pd.written, expected);
  }
}

}  // namespace
}  // namespace uitest
