// Files named from outside (the images a description names, the tools' inputs): regular files
// only, so that a FIFO, a device or a folder named as one is refused at once instead of
// blocking the job, reading without end or failing on the first read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qv::host {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A file name of a description, relative to its folder unless absolute.
inline std::string ResolveFile(const std::string& dir, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : dir + "/" + name;
}

// Opens a regular file for reading. Null with a message for a missing file or one that is not
// a regular file; opening never waits for a writer.
FilePtr OpenRegularFile(const std::string& path, std::string& error);

// Reads a regular file of at most maxBytes whole; the error says which of these it is not.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace qv::host
