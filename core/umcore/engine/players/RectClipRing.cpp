/*
 * Hands out single-rectangle regions from a bounded pool and finds them again by a hash of their
 * rectangle. A position means the same slot in regions_ and rects_, and index_ holds one entry per
 * slot, sorted by key. Next and a failed Find both end in Take, which fills the pool first and
 * then overwrites slots in turn.
 */
#include "players/RectClipRing.h"

#include <algorithm>

#include "objects/ObjRegion.h"

namespace {
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

void CRectClipRing::Unindex(size_t pos) {
  const DWORD key = Key(rects_[pos]);
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const IndexEntry& e, DWORD k) { return e.key < k; });
  for (; it != index_.end() && it->key == key; ++it) {
    // Different rectangles can share a key, and Next can put one rectangle in several slots, so
    // the position decides which entry goes.
    if (it->pos == pos) {
      index_.erase(it);
      return;
    }
  }
}

CApiObjRegion* CRectClipRing::Take(const RECT& r) {
  size_t pos;
  if (regions_.size() < kCapacity) {
    regions_.push_back(std::make_unique<CObjRegion>());
    rects_.push_back(r);
    pos = regions_.size() - 1;
  } else {
    pos = turn_;
    turn_ = (turn_ + 1) % kCapacity;
    // Must run before rects_[pos] is overwritten, because Unindex computes the key from the old
    // rectangle.
    Unindex(pos);
    rects_[pos] = r;
  }
  CApiObjRegion* region = regions_[pos].get();
  region->SetRects(&r, 0, nullptr);
  const DWORD key = Key(r);
  auto it = std::upper_bound(index_.begin(), index_.end(), key,
                             [](DWORD k, const IndexEntry& e) { return k < e.key; });
  index_.insert(it, IndexEntry{key, pos});
  return region;
}

CApiObjRegion* CRectClipRing::Next(const RECT& r) { return Take(r); }

CApiObjRegion* CRectClipRing::Find(const RECT& r) {
  const DWORD key = Key(r);
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const IndexEntry& e, DWORD k) { return e.key < k; });
  for (; it != index_.end() && it->key == key; ++it) {
    CApiObjRegion* region = regions_[it->pos].get();
    // A region that a player turned or transformed since no longer holds its key's rectangle.
    if (Same(rects_[it->pos], r) && region->IsRectangle()) {
      const RECT* now = region->GetRectangle();
      if (now && Same(*now, r)) return region;
    }
  }
  return Take(r);
}

void CRectClipRing::Clear() {
  regions_.clear();
  rects_.clear();
  index_.clear();
  turn_ = 0;
}
