// A PCL XL page renderer for the tests, written from the published PCL XL feature reference
// over the stream reader: paths filled and stroked (with dashes), rectangles, clip rectangles
// and clip paths, raster operations on the brush and the destination, images (1, 4, 8 bits,
// indexed or direct, grey or RGB; no compression, run-length, delta row, JPEG), raster
// patterns, and downloaded bitmap and TrueType fonts. Printer-resident fonts are not drawn.
// Each page becomes an RGB picture at the session's resolution.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pcl {

struct XlPage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top first
  const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

struct XlRenderResult {
  std::vector<XlPage> pages;
  std::string error;          // the stream's first fault, empty when it read to its end
  std::vector<std::string> notes;  // what was met and not drawn (resident fonts, ...)
};

// Takes each page as it is finished, instead of the result's list (so that only the page being
// drawn is held); false stops the drawing there.
using PageSink = std::function<bool(XlPage& page)>;

// Renders every page of a PCL XL stream (which may start with its header line). Pages larger
// than 20000 pixels a side or than maxPixels in all are refused.
XlRenderResult RenderXl(const std::vector<uint8_t>& stream, uint64_t maxPixels = 160000000, const PageSink& sink = {});

// The same on pages of the given size in pixels whatever media the stream names (for setting
// a page beside a reference drawn on other paper); 0 x 0 follows the stream.
XlRenderResult RenderXlOnCanvas(const std::vector<uint8_t>& stream, uint32_t width, uint32_t height,
                                const PageSink& sink = {});

// Writes an RGB PNG; false with a message.
bool WritePagePng(const std::string& path, const XlPage& page, std::string& error);

}  // namespace pcl
