// Windows paths as the driver keeps them, mapped onto Linux folders.
//
//   X:\dir\file                     -> <Config().root>/x/dir/file
//   <kDriverDirectory>\file         -> <Config().driverDir>/file
//
// Separators may be '\' or '/'; "\\?\" prefixes are accepted; "." and ".." are resolved and
// ".." never climbs above the drive (as GetFullPathName does). Each component is looked up
// ignoring case (ASCII and Latin-1 letters): an existing entry keeps its on-disk spelling, a
// missing one is used as given. A last component "NAME.DLL" that does not exist maps to an
// existing "NAME.so", so the driver's module file names find the built libraries.
// Relative paths resolve against the process's current directory (SetCurrentDirectoryW).
// UNC and device paths (\\server\share, \\.\pipe\...) are not files here: MapPath rejects them.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace qv::platform {

// The driver directory as Windows would report it, with its trailing backslash.
inline constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\";
inline constexpr char16_t kWindowsDirectory[] = u"C:\\Windows";
inline constexpr char16_t kSystemDirectory[] = u"C:\\Windows\\System32";

// kDriverDirectory as a string (for callers that want a std::u16string).
std::u16string GetDriverDirectoryW();

// The Linux path for a Windows path; empty when the path is invalid (bad characters, empty,
// UNC or device form, too long).
std::string MapPath(std::u16string_view windowsPath);

// The Windows path for a Linux path inside the root's drives or the driver directory; empty
// for a path outside them.
std::u16string UnmapPath(const std::string& linuxPath);

// The absolute, normalised Windows form ("C:\dir\file") of a path; empty when invalid.
// A trailing separator of the input is kept.
std::u16string FullWindowsPath(std::u16string_view windowsPath);

}  // namespace qv::platform

// The spooler's answer for the environment's driver folder, as Windows gives it: the parent of
// kDriverDirectory ("...\W32X86", no trailing backslash); the driver's files live in its "3"
// version folder. Level must be 1; pName must be NULL or empty (local server).
// FALSE with ERROR_INSUFFICIENT_BUFFER (and *pcbNeeded in bytes) when cbBuf is too small.
BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                DWORD cbBuf, LPDWORD pcbNeeded);
