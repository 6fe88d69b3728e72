// CRectClipRing: the one-rectangle clip regions that drawing records get from their bounds,
// with a sorted key index. Bounded: at most kCapacity regions; when full, the region at the
// turn position is reused. A region handed out stays valid until the ring turns past it, so
// only immediately dispatched calls may use it (recorded calls copy their clip).
#pragma once

#include <memory>
#include <vector>

#include "CApiObjects.h"
#include "platform/types.h"

class CRectClipRing {
 public:
  static constexpr size_t kCapacity = 128;

  CRectClipRing() = default;
  CRectClipRing(const CRectClipRing&) = delete;
  CRectClipRing& operator=(const CRectClipRing&) = delete;

  // A region of the ring set to the rectangle (clip id -1): the next one in turn.
  CApiObjRegion* Next(const RECT& r);
  // A region of the ring holding exactly this rectangle: found through the index, else the
  // next one in turn.
  CApiObjRegion* Find(const RECT& r);
  // End of a whole page: regions and index go.
  void Clear();

  size_t Size() const { return regions_.size(); }
  size_t IndexSize() const { return index_.size(); }

  static DWORD Key(const RECT& r) {
    return (static_cast<DWORD>(r.top) << 5) ^ static_cast<DWORD>(r.bottom) ^
           (static_cast<DWORD>(r.left) << 10) ^ (static_cast<DWORD>(r.right) << 15);
  }

 private:
  struct IndexEntry {
    DWORD key;
    size_t pos;
  };
  CApiObjRegion* Take(const RECT& r);
  void Unindex(size_t pos);

  std::vector<std::unique_ptr<CApiObjRegion>> regions_;
  std::vector<RECT> rects_;
  std::vector<IndexEntry> index_;  // ascending key
  size_t turn_ = 0;
};
