// The pictures of a job, each file read and decoded once: an application keeps the pictures of
// its document in memory and draws the same bitmap wherever one appears, on every page.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Png.h"

namespace qv::host {

class Pictures {
 public:
  // Decoded pictures held at once, in bytes of their rows; past it the least recently drawn
  // ones not in use are let go (and decoded again when drawn again).
  static constexpr std::size_t kDefaultBudget = 64u << 20;

  explicit Pictures(std::size_t budget = kDefaultBudget) : budget_(budget) {}

  // A PNG file's pixels (ReadPng); null with the reader's message.
  std::shared_ptr<Image> Png(const std::string& path, std::string& error);
  // A JPEG file's bytes, at most kMaxJpegBytes (ReadRegularFile); null with its message.
  std::shared_ptr<const std::vector<std::uint8_t>> JpegData(const std::string& path, std::string& error);
  // The pixels of that JPEG file (DecodeJpeg of its bytes); null with the decoder's message,
  // which is kept: data that cannot be decoded is not decoded again.
  std::shared_ptr<Image> JpegPixels(const std::string& path, std::string& error);

  // Bytes of decoded rows held now.
  std::size_t HeldBytes() const { return held_; }

 private:
  struct Entry {
    std::shared_ptr<Image> image;
    std::shared_ptr<const std::vector<std::uint8_t>> data;  // a JPEG file's bytes
    std::string error;                                       // a JPEG file that does not decode
    std::uint64_t used = 0;                                  // clock of the last draw
  };
  enum Kind { kPng, kJpeg };

  Entry& Find(Kind kind, const std::string& path);
  // Keeps an image of `bytes` if the budget allows, after letting go of the least recently
  // drawn pictures that nothing else holds.
  bool MakeRoom(std::size_t bytes);
  static std::size_t Bytes(const Entry& e);

  std::size_t budget_;
  std::size_t held_ = 0;
  std::uint64_t clock_ = 0;
  std::map<std::pair<Kind, std::string>, Entry> entries_;
};

}  // namespace qv::host
