// Data protection: the stand-in for CryptProtectData/CryptUnprotectData.
// A blob is sealed with AES-256-GCM under a random key of the current user (Config().userName,
// else the Linux login), kept in <root>/users/<user>/protect.key with mode 0600 and never
// written anywhere else; only the same user under the same root opens it again. With
// CRYPTPROTECT_LOCAL_MACHINE the key is the machine's, <root>/machine/protect.key, and every
// user of that root opens the blob (for what all users of a printer must read back), while a
// copy of the store taken elsewhere without the key opens for no one. Optional entropy must
// match too. Output buffers are LocalAlloc'ed: free them with LocalFree.
#pragma once

#include "platform/types.h"

struct DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};
using PDATA_BLOB = DATA_BLOB*;
using CRYPT_INTEGER_BLOB = DATA_BLOB;

struct CRYPTPROTECT_PROMPTSTRUCT {
  DWORD cbSize;
  DWORD dwPromptFlags;
  HANDLE hwndApp;
  LPCWSTR szPrompt;
};
using PCRYPTPROTECT_PROMPTSTRUCT = CRYPTPROTECT_PROMPTSTRUCT*;

inline constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;
inline constexpr DWORD CRYPTPROTECT_LOCAL_MACHINE = 0x4;
inline constexpr DWORD CRYPTPROTECT_AUDIT = 0x10;

// FALSE with ERROR_INVALID_PARAMETER for missing arguments, ERROR_ACCESS_DENIED when the key
// cannot be made or read safely.
BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR szDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                      CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);

// Opens a blob of either scope (the blob says which). FALSE with ERROR_INVALID_DATA for a blob
// that is damaged, another user's, or sealed with other entropy. ppszDataDescr, when given,
// receives the description (LocalAlloc'ed).
BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy, PVOID pvReserved,
                        CRYPTPROTECT_PROMPTSTRUCT* pPromptStruct, DWORD dwFlags, DATA_BLOB* pDataOut);
