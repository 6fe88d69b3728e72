// The AES and SHA-2 primitives beneath the BCrypt and CryptoAPI calls: one place where the
// platform reaches libcrypto for them.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/types.h"

namespace qv::platform::crypto {

inline constexpr std::size_t kAesBlock = 16;

enum class AesMode { kCbc, kEcb };

// Encrypts length bytes (whole blocks) from in to out (may be the same buffer) under a 16-, 24-
// or 32-byte key. CBC chains from iv and leaves the last ciphertext block in it. False for a
// bad key length, a partial block or a libcrypto failure.
bool AesEncryptBlocks(const BYTE* key, std::size_t keyLength, AesMode mode, BYTE* iv,
                      const BYTE* in, std::size_t length, BYTE* out);

// PKCS #7 padding to whole blocks: n bytes become n - n % 16 + 16.
inline std::size_t PaddedLength(std::size_t n) { return n - n % kAesBlock + kAesBlock; }
void WritePadding(BYTE* block, std::size_t used);  // fills block[used..15] with 16 - used

enum class DigestKind { kSha256, kSha384, kSha512 };
std::size_t DigestLength(DigestKind kind);

// An incremental SHA-2 digest.
class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  bool ok() const { return ok_; }
  DigestKind kind() const { return kind_; }
  bool Update(const BYTE* data, std::size_t length);
  // Writes DigestLength(kind()) bytes once; later calls repeat the same value.
  bool Final(BYTE* out);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
  DigestKind kind_;
  bool ok_ = false;
  bool finished_ = false;
  BYTE value_[64] = {};
};

// Wipes key material so that the compiler keeps the stores.
void Wipe(void* data, std::size_t length);

}  // namespace qv::platform::crypto
