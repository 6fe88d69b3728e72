// The BCrypt calls the driver makes for AES and SHA-2 (Windows Vista and later), over
// libcrypto. Algorithms: "AES" (128-, 192- and 256-bit keys; chaining "ChainingModeCBC", the
// default, or "ChainingModeECB"), "SHA256", "SHA384", "SHA512" and "RNG". Properties read:
// "ObjectLength", "BlockLength", "HashDigestLength", "ChainingMode"; set: "ChainingMode" on an
// AES provider (keys made afterwards take it) or on a key. Hash and key objects are kept by the
// platform: the caller's object buffer may be NULL and is never written. Keyed (HMAC) hashes,
// decryption and authenticated modes are not offered (STATUS_NOT_SUPPORTED).
#pragma once

#include "platform/random.h"
#include "platform/types.h"

using BCRYPT_KEY_HANDLE = void*;
using BCRYPT_HASH_HANDLE = void*;
using BCRYPT_HANDLE = void*;

inline constexpr NTSTATUS STATUS_NOT_FOUND = static_cast<NTSTATUS>(0xC0000225u);
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
inline constexpr NTSTATUS STATUS_INVALID_BUFFER_SIZE = static_cast<NTSTATUS>(0xC0000206u);
inline constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BBu);
inline constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017u);

inline constexpr ULONG BCRYPT_BLOCK_PADDING = 0x00000001;

inline constexpr const WCHAR* BCRYPT_AES_ALGORITHM = u"AES";
inline constexpr const WCHAR* BCRYPT_SHA256_ALGORITHM = u"SHA256";
inline constexpr const WCHAR* BCRYPT_SHA384_ALGORITHM = u"SHA384";
inline constexpr const WCHAR* BCRYPT_SHA512_ALGORITHM = u"SHA512";
inline constexpr const WCHAR* BCRYPT_RNG_ALGORITHM = u"RNG";
inline constexpr const WCHAR* BCRYPT_OBJECT_LENGTH = u"ObjectLength";
inline constexpr const WCHAR* BCRYPT_BLOCK_LENGTH = u"BlockLength";
inline constexpr const WCHAR* BCRYPT_HASH_LENGTH = u"HashDigestLength";
inline constexpr const WCHAR* BCRYPT_CHAINING_MODE = u"ChainingMode";
inline constexpr const WCHAR* BCRYPT_CHAIN_MODE_CBC = u"ChainingModeCBC";
inline constexpr const WCHAR* BCRYPT_CHAIN_MODE_ECB = u"ChainingModeECB";

// STATUS_NOT_FOUND for an algorithm not listed above; pszImplementation must be NULL.
NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* phAlgorithm, LPCWSTR pszAlgId,
                                     LPCWSTR pszImplementation, ULONG dwFlags);
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags);

// Properties are DWORDs but "ChainingMode", a NUL-terminated UTF-16 text (its size in bytes
// includes the NUL). With pbOutput NULL only *pcbResult is filled.
NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput,
                           ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags);
NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput,
                           ULONG cbInput, ULONG dwFlags);

NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE* phHash,
                          PUCHAR pbHashObject, ULONG cbHashObject, PUCHAR pbSecret,
                          ULONG cbSecret, ULONG dwFlags);
NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags);
// cbOutput must be the digest length; the hash cannot take data afterwards.
NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput,
                          ULONG dwFlags);
NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hHash);

// cbSecret 16, 24 or 32 (else STATUS_INVALID_PARAMETER). The key material is wiped when the
// key is destroyed.
NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE* phKey,
                                    PUCHAR pbKeyObject, ULONG cbKeyObject, PUCHAR pbSecret,
                                    ULONG cbSecret, ULONG dwFlags);
NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE hKey);

// AES in the key's chaining mode. With BCRYPT_BLOCK_PADDING the input is padded to the next
// multiple of 16 (PKCS #7: whole blocks gain a block); without it the input must be whole
// blocks (STATUS_INVALID_BUFFER_SIZE). CBC takes a 16-byte pbIV, which receives the last
// ciphertext block, so calls chain; ECB ignores it. pbOutput NULL: only *pcbResult is filled;
// too small a buffer: STATUS_BUFFER_TOO_SMALL with the size needed in *pcbResult. Input and
// output may be the same buffer.
NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo,
                       PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput,
                       ULONG* pcbResult, ULONG dwFlags);
