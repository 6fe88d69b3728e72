// The transport of the discovery stand-in: SNMP GETs over UDP to one host, and one GET to a
// list of targets with every answer collected until a deadline or a stop.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "snmp_message.h"

namespace qwdiscover {

// The UDP port agents listen on: QV_SNMP_PORT, default 161.
int SnmpPort();
// The hosts a search asks: QV_DISCOVERY_TARGETS (blank- or comma-separated), default
// "127.0.0.1 ::1"; only those of the family asked for are used.
std::vector<std::string> DiscoveryTargets(bool ipv6);

struct GetResult {
  bool answered = false;
  Value value;
};

// One GET of the OID with the community; each try waits timeoutMs, then one retry.
GetResult SnmpGet(const std::string& host, int port, const Oid& oid, const std::string& community, int timeoutMs,
                  int retries);

// One GET to each target of the family; onAnswer(address text, value) once per answering
// target, on the calling thread. Returns at the deadline or soon after RequestStop.
void SnmpSearch(const std::vector<std::string>& targets, int port, bool ipv6, const Oid& oid,
                const std::string& community, int timeoutMs,
                const std::function<void(const std::string&, const Value&)>& onAnswer);
void RequestStop();

}  // namespace qwdiscover
