// Committing a remembered printer to the queue: the port's name by Windows version, the port
// made with the read community, the queue switched once, the recent list's head.
#include <gtest/gtest.h>

#include "CommitRememberedPrinter.h"
#include "RecentPrinterList.h"
#include "check_fixture.h"
#include "ui/DialogUtil.h"
#include "platform/config.h"

namespace checktest {
namespace {

std::u16string QueuePort(uitest::UiTest& t, HANDLE h) {
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetPrinterW(h, 2, buffer.data(), needed, &needed)) return u"?";
  (void)t;
  return reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
}

TEST(CommitPortName, ByVersion) {
  struct Case {
    DWORD major;
    const char16_t* field;
    const char16_t* address;
    const char16_t* port;
  };
  const Case cases[] = {
      {6, u"10.0.0.5", u"10.0.0.5", u"10.0.0.5"},
      {6, u"fe80::1", u"fe80::1", u"fe80::1"},
      {6, u"printer01", u"printer01", u"printer01"},
      {5, u"10.0.0.5", u"10.0.0.5", u"IP_10.0.0.5"},
      {5, u"IP_10.0.0.5", u"10.0.0.5", u"IP_10.0.0.5"},
      {5, u"printer01", u"printer01", u"printer01"},
      {5, u"", u"", u""},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    const CommitPort p = PortForPrinter(c.field);
    EXPECT_EQ(p.address, c.address) << c.major << " " << qv::Utf8FromU16(c.field);
    EXPECT_EQ(p.portName, c.port) << c.major << " " << qv::Utf8FromU16(c.field);
  }
  qv::platform::Config().version.major = 6;
}

DeviceDetails Remembered(const char16_t* ip) {
  return DeviceDetails{ip, u"qwprinter", u"QW 7655c", u"admin", u"floor 2", u"SN1", u"Duplex / Color", u"Ready"};
}

TEST_F(CheckTest, CommitMakesThePortAndSwitchesTheQueue) {
  const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>northwing</ReadCommunity>";
  ASSERT_TRUE(pd_->SetPrinterRegData("SNMPSetting", REG_SZ, setting.c_str(), (setting.size() + 1) * 2));
  CReachability reach(pd_.get());
  EXPECT_EQ(CommitRememberedPrinter(pd_.get(), reach, Remembered(u"10.0.0.6"), u"Discover Printing System"), 0);
  EXPECT_EQ(QueuePort(*this, Open(kQueue)), u"10.0.0.6");
  const auto boxes = qv::platform::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"#8419");
  EXPECT_EQ(boxes[0].caption, u"Discover Printing System");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING));
  HANDLE port = Open(u",XcvPort 10.0.0.6", 0);
  ASSERT_NE(port, nullptr);
  WCHAR community[40] = {};
  DWORD needed = 0, status = 0;
  XcvDataW(port, u"SNMPCommunity", nullptr, 0, reinterpret_cast<PBYTE>(community), sizeof community, &needed, &status);
  EXPECT_EQ(std::u16string(community), u"northwing") << "the selector's read community, not a built-in one";

  CRecentPrinterList recent;
  ASSERT_TRUE(recent.Load(pd_.get()));
  ASSERT_EQ(recent.Count(), 1);
  EXPECT_EQ(recent.Entries().front().ipAddress, u"10.0.0.6");
  EXPECT_EQ(recent.Entries().front().status, u"") << "the status is never stored";
}

TEST_F(CheckTest, CommitToThePortInUse) {
  CRecentPrinterList before;
  before.Append(Remembered(u"10.0.0.9"));
  before.Append(Remembered(u"10.0.0.10"));
  before.Entries().back().hostName = u"other";
  ASSERT_TRUE(before.Save(pd_.get()));
  CReachability reach(pd_.get());
  CommitRememberedPrinter(pd_.get(), reach, Remembered(u"127.0.0.5"), u"t");
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty()) << "no message and no SetPrinterW for the port in use";
  EXPECT_EQ(QueuePort(*this, Open(kQueue)), u"127.0.0.5");
  CRecentPrinterList after;
  after.Load(pd_.get());
  ASSERT_EQ(after.Count(), 2) << "the same printer moved to the head";
  EXPECT_EQ(after.Entries().front().ipAddress, u"127.0.0.5");
  EXPECT_EQ(after.Entries().back().hostName, u"other");
}

TEST_F(CheckTest, CommitBeforeVista) {
  qv::platform::Config().version.major = 5;
  CReachability reach(pd_.get());
  CommitRememberedPrinter(pd_.get(), reach, Remembered(u"10.0.0.5"), u"t");
  qv::platform::Config().version.major = 6;
  EXPECT_EQ(QueuePort(*this, Open(kQueue)), u"IP_10.0.0.5");
}

TEST_F(CheckTest, CommitWithAPortThatCannotBeMade) {
  qv::platform::SetServerAdministerDenied(true);
  CReachability reach(pd_.get());
  CommitRememberedPrinter(pd_.get(), reach, Remembered(u"10.0.0.7"), u"t");
  qv::platform::SetServerAdministerDenied(false);
  EXPECT_EQ(QueuePort(*this, Open(kQueue)), u"127.0.0.5") << "the queue keeps a port that prints";
  EXPECT_TRUE(qv::platform::ShownMessageBoxes().empty());
  CRecentPrinterList recent;
  recent.Load(pd_.get());
  EXPECT_EQ(recent.Count(), 1) << "the recent list is updated in every case";
}

}  // namespace
}  // namespace checktest

namespace checktest {
namespace {

// The selector's writes into a printer's data (the apply dialog's into the printer it made).
TEST_F(CheckTest, PrinterValuesGoIntoTheMachineKeyWhenTheSpoolerDeniesThem) {
  std::u16string queue = kQueue;
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(queue.data(), &h, nullptr));
  DialogUtil util(pd_.get(), 0);
  const std::string name = qv::Utf8FromU16(queue);
  struct Case {
    bool spoolerDenied, machineKeyDenied;
    bool written;
  } cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
  DWORD value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.spoolerDenied) + std::to_string(c.machineKeyDenied));
    ++value;
    if (c.spoolerDenied) {
      ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(queue, true, c.machineKeyDenied));
    }
    EXPECT_EQ(util.SetPrinterRegData(h, name.c_str(), "UniversalVovarizDevice", REG_DWORD, &value, sizeof value),
              c.written);
    ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(queue, false));
    EXPECT_EQ(Dword("UniversalVovarizDevice"), c.written ? value : value - 1);
  }
  EXPECT_TRUE(util.SetPrinterRegData(nullptr, name.c_str(), "UniversalVovarizDevice", REG_DWORD, &value, sizeof value))
      << "without a handle nothing is written, and that is no failure";
  EXPECT_EQ(Dword("UniversalVovarizDevice"), 2u);
  ClosePrinter(h);
}

TEST_F(CheckTest, TheRecentListGoesIntoTheMachineKeyWhenTheSpoolerDeniesIt) {
  struct Case {
    bool machineKeyDenied;
    bool saved;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machineKeyDenied);
    CRecentPrinterList list;
    DeviceDetails d;
    d.ipAddress = u"127.0.0.3";
    d.hostName = c.machineKeyDenied ? u"denied" : u"printer3";
    list.AddMostRecent(d);
    ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kQueue, true, c.machineKeyDenied));
    EXPECT_EQ(list.Save(pd_.get()), c.saved);
    ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kQueue, false));
    CRecentPrinterList stored;
    stored.Load(pd_.get());
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Entries().front().hostName, u"printer3");
  }
}

}  // namespace
}  // namespace checktest
