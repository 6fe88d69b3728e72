// The fuzz input taken in pieces: each piece is copied out and zero-filled past the input's end,
// so a target can read a fixed layout from any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qv::fuzz {

class InputReader {
 public:
  InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Copies up to n bytes into `to`, zero past the end of the input.
  void Fill(void* to, std::size_t n) {
    const std::size_t take = n < size_ ? n : size_;
    std::memset(to, 0, n);
    if (take != 0) std::memcpy(to, data_, take);
    data_ += take;
    size_ -= take;
  }
  template <typename T>
  T Take() {
    T v{};
    Fill(&v, sizeof v);
    return v;
  }
  std::size_t Left() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace qv::fuzz
