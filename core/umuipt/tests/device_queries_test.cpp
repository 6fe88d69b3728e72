// The device queries of the auto-configuration and the printer data's SNMP option probes,
// against the SNMP test agent through the discovery stand-in.
#include <gtest/gtest.h>

#include <fstream>

#include "autoconfig_fixture.h"
#include "testing/snmp_agent.h"

namespace uitest {
namespace {

using qwdiscover::Value;

// Objects the tests give the agent. One that a case leaves out stands for something the device
// does not have.
constexpr char kColourOid[] = ".1.3.6.1.2.1.43.11.1.1.5.1.3";
constexpr char kStatusOid[] = ".1.3.6.1.2.1.25.3.5.1.1.1";
constexpr char kModelOid[] = ".1.3.6.1.4.1.2781.43.5.1.1.1.1";

// The fixture puts the discovery library into the driver directory, and Agent() starts a device
// for it to ask. A test sets the agent's objects first and then queries through CVSACT or
// CPrinterData. A test that wants no library deletes the copy itself.
class DeviceQueryTest : public AutoConfigFixture {
 protected:
  void SetUp() override {
    AutoConfigFixture::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qwDiscover2.so", driverDir_ + "/qwDiscover2.so");
  }
  void TearDown() override {
    ::unsetenv("QV_SNMP_PORT");
    AutoConfigFixture::TearDown();
  }
  // The caller owns the agent and must keep it alive while queries run. Each new agent takes a
  // free port and overwrites the variable, so within a loop the latest one is asked.
  std::unique_ptr<qv::testing::SnmpAgent> Agent(const std::string& community = "public") {
    auto agent = std::make_unique<qv::testing::SnmpAgent>("127.0.0.1", 0, community);
    ::setenv("QV_SNMP_PORT", std::to_string(agent->port()).c_str(), 1);
    return agent;
  }
  // Changes the configuration of the whole process, so the version stays in force for later cases
  // until it is set again.
  static void Version(DWORD major, DWORD minor) {
    qv::platform::Config().version.major = major;
    qv::platform::Config().version.minor = minor;
  }
  void SnmpSetting(const std::u16string& text) {
    // The byte count includes the terminating null at two bytes per character. An empty text is
    // therefore stored as 2 bytes and replaces the setting of the case before.
    SetValue(u"SNMPSetting", REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2), kNetPrinter);
  }
  // Hides the base fixture's function of the same name and adds the printer to write to. A failed
  // ASSERT leaves only this helper, and the calling test carries on.
  void SetValue(const std::u16string& value, DWORD type, const void* data, DWORD cb, const std::u16string& printer) {
    HANDLE h = Open(printer);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(SetPrinterDataW(h, Keep(value), type, static_cast<LPBYTE>(const_cast<void*>(data)), cb),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
};

// Supply types 21 and 3 count as colour and 4 does not. The model is independent of that: a device
// without the model object still reports its colour, and the name stays an empty string.
TEST_F(DeviceQueryTest, ColourAndModelAnswersOfTheDevice) {
  struct Case {
    const char* what;
    int colour;
    bool answers;
    const char* model;
    bool isColour;
    bool named;
  } cases[] = {
      {"toner cartridge", 21, true, "QV Colour", true, true},
      {"toner", 3, true, "QV Colour", true, true},
      {"other supply", 4, true, "QV Colour", false, true},
      {"no model object", 21, true, nullptr, true, false},
      // Without the discovery library nobody is asked: the device counts as silent.
      {"no discovery library", 21, false, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto agent = Agent();
    agent->Set(kColourOid, Value::Int(c.colour));
    if (c.answers) agent->Set(kStatusOid, Value::Int(3));
    if (c.model != nullptr) agent->Set(kModelOid, Value::Text(c.model));
    // The library is not put back, so the case without it has to remain the last row.
    if (!c.answers) std::filesystem::remove(driverDir_ + "/qwDiscover2.so");
    // Before Vista the port's address is taken out of its name.
    Version(5, 1);
    CPrinterData& pd = Data();
    // The query object works on pd through a pointer, so pd is declared first and outlives it.
    CVSACT act(&pd);
    act.Init();
    EXPECT_EQ(act.GetColorModeBySnmp(), c.isColour);
    EXPECT_EQ(act.GetModelNameBySnmp(), c.named);
    EXPECT_EQ(act.DeviceAnswered(), c.answers);
    EXPECT_STREQ(act.ModelName(), c.model != nullptr ? c.model : "");
  }
}

TEST_F(DeviceQueryTest, TheAddressComesOutOfAPortNameOnlyBeforeVista) {
  qv::platform::TcpIpPortSettings plain;
  plain.hostAddress = u"127.0.0.1";
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"127.0.0.1", plain));
  ASSERT_TRUE(AddPrinterOn(u"QV Plain", u"127.0.0.1"));
  struct Case {
    DWORD major, minor;
    const char16_t* printer;
    bool answered;
  } cases[] = {
      {5, 1, kNetPrinter, true},     // IP_127.0.0.1 asked at 127.0.0.1
      {6, 1, u"QV Plain", true},
      {5, 0, u"QV Plain", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " " + qv::Utf8FromU16(c.printer));
    auto agent = Agent();
    // Only the colour object is set. A true answer therefore means that the request reached the
    // agent, which is how the test knows the address was right.
    agent->Set(kColourOid, Value::Int(21));
    Version(c.major, c.minor);
    CPrinterData& pd = Data(c.printer);
    CVSACT act(&pd);
    EXPECT_EQ(act.GetColorModeBySnmp(), c.answered);
  }
}

// The stored communities count only together with version v1v2c. A v3 setting or one without a
// version falls back to "public" even though it contains abc. Each community falls back by itself,
// so abc for reading can go with public for writing.
TEST_F(DeviceQueryTest, CommunitiesComeFromTheSettingsOfVersionOneOnly) {
  struct Case {
    const char* what;
    std::u16string setting;
    const char* read;
    const char* write;
  } cases[] = {
      {"none", u"", "public", "public"},
      {"v1v2c with both", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>abc</ReadCommunity>"
                          u"<WriteCommunity>xyz</WriteCommunity>", "abc", "xyz"},
      {"v1v2c read only", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>abc</ReadCommunity>", "abc", "public"},
      {"v1v2c empty read", u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity></ReadCommunity>", "public", "public"},
      {"SNMPv3", u"<SNMPVersion>v3</SNMPVersion><ReadCommunity>abc</ReadCommunity><UserName>u</UserName>", "public",
       "public"},
      {"no version", u"<ReadCommunity>abc</ReadCommunity>", "public", "public"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row writes the setting, the empty one too, because the store keeps the previous row's
    // text.
    SnmpSetting(c.setting);
    CPrinterData& pd = Data();
    CVSACT act(&pd);
    act.LoadSnmpSettings();
    EXPECT_STREQ(act.ReadCommunity(), c.read);
    EXPECT_STREQ(act.WriteCommunity(), c.write);
  }
}

// The duplexer needs 3 and 4 in that order on its two objects. For disks the second value
// separates the kinds, 4 in the hard disk rows and 3 in the RAM disk rows. A third value of 1
// rules out the RAM disk, as 7/3/1 shows, but not the hard disk, as 7/4/1 shows.
TEST_F(DeviceQueryTest, OptionProbesStoreWhatTheDeviceReports) {
  const char* duplex2 = ".1.3.6.1.2.1.43.13.4.1.9.1.2";
  const char* duplex3 = ".1.3.6.1.2.1.43.13.4.1.9.1.3";
  const char* disk[3] = {".1.3.6.1.4.1.2781.43.20.1.1.2.1.2", ".1.3.6.1.4.1.2781.43.20.1.1.3.1.2",
                         ".1.3.6.1.4.1.2781.43.20.1.1.4.1.2"};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> values;
    bool duplexer, hardDisk, ramDisk;
  } cases[] = {
      {"long and short edge paths", {{duplex2, 3}, {duplex3, 4}}, true, false, false},
      {"paths the other way round", {{duplex2, 4}, {duplex3, 3}}, false, false, false},
      {"hard disk 7/4/1", {{disk[0], 7}, {disk[1], 4}, {disk[2], 1}}, false, true, false},
      {"hard disk 5/4/0", {{disk[0], 5}, {disk[1], 4}, {disk[2], 0}}, false, true, false},
      {"RAM disk 7/3/0", {{disk[0], 7}, {disk[1], 3}, {disk[2], 0}}, false, false, true},
      {"RAM disk but third 1", {{disk[0], 7}, {disk[1], 3}, {disk[2], 1}}, false, false, false},
      {"silent", {}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read with the settings' community; the write community stays "public".
    SnmpSetting(u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>abc</ReadCommunity>");
    auto agent = Agent("abc");
    for (const auto& [oid, v] : c.values) agent->Set(oid, Value::Int(v));
    CPrinterData& pd = Data();
    pd.SetUniversalDuplexerDetected(1);  // a probe starts from 0
    // A writable array and not a literal, because the probes may rewrite the address in place.
    char address[32] = "127.0.0.1";
    // True says only that the probe ran; it comes back for the silent device too. What was found
    // has to be read from the getters below.
    EXPECT_TRUE(pd.DetectDuplexer(address));
    EXPECT_TRUE(pd.DetectHardDisk(address));
    EXPECT_TRUE(pd.DetectRAMDisk(address));
    EXPECT_EQ(pd.GetUniversalDuplexerDetected(), c.duplexer);
    EXPECT_EQ(pd.GetUniversalHardDiskDetected(), c.hardDisk);
    EXPECT_EQ(pd.GetUniversalRAMDiskDetected(), c.ramDisk);
    if (!c.values.empty()) {
      // Goes through every request the agent recorded, so a single probe that used the default
      // community would show up.
      for (const std::string& community : agent->communities()) EXPECT_EQ(community, "abc");
    }
  }
}

TEST_F(DeviceQueryTest, ProbesRewriteAPortStyleAddressBeforeVistaOnly) {
  struct Case {
    DWORD major, minor;
    const char* given;
    const char* after;
  } cases[] = {
      {5, 1, "IP_10.0.0.7", "10.0.0.7"},
      {6, 0, "IP_10.0.0.7", "IP_10.0.0.7"},
      {5, 1, "IP_", "IP_"},
      {5, 1, "10.0.0.7", "10.0.0.7"},
  };
  // The rewrite comes before the library is loaded; without it nobody is asked.
  std::filesystem::remove(driverDir_ + "/qwDiscover2.so");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Version(c.major, c.minor);
    CPrinterData& pd = Data();
    // A new buffer for each case, because the probe may have changed the last one.
    char address[32];
    std::snprintf(address, sizeof address, "%s", c.given);
    // Without the library the probe still answers true and detects nothing.
    EXPECT_TRUE(pd.DetectHardDisk(address));
    EXPECT_STREQ(address, c.after);
    EXPECT_FALSE(pd.GetUniversalHardDiskDetected());
  }
}

// A matching line starts with S, holds the exact name as its second field, has a further field
// after it and ends in CR LF. S,ZQ-100 followed directly by the line end is not found, nor is the
// name in lower case. The match may be on any line, as the two-line list shows.
TEST_F(DeviceQueryTest, UniversalModelListNeedsAFieldAfterTheName) {
  struct Case {
    const char* what;
    std::string list;
    bool found;
  } cases[] = {
      {"name ends the line", "S,ZQ-100\r\n", false},
      {"a field after the name", "S,ZQ-100,Zezuzir Adur\r\n", true},
      {"not a supported line", "U,ZQ-100,Zezuzir Adur\r\n", false},
      {"LF only", "S,ZQ-100,Zezuzir Adur\n", false},
      {"second line", "S,ZQ-200,Zezuzir Adur\r\nS,ZQ-100,Zezuzir Adur\r\n", true},
      {"case differs", "S,zq-100,Zezuzir Adur\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The temporary stream is closed at the end of this statement, so the list is on disk before
    // it is read. Opening it again empties the previous case's list, and binary mode keeps the
    // line ends exactly as written.
    std::ofstream(driverDir_ + "/VUZAD31UD.DAT", std::ios::binary) << c.list;
    CPrinterData& pd = Data();
    CVSACT act(&pd);
    act.Init();
    EXPECT_EQ(act.FindUniversalModelData(u"ZQ-100"), c.found);
    // The search also records its result on the printer data, so the two have to agree in both
    // directions.
    EXPECT_EQ(pd.GetUniversalSupportedDevice(), c.found);
  }
  // With no list at all the search answers false, the same as for a name that is not listed.
  std::filesystem::remove(driverDir_ + "/VUZAD31UD.DAT");
  CPrinterData& pd = Data();
  CVSACT act(&pd);
  act.Init();
  EXPECT_FALSE(act.FindUniversalModelData(u"ZQ-100"));
}

// Both classes classify the port and must agree: FILE: is local, while the IP port and the WSD
// port are network ports. None of these printers counts as remote.
TEST_F(DeviceQueryTest, PortKindsOfThePrinter) {
  struct Case {
    const char16_t* printer;
    // Null means that the fixture has already created the printer, so the loop does not add it
    // again.
    const char16_t* port;
    bool local;
    bool network;
  } cases[] = {
      {u"QV File", u"FILE:", true, false},
      {kNetPrinter, nullptr, false, true},
      {u"QV Wsd", u"WSD-1", false, true},
  };
  // The WSD port has to exist before the loop puts a printer on it.
  ASSERT_TRUE(qv::platform::AddWsdPort(u"WSD-1", u"urn:uuid:1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(qv::Utf8FromU16(c.printer));
    if (c.port != nullptr) {
      ASSERT_TRUE(AddPrinterOn(c.printer, c.port));
    }
    CPrinterData& pd = Data(c.printer);
    CVSACT act(&pd);
    EXPECT_EQ(act.IsLocalPort(), c.local);
    EXPECT_EQ(act.IsNetworkPort(), c.network);
    EXPECT_EQ(pd.IsLocalPort(), c.local);
    EXPECT_EQ(pd.IsNotLocalPort(), !c.local);
    EXPECT_FALSE(pd.IsRemotePrinter());
  }
}

}  // namespace
}  // namespace uitest
