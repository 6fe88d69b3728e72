// A WS-Discovery responder for tests: answers every Probe that reaches it with one ProbeMatch
// for its endpoint and transport addresses. Bound to a 127.0.0.0/8 or ::1 literal on an
// ephemeral UDP port (or the port given, so that several share one); the destructor stops the
// serving thread and joins it.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace qv::testing {

class WsdResponder {
 public:
  WsdResponder(std::string endpoint, std::vector<std::string> xaddrs, std::string address = "127.0.0.1", int port = 0);
  ~WsdResponder();
  WsdResponder(const WsdResponder&) = delete;
  WsdResponder& operator=(const WsdResponder&) = delete;

  int port() const { return port_; }
  int probes() const { return probes_.load(); }
  // Instead of the ProbeMatches, answer with this text (a malformed or foreign reply); set it
  // before the first Probe arrives.
  void AnswerWith(std::string raw) { raw_ = std::move(raw); }

 private:
  void Serve();

  std::string endpoint_;
  std::vector<std::string> xaddrs_;
  std::string raw_;
  int port_ = 0;
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<int> probes_{0};
  std::thread thread_;
};

}  // namespace qv::testing
