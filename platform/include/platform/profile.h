// Initialisation files (".ini") read as GetPrivateProfileInt reads them. The file is outside
// input: it is read at most kMaxProfileBytes, and a line or value the reader cannot take gives
// the default, never a failure.
//
//   [Section]        sections and keys are found ignoring ASCII case; blanks around names
//   Key = value      and values are dropped; ';' starts a comment line
//
// A file name without a folder is looked for in the Windows directory, as on Windows.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

inline constexpr std::size_t kMaxProfileBytes = 1u << 20;

// The value's leading decimal number (a '-' in front counts), default when the file, the
// section or the key is missing or the value starts with no digit. Larger numbers wrap as
// the unsigned result does on Windows.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);

namespace qv::platform {
// The same rule over a file's text (exposed for the fuzz target and the tests).
UINT ProfileIntFromText(std::string_view text, std::string_view section, std::string_view key, INT defaultValue);
}  // namespace qv::platform
