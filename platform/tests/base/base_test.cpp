#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/config.h"
#include "platform/errors.h"

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD other = 0;
  std::thread([&] {
    SetLastError(ERROR_FILE_NOT_FOUND);
    other = GetLastError();
  }).join();
  EXPECT_EQ(other, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(PlatformConfig, DefaultsAreWindows7UsEnglish1252) {
  qv::platform::ResetConfig();
  const auto& c = qv::platform::Config();
  EXPECT_EQ(c.version.major, 6u);
  EXPECT_EQ(c.version.minor, 1u);
  EXPECT_EQ(c.ansiCodePage, 1252u);
  EXPECT_EQ(c.userDefaultLanguage, 0x0409);
  EXPECT_FALSE(c.root.empty());
}

// Without QV_ROOT every program of a build keeps its printers in one store, the build's root/
// beside its driver/ folder, where run.sh keeps them: not in a store of the user's home that
// run.sh never fills.
TEST(PlatformConfig, DefaultStoreIsTheBuildsOwn) {
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto root = saved("QV_ROOT");
  const auto driver = saved("QV_DRIVER_DIR");
  ::unsetenv("QV_ROOT");
  ::unsetenv("QV_DRIVER_DIR");
  qv::platform::ResetConfig();
  const std::filesystem::path driverDir = qv::platform::Config().driverDir;
  const std::filesystem::path store = qv::platform::Config().root;
  if (root) ::setenv("QV_ROOT", root->c_str(), 1);
  if (driver) ::setenv("QV_DRIVER_DIR", driver->c_str(), 1);
  qv::platform::ResetConfig();
  EXPECT_EQ(store, driverDir.parent_path() / "root");
}
