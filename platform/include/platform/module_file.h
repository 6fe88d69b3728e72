// A module file that someone else chose (a plug-in to be added), checked before anything of it
// runs and copied into place. Both read the file itself, never load it, and never follow a
// link: the chosen name must be the file.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qv::platform {

enum class ModuleFileCheck {
  kModule,           // a regular file, an ELF shared object of this machine with a version record
  kMissing,          // no such file, or a path that does not map
  kNotRegularFile,   // a link, a folder, a device or a pipe
  kNotSharedObject,  // not ELF, not a shared object, or built for another machine
  kNoVersionRecord,  // a shared object without the project's version record
};

ModuleFileCheck CheckModuleFile(std::u16string_view windowsPath);

// Copies the checked module file source over target: the bytes go to a temporary file beside
// target that is renamed over it, so target is either what it was or the whole copy, and a link
// at target is replaced, not written through. The source is opened without following a link and
// must still be a module file. A target named "X.DLL" is written as "X.so", the name the loader
// finds it by. 0, or the Windows error (ERROR_FILE_NOT_FOUND, ERROR_BAD_EXE_FORMAT,
// ERROR_ACCESS_DENIED, ERROR_WRITE_FAULT ...).
DWORD CopyModuleFile(std::u16string_view source, std::u16string_view target);

}  // namespace qv::platform
