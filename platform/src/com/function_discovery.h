#pragma once

#include "platform/com.h"

namespace qv::platform::com {
// The class factory of CLSID_FunctionDiscovery.
HRESULT CreateFunctionDiscovery(REFIID riid, void** ppv);
}  // namespace qv::platform::com
