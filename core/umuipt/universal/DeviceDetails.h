// DeviceDetails: what the printer selection knows about one physical printer, eight texts of at
// most 259 characters each. The status exists only in memory; the other seven are stored in
// the recent list and in printer record texts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/types.h"

inline constexpr size_t kDeviceFieldChars = 259;

struct DeviceDetails {
  std::u16string ipAddress;  // IPv4 or IPv6 text, or a host name: the port is made from it
  std::u16string hostName;
  std::u16string model;
  std::u16string contact;
  std::u16string location;
  std::u16string serial;
  std::u16string type;  // duplex text " / " colour text
  std::u16string status;

  // The seven stored fields in slot order (status left out).
  std::array<std::u16string*, 7> Stored() { return {&ipAddress, &hostName, &model, &contact, &location, &serial, &type}; }
  std::array<const std::u16string*, 7> Stored() const {
    return {&ipAddress, &hostName, &model, &contact, &location, &serial, &type};
  }
  bool operator==(const DeviceDetails&) const = default;
};

// The text cut to a field's 259 characters, and cut before a terminator inside it.
std::u16string FieldText(std::u16string_view text);
