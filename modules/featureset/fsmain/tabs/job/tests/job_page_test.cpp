// The Job page from its built template: the storage kinds a configuration offers, the access
// code, print-box id and job name as stored and as refused on leaving, the mailbox selection,
// the job options, and the page's Unlock and Reset.
#include <cstring>
#include <map>
#include <set>

#include "job_fixture.h"
#include "platform/input.h"
#include "lists/ListValues.h"
#include "lists/VmbList.h"

namespace jobtest {
namespace {

using namespace qv::job;

// Follows the access code from the edit to the section. Typing sends EN_CHANGE and leaving the
// edit sends EN_KILLFOCUS, as a user would, then OnKillActive decides whether the page may be
// left.
TEST_F(JobTest, PrivatePrintStoresItsCodeOneDigitPerByte) {
  Store(kQuickCopy);
  Open();
  ASSERT_TRUE(Checked(id::kStorage));
  ChooseRadio(id::kPrivatePrint);
  EXPECT_TRUE(ui::IsShown(Item(id::kCode)));
  EXPECT_EQ(TextOf(id::kCodeLabel), Text(468));
  struct Case {
    const char16_t* typed;
    bool leaves;
    const char* why;
  };
  // The two refused texts come first and the good one last, because the checks after the loop read
  // the kind, code and panel flag that the last round leaves behind.
  for (const Case& k : {Case{u"12a4", false, "a letter"}, Case{u"123", false, "three digits"},
                        Case{u"1234", true, "four digits"}}) {
    Type(id::kCode, k.typed);
    Leave(id::kCode);
    EXPECT_EQ(page->OnKillActive(), k.leaves) << k.why;
    // Messages also empties the list of shown boxes, so a round counts its own messages and
    // nothing from the round before.
    const auto shown = Messages();
    if (!k.leaves) {
      ASSERT_EQ(shown.size(), 1u) << k.why;
      EXPECT_EQ(shown[0], Text(1100)) << k.why;
      EXPECT_EQ(GetFocus(), Item(id::kCode)) << "the page keeps the focus on the code";
      EXPECT_EQ(host.panelFlag, 1);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
  EXPECT_EQ(Kind(), kPrivatePrint);
  EXPECT_NE(m()->jobStorage & kStorageOnBit, 0u);
  // Compared as bytes, not as a string: "1234" is kept as the values 1, 2, 3, 4, not as the
  // characters '1' to '4'.
  EXPECT_EQ(0, std::memcmp(m()->accessCode, "\x01\x02\x03\x04", 4));
  // The refused rounds set the flag to 1, so a 0 here shows that the successful leave put it back.
  EXPECT_EQ(host.panelFlag, 0);
}

// Collation needs both retention available and storage switched on; the second and third cases
// take away one condition at a time.
TEST_F(JobTest, AJobKeptInPrinterStorageIsCollated) {
  struct Case {
    DWORD installed;
    bool on;
    bool collated;
    const char* why;
  };
  // Bit 1 of the installed options is the hard disk. Together with bit 5 (0x22) retention becomes
  // available; with the disk alone (0x02) it does not, although the model supports it.
  for (const Case& k : {Case{(1u << 1) | (1u << 5), true, true, "retention available and storage on"},
                        Case{(1u << 1) | (1u << 5), false, false, "storage off"},
                        Case{1u << 1, true, false, "retention not available"}}) {
    // The old page goes before Use replaces the setup block and DEVMODE under it. Store and
    // dmCollate must follow Use, which would otherwise overwrite them with fresh defaults.
    page.reset();
    Use(DiskModel(), k.installed);
    Store(kProofHold, k.on);
    dm()->dmCollate = 0;
    Open();
    ASSERT_TRUE(page->OnKillActive()) << k.why;
    // Bits 7 and 15 count as collation only when both are set; the public dmCollate field has to
    // agree with them.
    EXPECT_EQ((m()->flags & 0x8080u) == 0x8080u, k.collated) << k.why;
    EXPECT_EQ(dm()->dmCollate == 1, k.collated) << k.why;
  }
}

// A two-digit code still keeps the page from being left on this sheet kind, but silently: the
// return value is then the one sign of the refusal that is checked.
TEST_F(JobTest, FailedChecksShowNothingOnSheetKindThree) {
  host.kind = 3;
  Store(kPrivatePrint);
  Open();
  Type(id::kCode, u"12");
  EXPECT_FALSE(page->OnKillActive());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(JobTest, PrintBoxIdIsPaddedAndRangeChecked) {
  // Staple type 3 together with a standard hard disk makes Model35Disk true. Without either key
  // the print-box radio would be hidden and the id could not be edited.
  Use({{"HardDiskSupport", 1}, {"HardDiskStandard", 1}, {"JOBSupport", 1}, {"JOBRetentionSupport", 1},
       {"QWStapleType", 3}});
  Store(kPrintBox);
  // A print-box id lies in the same field as an access code but as text: three characters and the
  // terminating zero, which makes the four bytes copied here.
  std::memcpy(m()->accessCode, "005", 4);
  Open();
  ASSERT_TRUE(ui::IsShown(Item(id::kPrintBox))) << "the staple-3 class offers the print box";
  EXPECT_EQ(TextOf(id::kCode), u"005");
  EXPECT_EQ(TextOf(id::kCodeLabel), Text(948));
  struct Case {
    const char16_t* typed;
    const char16_t* shown;
    bool leaves;
  };
  // Padding comes before the range check. "0" becomes "000" and fails as less than 1, "101"
  // already has three digits and exceeds 100, the empty text is not padded and fails, and "7"
  // becomes "007" and passes.
  for (const Case& k : {Case{u"0", u"000", false}, Case{u"101", u"101", false}, Case{u"", u"", false},
                        Case{u"7", u"007", true}}) {
    Type(id::kCode, k.typed);
    Leave(id::kCode);
    EXPECT_EQ(TextOf(id::kCode), k.shown);
    EXPECT_EQ(page->OnKillActive(), k.leaves) << static_cast<int>(k.typed[0]);
    const auto shown = Messages();
    if (!k.leaves) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], Text(519));
    }
  }
  EXPECT_STREQ(m()->accessCode, "007");
}

// The emptiness check works on the name after the quotes are removed, so a name of three quotes is
// refused just like one never typed.
TEST_F(JobTest, JobNameOfQuotesIsEmptyAndRefused) {
  Store(kQuickCopy);
  Open();
  // The name edit comes into use with this radio, while the control for the missing application
  // name is greyed.
  ChooseRadio(id::kCustomName);
  EXPECT_TRUE(Enabled(id::kName));
  EXPECT_FALSE(Enabled(id::kNoAppName));
  Type(id::kName, u"\"\"\"");
  EXPECT_EQ(TextOf(id::kName), u"") << "the quotes are taken out of the edit";
  EXPECT_FALSE(page->OnKillActive());
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Text(1108));
  EXPECT_EQ(GetFocus(), Item(id::kName));
  // A quote inside a name is dropped and the rest is kept, so the name is accepted and stored
  // without it.
  Type(id::kName, u"Re\"port");
  EXPECT_EQ(TextOf(id::kName), u"Report");
  Leave(id::kName);
  EXPECT_TRUE(page->OnKillActive());
  EXPECT_STREQ(m()->customJobName, "Report");
  EXPECT_EQ(m()->jobNameFlags & 1u, 1u);
}

// The mailbox list must be in the printer data before the page opens, since an empty list greys
// the mailbox radio.
TEST_F(JobTest, AMailboxWithNothingChosenOpensTheSelection) {
  const DWORD count = 2;
  pd.SetPrinterRegData(qv::lists::kVmbCountValue, REG_DWORD, &count, 4);
  // Two zeroed records match the count of 2; their Marker bytes start at 0, so the 1 found later
  // can only come from choosing the radio.
  std::vector<BYTE> records(2 * sizeof(qv::lists::VMB_RECORD), 0);
  pd.SetPrinterRegData(qv::lists::kVmbDataValue, REG_BINARY, records.data(), DWORD(records.size()));
  Store(kTemporary);
  Open();
  ASSERT_TRUE(Enabled(id::kVirtualMailbox));
  ChooseRadio(id::kVirtualMailbox);
  EXPECT_EQ(Kind(), kVirtualMailbox);
  EXPECT_TRUE(ui::IsShown(Item(id::kSelection)));
  const auto stored = pd.values()[qv::lists::kVmbDataValue].data;
  ASSERT_EQ(stored.size(), records.size());
  EXPECT_EQ(stored[offsetof(qv::lists::VMB_RECORD, Marker)], 1) << "the first entry is marked and the list saved";
  int opened = 0;
  // Stands in for the selection dialog: it counts its calls and returns 0 with no mailbox chosen,
  // so the page still cannot be left.
  page->runVmbSelection = [&](CControlSetJob2&) {
    ++opened;
    return INT_PTR{0};
  };
  // Sheet kind 3 silences the message for a bad access code, but the missing mailbox is still
  // reported.
  host.kind = 3;
  EXPECT_FALSE(page->OnKillActive());
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u) << "shown whatever the sheet kind";
  EXPECT_EQ(shown[0], Text(1107));
  EXPECT_EQ(opened, 1);
  // With bit 26 of the main flags set, the mailbox is asked for when printing, so leaving needs no
  // selection although none was made.
  m()->flags |= kVmbPromptBit;
  EXPECT_TRUE(page->OnKillActive()) << "a prompt at print time will ask";
}

// The list is placed in the user's values alone. The page must read it there and save the marked
// list there, because the printer's own data cannot be written.
TEST_F(JobTest, ReadOnlyPrinterDataMarksTheMailboxInTheUsersCopy) {
  const DWORD count = 1;
  std::vector<BYTE> records(sizeof(qv::lists::VMB_RECORD), 0);
  pd.SetUserReg(qv::lists::kVmbCountValue, &count, REG_DWORD, 4);
  pd.SetUserReg(qv::lists::kVmbDataValue, records.data(), REG_BINARY, DWORD(records.size()));
  pd.readOnly = true;
  Store(kTemporary);
  Open();
  ChooseRadio(id::kVirtualMailbox);
  EXPECT_EQ(pd.userValues()[qv::lists::kVmbDataValue].data.at(offsetof(qv::lists::VMB_RECORD, Marker)), 1);
  EXPECT_EQ(pd.values().count(qv::lists::kVmbDataValue), 0u) << "nothing written into the printer's data";
}

TEST_F(JobTest, WhatTheConfigurationOffers) {
  // Without box kinds a stored Temporary shows as Quick copy, and the box radios are hidden.
  Use({{"HardDiskSupport", 1}, {"JOBRetentionSupport", 1}});
  // This model has no JOBSupport key and so no box kinds; NormaliseKind replaces the stored
  // Temporary with Quick copy, which retention offers.
  Store(kTemporary);
  Open();
  EXPECT_TRUE(Checked(id::kQuickCopy));
  EXPECT_FALSE(ui::IsShown(Item(id::kTemporary)));
  page.reset();
  // Without retention only Temporary, Permanent and the mailbox; a stored job shows Temporary.
  Use({{"HardDiskSupport", 1}, {"JOBSupport", 1}});
  // Store is not used here because it sets bit 20 of the job-storage word. A model without
  // retention keeps its storage switch in bit 30 of the box-storage word instead, and just the
  // kind stays in jobStorage.
  m()->jobStorage = kStoredJob;
  m()->jobOptions = kBoxStorageOnBit;
  Open();
  EXPECT_TRUE(Checked(id::kTemporary));
  for (int hidden : {id::kQuickCopy, id::kProofHold, id::kPrivatePrint, id::kStoredJob, id::kPrintBox, id::kFormGallery}) {
    EXPECT_FALSE(ui::IsShown(Item(hidden))) << hidden;
  }
  for (int shown : {id::kTemporary, id::kPermanent, id::kVirtualMailbox}) EXPECT_TRUE(ui::IsShown(Item(shown))) << shown;
  EXPECT_FALSE(Enabled(id::kVirtualMailbox)) << "no stored mailbox list";
}

// Both halves use the same model keys; what differs is the disk and the resolution, which together
// decide the kind shown and whether storage stays on.
TEST_F(JobTest, ResolutionAndDiskRulesOfTheStapleClass) {
  const Keys staple3 = {{"HardDiskSupport", 1}, {"HardDiskStandard", 1}, {"JOBSupport", 1}, {"JOBRetentionSupport", 1},
                        {"QWStapleType", 3}};
  Use(staple3);
  m()->qualityIndex = 2;  // 600 dpi
  Store(kFormGallery);
  std::memcpy(m()->accessCode, "\x05\x05\x05\x05", 4);
  Open();
  EXPECT_FALSE(Enabled(id::kFormGallery));
  EXPECT_TRUE(Checked(id::kTemporary)) << "form gallery becomes Temporary";
  EXPECT_EQ(Kind(), kTemporary);
  page.reset();
  // No disk at 300 dpi outside the print-box family: storage is switched off.
  Use(staple3, 0);
  // The quality index and the vertical resolution are set together so that they describe the same
  // 300 dpi.
  m()->qualityIndex = 3;
  dm()->dmYResolution = 300;
  Store(kPrintBox);
  Open();
  EXPECT_FALSE(Checked(id::kStorage));
  EXPECT_FALSE(Enabled(id::kStorage));
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(m()->jobStorage & kStorageOnBit, 0u);
}

// The stored job has storage on. The switch bit is already cleared once the page has opened,
// without leaving it.
TEST_F(JobTest, PdfOutputGreysTheStorageGroup) {
  Store(kPrivatePrint);
  // The block is copied, changed and set again before Open, so the page is built with the PDF
  // output already in force.
  PRINTER_SETUP_BLOCK s = *setup();
  s.pdlCode = PDL_KIND_PDF;
  pd.SetSetupBlock(s);
  Open();
  EXPECT_FALSE(Enabled(id::kStorage));
  for (int radio : {id::kPrivatePrint, id::kQuickCopy, id::kTemporary}) EXPECT_FALSE(Enabled(radio)) << radio;
  EXPECT_EQ(m()->jobStorage & kStorageOnBit, 0u);
}

// The model supports a tandem unit but the installed options name just the hard disk. The box
// therefore shows the stored 1 greyed, while the spool option, which the model lacks, is hidden.
TEST_F(JobTest, TandemWithoutTheUnitShowsItsValueDisabled) {
  Keys keys = DiskModel();
  keys.push_back({"TandemUnit", 1});
  Use(keys);
  m()->dword268 = 1;
  Open();
  EXPECT_TRUE(ui::IsShown(Item(id::kTandem)));
  EXPECT_TRUE(Checked(id::kTandem));
  EXPECT_FALSE(Enabled(id::kTandem));
  EXPECT_FALSE(ui::IsShown(Item(id::kSpoolPrint)));
}

// A printer with a sealed password and lock bits 16 and 20 set before the page opens, so that it
// comes up locked with an Unlock button.
class JobUnlockTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone; without this test the
    // rest would run on a half-built printer.
    if (HasFatalFailure()) return;
    StorePassword("secret");
    PRINTER_SETUP_BLOCK s = *setup();
    s.lockFlags |= (1u << 16) | (1u << 20);
    pd.SetSetupBlock(s);
    Store(kPrivatePrint);
  }
  // Runs the unlock with `typed` (null: the dialog is cancelled).
  bool Unlock(const char* typed) {
    // The hook stays in the page after this call, so it takes the pointer by value. It fills the
    // entered-password field before the cancel test, so the check below covers the cancelled path
    // as well as the others.
    page->runUnlockDialog = [typed, this](CControlSetJob2&, fsmain::PasswordText* out) {
      std::memcpy(setup()->szLockPasswordEntered, "leftover", 9);  // as the dialog leaves it
      if (typed == nullptr) return false;
      std::strncpy(out->text, typed, sizeof out->text - 1);
      return true;
    };
    const bool opened = page->OnUnlockButton(page->UnlockButton());
    EXPECT_EQ(setup()->szLockPasswordEntered[0], 0) << "no typed password stays in the setup block";
    return opened;
  }
};

TEST_F(JobUnlockTest, TheRightPasswordOpensTheTab) {
  Open();
  ASSERT_NE(page->UnlockButton(), nullptr);
  EXPECT_FALSE(Enabled(id::kStorage));
  EXPECT_FALSE(Enabled(id::kAppName));
  // Unlocking depends on which window is passed in: another button returns false and leaves the
  // locks for the next step.
  EXPECT_FALSE(page->OnUnlockButton(Item(id::kReset))) << "only the Unlock button unlocks";
  EXPECT_TRUE(Unlock("secret"));
  // The page is activated again before its controls are checked; by then the Unlock button is gone
  // and both lock bits are clear.
  page->OnSetActive();
  EXPECT_EQ(page->UnlockButton(), nullptr);
  EXPECT_EQ(setup()->lockFlags & ((1u << 16) | (1u << 20)), 0u);
  EXPECT_TRUE(Enabled(id::kStorage));
  EXPECT_TRUE(Enabled(id::kPrivatePrint));
  EXPECT_TRUE(Enabled(id::kAppName));
  EXPECT_TRUE(Messages().empty());
}

// One page serves all three attempts, so a failed one must leave the button and the lock in place
// for the next. An empty password counts as wrong and is reported; null stands for Cancel.
TEST_F(JobUnlockTest, AWrongEmptyOrCancelledPasswordKeepsTheLocks) {
  Open();
  struct Case {
    const char* typed;
    bool message;
  };
  for (const Case& k : {Case{"wrong", true}, Case{"", true}, Case{nullptr, false}}) {
    EXPECT_FALSE(Unlock(k.typed));
    const auto shown = Messages();
    if (k.message) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], Text(3424));
    } else {
      EXPECT_TRUE(shown.empty()) << "Cancel shows nothing";
    }
    EXPECT_NE(page->UnlockButton(), nullptr);
    EXPECT_NE(setup()->lockFlags & (1u << 16), 0u);
  }
}

TEST_F(JobTest, ResetFollowsThePrintersDefaults) {
  Store(kPrivatePrint);
  EncodeAccessCode("1234", reinterpret_cast<BYTE*>(m()->accessCode));
  // The default is a copy of the current DEVMODE with no change applied, so it must be stored
  // after the kind and code are set; otherwise the two would differ and Reset would start enabled.
  StoreDefault([](MAIN_PRIVATE_DATA&) {});
  Open();
  EXPECT_TRUE(ui::IsShown(Item(id::kReset)));
  EXPECT_FALSE(Enabled(id::kReset)) << "the job equals the defaults";
  ChooseRadio(id::kProofHold);
  EXPECT_TRUE(Enabled(id::kReset)) << "a change enables it";
  Click(id::kReset);
  EXPECT_EQ(Kind(), kPrivatePrint);
  EXPECT_TRUE(Checked(id::kPrivatePrint));
  EXPECT_FALSE(Enabled(id::kReset));
  page.reset();
  // Document 0 stands for the printer's own preferences; the same stored default is present, but
  // Reset is not shown.
  host.document = 0;
  Open();
  EXPECT_FALSE(ui::IsShown(Item(id::kReset))) << "hidden in the printer's own preferences";
}

// Reset cannot simply copy the default here: kind 10 with storage on is forbidden under the lock,
// so it ends as Proof and hold with storage off.
TEST_F(JobTest, ADefaultCustomBoxUnderTheSecurityLockRestoresAsStorageOff) {
  Keys keys = DiskModel();
  keys.push_back({"SupportUserBox", 1});
  Use(keys);
  Store(kQuickCopy);
  StoreDefault([](MAIN_PRIVATE_DATA& d) { d.jobStorage = kCustomBox | kStorageOnBit; });
  Open();
  ASSERT_TRUE(Enabled(id::kReset));
  // Set directly in the setup block after Open, so the page was built without the lock and Reset
  // has to take it into account when clicked.
  setup()->lockFlags |= 1u << 18;  // the security lock comes with a profile applied meanwhile
  Click(id::kReset);
  EXPECT_FALSE(Checked(id::kStorage));
  EXPECT_EQ(m()->jobStorage & kStorageOnBit, 0u);
  EXPECT_TRUE(Checked(id::kProofHold));
  EXPECT_EQ(Kind(), kProofHold);
}

TEST_F(JobTest, TheBarcodeDialog) {
  Store(kTemporary);
  // The barcode owns bits 0 to 9, which are all clear here, so the dialog opens with the barcode
  // off. The higher bits must come back unchanged.
  m()->dword480 = 0xABC00000u;  // bits the dialog does not own
  Open();
  ASSERT_TRUE(ui::IsShown(Item(id::kOptions)));
  struct Seen {
    std::vector<int> enabled;
  } off;
  // The script is registered before the click because the click opens a modal dialog; the script
  // then works inside it and closes it. The enabled controls are noted first, before 1487 switches
  // the barcode on.
  ui::WhenModal([&](HWND dlg) {
    for (int control : {1487, 1454, 1455, 1338, 1128, 1337, 1456, 1457, IDOK, IDCANCEL}) {
      if (IsWindowEnabled(GetDlgItem(dlg, control))) off.enabled.push_back(control);
    }
    ui::PressButton(GetDlgItem(dlg, 1487));
    // Looked up in the dialog, where 1128 is the position list; the page's overwrite control has
    // the same number but is another window.
    ui::Select(GetDlgItem(dlg, 1128), 3);  // lower right
    ui::Select(GetDlgItem(dlg, 1337), 1);  // vertical
    ui::PressButton(GetDlgItem(dlg, IDOK));
  });
  Click(id::kOptions);
  // A pending action would mean that no dialog ran the script, and the checks below would then be
  // reading an untouched word.
  EXPECT_EQ(ui::PendingModalActions(), 0) << "the dialog opened";
  EXPECT_EQ(off.enabled, (std::vector<int>{1487, IDOK, IDCANCEL})) << "with the barcode off";
  const Barcode b = UnpackBarcode(m()->dword480);
  EXPECT_TRUE(b.on);
  EXPECT_EQ(b.position, 3);
  EXPECT_EQ(b.orientation, 1);
  // The image index is not chosen by the user but follows from the other two: lower right (3) and
  // vertical (1) give image 1.
  EXPECT_EQ(b.imageIndex, 1);
  EXPECT_EQ(m()->dword480 & 0xFFFFFC00u, 0xABC00000u);
  // Cancel leaves the word as it was.
  const DWORD before = m()->dword480;
  ui::WhenModal([&](HWND dlg) {
    ui::Select(GetDlgItem(dlg, 1128), 0);
    ui::PressButton(GetDlgItem(dlg, IDCANCEL));
  });
  Click(id::kOptions);
  EXPECT_EQ(m()->dword480, before);
}

// A change on the page tells the sheet, so that Apply is enabled; opening the page does not.
TEST_F(JobTest, AChangeTellsTheSheet) {
  Store(kTemporary);
  Open();
  EXPECT_EQ(host.changesPosted, 0) << "opening the page changes nothing";
  Click(id::kStorage);
  EXPECT_GT(host.changesPosted, 0) << "switching storage off";
}

// With the barcode on, the preview's picture shows through its control: the control paints
// no face colour over it, so more than the face and a border colour are seen inside it.
TEST_F(JobTest, TheBarcodePreviewShowsItsPicture) {
  Store(kTemporary);
  Barcode on;
  on.on = true;
  m()->dword480 = PackBarcode(0, on);
  Open();
  // Starts at 0, so the test also fails if the dialog never opens and the script never counts.
  size_t colours = 0;
  ui::WhenModal([&](HWND dlg) {
    const ui::Snapshot s = ui::TakeSnapshot(GetDlgItem(dlg, 1468));
    std::set<std::uint32_t> seen(s.pixels.begin(), s.pixels.end());
    colours = seen.size();
    ui::PressButton(GetDlgItem(dlg, IDCANCEL));
  });
  Click(id::kOptions);
  EXPECT_GT(colours, 2u);
}

// Compares the dialog's layout under different radio texts with a plain one, so the expectations
// are distances moved and do not depend on absolute positions.
TEST_F(JobTest, ARadioTextOverTwentyFourCharactersTakesTwoLines) {
  Store(kTemporary);
  struct Layout {
    std::map<int, RECT> at;  // dialog-relative
    bool multiline[2] = {};
  };
  // Opens the dialog with the two radio texts, records where the controls are, and cancels. The
  // texts must be set before the click that builds the dialog.
  auto open = [&](const std::u16string& first, const std::u16string& all) {
    pd.texts[251] = first;
    pd.texts[252] = all;
    Layout seen;
    ui::WhenModal([&](HWND dlg) {
      const RECT d = ui::ScreenRectOf(dlg);
      // The 0 at the end stands for the dialog itself. Its rectangle is shifted to start at 0, so
      // its bottom is its height.
      for (int control : {1454, 1455, 1338, 1468, 1128, IDOK, 1479, 0}) {
        RECT r = control == 0 ? d : ui::ScreenRectOf(GetDlgItem(dlg, control));
        OffsetRect(&r, -d.left, -d.top);
        seen.at[control] = r;
      }
      for (int i = 0; i < 2; ++i) {
        seen.multiline[i] = (GetWindowLongW(GetDlgItem(dlg, 1454 + i), GWL_STYLE) & BS_MULTILINE) != 0;
      }
      ui::PressButton(GetDlgItem(dlg, IDCANCEL));
    });
    page->OnSetActive();
    Click(id::kOptions);
    return seen;
  };
  Open();
  const Layout plain = open(u"First page", u"All sheets");
  // Half a one-line radio's height is the unit of every move. With a radio 20 pixels high, a
  // second line adds 10, and the id text moves by 5.
  const LONG half = (plain.at.at(1454).bottom - plain.at.at(1454).top) / 2;
  auto down = [&](const Layout& l, int control) { return l.at.at(control).top - plain.at.at(control).top; };
  // The limit counts the ampersand: "Print on &first page only" has 25 characters with it and
  // wraps, while the same text without it has 24 and does not.
  const struct {
    const char16_t* first;
    const char16_t* all;
    bool twoLines[2];
    LONG idText, allSheets, preview, ok, dialogGrows;
    const char* why;
  } cases[] = {
      {u"Print on &first page only", u"All sheets", {true, false}, half / 2, half, half, half, half,
       "the first radio's 25 characters: the rows below it move down"},
      {u"First page", u"Print on all of the sheets", {false, true}, 0, 0, half, 0, 0,
       "the second radio's: only the preview beside it moves"},
      {u"Print on first page only", u"All sheets", {false, false}, 0, 0, 0, 0, 0, "24 characters stay on one line"},
  };
  for (const auto& c : cases) {
    const Layout l = open(c.first, c.all);
    EXPECT_EQ(l.multiline[0], c.twoLines[0]) << c.why;
    EXPECT_EQ(l.multiline[1], c.twoLines[1]) << c.why;
    EXPECT_EQ(down(l, 1338), c.idText) << c.why;
    EXPECT_EQ(down(l, 1455), c.allSheets) << c.why;
    EXPECT_EQ(down(l, 1468), c.preview) << c.why;
    EXPECT_EQ(down(l, IDOK), c.ok) << c.why;
    EXPECT_EQ(l.at.at(0).bottom - plain.at.at(0).bottom, c.dialogGrows) << c.why;
    if (c.twoLines[0]) {
      // A wrapped radio grows to one and a half times its height, not twice.
      EXPECT_EQ(l.at.at(1454).bottom - l.at.at(1454).top, plain.at.at(1454).bottom - plain.at.at(1454).top + half) << c.why;
      EXPECT_EQ(l.at.at(1454).right, l.at.at(1468).left - 10) << "widened to 10 pixels before the preview";
    }
  }
}

TEST_F(JobTest, EnterOnTheOptionsButtonOpensTheBarcodeDialog) {
  Store(kPermanent);
  Open();
  bool opened = false;
  ui::WhenModal([&](HWND dlg) {
    opened = true;
    ui::PressButton(GetDlgItem(dlg, IDCANCEL));
  });
  // The key goes to the button's own window, not to the page, so opening the dialog depends on the
  // button handling Enter itself.
  SendMessageW(Item(id::kOptions), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(opened);
  ChooseRadio(id::kPrivatePrint);
  EXPECT_FALSE(ui::IsShown(Item(id::kOptions))) << "the barcode belongs to Temporary and Permanent";
}

TEST_F(JobTest, PicturesShowWhereTheTemplatePlacesThem) {
  Open();
  for (int id : {id::kStoragePicture, id::kNamePicture}) {
    // A control that paints nothing but its background shows a single colour, so a second one
    // proves that a picture was drawn.
    EXPECT_GT(tabstest::ColoursShown(Item(id)), 1u) << "picture " << id;
  }
}

}  // namespace
}  // namespace jobtest
