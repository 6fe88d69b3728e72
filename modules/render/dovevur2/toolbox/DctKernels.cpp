/*
 * Turns 8x8 blocks of level-shifted samples into quantised DCT coefficients plus a 64-bit map of
 * the non-zero ones, and RGB pixels into level-shifted luma and chroma. Scalar, SSE2, SSSE3 and
 * AVX2 forms use the same constants, shifts and rounding, so on 8-bit image data they agree bit
 * for bit; a change to one has to be made in the others. MakeDctDivisors must fill the divisor
 * table before a transform reads it: the scalar form divides by its steps, the vector forms
 * multiply by its reciprocals. The three selector functions at the end pick the forms CDctEncoder
 * uses by default, and the only state kept here is their cached choice.
 */
#include "DctKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

namespace qv::render {

namespace {

// 4096 * sqrt(2) * cos(k * pi / 16), rounded.
constexpr int32_t kC1 = 5681, kC2 = 5352, kC3 = 4816, kC5 = 3218, kC6 = 2217, kC7 = 1130;

// One pass of the one-dimensional transform over eight values; shift 12 with rounding 2048 for
// the row pass, 15 with 16384 for the column pass.
inline void Fdct8(const int32_t x[8], int32_t out[8], int shift, int32_t round) {
  // Folding the input about its middle halves the multiplications: even outputs depend only on the
  // mirrored sums, odd outputs only on the mirrored differences.
  const int32_t s07 = x[0] + x[7], s16 = x[1] + x[6], s25 = x[2] + x[5], s34 = x[3] + x[4];
  const int32_t d07 = x[0] - x[7], d16 = x[1] - x[6], d25 = x[2] - x[5], d34 = x[3] - x[4];
  const int32_t a = s07 + s34, b = s16 + s25, c = s07 - s34, d = s16 - s25;
  // Each pass leaves its outputs sqrt(8) times the orthonormal DCT, so two passes give a factor of
  // 8, which the column pass removes with its three extra shift bits. A flat block of 100 gives
  // 800 in the row pass, then eight of those sum to 6400 and 6400 / 8 = 800, the DC value JPEG
  // expects (8 times the mean).
  const int32_t v[8] = {
      (a + b) * 4096,
      kC1 * d07 + kC3 * d16 + kC5 * d25 + kC7 * d34,
      kC2 * c + kC6 * d,
      kC3 * d07 - kC7 * d16 - kC1 * d25 - kC5 * d34,
      (a - b) * 4096,
      kC5 * d07 - kC1 * d16 + kC7 * d25 + kC3 * d34,
      kC6 * c - kC2 * d,
      kC7 * d07 - kC5 * d16 + kC3 * d25 - kC1 * d34,
  };
  // Narrowing to 16 bits mirrors the width of the vector lanes. For samples within -128 to 128 the
  // results stay near 1024 at most, so no value is changed by it.
  for (int k = 0; k < 8; ++k) out[k] = static_cast<int16_t>((v[k] + round) >> shift);
}

}  // namespace

namespace {

// Two blocks by the one-block form.
template <DctQuantFn Single>
void ForwardDctQuantPairOf(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors, int16_t left[64],
                           int16_t right[64], uint64_t nonzero[2]) {
  // Both blocks share one divisor table and one stride; the right block starts eight samples
  // further along the same rows. The map of the left block goes to nonzero[0], that of the right
  // to nonzero[1], the order the AVX2 form also follows.
  nonzero[0] = Single(in, stride, divisors, left);
  nonzero[1] = Single(in + 8, stride, divisors, right);
}

}  // namespace

// Prepares division by multiplication for 64 steps. The index i is row * 8 + column of the
// coefficient, as the transforms read it, and not the zigzag order in which
// CDctEncoder::QuantTable presents its steps.
void MakeDctDivisors(const uint16_t steps[64], DctDivisors& out) {
  for (int i = 0; i < 64; ++i) {
    // A step of 0 would divide by zero below and in the scalar transform; the upper limit of 255
    // keeps q / 2 at 127 or less, which the range argument of the vector quantiser depends on.
    uint32_t q = steps[i] < 1 ? 1 : (steps[i] > 255 ? 255 : steps[i]);
    // l becomes the smallest exponent, from 1 to 8, with 2^l >= q. It starts at 1 even for q = 1,
    // because l = 0 would need a shift entry of 65536, which does not fit 16 bits.
    int l = 1;
    while ((1u << l) < q) ++l;
    out.step[i] = static_cast<uint16_t>(q);
    out.half[i] = static_cast<uint16_t>(q / 2);
    // The reciprocal 2^(12 + l) / q is rounded up, which makes the truncated product equal to the
    // exact quotient for dividends below 4096. For q = 3: l = 2, multiplier = (16384 + 2) / 3 =
    // 5462, shift = 16384. For q = 1 the multiplier peaks at 8192, so the field never overflows.
    out.multiplier[i] = static_cast<uint16_t>(((1u << (12 + l)) + q - 1) / q);
    out.shift[i] = static_cast<uint16_t>(1u << (16 - l));
  }
}

// Reference form without intrinsics: rows first, then columns, then a true division by the step.
// It reads eight samples at each of eight rows stride elements apart, and writes out in raster
// order.
uint64_t ForwardDctQuantPortable(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                                 int16_t out[64]) {
  int32_t rows[64];
  for (int r = 0; r < 8; ++r) {
    int32_t x[8];
    for (int c = 0; c < 8; ++c) x[c] = in[r * stride + c];
    Fdct8(x, rows + r * 8, 12, 2048);
  }
  // Each column is finished completely, quantisation included, before the next one starts; rows
  // still holds the unquantised output of the first pass.
  for (int c = 0; c < 8; ++c) {
    int32_t x[8], y[8];
    for (int r = 0; r < 8; ++r) x[r] = rows[r * 8 + c];
    Fdct8(x, y, 15, 16384);
    for (int r = 0; r < 8; ++r) {
      const int32_t v = y[r];
      const int32_t q = divisors.step[r * 8 + c];
      const int32_t h = q / 2;
      // Rounds to nearest with halves away from zero, symmetrically for both signs, since integer
      // division truncates towards zero. With q = 4, 6 becomes 8 / 4 = 2 and -6 becomes -8 / 4 =
      // -2.
      out[r * 8 + c] = static_cast<int16_t>(v >= 0 ? (v + h) / q : (v - h) / q);
    }
  }
  uint64_t nonzero = 0;
  // Bit i stands for out[i] in raster order, bit 0 being the DC coefficient, so a caller can skip
  // zeros without scanning the block.
  for (int i = 0; i < 64; ++i) nonzero |= static_cast<uint64_t>(out[i] != 0) << i;
  return nonzero;
}

// Fixed-point conversion with weights in 1/256 and 128 added for rounding. The luma weights sum to
// 256, so white gives 255 - 128 = 127 and black gives -128.
void RgbToYccPortable(const uint8_t* rgb, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  for (int x = 0; x < n; ++x, rgb += 3) {
    const int R = rgb[0], G = rgb[1], B = rgb[2];
    y[x] = static_cast<int16_t>(((77 * R + 150 * G + 29 * B + 128) >> 8) - 128);
    // The chroma weights sum to 0, so greys give exactly 0 and no level shift is needed. The range
    // is -127 to 128: pure blue gives (32640 + 128) >> 8 = 128, one more than a signed byte holds,
    // which the 16-bit output accommodates.
    cb[x] = static_cast<int16_t>((-43 * R - 85 * G + 128 * B + 128) >> 8);
    cr[x] = static_cast<int16_t>((128 * R - 107 * G - 21 * B + 128) >> 8);
  }
}

#if defined(__SSE2__)

namespace {

// Transposes an 8x8 matrix of 16-bit values in place by interleaving 16-bit, then 32-bit, then
// 64-bit units. Applying it twice restores the original layout.
inline void Transpose8(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3, __m128i& r4,
                       __m128i& r5, __m128i& r6, __m128i& r7) {
  const __m128i a0 = _mm_unpacklo_epi16(r0, r1), a1 = _mm_unpackhi_epi16(r0, r1);
  const __m128i a2 = _mm_unpacklo_epi16(r2, r3), a3 = _mm_unpackhi_epi16(r2, r3);
  const __m128i a4 = _mm_unpacklo_epi16(r4, r5), a5 = _mm_unpackhi_epi16(r4, r5);
  const __m128i a6 = _mm_unpacklo_epi16(r6, r7), a7 = _mm_unpackhi_epi16(r6, r7);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r0 = _mm_unpacklo_epi64(b0, b4);
  r1 = _mm_unpackhi_epi64(b0, b4);
  r2 = _mm_unpacklo_epi64(b1, b5);
  r3 = _mm_unpackhi_epi64(b1, b5);
  r4 = _mm_unpacklo_epi64(b2, b6);
  r5 = _mm_unpackhi_epi64(b2, b6);
  r6 = _mm_unpacklo_epi64(b3, b7);
  r7 = _mm_unpackhi_epi64(b3, b7);
}

// Repeats the pair (a, b) across the register with a in the low half, matching the interleaving a,
// b that _mm_madd_epi16 multiplies. The casts through uint16_t stop a negative a from spreading
// its sign bits over b.
inline __m128i Pair(int16_t a, int16_t b) {
  return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16) |
                                             static_cast<uint16_t>(a)));
}

// a * p + b * q in 32 bits per lane, rounded and shifted, packed back to 16 bits.
template <int Shift>
inline __m128i Mix2(__m128i a, __m128i b, __m128i pq, __m128i round) {
  // Interleaving puts a and b of the same lane side by side, so madd yields the full 32-bit a * p
  // + b * q. The low and high halves are packed back in that order, which restores the lane order.
  const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pq);
  const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pq);
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, round), Shift),
                         _mm_srai_epi32(_mm_add_epi32(hi, round), Shift));
}

// Four-term version of Mix2: a * p + b * q + c * r + d * s. Both partial sums are added in 32 bits
// before the single rounding; rounding them separately would make results differ from Fdct8.
template <int Shift>
inline __m128i Mix4(__m128i a, __m128i b, __m128i c, __m128i d, __m128i pq, __m128i rs,
                    __m128i round) {
  const __m128i ab_lo = _mm_unpacklo_epi16(a, b), ab_hi = _mm_unpackhi_epi16(a, b);
  const __m128i cd_lo = _mm_unpacklo_epi16(c, d), cd_hi = _mm_unpackhi_epi16(c, d);
  const __m128i lo = _mm_add_epi32(_mm_madd_epi16(ab_lo, pq), _mm_madd_epi16(cd_lo, rs));
  const __m128i hi = _mm_add_epi32(_mm_madd_epi16(ab_hi, pq), _mm_madd_epi16(cd_hi, rs));
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lo, round), Shift),
                         _mm_srai_epi32(_mm_add_epi32(hi, round), Shift));
}

// The one-dimensional transform across eight registers (lane i of each is one line).
template <bool ColumnPass>
inline void Fdct8Lanes(__m128i x[8]) {
  constexpr int kShift = ColumnPass ? 15 : 12;
  const __m128i round = _mm_set1_epi32(ColumnPass ? 16384 : 2048);
  // These sums are 16 bits wide and would wrap silently. Samples up to 128 in magnitude keep row
  // results near 1024, so the largest column sum, eight of them, is about 8192.
  const __m128i s07 = _mm_add_epi16(x[0], x[7]), s16 = _mm_add_epi16(x[1], x[6]);
  const __m128i s25 = _mm_add_epi16(x[2], x[5]), s34 = _mm_add_epi16(x[3], x[4]);
  const __m128i d07 = _mm_sub_epi16(x[0], x[7]), d16 = _mm_sub_epi16(x[1], x[6]);
  const __m128i d25 = _mm_sub_epi16(x[2], x[5]), d34 = _mm_sub_epi16(x[3], x[4]);
  const __m128i a = _mm_add_epi16(s07, s34), b = _mm_add_epi16(s16, s25);
  const __m128i c = _mm_sub_epi16(s07, s34), d = _mm_sub_epi16(s16, s25);
  if (ColumnPass) {
    // (v * 4096 + 16384) >> 15 is (v + 4) >> 3 exactly.
    const __m128i four = _mm_set1_epi16(4);
    // Outputs 0 and 4 need no multiplication, so they stay in 16 bits. For a + b = 6400 this gives
    // 6404 >> 3 = 800, the same as the scalar path.
    x[0] = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(a, b), four), 3);
    x[4] = _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(a, b), four), 3);
  } else {
    // (v * 4096 + 2048) >> 12 is v exactly.
    x[0] = _mm_add_epi16(a, b);
    x[4] = _mm_sub_epi16(a, b);
  }
  // The pairs below are the coefficient rows of Fdct8, term by term. The sums and differences were
  // taken beforehand, so overwriting x in any order is harmless.
  x[2] = Mix2<kShift>(c, d, Pair(kC2, kC6), round);
  x[6] = Mix2<kShift>(c, d, Pair(kC6, -kC2), round);
  x[1] = Mix4<kShift>(d07, d16, d25, d34, Pair(kC1, kC3), Pair(kC5, kC7), round);
  x[3] = Mix4<kShift>(d07, d16, d25, d34, Pair(kC3, -kC7), Pair(-kC1, -kC5), round);
  x[5] = Mix4<kShift>(d07, d16, d25, d34, Pair(kC5, -kC1), Pair(kC7, kC3), round);
  x[7] = Mix4<kShift>(d07, d16, d25, d34, Pair(kC7, -kC5), Pair(kC3, -kC1), round);
}

// SSE2 form of ForwardDctQuantPortable with the same outputs for level-shifted 8-bit samples. The
// input may be unaligned, but half, multiplier and shift in divisors are read with aligned loads
// and so must start on 16-byte boundaries.
uint64_t ForwardDctQuantSse2(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                             int16_t out[64]) {
  __m128i x[8];
  for (int r = 0; r < 8; ++r) x[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + r * stride));
  // Registers hold columns after the transpose: the row pass runs on all rows at once.
  Transpose8(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]);
  Fdct8Lanes<false>(x);
  Transpose8(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]);
  // After the second transpose register r holds row r again, so the column pass works down the
  // registers and leaves the coefficients in raster order; no third transpose is needed.
  Fdct8Lanes<true>(x);
  const __m128i limit = _mm_set1_epi16(3967);  // keeps |v| + q/2 below 4096
  for (int r = 0; r < 8; ++r) {
    const __m128i v = x[r];
    const __m128i sign = _mm_srai_epi16(v, 15);
    // sign is 0 or -1 per lane, so xor followed by subtraction gives the absolute value.
    // Quantising magnitudes and restoring the sign the same way afterwards reproduces the scalar
    // rounding away from zero.
    __m128i a = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    a = _mm_min_epi16(a, limit);
    a = _mm_add_epi16(a, _mm_load_si128(reinterpret_cast<const __m128i*>(divisors.half + r * 8)));
    // Computes a / q without dividing. The sum is at most 3967 + 127 = 4094, so times 16 it still
    // fits an unsigned 16-bit lane; the first high product then shifts by 12 in effect, the second
    // by l. For v = -50 and q = 3: 50 + 1 = 51, 51 * 16 = 816, 816 * 5462 >> 16 = 68, 68 * 16384
    // >> 16 = 17, so the result is -17.
    a = _mm_slli_epi16(a, 4);
    a = _mm_mulhi_epu16(a, _mm_load_si128(reinterpret_cast<const __m128i*>(divisors.multiplier + r * 8)));
    a = _mm_mulhi_epu16(a, _mm_load_si128(reinterpret_cast<const __m128i*>(divisors.shift + r * 8)));
    x[r] = _mm_sub_epi16(_mm_xor_si128(a, sign), sign);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * 8), x[r]);
  }
  // Saturating packs keep non-zero values non-zero.
  const __m128i zero = _mm_setzero_si128();
  uint64_t zeros = 0;
  for (int r = 0; r < 8; r += 2) {
    const __m128i packed = _mm_packs_epi16(x[r], x[r + 1]);
    // Two rows become 16 bytes and thus 16 mask bits, placed at bit r * 8 so that bit i matches
    // out[i]. Plain truncation to bytes would turn a value such as 256 into 0; saturation makes it
    // 127.
    zeros |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(packed, zero)))) << (r * 8);
  }
  return ~zeros;
}

// The same arithmetic on two horizontally adjacent blocks at once: the low 128-bit lane of
// each register holds the left block, the high lane the right one, and every operation
// used stays within its lane.
__attribute__((target("avx2"))) inline void Transpose8x2(__m256i* r) {
  __m256i a[8], b[8];
  for (int i = 0; i < 8; i += 2) {
    a[i] = _mm256_unpacklo_epi16(r[i], r[i + 1]);
    a[i + 1] = _mm256_unpackhi_epi16(r[i], r[i + 1]);
  }
  b[0] = _mm256_unpacklo_epi32(a[0], a[2]), b[1] = _mm256_unpackhi_epi32(a[0], a[2]);
  b[2] = _mm256_unpacklo_epi32(a[1], a[3]), b[3] = _mm256_unpackhi_epi32(a[1], a[3]);
  b[4] = _mm256_unpacklo_epi32(a[4], a[6]), b[5] = _mm256_unpackhi_epi32(a[4], a[6]);
  b[6] = _mm256_unpacklo_epi32(a[5], a[7]), b[7] = _mm256_unpackhi_epi32(a[5], a[7]);
  r[0] = _mm256_unpacklo_epi64(b[0], b[4]);
  r[1] = _mm256_unpackhi_epi64(b[0], b[4]);
  r[2] = _mm256_unpacklo_epi64(b[1], b[5]);
  r[3] = _mm256_unpackhi_epi64(b[1], b[5]);
  r[4] = _mm256_unpacklo_epi64(b[2], b[6]);
  r[5] = _mm256_unpackhi_epi64(b[2], b[6]);
  r[6] = _mm256_unpacklo_epi64(b[3], b[7]);
  r[7] = _mm256_unpackhi_epi64(b[3], b[7]);
}

__attribute__((target("avx2"))) inline __m256i Pair256(int16_t a, int16_t b) {
  return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(b)) << 16) |
                                                static_cast<uint16_t>(a)));
}

template <int Shift>
__attribute__((target("avx2"))) inline __m256i Mix2x2(__m256i a, __m256i b, __m256i pq, __m256i round) {
  const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pq);
  const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pq);
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), Shift),
                            _mm256_srai_epi32(_mm256_add_epi32(hi, round), Shift));
}

// The final pack also works per lane, so the left block's low and high halves are rejoined in the
// low lane and the right block's in the high lane, without a permute.
template <int Shift>
__attribute__((target("avx2"))) inline __m256i Mix4x2(__m256i a, __m256i b, __m256i c, __m256i d, __m256i pq,
                                                      __m256i rs, __m256i round) {
  const __m256i ab_lo = _mm256_unpacklo_epi16(a, b), ab_hi = _mm256_unpackhi_epi16(a, b);
  const __m256i cd_lo = _mm256_unpacklo_epi16(c, d), cd_hi = _mm256_unpackhi_epi16(c, d);
  const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(ab_lo, pq), _mm256_madd_epi16(cd_lo, rs));
  const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(ab_hi, pq), _mm256_madd_epi16(cd_hi, rs));
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lo, round), Shift),
                            _mm256_srai_epi32(_mm256_add_epi32(hi, round), Shift));
}

// Must keep the coefficients, shifts and rounding of Fdct8Lanes: which of the two runs depends on
// the CPU, and the stream should not.
template <bool ColumnPass>
__attribute__((target("avx2"))) inline void Fdct8Lanes2(__m256i* x) {
  constexpr int kShift = ColumnPass ? 15 : 12;
  const __m256i round = _mm256_set1_epi32(ColumnPass ? 16384 : 2048);
  const __m256i s07 = _mm256_add_epi16(x[0], x[7]), s16 = _mm256_add_epi16(x[1], x[6]);
  const __m256i s25 = _mm256_add_epi16(x[2], x[5]), s34 = _mm256_add_epi16(x[3], x[4]);
  const __m256i d07 = _mm256_sub_epi16(x[0], x[7]), d16 = _mm256_sub_epi16(x[1], x[6]);
  const __m256i d25 = _mm256_sub_epi16(x[2], x[5]), d34 = _mm256_sub_epi16(x[3], x[4]);
  const __m256i a = _mm256_add_epi16(s07, s34), b = _mm256_add_epi16(s16, s25);
  const __m256i c = _mm256_sub_epi16(s07, s34), d = _mm256_sub_epi16(s16, s25);
  if (ColumnPass) {
    const __m256i four = _mm256_set1_epi16(4);
    x[0] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), four), 3);
    x[4] = _mm256_srai_epi16(_mm256_add_epi16(_mm256_sub_epi16(a, b), four), 3);
  } else {
    x[0] = _mm256_add_epi16(a, b);
    x[4] = _mm256_sub_epi16(a, b);
  }
  x[2] = Mix2x2<kShift>(c, d, Pair256(kC2, kC6), round);
  x[6] = Mix2x2<kShift>(c, d, Pair256(kC6, -kC2), round);
  x[1] = Mix4x2<kShift>(d07, d16, d25, d34, Pair256(kC1, kC3), Pair256(kC5, kC7), round);
  x[3] = Mix4x2<kShift>(d07, d16, d25, d34, Pair256(kC3, -kC7), Pair256(-kC1, -kC5), round);
  x[5] = Mix4x2<kShift>(d07, d16, d25, d34, Pair256(kC5, -kC1), Pair256(kC7, kC3), round);
  x[7] = Mix4x2<kShift>(d07, d16, d25, d34, Pair256(kC7, -kC5), Pair256(kC3, -kC1), round);
}

// Handles two blocks of one component in a single pass, reading sixteen samples from each of eight
// rows. The target attribute lets this function use AVX2 whatever the rest of the file is built
// for, so it may only be called after a CPU check, as ForwardDctQuantPairFast does.
__attribute__((target("avx2"))) void ForwardDctQuantPairAvx2(const int16_t* in, ptrdiff_t stride,
                                                             const DctDivisors& divisors, int16_t left[64],
                                                             int16_t right[64], uint64_t nonzero[2]) {
  __m256i x[8];
  for (int r = 0; r < 8; ++r) x[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + r * stride));
  Transpose8x2(x);
  Fdct8Lanes2<false>(x);
  Transpose8x2(x);
  Fdct8Lanes2<true>(x);
  const __m256i limit = _mm256_set1_epi16(3967);
  const __m256i zero = _mm256_setzero_si256();
  uint64_t zerosLeft = 0, zerosRight = 0;
  for (int r = 0; r < 8; ++r) {
    const __m256i v = x[r];
    const __m256i sign = _mm256_srai_epi16(v, 15);
    __m256i a = _mm256_sub_epi16(_mm256_xor_si256(v, sign), sign);
    a = _mm256_min_epi16(a, limit);
    // The eight table entries of a row are copied to both lanes, because left and right are
    // quantised with the same steps. The 128-bit aligned loads put the same alignment demand on
    // divisors as the SSE2 form.
    a = _mm256_add_epi16(a, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(divisors.half + r * 8))));
    a = _mm256_slli_epi16(a, 4);
    a = _mm256_mulhi_epu16(a, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(divisors.multiplier + r * 8))));
    a = _mm256_mulhi_epu16(a, _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(divisors.shift + r * 8))));
    x[r] = _mm256_sub_epi16(_mm256_xor_si256(a, sign), sign);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(left + r * 8), _mm256_castsi256_si128(x[r]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(right + r * 8), _mm256_extracti128_si256(x[r], 1));
  }
  for (int r = 0; r < 8; r += 2) {
    // Saturating packs keep non-zero values non-zero; bytes 0-15 come from the left block's
    // rows r and r + 1, bytes 16-31 from the right block's.
    const __m256i packed = _mm256_packs_epi16(x[r], x[r + 1]);
    // Bit 19 of m at r = 4, for example, is byte 3 of the high lane: it lands in bit 3 + 32 = 35
    // of zerosRight, which is row 4, column 3.
    const uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(packed, zero)));
    zerosLeft |= static_cast<uint64_t>(m & 0xFFFF) << (r * 8);
    zerosRight |= static_cast<uint64_t>(m >> 16) << (r * 8);
  }
  nonzero[0] = ~zerosLeft;
  nonzero[1] = ~zerosRight;
}

// Sixteen pixels at a time: the three channels picked out of 48 bytes, the sums in 32 bits.
__attribute__((target("ssse3"))) void RgbToYccSsse3(const uint8_t* rgb, int n, int16_t* y,
                                                     int16_t* cb, int16_t* cr) {
  // Shuffle masks that gather one channel from three consecutive 16-byte loads. An index of -1
  // writes zero, so the three partial results can be merged with OR. Red sits at bytes 0, 3 to 15
  // of the first load, 2 to 14 of the second and 1 to 13 of the third, giving 6 + 5 + 5 = 16
  // values.
  const __m128i rA = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i rB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
  const __m128i rC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
  const __m128i gA = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i gB = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
  const __m128i gC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
  const __m128i bA = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i bB = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
  const __m128i bC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
  // The second pair of each channel multiplies blue by its weight and a constant 1 by 128, so the
  // rounding term comes out of the same madd as the blue product.
  const __m128i yRG = Pair(77, 150), yB1 = Pair(29, 128);
  const __m128i cbRG = Pair(-43, -85), cbB1 = Pair(128, 128);
  const __m128i crRG = Pair(128, -107), crB1 = Pair(-21, 128);
  const __m128i ones = _mm_set1_epi16(1), zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
  auto mix = [](__m128i rg_lo, __m128i rg_hi, __m128i b1_lo, __m128i b1_hi, __m128i pRG, __m128i pB1) {
    const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(rg_lo, pRG), _mm_madd_epi16(b1_lo, pB1)), 8);
    const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(rg_hi, pRG), _mm_madd_epi16(b1_hi, pB1)), 8);
    return _mm_packs_epi32(lo, hi);
  };
  int x = 0;
  // Sixteen pixels are exactly the 48 bytes loaded, so nothing past the end of the row is read.
  for (; x + 16 <= n; x += 16, rgb += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + 32));
    const __m128i R = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, rA), _mm_shuffle_epi8(b, rB)), _mm_shuffle_epi8(c, rC));
    const __m128i G = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, gA), _mm_shuffle_epi8(b, gB)), _mm_shuffle_epi8(c, gC));
    const __m128i B = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, bA), _mm_shuffle_epi8(b, bB)), _mm_shuffle_epi8(c, bC));
    for (int half = 0; half < 2; ++half) {
      const __m128i r16 = half ? _mm_unpackhi_epi8(R, zero) : _mm_unpacklo_epi8(R, zero);
      const __m128i g16 = half ? _mm_unpackhi_epi8(G, zero) : _mm_unpacklo_epi8(G, zero);
      const __m128i b16 = half ? _mm_unpackhi_epi8(B, zero) : _mm_unpacklo_epi8(B, zero);
      const __m128i rgLo = _mm_unpacklo_epi16(r16, g16), rgHi = _mm_unpackhi_epi16(r16, g16);
      const __m128i b1Lo = _mm_unpacklo_epi16(b16, ones), b1Hi = _mm_unpackhi_epi16(b16, ones);
      const int at = x + 8 * half;
      // Only luma has the 128 level shift subtracted; the chroma sums are already centred on 0.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(y + at), _mm_sub_epi16(mix(rgLo, rgHi, b1Lo, b1Hi, yRG, yB1), bias));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + at), mix(rgLo, rgHi, b1Lo, b1Hi, cbRG, cbB1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + at), mix(rgLo, rgHi, b1Lo, b1Hi, crRG, crB1));
    }
  }
  // The remaining 0 to 15 pixels go through the scalar form, rgb having already advanced with x.
  // For n = 20, one vector step handles 16 pixels and this call handles 4.
  RgbToYccPortable(rgb, n - x, y + x, cb + x, cr + x);
}

}  // namespace

// No runtime check is needed, since this branch is compiled only when the build targets SSE2.
DctQuantFn ForwardDctQuantFast() { return ForwardDctQuantSse2; }

DctQuantPairFn ForwardDctQuantPairFast() {
  // The CPU is queried on the first call and the answer kept in the static. Without AVX2 the pair
  // is done as two SSE2 blocks, so callers always get a usable two-block function.
  static const DctQuantPairFn fn = __builtin_cpu_supports("avx2") ? ForwardDctQuantPairAvx2 : ForwardDctQuantPairOf<ForwardDctQuantSse2>;
  return fn;
}

RgbToYccFn RgbToYccFast() {
  // SSSE3 is needed for the byte shuffle; a CPU without it gets the scalar conversion, with
  // identical results.
  static const RgbToYccFn fn = __builtin_cpu_supports("ssse3") ? RgbToYccSsse3 : RgbToYccPortable;
  return fn;
}

#else

// Builds without SSE2 use the scalar forms throughout, with the pair function still provided so
// that callers need no separate case.
DctQuantFn ForwardDctQuantFast() { return ForwardDctQuantPortable; }
DctQuantPairFn ForwardDctQuantPairFast() { return ForwardDctQuantPairOf<ForwardDctQuantPortable>; }
RgbToYccFn RgbToYccFast() { return RgbToYccPortable; }

#endif

}  // namespace qv::render
