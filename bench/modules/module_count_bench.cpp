// CModuleMgr::CountInstalledModules over a printer whose module registry holds the records a
// demo printer's install leaves (feature sets, output languages, render), in the real store
// under a private root. Each figure holds the printer's open, the registry lock and the reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/CModuleMgr.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "testing/test_printer.h"

namespace {

constexpr char16_t kPrinter[] = u"Bench Module Printer";

struct Fixture {
  std::string root;
  Fixture() {
    char tmpl[] = "/tmp/qv-bench-modules-XXXXXX";
    root = ::mkdtemp(tmpl);
    qv::platform::Config().root = root;
    qv::platform::Config().driverDir = root + "/driver";
    std::filesystem::create_directories(qv::platform::Config().driverDir);
    HANDLE h = qv::testing::AddTestPrinter(qv::platform::Config().driverDir, u"Bench Module Driver", kPrinter);
    // Six feature sets, four output languages and the render module, as an install of the
    // colour demo printer with its modules leaves them.
    auto add = [&](const char* kind, int count, WORD block) {
      for (int i = 1; i <= count; ++i) {
        MODULE_REGISTRY_ENTRY e{};
        e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
        std::strcpy(e.szEngineFile, "QWFS31RT.dll");
        e.dwFlags = MODULE_FLAG_LOAD;
        e.wBlockId = static_cast<WORD>(block + i);
        std::u16string name = qv::U16FromUtf8(kind + std::to_string(i));
        SetPrinterDataW(h, name.data(), REG_BINARY, reinterpret_cast<LPBYTE>(&e), sizeof e);
      }
    };
    add(MODULE_KIND_FEATURESET, 6, 100);
    add(MODULE_KIND_PDL, 4, 200);
    add(MODULE_KIND_RENDER, 1, 300);
    ClosePrinter(h);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

void BM_CountInstalledModules(benchmark::State& state) {
  static Fixture fixture;
  CModuleMgr mgr(kPrinter);
  std::vector<DWORD> words(32);
  for (auto _ : state) {
    DWORD count = static_cast<DWORD>(words.size());
    mgr.CountInstalledModules(words.data(), &count);
    benchmark::DoNotOptimize(count);
  }
}

}  // namespace

BENCHMARK(BM_CountInstalledModules)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
