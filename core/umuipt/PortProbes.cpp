#include "PortProbes.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file.h"
#include "platform/loader.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "platform/version.h"
#include "printer_setup.h"
#include "printerdata/BaseFeatureKeys.h"

namespace {

// The mark the address test leaves for the next echo.
std::atomic<bool> g_ipv6{false};

bool Contains(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

const BYTE* SetupBytes(CApiPrinterData* pd) { return reinterpret_cast<const BYTE*>(pd->GetPrinterSetup()); }

}  // namespace

bool IsStatusMonitorPortDescription(const std::string& d, LONG supportStatusMonitor, bool zadaridiv) {
  switch (supportStatusMonitor) {
    case 1:
      if (zadaridiv) return Contains(d, "USB") || Contains(d, "QWprint");
      [[fallthrough]];
    case 2:
      return Contains(d, "TCP/IP") || Contains(d, "USB") || Contains(d, "WSD") || Contains(d, "VPrint") ||
             Contains(d, "Internet Port");
    case 3:
      return Contains(d, "TCP/IP") || Contains(d, "WSD") || Contains(d, "VPrint") || Contains(d, "Internet Port");
    default:
      return false;
  }
}

bool IsStatusMonitorPort(CApiPrinterData* pd) {
  try {
    std::string port;
    DWORD needed = 0;
    pd->GetPrinterInfo(2, nullptr, 0, &needed);
    if (needed >= sizeof(PRINTER_INFO_2W)) {
      std::vector<BYTE> buf(needed);
      if (pd->GetPrinterInfo(2, buf.data(), needed, &needed)) {
        port = qv::Utf8FromU16(reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPortName
                                   ? reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pPortName
                                   : u"");
      }
    }
    DWORD count = 0;
    needed = 0;
    EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0) return false;
    std::vector<BYTE> ports(needed);
    if (!EnumPortsW(nullptr, 2, ports.data(), needed, &needed, &count)) return false;
    const BYTE* base = pd->GetBaseFeatures();
    const LONG support = qv::printerdata::BaseFeature(base, "SupportStatusMonitor");
    const bool zadaridiv = qv::printerdata::BaseFeature(base, "ZADARidiv") != 0;
    const auto* info = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
    for (DWORD i = 0; i < count; ++i) {
      if (info[i].pPortName == nullptr || info[i].pDescription == nullptr) continue;
      if (qv::Utf8FromU16(info[i].pPortName) != port) continue;
      if (!IsStatusMonitorPortDescription(qv::Utf8FromU16(info[i].pDescription), support, zadaridiv)) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool DriverFileExists(const char* pszFile, CApiPrinterData* pd) {
  if (pszFile == nullptr || pd->GetDriverDirectory() == nullptr) return false;
  // A plain name inside the driver directory, never a path.
  if (std::strpbrk(pszFile, "\\/:") != nullptr || std::strcmp(pszFile, "..") == 0) return false;
  const std::u16string path = std::u16string(pd->GetDriverDirectory()) + qv::U16FromUtf8(pszFile);
  const std::string linux = qv::platform::MapPath(path);
  if (linux.empty()) return false;
  std::FILE* f = std::fopen(linux.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

bool IsStatusMonitorInstalled(CApiPrinterData* pd) { return DriverFileExists("QWSTMVM.EXE", pd); }

namespace {

using IcmpCreateFileFn = HANDLE (*)();
using IcmpCloseHandleFn = BOOL (*)(HANDLE);
using IcmpSendEchoFn = DWORD (*)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD);
using Icmp6SendEcho2Fn = DWORD (*)(HANDLE, HANDLE, PVOID, PVOID, sockaddr_in6*, sockaddr_in6*, LPVOID, WORD,
                                   PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD);
using Ipv4ParseFn = NTSTATUS (*)(PCWSTR, BOOLEAN, PCWSTR*, in_addr*);
using Ipv6ParseFn = NTSTATUS (*)(PCWSTR, PCWSTR*, in6_addr*);

// The echo libraries and their entry points, process-wide: set by the loaders, used by the
// next echo.
struct EchoState {
  std::recursive_mutex lock;
  HMODULE icmp = nullptr;
  IcmpCreateFileFn createFile = nullptr;
  IcmpCloseHandleFn closeHandle = nullptr;
  IcmpSendEchoFn sendEcho = nullptr;
  bool ready = false;
  HMODULE ipHelper = nullptr;
  IcmpCreateFileFn create6 = nullptr;
  IcmpCloseHandleFn close6 = nullptr;
  Icmp6SendEcho2Fn send6 = nullptr;
};
EchoState& Echo() {
  static EchoState s;
  return s;
}

template <typename F>
F Entry(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

void FreeIcmp(EchoState& e) {
  if (e.icmp != nullptr) FreeLibrary(e.icmp);
  e.icmp = nullptr;
}
void FreeIpHelper(EchoState& e) {
  if (e.ipHelper != nullptr) FreeLibrary(e.ipHelper);
  e.ipHelper = nullptr;
}

}  // namespace

bool LoadIcmpEcho() {
  EchoState& e = Echo();
  std::lock_guard g(e.lock);
  e.ready = false;
  e.icmp = LoadLibraryW(u"ICMP.DLL");
  if (e.icmp == nullptr) return false;
  e.createFile = Entry<IcmpCreateFileFn>(e.icmp, "IcmpCreateFile");
  e.closeHandle = Entry<IcmpCloseHandleFn>(e.icmp, "IcmpCloseHandle");
  e.sendEcho = Entry<IcmpSendEchoFn>(e.icmp, "IcmpSendEcho");
  if (e.createFile == nullptr || e.closeHandle == nullptr || e.sendEcho == nullptr) {
    FreeIcmp(e);
    return false;
  }
  WSADATA data;
  if (WSAStartup(0x0101, &data) != 0) {
    WSACleanup();
    FreeIcmp(e);
    return false;
  }
  e.ready = true;
  return true;
}

bool LoadIcmp6Echo() {
  EchoState& e = Echo();
  std::lock_guard g(e.lock);
  e.ipHelper = LoadLibraryW(u"IPHLPAPI.DLL");
  if (e.ipHelper == nullptr) return false;
  e.close6 = Entry<IcmpCloseHandleFn>(e.ipHelper, "IcmpCloseHandle");
  e.send6 = Entry<Icmp6SendEcho2Fn>(e.ipHelper, "Icmp6SendEcho2");
  e.create6 = Entry<IcmpCreateFileFn>(e.ipHelper, "Icmp6CreateFile");
  WSADATA data;
  if (e.close6 == nullptr || e.send6 == nullptr || e.create6 == nullptr || WSAStartup(0x0101, &data) != 0) {
    FreeIpHelper(e);
    return false;
  }
  return true;
}

bool IsIpAddressText(CApiPrinterData* /*pd*/, const WCHAR* pszText) {
  g_ipv6.store(false);
  if (pszText == nullptr || *pszText == 0) return false;
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  const std::u16string path = std::u16string(dir, n) + u"\\NtDll.Dll";
  HMODULE ntdll = LoadLibraryW(path.c_str());
  if (ntdll == nullptr) return true;
  // An address must be the whole text: a name that begins with digits is no address, and
  // inet_addr of it would name the broadcast address.
  bool result = true;
  PCWSTR end = nullptr;
  if (auto v4 = Entry<Ipv4ParseFn>(ntdll, "RtlIpv4StringToAddressW")) {
    in_addr a4{};
    if (v4(pszText, TRUE, &end, &a4) == STATUS_SUCCESS && *end == 0) {
      result = true;
    } else if (auto v6 = Entry<Ipv6ParseFn>(ntdll, "RtlIpv6StringToAddressW")) {
      in6_addr a6{};
      result = v6(pszText, &end, &a6) == STATUS_SUCCESS && *end == 0;
      if (result) g_ipv6.store(true);
    }
  } else {
    const std::string ansi = qv::Utf8FromU16(pszText);
    const ULONG v = ws2::inet_addr(ansi.c_str());
    std::size_t parts = 0;
    for (std::size_t i = 0; i < ansi.size();) {
      const std::size_t dot = std::min(ansi.find('.', i), ansi.size());
      if (dot > i) ++parts;
      i = dot + 1;
    }
    result = v != INADDR_NONE && v != 0 && parts == 4;
  }
  FreeLibrary(ntdll);
  return result;
}

bool PingDeviceV6(const char* pszHost, DWORD timeoutMs) {
  EchoState& e = Echo();
  std::lock_guard g(e.lock);
  if (pszHost == nullptr || e.ipHelper == nullptr) return false;
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return false;
  const HANDLE h = e.create6();
  if (h == INVALID_HANDLE_VALUE) {
    FreeIpHelper(e);
    WSACleanup();
    return false;
  }
  sockaddr_in6 source{};
  source.sin6_family = AF_INET6;
  addrinfo* found = nullptr;
  if (ws2::getaddrinfo(pszHost, nullptr, nullptr, &found) != 0 || found == nullptr) {
    e.close6(h);
    FreeIpHelper(e);
    WSACleanup();
    return false;
  }
  sockaddr_in6 destination{};
  if (found->ai_family == AF_INET6 && found->ai_addrlen >= sizeof destination) {
    std::memcpy(&destination, found->ai_addr, sizeof destination);
  }
  ws2::freeaddrinfo(found);
  std::vector<BYTE> request(1024, 0);
  std::vector<BYTE> reply(1060, 0);
  IP_OPTION_INFORMATION options{};
  options.Ttl = 255;
  const DWORD count = destination.sin6_family == AF_INET6
                          ? e.send6(h, nullptr, nullptr, nullptr, &source, &destination, request.data(), 0, &options,
                                    reply.data(), static_cast<DWORD>(reply.size()), timeoutMs)
                          : 0;
  e.close6(h);
  FreeIpHelper(e);
  WSACleanup();
  return count != 0;
}

bool PingDevice(CApiPrinterData* pd, const char* pszHost, DWORD timeoutMs) {
  EchoState& e = Echo();
  std::lock_guard g(e.lock);
  if (!e.ready || pszHost == nullptr) return false;
  auto finish = [&](bool answer) {
    WSACleanup();
    FreeIcmp(e);
    return answer;
  };
  std::vector<WCHAR> wide(std::strlen(pszHost) + 1, 0);
  pd->CopyString(wide.data(), pszHost, false);
  IPAddr address = 0;
  if (IsIpAddressText(pd, wide.data())) {
    address = ws2::inet_addr(pszHost);
  } else {
    const HOSTENT* host = ws2::gethostbyname(pszHost);
    if (host == nullptr || host->h_addr_list[0] == nullptr) return finish(false);
    std::memcpy(&address, host->h_addr_list[0], sizeof address);
  }
  if (g_ipv6.load()) {
    // The IPv6 echo ends its own Winsock start; the two loaders' starts and ICMP.DLL end here.
    if (!LoadIcmp6Echo()) return finish(false);
    const bool answer = PingDeviceV6(pszHost, timeoutMs);
    WSACleanup();
    return finish(answer);
  }
  bool answered = false;
  const HANDLE h = e.createFile();
  if (h != INVALID_HANDLE_VALUE) {
    static const char kData[] = "Data Buffer";
    BYTE reply[32] = {};
    answered = e.sendEcho(h, address, const_cast<char*>(kData), 4, nullptr, reply, sizeof reply, timeoutMs) != 0;
    e.closeHandle(h);
  }
  return finish(answered);
}

bool IsVistaOrLater() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) && v.dwMajorVersion > 5;
}

DWORD GetOsPlatformCode() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExA(&v) || v.dwPlatformId != VER_PLATFORM_WIN32_NT) return 3;
  return v.dwMajorVersion == 5 ? 2 : 1;
}

WORD GetHostMajorVersion(const WCHAR* pszProgram) {
  if (pszProgram == nullptr) return 0;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(pszProgram, &handle);
  if (size == 0) return 0;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(pszProgram, handle, size, block.data())) return 0;
  void* fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(block.data(), u"\\", &fixed, &len) || fixed == nullptr || len < sizeof(VS_FIXEDFILEINFO)) {
    return 0;
  }
  return static_cast<WORD>(static_cast<const VS_FIXEDFILEINFO*>(fixed)->dwFileVersionMS >> 16);
}

bool IsUniversalDriverName(CApiPrinterData* pd) {
  const WCHAR* name = pd->GetDriverName();
  return name != nullptr && std::u16string_view(name).find(u"Universal") != std::u16string_view::npos;
}

bool SetJobAccountClientFlag(CApiPrinterData* pd) {
  const BYTE* setup = SetupBytes(pd);
  if (setup == nullptr) return false;
  DWORD flags2 = 0;
  std::memcpy(&flags2, setup + 16, 4);
  const bool client = (flags2 & (1u << 2)) != 0 && setup[20] != 0 && setup[21] == 0 && (flags2 & (1u << 4)) == 0;
  if (!client) return false;
  if (!pd->IsPrinterDataReadOnly() && qv::printerdata::BaseFeature(pd->GetBaseFeatures(), "CustomUI") != 17) {
    return false;
  }
  const DWORD one = 1;
  pd->SetUserReg("QvUseJobAccountClient", &one, REG_DWORD, sizeof one);
  return true;
}

bool SetUserLoginClientFlag(CApiPrinterData* pd) {
  const BYTE* setup = SetupBytes(pd);
  if (setup == nullptr) return false;
  DWORD flags2 = 0;
  std::memcpy(&flags2, setup + 16, 4);
  if (setup[1020] == 0 || setup[1021] != 0 || setup[1022] != 0 || (flags2 & (1u << 2)) != 0) return false;
  if (!pd->IsPrinterDataReadOnly()) return false;
  const DWORD one = 1;
  pd->SetUserReg("QvUseUserLoginClient", &one, REG_DWORD, sizeof one);
  return true;
}
