// Where the configuration tool's connection argument comes from for a printer shared by another
// server (that server's port monitor, asked through XcvData) and for a printer of a clustered
// spooler (the cluster resource's keys), and the refusals on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoconfig_fixture.h"

namespace uitest {
namespace {

// The printer's data as a client of another server or as a cluster's spooler sees it.
class ServedData : public CPrinterData {
 public:
  // Lets the base class fill the buffer, then points the server and port names at this object's
  // own strings, so the filled structure must not outlive the object or a change to them. A sizing
  // call with a null buffer passes through unchanged.
  bool GetPrinterInfo(DWORD level, BYTE* pBuffer, DWORD cb, DWORD* pcbNeeded) override {
    const bool ok = CPrinterData::GetPrinterInfo(level, pBuffer, cb, pcbNeeded);
    if (ok && level == 2 && pBuffer != nullptr) {
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(pBuffer);
      if (!server.empty()) info->pServerName = server.data();
      if (!port.empty()) info->pPortName = port.data();
    }
    return ok;
  }
  bool IsClusterServer() override { return cluster; }
  const WCHAR* GetSpoolerResourceId() override { return resource.c_str(); }

  std::u16string server;  // empty: a local printer
  std::u16string port;    // empty: the printer's own
  bool cluster = false;
  std::u16string resource = u"7d3c-spooler";
};

// The byte count includes the terminator, as REG_SZ data should. The ASSERT macros return without
// a value, so the helper has to be void.
void PutMachineValue(const std::string& key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &h, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(h);
}

class AutoConfigLaunchTest : public AutoConfigFixture {};

TEST_F(AutoConfigLaunchTest, ConnectionOfAServedOrClusteredPrinter) {
  // A port whose device has a host name only, on this machine's spooler (the "server").
  qv::platform::TcpIpPortSettings named;
  named.hostAddress = u"printer.example";
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"IP_named", named));
  // The id in this path has to match the default of ServedData::resource, or the clustered cases
  // would find no keys.
  const std::string cluster = "Cluster\\Resources\\7d3c-spooler\\Parameters\\";
  PutMachineValue(cluster + "Printers\\QV Net Demo", "Port", "IP_cluster");
  PutMachineValue(cluster + "Monitors\\Standard TCP/IP Port\\Ports\\IP_cluster", "IPAddress", "10.1.2.3");
  PutMachineValue(cluster + "Printers\\QV Hosted", "Port", "IP_hosted");
  // The address value exists but is empty, which has to count as no address so that HostName is
  // used.
  PutMachineValue(cluster + "Monitors\\Standard TCP/IP Port\\Ports\\IP_hosted", "IPAddress", "");
  PutMachineValue(cluster + "Monitors\\Standard TCP/IP Port\\Ports\\IP_hosted", "HostName", "cluster-printer.example");
  PutMachineValue(cluster + "Printers\\QV Hostile", "Port", "IP_hostile");
  PutMachineValue(cluster + "Monitors\\Standard TCP/IP Port\\Ports\\IP_hostile", "IPAddress", "1.2.3.4\" /X:run");
  // These printers exist on the local spooler so that Setup can open them. QV Unclustered gets no
  // key under the cluster resource, which makes its port lookup fail.
  for (const char16_t* printer : {u"QV Hosted", u"QV Hostile", u"QV Unclustered"}) {
    ASSERT_TRUE(AddPrinterOn(printer, u"IP_127.0.0.1"));
  }

  const std::string answerKey = "/O:HKEY_CURRENT_USER\\Software\\Zezuzir Adur\\BIDI Support\\";
  struct Case {
    const char* why;
    std::u16string printer;
    std::u16string server;
    std::u16string port;
    bool cluster;
    const char* connection;  // null: the run fails with the error
    const char* error;
  } const cases[] = {
      {"served: the server's port monitor gives the address", kNetPrinter, u"\\\\localhost", u"", false,
       "/C:IP=127.0.0.1:public", ""},
      {"served: no IP address, so its host address", kNetPrinter, u"\\\\localhost", u"IP_named", false,
       "/C:IP=printer.example:public", ""},
      {"served: a port the server does not have", kNetPrinter, u"\\\\localhost", u"IP_elsewhere", false, nullptr,
       "the server's port monitor cannot be opened"},
      {"served: a server that cannot be reached", kNetPrinter, u"\\\\far-away", u"", false, nullptr,
       "the server's port monitor cannot be opened"},
      {"clustered: the resource's printer and port keys", kNetPrinter, u"", u"", true, "/C:IP=10.1.2.3:public", ""},
      {"clustered: no address, so the host name", u"QV Hosted", u"", u"", true,
       "/C:IP=cluster-printer.example:public", ""},
      {"clustered: an address that is no host name does not reach the command line", u"QV Hostile", u"", u"", true,
       nullptr, "the port's address is no host name: 1.2.3.4\" /X:run"},
      {"clustered: a printer the resource does not list", u"QV Unclustered", u"", u"", true, nullptr,
       "the printer's port cannot be read"},
  };
  for (const Case& c : cases) {
    // Also removes the Args value the tool left in an earlier case. Without this, a refused run
    // would still find arguments and the check that the tool was not started would fail.
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase");
    WriteCase("QV Colour", AUTOCONFIG_RESULT{}, {}, {});
    ServedData pd;
    ASSERT_TRUE(pd.Setup(nullptr, c.printer.c_str(), 2, true, true, 0, false)) << c.why;
    // Set only after Setup, which therefore opens the printer as a plain local one. The overrides
    // take effect for the calls the run makes later.
    pd.server = c.server;
    pd.port = c.port;
    pd.cluster = c.cluster;
    CVSACT act(&pd);
    FakeClock(act);
    act.Init();
    const bool ran = act.RunVACT();
    const std::string printer = qv::Utf8FromU16(c.printer);
    if (c.connection != nullptr) {
      EXPECT_TRUE(ran) << c.why << ": " << act.LastError();
      std::vector<std::string> args = ToolArgs();
      ASSERT_FALSE(args.empty()) << c.why;
      // The first argument is the program itself, whose path depends on the test's directory, so
      // only the rest is compared.
      args.erase(args.begin());
      EXPECT_EQ(args, (std::vector<std::string>{c.connection, answerKey + printer, "/F:VACT2", "/P:" + printer}))
          << c.why;
    } else {
      EXPECT_FALSE(ran) << c.why;
      EXPECT_EQ(act.LastError(), c.error) << c.why;
      EXPECT_TRUE(ToolArgs().empty()) << c.why << ": the tool was not started";
    }
  }
}

}  // namespace
}  // namespace uitest
