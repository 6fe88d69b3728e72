// PNG images for the print host, decoded to the top-down DIB rows a SURFOBJ holds: 1 bpp (grey
// and palette 1-bit), 4 bpp with a palette (palette and grey 4-bit), 8 bpp with a palette (the
// other palette and grey images) or 24 bpp BGR (the rest; alpha is dropped, 16-bit samples cut
// to 8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::host {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bpp = 0;                  // 1, 4, 8 or 24
  std::uint32_t stride = 0;               // bytes per row, a multiple of 4
  std::vector<std::uint32_t> palette;     // 0x00RRGGBB entries for 1, 4 and 8 bpp
  std::vector<std::uint8_t> bits;         // height rows of stride bytes, top row first
};

// Largest image the host takes: 16384 pixels a side.
inline constexpr std::uint32_t kMaxImageSide = 16384;

// Reads a PNG file (a regular file only). False with a message for a missing, damaged or too
// large file.
bool ReadPng(const std::string& path, Image& image, std::string& error);

// The width and height a PNG file's header gives (a regular file only), without reading its
// pixels. False with a message for a missing file, one that is no PNG, or a side longer than
// ReadPng takes.
bool ReadPngSize(const std::string& path, std::uint32_t& width, std::uint32_t& height, std::string& error);

// Writes 24-bit rows (blue, green, red; `stride` bytes apart, top row first) as an RGB PNG.
// The file is written beside the target under a new name and renamed over it when whole, so
// a failure never leaves a part of a picture in its place. fast trades size for speed: bands
// of rows are compressed side by side on the processors.
bool WritePng(const std::string& path, std::uint32_t width, std::uint32_t height, std::size_t stride,
              const std::uint8_t* bgr, bool fast, std::string& error);

}  // namespace qv::host
