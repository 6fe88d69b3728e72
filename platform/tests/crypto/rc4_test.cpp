/*
 * Checks the RC4 cipher against known vectors, then its handling of data in pieces and of unusable
 * keys. SetKey must succeed before Apply has an effect, and Apply overwrites its buffer with the
 * result while moving the key stream on. A test that needs the stream from its start therefore
 * uses a fresh cipher object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rc4.h"

namespace {

std::vector<BYTE> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The published examples of the cipher (the "Key"/"Plaintext", "Wiki"/"pedia" and
// "Secret"/"Attack at dawn" vectors of the common RC4 descriptions).
TEST(Rc4Cipher, KnownVectors) {
  struct Case {
    std::string key, plain;
    std::vector<BYTE> cipher;
  } cases[] = {
      {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
      {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
      {"Secret", "Attack at dawn",
       {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
  };
  for (const auto& c : cases) {
    // A new object for each case, so no stream position carries over from the one before.
    qv::platform::Rc4Cipher rc4;
    auto key = Bytes(c.key);
    ASSERT_TRUE(rc4.SetKey(key.data(), key.size()));
    auto data = Bytes(c.plain);
    rc4.Apply(data.data(), data.size());
    EXPECT_EQ(data, c.cipher) << c.key;
  }
}

TEST(Rc4Cipher, StreamRunsOnAcrossPieces) {
  auto key = Bytes("Key");
  qv::platform::Rc4Cipher whole, pieces;
  whole.SetKey(key.data(), key.size());
  pieces.SetKey(key.data(), key.size());
  auto a = Bytes("Plaintext"), b = a;
  whole.Apply(a.data(), a.size());
  // Four bytes and then five must equal nine at once. Restarting the stream for the second piece
  // would still get the first four right.
  pieces.Apply(b.data(), 4);
  pieces.Apply(b.data() + 4, b.size() - 4);
  EXPECT_EQ(a, b);
}

TEST(Rc4Cipher, EmptyOrOverlongKeyIsRefusedAndChangesNothing) {
  qv::platform::Rc4Cipher rc4;
  // RC4 keys are 1 to 256 bytes long, so 257 is the first length over the limit.
  std::vector<BYTE> big(257, 1);
  EXPECT_FALSE(rc4.SetKey(nullptr, 0));
  EXPECT_FALSE(rc4.SetKey(big.data(), big.size()));
  EXPECT_FALSE(rc4.HasKey());
  auto data = Bytes("abc");
  // With no key set, Apply leaves the data as it is.
  rc4.Apply(data.data(), data.size());
  EXPECT_EQ(data, Bytes("abc"));
}

}  // namespace
