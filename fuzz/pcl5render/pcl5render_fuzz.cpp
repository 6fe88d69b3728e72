/*
 * Renders the input as a PCL 5 stream at 20 dpi, with a limit of 1,048,576 pixels, and ignores the
 * result.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Pcl5PageRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pcl::Pcl5RenderOptions options;
  options.dpi = 20;
  options.maxPixels = 1u << 20;
  (void)pcl::RenderPcl5(std::vector<uint8_t>(data, data + size), options);
  return 0;
}
