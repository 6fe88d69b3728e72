/*
 * Hands the whole input to the PCL XL renderer with 1048576 as second argument.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include "XlPageRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)pcl::RenderXl(std::vector<uint8_t>(data, data + size), 1u << 20);
  return 0;
}
