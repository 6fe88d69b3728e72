// Modules the platform answers itself ("comctl32.dll", ...): no file behind them, their
// exports are the platform's own functions.
#pragma once

#include <string_view>

#include "platform/loader.h"

namespace qv::platform::detail {

struct BuiltinExport {
  const char* name;
  FARPROC proc;
  WORD ordinal;  // 0: by name only
};

struct BuiltinModule {
  const char16_t* fileName;  // as GetModuleFileName shows it, in the system folder
  const BuiltinExport* exports;
  size_t count;
};

// The built-in module a library name (folder and extension optional, any case) names; NULL
// for the others.
const BuiltinModule* FindBuiltinModule(std::u16string_view name);
// The module behind a handle; NULL when the handle is not one of them.
const BuiltinModule* BuiltinOf(HMODULE handle);
HMODULE BuiltinHandle(const BuiltinModule& module);
FARPROC BuiltinExportOf(const BuiltinModule& module, const char* name, WORD ordinal);

}  // namespace qv::platform::detail
