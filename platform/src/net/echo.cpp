// ICMP echo over datagram sockets (the kernel keeps the identifier and checksum), or over raw
// sockets where datagram ones are refused and the process may open raw ones.
#include <arpa/inet.h>
#include <netinet/icmp6.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>
#include <memory>
#include <mutex>
#include <random>
#include <set>

#include "net/seams.h"
#include "platform/errors.h"

namespace {

using Clock = std::chrono::steady_clock;

// The object behind an ICMP handle: the handle value is this object's address, and the family
// fixed at creation decides which send function accepts it.
struct IcmpFile {
  bool ipv6;
};

std::mutex& HandleLock() {
  static std::mutex m;
  return m;
}
// Handles now open. A caller's value is compared with these pointers before it is dereferenced, so
// an unknown, null or closed handle is refused without being read.
std::set<IcmpFile*>& Handles() {
  static std::set<IcmpFile*> s;
  return s;
}

// Gives a copy of the family, or no value for an unknown handle. The lock is released on return,
// so a long echo neither blocks other handles nor touches the object after a concurrent close.
std::optional<bool> HandleFamily(HANDLE h) {
  std::lock_guard g(HandleLock());
  auto* f = static_cast<IcmpFile*>(h);
  if (Handles().count(f) == 0) return std::nullopt;
  return f->ipv6;
}

HANDLE NewHandle(bool ipv6) {
  auto f = std::make_unique<IcmpFile>(IcmpFile{ipv6});
  std::lock_guard g(HandleLock());
  // Ownership is given up after the insert has succeeded; if the insert throws, the unique_ptr
  // frees the object.
  Handles().insert(f.get());
  return f.release();
}

// Internet checksum: the one's complement of the sum of big-endian 16-bit words, with carries
// folded back in. Bytes FF FF 00 02 sum to 0x10001, fold to 0x0002 and give 0xFFFD. The checksum
// field must be zero while this runs.
std::uint16_t Checksum(const unsigned char* p, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < n; i += 2) sum += static_cast<std::uint32_t>(p[i] << 8 | p[i + 1]);
  if (n & 1) sum += static_cast<std::uint32_t>(p[n - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

struct Echoed {
  bool answered = false;
  std::vector<unsigned char> data;
  std::uint32_t roundTripMs = 0;
  std::uint8_t ttl = 0;
};

// One echo request and the wait for its reply, until the deadline.
Echoed SendAndWait(const sockaddr_storage& to, bool ipv6, const unsigned char* data, std::size_t size, int ttl,
                   DWORD timeoutMs) {
  Echoed out;
  const int family = ipv6 ? AF_INET6 : AF_INET;
  const int protocol = ipv6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
  bool raw = false;
  int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    fd = ::socket(family, SOCK_RAW | SOCK_CLOEXEC, protocol);
    raw = true;
  }
  if (fd < 0) return out;  // no rights for either: no answer
  if (ttl > 0) {
    if (ipv6) {
      ::setsockopt(fd, IPPROTO_IPV6, IPV6_UNICAST_HOPS, &ttl, sizeof ttl);
    } else {
      ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
    }
  }
  // Shared by the threads of the process, so parallel echoes carry different sequence numbers
  // although their identifier is the same. It starts at a random value and wraps from 65535 to 0.
  static std::atomic<std::uint16_t> sequence{static_cast<std::uint16_t>(std::random_device{}())};
  const std::uint16_t id = static_cast<std::uint16_t>(::getpid() ^ 0x5156);
  const std::uint16_t seq = sequence.fetch_add(1);
  // Eight header bytes, then the data. The vector starts zeroed, which leaves the code byte and
  // the checksum field at 0 as needed below.
  std::vector<unsigned char> packet(8 + size);
  packet[0] = ipv6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
  packet[4] = static_cast<unsigned char>(id >> 8);
  packet[5] = static_cast<unsigned char>(id);
  packet[6] = static_cast<unsigned char>(seq >> 8);
  packet[7] = static_cast<unsigned char>(seq);
  if (size) std::memcpy(packet.data() + 8, data, size);
  // The ICMPv6 checksum also covers a pseudo-header with the addresses, and the kernel fills it
  // in. For IPv4 it is computed here, last, once the other bytes are in place.
  if (!ipv6) {
    const std::uint16_t sum = Checksum(packet.data(), packet.size());
    packet[2] = static_cast<unsigned char>(sum >> 8);
    packet[3] = static_cast<unsigned char>(sum);
  }
  const socklen_t len = ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  const auto start = Clock::now();
  if (::sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), len) ==
      static_cast<ssize_t>(packet.size())) {
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    while (!out.answered) {
      // Recomputed on each pass, so packets that are not ours do not extend the wait: with a
      // timeout of 1000 ms, a stray one after 300 ms leaves 700.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      unsigned char reply[2048];
      const ssize_t n = ::recv(fd, reply, sizeof reply, 0);
      if (n <= 0) continue;
      std::size_t at = 0;
      std::uint8_t replyTtl = 0;
      if (raw && !ipv6) {
        // A raw IPv4 socket hands over the IP header too.
        const std::size_t header = static_cast<std::size_t>(reply[0] & 0x0F) * 4;
        // The low four bits of the first byte count 32-bit words: 0x45 gives a 20-byte header, so
        // at least 28 bytes must have come before the ICMP fields are read.
        if (static_cast<std::size_t>(n) < header + 8) continue;
        replyTtl = reply[8];
        at = header;
      }
      if (static_cast<std::size_t>(n) < at + 8) continue;
      const unsigned char* icmp = reply + at;
      // A raw socket also gets other ICMP traffic, on loopback even the request just sent, so
      // anything but an echo reply is passed over.
      if (icmp[0] != (ipv6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY)) continue;
      // Datagram sockets see only their own replies (the kernel sets the identifier).
      if (raw && (icmp[4] != packet[4] || icmp[5] != packet[5])) continue;
      if (icmp[6] != packet[6] || icmp[7] != packet[7]) continue;
      out.answered = true;
      out.data.assign(icmp + 8, static_cast<const unsigned char*>(reply) + n);
      // The TTL is read only from the header of a raw IPv4 reply; otherwise 64 is reported.
      out.ttl = replyTtl ? replyTtl : 64;
    }
  }
  out.roundTripMs = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  ::close(fd);
  return out;
}

// The seam's answer or a real echo.
Echoed Echo(const sockaddr_storage& to, bool ipv6, const unsigned char* data, std::size_t size, int ttl,
            DWORD timeoutMs) {
  // The seam decides by address text. A positive answer returns the request data as the echo, with
  // a round trip of 0 ms, and no socket is opened.
  if (auto seam = qv::platform::net::SeamEcho(qv::platform::net::AddressText(to), ipv6)) {
    Echoed e;
    e.answered = *seam;
    if (e.answered) e.data.assign(data, data + size);
    e.ttl = 64;
    return e;
  }
  return SendAndWait(to, ipv6, data, size, ttl, timeoutMs);
}

}  // namespace

HANDLE IcmpCreateFile() {
  try {
    return NewHandle(false);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

HANDLE Icmp6CreateFile() {
  try {
    return NewHandle(true);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
}

BOOL IcmpCloseHandle(HANDLE IcmpHandle) {
  std::lock_guard g(HandleLock());
  auto* f = static_cast<IcmpFile*>(IcmpHandle);
  // Removed from the set before deletion, under one lock: a second close of the same handle finds
  // nothing to erase and fails with ERROR_INVALID_HANDLE.
  if (Handles().erase(f) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete f;
  return TRUE;
}

DWORD IcmpSendEcho(HANDLE IcmpHandle, IPAddr DestinationAddress, LPVOID RequestData, WORD RequestSize,
                   PIP_OPTION_INFORMATION RequestOptions, LPVOID ReplyBuffer, DWORD ReplySize, DWORD Timeout) {
  try {
    const auto family = HandleFamily(IcmpHandle);
    if (!family || *family) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (ReplyBuffer == nullptr || (RequestSize > 0 && RequestData == nullptr)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (ReplySize < sizeof(ICMP_ECHO_REPLY) + RequestSize) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    sockaddr_storage to{};
    auto* in = reinterpret_cast<sockaddr_in*>(&to);
    in->sin_family = AF_INET;
    in->sin_addr.s_addr = DestinationAddress;
    const int ttl = RequestOptions != nullptr ? RequestOptions->Ttl : 0;
    const Echoed e = Echo(to, false, static_cast<const unsigned char*>(RequestData), RequestSize, ttl, Timeout);
    ICMP_ECHO_REPLY reply{};
    reply.Address = DestinationAddress;
    reply.RoundTripTime = e.roundTripMs;
    // An offset from the start of the reply buffer, not a pointer: the data is copied right behind
    // the structure.
    reply.Data = sizeof(ICMP_ECHO_REPLY);
    reply.Options.Ttl = e.ttl;
    if (!e.answered) {
      reply.Status = IP_REQ_TIMED_OUT;
      // The buffer is filled on a timeout too, so the caller finds the status there as well as in
      // the last error.
      std::memcpy(ReplyBuffer, &reply, sizeof reply);
      SetLastError(IP_REQ_TIMED_OUT);
      return 0;
    }
    reply.Status = IP_SUCCESS;
    // Limited to RequestSize, since the buffer was checked for that much; a longer reply is cut.
    const std::size_t echoed = std::min<std::size_t>(e.data.size(), RequestSize);
    reply.DataSize = static_cast<USHORT>(echoed);
    std::memcpy(ReplyBuffer, &reply, sizeof reply);
    if (echoed) std::memcpy(static_cast<BYTE*>(ReplyBuffer) + sizeof reply, e.data.data(), echoed);
    return 1;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

DWORD Icmp6SendEcho2(HANDLE IcmpHandle, HANDLE Event, PVOID ApcRoutine, PVOID /*ApcContext*/,
                     sockaddr_in6* /*SourceAddress*/, sockaddr_in6* DestinationAddress, LPVOID RequestData,
                     WORD RequestSize, PIP_OPTION_INFORMATION RequestOptions, LPVOID ReplyBuffer, DWORD ReplySize,
                     DWORD Timeout) {
  try {
    const auto family = HandleFamily(IcmpHandle);
    if (!family || !*family) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    // The call is synchronous: it returns once the reply or the timeout has come, so requests for
    // completion by event or APC are refused.
    if (Event != nullptr || ApcRoutine != nullptr) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return 0;
    }
    if (DestinationAddress == nullptr || DestinationAddress->sin6_family != AF_INET6 || ReplyBuffer == nullptr ||
        (RequestSize > 0 && RequestData == nullptr)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (ReplySize < sizeof(ICMPV6_ECHO_REPLY) + RequestSize) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    sockaddr_storage to{};
    // Copying the whole address keeps the scope id, which a link-local target needs to pick its
    // interface.
    std::memcpy(&to, DestinationAddress, sizeof *DestinationAddress);
    const int ttl = RequestOptions != nullptr ? RequestOptions->Ttl : 0;
    const Echoed e = Echo(to, true, static_cast<const unsigned char*>(RequestData), RequestSize, ttl, Timeout);
    ICMPV6_ECHO_REPLY reply{};
    reply.Address.sin6_port = DestinationAddress->sin6_port;
    reply.Address.sin6_flowinfo = DestinationAddress->sin6_flowinfo;
    std::memcpy(reply.Address.sin6_addr, &DestinationAddress->sin6_addr, 16);
    reply.Address.sin6_scope_id = DestinationAddress->sin6_scope_id;
    reply.RoundTripTime = e.roundTripMs;
    reply.Status = e.answered ? IP_SUCCESS : IP_REQ_TIMED_OUT;
    std::memcpy(ReplyBuffer, &reply, sizeof reply);
    if (!e.answered) {
      SetLastError(IP_REQ_TIMED_OUT);
      return 0;
    }
    const std::size_t echoed = std::min<std::size_t>(e.data.size(), RequestSize);
    if (echoed) std::memcpy(static_cast<BYTE*>(ReplyBuffer) + sizeof reply, e.data.data(), echoed);
    return 1;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

namespace qv::platform {

bool EchoHost(std::string_view host, bool ipv6, DWORD timeoutMs) {
  try {
    const auto found = net::ResolveAll(std::string(host), ipv6 ? AF_INET6 : AF_INET);
    if (found.empty()) return false;
    static const unsigned char kData[4] = {'D', 'a', 't', 'a'};
    // Just the first address found is tried, and a ttl of 0 leaves the system's default hop limit.
    return Echo(found.front(), ipv6, kData, sizeof kData, 0, timeoutMs).answered;
  } catch (...) {
    return false;
  }
}

}  // namespace qv::platform
