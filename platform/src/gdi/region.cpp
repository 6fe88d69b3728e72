// Regions and clipping.
#include "gdi/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/dc.h"
#include "gdi/raster.h"
#include "platform/errors.h"

namespace qv::platform::gdi {

namespace {

// Decides membership in the result for one piece of a row from its membership in each operand.
bool InOp(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Cuts the row at each span edge and tests every piece between neighbouring edges. With a = [0,10)
// and b = [5,15), the edges are 0, 5, 10, 15; RGN_XOR keeps [0,5) and [10,15), RGN_AND keeps
// [5,10).
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode, std::vector<Span>& out) {
  out.clear();
  std::vector<int32_t> xs;
  xs.reserve((a.size() + b.size()) * 2);
  for (auto& s : a) xs.insert(xs.end(), {s.x0, s.x1});
  for (auto& s : b) xs.insert(xs.end(), {s.x0, s.x1});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // Both cursors only move forward, which requires each input list to be sorted by x and free of
  // overlaps.
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    int32_t x = xs[i];
    while (ia < a.size() && a[ia].x1 <= x) ++ia;
    while (ib < b.size() && b[ib].x1 <= x) ++ib;
    // Spans ending at or before x are already skipped, so checking the left edge is enough. No
    // edge lies inside the piece, so the answer at x holds up to the next edge.
    bool inA = ia < a.size() && a[ia].x0 <= x;
    bool inB = ib < b.size() && b[ib].x0 <= x;
    if (!InOp(inA, inB, mode)) continue;
    // Joins touching pieces, so a union of [0,10) and [5,15) comes out as a single [0,15).
    // AppendBand and operator== depend on spans being joined like this.
    if (!out.empty() && out.back().x1 == x) out.back().x1 = xs[i + 1];
    else out.push_back({x, xs[i + 1]});
  }
}

// Spans of the band containing y (regions are banded, so one band at most).
void BandSpans(const std::vector<RECT>& rects, int y, std::vector<Span>& out) {
  out.clear();
  // The binary search needs bottoms in ascending order, which the band layout gives: rectangles of
  // one band share top and bottom, and later bands lie lower.
  auto it = std::partition_point(rects.begin(), rects.end(), [&](const RECT& r) { return r.bottom <= y; });
  for (; it != rects.end() && it->top <= y; ++it)
    if (y < it->bottom) out.push_back({it->left, it->right});
}

// Appends a band, merging it into the previous one when that one ends at top and covers the
// same columns.
void AppendBand(std::vector<RECT>& rects, std::size_t& lastBandStart, int top, int bottom,
                const std::vector<Span>& spans) {
  // An empty band leaves a vertical gap. The next band's top then differs from the last bottom, so
  // the two are not merged across it.
  if (spans.empty()) return;
  std::size_t prevStart = lastBandStart;
  std::size_t prevCount = rects.size() - prevStart;
  // Merging needs the bands to touch and to have the same number of spans, with equal edges. Two
  // rows covering [0,4) at y = 0 and y = 1 become one rectangle two pixels high.
  if (prevCount == spans.size() && prevCount > 0 && rects[prevStart].bottom == top) {
    bool same = true;
    for (std::size_t i = 0; i < prevCount && same; ++i)
      same = rects[prevStart + i].left == spans[i].x0 && rects[prevStart + i].right == spans[i].x1;
    if (same) {
      for (std::size_t i = 0; i < prevCount; ++i) rects[prevStart + i].bottom = bottom;
      return;
    }
  }
  // Remembers where this band begins, so the next call compares against the whole band and not
  // just its last rectangle.
  lastBandStart = rects.size();
  for (auto& s : spans) rects.push_back({s.x0, top, s.x1, bottom});
}

}  // namespace

Region Region::FromRect(const RECT& rc) {
  Region r;
  // Corners may come in any order; a rectangle without width or height gives the empty region,
  // stored as an empty list.
  RECT n{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
         std::max(rc.top, rc.bottom)};
  if (n.right > n.left && n.bottom > n.top) r.rects_.push_back(n);
  return r;
}

// Row i of the input lies at y = top + i and starts as a band one pixel high; equal neighbours
// grow together in AppendBand. The spans are stored as given, so they must already be sorted,
// disjoint and not touching.
Region Region::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
  Region r;
  std::size_t last = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int y = top + static_cast<int>(i);
    AppendBand(r.rects_, last, y, y + 1, rows[i]);
  }
  return r;
}

// Accepts rectangles in any order, overlapping or reversed, and rebuilds them as bands.
// {0,0,10,10} with {5,5,15,15} gives the y edges 0, 5, 10, 15 and three bands: [0,10), [0,15) and
// [5,15).
Region Region::FromRects(const RECT* rcs, std::size_t count) {
  Region r;
  std::vector<int32_t> ys;
  std::vector<RECT> in;
  for (std::size_t i = 0; i < count; ++i) {
    RECT n{std::min(rcs[i].left, rcs[i].right), std::min(rcs[i].top, rcs[i].bottom),
           std::max(rcs[i].left, rcs[i].right), std::max(rcs[i].top, rcs[i].bottom)};
    if (n.right <= n.left || n.bottom <= n.top) continue;
    in.push_back(n);
    ys.push_back(n.top);
    ys.push_back(n.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::size_t last = 0;
  std::vector<Span> spans, merged;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    spans.clear();
    // Every top and bottom is among ys, so a rectangle covers a strip completely or not at all.
    // Each strip scans all the input, so the cost grows with strips times rectangles.
    for (auto& q : in)
      if (q.top <= ys[i] && q.bottom >= ys[i + 1]) spans.push_back({q.left, q.right});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    merged.clear();
    // Sorted by left edge, a span can only extend the last merged one or start a new one. The <=
    // also joins spans that merely touch.
    for (auto& s : spans) {
      if (!merged.empty() && s.x0 <= merged.back().x1) merged.back().x1 = std::max(merged.back().x1, s.x1);
      else merged.push_back(s);
    }
    AppendBand(r.rects_, last, ys[i], ys[i + 1], merged);
  }
  return r;
}

// Builds the result in a separate region, so a caller may assign it back to one of the operands.
// RGN_COPY ignores b.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  Region r;
  std::vector<int32_t> ys;
  for (auto& q : a.rects_) ys.insert(ys.end(), {q.top, q.bottom});
  for (auto& q : b.rects_) ys.insert(ys.end(), {q.top, q.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::size_t last = 0;
  std::vector<Span> sa, sb, so;
  // Between two neighbouring y edges neither operand changes its columns, so sampling both at
  // ys[i] describes the whole strip.
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    BandSpans(a.rects_, ys[i], sa);
    BandSpans(b.rects_, ys[i], sb);
    CombineSpans(sa, sb, mode, so);
    AppendBand(r.rects_, last, ys[i], ys[i + 1], so);
  }
  return r;
}

RECT Region::Bounds() const {
  if (rects_.empty()) return {0, 0, 0, 0};
  // The top needs no update in the loop, because the first rectangle belongs to the topmost band.
  RECT b = rects_.front();
  for (auto& q : rects_) {
    b.left = std::min(b.left, q.left);
    b.right = std::max(b.right, q.right);
    b.bottom = std::max(b.bottom, q.bottom);
  }
  return b;
}

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Moving all rectangles by the same amount keeps their order and banding, so no rebuild is needed.
void Region::Offset(int dx, int dy) {
  for (auto& q : rects_) {
    q.left += dx;
    q.right += dx;
    q.top += dy;
    q.bottom += dy;
  }
}

bool Region::Contains(int x, int y) const {
  // Skips the bands that end at or above y, then checks the columns of the band that holds it.
  // Right and bottom edges are outside: a region of {0,0,10,10} contains (9,9) but not (10,9).
  auto it = std::partition_point(rects_.begin(), rects_.end(), [&](const RECT& r) { return r.bottom <= y; });
  for (; it != rects_.end() && it->top <= y; ++it)
    if (x >= it->left && x < it->right && y < it->bottom) return true;
  return false;
}

// Strict comparisons mean that sharing an edge is not an overlap. rc must have its corners in
// order.
bool Region::Intersects(const RECT& rc) const {
  for (auto& q : rects_)
    if (q.left < rc.right && rc.left < q.right && q.top < rc.bottom && rc.top < q.bottom) return true;
  return false;
}

// Comparing the lists one by one works because equal areas have equal lists once spans are joined
// and equal bands merged. Code that fills rects_ in another way must keep that form. RECT is four
// integers without padding, so memcmp sees just the coordinates.
bool Region::operator==(const Region& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i)
    if (std::memcmp(&rects_[i], &o.rects_[i], sizeof(RECT)) != 0) return false;
  return true;
}

// Appends to out without clearing it, in ascending x, with each span cut to [x0, x1).
void Region::RowSpans(int y, int x0, int x1, std::vector<Span>& out) const {
  auto it = std::partition_point(rects_.begin(), rects_.end(), [&](const RECT& r) { return r.bottom <= y; });
  for (; it != rects_.end() && it->top <= y; ++it) {
    if (y >= it->bottom) continue;
    int32_t a = std::max<int32_t>(x0, it->left), b = std::min<int32_t>(x1, it->right);
    if (a < b) out.push_back({a, b});
  }
}

void Region::Normalise() { *this = FromRects(rects_.data(), rects_.size()); }

}  // namespace qv::platform::gdi

using namespace qv::platform::gdi;

namespace {

RegionObject* Rgn(HRGN h) { return GdiLookupAs<RegionObject>(h, OBJ_REGION); }

// Hands the region to the handle table. Exceptions are turned into a null handle and a last error
// here, since callers of the API expect return codes.
HRGN NewRegion(Region r) {
  try {
    auto o = std::make_unique<RegionObject>();
    o->rgn = std::move(r);
    return static_cast<HRGN>(GdiRegister(std::move(o)));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// The device rectangle of a logical one.
RECT DeviceRect(const Dc& dc, int l, int t, int r, int b) {
  // A mapping may flip an axis, so the converted corners are put back in order.
  POINT a = DcToDevicePoint(dc, {l, t}), c = DcToDevicePoint(dc, {r, b});
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) { return NewRegion(Region::FromRect({l, t, r, b})); }

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  RegionObject* o = Rgn(h);
  if (!o) return FALSE;
  // Replaces the contents in place, so the handle stays the same for whoever holds it.
  o->rgn = Region::FromRect({l, t, r, b});
  return TRUE;
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD count, const RGNDATA* data) {
  try {
    // The buffer must hold a full header before its other fields can be read, so the size test
    // comes first.
    if (!data || count < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
        data->rdh.iType != RDH_RECTANGLES) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // The unsigned subtraction wraps when dwSize exceeds count; the next test rejects that case
    // before avail matters. With a 32-byte header, 64 bytes leave room for two rectangles of 16
    // bytes.
    std::size_t avail = (count - data->rdh.dwSize) / sizeof(RECT);
    if (count < data->rdh.dwSize || data->rdh.nCount > avail) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::vector<RECT> rects(data->rdh.nCount);
    // Rectangles start at dwSize, not at the size of the known header, so a longer header is
    // skipped correctly.
    if (!rects.empty()) std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
    if (xf) {
      // Only scaling and translation keep rectangles rectangles.
      if (xf->eM12 != 0 || xf->eM21 != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // A negative scale swaps edges, which FromRects puts right: left 2 and right 5 scaled by -1
      // become -2 and -5, stored as [-5,-2).
      for (auto& r : rects) {
        r.left = static_cast<LONG>(std::lround(r.left * xf->eM11 + xf->eDx));
        r.right = static_cast<LONG>(std::lround(r.right * xf->eM11 + xf->eDx));
        r.top = static_cast<LONG>(std::lround(r.top * xf->eM22 + xf->eDy));
        r.bottom = static_cast<LONG>(std::lround(r.bottom * xf->eM22 + xf->eDy));
      }
    }
    return NewRegion(Region::FromRects(rects.data(), rects.size()));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

// The destination must be an existing region, and it may also be one of the sources. The return
// value is the kind of the result, or ERROR.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  try {
    RegionObject* d = Rgn(dst);
    RegionObject* ra = Rgn(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY) {
      d->rgn = ra->rgn;
      return d->rgn.Kind();
    }
    // Looked up after the copy case, so b may be null for RGN_COPY.
    RegionObject* rb = Rgn(b);
    if (!rb) return ERROR;
    d->rgn = Region::Combine(ra->rgn, rb->rgn, mode);
    return d->rgn.Kind();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
}

int OffsetRgn(HRGN h, int dx, int dy) {
  RegionObject* o = Rgn(h);
  if (!o) return ERROR;
  o->rgn.Offset(dx, dy);
  return o->rgn.Kind();
}

int GetRgnBox(HRGN h, LPRECT rc) {
  RegionObject* o = Rgn(h);
  if (!o || !rc) return ERROR;
  *rc = o->rgn.Bounds();
  return o->rgn.Kind();
}

// Meant to be called twice: with null data it returns the size needed, then it fills a buffer of
// that size. One rectangle needs 32 + 16 = 48 bytes.
DWORD GetRegionData(HRGN h, DWORD count, LPRGNDATA data) {
  RegionObject* o = Rgn(h);
  if (!o) return 0;
  const auto& rects = o->rgn.Rects();
  DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return need;
  // Nothing is written to a buffer that is too small.
  if (count < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = o->rgn.Bounds();
  if (!rects.empty())
    std::memcpy(reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return need;
}

BOOL PtInRegion(HRGN h, int x, int y) {
  RegionObject* o = Rgn(h);
  return o && o->rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  RegionObject* o = Rgn(h);
  if (!o || !rc) return FALSE;
  // Intersects expects ordered corners, so a reversed rectangle is turned round first.
  RECT n{std::min(rc->left, rc->right), std::min(rc->top, rc->bottom), std::max(rc->left, rc->right),
         std::max(rc->top, rc->bottom)};
  return o->rgn.Intersects(n) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObject* ra = Rgn(a);
  RegionObject* rb = Rgn(b);
  if (!ra || !rb) return ERROR;
  return ra->rgn == rb->rgn ? TRUE : FALSE;
}

int ExtSelectClipRgn(HDC hdc, HRGN h, int mode) {
  try {
    Dc* dc = DcFromHandle(hdc);
    if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    RegionObject* o = Rgn(h);
    if (!o) {
      if (mode != RGN_COPY) return ERROR;
      // No clip at all differs from an empty clip region: the first lets the whole surface be
      // painted, the second nothing.
      dc->st.clip.reset();  // a null region with RGN_COPY removes the clip
      return SIMPLEREGION;
    }
    if (mode == RGN_COPY) {
      // The DC takes its own copy, so later changes to the region object do not move the clip.
      dc->st.clip = o->rgn;
    } else {
      // Without a clip, the combination starts from the full surface, or from the device
      // resolution when there is no surface. Thus RGN_DIFF on an unclipped DC leaves everything
      // but the given region.
      Region current = dc->st.clip ? *dc->st.clip
                       : dc->Surface()
                           ? Region::FromRect({0, 0, dc->Surface()->width, dc->Surface()->height})
                           : Region::FromRect({0, 0, dc->caps.horzRes, dc->caps.vertRes});
      dc->st.clip = Region::Combine(current, o->rgn, mode);
    }
    return dc->st.clip->Kind();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
}

int SelectClipRgn(HDC hdc, HRGN h) { return ExtSelectClipRgn(hdc, h, RGN_COPY); }

static int ClipWithRect(HDC hdc, int l, int t, int r, int b, int mode) {
  try {
    Dc* dc = DcFromHandle(hdc);
    if (!dc) return ERROR;
    // The rectangle arrives in logical units while the clip is kept in device units. An empty
    // rectangle with RGN_AND leaves an empty clip that blocks all drawing, and with RGN_DIFF
    // changes no pixel of the area.
    Region rr = Region::FromRect(DeviceRect(*dc, l, t, r, b));
    Region current = dc->st.clip ? *dc->st.clip
                     : dc->Surface() ? Region::FromRect({0, 0, dc->Surface()->width, dc->Surface()->height})
                                     : Region::FromRect({0, 0, dc->caps.horzRes, dc->caps.vertRes});
    dc->st.clip = Region::Combine(current, rr, mode);
    return dc->st.clip->Kind();
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR;
  }
}

int IntersectClipRect(HDC hdc, int l, int t, int r, int b) { return ClipWithRect(hdc, l, t, r, b, RGN_AND); }
int ExcludeClipRect(HDC hdc, int l, int t, int r, int b) { return ClipWithRect(hdc, l, t, r, b, RGN_DIFF); }

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return ERROR;
  // An unlimited clip has nothing to shift, so it is left unset.
  if (!dc->st.clip) return SIMPLEREGION;
  double sx = DcLengthToDeviceX(*dc, dx), sy = DcLengthToDeviceY(*dc, dy);
  // The direction comes from the sign of the logical offset, and the distance is rounded to whole
  // pixels.
  dc->st.clip->Offset(static_cast<int>(std::lround(dx < 0 ? -sx : sx)), static_cast<int>(std::lround(dy < 0 ? -sy : sy)));
  return dc->st.clip->Kind();
}

int GetClipBox(HDC hdc, LPRECT rc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !rc) return ERROR;
  RECT dev = dc->Surface() ? DcDrawableBounds(*dc) : RECT{0, 0, dc->caps.horzRes, dc->caps.vertRes};
  // The box is found in device units and converted back, with min and max covering mappings that
  // flip an axis.
  PointD a = DcToLogical(*dc, {double(dev.left), double(dev.top)});
  PointD b = DcToLogical(*dc, {double(dev.right), double(dev.bottom)});
  rc->left = static_cast<LONG>(std::lround(std::min(a.x, b.x)));
  rc->top = static_cast<LONG>(std::lround(std::min(a.y, b.y)));
  rc->right = static_cast<LONG>(std::lround(std::max(a.x, b.x)));
  rc->bottom = static_cast<LONG>(std::lround(std::max(a.y, b.y)));
  if (dev.right <= dev.left) return NULLREGION;
  return dc->st.clip ? dc->st.clip->Kind() : SIMPLEREGION;
}

int GetClipRgn(HDC hdc, HRGN h) {
  Dc* dc = DcFromHandle(hdc);
  RegionObject* o = Rgn(h);
  // The result tells three cases apart: -1 for a bad handle, 0 for no clip, and 1 when the clip
  // was copied into h. The region is left untouched in the first two.
  if (!dc || !o) return -1;
  if (!dc->st.clip) return 0;
  o->rgn = *dc->st.clip;
  return 1;
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc || !rc) return FALSE;
  RECT d = DeviceRect(*dc, rc->left, rc->top, rc->right, rc->bottom);
  // The rectangle is first cut to the drawable limits, so a clip region reaching past the surface
  // cannot make an outside rectangle count as visible.
  RECT lim = dc->Surface() ? RECT{0, 0, dc->Surface()->width, dc->Surface()->height}
                           : RECT{0, 0, dc->caps.horzRes, dc->caps.vertRes};
  d.left = std::max(d.left, lim.left);
  d.top = std::max(d.top, lim.top);
  d.right = std::min(d.right, lim.right);
  d.bottom = std::min(d.bottom, lim.bottom);
  if (d.right <= d.left || d.bottom <= d.top) return FALSE;
  if (!dc->st.clip) return TRUE;
  return dc->st.clip->Intersects(d) ? TRUE : FALSE;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  POINT p = DcToDevicePoint(*dc, {x, y});
  RECT lim = dc->Surface() ? RECT{0, 0, dc->Surface()->width, dc->Surface()->height}
                           : RECT{0, 0, dc->caps.horzRes, dc->caps.vertRes};
  // Right and bottom limits are exclusive: on a surface 100 wide, x = 99 is visible and x = 100 is
  // not.
  if (p.x < lim.left || p.y < lim.top || p.x >= lim.right || p.y >= lim.bottom) return FALSE;
  return !dc->st.clip || dc->st.clip->Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH hbr) {
  try {
    Dc* dc = DcFromHandle(hdc);
    RegionObject* o = Rgn(h);
    Brush* br = GdiLookupAs<Brush>(hbr, OBJ_BRUSH);
    if (!dc || !o || !br) return FALSE;
    Bitmap* s = dc->Surface();
    // With no surface there is nothing to paint, and this counts as success.
    if (!s) return TRUE;
    // Region coordinates are logical; with the usual MM_TEXT mapping that is an offset.
    POINT off = DcToDevicePoint(*dc, {0, 0});
    // 0xF0 yields P whatever the destination holds. The brush is realised once and used for all
    // rows.
    Painter p(*dc, RealizeBrush(*dc, br, *s), 0xF0);
    for (const RECT& r : o->rgn.Rects())
      for (int y = r.top; y < r.bottom; ++y) p.Fill(y + off.y, r.left + off.x, r.right + off.x);
    return TRUE;
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

BOOL PaintRgn(HDC hdc, HRGN h) {
  Dc* dc = DcFromHandle(hdc);
  if (!dc) return FALSE;
  // The same as FillRgn with the brush currently selected in the DC.
  return FillRgn(hdc, h, dc->st.brush);
}

BOOL InvertRgn(HDC hdc, HRGN h) {
  try {
    Dc* dc = DcFromHandle(hdc);
    RegionObject* o = Rgn(h);
    if (!dc || !o) return FALSE;
    Bitmap* s = dc->Surface();
    if (!s) return TRUE;
    POINT off = DcToDevicePoint(*dc, {0, 0});
    // 0x55 inverts D and ignores P; the solid pattern is there because a painter with an empty
    // pattern does nothing. Region rectangles must not overlap here, since a pixel inverted twice
    // would return to its old value.
    Painter p(*dc, SolidPattern(*s, 0), 0x55);
    for (const RECT& r : o->rgn.Rects())
      for (int y = r.top; y < r.bottom; ++y) p.Fill(y + off.y, r.left + off.x, r.right + off.x);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH hbr, int w, int hgt) {
  try {
    RegionObject* o = Rgn(h);
    if (!o || w < 0 || hgt < 0) return FALSE;
    // The frame is the region less the region shrunk by (w, hgt) from every side.
    Region inner = o->rgn;
    // Intersecting with copies moved both ways trims w from the left and right sides. For columns
    // [0,10) and w = 2, the copies [-2,8) and [2,12) leave [2,8).
    for (int dx : {-w, w}) {
      Region moved = o->rgn;
      moved.Offset(dx, 0);
      inner = Region::Combine(inner, moved, RGN_AND);
    }
    for (int dy : {-hgt, hgt}) {
      Region moved = o->rgn;
      moved.Offset(0, dy);
      inner = Region::Combine(inner, moved, RGN_AND);
    }
    // The frame needs a handle because FillRgn takes one; it is deleted once the fill is done. If
    // w and hgt are both 0, inner equals the region and the frame is empty.
    HRGN frame = NewRegion(Region::Combine(o->rgn, inner, RGN_DIFF));
    BOOL ok = FillRgn(hdc, frame, hbr);
    DeleteObject(frame);
    return ok;
  } catch (...) {
    return FALSE;
  }
}
