#include "RasterCompression.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace qv::render {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

inline uint64_t Load64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// Index of the lowest zero byte of v (8 when none). The borrow trick flags the lowest zero
// byte exactly; only bytes above it can be flagged falsely.
inline int LowestZeroByte(uint64_t v) {
  const uint64_t m = (v - kOnes) & ~v & kHighs;
  return m ? std::countr_zero(m) / 8 : 8;
}

// Number of bytes from p (at most limit) equal to value.
inline LONG EqualRun(const BYTE* p, LONG limit, BYTE value) {
  const uint64_t pattern = kOnes * value;
  LONG n = 0;
  while (n + 8 <= limit) {
    const uint64_t diff = Load64(p + n) ^ pattern;
    if (diff) return n + std::countr_zero(diff) / 8;
    n += 8;
  }
  while (n < limit && p[n] == value) ++n;
  return n;
}

}  // namespace

LONG EncodeRunLength(const BYTE* data, LONG length, BYTE* out) {
  if (length <= 0) return 0;
  BYTE* o = out;
  LONG i = 0;
  while (i < length) {
    const BYTE value = data[i];
    LONG run = 1 + EqualRun(data + i + 1, length - i - 1, value);
    i += run;
    for (; run > 256; run -= 256) {
      *o++ = 255;
      *o++ = value;
    }
    *o++ = static_cast<BYTE>(run - 1);
    *o++ = value;
  }
  return static_cast<LONG>(o - out);
}

// Equivalent to walking the neighbour pairs with one open group: a run takes every equal
// neighbour up to 127 bytes; a literal group ends before the first equal pair, after 128
// bytes, or at the end (where it takes the last byte).
LONG EncodePackBits(const BYTE* data, LONG length, BYTE* out) {
  if (length <= 0) return 0;
  BYTE* o = out;
  LONG s = 0;
  while (s < length) {
    if (s == length - 1) {
      *o++ = 0;
      *o++ = data[s];
      break;
    }
    if (data[s] == data[s + 1]) {
      const LONG limit = length - s < 127 ? length - s : 127;
      const LONG run = 2 + EqualRun(data + s + 2, limit - 2, data[s]);
      *o++ = static_cast<BYTE>(257 - run);
      *o++ = data[s];
      s += run;
      continue;
    }
    // First e in (s, last] with data[e] == data[e + 1], looked for up to s + 128.
    const LONG last = length - 2 < s + 128 ? length - 2 : s + 128;
    LONG e = s + 1;
    while (e + 8 <= last) {
      const int z = LowestZeroByte(Load64(data + e) ^ Load64(data + e + 1));
      if (z < 8) {
        e += z;
        break;
      }
      e += 8;
    }
    while (e <= last && data[e] != data[e + 1]) ++e;
    LONG count = e <= last ? e - s : length - s;
    if (count > 128) count = 128;
    *o++ = static_cast<BYTE>(count - 1);
    std::memcpy(o, data + s, static_cast<size_t>(count));
    o += count;
    s += count;
  }
  return static_cast<LONG>(o - out);
}

LONG EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD length, BYTE* out) {
  const size_t n = length;
  BYTE* o = out;
  size_t p = 0;
  size_t reference = 0;
  while (p < n) {
    while (p + 8 <= n) {
      const uint64_t diff = Load64(row + p) ^ Load64(seed + p);
      if (diff) {
        p += static_cast<size_t>(std::countr_zero(diff) / 8);
        break;
      }
      p += 8;
    }
    while (p < n && row[p] == seed[p]) ++p;
    if (p >= n) break;
    size_t count = 1;
    while (count < 8 && p + count < n && row[p + count] != seed[p + count]) ++count;
    const size_t offset = p - reference;
    const BYTE head = static_cast<BYTE>((count - 1) << 5);
    if (offset < 31) {
      *o++ = static_cast<BYTE>(head | offset);
    } else {
      *o++ = static_cast<BYTE>(head | 31);
      size_t rest = offset - 31;
      for (; rest >= 255; rest -= 255) *o++ = 255;
      *o++ = static_cast<BYTE>(rest);
    }
    std::memcpy(o, row + p, count);
    o += count;
    p += count;
    reference = p;
  }
  return static_cast<LONG>(o - out);
}

}  // namespace qv::render
