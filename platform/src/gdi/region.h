// Regions as y-x banded rectangle lists, the form RGNDATA hands out: rectangles sorted by
// top then left, rectangles of one band share top and bottom, neighbouring bands that cover
// the same columns are merged. Device coordinates, inclusive-exclusive.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/gdi_object.h"

namespace qv::platform::gdi {

// One row's covered columns: [x0, x1) pairs, sorted and disjoint.
struct Span {
  int32_t x0;
  int32_t x1;
};

class Region {
 public:
  Region() = default;
  static Region FromRect(const RECT& rc);
  // From rows of spans: rows[i] covers y = top + i.
  static Region FromRows(int top, const std::vector<std::vector<Span>>& rows);
  // From any rectangles (may overlap, any order).
  static Region FromRects(const RECT* rcs, std::size_t count);

  static Region Combine(const Region& a, const Region& b, int mode);  // RGN_AND/OR/XOR/DIFF/COPY

  bool Empty() const { return rects_.empty(); }
  RECT Bounds() const;
  int Kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rc) const;
  bool operator==(const Region& o) const;
  const std::vector<RECT>& Rects() const { return rects_; }

  // The spans of row y, clipped to [x0, x1), appended to out.
  void RowSpans(int y, int x0, int x1, std::vector<Span>& out) const;

 private:
  void Normalise();
  std::vector<RECT> rects_;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  Region rgn;
};

}  // namespace qv::platform::gdi
