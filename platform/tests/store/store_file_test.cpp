// The store's file: who may read it, what happens to one that is damaged, and transactions
// that span several calls.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/text.h"

namespace fs = std::filesystem;
using qv::platform::CloseStore;
using qv::platform::Config;
using qv::platform::StoreFile;
using qv::platform::StoreProblem;

namespace {

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-storefile-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    savedRoot_ = Config().root;
    Config().root = root_;
    Config().userName = u"tester";
    CloseStore();
  }
  void TearDown() override {
    CloseStore();
    Config().root = savedRoot_;
    Config().userName.clear();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static DWORD SetDword(const char16_t* name, DWORD v) {
    HKEY k = nullptr;
    DWORD rc = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\StoreFile", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                               &k, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    RegCloseKey(k);
    return rc;
  }
  static DWORD GetDword(const char16_t* name, DWORD* v) {
    HKEY k = nullptr;
    DWORD rc = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\StoreFile", 0, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = 4;
    rc = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(v), &size);
    RegCloseKey(k);
    return rc;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }

  std::string root_, savedRoot_;
};

TEST_F(StoreFileTest, StoreAndItsLogFilesArePrivateWhateverTheUmask) {
  const mode_t saved = ::umask(022);
  ASSERT_EQ(SetDword(u"A", 1), ERROR_SUCCESS);
  ::umask(saved);
  const std::string db = StoreFile();
  for (const std::string& f : {db, db + "-wal", db + "-shm"}) {
    ASSERT_TRUE(fs::exists(f)) << f << ": the connection is open, so its log files are there";
    EXPECT_EQ(Mode(f), 0600u) << f;
  }
  // A store made before the files were kept private is made private when it is opened.
  CloseStore();
  ASSERT_EQ(::chmod(db.c_str(), 0644), 0);
  DWORD v = 0;
  ASSERT_EQ(GetDword(u"A", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(Mode(db), 0600u);
}

// Overwrites `pages` pages of 4 KB from the second one on with a pattern that is no page.
void DamagePages(const std::string& path, int pages) {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 4096, SEEK_SET);
  const std::string junk(4096 * static_cast<size_t>(pages), '\x5A');
  std::fwrite(junk.data(), 1, junk.size(), f);
  std::fclose(f);
}

TEST_F(StoreFileTest, DamagedStoreIsReportedAndNeverWrittenOver) {
  struct Case {
    const char* why;
    void (*damage)(const std::string& path);
    const char* problem;  // expected in StoreProblem()
  };
  const Case cases[] = {
      {"garbage over the file",
       [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(8192, 'G'); },
       "is damaged"},
      {"an emptied file is not a new store",
       [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::trunc); }, "is empty"},
      {"four damaged pages", [](const std::string& p) { DamagePages(p, 4); }, "is damaged"},
      {"a folder in its place",
       [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
       },
       "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CloseStore();
    std::error_code ec;
    fs::remove_all(root_, ec);
    fs::create_directories(root_);
    {
      // Enough values for the store to span several pages.
      qv::platform::StoreTransaction t;
      for (int i = 0; i < 300; ++i) {
        const std::u16string name = u"Value" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                    std::u16string(static_cast<size_t>(i / 26 + 1), u'x');
        ASSERT_EQ(SetDword(name.c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS);
      }
      ASSERT_EQ(SetDword(u"Copies", 7), ERROR_SUCCESS);
      ASSERT_TRUE(t.Commit());
    }
    CloseStore();  // the log is folded into the file
    const std::string db = StoreFile();
    c.damage(db);
    const std::string before = fs::is_regular_file(db) ? Slurp(db) : std::string();

    EXPECT_FALSE(qv::platform::CheckStore());
    const std::string problem = StoreProblem();
    EXPECT_NE(problem.find(db), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    DWORD v = 0;
    EXPECT_EQ(GetDword(u"Copies", &v), ERROR_REGISTRY_CORRUPT) << "a read fails, it never answers a default";
    EXPECT_EQ(SetDword(u"Copies", 1), ERROR_REGISTRY_CORRUPT);
    if (!before.empty() || fs::is_regular_file(db)) {
      EXPECT_EQ(Slurp(db), before) << "nothing is written over a damaged store";
    }
  }
  CloseStore();
  EXPECT_EQ(StoreProblem(), "") << "closing forgets the problem";
}

TEST_F(StoreFileTest, FirstUseMakesANewStore) {
  ASSERT_FALSE(fs::exists(StoreFile()));
  EXPECT_TRUE(qv::platform::CheckStore()) << StoreProblem();
  EXPECT_EQ(StoreProblem(), "");
  EXPECT_GT(fs::file_size(StoreFile()), 0u) << "a new store is made whole before it is in place";
  for (const auto& e : fs::directory_iterator(root_)) {
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << "no temporary left";
  }
}

TEST_F(StoreFileTest, FirstUseLaysOutTheMachinesFolders) {
  ASSERT_TRUE(qv::platform::CheckStore()) << StoreProblem();
  // The driver writes its colour page-count log into the spooler's environment folder, named
  // in lower case as the driver names it.
  const std::string folder = qv::platform::MapPath(u"C:\\Windows\\System32\\spool\\drivers\\w32x86");
  EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

TEST_F(StoreFileTest, TransactionSpansCallsAcrossProcesses) {
  // Each process reads the counter and writes it plus one, many times, at the same time as the
  // other: inside one transaction per step no increment is lost.
  ASSERT_EQ(SetDword(u"Counter", 0), ERROR_SUCCESS);
  constexpr int kSteps = 60;
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; ok && i < kSteps; ++i) {
        qv::platform::StoreTransaction t;
        DWORD v = 0;
        ok = t.Active() && GetDword(u"Counter", &v) == ERROR_SUCCESS && SetDword(u"Counter", v + 1) == ERROR_SUCCESS &&
             t.Commit();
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
  DWORD v = 0;
  ASSERT_EQ(GetDword(u"Counter", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u * kSteps);

  {
    qv::platform::StoreTransaction t;
    ASSERT_TRUE(t.Active());
    ASSERT_EQ(SetDword(u"Counter", 999), ERROR_SUCCESS);
  }
  ASSERT_EQ(GetDword(u"Counter", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u * kSteps) << "a transaction that was not committed is rolled back";
}

// A batch's writes are committed as they are made (a process killed inside its batch loses
// none of them) and are in the store's files once the batch ends: a copy of the database file
// with its log holds them, with no process of ours left to replay anything.
TEST_F(StoreFileTest, BatchWritesSurviveAKillAndAreInTheStoresFilesAtItsEnd) {
  ASSERT_EQ(SetDword(u"Before", 1), ERROR_SUCCESS);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    qv::platform::StoreBatch batch;
    const bool ok = SetDword(u"Killed", 7) == ERROR_SUCCESS;
    if (ok) ::kill(::getpid(), SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed inside its batch";
  DWORD v = 0;
  ASSERT_EQ(GetDword(u"Killed", &v), ERROR_SUCCESS) << "a write made in a batch outlives a kill";
  EXPECT_EQ(v, 7u);

  {
    qv::platform::StoreBatch outer;
    {
      qv::platform::StoreBatch inner;
      ASSERT_EQ(SetDword(u"Batched", 5), ERROR_SUCCESS);
    }
    ASSERT_EQ(GetDword(u"Batched", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 5u) << "read back inside the batch";
  }
  const std::string copy = root_ + "/copy";
  fs::create_directories(copy);
  fs::copy_file(StoreFile(), copy + "/store.db");
  if (fs::exists(StoreFile() + "-wal")) fs::copy_file(StoreFile() + "-wal", copy + "/store.db-wal");
  CloseStore();
  Config().root = copy;
  ASSERT_EQ(GetDword(u"Batched", &v), ERROR_SUCCESS) << "the database file and its log hold the batch";
  EXPECT_EQ(v, 5u);
  ASSERT_EQ(GetDword(u"Killed", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 7u);
}

// The log is kept from job to job, not emptied at each process's end: it must still be
// checkpointed into the database file as it grows, batch after batch, or it grows for ever.
TEST_F(StoreFileTest, TheLogOfManyBatchesStaysBounded) {
  constexpr int kBatches = 100;
  constexpr int kWritesPerBatch = 40;
  for (int b = 0; b < kBatches; ++b) {
    qv::platform::StoreBatch batch;
    for (int w = 0; w < kWritesPerBatch; ++w) {
      const std::u16string name = u"Value" + qv::U16FromAscii(std::to_string(w));
      ASSERT_EQ(SetDword(name.c_str(), static_cast<DWORD>(b)), ERROR_SUCCESS);
    }
  }
  DWORD v = 0;
  ASSERT_EQ(GetDword(u"Value39", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, static_cast<DWORD>(kBatches - 1));
  // SQLite's checkpoint threshold of 1000 frames of 4 KiB pages, and one batch's frames more;
  // 4,000 commits of a frame or more each would make it four times that without checkpoints.
  const auto log = fs::file_size(StoreFile() + "-wal");
  EXPECT_LT(log, 1500u * (4096 + 24)) << "the log is not checkpointed as it grows";
}

// The same across processes, as print jobs come one process each: a process that opens the
// store reads the whole log back, and learns nothing of a checkpoint an earlier process made,
// so the log must be emptied, not only copied into the database file, or every later process
// reads more of it back (and copies all of it again) than the one before.
TEST_F(StoreFileTest, TheLogStaysBoundedWhenEachBatchIsAProcessOfItsOwn) {
  constexpr int kProcesses = 40;
  constexpr int kWritesPerBatch = 40;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      {
        qv::platform::StoreBatch batch;
        for (int w = 0; ok && w < kWritesPerBatch; ++w) {
          const std::u16string name = u"Value" + qv::U16FromAscii(std::to_string(w));
          ok = SetDword(name.c_str(), static_cast<DWORD>(p)) == ERROR_SUCCESS;
        }
      }
      ::_exit(ok ? 0 : 1);  // as a print host ends: the connection is not closed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "batch " << p;
  }
  DWORD v = 0;
  ASSERT_EQ(GetDword(u"Value39", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, static_cast<DWORD>(kProcesses - 1)) << "the last batch's writes are kept";
  // 1,600 commits of a frame or more: the log holds at most the checkpoint threshold and one
  // batch's frames. Each process reads the whole log back when it opens the store, so the
  // threshold is small: 64 frames.
  const auto log = fs::exists(StoreFile() + "-wal") ? fs::file_size(StoreFile() + "-wal") : 0;
  EXPECT_LT(log, 800u * (4096 + 24)) << "the log is not emptied as it grows";
  EXPECT_LT(log, 200u * (4096 + 24)) << "the log grows far past a small threshold";
}

}  // namespace
