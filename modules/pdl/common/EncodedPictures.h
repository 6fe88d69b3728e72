// The printer data of pictures sent before, so that a picture drawn again with the same pixels,
// converted and compressed the same way (a letterhead's logo on every page, the same photo on
// every sheet of a job), is sent from here instead of being converted and compressed again.
//
// A picture is known by a 128-bit digest of everything its data is made of: the writer adds
// its conversion settings and the pixel rows (Digest). The digest is keyed with random keys of
// the cache's own, so that data made to collide cannot be prepared; it runs at memory speed, a
// tenth of what SHA-256 costs on the rows of a full-page picture drawn on every page. What is
// kept is the data blocks as they were sent and whether the pixels hold colour. At most
// `budget` bytes of blocks are kept; the pictures drawn least recently go first. Bytes sent
// from here are those sent the first time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "platform/types.h"

class CEncodedPictures {
 public:
  using Key = std::array<std::uint64_t, 2>;

  struct Block {
    BYTE compression = 0;
    WORD startLine = 0;
    WORD blockHeight = 0;
    std::vector<BYTE> bytes;
  };
  // Whether the pixels hold colour: known only when the writer looked at all of them.
  enum class Colour : signed char { Unknown = -1, No = 0, Yes = 1 };
  struct Picture {
    std::vector<Block> blocks;
    Colour colour = Colour::Unknown;
    std::size_t Bytes() const;
  };

  // The digest of the pieces added, in their order: the bytes joined, whatever the pieces.
  class Digest {
   public:
    explicit Digest(const CEncodedPictures& owner);
    void Add(const void* data, std::size_t length);
    template <typename T>
    void AddValue(const T& value) {
      Add(&value, sizeof value);
    }
    Key Finish();

   private:
    void Stripe(const BYTE* p);
    const std::uint64_t* keys_;
    std::uint64_t lanes_[4];
    BYTE pending_[64];
    std::size_t pendingBytes_ = 0;
    std::uint64_t total_ = 0;
  };

  explicit CEncodedPictures(std::size_t budget);
  CEncodedPictures(const CEncodedPictures&) = delete;
  CEncodedPictures& operator=(const CEncodedPictures&) = delete;

  // The picture kept under `key`, now the most recently drawn; null when none is.
  const Picture* Find(const Key& key);
  // Keeps a picture (replacing one kept under the same key); one larger than the budget is not
  // kept.
  void Keep(const Key& key, Picture&& picture);

  std::size_t Budget() const { return budget_; }
  std::size_t HeldBytes() const { return held_; }

 private:
  struct Entry {
    Key key;
    Picture picture;
  };
  void Drop(std::list<Entry>::iterator it);

  std::size_t budget_;
  std::size_t held_ = 0;
  std::uint64_t keys_[12];  // the digest's keys: random, made with the cache
  std::list<Entry> entries_;  // most recently drawn first
  std::map<Key, std::list<Entry>::iterator> index_;
};
