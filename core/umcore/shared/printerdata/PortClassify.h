// Port and address rules shared by the printer data and the device-option reader: whether a
// port is a local connection or a network port the configuration tool can reach, the address a
// port name stands for, and the communities of the stored SNMP settings. The decisions work on
// a port list handed in, so that they can be judged without a spooler.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::printerdata {

struct PortEntry {
  std::string name;
  std::string description;
};

// The ports of the local machine (or of a named server) with their descriptions, narrowed
// byte by byte; false when the list cannot be obtained.
bool ListPorts(const char* server, std::vector<PortEntry>& ports);

// A local connection: one of the fixed names (case-sensitive), or the first entry of that name
// with a description that decides (contains "USB" or equals "Local Port": local; contains
// "TCP/IP", "VPrint" or "Port Set Up": not local).
bool IsLocalPortName(const std::string& port, const std::vector<PortEntry>& ports);

// A port the configuration tool reaches: from Windows XP on a description with "TCP/IP" or
// "WSD"; before it one with "VPrint", "TCP/IP" or "Port Set Up".
bool IsNetworkPortName(const std::string& port, const std::vector<PortEntry>& ports, bool xpOrLater);

// The address a Standard TCP/IP port name stands for before Vista: the first token between the
// characters 'I', 'P' and '_'; the whole text when no token remains.
std::string PortAddressToken(const std::string& text);

// The text between <tag> and </tag>, at most limit characters; false when either tag is missing.
bool SettingElement(const std::u16string& text, const char16_t* tag, size_t limit, std::u16string& out);

// inet_addr's reading: neither INADDR_NONE nor 0.
bool IsUsableIPv4Text(const char* text);

}  // namespace qv::printerdata
