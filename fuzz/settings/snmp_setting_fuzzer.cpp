// The stored "SNMPSetting" text is printer data any administrator tool may have written: the
// reader must take any UTF-16 text without reading past it or past the record's fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/SnmpSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, text.size() * 2);
  JWPD_SNMP_SETTINGS s;
  qv::settings::ParseSnmpSetting(&text, s);
  std::u16string again;
  qv::settings::BuildSnmpSetting(s, again);
  qv::settings::SnmpPasswordFromElement(text);
  return 0;
}
