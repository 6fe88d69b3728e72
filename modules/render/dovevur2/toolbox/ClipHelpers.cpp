/*
 * Turns clip areas into rectangles and tells how a drawing area lies against them. For a path clip
 * the caller first fills the span list, for which GetScanLineFromBitmap reads the black runs of a
 * mask bitmap; GetClipRects then only hands out that list. The two tests of a rectangle against a
 * clip build on GetClipRects and compare edges only when there is exactly one rectangle. The path
 * functions walk records stored back to back and rely on the last one being flagged.
 */
#include "ClipHelpers.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace qv::render {

namespace {

// The points follow their header directly, so the next record starts right after them. The result
// is never null, which means that only PATH_RECORD_LAST ends a walk.
inline const PATH_RECORD* NextRecord(const PATH_RECORD* r) {
  return reinterpret_cast<const PATH_RECORD*>(reinterpret_cast<const BYTE*>(r + 1) +
                                              static_cast<size_t>(r->cPoints) * sizeof(POINT));
}

}  // namespace

bool CSpanList::Alloc(size_t capacity) {
  // The old spans go first, so they are lost even when the new memory cannot be had.
  Free();
  try {
    spans_.reserve(capacity);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Swapping with an empty vector gives the memory back, which clear() would not do. Pointers taken
// from data() are invalid afterwards.
void CSpanList::Free() { std::vector<RECT>().swap(spans_); }

bool CSpanList::Add(LONG left, LONG top, LONG right) {
  // Room is made here so that push_back below never has to allocate. Growing moves the spans, so
  // pointers from data() do not outlive it.
  if (spans_.size() == spans_.capacity()) {
    try {
      spans_.reserve(spans_.size() + 1000);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  spans_.push_back(RECT{left, top, right, top + 1});
  return true;
}

void GetScanLineFromBitmap(CApiObjBitmap* bitmap, LONG left, LONG top, LONG width, LONG height,
                           CSpanList& spans) {
  BITMAPINFO* info = bitmap ? bitmap->GetBitmapInfo() : nullptr;
  const auto* bits = info ? static_cast<const BYTE*>(bitmap->GetBits()) : nullptr;
  if (!bits || info->bmiHeader.biBitCount != 1) return;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const LONG H = std::abs(h.biHeight);
  const LONG rows = height < H ? height : H;
  const LONG pixels = width < h.biWidth ? width : h.biWidth;
  const size_t stride = static_cast<size_t>(bitmap->GetStride());
  for (LONG i = 0; i < rows; ++i) {
    const BYTE* row = bits + (h.biHeight > 0 ? H - 1 - i : i) * stride;
    LONG x = 0;
    // The bytes 0xF0 0x0F hold white pixels 0 to 3, black 4 to 11 and white 12 to 15, which gives
    // one span from left + 4 to left + 12.
    while (x < pixels) {
      // Skip white (1) pixels, a byte at a time where possible.
      while (x < pixels && (x & 7) == 0 && row[x >> 3] == 0xFF) x += 8;
      while (x < pixels && ((row[x >> 3] >> (7 - (x & 7))) & 1)) ++x;
      if (x >= pixels) break;
      const LONG start = x;
      while (x < pixels && (x & 7) == 0 && row[x >> 3] == 0x00) x += 8;
      while (x < pixels && !((row[x >> 3] >> (7 - (x & 7))) & 1)) ++x;
      // A whole-byte step can pass the width: with 12 pixels, x jumps from 8 to 16 and is cut back
      // to 12.
      if (x > pixels) x = pixels;
      // When the list cannot grow, the spans found so far stay in it and the caller is not told.
      if (!spans.Add(left + start, top + i, left + x)) return;
    }
  }
}

void OffsetScanLines(PATH_RECORD* records, LONG dx, LONG dy) {
  for (PATH_RECORD* r = records; r; r = const_cast<PATH_RECORD*>(NextRecord(r))) {
    auto* points = reinterpret_cast<POINT*>(r + 1);
    for (DWORD i = 0; i < r->cPoints; ++i) {
      points[i].x += dx;
      points[i].y += dy;
    }
    if (r->flags & PATH_RECORD_LAST) break;
  }
}

// Null records measure as 0 bytes and 0 records; the count may be left out.
size_t MeasurePathRecords(const PATH_RECORD* records, DWORD* recordCount) {
  size_t bytes = 0;
  DWORD count = 0;
  for (const PATH_RECORD* r = records; r; r = NextRecord(r)) {
    bytes += sizeof(PATH_RECORD) + static_cast<size_t>(r->cPoints) * sizeof(POINT);
    ++count;
    if (r->flags & PATH_RECORD_LAST) break;
  }
  if (recordCount) *recordCount = count;
  return bytes;
}

int GetClipRects(CApiObjRegion* clip, RECT** rects, CSpanList& spans) {
  RECT* none = nullptr;
  // Lets the code below store a result even if the caller passed no pointer. The rectangles still
  // belong to the region or the span list and must not be freed.
  RECT*& out = rects ? *rects : none;
  out = nullptr;
  if (!clip) return 0;
  if (clip->IsPath()) {
    if (!clip->GetPathData()) return 0;
    out = spans.data();
    return spans.count();
  }
  if (clip->IsRectangle()) {
    out = clip->GetRectangle();
    return out ? 1 : -1;
  }
  RGNDATA* list = clip->GetRectList();
  if (!list || list->rdh.iType != 1) return 0;
  // The rectangles start after the header, whose length is read from dwSize.
  out = reinterpret_cast<RECT*>(reinterpret_cast<BYTE*>(list) + list->rdh.dwSize);
  return static_cast<int>(list->rdh.nCount);
}

int ClassifyRectInClip(CApiObjRegion* clip, const RECT* rect, CSpanList& spans) {
  if (clip && clip->IsPath()) return INT_MAX;
  RECT* rects = nullptr;
  const int n = GetClipRects(clip, &rects, spans);
  if (n < 0) return -1;
  // With none or several rectangles the count is returned without looking at rect.
  if (n != 1) return n;
  if (!rect || !rects) return 1;
  const RECT& r = *rect;
  const RECT& c = *rects;
  // Touching edges overlap.
  if (r.bottom < c.top || c.bottom < r.top || r.right < c.left || c.right < r.left) return -1;
  // Equal edges count as inside: against a clip from 0 to 100, a rectangle from 90 to 100 gives 0,
  // one from 100 to 120 gives 1 and one from 101 on gives -1.
  if (r.left >= c.left && c.right >= r.right && r.top >= c.top && c.bottom >= r.bottom) return 0;
  return 1;
}

RECT* GetClipRectIfCut(LONG x, LONG y, LONG width, LONG height, CApiObjRegion* clip) {
  if (width < 0 || height < 0 || !clip || clip->IsPath()) return nullptr;
  CSpanList unused;
  RECT* rects = nullptr;
  if (GetClipRects(clip, &rects, unused) != 1 || !rects) return nullptr;
  const RECT& c = *rects;
  // The last pixel column, in 64 bits so that the sum cannot overflow. With x = 0 and width = 100
  // it is 99, so a clip whose right is 99 does not count as cutting.
  const int64_t lastX = static_cast<int64_t>(x) + width - 1;
  const int64_t lastY = static_cast<int64_t>(y) + height - 1;
  if (x < c.left || y < c.top || c.right < lastX || c.bottom < lastY) return rects;
  return nullptr;
}

bool CheckHugePathWithOneRectClip(CApiObjRegion* clip, CApiObjPath* path) {
  if (!clip || !path || !clip->IsRectangle()) return false;
  const RECT* c = clip->GetRectangle();
  const PATH_RECORD* r = path->GetData();
  if (!c || !r) return false;
  const int64_t w = static_cast<int64_t>(c->right) - c->left;
  const int64_t h = static_cast<int64_t>(c->bottom) - c->top;
  if (w > 10 && h > 10) return false;
  while (!(r->flags & PATH_RECORD_LAST)) r = NextRecord(r);
  // Only the last record's own points count, not the sum over the path: 50 are enough, 49 are not.
  return r->cPoints > 49;
}

}  // namespace qv::render
