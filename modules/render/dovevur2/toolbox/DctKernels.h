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
// -128 to 128) and quantises it into out, natural order.
using DctQuantFn = void (*)(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                            int16_t out[64]);

void ForwardDctQuantPortable(const int16_t* in, ptrdiff_t stride, const DctDivisors& divisors,
                             int16_t out[64]);
// The fastest form this machine runs (the SSE2 one on x86-64, else the portable one).
DctQuantFn ForwardDctQuantFast();

}  // namespace qv::render
