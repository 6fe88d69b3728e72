// Resources of a module: dialog templates, text tables, pictures, icons and XML layouts,
// compiled by `rctool build` into the library's resource section (resource_formats.h).
//
// The calls read the module's file and never run its code, so they serve a handle from
// LoadLibrary and one from LoadLibraryEx with LOAD_LIBRARY_AS_DATAFILE alike; a NULL module is
// the program itself. The section is read on the first look-up and kept until the module is
// freed for the last time: pointers from LockResource stay valid until then, as on Windows.
// A module file is outside input. A section that is damaged anywhere (an entry, a name or a
// range outside it) fails every look-up with ERROR_RESOURCE_DATA_NOT_FOUND, as a module
// without one does.
//
// Types and names are numbers (MAKEINTRESOURCE) or texts compared without case; "#123" is the
// number 123.
#pragma once

#include "platform/gdi.h"
#include "platform/resource_formats.h"
#include "platform/types.h"

QV_DECLARE_HANDLE(HRSRC);
QV_DECLARE_HANDLE(HICON);
using HCURSOR = HICON;

inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(id)); }
inline LPSTR MAKEINTRESOURCEA(WORD id) { return reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(id)); }
inline LPWSTR MAKEINTRESOURCE(WORD id) { return MAKEINTRESOURCEW(id); }
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }

inline constexpr WORD kRtCursor = 1;
inline constexpr WORD kRtBitmap = 2;
inline constexpr WORD kRtIcon = 3;
inline constexpr WORD kRtMenu = 4;
inline constexpr WORD kRtDialog = 5;
inline constexpr WORD kRtString = 6;
inline constexpr WORD kRtRcData = 10;
inline constexpr WORD kRtGroupCursor = 12;
inline constexpr WORD kRtGroupIcon = 14;
inline constexpr WORD kRtVersion = 16;
inline constexpr WORD kRtManifest = 24;
inline const LPCWSTR RT_CURSOR = MAKEINTRESOURCEW(kRtCursor);
inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(kRtBitmap);
inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(kRtIcon);
inline const LPCWSTR RT_MENU = MAKEINTRESOURCEW(kRtMenu);
inline const LPCWSTR RT_DIALOG = MAKEINTRESOURCEW(kRtDialog);
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(kRtString);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(kRtRcData);
inline const LPCWSTR RT_GROUP_CURSOR = MAKEINTRESOURCEW(kRtGroupCursor);
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(kRtGroupIcon);
inline const LPCWSTR RT_VERSION = MAKEINTRESOURCEW(kRtVersion);
inline const LPCWSTR RT_MANIFEST = MAKEINTRESOURCEW(kRtManifest);

// Looks a resource up in the user interface language (Config().userDefaultUILanguage): the
// language itself, then another of its primary language, then a neutral one, then 1033, then
// the first the module holds. ERROR_RESOURCE_DATA_NOT_FOUND without a (sound) resource
// section, ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND otherwise.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
// Narrow names in the ANSI code page.
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// As FindResourceW in the given language; 0 (neutral) stands for the user interface language.
HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
// The resource's bytes: LockResource gives their address, valid while the module is loaded.
// NULL with ERROR_INVALID_HANDLE for an HRSRC that is not one of this module's.
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources are freed with their module: FALSE, as Windows answers.
BOOL FreeResource(HGLOBAL hResData);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;

inline constexpr UINT LR_DEFAULTCOLOR = 0x00000000;
inline constexpr UINT LR_MONOCHROME = 0x00000001;
inline constexpr UINT LR_LOADFROMFILE = 0x00000010;
inline constexpr UINT LR_LOADTRANSPARENT = 0x00000020;
inline constexpr UINT LR_DEFAULTSIZE = 0x00000040;
inline constexpr UINT LR_VGACOLOR = 0x00000080;
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x00001000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x00002000;
inline constexpr UINT LR_SHARED = 0x00008000;

// The size of icons that LoadIconW and LR_DEFAULTSIZE give (SM_CXICON, SM_CYICON).
inline constexpr int kDefaultIconSize = 32;

// An RT_BITMAP resource as a device-dependent bitmap of the screen's format.
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
// IMAGE_BITMAP: with LR_CREATEDIBSECTION a DIB section in the resource's own format, else a
// device-dependent bitmap; cx and cy other than 0 stretch it. IMAGE_ICON: the group's image
// nearest to cx by cy, at that size; for 0 the image nearest to 32, at its own size (at 32
// with LR_DEFAULTSIZE).
// LR_LOADFROMFILE and IMAGE_CURSOR are not supported (ERROR_NOT_SUPPORTED); other flags change
// nothing. With LR_SHARED an icon is loaded once per module, name and size and DestroyIcon
// leaves it.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
// The 32-by-32 image of an icon group, shared (LoadImageW with LR_DEFAULTSIZE | LR_SHARED).
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);

// In memory only (holds handles).
struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};
using PICONINFO = ICONINFO*;

// An icon from an RT_ICON image (a packed DIB of twice the icon's height: colour rows, then the
// AND mask) at cxDesired by cyDesired (0: its own size). dwVer must be 0x00030000; fIcon FALSE
// (cursors) is not supported.
HICON CreateIconFromResourceEx(PBYTE presbits, DWORD dwResSize, BOOL fIcon, DWORD dwVer, int cxDesired,
                               int cyDesired, UINT Flags);
// The RT_ICON number in a group directory (RT_GROUP_ICON bytes) that best fits cx by cy (0:
// the default size) at the screen's depth; 0 for a malformed directory. The directory's size
// is not passed, as on Windows: the caller has checked it (CheckIconGroup).
int LookupIconIdFromDirectoryEx(PBYTE presbits, BOOL fIcon, int cxDesired, int cyDesired, UINT Flags);
// Copies of the icon's bitmaps (32-bit colour, 1-bit mask), which the caller deletes.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);
// FALSE with ERROR_INVALID_HANDLE for an unknown icon; a shared icon stays (TRUE).
BOOL DestroyIcon(HICON hIcon);
