// The settings object's life cycle and the functions behind the exported API.
#include <cstring>

#include "platform/com.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

using printerdatatest::kPrinter;

// 122 is the last version accepted and 123 the first refused. 0xFFFFFFFF read as a signed number
// would be -1, below 123, and would pass.
TEST_F(SettingsTest, VersionAtOrAboveTheRefusedOneGivesNull) {
  EXPECT_EQ(OpenDriverControlByName(kPrinter, 123), nullptr);
  EXPECT_EQ(OpenDriverControlByName(kPrinter, 0xFFFFFFFFu), nullptr) << "compared unsigned";
  HANDLE h = Open();
  EXPECT_EQ(OpenDriverControlByHandle(h, 123), nullptr);
  JWPD_HANDLE ok = OpenDriverControlByName(kPrinter, 122);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(GetLastErrorOrFail(ok), 1u) << "the missing custom-size count is the last read";
  EXPECT_EQ(CloseDriverControl(ok), TRUE);
}

// The functions that report a code answer 100 for a null handle. For the save this stays apart
// from its usual answers, 1 for success and 0 for failure. The others answer a null pointer or
// FALSE.
TEST_F(SettingsTest, NullHandlesAndUnknownPrinters) {
  EXPECT_EQ(OpenDriverControlByName(u"No Such Printer", 1), nullptr);
  EXPECT_EQ(OpenDriverControlByName(nullptr, 1), nullptr);
  EXPECT_EQ(OpenDriverControlByHandle(nullptr, 1), nullptr);
  EXPECT_EQ(GetLastErrorOrFail(nullptr), 100u);
  EXPECT_EQ(SaveSettingsAsDefaultOrFail(nullptr), 100u);
  EXPECT_EQ(CloseDriverControl(nullptr), FALSE);
  DWORD v = 1;
  EXPECT_EQ(DriverControlSetData(nullptr, JWPD_ID_COPIES, &v), FALSE);
  EXPECT_EQ(DriverControlGetData(nullptr, JWPD_ID_COPIES, &v), FALSE);
}

TEST_F(SettingsTest, IdsNotServedAnswerZeroAndSayNotSupported) {
  ASSERT_NE(Dc(), nullptr);
  // A failed ASSERT_EQ in here returns from the lambda only, so the test goes on with the checks
  // that follow.
  auto other = [&] {
    // Leaves another code behind: an id not served must record its own.
    DriverControlGetData(Dc(), JWPD_ID_COPIES, nullptr);
    ASSERT_EQ(Code(), 4u);
  };
  for (DWORD id : {49u, 0u, 3133u, 0xFFFFFFFFu}) {
    DWORD b[4] = {};
    other();
    EXPECT_EQ(DriverControlSetData(Dc(), id, b), FALSE) << id;
    EXPECT_EQ(Code(), 3u) << id;
    other();
    EXPECT_EQ(DriverControlGetData(Dc(), id, b), FALSE) << id;
    EXPECT_EQ(Code(), 3u) << id;
  }
  DWORD b[4] = {};
  other();
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_OUTPUT_BIN_VALUE, b), FALSE) << "61 is set only";
  EXPECT_EQ(Code(), 3u);
  other();
  EXPECT_EQ(DriverControlSetData(Dc(), JWPD_ID_DEVICE_IDUISTATUS, b), FALSE) << "3010 is get only";
  EXPECT_EQ(Code(), 3u);
}

TEST_F(SettingsTest, GetterWithoutBlockRecordsCode4) {
  ASSERT_NE(Dc(), nullptr);
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_COPIES, nullptr), FALSE);
  EXPECT_EQ(Code(), 4u);
  EXPECT_EQ(DriverControlSetData(Dc(), JWPD_ID_COPIES, nullptr), FALSE) << "a setter never reads a missing block";
  EXPECT_EQ(Code(), 4u);
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_OUTPUT_BIN, nullptr), FALSE);
  EXPECT_EQ(Code(), 5u) << "the output bin getter records 5 for a missing block";
}

TEST_F(SettingsTest, ClosingAnObjectOpenedByHandleLeavesTheHandleOpen) {
  HANDLE h = Open();
  JWPD_HANDLE dc = OpenDriverControlByHandle(h, 1);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(CloseDriverControl(dc), TRUE);
  DWORD needed = 0;
  // Called without a buffer, GetPrinterW fails but still writes the size it needs. The result is
  // therefore not checked; a size above zero is the sign that the handle is still open.
  GetPrinterW(h, 2, nullptr, 0, &needed);
  EXPECT_GT(needed, 0u) << "the caller's handle still works";
}

// An open settings object holds COM on its thread and gives it back when closed; a thread that
// had COM already keeps its own.
TEST_F(SettingsTest, ASettingsObjectHoldsComOnItsThreadWhileOpen) {
  for (bool threadHadCom : {false, true}) {
    SCOPED_TRACE(threadHadCom ? "COM already initialised" : "COM not initialised");
    if (threadHadCom) ASSERT_EQ(CoInitialize(nullptr), S_OK);
    JWPD_HANDLE dc = OpenDriverControlByName(kPrinter, 122);
    ASSERT_NE(dc, nullptr);
    // CoInitialize answers S_OK for the first initialisation on a thread and S_FALSE for a further
    // one. S_FALSE counts too, so each of these probes is followed by its own CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "initialised while the object is open";
    CoUninitialize();
    EXPECT_EQ(CloseDriverControl(dc), TRUE);
    if (threadHadCom) {
      EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "the thread's own COM stays";
      // Two calls: the first balances the probe just above, the second the CoInitialize at the top
      // of the round. Only then can the next probe see S_OK.
      CoUninitialize();
      CoUninitialize();
    }
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "nothing left behind";
    CoUninitialize();
  }
}

// For these ids the return value is the number itself, 3 or 438, and not TRUE. A caller has to
// test for nonzero rather than compare with TRUE.
TEST_F(SettingsTest, CountIdsReturnTheirCount) {
  ASSERT_NE(Dc(), nullptr);
  DWORD b[2] = {};
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_OUTPUT_BIN_COUNT, b), 3) << "three OUTPUT_BIN sections";
  EXPECT_EQ(b[0], 3u);
  EXPECT_EQ(DriverControlGetData(Dc(), JWPD_ID_BASE_FEATURES_SIZE, b), 438);
}

TEST_F(SettingsTest, DefaultsSavedSurviveANewObjectAndReachTheStoredDevMode) {
  ASSERT_NE(Dc(), nullptr);
  DWORD copies = 7;
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_COPIES, &copies));
  // The copies belong to the DEVMODE and the units to the setup block, so one save has to write
  // two places.
  DWORD units = 2;
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_UNITS, &units));
  EXPECT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  // A new object has to read what was stored; the old one would answer from its own memory.
  Reopen();
  DWORD b[2] = {};
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_COPIES, b));
  EXPECT_EQ(b[0], 7u);
  ASSERT_TRUE(DriverControlGetData(Dc(), JWPD_ID_UNITS, b));
  EXPECT_EQ(b[0], 2u) << "the setup block was saved too";

  HANDLE h = Open();
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
  // pDevMode points into the info buffer, which must stay alive and unchanged while it is read.
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  ASSERT_NE(pi->pDevMode, nullptr);
  EXPECT_EQ(pi->pDevMode->dmCopies, 7);
}

TEST_F(SettingsTest, AFailedSaveIsReportedAsFailure) {
  ASSERT_NE(Dc(), nullptr);
  DWORD copies = 3;
  ASSERT_TRUE(DriverControlSetData(Dc(), JWPD_ID_COPIES, &copies));
  // Makes the write fail while the object itself stays valid. The failed save answers 0 and
  // records code 7, and the same object can save once the printer is writable again.
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true));
  EXPECT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 0u);
  EXPECT_EQ(Code(), 7u);
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, false));
  EXPECT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
}

TEST_F(SettingsTest, ADevModeWithoutTheMainSectionCannotBeOpened) {
  HANDLE h = Open();
  // The sizes are consistent, with 64 private bytes announced and present, but these are all zero.
  // The refusal is thus due to the content of the private part and not to a short buffer.
  std::vector<BYTE> dm(sizeof(DEVMODEW) + 64, 0);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmSize = sizeof(DEVMODEW);
  d->dmDriverExtra = 64;
  EXPECT_EQ(CreateDriverControl(h, d, nullptr), nullptr);
}

TEST_F(SettingsTest, ChangesGoIntoTheCallersDevMode) {
  ASSERT_NE(Dc(), nullptr);
  // The private data follows the public part directly, so a complete copy takes dmSize +
  // dmDriverExtra bytes.
  std::vector<BYTE> copy(reinterpret_cast<BYTE*>(Dc()->DevMode()),
                         reinterpret_cast<BYTE*>(Dc()->DevMode()) + Dc()->DevMode()->dmSize + Dc()->DevMode()->dmDriverExtra);
  HANDLE h = Open();
  CDriverControl* own = CreateDriverControl(h, reinterpret_cast<DEVMODEW*>(copy.data()), nullptr);
  ASSERT_NE(own, nullptr);
  DWORD orientation = 2;
  EXPECT_TRUE(DriverControlSetData(own, JWPD_ID_ORIENTATION, &orientation));
  // The object works on the buffer it was given, so the change shows here without a save. The
  // buffer has to live until the object is closed.
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(copy.data())->dmOrientation, 2);
  CloseDriverControl(own);
}

}  // namespace
}  // namespace settingstest

namespace settingstest {
namespace {

TEST_F(SettingsTest, SavingOverAShorterStoredDevModeCopiesOnlyItsLength) {
  ASSERT_NE(Dc(), nullptr);
  DEVMODEW* full = Dc()->DevMode();
  std::vector<BYTE> mine(reinterpret_cast<BYTE*>(full), reinterpret_cast<BYTE*>(full) + full->dmSize + full->dmDriverExtra);
  // The printer's stored DEVMODE: the public part and the first 1100 private bytes.
  std::vector<BYTE> shorter(mine.begin(), mine.begin() + full->dmSize + 1100);
  // The announced private size must match the shortened buffer, or a reader would go past its end.
  reinterpret_cast<DEVMODEW*>(shorter.data())->dmDriverExtra = 1100;
  HANDLE h = Open(PRINTER_ALL_ACCESS);
  DWORD needed = 0;
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
  // Only the DEVMODE pointer of the level 2 data is exchanged; the other fields go back as they
  // were read. This makes the shorter DEVMODE the printer's stored one.
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(shorter.data());
  ASSERT_TRUE(SetPrinterW(h, 2, info.data(), 0));

  // This object holds the full DEVMODE while the printer stores the shorter one. The save must fit
  // the longer into the shorter: dmCopies is in the public part and arrives, and the private part
  // ends after 1100 bytes.
  CDriverControl* dc = CreateDriverControl(h, reinterpret_cast<DEVMODEW*>(mine.data()), nullptr);
  ASSERT_NE(dc, nullptr);
  DWORD copies = 9;
  ASSERT_TRUE(DriverControlSetData(dc, JWPD_ID_COPIES, &copies));
  EXPECT_EQ(SaveSettingsAsDefaultOrFail(dc), 1u);
  CloseDriverControl(dc);

  // The size is asked for again because the printer data has changed since the first reading.
  GetPrinterW(h, 2, nullptr, 0, &needed);
  info.assign(needed, 0);
  ASSERT_TRUE(GetPrinterW(h, 2, info.data(), needed, &needed));
  const DEVMODEW* stored = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode;
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->dmCopies, 9);
  EXPECT_EQ(stored->dmDriverExtra, 1100) << "the stored DEVMODE keeps its length";
}

}  // namespace
}  // namespace settingstest
