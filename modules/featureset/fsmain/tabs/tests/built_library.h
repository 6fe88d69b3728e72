// A library of the build's own driver directory (QV_BUILT_DRIVER_DIR), such as the resource
// library QWRC31RT, loaded while a test keeps its private driver directory.
#pragma once

#include <string>

#include "platform/config.h"
#include "platform/loader.h"

namespace tabstest {

inline HMODULE LoadBuiltLibrary(const char16_t* name, DWORD flags = 0) {
  const std::string ours = qv::platform::Config().driverDir;
  qv::platform::Config().driverDir = QV_BUILT_DRIVER_DIR;
  HMODULE module = LoadLibraryExW(name, nullptr, flags);
  qv::platform::Config().driverDir = ours;
  return module;
}

}  // namespace tabstest
