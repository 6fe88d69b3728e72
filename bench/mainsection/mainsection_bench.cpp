// The main collection checks the main section at every DEVMODE adoption: a check of a current
// default DEVMODE (collection made, section checked, collection freed) against a plain copy of
// the same DEVMODE.
#include <benchmark/benchmark.h>

#include <vector>

#include "MainControlSets.h"
#include "testing/fake_printer_data.h"

namespace {

void BM_CheckDefaultDevMode(benchmark::State& state) {
  qv::testing::FakePrinterData pd;
  pd.SetSetupBlock(PRINTER_SETUP_BLOCK{});
  pd.SetVerifying(true);
  {
    qv::fsmain::CMainControlSets first;
    first.CheckPrivateData(&pd);  // the poster section joins once
  }
  for (auto _ : state) {
    qv::fsmain::CMainControlSets sets;
    sets.CheckPrivateData(&pd);
    benchmark::DoNotOptimize(sets.CachedSection());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckDefaultDevMode);

void BM_CopyDefaultDevMode(benchmark::State& state) {
  const std::vector<BYTE> bytes = qv::testing::MakeDefaultDevMode().bytes();
  for (auto _ : state) {
    std::vector<BYTE> copy(bytes);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyDefaultDevMode);

}  // namespace
