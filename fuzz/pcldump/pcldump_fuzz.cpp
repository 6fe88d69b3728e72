// The first byte picks the reader; the rest is the stream (a PCL XL one from its header in the
// job on).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JobLanguage.h"
#include "Pcl5Reader.h"
#include "PclXlReader.h"
#include "RasterDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: {
      const size_t header = pcl::FindXlStreamHeader(bytes);
      if (header != std::string::npos && header >= bytes.size()) __builtin_trap();
      (void)pcl::DumpXl(header == std::string::npos ? bytes : std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end()));
      break;
    }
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
