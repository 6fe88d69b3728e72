// Threshold tables of the brush pattern generators.
#pragma once

#include <array>

#include "platform/types.h"

namespace qv::objects {

// 8 x 8 ordered dither of CreateHalftone: bit j of row i is set when grey >= kHalftone8[i][j].
extern const BYTE kHalftone8[8][8];
// Tone curve of MakeGrayPattern: grey level -> dither level.
const std::array<BYTE, 256>& GrayToneCurve();
// 16 x 16 threshold table of MakeGrayPattern, row by row.
extern const BYTE kGrayThreshold[256];

}  // namespace qv::objects
