// What the Layout tab and its dialogs read from outside: the poster section and the layout
// fields of any application DEVMODE bound to the page, and any text typed into the scaling,
// gutter, overlap and custom size fields. The binding keeps the poster off unless a whole
// poster section is there, and every field's reading stays within its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CControlSetLayout2.h"
#include "LayoutValues.h"
#include "poster_settings.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "testing/stubs.h"

namespace {

class Collection : public qv::testing::CtrlSetCollectionStubs {
 public:
  CApiPrinterData* pd = nullptr;
  CApiPrinterData* GetPrinterData() override { return pd; }
};

template <typename T>
T Take(const uint8_t*& data, size_t& size) {
  T v{};
  const size_t n = size < sizeof v ? size : sizeof v;
  std::memcpy(&v, data, n);
  data += n, size -= n;
  return v;
}

void Fields(const std::string& text) {
  using namespace qv::layout;
  for (bool mm : {false, true}) {
    for (bool typing : {false, true}) {
      const int lo = mm ? 50 : 20, hi = mm ? 254 : 100;
      const FieldValue g = ReadGutter(text, mm, typing, lo, hi);
      if (g.result == FieldRead::kAccepted && (g.value < lo || g.value > hi)) std::abort();
      if (g.limited && g.value != lo && g.value != hi) std::abort();
      const FieldValue o = ReadOverlap(text, mm, typing, mm ? 304 : 120);
      if (o.result == FieldRead::kAccepted && (o.value < 0 || o.value > (mm ? 304 : 120))) std::abort();
      if (GutterText(g.value, mm, typing).size() > 8 || OverlapText(o.value, mm, typing).size() > 8) std::abort();
    }
  }
  const std::u16string wide(text.begin(), text.end());
  const ScaleEdit typed = ScaleWhileTyping(wide);
  if (typed.value != -1 && (typed.value < kMinScale || typed.value > kMaxScale)) std::abort();
  if (typed.text.size() > 5) std::abort();
  const ScaleEdit left = ScaleOnLeaving(wide, 100);
  if (left.value < kMinScale || left.value > kMaxScale) std::abort();
  if (IsSizeText(text)) DisplayToRecord(std::strtod(text.c_str(), nullptr), text.size() % 2 == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::testing::FakePrinterData pd;
  PRINTER_SETUP_BLOCK setup{};
  setup.dwSize = PRINTER_SETUP_SIZE;
  setup.dwVersion = PRINTER_SETUP_VERSION;
  setup.pdlCode = Take<BYTE>(data, size) % 12;
  pd.SetSetupBlock(setup);
  // The private area: the main section, then a poster section of any size and content.
  qv::testing::DevModeBuffer dm;
  MAIN_PRIVATE_DATA main{};
  main.pagesPerSheet = Take<WORD>(data, size);
  main.bookletFlags = Take<WORD>(data, size);
  main.layoutOrder = Take<WORD>(data, size);
  main.layoutFlags = Take<DWORD>(data, size);
  dm.AppendSection(PRIVATE_DATA_ID_MAIN, 0, PRIVATE_DATA_SIZE_MAIN, PRIVATE_DATA_VERSION,
                   reinterpret_cast<const BYTE*>(&main) + sizeof(PRIVATE_SECTION_HEADER),
                   sizeof main - sizeof(PRIVATE_SECTION_HEADER));
  const BYTE kind = Take<BYTE>(data, size);
  const DWORD posterSize = kind % 3 == 0 ? sizeof(POSTER_SETTINGS) : (kind % 3 == 1 ? 16 + kind % 64 : 0);
  const size_t taken = size < posterSize - (posterSize != 0 ? 16 : 0) ? size : posterSize - (posterSize != 0 ? 16 : 0);
  if (posterSize != 0) dm.AppendSection(PRIVATE_DATA_ID_POSTER, 0, posterSize, PRIVATE_DATA_VERSION, data, taken);
  data += taken, size -= taken;
  pd.SetDevMode(std::move(dm));

  Collection collection;
  collection.pd = &pd;
  CControlSetLayout2 page;
  page.SetCollection(&collection);
  page.BindPrinterData(&pd);
  const POSTER_SETTINGS* poster = page.Poster();
  if (poster != nullptr && poster->header.dwSize < sizeof(POSTER_SETTINGS)) std::abort();
  const MAIN_PRIVATE_DATA* m = pd.GetMainPrivateData();
  if (m != nullptr && setup.pdlCode == 7 && (m->bookletFlags & 3u) != 0) std::abort();

  Fields(std::string(reinterpret_cast<const char*>(data), size > 16 ? 16 : size));
  return 0;
}
