// The universal container reader over arbitrary bytes: the input is a u32 length, that many
// bytes of data file, then the model file. Every model the model file names is converted; a
// converted image must pass the MDX check, and a failure must leave no image.
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ModelDump.h"
#include "UdmkConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  DWORD split;
  std::memcpy(&split, data, 4);
  const std::span<const BYTE> rest(data + 4, size - 4);
  if (split > rest.size()) split = static_cast<DWORD>(rest.size());
  const std::span<const BYTE> mdu = rest.first(split);
  const std::span<const BYTE> bin = rest.subspan(split);
  std::vector<std::string> names = {"RX2065"};
  // Entry names as they stand in the model file, walked as plainly as possible.
  for (size_t at = 8, n = 0; at + 16 <= bin.size() && n < 8; ++n) {
    char name[12] = {};
    std::memcpy(name, bin.data() + at, 11);
    if (name[0]) names.emplace_back(name);
    DWORD entry;
    std::memcpy(&entry, bin.data() + at + 12, 4);
    if (entry < 16) break;
    at += entry;
  }
  CUdmkConverter converter("", "");
  for (const std::string& name : names) {
    std::vector<BYTE> mdx;
    const int rc = converter.ConvertImages(mdu, bin, name.c_str(), mdx);
    if (rc != UDMK_OK) {
      if (!mdx.empty()) std::abort();
      continue;
    }
    if (!CheckModelImage(mdx).errors.empty()) std::abort();
  }
  return 0;
}
