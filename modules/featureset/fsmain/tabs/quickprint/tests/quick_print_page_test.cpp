// The Quick Print page from the built resource library's templates and layouts over a small
// printer in memory: the icon row it builds, clicks on its pictures through the platform's mouse,
// the binding of the public duplex value, the page outside document mode, the settings lock's
// Unlock button and the Reset to the printer's defaults.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CPanelDlg.h"
#include "printerdata/PasswordCipher.h"
#include "QuickPrintPage.h"
#include "QuickSettings.h"
#include "TabSections.h"
#include "devmode/CustomPageSizes.h"
#include "basic_fixture.h"
#include "page_fixture.h"
#include "platform/msgbox.h"
#include "platform/input.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/ui_driver.h"
#include "private_section.h"

namespace {

namespace ui = qv::platform::ui;
using Keys = std::vector<std::pair<std::string_view, LONG>>;

// These ids do not follow the order of the row, so a test of the order has to compare the
// pictures' positions on the screen.
constexpr int kOrientationIcon = 1944, kColourIcon = 1986, kCollateIcon = 1008, kDuplexIcon = 1946, kNupIcon = 1963,
              kLeanToneIcon = 50000;
constexpr int kReset = 5124, kEditQuickPrint = 1018, kUnlock = 9999;
// Bits of the setup block's `lockFlags`. The duplex and pages-per-sheet locks are given together
// with `kLocksInForce` throughout these tests, while the black-and-white lock is also expected to
// work alone.
constexpr DWORD kMonoLock = 0x80, kDuplexLock = 0x4000, kNupLock = 0x8000, kLocksInForce = 0x100000;

class QuickPrintTest : public tabstest::PageTest<CControlSetQuickPrint, basictest::BasicPrinter, tabstest::SheetHost> {
 protected:
  // The record of message boxes and the responder belong to the platform layer and not to the
  // fixture, so both are emptied before each test; otherwise `Messages()` could return boxes of an
  // earlier one.
  void Prepare() override {
    Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}});
    qv::platform::ClearShownMessageBoxes();
    qv::platform::SetMessageBoxResponder({});
  }
  // The platform's responder and modal script go back to their defaults before the base class
  // tears down, so nothing scripted by one test answers a dialog of the next.
  void TearDown() override {
    qv::platform::SetMessageBoxResponder({});
    ui::ResetModalScript();
    PageTest::TearDown();
  }

 public:
  // A printer of a model with `keys` on A4 portrait, one page per sheet; `lockFlags` in its setup.
  void Use(const Keys& keys, DWORD lockFlags = 0) {
    // Everything the page reads is replaced here, so a test calls this before it changes `m()`,
    // `dm()` or the language; values written earlier are lost with the old DEVMODE. For the same
    // reason the fields below are written only after `SetDevMode`.
    pd.SetModelImage(constrainttest::StandardModel(keys).bytes());
    PRINTER_SETUP_BLOCK s = constrainttest::SetupBlock();
    // The flags go into the local block first, since `SetSetupBlock` is what hands it to the
    // printer.
    s.lockFlags = lockFlags;
    pd.SetSetupBlock(s);
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
    dm()->dmOrientation = DMORIENT_PORTRAIT;
    dm()->dmDefaultSource = 15;
    dm()->dmPaperSize = 9;
    dm()->dmMediaType = 1;
    m()->pagesPerSheet = 1;
    m()->paperIndex = 1;
    m()->printSizeIndex = 1;
  }
  // The printer's stored default DEVMODE: the current one, with `change` applied to its section.
  template <typename F>
  void StoreDefault(F change) {
    // The fresh buffer is overwritten with the public and private parts of the current DEVMODE,
    // `dmSize + dmDriverExtra` bytes. `change` then gets the main section found inside that copy,
    // so it alters the default and leaves the current settings alone. Call it after the current
    // settings are in place, because later changes to them do not reach the copy.
    pd.spooler = qv::testing::MakeDefaultDevMode();
    std::memcpy(pd.spooler.get(), dm(), dm()->dmSize + dm()->dmDriverExtra);
    change(*reinterpret_cast<MAIN_PRIVATE_DATA*>(pd.FindPrivateDataW(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0)));
    pd.hasSpooler = true;
  }
  // With no change made, the stored default equals the settings of this moment, so any difference
  // found later comes from the page.
  void StoreDefault() {
    StoreDefault([](MAIN_PRIVATE_DATA&) {});
  }
  void StorePassword(const char* text) {
    // The sealed form is a fixed 32 bytes whatever the length of the text, and the whole buffer is
    // stored. A negative result of `Protect` means failure and ends this helper before anything is
    // written.
    BYTE sealed[32] = {};
    PasswordCipher cipher;
    ASSERT_GE(cipher.Protect(sealed, text, 32), 0);
    pd.SetPrinterRegData("IDTPassword", REG_BINARY, sealed, 32);
  }
  // The names of the shown groups of the row, in row order.
  std::vector<std::u16string> ShownGroups() const {
    std::vector<std::u16string> out;
    for (const auto& r : page->LayoutTree()) {
      if (r->Shown != 0) out.emplace_back(r->Name);
    }
    return out;
  }
  // A click on a picture as the user makes it: the mouse over its middle, pressed and released.
  void ClickIcon(int id) {
    // The three assertions tell a missing picture, a hidden one and a click that hit no window
    // apart. They leave only this helper, so the calling test goes on after a failure.
    HWND icon = Item(id);
    ASSERT_NE(icon, nullptr) << "no picture " << id;
    ASSERT_TRUE(IsWindowVisible(icon)) << "picture " << id << " is hidden";
    ASSERT_TRUE(ui::Click(icon)) << "the click on " << id << " reached no window";
  }
  // Reading also empties the record, so each call returns just the boxes shown since the last one.
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> out;
    for (const auto& r : qv::platform::ShownMessageBoxes()) out.push_back(r.text);
    qv::platform::ClearShownMessageBoxes();
    return out;
  }
  // The result is in screen coordinates. With no such control the rectangle stays zero and the
  // result is 0.
  LONG Left(int id) {
    RECT r{};
    GetWindowRect(Item(id), &r);
    return r.left;
  }
};

TEST_F(QuickPrintTest, TheRowShowsTheFirstFiveOfferedGroupsWithTheirPicturesAndLabels) {
  // Without a colour printer the Colormode group drops out, the others move up, and Leantone comes
  // in as the fifth.
  const struct {
    Keys keys;
    std::vector<std::u16string> groups;
  } cases[] = {
      {{{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}},
       {u"Orientation", u"Colormode", u"Collate", u"Duplex", u"NUp"}},
      {{{"DuplexSupport", 1}, {"DuplexStandard", 1}}, {u"Orientation", u"Collate", u"Duplex", u"NUp", u"Leantone"}},
  };
  for (const auto& c : cases) {
    Use(c.keys);
    Open();
    EXPECT_EQ(ShownGroups(), c.groups);
    // Starting from -1 lets the first picture pass at any position from 0 upwards; after it each
    // one must lie strictly to the right of the one before.
    LONG previous = -1;
    for (const auto& group : c.groups) {
      const int picture = group == u"Orientation" ? kOrientationIcon
                          : group == u"Colormode" ? kColourIcon
                          : group == u"Collate"   ? kCollateIcon
                          : group == u"Duplex"    ? kDuplexIcon
                          : group == u"NUp"       ? kNupIcon
                                                  : kLeanToneIcon;
      ASSERT_NE(Item(picture), nullptr) << "picture of " << std::string(group.begin(), group.end());
      EXPECT_TRUE(Visible(picture));
      EXPECT_GT(Left(picture), previous) << "the columns go left to right in row order";
      previous = Left(picture);
    }
    EXPECT_EQ(ui::TextOf(Item(5117)), pd.texts[5923]) << "the duplex label's text";
    if (c.groups.back() == u"NUp") {
      // The sixth group may have no window at all or a hidden one; both count as not shown.
      EXPECT_TRUE(Item(kLeanToneIcon) == nullptr || !Visible(kLeanToneIcon)) << "LeanTone is the sixth: hidden";
    }
    // The page goes before the next `Use` replaces the model, setup block and DEVMODE it was
    // opened over.
    page.reset();
  }
}

TEST_F(QuickPrintTest, EachLanguageGroupHasItsTemplateAndLayout) {
  const struct {
    WORD language;
    WORD templateId;
    const char16_t* first;  // the first group of the row
  } cases[] = {
      {0x0409, 11181, u"Orientation"}, {0x0407, 11181, u"Orientation"}, {0x0411, 11185, u"Orientation"},
      {0x0412, 11186, u"Orientation"}, {0x0401, 11187, u"NUp"},         {0x040D, 11187, u"NUp"},
  };
  for (const auto& c : cases) {
    Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}});
    // `Use` sets the language to 0x0409, so the case's own language has to follow it and still
    // come before `Open`.
    pd.userLanguage = c.language;
    Open();
    EXPECT_EQ(page->PageTemplateId(), c.templateId) << std::hex << c.language;
    // This is an assertion because `front()` on an empty vector is undefined.
    ASSERT_FALSE(ShownGroups().empty()) << std::hex << c.language;
    EXPECT_EQ(ShownGroups().front(), c.first) << std::hex << c.language;
    EXPECT_EQ(ShownGroups().size(), 5u);
    page.reset();
  }
}

TEST_F(QuickPrintTest, ClicksOnThePicturesMoveTheirSettings) {
  Open();
  // The clicks build on one another and start from the state `Prepare` left: duplex off, portrait
  // and one page per sheet. Duplex goes from off to binding 2 and then to binding 3.
  ClickIcon(kDuplexIcon);
  EXPECT_EQ(m()->duplexFlags & 1u, 1u);
  // The mask 0x3FFF leaves out the top two bits of the binding, which are kept apart from the edge
  // value.
  EXPECT_EQ(m()->duplexBinding & 0x3FFF, 2) << "the first click: long edge";
  ClickIcon(kDuplexIcon);
  EXPECT_EQ(m()->duplexFlags & 1u, 1u);
  EXPECT_EQ(m()->duplexBinding & 0x3FFF, 3) << "the second click: short edge";
  ClickIcon(kOrientationIcon);
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_LANDSCAPE);
  ClickIcon(kNupIcon);
  EXPECT_EQ(m()->pagesPerSheet, 2);
  EXPECT_NE(m()->layoutFlags & 0x8u, 0u) << "two pages per sheet turn the sheet";
  EXPECT_NE(setup()->vpdlOptions & 0x8000u, 0) << "the setup block records pages per sheet";
  ClickIcon(kColourIcon);
  EXPECT_EQ(m()->colorMode & 0x7, 2);
  EXPECT_TRUE(page->ResetPending()) << "a change in the document's sheet offers Reset";
  EXPECT_TRUE(Enabled(kReset));
}

TEST_F(QuickPrintTest, TurningThePageRecomputesTheScalingLimits) {
  // Letter printed on A4: the printable areas of the output language's size records, landscape
  // Letter 2600 x 2000 on landscape A4 2800 x 1900.
  m()->paperIndex = 1;
  // `Use` made both indexes 1. Setting this one to 0 makes the document's size and the printed
  // size differ, which gives the limits something to compute.
  m()->printSizeIndex = 0;
  Open();
  ClickIcon(kOrientationIcon);
  ASSERT_EQ(dm()->dmOrientation, DMORIENT_LANDSCAPE);
  // `scaleInfo` packs two 12-bit limits, one from bit 7 and the other from bit 19. The percentage
  // in use takes the lower of the two, here 92 and not 105.
  EXPECT_EQ((m()->scaleInfo >> 7) & 0xFFF, 92u);
  EXPECT_EQ((m()->scaleInfo >> 19) & 0xFFF, 105u);
  EXPECT_EQ(m()->scalePercent, 92) << "the smaller ratio";
}

TEST_F(QuickPrintTest, TheLocksPinWhatTheirPicturesOffer) {
  // The locks come with `Use`, and the settings follow it because `Use` replaces the DEVMODE they
  // live in.
  Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, kMonoLock | kDuplexLock | kNupLock | kLocksInForce);
  m()->colorMode = 0;
  m()->pagesPerSheet = 4;
  // 0x9 with binding 3 is duplex on, short edge. Without the lock the next step could be off, so
  // this start shows that the lock takes that step out of the cycle.
  m()->duplexFlags = 0x9;
  m()->duplexBinding = 3;
  // `colorMode` is still 0 here, so the value 2 checked next can only come from opening the page,
  // before any click.
  Open();
  EXPECT_EQ(m()->colorMode & 0x7, 2) << "the black-and-white lock forces black and white";
  ClickIcon(kColourIcon);
  EXPECT_EQ(m()->colorMode & 0x7, 2) << "and the colour picture takes no click";
  ClickIcon(kDuplexIcon);
  EXPECT_EQ(m()->duplexFlags & 1u, 1u) << "short edge goes on to long edge, never off";
  EXPECT_EQ(m()->duplexBinding & 0x3FFF, 2);
  ClickIcon(kNupIcon);
  EXPECT_EQ(m()->pagesPerSheet, 2) << "4 goes on to 2 under the pages-per-sheet lock";
}

TEST_F(QuickPrintTest, TheHandCursorShowsOnlyOverAPictureThatTakesAClick) {
  const struct {
    const char* what;
    DWORD locks;
    int icon;
    bool hand;
  } cases[] = {
      {"orientation", 0, kOrientationIcon, true},
      {"colour", 0, kColourIcon, true},
      {"colour under the black-and-white lock", kMonoLock, kColourIcon, false},
      {"one page per sheet under its lock", kNupLock | kLocksInForce, kNupIcon, false},
      {"pages per sheet", 0, kNupIcon, true},
  };
  for (const auto& c : cases) {
    // `Use` leaves one page per sheet, which is the state the pages-per-sheet lock freezes. With 4
    // pages the same lock would still let the picture take a click.
    Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, c.locks);
    Open();
    // The message goes straight to the picture, with no real mouse over it. A nonzero answer means
    // that the picture set a cursor itself; FALSE leaves the choice to the default handling.
    const LRESULT answer = SendMessageW(Item(c.icon), WM_SETCURSOR, reinterpret_cast<WPARAM>(Item(c.icon)), HTCLIENT);
    EXPECT_EQ(answer != FALSE, c.hand) << c.what;
    page.reset();
  }
}

TEST_F(QuickPrintTest, EnterOnResetRestoresTheDefaults) {
  // The defaults are stored while the page is still portrait, so the turn below is the difference
  // that Reset has to undo.
  StoreDefault();
  Open();
  ClickIcon(kOrientationIcon);
  ASSERT_TRUE(Enabled(kReset));
  // A key press goes to the window with the focus, so the button needs it first. This takes the
  // keyboard path, while other tests press the button directly.
  ui::Focus(Item(kReset));
  ui::PressKey(VK_RETURN);
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_FALSE(Enabled(kReset));
}

TEST_F(QuickPrintTest, TheDocumentsDuplexValueIsBoundAsItsBinding) {
  const struct {
    // `DMDUP_VERTICAL` is the long edge and becomes binding 2; `DMDUP_HORIZONTAL` is the short
    // edge and becomes 3.
    short dmDuplex;
    WORD binding;
  } cases[] = {{DMDUP_VERTICAL, 2}, {DMDUP_HORIZONTAL, 3}};
  for (const auto& c : cases) {
    // `dmDuplex` counts only when its bit in `dmFields` is set.
    dm()->dmFields |= DM_DUPLEX;
    dm()->dmDuplex = c.dmDuplex;
    m()->duplexFlags = 0;
    // The top two bits are set beforehand to show that binding changes only the edge value: long
    // edge must give 0xC002, short edge 0xC003.
    m()->duplexBinding = 0xC000;
    // `Make` is enough, since the value is expected to be taken over before the page is shown.
    Make();
    EXPECT_EQ(m()->duplexFlags & 0x9u, 0x9u) << c.dmDuplex;
    EXPECT_EQ(m()->duplexBinding, 0xC000 | c.binding) << "the kept high bits stay";
    page.reset();
  }
}

TEST_F(QuickPrintTest, ThePrintersOwnPreferencesHideResetAndMoveEditQuickPrintIntoItsPlace) {
  host.document = 0;
  Make();
  ASSERT_TRUE(page->ShowPage(host.sheet));
  RECT reset{};
  // A hidden window keeps its rectangle, so Reset's place can still be read and compared with that
  // of Edit Quick Print.
  GetWindowRect(Item(kReset), &reset);
  EXPECT_FALSE(Visible(kReset));
  EXPECT_FALSE(Enabled(kReset));
  EXPECT_TRUE(Visible(kEditQuickPrint));
  EXPECT_EQ(Left(kEditQuickPrint), reset.left);
  // Activation computes Reset's state anew and must not enable the button outside document mode.
  page->OnSetActive();
  EXPECT_FALSE(Enabled(kReset));
}

// Also with a stored password and locks: an empty row gets no Unlock button to keep a place for.
TEST_F(QuickPrintTest, AnEmptyRowGivesItsPlaceToTheProfiles) {
  for (const bool locked : {false, true}) {
    if (locked) {
      StorePassword("secret");
      // The second pass adds locks that would call for an Unlock button if the row had a group to
      // show.
      Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, kDuplexLock | kNupLock | kLocksInForce);
    }
    WORD order[quickprint::kOrderEntries];
    std::fill(std::begin(order), std::end(order), quickprint::kNoGroup);
    // The order is kept in the main section, so it is written after `Use` has put in a new DEVMODE
    // and before `Open` builds the row from it.
    quickprint::WriteQuickPrintOrder(m(), order);  // every group taken off in Edit Quick Print
    Open();
    EXPECT_TRUE(quickprint::IsIconBarEmpty(page->LayoutTree()));
    EXPECT_FALSE(Visible(kReset));
    EXPECT_FALSE(Visible(1100)) << "the line above the profiles goes";
    EXPECT_EQ(page->UnlockButton(), nullptr);
    // `MapDialogRect` turns top and bottom from vertical dialog units into pixels of the page's
    // font, so 7 is given in those two fields and the pixel value is read back from `top`.
    RECT label{}, seven{0, 7, 0, 7};
    ASSERT_TRUE(DialogUtil::GetControlRect(Page(), 1099, &label));
    MapDialogRect(Page(), &seven);
    EXPECT_EQ(label.top, seven.top) << "the profiles start 7 dialog units below the top; locked " << locked;
    page.reset();
  }
}

TEST_F(QuickPrintTest, TheUnlockButtonIsMadeOnlyForALockedShownSetting) {
  StorePassword("secret");
  // A button needs both a lock that covers a setting and that setting on offer in the row. The
  // last case has the general bit alone, which covers no setting.
  const struct {
    Keys keys;
    DWORD locks;
    bool wanted;
  } cases[] = {
      {{{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, kDuplexLock | kLocksInForce, true},
      {{{"ColorPrinter", 1}, {"DuplexSupport", 1}}, kNupLock | kLocksInForce, true},
      // The lock covers duplex, but the model has no duplex unit to offer.
      {{{"ColorPrinter", 1}}, kDuplexLock | kLocksInForce, false},
      {{{"ColorPrinter", 1}, {"DuplexSupport", 1}}, kLocksInForce, false},
  };
  for (const auto& c : cases) {
    Use(c.keys, c.locks);
    Open();
    EXPECT_EQ(page->UnlockButton() != nullptr, c.wanted) << std::hex << c.locks;
    if (c.wanted) {
      EXPECT_EQ(GetDlgCtrlID(page->UnlockButton()), kUnlock);
      EXPECT_EQ(ui::TextOf(page->UnlockButton()), pd.texts[8034]);
    }
    page.reset();
  }
}

// The Unlock button keeps its right edge beside Reset's and grows for the longer texts of
// Spanish and French, made when the page opens or again after Edit Quick Print.
TEST_F(QuickPrintTest, TheUnlockButtonIsWidenedForTheLanguage) {
  StorePassword("secret");
  const struct {
    WORD language;
    // The growth is in pixels, added to the width of the Reset button.
    int grow;
  } cases[] = {{0x0409, 0}, {0x040A, 10}, {0x040C, 20}};
  for (const auto& c : cases) {
    Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, kDuplexLock | kLocksInForce);
    pd.userLanguage = c.language;
    Open();
    ASSERT_NE(page->UnlockButton(), nullptr) << std::hex << c.language;
    RECT reset{}, unlock{}, client{};
    ASSERT_TRUE(DialogUtil::GetControlRect(Page(), kReset, &reset));
    ASSERT_TRUE(DialogUtil::GetControlRect(Page(), kUnlock, &unlock));
    GetClientRect(Page(), &client);
    const int w = reset.right - reset.left;
    EXPECT_EQ(unlock.right - unlock.left, w + c.grow) << std::hex << c.language;
    // The right edge does not depend on `grow`, so a wider button extends to the left. With a
    // client width of 400 and a Reset width of 50, it lies at 400 - 2 * 60 + 50 = 330 for every
    // language.
    EXPECT_EQ(unlock.right, client.right - 2 * (w + 10) + w) << std::hex << c.language;
    page.reset();
  }
}

TEST_F(QuickPrintTest, UnlockTakesOnlyTheRightPassword) {
  StorePassword("secret");
  Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, kDuplexLock | kNupLock | kLocksInForce);
  Open();
  ASSERT_NE(page->UnlockButton(), nullptr);
  const char* typed = nullptr;
  // This stands in for the password dialog. It captures `typed` by reference, so changing that
  // variable decides the next attempt, and null plays Cancel.
  page->runUnlockDialog = [&](CControlSetQuickPrint&, fsmain::PasswordText* out) {
    // The nine bytes are the word and its terminator. They are written even for Cancel, so the
    // check below shows that the page clears the field on each way out of the dialog.
    std::memcpy(setup()->szLockPasswordEntered, "leftover", 9);
    if (typed == nullptr) return false;
    std::strncpy(out->text, typed, sizeof out->text - 1);
    return true;
  };
  struct Case {
    const char* typed;
    bool message;
  };
  for (const Case& k : {Case{"wrong", true}, Case{nullptr, false}}) {
    typed = k.typed;
    EXPECT_FALSE(page->OnUnlockButton(page->UnlockButton()));
    EXPECT_EQ(setup()->szLockPasswordEntered[0], 0) << "no typed password stays in the setup block";
    // Taking the messages here also empties the record, so the last check of the test sees only
    // what the right password caused.
    const auto shown = Messages();
    if (k.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], pd.texts[3424]);
    } else {
      EXPECT_TRUE(shown.empty()) << "Cancel shows nothing";
    }
    // A failed or cancelled attempt must leave the locks as they were.
    EXPECT_NE(setup()->lockFlags & kDuplexLock, 0u);
  }
  EXPECT_FALSE(page->OnUnlockButton(Item(kReset))) << "only the Unlock button unlocks";
  typed = "secret";
  // The right password goes in through a real click on the button, whereas the attempts above
  // called the handler directly.
  ui::Click(page->UnlockButton());
  EXPECT_EQ(page->UnlockButton(), nullptr);
  EXPECT_EQ(setup()->lockFlags & (kDuplexLock | kNupLock | kLocksInForce | kMonoLock), 0u);
  EXPECT_EQ(m()->unlocked, 1) << "the document's sheet records the opening";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(QuickPrintTest, ResetIsOfferedWhileAShownSettingDiffersFromTheDefaults) {
  StoreDefault();
  Open();
  EXPECT_FALSE(Enabled(kReset)) << "the settings are the defaults";
  // Orientation and the rotated bit 0x4 together make four states, so four clicks end where they
  // began. That separates the two ways Reset is enabled: a click enables it without comparing, and
  // activation compares the settings with the defaults.
  for (int turn = 0; turn < 4; ++turn) ClickIcon(kOrientationIcon);
  ASSERT_EQ(dm()->dmOrientation, DMORIENT_PORTRAIT);
  ASSERT_EQ(m()->flags & 0x4u, 0u) << "four turns come back round";
  EXPECT_TRUE(Enabled(kReset)) << "a click offers Reset";
  // The comparison on activation finds no difference and takes back what the clicks had offered.
  page->OnSetActive();
  EXPECT_FALSE(Enabled(kReset)) << "the settings equal the defaults again";
  // From here two shown settings really differ, so activation has to keep Reset enabled, and
  // pressing it has to restore both.
  ClickIcon(kOrientationIcon);
  ClickIcon(kDuplexIcon);
  EXPECT_TRUE(Enabled(kReset));
  page->OnSetActive();
  EXPECT_TRUE(Enabled(kReset)) << "activation finds the difference again";
  ui::PressButton(Item(kReset));
  EXPECT_EQ(dm()->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(m()->duplexFlags & 1u, 0u);
  EXPECT_FALSE(Enabled(kReset));
  EXPECT_FALSE(page->ResetPending());
  EXPECT_TRUE(page->QuickSettingsEqualDefaults());
}

TEST_F(QuickPrintTest, DifferencesTheRowDoesNotShowLeaveResetDisabled) {
  const struct {
    const char* what;
    DWORD locks;
    void (*change)(MAIN_PRIVATE_DATA&);
  } cases[] = {
      {"staple, not in the row", 0, [](MAIN_PRIVATE_DATA& d) { d.staple ^= 0x200; }},
      {"colour under the black-and-white lock", kMonoLock, [](MAIN_PRIVATE_DATA& d) { d.colorMode = 0; }},
  };
  for (const auto& c : cases) {
    Use({{"ColorPrinter", 1}, {"DuplexSupport", 1}, {"DuplexStandard", 1}}, c.locks);
    // This comes before `StoreDefault`, which copies the current section. The staple case
    // therefore has equal colours on both sides, and only the second case stores 0 against the
    // current 2.
    m()->colorMode = 2;
    StoreDefault(c.change);
    Open();
    EXPECT_TRUE(page->QuickSettingsEqualDefaults()) << c.what;
    EXPECT_FALSE(Enabled(kReset)) << c.what;
    page.reset();
  }
}

// A LeanTone level stored as the default counts as the level a Reset gives: off after the user
// turned it off, and none where the print-mode rules clear it (under the security lock), as on
// the Basic and Imaging tabs.
TEST_F(QuickPrintTest, TheDefaultLeanToneIsTheLevelAResetGives) {
  const struct {
    DWORD locks;
    // Whether the settings count as equal to the defaults; Reset must be enabled in exactly the
    // opposite case.
    bool atDefaults;
    const char* what;
  } cases[] = {
      {0, false, "the default's level 1, now off"},
      {(1u << 18) | (1u << 20), true, "the default's level cleared by the rules, now off"},
  };
  for (const auto& c : cases) {
    // Leaving out the colour key brings Leantone into the row as its fifth group. With a colour
    // printer it would be hidden, and its difference would not count.
    Use({{"DuplexSupport", 1}, {"DuplexStandard", 1}}, c.locks);
    StoreDefault([](MAIN_PRIVATE_DATA& d) {
      // Only the stored default gets level 1. The current settings keep LeanTone off, so the two
      // sides differ unless the rules clear the default's level.
      d.flags |= 1u << quickprint::kLeanToneShift;
      d.printModeByte = 1;
    });
    Open();
    ASSERT_EQ(ShownGroups().back(), u"Leantone") << c.what;
    EXPECT_EQ(page->QuickSettingsEqualDefaults(), c.atDefaults) << c.what;
    EXPECT_EQ(Enabled(kReset), !c.atDefaults) << c.what;
    page.reset();
  }
}

TEST_F(QuickPrintTest, AResetThatBringsDuplexBackLeavesOnePosterTile) {
  StoreDefault([](MAIN_PRIVATE_DATA& d) {
    d.duplexFlags = 0x9;
    d.duplexBinding = 2;
  });
  // The poster bit and the section's layout are set after `StoreDefault` made its copy, so the
  // defaults hold duplex without a poster and the current settings the reverse.
  m()->flags |= 1u << 28;
  PRIVATE_SECTION_HEADER* poster = pd.GetPrivateData(PRIVATE_DATA_ID_POSTER, 0);
  ASSERT_NE(poster, nullptr);
  ASSERT_TRUE(qv::tabs::WriteSection(poster, 28, 0x20002));
  Open();
  ASSERT_TRUE(Enabled(kReset));
  ui::PressButton(Item(kReset));
  EXPECT_EQ(m()->duplexFlags & 1u, 1u);
  // Both start at 0, which neither check accepts, so a read that fails cannot pass as the right
  // value.
  DWORD layout = 0, tiles = 0;
  EXPECT_TRUE(qv::tabs::ReadSection(poster, 28, &layout));
  EXPECT_EQ(layout, qv::tabs::kOneTile);
  EXPECT_TRUE(qv::tabs::ReadSection(poster, 300, &tiles));
  EXPECT_EQ(tiles, 1u);
  EXPECT_EQ(m()->flags & (1u << 28), 0u) << "the poster bit is cleared";
}

TEST_F(QuickPrintTest, EditQuickPrintRebuildsTheRowOnlyAfterOk) {
  host.document = 0;  // the printer's own preferences offer Edit Quick Print
  Open();
  int runs = 0;
  bool answer = false;
  // This stands in for the Edit Quick Print dialog. It changes the page's layout tree only when
  // `answer` is true, and its result tells the page whether the user chose OK.
  page->runEditQuickPrint = [&](CControlSetQuickPrint& p) {
    ++runs;
    if (answer) {
      // Duplex becomes the only shown group, so the rebuilt row must lose the orientation picture
      // and keep the duplex one.
      for (auto& r : p.EditableLayoutTree()) r->Shown = std::u16string(r->Name) == u"Duplex" ? 1 : 0;
    }
    return answer;
  };
  ui::PressButton(Item(kEditQuickPrint));
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Visible(kOrientationIcon)) << "Cancel leaves the row";
  answer = true;
  ui::PressButton(Item(kEditQuickPrint));
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(Visible(kOrientationIcon));
  EXPECT_TRUE(Visible(kDuplexIcon));
}

}  // namespace

namespace {

TEST(QuickPrintExternalLayout, OnlyThePlainNameIsLookedForBesideTheDriver) {
  // The file name is appended directly, so the directory has to end with its separator.
  const std::u16string dir = qv::platform::GetDriverDirectoryW();
  const struct {
    const char16_t* named;
    // The directory part is dropped for both kinds of slash and for a drive prefix. A name that
    // leaves nothing usable, such as one ending in `..` or just `C:`, gives an empty path, and so
    // does null.
    std::u16string path;
  } cases[] = {
      {u"C:\\WINDOWS\\system32\\spool\\DRIVERS\\W32X86\\3\\QWDG31RT.xml", dir + u"QWDG31RT.xml"},
      {u"QWDG31RT_K.xml", dir + u"QWDG31RT_K.xml"},
      {u"..\\..\\elsewhere/../QWDG31RT_RTL.xml", dir + u"QWDG31RT_RTL.xml"},
      {u"\\\\server\\share\\..", u""},
      {u"C:", u""},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quickprint::ExternalLayoutPath(c.named), c.path);
  }
  EXPECT_EQ(quickprint::ExternalLayoutPath(nullptr), u"");
}

TEST(QuickPrintIconRowFont, FollowsTheLanguage) {
  const struct {
    // 9, 1, 8, 17 and 18 are primary language ids and not full ones: 0x0409 & 0x3FF is 9.
    WORD language;
    // This picks Segoe UI over Sans Serif for the western languages. Korean, 18, gets Gulim at 9
    // points even with the flag true.
    bool vistaWestern;
    BYTE charset;
    int points;
    std::u16string face;
  } cases[] = {
      {9, true, DEFAULT_CHARSET, 8, u"Segoe UI"}, {9, false, DEFAULT_CHARSET, 8, u"Sans Serif"},
      {1, false, 178, 8, u"Sans Serif"},          {8, true, 161, 8, u"Segoe UI"},
      {17, false, 128, 9, u"Ms UI Gothic"},       {18, true, 129, 9, u"Gulim"},
      {192, false, 134, 9, u"Simsun"},            {193, false, 136, 9, u"PMingliu"},
  };
  for (const auto& c : cases) {
    const fsmain::LockButtonFont f = quickprint::IconRowFont(c.language, c.vistaWestern);
    EXPECT_EQ(f.charset, c.charset) << c.language;
    EXPECT_EQ(f.points, c.points) << c.language;
    EXPECT_EQ(std::u16string(f.face), c.face) << c.language;
  }
}

TEST_F(QuickPrintTest, AnExternalLayoutThatNamesNoFileLeavesTheRowEmpty) {
  const DWORD external = 1;
  // The value switches the page to an external layout while no file name is stored. It must be
  // there before `Open`, which builds the row.
  pd.SetPrinterRegData("IsExternalData", REG_DWORD, &external, sizeof external);
  Open();
  EXPECT_TRUE(quickprint::IsIconBarEmpty(page->LayoutTree()));
  EXPECT_EQ(Item(kOrientationIcon), nullptr) << "the stored layout is not taken in its place";
}

}  // namespace

namespace {

// The page with its reader of the printer's custom sizes at hand.
class CustomSizesPage : public CControlSetQuickPrint {
 public:
  using CControlSetQuickPrint::LoadCustomSizes;
  using CControlSetQuickPrint::m_customNames;
};

class QuickPrintCustomSizesTest
    : public tabstest::PageTest<CustomSizesPage, basictest::BasicPrinter, tabstest::SheetHost> {
 protected:
  // A model without extra keys is enough, as these tests look only at the stored sizes and not at
  // the row.
  void Prepare() override {
    pd.SetModelImage(constrainttest::StandardModel({}).bytes());
    pd.SetSetupBlock(constrainttest::SetupBlock());
    pd.SetDevMode(qv::testing::MakeDefaultDevMode());
    pd.userLanguage = 0x0409;
  }
};

TEST_F(QuickPrintCustomSizesTest, TheStoredSizesAreReadWithTheirCap) {
  // The number read is the smallest of the stored count, the records present and 20: 5 counted
  // with 2 present gives 2, and 0 counted with 3 present gives 0.
  const struct {
    DWORD count;
    size_t records;
    size_t read;
    const char* why;
  } cases[] = {
      {25, 25, 20, "at most twenty sizes, whatever the count says"},
      {20, 20, 20, "the twenty a list holds"},
      {5, 2, 2, "a count above what the value holds takes the records there are"},
      {0, 3, 0, "a count of 0 is an empty list"},
  };
  for (const auto& c : cases) {
    std::vector<CUSTOM_PAGE_SIZE> sizes(c.records);
    for (size_t i = 0; i < sizes.size(); ++i) {
      // Numbered names let the check on the first entry show that the cap drops sizes from the end
      // of the list.
      std::snprintf(sizes[i].name, sizeof sizes[i].name, "Size %zu", i);
      sizes[i].width = 2100;
      sizes[i].length = 2970;
      sizes[i].unit = CUSTOM_PAGE_SIZE_UNIT_MM;
    }
    // The records and their count are two separate values of the printer, which is why they can
    // disagree.
    ASSERT_TRUE(pd.SetPrinterRegData("JwCPSData", REG_BINARY, sizes.data(),
                                     static_cast<DWORD>(sizes.size() * sizeof(CUSTOM_PAGE_SIZE))));
    ASSERT_TRUE(pd.SetPrinterRegData("JwCPSCount", REG_DWORD, &c.count, sizeof c.count));
    CustomSizesPage& p = Open();
    p.LoadCustomSizes();
    EXPECT_EQ(p.m_customNames.size(), c.read) << c.why;
    // An empty list has no front, so the name is checked only when something was read.
    if (!p.m_customNames.empty()) {
      EXPECT_EQ(p.m_customNames.front(), "Size 0") << c.why;
    }
  }
}

}  // namespace
