/*
 * Seals data with CryptProtectData and opens it again with CryptUnprotectData, checking who can
 * open a blob, what damage is noticed and how the key files are kept. The fixture gives each test
 * a fresh temporary root and the user alice; both sit in the global Config, which decides the key
 * in use, so tests change user or root simply by assigning to it. Seal and Open wrap the two calls
 * for UTF-16 text and free what they return. A last test, without the fixture, covers the random
 * functions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/random.h"

namespace {

class ProtectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and tmpl holds the real
    // folder name afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvprot-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // This has to come before the first Seal, since the key file is created under the configured
    // root and user.
    qv::platform::Config().root = root_;
    qv::platform::Config().userName = u"alice";
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw, so a failed removal can't keep ResetConfig from
    // running.
    std::filesystem::remove_all(root_, ec);
    qv::platform::ResetConfig();
  }

  // Protects the UTF-16 text with its terminator, as the hand-over values are stored.
  std::vector<BYTE> Seal(std::u16string_view text, DATA_BLOB* entropy = nullptr, LPCWSTR desc = nullptr,
                         DWORD flags = 0) {
    std::u16string copy(text);
    // The length is in bytes and includes the terminator: u"pw" is (2 + 1) * 2 = 6. Open depends
    // on that terminator to find the end of the text.
    DATA_BLOB in{static_cast<DWORD>((copy.size() + 1) * 2), reinterpret_cast<BYTE*>(copy.data())};
    DATA_BLOB out{};
    EXPECT_TRUE(CryptProtectData(&in, desc, entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN | flags, &out));
    // The bytes are copied out so that the returned buffer can be freed here and callers hold a
    // plain vector that they can damage or shorten.
    std::vector<BYTE> blob(out.pbData, out.pbData + out.cbData);
    LocalFree(out.pbData);
    return blob;
  }

  // Takes the blob by value because DATA_BLOB needs a non-const pointer. On failure it returns
  // false and leaves text and desc untouched. It reads up to a UTF-16 terminator, so it suits
  // blobs made by Seal and not arbitrary data.
  bool Open(std::vector<BYTE> blob, std::u16string* text, DATA_BLOB* entropy = nullptr, std::u16string* desc = nullptr) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
    DATA_BLOB out{};
    LPWSTR d = nullptr;
    if (!CryptUnprotectData(&in, desc ? &d : nullptr, entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
      return false;
    *text = std::u16string(reinterpret_cast<const char16_t*>(out.pbData));
    // The description is copied before its buffer is freed; d stays null when none was asked for.
    if (desc) *desc = d;
    LocalFree(out.pbData);
    LocalFree(d);
    return true;
  }

  std::string root_;
};

}  // namespace

TEST_F(ProtectTest, RoundTripsWithDescription) {
  auto blob = Seal(u"s3cret", nullptr, u"box password");
  std::u16string text, desc;
  ASSERT_TRUE(Open(blob, &text, nullptr, &desc));
  EXPECT_EQ(text, u"s3cret");
  EXPECT_EQ(desc, u"box password");
  // The text is not in the blob in clear.
  const std::u16string plain = u"s3cret";
  // The search is for the 12 raw bytes of the six UTF-16 characters, without the terminator.
  std::string haystack(blob.begin(), blob.end());
  EXPECT_EQ(haystack.find(std::string(reinterpret_cast<const char*>(plain.data()), plain.size() * 2)),
            std::string::npos);
}

// Calls the functions directly because Seal adds a terminator and so can't produce empty data. A
// null pointer with length 0 is valid input.
TEST_F(ProtectTest, EmptyDataRoundTrips) {
  DATA_BLOB in{0, nullptr}, out{}, back{};
  ASSERT_TRUE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
  ASSERT_TRUE(CryptUnprotectData(&out, nullptr, nullptr, nullptr, nullptr, 0, &back));
  EXPECT_EQ(back.cbData, 0u);
  LocalFree(out.pbData);
  LocalFree(back.pbData);
}

TEST_F(ProtectTest, AnotherUserCannotOpen) {
  auto blob = Seal(u"s3cret");
  qv::platform::Config().userName = u"bob";
  std::u16string text;
  EXPECT_FALSE(Open(blob, &text));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // Switching back shows that bob's failed attempt changed neither the blob nor alice's key.
  qv::platform::Config().userName = u"alice";
  EXPECT_TRUE(Open(blob, &text));
}

// A machine blob is every user's of the root, the user's own blob still only theirs; the key
// is the root's, private as the store is.
TEST_F(ProtectTest, AMachineBlobOpensForEveryUserOfTheRoot) {
  BYTE salt[] = {'l', 'i', 's', 't'};
  DATA_BLOB entropy{sizeof salt, salt};
  // The two blobs share text and entropy and differ in the machine flag and the description, so
  // the flag is what lets bob open one and not the other.
  const auto machine = Seal(u"5678", &entropy, u"list", CRYPTPROTECT_LOCAL_MACHINE);
  const auto own = Seal(u"5678", &entropy);
  for (const char16_t* user : {u"alice", u"bob"}) {
    qv::platform::Config().userName = user;
    std::u16string text;
    EXPECT_TRUE(Open(machine, &text, &entropy));
    EXPECT_EQ(text, u"5678");
    EXPECT_FALSE(Open(machine, &text)) << "the entropy still counts";
    // True is expected for alice alone, who sealed it.
    EXPECT_EQ(Open(own, &text, &entropy), std::u16string(user) == u"alice");
  }
  struct stat st {};
  ASSERT_EQ(::stat((root_ + "/machine/protect.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Another root's machine key opens nothing of this one.
  const std::string other = root_ + "/elsewhere";
  // The second root lies inside the first, so TearDown removes it too. The root is put back
  // afterwards, which lets the fixture end as it began.
  qv::platform::Config().root = other;
  std::u16string text;
  EXPECT_FALSE(Open(machine, &text, &entropy));
  qv::platform::Config().root = root_;
}

TEST_F(ProtectTest, EveryFlippedByteIsRefused) {
  for (DWORD flags : {DWORD{0}, CRYPTPROTECT_LOCAL_MACHINE}) {
    auto blob = Seal(u"pw", nullptr, nullptr, flags);
    std::u16string text;
    // One bit is flipped in each position in turn, header bytes included, so no part of a blob may
    // go unchecked. Both the user key and the machine key are covered.
    for (std::size_t i = 0; i < blob.size(); ++i) {
      auto damaged = blob;
      damaged[i] ^= 0x01;
      EXPECT_FALSE(Open(damaged, &text)) << "flags " << flags << ", byte " << i;
    }
  }
  auto blob = Seal(u"pw");
  std::u16string text;
  auto truncated = blob;
  // A blob one byte short and one of just three bytes must fail cleanly and not be read past their
  // end.
  truncated.pop_back();
  EXPECT_FALSE(Open(truncated, &text));
  EXPECT_FALSE(Open(std::vector<BYTE>(3, 0), &text));
}

TEST_F(ProtectTest, EntropyMustMatch) {
  BYTE salt[] = {1, 2, 3};
  // The blob points at salt and does not copy it, so changing salt[0] below changes the entropy
  // passed to the next call. The three steps are: none given, wrong, and right again.
  DATA_BLOB entropy{3, salt};
  auto blob = Seal(u"pw", &entropy);
  std::u16string text;
  EXPECT_FALSE(Open(blob, &text));
  salt[0] = 9;
  EXPECT_FALSE(Open(blob, &text, &entropy));
  salt[0] = 1;
  EXPECT_TRUE(Open(blob, &text, &entropy));
}

TEST_F(ProtectTest, KeyFileIsPrivateAndStable) {
  // The key file does not exist until something is sealed, so this must come before the stat
  // calls.
  auto blob = Seal(u"pw");
  const std::string key = root_ + "/users/alice/protect.key";
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  // The folder is checked as well as the file, because write access to the folder would let others
  // replace the key.
  ASSERT_EQ(::stat((root_ + "/users/alice").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto second = Seal(u"pw");
  EXPECT_NE(blob, second);  // a fresh nonce every time
  std::u16string text;
  // The first blob still opens after a second Seal, so the existing key was reused and not made
  // anew.
  EXPECT_TRUE(Open(blob, &text));
}

TEST_F(ProtectTest, KeyReadableByOthersIsRefused) {
  // The first Seal creates the key with its proper mode; the chmod then opens it to other users,
  // and the next use must refuse it.
  Seal(u"pw");
  const std::string key = root_ + "/users/alice/protect.key";
  ASSERT_EQ(::chmod(key.c_str(), 0644), 0);
  std::u16string copy = u"x";
  DATA_BLOB in{4, reinterpret_cast<BYTE*>(copy.data())}, out{};
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(ProtectTest, KeyLinkIsNotFollowed) {
  // The folder is made beforehand with the private mode that the key folder normally has, so the
  // link is the one unusual thing in it.
  std::filesystem::create_directories(root_ + "/users/alice");
  ::chmod((root_ + "/users/alice").c_str(), 0700);
  // The link's target does not exist. Creating the key through the link would make that file,
  // which is what the last check looks for.
  ASSERT_EQ(::symlink((root_ + "/elsewhere").c_str(), (root_ + "/users/alice/protect.key").c_str()), 0);
  std::u16string copy = u"x";
  DATA_BLOB in{4, reinterpret_cast<BYTE*>(copy.data())}, out{};
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/elsewhere"));
}

TEST_F(ProtectTest, UserNamesBecomeOneSafeFolder) {
  // Taken literally, users/../evil/x would land in the root's evil folder. The name becomes one
  // component instead: the leading dot turns into %2E and each slash into %2F, giving
  // %2E.%2Fevil%2Fx.
  qv::platform::Config().userName = u"../evil/x";
  Seal(u"pw");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/evil"));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/users/%2E.%2Fevil%2Fx/protect.key"));
}

TEST_F(ProtectTest, BadArguments) {
  DATA_BLOB out{};
  // The error is read straight after each call, since a later call may overwrite it.
  EXPECT_FALSE(CryptProtectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CryptUnprotectData(nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Random, FillsBuffersAndFollowsTheBCryptContract) {
  std::vector<BYTE> a(64), b(64);
  ASSERT_TRUE(qv::platform::RandomBytes(a.data(), a.size()));
  ASSERT_EQ(BCryptGenRandom(nullptr, b.data(), 64, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_SUCCESS);
  EXPECT_NE(a, b);  // 2^-512 chance of a false failure
  // Without the flag a provider handle is required, and with the flag there must be none. The four
  // BCryptGenRandom calls go through these combinations, and mixing handle and flag is refused
  // too.
  EXPECT_EQ(BCryptGenRandom(nullptr, b.data(), 64, 0), STATUS_INVALID_HANDLE);
  int provider = 0;
  EXPECT_EQ(BCryptGenRandom(&provider, b.data(), 64, BCRYPT_USE_SYSTEM_PREFERRED_RNG), STATUS_INVALID_HANDLE);
  EXPECT_EQ(BCryptGenRandom(&provider, b.data(), 64, 0), STATUS_SUCCESS);
  // The provider handle is the first argument: a non-zero one is accepted and 0 is refused.
  EXPECT_TRUE(CryptGenRandom(1, 64, a.data()));
  EXPECT_FALSE(CryptGenRandom(0, 64, a.data()));
}
