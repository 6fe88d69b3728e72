// The silent auto-configuration run end to end: the tool stand-in answers, the options and the
// memory of the saved setup block follow, and the tool's command line reaches it whole.
#include <gtest/gtest.h>

#include "UIManager.h"
#include "autoconfig_fixture.h"
#include "platform/fundisc.h"
#include "platform/process.h"

namespace uitest {
namespace {

class AutoConfigRunTest : public AutoConfigFixture {
 protected:
  // One forced run as the Device Settings tab makes it, the tool's answers put in place at
  // once; the saved block read back.
  struct Outcome {
    bool ran = false;
    std::string error;
    std::vector<SHORT> states;
    DWORD memory = 0;
    DWORD mask = 0;
    WORD punch = 0;
  };
  Outcome Run(DWORD initialMask = 0, DWORD initialMemory = 64) {
    Outcome o;
    {
      CPrinterData& pd = Data();
      PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
      EXPECT_NE(setup, nullptr);
      if (setup == nullptr) return o;
      setup->installedOptionMask = initialMask;
      setup->installedMemory = initialMemory;
      EXPECT_TRUE(pd.SavePrinterSetup());
      AnsweringVsact act(&pd);
      FakeClock(act);
      EXPECT_TRUE(act.Init()) << act.LastError();
      o.ran = act.SilentAutoConfig(true);
      o.error = act.LastError();
      if (o.ran) {
        EXPECT_TRUE(act.SaveData(false));
      }
      for (int i = 0; i < act.OptionCount(); ++i) o.states.push_back(act.OptionState(i));
    }
    CPrinterData& again = Data();
    const PRINTER_SETUP_BLOCK* saved = again.GetPrinterSetup();
    EXPECT_NE(saved, nullptr);
    if (saved != nullptr) {
      o.memory = saved->installedMemory;
      o.mask = saved->installedOptionMask;
      o.punch = saved->punchUnitKind;
    }
    return o;
  }
};

AUTOCONFIG_RESULT Result(DWORD memory) {
  AUTOCONFIG_RESULT r{};
  r.memoryMB = memory;
  return r;
}

TEST_F(AutoConfigRunTest, TrayListsDecideTheFeedersAndTheCassetteOffset) {
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    SHORT cassette2;  // option 0
    SHORT feederA;    // option 1
    SHORT feederB;    // option 2
  } cases[] = {
      // "MP Tray" first and "Cassette 1" second: the search for cassette 2 starts at entry 2.
      // Only the fixed trays do not count as optional feeders.
      {"MP Tray, Cassette 1, Cassette 2", {"MP Tray", "Cassette 1", "Cassette 2"}, OPTION_INSTALLED,
       OPTION_INSTALLED, OPTION_INSTALLED},
      {"Cassette 1, Cassette 2", {"Cassette 1", "Cassette 2"}, OPTION_INSTALLED, OPTION_INSTALLED, OPTION_INSTALLED},
      // The cassette 2 entry before the search's start is not seen.
      {"Cassette 2, Cassette 1, MP Tray", {"Cassette 2", "Cassette 1", "MP Tray"}, OPTION_AVAILABLE,
       OPTION_INSTALLED, OPTION_INSTALLED},
      // One optional feeder reported for two feeder options: the first only.
      {"one optional feeder", {"Multi Purpose Tray", "Cassette 1"}, OPTION_AVAILABLE, OPTION_INSTALLED,
       OPTION_AVAILABLE},
      {"no optional feeder", {"Bypass Tray", "Tray1"}, OPTION_AVAILABLE, OPTION_AVAILABLE, OPTION_AVAILABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCase("QV Colour", Result(128), c.inputs, {});
    // Everything installed before, so that what is not found comes off.
    const Outcome o = Run(0x7);
    ASSERT_TRUE(o.ran) << o.error;
    ASSERT_EQ(o.states.size(), 6u);
    EXPECT_EQ(o.states[0], c.cassette2);
    EXPECT_EQ(o.states[1], c.feederA);
    EXPECT_EQ(o.states[2], c.feederB);
    const DWORD expected = (c.cassette2 == OPTION_INSTALLED ? 1u : 0u) | (c.feederA == OPTION_INSTALLED ? 2u : 0u) |
                           (c.feederB == OPTION_INSTALLED ? 4u : 0u);
    EXPECT_EQ(o.mask & 0x7, expected);
  }
}

TEST_F(AutoConfigRunTest, MemorySnapsToTheModelsSizesAndTheRamDiskFollowsIt) {
  struct Case {
    DWORD reported;
    BYTE ramDiskMode;
    DWORD saved;
    SHORT ramDisk;
  } cases[] = {
      {96, 3, 128, OPTION_INSTALLED},  // a tie goes to the larger size
      {200, 3, 128, OPTION_INSTALLED},
      {16, 3, 32, OPTION_UNAVAILABLE},  // below the RAM disk's 64 MB
      {64, 3, 64, OPTION_INSTALLED},
      {40, 3, 32, OPTION_UNAVAILABLE},
      {128, 0, 128, OPTION_UNAVAILABLE},  // memory enough, but no RAM disk in use
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    AUTOCONFIG_RESULT r = Result(c.reported);
    r.ramDiskMode = c.ramDiskMode;
    WriteCase("QV Colour", r, {"MP Tray"}, {});
    const Outcome o = Run();
    ASSERT_TRUE(o.ran) << o.error;
    EXPECT_EQ(o.memory, c.saved);
    ASSERT_EQ(o.states.size(), 6u);
    EXPECT_EQ(o.states[4], c.ramDisk);
    EXPECT_EQ((o.mask >> 4) & 1, c.ramDisk == OPTION_INSTALLED ? 1u : 0u);
  }
}

TEST_F(AutoConfigRunTest, RamDiskInUseIsInstalledAndAnUnmatchedBulkStackerComesOff) {
  AUTOCONFIG_RESULT r = Result(128);
  r.ramDiskMode = 3;
  r.ramDiskSize = 16;
  r.duplexUnit = 1;
  r.holePatternCount = 2;
  r.holePattern1 = 3;
  r.holePattern2 = 2;
  WriteCase("QV Colour", r, {"MP Tray"}, {"Face Down Tray"});
  const Outcome o = Run(1u << 3);
  ASSERT_TRUE(o.ran) << o.error;
  ASSERT_EQ(o.states.size(), 6u);
  EXPECT_EQ(o.states[3], OPTION_AVAILABLE);  // the stacker no name matched
  EXPECT_EQ(o.states[4], OPTION_INSTALLED);
  EXPECT_EQ(o.states[5], OPTION_INSTALLED);  // duplexer reported
  EXPECT_EQ(o.mask, (1u << 4) | (1u << 5));
  EXPECT_EQ(o.punch, 2);
}

TEST_F(AutoConfigRunTest, AnotherModelOrAFailedReadChangesNothing) {
  struct Case {
    const char* what;
    std::string model;
    bool shortTrays;
    const char16_t* missing;  // a tray list the tool did not write, or null
  } cases[] = {
      {"the device is another model", "ZQ-100", false, nullptr},
      {"fewer tray records than counted", "QV Colour", true, nullptr},
      {"no output list, though none was counted", "QV Colour", false, u"OuttrayVal"},
      {"no input list", "QV Colour", false, u"IntrayVal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> inputs =
        c.missing != nullptr ? std::vector<std::string>{} : std::vector<std::string>{"Cassette 1", "Cassette 2"};
    WriteCase(c.model, Result(128), inputs, {});
    if (c.shortTrays) PutCaseValue(u"IntrayVal", REG_BINARY, "Cassette 1", 11);
    if (c.missing != nullptr) DeleteCaseValue(c.missing);
    const Outcome o = Run(1u << 3, 64);
    EXPECT_FALSE(o.ran);
    EXPECT_FALSE(o.error.empty());
    EXPECT_EQ(o.memory, 64u);
    EXPECT_EQ(o.mask, 1u << 3);
  }
}

TEST_F(AutoConfigRunTest, StatusStillBusyAfterTheLimitIsAFailureAndStaleAnswersAreGone) {
  WriteCase("QV Colour", Result(128), {"Cassette 1"}, {}, 0xFF);
  CPrinterData& pd = Data();
  CVSACT act(&pd);
  // Each poll's sleep moves the clock ten times as far, so that the limit comes in fewer reads.
  act.SetClock([this] { return clockMs_; }, [this](DWORD ms) { clockMs_ += ms == 200 ? 2000 : ms; },
               [](HANDLE h, DWORD) { WaitForSingleObject(h, 20000); });
  ASSERT_TRUE(act.Init()) << act.LastError();
  const ULONGLONG start = clockMs_;
  EXPECT_FALSE(act.RunVACT());
  EXPECT_GE(clockMs_ - start, 240000u);
  EXPECT_LE(clockMs_ - start, 243000u);

  // A tool that reports done at once ends the wait at the first read.
  WriteCase("QV Colour", Result(128), {"Cassette 1"}, {}, 0);
  const ULONGLONG again = clockMs_;
  EXPECT_TRUE(act.RunVACT()) << act.LastError();
  EXPECT_LT(clockMs_ - again, 5000u);
}

// The sheet's host offers the run to the Device Settings tab: offered with the tool in place,
// and a run gives the tab the mask and RAM-disk size for its copy while nothing is stored.
TEST_F(AutoConfigRunTest, TheSheetHostOffersTheRunAndStoresNothing) {
  SetAutoConfigFactory([](CApiPrinterData* pd) { return std::make_unique<AnsweringVsact>(pd); });
  CUIManager manager(nullptr, 2);
  const qv::AutoConfigRun* run = manager.GetAutoConfigRun();
  ASSERT_NE(run, nullptr);
  CPrinterData& pd = Data();
  PRINTER_SETUP_BLOCK* setup = pd.GetPrinterSetup();
  ASSERT_NE(setup, nullptr);
  setup->installedOptionMask = 0;
  ASSERT_TRUE(pd.SavePrinterSetup());
  EXPECT_TRUE(run->offered(&pd));

  WriteCase("QV Colour", Result(128), {"MP Tray", "Cassette 1", "Cassette 2"}, {});
  DWORD mask = 0, ramDisk = 0;
  ASSERT_TRUE(run->run(&pd, [this] { return clockMs_; }, [this](DWORD ms) { clockMs_ += ms; }, &mask, &ramDisk));
  EXPECT_EQ(mask & 0x7, 0x7u) << "cassette 2 and both feeders reported";
  EXPECT_EQ(Data().GetPrinterSetup()->installedOptionMask, 0u) << "the sheet's save stores it, not the run";

  // Without the tool there is nothing to offer.
  std::filesystem::remove(driverDir_ + "/vact2.exe");
  EXPECT_FALSE(run->offered(&Data()));
  SetAutoConfigFactory({});
}

TEST_F(AutoConfigRunTest, TheToolGetsEachArgumentWhole) {
  const std::string answerKey = "/O:HKEY_CURRENT_USER\\Software\\Zezuzir Adur\\BIDI Support\\";
  struct Case {
    const char* what;
    std::u16string printer;
    std::u16string port;
    std::vector<std::string> args;
  } cases[] = {
      {"TCP/IP port", kNetPrinter, u"IP_127.0.0.1",
       {"/C:IP=127.0.0.1:public", answerKey + "QV Net Demo", "/F:VACT2", "/P:QV Net Demo"}},
      {"quoted printer name", u"QV \"Quoted\" Demo", u"IP_127.0.0.1",
       {"/C:IP=127.0.0.1:public", answerKey + "QV \"Quoted\" Demo", "/F:VACT2", "/P:QV \"Quoted\" Demo"}},
      {"direct port", u"QV Parallel", u"LPT1:",
       {"/C:LPT1: /N:QV Parallel", answerKey + "QV Parallel", "/F:VACT2", "/P:QV Parallel"}},
      {"WSD port", u"QV WSD", u"WSD-7655",
       {"/C:IP=127.0.0.9:public", answerKey + "QV WSD", "/F:VACT2", "/P:QV WSD"}},
  };
  ASSERT_TRUE(qv::platform::AddWsdPort(u"WSD-7655", u"urn:uuid:7655"));
  using qv::platform::FunctionInstanceData;
  qv::platform::SetFunctionDiscoverySource([](const std::u16string&) {
    qv::platform::FunctionQueryAnswer a;
    a.instances.push_back({{{PKEY_Device_DeviceDesc, {u"WSD-7655"}, false}, {PKEY_PNPX_IpAddress, {u"127.0.0.9"}, true}}});
    return a;
  });
  // A parallel port as the local port monitor lists it.
  HKEY ports = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &ports, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(ports, "LPT1:", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1), ERROR_SUCCESS);
  RegCloseKey(ports);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.printer != kNetPrinter) {
      ASSERT_TRUE(AddPrinterOn(c.printer, c.port));
    }
    WriteCase("QV Colour", Result(128), {}, {});
    CPrinterData& pd = Data(c.printer);
    CVSACT act(&pd);
    FakeClock(act);
    act.Init();  // the direct port has no tool by the rules; the start itself is what is judged
    EXPECT_TRUE(act.RunVACT()) << act.LastError();
    EXPECT_FALSE(act.LastStartedWithWinExec());
    std::vector<std::string> args = ToolArgs();
    ASSERT_FALSE(args.empty());
    EXPECT_TRUE(args[0].ends_with("/driver/vact2.exe")) << args[0];
    args.erase(args.begin());
    EXPECT_EQ(args, c.args);
    EXPECT_EQ(qv::platform::SplitCommandLine(qv::U16FromCodePage(CP_ACP, act.LastCommandLine())).size(),
              c.args.size() + 1);
  }
  qv::platform::SetFunctionDiscoverySource({});
}

class FirstGenerationTest : public AutoConfigRunTest {
 protected:
  std::string EditModel(std::string text) override {
    text = OptionModel(std::move(text));
    const size_t at = text.find("SupportVACT2=1");
    if (at != std::string::npos) text.replace(at, 14, "SupportVACT2=0");
    return text;
  }
};

TEST_F(FirstGenerationTest, StartsThroughWinExecAndAnswersInTheSharedKey) {
  const std::string folder = root_ + "/c/Tools/VACT";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(QV_TEST_LIB_DIR) + "/vact2", folder + "/vact.exe");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Zezuzir Adur\\BIDI Support\\", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char path[] = "C:\\Tools\\VACT";
  ASSERT_EQ(RegSetValueExA(key, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
            ERROR_SUCCESS);
  RegCloseKey(key);

  WriteCase("QV Colour", Result(96), {"MP Tray", "Cassette 1", "Cassette 2"}, {});
  CPrinterData& pd = Data();
  CVSACT act(&pd);
  // Real waits for the key to appear, as WinExec leaves no handle to wait on; longer than the
  // run's own, so that a loaded machine starts the tool in time.
  act.SetClock([this] { return clockMs_; }, [this](DWORD ms) {
    clockMs_ += ms;
    if (ms >= 500) Sleep(4 * ms);
  });
  ASSERT_TRUE(act.Init()) << act.LastError();
  ASSERT_TRUE(act.SilentAutoConfig(true)) << act.LastError();
  EXPECT_TRUE(act.LastStartedWithWinExec());
  std::vector<std::string> args = ToolArgs();
  ASSERT_FALSE(args.empty());
  EXPECT_TRUE(args[0].ends_with("/Tools/VACT/vact.exe")) << args[0];
  args.erase(args.begin());
  EXPECT_EQ(args, (std::vector<std::string>{"/C:IP=127.0.0.1:public", "/O:HKEY_CURRENT_USER\\Software\\Zezuzir Adur"}));
  EXPECT_EQ(act.OptionState(0), OPTION_INSTALLED);
  EXPECT_EQ(pd.GetPrinterSetup()->installedMemory, 128u);
}

}  // namespace
}  // namespace uitest
