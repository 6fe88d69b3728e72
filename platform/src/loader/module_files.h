// Module file names: "NAME.DLL" on the Windows side, "NAME.so" on disk.
#pragma once

#include <string>
#include <string_view>

namespace qv::platform::detail {

// The Linux file for a library name; searchDir is the caller module's folder for bare names
// (may be empty). Empty when no file matches.
std::string ResolveLibraryFile(std::u16string_view name, const std::string& callerDir);

// Folder of the module containing address (empty when unknown).
std::string FolderOfAddress(const void* address);

}  // namespace qv::platform::detail
