// The font-substitution table over arbitrary stored "JwFontSubW" bytes: read against a small
// device-font list, every entry's name must come out terminated and at most 31 characters, the
// count within the limit, and writing the table back must store whole 128-byte records.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CFontSubList.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

class Fonts : public qv::testing::DeviceFontsStubs {
 public:
  DWORD GetFontCount() override { return 3; }
  const BYTE* GetFontBlock28(DWORD i) override { return Text(kFaces[i % 3]); }
  const BYTE* GetFontBlock20(DWORD) override { return Text(u"Regular"); }
  const BYTE* GetFontMetrics(DWORD) override { return metrics_.data(); }

 private:
  static const BYTE* Text(const char16_t* s) { return reinterpret_cast<const BYTE*>(s); }
  static constexpr const char16_t* kFaces[] = {u"Courier", u"Helvetica", u"Symbol"};
  std::vector<BYTE> metrics_ = std::vector<BYTE>(256, 0);
};

class PrinterData : public qv::testing::FakePrinterData {
 public:
  CApiDeviceFonts* GetDeviceFonts() override { return &fonts_; }

 private:
  Fonts fonts_;
};

int NoFonts(HDC, LPLOGFONTW, FONTENUMPROCW, LPARAM, DWORD) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CFontSubList::SetFontEnumerator(NoFonts);
  PrinterData pd;
  pd.values()[kFontSubValue] = {3, std::vector<BYTE>(data, data + size)};
  auto list = std::make_unique<CFontSubList>();
  list->Attach(reinterpret_cast<HDC>(1), &pd);
  list->EnsureLoaded();
  DWORD count = 0;
  const FONT_SUB_ENTRY* table = list->GetFontSubData(&count, false);
  if (count > CFontSubList::kMaxTrueType || (count != 0) != (table != nullptr)) __builtin_trap();
  for (DWORD i = 0; i < count; ++i) {
    if (std::u16string(table[i].szTrueType).size() > 31 || table[i].szTrueType[31] != 0) __builtin_trap();
  }
  list->SetFontSubData();
  const std::vector<BYTE>& stored = pd.values()[kFontSubValue].data;
  if (stored.size() != count * sizeof(FONT_SUB_RECORD)) __builtin_trap();
  list->FreeTables();
  return 0;
}
