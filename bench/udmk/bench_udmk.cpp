// Converting one model of a container pair against compiling the same model from its text: the
// colour demo model with 400 more string tables (the texts of its second table again), so that
// the converter walks a long variable section and the compiler reads many sections.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModelData.h"
#include "UdmkConverter.h"
#include "UdmkWriter.h"

namespace {

constexpr int kExtraTables = 400;

// Returns the model's text with the body of string table 1 repeated as tables 2 to 401, or an
// empty string if that table is not found, as when the file cannot be read.
std::u16string ManyTablesText() {
  std::ifstream in(QV_MODELS_DIR "/qw7655c.mds", std::ios::binary);
  const std::vector<BYTE> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string text;
  // Joins little-endian byte pairs into UTF-16 units, starting at 2 to pass over the byte order
  // mark; an odd last byte is dropped.
  for (size_t i = 2; i + 1 < f.size(); i += 2) text.push_back(static_cast<char16_t>(f[i] | (f[i + 1] << 8)));
  const size_t start = text.find(u"[STRING_TABLE 1]");
  if (start == std::u16string::npos) return {};
  const size_t end = text.find(u"\r\n[", start + 1);
  // The heading "[STRING_TABLE 1]" is 16 characters long, so the body starts right behind it and
  // stops before the line break that leads to the next section, or at the end of the text if none
  // follows.
  const std::u16string body = text.substr(start + 16, end == std::u16string::npos ? std::u16string::npos : end - start - 16);
  for (int n = 2; n < 2 + kExtraTables; ++n) {
    const std::string head = "\r\n[STRING_TABLE " + std::to_string(n) + "]";
    // The heading is plain ASCII, so widening it character by character is exact.
    text += std::u16string(head.begin(), head.end()) + body;
  }
  return text + u"\r\n";
}

void BM_CompileManyTables(benchmark::State& state) {
  // Built outside the loop, so reading the file and repeating the tables are not timed.
  const std::u16string text = ManyTablesText();
  for (auto _ : state) {
    CModelData md;
    md.SetText(text);
    if (!md.CompileSections()) {
      state.SkipWithError("the model does not compile");
      return;
    }
    const std::vector<BYTE> image = md.BuildImage(FILETIME{}, FILETIME{});
    benchmark::DoNotOptimize(image.data());
  }
}
BENCHMARK(BM_CompileManyTables)->Unit(benchmark::kMillisecond);

void BM_ConvertManyTables(benchmark::State& state) {
  udmktest::Writer w;
  std::string error;
  // Compiles the model once, untimed, to make the container pair. The name given here is the one
  // the conversion below asks for.
  if (!w.AddCompiledModel("QW7655C", ManyTablesText(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<BYTE> data = w.DataFile();
  const std::vector<BYTE> model = w.ModelFile();
  size_t bytes = 0;
  for (auto _ : state) {
    // A new converter each time, so no iteration profits from state left by the one before.
    CUdmkConverter converter("", "");
    std::vector<BYTE> mdx;
    if (converter.ConvertImages(data, model, "QW7655C", mdx) != UDMK_OK) {
      state.SkipWithError("the container does not convert");
      return;
    }
    bytes = mdx.size();
    benchmark::DoNotOptimize(mdx.data());
  }
  state.counters["mdx_bytes"] = static_cast<double>(bytes);
  // The rate is based on the data file alone, not on the model file or the output.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_ConvertManyTables)->Unit(benchmark::kMillisecond);

}  // namespace
