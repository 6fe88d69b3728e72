// The digests of pixels that bitmaps lend (CApiObjBitmap::LendBits), each made once while its
// loan lasts: a bitmap drawn again with its pixels unchanged is not read whole again to be
// recognised among the pictures sent before. An entry goes when its bitmap is about to change
// its pixels or go; the loans still out end with this object. A bitmap that does not lend is
// digested at every draw, since its pixels may change unsaid.
#pragma once

#include <cstddef>
#include <new>
#include <unordered_map>

#include "CApiObjects.h"
#include "EncodedPictures.h"

class CLentDigests {
 public:
  // What a digest was made of besides the pixels: the block, the bitmap's shape and the part
  // read. A digest kept is taken only for the same shape.
  struct Shape {
    const void* bits = nullptr;
    LONG width = 0, height = 0;
    int bitCount = 0;
    std::size_t stride = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const Shape&) const = default;
  };

  CLentDigests() = default;
  CLentDigests(const CLentDigests&) = delete;
  CLentDigests& operator=(const CLentDigests&) = delete;
  ~CLentDigests() { ReturnAll(); }

  // The digest kept for `bitmap` when it was made of `shape`; otherwise make()'s, kept while the
  // bitmap lends its pixels.
  template <typename Make>
  CEncodedPictures::Key Get(CApiObjBitmap* bitmap, const Shape& shape, Make make) {
    const auto kept = entries_.find(bitmap);
    if (kept != entries_.end() && kept->second.shape == shape) return kept->second.key;
    if (kept != entries_.end()) {
      bitmap->ReturnBits(&kept->second);
      entries_.erase(kept);
    }
    const CEncodedPictures::Key key = make();
    try {
      // The entry's place stays while it is in the map: it names the loan.
      const auto [at, added] = entries_.emplace(bitmap, Entry{shape, key});
      if (added && !bitmap->LendBits(&at->second, [this, bitmap] { entries_.erase(bitmap); })) entries_.erase(at);
    } catch (const std::bad_alloc&) {
    }
    return key;
  }

  void ReturnAll() {
    for (auto& [bitmap, entry] : entries_) bitmap->ReturnBits(&entry);
    entries_.clear();
  }

 private:
  struct Entry {
    Shape shape;
    CEncodedPictures::Key key;
  };
  std::unordered_map<CApiObjBitmap*, Entry> entries_;
};
