// CollectChars over runs of distinct CJK characters (the worst case for a list search): the
// time per character stays flat from 1,250 to 20,000 characters.
#include <benchmark/benchmark.h>

#include <string>

#include "fonts/FontManager.h"

static void BM_CollectCharsCjk(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::u16string run;
  for (size_t i = 0; i < n; ++i) run.push_back(static_cast<char16_t>(0x4E00 + i));
  for (auto _ : state) {
    CFontManager manager(nullptr);
    std::u16string text = run;
    benchmark::DoNotOptimize(manager.CollectChars(text.data(), nullptr));
    std::u16string again = run;  // all repeats: stripped to nothing
    benchmark::DoNotOptimize(manager.CollectChars(again.data(), nullptr));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n * 2));
  state.SetComplexityN(static_cast<int64_t>(n));
}
BENCHMARK(BM_CollectCharsCjk)->RangeMultiplier(2)->Range(1250, 20000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
