/*
 * Asks SNMP agents for one OID over UDP, blocking the calling thread until it is done. SnmpGet
 * asks a single host and repeats the request when no answer comes; SnmpSearch asks many hosts once
 * and hands over answers as they arrive. Both build their datagram with GetRequest and take a
 * reply only if Answer accepts it. RequestStop, meant for another thread, ends a running search
 * through a process-wide StopSignal; SnmpGet does not watch that signal.
 */
#include "snmp_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>

namespace qwdiscover {
namespace {

using Clock = std::chrono::steady_clock;

// The generator is shared by the process, hence the mutex. The mask clears the top bit, so an id
// is never negative.
std::int32_t NewRequestId() {
  static std::mutex m;
  static std::mt19937 gen{std::random_device{}()};
  std::lock_guard g(m);
  return static_cast<std::int32_t>(gen() & 0x7FFFFFFF);
}

bool Resolve(const std::string& host, int port, int family, sockaddr_storage& out, socklen_t& len) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (host.empty() || ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
    return false;
  }
  std::memcpy(&out, list->ai_addr, list->ai_addrlen);
  len = list->ai_addrlen;
  ::freeaddrinfo(list);
  return true;
}

// Leaves out port and IPv6 scope. SnmpSearch uses this text as its key for a host, so targets and
// senders must both pass through here to compare equal.
std::string AddressText(const sockaddr_storage& a) {
  char buf[INET6_ADDRSTRLEN] = {};
  const void* raw = a.ss_family == AF_INET6
                        ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr)
                        : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&a)->sin_addr);
  return inet_ntop(a.ss_family, raw, buf, sizeof buf) ? buf : "";
}

std::vector<std::uint8_t> GetRequest(const Oid& oid, const std::string& community, std::int32_t id) {
  Message m;
  m.community = community;
  m.pdu = kGetRequest;
  m.requestId = id;
  m.bindings.push_back({oid, Value::Empty()});
  return Encode(m);
}

// The value of a response that answers the request, or nothing.
std::optional<Value> Answer(const std::uint8_t* data, std::size_t n, std::int32_t id, const Oid& oid) {
  const auto m = Decode(data, n);
  // The id check drops a late reply to an earlier request, and the OID check a reply about some
  // other object.
  if (!m || m->pdu != kResponse || m->requestId != id || m->errorStatus != kNoError || m->bindings.size() != 1 ||
      m->bindings[0].oid != oid) {
    return std::nullopt;
  }
  return m->bindings[0].value;
}

// The stop signal: a counter readable through an eventfd, so a waiting search wakes at once.
struct StopSignal {
  // Guards the creation of fd only; reads and writes go on outside it, as the descriptor is never
  // replaced or closed once made.
  std::mutex lock;
  int fd = -1;
  int Fd() {
    std::lock_guard g(lock);
    if (fd < 0) fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
  }
  // The first read takes the whole count and resets it; the next fails because the eventfd is
  // non-blocking, which ends the loop.
  void Drain() {
    std::uint64_t v;
    const int f = Fd();
    if (f >= 0) while (::read(f, &v, sizeof v) == sizeof v) {}
  }
  void Raise() {
    const std::uint64_t one = 1;
    const int f = Fd();
    if (f >= 0) (void)!::write(f, &one, sizeof one);
  }
};
StopSignal& Stop() {
  static StopSignal s;
  return s;
}

}  // namespace

// The whole text must be a number from 1 to 65535: "1161" is used, while "1161x", "0" and "70000"
// fall back to 161.
int SnmpPort() {
  const char* text = std::getenv("QV_SNMP_PORT");
  if (text == nullptr || *text == 0) return 161;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return (*end == 0 && v > 0 && v <= 65535) ? static_cast<int>(v) : 161;
}

std::vector<std::string> DiscoveryTargets(bool ipv6) {
  const char* text = std::getenv("QV_DISCOVERY_TARGETS");
  const std::string list = (text != nullptr && *text != 0) ? text : "127.0.0.1 ::1";
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < list.size()) {
    const std::size_t end = std::min(list.find_first_of(" ,\t", i), list.size());
    if (end > i) {
      const std::string host = list.substr(i, end - i);
      unsigned char buf[16];
      const bool v6 = inet_pton(AF_INET6, host.c_str(), buf) == 1;
      const bool v4 = inet_pton(AF_INET, host.c_str(), buf) == 1;
      // Names go to the IPv4 search; literals to their own family.
      if (ipv6 ? v6 : !v6) {
        (void)v4;
        out.push_back(host);
      }
    }
    i = end + 1;
  }
  return out;
}

GetResult SnmpGet(const std::string& host, int port, const Oid& oid, const std::string& community, int timeoutMs,
                  int retries) {
  GetResult r;
  sockaddr_storage to{};
  socklen_t len = 0;
  unsigned char probe[16];
  // Anything but an IPv6 literal is resolved as IPv4, host names included.
  const int family = inet_pton(AF_INET6, host.c_str(), probe) == 1 ? AF_INET6 : AF_INET;
  if (!Resolve(host, port, family, to, len)) return r;
  const int fd = ::socket(to.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return r;
  // Connected: only the agent's own datagrams arrive.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), len) != 0) {
    ::close(fd);
    return r;
  }
  // With retries 1 there are up to two sends, each with a new id and its own full timeoutMs.
  for (int attempt = 0; attempt <= retries && !r.answered; ++attempt) {
    const std::int32_t id = NewRequestId();
    const auto request = GetRequest(oid, community, id);
    if (::send(fd, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) break;
    // Fixed once per attempt, so unrelated datagrams cannot prolong the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      std::uint8_t buf[65536];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) continue;  // a refusal (no agent) reads as an error: wait out the time
      if (auto v = Answer(buf, static_cast<std::size_t>(n), id, oid)) {
        r.answered = true;
        r.value = *v;
        break;
      }
    }
  }
  ::close(fd);
  return r;
}

void SnmpSearch(const std::vector<std::string>& targets, int port, bool ipv6, const Oid& oid,
                const std::string& community, int timeoutMs,
                const std::function<void(const std::string&, const Value&)>& onAnswer) {
  // Clears a stop left from earlier, which would end this search at once. A stop raised before
  // this point is therefore lost.
  Stop().Drain();
  const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // One id serves all targets, since replies are told apart by sender address.
  const std::int32_t id = NewRequestId();
  const auto request = GetRequest(oid, community, id);
  std::set<std::string> asked;
  for (const std::string& host : targets) {
    sockaddr_storage to{};
    socklen_t len = 0;
    if (!Resolve(host, port, ipv6 ? AF_INET6 : AF_INET, to, len)) continue;
    // Two names for the same address are asked once. The address counts as asked even if sending
    // fails, and the search then waits out its time.
    if (!asked.insert(AddressText(to)).second) continue;
    ::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&to), len);
  }
  std::set<std::string> answered;
  const int stopFd = Stop().Fd();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Ends early once every asked address has answered, and does not start when no target could be
  // resolved.
  while (answered.size() < asked.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (::poll(p, stopFd >= 0 ? 2 : 1, static_cast<int>(left)) <= 0) break;
    // Checked before the socket, so a stop wins over an answer already waiting. The signal is not
    // consumed here; the next Drain does that.
    if (stopFd >= 0 && (p[1].revents & POLLIN)) break;
    std::uint8_t buf[65536];
    sockaddr_storage from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n <= 0) continue;
    const std::string sender = AddressText(from);
    // Only the targets asked, each once.
    if (asked.count(sender) == 0 || answered.count(sender) != 0) continue;
    if (auto v = Answer(buf, static_cast<std::size_t>(n), id, oid)) {
      // Marked only after a valid answer, so a bad datagram from a target does not shut out its
      // later good one. The callback runs on this thread, and its time counts against the
      // deadline.
      answered.insert(sender);
      onAnswer(sender, *v);
    }
  }
  ::close(fd);
}

void RequestStop() { Stop().Raise(); }

}  // namespace qwdiscover
