/*
 * Answers SNMP get and get-next requests over UDP on a loopback address, from a table of values
 * held in memory. The constructor binds the socket and starts a thread that runs Serve, which
 * decodes each datagram, checks it and sends back what Respond builds. Test code changes the table
 * and the callback from its own thread, so these and the list of seen communities are guarded by
 * lock_. The destructor wakes the thread through a pipe and joins it.
 */
#include "testing/snmp_agent.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace qv::testing {

// Throws invalid_argument for an address that is not loopback and runtime_error when the socket
// cannot be set up.
SnmpAgent::SnmpAgent(std::string address, int port, std::string community)
    : address_(std::move(address)), community_(std::move(community)) {
  sockaddr_storage a{};
  socklen_t len = 0;
  if (inet_pton(AF_INET, address_.c_str(), &reinterpret_cast<sockaddr_in*>(&a)->sin_addr) == 1) {
    auto* in = reinterpret_cast<sockaddr_in*>(&a);
    if ((ntohl(in->sin_addr.s_addr) >> 24) != 127) throw std::invalid_argument("test agents bind to 127.0.0.0/8");
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    len = sizeof(sockaddr_in);
  } else if (address_ == "::1") {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&a);
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_loopback;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    len = sizeof(sockaddr_in6);
  } else {
    throw std::invalid_argument("test agents bind to loopback literals only");
  }
  fd_ = ::socket(a.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::pipe(wake_) != 0) {
    // The destructor does not run for an object whose constructor throws, so the socket has to be
    // closed here.
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("cannot bind the test agent to " + address_);
  }
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  // Read back from the bound socket, because port 0 lets the system choose a free one.
  port_ = ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&a)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&a)->sin_port);
  // Started last: Serve uses the socket and the pipe from its first step.
  thread_ = std::thread([this] { Serve(); });
}

SnmpAgent::~SnmpAgent() {
  const char stop = 1;
  (void)!::write(wake_[1], &stop, 1);
  // The join must precede the closes, since Serve may still be polling or sending on these
  // descriptors.
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

// Adds the value or replaces the one stored under the same OID. A bad OID throws before the table
// is touched.
void SnmpAgent::Set(const std::string& oid, qwdiscover::Value value) {
  const auto parsed = qwdiscover::ParseOid(oid);
  if (!parsed) throw std::invalid_argument("bad OID " + oid);
  std::lock_guard g(lock_);
  table_[*parsed] = std::move(value);
}

void SnmpAgent::OnRequest(std::function<void()> callback) {
  std::lock_guard g(lock_);
  onRequest_ = std::move(callback);
}

// Returns a copy taken under the lock. It lists the community of each decoded request, including
// those that were refused.
std::vector<std::string> SnmpAgent::communities() const {
  std::lock_guard g(lock_);
  return communities_;
}

std::vector<std::uint8_t> SnmpAgent::Respond(const qwdiscover::Message& request) {
  qwdiscover::Message r;
  r.version = request.version;
  r.community = request.community;
  r.pdu = qwdiscover::kResponse;
  r.requestId = request.requestId;
  std::lock_guard g(lock_);
  int index = 0;
  for (const auto& b : request.bindings) {
    // Raised before the lookup because SNMP counts bindings from 1: if the second of three is
    // missing, errorIndex is 2.
    ++index;
    qwdiscover::VarBind out{b.oid, qwdiscover::Value::Empty(qwdiscover::Tag::NoSuchObject)};
    if (request.pdu == qwdiscover::kGetNextRequest) {
      // upper_bound gives the first entry after the asked OID, never the OID itself, so a client
      // can walk the table by asking with each name it receives.
      auto it = table_.upper_bound(b.oid);
      if (it != table_.end()) {
        out = {it->first, it->second};
      } else {
        out.value = qwdiscover::Value::Empty(qwdiscover::Tag::EndOfMibView);
      }
    } else if (auto it = table_.find(b.oid); it != table_.end()) {
      out.value = it->second;
    }
    // Version 1 has no exception values: a missing object is an error of the request.
    if (request.version == qwdiscover::kVersion1 && static_cast<std::uint8_t>(out.value.tag) >= 0x80) {
      r.errorStatus = qwdiscover::kNoSuchName;
      r.errorIndex = index;
      r.bindings = request.bindings;
      return qwdiscover::Encode(r);
    }
    r.bindings.push_back(std::move(out));
  }
  return qwdiscover::Encode(r);
}

void SnmpAgent::Serve() {
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    // Checked before the socket, so a stop request wins over datagrams still waiting.
    if (p[1].revents) return;
    std::uint8_t buf[65536];
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    // An empty datagram or a failed receive is passed over without counting as dropped.
    if (n <= 0) continue;
    const auto request = qwdiscover::Decode(buf, static_cast<std::size_t>(n));
    if (!request) {
      ++dropped_;
      continue;
    }
    std::function<void()> callback;
    {
      std::lock_guard g(lock_);
      communities_.push_back(request->community);
      callback = onRequest_;
    }
    // Called without the lock, so the callback may itself use Set. It runs before the checks and
    // before Respond: refused requests trigger it too, and values it sets already appear in this
    // reply.
    if (callback) callback();
    if (request->community != community_ ||
        (request->pdu != qwdiscover::kGetRequest && request->pdu != qwdiscover::kGetNextRequest)) {
      ++dropped_;
      continue;
    }
    const auto reply = Respond(*request);
    // Counted before it leaves: the asker may read the count as soon as the reply arrives.
    ++answered_;
    ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
  }
}

}  // namespace qv::testing
