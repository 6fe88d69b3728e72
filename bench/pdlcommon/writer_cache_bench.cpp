// The writer base's per-character and per-fill work: the font lookup of a text run, the glyph
// code of every character and its two output bytes, and committing a fill into a full
// pattern cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CBasePrinter.h"
#include "testing/fake_objects.h"

namespace {

class Writer : public CBasePrinter {
 public:
  int ComparePattern(const PATTERN_CACHE_ENTRY* a, const PATTERN_CACHE_ENTRY* b) override {
    return a->hash == b->hash && a->blocks.GetCount() == b->blocks.GetCount() &&
           (a->blocks.GetCount() == 0 ||
            std::memcmp(a->blocks.GetAt(0), b->blocks.GetAt(0), a->blocks.GetElementCount(0)) == 0);
  }
  int CompareFont(const FONT_CACHE_ENTRY* e, DWORD hash, CApiObjFont*) override { return e->hash == hash; }
  int DeleteFont(FONT_CACHE_ENTRY*) override { return 1; }
  DWORD HashFont(CApiObjFont* font) override { return font->GetId(); }
  DWORD HashPattern(const PATTERN_CACHE_ENTRY* e) override {
    DWORD h = 2166136261u;
    for (LONG i = 0; i < e->blocks.GetCount(); ++i) {
      const BYTE* b = e->blocks.GetAt(i);
      for (LONG k = 0; k < e->blocks.GetElementCount(i); ++k) h = (h ^ b[k]) * 16777619u;
    }
    return h;
  }
  int DownloadPattern(PATTERN_CACHE_ENTRY*) override { return 1; }
};

// A page of text in a downloaded font: every character looked up and encoded.
void BM_GlyphCodesOfAPage(benchmark::State& state) {
  Writer w;
  qv::testing::FakeObjFont font;
  font.SetId(1);
  FONT_CACHE_ENTRY* e = w.FindOrAddFont(&font);
  std::vector<WORD> text(4000);
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<WORD>(0x20 + (i * 7) % 2000);
  BYTE high = 0, low = 0;
  for (WORD c : text) {
    if (!w.GetGlyphCode(e, c, &high, &low)) w.AssignGlyphCode(e, c, 40, &high, &low);
  }
  for (auto _ : state) {
    unsigned sum = 0;
    FONT_CACHE_ENTRY* f = w.FindOrAddFont(&font);
    for (WORD c : text) {
      BYTE out[2];
      sum += static_cast<unsigned>(w.EncodeTwoByteCode(f, c, out)) + out[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_GlyphCodesOfAPage);

void BM_UnsentGlyphsOfARun(benchmark::State& state) {
  Writer w;
  qv::testing::FakeObjFont font;
  font.SetId(2);
  std::vector<WORD> run(static_cast<std::size_t>(state.range(0)));
  for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<WORD>(0x41 + i % 60);
  for (auto _ : state) benchmark::DoNotOptimize(w.CountUnsentGlyphs(&font, static_cast<WORD>(run.size()), run.data()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnsentGlyphsOfARun)->Arg(8)->Arg(200);

// A fill that is already among 300 cached patterns: the common case on a page of repeated fills.
void BM_CommitAgainstAFullPatternCache(benchmark::State& state) {
  Writer w;
  PATTERN_HEADER header{};
  PATTERN_ROW_HEADER row{};
  BYTE data[32] = {};
  row.length = sizeof data;
  for (WORD i = 0; i < 300; ++i) {
    header.key = i;
    std::memcpy(data, &i, sizeof i);
    w.BeginPattern(&header);
    w.AppendPatternData(&row, data);
    w.CommitPattern();
  }
  WORD n = 0;
  for (auto _ : state) {
    header.key = static_cast<WORD>(1000 + n);
    const WORD fill = static_cast<WORD>(n % 300);
    std::memcpy(data, &fill, sizeof fill);
    w.BeginPattern(&header);
    w.AppendPatternData(&row, data);
    benchmark::DoNotOptimize(w.CommitPattern());
    ++n;
  }
}
BENCHMARK(BM_CommitAgainstAFullPatternCache);

}  // namespace
