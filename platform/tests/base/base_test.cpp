#include <gtest/gtest.h>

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
