#include "DrawHelpers.h"

#include <cmath>
#include <cstring>

FLOAT VectorAngle(double dx, double dy) {
  constexpr double kDegrees = 57.29578;
  double a;
  if (dx == 0) {
    a = dy < 0 ? 90.0 : dy > 0 ? 270.0 : 0.0;
  } else if (dx > 0 && dy <= 0) {
    a = std::atan(-dy / dx) * kDegrees;
  } else if (dx < 0 && dy <= 0) {
    a = 180.0 - std::atan(-dy / -dx) * kDegrees;
  } else if (dx < 0) {
    a = std::atan(dy / -dx) * kDegrees + 180.0;
  } else {
    a = 360.0 - std::atan(dy / dx) * kDegrees;
  }
  FLOAT f = static_cast<FLOAT>(a);
  if (f >= 360.0f) f = 0.0f;  // a vanishing slope below the axis rounds to 360
  return f;
}

int CopyBitsAtOffset(DWORD bitOffset, DWORD byteCount, DWORD bufferLength, const BYTE* pSource, BYTE* pDest) {
  if (byteCount == 0) return 0;
  const BYTE* s = pSource + bitOffset / 8;
  const unsigned shift = bitOffset % 8;
  if (shift == 0) {
    std::memcpy(pDest, s, byteCount);
    return 0;
  }
  for (DWORD i = 0; i + 1 < byteCount; ++i) {
    pDest[i] = static_cast<BYTE>((s[i] << shift) | (s[i + 1] >> (8 - shift)));
  }
  if (bufferLength >= byteCount) {
    // A shifted run's last pixels lie in the source byte after it, where the source has one:
    // left out, they would print as the colour of index 0.
    const BYTE tail = bufferLength > byteCount ? static_cast<BYTE>(s[byteCount] >> (8 - shift)) : 0;
    pDest[byteCount - 1] = static_cast<BYTE>((s[byteCount - 1] << shift) | tail);
  }
  return 0;
}
