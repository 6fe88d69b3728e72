// Device-capability questions per second: each call binds a fresh printer data, loads the model
// and answers, as the spooler's DeviceCapabilities does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiExports.h"
#include "platform/config.h"
#include "platform/spooler.h"

namespace {

std::u16string g_printer = u"QV Bench Printer";

bool InstallOnce() {
  static const bool ok = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return false;
    qv::platform::Config().root = tmpl;
    const std::string driver = tmpl + "/driver";
    std::filesystem::create_directories(driver);
    qv::platform::Config().driverDir = driver;
    std::filesystem::copy_file(std::string(QV_MODELS_DIR) + "/qw7655c.mds", driver + "/QW7655C.MDS");
    std::ofstream(driver + "/QWUC31RT.DLL") << "library";
    std::u16string name = u"QV Bench Driver", env = u"Windows NT x86", path = u"QWUC31RT.DLL",
                   data = u"QW7655C.MDS", config = u"DEVO31VE.DLL", port = u"FILE:";
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = name.data();
    d.pEnvironment = env.data();
    d.pDriverPath = path.data();
    d.pDataFile = data.data();
    d.pConfigFile = config.data();
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d))) return false;
    PRINTER_INFO_2W p{};
    p.pPrinterName = g_printer.data();
    p.pPortName = port.data();
    p.pDriverName = name.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    if (h == nullptr) return false;
    ClosePrinter(h);
    return true;
  }();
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
