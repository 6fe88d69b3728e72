// The system libraries the loader serves itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/loader.h"
#include "platform/net.h"

namespace {

// The names vary in case, carry a folder or lack the extension, and all have to reach the same
// built-ins. Each export must be the very function linked into the test, which a library loaded
// from disk could not supply.
TEST(BuiltinModules, EachNameServesItsExportsWithoutAFile) {
  struct Case {
    const char16_t* name;
    const char* proc;
    FARPROC expected;
  } cases[] = {
      {u"ICMP.DLL", "IcmpSendEcho", reinterpret_cast<FARPROC>(&IcmpSendEcho)},
      {u"icmp.dll", "IcmpCreateFile", reinterpret_cast<FARPROC>(&IcmpCreateFile)},
      {u"IPHLPAPI.DLL", "Icmp6SendEcho2", reinterpret_cast<FARPROC>(&Icmp6SendEcho2)},
      {u"IPHLPAPI.DLL", "GetAdaptersInfo", reinterpret_cast<FARPROC>(&GetAdaptersInfo)},
      {u"C:\\Windows\\system32\\NtDll.Dll", "RtlIpv4StringToAddressW",
       reinterpret_cast<FARPROC>(&RtlIpv4StringToAddressW)},
      {u"ntdll", "RtlIpv6StringToAddressW", reinterpret_cast<FARPROC>(&RtlIpv6StringToAddressW)},
      {u"NtDll.Dll", "RtlIpv6AddressToStringW", reinterpret_cast<FARPROC>(&RtlIpv6AddressToStringW)},
      {u"WS2_32.dll", "gethostbyname", reinterpret_cast<FARPROC>(&ws2::gethostbyname)},
      {u"ws2_32.DLL", "WSAStartup", reinterpret_cast<FARPROC>(&WSAStartup)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proc);
    HMODULE m = LoadLibraryW(c.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetProcAddress(m, c.proc), c.expected);
    // Asking for the handle by name takes no reference, so the single free below matches the load.
    EXPECT_EQ(GetModuleHandleW(c.name), m);
    EXPECT_TRUE(FreeLibrary(m));
  }
  HMODULE icmp = LoadLibraryW(u"ICMP.DLL");
  // ICMP.DLL has only the IPv4 echo; IPHLPAPI.DLL has both.
  EXPECT_EQ(GetProcAddress(icmp, "Icmp6SendEcho2"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // A pointer value this small is an ordinal, not a name, and the built-in refuses it.
  EXPECT_EQ(GetProcAddress(icmp, reinterpret_cast<LPCSTR>(1)), nullptr);
  WCHAR path[260] = {};
  ASSERT_GT(GetModuleFileNameW(icmp, path, 260), 0u);
  EXPECT_EQ(std::u16string(path), u"C:\\Windows\\System32\\ICMP.DLL");
  // Freed any number of times, a built-in stays usable.
  EXPECT_TRUE(FreeLibrary(icmp));
  EXPECT_TRUE(FreeLibrary(icmp));
  EXPECT_NE(GetProcAddress(icmp, "IcmpSendEcho"), nullptr);
}

// Puts a file that is no library where the loader looks for drivers. If the disk were searched
// before the built-ins, the load would fail on it. The process id in the folder name keeps
// parallel runs apart.
TEST(BuiltinModules, ALibraryPlantedUnderABuiltinsNameIsNeverLoaded) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv-builtin-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  { std::ofstream(dir / "ICMP.so") << "not a library"; }
  const std::string saved = qv::platform::Config().driverDir;
  qv::platform::Config().driverDir = dir.string();
  HMODULE m = LoadLibraryW(u"ICMP.DLL");
  // The setting is restored and the folder removed before the first assertion, because a failing
  // ASSERT leaves the test at once and later tests would inherit the planted folder.
  qv::platform::Config().driverDir = saved;
  fs::remove_all(dir);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "IcmpSendEcho"), reinterpret_cast<FARPROC>(&IcmpSendEcho));
}

}  // namespace
