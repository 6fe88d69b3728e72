/*
 * Provides the folder and file names through which processes sharing one configured root find the
 * same named object. RunFolder checks or creates the folder, and ObjectFileName hashes a name's
 * UTF-8 form into a fixed-length file name to be placed in it. Hashing is case-sensitive, so a
 * caller that wants case ignored passes the name through FoldName first.
 */
#include "sync/run_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "file/wide.h"
#include "platform/config.h"
#include "platform/errors.h"

namespace qv::platform::sync {

namespace {

// SHA-256 (FIPS 180-4), computed here: a handful of short names a process hashes do not pay
// for bringing up a cryptographic library, which costs more than the rest of the mutex.
std::array<std::uint8_t, 32> Sha256(const std::string& data) {
  static constexpr std::uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // n must stay between 1 and 31, as a shift by 32 is undefined; the counts used below run from 2
  // to 25.
  auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  // The message, a 1 bit, zeros to 56 bytes modulo 64, and the bit length in 64 bits.
  std::string msg = data;
  // Taken before padding, which must not count towards the length. Three bytes give 24 bits and
  // pad to one 64-byte block; 56 bytes leave no room for the length after the 0x80 byte and take
  // two blocks.
  const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
  msg.push_back(static_cast<char>(0x80));
  while (msg.size() % 64 != 56) msg.push_back('\0');
  for (int i = 7; i >= 0; --i) msg.push_back(static_cast<char>((bits >> (i * 8)) & 0xFF));
  for (std::size_t block = 0; block < msg.size(); block += 64) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      // Read as unsigned bytes, because a negative char would spread its sign bits over the word.
      // The words are big-endian: the message abc begins with 0x61626380.
      const auto* b = reinterpret_cast<const unsigned char*>(msg.data() + block + static_cast<std::size_t>(i) * 4);
      w[i] = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
    }
    for (int i = 16; i < 64; ++i) {
      const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      const std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
  }
  std::array<std::uint8_t, 32> out{};
  // Big-endian again, whatever the host's byte order: h[1] fills bytes 4 to 7, highest byte first.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[static_cast<std::size_t>(i * 4 + j)] = static_cast<std::uint8_t>(h[i] >> (24 - j * 8));
  return out;
}

}  // namespace

std::string RunFolder() {
  const std::string& root = Config().root;
  if (root.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  std::string run = root + "/run";
  // Every named object asks for the folder (some thirty a print job): one look when it is
  // there already.
  struct stat st {};
  // lstat does not follow a link, so a symbolic link named run fails the directory test here and
  // again below.
  if (::lstat(run.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) return run;
  std::error_code ec;
  // The error is dropped because mkdir fails next if the root is still missing.
  std::filesystem::create_directories(root, ec);
  // EEXIST is accepted since another process may have made the folder after the first look; what
  // is there is then checked.
  if (::mkdir(run.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return {};
  }
  // Only a real directory of ours: a link or someone else's folder could redirect our sockets.
  if (::lstat(run.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  return run;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = detail::FoldCase(c);
  return folded;
}

std::string ObjectFileName(std::string_view prefix, std::u16string_view name, std::string_view suffix) {
  const std::string utf8 = detail::Utf16ToUtf8(name);
  const std::array<std::uint8_t, 32> digest = Sha256(utf8);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(prefix);
  // Sixteen of the 32 digest bytes give 32 digits, high half first: 0xba becomes b then a.
  for (std::size_t i = 0; i < 16; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  out += suffix;
  return out;
}

}  // namespace qv::platform::sync
