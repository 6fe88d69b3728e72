// Clip areas for the output modules: the rectangles of a clip, where a rectangle lies against
// it, and the span list of a path clip taken from a bitmap the path was filled into.
#pragma once

#include <cstddef>
#include <vector>

#include "CApiObjects.h"
#include "platform/gdi.h"

namespace qv::render {

// Spans of a path clip: left, top, right (exclusive), bottom = top + 1.
class CSpanList {
 public:
  bool Alloc(size_t capacity);  // false when the memory is missing (the list is then empty)
  void Free();
  // Appends; the list grows by 1000 entries when full. False when it cannot grow.
  bool Add(LONG left, LONG top, LONG right);
  RECT* data() { return spans_.empty() ? nullptr : spans_.data(); }
  int count() const { return static_cast<int>(spans_.size()); }

 private:
  std::vector<RECT> spans_;
};

// The runs of 0 bits (black: inside the clip) among the first width pixels of each of the
// top height image rows of a 1-bit bitmap, as spans moved by (left, top).
void GetScanLineFromBitmap(CApiObjBitmap* bitmap, LONG left, LONG top, LONG width, LONG height,
                           CSpanList& spans);

// Adds (dx, dy) to every point of the records up to the one flagged last.
void OffsetScanLines(PATH_RECORD* records, LONG dx, LONG dy);
// Byte size and record count of path records up to the one flagged last.
size_t MeasurePathRecords(const PATH_RECORD* records, DWORD* recordCount);

// Path clip: the spans and their count; one rectangle: it and 1 (-1 when it has none); a
// rectangle list of type 1: its rectangles and count; anything else 0.
int GetClipRects(CApiObjRegion* clip, RECT** rects, CSpanList& spans);
// INT_MAX for a path clip; -1 outside, 0 inside, 1 cut by the one clip rectangle; else the
// rectangle count (or -1 / 0 as GetClipRects).
int ClassifyRectInClip(CApiObjRegion* clip, const RECT* rect, CSpanList& spans);
// The one clip rectangle when it cuts the area x, y, width, height; else null.
RECT* GetClipRectIfCut(LONG x, LONG y, LONG width, LONG height, CApiObjRegion* clip);
// A clip rectangle at most 10 pixels wide or high with a last sub-path of more than 49 points.
bool CheckHugePathWithOneRectClip(CApiObjRegion* clip, CApiObjPath* path);

}  // namespace qv::render
