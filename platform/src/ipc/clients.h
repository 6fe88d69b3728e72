// The client opens behind OpenPipeClient.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qv::platform::ipc {

HANDLE OpenNamedPipeClient(std::u16string_view fullName, DWORD desiredAccess);
HANDLE OpenMailslotClient(std::u16string_view fullName, DWORD desiredAccess);

}  // namespace qv::platform::ipc
