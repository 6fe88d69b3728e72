#include "EncodedPictures.h"

#include <algorithm>
#include <iterator>
#include <limits>

std::size_t CEncodedPictures::Picture::Bytes() const {
  std::size_t n = 0;
  for (const Block& b : blocks) n += b.bytes.size() + sizeof(Block);
  return n;
}

CEncodedPictures::Digest::Digest(CEncodedPictures& owner) {
  const HCRYPTPROV provider = owner.Provider();
  ok_ = provider != 0 && CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash_);
}

CEncodedPictures::Digest::~Digest() {
  if (hash_ != 0) CryptDestroyHash(hash_);
}

void CEncodedPictures::Digest::Add(const void* data, std::size_t length) {
  const BYTE* p = static_cast<const BYTE*>(data);
  while (ok_ && length > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(length, std::numeric_limits<DWORD>::max()));
    ok_ = CryptHashData(hash_, p, piece, 0);
    p += piece;
    length -= piece;
  }
}

bool CEncodedPictures::Digest::Finish(Key& key) {
  DWORD size = static_cast<DWORD>(key.size());
  ok_ = ok_ && CryptGetHashParam(hash_, HP_HASHVAL, key.data(), &size, 0) && size == key.size();
  return ok_;
}

CEncodedPictures::CEncodedPictures(std::size_t budget) : budget_(budget) {}

HCRYPTPROV CEncodedPictures::Provider() {
  if (!acquired_ && !CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) provider_ = 0;
  acquired_ = true;
  return provider_;
}

CEncodedPictures::~CEncodedPictures() {
  if (provider_ != 0) CryptReleaseContext(provider_, 0);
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
