// Icons: the HICON objects and their loading from icon groups.
#pragma once

#include <vector>

#include "platform/resources.h"

namespace qv::platform::detail {

// LoadImageW's IMAGE_ICON.
HICON LoadIconResource(HMODULE module, LPCWSTR name, int cx, int cy, UINT flags);

// The entry of a group directory nearest to cx by cy (closest size, then most colours).
std::size_t BestIconEntry(const std::vector<GRPICONDIRENTRY>& entries, int cx, int cy);

}  // namespace qv::platform::detail
