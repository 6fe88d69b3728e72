/*
 * Checks how the printer-data object stores and reads single values, in the printer's own data and
 * in the per-user key, and what it derives from them. Most tests use one object bound in SetUp;
 * those that depend on the user language or on access rights change the platform state first and
 * then make their own, because an object takes these in when it is made or bound. Sizes are passed
 * in and out through the same variable, so the tests set it again before a read that needs room.
 */
#include <cstring>
#include <string>

#include "module_registry.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"
#include "resources/CResourceManager.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

class ValuesTest : public PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    ASSERT_TRUE(pd_.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  }
  // Constructed together with the fixture, before SetUp runs, so a language set inside a test
  // comes too late for it.
  CPrinterData pd_;
};

TEST_F(ValuesTest, PrinterDataRoundTripsAndReportsSizes) {
  const DWORD value = 0x12345678;
  ASSERT_TRUE(pd_.SetPrinterRegData("QvTabOptions", REG_DWORD, &value, sizeof(value)));
  DWORD cb = 0;
  // A query without a buffer answers false even though the value exists. Only the size tells the
  // cases apart: 4 here, and 0 for the missing value below.
  EXPECT_FALSE(pd_.GetPrinterRegData("QvTabOptions", nullptr, &cb));
  EXPECT_EQ(cb, 4u);  // size query
  DWORD read = 0;
  cb = sizeof(read);
  ASSERT_TRUE(pd_.GetPrinterRegData("QvTabOptions", &read, &cb));
  EXPECT_EQ(read, value);

  cb = 99;
  EXPECT_FALSE(pd_.GetPrinterRegData("Missing", &read, &cb));
  EXPECT_EQ(cb, 0u);
}

TEST_F(ValuesTest, UserKeyRoundTripsAndHasUserRegTestsTheKeyOnly) {
  EXPECT_EQ(pd_.UserKeyName(), "QV Colour Demo");
  EXPECT_FALSE(pd_.HasUserReg("Anything"));
  const char text[] = "abc";
  // The first write creates the key. The data comes before the type here, the reverse of
  // SetPrinterRegData, and the size of 4 includes the terminator.
  ASSERT_TRUE(pd_.SetUserReg("Note", text, REG_BINARY, sizeof(text)));
  char out[8] = {};
  DWORD cb = sizeof(out);
  ASSERT_TRUE(pd_.GetUserReg("Note", out, &cb));
  EXPECT_STREQ(out, "abc");
  // The key exists, so any name answers true; a null name never does.
  EXPECT_TRUE(pd_.HasUserReg("NotThere"));
  EXPECT_FALSE(pd_.HasUserReg(nullptr));
  EXPECT_TRUE(pd_.DeleteUserReg("Note"));
  EXPECT_FALSE(pd_.DeleteUserReg("Note"));
  cb = sizeof(out);
  EXPECT_FALSE(pd_.GetUserReg("Note", out, &cb));
}

TEST_F(ValuesTest, UserPrinterDataAndKeyTreeDeletion) {
  const DWORD v = 5;
  EXPECT_FALSE(pd_.SetUserPrinterData("A", REG_DWORD, &v, 4, false));  // key missing, no create
  // The last argument allows the key to be created; the same call without it has just failed.
  ASSERT_TRUE(pd_.SetUserPrinterData("A", REG_DWORD, &v, 4, true));
  DWORD out = 0, cb = 4;
  ASSERT_TRUE(pd_.GetUserPrinterData("A", &out, &cb));
  EXPECT_EQ(out, 5u);
  EXPECT_TRUE(pd_.DeleteUserPrinterKey());
  cb = 4;
  EXPECT_FALSE(pd_.GetUserPrinterData("A", &out, &cb));
  // A null subkey must be refused, since the call would otherwise be aimed at the user's whole
  // registry root.
  EXPECT_FALSE(pd_.DeleteRegKeyTree(HKEY_CURRENT_USER, nullptr));
}

TEST_F(ValuesTest, WritablePrinterIsNotReadOnly) {
  EXPECT_FALSE(pd_.IsPrinterDataReadOnly());
  EXPECT_TRUE(pd_.CanWritePrinterData(pd_.GetOwnHandle()));
  EXPECT_FALSE(pd_.CanWritePrinterData(nullptr));
}

// A user without the printer's administer right: the spooler refuses the write, nothing is
// written around that refusal, and per-user copies go to the user key.
TEST_F(ValuesTest, ReadOnlyPrinterRefusesWritesAndKeepsPerUserPath) {
  // The restriction is set before a new object is bound, because the fixture's object was bound
  // while the printer was still writable.
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true, false));
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  EXPECT_TRUE(pd.IsPrinterDataReadOnly());
  const DWORD value = 1;
  EXPECT_FALSE(pd.SetPrinterRegData("QvQPDefault", REG_DWORD, &value, 4));
  DWORD cb = 0;
  pd.GetPrinterRegData("QvQPDefault", nullptr, &cb);
  EXPECT_EQ(cb, 0u);  // not written through the machine key either
  EXPECT_TRUE(pd.SetUserReg("QvQPDefault", &value, REG_DWORD, 4));
  DWORD out = 0;
  cb = 4;
  EXPECT_TRUE(pd.GetUserReg("QvQPDefault", &out, &cb));
  EXPECT_EQ(out, 1u);
}

TEST_F(ValuesTest, RegistryPrinterNameOfLocalPrinterIsUnchanged) {
  char name[64] = "QV Colour Demo";
  EXPECT_STREQ(pd_.GetRegistryPrinterName(name), "QV Colour Demo");
  char remote[64] = "\\\\server\\missing";  // cannot be opened: unchanged
  EXPECT_STREQ(pd_.GetRegistryPrinterName(remote), "\\\\server\\missing");
}

TEST_F(ValuesTest, CopyStringWidensOrConverts) {
  // CopyString is given no buffer size, so the caller has to provide enough room.
  std::u16string wide(16384, u'?');
  pd_.CopyString(wide.data(), "A\xE9", false);
  EXPECT_EQ(std::u16string(wide.c_str()), u"A\u00E9");  // byte by byte
  pd_.CopyString(wide.data(), "\x80", true);
  EXPECT_EQ(std::u16string(wide.c_str()), u"\u20AC");  // code page 1252: euro sign
  std::string narrow(16384, '?');
  pd_.CopyStringA(narrow.data(), u"\u20AC", true);
  EXPECT_STREQ(narrow.c_str(), "\x80");
  // Without conversion only the low byte survives: U+0141 becomes 0x41, the letter A.
  pd_.CopyStringA(narrow.data(), u"\u0141", false);  // low byte kept
  EXPECT_STREQ(narrow.c_str(), "\x41");
}

TEST_F(ValuesTest, CodePageFollowsTheUiLanguage) {
  struct Case {
    LANGID lang;
    UINT codePage;
    const char* why;
  } cases[] = {
      {0x0409, 1252, "English"},       {0x0411, 932, "Japanese"},    {0x0419, 1251, "Russian"},
      {0x0405, 1250, "Czech"},         {0x040D, 1255, "Hebrew"},     {0x041F, 1254, "Turkish"},
      {0x0436, 1252, "Afrikaans: the system ANSI code page"},
  };
  // The user language is fixed when the object is made; East Asian fonts count as installed.
  CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  for (const Case& c : cases) {
    qv::platform::Config().userDefaultLanguage = c.lang;
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    EXPECT_EQ(pd.GetCodePage(), c.codePage) << c.why;
  }
  // Reset here because this fixture has no TearDown that does it.
  CResourceManager::SetFontProbe(nullptr);
}

// The low part of the flags holds the number searched for, and the answer is the one-based record
// number, with 0 for not found. Records are tried in order from PDL1, so the gap at 2 hides PDL3
// until it is filled.
TEST_F(ValuesTest, PdlRecordIndexStopsAtFirstMissingNumber) {
  MODULE_REGISTRY_ENTRY e{};
  e.cbSize = sizeof(e);
  e.dwFlags = MODULE_FLAG_LOAD | 1;
  ASSERT_TRUE(pd_.SetModuleRegistryEntry("PDL1", &e));
  e.dwFlags = MODULE_FLAG_LOAD | 7;
  ASSERT_TRUE(pd_.SetModuleRegistryEntry("PDL3", &e));
  EXPECT_EQ(pd_.FindPdlRecordIndex(1), 1u);
  EXPECT_EQ(pd_.FindPdlRecordIndex(7), 0u);  // record 2 is missing
  // Record 2 now carries the number 7 but lacks the load flag. It is passed over without ending
  // the search, so the answer is 3 and not 2.
  e.dwFlags = 7;  // not enabled
  ASSERT_TRUE(pd_.SetModuleRegistryEntry("PDL2", &e));
  EXPECT_EQ(pd_.FindPdlRecordIndex(7), 3u);
}

TEST_F(ValuesTest, GuiLockIsSetByANonZeroFirstByte) {
  EXPECT_FALSE(pd_.IsGuiLockSet());
  BYTE v[32] = {};
  ASSERT_TRUE(pd_.SetPrinterRegData("IDTPassword", REG_BINARY, v, sizeof(v)));
  EXPECT_FALSE(pd_.IsGuiLockSet());
  // One byte of the 32 changes, which shows that the content decides and not the presence of the
  // value.
  v[0] = 1;
  ASSERT_TRUE(pd_.SetPrinterRegData("IDTPassword", REG_BINARY, v, sizeof(v)));
  EXPECT_TRUE(pd_.IsGuiLockSet());
}

}  // namespace
