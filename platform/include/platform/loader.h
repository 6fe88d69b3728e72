// Loading the driver's libraries by Windows file name, over dlopen.
//
// "NAME.DLL" (any case, with or without a folder, or without extension) is the built library
// "NAME.so", found ignoring case in the mapped folder (see paths.h). A bare name is looked for
// in the driver directory, then in the folder of the module that calls LoadLibrary.
// Reference counts are those of Windows: each successful LoadLibrary needs one FreeLibrary.
// DllMain's process attach and detach are the library's own constructors and destructors
// (static objects, [[gnu::constructor]]); there is no per-thread notification.
//
// Some system libraries are built into the platform, never files: LoadLibrary and
// GetModuleHandle give their handle at once, GetProcAddress answers their exports by name
// (and the ordinals callers bind by), FreeLibrary keeps them. "comctl32.dll" is one; so are
// "WS2_32.dll", "ICMP.DLL", "IPHLPAPI.DLL" and "NtDll.Dll" (net.h).
#pragma once

#include <string>

#include "platform/types.h"

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

using FARPROC = void (*)();

// Export ordinals: ELF has none, so a library that Windows callers bind by ordinal exports a
// table under the name QV_EXPORT_ORDINALS_SYMBOL, ordinal to export name, ended by an entry
// whose name is null. GetProcAddress(module, MAKEINTRESOURCEA(n)) resolves n through it.
struct QV_EXPORT_ORDINAL {
  WORD ordinal;
  const char* name;
};
inline constexpr char QV_EXPORT_ORDINALS_SYMBOL[] = "QvExportOrdinals";

// ERROR_MOD_NOT_FOUND when no file matches, ERROR_BAD_EXE_FORMAT when dlopen refuses it.
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// The data-file flags map nothing and run nothing: the handle serves GetModuleFileNameW, the
// resource calls (resources.h) and FreeLibrary (GetProcAddress fails). DONT_RESOLVE_DLL_REFERENCES cannot keep dlopen
// from running constructors; it loads as LoadLibraryW does.
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// A name, or an ordinal (a value below 0x10000) looked up in the module's ordinal table;
// ERROR_PROC_NOT_FOUND without one. A stdcall-decorated name ("_Name@12") that the module does not
// export as it stands finds its plain export "Name" (our libraries have no decoration).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);
// NULL names the program itself. A loaded library is found by the same name rules.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// FROM_ADDRESS: the module containing the address lpModuleName points to (how a deliverable
// finds its own handle); without UNCHANGED_REFCOUNT the count is raised as on Windows.
BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
// The Windows path of the module, "...\NAME.dll" for a library "NAME.so"; NULL: the program.
// Truncates to nSize - 1 characters with ERROR_INSUFFICIENT_BUFFER, as Windows does.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

namespace qv::platform {
// The Linux file behind a module handle (resource readers use it); empty when unknown.
std::string ModuleLinuxPath(HMODULE module);
// The Windows path GetModuleFileName(NULL) answers from now on, for a host that plays another
// program (explorer.exe, an application) and for tests; empty gives back the real one.
void SetProgramPath(const std::u16string& windowsPath);
}  // namespace qv::platform
