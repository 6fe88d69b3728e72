// The section index of the text-table reader over arbitrary tables: for every id written in the
// table (and its neighbours), the indexed look-up must answer what the scan of the section
// answers, count and text, in both encodings. The first input byte picks the language.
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

constexpr WORD kLanguages[] = {9, 0x0409, 7, 0x0407, 0x11, 0x0411, 0xC0, 0};

// Numbers written in the bytes, read as single bytes and as UTF-16 units.
std::set<WORD> Ids(const std::uint8_t* data, std::size_t size) {
  std::set<WORD> ids = {0, 1, 0xFFFF};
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const WORD language = kLanguages[data[0] % (sizeof(kLanguages) / sizeof(kLanguages[0]))];
  BytesSource source(data + 1, size - 1);
  CResourceManager m;
  if (!m.LoadStrings(&source, 170, "Strings") || !m.SelectLanguage(language)) return 0;
  std::vector<WCHAR> indexed(401), scanned(401);
  for (WORD id : Ids(data + 1, size - 1)) {
    m.UseIndex(true);
    const int a = m.GetText(id, indexed.data(), 401, nullptr);
    m.UseIndex(false);
    const int b = m.GetText(id, scanned.data(), 401, nullptr);
    if (a != b) __builtin_trap();
    for (int i = 0; i <= a; ++i) {
      if (indexed[i] != scanned[i]) __builtin_trap();
    }
  }
  return 0;
}
