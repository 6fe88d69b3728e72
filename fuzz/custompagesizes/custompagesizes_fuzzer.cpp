// Any stored "JwCPSCount" and "JwCPSData": the first byte chooses which values exist and how
// long the count is, the rest splits into the count and the list. The reader never takes more
// records than the count, the limit or the list's whole records, and every name it hands back
// ends inside its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devmode/CustomPageSizes.h"
#include "platform/registry.h"
#include "testing/fake_printer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  ++data, --size;
  qv::testing::FakePrinterData pd;
  const size_t countBytes = (mode & 1) != 0 ? 4 : (mode >> 1) % 8;
  const size_t take = countBytes < size ? countBytes : size;
  DWORD count = 0;
  if ((mode & 0x80) == 0) {
    pd.values()["JwCPSCount"] = {REG_DWORD, std::vector<BYTE>(data, data + take)};
    if (take == 4) std::memcpy(&count, data, 4);
  }
  data += take, size -= take;
  if ((mode & 0x40) == 0) pd.values()["JwCPSData"] = {REG_BINARY, std::vector<BYTE>(data, data + size)};

  const std::vector<CUSTOM_PAGE_SIZE> sizes = qv::devmode::ReadCustomPageSizes(&pd);
  if (sizes.size() > CUSTOM_PAGE_SIZE_MAX || sizes.size() > count) std::abort();
  if ((mode & 0x40) == 0 && sizes.size() * sizeof(CUSTOM_PAGE_SIZE) > size) std::abort();
  if ((mode & 0x40) != 0 && !sizes.empty()) std::abort();
  for (const CUSTOM_PAGE_SIZE& s : sizes) {
    if (std::memchr(s.name, 0, sizeof s.name) == nullptr) std::abort();
  }
  return 0;
}
