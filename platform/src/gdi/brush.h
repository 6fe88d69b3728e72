// Brushes and pens. A brush's pattern is kept as a small bitmap; drawing converts it into the
// target's pixel format and tiles it from the DC's brush origin.
#pragma once

#include <memory>
#include <vector>

#include "gdi/bitmap.h"

namespace qv::platform::gdi {

struct Brush : GdiObject {
  Brush() : GdiObject(OBJ_BRUSH) {}
  int Describe(int cb, void* out, bool wide) const override;
  UINT style = BS_SOLID;  // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN, BS_DIBPATTERNPT
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  // For BS_HATCHED: 8 x 8 mono mask, bit set where the hatch colour goes (the rest is
  // background: the DC's bk colour when OPAQUE, untouched when TRANSPARENT).
  // For BS_PATTERN with a mono bitmap: the pattern takes the DC's text and bk colours.
  std::unique_ptr<Bitmap> pattern;
  bool monoPattern = false;  // pattern pixels are 0/1 to be coloured by the DC
  std::vector<WORD> palIndices;  // DIB_PAL_COLORS pattern: colour table as palette indices
  bool dcBrush = false;      // DC_BRUSH: colour comes from the DC
};

struct Pen : GdiObject {
  explicit Pen(DWORD objType) : GdiObject(objType) {}
  int Describe(int cb, void* out, bool wide) const override;
  DWORD style = PS_SOLID;  // full PS_* bits
  int width = 0;
  COLORREF color = 0;
  LOGBRUSH brush{BS_SOLID, 0, 0};
  std::shared_ptr<Brush> patternBrush;  // ExtCreatePen with a pattern brush
  std::vector<DWORD> userStyle;
  bool dcPen = false;

  DWORD Kind() const { return style & PS_STYLE_MASK; }
  bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
  // Cosmetic pens (CreatePen width 0 or 1) draw one-pixel Bresenham lines; CreatePen with
  // a larger width makes a geometric pen with round ends and joins, as GDI does.
  bool Cosmetic() const { return !Geometric(); }
  DWORD createdStyle = PS_SOLID;  // style as the caller gave it, for GetObject
};

}  // namespace qv::platform::gdi
