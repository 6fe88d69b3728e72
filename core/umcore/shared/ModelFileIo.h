// The file access of the model data: whole-file reads, last-write times and the replacing
// write (the platform's staged file: put in place after a complete, checked write). The driver gives Windows paths, which go through the platform's file API; an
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
  // For messages: the path, and for a Windows path the host file it maps to.
  std::string Describe() const;
  bool Empty() const { return windows.empty() && host.empty(); }
};

ModelPath ModelPathOf(const char* path);
ModelPath ModelPathOf(const WCHAR* path);
// The model text beside a compiled model file: the name's last letter x or X made s or S;
// empty for a name that ends otherwise.
ModelPath ModelTextPathOf(const ModelPath& mdx);

// Reads the whole file, at most maxSize bytes; false (with the last error set) otherwise.
bool ReadModelFile(const ModelPath& path, std::vector<BYTE>& data, size_t maxSize);
bool ModelFileTime(const ModelPath& path, FILETIME& time);
// A host path that names a device or a pipe is written as it is; a folder or other special
// file is refused (ERROR_DIRECTORY for a folder). False with the last error set and, when
// `reason` is given, why in words: for a host path the system's own reason.
bool ReplaceModelFile(const ModelPath& path, std::span<const BYTE> data, std::string* reason = nullptr);
// Why a write failed, for a message: a last error of the platform's file calls in words.
std::string ModelWriteErrorText(DWORD error);

}  // namespace qv::umcore
