/*
 * Encrypts with AES and hashes with SHA-2 through the system API that ChooseApi picks from the
 * Windows version on each call. The three public ciphers differ only in mode and IV and meet in
 * Aes, which runs CryptoApiAes or BCryptAes into a work buffer and decides how much of the padded
 * result to keep. On the BCrypt path the caller must pass a CPdfCrypto on which LoadLibrary has
 * succeeded; on the CryptoAPI path that object is not used. Providers, keys and hashes are opened
 * and released within a single call, so no handle outlives it.
 */
#include "PdfCrypto.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/sysinfo.h"

// One pointer per BCrypt function, typed from the system's own declaration. LoadLibrary fills the
// table by position, so the members must keep the order of its initializer.
struct CPdfCrypto::Entries {
  decltype(&::BCryptOpenAlgorithmProvider) open;
  decltype(&::BCryptCloseAlgorithmProvider) close;
  decltype(&::BCryptCreateHash) createHash;
  decltype(&::BCryptDestroyHash) destroyHash;
  decltype(&::BCryptHashData) hashData;
  decltype(&::BCryptFinishHash) finishHash;
  decltype(&::BCryptGenerateSymmetricKey) generateKey;
  decltype(&::BCryptDestroyKey) destroyKey;
  decltype(&::BCryptGetProperty) getProperty;
  decltype(&::BCryptSetProperty) setProperty;
  decltype(&::BCryptGenRandom) genRandom;
  decltype(&::BCryptEncrypt) encrypt;
};

namespace {

// Process-wide switch read by LoadLibrary alone: objects already bound stay bound until they load
// again.
bool g_libraryMissing = false;




enum class Api { kNone, kCryptoApi, kBCrypt };

// Version 6 and later use BCrypt, 5.1 and 5.2 CryptoAPI. Version 5.0, older systems and a failed
// query give kNone, which makes every cipher and hash fail.
Api ChooseApi() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return Api::kNone;
  if (info.dwMajorVersion >= 6) return Api::kBCrypt;
  if (info.dwMajorVersion == 5 && info.dwMinorVersion != 0) return Api::kCryptoApi;
  return Api::kNone;
}

// kCbcRandomIv keeps the padding block; the other two drop it when the data is whole blocks (see
// Aes).
enum class Mode { kCbcRandomIv, kCbcZeroIv, kEcb };

// CryptoAPI: a plaintext key blob, the mode and IV as key parameters, one final CryptEncrypt
// (which pads). out receives the ciphertext; returns its padded length.
DWORD CryptoApiAes(const BYTE* key, DWORD keyLength, Mode mode, const BYTE* iv, const BYTE* data, DWORD length,
                   BYTE* out) {
  // The length also selects the algorithm in the blob header, which knows just the 128-bit and
  // 256-bit cases here.
  if (keyLength != 16 && keyLength != 32) return 0;
  HCRYPTPROV prov = 0;
  if (!CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_AES, 0)) return 0;
  // The layout CryptImportKey expects of a plaintext key: header, key length as a DWORD, then the
  // key bytes.
  std::vector<BYTE> blob(sizeof(BLOBHEADER) + 4 + keyLength);
  BLOBHEADER header{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, keyLength == 16 ? CALG_AES_128 : CALG_AES_256};
  std::memcpy(blob.data(), &header, sizeof header);
  std::memcpy(blob.data() + sizeof header, &keyLength, 4);
  std::memcpy(blob.data() + sizeof header + 4, key, keyLength);
  DWORD result = 0;
  HCRYPTKEY hKey = 0;
  if (CryptImportKey(prov, blob.data(), static_cast<DWORD>(blob.size()), 0, CRYPT_EXPORTABLE, &hKey)) {
    const DWORD cryptMode = mode == Mode::kEcb ? CRYPT_MODE_ECB : CRYPT_MODE_CBC;
    BYTE ivCopy[16] = {};
    if (iv != nullptr) std::memcpy(ivCopy, iv, 16);
    // Padding adds 1 to 16 bytes: 20 bytes grow to 32, and 32 grow to 48 because whole blocks get
    // a full block more. out must have room for this.
    const DWORD padded = length - length % 16 + 16;
    if (CryptSetKeyParam(hKey, KP_MODE, reinterpret_cast<const BYTE*>(&cryptMode), 0) &&
        (mode == Mode::kEcb || CryptSetKeyParam(hKey, KP_IV, ivCopy, 0))) {
      // CryptEncrypt works in place, so the plaintext is first copied to out and then overwritten
      // by the ciphertext.
      if (length > 0) std::memcpy(out, data, length);
      DWORD n = length;
      // n goes in as the data length and comes back as the ciphertext length; result stays 0 if
      // any step before failed.
      if (CryptEncrypt(hKey, 0, TRUE, 0, out, &n, padded)) result = n;
    }
    CryptDestroyKey(hKey);
  }
  // The blob holds the key in plain form, so it is zeroed whether or not the import worked.
  std::memset(blob.data(), 0, blob.size());
  CryptReleaseContext(prov, 0);
  return result;
}

// The same contract as CryptoApiAes: out needs the padded length, and 0 means failure. An unbound
// crypto is refused before any call.
DWORD BCryptAes(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, Mode mode, const BYTE* iv, const BYTE* data,
                DWORD length, BYTE* out) {
  if (crypto == nullptr || crypto->GetModule() == nullptr) return 0;
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (crypto->OpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0) != STATUS_SUCCESS) return 0;
  DWORD result = 0;
  DWORD objectLength = 0;
  ULONG got = 0;
  if (crypto->GetProperty(alg, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength), sizeof objectLength,
                          &got, 0) == STATUS_SUCCESS) {
    // BCrypt keeps the key's state in this buffer, so it must live until DestroyKey below.
    std::vector<BYTE> object(objectLength);
    std::vector<BYTE> secret(key, key + keyLength);
    BCRYPT_KEY_HANDLE hKey = nullptr;
    if (crypto->GenerateSymmetricKey(alg, &hKey, object.data(), objectLength, secret.data(), keyLength, 0) ==
        STATUS_SUCCESS) {
      // SetProperty takes a non-const pointer, hence the copy of the constant; the size passed
      // counts bytes including the terminating null.
      std::u16string chain = mode == Mode::kEcb ? BCRYPT_CHAIN_MODE_ECB : BCRYPT_CHAIN_MODE_CBC;
      // BCryptEncrypt changes the IV buffer as it chains, so the caller's IV is not passed itself.
      BYTE ivCopy[16] = {};
      if (iv != nullptr) std::memcpy(ivCopy, iv, 16);
      std::vector<BYTE> input(data, data + length);
      const ULONG padded = length - length % 16 + 16;
      ULONG written = 0;
      if (crypto->SetProperty(hKey, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(chain.data()),
                              static_cast<ULONG>((chain.size() + 1) * sizeof(WCHAR)), 0) == STATUS_SUCCESS &&
          crypto->Encrypt(hKey, input.data(), length, nullptr, mode == Mode::kEcb ? nullptr : ivCopy,
                          mode == Mode::kEcb ? 0 : 16, out, padded, &written, BCRYPT_BLOCK_PADDING) ==
              STATUS_SUCCESS)
        result = written;
      crypto->DestroyKey(hKey);
    }
    std::memset(secret.data(), 0, secret.size());
  }
  crypto->CloseAlgorithmProvider(alg, 0);
  return result;
}

// Common path of all three ciphers. out is written last and only on success, and data has been
// read in full by then, so out may overlap data.
DWORD Aes(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, Mode mode, const BYTE* iv, const BYTE* data,
          DWORD length, BYTE* out) {
  // The limit leaves room for up to 16 bytes of padding and the 16-byte IV of AES_CBC_Cipher
  // without the 32-bit length wrapping.
  if (key == nullptr || out == nullptr || (length > 0 && data == nullptr) || length > 0xFFFFFFFFu - 32) return 0;
  // The padded result goes to a work buffer: callers of the unpadded forms size out for the
  // data alone.
  std::vector<BYTE> work(static_cast<std::size_t>(length) + 16);
  DWORD n = 0;
  switch (ChooseApi()) {
    case Api::kCryptoApi: n = CryptoApiAes(key, keyLength, mode, iv, data, length, work.data()); break;
    case Api::kBCrypt: n = BCryptAes(crypto, key, keyLength, mode, iv, data, length, work.data()); break;
    case Api::kNone: break;
  }
  // Dropping the last block is valid because no earlier block depends on it: 32 bytes encrypt to
  // 48 and the first 32 are exactly the unpadded result. 20 bytes stay at 32. Empty data counts as
  // whole blocks, so these modes return 0 for it.
  const DWORD keep = n != 0 && mode != Mode::kCbcRandomIv && length % 16 == 0 ? length : n;
  if (keep > 0) std::memcpy(out, work.data(), keep);
  return keep;
}

// Fills the IV from the random source of the same API that will encrypt. False means iv must not
// be used.
bool RandomIv(CPdfCrypto* crypto, BYTE iv[16]) {
  switch (ChooseApi()) {
    case Api::kCryptoApi: {
      HCRYPTPROV prov = 0;
      if (!CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_AES, 0)) return false;
      const BOOL ok = CryptGenRandom(prov, 16, iv);
      CryptReleaseContext(prov, 0);
      return ok != FALSE;
    }
    case Api::kBCrypt: {
      if (crypto == nullptr || crypto->GetModule() == nullptr) return false;
      BCRYPT_ALG_HANDLE rng = nullptr;
      if (crypto->OpenAlgorithmProvider(&rng, BCRYPT_RNG_ALGORITHM, nullptr, 0) != STATUS_SUCCESS) return false;
      const bool ok = crypto->GenRandom(rng, iv, 16, 0) == STATUS_SUCCESS;
      crypto->CloseAlgorithmProvider(rng, 0);
      return ok;
    }
    case Api::kNone: return false;
  }
  return false;
}

}  // namespace

void CPdfCrypto::SetLibraryMissingForTests(bool missing) { g_libraryMissing = missing; }

// Binds the object to a static table, so nothing is owned and binding again is harmless. It
// reports no result; GetModule tells whether it worked.
void CPdfCrypto::LoadLibrary() {
  static const Entries system{&::BCryptOpenAlgorithmProvider, &::BCryptCloseAlgorithmProvider,
                              &::BCryptCreateHash,            &::BCryptDestroyHash,
                              &::BCryptHashData,              &::BCryptFinishHash,
                              &::BCryptGenerateSymmetricKey,  &::BCryptDestroyKey,
                              &::BCryptGetProperty,           &::BCryptSetProperty,
                              &::BCryptGenRandom,             &::BCryptEncrypt};
  // Unbinding first makes a load with the library marked missing end unbound, even if the object
  // was bound before.
  FreeLibrary();
  if (g_libraryMissing) return;
  entries_ = &system;
  module_ = &system;
}

// Just forgets the table; later calls through the object return STATUS_INVALID_HANDLE.
void CPdfCrypto::FreeLibrary() {
  entries_ = nullptr;
  module_ = nullptr;
}

// Body of every forwarding method below: an unbound object answers with an error status instead of
// calling through a null table, so callers need only compare with STATUS_SUCCESS.
#define QV_FORWARD(member, ...) \
  return entries_ == nullptr ? STATUS_INVALID_HANDLE : entries_->member(__VA_ARGS__)

NTSTATUS CPdfCrypto::OpenAlgorithmProvider(BCRYPT_ALG_HANDLE* a, LPCWSTR id, LPCWSTR impl, ULONG f) {
  QV_FORWARD(open, a, id, impl, f);
}
NTSTATUS CPdfCrypto::CloseAlgorithmProvider(BCRYPT_ALG_HANDLE a, ULONG f) { QV_FORWARD(close, a, f); }
NTSTATUS CPdfCrypto::CreateHash(BCRYPT_ALG_HANDLE a, BCRYPT_HASH_HANDLE* h, PUCHAR o, ULONG co, PUCHAR s, ULONG cs,
                                ULONG f) {
  QV_FORWARD(createHash, a, h, o, co, s, cs, f);
}
NTSTATUS CPdfCrypto::DestroyHash(BCRYPT_HASH_HANDLE h) { QV_FORWARD(destroyHash, h); }
NTSTATUS CPdfCrypto::HashData(BCRYPT_HASH_HANDLE h, PUCHAR in, ULONG n, ULONG f) { QV_FORWARD(hashData, h, in, n, f); }
NTSTATUS CPdfCrypto::FinishHash(BCRYPT_HASH_HANDLE h, PUCHAR out, ULONG n, ULONG f) {
  QV_FORWARD(finishHash, h, out, n, f);
}
NTSTATUS CPdfCrypto::GenerateSymmetricKey(BCRYPT_ALG_HANDLE a, BCRYPT_KEY_HANDLE* k, PUCHAR o, ULONG co, PUCHAR s,
                                          ULONG cs, ULONG f) {
  QV_FORWARD(generateKey, a, k, o, co, s, cs, f);
}
NTSTATUS CPdfCrypto::DestroyKey(BCRYPT_KEY_HANDLE k) { QV_FORWARD(destroyKey, k); }
NTSTATUS CPdfCrypto::GetProperty(BCRYPT_HANDLE o, LPCWSTR p, PUCHAR out, ULONG n, ULONG* r, ULONG f) {
  QV_FORWARD(getProperty, o, p, out, n, r, f);
}
NTSTATUS CPdfCrypto::SetProperty(BCRYPT_HANDLE o, LPCWSTR p, PUCHAR in, ULONG n, ULONG f) {
  QV_FORWARD(setProperty, o, p, in, n, f);
}
NTSTATUS CPdfCrypto::GenRandom(BCRYPT_ALG_HANDLE a, PUCHAR out, ULONG n, ULONG f) { QV_FORWARD(genRandom, a, out, n, f); }
NTSTATUS CPdfCrypto::Encrypt(BCRYPT_KEY_HANDLE k, PUCHAR in, ULONG n, void* pad, PUCHAR iv, ULONG civ, PUCHAR out,
                             ULONG cout, ULONG* r, ULONG f) {
  QV_FORWARD(encrypt, k, in, n, pad, iv, civ, out, cout, r, f);
}

#undef QV_FORWARD

// 20 bytes of data give a 16-byte IV and 32 bytes of ciphertext, so 48 is returned. The IV travels
// in front because the reader needs it to decrypt.
DWORD AES_CBC_Cipher(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length,
                     BYTE* out) {
  if (out == nullptr) return 0;
  BYTE iv[16];
  if (!RandomIv(crypto, iv)) return 0;
  const DWORD n = Aes(crypto, key, keyLength, Mode::kCbcRandomIv, iv, data, length, out + 16);
  if (n == 0) return 0;
  // The IV is stored after the encryption has succeeded, so a failure leaves out untouched.
  std::memcpy(out, iv, 16);
  return n + 16;
}

// A fixed IV makes equal data under an equal key give equal output. CStdEncrypt uses this form to
// wrap the file key, which the PDF format defines with a zero IV.
DWORD AES_CBC_Cipher2(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length,
                      BYTE* out) {
  const BYTE zero[16] = {};
  return Aes(crypto, key, keyLength, Mode::kCbcZeroIv, zero, data, length, out);
}

// Blocks are encrypted independently, without an IV; CStdEncrypt uses it for the single block of
// Perms.
DWORD AES_ECB_Cipher(CPdfCrypto* crypto, const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length,
                     BYTE* out) {
  return Aes(crypto, key, keyLength, Mode::kEcb, nullptr, data, length, out);
}

bool SHA(CPdfCrypto* crypto, ALG_ID algorithm, const BYTE* data, DWORD length, BYTE* out) {
  if (out == nullptr || (length > 0 && data == nullptr)) return false;
  // The digest size doubles as the check of the algorithm: 0 marks an unsupported one, and the
  // BCrypt branch picks its name from the size.
  DWORD digest = algorithm == CALG_SHA_256 ? 32 : algorithm == CALG_SHA_384 ? 48 : algorithm == CALG_SHA_512 ? 64 : 0;
  if (digest == 0) return false;
  std::vector<BYTE> input(data, data + length);
  switch (ChooseApi()) {
    case Api::kCryptoApi: {
      HCRYPTPROV prov = 0;
      if (!CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_AES, 0)) return false;
      bool ok = false;
      HCRYPTHASH hash = 0;
      if (CryptCreateHash(prov, algorithm, 0, 0, &hash)) {
        // In: the room in out; back: the size written. A count other than the expected digest is
        // treated as failure.
        DWORD n = digest;
        ok = CryptHashData(hash, input.data(), length, 0) && CryptGetHashParam(hash, HP_HASHVAL, out, &n, 0) &&
             n == digest;
        CryptDestroyHash(hash);
      }
      CryptReleaseContext(prov, 0);
      return ok;
    }
    case Api::kBCrypt: {
      if (crypto == nullptr || crypto->GetModule() == nullptr) return false;
      const WCHAR* name = digest == 32 ? BCRYPT_SHA256_ALGORITHM
                          : digest == 48 ? BCRYPT_SHA384_ALGORITHM
                                         : BCRYPT_SHA512_ALGORITHM;
      BCRYPT_ALG_HANDLE alg = nullptr;
      if (crypto->OpenAlgorithmProvider(&alg, name, nullptr, 0) != STATUS_SUCCESS) return false;
      bool ok = false;
      DWORD objectLength = 0;
      ULONG got = 0;
      if (crypto->GetProperty(alg, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength),
                              sizeof objectLength, &got, 0) == STATUS_SUCCESS) {
        // Working memory of the hash object, which must stay alive until DestroyHash.
        std::vector<BYTE> object(objectLength);
        BCRYPT_HASH_HANDLE hash = nullptr;
        if (crypto->CreateHash(alg, &hash, object.data(), objectLength, nullptr, 0, 0) == STATUS_SUCCESS) {
          ok = crypto->HashData(hash, input.data(), length, 0) == STATUS_SUCCESS &&
               crypto->FinishHash(hash, out, digest, 0) == STATUS_SUCCESS;
          crypto->DestroyHash(hash);
        }
      }
      crypto->CloseAlgorithmProvider(alg, 0);
      return ok;
    }
    case Api::kNone: return false;
  }
  return false;
}
