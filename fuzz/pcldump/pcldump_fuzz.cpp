// The first byte picks the reader; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Pcl5Reader.h"
#include "PclXlReader.h"
#include "RasterDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  switch (data[0] % 3) {
    case 0:
      (void)pcl::DumpXl(bytes);
      break;
    case 1:
      (void)pcl::DumpPcl5(bytes);
      break;
    default: {
      std::string error;
      auto tokens = pcl::ReadAllPcl5(bytes, &error);
      std::vector<std::vector<uint8_t>> rows;
      (void)pcl::DecodeRasterRows(tokens, 1 + data[0] % 64, rows, &error);
      break;
    }
  }
  return 0;
}
