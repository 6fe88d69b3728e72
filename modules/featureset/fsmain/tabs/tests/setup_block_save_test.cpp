// The setup block saved from a sheet: the stored lock bits stay, a typed password is never
// stored, and the administrator's lock change is the one way a sheet changes the stored locks.
#include <cstring>

#include "SetupBlockSave.h"
#include "tabs_fixture.h"

namespace tabstest {
namespace {

PRINTER_SETUP_BLOCK StoredSetup(TabPrinter& pd) {
  PRINTER_SETUP_BLOCK s{};
  auto& v = pd.values()["Setup"];
  EXPECT_EQ(v.data.size(), sizeof s);
  if (v.data.size() == sizeof s) std::memcpy(&s, v.data.data(), sizeof s);
  return s;
}

struct SaveCase {
  DWORD storedLocks, storedChoices;  // what the store holds before the save
  DWORD sheetLocks, sheetChoices;    // the sheet's copy when it saves
  bool administrator;                // the Lock Settings page changed the locks
  DWORD savedLocks, savedChoices;
  const char* why;
};

TEST_F(TabTest, SetupSaveKeepsTheStoredLocks) {
  constexpr DWORD kBw = 1u << 7, kDuplex = 1u << 14, kSecurity = 1u << 20, kTabChoice = 1u << 8;
  const SaveCase cases[] = {
      {kBw | kDuplex | kSecurity, 0x43, 0, 0, false, kBw | kDuplex | kSecurity, 0x43,
       "an unlock cleared the copy's bits: the stored ones are saved"},
      {0, 0, kBw | kSecurity, 0x7F, false, 0, 0, "the copy cannot lock what the store does not"},
      {kBw, 0x01, kTabChoice, 0x80, false, kBw | kTabChoice, 0x81,
       "bits outside the locks come from the sheet's copy"},
      {kBw | kDuplex, 0x43, kSecurity, 0x04, true, kSecurity, 0x04,
       "the administrator's lock change is saved as the sheet holds it"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.why);
    PRINTER_SETUP_BLOCK stored = SetupBlock();
    stored.lockFlags = c.storedLocks;
    stored.guiLock = c.storedChoices;
    pd.SetSetupBlock(stored);
    ASSERT_TRUE(pd.SavePrinterSetup());
    setup()->lockFlags = c.sheetLocks;
    setup()->guiLock = c.sheetChoices;
    if (c.administrator) qv::tabs::NoteAdministratorLockChange(&pd);

    ASSERT_TRUE(qv::tabs::SaveSetupFromUi(&pd));
    const PRINTER_SETUP_BLOCK saved = StoredSetup(pd);
    EXPECT_EQ(DWORD{saved.lockFlags}, c.savedLocks);
    EXPECT_EQ(DWORD{saved.guiLock}, c.savedChoices);
    // The sheet keeps its own copy: an unlock stays unlocked on screen.
    EXPECT_EQ(DWORD{setup()->lockFlags}, c.sheetLocks);
    EXPECT_EQ(DWORD{setup()->guiLock}, c.sheetChoices);
    // The note is used once.
    EXPECT_FALSE(qv::tabs::AdministratorLocksChanged(&pd));
  }
}

TEST_F(TabTest, SetupSaveStoresNoTypedPassword) {
  ASSERT_TRUE(pd.SavePrinterSetup());
  std::strcpy(setup()->szLockPasswordEntered, "typed-secret");
  std::strcpy(setup()->szLockPassword, "other-secret");
  setup()->measurementUnits = 2;
  ASSERT_TRUE(qv::tabs::SaveSetupFromUi(&pd));
  const auto& bytes = pd.values()["Setup"].data;
  const std::string all(bytes.begin(), bytes.end());
  EXPECT_EQ(all.find("typed-secret"), std::string::npos);
  EXPECT_EQ(all.find("other-secret"), std::string::npos);
  EXPECT_EQ(DWORD{StoredSetup(pd).measurementUnits}, 2u) << "the rest of the copy is saved";
  EXPECT_STREQ(setup()->szLockPasswordEntered, "typed-secret") << "the tab still compares it";
}

TEST_F(TabTest, SetupSaveRefusedLeavesTheStoreAndTheCopy) {
  PRINTER_SETUP_BLOCK stored = SetupBlock();
  stored.lockFlags = 1u << 7;
  pd.SetSetupBlock(stored);
  ASSERT_TRUE(pd.SavePrinterSetup());
  setup()->lockFlags = 0;
  setup()->measurementUnits = 2;
  pd.SetAllowSave(false);
  EXPECT_FALSE(qv::tabs::SaveSetupFromUi(&pd));
  EXPECT_EQ(DWORD{StoredSetup(pd).lockFlags}, 1u << 7);
  EXPECT_EQ(DWORD{setup()->lockFlags}, 0u);
  EXPECT_EQ(DWORD{setup()->measurementUnits}, 2u);
  EXPECT_FALSE(qv::tabs::SaveSetupFromUi(nullptr));
}

}  // namespace
}  // namespace tabstest
