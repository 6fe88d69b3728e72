// The text-table reader over arbitrary resource bytes: loading (encoding detection), section
// selection and text lookup with small and large buffers, the brand and notice tables. The
// first input byte picks the text id asked for and the capacity; the rest is the table.
#include <cstddef>
#include <cstdint>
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
  m.SaveSelection();
  m.RestoreSelection();
  m.RestoreDefaultTable();
  return 0;
}
