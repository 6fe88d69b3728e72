// The device identification queries of the auto-configuration: port kind, the model and colour
// the device reports over SNMP, the communities to ask with, the universal model list and the
// address behind a WSD port.
#include <cstdio>
#include <cstring>
#include <string>

#include "CVSACT.h"
#include "PortProbes.h"
#include "UniversalModels.h"
#include "printerdata/WSDDiscovery.h"
#include "platform/com.h"
#include "platform/file.h"
#include "platform/loader.h"
#include "platform/net.h"
#include "platform/paths.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printerdata/BaseFeatureKeys.h"
#include "printerdata/PortClassify.h"

namespace {

using GetSnmpRequestFn = BOOL (*)(const char*, const char*, char*, int, int, int, int, const char*, const char*);
using Ipv6ParseFn = NTSTATUS (*)(PCWSTR, PCWSTR*, in6_addr*);

constexpr size_t kCommunityChars = 259;

std::string NarrowW(const WCHAR* s) { return qv::LowBytesFromU16(s != nullptr ? s : u""); }

OSVERSIONINFOA Version() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExA(&v)) v = OSVERSIONINFOA{};
  return v;
}

void CopyCommunity(char* out, const std::u16string& text) {
  const std::string ansi = qv::CodePageFromU16(CP_ACP, text.substr(0, kCommunityChars));
  std::snprintf(out, kCommunityChars + 1, "%s", ansi.c_str());
}

}  // namespace

int CVSACT::GetPlatform() { return static_cast<int>(GetOsPlatformCode()); }

bool CVSACT::IsVistaOrLater() { return Version().dwMajorVersion > 5; }

bool CVSACT::IsWindows2000() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExA(&v) && v.dwMajorVersion == 5 && v.dwMinorVersion == 0;
}

std::string CVSACT::NarrowPrinterName() { return NarrowW(m_pPrinterData->GetPrinterName()); }

std::string CVSACT::RegistryPrinterName() {
  char name[1024] = {};
  const std::string full = NarrowW(m_pPrinterData->GetFullPrinterName());
  std::snprintf(name, sizeof name, "%s", full.c_str());
  const char* out = m_pPrinterData->GetRegistryPrinterName(name);
  return out != nullptr ? std::string(out) : full;
}

std::string CVSACT::PortName(std::string* server) {
  if (server != nullptr) server->clear();
  DWORD needed = 0;
  m_pPrinterData->GetPrinterInfo(2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> info(needed);
  if (!m_pPrinterData->GetPrinterInfo(2, info.data(), needed, &needed)) return {};
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  if (server != nullptr) *server = NarrowW(pi->pServerName);
  return NarrowW(pi->pPortName);
}

bool CVSACT::IsLocalPort() {
  std::vector<qv::printerdata::PortEntry> ports;
  const std::string port = PortName(nullptr);
  if (qv::printerdata::IsLocalPortName(port, {})) return true;
  if (!qv::printerdata::ListPorts(nullptr, ports)) return false;
  return qv::printerdata::IsLocalPortName(port, ports);
}

bool CVSACT::IsNetworkPort() {
  if (IsLocalPort()) return false;
  std::string server;
  const std::string port = PortName(&server);
  std::vector<qv::printerdata::PortEntry> ports;
  if (!qv::printerdata::ListPorts(server.empty() ? nullptr : server.c_str(), ports)) return false;
  const OSVERSIONINFOA v = Version();
  const bool xp = (v.dwMajorVersion == 5 && v.dwMinorVersion != 0) || v.dwMajorVersion > 5;
  return qv::printerdata::IsNetworkPortName(port, ports, xp);
}

std::string CVSACT::SnmpAddress(bool checkAddress) {
  const std::string port = PortName(nullptr);
  if (IsVistaOrLater()) return port;
  const std::string token = qv::printerdata::PortAddressToken(port);
  if (checkAddress && !m_pPrinterData->IsValidIPAddress(token.c_str())) return port;
  return token;
}

bool CVSACT::SnmpRequest(const std::string& address, const char* oid, int kind, char* answer) {
  answer[0] = 0;
  const std::u16string dir = m_pPrinterData->GetDriverDirectory() != nullptr ? m_pPrinterData->GetDriverDirectory() : u"";
  HMODULE module = LoadLibraryW((dir + u"qwDiscover2.dll").c_str());
  if (module == nullptr) return false;
  auto get = reinterpret_cast<GetSnmpRequestFn>(GetProcAddress(module, "GetSnmpRequest"));
  if (get != nullptr) get(address.c_str(), oid, answer, 260, kind, 5, 1, m_readCommunity, m_writeCommunity);
  FreeLibrary(module);
  answer[259] = 0;
  return get != nullptr;
}

bool CVSACT::GetColorModeBySnmp() {
  char answer[260] = {};
  if (!SnmpRequest(SnmpAddress(false), ".1.3.6.1.2.1.43.11.1.1.5.1.3", 2, answer)) return false;
  const std::string text = answer;
  return text == "3" || text == "21";
}

bool CVSACT::GetModelNameBySnmp() {
  auto* pd = m_pPrinterData;
  const std::string address = SnmpAddress(true);
  char answer[260] = {};
  SnmpRequest(address, ".1.3.6.1.2.1.25.3.5.1.1.1", 2, answer);
  if (answer[0] != 0) {
    m_bDeviceAnswered = 1;
    char model[260] = {};
    SnmpRequest(address, ".1.3.6.1.4.1.2781.43.5.1.1.1.1", 4, model);
    if (model[0] != 0) {
      std::snprintf(m_modelName, sizeof m_modelName, "%s", model);
      return true;
    }
  } else {
    m_bDeviceAnswered = 0;
  }
  DWORD cb = 0;
  if (!pd->GetPrinterRegData("UniversalModelName", nullptr, &cb) && cb >= sizeof(WCHAR)) {
    std::u16string stored(cb / sizeof(WCHAR), u'\0');
    if (pd->GetPrinterRegData("UniversalModelName", stored.data(), &cb)) {
      stored.resize(std::min<size_t>(stored.size(), cb / sizeof(WCHAR)));
      if (const size_t end = stored.find(u'\0'); end != std::u16string::npos) stored.resize(end);
      if (FindUniversalModelData(stored.c_str())) return true;
    }
  }
  pd->SetUniversalSupportedDevice(0);
  return false;
}

void CVSACT::LoadSnmpSettings() {
  std::strcpy(m_readCommunity, "public");
  std::strcpy(m_writeCommunity, "public");
  auto* pd = m_pPrinterData;
  DWORD cb = 0;
  pd->GetPrinterRegData("SNMPSetting", nullptr, &cb);
  if (cb < sizeof(WCHAR)) return;
  std::u16string text(cb / sizeof(WCHAR), u'\0');
  if (!pd->GetPrinterRegData("SNMPSetting", text.data(), &cb)) return;
  if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  std::u16string version, value;
  if (!qv::printerdata::SettingElement(text, u"SNMPVersion", 260, version) || version != u"v1v2c") return;
  if (qv::printerdata::SettingElement(text, u"ReadCommunity", kCommunityChars, value) && !value.empty()) {
    CopyCommunity(m_readCommunity, value);
  }
  if (qv::printerdata::SettingElement(text, u"WriteCommunity", kCommunityChars, value) && !value.empty()) {
    CopyCommunity(m_writeCommunity, value);
  }
}

bool CVSACT::FindUniversalModelData(const WCHAR* pszModel) {
  auto* pd = m_pPrinterData;
  const char* list = "VUZAD31UD.DAT";
  if (Key("OEMID") != 0) {
    const LONG res = Key("OEMResID");
    list = res == 1 ? "VORAV5031AV.DAT" : res == 2 ? "DOVUR3031AV.DAT" : "VUZAD31UD.DAT";
  }
  DWORD needed = 0;
  pd->GetPrinterDriverInfo(2, nullptr, 0, &needed);
  std::vector<BYTE> info(std::max<DWORD>(needed, 1));
  if (needed == 0 || !pd->GetPrinterDriverInfo(2, info.data(), needed, &needed)) {
    pd->SetUniversalVovarizDevice(0);
    return false;
  }
  const std::u16string dir = pd->GetDriverDirectory() != nullptr ? pd->GetDriverDirectory() : u"";
  const std::string path = qv::platform::MapPath(dir + qv::U16FromUtf8(list));
  std::vector<BYTE> bytes;
  FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    pd->SetUniversalSupportedDevice(0);
    return false;
  }
  BYTE chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 &&
         bytes.size() < qv::umcore::CUniversalModelFiles::kMaxListFile) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(f);
  const std::string name = NarrowW(pszModel);
  for (const std::string& line : qv::umcore::ReadModelListLines(bytes)) {
    const std::vector<std::string> fields = qv::umcore::ModelListFields(line);
    // The CR stays with the line's last field, so a name with nothing after it never matches.
    if (fields.size() >= 2 && fields[0] == "S" && fields[1] == name) {
      pd->SetUniversalSupportedDevice(1);
      return true;
    }
  }
  pd->SetUniversalSupportedDevice(0);
  return false;
}

bool CVSACT::GetIPAddressFromWSDPort(WCHAR* pszOut, const char* pszPort) {
  if (pszOut == nullptr || pszPort == nullptr) return false;
  // Widened byte by byte, as the port name was narrowed.
  WCHAR name[256] = {};
  for (int i = 0; i < 255 && pszPort[i] != 0; ++i) name[i] = static_cast<unsigned char>(pszPort[i]);
  HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(hr)) hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(hr)) return false;
  auto* discovery = new CWSDDiscovery();
  if (SUCCEEDED(discovery->CreateDiscovery())) discovery->FindIpAddress(FCTN_CATEGORY_PNP, pszOut, name);
  discovery->Release();
  CoUninitialize();
  return true;
}

bool CVSACT::ParseIPv6Address(const WCHAR* pszText) {
  if (pszText == nullptr) return false;
  WCHAR dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  HMODULE ntdll = LoadLibraryW((std::u16string(dir, n) + u"\\NtDll.Dll").c_str());
  if (ntdll == nullptr) return false;
  auto parse = reinterpret_cast<Ipv6ParseFn>(GetProcAddress(ntdll, "RtlIpv6StringToAddressW"));
  m_bIpv6ParserLoaded = parse != nullptr;
  bool ok = false;
  if (parse != nullptr) {
    PCWSTR end = nullptr;
    in6_addr a{};
    ok = parse(pszText, &end, &a) == STATUS_SUCCESS;
  }
  FreeLibrary(ntdll);
  return ok;
}

WCHAR* CVSACT::CopyString(WCHAR* pDst, const char* pSrc) {
  if (pDst == nullptr || pSrc == nullptr) return pDst;
  size_t i = 0;
  for (; pSrc[i] != 0; ++i) pDst[i] = static_cast<unsigned char>(pSrc[i]);
  pDst[i] = 0;
  return pDst;
}

char* CVSACT::CopyString(char* pDst, const WCHAR* pSrc) {
  if (pDst == nullptr || pSrc == nullptr) return pDst;
  const std::string ansi = qv::CodePageFromU16(CP_ACP, pSrc);
  std::snprintf(pDst, 16384, "%s", ansi.c_str());
  return pDst;
}
