// The printer data of pictures sent before, so that a picture drawn again with the same pixels,
// converted and compressed the same way (a letterhead's logo on every page, the same photo on
// every sheet of a job), is sent from here instead of being converted and compressed again.
//
// A picture is known by a SHA-256 digest of everything its data is made of: the writer adds
// its conversion settings and the pixel rows (Digest). What is kept is the data blocks as they
// were sent and whether the pixels hold colour. At most `budget` bytes of blocks are kept; the
// pictures drawn least recently go first. Bytes sent from here are those sent the first time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "platform/wincrypt.h"

class CEncodedPictures {
 public:
  using Key = std::array<BYTE, 32>;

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

  // SHA-256 over the pieces added, in their order.
  class Digest {
   public:
    explicit Digest(CEncodedPictures& owner);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;
    void Add(const void* data, std::size_t length);
    template <typename T>
    void AddValue(const T& value) {
      Add(&value, sizeof value);
    }
    // False when no digest could be made: the picture is then neither looked up nor kept.
    bool Finish(Key& key);

   private:
    HCRYPTHASH hash_ = 0;
    bool ok_ = false;
  };

  explicit CEncodedPictures(std::size_t budget);
  ~CEncodedPictures();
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
  // The hash provider, acquired on first use; 0 when there is none.
  HCRYPTPROV Provider();

  std::size_t budget_;
  std::size_t held_ = 0;
  HCRYPTPROV provider_ = 0;
  bool acquired_ = false;
  std::list<Entry> entries_;  // most recently drawn first
  std::map<Key, std::list<Entry>::iterator> index_;
};
