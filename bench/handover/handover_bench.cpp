// The hand-over values of the print-time prompts as a 100-page job's page starts and page ends
// meet them: the job's registry calls go to the real per-user store (as the print job makes
// them), so each figure holds the store's opens, reads and deletes. "store_calls_per_page"
// counts the job's registry operations over the job, divided by its pages.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "controller/CUserDriver.h"
#include "controller_doubles.h"
#include "platform/config.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "testing/test_printer.h"

namespace {

constexpr int kPages = 100;
constexpr char16_t kKey[] = u"Software\\Zezuzir Adur\\Bench Printer";

// The controller's job double with the print job's per-user registry calls.
class StoreJob : public ctltest::ControllerJob {
 public:
  using ControllerJob::ControllerJob;
  size_t calls = 0;

  bool ReadRegistryA(HKEY root, const char* sub, const char* value, void* buffer, DWORD* cb) override {
    ++calls;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, qv::U16FromUtf8(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const LSTATUS rc =
        RegQueryValueExW(key, qv::U16FromUtf8(value).c_str(), nullptr, nullptr, static_cast<LPBYTE>(buffer), cb);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
  }
  bool TakeUserValue(const char* sub, const char* value, void* buffer, DWORD* cb) override {
    ++calls;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, qv::U16FromUtf8(sub).c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
      return false;
    }
    const std::u16string name = qv::U16FromUtf8(value);
    const LSTATUS rc = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, static_cast<LPBYTE>(buffer), cb);
    const LSTATUS removed = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && removed == ERROR_SUCCESS;
  }
  bool TakeUserValue2(const char* sub, const char* value, void* buffer, DWORD* cb) override {
    return TakeUserValue(sub, value, buffer, cb);
  }
  bool DeleteUserValue(const char* sub, const char* value) override {
    ++calls;
    HKEY key = nullptr;
    const std::u16string path = sub ? qv::U16FromUtf8(sub) : std::u16string(kKey);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
    const LSTATUS removed = RegDeleteValueW(key, qv::U16FromUtf8(value).c_str());
    RegCloseKey(key);
    return removed == ERROR_SUCCESS;
  }
};

class BenchPrinterData : public ctltest::ControllerPrinterData {
 public:
  const WCHAR* GetFullPrinterName() override { return u"Bench Printer"; }
};

struct Fixture {
  std::string root;
  HANDLE printer = nullptr;
  BenchPrinterData pd;

  Fixture() {
    char tmpl[] = "/tmp/qv-bench-handover-XXXXXX";
    root = ::mkdtemp(tmpl);
    qv::platform::Config().root = root;
    qv::platform::Config().userName = u"bench";
    const std::string driverDir = root + "/driver";
    std::filesystem::create_directories(driverDir);
    qv::platform::Config().driverDir = driverDir;
    printer = qv::testing::AddTestPrinter(driverDir, u"QV Bench Driver", u"Bench Printer");
    PRINTER_SETUP_BLOCK setup{};
    setup.dwSize = PRINTER_SETUP_SIZE;
    setup.dwVersion = PRINTER_SETUP_VERSION;
    pd.SetSetupBlock(setup);
    // The key the prompts write under exists, as it does once a prompt has run for the printer.
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    if (key != nullptr) RegCloseKey(key);
  }
  ~Fixture() {
    ClosePrinter(printer);
    std::filesystem::remove_all(root);
  }
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// The mailbox dialog's answer, left for the job as the prompt leaves it.
void PutMailbox() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  const BYTE selected = 1;
  BYTE entry[32] = {7};
  RegSetValueExW(key, u"QvVMBisSelected", 0, REG_BINARY, &selected, 1);
  RegSetValueExW(key, u"QvVMBEntry", 0, REG_BINARY, entry, sizeof entry);
  RegCloseKey(key);
}

// A job's pages played at once: page start and page end only, so that the figure is the
// controller's own page work with the hand-over.
void Pages(benchmark::State& state, bool mailbox) {
  Fixture& f = Shared();
  size_t calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (mailbox) PutMailbox();
    CUserDriver driver;
    StoreJob* job = nullptr;
    driver.SetJobFactory([&](const JOB_IDENTITY&) -> CApiPrintJob* { return job = new StoreJob(&f.pd); });
    CApiPrintJob* started = driver.DrvSplStartDoc(f.printer, 1);
    if (started == nullptr || job == nullptr) {
      state.SkipWithError("the job did not start");
      return;
    }
    job->calls = 0;
    state.ResumeTiming();
    for (int p = 0; p < kPages; ++p) {
      driver.DrvSplStartPage(started);
      driver.DrvSplEndPage(started);
    }
    state.PauseTiming();
    calls += job->calls;
    driver.DrvSplAbort(started);
    state.ResumeTiming();
  }
  state.counters["store_calls_per_page"] =
      static_cast<double>(calls) / static_cast<double>(kPages * state.iterations());
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(kPages) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_PagesNoHandOver(benchmark::State& state) { Pages(state, false); }
void BM_PagesWithMailbox(benchmark::State& state) { Pages(state, true); }

BENCHMARK(BM_PagesNoHandOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagesWithMailbox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
