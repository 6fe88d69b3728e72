// Version resources. Every deliverable carries one version record (QV_VERSION_RECORD) in its
// ELF section ".qv_version", made at build time from the project's single version number
// (platform/version/version_record.cpp, added by qv_embed_version). These calls read the file
// itself and never load or run it; the block they return holds no pointers, so it may be
// copied or moved (e.g. into global memory) before VerQueryValue.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BDu;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000u;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003Fu;
inline constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004u;
inline constexpr DWORD VFT_APP = 1;
inline constexpr DWORD VFT_DLL = 2;
inline constexpr DWORD VFT_DRV = 3;
inline constexpr DWORD VFT2_DRV_PRINTER = 1;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The record as stored in the section. Strings are NUL-terminated UTF-16 in fixed fields.
inline constexpr DWORD QV_VERSION_RECORD_MAGIC = 0x52565651u;  // "QVVR"
inline constexpr std::size_t QV_VERSION_STRING_CHARS = 96;
inline constexpr std::size_t QV_VERSION_STRING_COUNT = 10;
// Records written before SpecialBuild and Comments joined hold the first eight strings; they
// are still read, with those two empty.
inline constexpr std::size_t QV_VERSION_STRING_COUNT_V1 = 8;
struct QV_VERSION_RECORD {
  DWORD dwMagic;
  DWORD cbSize;
  VS_FIXEDFILEINFO fixed;
  WORD wLanguage;  // 0x0409
  WORD wCodePage;  // 0x04B0 (Unicode)
  // CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
  // OriginalFilename, ProductName, ProductVersion, SpecialBuild ("1" for the driver's own
  // files), Comments (the module's display name): the order of kVersionStringNames.
  WCHAR strings[QV_VERSION_STRING_COUNT][QV_VERSION_STRING_CHARS];
};
static_assert(sizeof(QV_VERSION_RECORD) == 64 + QV_VERSION_STRING_COUNT * QV_VERSION_STRING_CHARS * 2);
static_assert(offsetof(QV_VERSION_RECORD, fixed) == 8);
static_assert(offsetof(QV_VERSION_RECORD, strings) == 64);
inline constexpr std::size_t QV_VERSION_RECORD_V1_SIZE = 64 + QV_VERSION_STRING_COUNT_V1 * QV_VERSION_STRING_CHARS * 2;

inline constexpr const char16_t* kVersionStringNames[QV_VERSION_STRING_COUNT] = {
    u"CompanyName",      u"FileDescription", u"FileVersion", u"InternalName", u"LegalCopyright",
    u"OriginalFilename", u"ProductName",     u"ProductVersion", u"SpecialBuild", u"Comments"};

// Size of the block for GetFileVersionInfoW; 0 with ERROR_FILE_NOT_FOUND, ERROR_BAD_FORMAT
// (not a readable ELF file) or ERROR_RESOURCE_TYPE_NOT_FOUND (no version record).
// A name "X.DLL" that does not exist is looked up as "X.so", as the loader does.
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// Sub-blocks: "\" (VS_FIXEDFILEINFO), "\VarFileInfo\Translation" (language and code page
// words), "\StringFileInfo\040904b0\<name>" (names as kVersionStringNames, case-insensitive).
// *puLen is bytes for the first two and characters with the NUL for strings.
BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
// As VerQueryValueW with narrow strings in the block's ANSI copies.
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
