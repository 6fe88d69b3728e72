/*
 * Turns command-line words into the bytes of a settings block. A caller starts with a sized block
 * and an offset, and each AppendSettingValue call picks the type by prefix, writes the bytes at
 * the offset and moves it on. No padding is added, so b:1 followed by 5 puts the 32-bit value at
 * offset 1.
 */
#include "SettingValues.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/text.h"

namespace qv::cli {

bool ParseSettingId(const std::string& text, DWORD& id) {
  // strtoull itself would skip spaces and accept a sign, so the first character must be a digit.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (*end != '\0' || errno != 0 || v > 0xFFFFFFFFull) return false;
  id = static_cast<DWORD>(v);
  return true;
}

bool AppendSettingValue(const std::string& v, std::vector<BYTE>& block, std::size_t& at, std::string& error) {
  // Checks the room before copying: the block never grows, and a value that does not fit leaves
  // both block and offset unchanged.
  auto put = [&](const void* p, std::size_t n) {
    if (at + n > block.size()) {
      error = "the values do not fit in the block";
      return false;
    }
    std::memcpy(block.data() + at, p, n);
    at += n;
    return true;
  };
  if (v.rfind("s:", 0) == 0) {
    const std::string_view utf8(v.c_str() + 2, v.size() - 2);
    if (!qv::IsValidUtf8(utf8)) {
      error = "not UTF-8: " + v;
      return false;
    }
    bool lost = false;
    const std::string ansi = qv::CodePageFromU16(CP_ACP, qv::U16FromUtf8(utf8), &lost);
    if (lost) {
      error = "not in the ANSI code page: " + v;
      return false;
    }
    return put(ansi.c_str(), ansi.size() + 1);
  }
  char* end = nullptr;
  // The strto functions set errno on a range error but never clear it, so an old value would look
  // like a failure.
  errno = 0;
  if (v.rfind("f:", 0) == 0) {
    const float f = std::strtof(v.c_str() + 2, &end);
    if (end == v.c_str() + 2 || *end != '\0' || errno != 0) {
      error = "not a number: " + v;
      return false;
    }
    return put(&f, 4);
  }
  if (v.rfind("b:", 0) == 0) {
    const long b = std::strtol(v.c_str() + 2, &end, 0);
    if (end == v.c_str() + 2 || *end != '\0' || b < 0 || b > 255) {
      error = "not a byte: " + v;
      return false;
    }
    const BYTE byte = static_cast<BYTE>(b);
    return put(&byte, 1);
  }
  const long long n = std::strtoll(v.c_str(), &end, 0);
  // The range joins signed and unsigned 32-bit values: -4 is stored as 0xFFFFFFFC, and 4294967295
  // as 0xFFFFFFFF.
  if (end == v.c_str() || *end != '\0' || errno != 0 || n < -2147483648LL || n > 4294967295LL) {
    error = "not a 32-bit value: " + v;
    return false;
  }
  const DWORD w = static_cast<DWORD>(n);
  return put(&w, 4);
}

}  // namespace qv::cli
