// The Device Settings page opens these dialogs itself when no test stands in for them: its
// buttons and a finisher option just installed.
#include "device_dialogs_fixture.h"

using namespace devdlgtest;

namespace {

class PageDialogsTest : public devicetest::DeviceTest {
 protected:
  void OpenOwn() {
    Open();
    page->runDialog = nullptr;
  }
  // SendMessageW returns only after the page has handled the click, including the whole run of a
  // modal dialog, so the results can be checked straight after it.
  void Click(int id) { SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
};

}  // namespace

TEST_F(PageDialogsTest, TheButtonsOpenTheirDialogs) {
  // This printer has no output module: the output-language dialog says so first.
  const struct {
    int button;
    const char* title;
    bool moduleMissing;
  } cases[] = {{device_id::kUser, "User Settings", false},
               {device_id::kPdl, "PDL Settings", true},
               {device_id::kCompatibility, "Compatibility Settings", false}};
  for (const auto& c : cases) {
    OpenOwn();
    std::string title, error;
    if (c.moduleMissing) {
      // Steps are used in the order they are registered, so the one for the message box has to
      // come before the one for the dialog itself.
      ui::WhenModal([&](HWND box) {
        error = DialogTest::Narrow(ui::TextOf(box));
        ui::PressButton(GetDlgItem(box, IDOK));
      });
    }
    ui::WhenModal([&](HWND d) {
      title = DialogTest::Narrow(ui::TextOf(d));
      ui::PressButton(GetDlgItem(d, IDCANCEL));
    });
    Click(c.button);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(error, c.moduleMissing ? "Load Module Error" : "");
    // Clears what is left of the script, so a step that found no dialog in this case can't answer
    // one in the next.
    ui::ResetModalScript();
  }
}

TEST_F(PageDialogsTest, AFinisherJustInstalledAsksForItsPunchUnit) {
  devicetest::ModelChoice choice;
  choice.options = {{13, 7201, 2}};
  choice.keys = {{"NewDeviceSettingsUI", 1}};
  Use(devicetest::DeviceModel(choice));
  OpenOwn();
  std::string last, hint;
  // The first step answers the punch unit dialog by choosing the button for both hole counts, and
  // the second closes the hint that follows. ClickOption runs through both before it returns.
  ui::WhenModal([&](HWND d) {
    last = DialogTest::Narrow(ui::TextOf(GetDlgItem(d, 1427)));
    ui::PressButton(GetDlgItem(d, 1427));
    ui::PressButton(GetDlgItem(d, IDOK));
  });
  ui::WhenModal([&](HWND box) {
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      hint += DialogTest::Narrow(ui::TextOf(c));
    }
    ui::PressButton(GetDlgItem(box, IDOK));
  });
  page->ClickOption(0);
  // In a button's text "&&" shows one ampersand and "&4" underlines the 4, so the user sees "2 & 4
  // hole".
  EXPECT_EQ(last, "2 && &4 hole") << "a finisher offers two and four holes";
  EXPECT_EQ(+setup()->punchUnitKind, 3);
  EXPECT_NE(hint.find("'Finisher...'"), std::string::npos) << hint;
  ui::ResetModalScript();
}

// With the second-generation tool the button opens the Auto-Configure dialog: "Auto-Configure
// Now" runs the auto-configuration into the sheet's setup copy, and the silent box's bit is
// stored on OK only.
TEST_F(PageDialogsTest, AutoConfigureOpensItsDialogWhereTheSecondGenerationToolIsUsed) {
  const struct {
    int close;
    bool silentAfter;
  } cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const auto& c : cases) {
    devicetest::ModelChoice choice;
    choice.keys = {{"SupportVACT", 1}, {"SupportVACT2", 1}};
    Use(devicetest::DeviceModel(choice));
    OpenOwn();
    int runs = 0;
    device::AutoConfigRun run;
    run.offered = [](CApiPrinterData*) { return true; };
    // Stands in for the real run: it counts the call and reports option bit 4 at once, using
    // neither the clock nor the sleeper.
    run.run = [&](CApiPrinterData*, const device::AutoConfigRun::Clock&, const device::AutoConfigRun::Sleeper&,
                  DWORD* mask, DWORD*) {
      ++runs;
      *mask = 0x10;  // the duplexer
      return true;
    };
    device::SetAutoConfigRun(run);
    page->OnSetActive();
    std::string title, silent;
    bool startedSilent = true;
    ui::WhenModal([&](HWND d) {
      title = DialogTest::Narrow(ui::TextOf(d));
      silent = DialogTest::Narrow(ui::TextOf(GetDlgItem(d, 1069)));
      startedSilent = IsDlgButtonChecked(d, 1069) == BST_CHECKED;
      // Ticks the silent box, runs the configuration, then closes by OK or Cancel.
      ui::PressButton(GetDlgItem(d, 1069));
      ui::PressButton(GetDlgItem(d, 1016));
      ui::PressButton(GetDlgItem(d, c.close));
    });
    Click(device_id::kAutoConfigure);
    ui::ResetModalScript();
    device::SetAutoConfigRun({});
    EXPECT_EQ(title, "Auto-Configure") << c.close;
    EXPECT_EQ(silent, "&Silent auto-configuration") << c.close;
    EXPECT_FALSE(startedSilent) << "the box starts from the setup block's bit";
    EXPECT_EQ(runs, 1) << c.close;
    // The mask 0x10 is kept after Cancel too, because the run writes to the setup copy at once.
    // Only bit 17, the silent box, waits for OK.
    EXPECT_EQ(DWORD(setup()->installedOptionMask), 0x10u) << c.close;
    EXPECT_EQ(page->Options().State(4), device::kInstalled) << c.close << ": the list shows the answer";
    EXPECT_EQ((setup()->installedOptions & (1u << 17)) != 0, c.silentAfter) << c.close;
  }
}
