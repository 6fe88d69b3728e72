// Clip objects: rectangles in y-x bands, enumerated in any of the four directions.
#include <algorithm>
#include <atomic>

#include "ddi/objects.h"

namespace qv::ddi {
namespace {

// Starts at 1 because MakeTrivialClip hands out 0, and is atomic because clips are built without
// holding a lock.
std::atomic<ULONG> g_clipUniq{1};

bool Empty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// Puts the list into band order, then derives the bounds and both complexity codes from it. An
// empty list gives all-zero bounds and DC_RECT, so a clip that admits nothing is still a valid
// object.
Ptr<CLIPOBJ> Finish(std::unique_ptr<detail::ClipImpl> c) {
  std::sort(c->rects.begin(), c->rects.end(), [](const RECTL& a, const RECTL& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  RECTL bounds{0, 0, 0, 0};
  for (size_t i = 0; i < c->rects.size(); ++i) {
    const RECTL& r = c->rects[i];
    if (i == 0) {
      // The first rectangle seeds the bounds. Growing them from zero would drag the origin in:
      // {10,10,20,20} alone would become {0,0,20,20}.
      bounds = r;
    } else {
      bounds.left = std::min(bounds.left, r.left);
      bounds.top = std::min(bounds.top, r.top);
      bounds.right = std::max(bounds.right, r.right);
      bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
  }
  c->iUniq = g_clipUniq++;
  c->rclBounds = bounds;
  c->iDComplexity = c->rects.size() > 1 ? DC_COMPLEX : DC_RECT;
  // Zero or one rectangle is FC_RECT, two to four are FC_RECT4, five or more are FC_COMPLEX.
  c->iFComplexity = c->rects.size() <= 1 ? FC_RECT : c->rects.size() <= 4 ? FC_RECT4 : FC_COMPLEX;
  c->iMode = TC_RECTANGLES;
  c->fjOptions = 0;
  return Ptr<CLIPOBJ>(c.release());
}

}  // namespace

Ptr<CLIPOBJ> MakeTrivialClip(const RECTL& bounds) {
  auto c = std::make_unique<detail::ClipImpl>();
  c->iUniq = 0;
  c->rclBounds = bounds;
  c->iDComplexity = DC_TRIVIAL;
  c->iFComplexity = FC_RECT;
  c->iMode = TC_RECTANGLES;
  c->fjOptions = 0;
  // The bounds are also stored as the one rectangle, so an enumeration of a trivial clip yields
  // them.
  c->rects.push_back(bounds);
  return Ptr<CLIPOBJ>(c.release());
}

Ptr<CLIPOBJ> MakeClip(std::span<const RECTL> rects) {
  auto c = std::make_unique<detail::ClipImpl>();
  for (const RECTL& r : rects)
    if (!Empty(r)) c->rects.push_back(r);
  return Finish(std::move(c));
}

Ptr<CLIPOBJ> MakeClip(HRGN region) {
  // The first call only asks for the size, which is 0 for an invalid region and so fails the
  // header check below.
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return nullptr;
  // Rounded up to whole max_align_t units so that the RGNDATA view of the buffer is properly
  // aligned.
  std::vector<std::max_align_t> buffer((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(region, size, data) == 0) return nullptr;
  // Takes the smaller of the header's count and what the buffer can hold, so the span cannot run
  // past its end.
  const DWORD count = std::min<DWORD>(data->rdh.nCount, (size - sizeof(RGNDATAHEADER)) / sizeof(RECT));
  auto* first = reinterpret_cast<const RECTL*>(data->Buffer);
  return MakeClip(std::span<const RECTL>(first, count));
}

void Deleter::operator()(CLIPOBJ* p) const noexcept { delete static_cast<detail::ClipImpl*>(p); }

}  // namespace qv::ddi

using qv::ddi::detail::ClipImpl;

extern "C" {

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit) {
  if (!pco || iType != CT_RECTANGLES) return 0xFFFFFFFF;
  auto* c = static_cast<ClipImpl*>(pco);
  // Sorting a copy leaves rects in its top-down order for the next enumeration and for
  // CLIPOBJ_ppoGetPath.
  c->order = c->rects;
  const bool up = iDirection == CD_RIGHTUP || iDirection == CD_LEFTUP;
  const bool left = iDirection == CD_LEFTDOWN || iDirection == CD_LEFTUP;
  // Rows (rectangles of one band share top and bottom) bottom-up when going up; within a row
  // right to left when going left.
  std::stable_sort(c->order.begin(), c->order.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
  });
  c->next = 0;
  const ULONG count = static_cast<ULONG>(c->order.size());
  // The count is given only if bAll is set and it is within cLimit, where 0 means no limit. The
  // enumeration is ready either way.
  if (!bAll || (cLimit != 0 && count > cLimit)) return 0xFFFFFFFF;
  return count;
}

// FALSE means nothing is left after this batch, not that the batch is empty. With five rectangles
// and room for two, calls give 2 and TRUE, 2 and TRUE, then 1 and FALSE.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  if (!pco || !pul || cj < sizeof(ULONG)) return FALSE;
  auto* c = static_cast<ClipImpl*>(pco);
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  const size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  const size_t n = std::min(room, c->order.size() - std::min(c->next, c->order.size()));
  for (size_t i = 0; i < n; ++i) out->arcl[i] = c->order[c->next + i];
  out->c = static_cast<ULONG>(n);
  c->next += n;
  return c->next < c->order.size() ? TRUE : FALSE;
}

// Each rectangle becomes its own closed figure. The caller owns the path and frees it with
// EngDeletePath.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (!pco) return nullptr;
  auto* c = static_cast<ClipImpl*>(pco);
  try {
    std::vector<qv::ddi::detail::PathBatch> batches;
    for (const RECTL& r : c->rects) {
      qv::ddi::detail::PathBatch b;
      b.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE;
      b.points = {{LTOFX(r.left), LTOFX(r.top)},
                  {LTOFX(r.right), LTOFX(r.top)},
                  {LTOFX(r.right), LTOFX(r.bottom)},
                  {LTOFX(r.left), LTOFX(r.bottom)}};
      batches.push_back(std::move(b));
    }
    return qv::ddi::detail::PathFromBatches(std::move(batches)).release();
  } catch (...) {
    return nullptr;
  }
}

}  // extern "C"
