// The changing chain operations over arbitrary private areas: the repairing lookup (which
// shortens dmDriverExtra), removing a section and appending one. An application's DEVMODE is
// outside input; the bytes behind a well-formed public part are the fuzzer's. The first input
// byte picks the id searched for and removed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "printerdata/PrivateChain.h"

namespace {

constexpr WORD kIds[] = {PRIVATE_DATA_ID_MAIN,   PRIVATE_DATA_ID_RENDER,     PRIVATE_DATA_ID_PROLOGEPILOG,
                         PRIVATE_DATA_ID_WATERMARK, PRIVATE_DATA_ID_POSTER, PRIVATE_DATA_ID_USERPLUGIN};

void CheckInside(const DEVMODEW* dm, const PRIVATE_SECTION_HEADER* h, size_t areaSize) {
  if (h == nullptr) return;
  const BYTE* at = reinterpret_cast<const BYTE*>(h);
  const BYTE* area = qv::privdata::PrivateArea(dm);
  if (at < area || at + sizeof(PRIVATE_SECTION_HEADER) > area + areaSize) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const WORD id = kIds[data[0] % (sizeof(kIds) / sizeof(kIds[0]))];
  ++data;
  --size;
  const std::size_t extra = size > 0xFFFF ? 0xFFFF : size;
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, 0);
  if (extra != 0) std::memcpy(bytes.data() + sizeof(DEVMODEW), data, extra);
  auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(extra);

  CheckInside(dm, qv::privdata::FindRepairing(dm, id, 0), extra);
  if (dm->dmDriverExtra > extra) __builtin_trap();

  if (PRIVATE_SECTION_HEADER* h = qv::privdata::Find(dm, id, 0)) {
    qv::privdata::RemoveSection(dm, h);
  }
  const PRIVATE_SECTION_HEADER section = qv::privdata::MakeHeader(PRIVATE_DATA_ID_PROLOGEPILOG, 0, sizeof(section));
  if (qv::privdata::AppendSection(dm, &section)) {
    CheckInside(dm, qv::privdata::Find(dm, PRIVATE_DATA_ID_PROLOGEPILOG, 0), dm->dmDriverExtra);
  }
  return 0;
}
