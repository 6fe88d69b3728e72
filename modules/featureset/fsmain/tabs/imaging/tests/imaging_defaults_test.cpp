// The Imaging page against the printer defaults (Reset) and the settings-lock button with the
// password that opens the locks of this sheet.
#include "SetupBlockSave.h"
#include "imaging_fixture.h"
#include "platform/msgbox.h"
#include "printerdata/SettingsUnlock.h"

namespace imagingtest {
namespace {

// Use stores the job as the defaults, so the change made by a row is the one difference that
// IsImagingDefault can find. Some differences are left out on purpose: trapping 2 alone counts,
// but not when the quality selector is 0xFFFFFFFF, and a lock hides the settings it governs.
TEST_F(ImagingTest, ResetFollowsTheDifferences) {
  const struct {
    DWORD locks;
    std::function<void(MAIN_PRIVATE_DATA*)> change;
    bool differs;
    const char* why;
  } cases[] = {
      {0, [](MAIN_PRIVATE_DATA*) {}, false, "nothing changed"},
      {0, [](MAIN_PRIVATE_DATA* m) { m->trapping = 2; }, true, "trapping"},
      {0, [](MAIN_PRIVATE_DATA* m) { m->screens[3] = 450; }, true, "a halftone screen"},
      {0, [](MAIN_PRIVATE_DATA* m) { m->defaultResolutionSelector = 0xFFFFFFFFu, m->trapping = 2; }, false,
       "a job without a quality mode counts as default"},
      {1u << 18, [](MAIN_PRIVATE_DATA* m) { m->byte548 = 1, m->byte549 = 1, m->printModeByte = 2; }, false,
       "security lock: quality differences do not count"},
      {1u << 18, [](MAIN_PRIVATE_DATA* m) { m->trapping = 3; }, true, "security lock: trapping does"},
      {1u << 7, [](MAIN_PRIVATE_DATA* m) { m->colorMode = 2; }, false, "black-and-white lock: the colour mode does not count"},
      {0, [](MAIN_PRIVATE_DATA* m) { m->colorMode = 2; }, true, "the colour mode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.lockFlags = c.locks;
    Use(ImagingModel({{"SupportTrapping", 1}}), s);
    Make();
    // The change comes after Use has stored the defaults; made earlier, it would become part of
    // them and nothing would differ.
    c.change(m());
    EXPECT_EQ(page->IsImagingDefault(), !c.differs);
    page.reset();
  }
}

TEST_F(ImagingTest, ResetButtonRestoresTheDefaults) {
  Use(ImagingModel({{"SupportTrapping", 1}, {"ColorUIType", 4}}));
  // The defaults are changed and the job is not, so the page already differs when it opens and
  // Reset is enabled from the start.
  Defaults()->trapping = 1;
  Defaults()->colorModeFlags = 1u << 5;
  Defaults()->imageOptions = 1u;
  Open();
  EXPECT_TRUE(Enabled(kReset)) << "the job differs";
  // This adds a change made by the user, so Reset has to undo it as well as bring in the new
  // defaults.
  Choose(kColorMode, 2);
  Click(kReset);
  EXPECT_FALSE(Enabled(kReset));
  // The job and the controls are checked in pairs, because Reset must update both.
  EXPECT_EQ(m()->trapping, 1);
  EXPECT_EQ(SelectedData(kTrapping), 1);
  EXPECT_EQ(m()->colorMode & 7u, 0u);
  EXPECT_EQ(SelectedData(kColorMode), 0);
  EXPECT_TRUE(Checked(kTextBlack));
  EXPECT_TRUE(Checked(kGloss));
  EXPECT_TRUE(page->IsImagingDefault());
  // Leaving writes the controls back to the job, so a control that Reset had missed would
  // overwrite the restored value here.
  page->OnKillActive();
  EXPECT_EQ(m()->colorModeFlags & (1u << 5), 1u << 5) << "gloss as restored";
  EXPECT_EQ(m()->imageOptions & 1u, 1u);
}

TEST_F(ImagingTest, ResetDisablesGlossForStoredTonerSaving) {
  Use(ImagingModel());
  // The job itself has no toner saving at this point. Gloss can be disabled only if Reset works
  // out the enabled states again from the values it has just restored.
  Defaults()->printModeByte = 2;
  Defaults()->defaultResolutionSelector = 3;
  Open();
  Click(kReset);
  EXPECT_FALSE(Enabled(kGloss));
}

TEST_F(ImagingTest, NoStoredDefaultsCountAsDefault) {
  // Without stored defaults there is nothing to compare or restore. The page then counts as
  // default, which keeps Reset disabled, but IsSecurityLockDefault answers false in the same
  // state.
  pd.hasSpooler = false;
  Open();
  EXPECT_TRUE(page->IsImagingDefault());
  EXPECT_FALSE(page->RestoreImagingDefaults());
  EXPECT_FALSE(page->IsSecurityLockDefault());
  EXPECT_FALSE(Enabled(kReset));
}

TEST_F(ImagingTest, LockButtonWhenItCanOpenSomething) {
  const struct {
    DWORD locks, guiLock;
    BYTE state;
    bool password;
    bool shown;
    const char* why;
  } cases[] = {
      {1u << 7 | 1u << 20, 0, 0, true, false, "a lone black-and-white lock without the state flag"},
      {1u << 7 | 1u << 20, 0, 1, true, true, "with the state flag"},
      {1u << 7 | 1u << 20, 1u << 1, 0, true, true, "with the LeanTone lock configured"},
      {1u << 7 | 1u << 20, 0, 1, false, false, "no stored password"},
      {1u << 20, 0, 1, true, false, "no lock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    s.lockFlags = c.locks;
    s.guiLock = c.guiLock;
    Use(ImagingModel(), s);
    // The printer is shared by the rows, so the password of an earlier row has to go before one
    // that expects none.
    pd.values().erase("IDTPassword");
    if (c.password) StorePassword("secret");
    host.document = c.state;
    Open();
    EXPECT_EQ(page->LockButton() != nullptr, c.shown);
    if (c.shown) {
      SIZE size{};
      page->GetPageSize(&size);
      RECT reset{};
      DialogUtil::GetControlRect(Page(), kReset, &reset);
      // The button stands to the left of the right edge by one or two steps, each the width of
      // Reset plus 10. With a Reset 50 wide that is 60 without the state flag and 120 with it.
      const int n = c.state != 0 ? 2 : 1;
      EXPECT_EQ(page->LockButtonPlace().x, size.cx - (reset.right - reset.left + 10) * n);
    }
    page.reset();
  }
  host.document = 1;
}

TEST_F(ImagingTest, UnlockOpensColourForThisSheetOnly) {
  PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
  s.lockFlags = (1u << 7) | (1u << 20) | (1u << 19);
  Use(ImagingModel(), s);
  StorePassword("secret");
  pd.SavePrinterSetup();
  Open();
  ASSERT_NE(page->LockButton(), nullptr);
  EXPECT_FALSE(Enabled(kColorMode));
  EXPECT_EQ(m()->colorMode & 7u, 2u);

  // A wrong password warns and changes nothing.
  qv::platform::ClearShownMessageBoxes();
  // The hook stands in for the password dialog: it fills in the text and returns true for OK or
  // false for cancel.
  page->runUnlockDialog = [](CControlSetImagingv2&, fsmain::PasswordText* typed) {
    std::strcpy(typed->text, "wrong");
    return true;
  };
  EXPECT_FALSE(page->OnUnlockButton(page->LockButton()));
  auto boxes = qv::platform::ShownMessageBoxes();
  // The assertion stops the test before boxes[0] is read from an empty list.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, pd.texts[3424]);
  // The type also carries the button bits, so the icon is masked out before it is compared.
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_NE(setup()->lockFlags & (1u << 7), 0u);
  page->runUnlockDialog = [](CControlSetImagingv2&, fsmain::PasswordText*) { return false; };
  EXPECT_FALSE(page->OnUnlockButton(page->LockButton()));
  EXPECT_EQ(qv::platform::ShownMessageBoxes().size(), 1u) << "cancel shows nothing";

  page->runUnlockDialog = [](CControlSetImagingv2&, fsmain::PasswordText* typed) {
    std::strcpy(typed->text, "secret");
    return true;
  };
  // The click goes through the page's window as a real command, so the routing to the handler is
  // tested along with the unlocking.
  SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(kLockButton, BN_CLICKED), reinterpret_cast<LPARAM>(page->LockButton()));
  EXPECT_EQ(page->LockButton(), nullptr) << "the button goes";
  EXPECT_EQ(m()->unlocked, 1);
  EXPECT_TRUE(qv::printerdata::IsUnlockedByPassword(&pd, m())) << "with the proof the print road honours";
  EXPECT_EQ(m()->lockOpened, 1);
  // The flags are cleared in the setup block the sheet works with, while `s` keeps them for the
  // check of the save below.
  EXPECT_EQ(setup()->lockFlags & ((1u << 7) | (1u << 19) | (1u << 20)), 0u);
  EXPECT_TRUE(Enabled(kColorMode)) << "the page reloaded with colour offered";
  EXPECT_EQ(Data(kColorMode).front(), 0);
  // The lock forced mode 2 before; now the choice of colour must hold and not be set back.
  Choose(kColorMode, 0);
  EXPECT_EQ(m()->colorMode & 7u, 0u);

  // The sheet's save keeps the stored locks.
  PRINTER_SETUP_BLOCK stored = s;
  // The working block has lost bit 7 and the stored one still has it. The result must take it from
  // the stored block, or opening the locks for one sheet would remove them from the printer.
  const PRINTER_SETUP_BLOCK kept = qv::tabs::SetupToStore(*setup(), &stored, false);
  EXPECT_EQ(kept.lockFlags & (1u << 7), 1u << 7);
}

}  // namespace
}  // namespace imagingtest
