// PNG images for the print host, decoded to the bottom-free, top-down DIB rows a SURFOBJ holds:
// 1 bpp (grey 1-bit), 8 bpp with a palette (palette and grey images) or 24 bpp BGR (the rest;
// alpha is dropped, 16-bit samples cut to 8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::host {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bpp = 0;                  // 1, 8 or 24
  std::uint32_t stride = 0;               // bytes per row, a multiple of 4
  std::vector<std::uint32_t> palette;     // 0x00RRGGBB entries for 1 and 8 bpp
  std::vector<std::uint8_t> bits;         // height rows of stride bytes, top row first
};

// Largest image the host takes: 16384 pixels a side.
inline constexpr std::uint32_t kMaxImageSide = 16384;

// Reads a PNG file. False with a message for a missing, damaged or too large file.
bool ReadPng(const std::string& path, Image& image, std::string& error);

}  // namespace qv::host
