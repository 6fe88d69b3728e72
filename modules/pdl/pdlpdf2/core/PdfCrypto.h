// AES and SHA-2 for the security handler and the per-object encryption, from the operating
// system: CryptoAPI on Windows XP and Server 2003, BCrypt (through CPdfCrypto) from Vista on;
// before XP they are not available. Every failure returns 0 or false and produces no output.
#pragma once

#include "platform/bcrypt.h"
#include "platform/types.h"
#include "platform/wincrypt.h"

// The binding of the BCrypt entry points. Here the system's BCrypt is the platform library, so
// LoadLibrary binds its functions directly; SetLibraryMissingForTests makes the next bindings
// fail as a system without the library would.
class CPdfCrypto {
 public:
  CPdfCrypto() = default;
  ~CPdfCrypto() { FreeLibrary(); }
  CPdfCrypto(const CPdfCrypto&) = delete;
  CPdfCrypto& operator=(const CPdfCrypto&) = delete;

  void LoadLibrary();
  void FreeLibrary();
  // Non-null once the library is bound.
  const void* GetModule() const { return module_; }

  static void SetLibraryMissingForTests(bool missing);

  NTSTATUS OpenAlgorithmProvider(BCRYPT_ALG_HANDLE* phAlgorithm, LPCWSTR pszAlgId, LPCWSTR pszImplementation,
                                 ULONG dwFlags);
  NTSTATUS CloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags);
  NTSTATUS CreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE* phHash, PUCHAR pbHashObject,
                      ULONG cbHashObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags);
  NTSTATUS DestroyHash(BCRYPT_HASH_HANDLE hHash);
  NTSTATUS HashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags);
  NTSTATUS FinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG dwFlags);
  NTSTATUS GenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE* phKey, PUCHAR pbKeyObject,
                                ULONG cbKeyObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags);
  NTSTATUS DestroyKey(BCRYPT_KEY_HANDLE hKey);
  NTSTATUS GetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput, ULONG cbOutput,
                       ULONG* pcbResult, ULONG dwFlags);
  NTSTATUS SetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags);
  NTSTATUS GenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags);
  NTSTATUS Encrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                   ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags);

 private:
  struct Entries;
  const Entries* entries_ = nullptr;
  const void* module_ = nullptr;
};

// AES-CBC with a fresh random IV; out (length + 32 bytes) receives the IV and the PKCS #7
// padded ciphertext. Returns the bytes written (padded length + 16), 0 on failure.
DWORD AES_CBC_Cipher(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length,
                     BYTE* out);
// AES-CBC with an all-zero IV and AES-ECB: padded, except that whole-block data keeps its own
// length. out holds the padded length (length + 16 bytes for partial blocks). Returns the
// bytes written, 0 on failure.
DWORD AES_CBC_Cipher2(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length,
                      BYTE* out);
DWORD AES_ECB_Cipher(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length,
                     BYTE* out);
// algorithm: CALG_SHA_256, CALG_SHA_384 or CALG_SHA_512; out receives 32, 48 or 64 bytes.
bool SHA(CPdfCrypto* crypto, ALG_ID algorithm, const BYTE* data, DWORD length, BYTE* out);
