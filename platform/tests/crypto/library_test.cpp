// libcrypto is opened when something first encrypts or hashes, not by loading the platform: a
// print job never does either and should not map and relocate the library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "crypto/cipher_core.h"

namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) return true;
  }
  return false;
}

// 0: not mapped before, the digest of "abc" right (FIPS 180-2: ba7816bf...), mapped after.
[[noreturn]] void HashOnceAndExit() {
  const bool before = Mapped("libcrypto.so");
  qv::platform::crypto::Digest digest(qv::platform::crypto::DigestKind::kSha256);
  const BYTE abc[] = {'a', 'b', 'c'};
  BYTE value[32] = {};
  const bool hashed = digest.Update(abc, 3) && digest.Final(value) && value[0] == 0xBA && value[1] == 0x78;
  std::exit((before ? 1 : 0) | (hashed ? 0 : 2) | (Mapped("libcrypto.so") ? 0 : 4));
}

// A death test runs in a process of its own, which nothing before it has made hash.
TEST(CryptoLibraryDeathTest, IsOpenedByTheFirstHash) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HashOnceAndExit(), testing::ExitedWithCode(0), "");
}

}  // namespace
