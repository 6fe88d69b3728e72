#include "testing/devmode_builder.h"

#include <cstring>
#include <stdexcept>

#include "main_private_data.h"

namespace qv::testing {

DevModeBuffer::DevModeBuffer(WORD driverExtra) : bytes_(sizeof(DEVMODEW) + driverExtra, 0) {
  DEVMODEW* dm = get();
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmDriverVersion = DM_DRIVER_VERSION;
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = driverExtra;
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmCollate = DMCOLLATE_TRUE;
}

DevModeBuffer DevModeBuffer::FromBytes(std::vector<BYTE> bytes) {
  if (bytes.size() < sizeof(DEVMODEW)) {
    throw std::invalid_argument("DEVMODE shorter than its public part");
  }
  DevModeBuffer b{Raw{}};
  b.bytes_ = std::move(bytes);
  return b;
}

bool DevModeBuffer::AppendSection(WORD id, WORD subId, DWORD size, WORD version,
                                  const void* data, std::size_t dataSize) {
  if (size < sizeof(PRIVATE_SECTION_HEADER)) {
    return false;
  }
  const DWORD used = qv::privdata::UsedSize(get());
  const DWORD extra = get()->dmDriverExtra;
  // The last byte of the area belongs to no section.
  if (used > extra || size >= extra - used) {
    return false;
  }
  BYTE* at = privateArea() + used;
  std::memset(at, 0, size);
  const PRIVATE_SECTION_HEADER h = qv::privdata::MakeHeader(id, subId, size, version);
  std::memcpy(at, &h, sizeof h);
  if (data != nullptr) {
    const std::size_t room = size - sizeof h;
    std::memcpy(at + sizeof h, data, dataSize < room ? dataSize : room);
  }
  return true;
}

void DevModeBuffer::WritePrivate(DWORD offset, const void* data, std::size_t size) {
  if (offset + size > get()->dmDriverExtra) {
    throw std::out_of_range("write past the private area");
  }
  std::memcpy(privateArea() + offset, data, size);
}

DevModeBuffer MakeDefaultDevMode() {
  DevModeBuffer dm;
  MAIN_PRIVATE_DATA main{};
  main.pagesPerSheet = 1;
  main.layoutScaling = 100;
  main.scalePercent = 100;
  main.copies = 1;
  main.pdlCode = PDL_KIND_PCLXL;
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN, PRIVATE_DATA_VERSION,
                   reinterpret_cast<const BYTE*>(&main) + sizeof(PRIVATE_SECTION_HEADER),
                   sizeof main - sizeof(PRIVATE_SECTION_HEADER));
  dm.AppendSection(PRIVATE_DATA_ID_PROLOGEPILOG, 0, PRIVATE_DATA_SIZE_PROLOGEPILOG);
  dm.AppendSection(PRIVATE_DATA_ID_WATERMARK, 0, PRIVATE_DATA_SIZE_WATERMARK);
  // Poster tile layout at section offset 28: one column, one row.
  BYTE poster[PRIVATE_DATA_SIZE_POSTER - sizeof(PRIVATE_SECTION_HEADER)] = {};
  const DWORD oneByOne = 0x10001;
  std::memcpy(poster + (28 - sizeof(PRIVATE_SECTION_HEADER)), &oneByOne, sizeof oneByOne);
  const DWORD tileCount = 1;
  std::memcpy(poster + (300 - sizeof(PRIVATE_SECTION_HEADER)), &tileCount, sizeof tileCount);
  dm.AppendSection(PRIVATE_DATA_ID_POSTER, 0, PRIVATE_DATA_SIZE_POSTER, PRIVATE_DATA_VERSION,
                   poster, sizeof poster);
  dm.AppendSection(PRIVATE_DATA_ID_SECURITYWMARK, 0, PRIVATE_DATA_SIZE_SECURITYWMARK);
  return dm;
}

}  // namespace qv::testing
