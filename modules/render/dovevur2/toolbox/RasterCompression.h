// The three PCL raster compression methods the output modules send rows with: 1 run-length
// pairs, 2 TIFF PackBits (also PCL XL's run-length image data), 3 delta row. Pure functions:
// no state, no allocation; each answers the bytes written to out.
#pragma once

#include "platform/types.h"

namespace qv::render {

// Largest outputs for n input bytes; the caller's out buffer must hold them.
constexpr LONG RunLengthBound(LONG n) { return n > 0 ? 2 * n : 0; }
constexpr LONG PackBitsBound(LONG n) { return n > 0 ? static_cast<LONG>(4LL * n / 3 + 2) : 0; }
constexpr DWORD DeltaRowBound(DWORD n) { return n + (n + 7) / 8; }

// Pairs of (repetitions - 1, byte); 0 for a length of 0 or less.
LONG EncodeRunLength(const BYTE* data, LONG length, BYTE* out);
// Literal groups of up to 128 bytes and runs of 2 to 127 copies; 0 for a length of 0 or less.
LONG EncodePackBits(const BYTE* data, LONG length, BYTE* out);
// The bytes of row that differ from seed, as (count, offset) commands; 0 when equal.
LONG EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD length, BYTE* out);

}  // namespace qv::render
