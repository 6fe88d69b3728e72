// The private-section chain walk over arbitrary private areas: an application's DEVMODE is
// outside input. The public part is taken as well formed (its sizes are checked before any
// walk); the bytes behind it are the fuzzer's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "private_section.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t extra = size > 0xFFFF ? 0xFFFF : size;
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, 0);
  if (extra != 0) {
    std::memcpy(bytes.data() + sizeof(DEVMODEW), data, extra);
  }
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(extra);

  const DWORD used = qv::privdata::UsedSize(dm);
  const DWORD broken = qv::privdata::BrokenOffset(dm);
  if (broken > extra) {
    __builtin_trap();
  }
  for (WORD id : {PRIVATE_DATA_ID_MAIN, PRIVATE_DATA_ID_RENDER, PRIVATE_DATA_ID_WATERMARK,
                  PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_ID_USERPLUGIN}) {
    PRIVATE_SECTION_HEADER* h = qv::privdata::Find(dm, id, 0, id == PRIVATE_DATA_ID_USERPLUGIN);
    if (h != nullptr) {
      // A section found lies with its whole header inside the private area.
      const BYTE* at = reinterpret_cast<const BYTE*>(h);
      if (at < qv::privdata::PrivateArea(dm) ||
          at + sizeof(PRIVATE_SECTION_HEADER) > qv::privdata::PrivateArea(dm) + extra) {
        __builtin_trap();
      }
    }
  }
  (void)used;
  return 0;
}
