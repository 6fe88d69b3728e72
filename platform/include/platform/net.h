// Network probes the driver makes at document start: whether a text is a literal address, name
// resolution and one ICMP echo (IPv4 or IPv6). Echoes go over ICMP datagram sockets; without
// the rights or a network no answer comes. Tests answer for hosts through SetEchoResponder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::platform {

enum class AddressKind { None, IPv4, IPv6 };

// Strict literal forms (inet_pton): "10.0.0.1", "::1"; a name or a partial dotted form is None.
AddressKind ParseAddressLiteral(std::u16string_view text);

// One echo to the host (a literal, or a name resolved with getaddrinfo in the given family)
// answered within the time-out.
bool EchoHost(std::string_view host, bool ipv6, DWORD timeoutMs);

// Replaces the echo for tests: called with the resolved address text and the family; an empty
// function restores the real echo.
using EchoResponder = std::function<bool(const std::string& address, bool ipv6)>;
void SetEchoResponder(EchoResponder responder);

}  // namespace qv::platform
