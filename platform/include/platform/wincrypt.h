// The CryptoAPI calls the driver makes for AES and SHA-2 where Windows XP and Server 2003 offer
// no BCrypt, over libcrypto. One provider type: PROV_RSA_AES, without a key container (flags 0
// or CRYPT_VERIFYCONTEXT). Keys: AES-128, -192 or -256 imported as a plaintext key blob;
// modes CBC (the default, zero IV) and ECB; CryptEncrypt pads (PKCS #5) on the final block.
// Hashes: SHA-256, SHA-384, SHA-512. CryptGenRandom is declared in platform/random.h.
// Failures set the last error (GetLastError) to the NTE_ code or ERROR_ code named below.
#pragma once

#include "platform/random.h"
#include "platform/types.h"

using HCRYPTKEY = ULONG_PTR;
using HCRYPTHASH = ULONG_PTR;
using ALG_ID = UINT;

inline constexpr DWORD PROV_RSA_AES = 24;
inline constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000u;
inline constexpr DWORD CRYPT_EXPORTABLE = 0x00000001;

inline constexpr ALG_ID CALG_AES_128 = 0x660E;
inline constexpr ALG_ID CALG_AES_192 = 0x660F;
inline constexpr ALG_ID CALG_AES_256 = 0x6610;
inline constexpr ALG_ID CALG_SHA_256 = 0x800C;
inline constexpr ALG_ID CALG_SHA_384 = 0x800D;
inline constexpr ALG_ID CALG_SHA_512 = 0x800E;

inline constexpr BYTE PLAINTEXTKEYBLOB = 0x8;
inline constexpr BYTE CUR_BLOB_VERSION = 2;

inline constexpr DWORD KP_IV = 1;
inline constexpr DWORD KP_MODE = 4;
inline constexpr DWORD CRYPT_MODE_CBC = 1;
inline constexpr DWORD CRYPT_MODE_ECB = 2;

inline constexpr DWORD HP_HASHVAL = 0x0002;
inline constexpr DWORD HP_HASHSIZE = 0x0004;

inline constexpr DWORD NTE_BAD_HASH = 0x80090002u;
inline constexpr DWORD NTE_BAD_KEY = 0x80090003u;
inline constexpr DWORD NTE_BAD_LEN = 0x80090004u;
inline constexpr DWORD NTE_BAD_DATA = 0x80090005u;
inline constexpr DWORD NTE_BAD_ALGID = 0x80090008u;
inline constexpr DWORD NTE_BAD_FLAGS = 0x80090009u;
inline constexpr DWORD NTE_BAD_TYPE = 0x8009000Au;
inline constexpr DWORD NTE_BAD_KEYSET = 0x80090016u;
inline constexpr DWORD NTE_PROV_TYPE_NOT_DEF = 0x80090017u;

#pragma pack(push, 1)
struct BLOBHEADER {
  BYTE bType;
  BYTE bVersion;
  WORD reserved;
  ALG_ID aiKeyAlg;
};
#pragma pack(pop)
static_assert(sizeof(BLOBHEADER) == 8);

// pszContainer must be NULL and pszProvider NULL (the type's default provider).
BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR pszContainer, LPCSTR pszProvider,
                          DWORD dwProvType, DWORD dwFlags);
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);

// A plaintext key blob: BLOBHEADER {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, CALG_AES_*}, a DWORD
// key size that matches the algorithm, then the key bytes (NTE_BAD_TYPE, NTE_BAD_ALGID,
// NTE_BAD_LEN otherwise). The key material is wiped when the key is destroyed.
BOOL CryptImportKey(HCRYPTPROV hProv, const BYTE* pbData, DWORD dwDataLen, HCRYPTKEY hPubKey,
                    DWORD dwFlags, HCRYPTKEY* phKey);
// KP_MODE takes a DWORD mode, KP_IV 16 bytes.
BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const BYTE* pbData, DWORD dwFlags);
// Encrypts *pdwDataLen bytes in place. Non-final calls take whole blocks and chain; the final
// call pads and puts the chain back to the key's IV. pbData NULL, or dwBufLen too small
// (ERROR_MORE_DATA), puts the size needed into *pdwDataLen. hHash must be 0.
BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData,
                  DWORD* pdwDataLen, DWORD dwBufLen);
BOOL CryptDestroyKey(HCRYPTKEY hKey);

// hKey must be 0 (no keyed hashes).
BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                     HCRYPTHASH* phHash);
BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);
// HP_HASHVAL ends the hash (it takes no data afterwards) and may be read again; HP_HASHSIZE is
// a DWORD. pbData NULL or too small (ERROR_MORE_DATA) gives the size in *pdwDataLen.
BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen,
                       DWORD dwFlags);
BOOL CryptDestroyHash(HCRYPTHASH hHash);
