// The profile file (.qvp) as a reader sees it: a file header, then each profile's header and its
// four sections. A file is outside input: it is checked whole before anything is taken from
// it, and a file that does not add up is refused as a whole.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "profile/profile_records.h"

namespace qv::profile {

// The list files' reading limit: far above what 26 profiles with their values take.
inline constexpr size_t kMaxQvpFileSize = 4u << 20;

struct QvpProfile {
  QVP_PROFILE_HEADER header;      // name, description and model terminated within their fields
  size_t headerOffset = 0;        // of the profile header in the file
  size_t sectionOffset[4] = {};   // of each section in the file
};

struct QvpFile {
  QVP_FILE_HEADER header{};
  std::vector<QvpProfile> profiles;
};

// One data item of section 2.
struct QvpItem {
  DWORD tag;
  std::span<const BYTE> data;
};

// One saved value of sections 3 and 4.
struct QvpValue {
  std::string name;
  DWORD type;
  std::span<const BYTE> data;
};

// Checks the file's layout: magic, the profile count against the bytes, every section size,
// the items of section 2, the value records of sections 3 and 4, and no bytes after the last
// profile. False with the reason in *error.
bool ParseQvpFile(std::span<const BYTE> bytes, QvpFile& out, std::string* error);

// Walkers over sections a ParseQvpFile accepted; false at an item that does not fit.
bool ReadDataItems(std::span<const BYTE> section, std::vector<QvpItem>& out);
bool ReadValueRecords(std::span<const BYTE> section, std::vector<QvpValue>& out);

// The text of a fixed field, up to its terminator or its end.
std::string FieldText(const char* field, size_t room);
// Copies a text into a fixed field, cut to room - 1 and zero-filled.
void SetFieldText(char* field, size_t room, std::string_view text);

// A readable description of the file, one line a field (the dump of qvprofile).
std::string DescribeQvpFile(std::span<const BYTE> bytes, const QvpFile& file);

}  // namespace qv::profile
