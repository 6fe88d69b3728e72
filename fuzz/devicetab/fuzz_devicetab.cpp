// What the Device Settings page reads from outside: the model name the configuration tool left
// (any bytes, the terminator anywhere or nowhere), the memory and RAM-disk size lists of a
// model record (a count that may claim more than the record holds) and the text typed into
// the size fields. The page's readers must stay within what they were given and answer only
// the messages and sizes they may answer.
// Input: a length byte and the model name, a length byte and the typed text, the rest as a
// size-list record whose header's size is the rest's length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceAutoConfigRun.h"
#include "DeviceOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto piece = [&]() {
    if (at >= size) return std::string_view();
    const size_t n = std::min<size_t>(data[at], size - at - 1);
    std::string_view out(reinterpret_cast<const char*>(data + at + 1), n);
    at += 1 + n;
    return out;
  };
  const std::string_view model = piece();
  const std::string_view typed = piece();
  for (LONG oem : {0, 3}) {
    const WORD text = device::AutoConfigMessage(model, "QW 7655C MFP", oem, (size & 1) != 0);
    if (text != 0 && text != 1953 && text != 1954 && text != 1956) __builtin_trap();
  }
  std::u16string wide(typed.begin(), typed.end());
  const long value = device::ReadSizeText(wide);
  if (value < -1 || value > 9999999) __builtin_trap();

  // The record: its header claims exactly the bytes that are left (at least a header).
  std::vector<BYTE> record(std::max<size_t>(sizeof(MD_WORD_LIST), size - std::min(at, size)), 0);
  if (at < size) std::memcpy(record.data(), data + at, size - at);
  MD_WORD_LIST head{};
  std::memcpy(&head, record.data(), sizeof head);
  head.hdr.dwSize = static_cast<DWORD>(record.size());
  std::memcpy(record.data(), &head, sizeof head);
  const std::vector<WORD> sizes = device::ReadSizeList(record.data());
  if (sizes.size() * sizeof(WORD) + sizeof(MD_WORD_LIST) > record.size()) __builtin_trap();
  const DWORD nearest = device::NearestMemorySize(sizes, static_cast<DWORD>(value < 0 ? 0 : value));
  if (!sizes.empty() && std::find(sizes.begin(), sizes.end(), nearest) == sizes.end()) __builtin_trap();
  const DWORD maximum = device::RamDiskMaximum(nearest, 999, sizes, sizes);
  if (maximum < 1) __builtin_trap();
  return 0;
}
