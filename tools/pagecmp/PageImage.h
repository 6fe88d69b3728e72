// Page pictures for comparison: PNG (any depth the print host reads) and the netpbm formats
// PBM, PGM and PPM, plain and raw, as pdftoppm and the tests' decoders write them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::pagecmp {

// 24-bit pixels, blue, green, red, rows packed (stride = 3 * width), top row first.
struct PageImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bgr;
  const std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) const { return &bgr[(std::size_t(y) * width + x) * 3]; }
  std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) { return &bgr[(std::size_t(y) * width + x) * 3]; }
};

// The largest picture taken: 30000 pixels a side and 2^30 bytes of pixels.
inline constexpr std::uint32_t kMaxSide = 30000;

// Reads a PNG or netpbm file, told apart by its first bytes. False with a message naming the
// file for a missing, damaged, unknown or too large one.
bool ReadPageImage(const std::string& path, PageImage& image, std::string& error);

// Reads netpbm data (P1 to P6); `name` is used in messages.
bool ParseNetpbm(const std::vector<std::uint8_t>& data, const std::string& name, PageImage& image, std::string& error);

// Writes the picture as an RGB PNG, whole or not at all.
bool WritePageImage(const std::string& path, const PageImage& image, std::string& error);

}  // namespace qv::pagecmp
