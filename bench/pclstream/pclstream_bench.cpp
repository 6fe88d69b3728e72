/*
 * Times the PCL 5 and PCL XL writers on small drawing commands, long polylines and adaptively
 * encoded raster rows. Each benchmark builds one writer over a counting sink before the timed loop
 * and keeps it for the whole run, so the writer's state carries over from one iteration to the
 * next. Steps supplies the same point walk to both polyline benchmarks; the raster one hands its
 * rows to a CPcl5RasterRows that is given ToolboxRender for the encoders.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "CPcl5cPrinter.h"
#include "CPclXLPrinter.h"
#include "Pcl5Raster.h"
#include "RasterCompression.h"
#include "testing/stubs.h"

namespace {

// A figure of short steps, as vector drawing sends them.
std::vector<SHORT> Steps(int n) {
  std::vector<SHORT> p;
  // A fixed seed gives the same walk in every run, so timings can be compared.
  std::mt19937 rng(1);
  SHORT x = 1000, y = 1000;
  for (int i = 0; i < n; ++i) {
    // Each step is -20 to 20. The remainder is unsigned, so it is cast before 20 is taken off; at
    // 1000 points the walk stays within -19000 to 21000 and fits a SHORT.
    x = static_cast<SHORT>(x + static_cast<int>(rng() % 41) - 20);
    y = static_cast<SHORT>(y + static_cast<int>(rng() % 41) - 20);
    p.push_back(x), p.push_back(y);
  }
  return p;
}

void BM_XlRectangles(benchmark::State& state) {
  CCountingSink sink;
  CPclXLPrinter xl(&sink);
  xl.BeginPage(0, 1, 2, nullptr, -1, false);
  SHORT i = 0;
  for (auto _ : state) {
    xl.SetBrushGray(static_cast<BYTE>(i & 1));
    xl.SetPenNull();
    xl.NewPath();
    xl.RectanglePath(i, i, static_cast<SHORT>(i + 50), static_cast<SHORT>(i + 50));
    xl.PaintPath();
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  // The total covers the whole run, so anything BeginPage sent is spread over the iterations too.
  state.counters["bytes/op"] = benchmark::Counter(static_cast<double>(sink.bytes()) / state.iterations());
}
BENCHMARK(BM_XlRectangles);

void BM_XlLinePath(benchmark::State& state) {
  CCountingSink sink;
  CPclXLPrinter xl(&sink);
  xl.BeginPage(0, 1, 2, nullptr, -1, false);
  const std::vector<SHORT> pts = Steps(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    xl.SetCursor(1000, 1000);
    xl.LinePath(static_cast<WORD>(state.range(0)), pts.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XlLinePath)->Arg(64)->Arg(1000);

void BM_Pcl5Commands(benchmark::State& state) {
  CCountingSink sink;
  CPcl5cPrinter pcl(&sink);
  pcl.WriteReset();
  LONG i = 0;
  for (auto _ : state) {
    pcl.SetCursorPosition(i, i * 2);
    pcl.SetRectangleWidth(100 + (i & 7));
    pcl.SetRectangleHeight(50);
    pcl.FillRectangleArea(0);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Pcl5Commands);

void BM_Pcl5PenDown(benchmark::State& state) {
  CCountingSink sink;
  CPcl5cPrinter pcl(&sink);
  pcl.WriteReset();
  const std::vector<SHORT> s = Steps(static_cast<int>(state.range(0)));
  const std::vector<LONG> pts(s.begin(), s.end());
  for (auto _ : state) {
    pcl.PenUp(1, pts.data());
    pcl.PenDown(static_cast<WORD>(state.range(0)), pts.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Pcl5PenDown)->Arg(1000);

// The render interface's two row encoders, from the render toolbox.
class ToolboxRender : public qv::testing::RenderStubs {
 public:
  LONG EncodePackBits(const BYTE* p, LONG n, BYTE* out) override { return qv::render::EncodePackBits(p, n, out); }
  LONG EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD n, BYTE* out) override {
    return qv::render::EncodeDeltaRow(row, seed, n, out);
  }
};

// A 600 dpi A4 24-bit page: text-like rows with repeats.
void BM_AdaptiveRows(benchmark::State& state) {
  CCountingSink sink;
  CPcl5cPrinter pcl(&sink);
  pcl.WriteReset();
  ToolboxRender render;
  CPcl5RasterRows rows(&pcl, &render);
  const DWORD n = 4960 * 3;
  const int height = 64;
  std::vector<std::vector<BYTE>> image(height, std::vector<BYTE>(n, 0xFF));
  std::mt19937 rng(3);
  for (int y = 0; y < height; ++y) {
    // Every fourth row stays all 0xFF; in the others a random byte lands every 1 to 40 bytes.
    if (y % 4 == 0) continue;
    for (DWORD x = 0; x < n; x += 1 + rng() % 40) image[y][x] = static_cast<BYTE>(rng());
  }
  std::vector<BYTE> seed(n), row(n);
  for (auto _ : state) {
    rows.BeginImage(n);
    std::fill(seed.begin(), seed.end(), 0);
    LONG pending = 0;
    for (int y = 0; y < height; ++y) {
      row = image[y];
      // pending links the calls: each return value goes into the next row's call, while the rows
      // left count down from 64 to 1.
      pending = rows.AddAdaptiveRow(static_cast<WORD>(n), row.data(), seed.data(), pending, height - y, n, y == 0);
      // This row becomes the next one's seed without a copy; the old seed buffer is overwritten
      // from image at the top of the next pass.
      seed.swap(row);
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * height);
}
BENCHMARK(BM_AdaptiveRows);

}  // namespace
