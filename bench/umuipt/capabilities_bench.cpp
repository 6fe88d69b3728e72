// Device-capability questions per second: each call binds a fresh printer data, loads the model
// and answers, as the spooler's DeviceCapabilities does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UiExports.h"
#include "demo_printer.h"

namespace {

std::u16string g_printer = u"QV Bench Printer";

bool InstallOnce() {
  static const bool ok = qv::fuzz::InstallDemoPrinter(g_printer.c_str());
  return ok;
}

void Capability(benchmark::State& state, WORD index) {
  if (!InstallOnce()) {
    state.SkipWithError("cannot install the bench printer");
    return;
  }
  std::vector<WORD> out(64);
  for (auto _ : state) {
    benchmark::DoNotOptimize(DrvDeviceCapabilities(nullptr, g_printer.data(), index, out.data(), nullptr));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DcPapers(benchmark::State& state) { Capability(state, DC_PAPERS); }
void BM_DcBins(benchmark::State& state) { Capability(state, DC_BINS); }
BENCHMARK(BM_DcPapers);
BENCHMARK(BM_DcBins);

}  // namespace
