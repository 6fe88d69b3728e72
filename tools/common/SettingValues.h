// A setting's data block as the command line gives it: values laid one after the other from the
// start of the block, as the settings API reads them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace qv::cli {

// The size of a settings block: room for the largest layout of the settings API.
inline constexpr std::size_t kSettingBlockSize = 8192;

// Appends one VALUE to the block at `at`: 123, -4 or 0x1F (32 bits), f:0.5 (a float), b:44 (a
// byte), s:TEXT (UTF-8, in the ANSI code page, with its NUL). False with a message when it does
// not parse or fit.
bool AppendSettingValue(const std::string& value, std::vector<BYTE>& block, std::size_t& at, std::string& error);

// A setting id: decimal or 0x hexadecimal digits, no sign, at most 32 bits.
bool ParseSettingId(const std::string& text, DWORD& id);

}  // namespace qv::cli
