// The test seams of the network calls, shared by the files of this folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net.h"

namespace qv::platform::net {

// The seam's answer for a name, or no value when the system resolves it.
std::optional<std::vector<std::string>> SeamResolve(const std::string& name, int family);
// The seam's answer for an echo, or no value when a real echo goes out.
std::optional<bool> SeamEcho(const std::string& address, bool ipv6);
std::optional<std::vector<NetInterface>> SeamInterfaces();
std::optional<int> SeamConnect(const std::string& host, int port);

// Resolves a literal or a name to addresses of the family (AF_INET or AF_INET6), through the
// seam; an empty list when it has none.
std::vector<sockaddr_storage> ResolveAll(const std::string& host, int family);

std::string AddressText(const sockaddr_storage& a);

}  // namespace qv::platform::net
