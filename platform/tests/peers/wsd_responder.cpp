/*
 * Binds a UDP socket to a loopback address and answers Probe datagrams from a background thread.
 * The constructor binds, learns the port and makes a pipe before it starts the thread, so a
 * failure reaches the caller as an exception and Serve finds its descriptors ready. Serve waits on
 * the socket and the pipe together; the destructor writes to the pipe to end that loop. The probe
 * count is atomic because the test reads it while the thread runs, but the replacement reply has
 * no lock.
 */
#include "peers/wsd_responder.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::testing {
namespace {

// The text between <...MessageID> and </...MessageID>, whatever the prefix.
std::string MessageIdOf(const std::string& probe) {
  const auto tag = probe.find("MessageID>");
  if (tag == std::string::npos) return {};
  // Skips the 10 characters of "MessageID>". In "<a:MessageID>urn:x</a:MessageID>" the text then
  // runs to the next '<' and gives "urn:x".
  const auto start = tag + 10;
  const auto end = probe.find('<', start);
  return end == std::string::npos ? std::string() : probe.substr(start, end - start);
}

}  // namespace

WsdResponder::WsdResponder(std::string endpoint, std::vector<std::string> xaddrs, std::string address, int port)
    : endpoint_(std::move(endpoint)), xaddrs_(std::move(xaddrs)) {
  sockaddr_storage a{};
  socklen_t len = 0;
  auto* in = reinterpret_cast<sockaddr_in*>(&a);
  auto* in6 = reinterpret_cast<sockaddr_in6*>(&a);
  if (inet_pton(AF_INET, address.c_str(), &in->sin_addr) == 1 && (ntohl(in->sin_addr.s_addr) >> 24) == 127) {
    in->sin_family = AF_INET;
    in->sin_port = htons(static_cast<uint16_t>(port));
    len = sizeof(sockaddr_in);
  } else if (address == "::1") {
    in6->sin6_family = AF_INET6;
    in6->sin6_addr = in6addr_loopback;
    in6->sin6_port = htons(static_cast<uint16_t>(port));
    len = sizeof(sockaddr_in6);
  } else {
    throw std::invalid_argument("test responders bind to loopback literals only");
  }
  fd_ = ::socket(a.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // The pipe is made last, so when any step fails only the socket can be open. It is closed here
  // because the destructor does not run for an object whose constructor throws.
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::pipe(wake_) != 0) {
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("cannot bind the test responder to " + address);
  }
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
  // With port 0 the system picks a free port at bind, and only getsockname tells which.
  port_ = ntohs(a.ss_family == AF_INET6 ? in6->sin6_port : in->sin_port);
  thread_ = std::thread([this] { Serve(); });
}

WsdResponder::~WsdResponder() {
  const char stop = 1;
  (void)!::write(wake_[1], &stop, 1);
  // The thread must have ended before the descriptors are closed, or it could poll a number that
  // has meanwhile been given to another file.
  if (thread_.joinable()) thread_.join();
  ::close(fd_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void WsdResponder::Serve() {
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    // Looked at before the socket, so a waiting datagram does not delay the stop. The byte itself
    // is not read; its presence is enough.
    if (p[1].revents) return;
    char buf[65536];
    sockaddr_storage from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0) continue;
    const std::string probe(buf, static_cast<std::size_t>(n));
    // The '<' requires the action to end here, so a text ending in "discovery/ProbeMatches<" is
    // not taken for a Probe.
    if (probe.find("discovery/Probe<") == std::string::npos) continue;
    // Counted before the reply is sent, so whoever has received the answer also sees the new
    // count.
    ++probes_;
    std::string reply = raw_;
    if (reply.empty()) {
      std::string x;
      for (const auto& a : xaddrs_) x += (x.empty() ? "" : " ") + a;
      reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
              "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
              "xmlns:wsd=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\">"
              "<soap:Header><wsa:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</wsa:To>"
              "<wsa:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</wsa:Action>"
              "<wsa:MessageID>urn:uuid:00000000-0000-4000-8000-000000000001</wsa:MessageID>"
              "<wsa:RelatesTo>" + MessageIdOf(probe) + "</wsa:RelatesTo></soap:Header>"
              "<soap:Body><wsd:ProbeMatches><wsd:ProbeMatch>"
              "<wsa:EndpointReference><wsa:Address>" + endpoint_ + "</wsa:Address></wsa:EndpointReference>"
              "<wsd:Types>wsdp:Device</wsd:Types><wsd:XAddrs>" + x + "</wsd:XAddrs>"
              "<wsd:MetadataVersion>1</wsd:MetadataVersion></wsd:ProbeMatch></wsd:ProbeMatches></soap:Body>"
              "</soap:Envelope>";
    }
    ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
  }
}

}  // namespace qv::testing
