/*
 * Caches pictures by kind and path within a byte budget. Find stamps an entry with the clock,
 * creating an empty one for a new path; the loader then fills it once MakeRoom has found space, or
 * erases it. Results are shared pointers, so a picture too big to keep is still returned, and one
 * let go later stays valid for whoever holds it.
 */
#include "Pictures.h"

#include "ImageFile.h"
#include "Jpeg.h"

namespace qv::host {

// A JPEG entry can hold file bytes and pixels together and loses both at once, so held_ must drop
// by their sum.
std::size_t Pictures::Bytes(const Entry& e) {
  return (e.image ? e.image->bits.size() : 0) + (e.data ? e.data->size() : 0);
}

Pictures::Entry& Pictures::Find(Kind kind, const std::string& path) {
  Entry& e = entries_[{kind, path}];
  e.used = ++clock_;
  return e;
}

bool Pictures::MakeRoom(std::size_t bytes) {
  if (bytes > budget_) return false;
  // With a budget of 100, 90 held and 20 wanted, dropping an idle picture of 30 leaves 60, and the
  // new one fits.
  while (held_ + bytes > budget_) {
    auto victim = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      const Entry& e = it->second;
      // The map's own reference is one; a higher count means a caller still has the memory, so
      // erasing the entry would free nothing.
      const bool inUse = (e.image && e.image.use_count() > 1) || (e.data && e.data.use_count() > 1);
      if (Bytes(e) == 0 || inUse) continue;
      if (victim == entries_.end() || e.used < victim->second.used) victim = it;
    }
    if (victim == entries_.end()) return false;
    held_ -= Bytes(victim->second);
    entries_.erase(victim);
  }
  return true;
}

std::shared_ptr<Image> Pictures::Png(const std::string& path, std::string& error) {
  if (Entry& e = Find(kPng, path); e.image) return e.image;
  auto image = std::make_shared<Image>();
  if (!ReadPng(path, *image, error)) {
    entries_.erase({kPng, path});
    return nullptr;
  }
  if (MakeRoom(image->bits.size())) {
    Entry& e = entries_[{kPng, path}];
    e.image = image;
    held_ += image->bits.size();
  } else {
    entries_.erase({kPng, path});
  }
  return image;
}

std::shared_ptr<const std::vector<std::uint8_t>> Pictures::JpegData(const std::string& path, std::string& error) {
  if (Entry& e = Find(kJpeg, path); e.data) return e.data;
  auto data = std::make_shared<std::vector<std::uint8_t>>();
  if (!ReadRegularFile(path, kMaxJpegBytes, *data, error)) {
    entries_.erase({kJpeg, path});
    return nullptr;
  }
  if (MakeRoom(data->size())) {
    Entry& e = entries_[{kJpeg, path}];
    e.data = data;
    held_ += data->size();
  } else {
    entries_.erase({kJpeg, path});
  }
  return data;
}

std::shared_ptr<Image> Pictures::JpegPixels(const std::string& path, std::string& error) {
  // A remembered failure returns null with its message, without decoding again.
  if (Entry& e = Find(kJpeg, path); e.image || !e.error.empty()) {
    error = e.error;
    return e.image;
  }
  // Held here while the pixels are made, so that making room for them cannot let it go.
  const auto data = JpegData(path, error);
  if (!data) return nullptr;
  auto image = std::make_shared<Image>();
  if (!DecodeJpeg(*data, *image, error)) {
    // Kept, so that data drawn again is not decoded again only to fail again.
    if (auto it = entries_.find({kJpeg, path}); it != entries_.end()) it->second.error = error;
    return nullptr;
  }
  const bool keep = MakeRoom(image->bits.size());
  // The entry is missing when JpegData could not keep the file's bytes; the pixels are then
  // returned uncached.
  if (auto it = entries_.find({kJpeg, path}); keep && it != entries_.end()) {
    it->second.image = image;
    held_ += image->bits.size();
  }
  return image;
}

}  // namespace qv::host
