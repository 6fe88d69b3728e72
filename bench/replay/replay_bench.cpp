// Replay of a 1,000-page document through the job controller's record walk and players into a
// job that dispatches to nothing. The banded run records every page into the page buffer and
// plays it in bands of 128 rows; its counter "peak_buffer_bytes" is the buffer's largest
// allocation over the whole job (it must not grow with the page count).
#include <benchmark/benchmark.h>

#include <climits>

#include "controller/CUserDriver.h"
#include "controller_doubles.h"

namespace {

using ctltest::JournalWriter;
using W = JournalWriter;

constexpr int kPages = 1000;

std::vector<W::Bytes> PageRecords() {
  std::vector<W::Bytes> page;
  page.push_back(W::Font(1, u"Arial"));
  for (int line = 0; line < 40; ++line) {
    W::Text t;
    t.text = u"The quick brown fox jumps over the lazy dog";
    for (size_t i = 0; i < t.text.size(); ++i) t.positions.push_back(POINT{100 + 20 * static_cast<LONG>(i), 100 + 60 * line});
    t.box = RECT{100, 80 + 60 * line, 1000, 110 + 60 * line};
    page.push_back(W::TextOut(t));
  }
  for (int i = 0; i < 20; ++i) {
    page.push_back(W::Paint(RECT{100 + i, 2500 + 10 * i, 2000, 2505 + 10 * i}, static_cast<DWORD>(0x100 * i)));
    page.push_back(W::LineTo(POINT{100, 3000 + 5 * i}, POINT{4000, 3000 + 5 * i}, 0));
  }
  return page;
}

void Replay(benchmark::State& state, bool banded) {
  const auto pieces = W::Frame(PageRecords());
  size_t peak = 0;
  for (auto _ : state) {
    ctltest::ControllerPrinterData pd;
    ctltest::ControllerJob job(&pd);
    CUserDriver driver;
    for (int p = 0; p < kPages; ++p) {
      if (banded) {
        job.BeginPageBuffer();
        job.SetTargetBitmap(job.GetPageBitmap());
      }
      for (const auto& piece : pieces) {
        DWORD consumed = 0;
        driver.PlayRecords(&job, piece.data(), static_cast<DWORD>(piece.size()), &consumed, false);
      }
      if (banded) {
        for (LONG top = 0; top < 7000; top += 128) job.PlayPageBuffer(top, top + 127, top, 0xFFFFFFFF);
        peak = std::max(peak, job.pageBuffer()->BytesAllocated());
      }
      if (p == 0) state.counters["dispatches_per_page"] = static_cast<double>(job.log.size());
      job.JobEndPage(0);
      job.log.clear();
    }
  }
  state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(kPages) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
  if (banded) state.counters["peak_buffer_bytes"] = static_cast<double>(peak);
}

void BM_ReplayImmediate(benchmark::State& state) { Replay(state, false); }
void BM_ReplayBanded(benchmark::State& state) { Replay(state, true); }

BENCHMARK(BM_ReplayImmediate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayBanded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
