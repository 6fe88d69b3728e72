// Code-page conversions as the text paths use them: one call per run of a line's characters.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"

namespace {

// Only 932 gets the Japanese line; 1252 and UTF-8 share the Latin one. The Japanese line mixes
// widths: its 23 UTF-16 units become 33 bytes in code page 932, as 10 characters take two bytes
// and the half-width katakana and ASCII take one.
const std::u16string& Line(UINT cp) {
  static const std::u16string latin = u"The quick brown fox jumps over the lazy dog: caf\u00E9, na\u00EFve, 12.50 \u20AC";
  static const std::u16string japanese = u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 ABC 123 \uFF71\uFF72\uFF73 \u5370\u5237";
  return cp == 932 ? japanese : latin;
}

void BM_WideToMulti(benchmark::State& state) {
  const UINT cp = static_cast<UINT>(state.range(0));
  const std::u16string& text = Line(cp);
  char out[256];
  for (auto _ : state) {
    BOOL used = FALSE;
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out, sizeof out, nullptr,
                                cp == CP_UTF8 ? nullptr : &used);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WideToMulti)->Arg(1252)->Arg(932)->Arg(CP_UTF8);

void BM_MultiToWide(benchmark::State& state) {
  const UINT cp = static_cast<UINT>(state.range(0));
  // Converted once before timing, so the input is valid in the code page under test.
  const std::string bytes = qv::CodePageFromU16(cp, Line(cp));
  WCHAR out[256];
  for (auto _ : state) {
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out, 256);
    benchmark::DoNotOptimize(n);
  }
  // Counts input bytes, whereas the other direction counts UTF-16 units as items.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MultiToWide)->Arg(1252)->Arg(932)->Arg(CP_UTF8);

}  // namespace
