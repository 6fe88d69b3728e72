// Starting the maker's configuration tool for one printer and waiting for its "Status".
//
// The command line is built argument by argument with the C run-time's quoting, so that the
// tool gets each argument back whole whatever the printer's name holds; addresses and host
// names read from the port monitors' keys go in only when they are host-name text. Stale
// answers are removed before the start, so that what is read afterwards is this run's.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "CVSACT.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/spooler.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

constexpr char kBidiKey[] = "Software\\Zezuzir Adur\\BIDI Support\\";
constexpr ULONGLONG kStatusLimitMs = 240000;
constexpr DWORD kPollMs = 200;
constexpr DWORD kKeyRetryMs = 500;
constexpr int kKeyRetries = 5;

std::string NarrowW(const WCHAR* s) { return qv::LowBytesFromU16(s != nullptr ? s : u""); }

// The C run-time's quoting of one argument: backslashes before a quote or the closing quote
// are doubled, quotes are escaped.
std::string QuoteArgument(const std::string& arg) {
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      out.append(slashes * 2 + 1, '\\');
    } else {
      out.append(slashes, '\\');
    }
    slashes = 0;
    out.push_back(c);
  }
  out.append(slashes * 2, '\\');
  out.push_back('"');
  return out;
}

// Letters, digits and the marks of host names and address literals only.
bool IsHostText(const std::string& text) {
  if (text.empty() || text.size() > 255) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_' || c == ':' ||
           c == '[' || c == ']' || c == '%';
  });
}

std::string ToLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The host of a port monitor's URL: scheme and everything up to "//" removed, and everything
// from "/ipp" or "/printers" on cut off.
std::string HostFromUrl(std::string url) {
  url = ToLower(url);
  if (url.rfind("http:", 0) == 0) url.erase(0, 5);
  else if (url.rfind("ipp:", 0) == 0) url.erase(0, 4);
  if (const size_t at = url.find("//"); at != std::string::npos) url.erase(0, at + 2);
  for (const char* cut : {"/ipp", "/printers"}) {
    if (const size_t at = url.find(cut); at != std::string::npos) url.erase(at);
  }
  return url;
}

void DeleteAnswers(const std::string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  for (const char* v : {"Status", "ModelName", "ReturnVal", "IntrayVal", "OuttrayVal"}) RegDeleteValueA(key, v);
  RegCloseKey(key);
}

}  // namespace

DWORD CVSACT::GetRegValueString(HKEY hive, const char* key, const char* value, char* out) {
  if (out == nullptr) return 0;
  out[0] = 0;
  HKEY h = nullptr;
  if (RegOpenKeyExA(hive, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return 0;
  char buffer[261] = {};
  DWORD type = 0, cb = 260;
  const LSTATUS rc = RegQueryValueExA(h, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb);
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS) return 0;
  buffer[std::min<DWORD>(cb, 260)] = 0;
  std::memcpy(out, buffer, std::strlen(buffer) + 1);
  return cb;
}

bool CVSACT::Vact2Platform() {
  const DWORD platform = m_pPrinterData->GetPlatform();
  return HasVact2() && platform != 1 && platform != 3;
}

bool CVSACT::GetVactInstallPath() {
  if (Vact2Platform()) {
    const WCHAR* dir = m_pPrinterData->GetDriverDirectory();
    const std::u16string path = std::u16string(dir != nullptr ? dir : u"") + u"vact2.exe";
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  char folder[261] = {};
  return GetRegValueString(HKEY_LOCAL_MACHINE, kBidiKey, "InstallPath", folder) != 0;
}

bool CVSACT::FindPort(const std::string& printer, std::string& port) {
  auto* pd = m_pPrinterData;
  auto keyFor = [&](const std::string& name) {
    if (pd->IsClusterServer()) {
      return "Cluster\\Resources\\" + NarrowW(pd->GetSpoolerResourceId()) + "\\Parameters\\Printers\\" + name;
    }
    return "System\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
  };
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyFor(printer).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS &&
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyFor(NarrowW(pd->GetFullPrinterName())).c_str(), 0, KEY_READ, &key) !=
          ERROR_SUCCESS) {
    return false;
  }
  char buffer[256] = {};
  DWORD type = 0, cb = 255;
  const LSTATUS rc = RegQueryValueExA(key, "Port", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return false;
  buffer[std::min<DWORD>(cb, 255)] = 0;
  port = buffer;
  return true;
}

bool CVSACT::RunVACT() {
  auto* pd = m_pPrinterData;
  auto fail = [this](const std::string& why) {
    m_error = why;
    return false;
  };
  m_commandLine.clear();
  m_bWinExec = false;
  const bool universal = pd->IsUniversalDriver();
  if (universal && !m_bToolAvailable) return fail("the configuration tool is not available");
  std::string printer = NarrowPrinterName();
  if (!pd->IsClusterServer()) std::replace(printer.begin(), printer.end(), '\\', ',');
  std::string server;
  const std::string portName = PortName(&server);
  if (universal && IsVistaOrLater()) {
    const std::u16string wide = qv::U16FromAscii(portName);
    if (ParseIPv6Address(wide.c_str())) m_bForceVact2 = true;
  }
  std::string port = portName;
  if (server.empty() && !FindPort(printer, port)) return fail("the printer's port cannot be read");

  const bool vact2 = Vact2Platform();
  std::string folder;
  if (vact2) {
    const WCHAR* dir = pd->GetDriverDirectory();
    folder = NarrowW(dir);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  } else {
    char buffer[261] = {};
    if (GetRegValueString(HKEY_LOCAL_MACHINE, kBidiKey, "InstallPath", buffer) == 0) {
      return fail("the configuration tool's folder is not recorded");
    }
    folder = buffer;
  }
  const int platform = static_cast<int>(pd->GetPlatform());
  const bool firstGeneration = platform == 1 || platform == 3 || !HasVact2();

  enum class Kind { Direct, MakerUsb, Usb, Share, Wsd, TcpIp, Host, UrlHost, Other } kind = Kind::Other;
  const std::string head = ToLower(port.substr(0, 3));
  if (head == "lpt" || head == "com") kind = Kind::Direct;
  if (port.rfind("QWUSB", 0) == 0) kind = Kind::MakerUsb;
  else if (port.rfind("USB", 0) == 0) kind = Kind::Usb;
  if (port.rfind("\\\\", 0) == 0) kind = Kind::Share;
  if (port.rfind("WSD", 0) == 0) kind = Kind::Wsd;

  std::string address, host;
  const std::string monitors = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\";
  char value[261] = {};
  if (!server.empty()) {
    // A remote printer's Standard TCP/IP port is asked through its server's port monitor.
    std::string serverName = server.rfind("\\\\", 0) == 0 ? server.substr(2) : server;
    std::u16string xcv = qv::U16FromAscii("\\\\" + serverName + "\\,XcvPort " + port);
    HANDLE h = nullptr;
    if (!OpenPrinterW(xcv.data(), &h, nullptr)) return fail("the server's port monitor cannot be opened");
    BYTE out[520] = {};
    DWORD needed = 0, status = 0;
    const bool ok = XcvDataW(h, u"IPAddress", nullptr, 0, out, sizeof out, &needed, &status) != FALSE;
    std::string ip = ok ? NarrowW(reinterpret_cast<const WCHAR*>(out)) : std::string();
    bool ok2 = true;
    if (ok && ip.empty()) {
      std::memset(out, 0, sizeof out);
      DWORD status2 = 0;
      ok2 = XcvDataW(h, u"HostAddress", nullptr, 0, out, sizeof out, &needed, &status2) != FALSE;
      ip = NarrowW(reinterpret_cast<const WCHAR*>(out));
    }
    ClosePrinter(h);
    if (!ok || !ok2) return fail("the server's port monitor did not answer");
    if (status == 0) {
      kind = Kind::TcpIp;
      address = ip;
    }
  } else {
    std::string key = pd->IsClusterServer()
                          ? "Cluster\\Resources\\" + NarrowW(pd->GetSpoolerResourceId()) +
                                "\\Parameters\\Monitors\\Standard TCP/IP Port\\Ports\\" + port
                          : monitors + "Standard TCP/IP Port\\Ports\\" + port;
    if (GetRegValueString(HKEY_LOCAL_MACHINE, key.c_str(), "IPAddress", value) == 0 || value[0] == 0) {
      GetRegValueString(HKEY_LOCAL_MACHINE, key.c_str(), "HostName", value);
    }
    if (value[0] != 0) {
      kind = Kind::TcpIp;
      address = value;
    }
  }
  for (const auto& [monitor, urlKind] : {std::pair{"VPrint Port", Kind::Host}, std::pair{"Port Set Up Port", Kind::UrlHost}}) {
    const std::string key = monitors + monitor + "\\Ports\\" + port;
    if (GetRegValueString(HKEY_LOCAL_MACHINE, key.c_str(), "HostName", value) != 0 && value[0] != 0) {
      kind = Kind::Host;
      host = value;
    } else if (GetRegValueString(HKEY_LOCAL_MACHINE, key.c_str(), "URL", value) != 0 && value[0] != 0) {
      kind = urlKind;
      host = HostFromUrl(value);
    }
  }

  std::string connection;
  switch (kind) {
    case Kind::Direct: connection = port + " /N:" + printer; break;
    case Kind::TcpIp:
      if (GetPlatform() == 3) break;
      if (!IsHostText(address)) return fail("the port's address is no host name: " + address);
      connection = "IP=" + address + ":public";
      break;
    case Kind::Host:
    case Kind::UrlHost:
      if (!IsHostText(host)) return fail("the port's host is no host name: " + host);
      connection = "HOST=" + host;
      break;
    case Kind::Wsd: {
      WCHAR found[260] = {};
      if (!GetIPAddressFromWSDPort(found, port.c_str())) return fail("the WSD port could not be searched");
      const std::string ip = NarrowW(found);
      if (!ip.empty()) {
        if (!IsHostText(ip)) return fail("the WSD device's address is no host name: " + ip);
        connection = "IP=" + ip + ":public";
      }
      break;
    }
    default: break;
  }

  const std::string answerKey = HasVact2() ? kBidiKey + printer + "\\" : std::string(kBidiKey);
  DeleteAnswers(answerKey);

  std::string command;
  if (firstGeneration) {
    command = QuoteArgument(folder + "\\vact") + " " + QuoteArgument("/C:" + connection);
  } else {
    command = QuoteArgument(folder + "\\vact2.exe") + " " + QuoteArgument("/C:" + connection);
  }
  if (HasVact2()) {
    command += " " + QuoteArgument(std::string("/O:HKEY_CURRENT_USER\\") + kBidiKey + printer);
  } else {
    command += " " + QuoteArgument(std::string("/O:HKEY_CURRENT_USER\\") + "Software\\Zezuzir Adur");
  }
  if (firstGeneration) {
    m_bWinExec = true;
    m_commandLine = command;
    if (WinExec(command.c_str(), SW_SHOWNORMAL) <= 31) return fail("the configuration tool could not be started");
  } else {
    command += " " + QuoteArgument("/F:VACT2");
    if (Key("SupportSNMPSet") != 0) command += " " + QuoteArgument("/P:" + printer);
    m_commandLine = command;
    std::u16string wide = qv::U16FromCodePage(CP_ACP, command);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &si, &pi)) {
      return fail("the configuration tool could not be started");
    }
    m_wait(pi.hProcess, kPollMs);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }

  const ULONGLONG startSecond = m_now() / 1000;
  while (m_now() / 1000 == startSecond) m_sleep(10);

  // The key and its "Status" appear once the tool has reported.
  HKEY key = nullptr;
  std::vector<BYTE> status(256, 0);
  auto readStatus = [&] {
    DWORD type = 0, cb = 255;
    std::fill(status.begin(), status.end(), 0);
    return RegQueryValueExA(key, "Status", nullptr, &type, status.data(), &cb) == ERROR_SUCCESS && cb > 0;
  };
  bool reported = false;
  for (int attempt = 0; attempt <= kKeyRetries && !reported; ++attempt) {
    if (attempt > 0) m_sleep(kKeyRetryMs);
    if (key == nullptr && RegOpenKeyExA(HKEY_CURRENT_USER, answerKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      key = nullptr;
      continue;
    }
    reported = readStatus();
  }
  if (key == nullptr) return fail("the tool's answer key did not appear");
  if (!reported) {
    RegCloseKey(key);
    return fail("the tool reported no \"Status\"");
  }
  const ULONGLONG begun = m_now();
  while (status[0] == 0xFF && m_now() - begun < kStatusLimitMs) {
    if (!readStatus()) {
      RegCloseKey(key);
      return fail("the tool's \"Status\" could not be read");
    }
    if (status[0] == 0xFF) m_sleep(kPollMs);
  }
  RegCloseKey(key);
  // A tool still working after the limit has left no answers this run can trust.
  if (status[0] == 0xFF) return fail("the configuration tool did not finish within 240 seconds");
  return true;
}
