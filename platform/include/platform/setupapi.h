// The Setup API's list of installation sources. No installation media are known here: the
// system list is empty, so callers fall back to their own folders.
#pragma once

#include "platform/types.h"

inline constexpr DWORD SRCLIST_TEMPORARY = 0x00000001;
inline constexpr DWORD SRCLIST_NOBROWSE = 0x00000002;
inline constexpr DWORD SRCLIST_SYSTEM = 0x00000010;
inline constexpr DWORD SRCLIST_USER = 0x00000020;
inline constexpr DWORD SRCLIST_SYSIFADMIN = 0x00000040;
inline constexpr DWORD SRCLIST_SUBDIRS = 0x00000100;
inline constexpr DWORD SRCLIST_APPEND = 0x00000200;
inline constexpr DWORD SRCLIST_NOSTRIPPLATFORM = 0x00000400;

// TRUE with *List an array of *Count paths (here always none, *List a valid empty list that
// SetupFreeSourceListW takes); FALSE with ERROR_INVALID_PARAMETER for a null pointer.
BOOL SetupQuerySourceListW(DWORD Flags, LPCWSTR** List, UINT* Count);
BOOL SetupFreeSourceListW(LPCWSTR** List, UINT Count);
