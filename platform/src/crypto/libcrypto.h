// libcrypto, opened on first use. Most processes (a print job among them) never encrypt or
// hash, and the library is the heaviest the platform stands on: linked, it would be mapped and
// relocated (some 17,000 relocations) in every process.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED  // RC4's key-schedule API (rc4.cpp)
#include <openssl/evp.h>
#include <openssl/rc4.h>

namespace qv::platform::crypto {

#define QV_LIBCRYPTO_FUNCTIONS(X)                                                            \
  X(EVP_CIPHER_CTX_new) X(EVP_CIPHER_CTX_free) X(EVP_CIPHER_CTX_ctrl)                        \
  X(EVP_CIPHER_CTX_set_padding) X(EVP_EncryptInit_ex) X(EVP_EncryptUpdate)                   \
  X(EVP_EncryptFinal_ex) X(EVP_DecryptInit_ex) X(EVP_DecryptUpdate) X(EVP_DecryptFinal_ex)   \
  X(EVP_MD_CTX_new) X(EVP_MD_CTX_free) X(EVP_DigestInit_ex) X(EVP_DigestUpdate)              \
  X(EVP_DigestFinal_ex) X(EVP_aes_128_cbc) X(EVP_aes_128_ecb) X(EVP_aes_192_cbc)             \
  X(EVP_aes_192_ecb) X(EVP_aes_256_cbc) X(EVP_aes_256_ecb) X(EVP_aes_256_gcm)                \
  X(EVP_sha256) X(EVP_sha384) X(EVP_sha512) X(RC4_set_key) X(RC4)

struct LibCrypto {
#define QV_LIBCRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
  QV_LIBCRYPTO_FUNCTIONS(QV_LIBCRYPTO_MEMBER)
#undef QV_LIBCRYPTO_MEMBER
};

// The library's functions, all of them found; null when the library cannot be opened or lacks
// one (the operation that asked then fails as a failed libcrypto call does). Thread-safe.
const LibCrypto* Crypto();

}  // namespace qv::platform::crypto
