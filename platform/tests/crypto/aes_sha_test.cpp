// AES and SHA-2 through the BCrypt and CryptoAPI calls, against the published examples of
// FIPS 197 (appendix C), SP 800-38A (F.2.1, CBC-AES128) and FIPS 180-2 ("abc").
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/bcrypt.h"
#include "platform/errors.h"
#include "platform/random.h"
#include "platform/wincrypt.h"

namespace {

// Reads two digits at a time, so "69c4" gives 0x69 and 0xC4, and an empty string gives an empty
// vector. A trailing odd digit is dropped, and std::stoi throws on a pair that does not start with
// a hex digit.
std::vector<BYTE> Hex(const std::string& hex) {
  std::vector<BYTE> out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) out.push_back(static_cast<BYTE>(std::stoi(hex.substr(k, 2), nullptr, 16)));
  return out;
}

// Returns a string of its own, since BCryptSetProperty takes a non-const pointer and could not be
// handed the constant directly.
std::u16string ModeText(bool cbc) { return cbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_ECB; }

// Encrypts through BCrypt: provider, mode, key, one BCryptEncrypt; empty on any failure.
std::vector<BYTE> BCryptAes(const std::vector<BYTE>& key, bool cbc, std::vector<BYTE> iv, const std::vector<BYTE>& data,
                            bool pad) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0) != STATUS_SUCCESS) return {};
  std::u16string mode = ModeText(cbc);
  // The length is in bytes and counts the terminator: the 15 characters of ChainingModeCBC give
  // (15 + 1) * 2 = 32. The mode is set on the provider before the key is made, so that the key is
  // created with it.
  BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode.data()),
                    static_cast<ULONG>((mode.size() + 1) * 2), 0);
  BCRYPT_KEY_HANDLE k = nullptr;
  // The calls below take non-const pointers, so they work on copies. The IV is a by-value
  // parameter for a stronger reason: BCryptEncrypt may update that buffer while chaining, and the
  // caller's IV must stay usable for the next call.
  std::vector<BYTE> secret = key, in = data, out;
  if (BCryptGenerateSymmetricKey(alg, &k, nullptr, 0, secret.data(), static_cast<ULONG>(secret.size()), 0) ==
      STATUS_SUCCESS) {
    ULONG size = 0;
    const ULONG flags = pad ? BCRYPT_BLOCK_PADDING : 0;
    // A null output buffer asks for the size alone. With padding, 17 bytes of input ask for 32;
    // without it, the size equals the input's.
    if (BCryptEncrypt(k, in.data(), static_cast<ULONG>(in.size()), nullptr, iv.data(), static_cast<ULONG>(iv.size()),
                      nullptr, 0, &size, flags) == STATUS_SUCCESS) {
      out.resize(size);
      // The second call does the encryption into a buffer of exactly the size just reported. On
      // failure the buffer is emptied, so a half-written result can't pass for ciphertext.
      if (BCryptEncrypt(k, in.data(), static_cast<ULONG>(in.size()), nullptr, iv.data(), static_cast<ULONG>(iv.size()),
                        out.data(), size, &size, flags) != STATUS_SUCCESS)
        out.clear();
    }
    // The key goes before the provider it was made from.
    BCryptDestroyKey(k);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return out;
}

// The same through CryptoAPI: a plaintext key blob, KP_MODE and KP_IV, one final CryptEncrypt.
std::vector<BYTE> CapiAes(const std::vector<BYTE>& key, bool cbc, const std::vector<BYTE>& iv,
                          const std::vector<BYTE>& data) {
  HCRYPTPROV prov = 0;
  if (!CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_AES, 0)) return {};
  // The blob is a BLOBHEADER, a four-byte key length and then the key bytes. With the 8-byte
  // header, a 16-byte key makes 8 + 4 + 16 = 28 bytes.
  std::vector<BYTE> blob(sizeof(BLOBHEADER) + 4);
  // Any length other than 16 is labelled AES-256, so callers must pass 16 or 32 bytes.
  BLOBHEADER h{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, key.size() == 16 ? CALG_AES_128 : CALG_AES_256};
  DWORD size = static_cast<DWORD>(key.size());
  std::memcpy(blob.data(), &h, sizeof h);
  std::memcpy(blob.data() + sizeof h, &size, 4);
  // The key is appended, so the vector must have exactly the header and length size until here;
  // otherwise the key would not follow its length directly.
  blob.insert(blob.end(), key.begin(), key.end());
  HCRYPTKEY k = 0;
  std::vector<BYTE> out;
  if (CryptImportKey(prov, blob.data(), static_cast<DWORD>(blob.size()), 0, CRYPT_EXPORTABLE, &k)) {
    DWORD mode = cbc ? CRYPT_MODE_CBC : CRYPT_MODE_ECB;
    // KP_MODE is read as a DWORD through the pointer, so mode has to be a DWORD variable and not a
    // constant passed by value.
    CryptSetKeyParam(k, KP_MODE, reinterpret_cast<BYTE*>(&mode), 0);
    if (cbc) CryptSetKeyParam(k, KP_IV, iv.data(), 0);
    DWORD n = static_cast<DWORD>(data.size());
    // With no data buffer, the call turns n from the plaintext length into the ciphertext length.
    // As TRUE marks the final block, padding is counted: 16 becomes 32 and 0 becomes 16.
    CryptEncrypt(k, 0, TRUE, 0, nullptr, &n, 0);
    // CryptEncrypt works in place. The buffer therefore starts with the plaintext and is grown to
    // n, while length passes the plaintext count and n the room available.
    out = data;
    out.resize(n);
    DWORD length = static_cast<DWORD>(data.size());
    if (!CryptEncrypt(k, 0, TRUE, 0, out.data(), &length, n)) out.clear();
    CryptDestroyKey(k);
  }
  // The context is released last, after the key that belongs to it.
  CryptReleaseContext(prov, 0);
  return out;
}

// Both helpers must give the published ciphertext for AES-128 and AES-256 in ECB and for AES-128
// in CBC.
TEST(PlatformAes, PublishedExamplesThroughBothInterfaces) {
  struct Case {
    const char* what;
    std::string key, iv, plain, cipher;
    bool cbc;
  } cases[] = {
      {"FIPS 197 C.1", "000102030405060708090a0b0c0d0e0f", "", "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a", false},
      {"FIPS 197 C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089", false},
      {"SP 800-38A F.2.1", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2", true},
  };
  for (const auto& c : cases) {
    // The ECB cases list no IV, so a block-sized buffer is passed to BCryptAes; CapiAes sets KP_IV
    // just for CBC.
    auto iv = c.cbc ? Hex(c.iv) : std::vector<BYTE>(16, 0);
    EXPECT_EQ(BCryptAes(Hex(c.key), c.cbc, iv, Hex(c.plain), false), Hex(c.cipher)) << c.what;
    // CryptoAPI always pads: the known blocks come first, then one padding block.
    auto capi = CapiAes(Hex(c.key), c.cbc, iv, Hex(c.plain));
    // The SP 800-38A case has 32 bytes of plaintext, so 48 are expected here. The last 16 are cut
    // off before comparing, because the published ciphertext has no padding block.
    ASSERT_EQ(capi.size(), Hex(c.plain).size() + 16) << c.what;
    EXPECT_EQ(std::vector<BYTE>(capi.begin(), capi.end() - 16), Hex(c.cipher)) << c.what;
  }
}

// Padding: whole blocks gain a block of sixteen 16s, a partial block is completed with its
// missing count; both interfaces agree byte for byte, and the chain carries into the pad.
TEST(PlatformAes, PaddingAgreesAcrossInterfacesAndLengths) {
  // A 32-byte key, so this test runs AES-256 in CBC mode, a pairing that the published cases above
  // leave out.
  const auto key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const auto iv = Hex("f0e0d0c0b0a090807060504030201000");
  // The lengths sit on and beside block borders: nothing, one byte, one short of a block, a full
  // block, one over, and longer runs.
  for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 33u, 48u}) {
    std::vector<BYTE> data(n);
    for (std::size_t k = 0; k < n; ++k) data[k] = static_cast<BYTE>(k * 7 + 1);
    auto viaBcrypt = BCryptAes(key, true, iv, data, true);
    // n - n % 16 rounds down to whole blocks and one block is added: 15 gives 16, 16 gives 32 and
    // 17 gives 32.
    EXPECT_EQ(viaBcrypt.size(), n - n % 16 + 16) << n;
    EXPECT_EQ(viaBcrypt, CapiAes(key, true, iv, data)) << n;
    std::vector<BYTE> padded = data;
    // The padding is built by hand and encrypted with padding off, which must match what the
    // library padded itself. For n = 17 the data grows to 32 with fifteen bytes of value 15; for n
    // = 16 it gains sixteen of value 16.
    padded.resize(n - n % 16 + 16, static_cast<BYTE>(16 - n % 16));
    EXPECT_EQ(viaBcrypt, BCryptAes(key, true, iv, padded, false)) << n;
  }
}

// One argument at a time is made wrong, and the exact status is checked because callers tell the
// failures apart by it.
TEST(PlatformAes, RefusesBadInput) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  ASSERT_EQ(BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0), STATUS_SUCCESS);
  BYTE secret[32] = {};
  BCRYPT_KEY_HANDLE key = nullptr;
  // 20 bytes is not an AES key length. The same call with 16 succeeds next, so the size alone is
  // what was refused.
  EXPECT_EQ(BCryptGenerateSymmetricKey(alg, &key, nullptr, 0, secret, 20, 0), STATUS_INVALID_PARAMETER);
  ASSERT_EQ(BCryptGenerateSymmetricKey(alg, &key, nullptr, 0, secret, 16, 0), STATUS_SUCCESS);
  BYTE data[20] = {}, out[32] = {}, iv[16] = {};
  ULONG n = 0;
  // Without padding the input must be whole blocks, and 20 is not a multiple of 16.
  EXPECT_EQ(BCryptEncrypt(key, data, 20, nullptr, iv, 16, out, 32, &n, 0), STATUS_INVALID_BUFFER_SIZE);
  // With padding, the 20 bytes become 32, which don't fit in 16. The call still reports the 32 it
  // needs in n, so a caller can allocate and try again.
  EXPECT_EQ(BCryptEncrypt(key, data, 20, nullptr, iv, 16, out, 16, &n, BCRYPT_BLOCK_PADDING), STATUS_BUFFER_TOO_SMALL);
  EXPECT_EQ(n, 32u);
  // The data is a whole block and the output is large enough, which leaves the 8-byte IV as the
  // reason for the refusal.
  EXPECT_EQ(BCryptEncrypt(key, data, 16, nullptr, iv, 8, out, 32, &n, 0), STATUS_INVALID_PARAMETER) << "short IV";
  EXPECT_EQ(BCryptDestroyKey(key), STATUS_SUCCESS);
  // The old handle value is used on purpose: a destroyed key must be recognised and refused, both
  // here and on the second destroy.
  EXPECT_EQ(BCryptEncrypt(key, data, 16, nullptr, iv, 16, out, 32, &n, 0), STATUS_INVALID_HANDLE) << "destroyed key";
  EXPECT_EQ(BCryptDestroyKey(key), STATUS_INVALID_HANDLE);
  EXPECT_EQ(BCryptCloseAlgorithmProvider(alg, 0), STATUS_SUCCESS);
  EXPECT_EQ(BCryptOpenAlgorithmProvider(&alg, u"DES", nullptr, 0), STATUS_NOT_FOUND);

  HCRYPTPROV prov = 0;
  // This differs from the accepted call below in the provider type alone.
  EXPECT_FALSE(CryptAcquireContextA(&prov, nullptr, nullptr, 1, 0));
  EXPECT_EQ(GetLastError(), NTE_PROV_TYPE_NOT_DEF);
  ASSERT_TRUE(CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_AES, 0));
  // The layout is the one CapiAes builds: an 8-byte header, a 4-byte length and room for 16 key
  // bytes.
  BYTE blob[8 + 4 + 16] = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, 0, 0x0E, 0x66, 0, 0, 24, 0, 0, 0};
  HCRYPTKEY capiKey = 0;
  EXPECT_FALSE(CryptImportKey(prov, blob, sizeof blob, 0, 0, &capiKey)) << "size that does not match AES-128";
  EXPECT_EQ(GetLastError(), NTE_BAD_LEN);
  EXPECT_TRUE(CryptReleaseContext(prov, 0));
  // A second release of the same context must fail with an error and not be taken for a success.
  EXPECT_FALSE(CryptReleaseContext(prov, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Each algorithm hashes "abc" through BCrypt and then through CryptoAPI, and both results are held
// against the same published digest.
TEST(PlatformSha, PublishedDigestsThroughBothInterfaces) {
  struct Case {
    const WCHAR* bcryptName;
    ALG_ID capiId;
    std::string digest;
  } cases[] = {
      {BCRYPT_SHA256_ALGORITHM, CALG_SHA_256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {BCRYPT_SHA384_ALGORITHM, CALG_SHA_384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {BCRYPT_SHA512_ALGORITHM, CALG_SHA_512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e"
       "2a9ac94fa54ca49f"},
  };
  BYTE abc[3] = {'a', 'b', 'c'};
  for (const auto& c : cases) {
    const auto expected = Hex(c.digest);
    BCRYPT_ALG_HANDLE alg = nullptr;
    ASSERT_EQ(BCryptOpenAlgorithmProvider(&alg, c.bcryptName, nullptr, 0), STATUS_SUCCESS);
    DWORD length = 0;
    ULONG got = 0;
    // The length property is a four-byte DWORD counted in bytes: 32, 48 and 64 for the three
    // algorithms.
    ASSERT_EQ(BCryptGetProperty(alg, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), 4, &got, 0), STATUS_SUCCESS);
    EXPECT_EQ(length, expected.size());
    BCRYPT_HASH_HANDLE hash = nullptr;
    ASSERT_EQ(BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0), STATUS_SUCCESS);
    // In two pieces: the digest is incremental.
    EXPECT_EQ(BCryptHashData(hash, abc, 1, 0), STATUS_SUCCESS);
    EXPECT_EQ(BCryptHashData(hash, abc + 1, 2, 0), STATUS_SUCCESS);
    std::vector<BYTE> out(expected.size());
    // The failed finish must leave the hash as it was, because the next line finishes the same
    // handle with the right size and expects the correct digest.
    EXPECT_EQ(BCryptFinishHash(hash, out.data(), 16, 0), STATUS_INVALID_PARAMETER) << "wrong output size";
    EXPECT_EQ(BCryptFinishHash(hash, out.data(), static_cast<ULONG>(out.size()), 0), STATUS_SUCCESS);
    EXPECT_EQ(out, expected);
    BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(alg, 0);

    HCRYPTPROV prov = 0;
    ASSERT_TRUE(CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_AES, 0));
    HCRYPTHASH capi = 0;
    ASSERT_TRUE(CryptCreateHash(prov, c.capiId, 0, 0, &capi));
    EXPECT_TRUE(CryptHashData(capi, abc, 3, 0));
    // Eight bytes are too few for any of the digests. The failing call replaces n with the size
    // needed, and the second call relies on that value.
    DWORD n = 8;
    std::vector<BYTE> value(expected.size());
    EXPECT_FALSE(CryptGetHashParam(capi, HP_HASHVAL, value.data(), &n, 0));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(n, expected.size());
    EXPECT_TRUE(CryptGetHashParam(capi, HP_HASHVAL, value.data(), &n, 0));
    EXPECT_EQ(value, expected);
    // The hash is destroyed before the context it was created in.
    CryptDestroyHash(capi);
    CryptReleaseContext(prov, 0);
  }
}

// RandomBytes and BCryptGenRandom must draw from one generator: the same seed through either one
// gives the same 40 bytes.
TEST(PlatformRandom, FixedSeedRepeatsAndSystemSourceComesBack) {
  std::vector<BYTE> a(40), b(40), c(40), d(40);
  qv::platform::SetFixedRandomSeed(7);
  ASSERT_TRUE(qv::platform::RandomBytes(a.data(), a.size()));
  // Setting the seed again restarts the sequence; without this, b would continue where a ended and
  // differ from it.
  qv::platform::SetFixedRandomSeed(7);
  ASSERT_EQ(BCryptGenRandom(nullptr, b.data(), static_cast<ULONG>(b.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG),
            STATUS_SUCCESS);
  qv::platform::SetFixedRandomSeed(8);
  ASSERT_TRUE(qv::platform::RandomBytes(c.data(), c.size()));
  // An empty optional brings the system source back. The seed is process-wide, so leaving it set
  // would make later tests draw predictable bytes.
  qv::platform::SetFixedRandomSeed(std::nullopt);
  ASSERT_TRUE(qv::platform::RandomBytes(d.data(), d.size()));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, d);
}

}  // namespace
