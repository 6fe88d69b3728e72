// The printer values saved with a profile on the colour demo printer: which values are saved
// from a printer on a server and from a local one, and how they come back.
#include <cstring>
#include <string>
#include <vector>

#include "ApiControlSetProfil.h"
#include "panel_fixture.h"
#include "private_section.h"

namespace {

using profiletest::PanelTest;

// Saves printer values under a profile, restores them to the printer and deletes them, using the
// panel for one side of a test and the JWPROFQVP store or the fixture's registry for the other.
// The store's save returns 0 on success, whereas the panel's functions return true. Tests that
// change the server name or the section version build a new Collection afterwards, so that a fresh
// panel sees the change.
class ValuesTest : public PanelTest {
 protected:
  // The argument is the profile's number and not its row or name; the tests below pass 1 for
  // Office.
  std::vector<std::string> SavedNames(int number) {
    JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
    return store.ListProfileValues(number);
  }
  static bool Has(const std::vector<std::string>& names, const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  }
};

// The setup block is kept under the name _Setup, so plain Setup must be missing in both cases. The
// local row says nothing about JwFormToTray, as the empty value is a matter of the server's table.
TEST_F(ValuesTest, ServerPrinterSavesTheTableLocalPrinterEveryJwValue) {
  SetValue("JwColorList", REG_BINARY, "cl", 2);
  SetValue("JwOwnValue", REG_BINARY, "own", 3);  // not in the server's table
  SetValue("JwFormToTray", REG_BINARY, "", 0);   // empty: skipped on a server
  SetValue("OtherValue", REG_BINARY, "x", 1);
  const DWORD count = 2;
  SetValue("JwCPSCount", REG_DWORD, &count, 4);
  struct Case {
    const char* why;
    const char16_t* server;
    std::vector<std::string> saved;
    std::vector<std::string> notSaved;
  } const cases[] = {
      {"a printer on a server: the table's values", u"\\\\srv", {"_Setup", "JwColorList", "JwCPSCount"},
       {"JwOwnValue", "OtherValue", "Setup", "JwFormToTray"}},
      {"a local printer: every Jw value", u"", {"_Setup", "JwColorList", "JwCPSCount", "JwOwnValue"},
       {"OtherValue", "Setup"}},
  };
  for (const Case& c : cases) {
    // Without this, names saved by the server row would still be there and could satisfy the local
    // row.
    JWPROFQVP(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr).RemoveProfileRegValue("Office", 1);
    pd_.serverName = c.server;
    profiletest::Collection collection(&pd_);
    collection.SetUIManager(&host_);
    ApiControlSetProfil& panel = collection.Panel();
    ASSERT_EQ(panel.InitProfileState(nullptr, true), 1);
    EXPECT_TRUE(panel.SaveProfilePrinterRegData(panel.SaveHive(), "Office", 0)) << c.why;
    const std::vector<std::string> names = SavedNames(1);
    for (const std::string& n : c.saved) EXPECT_TRUE(Has(names, n)) << c.why << ": " << n;
    for (const std::string& n : c.notSaved) EXPECT_FALSE(Has(names, n)) << c.why << ": " << n;
  }
  // A profile that is not in the list has nowhere to keep a value, so the save is refused.
  EXPECT_FALSE(Panel().SaveProfilePrinterRegValue(HKEY_LOCAL_MACHINE, "Nobody", "JwX", REG_BINARY, "a", 1, 0, 0));
}

TEST_F(ValuesTest, RestoreWritesSavedValuesBack) {
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  const DWORD minusOne = 0xFFFFFFFFu;
  // With a name given, -1 stands in for the number and the profile is found by its name.
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwCPSCount", &minusOne, 4, REG_DWORD), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "_Setup", "setupcopy", 9, REG_BINARY), 0);
  // Read before the restore, so the later comparison shows that the saved copy went to _Setup and
  // did not touch Setup.
  const std::vector<BYTE> setupBefore = Value("Setup");
  ASSERT_TRUE(Panel().RestoreProfilePrinterRegData(HKEY_LOCAL_MACHINE, "Office", 0, true));
  EXPECT_EQ(Value("JwCPSCount"), (std::vector<BYTE>{0, 0, 0, 0})) << "-1 comes back as 0";
  EXPECT_EQ(Value("_Setup"), (std::vector<BYTE>{'s', 'e', 't', 'u', 'p', 'c', 'o', 'p', 'y'}));
  EXPECT_EQ(Value("Setup"), setupBefore) << "the printer's own setup block stays";
  EXPECT_FALSE(Panel().RestoreProfilePrinterRegData(HKEY_LOCAL_MACHINE, "Nobody", 0, true));
}

TEST_F(ValuesTest, OlderMainSectionTakesTheListsInTheOtherOrder) {
  // Four records of 408 bytes, filled with a, b, c and d, so the first byte of a record tells
  // which one it was.
  std::vector<BYTE> marks(4 * 408);
  for (size_t i = 0; i < 4; ++i) std::memset(marks.data() + i * 408, int('a' + i), 408);
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwWMarkData", marks.data(), DWORD(marks.size()), REG_BINARY), 0);
  struct Case {
    WORD version;
    char first;
  } const cases[] = {{304, 'd'}, {305, 'a'}, {321, 'a'}};
  // The version is written into the printer's own private section. With 304 the records come back
  // last first, so d leads and a ends; from 305 on they come back as stored.
  for (const Case& c : cases) {
    reinterpret_cast<PRIVATE_SECTION_HEADER*>(Main())->wVersion = c.version;
    profiletest::Collection collection(&pd_);
    ASSERT_TRUE(collection.Panel().RestoreProfilePrinterRegData(HKEY_LOCAL_MACHINE, "Office", 0, true));
    const std::vector<BYTE> back = Value("JwWMarkData");
    // Fatal, because the checks below read at offsets 0 and 3 * 408.
    ASSERT_EQ(back.size(), marks.size());
    EXPECT_EQ(back[0], c.first) << c.version;
    EXPECT_EQ(back[3 * 408], c.first == 'd' ? 'a' : 'd') << c.version;
  }
}

TEST_F(ValuesTest, ReadOnlyPrinterDataRestoresOnlyTheColourListsToTheUser) {
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwColorListCheck", "ck", 2, REG_BINARY), 0);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwWMarkCount", "wm", 2, REG_BINARY), 0);
  pd_.forceReadOnly = true;
  pd_.readOnly = true;
  ASSERT_TRUE(Panel().RestoreProfilePrinterRegData(HKEY_LOCAL_MACHINE, "Office", 0, true));
  EXPECT_EQ(UserValue("JwColorListCheck"), (std::vector<BYTE>{'c', 'k'}));
  // Starts as true, so the expectation below passes only if the lookup itself reports the value
  // missing.
  bool found = true;
  Value("JwColorListCheck", &found);
  EXPECT_FALSE(found);
  // The watermark count is dropped altogether: it reaches neither the user's values nor the
  // printer's.
  UserValue("JwWMarkCount", &found);
  EXPECT_FALSE(found);
  Value("JwWMarkCount", &found);
  EXPECT_FALSE(found);
}

TEST_F(ValuesTest, DeleteRemovesTheProfilesValues) {
  JWPROFQVP store(&pd_, printerdatatest::kPrinter, INVALID_HANDLE_VALUE, nullptr);
  ASSERT_EQ(store.SaveProfileRegValue("Office", -1, "JwColorList", "cl", 2, REG_BINARY), 0);
  ASSERT_EQ(Panel().InitProfileState(nullptr, true), 1);
  // The unknown name is tried first and must fail; the call for Office after it then has to leave
  // no value under number 1.
  EXPECT_FALSE(Panel().DeleteProfilePrinterRegData(HKEY_LOCAL_MACHINE, "Nobody", 0));
  EXPECT_TRUE(Panel().DeleteProfilePrinterRegData(HKEY_LOCAL_MACHINE, "Office", 0));
  EXPECT_TRUE(SavedNames(1).empty());
}

}  // namespace
