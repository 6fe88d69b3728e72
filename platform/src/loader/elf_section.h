// Sections of an ELF file read from the file itself, without loading it: the version record and
// the resource section come from here. The file is outside input; every offset and size in
// its headers is checked against the file before it is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qv::platform::detail {

// Reads n bytes at offset of the file being inspected; false when they are not all there.
using ElfReader = std::function<bool(std::uint64_t offset, void* out, std::size_t n)>;

enum class ElfLookup { kFound, kNotElf, kNoSection };

struct ElfRange {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Finds the section called name (32- or 64-bit, little-endian files). kFound only when the
// section's bytes lie inside the file; sections without file contents (SHT_NOBITS) are skipped.
ElfLookup FindElfSection(const ElfReader& read, std::uint64_t fileSize, std::string_view name, ElfRange& out);

// A regular file opened for inspection (read-only, never executed).
class InspectedFile {
 public:
  InspectedFile() = default;
  ~InspectedFile();
  InspectedFile(const InspectedFile&) = delete;
  InspectedFile& operator=(const InspectedFile&) = delete;

  // 0, or ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED or ERROR_BAD_FORMAT (not a regular file).
  DWORD Open(const std::string& path);
  std::uint64_t Size() const { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t n) const;
  // False once the file is no longer as it was opened (written to, grown or cut since).
  bool Unchanged() const;
  ElfReader Reader() const {
    return [this](std::uint64_t offset, void* out, std::size_t n) { return Read(offset, out, n); };
  }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::int64_t mtimeSec_ = 0;
  std::int64_t mtimeNsec_ = 0;
  std::int64_t ctimeSec_ = 0;
  std::int64_t ctimeNsec_ = 0;
};

// The bytes of a named section of a file: 0, the errors of InspectedFile::Open, ERROR_BAD_FORMAT
// for a file that is not ELF or a section larger than maxSize, ERROR_NOT_FOUND without the section.
DWORD ReadElfSection(const std::string& path, std::string_view name, std::uint64_t maxSize, std::vector<BYTE>& out);

}  // namespace qv::platform::detail
