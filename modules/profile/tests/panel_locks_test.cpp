// Applying the selected profile from the panel: what the administrator locked stays as it was
// in force, the security lock forces its fixed values, and the profile's name is handed over.
#include <cstring>
#include <string>
#include <vector>

#include "ApiControlSetProfil.h"
#include "panel_fixture.h"
#include "platform/dialog.h"
#include "private_section.h"
#include "wmark_selection.h"

namespace {

using profiletest::PanelTest;

// Runs the whole path behind the panel's buttons. The two callbacks are replaced by a counter and
// a list, so a test can see page notices and the dialog's end result without a window.
class LocksTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (HasFatalFailure()) return;
    Panel().onNotifyActivePage = [this] { ++notices_; };
    Panel().onEndDialog = [this](int r) { ended_.push_back(r); };
  }
  int notices_ = 0;
  std::vector<int> ended_;
};

TEST_F(LocksTest, DuplexLockKeepsDuplexPosterAndCollate) {
  // A lock needs its bit in lockFlags and the repeat in guiLock. Setting one alone leaves the
  // profile's values in charge, as the job storage test shows.
  Lock(PROFILE_LOCK_DUPLEX, 1u << 2);
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA* m) {
    m->duplexFlags = 0;
    m->duplexBinding = 1;
    m->flags &= ~(1u << 7);
    m->bookletFlags = 0x0FF1;
  });
  // SaveProfileDevMode copies the DEVMODE in force, so these values are set after it. Set earlier,
  // they would serve as the base of the saved copy as well.
  Main()->duplexFlags = 1;
  Main()->duplexBinding = 2;
  Main()->flags |= 1u << 7;
  Main()->bookletFlags = 0;
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(Main()->duplexFlags & 1, 1) << "duplex stays on";
  EXPECT_EQ(Main()->duplexBinding, 2);
  EXPECT_NE(Main()->flags & (1u << 7), 0u) << "collate stays";
  EXPECT_EQ(Main()->bookletFlags, 0x0FF1) << "with duplex on, the booklet fields are the profile's";
}

// The lock keeps the kind of layout, not the exact number. With 1-up in force the result is 1.
// With several pages in force a 4-up profile passes unchanged, and only a 1-up profile is replaced
// by the 2 in force.
TEST_F(LocksTest, NupLockByPagesPerSheetInForce) {
  struct Case {
    const char* why;
    WORD inForce;
    WORD profile;
    WORD after;
  } const cases[] = {
      {"1-up in force: a 4-up profile comes out 1-up", 1, 4, 1},
      {"2-up in force: a 4-up profile stays 4-up", 2, 4, 4},
      {"2-up in force: a 1-up profile becomes 2-up", 2, 1, 2},
  };
  Lock(PROFILE_LOCK_NUP, 1u << 3);
  for (const Case& c : cases) {
    // Stored anew for each case, because the apply of the previous case has changed the DEVMODE
    // that the copy starts from.
    SaveProfileDevMode("Office", [&](DEVMODEW*, MAIN_PRIVATE_DATA* m) { m->pagesPerSheet = c.profile; });
    Main()->pagesPerSheet = c.inForce;
    Panel().ApplySelectedProfile(110, "Office");
    EXPECT_EQ(Main()->pagesPerSheet, c.after) << c.why;
  }
}

// Both parts of the choice, the storage word and the job name, have to stay together; a mixture
// would pair one job's mode with another job's name.
TEST_F(LocksTest, JobTabLockKeepsTheJobStorageChoice) {
  Lock(PROFILE_LOCK_JOBTAB, 1u << 5);
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA* m) {
    m->jobStorage = (1u << 20) | 3;
    std::strcpy(m->customJobName, "profile job");
  });
  Main()->jobStorage = 1;
  std::strcpy(Main()->customJobName, "in force");
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(Main()->jobStorage, 1u);
  EXPECT_STREQ(Main()->customJobName, "in force");

  // Without the repeat in the settings-lock word the lock is off: the profile's choice comes.
  SetupBlock()->guiLock &= ~(1u << 5);
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(Main()->jobStorage, (1u << 20) | 3);
}

// No lock is set here, so these fields are kept on every apply tested. The profile's 0 does not
// take back a release, and duplexChosen comes out as a plain yes: 5 in force becomes 1.
TEST_F(LocksTest, ReleasedLockAndTheDuplexChoiceAreKept) {
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA* m) {
    m->unlocked = 0;
    m->duplexChosen = 0;
  });
  Main()->unlocked = 1;
  Main()->duplexChosen = 5;
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(Main()->unlocked, 1);
  EXPECT_EQ(Main()->duplexChosen, 1);
}

// The values tell another reader which profile is current, so they may appear only after a
// successful apply. The host program's path decides which of the two names is used.
TEST_F(LocksTest, NameAndHandOverOnlyAfterTheProfileWasApplied) {
  struct Case {
    const char* why;
    int sheetKind;
    const char* profile;
    std::u16string hostPath;
    const char* nameValue;  // null: no hand-over
  } const cases[] = {
      {"an application's sheet", 2, "Office", u"C:\\App\\app.exe", "Qv_CurrProfileNameApp"},
      {"the printers folder", 2, "Office", u"C:\\Windows\\Explorer.EXE", "Qv_CurrProfileName"},
      {"sheet kind 3 writes no name", 3, "Office", u"C:\\App\\app.exe", nullptr},
      {"a profile that is not in the list", 2, "Nobody", u"C:\\App\\app.exe", nullptr},
  };
  // The stored DEVMODE carries its own old name. Finding "Office" at the end proves that the name
  // is written after the profile's data, not before.
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA* m) { std::strcpy(m->profileName, "stale"); });
  for (const Case& c : cases) {
    // The values live in the printer data and outlast a case, so a leftover from the first case
    // would look like a hand-over in the last two.
    for (const char* v : {"Qv_UpdateProfile", "Qv_CurrProfileName", "Qv_CurrProfileNameApp"}) {
      HANDLE h = Open(PRINTER_ALL_ACCESS);
      std::u16string name(v, v + std::strlen(v));
      DeletePrinterDataW(h, name.data());
    }
    std::strcpy(Main()->profileName, "before");
    host_.sheetKind = c.sheetKind;
    // The fixture's path callback reads this member when it is called, so a new assignment is
    // enough.
    hostPath_ = c.hostPath;
    profiletest::Collection collection(&pd_);
    collection.SetUIManager(&host_);
    collection.Panel().ApplySelectedProfile(110, c.profile);
    bool found = false;
    const std::vector<BYTE> update = Value("Qv_UpdateProfile", &found);
    EXPECT_EQ(found, c.nameValue != nullptr) << c.why;
    if (c.nameValue == nullptr) {
      // Either "before" or the profile's "stale" may be left here, depending on whether the
      // DEVMODE was applied; just the new name must be absent.
      EXPECT_STRNE(Main()->profileName, "Office") << c.why;
      continue;
    }
    EXPECT_EQ(update, (std::vector<BYTE>{1, 0, 0, 0})) << c.why;
    // The name is stored as UTF-16 with its terminator: six letters and a zero make 7 units, or 14
    // bytes.
    EXPECT_EQ(Value(c.nameValue), (std::vector<BYTE>{'O', 0, 'f', 0, 'f', 0, 'i', 0, 'c', 0, 'e', 0, 0, 0})) << c.why;
    EXPECT_STREQ(Main()->profileName, "Office") << c.why << ": the name is in the DEVMODE now in force";
  }
}

// The 31 letters fill places 0 to 30, which leaves place 31 for the terminating zero.
TEST_F(LocksTest, LongNameIsCutToItsField) {
  const std::string longName(31, 'n');
  WriteList({profiletest::Entry("Factory Default", 0), profiletest::Entry(longName.c_str(), 1)});
  Panel().ApplySelectedProfile(110, longName.c_str());
  EXPECT_EQ(std::string(Main()->profileName), longName);
  EXPECT_EQ(Main()->profileName[31], 0);
}

// With a null name there is nothing to apply: OK still ends the dialog with 1, while button 110
// leaves it open. The host gets no notice in either case.
TEST_F(LocksTest, WithoutASelectionOkOnlyCloses) {
  const std::vector<BYTE> before = CurrentDevMode();
  Panel().ApplySelectedProfile(IDOK, nullptr);
  EXPECT_EQ(ended_, std::vector<int>{1});
  EXPECT_EQ(notices_, 1);
  Panel().ApplySelectedProfile(110, nullptr);
  EXPECT_EQ(ended_.size(), 1u);
  EXPECT_EQ(CurrentDevMode(), before);
  EXPECT_TRUE(host_.modalNotices.empty());
}

// Button 110 applies and leaves the dialog open, OK applies and then ends it. The host rebinds its
// printer data and is told the active tab, with false for a dialog that goes on.
TEST_F(LocksTest, ApplyNotifiesTheHostAndOkCloses) {
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA*) {});
  host_.activeTab = 6003;
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(host_.rebinds, 1);
  ASSERT_EQ(host_.modalNotices.size(), 1u);
  EXPECT_EQ(host_.modalNotices[0], (std::pair<int, bool>{6003, false}));
  EXPECT_TRUE(ended_.empty());
  Panel().ApplySelectedProfile(IDOK, "Office");
  EXPECT_EQ(ended_, std::vector<int>{1});
}

// The profile asks for 1200 dpi, flag bit 4 and ICM method 3, and the lock replaces them with 600,
// 0 and 1. resolutionIndex is taken from the model's word at 44, which has a recognisable number
// here.
TEST_F(LocksTest, SecurityLockForcesItsValuesAndSwitchesTheWatermarkOff) {
  Lock(PROFILE_LOCK_SECURITY, 1u << 6);
  pd_.SetBase({{44, 0x1234}});
  WMARK_SELECTION w{};
  w.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_WATERMARK, 0, sizeof w);
  w.dwEnabled = 1;
  // Appended before the profile is saved, so the stored copy has the watermark switched on as well
  // and switching it off has to win over both.
  ASSERT_TRUE(Append(&w.header));
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA* m) {
    m->xResolution = 1200;
    m->flags |= 1u << 4;
    dm->dmICMMethod = 3;
  });
  int shown = 0;
  Panel().onWatermarkForcedOff = [&] { ++shown; };
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(Main()->xResolution, 600u);
  EXPECT_EQ(Main()->flags & (1u << 4), 0u);
  EXPECT_EQ(Main()->qualityIndex, 2);
  EXPECT_EQ(Main()->resolutionIndex, 0x1234);
  EXPECT_EQ(Main()->defaultResolutionSelector, 3u) << "the model fixes the quality mode";
  EXPECT_EQ(pd_.GetDevModeW()->dmICMMethod, 1u);
  EXPECT_EQ(pd_.GetDevModeW()->dmPrintQuality, 600);
  const auto* wm = reinterpret_cast<const WMARK_SELECTION*>(pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  ASSERT_NE(wm, nullptr);
  EXPECT_EQ(wm->dwEnabled, 0u);
  EXPECT_EQ(shown, 1);
  // The saved profile switches it on again: the notice is not shown twice.
  auto* again = reinterpret_cast<WMARK_SELECTION*>(pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  again->dwEnabled = 1;
  // The same panel is used again on purpose: that the notice was already shown is remembered by
  // the panel, not by the DEVMODE.
  Panel().ApplySelectedProfile(110, "Office");
  EXPECT_EQ(shown, 1);
}

// A secure print section that is present but off must not cost the user the watermark. The false
// result tells the caller that the watermark was not switched off.
TEST_F(LocksTest, SecurePrintSectionOffKeepsTheWatermark) {
  ASSERT_EQ(Panel().InitProfileState(nullptr, true), 1);
  WMARK_SELECTION w{};
  w.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_WATERMARK, 0, sizeof w);
  w.dwEnabled = 1;
  ASSERT_TRUE(Append(&w.header));
  // The same structure serves for the other section, so its dwEnabled lies at the same offset.
  WMARK_SELECTION sp{};
  sp.header = qv::privdata::MakeHeader(PRIVATE_DATA_ID_SECURITYPKG, 0, sizeof sp);
  sp.dwEnabled = 0;
  ASSERT_TRUE(Append(&sp.header));
  EXPECT_FALSE(Panel().ResetSecuritySettings());
  const auto* wm = reinterpret_cast<const WMARK_SELECTION*>(pd_.GetPrivateData(PRIVATE_DATA_ID_WATERMARK, 0));
  EXPECT_EQ(wm->dwEnabled, 1u);
}

// When the model leaves the choice open, modes 1 and 2 are kept and other values, such as 0, 3 and
// 7, become 1. When the mode is fixed, the result is 3 whatever was set.
TEST_F(LocksTest, QualityModeFromTheModelsRecordWhenNotFixed) {
  // Not fixed: the output language 11 with the model's switch and a record saying so.
  SetupBlock()->pdlCode = 11;
  pd_.SetBase({{202, 0x8000}, {198, 1u << 21}, {32, 600}});
  // The record has to match the output language: the 11 at offset 12 is the same number as pdlCode
  // above.
  pd_.records[19] = {pd_.Record(19, 48, {{12, 11}, {14, 1}, {38, 1}, {40, 2}, {42, 2}, {44, 1}})};
  struct Case {
    DWORD mode;
    DWORD after;
  } const cases[] = {{1, 1}, {2, 2}, {0, 1}, {3, 1}, {7, 1}};
  for (const Case& c : cases) {
    profiletest::Collection collection(&pd_);
    ASSERT_EQ(collection.Panel().InitProfileState(nullptr, false), 1);
    Main()->defaultResolutionSelector = c.mode;
    collection.Panel().ResetSecuritySettings();
    EXPECT_EQ(Main()->defaultResolutionSelector, c.after) << c.mode;
  }
  pd_.records[19].clear();
  profiletest::Collection none(&pd_);
  ASSERT_EQ(none.Panel().InitProfileState(nullptr, false), 1);
  // Mode 1 would stay 1 with the record in place, so the 3 below can only come from the record's
  // absence.
  Main()->defaultResolutionSelector = 1;
  none.Panel().ResetSecuritySettings();
  EXPECT_EQ(Main()->defaultResolutionSelector, 3u) << "without a quality record the mode is fixed";
}

}  // namespace
