#include <cstring>
#include <vector>

#include "platform/config.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata/SetupSecrets.h"
#include "printerdata/UiCodePage.h"
#include "printerdata_fixture.h"
#include "resources/CResourceManager.h"

using printerdatatest::kPrinter;
using printerdatatest::PrinterDataTest;

namespace {

class SetupBlockTest : public PrinterDataTest {
 protected:
  static std::vector<BYTE> Block(DWORD size, DWORD version, DWORD lockFlags = 0) {
    std::vector<BYTE> b(size < 20 ? 20 : size, 0);
    std::memcpy(b.data(), &size, 4);
    std::memcpy(b.data() + 4, &version, 4);
    std::memcpy(b.data() + 16, &lockFlags, 4);
    b.resize(size);
    return b;
  }
  void Store(const std::vector<BYTE>& b) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    ASSERT_TRUE(pd.SetPrinterRegData("Setup", REG_BINARY, b.data(), static_cast<DWORD>(b.size())));
  }
};

TEST_F(SetupBlockTest, StoredCurrentBlockIsUsedAndLockMigrationSavedOnce) {
  Store(Block(2188, 288));
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dwSize, 2188u);
  EXPECT_EQ(s->lockFlags, 1u << 22);  // no settings-lock password: only the migration mark
  EXPECT_EQ(pd.GetPrinterSetup(), s);
  std::vector<BYTE> stored(2188);
  DWORD cb = 2188;
  ASSERT_TRUE(pd.GetPrinterRegData("Setup", stored.data(), &cb));
  DWORD flags;
  std::memcpy(&flags, stored.data() + 16, 4);
  EXPECT_EQ(flags, 1u << 22);
}

TEST_F(SetupBlockTest, LockMigrationWithPasswordSetsTheLockBits) {
  Store(Block(2188, 288));
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  BYTE password[32] = {1};
  ASSERT_TRUE(pd.SetPrinterRegData("IDTPassword", REG_BINARY, password, sizeof(password)));
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lockFlags, (1u << 22) | (1u << 18));
  DWORD word1920;
  std::memcpy(&word1920, reinterpret_cast<BYTE*>(s) + 1920, 4);
  EXPECT_EQ(word1920, 1u << 6);
}

TEST_F(SetupBlockTest, BlocksOfAnotherSizeOrVersionAreNeverUsedInPlace) {
  struct Case {
    DWORD size, version;
    const char* why;
  } cases[] = {{100, 288, "short block"}, {4000, 288, "longer than the layout"}, {2188, 270, "older version"}};
  for (const Case& c : cases) {
    Store(Block(c.size, c.version));
    CPrinterData pd;
    ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
    ASSERT_NE(s, nullptr) << c.why;
    EXPECT_EQ(s->dwSize, 2188u) << c.why;
    EXPECT_EQ(s->dwVersion, 288u) << c.why;
  }
}

TEST_F(SetupBlockTest, SaveGoesToThePerUserCopyWhenPrinterDataIsReadOnly) {
  Store(Block(2188, 288, 1u << 22));
  ASSERT_TRUE(qv::platform::SetPrinterReadOnlyForCurrentUser(kPrinter, true, false));
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
  // The user has no copy yet: a default block from the model, not saved by the read.
  PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
  ASSERT_NE(s, nullptr);
  DWORD cb0 = 0;
  EXPECT_FALSE(pd.GetUserReg("Setup", nullptr, &cb0));
  pd.SetSharedSettingsMode(true);
  EXPECT_FALSE(pd.SavePrinterSetup());  // shared mode: the printer data, which refuses
  pd.SetSharedSettingsMode(false);
  std::strcpy(s->userLoginPassword, "mine");
  EXPECT_TRUE(pd.SavePrinterSetup());
  std::vector<BYTE> copy(2188);
  DWORD cb = 2188;
  EXPECT_TRUE(pd.GetUserReg("Setup", copy.data(), &cb));
  EXPECT_EQ(cb, 2188u);
  // The user's own copy keeps its password sealed for that user alone, not for every user.
  std::vector<BYTE> sealed(4096);
  DWORD sealedSize = static_cast<DWORD>(sealed.size());
  ASSERT_TRUE(pd.GetUserReg(qv::printerdata::kSetupSecretsValue, sealed.data(), &sealedSize));
  sealed.resize(sealedSize);
  qv::printerdata::RestoreSetupSecrets(copy, sealed);
  EXPECT_STREQ(reinterpret_cast<const PRINTER_SETUP_BLOCK*>(copy.data())->userLoginPassword, "mine");
  std::memset(reinterpret_cast<PRINTER_SETUP_BLOCK*>(copy.data())->userLoginPassword, 0, 17);
  qv::platform::Config().userName = u"someone-else";
  qv::printerdata::RestoreSetupSecrets(copy, sealed);
  EXPECT_STREQ(reinterpret_cast<const PRINTER_SETUP_BLOCK*>(copy.data())->userLoginPassword, "");
  qv::platform::Config().userName = u"tester";
}

TEST_F(SetupBlockTest, SaveNeedsPermissionAndABlock) {
  Store(Block(2188, 288, 1u << 22));
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, false, 0, false));
  EXPECT_FALSE(pd.SavePrinterSetup());  // no block yet
  ASSERT_NE(pd.GetPrinterSetup(), nullptr);
  EXPECT_FALSE(pd.SavePrinterSetup());  // saving not allowed
  EXPECT_FALSE(pd.SetPrinterSetup(nullptr));
  std::vector<BYTE> other = Block(2188, 288, 0x123);
  EXPECT_TRUE(pd.SetPrinterSetup(reinterpret_cast<const PRINTER_SETUP_BLOCK*>(other.data())));
  EXPECT_EQ(pd.GetPrinterSetup()->lockFlags, 0x123u);
}

}  // namespace

namespace {

TEST_F(SetupBlockTest, FixedUiLanguageChoosesTheCodePage) {
  std::vector<BYTE> b = Block(2188, 288, 1u << 22);
  b[252] = 1;     // UI language fixed
  b[256] = 0x19;  // Russian
  Store(b);
  CResourceManager::SetFontProbe([](BYTE, const WCHAR*) { return true; });
  auto codePageFor = [](LANGID user, BYTE* fixedAfter) {
    qv::platform::Config().userDefaultLanguage = user;
    CPrinterData pd;
    EXPECT_TRUE(pd.Setup(nullptr, kPrinter, PLATFORM_NT5, true, true, 0, false));
    const UINT cp = pd.GetCodePage();
    *fixedAfter = pd.GetPrinterSetup()->uiLanguageFixed;
    return cp;
  };
  BYTE fixed = 0;
  EXPECT_EQ(codePageFor(0x0409, &fixed), 1251u);
  EXPECT_EQ(fixed, 1);
  // Japanese clears the fixed choice in memory and keeps its own code page.
  EXPECT_EQ(codePageFor(0x0411, &fixed), 932u);
  EXPECT_EQ(fixed, 0);
  CResourceManager::SetFontProbe(nullptr);
}

TEST(UiLanguageTest, FixedLanguageOfTheSetupBlock) {
  EXPECT_EQ(UiLanguageFromSetup(0x0409, nullptr), 0x0409u);  // no block: the user's
  PRINTER_SETUP_BLOCK setup{};
  setup.uiLanguage = 0x0419;
  EXPECT_EQ(UiLanguageFromSetup(0x0409, &setup), 0x0409u);  // not fixed
  setup.uiLanguageFixed = 1;
  EXPECT_EQ(UiLanguageFromSetup(0x0409, &setup), 0x0419u);
  EXPECT_EQ(setup.uiLanguageFixed, 1);
  // A user of a script with its own code page keeps the language; the choice is switched off.
  EXPECT_EQ(UiLanguageFromSetup(0x0412, &setup), 0x0412u);
  EXPECT_EQ(setup.uiLanguageFixed, 0);
  EXPECT_EQ(UiLanguageFromSetup(0x0409, &setup), 0x0409u);
}

TEST(UiLanguageTest, CodePageDirectionAndWesternPages) {
  EXPECT_EQ(UiLanguageCodePageOrAnsi(0x0401), 1256u);
  EXPECT_EQ(UiLanguageCodePageOrAnsi(0x0436), GetACP());  // Afrikaans has none of its own
  EXPECT_TRUE(UiLanguageIsRightToLeft(0x0401));
  EXPECT_TRUE(UiLanguageIsRightToLeft(0x040D));
  EXPECT_TRUE(UiLanguageIsRightToLeft(0x0429));
  EXPECT_FALSE(UiLanguageIsRightToLeft(0x0409));
  EXPECT_TRUE(UiLanguageIsWestern(0x0409));
  EXPECT_TRUE(UiLanguageIsWestern(0x040C));
  EXPECT_FALSE(UiLanguageIsWestern(0x0C0C));  // French of Canada
  EXPECT_TRUE(UiLanguageIsWestern(0x0416));
  EXPECT_FALSE(UiLanguageIsWestern(0x0816));  // Portuguese of Portugal
  EXPECT_FALSE(UiLanguageIsWestern(0x0411));
}

}  // namespace
