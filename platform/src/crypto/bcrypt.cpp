// BCrypt handles are objects of this file, kept in a table of live handles so that a closed or
// foreign handle is refused (STATUS_INVALID_HANDLE) instead of being followed.
#include "platform/bcrypt.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "cipher_core.h"

namespace {

using qv::platform::crypto::AesMode;
using qv::platform::crypto::Digest;
using qv::platform::crypto::DigestKind;
using qv::platform::crypto::kAesBlock;

enum class AlgKind { kAes, kSha256, kSha384, kSha512, kRng };

struct Object {
  virtual ~Object() = default;
};

struct Provider : Object {
  AlgKind kind;
  AesMode mode = AesMode::kCbc;
  explicit Provider(AlgKind k) : kind(k) {}
};

struct Hash : Object {
  Digest digest;
  explicit Hash(DigestKind k) : digest(k) {}
};

struct Key : Object {
  BYTE bytes[32] = {};
  std::size_t length = 0;
  AesMode mode = AesMode::kCbc;
  ~Key() override { qv::platform::crypto::Wipe(bytes, sizeof bytes); }
};

// Objects stay in the table from creation to their close or destroy call.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<void*, std::unique_ptr<Object>> live;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

void* Add(std::unique_ptr<Object> object) {
  void* handle = object.get();
  std::lock_guard<std::mutex> lock(Table().mutex);
  Table().live.emplace(handle, std::move(object));
  return handle;
}

template <typename T>
T* Find(void* handle) {
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto it = Table().live.find(handle);
  return it == Table().live.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

template <typename T>
bool Remove(void* handle) {
  std::unique_ptr<Object> gone;
  std::lock_guard<std::mutex> lock(Table().mutex);
  auto it = Table().live.find(handle);
  if (it == Table().live.end() || dynamic_cast<T*>(it->second.get()) == nullptr) return false;
  gone = std::move(it->second);
  Table().live.erase(it);
  return true;
}

bool Same(LPCWSTR a, LPCWSTR b) { return a != nullptr && std::u16string_view(a) == std::u16string_view(b); }

DigestKind DigestOf(AlgKind kind) {
  return kind == AlgKind::kSha384 ? DigestKind::kSha384
         : kind == AlgKind::kSha512 ? DigestKind::kSha512
                                    : DigestKind::kSha256;
}

bool IsHash(AlgKind kind) { return kind == AlgKind::kSha256 || kind == AlgKind::kSha384 || kind == AlgKind::kSha512; }

NTSTATUS PutDword(DWORD value, PUCHAR out, ULONG cbOutput, ULONG* pcbResult) {
  *pcbResult = sizeof(DWORD);
  if (out == nullptr) return STATUS_SUCCESS;
  if (cbOutput < sizeof(DWORD)) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(out, &value, sizeof value);
  return STATUS_SUCCESS;
}

NTSTATUS PutText(std::u16string_view text, PUCHAR out, ULONG cbOutput, ULONG* pcbResult) {
  const ULONG bytes = static_cast<ULONG>((text.size() + 1) * sizeof(WCHAR));
  *pcbResult = bytes;
  if (out == nullptr) return STATUS_SUCCESS;
  if (cbOutput < bytes) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  std::memset(out + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
  return STATUS_SUCCESS;
}

// A "ChainingMode" value: UTF-16 text, NUL-terminated within cbInput.
bool ReadMode(PUCHAR in, ULONG cbInput, AesMode* mode) {
  if (in == nullptr || cbInput < sizeof(WCHAR) || cbInput % sizeof(WCHAR) != 0) return false;
  std::u16string text(cbInput / sizeof(WCHAR), u'\0');
  std::memcpy(text.data(), in, cbInput);
  text.resize(std::u16string_view(text.c_str()).size());
  if (text == BCRYPT_CHAIN_MODE_CBC) *mode = AesMode::kCbc;
  else if (text == BCRYPT_CHAIN_MODE_ECB) *mode = AesMode::kEcb;
  else return false;
  return true;
}

}  // namespace

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* phAlgorithm, LPCWSTR pszAlgId,
                                     LPCWSTR pszImplementation, ULONG dwFlags) {
  if (phAlgorithm == nullptr || pszAlgId == nullptr || pszImplementation != nullptr || dwFlags != 0)
    return STATUS_INVALID_PARAMETER;
  *phAlgorithm = nullptr;
  AlgKind kind;
  if (Same(pszAlgId, BCRYPT_AES_ALGORITHM)) kind = AlgKind::kAes;
  else if (Same(pszAlgId, BCRYPT_SHA256_ALGORITHM)) kind = AlgKind::kSha256;
  else if (Same(pszAlgId, BCRYPT_SHA384_ALGORITHM)) kind = AlgKind::kSha384;
  else if (Same(pszAlgId, BCRYPT_SHA512_ALGORITHM)) kind = AlgKind::kSha512;
  else if (Same(pszAlgId, BCRYPT_RNG_ALGORITHM)) kind = AlgKind::kRng;
  else return STATUS_NOT_FOUND;
  *phAlgorithm = Add(std::make_unique<Provider>(kind));
  return STATUS_SUCCESS;
}

NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG) {
  return Remove<Provider>(hAlgorithm) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput,
                           ULONG cbOutput, ULONG* pcbResult, ULONG) {
  if (pszProperty == nullptr || pcbResult == nullptr) return STATUS_INVALID_PARAMETER;
  AlgKind kind;
  AesMode mode = AesMode::kCbc;
  if (auto* p = Find<Provider>(hObject)) {
    kind = p->kind;
    mode = p->mode;
  } else if (auto* k = Find<Key>(hObject)) {
    kind = AlgKind::kAes;
    mode = k->mode;
  } else if (auto* h = Find<Hash>(hObject)) {
    kind = h->digest.kind() == DigestKind::kSha384   ? AlgKind::kSha384
           : h->digest.kind() == DigestKind::kSha512 ? AlgKind::kSha512
                                                     : AlgKind::kSha256;
  } else {
    return STATUS_INVALID_HANDLE;
  }
  // The object lengths are nominal: the platform keeps the objects itself.
  if (Same(pszProperty, BCRYPT_OBJECT_LENGTH) && kind != AlgKind::kRng)
    return PutDword(kind == AlgKind::kAes ? 64 : 256, pbOutput, cbOutput, pcbResult);
  if (Same(pszProperty, BCRYPT_BLOCK_LENGTH) && kind == AlgKind::kAes)
    return PutDword(kAesBlock, pbOutput, cbOutput, pcbResult);
  if (Same(pszProperty, BCRYPT_HASH_LENGTH) && IsHash(kind))
    return PutDword(static_cast<DWORD>(qv::platform::crypto::DigestLength(DigestOf(kind))), pbOutput,
                    cbOutput, pcbResult);
  if (Same(pszProperty, BCRYPT_CHAINING_MODE) && kind == AlgKind::kAes)
    return PutText(mode == AesMode::kCbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_ECB, pbOutput, cbOutput,
                   pcbResult);
  return STATUS_NOT_SUPPORTED;
}

NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput,
                           ULONG) {
  if (!Same(pszProperty, BCRYPT_CHAINING_MODE)) return pszProperty ? STATUS_NOT_SUPPORTED : STATUS_INVALID_PARAMETER;
  AesMode mode;
  if (auto* p = Find<Provider>(hObject)) {
    if (p->kind != AlgKind::kAes) return STATUS_NOT_SUPPORTED;
    if (!ReadMode(pbInput, cbInput, &mode)) return STATUS_NOT_SUPPORTED;
    p->mode = mode;
    return STATUS_SUCCESS;
  }
  if (auto* k = Find<Key>(hObject)) {
    if (!ReadMode(pbInput, cbInput, &mode)) return STATUS_NOT_SUPPORTED;
    k->mode = mode;
    return STATUS_SUCCESS;
  }
  return STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE* phHash, PUCHAR, ULONG,
                          PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  if (phHash == nullptr || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  *phHash = nullptr;
  auto* p = Find<Provider>(hAlgorithm);
  if (p == nullptr) return STATUS_INVALID_HANDLE;
  if (!IsHash(p->kind)) return STATUS_NOT_SUPPORTED;
  if (pbSecret != nullptr || cbSecret != 0) return STATUS_NOT_SUPPORTED;
  auto hash = std::make_unique<Hash>(DigestOf(p->kind));
  if (!hash->digest.ok()) return STATUS_NO_MEMORY;
  *phHash = Add(std::move(hash));
  return STATUS_SUCCESS;
}

NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG) {
  auto* h = Find<Hash>(hHash);
  if (h == nullptr) return STATUS_INVALID_HANDLE;
  if (cbInput > 0 && pbInput == nullptr) return STATUS_INVALID_PARAMETER;
  return h->digest.Update(pbInput, cbInput) ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG) {
  auto* h = Find<Hash>(hHash);
  if (h == nullptr) return STATUS_INVALID_HANDLE;
  if (pbOutput == nullptr || cbOutput != qv::platform::crypto::DigestLength(h->digest.kind()))
    return STATUS_INVALID_PARAMETER;
  return h->digest.Final(pbOutput) ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hHash) {
  return Remove<Hash>(hHash) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE* phKey, PUCHAR, ULONG,
                                    PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  if (phKey == nullptr || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  *phKey = nullptr;
  auto* p = Find<Provider>(hAlgorithm);
  if (p == nullptr) return STATUS_INVALID_HANDLE;
  if (p->kind != AlgKind::kAes) return STATUS_NOT_SUPPORTED;
  if (pbSecret == nullptr || (cbSecret != 16 && cbSecret != 24 && cbSecret != 32)) return STATUS_INVALID_PARAMETER;
  auto key = std::make_unique<Key>();
  std::memcpy(key->bytes, pbSecret, cbSecret);
  key->length = cbSecret;
  key->mode = p->mode;
  *phKey = Add(std::move(key));
  return STATUS_SUCCESS;
}

NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE hKey) {
  return Remove<Key>(hKey) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags) {
  if (pcbResult == nullptr || pPaddingInfo != nullptr || (dwFlags & ~BCRYPT_BLOCK_PADDING) != 0)
    return STATUS_INVALID_PARAMETER;
  auto* k = Find<Key>(hKey);
  if (k == nullptr) return STATUS_INVALID_HANDLE;
  if (cbInput > 0 && pbInput == nullptr) return STATUS_INVALID_PARAMETER;
  const bool pad = (dwFlags & BCRYPT_BLOCK_PADDING) != 0;
  if (!pad && cbInput % kAesBlock != 0) return STATUS_INVALID_BUFFER_SIZE;
  const std::size_t whole = cbInput - cbInput % kAesBlock;
  const std::size_t total = pad ? qv::platform::crypto::PaddedLength(cbInput) : cbInput;
  if (total > 0xFFFFFFFFu) return STATUS_INVALID_BUFFER_SIZE;
  *pcbResult = static_cast<ULONG>(total);
  if (pbOutput == nullptr) return STATUS_SUCCESS;
  if (cbOutput < total) return STATUS_BUFFER_TOO_SMALL;
  if (k->mode == AesMode::kCbc && (pbIV == nullptr || cbIV != kAesBlock)) return STATUS_INVALID_PARAMETER;
  BYTE last[kAesBlock];
  if (pad) {
    if (cbInput > whole) std::memcpy(last, pbInput + whole, cbInput - whole);
    qv::platform::crypto::WritePadding(last, cbInput - whole);
  }
  BYTE* iv = k->mode == AesMode::kCbc ? pbIV : nullptr;
  bool ok = qv::platform::crypto::AesEncryptBlocks(k->bytes, k->length, k->mode, iv, pbInput, whole, pbOutput);
  if (ok && pad) ok = qv::platform::crypto::AesEncryptBlocks(k->bytes, k->length, k->mode, iv, last, kAesBlock, pbOutput + whole);
  return ok ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}
