// CModuleMgr::CountInstalledModules over a printer whose module registry holds the records a
// demo printer's install leaves (feature sets, output languages, render), in the real store
// under a private root. Each figure holds the printer's open, the registry lock and the reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/CModuleMgr.h"
#include "module_registry.h"
#include "platform/config.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/text.h"

namespace {

constexpr char16_t kPrinter[] = u"Bench Module Printer";

struct Fixture {
  std::string root;
  std::vector<std::unique_ptr<std::u16string>> strings;

  LPWSTR S(std::u16string s) {
    strings.push_back(std::make_unique<std::u16string>(std::move(s)));
    return strings.back()->data();
  }

  Fixture() {
    char tmpl[] = "/tmp/qv-bench-modules-XXXXXX";
    root = ::mkdtemp(tmpl);
    qv::platform::Config().root = root;
    qv::platform::Config().driverDir = root + "/driver";
    std::filesystem::create_directories(qv::platform::Config().driverDir);
    DRIVER_INFO_3W d{};
    d.cVersion = 3;
    d.pName = S(u"Bench Module Driver");
    d.pEnvironment = S(u"Windows NT x86");
    d.pDriverPath = S(u"QWUC31RT.DLL");
    d.pDataFile = S(u"QVDEMO.MDX");
    d.pConfigFile = S(u"DEVO31VE.DLL");
    AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
    PRINTER_INFO_2W p{};
    p.pPrinterName = S(kPrinter);
    p.pPortName = S(u"FILE:");
    p.pDriverName = S(u"Bench Module Driver");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    // Six feature sets, four output languages and the render module, as an install of the
    // colour demo printer with its modules leaves them.
    auto add = [&](const char* kind, int count, WORD block) {
      for (int i = 1; i <= count; ++i) {
        MODULE_REGISTRY_ENTRY e{};
        e.cbSize = MODULE_REGISTRY_ENTRY_SIZE;
        std::strcpy(e.szEngineFile, "QWFS31RT.dll");
        e.dwFlags = MODULE_FLAG_LOAD;
        e.wBlockId = static_cast<WORD>(block + i);
        const std::u16string name = qv::U16FromUtf8(kind + std::to_string(i));
        SetPrinterDataW(h, S(name), REG_BINARY, reinterpret_cast<LPBYTE>(&e), sizeof e);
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
