// The selector's SNMP questions against the test agent on loopback, through the discovery
// stand-in installed in the driver directory as the driver loads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "SelectorSnmpQuery.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/ui_driver.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "root_fixture.h"
#include "testing/fake_printer_data.h"
#include "testing/snmp_agent.h"

namespace {

using qwdiscover::Value;

// English texts of the ids the queries use, and the maker prefix of one listed model.
class SelectorPrinterData : public qv::testing::FakePrinterData {
 public:
  // Copies at most cch - 1 characters and then a terminator, so a text longer than the buffer is
  // cut. The result counts the copied characters without the terminator; an id outside the map
  // gives an empty text and 0.
  int GetString(WORD id, WCHAR* buffer, DWORD cch, BYTE*, bool, DWORD) override {
    static const std::map<WORD, std::u16string> texts = {
        {8413, u"<Not available>"}, {8450, u"Ready"},         {8451, u"Printing"},      {8452, u"Waiting"},
        {8434, u"Offline"},         {8481, u"Simplex"},       {8482, u"Duplex"},        {6410, u"Color"},
        {8483, u"Mono"},            {8420, u"IP address"},    {8415, u"Host name"},     {8421, u"Printer model"},
        {8422, u"Contact"},         {8423, u"Location"},      {8424, u"Serial number"}, {8443, u"Type"},
        {8432, u"Status"}};
    const auto it = texts.find(id);
    const std::u16string text = it != texts.end() ? it->second : u"";
    const size_t n = std::min<size_t>(text.size(), cch - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
  }
  // The prefix ends in a blank because it is put straight in front of the model name. Other models
  // get an empty string, not a null pointer.
  const char* FindUniversalModel(const char* model) override {
    return std::string(model) == "QW 7655c" ? "Zezuzir Adur " : "";
  }
};

// Names under .1.3.6.1.2.1 belong to the standard tree, those under .1.3.6.1.4.1 to a maker's
// private one. Host name and serial number have one of each, so a test can blank the first choice
// and watch the query fall back to the other.
constexpr char kStatus[] = ".1.3.6.1.2.1.25.3.5.1.1.1";
constexpr char kMakerHost[] = ".1.3.6.1.4.1.2781.40.10.1.1.5.1";
constexpr char kSysName[] = ".1.3.6.1.2.1.1.5.0";
constexpr char kContact[] = ".1.3.6.1.2.1.1.4.0";
constexpr char kLocation[] = ".1.3.6.1.2.1.1.6.0";
constexpr char kSerial[] = ".1.3.6.1.2.1.43.5.1.1.17.1";
constexpr char kMakerSerial[] = ".1.3.6.1.4.1.2781.43.5.1.1.28.1";
// The two media paths differ in the last index alone. A device counts as duplex when either of
// them gives a usable answer.
constexpr char kPath2[] = ".1.3.6.1.2.1.43.13.4.1.9.1.2";
constexpr char kPath3[] = ".1.3.6.1.2.1.43.13.4.1.9.1.3";
constexpr char kMarker3[] = ".1.3.6.1.2.1.43.11.1.1.5.1.3";
constexpr char kModel[] = ".1.3.6.1.4.1.2781.43.5.1.1.1.1";
constexpr char kDescription[] = ".1.3.6.1.2.1.25.3.2.1.3.1";

class SnmpQueryTest : public qv::umcore_test::DriverRootTest {
 protected:
  // The base class comes first because driverDir_ is its work. A fatal failure in there ends just
  // the base SetUp, so it has to be checked before going on. The agent takes whatever port is
  // free, and the environment variable tells the queries which one that was.
  void SetUp() override {
    DriverRootTest::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qwDiscover2.so", driverDir_ + "/qwDiscover2.so");
    agent_ = std::make_unique<qv::testing::SnmpAgent>("127.0.0.1", 0, "northwing");
    ::setenv("QV_SNMP_PORT", std::to_string(agent_->port()).c_str(), 1);
    // The two communities differ on purpose: the agent records what it is sent, so a request made
    // with the write community would show up in FullDetails.
    const std::u16string setting = u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>northwing</ReadCommunity>"
                                   u"<WriteCommunity>secret</WriteCommunity>";
    // The size is in bytes: two for each UTF-16 unit, with one more unit for the terminator.
    pd_.SetPrinterRegData("SNMPSetting", 1, setting.c_str(), static_cast<DWORD>((setting.size() + 1) * 2));
  }
  void TearDown() override {
    agent_.reset();
    ::unsetenv("QV_SNMP_PORT");
    DriverRootTest::TearDown();
  }
  // A fresh agent on the same port (the old one lets the port go first).
  void NewAgent() {
    // The number must be read before the old agent goes. QV_SNMP_PORT is not set again here, so a
    // successor on another port would never be asked.
    const int port = agent_->port();
    agent_.reset();
    agent_ = std::make_unique<qv::testing::SnmpAgent>("127.0.0.1", port, "northwing");
  }
  // A device that answers every detail.
  void FullDevice() {
    // sysName, the maker's serial number and media path 3 stay unset. With this device "Duplex"
    // can therefore come from path 2 alone, and a test of a fallback has to set its second source
    // itself.
    agent_->Set(kStatus, Value::Int(3));
    agent_->Set(kMakerHost, Value::Text("qwprinter"));
    agent_->Set(kContact, Value::Text("admin"));
    agent_->Set(kLocation, Value::Text("floor 2"));
    agent_->Set(kSerial, Value::Text("QV123abc"));
    agent_->Set(kPath2, Value::Int(1));
  }
  // The details start out empty, so a field that the query leaves alone compares equal to u"". The
  // defaults are a search without colour for the model "QW", which is why types read "Mono" unless
  // a test passes true.
  DeviceDetails Details(SnmpQueryUse use = SnmpQueryUse::kSearch, bool colour = false, std::u16string model = u"QW") {
    SelectorSnmpQuery q(&pd_, use);
    DeviceDetails d;
    q.QueryDetails("127.0.0.1", model, colour, d);
    return d;
  }

  SelectorPrinterData pd_;
  std::unique_ptr<qv::testing::SnmpAgent> agent_;
};

TEST_F(SnmpQueryTest, Status) {
  struct Case {
    // No value means that the object is never set on the agent, which is a different case from an
    // object holding an empty text.
    std::optional<Value> answer;
    const char16_t* search;
    bool online;
    const char16_t* recent;
    const char* why;
  };
  // The search and the recent list differ in the last three rows. For the value 7 the search says
  // "Offline" and online is false, while the recent list says "<Not available>" and still counts
  // the device as online.
  const Case cases[] = {
      {Value::Int(3), u"Ready", true, u"Ready", "3"},
      {Value::Text("\x04"), u"Printing", true, u"Printing", "first byte 4, no number"},
      {Value::Text("5"), u"Waiting", true, u"Waiting", "a number as text"},
      {Value::Int(1), u"<Not available>", true, u"<Not available>", "1"},
      {Value::Int(2), u"<Not available>", true, u"<Not available>", "2"},
      {Value::Int(7), u"Offline", false, u"<Not available>", "another value"},
      {Value::Text(""), u"Offline", false, u"<Not available>", "an empty answer"},
      {std::nullopt, u"Offline", false, u"<Not available>", "no such object"},
  };
  for (const Case& c : cases) {
    // Without a new agent the last row, which sets nothing, would still find the empty text of the
    // row before it.
    NewAgent();
    if (c.answer) agent_->Set(kStatus, *c.answer);
    const auto s = SelectorSnmpQuery(&pd_).QueryStatus("127.0.0.1");
    EXPECT_EQ(s.text, c.search) << c.why;
    EXPECT_EQ(s.online, c.online) << c.why;
    const auto r = SelectorSnmpQuery(&pd_, SnmpQueryUse::kRecent).QueryStatus("127.0.0.1");
    EXPECT_EQ(r.text, c.recent) << c.why;
    EXPECT_TRUE(r.online) << c.why;
  }
}

// The maker's host name is set although it must not be read: if the query went on after the empty
// status, the host name would turn up both in its own field and in the empty model.
TEST_F(SnmpQueryTest, OfflineDeviceIsAskedNothingMore) {
  agent_->Set(kStatus, Value::Text(""));
  agent_->Set(kMakerHost, Value::Text("qwprinter"));
  const DeviceDetails d = Details(SnmpQueryUse::kSearch, false, u"");
  EXPECT_EQ(agent_->answered(), 1);
  EXPECT_EQ(d.ipAddress, u"127.0.0.1");
  EXPECT_EQ(d.status, u"Offline");
  EXPECT_EQ(d.hostName, u"");
  EXPECT_EQ(d.type, u"");
  EXPECT_EQ(d.model, u"") << "no host name to stand in for the model";
}

TEST_F(SnmpQueryTest, FullDetails) {
  FullDevice();
  const DeviceDetails d = Details(SnmpQueryUse::kSearch, true);
  // The initialiser goes by position: address, host name, model, contact, location, serial number,
  // type, status. Model and colour are the caller's arguments; the device supplies "Duplex" and
  // the other texts.
  EXPECT_EQ(d, (DeviceDetails{u"127.0.0.1", u"qwprinter", u"QW", u"admin", u"floor 2", u"QV123abc", u"Duplex / Color",
                              u"Ready"}));
  for (const std::string& c : agent_->communities()) EXPECT_EQ(c, "northwing") << "only the read community";
}

TEST_F(SnmpQueryTest, DetailFallbacksAndFilters) {
  struct Case {
    std::vector<std::pair<const char*, Value>> set;
    std::vector<const char*> drop;
    std::u16string DeviceDetails::*field;
    std::u16string expected;
    const char* why;
  };
  // Each row changes a few answers of the full device and looks at one field. In the third serial
  // number the literal is split after \xC4 because a hex escape takes every hex digit that
  // follows, so "\xC41" would be one character out of range.
  const Case cases[] = {
      {{{kMakerHost, Value::Text("")}, {kSysName, Value::Text("sysname01")}}, {}, &DeviceDetails::hostName,
       u"sysname01", "the maker's host name empty: sysName"},
      {{{kSerial, Value::Text("QV-123")}}, {}, &DeviceDetails::serial, u"", "a hyphen"},
      {{{kSerial, Value::Text("QV 123")}}, {}, &DeviceDetails::serial, u"", "a blank"},
      {{{kSerial, Value::Text("QV\xC4" "1")}}, {}, &DeviceDetails::serial, u"", "a byte above 127"},
      {{{kSerial, Value::Text("")}, {kMakerSerial, Value::Text("M42")}}, {}, &DeviceDetails::serial, u"M42",
       "the maker's serial number"},
      {{{kPath2, Value::Text("")}, {kPath3, Value::Int(1)}}, {}, &DeviceDetails::type, u"Duplex / Mono",
       "media path 3"},
      {{{kPath2, Value::Text("")}}, {}, &DeviceDetails::type, u"Simplex / Mono", "neither path"},
  };
  for (const Case& c : cases) {
    NewAgent();
    FullDevice();
    // These come after FullDevice so that they replace its answers. An empty text in place of path
    // 2 is what sends the query on to path 3.
    for (const auto& [oid, value] : c.set) agent_->Set(oid, value);
    EXPECT_EQ(Details().*c.field, c.expected) << c.why;
  }
}

TEST_F(SnmpQueryTest, RecentListDetails) {
  FullDevice();
  // A search would turn 7 into "Offline"; the empty status below shows that the recent list did
  // not ask at all.
  agent_->Set(kStatus, Value::Int(7));
  agent_->Set(kSerial, Value::Text("QV-123"));
  const DeviceDetails d = Details(SnmpQueryUse::kRecent, false, u"");
  EXPECT_EQ(d.status, u"") << "no status request";
  EXPECT_EQ(d.serial, u"QV-123") << "not filtered";
  EXPECT_EQ(d.hostName, u"qwprinter");
  EXPECT_EQ(d.model, u"qwprinter") << "an empty model is the host name";
}

TEST_F(SnmpQueryTest, ColourAndProposedName) {
  struct Colour {
    std::optional<Value> answer;
    bool colour;
  };
  // Of the values tried, 3 and 21 mean colour and 4 does not. A device without the object counts
  // as mono.
  const Colour colours[] = {{Value::Int(3), true}, {Value::Int(21), true}, {Value::Int(4), false}, {std::nullopt, false}};
  for (const Colour& c : colours) {
    NewAgent();
    if (c.answer) agent_->Set(kMarker3, *c.answer);
    EXPECT_EQ(SelectorSnmpQuery(&pd_).QueryColour("127.0.0.1"), c.colour);
  }
  struct Name {
    const char* model;
    bool oemid;
    const char16_t* name;
  };
  // The first row is put together from the prefix "Zezuzir Adur ", the model "QW 7655c" and " QV".
  // With oemid both additions fall away, and "QW 1" has no prefix in the printer data, so it stays
  // bare too.
  const Name names[] = {{"QW 7655c", false, u"Zezuzir Adur QW 7655c QV"},
                        {"QW 7655c", true, u"QW 7655c"},
                        {"QW 1", false, u"QW 1"},
                        {nullptr, false, u"Generic printer"}};
  for (const Name& n : names) {
    NewAgent();
    // The description is present in every row, so the first three also show that the maker's model
    // object wins over it.
    agent_->Set(kDescription, Value::Text("Generic printer"));
    if (n.model != nullptr) agent_->Set(kModel, Value::Text(n.model));
    EXPECT_EQ(SelectorSnmpQuery(&pd_).QueryPrinterName("127.0.0.1", n.oemid), n.name);
  }
}

TEST_F(SnmpQueryTest, NoLibraryIsNoAnswer) {
  FullDevice();
  // The file has to go before Details builds its query. Address and model survive because the
  // caller passed them in; the status becomes "Offline" and the remaining fields stay empty.
  std::filesystem::remove(driverDir_ + "/qwDiscover2.so");
  const DeviceDetails d = Details(SnmpQueryUse::kSearch, false, u"QW");
  EXPECT_EQ(d, (DeviceDetails{u"127.0.0.1", u"", u"QW", u"", u"", u"", u"", u"Offline"}));
  EXPECT_EQ(agent_->answered(), 0);
}

TEST(DeviceInfoPanelTest, LinesInBothDirections) {
  SelectorPrinterData pd;
  HWND page = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  for (int id : DeviceInfoPanel::kLines) {
    // For a child window the menu argument carries the control id, which GetDlgItem uses later.
    // The text "old" makes sure that Show has something to replace.
    CreateWindowExW(0, u"Static", u"old", WS_CHILD, 0, 0, 100, 10, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    nullptr, nullptr);
  }
  const DeviceDetails d{u"10.0.0.5", u"qwprinter", u"QW", u"admin", u"floor 2", u"SN1", u"Duplex / Color", u"Ready"};
  auto text = [&](int id) { return qv::platform::ui::TextOf(GetDlgItem(page, id)); };
  DeviceInfoPanel panel(&pd);
  panel.Show(page, d, false);
  EXPECT_EQ(text(1020), u"IP address: 10.0.0.5");
  EXPECT_EQ(text(1022), u"Host name: qwprinter");
  EXPECT_EQ(text(1029), u"Type: Duplex / Color");
  EXPECT_EQ(text(1030), u"Status: Ready");
  // A control that was never given a font answers 0 here, so another value means that Show set
  // one.
  EXPECT_NE(SendMessageW(GetDlgItem(page, 1024), WM_GETFONT, 0, 0), 0);
  // With the last argument true the line is turned round for right-to-left reading: value first,
  // then the colon and the label.
  panel.Show(page, d, true);
  EXPECT_EQ(text(1022), u"qwprinter :Host name");
  panel.Clear(page);
  for (int id : DeviceInfoPanel::kLines) EXPECT_EQ(text(id), u"");
  // The 7 limits Show to the first seven lines, and the status is the eighth. Clear has emptied
  // the page just before, so an untouched line reads as empty instead of keeping "Ready".
  panel.Show(page, d, false, 7);
  EXPECT_EQ(text(1029), u"Type: Duplex / Color");
  EXPECT_EQ(text(1030), u"") << "the favourites leave the status line alone";
  DestroyWindow(page);
}

}  // namespace
