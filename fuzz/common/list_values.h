// Printer-data values held in memory for the fuzz targets of the stored lists, filled from the
// input as records of "name\0", a 16-bit little-endian size and that many bytes (a short last
// record takes what is left).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lists/ListValues.h"

namespace qv::fuzz {

// The named values of the input, as the records above give them.
inline std::map<std::string, std::vector<BYTE>> ReadNamedValues(const uint8_t* data, size_t size) {
  std::map<std::string, std::vector<BYTE>> values;
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    if (end + 3 > size) break;
    const std::string name(reinterpret_cast<const char*>(data + at), end - at);
    const size_t n = data[end + 1] | (data[end + 2] << 8);
    const size_t start = end + 3;
    const size_t take = std::min(n, size - start);
    values[name].assign(data + start, data + start + take);
    at = start + take;
  }
  return values;
}

class MemoryListValues : public qv::lists::ListValueStore {
 public:
  MemoryListValues(const uint8_t* data, size_t size) : values(ReadNamedValues(data, size)) {}
  bool Get(const char* name, std::vector<BYTE>& data) override {
    const auto it = values.find(name);
    if (it == values.end()) return false;
    data = it->second;
    return true;
  }
  bool Set(const char* name, DWORD, const void* data, DWORD size) override {
    values[name].assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    return true;
  }
  bool Remove(const char* name) override {
    values.erase(name);
    return true;
  }
  std::map<std::string, std::vector<BYTE>> values;
};

}  // namespace qv::fuzz
