#include "EncodedPictures.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/random.h"

std::size_t CEncodedPictures::Picture::Bytes() const {
  std::size_t n = 0;
  for (const Block& b : blocks) n += b.bytes.size() + sizeof(Block);
  return n;
}

namespace {

// The two halves of a 128-bit product folded together.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

std::uint64_t Load(const BYTE* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

CEncodedPictures::Digest::Digest(const CEncodedPictures& owner) : keys_(owner.keys_) {
  for (int i = 0; i < 4; ++i) lanes_[i] = keys_[8 + i];
}

// Four lanes of 16 bytes a stripe. A lane's state is both mixed into its product and kept
// (the product is added in), so no stripe can make a lane forget what came before it.
void CEncodedPictures::Digest::Stripe(const BYTE* p) {
  for (int i = 0; i < 4; ++i) {
    const std::uint64_t a = Load(p + 16 * i) ^ keys_[2 * i];
    const std::uint64_t b = Load(p + 16 * i + 8) ^ keys_[2 * i + 1];
    lanes_[i] ^= Mix(a ^ lanes_[i], b + (lanes_[i] << 29 | lanes_[i] >> 35));
  }
}

void CEncodedPictures::Digest::Add(const void* data, std::size_t length) {
  const BYTE* p = static_cast<const BYTE*>(data);
  total_ += length;
  if (pendingBytes_ > 0) {
    const std::size_t n = std::min(length, sizeof pending_ - pendingBytes_);
    std::memcpy(pending_ + pendingBytes_, p, n);
    pendingBytes_ += n, p += n, length -= n;
    if (pendingBytes_ < sizeof pending_) return;
    Stripe(pending_);
    pendingBytes_ = 0;
  }
  for (; length >= sizeof pending_; p += sizeof pending_, length -= sizeof pending_) Stripe(p);
  std::memcpy(pending_, p, length);
  pendingBytes_ = length;
}

CEncodedPictures::Key CEncodedPictures::Digest::Finish() {
  // The last stripe zero-filled, then the length: data that ends in zeros differs from data
  // that ends earlier.
  std::memset(pending_ + pendingBytes_, 0, sizeof pending_ - pendingBytes_);
  Stripe(pending_);
  const std::uint64_t h0 = Mix(lanes_[0] ^ keys_[0], lanes_[1] ^ total_);
  const std::uint64_t h1 = Mix(lanes_[2] ^ keys_[1], lanes_[3] ^ ~total_);
  return Key{Mix(h0 ^ keys_[2], h1 ^ keys_[3]), Mix(h1 ^ keys_[4], h0 ^ keys_[5] ^ lanes_[1])};
}

CEncodedPictures::CEncodedPictures(std::size_t budget) : budget_(budget) {
  // Keys nobody outside knows; without the system's random bytes, fixed odd ones (the digest
  // still tells pictures apart, only data made to collide could be prepared).
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(keys_), sizeof keys_, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    for (int i = 0; i < 12; ++i) keys_[i] = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(2 * i + 1);
  }
}

const CEncodedPictures::Picture* CEncodedPictures::Find(const Key& key) {
  const auto found = index_.find(key);
  if (found == index_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return &found->second->picture;
}

void CEncodedPictures::Drop(std::list<Entry>::iterator it) {
  held_ -= it->picture.Bytes();
  index_.erase(it->key);
  entries_.erase(it);
}

void CEncodedPictures::Keep(const Key& key, Picture&& picture) {
  if (const auto found = index_.find(key); found != index_.end()) Drop(found->second);
  const std::size_t bytes = picture.Bytes();
  if (bytes > budget_) return;
  while (held_ + bytes > budget_ && !entries_.empty()) Drop(std::prev(entries_.end()));
  entries_.push_front(Entry{key, std::move(picture)});
  index_.emplace(key, entries_.begin());
  held_ += bytes;
}
