// Measuring a watermark's text: CWMSettings::MeasureText against FreeType summing the glyph
// advances of the same font file at the same height. A measuring that takes a millisecond or
// more per call fails the run.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "testing/devmode_builder.h"
#include "testing/fake_printer_data.h"
#include "wmark/CWMSettings.h"

namespace {

constexpr char16_t kText[] = u"CONFIDENTIAL - DO NOT COPY OR FORWARD IT";  // 40 characters
// 40 characters and the terminator make 41 units. Record copies sizeof kText bytes, so the
// terminator reaches the record too.
static_assert(sizeof kText / sizeof kText[0] == 41);

WATERMARK_RECORD Record() {
  WATERMARK_RECORD r{};
  std::memcpy(r.szText, kText, sizeof kText);
  std::strcpy(r.szFaceName, "Arial");
  r.dwSize = 150;
  r.dwStyle = 4;
  return r;
}

void BM_MeasureText(benchmark::State& state) {
  qv::testing::FakePrinterData pd;
  qv::testing::DevModeBuffer dm = qv::testing::MakeDefaultDevMode();
  MAIN_PRIVATE_DATA main{};
  const WATERMARK_RECORD r = Record();
  CWMSettings settings;
  LONG cx = 0, cy = 0;
  // A first call outside both timings shows that the text can be measured at all; cx starts at 0,
  // so a call that leaves it untouched also ends in the skip below.
  settings.MeasureText(&pd, &r, dm.get(), &main, &cx, &cy);
  if (cx <= 0) {
    state.SkipWithError("the text was not measured");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  constexpr int kProbe = 100;
  for (int i = 0; i < kProbe; ++i) settings.MeasureText(&pd, &r, dm.get(), &main, &cx, &cy);
  // The mean of 100 calls, so the limit is reached when the probe takes 100 ms in total. The
  // library may run this function several times while it settles the iteration count, and the
  // probe is repeated each time.
  const auto perCall = (std::chrono::steady_clock::now() - start) / kProbe;
  if (perCall >= std::chrono::milliseconds(1)) {
    state.SkipWithError("a measuring takes 1 ms or more");
    return;
  }
  for (auto _ : state) {
    settings.MeasureText(&pd, &r, dm.get(), &main, &cx, &cy);
    benchmark::DoNotOptimize(cx);
  }
  state.counters["cx"] = static_cast<double>(cx);
}
BENCHMARK(BM_MeasureText);

// The font file GDI realises for the record's font.
std::vector<BYTE> FontFile(const LOGFONTW& lf) {
  std::vector<BYTE> data;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  // Table 0 at offset 0 means the whole font file, and a null buffer asks for its size alone. A
  // second call fetches the bytes, and a short read gives an empty vector, which the caller treats
  // as no font.
  const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
  if (size != GDI_ERROR && size > 0) {
    data.resize(size);
    if (GetFontData(dc, 0, 0, data.data(), size) != size) data.clear();
  }
  // The font has to be out of the device context before it is deleted, so the old object is
  // selected back first.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return data;
}

void BM_FreeTypeAdvances(benchmark::State& state) {
  const LOGFONTW lf = CWMSettings::MeasureFont(Record());
  // FreeType reads the face from this buffer without copying it, so the vector must outlive the
  // face; FT_Done_Face runs before it goes out of scope.
  const std::vector<BYTE> file = FontFile(lf);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // Tested left to right: with an empty file the library is never initialised and stays null,
  // which is why the clean-up below checks it.
  if (file.empty() || FT_Init_FreeType(&library) != 0 ||
      FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()), 0, &face) != 0) {
    state.SkipWithError("no font file for the face");
    if (library != nullptr) FT_Done_FreeType(library);
    return;
  }
  // A negative lfHeight is GDI's way of giving the character height, and the minus sign makes it
  // FreeType's pixel size. Width 0 means the same as the height.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(-lf.lfHeight));
  long width = 0;
  for (auto _ : state) {
    width = 0;
    for (const char16_t* c = kText; *c != 0; ++c) {
      // Advances are in 1/64 pixel, so 640 shifted right by 6 adds 10 pixels. A character that
      // fails to load adds nothing.
      if (FT_Load_Char(face, *c, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) width += face->glyph->advance.x >> 6;
    }
    benchmark::DoNotOptimize(width);
  }
  state.counters["cx"] = static_cast<double>(width);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeAdvances);

}  // namespace
