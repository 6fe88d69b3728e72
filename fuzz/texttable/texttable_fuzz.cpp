// The text-table reader over arbitrary resource bytes: loading (encoding detection), section
// selection and text lookup with small and large buffers, the brand and notice tables. The
// first input byte picks the text id asked for and the capacity; the rest is the table. The
// section index must answer what the scan of the section answers, count and text, for every
// number written in the table and its neighbours.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "resources/CResourceManager.h"
#include "resources/CResourceSource.h"

namespace {

class BytesSource : public CResourceSource {
 public:
  BytesSource(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {}
  bool FindResourceData(WORD, const char*, const BYTE** ppData, DWORD* pcb) override {
    *ppData = bytes_.data();
    *pcb = static_cast<DWORD>(bytes_.size());
    return true;
  }

 private:
  std::vector<BYTE> bytes_;
};

constexpr WORD kIds[] = {0, 1, 9, 21, 42, 210, 1100, 2001, 65535};

// Numbers written in the bytes, read as single bytes and as UTF-16 units.
std::set<WORD> WrittenIds(const std::uint8_t* data, std::size_t size) {
  std::set<WORD> ids(std::begin(kIds), std::end(kIds));
  for (std::size_t step : {std::size_t{1}, std::size_t{2}}) {
    std::uint32_t value = 0;
    bool digits = false;
    for (std::size_t i = 0; i < size; i += step) {
      const bool digit = data[i] >= '0' && data[i] <= '9' && (step == 1 || (i + 1 < size && data[i + 1] == 0));
      if (digit) {
        value = value * 10 + (data[i] - '0');
        if (value > 0x10000) value = 0x10000;
        digits = true;
        continue;
      }
      if (digits && value <= 0xFFFF) {
        ids.insert(static_cast<WORD>(value));
        ids.insert(static_cast<WORD>(value + 1));
        ids.insert(static_cast<WORD>(value - 1));
      }
      value = 0;
      digits = false;
    }
  }
  return ids;
}

void IndexAgreesWithScan(CResourceManager& m, const std::uint8_t* data, std::size_t size) {
  std::vector<WCHAR> indexed(401), scanned(401);
  for (WORD id : WrittenIds(data, size)) {
    m.UseIndex(true);
    const int a = m.GetText(id, indexed.data(), 401, nullptr);
    m.UseIndex(false);
    const int b = m.GetText(id, scanned.data(), 401, nullptr);
    if (a != b) __builtin_trap();
    for (int i = 0; i <= a; ++i) {
      if (indexed[i] != scanned[i]) __builtin_trap();
    }
  }
  m.UseIndex(true);
}
constexpr WORD kLanguages[] = {9, 0x0409, 7, 0x0407, 0x11, 0x0411, 0xC0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0];
  BytesSource source(data + 1, size - 1);
  CResourceManager m;
  m.LoadStrings(&source, 170, "Strings");
  m.LoadStringsEx(&source, 101, "Strings");
  m.LoadStringsAlt(&source, 273, "Strings");
  const WORD language = kLanguages[pick % (sizeof(kLanguages) / sizeof(kLanguages[0]))];
  m.SelectLanguage(language);
  m.FindLanguageSection(language);
  const WORD id = kIds[(pick >> 3) % (sizeof(kIds) / sizeof(kIds[0]))];
  const DWORD cch = (pick & 0x80) != 0 ? 8 : 600;
  std::vector<WCHAR> buffer(cch);
  const int n = m.GetText(id, buffer.data(), cch, nullptr);
  if (n >= static_cast<int>(cch) || n > 400) __builtin_trap();
  if (m.GetOemText(id, buffer.data(), cch, nullptr) >= static_cast<int>(cch)) __builtin_trap();
  if (m.GetNoticeText(buffer.data(), cch) > static_cast<int>(cch)) __builtin_trap();
  m.GetText(id, nullptr, 0, nullptr);
  if (size <= 65536) IndexAgreesWithScan(m, data + 1, size - 1);
  m.SaveSelection();
  m.RestoreSelection();
  m.RestoreDefaultTable();
  return 0;
}
