// What the settings leave in the store: passwords sealed, not in clear; saves of two handles
// (or processes) that changed different settings keep both; texts with controls refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/store.h"
#include "printerdata/CPrinterData.h"
#include "settings_fixture.h"

namespace settingstest {
namespace {

class SettingsStoreTest : public SettingsTest {
 protected:
  // A current block: the printer-data object (the job's view) takes it as it is.
  DWORD SetupVersion() override { return PRINTER_SETUP_VERSION; }

  std::vector<BYTE> StoredSetup() {
    HANDLE h = Open();
    std::u16string name = u"Setup";
    DWORD type = 0, needed = 0;
    GetPrinterDataW(h, name.data(), &type, nullptr, 0, &needed);
    std::vector<BYTE> b(needed);
    EXPECT_EQ(GetPrinterDataW(h, name.data(), &type, b.data(), needed, &needed), ERROR_SUCCESS);
    return b;
  }
  // Writes a block as the "Setup" value, as an older writer would have left it.
  bool StoreSetup(const std::vector<BYTE>& block) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::u16string name = u"Setup";
    return SetPrinterDataW(h, name.data(), REG_BINARY, const_cast<BYTE*>(block.data()),
                           static_cast<DWORD>(block.size())) == ERROR_SUCCESS;
  }
  // The store's files as they lie on disk, log included.
  static std::string StoreBytes() {
    const std::string db = qv::platform::StoreFile();
    return ReadFile(db) + ReadFile(db + "-wal");
  }
  static bool Holds(const std::string& bytes, const std::string& text) { return bytes.find(text) != std::string::npos; }
  static bool Holds(const std::vector<BYTE>& bytes, const std::string& text) {
    return Holds(std::string(bytes.begin(), bytes.end()), text);
  }
  static JWPD_HANDLE OpenHandle() { return OpenDriverControlByName(printerdatatest::kPrinter, 122); }
  static DWORD Get(JWPD_HANDLE h, DWORD id) {
    DWORD b[64] = {};
    return DriverControlGetData(h, id, b) ? b[0] : 0xDEADu;
  }
  static bool Set(JWPD_HANDLE h, DWORD id, DWORD v) { return DriverControlSetData(h, id, &v) != FALSE; }
  static bool SetString(JWPD_HANDLE h, DWORD id, const std::string& text) {
    std::vector<char> b(text.begin(), text.end());
    b.resize(text.size() + 512, '\0');
    return DriverControlSetData(h, id, b.data()) != FALSE;
  }
  static std::string GetString(JWPD_HANDLE h, DWORD id) {
    std::vector<char> b(1024, '\0');
    return DriverControlGetData(h, id, b.data()) ? std::string(b.data()) : std::string("(failed)");
  }
};

TEST_F(SettingsStoreTest, LoginPasswordIsSealedNotStoredInClear) {
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, "alice"));
  ASSERT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, "loginpw7"));
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();
  qv::platform::CloseStore();  // the log is folded into the file

  const std::vector<BYTE> setup = StoredSetup();
  ASSERT_EQ(setup.size(), sizeof(PRINTER_SETUP_BLOCK));
  const auto* s = reinterpret_cast<const PRINTER_SETUP_BLOCK*>(setup.data());
  EXPECT_STREQ(s->userLoginName, "alice") << "the name is no secret";
  EXPECT_EQ(s->userLoginPassword[0], 0) << "the stored block carries no password";
  EXPECT_FALSE(Holds(StoreBytes(), "loginpw7")) << "the password is nowhere in the store's files";

  std::string text;
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "loginpw7") << "a new handle reads it back from its sealed value";
  // The job reads the block through the printer-data object: it gets the password it sends.
  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  ASSERT_NE(pd.GetPrinterSetup(), nullptr);
  EXPECT_STREQ(pd.GetPrinterSetup()->userLoginPassword, "loginpw7");

  // Every user who prints on the printer sends the same login.
  Reopen();
  qv::platform::Config().userName = u"someone-else";
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "loginpw7");
  CPrinterData theirs;
  ASSERT_TRUE(theirs.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  EXPECT_STREQ(theirs.GetPrinterSetup()->userLoginPassword, "loginpw7");

  // A value sealed before for its saving user alone: another user reads no password, and a
  // save of theirs with none to seal leaves it; its user still reads it, and their next save
  // seals it for everyone.
  Reopen();
  qv::platform::Config().userName = u"tester";
  std::vector<BYTE> block(sizeof(PRINTER_SETUP_BLOCK));
  std::memcpy(block.data(), pd.GetPrinterSetup(), block.size());
  {
    // As the earlier writer sealed it: the same fields, for this user only.
    std::vector<BYTE> plain;
    const auto* b = reinterpret_cast<const PRINTER_SETUP_BLOCK*>(block.data());
    auto put = [&](const auto& field) { plain.insert(plain.end(), reinterpret_cast<const BYTE*>(&field),
                                                     reinterpret_cast<const BYTE*>(&field) + sizeof field); };
    put(b->userLoginPassword), put(b->longUserLoginPassword), put(b->promptLoginPassword);
    put(b->pdfPassword1), put(b->pdfPassword2);
    BYTE entropy[] = {'S', 'e', 't', 'u', 'p', 'S', 'e', 'c', 'r', 'e', 't', 's'};
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()}, ent{sizeof entropy, entropy}, out{};
    ASSERT_TRUE(CryptProtectData(&in, nullptr, &ent, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::u16string name = u"SetupSecrets";
    ASSERT_EQ(SetPrinterDataW(h, name.data(), REG_BINARY, out.pbData, out.cbData), ERROR_SUCCESS);
    LocalFree(out.pbData);
  }
  qv::platform::Config().userName = u"someone-else";
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "");
  ASSERT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, "alice2"));
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();
  qv::platform::Config().userName = u"tester";
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "loginpw7") << "kept for the user who sealed it";
  ASSERT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, "alice"));
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();
  qv::platform::Config().userName = u"someone-else";
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "loginpw7") << "sealed for everyone by its user's save";
  Reopen();
  qv::platform::Config().userName = u"tester";
}

// The PDF password fields hold a protected binary form: zero bytes anywhere, bytes over 127,
// all 32 bytes used. The store keeps every byte of every secret field as it was given.
TEST_F(SettingsStoreTest, SecretFieldsComeBackByteForByte) {
  auto pattern = [](std::initializer_list<std::pair<size_t, BYTE>> bytes, BYTE fill) {
    std::vector<BYTE> v(32, fill);
    for (const auto& [at, b] : bytes) v[at] = b;
    return v;
  };
  const struct {
    const char* what;
    std::vector<BYTE> owner, user;
  } cases[] = {
      {"zero bytes inside", pattern({{3, 0}, {4, 0}, {17, 0}}, 0x41), pattern({{1, 0}}, 0x7A)},
      {"first byte zero", pattern({{0, 0}}, 0x33), pattern({{0, 0}, {31, 0x99}}, 0)},
      {"bytes over 127", pattern({{0, 0xC4}, {9, 0xFF}}, 0x80), pattern({}, 0xE9)},
      {"full length, last byte set", pattern({{31, 0x01}}, 0x5F), pattern({{31, 0xFE}}, 0x20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
      PRINTER_SETUP_BLOCK* s = pd.GetPrinterSetup();
      ASSERT_NE(s, nullptr);
      std::memcpy(s->pdfPassword1, c.owner.data(), 32);
      std::memcpy(s->pdfPassword2, c.user.data(), 32);
      std::memset(s->userLoginPassword, 'p', sizeof s->userLoginPassword - 1);
      s->userLoginPassword[sizeof s->userLoginPassword - 1] = 0;
      ASSERT_TRUE(pd.SavePrinterSetup());
    }
    const std::vector<BYTE> stored = StoredSetup();
    ASSERT_GE(stored.size(), sizeof(PRINTER_SETUP_BLOCK));
    const std::vector<BYTE> zeros(32, 0);
    EXPECT_EQ(std::memcmp(stored.data() + offsetof(PRINTER_SETUP_BLOCK, pdfPassword1), zeros.data(), 32), 0)
        << "the stored block holds the password field";
    CPrinterData again;
    ASSERT_TRUE(again.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
    const PRINTER_SETUP_BLOCK* back = again.GetPrinterSetup();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<BYTE>(back->pdfPassword1, back->pdfPassword1 + 32), c.owner);
    EXPECT_EQ(std::vector<BYTE>(back->pdfPassword2, back->pdfPassword2 + 32), c.user);
    EXPECT_EQ(std::string(back->userLoginPassword), std::string(sizeof back->userLoginPassword - 1, 'p'));
  }
}

TEST_F(SettingsStoreTest, PasswordsOfAnOlderStoredBlockAreReadAndSealedOnSave) {
  // A block written before passwords were sealed: the login and a PDF password in clear.
  std::vector<BYTE> old = StoredSetup();
  auto* s = reinterpret_cast<PRINTER_SETUP_BLOCK*>(old.data());
  std::strcpy(s->userLoginPassword, "oldpw");
  std::strcpy(s->pdfPassword1, "pdfpw");
  ASSERT_TRUE(StoreSetup(old));

  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  ASSERT_NE(pd.GetPrinterSetup(), nullptr);
  EXPECT_STREQ(pd.GetPrinterSetup()->userLoginPassword, "oldpw") << "the old plain value is still read";
  ASSERT_TRUE(pd.SavePrinterSetup());
  const std::vector<BYTE> stored = StoredSetup();
  EXPECT_FALSE(Holds(stored, "oldpw"));
  EXPECT_FALSE(Holds(stored, "pdfpw"));

  ASSERT_NE(Dc(), nullptr);
  std::string text;
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "oldpw") << "sealed, and read back";
  CPrinterData again;
  ASSERT_TRUE(again.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  ASSERT_NE(again.GetPrinterSetup(), nullptr);
  EXPECT_STREQ(again.GetPrinterSetup()->pdfPassword1, "pdfpw");

  // A password cleared is cleared, not brought back from the sealed value.
  ASSERT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, ""));
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, text));
  EXPECT_EQ(text, "");
}

TEST_F(SettingsStoreTest, LockPasswordFieldsNeverReachTheStore) {
  // A block read from an older store may still carry text there; a tab holds the entered text
  // in memory. Neither the printer data's save nor the settings' save writes them anywhere.
  std::vector<BYTE> old = StoredSetup();
  std::strcpy(reinterpret_cast<PRINTER_SETUP_BLOCK*>(old.data())->szLockPassword, "oldlock9");
  ASSERT_TRUE(StoreSetup(old));

  CPrinterData pd;
  ASSERT_TRUE(pd.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  ASSERT_NE(pd.GetPrinterSetup(), nullptr);
  std::strcpy(pd.GetPrinterSetup()->szLockPasswordEntered, "typed123");
  ASSERT_TRUE(pd.SavePrinterSetup());
  EXPECT_STREQ(pd.GetPrinterSetup()->szLockPasswordEntered, "typed123") << "the block in memory keeps it";
  ASSERT_NE(Dc(), nullptr);
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(Dc()), 1u);
  Reopen();
  qv::platform::CloseStore();

  const std::vector<BYTE> stored = StoredSetup();
  ASSERT_EQ(stored.size(), sizeof(PRINTER_SETUP_BLOCK));
  const auto* s = reinterpret_cast<const PRINTER_SETUP_BLOCK*>(stored.data());
  EXPECT_EQ(s->szLockPassword[0], 0);
  EXPECT_EQ(s->szLockPasswordEntered[0], 0);
  EXPECT_FALSE(Holds(StoreBytes(), "oldlock9"));
  EXPECT_FALSE(Holds(StoreBytes(), "typed123"));
  CPrinterData again;
  ASSERT_TRUE(again.Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
  ASSERT_NE(again.GetPrinterSetup(), nullptr);
  EXPECT_EQ(again.GetPrinterSetup()->szLockPasswordEntered[0], 0) << "not sealed beside the block either";
  EXPECT_EQ(again.GetPrinterSetup()->szLockPassword[0], 0);
}

TEST_F(SettingsStoreTest, TwoHandlesSavingDifferentSettingsKeepBoth) {
  // Both open before either saves: each save applies its own changes onto what is stored.
  JWPD_HANDLE a = OpenHandle();
  JWPD_HANDLE b = OpenHandle();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(Set(a, JWPD_ID_COPIES, 7));
  ASSERT_TRUE(SetString(a, JWPD_ID_DEPARTMENT, "Sales"));
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(a), 1u);
  ASSERT_TRUE(Set(b, JWPD_ID_ORIENTATION, 2));
  ASSERT_TRUE(Set(b, JWPD_ID_UNITS, 2));
  ASSERT_EQ(SaveSettingsAsDefaultOrFail(b), 1u);
  EXPECT_EQ(Get(b, JWPD_ID_COPIES), 7u) << "a handle goes on from what it saved";
  CloseDriverControl(a);
  CloseDriverControl(b);

  JWPD_HANDLE c = OpenHandle();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Get(c, JWPD_ID_COPIES), 7u);
  EXPECT_EQ(GetString(c, JWPD_ID_DEPARTMENT), "Sales");
  EXPECT_EQ(Get(c, JWPD_ID_ORIENTATION), 2u);
  EXPECT_EQ(Get(c, JWPD_ID_UNITS), 2u);
  CloseDriverControl(c);
}

TEST_F(SettingsStoreTest, ConcurrentSavesOfTwoProcessesLoseNothing) {
  // Each process saves its own two settings (one in the DEVMODE, one in the setup block) over
  // and over and reads them back with a new handle; the other process never touches them.
  constexpr int kRounds = 12;
  qv::platform::CloseStore();
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int wrong = 0;
      for (int i = 0; i < kRounds; ++i) {
        const DWORD number = static_cast<DWORD>(w == 0 ? 1 + i : 20 + i);
        const std::string text = (w == 0 ? "dept" : "user") + std::to_string(i);
        const DWORD numberId = w == 0 ? JWPD_ID_COPIES : JWPD_ID_SCALING;
        const DWORD textId = w == 0 ? JWPD_ID_DEPARTMENT : JWPD_ID_USERNAME;
        JWPD_HANDLE h = OpenHandle();
        if (h == nullptr || !Set(h, numberId, number) || !SetString(h, textId, text) ||
            SaveSettingsAsDefaultOrFail(h) != 1u) {
          ::_exit(100);
        }
        CloseDriverControl(h);
        JWPD_HANDLE r = OpenHandle();
        if (r == nullptr) ::_exit(101);
        if (Get(r, numberId) != number || GetString(r, textId) != text) ++wrong;
        CloseDriverControl(r);
      }
      ::_exit(wrong);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "read-backs that were wrong (100 and up: a call failed)";
  }
}

TEST_F(SettingsStoreTest, TextsWithControlCharactersAreRefused) {
  ASSERT_NE(Dc(), nullptr);
  ASSERT_TRUE(SetText(JWPD_ID_USERNAME, "Alice"));
  ASSERT_TRUE(SetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, "alice"));
  struct Case {
    DWORD id;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {JWPD_ID_USERNAME, "x\r\n@PJL", "a line end would start a job-control command"},
      {JWPD_ID_USERNAME, "x\x1B" "E", "an escape would start a printer command"},
      {JWPD_ID_DEPARTMENT, "tab\there", "a tab"},
      {JWPD_ID_USERNAME, "del\x7F", "DEL"},
      {JWPD_ID_USERNAME, "\x81", "a byte the ANSI code page does not define"},
      {JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, "bob\n@PJL SET", "the login name"},
      {JWPD_ID_USER_LOGIN_SPECIFIC_PASSWORD, "pw\r\n", "the login password"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(SetText(c.id, c.text)) << c.why;
    EXPECT_EQ(Code(), static_cast<DWORD>(JWPD_ERROR_OUT_OF_RANGE)) << c.why;
  }
  std::string text;
  ASSERT_TRUE(GetText(JWPD_ID_USERNAME, text));
  EXPECT_EQ(text, "Alice") << "a refused text changes nothing";
  ASSERT_TRUE(GetText(JWPD_ID_USER_LOGIN_SPECIFIC_USERNAME, text));
  EXPECT_EQ(text, "alice");
  EXPECT_TRUE(SetText(JWPD_ID_USERNAME, "Z\xFCrich \x80")) << "letters of the code page stay allowed";

  // List entries carry the same texts to the printer.
  std::vector<BYTE> item(4 + sizeof(USER_ID_ENTRY) + 16, 0);
  auto* e = reinterpret_cast<USER_ID_ENTRY*>(item.data() + 4);
  std::strcpy(e->szUserId, "u1");
  std::strcpy(e->szUserName, "name\r\n");
  EXPECT_FALSE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_ITEM_ADD, item.data()));
  EXPECT_EQ(Code(), static_cast<DWORD>(JWPD_ERROR_OUT_OF_RANGE));
  std::strcpy(e->szUserName, "name");
  EXPECT_TRUE(DriverControlSetData(Dc(), JWPD_ID_USER_LOGIN_ITEM_ADD, item.data()));
}

}  // namespace
}  // namespace settingstest
