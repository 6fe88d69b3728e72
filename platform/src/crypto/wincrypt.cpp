// CryptoAPI handles are objects of this file kept in a table of live handles, as the BCrypt
// ones are, so that a released or foreign handle fails with ERROR_INVALID_HANDLE.
#include "platform/wincrypt.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "cipher_core.h"
#include "platform/errors.h"

namespace {

using qv::platform::crypto::AesMode;
using qv::platform::crypto::Digest;
using qv::platform::crypto::DigestKind;
using qv::platform::crypto::kAesBlock;

// The virtual destructor lets the table delete each kind through this base, and makes the type
// polymorphic, as the dynamic_cast in Find and Remove needs.
struct Object {
  virtual ~Object() = default;
};

// Carries no data; its type alone tells a provider handle from a key or hash handle.
struct Context : Object {};

struct Key : Object {
  BYTE bytes[32] = {};
  std::size_t length = 0;
  AesMode mode = AesMode::kCbc;
  BYTE iv[kAesBlock] = {};     // as set with KP_IV
  BYTE chain[kAesBlock] = {};  // running CBC state between non-final calls
  ~Key() override { qv::platform::crypto::Wipe(bytes, sizeof bytes); }
};

struct Hash : Object {
  Digest digest;
  explicit Hash(DigestKind k) : digest(k) {}
};

// Owns the objects behind the handles. The mutex guards the map, not the contents of the objects
// in it.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, std::unique_ptr<Object>> live;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// The handle is the object's own address, read before the move empties the pointer.
ULONG_PTR Add(std::unique_ptr<Object> object) {
  auto handle = reinterpret_cast<ULONG_PTR>(object.get());
  std::lock_guard<std::mutex> lock(Table().mutex);
  Table().live.emplace(handle, std::move(object));
  return handle;
}

// Null for an unknown handle and also for one of another kind, such as a hash passed where a key
// is expected. The table keeps ownership, so the pointer is good only until the handle is removed.
template <typename T>
T* Find(ULONG_PTR handle) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto it = Table().live.find(handle);
  return it == Table().live.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

template <typename T>
BOOL Remove(ULONG_PTR handle) {
  // Declared before the lock so that it is destroyed after it: the object's destructor runs with
  // the mutex already released.
  std::unique_ptr<Object> gone;
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto it = Table().live.find(handle);
  if (it == Table().live.end() || dynamic_cast<T*>(it->second.get()) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  gone = std::move(it->second);
  Table().live.erase(it);
  return TRUE;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// Accepts just the PROV_RSA_AES type with no container or provider name, since no stored keys are
// kept here. The output handle is zeroed before these checks, so a refused call leaves 0 in it.
BOOL CryptAcquireContextA(HCRYPTPROV* phProv, LPCSTR pszContainer, LPCSTR pszProvider, DWORD dwProvType,
                          DWORD dwFlags) {
  if (phProv == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *phProv = 0;
  if (dwProvType != PROV_RSA_AES) return Fail(NTE_PROV_TYPE_NOT_DEF);
  if (pszContainer != nullptr || pszProvider != nullptr) return Fail(NTE_BAD_KEYSET);
  if (dwFlags != 0 && dwFlags != CRYPT_VERIFYCONTEXT) return Fail(NTE_BAD_FLAGS);
  *phProv = Add(std::make_unique<Context>());
  return TRUE;
}

// Keys and hashes made through the context hold no link to it; they stay live until their own
// destroy calls.
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags) {
  if (dwFlags != 0) return Fail(NTE_BAD_FLAGS);
  return Remove<Context>(hProv);
}

// Reads a plaintext key blob laid out as BLOBHEADER, a DWORD key length, then the key bytes. A key
// encrypted under another key is refused.
BOOL CryptImportKey(HCRYPTPROV hProv, const BYTE* pbData, DWORD dwDataLen, HCRYPTKEY hPubKey, DWORD,
                    HCRYPTKEY* phKey) {
  if (phKey == nullptr || pbData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *phKey = 0;
  if (Find<Context>(hProv) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (hPubKey != 0) return Fail(NTE_BAD_KEY);
  // This check must come before the length test below, whose unsigned subtraction would wrap on a
  // shorter blob.
  if (dwDataLen < sizeof(BLOBHEADER) + sizeof(DWORD)) return Fail(NTE_BAD_DATA);
  BLOBHEADER header;
  DWORD size;
  // Copied out because pbData need not be aligned for these types.
  std::memcpy(&header, pbData, sizeof header);
  std::memcpy(&size, pbData + sizeof header, sizeof size);
  if (header.bType != PLAINTEXTKEYBLOB || header.bVersion != CUR_BLOB_VERSION) return Fail(NTE_BAD_TYPE);
  const DWORD expected = header.aiKeyAlg == CALG_AES_128   ? 16
                         : header.aiKeyAlg == CALG_AES_192 ? 24
                         : header.aiKeyAlg == CALG_AES_256 ? 32
                                                           : 0;
  if (expected == 0) return Fail(NTE_BAD_ALGID);
  // The stated length must match the algorithm: CALG_AES_192 needs size 24 and at least 24 bytes
  // after the two fields. Extra bytes at the end are ignored.
  if (size != expected || dwDataLen - sizeof header - sizeof size < size) return Fail(NTE_BAD_LEN);
  auto key = std::make_unique<Key>();
  std::memcpy(key->bytes, pbData + sizeof header + sizeof size, size);
  key->length = size;
  *phKey = Add(std::move(key));
  return TRUE;
}

// No length is passed, so pbData must point to at least a DWORD for KP_MODE and 16 bytes for
// KP_IV.
BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const BYTE* pbData, DWORD dwFlags) {
  auto* key = Find<Key>(hKey);
  if (key == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (pbData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (dwFlags != 0) return Fail(NTE_BAD_FLAGS);
  if (dwParam == KP_MODE) {
    DWORD mode;
    std::memcpy(&mode, pbData, sizeof mode);
    if (mode == CRYPT_MODE_CBC) key->mode = AesMode::kCbc;
    else if (mode == CRYPT_MODE_ECB) key->mode = AesMode::kEcb;
    else return Fail(NTE_BAD_DATA);
    return TRUE;
  }
  // Setting the IV also restarts the chain, dropping any state left by earlier non-final calls.
  // Changing the mode above touches neither.
  if (dwParam == KP_IV) {
    std::memcpy(key->iv, pbData, kAesBlock);
    std::memcpy(key->chain, pbData, kAesBlock);
    return TRUE;
  }
  return Fail(NTE_BAD_TYPE);
}

// Encrypts in place. A long message goes as whole-block calls with Final false, then one call with
// Final true that adds the padding; key->chain links the calls in CBC mode.
BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData, DWORD* pdwDataLen,
                  DWORD dwBufLen) {
  auto* key = Find<Key>(hKey);
  if (key == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (pdwDataLen == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (hHash != 0) return Fail(NTE_BAD_HASH);
  if (dwFlags != 0) return Fail(NTE_BAD_FLAGS);
  const std::size_t n = *pdwDataLen;
  if (!Final && n % kAesBlock != 0) return Fail(NTE_BAD_DATA);
  // A final call grows even when n is already whole blocks: 20 bytes become 32, and 16 also become
  // 32.
  const std::size_t total = Final ? qv::platform::crypto::PaddedLength(n) : n;
  // With a 64-bit size_t, padding can carry the total past a DWORD: 0xFFFFFFF0 bytes would become
  // 0x100000000.
  if (total > 0xFFFFFFFFu) return Fail(NTE_BAD_LEN);
  // A size query: it reports the room needed and leaves the key's chain unchanged.
  if (pbData == nullptr) {
    *pdwDataLen = static_cast<DWORD>(total);
    return TRUE;
  }
  if (dwBufLen < total) {
    *pdwDataLen = static_cast<DWORD>(total);
    return Fail(ERROR_MORE_DATA);
  }
  // Must follow the room check, as it writes beyond the caller's n bytes. For n = 20 it starts
  // from block offset 16 with 4 bytes used and fills bytes 20 to 31 with 12.
  if (Final) qv::platform::crypto::WritePadding(pbData + (n - n % kAesBlock), n % kAesBlock);
  BYTE* chain = key->mode == AesMode::kCbc ? key->chain : nullptr;
  const bool ok = qv::platform::crypto::AesEncryptBlocks(key->bytes, key->length, key->mode, chain, pbData, total, pbData);
  // The next message starts from the IV set with KP_IV again, whether or not this one succeeded.
  if (Final) std::memcpy(key->chain, key->iv, kAesBlock);
  if (!ok) return Fail(NTE_BAD_DATA);
  *pdwDataLen = static_cast<DWORD>(total);
  return TRUE;
}

// Removal destroys the Key, whose destructor wipes the key bytes.
BOOL CryptDestroyKey(HCRYPTKEY hKey) { return Remove<Key>(hKey); }

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash) {
  if (phHash == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *phHash = 0;
  if (Find<Context>(hProv) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (hKey != 0) return Fail(NTE_BAD_KEY);
  if (dwFlags != 0) return Fail(NTE_BAD_FLAGS);
  DigestKind kind;
  if (Algid == CALG_SHA_256) kind = DigestKind::kSha256;
  else if (Algid == CALG_SHA_384) kind = DigestKind::kSha384;
  else if (Algid == CALG_SHA_512) kind = DigestKind::kSha512;
  else return Fail(NTE_BAD_ALGID);
  auto hash = std::make_unique<Hash>(kind);
  // Tested before the handle is made, so a digest that failed to start does not enter the table.
  if (!hash->digest.ok()) return Fail(ERROR_NOT_ENOUGH_MEMORY);
  *phHash = Add(std::move(hash));
  return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags) {
  auto* hash = Find<Hash>(hHash);
  if (hash == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (dwFlags != 0) return Fail(NTE_BAD_FLAGS);
  if (dwDataLen > 0 && pbData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // Update also refuses data once the hash value has been read, which surfaces here as
  // NTE_BAD_HASH.
  return hash->digest.Update(pbData, dwDataLen) ? TRUE : Fail(NTE_BAD_HASH);
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen, DWORD dwFlags) {
  auto* hash = Find<Hash>(hHash);
  if (hash == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (pdwDataLen == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (dwFlags != 0) return Fail(NTE_BAD_FLAGS);
  const DWORD digestLength = static_cast<DWORD>(qv::platform::crypto::DigestLength(hash->digest.kind()));
  // The size is returned as a DWORD, so the length reported is that of the DWORD, while the value
  // written is 32, 48 or 64.
  if (dwParam == HP_HASHSIZE) {
    const DWORD have = *pdwDataLen;
    *pdwDataLen = sizeof(DWORD);
    if (pbData == nullptr) return TRUE;
    if (have < sizeof(DWORD)) return Fail(ERROR_MORE_DATA);
    std::memcpy(pbData, &digestLength, sizeof digestLength);
    return TRUE;
  }
  if (dwParam != HP_HASHVAL) return Fail(NTE_BAD_TYPE);
  // The caller's capacity is saved before the needed length replaces it. A SHA-384 hash with a
  // 32-byte buffer reports 48 and ERROR_MORE_DATA.
  const DWORD have = *pdwDataLen;
  *pdwDataLen = digestLength;
  if (pbData == nullptr) return TRUE;
  if (have < digestLength) return Fail(ERROR_MORE_DATA);
  // Only this step closes the digest; the size queries and short-buffer returns above leave it
  // open for more data. Later reads give the same value.
  return hash->digest.Final(pbData) ? TRUE : Fail(NTE_BAD_HASH);
}

BOOL CryptDestroyHash(HCRYPTHASH hHash) { return Remove<Hash>(hHash); }
