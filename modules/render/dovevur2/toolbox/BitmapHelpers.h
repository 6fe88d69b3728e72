// Small services on device-independent bitmaps and raster operations: pixel reading with
// direction, 90-degree rotation, 16- and 32-bit layouts, row filling, bit extraction, the
// ROP2 conversions and the red-blue swap of two-colour DIB patterns. Bitmaps are bottom-up
// unless their height is negative; rows are padded to four bytes.
#pragma once

#include "CApiObjects.h"
#include "platform/gdi.h"

namespace qv::render {

constexpr LONG DibStride(LONG width, int bitsPerPixel) {
  return static_cast<LONG>(((static_cast<long long>(width) * bitsPerPixel + 31) / 32) * 4);
}

// The rectangle's pixels at the bitmap's depth into out (rows DibStride(width) apart): rows
// bottom-up for yDirection >= 0, top-down otherwise; pixels right to left for a negative
// xDirection. False for depths other than 1, 4, 8, 16, 24, 32 and for a rectangle that does
// not lie within the bitmap; out is then untouched.
bool ReadBitmapPixels(LONG x, LONG y, LONG width, LONG height, LONG xDirection, LONG yDirection,
                      CApiObjBitmap* bitmap, BYTE* out);

// Orientation 1 turns a 1-bit pattern by 90 degrees into out and swaps the sizes; any other
// orientation changes nothing. 1, or 0 without out buffer.
int RotatePattern(const BYTE* bits, LONG* width, LONG* height, int orientation, BYTE* out);

// Direction 2: out(row c, column H-1-r) = in(r, c); else out(row W-1-c, column r) = in(r, c).
// 4-bit pixels are ORed into out (cleared by the caller). 1 done, 0 without out buffer or for
// an unsupported depth.
int RotateBitmap90(const BYTE* bits, LONG* width, LONG* height, int bitsPerPixel, BYTE* out,
                   int direction);

// 1 for 5-5-5, 2 for 5-6-5, 0 other masks or none.
int GetRgb16Layout(DWORD compression, const DWORD* masks);
// 3 red in byte 2, 4 red in byte 0, 0 other masks or none.
int GetRgb32Layout(DWORD compression, const DWORD* masks);

// Fills the top min(rows, height) image rows, DibStride(width, 1) bytes of each (at most the
// row). False without pixels.
bool FillBitmapRows(CApiObjBitmap* bitmap, BYTE value, LONG width, LONG rows);

// Pixels first to last of a packed row, moved to start at bit 0 of out (at most outSize
// bytes). Answers 0.
int ExtractScanBits(int bitsPerPixel, LONG first, LONG last, const BYTE* row, BYTE* out,
                    LONG outSize);

// The ternary raster operation PatBlt uses for a ROP2 code (PATCOPY for unknown codes).
DWORD Rop2ToPatRop(int rop2);
// The ternary operation, in bits 16 to 23, that keeps the destination where the mask bit is 1
// and applies the ROP2 of pattern and destination where it is 0.
DWORD MakeMaskRop(DWORD rop2);

// Swaps red and blue of both colours of an 8 x 8 two-colour DIB pattern brush.
void ReverseDIBPatternRGB(const LOGBRUSH* brush, const BITMAPINFOHEADER* header,
                          RGBQUAD* colors);

}  // namespace qv::render
