// Applying a profile's saved DEVMODE on the colour demo printer with model records of the
// test's own: the portable print-size and output-bin codes, the repairs for options, toner
// saving, the black-and-white lock and the modules' sections, and what applying never changes.
#include <cstring>
#include <string>
#include <vector>

#include "ApiControlSetProfil.h"
#include "panel_fixture.h"
#include "private_section.h"

namespace {

using profiletest::PanelTest;

// Keys into the printer data's record lists. The same numbers are used to fill a list and, further
// down, to shorten it.
constexpr WORD kMediaSizes = 3, kMediaSources = 5, kOutputBins = 6;

// Gives the model small record lists with known ids, so that expected codes can be worked out by
// hand. Tests edit a copy of the current DEVMODE and pass it to one repair step, or store it and
// apply the whole profile.
class ApplyTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    if (HasFatalFailure()) return;
    // Forty media sizes with the value ids 1 to 40; three sources and three bins.
    std::vector<WORD> ids;
    auto& sizes = pd_.records[kMediaSizes];
    // The value id sits at offset 16 of a 48-byte record. The record at place n has the id n + 1,
    // so an index and an id can never be mistaken for each other in a result.
    for (WORD id = 1; id <= 40; ++id) sizes.push_back(pd_.Record(kMediaSizes, 48, {{16, id}}));
    // The order is deliberate: the first record has the id 15, which is not the smallest, so
    // falling back to the first differs from falling back to the lowest.
    pd_.SetRecords(kMediaSources, 14, {15, 7, 261});
    pd_.SetRecords(kOutputBins, 14, {10, 20, 30});
  }
  std::vector<BYTE> Copy() { return CurrentDevMode(); }
  // The pointer goes into the vector's storage and is invalid once the vector grows. Callers
  // therefore ask for it anew instead of keeping it.
  static DEVMODEW* Dm(std::vector<BYTE>& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }
};

// Index 5 holds the id 6 and is saved as 1000 + 6 = 1006. Index 43 lies 3 past the forty records
// and is saved as 2000 + 3 = 2003. Restoring looks the id up again, or adds the 3 to the length of
// the list at hand.
TEST_F(ApplyTest, PrintSizeTravelsAsAPortableCode) {
  ASSERT_EQ(Panel().InitProfileState(nullptr, true), 1);
  struct Case {
    const char* why;
    WORD index;
    SHORT paper;
    WORD saved;     // after ConvertDevMode
    WORD restored;  // after RestorePrintSize
    bool followsPaper;
  } const cases[] = {
      {"an index of the list becomes its value id", 5, 1, 1006, 5, false},
      {"a custom size past the list keeps its place behind it", 43, 1, 2003, 43, false},
      {"the first record", 0, 1, 1001, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = Copy();
    Dm(dm)->dmPaperSize = c.paper;
    MainOf(dm)->printSizeIndex = c.index;
    // Bit 31 of scaleInfo marks a print size that follows the paper. It starts cleared, so if it
    // is set afterwards, the restore did it.
    MainOf(dm)->scaleInfo = 0;
    Panel().ConvertDevMode(Dm(dm));
    EXPECT_EQ(MainOf(dm)->printSizeIndex, c.saved) << c.why;
    // Converting twice must not change the result, because a DEVMODE that already holds codes may
    // be converted again. Values from 1000 up are taken as codes.
    Panel().ConvertDevMode(Dm(dm));
    EXPECT_EQ(MainOf(dm)->printSizeIndex, c.saved) << c.why << ": a code is not encoded again";
    Panel().RestorePrintSize(Dm(dm));
    EXPECT_EQ(MainOf(dm)->printSizeIndex, c.restored) << c.why;
    EXPECT_EQ((MainOf(dm)->scaleInfo >> 31) != 0, c.followsPaper) << c.why;
  }
  // A model with fewer sizes: the custom size comes back behind its own list.
  std::vector<BYTE> dm = Copy();
  MainOf(dm)->printSizeIndex = 2003;
  // The list shrinks after the code was made: 2003 now means 30 + 3 = 33 where the forty-size
  // model would give 43.
  pd_.records[kMediaSizes].resize(30);
  Panel().RestorePrintSize(Dm(dm));
  EXPECT_EQ(MainOf(dm)->printSizeIndex, 33);
  // A value id this model lacks: the print size follows the paper, at the paper's place.
  MainOf(dm)->printSizeIndex = 1099;
  MainOf(dm)->scaleInfo = 0;
  // The id 99 is not in the list, so paper 7 decides. Its record is at place 6, and that becomes
  // the index.
  Dm(dm)->dmPaperSize = 7;
  Panel().RestorePrintSize(Dm(dm));
  EXPECT_EQ(MainOf(dm)->printSizeIndex, 6);
  EXPECT_NE(MainOf(dm)->scaleInfo & 0x80000000u, 0u);
  // An index below 1000 is left alone.
  MainOf(dm)->printSizeIndex = 12;
  Panel().RestorePrintSize(Dm(dm));
  EXPECT_EQ(MainOf(dm)->printSizeIndex, 12);
}

// The code 1020 means the id 20, found at place 1. The code 1030 would give place 2, but the tab's
// answer 4 takes precedence; an answer of 0 leaves the model's own place standing. The id 99 is
// unknown, so bin 0 is chosen and the switches tied to the bin are cleared.
TEST_F(ApplyTest, OutputBinByValueIdOrNone) {
  ASSERT_EQ(Panel().InitProfileState(nullptr, true), 1);
  struct Case {
    const char* why;
    WORD saved;
    int tabPosition;
    WORD restored;
    bool cleared;
  } const cases[] = {
      {"a known bin comes back at its place", 1020, 0, 1, false},
      {"the tab's own list position wins", 1030, 4, 4, false},
      {"a bin the model lacks: bin 0 and the bin switches off", 1099, 0, 0, true},
      {"an index is left alone", 2, 0, 2, false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = Copy();
    MainOf(dm)->outputBinIndex = c.saved;
    // The switches start set, so a cleared bit can only come from the repair. For an unknown bin,
    // staple loses bit 9 (0xFFFF to 0xFDFF) and punch loses bit 15 (0xFFFF to 0x7FFF).
    MainOf(dm)->flags |= (1u << 3) | (1u << 10);
    MainOf(dm)->staple = 0xFFFF;
    MainOf(dm)->punch = 0xFFFF;
    // The host returns this number when the panel asks for id 5 with the size 1001.
    host_.binPosition = c.tabPosition;
    Panel().RestoreOutputBin(Dm(dm));
    EXPECT_EQ(MainOf(dm)->outputBinIndex, c.restored) << c.why;
    EXPECT_EQ((MainOf(dm)->flags & ((1u << 3) | (1u << 10))) == 0, c.cleared) << c.why;
    EXPECT_EQ(MainOf(dm)->staple, c.cleared ? 0xFDFF : 0xFFFF) << c.why;
    EXPECT_EQ(MainOf(dm)->punch, c.cleared ? 0x7FFF : 0xFFFF) << c.why;
  }
  std::vector<BYTE> dm = Copy();
  MainOf(dm)->outputBinIndex = 2;
  Panel().ConvertDevMode(Dm(dm));
  EXPECT_EQ(MainOf(dm)->outputBinIndex, 1030);
  // Bins have no range for places behind the list as print sizes do, so with three records the
  // index 9 stays a plain index.
  MainOf(dm)->outputBinIndex = 9;  // past the list: unchanged
  Panel().ConvertDevMode(Dm(dm));
  EXPECT_EQ(MainOf(dm)->outputBinIndex, 9);
}

// The level is held twice, in bits 20 to 23 of flags and in printModeByte, and both must agree
// after the repair. Bit 22 of the model's word at 202 selects the new kind of toner saving.
TEST_F(ApplyTest, LeanToneFitsTheModel) {
  struct Case {
    const char* why;
    bool newLeanTone;
    DWORD level;
    DWORD after;
  } const cases[] = {
      {"new toner saving: level 1 becomes 2", true, 1, 2},
      {"new toner saving: other levels stay", true, 3, 3},
      {"old toner saving: any level becomes 1", false, 3, 1},
      {"off stays off", false, 0, 0},
  };
  for (const Case& c : cases) {
    pd_.SetBase({{202, c.newLeanTone ? (1u << 22) : 0u}});
    // Each case builds its own collection after SetBase, so that nothing a panel took from the
    // previous case's model carries over.
    profiletest::Collection collection(&pd_);
    ASSERT_EQ(collection.Panel().InitProfileState(nullptr, false), 1);
    std::vector<BYTE> dm = Copy();
    // The four level bits are cleared before the new level goes in; level 3 gives 0x00300000.
    // Without the mask, a level already in the DEVMODE would mix with it.
    MainOf(dm)->flags = (MainOf(dm)->flags & ~0x00F00000u) | (c.level << 20);
    MainOf(dm)->printModeByte = static_cast<BYTE>(c.level);
    collection.Panel().RestoreLeanTone(Dm(dm));
    EXPECT_EQ((MainOf(dm)->flags >> 20) & 0xF, c.after) << c.why;
    EXPECT_EQ(MainOf(dm)->printModeByte, c.after) << c.why;
  }
}

// The lock works only while it is set, not released by unlocked, and the output is not PDF.
// Starting from 0xB8, type 2 drops 0x38 and gains 0x40, giving 0xC0; type 5 keeps 0x10 of the
// 0x38, giving 0xD0; type 1 keeps 0x38 but loses 0x80, giving 0x78.
TEST_F(ApplyTest, BlackAndWhiteLockForcesMonochrome) {
  struct Case {
    const char* why;
    bool locked;
    BYTE pdl;
    BYTE released;
    DWORD uiType;
    WORD colorMode;
    WORD flags;
  } const cases[] = {
      {"locked: black and white, type 2 flags", true, 0, 0, 2, 2, 0xC0},
      {"locked: type 5 flags", true, 0, 0, 5, 2, 0xD0},
      {"locked: other types keep 0x38", true, 0, 0, 1, 2, 0x78},
      {"released by the settings password: the profile's colour stands", true, 0, 1, 2, 0, 0xB8},
      {"PDF output: no lock", true, 7, 0, 2, 0, 0xB8},
      {"not locked", false, 0, 0, 2, 0, 0xB8},
  };
  for (const Case& c : cases) {
    // The setup block lasts through the loop and Lock only adds bits, so both lock bits are
    // cleared before each case.
    SetupBlock()->lockFlags &= ~0x80u;
    SetupBlock()->guiLock &= ~1u;
    if (c.locked) Lock(0x80, 1);
    SetupBlock()->pdlCode = c.pdl;
    Main()->unlocked = c.released;
    pd_.SetBase({{194, c.uiType << 26}});
    profiletest::Collection collection(&pd_);
    ASSERT_EQ(collection.Panel().InitProfileState(nullptr, false), 1);
    std::vector<BYTE> dm = Copy();
    MainOf(dm)->colorMode = 0;
    MainOf(dm)->colorModeFlags = 0xB8;
    MainOf(dm)->colorCorrection = 0xF;
    collection.Panel().RestoreBlackAndWhiteLock(Dm(dm));
    EXPECT_EQ(MainOf(dm)->colorMode & 7, c.colorMode) << c.why;
    EXPECT_EQ(MainOf(dm)->colorModeFlags, c.flags) << c.why;
    // Forcing monochrome reduces colorCorrection from 0xF to its lowest bit; otherwise it stays
    // untouched.
    EXPECT_EQ(MainOf(dm)->colorCorrection, c.colorMode == 2 ? 0x1u : 0xFu) << c.why;
  }
}

// Source 7 exists and is kept although it is not first. Source 99 does not exist, so the first
// record's 15 replaces it.
TEST_F(ApplyTest, MissingSourceFallsBackToTheFirst) {
  ASSERT_EQ(Panel().InitProfileState(nullptr, true), 1);
  std::vector<BYTE> dm = Copy();
  Dm(dm)->dmDefaultSource = 7;
  Panel().RestorePaperSize(Dm(dm));
  EXPECT_EQ(Dm(dm)->dmDefaultSource, 7);
  Dm(dm)->dmDefaultSource = 99;
  Panel().RestorePaperSize(Dm(dm));
  EXPECT_EQ(Dm(dm)->dmDefaultSource, 15);
}

// A true result means the profile was found and handled, not that settings changed: "Draft"
// returns true although it has no saved DEVMODE. Only the comparison with the earlier bytes shows
// that.
TEST_F(ApplyTest, ApplyKeepsTheLockStateAndTheKeptBlock) {
  SaveProfileDevMode("Office", [](DEVMODEW* dm, MAIN_PRIVATE_DATA* m) {
    dm->dmCopies = 4;
    m->lockOpened = 1;
    std::memset(m->reserved956, 0x11, sizeof m->reserved956);
  });
  std::memset(Main()->reserved956, 0x22, sizeof Main()->reserved956);
  Main()->lockOpened = 0;
  // Taken after both markers were set, so that the two "changes nothing" checks cover them too.
  const std::vector<BYTE> before = CurrentDevMode();
  EXPECT_FALSE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Nobody", 0, 0, true));
  EXPECT_EQ(CurrentDevMode(), before) << "an unknown profile changes nothing";
  EXPECT_TRUE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Draft", 0, 0, true));
  EXPECT_EQ(CurrentDevMode(), before) << "a profile without a saved DEVMODE changes nothing";
  EXPECT_TRUE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Office", 0, 0, true));
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 4);
  EXPECT_EQ(Main()->lockOpened, 0) << "a profile never opens the settings lock";
  EXPECT_EQ(Main()->reserved956[39], 0x22);
}

// The stored sizes have to fit both the value and the current DEVMODE. In the first case
// dmDriverExtra claims 64 bytes more than were stored. In the second, dmSize grows by 4 and
// dmDriverExtra shrinks by 4, so the total is right and only the public size gives it away.
TEST_F(ApplyTest, SavedDevModeOfAnotherLayoutIsNotApplied) {
  struct Case {
    int publicGrowth, extraGrowth;
    const char* why;
  } const cases[] = {
      {0, 64, "a private area that claims more than the value holds"},
      {4, 0, "a public part of another size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<BYTE> dm = Copy();
    Dm(dm)->dmCopies = 9;
    Dm(dm)->dmSize = static_cast<WORD>(Dm(dm)->dmSize + c.publicGrowth);
    Dm(dm)->dmDriverExtra = static_cast<WORD>(Dm(dm)->dmDriverExtra + c.extraGrowth - c.publicGrowth);
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "Default DevMode", dm.data(), DWORD(dm.size()), REG_BINARY), 0);
    const std::vector<BYTE> before = CurrentDevMode();
    // Unlike a profile without a saved DEVMODE, an unusable one is reported as false, although the
    // profile is in the list.
    EXPECT_FALSE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Office", 0, 0, true)) << "reported as not applied";
    EXPECT_EQ(CurrentDevMode(), before);
  }
}

// A profile saved while a module's section was still there: its private area is larger than
// the current one, and each section the current DEVMODE has is taken from it by its id.
TEST_F(ApplyTest, AProfileWithALargerPrivateAreaIsFittedSectionBySection) {
  std::vector<BYTE> section(PRIVATE_DATA_SIZE_PROLOGEPILOG, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  std::memcpy(section.data(), &h, sizeof h);
  // Appended before the copy is taken, so both DEVMODEs have the section. Only byte 16 differs, 0
  // in force and 0x3C in the profile.
  ASSERT_TRUE(Append(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  std::vector<BYTE> dm = Copy();
  Dm(dm)->dmCopies = 6;
  auto* pe = reinterpret_cast<BYTE*>(qv::privdata::Find(Dm(dm), PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  ASSERT_NE(pe, nullptr);
  pe[16] = 0x3C;
  // The removed module's section lies between the main section and the others.
  const size_t at = Dm(dm)->dmSize + MainOf(dm)->header.dwSize;
  std::vector<BYTE> gone(96, 0xA5);
  // The header carries the full 96 bytes, so a walk from section to section steps over this one
  // and still reaches those behind it.
  const PRIVATE_SECTION_HEADER goneHeader = qv::privdata::MakeHeader(61000, 0, 96);
  std::memcpy(gone.data(), &goneHeader, sizeof goneHeader);
  // Inserting may move the vector's storage, so pe must not be used from here on.
  dm.insert(dm.begin() + static_cast<long>(at), gone.begin(), gone.end());
  // Without these 96 bytes in dmDriverExtra, the DEVMODE would describe less than the stored value
  // holds.
  Dm(dm)->dmDriverExtra = static_cast<WORD>(Dm(dm)->dmDriverExtra + gone.size());
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "Default DevMode", dm.data(), DWORD(dm.size()), REG_BINARY), 0);
  const std::vector<BYTE> before = CurrentDevMode();
  EXPECT_TRUE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Office", 0, 0, true));
  const std::vector<BYTE> after = CurrentDevMode();
  ASSERT_EQ(after.size(), before.size()) << "the current DEVMODE keeps its size";
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 6) << "the public part comes from the profile";
  EXPECT_EQ(pd_.GetDevModeW()->dmDriverExtra, reinterpret_cast<const DEVMODEW*>(before.data())->dmDriverExtra);
  const auto* now = reinterpret_cast<const BYTE*>(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now[16], 0x3C) << "the section found by its id in the profile";
  EXPECT_EQ(pd_.GetPrivateData(61000, 0), nullptr) << "the removed module's section stays out";
}

// Three states of the section are told apart by byte 16: the DEVMODE in force has 0, the profile
// has no section, and the module's default has 0x5A. The default must win over the value in force.
TEST_F(ApplyTest, ModuleSectionsComeFromTheProfileOrTheModulesDefault) {
  // The profile was saved before the prologue module's section existed.
  SaveProfileDevMode("Factory Default", [](DEVMODEW* dm, MAIN_PRIVATE_DATA*) {
    dm->dmCopies = 3;
    while (auto* old = qv::privdata::FindAnySize(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 0)) qv::privdata::RemoveSection(dm, old);
  });
  std::vector<BYTE> section(PRIVATE_DATA_SIZE_PROLOGEPILOG, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  std::memcpy(section.data(), &h, sizeof h);
  ASSERT_TRUE(Append(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  std::vector<BYTE> def = section;
  def[16] = 0x5A;
  // The host answers a query by section id from this map and returns -1 for ids without an entry.
  host_.defaults[PRIVATE_DATA_ID_PROLOGEPILOG] = def;
  ASSERT_TRUE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Factory Default", 0, 0, true));
  const auto* pe = reinterpret_cast<const BYTE*>(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe[16], 0x5A) << "the module's default section";
  EXPECT_EQ(pd_.GetDevModeW()->dmCopies, 3);
  // The factory profile's saved copy now carries the section.
  const std::vector<BYTE> saved = Value("QVP_0000_Default DevMode");
  // The section was removed before saving, so equal sizes mean that applying wrote the profile
  // back with the section added.
  ASSERT_EQ(saved.size(), CurrentDevMode().size());
  auto copy = saved;
  const auto* again = qv::privdata::Find(reinterpret_cast<DEVMODEW*>(copy.data()), PRIVATE_DATA_ID_PROLOGEPILOG, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(again)[16], 0x5A);
}

// The section is on both in force and in the saved profile, so the final 0 can come from neither.
// It shows that the switch-off has the last word over the profile's content.
TEST_F(ApplyTest, PdfOutputSwitchesTheProloguesOff) {
  std::vector<BYTE> section(PRIVATE_DATA_SIZE_PROLOGEPILOG, 0);
  PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  std::memcpy(section.data(), &h, sizeof h);
  section[16] = 1;
  ASSERT_TRUE(Append(reinterpret_cast<PRIVATE_SECTION_HEADER*>(section.data())));
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA*) {});
  // Set after the profile was stored; the output kind is read from the printer's setup block when
  // the profile is applied.
  SetupBlock()->pdlCode = 7;
  ASSERT_TRUE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Office", 0, 0, true));
  const auto* pe = reinterpret_cast<const BYTE*>(pd_.GetPrivateData(PRIVATE_DATA_ID_PROLOGEPILOG, 0));
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe[16], 0) << "the profile's own on word does not switch it back on";
}

// No watermark section is appended here, so the saved sizes 77 and 88 have nothing to describe and
// must not survive the apply.
TEST_F(ApplyTest, WatermarkTextSizeIsZeroWithoutAWatermark) {
  SaveProfileDevMode("Office", [](DEVMODEW*, MAIN_PRIVATE_DATA* m) {
    m->dword944 = 77;
    m->dword948 = 88;
  });
  ASSERT_TRUE(Panel().ApplyProfile(HKEY_LOCAL_MACHINE, "Office", 0, 0, true));
  EXPECT_EQ(Main()->dword944, 0u);
  EXPECT_EQ(Main()->dword948, 0u);
}

}  // namespace
