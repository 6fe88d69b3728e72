#pragma once
// A whole file's bytes in one read: tests read pages of hundreds of megabytes that the readers
// draw, and a character-by-character stream copy of those costs a minute in an unoptimised test.
#include <fstream>
#include <string>

namespace qv::testing {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return {};
  return bytes;
}

}  // namespace qv::testing
