// The Advanced page from its built template: which template a language gets, where the EMF
// box, the client profile box and the Status Monitor button stand and whether they can be
// used, EMF spooling against the printer's stored default, the per-user client profile, the
// profile update mark and the sheet's side-panel button.
#include "CPanelDlg.h"
#include "advanced_fixture.h"

namespace advancedtest {
namespace {

// The rows vary one input at a time: Japanese moves from 4234 to 11095 between major 4 and 5,
// while the last row has major 6 without the western flag and lands on 11087, the template English
// gets on major 5. So 11106 takes both major 6 and the flag.
TEST(AdvancedTemplates, ByLanguageAndPlatform) {
  struct Case {
    DWORD language, major;
    bool western;
    WORD want;
    const char* why;
  };
  const Case cases[] = {
      {0x0411, 4, false, 4234, "Japanese on NT 4"},
      {0x0411, 5, false, 11095, "Japanese on XP"},
      {0x0412, 6, false, 4235, "Korean"},
      {0x0401, 6, false, 4236, "Arabic is laid out right to left"},
      {0x040D, 6, false, 4236, "so is Hebrew"},
      {0x0429, 6, false, 4236, "and Farsi"},
      {0x04C0, 6, false, 4237, "simplified Chinese"},
      {0x04C1, 6, false, 4238, "traditional Chinese"},
      {0x0409, 6, true, 11106, "English on Vista"},
      {0x0409, 5, true, 11087, "English on XP"},
      {0x0409, 4, true, 1077, "English on NT 4"},
      {0x0407, 6, true, 11106, "a western language on Vista"},
      {0x0419, 6, false, 11087, "a language that is not western on Vista"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::advanced::AdvancedTemplateFor(c.language, c.major, c.western), c.want) << c.why;
  }
}

TEST(AdvancedTemplates, PortTextsBySupportValue) {
  using V = std::vector<std::u16string_view>;
  EXPECT_EQ(qv::advanced::StatusMonitorPortTexts(1, true), (V{u"USB", u"QWprint"}));
  EXPECT_EQ(qv::advanced::StatusMonitorPortTexts(1, false), qv::advanced::StatusMonitorPortTexts(2, false));
  EXPECT_EQ(qv::advanced::StatusMonitorPortTexts(3, false), (V{u"TCP/IP", u"WSD", u"VPrint", u"Internet Port"}));
  EXPECT_TRUE(qv::advanced::StatusMonitorPortTexts(0, false).empty());
  EXPECT_TRUE(qv::advanced::StatusMonitorPortTexts(4, false).empty());
}

TEST_F(AdvancedTest, FixedLanguagesClearTheSetupBlocksChoiceBeforeTheTemplate) {
  struct Case {
    WORD user;
    BYTE fixedAfter;
    const char* why;
  };
  for (const Case& c : {Case{0x0411, 0, "Japanese"}, Case{0x0412, 0, "Korean"}, Case{0x040D, 0, "Hebrew"},
                        Case{0x04C0, 0, "simplified Chinese"}, Case{0x04C1, 0, "traditional Chinese"},
                        Case{0x0409, 1, "English keeps the choice"}}) {
    pd.userLanguage = c.user;
    setup()->uiLanguageFixed = 1;
    setup()->uiLanguage = 0x0407;
    Make();
    page->ChooseTemplate();
    EXPECT_EQ(setup()->uiLanguageFixed, c.fixedAfter) << c.why;
  }
}

TEST_F(AdvancedTest, WithoutTheEmfBoxTheOptionsMoveUpIntoItsPlace) {
  InstallStatusMonitor();
  Open();
  const int emfTop = Top(id::kEmfSpooling);
  ASSERT_TRUE(Visible(id::kEmfSpooling));
  EXPECT_EQ(Top(id::kStatusMonitor), Top(id::kClientProfile)) << "the hidden profile box leaves its row";

  page.reset();
  Use({{"SupportStatusMonitor", 2}});
  Open();
  EXPECT_FALSE(Visible(id::kEmfSpooling));
  // Hiding alone is not enough in a Windows dialog: a hidden control that stays enabled still
  // answers to its mnemonic, so the page has to disable the box too.
  EXPECT_FALSE(Enabled(id::kEmfSpooling));
  EXPECT_FALSE(Visible(id::kRestore));
  EXPECT_EQ(Top(id::kStatusMonitor), emfTop) << "the button takes the EMF box's place";
  EXPECT_TRUE(Visible(id::kStatusMonitor));
}

TEST_F(AdvancedTest, SheetKindThreeHidesTheEmfBox) {
  host.kind = 3;
  Open();
  EXPECT_FALSE(Visible(id::kEmfSpooling));
  EXPECT_FALSE(Visible(id::kRestore));
}

TEST_F(AdvancedTest, TheEmfBoxFollowsTheOutputLanguage) {
  struct Case {
    BYTE kind;
    bool vpdlOption;
    bool enabled, shown;
    const char* why;
  };
  const Case cases[] = {
      {0, false, true, true, "PCL XL"},       {2, false, true, true, "PCL5e"},
      {3, false, true, true, "VPDL"},         {3, true, false, true, "VPDL with its first option"},
      {7, false, false, true, "PDF"},         {11, false, false, false, "kind 11 hides the box"},
  };
  // Greying and hiding are separate results: kind 7, and kind 3 with bit value 4 in vpdlOptions,
  // leave a greyed box in view, while kind 11 removes it. The setup block outlives the page, so
  // both fields are written in every round before Open reads them.
  for (const Case& c : cases) {
    page.reset();
    setup()->pdlCode = c.kind;
    setup()->vpdlOptions = c.vpdlOption ? 4 : 0;
    Open();
    EXPECT_EQ(Enabled(id::kEmfSpooling), c.enabled) << c.why;
    EXPECT_EQ(Visible(id::kEmfSpooling), c.shown) << c.why;
  }
  // The last row left kind 11 in the setup block. Kind 0 without options gave a usable box in the
  // first row, so with that pair put back the refused save is what greys it.
  page.reset();
  setup()->pdlCode = 0;
  setup()->vpdlOptions = 0;
  pd.SetAllowSave(false);
  Open();
  EXPECT_FALSE(Enabled(id::kEmfSpooling)) << "the user may not save";
}

TEST_F(AdvancedTest, TheClientProfileBoxOnlyOnReadOnlyPrinterData) {
  InstallStatusMonitor();
  Open();
  EXPECT_FALSE(Visible(id::kClientProfile));
  EXPECT_FALSE(Enabled(id::kClientProfile));
  EXPECT_TRUE(Visible(id::kStatusMonitor));

  page.reset();
  pd.readOnly = true;
  // The value has to exist before Open, since the page creates it as 0 when there is none, and the
  // box would then start unchecked.
  BYTE one = 1;
  ASSERT_TRUE(pd.SetUserReg("QvClientProfile", &one, REG_BINARY, 1));
  Open();
  EXPECT_TRUE(Visible(id::kClientProfile));
  EXPECT_TRUE(Checked(id::kClientProfile));
  EXPECT_FALSE(Visible(id::kStatusMonitor)) << "the profile box takes the Status Monitor's place";

  // Click sends the page a WM_COMMAND and does not touch the control, so the check mark can change
  // here only if the page's handler flips it. The EMF tests set the box themselves before the same
  // call.
  Click(id::kClientProfile);
  EXPECT_FALSE(Checked(id::kClientProfile));
  BYTE stored = 9;
  DWORD size = 1;
  ASSERT_TRUE(pd.GetUserReg("QvClientProfile", &stored, &size));
  EXPECT_EQ(stored, 0) << "a read-only printer keeps the switch per user at once";

  page.reset();
  host.kind = 1;
  Open();
  EXPECT_FALSE(Visible(id::kClientProfile)) << "sheet kind 1 offers no client profile";
}

TEST_F(AdvancedTest, AMissingClientProfileIsCreatedOff) {
  Open();
  BYTE stored = 9;
  DWORD size = 1;
  ASSERT_TRUE(pd.GetUserReg("QvClientProfile", &stored, &size));
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(page->ClientProfile(), 0);
}

// Three conditions decide whether the button shows: a nonzero support value, the installed program
// and a driver that is not universal. The port merely greys it: value 3 accepts TCP/IP, WSD,
// VPrint and Internet Port, and none of those texts occurs in the description "Virtual printer
// port for USB".
TEST_F(AdvancedTest, StatusMonitorByPortModelAndProgram) {
  ASSERT_TRUE(qv::platform::AddMonitorPort(u"USB001", u"USB Monitor", u"Virtual printer port for USB"));
  pd.portName = u"USB001";
  struct Case {
    LONG support;
    bool installed, universal;
    bool shown, enabled;
    const char* why;
  };
  const Case cases[] = {
      {2, true, false, true, true, "value 2 takes USB"},
      {3, true, false, true, false, "value 3 does not"},
      {0, true, false, false, false, "value 0 has no monitor"},
      {2, false, false, false, false, "the program is not installed"},
      {2, true, true, false, false, "the universal driver"},
  };
  for (const Case& c : cases) {
    page.reset();
    Use({{"EMFcheckBox", 1}, {"SupportStatusMonitor", c.support}});
    // The driver directory outlives the rounds, so the program is removed first; otherwise the
    // fourth row would still find the file of the third.
    std::remove((driverDir_ + "/QWSTMVM.EXE").c_str());
    if (c.installed) InstallStatusMonitor();
    pd.SetUniversalDriver(c.universal);
    Open();
    EXPECT_EQ(Visible(id::kStatusMonitor), c.shown) << c.why;
    EXPECT_EQ(Enabled(id::kStatusMonitor), c.enabled) << c.why;
  }
}

TEST_F(AdvancedTest, OnlyAListedPortsDescriptionCanRefuseTheMonitor) {
  InstallStatusMonitor();
  ASSERT_TRUE(qv::platform::AddMonitorPort(u"SER001", u"Serial Monitor", u"Serial Line"));
  // USB001 was not added as a monitor port in this test, and a port that cannot be looked up
  // leaves the button enabled. SER001 can be, and its description "Serial Line" matches no text
  // accepted for support value 2.
  pd.portName = u"USB001";
  Open();
  EXPECT_TRUE(Enabled(id::kStatusMonitor)) << "no listed port is the printer's";
  page.reset();
  pd.portName = u"SER001";
  Open();
  EXPECT_FALSE(Enabled(id::kStatusMonitor)) << "its description names no accepted kind";
}

TEST_F(AdvancedTest, RestoreDefaultFollowsTheStoredEmfSetting) {
  m()->flags |= MAIN_FLAG_EMF_SPOOLING;
  StoreDefault(true);
  Open();
  EXPECT_TRUE(Checked(id::kEmfSpooling));
  EXPECT_FALSE(Enabled(id::kRestore)) << "EMF spooling equals the default";

  // Click delivers just the notification, so the box is put into its new state by hand first, as a
  // real mouse press would have done.
  ui::SetChecked(Item(id::kEmfSpooling), BST_UNCHECKED);
  Click(id::kEmfSpooling);
  EXPECT_FALSE(Emf());
  EXPECT_TRUE(Enabled(id::kRestore)) << "the first change offers the default again";

  Click(id::kRestore);
  EXPECT_TRUE(Emf());
  EXPECT_TRUE(Checked(id::kEmfSpooling));
  EXPECT_FALSE(Enabled(id::kRestore));

  page.reset();
  // The bit is changed while no page is open, with the stored default still on, so the button's
  // state must come from comparing the two during Open.
  m()->flags &= ~MAIN_FLAG_EMF_SPOOLING;
  Open();
  EXPECT_TRUE(Enabled(id::kRestore)) << "differs from the stored default";
}

// A change tells the sheet, so that Apply is enabled; opening the page does not.
TEST_F(AdvancedTest, AChangeTellsTheSheet) {
  StoreDefault(false);
  Open();
  EXPECT_EQ(host.changesPosted, 0) << "opening the page";
  ui::SetChecked(Item(id::kEmfSpooling), BST_CHECKED);
  Click(id::kEmfSpooling);
  const int afterEmf = host.changesPosted;
  EXPECT_GT(afterEmf, 0) << "EMF spooling switched on";
  Click(id::kRestore);
  EXPECT_GT(host.changesPosted, afterEmf) << "the default brought back";
}

TEST_F(AdvancedTest, RestoreDefaultWithoutAStoredDevmodeKeepsTheSetting) {
  // StoreDefault is not called, so there is no default to copy from: Restore has to leave both the
  // bit and the box as they are rather than clear them.
  Open();
  ui::SetChecked(Item(id::kEmfSpooling), BST_CHECKED);
  Click(id::kEmfSpooling);
  ASSERT_TRUE(Emf());
  Click(id::kRestore);
  EXPECT_TRUE(Emf());
  EXPECT_TRUE(Checked(id::kEmfSpooling));
}

TEST_F(AdvancedTest, ActivationShowsTheSectionsEmfBit) {
  Open();
  m()->flags |= MAIN_FLAG_EMF_SPOOLING;
  page->OnSetActive();
  EXPECT_TRUE(Checked(id::kEmfSpooling));
  EXPECT_TRUE(page->OnKillActive());
  m()->flags &= ~MAIN_FLAG_EMF_SPOOLING;
  page->OnSetActive();
  EXPECT_FALSE(Checked(id::kEmfSpooling));
}

TEST_F(AdvancedTest, WithoutAPrinterTheSetupFails) {
  Make();
  // The printer goes after Make and before ShowPage, so the page exists but cannot set itself up.
  // The activation calls must still cope with that, and leaving must still be allowed.
  collection.printerData = nullptr;
  EXPECT_FALSE(page->ShowPage(host.sheet));
  page->OnSetActive();
  EXPECT_TRUE(page->OnKillActive());
}

// The mark lives in the user's registry data when the printer is read-only and in the printer's
// own data otherwise. Each round seeds 1 in the matching place, and Open must leave 0 there.
TEST_F(AdvancedTest, TheProfileUpdateMarkIsTakenOnActivation) {
  for (const bool readOnly : {false, true}) {
    page.reset();
    pd.readOnly = readOnly;
    const DWORD one = 1;
    ASSERT_TRUE(readOnly ? pd.SetUserReg("Qv_UpdateProfile", &one, REG_DWORD, sizeof one)
                         : pd.SetPrinterRegData("Qv_UpdateProfile", REG_DWORD, &one, sizeof one));
    Open();
    DWORD value = 9;
    DWORD size = sizeof value;
    ASSERT_TRUE(readOnly ? pd.GetUserReg("Qv_UpdateProfile", &value, &size)
                         : pd.GetPrinterRegData("Qv_UpdateProfile", &value, &size));
    EXPECT_EQ(value, 0u) << (readOnly ? "per user" : "in the printer data");
  }
}

TEST_F(AdvancedTest, TheSheetsPanelButtonShowsAndHidesThePanel) {
  // The presses below carry this button's handle in lParam and nothing in wParam, so the page has
  // to know the button by its handle and not by a control id.
  host.button = CreateWindowExW(0, u"Button", u"<", WS_CHILD | WS_VISIBLE, 0, 0, 10, 40, host.sheet, nullptr, nullptr,
                                nullptr);
  Open();
  auto* panel = static_cast<CPanelDlg*>(GetPropW(host.sheet, u"pPanel"));
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->IsShown());
  // A profile applied elsewhere meanwhile: showing the panel takes it into the job.
  const DWORD one = 1;
  // Both values are written after Open, because opening the page takes the mark and would leave
  // nothing for the panel. sizeof office counts the terminator: 7 units of 2 bytes, 14 in all.
  ASSERT_TRUE(pd.SetPrinterRegData("Qv_UpdateProfile", REG_DWORD, &one, sizeof one));
  const char16_t office[] = u"Office";
  ASSERT_TRUE(pd.SetPrinterRegData("Qv_CurrProfileNameApp", REG_SZ, office, sizeof office));
  EXPECT_EQ(SendMessageW(host.sheet, WM_COMMAND, 0, reinterpret_cast<LPARAM>(host.button)), 1);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_STREQ(m()->profileName, "Office");
  EXPECT_TRUE(panel->ProfileApplied());
  EXPECT_EQ(SendMessageW(host.sheet, WM_COMMAND, 0, reinterpret_cast<LPARAM>(host.button)), 1);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_TRUE(page->OnKillActive());
  EXPECT_EQ(SendMessageW(host.sheet, WM_COMMAND, 0, reinterpret_cast<LPARAM>(host.button)), 0)
      << "once the page is left the sheet's own procedure answers again";
}

}  // namespace
}  // namespace advancedtest
