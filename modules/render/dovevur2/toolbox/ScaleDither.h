// Scaled dithering of images to 1 bit: nearest-neighbour sampling in 32.32 fixed point, grey
// conversion, the job's brightness and contrast, an optional tone curve and a fixed screen
// (16 x 16, or 24 x 16 at 1200 dots per inch). Used by the output modules for monochrome
// images and patterns; independent of the halftoner.
#pragma once

#include <cstdint>

#include "CApiObjects.h"
#include "platform/gdi.h"

namespace qv::render {

// The job settings each call reads: print resolution (dots per inch), brightness and
// contrast (-100 to 100, 0 unchanged).
struct DitherSettings {
  int resolution = 600;
  int brightness = 0;
  int contrast = 0;
};

int AdjustBrightnessContrast(int v, int brightness, int contrast);

// The screen's threshold at (x, y): the 24 x 16 one at 1200 dots per inch, else the 16 x 16 one.
BYTE ScreenThreshold(bool fine, int64_t x, int64_t y);

// Buffers are bottom-up with the given row counts; coordinates are image coordinates (row 0
// at the top). A negative destination extent mirrors. Pixels outside either buffer are neither
// read nor written. Returns 1.
int ScaleAndDitherImage(const DitherSettings& settings, const BYTE* src, BYTE* dst, LONG sx,
                        LONG sy, LONG dx, LONG dy, LONG sw, LONG sh, LONG dw, LONG dh,
                        LONG srcStride, LONG dstStride, const void* srcColors, int srcBits,
                        int xPhase, int yPhase, LONG srcRows, LONG dstRows, DWORD compression,
                        bool toneCurve);

// Writes only the clip rectangle: output row 0 is the clip's bottom row, bit 0 its left
// column. Returns 1.
int ScaleAndDitherBitmap(const DitherSettings& settings, CApiObjBitmap* src, LONG sx, LONG sy,
                         LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, const RECT* clip,
                         BYTE* out, LONG outStride, bool toneCurve);

}  // namespace qv::render
