// The silent auto-configuration run of a printer in universal-driver mode: what it records in the
// universal state values, which model file it asks for, and when it resets the installed options,
// with and without the configuration tool and its answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "autoconfig_fixture.h"
#include "testing/snmp_agent.h"

namespace uitest {
namespace {

// The printer's own data in universal mode. The model file asked for is recorded, not loaded:
// the run keeps the fixture's model.
class UniversalData : public CPrinterData {
 public:
  bool IsUniversalDriver() override { return true; }
  bool UpdateUniversalModelDataFile(const char* pszModel) override {
    modelFiles.emplace_back(pszModel != nullptr ? pszModel : "(null)");
    return true;
  }
  const char* FindUniversalModelFile(const char* pszName) override {
    lookedUp = pszName != nullptr ? pszName : "(null)";
    return "QWUNIV.MDX";
  }
  bool CheckUniversalMDXFile() override { return familyFile; }
  char* GetUniversalModelName(char* pszOut) override {
    if (pszOut != nullptr) std::strcpy(pszOut, universalModel.c_str());
    return pszOut;
  }
  DWORD Dword(const char* name) {
    DWORD v = 0, cb = sizeof v;
    return GetPrinterRegData(name, &v, &cb) && cb == sizeof v ? v : 0xFFFFFFFFu;
  }
  void PutDword(const char* name, DWORD v) { SetPrinterRegData(name, REG_DWORD, &v, sizeof v); }
  std::string LastKnown() {
    char text[264] = {};
    GetUniversalLastKnownPrinterName(text);
    return text;
  }

  std::vector<std::string> modelFiles;
  std::string lookedUp;
  bool familyFile = false;
  std::string universalModel;
};

class AutoConfigUniversalTest : public AutoConfigFixture {
 protected:
  std::unique_ptr<UniversalData> Open(const std::u16string& printer = kNetPrinter) {
    auto pd = std::make_unique<UniversalData>();
    EXPECT_TRUE(pd->Setup(nullptr, printer.c_str(), 2, true, true, 0, false));
    return pd;
  }
  // The answers of the last case are not left for the next one.
  static void ForgetAnswers() {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zezuzir Adur\\BIDI Support");
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase");
  }
  static AUTOCONFIG_RESULT Colour(DWORD kind) {
    AUTOCONFIG_RESULT r{};
    r.memoryMB = 64;
    r.colourKind = kind;
    return r;
  }
};

TEST_F(AutoConfigUniversalTest, WithoutTheToolTheModelFileComesFromThePrinterName) {
  // A network printer, but no tool in the driver directory. From Vista on the port's name is the
  // address SNMP asks.
  std::filesystem::remove(driverDir_ + "/vact2.exe");
  qv::platform::TcpIpPortSettings plain;
  plain.hostAddress = u"127.0.0.1";
  ASSERT_TRUE(qv::platform::AddTcpIpPort(u"127.0.0.1", plain));
  ASSERT_TRUE(AddPrinterOn(u"QV Plain", u"127.0.0.1"));
  std::unique_ptr<qv::testing::SnmpAgent> agent;
  struct Case {
    const char* why;
    bool snmp;  // the device answers its model and colour
    bool familyFile;
    DWORD driverOff, configOnce;
    std::vector<std::string> modelFiles;
    DWORD colourAfter, vovarizAfter, maskAfter;
  } const cases[] = {
      {"no device answer: no vovariz device, its options are reset", false, false, 0, 0, {"QWUNIV.MDX"}, 0, 0, 1},
      {"the device answers: its model file first, options kept", true, false, 0, 0, {"QV Colour", "QWUNIV.MDX"}, 1,
       1, 0x3E},
      {"the device answers, a family model file: options reset", true, true, 0, 0, {"QV Colour", "QWUNIV.MDX"}, 1, 1,
       1},
      {"universal mode off and configured once: the device's model is not taken, options kept", true, true, 1, 1,
       {"QWUNIV.MDX"}, 1, 1, 0x3E},
  };
  for (const Case& c : cases) {
    if (c.snmp && !agent) {
      agent = std::make_unique<qv::testing::SnmpAgent>("127.0.0.1", 0);
      ::setenv("QV_SNMP_PORT", std::to_string(agent->port()).c_str(), 1);
      std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/qwDiscover2.so", driverDir_ + "/qwDiscover2.so");
      agent->Set(".1.3.6.1.2.1.25.3.5.1.1.1", qwdiscover::Value::Int(3));
      agent->Set(".1.3.6.1.4.1.2781.43.5.1.1.1.1", qwdiscover::Value::Text("QV Colour"));
      agent->Set(".1.3.6.1.2.1.43.11.1.1.5.1.3", qwdiscover::Value::Int(21));
    }
    auto pd = Open(u"QV Plain");
    pd->familyFile = c.familyFile;
    pd->PutDword("UniversalDriverOFF", c.driverOff);
    pd->PutDword("UniversalDeviceConfigOnce", c.configOnce);
    pd->PutDword("UniversalVovarizDevice", 7);
    pd->PutDword("UniversalDriverColorMode", 7);
    pd->GetPrinterSetup()->installedOptionMask = 0x3E;
    CVSACT act(pd.get());
    FakeClock(act);
    // The callers run on after Init found no tool: the universal steps need none.
    EXPECT_FALSE(act.Init()) << c.why;
    EXPECT_FALSE(act.SilentAutoConfig(true)) << c.why;
    EXPECT_EQ(act.LastError(), "the configuration tool is not available for this printer") << c.why;
    EXPECT_EQ(pd->lookedUp, "QV Plain") << c.why;
    EXPECT_EQ(pd->modelFiles, c.modelFiles) << c.why;
    EXPECT_EQ(pd->Dword("UniversalDriverColorMode"), c.colourAfter) << c.why;
    EXPECT_EQ(pd->Dword("UniversalVovarizDevice"), c.vovarizAfter) << c.why;
    EXPECT_EQ(pd->GetPrinterSetup()->installedOptionMask, c.maskAfter) << c.why;
  }
  ::unsetenv("QV_SNMP_PORT");
}

TEST_F(AutoConfigUniversalTest, ToolWithoutAModelName) {
  struct Case {
    const char* why;
    const char* model;  // what the tool names
    bool familyFile;
    const char* lastKnown;
    DWORD configOnce;
    DWORD memoryAfter;  // as saved
    DWORD configOnceAfter;
  } const cases[] = {
      {"a new printer: options reset, memory 4 saved, configured once", "", false, "", 0, 4, 1},
      {"the same printer, configured before: memory kept, options still reset without a device answer", "", false,
       "QV Net Demo", 1, 64, 1},
      {"a named model with a family model file counts as none", "QV Colour", true, "QV Net Demo", 0, 64, 1},
  };
  for (const Case& c : cases) {
    ForgetAnswers();
    WriteCase(c.model, Colour(2), {"MP Tray"}, {});
    auto pd = Open();
    pd->familyFile = c.familyFile;
    pd->PutDword("UniversalDriverOFF", 0);
    pd->PutDword("UniversalDeviceConfigOnce", c.configOnce);
    pd->SetUniversalLastKnownPrinterName(c.lastKnown);
    pd->GetPrinterSetup()->installedOptionMask = 0x3E;
    pd->GetPrinterSetup()->installedMemory = 64;
    ASSERT_TRUE(pd->SavePrinterSetup());
    AnsweringVsact act(pd.get());
    FakeClock(act);
    ASSERT_TRUE(act.Init()) << act.LastError();
    EXPECT_FALSE(act.SilentAutoConfig(true)) << c.why;
    EXPECT_EQ(act.LastError(), "the tool named no model") << c.why;
    EXPECT_EQ(pd->lookedUp, "QV Net Demo") << c.why;
    ASSERT_FALSE(pd->modelFiles.empty()) << c.why;
    EXPECT_EQ(pd->modelFiles.back(), "QWUNIV.MDX") << c.why;
    EXPECT_EQ(pd->LastKnown(), "QV Net Demo") << c.why;
    EXPECT_EQ(pd->Dword("UniversalDeviceConfigOnce"), c.configOnceAfter) << c.why;
    EXPECT_EQ(pd->GetPrinterSetup()->installedOptionMask, 1u) << c.why;
    pd.reset();
    EXPECT_EQ(Data().GetPrinterSetup()->installedMemory, c.memoryAfter) << c.why;
    pd_.reset();
  }
}

TEST_F(AutoConfigUniversalTest, ToolNamingAModel) {
  struct Case {
    const char* why;
    DWORD driverOff, configOnce;
    std::string universalModel;
    DWORD colourKind;
    bool ran;
    const char* error;
    DWORD colourAfter;
    const char* lastKnownAfter;
    std::vector<std::string> modelFiles;
  } const cases[] = {
      {"a monochrome device", 0, 0, "", 1, true, "", 0, "QV Colour", {}},
      {"a colour device", 0, 0, "", 2, true, "", 1, "QV Colour", {}},
      {"universal mode off, not configured yet: the device's model file", 1, 0, "QV Colour", 2, true, "", 1,
       "QV Colour", {"QV Colour", "QV Colour"}},
      {"universal mode off and configured once for another model", 1, 1, "QV Mono", 2, false,
       "universal mode is off and the device was configured once", 7, "before", {}},
  };
  for (const Case& c : cases) {
    ForgetAnswers();
    WriteCase("QV Colour", Colour(c.colourKind), {"MP Tray", "Cassette 1", "Cassette 2"}, {});
    auto pd = Open();
    pd->PutDword("UniversalDriverOFF", c.driverOff);
    pd->PutDword("UniversalDeviceConfigOnce", c.configOnce);
    pd->PutDword("UniversalDriverColorMode", 7);
    pd->universalModel = c.universalModel;
    pd->SetUniversalLastKnownPrinterName("before");
    pd->GetPrinterSetup()->installedOptionMask = 0x3E;
    AnsweringVsact act(pd.get());
    FakeClock(act);
    ASSERT_TRUE(act.Init()) << act.LastError();
    EXPECT_EQ(act.SilentAutoConfig(true), c.ran) << c.why << ": " << act.LastError();
    EXPECT_EQ(act.LastError(), c.error) << c.why;
    EXPECT_EQ(pd->Dword("UniversalDriverColorMode"), c.colourAfter) << c.why;
    EXPECT_EQ(pd->LastKnown(), c.lastKnownAfter) << c.why;
    EXPECT_EQ(pd->modelFiles, c.modelFiles) << c.why;
    if (c.ran) {
      EXPECT_EQ(pd->Dword("UniversalOEMID"), 0u) << c.why << ": the fixture's model is no OEM edition";
      EXPECT_EQ(pd->Dword("UniversalVovarizDevice"), 0u) << c.why;
      // Reset, then mapped: cassette 2 and both feeders from the tray list.
      EXPECT_EQ(act.OptionState(0), OPTION_INSTALLED) << c.why;
    } else {
      EXPECT_EQ(pd->GetPrinterSetup()->installedOptionMask, 0x3Eu) << c.why << ": nothing changed";
    }
  }
}

TEST_F(AutoConfigUniversalTest, MissingResultRecordClearsTheColourMode) {
  WriteCase("QV Colour", Colour(2), {"MP Tray"}, {});
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\QV Test\\VactCase", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueW(key, u"ReturnVal");
  RegCloseKey(key);
  auto pd = Open();
  pd->PutDword("UniversalDriverColorMode", 1);
  pd->GetPrinterSetup()->installedOptionMask = 0x3E;
  AnsweringVsact act(pd.get());
  FakeClock(act);
  ASSERT_TRUE(act.Init()) << act.LastError();
  EXPECT_FALSE(act.SilentAutoConfig(true));
  EXPECT_EQ(act.LastError(), "the tool left no \"ReturnVal\"");
  EXPECT_EQ(pd->Dword("UniversalDriverColorMode"), 0u);
  EXPECT_EQ(pd->GetPrinterSetup()->installedOptionMask, 0x3Eu);
}

}  // namespace
}  // namespace uitest
