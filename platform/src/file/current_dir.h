// The process's current directory, a normalised Windows path ("C:\dir", "C:\" at a root).
#pragma once

#include <string>

namespace qv::platform::detail {

std::u16string CurrentDirectory();
void SetCurrentDirectoryPath(std::u16string path);

}  // namespace qv::platform::detail
