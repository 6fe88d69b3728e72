// The printer-data value "SNMPSetting": the SNMP access settings as one UTF-16 text of nine
// "<tag>content</tag>" elements. The SNMP v3 password element holds the password in
// PasswordCipher's protected form, 32 bytes as 64 hexadecimal digits; a shorter content is read
// as a plain password (values written before passwords were protected).
#pragma once

#include <string>

#include "CDriverControl.h"

namespace qv::settings {

// The text for a settings record; false when the record fails the checks (communities of
// version 1, user name, password of at least 8 characters and methods of version 2, every text
// at most 31 characters).
bool BuildSnmpSetting(const JWPD_SNMP_SETTINGS& settings, std::u16string& text);

// The record from a stored text; null text: version 1 with both communities "public".
void ParseSnmpSetting(const std::u16string* text, JWPD_SNMP_SETTINGS& settings);

// The SNMP v3 password of a "Pass" element's content.
std::u16string SnmpPasswordFromElement(std::u16string_view content);

}  // namespace qv::settings
