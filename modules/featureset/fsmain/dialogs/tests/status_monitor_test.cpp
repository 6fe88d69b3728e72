// The status-monitor dialog: the job's mode shown and written on OK only, and the command line
// of the outside monitor, split as the program receives it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "CAboutStatusMonitorDlg.h"
#include "about_fixture.h"
#include "platform/fundisc.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace abouttest {
namespace {

// Keeps the tests apart where they share state beyond one dialog: the word that holds the mode,
// the printer's own value and the lookup of a WSD port's address.
class StatusMonitorTest : public AboutTest {
 protected:
  void TearDown() override {
    // The lookup is set through a free function and would outlive the test that set it. Clearing
    // it here also covers a test that a fatal assertion ends early.
    fsmain::SetWsdAddressLookup(nullptr);
    AboutTest::TearDown();
  }
  // Returns a reference into the same private data that the dialog is given, so a row can store a
  // word before the dialog opens and read what OK left there.
  WORD& Word() { return pd.GetMainPrivateData()->statusMonitor; }
  void SetPrinterValue(std::optional<DWORD> value) {
    // Erased first, so that nullopt really means no value and not the one of the previous row.
    pd.values().erase("StatusMonitor");
    if (value) {
      std::vector<BYTE> bytes(4);
      std::memcpy(bytes.data(), &*value, 4);
      pd.values()["StatusMonitor"] = {REG_DWORD, bytes};
    }
  }
};

// Each row stores a word, sets the printer's value, plays the script and compares the whole word.
// The mode sits in the low bits: 0x0102 is mode 2, which follows the printer's value. With 1 there
// the box is checked, and OK writes 0x0101. The value 6 is binary 110, whose low two bits give 2
// again, so the box stays clear and OK leaves 0x0102.
TEST_F(StatusMonitorTest, TheModeIsShownAndWrittenOnlyOnOk) {
  struct Case {
    WORD stored;
    std::optional<DWORD> printerValue;
    const char* script;
    WORD after;
    const char* why;
  } cases[] = {
      {0x0102, 1, "expect 5106 checked 1\npress 2", 0x0102, "mode 2 resolves to on, and Cancel keeps the 2"},
      {0x0102, 1, "expect 5106 checked 1\npress 1", 0x0101, "mode 2 resolved to on, written on OK"},
      {0x0102, std::nullopt, "expect 5106 checked 0\npress 1", 0x0100, "mode 2 without the printer value is off"},
      {0x0102, 6, "expect 5106 checked 0\npress 1", 0x0102, "the printer value's low bits: 2 again"},
      {0xFF01, std::nullopt, "click 5106\nclick 5106\npress 1", 0xFF01, "toggled twice: as it was, other bits kept"},
      {0x0000, std::nullopt, "click 5106\nexpect 5106 checked 1\npress 1", 0x0001, "switched on"},
      {0x0001, std::nullopt, "click 5106\npress 2", 0x0001, "switched off and cancelled"},
  };
  for (const Case& c : cases) {
    Word() = c.stored;
    SetPrinterValue(c.printerValue);
    CAboutStatusMonitorDlg dlg;
    // The name goes with the second row alone. The first row has the same stored word and printer
    // value, so the expected result has to be part of the test.
    const Run run = Drive([&] { return dlg.DoModal(nullptr, pd.GetMainPrivateData(), &collection); }, c.script, {},
                          c.stored == 0x0102 && c.printerValue == 1u && c.after == 0x0101 ? "status-monitor" : "");
    EXPECT_TRUE(run.scriptOk) << c.why << ": " << run.error;
    EXPECT_EQ(Word(), c.after) << c.why;
  }
}

// The user's language decides unless the printer's is fixed: user 0x0409 with 0x0429 fixed gets
// 11119, and 0x0419 with 0x0409 fixed gets 400. The last but one row is the exception to this.
TEST_F(StatusMonitorTest, RightToLeftLanguagesGetTheMirroredTemplate) {
  struct Case {
    WORD user;
    bool fixed;
    DWORD setupLanguage;
    WORD expected;
  } cases[] = {{0x0409, false, 0, 400}, {0x040D, false, 0, 11119}, {0x0401, false, 0, 11119},
               {0x0409, true, 0x0429, 11119},
               // A Hebrew user keeps Hebrew whatever the printer chose.
               {0x040D, true, 0x0409, 11119}, {0x0419, true, 0x0409, 400}};
  for (const Case& c : cases) {
    pd.userLanguage = c.user;
    pd.GetPrinterSetup()->uiLanguageFixed = c.fixed ? 1 : 0;
    pd.GetPrinterSetup()->uiLanguage = c.setupLanguage;
    CAboutStatusMonitorDlg dlg;
    // Init hands over the same data as DoModal does elsewhere, so the choice can be asked for
    // without playing a script.
    dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
    EXPECT_EQ(dlg.ChooseTemplate(), c.expected) << c.user << " " << c.setupLanguage;
  }
}

std::u16string g_address;
std::u16string g_askedPort;
std::u16string FixedAddress(const std::u16string& port) {
  g_askedPort = port;
  return g_address;
}

// The lookup the dialog makes of itself: Function Discovery's PnP instance named as the port.
TEST_F(StatusMonitorTest, AWsdPortsAddressComesFromFunctionDiscovery) {
  using Property = qv::platform::FunctionInstanceData::Property;
  std::u16string asked;
  qv::platform::SetFunctionDiscoverySource([&](const std::u16string& category) {
    asked = category;
    qv::platform::FunctionQueryAnswer answer;
    answer.executeResult = S_OK;
    answer.instances = {{{Property{PKEY_Device_DeviceDesc, {u"WSD-0042"}, false},
                          Property{PKEY_PNPX_IpAddress, {u"192.0.2.42"}, true}}}};
    return answer;
  });
  // Without this key or a printer name the command line is empty, and both rows would lack /A: for
  // the wrong reason.
  Use(StandardModel({{"SupportStatusMonitor", 1}}));
  pd.printerName = u"P";
  const struct {
    std::u16string port;
    bool passed;
    const char* why;
  } cases[] = {
      {u"WSD-0042", true, "the instance named as the port gives its address"},
      {u"WSD-0043", false, "no instance of that name: no /A:"},
  };
  for (const auto& c : cases) {
    pd.portName = c.port;
    CAboutStatusMonitorDlg dlg;
    dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
    const std::u16string line = dlg.StatusMonitorCommandLine();
    // The blanks on both sides make the match cover the whole argument, which works because /P:
    // still follows it.
    EXPECT_EQ(line.find(u" /A:192.0.2.42 ") != std::u16string::npos, c.passed) << c.why;
  }
  EXPECT_EQ(asked, std::u16string(FCTN_CATEGORY_PNP));
  // The source refers to the local variable asked, so it must be gone before the test returns. A
  // fatal assertion added above would skip this line.
  qv::platform::SetFunctionDiscoverySource({});
}

TEST_F(StatusMonitorTest, CommandLineArguments) {
  fsmain::SetWsdAddressLookup(&FixedAddress);
  const std::u16string program = qv::platform::GetDriverDirectoryW() + u"QWSTMVM.exe";
  struct Case {
    // In these rows /M: reads as Vendor, ExtGroupIDValue and Select3DColor written one after
    // another, with 0 for an absent key: 0, 12, 1 give 0121 and 2, 0, 0 give 200.
    std::vector<std::pair<std::string_view, LONG>> keys;
    std::u16string printer;
    std::u16string port;
    std::u16string address;
    std::vector<std::u16string> expected;  // after the program
    const char* why;
  } cases[] = {
      {{{"SupportStatusMonitor", 1}, {"ExtGroupIDValue", 12}, {"Select3DColor", 1}}, u"Office 1", u"FILE:", u"",
       {u"/O:-1", u"/T:300", u"/M:0121", u"/P:Office 1"}, "the standard example"},
      {{{"SupportStatusMonitor", 1}, {"OEMID", 1}, {"OEMResID", 3}, {"ZADARidiv", 1}, {"Vendor", 2}}, u"P", u"LPT1:",
       u"", {u"/O:3", u"/GDI", u"/T:300", u"/M:200", u"/P:P"}, "an OEM model with ZADARidiv"},
      {{{"SupportStatusMonitor", 1}}, u"Say \"hi\"", u"FILE:", u"", {u"/O:-1", u"/T:300", u"/M:000", u"/P:Say %22hi%22"},
       "quotes in the name are sent as %22, inside the one argument"},
      {{{"SupportStatusMonitor", 1}}, u"Share\\", u"FILE:", u"", {u"/O:-1", u"/T:300", u"/M:000", u"/P:Share\\"},
       "a name ending in a backslash stays one argument"},
      {{{"SupportStatusMonitor", 1}}, u"P", u"WSD-1234", u"192.0.2.7",
       {u"/O:-1", u"/T:300", u"/M:000", u"/A:192.0.2.7", u"/P:P"}, "the address of a WSD device"},
      {{{"SupportStatusMonitor", 1}}, u"P", u"WSD-1234", u"", {u"/O:-1", u"/T:300", u"/M:000", u"/P:P"},
       "a WSD device not found: no /A:"},
      {{{"SupportStatusMonitor", 1}}, u"P", u"WSD-1234", u"printer.example /P:other",
       {u"/O:-1", u"/T:300", u"/M:000", u"/P:P"}, "only an address literal is passed on"},
      {{{"SupportStatusMonitor", 1}}, u"P", u"wsd-1234", u"192.0.2.7", {u"/O:-1", u"/T:300", u"/M:000", u"/P:P"},
       "the port test is case-sensitive"},
  };
  for (const Case& c : cases) {
    Use(StandardModel(c.keys));
    pd.printerName = c.printer;
    pd.portName = c.port;
    g_address = c.address;
    CAboutStatusMonitorDlg dlg;
    dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
    std::vector<std::u16string> expected{program};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(qv::platform::SplitCommandLine(dlg.StatusMonitorCommandLine()), expected) << c.why;
  }
  struct Nothing {
    std::vector<std::pair<std::string_view, LONG>> keys;
    std::u16string printer;
    const char* why;
  } nothing[] = {{{}, u"P", "the model has no status monitor"}, {{{"SupportStatusMonitor", 1}}, u"", "no printer name"}};
  for (const Nothing& c : nothing) {
    Use(StandardModel(c.keys));
    pd.printerName = c.printer;
    CAboutStatusMonitorDlg dlg;
    dlg.Init(nullptr, pd.GetMainPrivateData(), &collection);
    EXPECT_TRUE(dlg.StatusMonitorCommandLine().empty()) << c.why;
    // With no command line there is nothing to start, so launching must report failure.
    EXPECT_FALSE(dlg.LaunchStatusMonitor()) << c.why;
  }
}

TEST_F(StatusMonitorTest, TheMonitorReceivesTheExampleArguments) {
  // A stub of the outside program that writes its arguments, one a line.
  const std::string out = driverDir_ + "/arguments.txt";
  // The quoted "$@" keeps an argument with a blank on one line. The output is renamed into place
  // when complete, so the loop below can't read half of it.
  Write(driverDir_ + "/QWSTMVM.exe", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$QV_MONITOR_ARGS.tmp\"\n"
                                     "mv \"$QV_MONITOR_ARGS.tmp\" \"$QV_MONITOR_ARGS\"\n");
  ASSERT_EQ(::chmod((driverDir_ + "/QWSTMVM.exe").c_str(), 0755), 0);
  ::setenv("QV_MONITOR_ARGS", out.c_str(), 1);
  Use(StandardModel({{"SupportStatusMonitor", 1}, {"ExtGroupIDValue", 12}, {"Select3DColor", 1}}));
  pd.printerName = u"Office 1";
  CAboutStatusMonitorDlg dlg;
  const Run run = Drive([&] { return dlg.DoModal(nullptr, pd.GetMainPrivateData(), &collection); }, "press 1016\npress 2");
  EXPECT_TRUE(run.scriptOk) << run.error;
  std::string got;
  // The monitor is a process of its own and may finish after the dialog closes. The loop waits up
  // to 500 times 10 ms, about five seconds; a file not there yet simply reads as empty.
  for (int i = 0; i < 500 && got.empty(); ++i) {
    std::ifstream in(out);
    got.assign(std::istreambuf_iterator<char>(in), {});
    if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::unsetenv("QV_MONITOR_ARGS");
  // "$@" leaves out the program's path, so these are just the arguments of the standard example.
  EXPECT_EQ(got, "/O:-1\n/T:300\n/M:0121\n/P:Office 1\n");
}

}  // namespace
}  // namespace abouttest
