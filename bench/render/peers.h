// The peers of the render benchmark, kept apart: their headers and the platform's define
// the same base type names.
#pragma once

#include <cstddef>
#include <cstdint>

namespace peers {

// Quantisation in natural order; Huffman counts (index 1 to 16) and symbols, [DC/AC][table].
struct JpegTables {
  unsigned int quant[2][64];
  uint8_t bits[2][2][17];
  uint8_t values[2][2][256];
};

// libjpeg-turbo: RGB, 4:4:4, these tables, the integer DCT, no entropy optimisation, an
// Adobe marker and no JFIF one. Bytes written into out.
size_t LibjpegEncode(const uint8_t* rgb, int width, int height, const JpegTables& tables, uint8_t* out,
                     size_t capacity);

// libtiff: one PackBits strip of one-bit rows into a null file. Bytes of the file.
uint64_t LibtiffPackBitsPage(const uint8_t* rows, int width, int height);

}  // namespace peers
