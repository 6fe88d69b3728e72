// A profile file (.qvp) is whatever a user picks to import: any bytes. The reader checks the
// whole file; what it accepts is walked as the import walks it (data items, saved values) and
// applied to a DEVMODE of the current layout, which must stay within its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "ProfileItems.h"
#include "QvpFile.h"
#include "private_section.h"

namespace {

// A DEVMODE of the current layout: the main section and one plug-in section.
std::vector<BYTE> Target() {
  std::vector<BYTE> dm(DEVMODE_DEFAULT_SIZE, 0);
  auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
  pub->dmSize = sizeof(DEVMODEW);
  pub->dmDriverExtra = PRIVATE_DATA_SIZE;
  PRIVATE_SECTION_HEADER main{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_VERSION, 0,
                              PRIVATE_DATA_SIZE_MAIN};
  std::memcpy(dm.data() + sizeof(DEVMODEW), &main, sizeof main);
  PRIVATE_SECTION_HEADER wm{PRIVATE_SECTION_TAG, PRIVATE_DATA_ID_WATERMARK, 0, PRIVATE_DATA_VERSION, 0,
                            PRIVATE_DATA_SIZE_WATERMARK};
  std::memcpy(dm.data() + sizeof(DEVMODEW) + PRIVATE_DATA_SIZE_MAIN, &wm, sizeof wm);
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  qv::profile::QvpFile file;
  std::string error;
  if (!qv::profile::ParseQvpFile(bytes, file, &error)) return 0;
  static const std::vector<BYTE> target = Target();
  for (const qv::profile::QvpProfile& p : file.profiles) {
    const auto section = [&](int k) { return bytes.subspan(p.sectionOffset[k], p.header.dwSectionSize[k]); };
    std::vector<qv::profile::QvpItem> items;
    std::vector<qv::profile::QvpValue> values;
    if (!qv::profile::ReadDataItems(section(1), items)) __builtin_trap();  // accepted, so it must walk
    if (!qv::profile::ReadValueRecords(section(2), values)) __builtin_trap();
    std::vector<BYTE> dm = target;
    std::vector<BYTE> s1(section(0).begin(), section(0).end());
    qv::profile::SetItemValue(s1, 7, qv::profile::GetItemValue(s1, 7));
    qv::profile::ApplyProfileItems(dm, s1, section(1));
    if (dm.size() != target.size()) __builtin_trap();
  }
  (void)qv::profile::DescribeQvpFile(bytes, file);
  return 0;
}
