#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/net.h"
#include "platform/text.h"

namespace qv::platform {
namespace {

std::mutex& ResponderLock() {
  static std::mutex m;
  return m;
}
EchoResponder& Responder() {
  static EchoResponder r;
  return r;
}

// The first address of the host in the family, as text and socket address.
bool Resolve(std::string_view host, bool ipv6, sockaddr_storage& out, socklen_t& len, std::string& text) {
  addrinfo hints{};
  hints.ai_family = ipv6 ? AF_INET6 : AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  const std::string name(host);
  if (name.empty() || getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) return false;
  std::memcpy(&out, list->ai_addr, list->ai_addrlen);
  len = list->ai_addrlen;
  freeaddrinfo(list);
  char buf[INET6_ADDRSTRLEN] = {};
  const void* a = ipv6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&out)->sin6_addr)
                       : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&out)->sin_addr);
  if (inet_ntop(ipv6 ? AF_INET6 : AF_INET, a, buf, sizeof buf) == nullptr) return false;
  text = buf;
  return true;
}

bool SendEcho(const sockaddr_storage& to, socklen_t len, bool ipv6, DWORD timeoutMs) {
  const int protocol = ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
  const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, protocol);
  if (fd < 0) return false;  // no rights for ICMP datagram sockets: no answer
  unsigned char packet[12] = {};
  if (ipv6) {
    packet[0] = ICMP6_ECHO_REQUEST;
  } else {
    packet[0] = ICMP_ECHO;
  }
  std::memcpy(packet + 8, "Data", 4);
  bool answered = false;
  if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), len) == sizeof packet) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!answered) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      unsigned char reply[1060];
      const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
      if (n >= 1 && reply[0] == (ipv6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY)) answered = true;
    }
  }
  ::close(fd);
  return answered;
}

}  // namespace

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

bool EchoHost(std::string_view host, bool ipv6, DWORD timeoutMs) {
  try {
    sockaddr_storage to{};
    socklen_t len = 0;
    std::string text;
    if (!Resolve(host, ipv6, to, len, text)) return false;
    {
      std::lock_guard lock(ResponderLock());
      if (Responder()) return Responder()(text, ipv6);
    }
    return SendEcho(to, len, ipv6, timeoutMs);
  } catch (...) {
    return false;
  }
}

void SetEchoResponder(EchoResponder responder) {
  std::lock_guard lock(ResponderLock());
  Responder() = std::move(responder);
}

}  // namespace qv::platform
