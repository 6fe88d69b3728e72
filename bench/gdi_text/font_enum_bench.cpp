// Font enumeration and face lookup as the driver uses them: listing every family, asking whether
// one family is installed (present, replaced by a metric-compatible family, absent), and
// realising a logical font in a DC (the lookup that each new font in a page pays once).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

int CountFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  ++*reinterpret_cast<int*>(lParam);
  return 1;
}

// The installed-font question: stop at the first answer.
int FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  *reinterpret_cast<int*>(lParam) = 1;
  return 0;
}

struct Dc {
  HDC dc = CreateCompatibleDC(nullptr);
  Dc() {
    // The installed faces are read on first use; keep that out of the measured loop.
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    int n = 0;
    EnumFontFamiliesExW(dc, &lf, CountFace, reinterpret_cast<LPARAM>(&n), 0);
  }
  ~Dc() { DeleteDC(dc); }
};

void BM_EnumAllFamilies(benchmark::State& state) {
  Dc dc;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  int n = 0;
  for (auto _ : state) {
    n = 0;
    EnumFontFamiliesExW(dc.dc, &lf, CountFace, reinterpret_cast<LPARAM>(&n), 0);
    benchmark::DoNotOptimize(n);
  }
  state.counters["records"] = n;
}
BENCHMARK(BM_EnumAllFamilies);

void BM_IsFamilyInstalled(benchmark::State& state, const char16_t* face) {
  Dc dc;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::u16string name(face);
  name.copy(lf.lfFaceName, LF_FACESIZE - 1);
  int found = 0;
  for (auto _ : state) {
    found = 0;
    EnumFontFamiliesExW(dc.dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}
BENCHMARK_CAPTURE(BM_IsFamilyInstalled, present, u"DejaVu Sans");
BENCHMARK_CAPTURE(BM_IsFamilyInstalled, replaced, u"Arial");
BENCHMARK_CAPTURE(BM_IsFamilyInstalled, absent, u"No Such Family");

void BM_SelectFont(benchmark::State& state, const char16_t* face) {
  Dc dc;
  LOGFONTW lf{};
  lf.lfHeight = -50;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::u16string name(face);
  name.copy(lf.lfFaceName, LF_FACESIZE - 1);
  WCHAR got[LF_FACESIZE] = {};
  for (auto _ : state) {
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dc.dc, font);
    benchmark::DoNotOptimize(GetTextFaceW(dc.dc, LF_FACESIZE, got));
    SelectObject(dc.dc, old);
    DeleteObject(font);
  }
}
BENCHMARK_CAPTURE(BM_SelectFont, installed, u"DejaVu Sans");
BENCHMARK_CAPTURE(BM_SelectFont, replaced, u"Times New Roman");
BENCHMARK_CAPTURE(BM_SelectFont, fallback, u"No Such Family");

}  // namespace
