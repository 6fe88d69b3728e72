// Path objects: subpaths split into batches of lines or of Béziers, points in FIX 28.4.
#include <algorithm>

#include "ddi/objects.h"

namespace qv::ddi {

namespace detail {
// Takes over the batches and derives the flags and curve count. A batch with PD_BEGINSUBPATH must
// hold at least one point, or the subtraction below wraps.
Ptr<PATHOBJ> PathFromBatches(std::vector<PathBatch> batches) {
  auto p = std::make_unique<PathImpl>();
  p->fl = PO_ALL_INTEGERS;
  p->cCurves = 0;
  for (const PathBatch& b : batches) {
    // The first point of a beginning batch is a start, not a segment end: four points make three
    // lines, seven Bézier points make two curves. A continuing batch of three Bézier points makes
    // one.
    const size_t segments = b.points.size() - ((b.flags & PD_BEGINSUBPATH) ? 1 : 0);
    p->cCurves += static_cast<ULONG>((b.flags & PD_BEZIERS) ? segments / 3 : segments);
    if (b.flags & PD_BEZIERS) p->fl |= PO_BEZIERS;
    // The low four bits are the fraction: 48 is 3.0, while 40 is 2.5 and clears the flag.
    for (const POINTFIX& pt : b.points)
      if ((pt.x & 15) || (pt.y & 15)) p->fl &= ~PO_ALL_INTEGERS;
  }
  p->batches = std::move(batches);
  return Ptr<PATHOBJ>(p.release());
}
}  // namespace detail

Ptr<PATHOBJ> MakePath(std::span<const POINTFIX> points, std::span<const BYTE> types) {
  if (points.size() != types.size()) return nullptr;
  std::vector<detail::PathBatch> batches;
  bool open = false;         // a subpath is in progress
  POINTFIX start{0, 0};      // start of the current figure
  // Does nothing when no subpath is open, so it can be called before each move and once more at
  // the end.
  auto endSubpath = [&](bool close) {
    if (!open) return;
    batches.back().flags |= PD_ENDSUBPATH | (close ? PD_CLOSEFIGURE : 0);
    open = false;
  };
  auto begin = [&](POINTFIX at, bool reset) {
    detail::PathBatch b;
    b.flags = PD_BEGINSUBPATH | (reset ? PD_RESETSTYLE : 0);
    b.points.push_back(at);
    batches.push_back(std::move(b));
    open = true;
    start = at;
  };
  bool haveCurrent = false;
  POINTFIX current{0, 0};
  for (size_t i = 0; i < points.size(); ++i) {
    const BYTE kind = types[i] & static_cast<BYTE>(~PT_CLOSEFIGURE);
    if (kind == PT_MOVETO || !haveCurrent) {
      // A figure without a move starts at its first point.
      endSubpath(false);
      begin(points[i], true);
      current = points[i];
      haveCurrent = true;
      if (kind != PT_MOVETO && kind != PT_LINETO && kind != PT_BEZIERTO) return nullptr;
      if (kind == PT_MOVETO) {
        if (types[i] & PT_CLOSEFIGURE) endSubpath(true);
        continue;
      }
    }
    // Drawing on after a close without a move resumes at the closed figure's start, with no style
    // reset.
    if (!open) begin(current, false);
    if (kind == PT_LINETO) {
      detail::PathBatch& last = batches.back();
      const bool fresh = (last.flags & PD_BEGINSUBPATH) && last.points.size() == 1;
      // A batch holds lines or curves, not both, so a line after curves opens a continuing batch
      // with no begin flag. Its first segment starts at the previous batch's last point.
      if ((last.flags & PD_BEZIERS) && !fresh) batches.push_back({0, {}});
      batches.back().points.push_back(points[i]);
      current = points[i];
    } else if (kind == PT_BEZIERTO) {
      // Bézier points come in threes; an incomplete group rejects the whole path.
      if (i + 2 >= points.size() || (types[i + 1] & ~PT_CLOSEFIGURE) != PT_BEZIERTO ||
          (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return nullptr;
      detail::PathBatch& last = batches.back();
      const bool fresh = (last.flags & PD_BEGINSUBPATH) && last.points.size() == 1;
      if (fresh) {
        last.flags |= PD_BEZIERS;
      } else if (!(last.flags & PD_BEZIERS)) {
        batches.push_back({PD_BEZIERS, {}});
      }
      for (int k = 0; k < 3; ++k) batches.back().points.push_back(points[i + k]);
      current = points[i + 2];
      // Moves to the group's end point, so the close test below reads that point's flag; close
      // flags on the two control points have no effect.
      i += 2;
    } else if (kind != PT_MOVETO) {
      return nullptr;
    }
    if (types[i] & PT_CLOSEFIGURE) {
      endSubpath(true);
      current = start;
    }
  }
  endSubpath(false);
  return detail::PathFromBatches(std::move(batches));
}

Ptr<PATHOBJ> MakePathFromPixels(std::span<const POINT> points, std::span<const BYTE> types) {
  std::vector<POINTFIX> fix;
  fix.reserve(points.size());
  for (const POINT& p : points) fix.push_back({LTOFX(p.x), LTOFX(p.y)});
  return MakePath(fix, types);
}

// The cast back to PathImpl is what gets the batches destroyed, so p must be a path built by
// PathFromBatches.
void Deleter::operator()(PATHOBJ* p) const noexcept { delete static_cast<detail::PathImpl*>(p); }

}  // namespace qv::ddi

using qv::ddi::detail::PathImpl;

extern "C" {

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (ppo) static_cast<PathImpl*>(ppo)->next = 0;
}

// The last batch comes with FALSE, so callers must use the data before testing the result. Two
// batches give TRUE, then FALSE; a further call gives a count of 0. The points belong to the path
// and last as long as it does.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (!ppo || !ppd) return FALSE;
  auto* p = static_cast<PathImpl*>(ppo);
  if (p->next >= p->batches.size()) {
    *ppd = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  auto& b = p->batches[p->next++];
  ppd->flags = b.flags;
  ppd->count = static_cast<ULONG>(b.points.size());
  ppd->pptfx = b.points.data();
  return p->next < p->batches.size() ? TRUE : FALSE;
}

// Control points count too, so the box can be larger than the curve itself. A null or empty path
// gives all zeros.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (!prectfx) return;
  *prectfx = RECTFX{0, 0, 0, 0};
  if (!ppo) return;
  bool first = true;
  for (const auto& b : static_cast<PathImpl*>(ppo)->batches)
    for (const POINTFIX& pt : b.points) {
      if (first) {
        *prectfx = RECTFX{pt.x, pt.y, pt.x, pt.y};
        first = false;
      } else {
        prectfx->xLeft = std::min(prectfx->xLeft, pt.x);
        prectfx->yTop = std::min(prectfx->yTop, pt.y);
        prectfx->xRight = std::max(prectfx->xRight, pt.x);
        prectfx->yBottom = std::max(prectfx->yBottom, pt.y);
      }
    }
}

void EngDeletePath(PATHOBJ* ppo) { qv::ddi::Deleter{}(ppo); }

}  // extern "C"
