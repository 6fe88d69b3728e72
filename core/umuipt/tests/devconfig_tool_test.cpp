// devconfig over a printer whose device answers through the tool stand-in and the SNMP agent,
// as a separate process reading the same store.
#include <gtest/gtest.h>

#include <cstdio>

#include "autoconfig_fixture.h"
#include "testing/snmp_agent.h"

namespace uitest {
namespace {

// Each test prepares the store or the SNMP agent in this process, runs a command line program as a
// child, and then checks its exit status, its printed text or what it saved. Only the store, the
// driver directory and the environment connect the two, so all of them must be ready before the
// child starts.
class DevconfigToolTest : public AutoConfigFixture {
 protected:
  void SetUp() override {
    // The tool and the test share the login user's hive.
    AutoConfigFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before going on.
    if (HasFatalFailure()) return;
    // Done after the base SetUp so that nothing there can set the name again. The configuration
    // covers this process, and the environment variable covers the children, which inherit it.
    qv::platform::Config().userName.clear();
    ::unsetenv("QV_VACT_USER");
  }
  void TearDown() override {
    ::unsetenv("QV_SNMP_PORT");
    AutoConfigFixture::TearDown();
  }
  // The tool's exit status and what it printed.
  static std::pair<int, std::string> Devconfig(const std::string& args) { return Run(QV_DEVCONFIG, args); }
  // The command goes through the shell, so args is shell text: a printer name with spaces needs
  // its own quotes, as in 'QV Net Demo'. Error output is merged into the returned text, which lets
  // a failed check show both.
  static std::pair<int, std::string> Run(const std::string& program, const std::string& args) {
    const std::string command = program + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return {-1, {}};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    const int status = ::pclose(p);
    // A child ended by a signal has no exit status and gives -1, as does a failed popen. Neither
    // can be confused with a real status, which lies between 0 and 255.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  }
};

TEST_F(DevconfigToolTest, AutoconfigSavesTheOptionsAndMemoryTheToolReports) {
  AUTOCONFIG_RESULT r{};
  r.memoryMB = 96;
  r.ramDiskMode = 3;
  WriteCase("QV Colour", r, {"MP Tray", "Cassette 1", "Cassette 2"}, {});
  {
    CPrinterData& pd = Data();
    // Option and memory start out wrong on purpose, so a run that saved nothing cannot pass. The
    // expected 0x17 has bits 0, 1, 2 and 4 set and bit 3 clear, which matches option 3 being
    // printed as available and not as installed.
    pd.GetPrinterSetup()->installedOptionMask = 1u << 3;  // a bulk stacker the device lacks
    pd.GetPrinterSetup()->installedMemory = 16;
    ASSERT_TRUE(pd.SavePrinterSetup());
    // The object is dropped before the tool runs, so the values checked afterwards are read from
    // the store and not from this copy.
    pd_.reset();
  }
  const auto [status, out] = Devconfig("'QV Net Demo' autoconfig");
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("option 0: kind 1 text 1032 path 1: 2 installed"), std::string::npos) << out;
  EXPECT_NE(out.find("option 3: kind 2 text 1102 path 2: 1 available"), std::string::npos) << out;
  EXPECT_NE(out.find("option 4: kind 4 text 1104 path 3: 2 installed"), std::string::npos) << out;
  EXPECT_NE(out.find("memory: 128 MB"), std::string::npos) << out;
  CPrinterData& again = Data();
  EXPECT_EQ(again.GetPrinterSetup()->installedMemory, 128u);
  EXPECT_EQ(again.GetPrinterSetup()->installedOptionMask, 0x17u);
}

// What autoconfig saved is what the settings API reads back, in another process.
TEST_F(DevconfigToolTest, JwpdctlReadsTheOptionsAutoconfigSaved) {
  AUTOCONFIG_RESULT r{};
  r.memoryMB = 200;
  WriteCase("QV Colour", r, {"MP Tray", "Cassette 1", "Cassette 2"}, {});
  {
    CPrinterData& pd = Data();
    pd.GetPrinterSetup()->installedOptionMask = 1u << 3;
    pd.GetPrinterSetup()->installedMemory = 32;
    ASSERT_TRUE(pd.SavePrinterSetup());
    pd_.reset();
  }
  ASSERT_EQ(Devconfig("'QV Net Demo' autoconfig").first, 0);
  CPrinterData& saved = Data();
  // Both values are copied out because the reset two lines down destroys the object that saved
  // refers to.
  const DWORD mask = saved.GetPrinterSetup()->installedOptionMask;
  const DWORD memory = saved.GetPrinterSetup()->installedMemory;
  pd_.reset();
  // Without this check the comparisons below could pass on the preset mask alone. The table prints
  // masks in decimal, so a mask of 0x17 would be looked for as 23.
  ASSERT_NE(mask, 1u << 3) << "the run changed the options";
  ASSERT_EQ(memory, 128u) << "200 MB held at the largest size the model lists";
  std::filesystem::copy_file(QV_FSMAIN_LIBRARY, driverDir_ + "/QWFS31RT.so");
  struct {
    std::string args;
    std::string want;
    const char* why;
  } const cases[] = {
      {"get 3005 /1", "get 3005 JWPD_ID_DEVICE_ENABLE_LIST: 1 " + std::to_string(mask), "the saved option states"},
      {"get 3004 0 6 /1", "get 3004 JWPD_ID_DEVICE_INFO_TABLE: 1 " + std::to_string(mask),
       "the table comes with the same states"},
      {"get 3000 /1", "get 3000 JWPD_ID_MEMORY: 1 128", "the saved memory"},
      {"get 3003 0 /6", "get 3003 JWPD_ID_DEVICE_INFO: 1 0 1 1032 1 0", "the first option's entry"},
      {"get 3003 5 /6", "get 3003 JWPD_ID_DEVICE_INFO: 1 5 5 1105 2 0", "the duplexer's entry"},
  };
  for (const auto& c : cases) {
    const auto [status, out] = Run(QV_JWPDCTL, "'QV Net Demo' " + c.args);
    EXPECT_EQ(status, 0) << c.why << "\n" << out;
    // The wanted text may stand anywhere in the output, so other lines the program prints do not
    // matter.
    EXPECT_NE(out.find(c.want), std::string::npos) << c.why << "\n" << out;
  }
}

TEST_F(DevconfigToolTest, ProbePrintsTheDeviceAndItsDetections) {
  // Port 0 lets the system pick a free port. The number reaches the child through the environment,
  // so it has to be set before the probe is run.
  qv::testing::SnmpAgent agent("127.0.0.1", 0);
  ::setenv("QV_SNMP_PORT", std::to_string(agent.port()).c_str(), 1);
  std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qwDiscover2.so", driverDir_ + "/qwDiscover2.so");
  agent.Set(".1.3.6.1.2.1.25.3.5.1.1.1", qwdiscover::Value::Int(3));
  agent.Set(".1.3.6.1.4.1.2781.43.5.1.1.1.1", qwdiscover::Value::Text("QV Colour"));
  agent.Set(".1.3.6.1.2.1.43.11.1.1.5.1.3", qwdiscover::Value::Int(21));
  // The values 3 and 4 on this pair of objects are what the probe reports as a duplexer. No disk
  // objects are set, so both disk lines must end in 0.
  agent.Set(".1.3.6.1.2.1.43.13.4.1.9.1.2", qwdiscover::Value::Int(3));
  agent.Set(".1.3.6.1.2.1.43.13.4.1.9.1.3", qwdiscover::Value::Int(4));
  // From Vista on the port's name is the address asked.
  qv::platform::TcpIpPortSettings plain;
  plain.hostAddress = u"127.0.0.1";
  // The port must exist before a printer can be put on it.
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"127.0.0.1", plain));
  ASSERT_TRUE(AddPrinterOn(u"QV Plain", u"127.0.0.1"));
  const auto [status, out] = Devconfig("'QV Plain' probe");
  ASSERT_EQ(status, 0) << out;
  for (const char* want : {"port: 127.0.0.1 (not local, network)", "SNMP model: QV Colour", "colour: yes",
                           "device answered: yes", "duplexer detected: 1", "UniversalDriverInstalled: 0",
                           "hard disk detected: 0", "RAM disk detected: 0"}) {
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  }
  // The two failures have different exit statuses: 2 for a command the tool does not know, 1 for a
  // printer it cannot find.
  EXPECT_EQ(Devconfig("'QV Plain' bogus").first, 2);
  EXPECT_EQ(Devconfig("'No Such Printer' probe").first, 1);
}

}  // namespace
}  // namespace uitest
