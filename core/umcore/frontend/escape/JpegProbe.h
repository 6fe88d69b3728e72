// Whether a JPEG stream is one the printer takes unconverted: baseline with three components or
// extended sequential with 8-bit samples, JFIF 1.02 when it has a JFIF segment, ending in EOI.
// Reads only inside [data, data + size): the stream is outside input.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace qv::escape {

bool IsPassableJpeg(const BYTE* data, size_t size);

}  // namespace qv::escape
