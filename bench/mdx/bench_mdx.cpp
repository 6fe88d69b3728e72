// Compiling the colour demo model, and record lookups on its MDX as the settings and
// printer-data code make them (10^6 per iteration).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "ModelData.h"
#include "ModelDataFile.h"

namespace {

std::vector<BYTE> ReadModelText() {
  std::ifstream in(QV_MODELS_DIR "/qw7655c.mds", std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_CompileColourModel(benchmark::State& state) {
  const std::vector<BYTE> text = ReadModelText();
  size_t bytes = 0;
  for (auto _ : state) {
    CModelData md;
    if (!md.LoadTextImage(text) || !md.CompileSections()) {
      state.SkipWithError("the colour model does not compile");
      return;
    }
    const std::vector<BYTE> image = md.BuildImage(FILETIME{}, FILETIME{});
    bytes = image.size();
    benchmark::DoNotOptimize(image.data());
  }
  state.counters["mdx_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CompileColourModel)->Unit(benchmark::kMillisecond);

void BM_LookUpRecords(benchmark::State& state) {
  CModelData md;
  if (!md.LoadTextImage(ReadModelText()) || !md.CompileSections()) {
    state.SkipWithError("the colour model does not compile");
    return;
  }
  CModelDataFile f;
  f.SetEntryCode(5);
  if (!f.Load(md.BuildImage(FILETIME{}, FILETIME{}))) {
    state.SkipWithError("the colour model does not load");
    return;
  }
  static const WORD values[] = {9, 1, 5, 8, 11, 13, 3, 20, 27, 99};
  for (auto _ : state) {
    for (int i = 0; i < 1000000; ++i) {
      benchmark::DoNotOptimize(f.FindMediaSizeByValue(values[i % 10]));
      benchmark::DoNotOptimize(f.FindOutputBinByIndex(static_cast<SHORT>(i % 4)));
      benchmark::DoNotOptimize(f.GetMediaSource(i % 7));
    }
  }
  state.SetItemsProcessed(state.iterations() * 3000000);
}
BENCHMARK(BM_LookUpRecords)->Unit(benchmark::kMillisecond);

void BM_LoadColourModel(benchmark::State& state) {
  CModelData md;
  md.LoadTextImage(ReadModelText());
  md.CompileSections();
  const std::vector<BYTE> image = md.BuildImage(FILETIME{}, FILETIME{});
  for (auto _ : state) {
    CModelDataFile f;
    benchmark::DoNotOptimize(f.Load(image));
  }
}
BENCHMARK(BM_LoadColourModel);

}  // namespace
