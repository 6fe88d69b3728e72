// Compiling the colour demo model, loading and checking its MDX, and record lookups on it as the
// settings and printer-data code make them (10^6 per iteration).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "ModelData.h"
#include "ModelDataFile.h"
#include "ModelDump.h"
#include "ModelFileCheck.h"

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

std::vector<BYTE> ColourModelFile() {
  CModelData md;
  md.LoadTextImage(ReadModelText());
  md.CompileSections();
  return md.BuildImage(FILETIME{}, FILETIME{});
}

// The sealed file: the reader walks it and verifies the record count and the checksum.
void BM_LoadColourModel(benchmark::State& state) {
  const std::vector<BYTE> image = ColourModelFile();
  for (auto _ : state) {
    CModelDataFile f;
    benchmark::DoNotOptimize(f.Load(image));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_LoadColourModel);

// The same records in the older format (no FILE_CHECK record): the walk alone, for comparison.
void BM_LoadOlderColourModel(benchmark::State& state) {
  std::vector<BYTE> image = ColourModelFile();
  image.resize(image.size() - sizeof(MODEL_FILE_CHECK));
  image[MDX_HEADER_SIZE + MODEL_BASE_FILE_FORMAT_OFFSET] = 0;
  for (auto _ : state) {
    CModelDataFile f;
    benchmark::DoNotOptimize(f.Load(image));
  }
}
BENCHMARK(BM_LoadOlderColourModel);

void BM_ChecksumColourModel(benchmark::State& state) {
  const std::vector<BYTE> image = ColourModelFile();
  for (auto _ : state) benchmark::DoNotOptimize(ModelFileChecksum(image));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_ChecksumColourModel);

// The whole check that the driver's read runs before it uses a model file.
void BM_CheckColourModel(benchmark::State& state) {
  const std::vector<BYTE> image = ColourModelFile();
  for (auto _ : state) benchmark::DoNotOptimize(CheckModelImage(image).errors.empty());
}
BENCHMARK(BM_CheckColourModel);

}  // namespace
