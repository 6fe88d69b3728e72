// The discovery library's entry points. Built twice, as "qwDiscover2" and "QwDiscover", for the
// two names the driver loads it by; tests install it in a driver directory.
//
// GetSnmpRequest: one SNMPv2c GET with the read community (the write community is never sent
// with a GET), 1 s per try and one retry; the two fixed arguments are taken and not used.
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/window.h"
#include "snmp_client.h"

#define QW_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

constexpr int kTryMs = 1000;
constexpr int kRetries = 1;

void CopyAnswer(char* buffer, int size, const std::string& text) {
  if (buffer == nullptr || size <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

std::string Narrow(LPCWSTR text) { return text != nullptr ? qv::Utf8FromU16(text) : std::string(); }

}  // namespace

QW_EXPORT BOOL GetSnmpRequest(const char* address, const char* oid, char* buffer, int size, int kind, int /*fixed5*/,
                              int /*fixed1*/, const char* readCommunity, const char* /*writeCommunity*/) {
  try {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    if (address == nullptr || oid == nullptr || buffer == nullptr || size <= 0) return FALSE;
    const auto parsed = qwdiscover::ParseOid(oid);
    if (!parsed) return FALSE;
    const auto r = qwdiscover::SnmpGet(address, qwdiscover::SnmpPort(), *parsed,
                                       readCommunity != nullptr ? readCommunity : "public", kTryMs, kRetries);
    if (!r.answered) return FALSE;
    CopyAnswer(buffer, size, qwdiscover::AnswerText(r.value, kind));
    return buffer[0] != 0;
  } catch (...) {
    return FALSE;
  }
}

QW_EXPORT BOOL DiscoverDevicesByOID(HWND window, UINT message, DWORD timeoutMs, BOOL ipv6, LPCWSTR oid,
                                    LPWSTR /*work*/, LPCWSTR readCommunity, LPCWSTR /*writeCommunity*/) {
  try {
    const std::string text = Narrow(oid);
    const auto parsed = qwdiscover::ParseOid(text);
    if (!parsed) return FALSE;
    const std::string community = readCommunity != nullptr ? Narrow(readCommunity) : "public";
    qwdiscover::SnmpSearch(qwdiscover::DiscoveryTargets(ipv6 != FALSE), qwdiscover::SnmpPort(), ipv6 != FALSE,
                           *parsed, community, static_cast<int>(std::min<DWORD>(timeoutMs, 60000)),
                           [&](const std::string& address, const qwdiscover::Value& value) {
                             const std::string answer = qwdiscover::AnswerText(value, 2);
                             SendMessageW(window, message, reinterpret_cast<WPARAM>(address.c_str()),
                                          reinterpret_cast<LPARAM>(answer.c_str()));
                           });
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

QW_EXPORT BOOL IsIPv6Supported() {
  const int fd = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  ::close(fd);
  return TRUE;
}

QW_EXPORT void StopDiscoverSnmp() { qwdiscover::RequestStop(); }

// The shell's version record as platform/commctrl.h has it; that header is not included here
// because it declares the platform's own DllGetVersion with C++ linkage.
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};

QW_EXPORT HRESULT DllGetVersion(DLLVERSIONINFO* info) {
  if (info == nullptr || info->cbSize < sizeof(DLLVERSIONINFO)) return E_INVALIDARG;
  info->dwMajorVersion = 2;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 0;
  info->dwPlatformID = 2;
  return S_OK;
}
