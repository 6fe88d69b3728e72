/*
 * Computes MD5 digests, RC4 encryption and the password scrambling, the last two over one shared
 * keystream generator. An MD5 run is PdfMd5Init, any number of PdfMd5Update calls and PdfMd5Final;
 * PdfMd5 does all three for a single buffer. Rc4Crypt shuffles its starting state by the key,
 * while ScramblePassword starts from a copy of the process-wide table and takes no key. Both XOR
 * the keystream into the data, so the same call on the output restores the input as long as the
 * key or table is the same.
 */
#include "PdfHash.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <utility>

namespace {

constexpr DWORD kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), RFC 1321 section 3.4.
constexpr DWORD kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// n must be from 1 to 31, since a shift by 32 is undefined; the values in kShift run from 4 to 23.
DWORD Rotl(DWORD x, DWORD n) { return (x << n) | (x >> (32 - n)); }

void Transform(DWORD state[4], const BYTE block[64]) {
  DWORD m[16];
  // Words are put together low byte first whatever the byte order of the machine: 01 02 03 04
  // becomes 0x04030201.
  for (int k = 0; k < 16; ++k)
    m[k] = DWORD(block[4 * k]) | DWORD(block[4 * k + 1]) << 8 | DWORD(block[4 * k + 2]) << 16 |
           DWORD(block[4 * k + 3]) << 24;
  DWORD a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    DWORD f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round reads all 16 words in its own order; here step 16 takes word 81 % 16 = 1 and
      // step 17 takes word 6.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    // The old d is saved because it becomes the next a, but a itself is still needed for the sum.
    // c must take the old b before b changes.
    const DWORD next = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

// The module's table: k -> (167 k + 89) mod 256, a permutation because 167 is odd.
std::array<BYTE, 256> DefaultScrambleTable() {
  std::array<BYTE, 256> t{};
  for (int k = 0; k < 256; ++k) t[k] = static_cast<BYTE>((167 * k + 89) & 0xFF);
  return t;
}

// The state s is changed as it runs, so callers pass a private copy. The BYTE indexes wrap at 256
// by themselves, and each input byte is read before its output is stored, which lets in and out be
// the same buffer.
void RunKeystream(BYTE s[256], const BYTE* in, DWORD length, BYTE* out) {
  BYTE i = 0, j = 0;
  for (DWORD p = 0; p < length; ++p) {
    i = static_cast<BYTE>(i + 1);
    j = static_cast<BYTE>(j + s[i]);
    std::swap(s[i], s[j]);
    out[p] = static_cast<BYTE>(in[p] ^ s[static_cast<BYTE>(s[i] + s[j])]);
  }
}

}  // namespace

void PdfMd5Init(PDF_MD5_CONTEXT* context) {
  std::memset(context, 0, sizeof *context);
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
}

void PdfMd5Update(PDF_MD5_CONTEXT* context, const BYTE* data, DWORD length) {
  if (length == 0 || data == nullptr) return;
  // The bit count also tells how many bytes wait in the buffer, from 0 to 63.
  DWORD index = (context->count[0] >> 3) & 0x3F;
  const DWORD bitsLow = length << 3;
  context->count[0] += bitsLow;
  // A sum smaller than what was added means the low word overflowed. The three bits lost by the
  // shift are added from length >> 29: 0x20000000 bytes give a low part of 0 and raise the high
  // word by 1.
  if (context->count[0] < bitsLow) ++context->count[1];
  context->count[1] += length >> 29;
  const DWORD room = 64 - index;
  DWORD p = 0;
  if (length >= room) {
    std::memcpy(context->buffer + index, data, room);
    Transform(context->state, context->buffer);
    // With 10 bytes waiting and 200 arriving, 54 fill the buffer, blocks at 54 and 118 are hashed
    // in place, and the last 18 bytes are kept for the next call.
    for (p = room; p + 63 < length; p += 64) Transform(context->state, data + p);
    index = 0;
  }
  std::memcpy(context->buffer + index, data + p, length - p);
}

void PdfMd5Final(PDF_MD5_CONTEXT* context, BYTE out[16]) {
  BYTE bits[8];
  // The length is saved before padding, because PdfMd5Update counts the padding bytes as well.
  for (int k = 0; k < 8; ++k) bits[k] = static_cast<BYTE>(context->count[k / 4] >> (8 * (k % 4)));
  const DWORD index = (context->count[0] >> 3) & 0x3F;
  static const BYTE kPadding[64] = {0x80};
  // Padding runs up to byte 56 of a block, leaving 8 for the length: 10 waiting bytes take 46
  // more, while 60 take 60 and spill into a further block. At least one byte is added in every
  // case.
  PdfMd5Update(context, kPadding, index < 56 ? 56 - index : 120 - index);
  PdfMd5Update(context, bits, 8);
  for (int k = 0; k < 16; ++k) out[k] = static_cast<BYTE>(context->state[k / 4] >> (8 * (k % 4)));
  std::memset(context, 0, sizeof *context);
}

bool PdfMd5(const BYTE* data, DWORD length, BYTE out[16]) {
  if (data == nullptr || out == nullptr) return false;
  PDF_MD5_CONTEXT context;
  PdfMd5Init(&context);
  PdfMd5Update(&context, data, length);
  PdfMd5Final(&context, out);
  return true;
}

DWORD Rc4Crypt(const BYTE* key, DWORD keyLength, const BYTE* data, DWORD length, BYTE* out) {
  if (key == nullptr || keyLength == 0 || (length > 0 && (data == nullptr || out == nullptr))) return 0;
  BYTE s[256];
  for (int k = 0; k < 256; ++k) s[k] = static_cast<BYTE>(k);
  BYTE j = 0;
  for (int k = 0; k < 256; ++k) {
    // A key shorter than 256 bytes is repeated by the modulo, which is why an empty key is refused
    // above.
    j = static_cast<BYTE>(j + s[k] + key[k % keyLength]);
    std::swap(s[k], s[j]);
  }
  RunKeystream(s, data, length, out);
  std::memset(s, 0, sizeof s);
  return length;
}

std::array<BYTE, 256>& PasswordScrambleTable() {
  static std::array<BYTE, 256> table = DefaultScrambleTable();
  return table;
}

bool SetPasswordScrambleTable(const std::array<BYTE, 256>& table) {
  std::bitset<256> seen;
  for (BYTE v : table) seen.set(v);
  // 256 entries can cover all 256 values only if none repeats, so this one test proves a
  // permutation.
  if (!seen.all()) return false;
  PasswordScrambleTable() = table;
  return true;
}

int ScramblePassword(const BYTE* text, DWORD length, BYTE* out) {
  if (length > 0 && (text == nullptr || out == nullptr)) return 0;
  BYTE s[256];
  // The generator swaps entries as it runs; without the copy, one password would change the table
  // for the next.
  std::copy(PasswordScrambleTable().begin(), PasswordScrambleTable().end(), s);
  RunKeystream(s, text, length, out);
  return 1;
}

void PdfSecureWipe(void* data, std::size_t length) {
  // Writing through a volatile pointer keeps the compiler from dropping the stores to memory that
  // is not read again.
  volatile BYTE* p = static_cast<volatile BYTE*>(data);
  for (std::size_t k = 0; k < length; ++k) p[k] = 0;
}
