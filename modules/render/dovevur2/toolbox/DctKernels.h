// The per-block arithmetic of the JPEG encoder: the integer forward DCT (rows, then columns,
// with the rounding of the stream's definition) and the quantisation, in a portable form and,
// on x86-64, an SSE2 form that gives the same coefficients bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::render {

// Per natural-order position: the quantisation step and the constants that turn the rounding
// division (|v| + q/2) / q into two unsigned 16-bit high multiplications.
struct alignas(16) DctDivisors {
  uint16_t step[64];
  uint16_t half[64];
  uint16_t multiplier[64];  // ceil(2^(12 + l) / q) with 2^l >= q, l >= 1
  uint16_t shift[64];       // 2^(16 - l)
};

// steps: 64 quantisation steps (1 to 255) in natural order.
void MakeDctDivisors(const uint16_t steps[64], DctDivisors& out);

// Transforms the 8 x 8 block at in (rows stride samples apart, level-shifted samples from
// -128 to 128) and quantises it into out, natural order. Answers the non-zero coefficients
// as bits of natural positions.
using DctQuantFn = uint64_t (*)(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                                int16_t out[64]);

uint64_t ForwardDctQuantPortable(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                                 int16_t out[64]);
// The fastest form this machine runs (the SSE2 one on x86-64, else the portable one).
DctQuantFn ForwardDctQuantFast();

// The two horizontally adjacent blocks at in and in + 8 at once, into left and right, with
// the non-zero bits of each in nonzero[0] and nonzero[1]: the same coefficients as two calls
// of the one-block form.
using DctQuantPairFn = void (*)(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                                int16_t left[64], int16_t right[64], uint64_t nonzero[2]);
// The fastest form this machine runs (AVX2 where the processor has it).
DctQuantPairFn ForwardDctQuantPairFast();

// RGB samples (n pixels, interleaved) to level-shifted Y, Cb and Cr:
// Y = ((77 R + 150 G + 29 B + 128) >> 8) - 128, Cb = (-43 R - 85 G + 128 B + 128) >> 8,
// Cr = (128 R - 107 G - 21 B + 128) >> 8.
using RgbToYccFn = void (*)(const uint8_t* rgb, int n, int16_t* y, int16_t* cb, int16_t* cr);

void RgbToYccPortable(const uint8_t* rgb, int n, int16_t* y, int16_t* cb, int16_t* cr);
// The fastest form this machine runs (SSSE3 where the processor has it).
RgbToYccFn RgbToYccFast();

}  // namespace qv::render
