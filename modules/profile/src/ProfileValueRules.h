// Which printer values travel with a profile, and what of them may leave the printer in a file.
#pragma once

#include <span>
#include <string_view>

#include "platform/types.h"

namespace qv::profile {

inline constexpr char kDevModeValue[] = "Default DevMode";
inline constexpr char kSetupValue[] = "_Setup";

// A profile keeps the printer's "Jw" values, its DEVMODE and its setup copy; nothing else is
// saved, imported or restored (module records, the setup block itself, passwords).
bool IsProfileValueName(std::string_view name);

// Values that carry passwords (the user-ID and user-box lists and their sealed secrets) stay
// with the printer: they never go into a profile file.
bool HoldsPasswords(std::string_view name);

// Clears the password fields of a setup copy that goes into a file.
void ClearSetupPasswords(std::span<BYTE> setup);

}  // namespace qv::profile
