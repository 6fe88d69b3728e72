// A small SNMPv1/v2c agent for tests: answers GET and GETNEXT from an OID table for one read
// community, on a loopback address and an ephemeral UDP port (or a port given, so that several
// agents on 127.0.0.x share one). Requests with another community are dropped, as agents do.
// The destructor stops the serving thread and joins it.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "snmp_message.h"

namespace qv::testing {

class SnmpAgent {
 public:
  // address: a 127.0.0.0/8 or ::1 literal. Throws when the socket cannot be bound.
  explicit SnmpAgent(std::string address = "127.0.0.1", int port = 0, std::string community = "public");
  ~SnmpAgent();
  SnmpAgent(const SnmpAgent&) = delete;
  SnmpAgent& operator=(const SnmpAgent&) = delete;

  void Set(const std::string& oid, qwdiscover::Value value);
  // Called on the agent's thread for every datagram that decodes, before it is answered or dropped.
  void OnRequest(std::function<void()> callback);
  int port() const { return port_; }
  const std::string& address() const { return address_; }
  // Requests answered and requests dropped (bad community or undecodable).
  int answered() const { return answered_.load(); }
  int dropped() const { return dropped_.load(); }
  // Communities seen in requests, in order (to check what a client sends).
  std::vector<std::string> communities() const;

 private:
  void Serve();
  std::vector<std::uint8_t> Respond(const qwdiscover::Message& request);

  std::string address_;
  std::string community_;
  int port_ = 0;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  mutable std::mutex lock_;
  std::map<qwdiscover::Oid, qwdiscover::Value> table_;
  std::vector<std::string> communities_;
  std::function<void()> onRequest_;
  std::atomic<int> answered_{0};
  std::atomic<int> dropped_{0};
  std::thread thread_;
};

}  // namespace qv::testing
