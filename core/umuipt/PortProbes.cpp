#include "PortProbes.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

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

bool LoadIcmpEcho() { return true; }
bool LoadIcmp6Echo() { return true; }

bool IsIpAddressText(CApiPrinterData* /*pd*/, const WCHAR* pszText) {
  g_ipv6.store(false);
  if (pszText == nullptr || *pszText == 0) return false;
  switch (qv::platform::ParseAddressLiteral(pszText)) {
    case qv::platform::AddressKind::IPv4: return true;
    case qv::platform::AddressKind::IPv6: g_ipv6.store(true); return true;
    default: return false;
  }
}

bool PingDeviceV6(const char* pszHost, DWORD timeoutMs) {
  if (pszHost == nullptr || !LoadIcmp6Echo()) return false;
  return qv::platform::EchoHost(pszHost, true, timeoutMs);
}

bool PingDevice(CApiPrinterData* pd, const char* pszHost, DWORD timeoutMs) {
  if (pszHost == nullptr || !LoadIcmpEcho()) return false;
  std::vector<WCHAR> wide(std::strlen(pszHost) + 1, 0);
  pd->CopyString(wide.data(), pszHost, false);
  IsIpAddressText(pd, wide.data());
  // A host name goes through IPv4 only.
  if (g_ipv6.load()) return PingDeviceV6(pszHost, timeoutMs);
  return qv::platform::EchoHost(pszHost, false, timeoutMs);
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
