// The XML classes' creation functions, for the platform's class table.
#pragma once

#include "platform/com.h"

namespace qv::platform::xml {

// A new object with one reference on riid in *ppv; E_NOINTERFACE (and NULL) when it has none.
HRESULT CreateDocument(REFIID riid, void** ppv);
HRESULT CreateNamespaceManager(REFIID riid, void** ppv);

}  // namespace qv::platform::xml
