/*
 * Checks the Windows-style system queries: version, computer and user names, environment
 * variables, debug output and counters. The fixture resets Config() around each test, so a test
 * may change settings and expect the next call to follow them. The process environment is not part
 * of that reset, so the tests that set variables remove them again before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/config_fixture.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/sysinfo.h"

namespace {

using qv::platform::Config;
using qv::platform::testing::ConfigTest;

class SysInfo : public ConfigTest {};

TEST_F(SysInfo, VersionRecordSizes) {
  OSVERSIONINFOW v{};
  // The caller states the record's size first; the call uses it to tell which layout it was given.
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwBuildNumber, 7601u);
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(std::u16string(v.szCSDVersion), u"Service Pack 1");

  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.wServicePackMajor, 1);
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

  // Sizes must match exactly: the plain wide record takes 276 bytes (five DWORDs and 128 two-byte
  // characters), so 277 is refused although the record would fit.
  for (DWORD bad : {0u, 100u, 277u, 1000u}) {
    OSVERSIONINFOEXW w{};
    w.dwOSVersionInfoSize = bad;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&w))) << bad;
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER) << bad;
    EXPECT_EQ(w.dwMajorVersion, 0u) << "nothing written for size " << bad;
  }
  OSVERSIONINFOA a{};
  a.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  EXPECT_FALSE(GetVersionExA(&a)) << "the wide size does not fit the narrow call";
  a.dwOSVersionInfoSize = sizeof a;
  ASSERT_TRUE(GetVersionExA(&a));
  EXPECT_EQ(std::string(a.szCSDVersion), "Service Pack 1");
}

TEST_F(SysInfo, VersionIsSettable) {
  Config().version.major = 5;
  Config().version.minor = 1;
  Config().version.build = 2600;
  Config().version.servicePack = u"Service Pack 3";
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  // Only the service pack's text was set above, so the number 3 has to be derived from it.
  EXPECT_EQ(ex.wServicePackMajor, 3);
  // The low byte is the major version, the next byte the minor, and the high word the build.
  EXPECT_EQ(GetVersion(), 0x0A280105u);  // build 2600 = 0x0A28, 5.1
}

TEST_F(SysInfo, ComputerAndUserNames) {
  WCHAR buf[64];
  DWORD size = 64;
  ASSERT_TRUE(GetComputerNameW(buf, &size));
  // On success the count leaves out the terminator, 6 for QVHOST; on failure it is the size needed
  // with it, 7.
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::u16string(buf), u"QVHOST");
  size = 3;
  SetLastError(0);
  EXPECT_FALSE(GetComputerNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(size, 7u);

  Config().userName = u"Alice";
  size = 64;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(size, 6u) << "the count includes the terminator";
  EXPECT_EQ(std::u16string(buf), u"Alice");
  // Too small for the name. Unlike the computer name call, this one fails with
  // ERROR_INSUFFICIENT_BUFFER, and its count includes the terminator both times: 5 + 1 = 6.
  size = 2;
  SetLastError(0);
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 6u);
  char narrow[16];
  size = 16;
  ASSERT_TRUE(GetUserNameA(narrow, &size));
  EXPECT_EQ(std::string(narrow), "Alice");

  // With no configured name the answer depends on the machine, so only a non-empty name is
  // checked: a count above 1 means more than the terminator.
  Config().userName.clear();
  size = 64;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_GT(size, 1u) << "the Linux login name";
}

TEST_F(SysInfo, EnvironmentAndExpansion) {
  WCHAR buf[128];
  ASSERT_TRUE(SetEnvironmentVariableW(u"QV_TEST_VAR", u"value"));
  EXPECT_EQ(GetEnvironmentVariableW(u"qv_test_var", buf, 128), 5u) << "names are case-blind";
  EXPECT_EQ(std::u16string(buf), u"value");
  // A call that fits returns the length without the terminator, 5; one that does not returns the
  // size needed with it, 6.
  EXPECT_EQ(GetEnvironmentVariableW(u"QV_TEST_VAR", buf, 3), 6u) << "too small: the size needed";
  EXPECT_EQ(GetEnvironmentVariableW(u"SystemRoot", buf, 128), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\Windows");
  SetLastError(0);
  EXPECT_EQ(GetEnvironmentVariableW(u"QV_NO_SUCH_VARIABLE", buf, 128), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  struct {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"%SystemRoot%\\system32", u"C:\\Windows\\system32"},
      {u"%QV_TEST_VAR%-%QV_TEST_VAR%", u"value-value"},
      {u"%QV_NO_SUCH_VARIABLE%x", u"%QV_NO_SUCH_VARIABLE%x"},
      {u"100%", u"100%"},
  };
  // Unknown names and a lone percent sign stay as they are. The returned count includes the
  // terminator, so "value-value" gives 11 + 1 = 12.
  for (const auto& c : cases) {
    const DWORD n = ExpandEnvironmentStringsW(c.in, buf, 128);
    EXPECT_EQ(std::u16string(buf), c.out) << std::string(c.in, c.in + std::u16string(c.in).size());
    EXPECT_EQ(n, std::u16string(c.out).size() + 1);
  }
  EXPECT_EQ(ExpandEnvironmentStringsW(u"%QV_TEST_VAR%", buf, 2), 6u) << "too small: the size needed";
  // A null value removes the variable, which also keeps it from later tests in this process.
  ASSERT_TRUE(SetEnvironmentVariableW(u"QV_TEST_VAR", nullptr));
  EXPECT_EQ(GetEnvironmentVariableW(u"QV_TEST_VAR", buf, 128), 0u);
}

TEST_F(SysInfo, DebugOutputOnlyWhenAsked) {
  unsetenv("QV_DEBUG_OUTPUT");
  testing::internal::CaptureStderr();
  OutputDebugStringW(u"hidden\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The variable changes between calls within one process, so the setting cannot be remembered
  // from the first call.
  setenv("QV_DEBUG_OUTPUT", "1", 1);
  testing::internal::CaptureStderr();
  // U+00E9 reaches stderr as UTF-8, the two bytes C3 A9.
  OutputDebugStringW(u"shown \u00E9\n");
  OutputDebugStringA("narrow\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown \xC3\xA9\nnarrow\n");
  unsetenv("QV_DEBUG_OUTPUT");
}

TEST_F(SysInfo, CountersRunForward) {
  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  // A frequency of 1,000,000,000 makes one counter tick a nanosecond.
  EXPECT_EQ(f.QuadPart, 1000000000LL);
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  // Two readings in a row may be equal, so only running backwards fails.
  EXPECT_GE(b.QuadPart, a.QuadPart);
  const ULONGLONG t = GetTickCount64();
  EXPECT_GE(GetTickCount64(), t);
  EXPECT_EQ(static_cast<DWORD>(t), static_cast<DWORD>(t & 0xFFFFFFFF));
}

}  // namespace
