// One device check of a universal queue per iteration, with an option query and a selector
// that answer at once: the check's own cost (the wait window's thread, the printer data, the
// port-monitor question) must stay far below what a person notices at document start (10 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CUniversalCheck.h"
#include "platform/config.h"
#include "testing/fake_printer_data.h"

namespace {

class InstantQuery : public CVSACT {
 public:
  using CVSACT::CVSACT;
  bool Init() override { return true; }
  bool SilentAutoConfig(bool) override { return true; }
  bool SaveData(bool) override { return true; }
};

class InstantSelector : public IPrinterSelector {
 public:
  int DoModal(HWND, HINSTANCE, CApiPrinterData*, int) override { return kSelectorAccepted; }
  void Cleanup() override {}
};

class NetworkQueue : public qv::testing::FakePrinterData {
 public:
  bool IsNotLocalPort() override { return true; }
};

void BM_UniversalCheckRun(benchmark::State& state) {
  const std::string root = std::filesystem::temp_directory_path() / ("qv-bench-universal-" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  qv::platform::Config().root = root;
  SetUniversalCheckEnvironment(UniversalCheckEnvironment{
      [](CApiPrinterData* pd) { return std::make_unique<InstantQuery>(pd); }, [] { return true; },
      [] { return false; }, [](DWORD) {}});
  SetPrinterSelectorFactory([] { return std::make_unique<InstantSelector>(); });
  NetworkQueue pd;
  PRINTER_SETUP_BLOCK setup{};
  setup.dword1316 = 1;
  pd.SetSetupBlock(setup);
  pd.SetUniversalDriver(true);
  for (auto _ : state) {
    CUniversalCheck check(&pd);
    check.InitOptions();
    benchmark::DoNotOptimize(check.Run(kCheckDocumentStart));
  }
  state.SetItemsProcessed(state.iterations());
  SetUniversalCheckEnvironment({});
  SetPrinterSelectorFactory({});
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_UniversalCheckRun)->Unit(benchmark::kMillisecond);

}  // namespace
