// Address texts: NtDll's parsers and the strict literal test of the driver's probes.
#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "platform/net.h"
#include "platform/text.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// One part of a non-strict IPv4 text: decimal, octal after a leading 0, hexadecimal after 0x.
// Stops at the first character that is no digit of its base; false when no digit was read or
// the value passes the limit.
bool ReadPart(PCWSTR& p, std::uint64_t limit, std::uint64_t& value) {
  int base = 10;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && HexValue(p[2]) >= 0) {
    base = 16;
    p += 2;
  } else if (p[0] == u'0' && IsDigit(p[1])) {
    base = 8;
    ++p;
  }
  value = 0;
  bool any = false;
  for (;;) {
    const int d = HexValue(*p);
    if (d < 0 || d >= base) break;
    value = value * base + static_cast<unsigned>(d);
    if (value > limit) return false;
    any = true;
    ++p;
  }
  return any;
}

}  // namespace

NTSTATUS RtlIpv4StringToAddressW(PCWSTR S, BOOLEAN Strict, PCWSTR* Terminator, in_addr* Addr) {
  if (S == nullptr || Terminator == nullptr || Addr == nullptr) return STATUS_INVALID_PARAMETER;
  PCWSTR p = S;
  std::uint32_t parts[4] = {};
  int count = 0;
  if (Strict) {
    // Four decimal parts of at most three digits and no leading zero, as inet_pton reads them.
    for (count = 0; count < 4; ++count) {
      if (count > 0) {
        if (*p != u'.') break;
        ++p;
      }
      if (!IsDigit(*p)) break;
      std::uint32_t v = 0;
      int digits = 0;
      while (IsDigit(*p) && digits < 4) {
        v = v * 10 + static_cast<std::uint32_t>(*p - u'0');
        ++digits;
        ++p;
      }
      if (v > 255 || digits > 3 || (digits > 1 && p[-digits] == u'0')) break;
      parts[count] = v;
    }
    if (count != 4) {
      *Terminator = p;
      return STATUS_INVALID_PARAMETER;
    }
    Addr->s_addr = htonl(parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3]);
    *Terminator = p;
    return STATUS_SUCCESS;
  }
  std::uint64_t values[4] = {};
  for (count = 0; count < 4; ++count) {
    if (count > 0) {
      if (*p != u'.' || HexValue(p[1]) < 0) break;
      ++p;
    }
    if (!ReadPart(p, 0xFFFFFFFFu, values[count])) {
      *Terminator = p;
      return STATUS_INVALID_PARAMETER;
    }
  }
  // The last part fills the bytes the earlier ones leave, as inet_aton has it.
  std::uint64_t address = 0;
  for (int i = 0; i + 1 < count; ++i) {
    if (values[i] > 255) {
      *Terminator = p;
      return STATUS_INVALID_PARAMETER;
    }
    address |= values[i] << (24 - 8 * i);
  }
  const std::uint64_t lastLimit = count == 1 ? 0xFFFFFFFFu : (1ull << (8 * (5 - count))) - 1;
  if (values[count - 1] > lastLimit) {
    *Terminator = p;
    return STATUS_INVALID_PARAMETER;
  }
  address |= values[count - 1];
  Addr->s_addr = htonl(static_cast<std::uint32_t>(address));
  *Terminator = p;
  return STATUS_SUCCESS;
}

NTSTATUS RtlIpv6StringToAddressW(PCWSTR S, PCWSTR* Terminator, in6_addr* Addr) {
  if (S == nullptr || Terminator == nullptr || Addr == nullptr) return STATUS_INVALID_PARAMETER;
  // The run of characters an address can hold, then the longest prefix of it that parses.
  constexpr std::size_t kLongest = 45;  // "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255"
  std::string run;
  while (run.size() < kLongest && (HexValue(S[run.size()]) >= 0 || S[run.size()] == u':' || S[run.size()] == u'.')) {
    run.push_back(static_cast<char>(S[run.size()]));
  }
  for (std::size_t n = run.size(); n >= 2; --n) {
    in6_addr a{};
    if (inet_pton(AF_INET6, run.substr(0, n).c_str(), &a) == 1) {
      *Addr = a;
      *Terminator = S + n;
      return STATUS_SUCCESS;
    }
  }
  *Terminator = S;
  return STATUS_INVALID_PARAMETER;
}

namespace {

PWSTR PutText(const char* text, PWSTR S) {
  while (*text != 0) *S++ = static_cast<char16_t>(*text++);
  *S = 0;
  return S;
}

}  // namespace

PWSTR RtlIpv4AddressToStringW(const in_addr* Addr, PWSTR S) {
  if (Addr == nullptr || S == nullptr) return S;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, Addr, text, sizeof text);
  return PutText(text, S);
}

PWSTR RtlIpv6AddressToStringW(const in6_addr* Addr, PWSTR S) {
  if (Addr == nullptr || S == nullptr) return S;
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(AF_INET6, Addr, text, sizeof text);
  return PutText(text, S);
}

namespace qv::platform {

AddressKind ParseAddressLiteral(std::u16string_view text) {
  if (text.empty()) return AddressKind::None;
  for (char16_t c : text) {
    if (c == 0 || c > 0x7F) return AddressKind::None;
  }
  const std::string a = Utf8FromU16(text);
  unsigned char buf[sizeof(in6_addr)];
  if (inet_pton(AF_INET, a.c_str(), buf) == 1) return AddressKind::IPv4;
  if (inet_pton(AF_INET6, a.c_str(), buf) == 1) return AddressKind::IPv6;
  return AddressKind::None;
}

}  // namespace qv::platform
