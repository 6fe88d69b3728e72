// The file access of the model data: whole-file reads, last-write times and the replacing
// write (temporary file in the same folder, renamed into place after a complete, checked
// write). Paths are the driver's Windows paths; absolute host paths pass unchanged (tools).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::umcore {

std::string ModelHostPath(const char* path);
std::string ModelHostPath(const WCHAR* path);

// Reads the whole file, at most maxSize bytes; false (with the last error set) otherwise.
bool ReadModelFile(const std::string& hostPath, std::vector<BYTE>& data, size_t maxSize);
bool ModelFileTime(const std::string& hostPath, FILETIME& time);
bool ReplaceModelFile(const std::string& hostPath, std::span<const BYTE> data);

}  // namespace qv::umcore
