// Helpers over the module registry records: value names, the file-name rule for names read
// from printer data, and the output-language list of the model's BASE_FEATURES record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "module_registry.h"
#include "platform/types.h"

namespace qv::modules {

// "FeatureSet3", "PDL1", ...
std::string ModuleValueName(const char* kind, DWORD index);

// A module file name taken from printer data is outside input: only a plain file name (no
// separator, no "..", no drive, no control character, NUL-terminated within its field) is
// accepted.
bool IsPlainModuleFileName(const char* name, std::size_t capacity = 32);

// directory (ending in '\' or not) + name; empty when the name is not a plain file name.
std::u16string ResolveModuleFile(const std::u16string& directory, const char* name);

// The output-language codes of a BASE_FEATURES record (count at 174, codes from 438);
// empty when the record is too short for its own count.
std::vector<WORD> PdlCodesOf(const BYTE* record, std::size_t size);

}  // namespace qv::modules
