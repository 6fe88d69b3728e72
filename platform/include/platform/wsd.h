// WS-Discovery (the 2005/04 draft that Web Services for Devices printers speak): the Probe the
// platform sends, unicast over UDP, and the reader of the ProbeMatches that come back. Replies
// are outside input: at most kMaxReply bytes, read through the platform's XML parser (no DTD,
// no entities), and taken only when they answer our Probe.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qv::platform::wsd {

inline constexpr std::size_t kMaxReply = 65507;  // one UDP datagram
inline constexpr char kNsSoap[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr char kNsAddressing[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
inline constexpr char kNsDiscovery[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
inline constexpr char kProbeAction[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
inline constexpr char kProbeMatchesAction[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches";

struct ProbeMatch {
  std::string endpoint;            // the EndpointReference's Address, e.g. "urn:uuid:..."
  std::vector<std::string> xaddrs;  // transport addresses, e.g. "http://192.0.2.5:5357/..."
  std::string types;
};

// The Probe with this message id ("urn:uuid:..."), UTF-8.
std::string ProbeMessage(std::string_view messageId);

// The matches of a ProbeMatches reply that relates to messageId; no value (and the reason in
// *error) for anything else: not XML, too long, another action, another probe's answer.
std::optional<std::vector<ProbeMatch>> ReadProbeMatches(std::string_view reply, std::string_view messageId,
                                                       std::string* error = nullptr);

// The host of a transport address when it is a literal IPv4 or IPv6 address ("http://[::1]:80/"
// gives "::1"); empty for a name or anything else.
std::string LiteralHostOf(std::string_view xaddr);

struct Found {
  std::string sender;  // the address the reply came from
  ProbeMatch match;
};
// One Probe to each target on the port, the replies that answer it collected until the
// time-out; replies from a host that was not asked are dropped.
std::vector<Found> Probe(const std::vector<std::string>& targets, int port, DWORD timeoutMs);

// The targets of a discovery: QV_DISCOVERY_TARGETS (blank- or comma-separated), default
// "127.0.0.1 ::1"; with QV_WSD_MULTICAST=1 the WS-Discovery multicast groups join them.
std::vector<std::string> DiscoveryTargets();
// QV_WSD_PORT, default 3702.
int WsdPort();

}  // namespace qv::platform::wsd
