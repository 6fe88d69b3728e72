// The Imaging page's frame: set-up once, the binding rules, the buttons' dialogs and their
// keyboard, the correction-dialog rule after help, the profile-refresh request and leaving.
#include "imaging_fixture.h"
#include "platform/input.h"

namespace imagingtest {
namespace {

// Opening the page has already set it up once. The marker text would be lost if the direct
// InitPage call localized the controls again, so its survival shows that the second call returns
// true and leaves the controls alone.
TEST_F(ImagingTest, SecondSetUpTouchesNothing) {
  Open();
  SetDlgItemTextW(Page(), kColorGroup, u"changed");
  EXPECT_TRUE(page->InitPage());
  WCHAR text[32] = {};
  GetDlgItemTextW(Page(), kColorGroup, text, 32);
  EXPECT_EQ(std::u16string(text), u"changed");
}

// Toner saving sits in bits 20 to 23 of flags: 3u << 20 stores level 3 and (flags >> 20) & 0xF
// reads it back. The page is made but not opened, so the clearing has to come from binding and not
// from set-up.
TEST_F(ImagingTest, BindingWithoutTonerSavingClearsIt) {
  // Colour mode 0 on a colour model of type 4: toner saving cannot be used.
  Use(ImagingModel({{"ColorUIType", 4}}));
  m()->flags |= 3u << 20;
  m()->printModeByte = 3;
  Make();
  EXPECT_TRUE(page->IsBound());
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 0u);
  EXPECT_EQ(m()->printModeByte, 0);
  page.reset();

  // The same level 3 goes in again, but this model passes no ColorUIType key and the job is in
  // colour mode 2, so binding has to leave the bits as they are.
  Use(ImagingModel(), constrainttest::SetupBlock());
  m()->colorMode = 2;
  m()->flags |= 3u << 20;
  Make();
  EXPECT_EQ((m()->flags >> 20) & 0xFu, 3u) << "black and white: toner saving stays";
}

// Without a set-up block the page stays unbound, ShowPage refuses, and activating it must do no
// harm. Leaving still answers true although nothing was ever set up.
TEST_F(ImagingTest, MissingReferencesLeaveThePageUnset) {
  pd.ClearSetupBlock();
  Make();
  EXPECT_FALSE(page->IsBound());
  EXPECT_FALSE(page->ShowPage(host.sheet));
  EXPECT_FALSE(page->IsInitialized());
  page->OnSetActive();  // nothing happens
  EXPECT_TRUE(page->OnKillActive());
}

TEST_F(ImagingTest, ButtonsOpenTheirDialogs) {
  Use(ImagingModel());
  // Selector 3 is the custom mode, the one in which the custom-quality button can be used. Storing
  // the defaults after this line makes the starting job equal to them, which the final check of
  // the Reset button depends on.
  m()->defaultResolutionSelector = 3;
  StoreDefaults();
  Open();
  std::vector<ImagingDialog> opened;
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog which) {
    opened.push_back(which);
    return 0;
  };
  Click(kCustomQuality);
  Click(kGraphics);
  if (Visible(kFonts)) Click(kFonts);
  // Whether the Fonts button is there depends on the configuration, so the expected list is built
  // from its visibility, just as the click on it is conditional.
  const std::vector<ImagingDialog> expected = Visible(kFonts)
      ? std::vector<ImagingDialog>{ImagingDialog::kCustomQuality, ImagingDialog::kGraphics, ImagingDialog::kFonts}
      : std::vector<ImagingDialog>{ImagingDialog::kCustomQuality, ImagingDialog::kGraphics};
  EXPECT_EQ(opened, expected);
  EXPECT_FALSE(Enabled(kReset)) << "a cancelled dialog changed nothing";
}

// Enter takes the dialog's result into the custom mode but leaves the job's xResolution at 600
// until the page is left. A mouse click on a dialog button applies the mode at once, as
// CustomDialogResultIsTakenIn shows.
TEST_F(ImagingTest, EnterOnCustomQualityOpensWithoutTheFollowUp) {
  Use(ImagingModel());
  m()->defaultResolutionSelector = 3;
  Open();
  int opened = 0;
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog which) {
    EXPECT_EQ(which, ImagingDialog::kCustomQuality);
    ++opened;
    m()->yResolution = 1200;
    return 1;
  };
  HWND button = Item(kCustomQuality);
  SendMessageW(button, WM_SETFOCUS, 0, 0);
  // The dialog manager asks with WM_GETDLGCODE before it handles Enter itself. Answering
  // DLGC_WANTALLKEYS sends the key to the button and not to the sheet's default button.
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, VK_RETURN, 0), LRESULT(DLGC_WANTALLKEYS));
  EXPECT_EQ(opened, 0) << "asking for the keys opens nothing";
  SendMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(opened, 1) << "once per Enter";
  EXPECT_EQ(page->Mode(3).resolution, 1200) << "the custom mode follows the dialog";
  EXPECT_EQ(m()->xResolution, 600u) << "not yet applied";
  page->OnKillActive();
  EXPECT_EQ(m()->xResolution, 1200u) << "applied on leaving";
}

TEST_F(ImagingTest, AdvancedAfterHelpOpensOnce) {
  if (!DialogUtil::IsVistaOrLater()) GTEST_SKIP() << "the rule holds on Windows Vista or later";
  Use(ImagingModel({{"ColorUIType", 4}}));
  Open();
  int opened = 0;
  // The comma expression counts the call and then returns 1, so each opening looks like a dialog
  // closed with OK.
  page->runDialog = [&](CControlSetImagingv2&, ImagingDialog) { return ++opened, 1; };
  HELPINFO help{};
  help.cbSize = sizeof help;
  help.iCtrlId = kProfile;
  SendMessageW(Page(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
  Choose(kProfile, 6);
  EXPECT_EQ(opened, 1);
  // Going back to entry 0 makes the next choice of 6 a new selection. Over the three choices of 6
  // after a single help request the count runs 1, 1, 2: the second is swallowed and the third
  // opens again.
  Choose(kProfile, 0);
  Choose(kProfile, 6);
  EXPECT_EQ(opened, 1) << "again without the drop-down: nothing, and the rule re-arms";
  Choose(kProfile, 0);
  Choose(kProfile, 6);
  EXPECT_EQ(opened, 2);
}

TEST_F(ImagingTest, ProfileRefreshRequestIsConsumed) {
  Open();
  const DWORD one = 1;
  pd.SetPrinterRegData("Qv_UpdateProfile", REG_DWORD, &one, 4);
  Click(kTextBlack);
  // The value starts at 9, so the 0 read back can only have come from the registry.
  DWORD value = 9, cb = 4;
  ASSERT_TRUE(pd.GetPrinterRegData("Qv_UpdateProfile", &value, &cb));
  EXPECT_EQ(value, 0u);
  pd.readOnly = true;
  pd.SetUserReg("Qv_UpdateProfile", &one, REG_DWORD, 4);
  page->OnSetActive();
  ASSERT_TRUE(pd.GetUserReg("Qv_UpdateProfile", &value, &cb));
  EXPECT_EQ(value, 0u) << "a read-only printer keeps the request per user";
}

TEST_F(ImagingTest, LeavingClearsTheLanguageChangeMarks) {
  const DWORD one = 1;
  pd.SetPrinterRegData("JwIsPDLChange", REG_DWORD, &one, 4);
  Use(ImagingModel({}, {Resolution{0}, Resolution{2}}), constrainttest::SetupBlock(0, 2));
  // The job starts in language 0 while the set-up block carries 2, and the model has a record for
  // both. Leaving the page has to move pdlCode from 0 to 2.
  m()->pdlCode = 0;
  Open();
  page->OnKillActive();
  EXPECT_EQ(m()->pdlCode, 2) << "the job takes the printer's output language";
}

// Gloss is bit 5 of colorModeFlags. The two halves settle the conflict with duplex in opposite
// ways: the activation rules drop gloss, while leaving the page in high quality keeps gloss and
// drops duplex and booklet.
TEST_F(ImagingTest, GlossWithDuplexOnTypeTwo) {
  Use(ImagingModel({{"ColorUIType", 2}}));
  m()->colorModeFlags = (1u << 5) | (1u << 13);
  Open();
  EXPECT_TRUE(Checked(kGloss));
  // Duplex on (as the Basic tab leaves it) takes gloss away at the next activation's tone rules.
  m()->duplexFlags = 1;
  page->ToneOptionsOnActivation();
  EXPECT_FALSE(Checked(kGloss));
  EXPECT_EQ(m()->colorModeFlags & (1u << 5), 0u);
  page.reset();

  Use(ImagingModel({{"ColorUIType", 2}}));
  m()->colorModeFlags = (1u << 5) | (1u << 13);
  Open();
  Choose(kQuality, 0);
  m()->duplexFlags = 1;
  m()->bookletFlags = 1;
  page->OnKillActive();
  EXPECT_EQ(m()->colorModeFlags & (1u << 5), 1u << 5);
  EXPECT_EQ(m()->duplexFlags & 1u, 0u) << "gloss in colour switches duplex off";
  EXPECT_EQ(m()->bookletFlags & 1u, 0u) << "and booklet";
}

TEST_F(ImagingTest, PicturesShowWhereTheTemplatePlacesThem) {
  Open();
  // More than one colour in the control's area means that a picture was painted there and not just
  // a plain background.
  for (int id : {kQualityPicture, kColorPicture}) EXPECT_GT(tabstest::ColoursShown(Item(id)), 1u) << "picture " << id;
}

}  // namespace
}  // namespace imagingtest
