// Coordinate rules of the journal players: the page's quarter turn and the page transform
// (scale, then offset) with its rounding and the inclusive rule for bounding rectangles.
#pragma once

#include <cmath>

#include "draw_records.h"
#include "platform/types.h"

namespace qv::players {

inline constexpr SHORT kLandscape = 2;

// Device coordinates of a page stay far inside this (GDI's 28.4 space is 2^27); a record with
// a coordinate beyond it is broken and is not drawn, so that turning, scaling and moving can
// never overflow.
inline constexpr LONG kMaxCoordinate = 1 << 26;
inline bool Sane(LONG v) { return v > -kMaxCoordinate && v < kMaxCoordinate; }
inline bool Sane(const POINT& p) { return Sane(p.x) && Sane(p.y); }
inline bool Sane(const RECT& r) { return Sane(r.left) && Sane(r.top) && Sane(r.right) && Sane(r.bottom); }
template <typename... T>
bool AllSane(const T&... v) {
  return (Sane(v) && ...);
}

// Quarter turn by the DEVMODE orientation: landscape (x, y) -> (y, -x), any other (-y, x).
inline void TurnPoint(LONG& x, LONG& y, SHORT orientation) {
  const LONG ox = x, oy = y;
  if (orientation == kLandscape) {
    x = oy;
    y = -ox;
  } else {
    x = -oy;
    y = ox;
  }
}

// Landscape {l, t, r, b} -> {t, -r, b, -l}; any other -> {-b, l, -t, r}.
inline void TurnRect(RECT& r, SHORT orientation) {
  const RECT o = r;
  if (orientation == kLandscape) {
    r = RECT{o.top, -o.right, o.bottom, -o.left};
  } else {
    r = RECT{-o.bottom, o.left, -o.top, o.right};
  }
}

// The single-precision product rounded half away from zero.
inline LONG ScaleRound(FLOAT s, LONG v) {
  const FLOAT p = s * static_cast<FLOAT>(v);
  return static_cast<LONG>(std::lround(p));
}
// trunc(s * v + 0.5), the rule of some brush and halftone origins.
inline LONG ScaleTruncHalf(FLOAT s, LONG v) {
  return static_cast<LONG>(s * static_cast<FLOAT>(v) + 0.5f);
}

struct Transform {
  bool active = false;  // the page is transformed and the target is the current bitmap
  bool scale = false;   // bit 0
  bool offset = false;  // bit 1 (also applied with bit 0)
  FLOAT s = 1.0f;
  LONG dx = 0;
  LONG dy = 0;

  LONG X(LONG v) const { return scale ? ScaleRound(s, v) + dx : (offset ? v + dx : v); }
  LONG Y(LONG v) const { return scale ? ScaleRound(s, v) + dy : (offset ? v + dy : v); }
  void Point(LONG& x, LONG& y) const {
    x = X(x);
    y = Y(y);
  }
  void Rect(RECT& r) const {
    r = RECT{X(r.left), Y(r.top), X(r.right), Y(r.bottom)};
  }
  // A bounding rectangle: a side that scaling collapses moves by one, outwards when the
  // unscaled rectangle had extent, inwards (right = left - 1) when it was empty.
  void Bounds(RECT& r) const {
    const RECT o = r;
    Rect(r);
    if (!scale) return;
    if (r.left == r.right) r.right += o.left < o.right ? 1 : -1;
    if (r.top == r.bottom) r.bottom += o.top < o.bottom ? 1 : -1;
  }
  // A rectangle given as origin and size: the far corner is scaled, the size is the difference.
  void OriginSize(LONG& x, LONG& y, LONG& cx, LONG& cy) const {
    if (scale) {
      const LONG l = ScaleRound(s, x), t = ScaleRound(s, y);
      const LONG r = ScaleRound(s, x + cx), b = ScaleRound(s, y + cy);
      x = l + dx;
      y = t + dy;
      cx = r - l;
      cy = b - t;
    } else if (offset) {
      x += dx;
      y += dy;
    }
  }
};

inline Transform MakeTransform(const PAGE_TRANSFORM* t, bool applies) {
  Transform r;
  if (!t || !applies || !IsPageTransformActive(*t)) return r;
  r.active = true;
  r.scale = (t->fl & PAGE_TRANSFORM_SCALE) != 0;
  r.offset = (t->fl & PAGE_TRANSFORM_OFFSET) != 0;
  r.s = t->eScale;
  r.dx = t->dx;
  r.dy = t->dy;
  return r;
}

inline RECT ToRect(const RECTL& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace qv::players
