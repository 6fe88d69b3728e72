// The first look-up of a text table in the resource library (QWRC31RT of this build's driver
// directory), loaded as a data file and freed again each time: what a job pays once per module
// for its first text. "section_kib" is the size of the module's resource section; "faults" the
// page faults a look-up costs (a fresh process's first one costs more: its heap is new).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/loader.h"
#include "platform/resource_formats.h"
#include "platform/resources.h"

namespace {

constexpr WORD kNoticeTable = 273;  // the first text table a job reads

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void LookUp(benchmark::State& state) {
  qv::platform::Config().driverDir = QV_BENCH_DRIVER_DIR;
  const long faults = MinorFaults();
  for (auto _ : state) {
    HMODULE h = LoadLibraryExW(u"QWRC31RT.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = h ? FindResourceA(h, MAKEINTRESOURCEA(kNoticeTable), "Strings") : nullptr;
    const void* bytes = found ? LockResource(LoadResource(h, found)) : nullptr;
    if (bytes == nullptr) {
      state.SkipWithError("the resource library (QWRC31RT) or its notice table is missing");
      break;
    }
    benchmark::DoNotOptimize(bytes);
    FreeLibrary(h);
  }
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(MinorFaults() - faults), benchmark::Counter::kAvgIterations);
  std::vector<BYTE> section;
  qv::platform::ReadResourceSection(std::string(QV_BENCH_DRIVER_DIR) + "/QWRC31RT.so", section);
  state.counters["section_kib"] = static_cast<double>(section.size()) / 1024.0;
}

// The process's first look-up, on a heap that has not held a section yet: as a job meets it.
void BM_FirstTextTableLookUp_Cold(benchmark::State& state) { LookUp(state); }
// Again and again: the heap hands back the pages the last look-up freed.
void BM_FirstTextTableLookUp_Warm(benchmark::State& state) { LookUp(state); }

}  // namespace

BENCHMARK(BM_FirstTextTableLookUp_Cold)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstTextTableLookUp_Warm)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
