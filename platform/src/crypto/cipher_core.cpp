/*
 * Runs AES encryption and SHA-2 hashing through the function table that Crypto() returns, and
 * turns a library that cannot be opened into an ordinary false result. AesEncryptBlocks keeps no
 * state: it builds a cipher context per call, and a CBC caller carries the chain from call to call
 * in its own iv buffer. Digest instead holds one libcrypto context from construction, feeds it
 * through Update and closes it in Final. Padding is a separate step that must come before
 * encryption.
 */
#include "cipher_core.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "crypto/libcrypto.h"

namespace qv::platform::crypto {
namespace {

const EVP_CIPHER* AesCipher(const LibCrypto& c, std::size_t keyLength, AesMode mode) {
  const bool cbc = mode == AesMode::kCbc;
  switch (keyLength) {
    case 16: return cbc ? c.EVP_aes_128_cbc() : c.EVP_aes_128_ecb();
    case 24: return cbc ? c.EVP_aes_192_cbc() : c.EVP_aes_192_ecb();
    case 32: return cbc ? c.EVP_aes_256_cbc() : c.EVP_aes_256_ecb();
    default: return nullptr;
  }
}

const EVP_MD* DigestOf(const LibCrypto& c, DigestKind kind) {
  switch (kind) {
    case DigestKind::kSha256: return c.EVP_sha256();
    case DigestKind::kSha384: return c.EVP_sha384();
    case DigestKind::kSha512: return c.EVP_sha512();
  }
  return nullptr;
}

}  // namespace

void Wipe(void* data, std::size_t length) {
  // Not optimised away, as a plain memset before a free may be.
  if (data != nullptr && length > 0) explicit_bzero(data, length);
}

// The block must have room for 16 bytes and used must be 0 to 15: used 4 writes twelve bytes of
// 12, used 0 a whole block of 16.
void WritePadding(BYTE* block, std::size_t used) {
  const BYTE pad = static_cast<BYTE>(kAesBlock - used);
  for (std::size_t k = used; k < kAesBlock; ++k) block[k] = pad;
}

bool AesEncryptBlocks(const BYTE* key, std::size_t keyLength, AesMode mode, BYTE* iv,
                      const BYTE* in, std::size_t length, BYTE* out) {
  if (keyLength != 16 && keyLength != 24 && keyLength != 32) return false;
  if (key == nullptr || length % kAesBlock != 0) return false;
  if (mode == AesMode::kCbc && iv == nullptr) return false;
  // Empty input succeeds without opening libcrypto and leaves iv alone; past this point length is
  // at least one block, which the copy from the end of out relies on.
  if (length == 0) return true;
  if (in == nullptr || out == nullptr) return false;
  const LibCrypto* c = Crypto();
  if (c == nullptr) return false;
  const EVP_CIPHER* cipher = AesCipher(*c, keyLength, mode);
  if (cipher == nullptr) return false;
  EVP_CIPHER_CTX* ctx = c->EVP_CIPHER_CTX_new();
  if (ctx == nullptr) return false;
  bool ok = c->EVP_EncryptInit_ex(ctx, cipher, nullptr, key, mode == AesMode::kCbc ? iv : nullptr) == 1 &&
            c->EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
  // libcrypto takes int lengths: large inputs go in pieces, which chain as one call would.
  std::size_t done = 0;
  while (ok && done < length) {
    // 1 << 30 fits an int and is a multiple of 16, so libcrypto holds nothing back and written
    // must equal piece. 2.5 GiB goes as 1, 1 and 0.5 GiB.
    const std::size_t piece = std::min<std::size_t>(length - done, 1u << 30);
    int written = 0;
    ok = c->EVP_EncryptUpdate(ctx, out + done, &written, in + done, static_cast<int>(piece)) == 1 &&
         static_cast<std::size_t>(written) == piece;
    done += piece;
  }
  int tail = 0;
  BYTE scratch[kAesBlock];
  ok = ok && c->EVP_EncryptFinal_ex(ctx, scratch, &tail) == 1 && tail == 0;
  c->EVP_CIPHER_CTX_free(ctx);
  // Read from out, not in, and only on success: a failed call leaves the caller's chain where it
  // was.
  if (ok && mode == AesMode::kCbc) std::memcpy(iv, out + length - kAesBlock, kAesBlock);
  return ok;
}

std::size_t DigestLength(DigestKind kind) {
  switch (kind) {
    case DigestKind::kSha256: return 32;
    case DigestKind::kSha384: return 48;
    case DigestKind::kSha512: return 64;
  }
  return 0;
}

// c must stay declared before ctx, whose initialiser uses it.
struct Digest::Context {
  const LibCrypto* c = Crypto();
  EVP_MD_CTX* ctx = c != nullptr ? c->EVP_MD_CTX_new() : nullptr;
  ~Context() {
    if (ctx != nullptr) c->EVP_MD_CTX_free(ctx);
  }
};

Digest::Digest(DigestKind kind) : context_(std::make_unique<Context>()), kind_(kind) {
  ok_ = context_->ctx != nullptr &&
        context_->c->EVP_DigestInit_ex(context_->ctx, DigestOf(*context_->c, kind), nullptr) == 1;
}

// Defined here because unique_ptr can delete a Context only where that type is complete.
Digest::~Digest() = default;

bool Digest::Update(const BYTE* data, std::size_t length) {
  if (!ok_ || finished_) return false;
  if (length == 0) return true;
  if (data == nullptr) return false;
  // A failure sticks: later Update and Final calls then return false too.
  ok_ = context_->c->EVP_DigestUpdate(context_->ctx, data, length) == 1;
  return ok_;
}

bool Digest::Final(BYTE* out) {
  if (!ok_ || out == nullptr) return false;
  // libcrypto may finish a context only once, so the value is kept in value_ for repeated reads.
  if (!finished_) {
    unsigned int n = 0;
    ok_ = context_->c->EVP_DigestFinal_ex(context_->ctx, value_, &n) == 1 && n == DigestLength(kind_);
    finished_ = true;
    if (!ok_) return false;
  }
  std::memcpy(out, value_, DigestLength(kind_));
  return true;
}

}  // namespace qv::platform::crypto
