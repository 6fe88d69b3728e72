/*
 * Converts numbers to 16.16 fixed point, builds rotation matrices from degrees, and maps a screen
 * device context to another device's resolution. The conversions saturate and turn NaN into 0, and
 * BeginDisplayMapping must be paired with EndDisplayMapping, which takes the map mode it returned.
 */
#include "fm/DrawHelpers.h"

#include <cmath>
#include <limits>

namespace qv::fm {

LONG ToFixed16(double x) {
  const double v = x * 65536.0;
  if (!(v == v)) return 0;  // NaN
  if (v >= 2147483647.0) return std::numeric_limits<LONG>::max();
  if (v <= -2147483648.0) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(v);
}

// The high word is signed and the fraction counts upward from it: -0.5 is -32768, or 0xFFFF8000,
// which splits into value -1 and fract 0x8000.
FIXED FixedFromLong(LONG v) {
  const auto u = static_cast<DWORD>(v);
  FIXED f;
  f.fract = static_cast<WORD>(u & 0xFFFF);
  f.value = static_cast<SHORT>(static_cast<WORD>(u >> 16));
  return f;
}

LONG LongFromFixed(FIXED f) {
  return static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(f.value)) << 16) | f.fract);
}

void MakeRotationMatrix(MAT2* m, double angle) {
  if (m == nullptr) return;
  const double r = angle * FM_PI / 180.0;
  m->eM11 = FixedFromLong(ToFixed16(std::cos(r)));
  m->eM12 = FixedFromLong(ToFixed16(std::sin(r)));
  m->eM21 = FixedFromLong(ToFixed16(-std::sin(r)));
  m->eM22 = FixedFromLong(ToFixed16(std::cos(r)));
}

// Row order with the sines' signs opposite to MakeRotationMatrix, so the two results are not
// interchangeable.
float* RotationMatrix(float* m, double angle) {
  if (m == nullptr) return nullptr;
  const double r = angle * FM_PI / 180.0;
  m[0] = static_cast<float>(std::cos(r));
  m[1] = static_cast<float>(-std::sin(r));
  m[2] = static_cast<float>(std::sin(r));
  m[3] = static_cast<float>(std::cos(r));
  return m;
}

int BeginDisplayMapping(HDC ownerDc, HDC* pScreenDc) {
  if (pScreenDc == nullptr) return 0;
  *pScreenDc = GetDC(nullptr);
  if (*pScreenDc == nullptr) return 0;
  const int ownerX = GetDeviceCaps(ownerDc, LOGPIXELSX);
  const int ownerY = GetDeviceCaps(ownerDc, LOGPIXELSY);
  const int screenX = GetDeviceCaps(*pScreenDc, LOGPIXELSX);
  const int screenY = GetDeviceCaps(*pScreenDc, LOGPIXELSY);
  const int previous = SetMapMode(*pScreenDc, MM_ANISOTROPIC);
  // Extents take effect only in a mode such as MM_ANISOTROPIC, hence the order. With a 96 dpi
  // screen and a 600 dpi owner, 96 logical units cover 600 device units.
  SetWindowExtEx(*pScreenDc, screenX, screenY, nullptr);
  SetViewportExtEx(*pScreenDc, ownerX, ownerY, nullptr);
  return previous;
}

void EndDisplayMapping(HDC* pScreenDc, int mode) {
  if (pScreenDc == nullptr || *pScreenDc == nullptr) return;
  SetMapMode(*pScreenDc, mode);
  ReleaseDC(nullptr, *pScreenDc);
  *pScreenDc = nullptr;
}

int RoundToInt(double value) {
  const double r = std::round(value);  // halves away from zero
  if (!(r == r)) return 0;
  if (r >= 2147483647.0) return std::numeric_limits<int>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Each span includes its lower bound and excludes its upper one, except that 360 counts like 0.
bool IsNearHorizontalAngle(double degrees) {
  return (degrees >= 0 && degrees < 45) || (degrees >= 135 && degrees < 225) || (degrees >= 315 && degrees <= 360);
}

}  // namespace qv::fm
