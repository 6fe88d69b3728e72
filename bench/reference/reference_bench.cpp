// Reference pages of the sample documents at 600 dpi, and laid out for 600 dpi drawn at 150. Time
// per page is the figure that counts: each run reports pages as items, so items_per_second is
// pages per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Document.h"
#include "Layout.h"
#include "Png.h"
#include "Reference.h"

namespace {

qv::host::Document Load(const char* file) {
  std::ifstream in(std::string(QV_SAMPLES_DIR "/") + file, std::ios::binary);
  qv::host::Document doc;
  qv::host::ParseError err;
  if (!qv::host::ParseDocument(in, doc, err)) std::abort();
  return doc;
}

// Drawing the document with `opt`; the page's bits are touched so that nothing is left out.
void RenderWith(benchmark::State& state, const char* file, const qv::host::ReferenceOptions& opt) {
  const qv::host::Document doc = Load(file);
  for (auto _ : state) {
    std::string error;
    const bool ok = qv::host::RenderReference(
        doc, opt,
        [](int, const qv::host::PageBitmap& b, std::string&) {
          benchmark::DoNotOptimize(b.bits[b.stride * (b.height / 2)]);
          return true;
        },
        error);
    if (!ok) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.pages.size()));
}

// Drawing only, at 600 dpi.
void Render(benchmark::State& state, const char* file) { RenderWith(state, file, {600, QV_SAMPLES_DIR, file}); }

// A document laid out for 600 dpi drawn at 150, as pagecheck draws the pages it compares:
// scaling the document (its text measured at the layout's size) and drawing it.
void RenderLaidOut(benchmark::State& state, const char* file) {
  RenderWith(state, file, {150, QV_SAMPLES_DIR, file, 600});
}

// The scaling alone: what drawing a laid-out document costs before its first pixel.
void LayOutOnly(benchmark::State& state, const char* file) {
  const qv::host::Document doc = Load(file);
  for (auto _ : state) {
    const qv::host::Document scaled = qv::host::LayOut(doc, 600, 150, QV_SAMPLES_DIR);
    benchmark::DoNotOptimize(scaled.pages.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.pages.size()));
}

// Drawing and writing each page as a PNG file (what qvprint --reference does).
void RenderAndWrite(benchmark::State& state, const char* file) {
  const qv::host::Document doc = Load(file);
  const qv::host::ReferenceOptions opt{600, QV_SAMPLES_DIR, file};
  const auto dir = std::filesystem::temp_directory_path() / ("qv-refbench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    std::string error;
    if (!qv::host::WriteReference(doc, opt, (dir / "page.png").string(), error)) state.SkipWithError(error.c_str());
  }
  for (const auto& f : std::filesystem::directory_iterator(dir)) bytes += f.file_size();
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(doc.pages.size()));
  state.counters["png_bytes_per_page"] = double(bytes) / double(doc.pages.size());
}

// Writing only: the pages are drawn once, then each run writes them as PNG files (the share of
// qvprint --reference that is zlib and libpng).
void Write(benchmark::State& state, const char* file) {
  const qv::host::Document doc = Load(file);
  const qv::host::ReferenceOptions opt{600, QV_SAMPLES_DIR, file};
  struct Kept {
    std::uint32_t width, height;
    std::size_t stride;
    std::vector<std::uint8_t> bits;
  };
  std::vector<Kept> pages;
  std::string error;
  if (!qv::host::RenderReference(
          doc, opt,
          [&](int, const qv::host::PageBitmap& b, std::string&) {
            pages.push_back({b.width, b.height, b.stride, std::vector<std::uint8_t>(b.bits, b.bits + b.stride * b.height)});
            return true;
          },
          error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto dir = std::filesystem::temp_directory_path() / ("qv-refwrite-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      const std::string path = (dir / ("page-" + std::to_string(i) + ".png")).string();
      const Kept& p = pages[i];
      if (!qv::host::WritePng(path, p.width, p.height, p.stride, p.bits.data(), true, error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      bytes += std::filesystem::file_size(path);
    }
  }
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pages.size()));
  state.counters["png_bytes_per_page"] = double(bytes) / double(pages.size());
}

}  // namespace

BENCHMARK_CAPTURE(Write, sample, "sample.qvd")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(Write, text, "text.qvd")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(Write, images, "images.qvd")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(Write, lines, "lines.qvd")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(Render, sample, "sample.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, text, "text.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, lines, "lines.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, fills, "fills.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, clips, "clips.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, images, "images.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, rops, "rops.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, jpeg, "jpeg.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, pages, "pages.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, bench100, "bench100.qvd")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(RenderLaidOut, text, "text.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderLaidOut, bench100, "bench100.qvd")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(LayOutOnly, bench100, "bench100.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderAndWrite, sample, "sample.qvd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderAndWrite, bench100, "bench100.qvd")->Unit(benchmark::kMillisecond)->Iterations(1);
