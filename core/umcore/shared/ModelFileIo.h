// The file access of the model data: whole-file reads, last-write times and the replacing
// write (temporary file in the same folder, renamed into place after a complete, checked
// write). The driver gives Windows paths, which go through the platform's file API; an
// absolute host path (starting with '/', from tools and tests) is used as it stands.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::umcore {

struct ModelPath {
  std::u16string windows;  // set for Windows paths
  std::string host;        // set for absolute host paths
  std::string Display() const;
};

ModelPath ModelPathOf(const char* path);
ModelPath ModelPathOf(const WCHAR* path);

// Reads the whole file, at most maxSize bytes; false (with the last error set) otherwise.
bool ReadModelFile(const ModelPath& path, std::vector<BYTE>& data, size_t maxSize);
bool ModelFileTime(const ModelPath& path, FILETIME& time);
bool ReplaceModelFile(const ModelPath& path, std::span<const BYTE> data);

}  // namespace qv::umcore
