// Drawing helpers of the feature modules that draw text or place pages: rotation matrices for
// rotated text and glyph outlines, 16.16 fixed point, a screen context mapped to another
// device's resolution, and small conversions. None keeps state.
#pragma once

#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"

namespace qv::fm {

// pi as the modules take it for their matrices.
inline constexpr double FM_PI = 3.1415926;

// x * 65536 as a 32-bit 16.16 value, truncated toward zero (saturated outside its range).
LONG ToFixed16(double x);
// The FIXED form of a 16.16 value (fract the low 16 bits, value the high).
FIXED FixedFromLong(LONG v);
LONG LongFromFixed(FIXED f);

// The glyph-outline matrix of a rotation by angle degrees: eM11 = cos, eM12 = sin,
// eM21 = -sin, eM22 = cos, each ToFixed16.
void MakeRotationMatrix(MAT2* m, double angle);
// The float matrix m11 = cos, m12 = -sin, m21 = sin, m22 = cos; answers m.
float* RotationMatrix(float* m, double angle);

// The screen's device context set to MM_ANISOTROPIC so that one of its logical units stands
// for one device unit of ownerDc: window extent the screen's LOGPIXELSX/Y, viewport extent
// ownerDc's. Answers the screen context's previous mapping mode; *pScreenDc is null (and the
// answer 0) when there is no screen context.
int BeginDisplayMapping(HDC ownerDc, HDC* pScreenDc);
// Puts the mapping mode back, releases the screen context and clears the handle.
void EndDisplayMapping(HDC* pScreenDc, int mode);

// The two bytes of v exchanged.
inline WORD SwapBytes16(WORD v) { return static_cast<WORD>((v >> 8) | (v << 8)); }

// Rounded to the nearest integer, halves away from zero (saturated to the int range).
int RoundToInt(double value);

// Whether text at this angle (degrees, 0 to 360) is laid out as horizontal: [0, 45),
// [135, 225) and [315, 360].
bool IsNearHorizontalAngle(double degrees);

}  // namespace qv::fm
