// Reading and writing whole list files. A list file is read into memory whole (up to a size
// no list can need) and parsed there; it is written to a temporary file beside the target,
// owner-only, and renamed over the target once complete, so that a failed export never leaves
// a half-written file and the passwords it carries are readable by its owner only.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::lists {

// Larger than any list file a store can write (1000 boxes as CSV with every field doubled).
inline constexpr size_t kMaxListFileSize = 4u << 20;

// False when the file cannot be opened or read, or is larger than kMaxListFileSize.
bool ReadListFile(const WCHAR* path, std::string* bytes);
// False (the target unchanged) when any step fails.
bool WriteListFile(const WCHAR* path, std::string_view bytes);

}  // namespace qv::lists
