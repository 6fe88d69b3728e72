/*
 * Times two parts of a print job: blocks written through CPrintJob into a lambda that only counts
 * bytes and calls, and the building of a page order. The first keeps one job for the whole run and
 * reports how many writer calls its blocks became. The second clears its settings and makes a new
 * CPageOrder in each iteration.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "job/PrintJob.h"
#include "main_private_data.h"
#include "order/PageOrder.h"

namespace {

// Many small writes, as an output module makes them, into a counting null printer.
void BM_WritePrinterData(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  std::vector<BYTE> data(block, 0x41);
  CPrintJob job(nullptr, 2, nullptr);
  size_t written = 0, calls = 0;
  job.SetPrinterWriter([&](const void*, DWORD cb) -> BOOL {
    written += cb;
    ++calls;
    return TRUE;
  });
  for (auto _ : state) {
    job.WritePrinterData(data.data(), static_cast<DWORD>(block));
  }
  // Data still held in the job must reach the writer before calls is read for the counter.
  job.FlushPrinterData();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block));
  state.counters["printer_writes"] = static_cast<double>(calls);
  benchmark::DoNotOptimize(written);
}
BENCHMARK(BM_WritePrinterData)->Arg(8)->Arg(64)->Arg(1024)->Arg(6000);

// The output order of a 1000-page duplex, reverse, 4-up document.
void BM_PageOrder(benchmark::State& state) {
  MAIN_PRIVATE_DATA main;
  for (auto _ : state) {
    std::memset(&main, 0, sizeof main);
    main.duplexFlags = 1;
    main.flags = 0x8;
    main.pagesPerSheet = 4;
    CPageOrder order(static_cast<DWORD>(state.range(0)), &main, nullptr);
    order.SetEnvironment(CPageOrder::Environment{});
    DWORD count = 0;
    benchmark::DoNotOptimize(order.Build(&count, nullptr, nullptr, nullptr, nullptr));
  }
}
BENCHMARK(BM_PageOrder)->Arg(100)->Arg(1000);

}  // namespace

