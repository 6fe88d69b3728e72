#include "Reachability.h"

#include <cstring>
#include <vector>

#include "platform/file.h"
#include "platform/loader.h"
#include "platform/net.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printerdata/PortClassify.h"

namespace {

// The entry points have the platform's own signatures.
using IcmpCreateFileFn = decltype(&IcmpCreateFile);
using IcmpCloseHandleFn = decltype(&IcmpCloseHandle);
using IcmpSendEchoFn = decltype(&IcmpSendEcho);
using Icmp6SendEcho2Fn = decltype(&Icmp6SendEcho2);
using Ipv4ParseFn = decltype(&RtlIpv4StringToAddressW);
using Ipv6ParseFn = decltype(&RtlIpv6StringToAddressW);

template <typename F>
F As(void* p) {
  return reinterpret_cast<F>(p);
}

void* Entry(HMODULE module, const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); }

std::u16string Widen(const char* text) {
  std::u16string out;
  for (const char* p = text; *p != 0; ++p) out.push_back(static_cast<unsigned char>(*p));
  return out;
}

// The fallback's whole-text rule: digits and dots only, four non-empty parts.
bool DottedQuad(const std::string& text) {
  int parts = 0;
  bool inPart = false;
  for (char c : text) {
    if (c == '.') {
      inPart = false;
    } else if (c >= '0' && c <= '9') {
      if (!inPart) ++parts;
      inPart = true;
    } else {
      return false;
    }
  }
  return parts == 4;
}

}  // namespace

CReachability::CReachability(CApiPrinterData* pPrinterData) : m_pPrinterData(pPrinterData) {
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  if (n > 0 && n < MAX_PATH) m_hNtDll = LoadLibraryW((std::u16string(dir, n) + u"\\NtDll.Dll").c_str());
}

CReachability::~CReachability() {
  UnloadEcho();
  if (m_hNtDll != nullptr) FreeLibrary(m_hNtDll);
}

void CReachability::DropAddressParser() {
  if (m_hNtDll != nullptr) FreeLibrary(m_hNtDll);
  m_hNtDll = nullptr;
}

bool CReachability::IsIpAddress(const WCHAR* pszText) {
  m_bIpv6 = false;
  if (pszText == nullptr || *pszText == 0) return false;
  auto v4 = m_hNtDll != nullptr ? As<Ipv4ParseFn>(Entry(m_hNtDll, "RtlIpv4StringToAddressW")) : nullptr;
  if (v4 == nullptr) {
    const std::string ansi = qv::LowBytesFromU16(pszText);
    const ULONG v = ws2::inet_addr(ansi.c_str());
    return v != INADDR_NONE && v != 0 && DottedQuad(ansi);
  }
  // The parsers stop after an address; what follows would make a name such as "10.0.0.1x"
  // an address, and the echo or the port would go to another device.
  PCWSTR end = nullptr;
  in_addr a4{};
  if (v4(pszText, TRUE, &end, &a4) == STATUS_SUCCESS && end != nullptr && *end == 0) return true;
  auto v6 = As<Ipv6ParseFn>(Entry(m_hNtDll, "RtlIpv6StringToAddressW"));
  if (v6 == nullptr) return false;
  in6_addr a6{};
  end = nullptr;
  if (v6(pszText, &end, &a6) != STATUS_SUCCESS || end == nullptr || *end != 0) return false;
  m_bIpv6 = true;
  return true;
}

bool CReachability::LoadIcmp4() {
  UnloadEcho();
  m_hIcmp = LoadLibraryW(u"ICMP.DLL");
  if (m_hIcmp == nullptr) return false;
  m_icmpCreateFile = Entry(m_hIcmp, "IcmpCreateFile");
  m_icmpCloseHandle = Entry(m_hIcmp, "IcmpCloseHandle");
  m_icmpSendEcho = Entry(m_hIcmp, "IcmpSendEcho");
  WSADATA data;
  if (m_icmpCreateFile == nullptr || m_icmpCloseHandle == nullptr || m_icmpSendEcho == nullptr ||
      WSAStartup(0x0101, &data) != 0) {
    UnloadEcho();
    return false;
  }
  ++m_winsockStarts;
  m_bEchoReady = true;
  return true;
}

bool CReachability::LoadIcmp6() {
  if (m_hIpHelper == nullptr) m_hIpHelper = LoadLibraryW(u"IPHLPAPI.DLL");
  if (m_hIpHelper == nullptr) return false;
  m_icmp6CloseHandle = Entry(m_hIpHelper, "IcmpCloseHandle");
  m_icmp6SendEcho2 = Entry(m_hIpHelper, "Icmp6SendEcho2");
  m_icmp6CreateFile = Entry(m_hIpHelper, "Icmp6CreateFile");
  WSADATA data;
  if (m_icmp6CloseHandle == nullptr || m_icmp6SendEcho2 == nullptr || m_icmp6CreateFile == nullptr ||
      WSAStartup(0x0101, &data) != 0) {
    FreeLibrary(m_hIpHelper);
    m_hIpHelper = nullptr;
    return false;
  }
  ++m_winsockStarts;
  m_bEchoReady = true;
  return true;
}

void CReachability::UnloadEcho() {
  for (; m_winsockStarts > 0; --m_winsockStarts) WSACleanup();
  if (m_hIcmp != nullptr) FreeLibrary(m_hIcmp);
  if (m_hIpHelper != nullptr) FreeLibrary(m_hIpHelper);
  m_hIcmp = m_hIpHelper = nullptr;
  m_icmpCreateFile = m_icmpCloseHandle = m_icmpSendEcho = nullptr;
  m_icmp6CreateFile = m_icmp6CloseHandle = m_icmp6SendEcho2 = nullptr;
  m_bEchoReady = false;
}

bool CReachability::Ping(const char* pszName, DWORD timeoutMs) {
  if (!m_bEchoReady || m_icmpSendEcho == nullptr) return false;
  bool answered = false;
  if (pszName != nullptr && *pszName != 0) {
    const std::u16string wide = Widen(pszName);
    IPAddr address = 0;
    bool known = true;
    if (IsIpAddress(wide.c_str())) {
      address = m_bIpv6 ? 0 : ws2::inet_addr(pszName);
    } else {
      const HOSTENT* host = ws2::gethostbyname(pszName);
      known = host != nullptr && host->h_addr_list != nullptr && host->h_addr_list[0] != nullptr;
      if (known) std::memcpy(&address, host->h_addr_list[0], sizeof address);
    }
    if (known && m_bIpv6) {
      answered = LoadIcmp6() && Ping6(pszName, timeoutMs);
    } else if (known) {
      const HANDLE h = As<IcmpCreateFileFn>(m_icmpCreateFile)();
      if (h != INVALID_HANDLE_VALUE) {
        static const char kData[] = "Data Buffer";
        BYTE reply[32] = {};
        answered = As<IcmpSendEchoFn>(m_icmpSendEcho)(h, address, const_cast<char*>(kData), 4, nullptr, reply,
                                                       sizeof reply, timeoutMs) != 0;
        As<IcmpCloseHandleFn>(m_icmpCloseHandle)(h);
      }
    }
  }
  UnloadEcho();
  return answered;
}

bool CReachability::Ping6(const char* pszName, DWORD timeoutMs) {
  if (pszName == nullptr || m_icmp6SendEcho2 == nullptr) return false;
  WSADATA data;
  if (WSAStartup(0x0202, &data) != 0) return false;
  bool answered = false;
  const HANDLE h = As<IcmpCreateFileFn>(m_icmp6CreateFile)();
  if (h != INVALID_HANDLE_VALUE) {
    addrinfo* found = nullptr;
    if (ws2::getaddrinfo(pszName, nullptr, nullptr, &found) == 0 && found != nullptr) {
      sockaddr_in6 source{};
      source.sin6_family = AF_INET6;
      sockaddr_in6 destination{};
      for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET6 && a->ai_addrlen >= sizeof destination) {
          std::memcpy(&destination, a->ai_addr, sizeof destination);
          break;
        }
      }
      ws2::freeaddrinfo(found);
      if (destination.sin6_family == AF_INET6) {
        std::vector<BYTE> request(1024, 0);
        std::vector<BYTE> reply(1060, 0);
        IP_OPTION_INFORMATION options{};
        options.Ttl = 255;
        answered = As<Icmp6SendEcho2Fn>(m_icmp6SendEcho2)(h, nullptr, nullptr, nullptr, &source, &destination,
                                                          request.data(), 0, &options, reply.data(),
                                                          static_cast<DWORD>(reply.size()), timeoutMs) != 0;
      }
    }
    As<IcmpCloseHandleFn>(m_icmp6CloseHandle)(h);
  }
  WSACleanup();
  return answered;
}

bool CReachability::PortExists(const WCHAR* pszPort) {
  if (pszPort == nullptr) return false;
  std::u16string server;
  if (m_pPrinterData != nullptr && m_pPrinterData->IsClusterServer()) {
    const std::vector<BYTE> buffer = ReadPrinterInfo2(m_pPrinterData);
    if (buffer.empty()) return false;
    m_clusterServer.clear();
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    if (info->pServerName != nullptr && *info->pServerName != 0) {
      m_clusterServer = info->pServerName;
      server = m_clusterServer;
    }
  }
  LPWSTR name = server.empty() ? nullptr : server.data();
  DWORD needed = 0, count = 0;
  EnumPortsW(name, 2, nullptr, 0, &needed, &count);
  if (needed == 0) return false;
  std::vector<BYTE> ports(needed);
  if (!EnumPortsW(name, 2, ports.data(), needed, &needed, &count)) return false;
  const auto* info = reinterpret_cast<const PORT_INFO_2W*>(ports.data());
  for (DWORD i = 0; i < count; ++i) {
    if (info[i].pPortName == nullptr || info[i].pDescription == nullptr || *info[i].pDescription == 0) continue;
    if (std::u16string_view(info[i].pPortName) == pszPort) return true;
  }
  return false;
}

bool CReachability::AddStandardTcpIpPort(const WCHAR* /*pszServer*/, const WCHAR* pszPort, const WCHAR* pszHost) {
  m_lastPortError = ERROR_INVALID_PARAMETER;
  if (pszPort == nullptr || pszHost == nullptr) return false;
  PORT_DATA_1 data{};
  const std::u16string_view port(pszPort), host(pszHost);
  if (port.empty() || port.size() >= std::size(data.sztPortName) || host.empty() ||
      host.size() >= std::size(data.sztHostAddress)) {
    return false;
  }
  std::u16string name = u",XcvMonitor " + std::u16string(qv::platform::kTcpIpMonitor);
  if (!m_clusterServer.empty()) name = m_clusterServer + u"\\" + name;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, &defaults)) {
    m_lastPortError = GetLastError();
    return false;
  }
  std::memcpy(data.sztPortName, port.data(), port.size() * sizeof(WCHAR));
  data.dwVersion = 1;
  data.dwProtocol = PROTOCOL_RAWTCP_TYPE;
  data.cbSize = sizeof data;
  std::memcpy(data.sztHostAddress, host.data(), host.size() * sizeof(WCHAR));
  const std::u16string community = m_community.substr(0, std::size(data.sztSNMPCommunity) - 1);
  std::memcpy(data.sztSNMPCommunity, community.data(), community.size() * sizeof(WCHAR));
  data.dwPortNumber = 9100;
  data.dwSNMPEnabled = 1;
  data.dwSNMPDevIndex = 1;
  DWORD needed = 0, status = ERROR_SUCCESS;
  if (!XcvDataW(h, u"AddPort", reinterpret_cast<PBYTE>(&data), sizeof data, nullptr, 0, &needed, &status)) {
    m_lastPortError = GetLastError();
  } else {
    // The monitor's own answer decides: a port that was refused was not made.
    m_lastPortError = status;
  }
  ClosePrinter(h);
  return m_lastPortError == ERROR_SUCCESS;
}

bool CReachability::AddPrinterPossible() {
  std::u16string name = u",XcvMonitor " + std::u16string(qv::platform::kTcpIpMonitor);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE h = nullptr;
  if (!OpenPrinterW(name.data(), &h, &defaults)) return false;
  ClosePrinter(h);
  return true;
}

std::u16string ReadCommunityOf(CApiPrinterData* pd) {
  if (pd == nullptr) return u"public";
  DWORD cb = 0;
  pd->GetPrinterRegData("SNMPSetting", nullptr, &cb);
  if (cb < sizeof(WCHAR)) return u"public";
  std::u16string text(cb / sizeof(WCHAR), u'\0');
  if (!pd->GetPrinterRegData("SNMPSetting", text.data(), &cb)) return u"public";
  if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  std::u16string value;
  if (!qv::printerdata::SettingElement(text, u"ReadCommunity", 259, value) || value.empty()) {
    return u"public";
  }
  return value;
}

std::vector<BYTE> ReadPrinterInfo2(CApiPrinterData* pd) {
  if (pd == nullptr) return {};
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, &needed)) return {};
  return buffer;
}
