// The Quick Print page's profiles through the dialog manager: applying under the locks, the
// factory profile, editing, reordering by drag and drop, the client profiles of read-only
// printer data, the preview and the marker values.
#include <cstring>
#include <string>
#include <vector>

#include "quick_profiles_fixture.h"

namespace {

using qptest::kApply;
using qptest::kEdit;
using qptest::kList;
using qptest::ProfilesPage;
using qptest::ProfilesTest;

constexpr char16_t kFactory[] = u"Factory Default";

// Tests name slots by number as well as by text: the list order puts the factory profile in slot
// 0, Office in slot 1 and Four Up in slot 2, so SaveDevMode(2, ...) rewrites Four Up. Office
// differs from the factory settings by 3 copies and Four Up by 4 pages per sheet, so one look at
// copies or pagesPerSheet tells which profile came in.
class QuickProfilesTest : public ProfilesTest {
 protected:
  void InstallTwo() {
    InstallProfiles({{"Office", [](MAIN_PRIVATE_DATA& m) { m.copies = 3; }},
                     {"Four Up", [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4; }}});
  }
  // The page for the printer's defaults (not an application's document).
  void OpenForDefaults() {
    ProfilesPage& p = Make();
    // Set before Activate, and it decides which marker the tests look for: after this helper the
    // current name is found under Qv_CurrProfileName, after Open() under Qv_CurrProfileNameApp.
    p.documentMode = false;
    Activate(p);
  }
  // Reads a per-user text value. The size passed is one WCHAR short of the zeroed buffer, 518 of
  // 520 bytes, so the text stays terminated even if the stored value has no terminator and fills
  // the space. A missing value comes back as "(none)", which no expected profile name equals.
  std::u16string UserText(const char* name) {
    WCHAR text[260] = {};
    DWORD cb = sizeof text - sizeof(WCHAR);
    if (!pd.GetUserReg(name, text, &cb)) return u"(none)";
    return text;
  }
};

TEST_F(QuickProfilesTest, ListsTheStoredProfilesInOrder) {
  InstallTwo();
  Open();
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kFactory, u"Office", u"Four Up"}));
  const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(Item(kList), LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 45) << "a picture that cannot be had keeps its place";
}

TEST_F(QuickProfilesTest, WithoutTheModuleTheListIsEmptyAndTheButtonsDoNothing) {
  OpenForDefaults();
  // Copied into a string, because m() points at the live settings and a kept pointer would compare
  // the name with itself after the click.
  const std::string name = m()->profileName;
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(Enabled(kApply));
  EXPECT_FALSE(Enabled(kEdit));
  Click(kApply);
  EXPECT_EQ(m()->profileName, name);
}

TEST_F(QuickProfilesTest, AnEmptyStoreStartsWithTheFactoryProfile) {
  std::error_code ec;
  // The link must be there before Open(), as the page without this module lists nothing. The
  // error_code overload turns a failed link into a test failure instead of an exception.
  std::filesystem::create_symlink(std::string(QV_BUILT_DRIVER_DIR) + "/QWPF31RT.so", driverDir_ + "/QWPF31RT.so", ec);
  ASSERT_FALSE(ec);
  Open();
  EXPECT_EQ(Items(), std::vector<std::u16string>{kFactory});
  // Opening the page has to write the factory profile to the store, not just show it in the list.
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"Factory Default"});
}

TEST_F(QuickProfilesTest, ApplyUnderTheLocks) {
  struct Case {
    const char* what;
    DWORD locks;
    WORD pagesBefore, duplexBefore;
    std::u16string profile;
    WORD pagesAfter, duplexAfter, bindingAfter;
  };
  // The N-up lock works as a floor and not as a freeze: with 2 pages set, a profile with 1 leaves
  // 2, while a profile with 4 raises it to 4. The duplex lock keeps both the on bit and the
  // binding, so 1 and 3 survive a profile without duplex.
  const Case cases[] = {
      {"no lock: the profile's 4 pages per sheet", 0, 1, 0, u"Four Up", 4, 0, 0},
      {"the N-up lock at 2 keeps 2 for a profile with 1", 0x8000, 2, 0, u"Office", 2, 0, 0},
      {"the N-up lock at 2 takes 4 from a profile with 4", 0x8000, 2, 0, u"Four Up", 4, 0, 0},
      {"the duplex lock keeps duplex and its binding", 0x4000, 1, 1, u"Office", 1, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a fresh fixture, since the lock flags and the applied settings of the row
    // before would otherwise carry over. The framework has already run SetUp once and runs
    // TearDown after the body, so tearing down first keeps the calls paired.
    TearDown();
    SetUp();
    InstallTwo();
    setup()->lockFlags = c.locks;
    m()->pagesPerSheet = c.pagesBefore;
    m()->duplexFlags = c.duplexBefore;
    // A binding of 3 goes with duplex on, so the last row can tell a kept binding from one that
    // was reset to 0.
    m()->duplexBinding = c.duplexBefore != 0 ? 3 : 0;
    Open();
    Select({c.profile});
    Click(kApply);
    EXPECT_EQ(m()->pagesPerSheet, c.pagesAfter);
    EXPECT_EQ(m()->duplexFlags & 1u, c.duplexAfter);
    // The mask drops the top two bits, which are not part of the binding number compared here.
    EXPECT_EQ(m()->duplexBinding & 0x3FFFu, c.bindingAfter);
    EXPECT_FALSE(Enabled(kApply)) << "applied";
    EXPECT_EQ(SendMessageW(Item(kList), LVM_GETSELECTEDCOUNT, 0, 0), 0) << "selection cleared";
  }
}

TEST_F(QuickProfilesTest, ApplyNamesTheProfileAndHandsTheMarkersOver) {
  InstallTwo();
  OpenForDefaults();
  Select({u"Office"});
  Click(kApply);
  EXPECT_STREQ(m()->profileName, "Office");
  EXPECT_EQ(m()->copies, 3) << "the profile's settings came in";
  const std::vector<BYTE> name = pd.Stored("Qv_CurrProfileName");
  // The marker is UTF-16 with its terminator, 7 characters or 14 bytes for Office, while
  // profileName in the settings is a narrow string.
  ASSERT_EQ(name.size(), sizeof(u"Office"));
  EXPECT_EQ(std::memcmp(name.data(), u"Office", name.size()), 0);
  const std::vector<BYTE> update = pd.Stored("Qv_UpdateProfile");
  ASSERT_EQ(update.size(), 4u);
  // The value exists but its first byte is 0: the marker was written during the command and
  // cleared again before it ended.
  EXPECT_EQ(update[0], 0) << "taken by the command's end";
  EXPECT_EQ(host.rebinds, 1);
}

TEST_F(QuickProfilesTest, OnSheetKind3ApplyLeavesTheNameAndTheMarkers) {
  InstallTwo();
  host.kind = 3;
  OpenForDefaults();
  const std::string name = m()->profileName;
  Select({u"Office"});
  Click(kApply);
  EXPECT_EQ(m()->copies, 3) << "applied";
  EXPECT_EQ(m()->profileName, name);
  // Starts as true, so the check below passes only if Stored itself reports the value as absent.
  bool found = true;
  pd.Stored("Qv_CurrProfileName", &found);
  EXPECT_FALSE(found);
}

TEST_F(QuickProfilesTest, TheFactoryProfileAppliesButIsNotEdited) {
  InstallTwo();
  OpenForDefaults();
  // 5 is neither the factory value 1 nor Office's 3, so the copies read at the end can only come
  // from the profile applied.
  m()->copies = 5;
  Select({kFactory});
  ClickList();
  EXPECT_TRUE(Enabled(kApply));
  EXPECT_FALSE(Enabled(kEdit));
  Select({u"Office"});
  page->OnSetActive();
  Select({u"Office"});
  ClickList();
  EXPECT_TRUE(Enabled(kEdit)) << "a user profile can be edited";
  Select({kFactory});
  Click(kApply);
  EXPECT_STREQ(m()->profileName, "Factory Default");
  EXPECT_EQ(m()->copies, 1) << "the factory settings came in";
}

TEST_F(QuickProfilesTest, ADoubleClickEditsAUserProfileOnly) {
  InstallTwo();
  Open();
  // A list control reports a double click to its parent as WM_NOTIFY, so the test sends that
  // notification straight to the page. The item concerned is the one selected and clicked just
  // before.
  NMHDR twice{Item(kList), kList, NM_DBLCLK};
  Select({kFactory});
  ClickList();
  SendMessageW(Page(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&twice));
  EXPECT_TRUE(page->edited.empty()) << "the factory profile has no edit dialog";
  Select({u"Four Up"});
  ClickList();
  SendMessageW(Page(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&twice));
  EXPECT_EQ(page->edited, std::vector<std::string>{"Four Up"});
}

TEST_F(QuickProfilesTest, AProfileDeletedByItsEditDialogLeavesTheListAtOnce) {
  InstallTwo();
  Open();
  // Plays an edit dialog in which the user deletes the profile: the deleted name goes back through
  // the gone buffer, bounded by cb, and the page must take that name out of its list without being
  // reopened.
  page->editDialog = [](const char* profile, char* gone, DWORD cb) {
    std::snprintf(gone, cb, "%s", profile);
    return 0;
  };
  Select({u"Office"});
  Click(kEdit);
  ASSERT_EQ(page->edited, std::vector<std::string>{"Office"});
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kFactory, u"Four Up"}));
}

TEST_F(QuickProfilesTest, DroppingOntoASelectedItemChangesNothing) {
  InstallTwo();
  Open();
  // Both dragged items are selected and the target is one of them, so there is no place outside
  // the selection to move to. The drag must still end.
  Select({u"Office", u"Four Up"});
  Drag(u"Office", u"Four Up");
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kFactory, u"Office", u"Four Up"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Office", "Four Up"}));
  EXPECT_FALSE(page->Dragging());
}

TEST_F(QuickProfilesTest, DroppingAtTheFirstItemMovesToTheFront) {
  InstallTwo();
  Open();
  Select({u"Four Up"});
  // Upwards the dragged item goes before the target: from index 2 onto index 0 it becomes the
  // first item.
  Drag(u"Four Up", kFactory);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{u"Four Up", kFactory, u"Office"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Four Up", "Factory Default", "Office"}));
  EXPECT_FALSE(Enabled(kApply));
  // Downwards the dragged item goes after the target.
  Select({u"Four Up"});
  Drag(u"Four Up", u"Office");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Office", "Four Up"}));
  // A later page lists the stored order.
  page.reset();
  Open();
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kFactory, u"Office", u"Four Up"}));
}

TEST_F(QuickProfilesTest, TheInsertMarkFollowsTheDragAndGoesAtTheDrop) {
  InstallTwo();
  Open();
  Select({kFactory});
  // LVM_GETITEMRECT reads the wanted part of the item from the left member, so LVIR_BOUNDS is an
  // input here and is overwritten by the result.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(Item(kList), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Zero-initialised, so iItem is 0, the factory profile selected above. The notification alone
  // starts the drag; the mouse messages that follow go to the page.
  NMLISTVIEW info{};
  info.hdr = NMHDR{Item(kList), kList, LVN_BEGINDRAG};
  SendMessageW(Page(), WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&info));
  ASSERT_TRUE(page->Dragging());
  POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The item's rectangle is in the list's client coordinates, while the page expects mouse
  // positions in its own.
  MapWindowPoints(Item(kList), Page(), &over, 1);
  SendMessageW(Page(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
  // The control checks the structure's size, so cbSize must be filled in before the query.
  LVINSERTMARK mark{sizeof(LVINSERTMARK), 0, -1, 0};
  SendMessageW(Item(kList), LVM_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
  EXPECT_EQ(mark.iItem, 2);
  EXPECT_EQ(mark.dwFlags & LVIM_AFTER, LVIM_AFTER) << "a drag downwards lands after the target";
  SendMessageW(Page(), WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
  SendMessageW(Item(kList), LVM_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
  // An index of -1 means that no insert mark is shown.
  EXPECT_EQ(mark.iItem, -1);
  EXPECT_FALSE(page->Dragging());
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Office", "Four Up", "Factory Default"}));
}

TEST_F(QuickProfilesTest, AMouseReleaseWithoutADragMovesNothing) {
  InstallTwo();
  Open();
  Select({u"Four Up"});
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(Item(kList), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  POINT over{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(Item(kList), Page(), &over, 1);
  // The selection and the drop point are those that would move Four Up to the front after a drag.
  // No LVN_BEGINDRAG was sent, so the release must leave the order alone.
  SendMessageW(Page(), WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Office", "Four Up"}));
}

TEST_F(QuickProfilesTest, SharedProfilesOfReadOnlyPrinterDataCannotBeEditedOrMoved) {
  InstallTwo();
  pd.readOnly = true;
  Open();
  Select({u"Office"});
  page->OnSetActive();
  Select({u"Office"});
  ClickList();
  EXPECT_FALSE(Enabled(kEdit));
  Drag(u"Office", kFactory);
  EXPECT_EQ(Items(), (std::vector<std::u16string>{kFactory, u"Office", u"Four Up"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Factory Default", "Office", "Four Up"}));
}

TEST_F(QuickProfilesTest, ReadOnlyPrinterDataGetsTheUsersProfileValues) {
  InstallTwo();
  pd.readOnly = true;
  Open();
  // Both values are removed after Open(), so finding them later proves that OnSetActive wrote them
  // again.
  pd.userValues().erase("QvClientProfile");
  pd.userValues().erase("QvProfileData");
  setup()->lockFlags = 0x80;
  const int copies = pd.defaultCopies;
  page->OnSetActive();
  // 9 is a value the page is not expected to store, so a 0 below was really read. The same holds
  // for data.
  BYTE client = 9;
  DWORD cb = sizeof client;
  ASSERT_TRUE(pd.GetUserReg("QvClientProfile", &client, &cb));
  EXPECT_EQ(client, 0);
  DWORD data = 9;
  cb = sizeof data;
  ASSERT_TRUE(pd.GetUserReg("QvProfileData", &data, &cb));
  EXPECT_EQ(data, 0u);
  EXPECT_EQ(pd.defaultCopies, copies + 1);
  // The lock is lifted while the default copy is made and set again afterwards: the flags recorded
  // during the copy lack 0x80, and the live flags have it.
  EXPECT_EQ(pd.locksAtDefaultCopy & 0x80u, 0u) << "stored without the black-and-white lock";
  const DWORD locks = setup()->lockFlags;
  EXPECT_EQ(locks, 0x80u) << "and the lock back";
}

TEST_F(QuickProfilesTest, MarkersOfReadOnlyPrinterDataGoToTheUser) {
  InstallTwo();
  pd.readOnly = true;
  Open();
  Select({u"Office"});
  Click(kApply);
  EXPECT_EQ(UserText("Qv_CurrProfileNameApp"), u"Office");
  bool found = true;
  pd.Stored("Qv_CurrProfileNameApp", &found);
  EXPECT_FALSE(found) << "the printer's data is untouched";
  // The delete marker of the user is taken at the next binding.
  const DWORD one = 1;
  pd.SetUserReg("Qv_DeleteProfile", &one, REG_DWORD, sizeof one);
  page->BindPrinterData(&pd);
  DWORD marker = 7, cb = sizeof marker;
  ASSERT_TRUE(pd.GetUserReg("Qv_DeleteProfile", &marker, &cb));
  EXPECT_EQ(marker, 0u);
}

TEST_F(QuickProfilesTest, AMarkerThePrinterDataRefusesGoesToTheUser) {
  InstallTwo();
  // The printer data is not marked read-only here; the refused write by itself must send the
  // marker to the user's values.
  pd.refuseMarkers = true;
  OpenForDefaults();
  Select({u"Office"});
  Click(kApply);
  EXPECT_EQ(UserText("Qv_CurrProfileName"), u"Office");
}

TEST_F(QuickProfilesTest, TheApplyKeyPressesApplyOnlyWhileItIsEnabled) {
  InstallTwo();
  OpenForDefaults();
  Select({u"Office"});
  ClickList();
  // The high word of a WM_HOTKEY lParam is the key and the low word the modifiers.
  SendMessageW(Page(), WM_HOTKEY, 0, MAKELPARAM(0, 'Q'));
  EXPECT_STRNE(m()->profileName, "Office") << "another key";
  SendMessageW(Page(), WM_HOTKEY, 0, MAKELPARAM(0, 'P'));
  EXPECT_STREQ(m()->profileName, "Office");
  Select({u"Four Up"});
  // Disabled by hand while Four Up is selected: if the key still applied it, pagesPerSheet would
  // become 4.
  EnableWindow(Item(kApply), FALSE);
  SendMessageW(Page(), WM_HOTKEY, 0, MAKELPARAM(0, 'P'));
  EXPECT_EQ(m()->pagesPerSheet, 1) << "Apply is disabled";
}

TEST_F(QuickProfilesTest, AStoredDefaultCopyOfAnotherSizeIsStoredAgain) {
  InstallTwo();
  // Slot 0 gets a DEVMODE with 100 bytes after the public part, a size other than the driver's
  // own. Opening the page must then drop the QVP_0000 value and make at least one new default
  // copy.
  SaveDevMode(0, [](MAIN_PRIVATE_DATA&) {}, sizeof(DEVMODEW) + 100);
  const DWORD index = 1;
  ASSERT_TRUE(pd.SetPrinterRegData("QVP_0000", REG_BINARY, &index, sizeof index));
  Open();
  bool found = true;
  pd.Stored("QVP_0000", &found);
  EXPECT_FALSE(found);
  EXPECT_GE(pd.defaultCopies, 1);
}

TEST_F(QuickProfilesTest, AfterAResetTheDefaultsProfileIsCurrent) {
  InstallTwo();
  Open();
  pd.hasSpooler = true;
  // Copies the public part and the private data behind it, dmSize plus dmDriverExtra bytes. Only
  // the profile name in the copy is changed afterwards, so a marker naming Four Up must come from
  // the spooler's defaults and not from the page's settings.
  std::memcpy(pd.spooler.get(), dm(), dm()->dmSize + dm()->dmDriverExtra);
  auto* stored = reinterpret_cast<MAIN_PRIVATE_DATA*>(qv::privdata::Find(pd.spooler.get(), PRIVATE_DATA_ID_MAIN, 0));
  ASSERT_NE(stored, nullptr);
  std::strcpy(stored->profileName, "Four Up");
  page->PaintedAndReset();
  const std::vector<BYTE> name = pd.Stored("Qv_CurrProfileNameApp");
  ASSERT_EQ(name.size(), sizeof(u"Four Up"));
  EXPECT_EQ(std::memcmp(name.data(), u"Four Up", name.size()), 0);
  EXPECT_EQ(GetFocus(), Item(kList));
}

TEST_F(QuickProfilesTest, PreviewingAShortProfileChangesThePanelButNoStoredValue) {
  InstallTwo();
  // The profile's DEVMODE is cut to 600 bytes after the public part. The preview must still show
  // its 4 pages per sheet without writing a completed version back, hence the comparison with the
  // bytes taken before.
  SaveDevMode(2, [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4; }, sizeof(DEVMODEW) + 600);
  const std::vector<BYTE> before = pd.Stored("QVP_0002_Default DevMode");
  Open();
  EXPECT_EQ(PanelValue(6211), u"Off") << "the current settings";
  Select({u"Four Up"});
  EXPECT_EQ(PanelValue(6211), u"4") << "the profile's";
  EXPECT_EQ(pd.Stored("QVP_0002_Default DevMode"), before);
  EXPECT_EQ(m()->pagesPerSheet, 1);
}

TEST_F(QuickProfilesTest, AProfileDevModeClaimingMoreThanItHoldsLeavesThePanel) {
  InstallTwo();
  SaveDevMode(2, [](MAIN_PRIVATE_DATA& m) { m.pagesPerSheet = 4; });
  std::vector<BYTE> bad = pd.Stored("QVP_0002_Default DevMode");
  // The header now claims 65535 private bytes while the stored value keeps its real length. The
  // profile does hold 4 pages per sheet, so a panel that still reads Off shows that it was
  // rejected as a whole.
  reinterpret_cast<DEVMODEW*>(bad.data())->dmDriverExtra = 0xFFFF;
  ASSERT_TRUE(pd.SetPrinterRegData("QVP_0002_Default DevMode", REG_BINARY, bad.data(), DWORD(bad.size())));
  Open();
  Select({u"Four Up"});
  EXPECT_EQ(PanelValue(6211), u"Off");
}

}  // namespace
