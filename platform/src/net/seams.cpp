/*
 * Keeps replaceable handlers for echo, name lookup, interface listing and TCP connects, and
 * resolves names through the system where no resolver is set. The setters store a handler in one
 * shared, locked object; the Seam functions copy it out and call the copy, or give no value when
 * it is empty, which tells the caller to use the system. ResolveAll turns a literal or a name into
 * socket addresses, and AddressText goes the other way. Ports stay 0 for the caller to fill in.
 */
#include "net/seams.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>
#include <mutex>

namespace qv::platform {
namespace {

struct Seams {
  std::mutex lock;
  EchoResponder echo;
  NameResolver resolver;
  InterfaceSource interfaces;
  TcpConnector connector;
};
// Built on first use, so a setter run during another unit's static initialisation finds it ready.
Seams& S() {
  static Seams s;
  return s;
}

}  // namespace

void SetEchoResponder(EchoResponder responder) {
  std::lock_guard g(S().lock);
  S().echo = std::move(responder);
}
void SetNameResolver(NameResolver resolver) {
  std::lock_guard g(S().lock);
  S().resolver = std::move(resolver);
}
void SetInterfaceSource(InterfaceSource source) {
  std::lock_guard g(S().lock);
  S().interfaces = std::move(source);
}
void SetTcpConnector(TcpConnector connector) {
  std::lock_guard g(S().lock);
  S().connector = std::move(connector);
}

namespace net {

std::optional<std::vector<std::string>> SeamResolve(const std::string& name, int family) {
  NameResolver r;
  {
    std::lock_guard g(S().lock);
    // Copied under the lock and called after it is released, so a slow resolver holds up no other
    // thread here and may itself call a setter without deadlock.
    r = S().resolver;
  }
  if (!r) return std::nullopt;
  return r(name, family);
}

std::optional<bool> SeamEcho(const std::string& address, bool ipv6) {
  EchoResponder r;
  {
    std::lock_guard g(S().lock);
    r = S().echo;
  }
  if (!r) return std::nullopt;
  return r(address, ipv6);
}

std::optional<std::vector<NetInterface>> SeamInterfaces() {
  InterfaceSource r;
  {
    std::lock_guard g(S().lock);
    r = S().interfaces;
  }
  if (!r) return std::nullopt;
  return r();
}

std::optional<int> SeamConnect(const std::string& host, int port) {
  TcpConnector r;
  {
    std::lock_guard g(S().lock);
    r = S().connector;
  }
  if (!r) return std::nullopt;
  return r(host, port);
}

namespace {

bool Literal(const std::string& text, int family, sockaddr_storage& out) {
  out = {};
  if (family == AF_INET) {
    auto* a = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, text.c_str(), &a->sin_addr) != 1) return false;
    a->sin_family = AF_INET;
    return true;
  }
  auto* a = reinterpret_cast<sockaddr_in6*>(&out);
  if (inet_pton(AF_INET6, text.c_str(), &a->sin6_addr) != 1) return false;
  a->sin6_family = AF_INET6;
  return true;
}

}  // namespace

std::vector<sockaddr_storage> ResolveAll(const std::string& host, int family) {
  std::vector<sockaddr_storage> out;
  // c_str() would end at an embedded NUL and a different, shorter name would be resolved.
  if (host.empty() || host.find('\0') != std::string::npos) return out;
  sockaddr_storage one;
  if (Literal(host, family, one)) {
    out.push_back(one);
    return out;
  }
  // A seam's answer is final, even an empty one: the system is not asked. Texts that are not
  // literals of the family are dropped.
  if (auto seam = SeamResolve(host, family)) {
    for (const std::string& text : *seam) {
      if (Literal(text, family, one)) out.push_back(one);
    }
    return out;
  }
  addrinfo hints{};
  hints.ai_family = family;
  // With one socket type given, getaddrinfo lists an address once instead of once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* p = list; p != nullptr; p = p->ai_next) {
    if (p->ai_family != family || p->ai_addrlen > sizeof(sockaddr_storage)) continue;
    sockaddr_storage s{};
    std::memcpy(&s, p->ai_addr, p->ai_addrlen);
    out.push_back(s);
  }
  ::freeaddrinfo(list);
  return out;
}

std::string AddressText(const sockaddr_storage& a) {
  char buf[INET6_ADDRSTRLEN] = {};
  const void* raw = a.ss_family == AF_INET6
                        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr)
                        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&a)->sin_addr);
  if (inet_ntop(a.ss_family, raw, buf, sizeof buf) == nullptr) return {};
  return buf;
}

}  // namespace net
}  // namespace qv::platform
