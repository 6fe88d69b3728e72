// The module registry's lock between processes: held here, another process finds it taken; the
// lock of another store is another lock; a forked child takes it itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "modules/ModuleRegistry.h"
#include "platform/config.h"
#include "platform/handle.h"
#include "platform/store.h"
#include "platform/sync.h"

namespace fs = std::filesystem;
using qv::platform::Config;

namespace {

// Runs body in a forked child; its exit status is the child's verdict (0: as expected).
int InChild(const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Whether the registry's mutex of the current store is free for this process right now (taken
// and given back at once when it is).
bool RegistryFree() {
  HANDLE h = CreateMutexW(nullptr, FALSE, u"QvModuleRegistry");
  if (h == nullptr) return false;
  const DWORD r = WaitForSingleObject(h, 0);
  const bool free = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
  if (free) ReleaseMutex(h);
  CloseHandle(h);
  return free;
}

class RegistryLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-reglock-XXXXXX";
    base_ = ::mkdtemp(tmpl);
    saved_ = Config().root;
    fs::create_directories(base_ + "/a");
    fs::create_directories(base_ + "/b");
    Config().root = base_ + "/a";
  }
  void TearDown() override {
    qv::platform::CloseStore();
    Config().root = saved_;
    fs::remove_all(base_);
  }
  std::string base_;
  std::string saved_;
};

TEST_F(RegistryLockTest, TakenLockIsSeenByOtherProcessesOfItsStoreOnly) {
  const std::string a = base_ + "/a", b = base_ + "/b";
  const struct {
    const char* what;
    std::string lockedIn;  // the store the lock is taken in, again and again
    std::string childIn;   // where the child looks
    bool childFindsFree;
  } cases[] = {
      {"same store", a, a, false},
      {"the lock taken before in another store", b, b, false},
      {"another store", a, b, true},
      {"back in the first store", b, a, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Config().root = c.lockedIn;
    {
      qv::modules::ModuleRegistryLock warm;  // a lock taken and given back before
      ASSERT_TRUE(warm.Held());
    }
    qv::modules::ModuleRegistryLock lock;
    ASSERT_TRUE(lock.Held());
    const std::string childRoot = c.childIn;
    const bool expectFree = c.childFindsFree;
    EXPECT_EQ(InChild([&] {
                Config().root = childRoot;
                return RegistryFree() == expectFree;
              }),
              0);
  }
  Config().root = a;
  EXPECT_EQ(InChild([] { return RegistryFree(); }), 0) << "every lock given back";
}

// A child forked after this process took and gave back the lock takes it itself, and while the
// child holds it this process finds it taken.
TEST_F(RegistryLockTest, ForkedChildTakesTheLockItself) {
  {
    qv::modules::ModuleRegistryLock before;
    ASSERT_TRUE(before.Held());
  }
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool held = false;
    {
      qv::modules::ModuleRegistryLock lock;
      held = lock.Held();
      const char said = held ? 'y' : 'n';
      (void)!::write(toParent[1], &said, 1);
      char go = 0;
      (void)!::read(toChild[0], &go, 1);
    }
    ::_exit(held ? 0 : 1);
  }
  char said = 0;
  ASSERT_EQ(::read(toParent[0], &said, 1), 1);
  EXPECT_EQ(said, 'y');
  EXPECT_FALSE(RegistryFree()) << "held by the child";
  const char go = 'g';
  ASSERT_EQ(::write(toChild[1], &go, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(RegistryFree());
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace
