/*
 * Checks the RC4-based password cipher against a published vector, then through whole fields as
 * they are stored: Protect fills a field of fixed size, Unprotect turns it back into text in a
 * fresh object, and IsSet tells a filled field from one of zeros. The key is a setting shared
 * between instances, so the last test has to put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "printerdata/PasswordCipher.h"

namespace {

// The widely published RC4 example (key "Key", plaintext "Plaintext"), as in the ARC4
// literature: BB F3 16 E8 D9 40 AF 0A D3.
TEST(PasswordCipher, Rc4MatchesThePublishedVector) {
  PasswordCipher c;
  c.SetKey(reinterpret_cast<const BYTE*>("Key"), 3);
  BYTE text[] = {'P', 'l', 'a', 'i', 'n', 't', 'e', 'x', 't'};
  c.Crypt(text, sizeof(text));
  const BYTE expected[] = {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3};
  EXPECT_EQ(std::memcmp(text, expected, sizeof(text)), 0);
}

TEST(PasswordCipher, RoundTrips) {
  struct Case {
    std::string text;
    int expected;
    const char* why;
  } cases[] = {
      {"", 0, "empty text"},
      {"secret", 6, "plain text"},
      {std::string(31, 'a'), 31, "longest that keeps a terminator in 32 bytes"},
      {std::string(32, 'a'), -1, "no terminator left: never unprotects"},
  };
  for (const Case& c : cases) {
    BYTE stored[32];
    PasswordCipher p;
    ASSERT_EQ(p.Protect(stored, c.text.c_str(), 32), 32) << c.why;
    EXPECT_TRUE(PasswordCipher::IsSet(stored, 32)) << c.why;
    char out[32];
    // The 'x' filling shows that a failed Unprotect clears the whole buffer: the 32-character case
    // expects 32 zero bytes, not just one at the front.
    std::memset(out, 'x', sizeof(out));
    EXPECT_EQ(PasswordCipher().Unprotect(out, stored, 32), c.expected) << c.why;
    if (c.expected >= 0) {
      EXPECT_EQ(std::string(out, static_cast<size_t>(c.expected)), c.text) << c.why;
    } else {
      for (char ch : out) EXPECT_EQ(ch, 0) << c.why;
    }
  }
}

TEST(PasswordCipher, RefusalsAndDeterminism) {
  BYTE a[32], b[32];
  PasswordCipher p;
  EXPECT_EQ(p.Protect(nullptr, "x", 32), -1);
  EXPECT_EQ(p.Protect(a, nullptr, 32), -1);
  EXPECT_EQ(p.Protect(a, "x", 0), -1);
  // Seven characters do not fit a 4-byte field, and Protect refuses them instead of cutting the
  // text.
  EXPECT_EQ(p.Protect(a, "toolong", 4), -1);
  char out[4];
  EXPECT_EQ(p.Unprotect(out, nullptr, 4), -1);
  ASSERT_EQ(p.Protect(a, "same", 32), 32);
  ASSERT_EQ(PasswordCipher().Protect(b, "same", 32), 32);
  EXPECT_EQ(std::memcmp(a, b, 32), 0);  // no salt
  const BYTE zeros[32] = {};
  EXPECT_FALSE(PasswordCipher::IsSet(zeros, 32));
  EXPECT_FALSE(PasswordCipher::IsSet(nullptr, 32));
}

TEST(PasswordCipher, KeyIsASettingWithTheBuiltInDefault) {
  EXPECT_EQ(PasswordCipher::KeySetting(), PasswordCipher::kDefaultKey);
  BYTE stored[32];
  ASSERT_EQ(PasswordCipher().Protect(stored, "pw", 32), 32);
  const std::string saved = PasswordCipher::KeySetting();
  PasswordCipher::KeySetting() = "OtherKey";
  char out[32];
  const int n = PasswordCipher().Unprotect(out, stored, 32);
  // RC4 does not detect a wrong key, so the result may be -1 or some other text; only the right
  // text is ruled out.
  EXPECT_FALSE(n == 2 && std::string(out, 2) == "pw");
  PasswordCipher::KeySetting() = saved;
  EXPECT_EQ(PasswordCipher().Unprotect(out, stored, 32), 2);
}

}  // namespace
