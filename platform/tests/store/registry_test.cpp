/*
 * Drives the Win32-style registry calls, and the store functions beneath them, against a real
 * store in a temporary directory. The fixture points the shared configuration at a new root and a
 * fixed user name before a test and undoes this afterwards; the two tests outside the fixture do
 * the same by hand. Handles come from a create or open call, carry the rights asked for there, and
 * are closed by the test. Tests about sharing fork a child that writes through the same calls and
 * reports by its exit code, after which the parent reads the result. Later tests go below the
 * handles, to whole-key reads and to derived values kept under a stamp of the store's state.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "store/registry_core.h"
#include "store/store_db.h"

namespace {

// Gives a test an empty store of its own. The configuration is global to the process, so the old
// root is kept here and put back; otherwise later tests would point at a deleted directory.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qv-store-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    savedRoot_ = qv::platform::Config().root;
    qv::platform::Config().root = root_;
    // A fixed name gives the current user's branch a known place, which CurrentUserIsPerUser
    // relies on when it opens the same key through HKEY_USERS as "tester\...".
    qv::platform::Config().userName = u"tester";
  }
  void TearDown() override {
    qv::platform::Config().root = savedRoot_;
    // An empty name means that none is configured, and the store then falls back to the login
    // name.
    qv::platform::Config().userName.clear();
    std::filesystem::remove_all(root_);
  }

  // Uses EXPECT because the ASSERT macros need a function that returns void. After a failure the
  // test therefore goes on with whatever handle came back. The caller owns the handle and must
  // close it.
  HKEY Create(HKEY base, const char16_t* sub) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExW(base, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    return k;
  }

  // A failed ASSERT here leaves this helper alone; the calling test carries on.
  static void SetDword(HKEY k, const char16_t* name, DWORD v) {
    ASSERT_EQ(RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
  }

  std::string root_;
  std::string savedRoot_;
};

TEST_F(RegistryTest, CreateReportsNewThenExisting) {
  HKEY k = nullptr;
  DWORD disp = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Zezuzir Adur\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  // The same path in other letter case must reach the key made above, so the disposition changes
  // from created to opened.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\zezuzir adur\\TEST", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, &disp),
            ERROR_SUCCESS);
  EXPECT_EQ(disp, REG_OPENED_EXISTING_KEY) << "key names ignore case";
  RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  // k still held the value of the closed handle before the failed open, so null here proves that
  // the call cleared it.
  EXPECT_EQ(k, nullptr);
}

TEST_F(RegistryTest, QueryValueSizesAndMoreData) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zezuzir Adur\\Shared Files");
  const char16_t text[] = u"hello";  // stored with its terminator: 12 bytes
  ASSERT_EQ(RegSetValueExW(k, u"Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // With no data buffer the call succeeds and reports the size needed. The name is given in lower
  // case to show that value names ignore case as well.
  ASSERT_EQ(RegQueryValueExW(k, u"greeting", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 12u);

  BYTE small[4] = {};
  size = sizeof small;
  // A buffer that is too small gives an error, yet the size still comes back as the full 12 bytes,
  // so a caller can allocate and try again.
  EXPECT_EQ(RegQueryValueExW(k, u"Greeting", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 12u);

  char16_t out[16] = {};
  // The size is both input and output: it goes in as the capacity, 32 bytes here, and comes back
  // as the length stored. It has to be set again before another call.
  size = sizeof out;
  ASSERT_EQ(RegQueryValueExW(k, u"Greeting", nullptr, nullptr, reinterpret_cast<BYTE*>(out), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::u16string(out), u"hello");

  EXPECT_EQ(RegQueryValueExW(k, u"Absent", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(RegistryTest, ValueTypesRoundTrip) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Types");
  // The literal's own terminator serves as that empty string: 4 + 4 + 6 characters and 1 more make
  // 15, so sizeof gives 30 bytes.
  const char16_t multi[] = u"one\0two\0three\0";  // REG_MULTI_SZ ends with an empty string
  const ULONGLONG q = 0x1122334455667788ull;
  const BYTE bin[] = {0, 1, 2, 0xFF};
  struct Case {
    const char16_t* name;
    DWORD type;
    const void* data;
    // Counted in bytes, terminator included: "%TEMP%\x" is 8 characters, and with the terminator
    // 9, hence 18. The REG_NONE case has no data at all, with a null pointer and size 0.
    DWORD size;
  } cases[] = {
      {u"Multi", REG_MULTI_SZ, multi, sizeof multi},
      {u"Expand", REG_EXPAND_SZ, u"%TEMP%\\x", 18},
      {u"Q", REG_QWORD, &q, 8},
      {u"Bin", REG_BINARY, bin, 4},
      {u"None", REG_NONE, nullptr, 0},
  };
  for (const auto& c : cases)
    ASSERT_EQ(RegSetValueExW(k, c.name, 0, c.type, static_cast<const BYTE*>(c.data), c.size), ERROR_SUCCESS);
  // Reading starts after the last write, so a value that disturbed another one would show up here.
  for (const auto& c : cases) {
    BYTE buf[64] = {};
    // 99 is the type of none of the cases. Starting from 0 would hide a call that never wrote the
    // type, because REG_NONE is 0.
    DWORD type = 99, size = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(k, c.name, nullptr, &type, buf, &size), ERROR_SUCCESS) << c.type;
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.size);
    // memcmp must not be given a null pointer, even for zero bytes, and the REG_NONE case has one.
    if (c.size) {
      EXPECT_EQ(std::memcmp(buf, c.data, c.size), 0);
    }
  }
  RegCloseKey(k);
}

TEST_F(RegistryTest, AnsiCallsConvertStrings) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Ansi", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4), ERROR_SUCCESS);
  char16_t wide[8] = {};
  DWORD size = sizeof wide;
  ASSERT_EQ(RegQueryValueExW(k, u"Name", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size), ERROR_SUCCESS);
  // The 4 narrow bytes, "abc" and its terminator, were widened to 4 characters of 2 bytes. Reading
  // through the narrow call below gives 4 bytes again.
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::u16string(wide), u"abc");
  char narrow[8] = {};
  size = sizeof narrow;
  ASSERT_EQ(RegQueryValueExA(k, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(narrow, "abc");

  const char multi[] = "one\0two\0";  // with the list's final terminator: 9 bytes
  ASSERT_EQ(RegSetValueExA(k, "List", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi),
            ERROR_SUCCESS);
  char16_t list[16] = {};
  size = sizeof list;
  ASSERT_EQ(RegQueryValueExW(k, u"List", nullptr, nullptr, reinterpret_cast<BYTE*>(list), &size), ERROR_SUCCESS);
  // All 9 characters are converted, with the inner terminators and the final one: 9 * 2 = 18. A
  // conversion that stopped at the first terminator would give 8.
  EXPECT_EQ(size, 18u);
  // The explicit length is needed on both sides, since building a string from a bare pointer would
  // stop after "one".
  EXPECT_EQ(std::u16string(list, 9), std::u16string(u"one\0two\0\0", 9));
  RegCloseKey(k);
}

TEST_F(RegistryTest, EnumerationOrderAndEnd) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Enum");
  SetDword(k, u"Zeta", 1);
  SetDword(k, u"alpha", 2);
  SetDword(k, u"Mid", 3);
  SetDword(k, u"Zeta", 4);  // rewriting keeps the value's place
  // Made out of order and in mixed case. Sorting by character code would put "C" before "a" and
  // "b", so the order expected below tells the two rules apart.
  for (const char16_t* sub : {u"b", u"C", u"a"}) RegCloseKey(Create(k, sub));

  std::vector<std::u16string> values;
  for (DWORD i = 0;; ++i) {
    char16_t name[32];
    // Goes in as the capacity in characters with room for the terminator and comes back as the
    // length without it, so it is set afresh for each index.
    DWORD cch = 32;
    LSTATUS rc = RegEnumValueW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    // Running off the end is the normal way out. Another error code fails the ASSERT that follows,
    // so the loop cannot spin on it.
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(cch, std::u16string(name).size());
    values.emplace_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::u16string>{u"Zeta", u"alpha", u"Mid"})) << "values in the order first set";

  std::vector<std::u16string> keys;
  for (DWORD i = 0;; ++i) {
    char16_t name[32];
    DWORD cch = 32;
    LSTATUS rc = RegEnumKeyExW(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    keys.emplace_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"a", u"b", u"C"})) << "sub-keys sorted ignoring case";

  char16_t tiny[2];
  DWORD cch = 2;
  // "Zeta" needs 5 characters with its terminator and the buffer holds 2.
  EXPECT_EQ(RegEnumValueW(k, 0, tiny, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  DWORD subKeys = 0, maxSub = 0, nValues = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &nValues, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  // Lengths are in characters without the terminator: 1 for the sub-keys, and 5 for the value name
  // "alpha". The largest data is counted in bytes, 4 for a DWORD.
  EXPECT_EQ(maxSub, 1u);
  EXPECT_EQ(nValues, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 4u);
  RegCloseKey(k);
}

TEST_F(RegistryTest, DeletionRules) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Del");
  // Creating a nested path also creates the missing keys on the way, so "Child" exists afterwards
  // and can be deleted on its own further down.
  RegCloseKey(Create(k, u"Child\\Grandchild"));
  SetDword(k, u"V", 1);

  EXPECT_EQ(RegDeleteValueW(k, u"V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(k, u"V"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(k, u"Child"), ERROR_ACCESS_DENIED) << "a key with sub-keys is not deleted";
  // Deletion has to go from the bottom up: once the grandchild is gone, the call refused above
  // succeeds on "Child".
  EXPECT_EQ(RegDeleteKeyW(k, u"Child\\Grandchild"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(k, u"Child"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(k, u"Child"), ERROR_FILE_NOT_FOUND);

  RegCloseKey(Create(k, u"T\\U\\W"));
  // Unlike RegDeleteKeyW, this removes the key together with everything below it, so "T" goes
  // although it still has sub-keys.
  EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Del\\T"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(k, u"T\\U", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);

  // A handle to a deleted key cannot bring it back.
  HKEY child = Create(k, u"Doomed");
  // An open handle does not block the deletion. The handle stays closable, but writing through it
  // reports the key as deleted.
  EXPECT_EQ(RegDeleteKeyW(k, u"Doomed"), ERROR_SUCCESS);
  DWORD v = 1;
  EXPECT_EQ(RegSetValueExW(child, u"X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_KEY_DELETED);
  RegCloseKey(child);
  RegCloseKey(k);
  // A second close of the same handle is refused. No handle is opened between the two closes, so
  // its value cannot have been given out again.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ReadOnlyHandleRefusesWrites) {
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\RO"));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\RO", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD v = 1;
  // The rights come from the open call, so the write is refused although the same user created the
  // key with full access.
  EXPECT_EQ(RegSetValueExW(k, u"X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
  RegCloseKey(k);
}

TEST_F(RegistryTest, CurrentUserIsPerUser) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\Mine");
  SetDword(k, u"V", 7);
  RegCloseKey(k);
  // HKEY_CURRENT_USER is resolved by the name configured at the time of the call, so the same path
  // now leads to another branch. The first user's key is untouched and still reachable through
  // HKEY_USERS.
  qv::platform::Config().userName = u"other";
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Mine", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u"tester\\Software\\Mine", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(RegistryTest, TheConfiguredUserNameWinsOverTheLoginNameKeptForTheProcess) {
  namespace store = qv::platform::store;
  // SetUp configured "tester", which would hide the login name.
  qv::platform::Config().userName.clear();
  const std::u16string login = store::CurrentUserName();  // the login name, now kept
  ASSERT_FALSE(login.empty());
  // Two names in turn show that a configured name is not kept the way the login name is: the
  // second must replace the first at once.
  for (const std::u16string configured : {u"first", u"second"}) {
    qv::platform::Config().userName = configured;
    EXPECT_EQ(store::CurrentUserName(), configured);
  }
  qv::platform::Config().userName.clear();
  EXPECT_EQ(store::CurrentUserName(), login);
  // The current user's branch follows the configured name too.
  qv::platform::Config().userName = u"third";
  RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Named"));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_USERS, u"third\\Software\\Named", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

TEST_F(RegistryTest, ValueWrittenByOneProcessIsReadByAnother) {
  // Touch the store first so that the child inherits an open connection it must not use.
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared"));
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child must end in _exit and not return or use ASSERT. Returning would carry it on into the
  // fixture's TearDown, which would delete the directory the parent is still using.
  if (pid == 0) {
    HKEY k = nullptr;
    DWORD v = 0xC0FFEE;
    bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              nullptr) == ERROR_SUCCESS &&
              RegSetValueExW(k, u"FromChild", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WEXITSTATUS has meaning only after a normal exit, so that is checked first; a child killed by
  // a signal counts as a failure.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD v = 0, size = 4;
  ASSERT_EQ(RegQueryValueExW(k, u"FromChild", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 0xC0FFEEu);
  RegCloseKey(k);
}

// What the process has read is answered again only while the store is as it was: its own writes
// (committed or rolled back) are read at once, another process's write at the next call, inside
// a job's batch too (a job that rebuilds records while another job reads them must not leave the
// reader with keys that are gone).
TEST_F(RegistryTest, ValuesReadBeforeFollowEveryChangeOfTheStore) {
  HKEY k = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kept");
  // A failed read gives 0, so the values written in this test are all nonzero and a lost value
  // cannot pass for a real one.
  auto read = [&]() -> DWORD {
    DWORD v = 0, size = 4;
    return RegQueryValueExW(k, u"V", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size) == ERROR_SUCCESS ? v : 0;
  };
  // The child opens the key by path rather than using the inherited handle. True means that the
  // fork worked and that the child exited normally after storing the value; a failed fork gives
  // false.
  auto childWrites = [](DWORD v) {
    pid_t pid = ::fork();
    if (pid == 0) {
      HKEY c = nullptr;
      bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &c,
                                nullptr) == ERROR_SUCCESS &&
                RegSetValueExW(c, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  SetDword(k, u"V", 1);
  EXPECT_EQ(read(), 1u);
  SetDword(k, u"V", 2);
  EXPECT_EQ(read(), 2u) << "this process's write";
  {
    // Never committed, so leaving the block rolls it back. The value 3 is visible inside, and
    // after the block the read must give 2 again, not a remembered 3.
    qv::platform::StoreTransaction t;
    SetDword(k, u"V", 3);
    EXPECT_EQ(read(), 3u) << "inside the transaction";
  }
  EXPECT_EQ(read(), 2u) << "rolled back";
  ASSERT_TRUE(childWrites(4));
  EXPECT_EQ(read(), 4u) << "another process's write, outside a batch";
  {
    qv::platform::StoreBatch job;
    EXPECT_EQ(read(), 4u);
    SetDword(k, u"V", 5);
    EXPECT_EQ(read(), 5u) << "this process's write inside a batch";
    // The child has to be able to commit while this process still has its batch open and has just
    // written 5 in it. The read that follows must then give 6 and not the 5 remembered from
    // before.
    ASSERT_TRUE(childWrites(6));
    EXPECT_EQ(read(), 6u) << "another process's write, inside a batch";
  }
  EXPECT_EQ(read(), 6u) << "another process's write, after the batch";
  {
    qv::platform::StoreBatch job;
    EXPECT_EQ(read(), 6u) << "at the next batch";
  }
  RegCloseKey(k);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Busy"));
  // The value names differ between writers and between rounds, from w0_0 to w2_39, so if no write
  // is lost the key ends up with 3 * 40 = 120 values.
  constexpr int kWriters = 3, kValues = 40;
  std::vector<pid_t> children;
  // All the children are started before the first wait, so that their writes can overlap.
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      HKEY k = nullptr;
      bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Busy", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS;
      // The first failed write ends the loop and becomes the child's exit code, so a writer turned
      // away by a busy store is noticed.
      for (int i = 0; ok && i < kValues; ++i) {
        std::string ascii = "w" + std::to_string(w) + "_" + std::to_string(i);
        std::u16string name(ascii.begin(), ascii.end());
        DWORD v = static_cast<DWORD>(w * 1000 + i);
        ok = RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Busy", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, static_cast<DWORD>(kWriters * kValues));
  RegCloseKey(k);
}

TEST_F(RegistryTest, DamagedStoreIsReportedNotFatal) {
  // Drops a connection that may still be open, so the next registry call has to open the file
  // written below.
  qv::platform::CloseStore();
  {
    std::FILE* f = std::fopen(qv::platform::StoreFile().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a database, but it is long enough to look like a header....", f);
    // Closing flushes the text to disk; the registry call must find it there.
    std::fclose(f);
  }
  HKEY k = nullptr;
  // The bad content surfaces as an ordinary error code, with the handle left null, and the process
  // keeps running.
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(k, nullptr);
  qv::platform::CloseStore();
}

TEST_F(RegistryTest, SwitchingRootsSwitchesStores) {
  HKEY k = Create(HKEY_CURRENT_USER, u"Software\\OnlyHere");
  RegCloseKey(k);
  char tmpl[] = "/tmp/qv-store2-XXXXXX";
  std::string other = ::mkdtemp(tmpl);
  // Changing the root is enough, with no explicit close: the next call has to notice it and use
  // the other store, where the key does not exist. Switching back must find the first store
  // intact.
  qv::platform::Config().root = other;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OnlyHere", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  qv::platform::Config().root = root_;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\OnlyHere", 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  std::filesystem::remove_all(other);
}



// A record read with one query answers every field as the reads of one value each do: names
// found whatever their case (Latin-1 letters too), missing and short values give the fallback,
// a string ends at its first terminator or, without one, at its last whole character.
TEST(RegistryKeyValues, AnswerAsTheReadsOfOneValueEach) {
  char tmpl[] = "/tmp/qv-store-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  const std::string saved = qv::platform::Config().root;
  qv::platform::Config().root = root;
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zezuzir Adur\\Record", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            ERROR_SUCCESS);
  // The data is given as raw bytes so that strings of irregular shape can be stored too.
  // Characters are little-endian pairs, so 'L', 0 is one letter, and the DWORD bytes 44 33 22 11
  // read as 0x11223344.
  struct Stored {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Stored stored[] = {
      {u"Port", REG_SZ, {'L', 0, 'P', 0, 'T', 0, '1', 0, ':', 0, 0, 0}},
      {u"Caf\u00e9", REG_SZ, {'x', 0, 0, 0, 'y', 0, 0, 0}},  // a terminator inside
      {u"Odd", REG_SZ, {'a', 0, 'b', 0, 'c'}},                // no terminator, half a character
      {u"Attributes", REG_DWORD, {0x44, 0x33, 0x22, 0x11}},
      {u"Short", REG_BINARY, {1, 2}},
      {u"Empty", REG_BINARY, {}},
  };
  for (const auto& s : stored)
    ASSERT_EQ(RegSetValueExW(k, s.name, 0, s.type, s.data.data(), static_cast<DWORD>(s.data.size())), ERROR_SUCCESS);
  RegCloseKey(k);

  namespace store = qv::platform::store;
  // An ASSERT that fails inside the lambda leaves the lambda alone, so the clean-up after this
  // call still runs.
  store::WithDb([&](store::Db& db) {
    const auto id = store::FindKey(db, {store::Hive::LocalMachine, u"Software\\Zezuzir Adur\\Record"});
    ASSERT_TRUE(id);
    const store::KeyValues values(db, *id);
    // Covers exact, upper and lower case, an accented letter in both cases, data that is too short
    // or empty, and a name that was never stored.
    for (const char16_t* name : {u"Port", u"PORT", u"port", u"Caf\u00e9", u"CAF\u00c9", u"Odd", u"Attributes",
                                 u"attributes", u"Short", u"Empty", u"Missing"}) {
      const std::string what(name, name + std::char_traits<char16_t>::length(name));
      EXPECT_EQ(values.String(name), store::ReadString(db, *id, name)) << what;
      EXPECT_EQ(values.Dword(name, 77), store::ReadDword(db, *id, name, 77)) << what;
      const auto one = store::GetValue(db, *id, name);
      const store::Value* found = values.Find(name);
      // Both look-ups must agree on whether the value exists. This has to stop the check on a
      // mismatch, because the lines below read through the optional whenever the pointer is set.
      ASSERT_EQ(found != nullptr, one.has_value()) << what;
      if (found) {
        EXPECT_EQ(found->name, one->name) << what;
        EXPECT_EQ(found->type, one->type) << what;
        EXPECT_EQ(found->data, one->data) << what;
      }
    }
    // Fixed answers are needed besides the comparison above, which would also pass if both ways of
    // reading were wrong in the same way.
    EXPECT_EQ(values.String(u"port"), u"LPT1:");
    EXPECT_EQ(values.String(u"caf\u00c9"), u"x");
    // The 5 stored bytes hold two whole characters and half of a third, and the half is dropped.
    EXPECT_EQ(values.String(u"Odd"), u"ab");
    EXPECT_EQ(values.Dword(u"ATTRIBUTES"), 0x11223344u);
    // Two bytes are too few for a DWORD, so the fallback comes back, just as for a missing value.
    EXPECT_EQ(values.Dword(u"Short", 9), 9u);
    EXPECT_EQ(values.Dword(u"Missing", 9), 9u);
  });
  // The store is closed while its root is still configured and its files still exist; only then
  // are they removed.
  qv::platform::CloseStore();
  qv::platform::Config().root = saved;
  std::filesystem::remove_all(root);
}

}  // namespace

// A value worked out from the store is given back only while the store is as it was when it was
// put: this process's write, a write rolled back, another process's commit and another root
// each make the next look-up miss; another key never finds it.
TEST(StoreDerivedTest, KeptValueFollowsEveryChangeOfTheStore) {
  char tmpl[] = "/tmp/qv-store-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  const std::string saved = qv::platform::Config().root;
  qv::platform::Config().root = root + "/one";
  std::filesystem::create_directories(root + "/one");
  std::filesystem::create_directories(root + "/two");
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Derived", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                            nullptr),
            ERROR_SUCCESS);
  auto write = [&k](DWORD v) {
    return RegSetValueExW(k, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
  };
  // Writes a value other than "V", so the miss expected later comes from the store having changed
  // at all and not from a particular value.
  auto childWrites = [] {
    pid_t pid = ::fork();
    if (pid == 0) {
      HKEY c = nullptr;
      DWORD v = 7;
      bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Derived", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &c,
                                nullptr) == ERROR_SUCCESS &&
                RegSetValueExW(c, u"Child", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4) == ERROR_SUCCESS;
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  auto rollBack = [&write] {
    qv::platform::StoreTransaction t;
    // The result is worked out before t is destroyed, so true means that the write succeeded
    // inside the transaction and was undone afterwards. Active is tested first because a write
    // without a transaction would stay.
    return t.Active() && write(9);  // no Commit: rolled back
  };
  auto otherRoot = [&root] {
    qv::platform::Config().root = root + "/two";
    return true;
  };
  struct Case {
    const char* what;
    // Empty for the case in which nothing happens, the one case that must find the kept value.
    std::function<bool()> change;
  };
  const Case cases[] = {
      {"nothing changed", nullptr},
      {"this process wrote", [&write] { return write(1); }},
      {"a write rolled back", rollBack},
      {"another process committed", childWrites},
      {"another root", otherRoot},
  };
  const std::vector<unsigned char> bytes = {1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case may leave the root on "two", so each round starts again from "one".
    qv::platform::Config().root = root + "/one";
    // The stamp is taken before the change and stored with the bytes; it marks the state of the
    // store they belong to.
    const qv::platform::StoreStamp made = qv::platform::CurrentStoreStamp();
    ASSERT_TRUE(made.valid);
    qv::platform::PutStoreDerived("printer A", made, bytes);
    std::vector<unsigned char> out;
    // The stamp is current here, so the key alone must cause this miss.
    EXPECT_FALSE(qv::platform::FindStoreDerived("printer B", qv::platform::CurrentStoreStamp(), out));
    if (c.change) ASSERT_TRUE(c.change());
    const qv::platform::StoreStamp now = qv::platform::CurrentStoreStamp();
    const bool found = qv::platform::FindStoreDerived("printer A", now, out);
    if (c.change) {
      EXPECT_FALSE(found);
      // The stamps must differ even after a rollback, although the stored values are then the same
      // as before.
      EXPECT_FALSE(now == made);
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(out, bytes);
    }
  }
  RegCloseKey(k);
  qv::platform::CloseStore();
  qv::platform::Config().root = saved;
  std::filesystem::remove_all(root);
}
