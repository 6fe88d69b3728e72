// Where named objects meet across processes: <root>/run/, one entry per object name.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform::sync {

// <root>/run, created with mode 0700 on first use (the root too, if missing). Empty with the
// last error set when it cannot be made or is not a directory of this user.
std::string RunFolder();

// A fixed-length file name for an object name: prefix, 32 hex digits of the SHA-256 of the
// name's UTF-8 form, suffix. Any name, of any length or content, gives a safe single component.
std::string ObjectFileName(std::string_view prefix, std::u16string_view name, std::string_view suffix);

// Windows case-insensitive names (pipes, mailslots): folded before hashing.
std::u16string FoldName(std::u16string_view name);

}  // namespace qv::platform::sync
