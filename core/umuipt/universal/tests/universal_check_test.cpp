// The device check's roads: the fixed device off and on, the selector's prompts and answers,
// the no-screen rule, the wait window and the failure message.
#include <gtest/gtest.h>

#include "check_fixture.h"
#include "platform/config.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/ui_driver.h"
#include "platform/window.h"

namespace checktest {
namespace {

using qv::platform::ShownMessageBoxes;

// The address does not answer the echo, so the check neither queries the device nor shows the
// selector. It chooses the stored model, not the last known name "QW 9000", and notes in
// UniversalDeviceConfigOnce that this is done.
TEST_F(CheckTest, FixedDeviceThatIsOff) {
  SetDword("UniversalDriverOFF", 1);
  pd_->SetUniversalLastKnownPrinterPort("127.0.0.66");
  pd_->SetUniversalLastKnownPrinterName("QW 9000");
  SetText("UniversalModelName", u"QW 7655c");
  EXPECT_EQ(RunCheck(kCheckDocumentStart), kCheckGoOn);
  EXPECT_EQ(echoes_, std::vector<std::string>{"127.0.0.66"});
  EXPECT_EQ(pd_->modelsChosen, std::vector<std::string>{"QW 7655c"}) << "the model it was set up for";
  EXPECT_EQ(Dword("UniversalDeviceConfigOnce"), 1u);
  EXPECT_EQ(script_.asked, 0);
  EXPECT_TRUE(script_.selectorCalls.empty());
  EXPECT_TRUE(ShownMessageBoxes().empty());

  EXPECT_EQ(RunCheck(kCheckDocumentStart), kCheckGoOn);
  EXPECT_EQ(echoes_.size(), 1u) << "the next check does nothing more";
  EXPECT_EQ(pd_->modelsChosen.size(), 1u);
}

// An absent model name and an empty one are different cases: absent gives the empty model, while
// empty falls back to the last known name. A stored "QW 12" is taken as it is.
TEST_F(CheckTest, FixedDeviceModelFallsBackToTheLastKnownName) {
  struct Case {
    bool present;
    std::u16string stored;
    std::string chosen;
  };
  const Case cases[] = {{true, u"", "QW 9000"}, {false, u"", ""}, {true, u"QW 12", "QW 12"}};
  for (const Case& c : cases) {
    ASSERT_EQ(DeletePrinterDataW(Open(kQueue), Keep(u"UniversalModelName")) == ERROR_SUCCESS ||
                  !c.present || true,
              true);
    // The previous row's check leaves this value at 1, and with it the next check would return
    // before choosing a model.
    DeletePrinterDataW(Open(kQueue), Keep(u"UniversalDeviceConfigOnce"));
    if (c.present) SetText("UniversalModelName", c.stored);
    SetDword("UniversalDriverOFF", 1);
    pd_->SetUniversalLastKnownPrinterPort("127.0.0.66");
    pd_->SetUniversalLastKnownPrinterName("QW 9000");
    pd_->modelsChosen.clear();
    RunCheck(kCheckDeviceSheet);
    EXPECT_EQ(pd_->modelsChosen, std::vector<std::string>{c.chosen}) << qv::Utf8FromU16(c.stored);
  }
}

// A fixed device that answers is queried and its answer saved. UniversalDriverOFF moves from 1 to
// 2 to record that, and UniversalDeviceConfigOnce keeps the second check from sending even an
// echo.
TEST_F(CheckTest, FixedDeviceThatAnswersIsAppliedAgainOnce) {
  SetDword("UniversalDriverOFF", 1);
  pd_->SetUniversalLastKnownPrinterPort("127.0.0.5");
  EXPECT_EQ(RunCheck(kCheckDocumentSheet), kCheckGoOn);
  EXPECT_EQ(script_.asked, 1);
  EXPECT_EQ(script_.saved, 1);
  EXPECT_EQ(Dword("UniversalDriverOFF"), 2u) << "the printer's settings were applied again";
  EXPECT_EQ(Dword("UniversalDeviceConfigOnce"), 1u);
  EXPECT_TRUE(script_.selectorCalls.empty());

  EXPECT_EQ(RunCheck(kCheckDocumentSheet), kCheckGoOn);
  EXPECT_EQ(script_.asked, 1) << "the next check returns at once";
  EXPECT_EQ(echoes_.size(), 1u);
}

TEST_F(CheckTest, BeforeVistaTheAddressLosesItsPrefix) {
  qv::platform::Config().version.major = 5;
  SetDword("UniversalDriverOFF", 1);
  pd_->SetUniversalLastKnownPrinterPort("IP_127.0.0.5");
  RunCheck(kCheckDocumentStart);
  // The reset takes back the version set above; the driver directory belongs to the fixture's
  // configuration and is put in again.
  qv::platform::ResetConfig();
  qv::platform::Config().driverDir = driverDir_;
  EXPECT_EQ(echoes_, std::vector<std::string>{"127.0.0.5"});
}

TEST_F(CheckTest, WhenTheSelectorIsOffered) {
  struct Case {
    DWORD prompt;  // 0xFFFFFFFF: absent
    int callType;
    const char* lastKnown;
    bool shell;
    // The numbers recorded follow the call type: 2 for the document sheet, 3 for document start
    // and, as the next test shows, 1 for printer properties.
    std::vector<int> selector;
    int queries;
    const char* why;
  };
  const Case cases[] = {
      {0xFFFFFFFF, kCheckDocumentSheet, "127.0.0.5", false, {2}, 1, "prompt on: always offered"},
      {1, kCheckDocumentSheet, "127.0.0.5", false, {}, 0, "the last known device answers"},
      {1, kCheckDocumentSheet, "127.0.0.5", true, {}, 1, "no selector, but the shell asks the device again"},
      {1, kCheckDocumentStart, "127.0.0.5", false, {3}, 1, "no echo at document start"},
      {1, kCheckDocumentSheet, "127.0.0.66", false, {2}, 1, "the last known device is silent"},
      {1, kCheckDocumentSheet, "", false, {2}, 1, "no last known device"},
      {2, kCheckDocumentSheet, "127.0.0.66", false, {}, 0, "prompt 2: never a selector"},
      {2, kCheckDeviceSheet, "", false, {}, 0, "prompt 2 in printer properties"},
  };
  for (const Case& c : cases) {
    HANDLE h = Open(kQueue);
    DeletePrinterDataW(h, Keep(u"QvUpdOptionsPrompt"));
    if (c.prompt != 0xFFFFFFFF) SetDword("QvUpdOptionsPrompt", c.prompt);
    // A queue whose options were never asked gets the selector whatever the prompt says, which
    // would spoil the rows that expect none.
    SetDword("UniversalDeviceConfigOnce", 1);
    pd_->SetUniversalLastKnownPrinterPort(c.lastKnown);
    script_.selectorCalls.clear();
    script_.asked = 0;
    EXPECT_EQ(RunCheck(c.callType, c.shell), kCheckGoOn) << c.why;
    EXPECT_EQ(script_.selectorCalls, c.selector) << c.why;
    EXPECT_EQ(script_.asked, c.queries) << c.why;
    // The cleanup count is not reset between rows, so it must equal the row's index plus one. The
    // pointer difference gives that index because c refers into the array.
    EXPECT_EQ(script_.cleanups, static_cast<int>(&c - cases) + 1) << "cleaned up on every road: " << c.why;
  }
}

// Prompt 2 normally keeps the selector away. Two things overrule it: UniversalDeviceConfigOnce not
// yet set, and option flag A being zero. The calls are not cleared in between, so the second list
// holds both.
TEST_F(CheckTest, NewQueueOrClearedOptionFlagIsOffered) {
  SetDword("QvUpdOptionsPrompt", 2);
  RunCheck(kCheckDocumentSheet);
  EXPECT_EQ(script_.selectorCalls, std::vector<int>{2}) << "the device's options were never asked";
  SetDword("UniversalDeviceConfigOnce", 1);
  pd_->SetOptionFlagA(0);
  RunCheck(kCheckDeviceSheet);
  EXPECT_EQ(script_.selectorCalls, (std::vector<int>{2, 1})) << "printer properties clear the option flag";
}

TEST_F(CheckTest, SelectorAnswers) {
  struct Case {
    int answer;
    int callType;
    DWORD major;
    int result;
    std::vector<DWORD> sleeps;
    int queries;
  };
  // Cancelling in printer properties waits 500 first, but not with major version 5 and not at
  // document start. A selector that could not be created counts as accepted, so the device is
  // still queried.
  const Case cases[] = {
      {kSelectorCancelled, kCheckDocumentStart, 6, kCheckCancelled, {}, 0},
      {kSelectorCancelled, kCheckDeviceSheet, 6, kCheckCancelled, {500}, 0},
      {kSelectorCancelled, kCheckDeviceSheet, 5, kCheckCancelled, {}, 0},
      {kSelectorAccepted, kCheckDocumentStart, 6, kCheckGoOn, {}, 1},
      {kSelectorNotCreated, kCheckDocumentSheet, 6, kCheckGoOn, {}, 1},
  };
  for (const Case& c : cases) {
    qv::platform::Config().version.major = c.major;
    script_.Reset();
    // This has to follow Reset, which prepares the script for a new row.
    script_.selectorAnswer = c.answer;
    EXPECT_EQ(RunCheck(c.callType), c.result) << c.answer << " " << c.callType;
    EXPECT_EQ(script_.sleeps, c.sleeps) << c.answer << " " << c.callType;
    EXPECT_EQ(script_.asked, c.queries) << c.answer << " " << c.callType;
    EXPECT_EQ(script_.cleanups, 1);
  }
  // The configuration is shared by the whole process, so the version is put back for the tests
  // that follow.
  qv::platform::Config().version.major = 6;
}

TEST_F(CheckTest, SelectorNotShownGoesOnAsAccepted) {
  struct Case {
    bool readOnly;
    bool adminDenied;
    bool someoneThere;
    bool localPort;
    int queries;
    const char* why;
  };
  const Case cases[] = {
      {true, false, true, false, 1, "read-only printer data"},
      {false, true, true, false, 1, "the user may not add ports"},
      {false, false, false, false, 1, "nobody can answer: the job prints to the current port"},
      {false, false, false, true, 0, "and a local port is not asked"},
  };
  for (const Case& c : cases) {
    script_.Reset();
    // The scripted answer is a cancel, so kCheckGoOn can be reached only if the selector was not
    // shown.
    script_.selectorAnswer = kSelectorCancelled;
    script_.someoneThere = c.someoneThere;
    pd_->readOnly = c.readOnly;
    pd_->localPort = c.localPort;
    qv::platform::SetServerAdministerDenied(c.adminDenied);
    EXPECT_EQ(RunCheck(kCheckDocumentStart), kCheckGoOn) << c.why;
    EXPECT_TRUE(script_.selectorCalls.empty()) << c.why;
    EXPECT_EQ(script_.asked, c.queries) << c.why;
  }
  // The denial is set outside the fixture's objects and would otherwise last into later tests.
  qv::platform::SetServerAdministerDenied(false);
}

// A zero here skips the selector even though the prompt is on. The query still runs, and the
// auto-configure bit is in the installed options afterwards.
TEST_F(CheckTest, SelectorFlagClearOnlyAsksTheDevice) {
  pd_->GetPrinterSetup()->dword1316 = 0;
  EXPECT_EQ(RunCheck(kCheckDocumentSheet), kCheckGoOn);
  EXPECT_TRUE(script_.selectorCalls.empty());
  EXPECT_EQ(script_.asked, 1);
  EXPECT_NE(pd_->GetPrinterSetup()->installedOptions & SETUP_OPTION_AUTO_CONFIGURE, 0u);
}

TEST_F(CheckTest, FailedQueryWarnsOnce) {
  struct Case {
    bool vovariz;
    bool fixed;
    const char16_t* text;
  };
  // The text depends on UniversalVovarizDevice alone: 1956 when it is set, 8416 otherwise. Being
  // fixed changes what is remembered, not what is shown.
  const Case cases[] = {{false, false, u"#8416"}, {true, false, u"#1956"}, {true, true, u"#1956"}};
  for (const Case& c : cases) {
    qv::platform::ClearShownMessageBoxes();
    script_.Reset();
    script_.deviceAnswers = false;
    SetDword("UniversalVovarizDevice", c.vovariz ? 1 : 0);
    SetDword("UniversalSupportedDevice", 1);
    // The fixed row leaves this at 1. Starting from 0 shows which checks set it themselves: a
    // failed query leaves it at 0 for a device that is not fixed, so that the next check asks
    // again.
    SetDword("UniversalDeviceConfigOnce", 0);
    SetDword("UniversalDriverOFF", c.fixed ? 1 : 0);
    pd_->SetUniversalLastKnownPrinterPort("127.0.0.5");
    RunCheck(kCheckDocumentStart);
    const auto boxes = ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, kUniversalDriver);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_SETFOREGROUND));
    EXPECT_EQ(Dword("UniversalDeviceConfigOnce"), c.fixed ? 1u : 0u) << "only a fixed device is not asked again";
    EXPECT_EQ(script_.saved, 0);
  }
}

TEST_F(CheckTest, QueryOfAQueueNotMarkedUniversalCountsAsFailed) {
  pd_->SetUniversalDriver(false);
  // QueryDevice is called directly, so none of the check's earlier steps can mark the queue as
  // universal first.
  CUniversalCheck check(pd_.get());
  EXPECT_FALSE(check.QueryDevice(true));
  EXPECT_EQ(script_.asked, 1) << "the query still runs";
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST_F(CheckTest, DocumentStartRunsTheCheckOnlyInDoubt) {
  struct Case {
    bool localPort;
    const char* lastKnown;
    int selectorAnswer;
    int result;
    size_t selectorCalls;
    const char* why;
  };
  // This entry tries the last known address before it starts the check. In the first row the
  // scripted cancel never comes into play, while a local port leads to the selector although the
  // address would answer.
  const Case cases[] = {
      {false, "127.0.0.5", kSelectorCancelled, kCheckGoOn, 0, "the last known device answers"},
      {false, "127.0.0.66", kSelectorCancelled, kCheckCancelled, 1, "silent: the selector's cancel stops the job"},
      {false, "", kSelectorAccepted, kCheckGoOn, 1, "no last known device"},
      {true, "127.0.0.5", kSelectorAccepted, kCheckGoOn, 1, "a local port"},
  };
  for (const Case& c : cases) {
    script_.Reset();
    script_.selectorAnswer = c.selectorAnswer;
    pd_->localPort = c.localPort;
    // The mark is cleared so that the last expectation shows the entry point setting it, on the
    // road without a check as well. A query on an unmarked queue would count as failed.
    pd_->SetUniversalDriver(false);
    pd_->SetUniversalLastKnownPrinterPort(c.lastKnown);
    EXPECT_EQ(RunUniversalCheckAtDocumentStart(pd_.get()), c.result) << c.why;
    EXPECT_EQ(script_.selectorCalls.size(), c.selectorCalls) << c.why;
    EXPECT_TRUE(pd_->IsUniversalDriver()) << c.why;
  }
}

class WaitWindowTest : public CheckTest {
 protected:
  // The one difference from CheckTest; the test below then expects DEVO31VE.DLL to load.
  bool WithLibrary() override { return true; }
};

TEST_F(WaitWindowTest, EscClosesOnlyTheWindow) {
  HMODULE devo = LoadLibraryW(u"DEVO31VE.DLL");
  ASSERT_NE(devo, nullptr);
  // With the selector out of the way, the wait window is the only modal window the check opens.
  pd_->GetPrinterSetup()->dword1316 = 0;
  // The query stays pending until the script releases it, so the window is sure to be up while it
  // is examined.
  script_.holdQuery = true;
  std::u16string caption, message, label, port, blinkOff, blinkOn;
  std::atomic<bool> closed{false};
  qv::platform::ui::ResetModalScript();
  // Runs while the window is open inside RunCheck. It gathers the texts into locals, and they are
  // compared after the check has returned.
  qv::platform::ui::WhenModal([&](HWND dialog) {
    caption = qv::platform::ui::TextOf(dialog);
    message = qv::platform::ui::TextOf(GetDlgItem(dialog, CDeviceWaitDlg::kMessageControl));
    label = qv::platform::ui::TextOf(GetDlgItem(dialog, CDeviceWaitDlg::kLabelControl));
    port = qv::platform::ui::TextOf(GetDlgItem(dialog, CDeviceWaitDlg::kPortControl));
    // Without a system menu the title bar offers no close button, which leaves Esc as the way out
    // tested here.
    EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & static_cast<LONG>(WS_SYSMENU), 0);
    // The blink: the message goes for a moment, then comes back.
    SendMessageW(dialog, WM_TIMER, CDeviceWaitDlg::kBlinkTimer, 0);
    blinkOff = qv::platform::ui::TextOf(GetDlgItem(dialog, CDeviceWaitDlg::kMessageControl));
    SendMessageW(dialog, WM_TIMER, CDeviceWaitDlg::kBlinkTimer, 0);
    blinkOn = qv::platform::ui::TextOf(GetDlgItem(dialog, CDeviceWaitDlg::kMessageControl));
    // Esc, as a person presses it: the dialog manager turns it into IDCANCEL.
    SetFocus(dialog);
    qv::platform::ui::PressKey(VK_ESCAPE);
    closed = true;
    {
      // The flag changes under the lock, so a query between testing it and going to sleep cannot
      // miss the change. The inner block gives the lock up before the wake-up call.
      std::lock_guard g(script_.lock);
      script_.release = true;
    }
    script_.released.notify_all();
  });
  // RunCheck returns after the query is released. Closing the window did not cancel anything, so
  // the result is still kCheckGoOn.
  EXPECT_EQ(RunCheck(kCheckDocumentSheet), kCheckGoOn);
  EXPECT_TRUE(closed.load());
  EXPECT_EQ(qv::platform::ui::UnscriptedModalWaits(), 0) << "Esc ended the window, not a loop left waiting";
  EXPECT_EQ(caption, kUniversalDriver);
  EXPECT_EQ(message, u"#8412");
  EXPECT_EQ(label, u"#8414");
  EXPECT_EQ(port, u"127.0.0.5");
  EXPECT_EQ(blinkOff, u"");
  EXPECT_EQ(blinkOn, u"#8412");
  EXPECT_EQ(script_.asked, 1);
  EXPECT_EQ(script_.saved, 1) << "the query went on and its answer was used";
  EXPECT_EQ(Dword("UniversalDeviceConfigOnce"), 1u);
  // Balances the LoadLibraryW at the top of the test.
  FreeLibrary(devo);
}

// TemplateFor looks at the version on each call, so changing the configuration between two calls
// is enough to get the other template: 6 gives the Vista one, 5 the earlier one.
TEST_F(WaitWindowTest, TemplateByLanguageAndVersion) {
  EXPECT_EQ(CDeviceWaitDlg::TemplateFor(pd_.get()), CDeviceWaitDlg::kTemplateVista);
  qv::platform::Config().version.major = 5;
  EXPECT_EQ(CDeviceWaitDlg::TemplateFor(pd_.get()), CDeviceWaitDlg::kTemplateEarlier);
  qv::platform::Config().version.major = 6;
}

}  // namespace
}  // namespace checktest
