#include <cstdio>

#include "platform/text.h"
#include "text/utf8.h"

namespace qv {

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    bool valid = false;
    i += platform::text::DecodeUtf8(p + i, text.size() - i, &c, &valid);
    if (!valid) return false;
  }
  return true;
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  auto hex = [&out](unsigned char b) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    out += buf;
  };
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    bool valid = false;
    const size_t n = platform::text::DecodeUtf8(p + i, text.size() - i, &c, &valid);
    if (!valid) {
      for (size_t k = 0; k < n; ++k) hex(p[i + k]);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
      // C0 and C1 controls: the C1 ones are control sequences to a terminal too (U+009B is CSI).
      if (c < 0x80) {
        hex(static_cast<unsigned char>(c));
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
        out += buf;
      }
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

}  // namespace qv
