// Stored values as the dialogs' tests write and expect them: 16-bit little-endian numbers, and
// custom paper size records of 48 bytes.
#pragma once

#include <cstring>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "platform/types.h"

namespace devdlgtest {

inline std::vector<BYTE> Pairs(std::initializer_list<WORD> words) {
  std::vector<BYTE> out;
  for (WORD w : words) {
    out.push_back(static_cast<BYTE>(w & 0xFF));
    out.push_back(static_cast<BYTE>(w >> 8));
  }
  return out;
}

// Name, first and second dimension, unit (non-zero: tenths of a millimetre).
inline std::vector<BYTE> CustomSizes(std::initializer_list<std::tuple<const char*, LONG, LONG, DWORD>> rows) {
  std::vector<BYTE> out;
  for (const auto& [name, first, second, unit] : rows) {
    BYTE r[48] = {};
    std::strncpy(reinterpret_cast<char*>(r), name, 31);
    std::memcpy(r + 32, &first, 4);
    std::memcpy(r + 36, &second, 4);
    std::memcpy(r + 40, &unit, 4);
    out.insert(out.end(), r, r + 48);
  }
  return out;
}

}  // namespace devdlgtest
