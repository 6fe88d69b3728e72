/*
 * Keeps a region as a recorded path, a single rectangle or a rectangle list, and makes the HRGN
 * from it on demand. FLAG_PATH and FLAG_RECTANGLE choose the form, and with neither set it is the
 * list. Scale and Rotate drop the handle and edit the data, from which the next GetHandle builds a
 * new one, while Offset and MoveToBand shift both handle and data. ApplyTransform and Rotate each
 * work once per set of data, until SetRects or SetPath clears their flags.
 */
#include "objects/ObjRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw_records.h"

namespace {

// Journal paths are in 28.4 fixed point and reach 2^27 device units, far past anything a page or
// a printer addresses: the output languages take signed 16-bit coordinates, and a rectangle
// region stops at 0x7FFF. A region is made a row at a time, so a path millions of rows tall would
// cost seconds and tens of megabytes for rows no page has. Such a path is cut to the signed
// 16-bit square first; a path inside it makes its region exactly as the DC has it.
constexpr double kReachMin = -0x8000;
constexpr double kReachMax = 0x7FFF;

// Coordinates stay in floating point through all four cuts and are rounded once at the end.
struct FigurePoint {
  double x, y;
};
using Figure = std::vector<FigurePoint>;

// Sutherland-Hodgman against one side of the square: keeps the part of a closed figure whose
// coordinate on the axis lies on the limit's side. A fill keeps its winding inside the square.
void CutFigure(const Figure& in, Figure& out, bool vertical, double limit, bool keepAbove) {
  out.clear();
  auto at = [vertical](const FigurePoint& p) { return vertical ? p.y : p.x; };
  auto kept = [&](const FigurePoint& p) { return keepAbove ? at(p) >= limit : at(p) <= limit; };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const FigurePoint& a = in[i];
    // The index wraps, so the edge from the last point back to the first is cut too and the figure
    // need not repeat its start.
    const FigurePoint& b = in[(i + 1) % in.size()];
    if (kept(a)) out.push_back(a);
    if (kept(a) != kept(b)) {
      // The two ends lie on different sides of the limit, so the divisor is never zero. An edge
      // from (30000, 0) to (40000, 1000) cut at 32767 has t = 0.2767 and gains the point (32767,
      // 276.7).
      const double t = (limit - at(a)) / (at(b) - at(a));
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
}

bool WithinReach(const POINT& p) {
  return p.x >= kReachMin && p.x <= kReachMax && p.y >= kReachMin && p.y <= kReachMax;
}

// The region of the path selected in dc, within the signed 16-bit square.
HRGN PathRegionWithinReach(HDC dc) {
  // Curves become line segments first, so the points read below can be cut as plain polygons.
  if (!FlattenPath(dc)) return nullptr;
  // With a size of 0 GetPath returns the number of points and writes nothing.
  const int count = GetPath(dc, nullptr, nullptr, 0);
  if (count < 0) return nullptr;
  std::vector<POINT> points(static_cast<std::size_t>(count));
  std::vector<BYTE> types(static_cast<std::size_t>(count));
  if (count > 0 && GetPath(dc, points.data(), types.data(), count) != count) return nullptr;
  // An empty path takes this way as well, since all_of holds for no points.
  if (std::all_of(points.begin(), points.end(), WithinReach)) return PathToRegion(dc);

  std::vector<POINT> cut;
  std::vector<INT> counts;
  Figure figure, side;
  auto endFigure = [&] {
    // CutFigure clears its output before reading its input, so the two buffers must differ. They
    // swap roles at each cut, and after the fourth the result is back in figure.
    CutFigure(figure, side, false, kReachMin, true);
    CutFigure(side, figure, false, kReachMax, false);
    CutFigure(figure, side, true, kReachMin, true);
    CutFigure(side, figure, true, kReachMax, false);
    // Fewer than three points enclose no area, so such a figure is dropped.
    if (figure.size() >= 3) {
      for (const FigurePoint& p : figure)
        cut.push_back({static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
      counts.push_back(static_cast<INT>(figure.size()));
    }
    figure.clear();
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A move starts the next figure and so ends the one before; the first move has none to end.
    // The close bit is masked off because it can be combined with a point's type.
    if ((types[i] & ~PT_CLOSEFIGURE) == PT_MOVETO && !figure.empty()) endFigure();
    figure.push_back({double(points[i].x), double(points[i].y)});
  }
  // No move follows the last figure, so it is ended here.
  endFigure();
  // A path wholly outside the square gives an empty region rather than null, which GetBounds would
  // report as a failure.
  if (counts.empty()) return CreateRectRgn(0, 0, 0, 0);
  return CreatePolyPolygonRgn(cut.data(), counts.data(), static_cast<int>(counts.size()),
                              GetPolyFillMode(dc));
}

}  // namespace

CObjRegion::~CObjRegion() { Clear(); }

void CObjRegion::Clear() {
  ReleaseHandle();
  path_.reset();
  list_.clear();
  hasRect_ = false;
}

// The flag alone is not enough: the storage that belongs to the chosen form must be filled too.
bool CObjRegion::HasData() const {
  if (flags_ & FLAG_PATH) return path_ != nullptr;
  if (flags_ & FLAG_RECTANGLE) return hasRect_;
  return !list_.empty();
}

RECT* CObjRegion::ListRects() {
  return reinterpret_cast<RECT*>(list_.data() + sizeof(RGNDATAHEADER));
}

template <typename Fn>
void CObjRegion::ForEachListRect(Fn&& fn) {
  if (list_.empty()) return;
  auto* header = reinterpret_cast<RGNDATAHEADER*>(list_.data());
  RECT* rects = ListRects();
  for (DWORD i = 0; i < header->nCount; ++i) fn(rects[i]);
  // The bounding rectangle gets the same change as the rectangles, so the header stays in step
  // with them.
  fn(header->rcBound);
}

HRGN CObjRegion::Create() {
  if (!HasData()) return nullptr;
  if (flags_ & FLAG_PATH) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    // GDI takes whole device units, so the stored path is converted for good before it is
    // replayed.
    path_->FixedToDevice();
    if (path_->SelectIntoDC(dc)) region_ = PathRegionWithinReach(dc);
    DeleteDC(dc);
  } else if (flags_ & FLAG_RECTANGLE) {
    LONG* c[] = {&rect_.left, &rect_.top, &rect_.right, &rect_.bottom};
    for (LONG* v : c) {
      // The cap is written to rect_ itself, so GetBounds and GetRectangle return the capped values
      // from then on.
      if (*v > 0x7FFF) *v = 0x7FFF;
    }
    region_ = CreateRectRgn(rect_.left, rect_.top, rect_.right, rect_.bottom);
  } else {
    auto* data = reinterpret_cast<RGNDATA*>(list_.data());
    region_ = ExtCreateRegion(nullptr, 16 * data->rdh.nCount + 36, data);
  }
  return region_;
}

HRGN CObjRegion::GetHandle() {
  if (!region_ && HasData()) Create();
  return region_;
}

int CObjRegion::GetBounds(RECT* pBounds) {
  if (!HasData()) return 0;
  // A rectangle is answered from its data, with no handle made; the other forms need the region to
  // find their box.
  if (flags_ & FLAG_RECTANGLE) {
    if (pBounds) *pBounds = rect_;
    return SIMPLEREGION;
  }
  HRGN h = GetHandle();
  if (!h) return 0;
  RECT box{};
  const int type = GetRgnBox(h, &box);
  if (pBounds) *pBounds = box;
  return type;
}

void CObjRegion::Scale(FLOAT factor) {
  if (!HasData()) return;
  ReleaseHandle();
  if (flags_ & FLAG_PATH) {
    path_->Scale(factor);
  } else if (flags_ & FLAG_RECTANGLE) {
    const RECT before = rect_;
    auto s = [factor](LONG v) { return static_cast<LONG>(v * factor + 0.5f); };
    rect_ = {s(before.left), s(before.top), s(before.right), s(before.bottom)};
    // A rectangle that had an extent keeps at least one unit of it.
    if (rect_.left == rect_.right) {
      // Edges at 10 and 11 scaled by 0.25 both come to 3, and the right one then moves to 4. In a
      // reversed rectangle the left edge moves instead, which keeps its direction.
      if (before.right < before.left) rect_.left += 1;
      if (before.left < before.right) rect_.right += 1;
    }
    if (rect_.top == rect_.bottom) {
      if (before.bottom < before.top) rect_.top += 1;
      if (before.top < before.bottom) rect_.bottom += 1;
    }
  } else {
    // Halves round away from zero here: 5 at a factor of 0.5 gives 3, and -5 gives -3.
    auto s = [factor](LONG v) { return static_cast<LONG>(std::lround(v * factor)); };
    ForEachListRect([&](RECT& r) { r = {s(r.left), s(r.top), s(r.right), s(r.bottom)}; });
  }
}

void CObjRegion::Offset(LONG dx, LONG dy) {
  // An existing handle is moved rather than rebuilt. It is in device units and takes the distance
  // as given, while a path still in 28.4 converts it for itself.
  if (region_) OffsetRgn(region_, dx, dy);
  if (!HasData()) return;
  if (flags_ & FLAG_PATH) {
    path_->Offset(dx, dy);
  } else if (flags_ & FLAG_RECTANGLE) {
    rect_ = {rect_.left + dx, rect_.top + dy, rect_.right + dx, rect_.bottom + dy};
  } else {
    ForEachListRect([&](RECT& r) { r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; });
  }
}

void CObjRegion::MoveToBand(LONG y) {
  if (y == bandReference_ || !HasData()) return;
  // y is the band's position, so only the difference is applied: going from 200 to 500 moves
  // everything by 300, and repeating the call does nothing.
  const LONG dy = y - bandReference_;
  if (region_) OffsetRgn(region_, 0, dy);
  if (flags_ & FLAG_PATH) {
    path_->MoveToBand(y);
  } else if (flags_ & FLAG_RECTANGLE) {
    rect_.top += dy;
    rect_.bottom += dy;
  } else {
    ForEachListRect([&](RECT& r) {
      r.top += dy;
      r.bottom += dy;
    });
  }
  bandReference_ = y;
}

bool CObjRegion::IsRectangle() { return (flags_ & FLAG_RECTANGLE) != 0; }
bool CObjRegion::IsPath() { return (flags_ & FLAG_PATH) != 0; }
// The pointer leads to the live data: a change made through it does not reach a handle that
// already exists.
RECT* CObjRegion::GetRectangle() {
  return (flags_ & FLAG_RECTANGLE) && hasRect_ ? &rect_ : nullptr;
}
RGNDATA* CObjRegion::GetRectList() {
  if ((flags_ & (FLAG_RECTANGLE | FLAG_PATH)) || list_.empty()) return nullptr;
  return reinterpret_cast<RGNDATA*>(list_.data());
}
PATH_RECORD* CObjRegion::GetPathData() {
  return (flags_ & FLAG_PATH) && path_ ? path_->GetData() : nullptr;
}
// A path counts as 0 because it has no rectangle list, even when its region would consist of many.
int CObjRegion::GetRectCount() {
  if (!HasData() || (flags_ & FLAG_PATH)) return 0;
  if (flags_ & FLAG_RECTANGLE) return 1;
  return static_cast<int>(reinterpret_cast<RGNDATAHEADER*>(list_.data())->nCount);
}
void CObjRegion::PathFixedToDevice() {
  if ((flags_ & FLAG_PATH) && path_) path_->FixedToDevice();
}
bool CObjRegion::SelectPathIntoDC(HDC hdc) {
  return (flags_ & FLAG_PATH) && path_ && path_->SelectIntoDC(hdc);
}
CApiObjPath* CObjRegion::GetPath() { return (flags_ & FLAG_PATH) ? path_.get() : nullptr; }

bool CObjRegion::SetRects(const RECT* pBounds, DWORD count, const RECT* pRects) {
  // The handle goes even if the call is then refused. The old data stays in that case, and the
  // next GetHandle builds from it again.
  ReleaseHandle();
  if (!pBounds) return false;
  if (pRects && count) {
    // Keeps header and rectangles together under 2 GB, so the size computed below cannot overflow
    // 32 bits.
    if (count > (0x7FFFFFFFu - sizeof(RGNDATAHEADER)) / sizeof(RECT)) return false;
    path_.reset();
    hasRect_ = false;
    list_.assign(sizeof(RGNDATAHEADER) + sizeof(RECT) * count, 0);
    auto* header = reinterpret_cast<RGNDATAHEADER*>(list_.data());
    *header = {32, RDH_RECTANGLES, count, 16 * count, *pBounds};
    std::memcpy(ListRects(), pRects, sizeof(RECT) * count);
    flags_ &= ~(FLAG_RECTANGLE | FLAG_PATH);
  } else {
    // Without a list the bounds themselves become the region, as a single rectangle.
    path_.reset();
    list_.clear();
    rect_ = *pBounds;
    hasRect_ = true;
    flags_ |= FLAG_RECTANGLE;
  }
  bandReference_ = 0;
  flags_ &= ~(FLAG_PATH | FLAG_TRANSFORMED | FLAG_ROTATED);
  return true;
}

bool CObjRegion::SetPath(DWORD cb, DWORD curveCount, DWORD options, const void* pData) {
  // Tested before Clear, so a refused call leaves the present region untouched.
  if (!pData || cb < 8) return false;
  Clear();
  path_ = std::make_unique<CObjPath>();
  flags_ = (flags_ | FLAG_PATH) & ~(FLAG_RECTANGLE | FLAG_TRANSFORMED | FLAG_ROTATED);
  // The records are copied, so the caller may release its own afterwards.
  return path_->SetData(cb, curveCount, options, pData, true);
}

void CObjRegion::ApplyTransform(const PAGE_TRANSFORM* pTransform) {
  if (!pTransform || (flags_ & FLAG_TRANSFORMED)) return;
  flags_ |= FLAG_TRANSFORMED;
  // Scaling comes first, so dx and dy are in scaled units: with a scale of 0.5 and dx of 10, an
  // edge at 100 ends at 60, not 55.
  if (pTransform->fl & PAGE_TRANSFORM_SCALE) Scale(pTransform->eScale);
  Offset(pTransform->dx, pTransform->dy);
}

void CObjRegion::ReleaseHandle() {
  if (region_) DeleteObject(region_);
  region_ = nullptr;
}

void CObjRegion::Rotate(int kind) {
  if (!HasData() || (flags_ & FLAG_ROTATED)) return;
  flags_ |= FLAG_ROTATED;
  ReleaseHandle();
  auto turn = [kind](RECT& r) {
    const RECT o = r;
    if (kind == 2) {
      // Edges are swapped as well as negated, so left stays below right and top below bottom: (10,
      // 20, 110, 50) becomes (20, -110, 50, -10) for kind 2 and (-50, 10, -20, 110) otherwise.
      // CObjPath::Rotate turns its points the same way.
      r = {o.top, -o.right, o.bottom, -o.left};
    } else {
      r = {-o.bottom, o.left, -o.top, o.right};
    }
  };
  if (flags_ & FLAG_PATH) {
    path_->Rotate(kind);
  } else if (flags_ & FLAG_RECTANGLE) {
    turn(rect_);
  } else {
    ForEachListRect(turn);
  }
}
