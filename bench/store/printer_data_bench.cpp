// Printer-data round trips through the store: the driver reads printer data often (settings,
// module records), so reads must stay cheap; writes are durable transactions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/config.h"
#include "platform/registry.h"
#include "platform/spooler.h"

namespace {

// A scratch store in a temporary folder with one driver, one printer and one stored record. The
// printer handle stays open for all the benchmarks that share it.
struct Fixture {
  std::string root;
  HANDLE printer = nullptr;

  Fixture() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qv-bench-store-XXXXXX";
    root = ::mkdtemp(tmpl);
    // Set before the first spooler call, so that the calls below work in the scratch folder.
    qv::platform::Config().root = root;
    char16_t driver[] = u"QV Universal Driver", path[] = u"QWUC31RT.DLL", name[] = u"Bench Printer",
             port[] = u"FILE:";
    DRIVER_INFO_3W d{};
    d.pName = driver;
    d.pDriverPath = path;
    // The driver is added first because the printer below refers to it by name.
    AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
    PRINTER_INFO_2W p{};
    p.pPrinterName = name;
    p.pPortName = port;
    p.pDriverName = driver;
    printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    // 160 zero bytes stored as type 3 (REG_BINARY); the read benchmark's buffer has the same size,
    // so the whole record fits.
    BYTE record[160] = {};
    char16_t value[] = u"FeatureSet1";
    SetPrinterDataW(printer, value, 3, record, sizeof record);
  }
  // The handle is closed before the folder beneath it is removed.
  ~Fixture() {
    ClosePrinter(printer);
    std::filesystem::remove_all(root);
  }
};

// Built on the first call and destroyed at process exit. Each benchmark calls it before its timed
// loop, so the setup is not measured.
Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_GetPrinterData(benchmark::State& state) {
  HANDLE h = Shared().printer;
  char16_t value[] = u"FeatureSet1";
  BYTE buf[160];
  for (auto _ : state) {
    DWORD type = 0, needed = 0;
    DWORD rc = GetPrinterDataW(h, value, &type, buf, sizeof buf, &needed);
    benchmark::DoNotOptimize(rc);
    benchmark::DoNotOptimize(buf);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPrinterData);

void BM_GetPrinterDataSizeQuery(benchmark::State& state) {
  HANDLE h = Shared().printer;
  char16_t value[] = u"FeatureSet1";
  for (auto _ : state) {
    DWORD needed = 0;
    // A null buffer of size 0 asks only for the length. By the Windows contract the call then
    // returns ERROR_MORE_DATA and sets needed, so a nonzero result is the normal one here.
    benchmark::DoNotOptimize(GetPrinterDataW(h, value, nullptr, nullptr, 0, &needed));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPrinterDataSizeQuery);

void BM_SetPrinterData(benchmark::State& state) {
  HANDLE h = Shared().printer;
  char16_t value[] = u"Counter";
  DWORD v = 0;
  for (auto _ : state) {
    // Consecutive writes in a run carry different values, so each has something new to store.
    ++v;
    benchmark::DoNotOptimize(SetPrinterDataW(h, value, 4, reinterpret_cast<LPBYTE>(&v), 4));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetPrinterData)->Unit(benchmark::kMicrosecond);

// One item is a write and the read that follows it, so the rate counts pairs, not calls.
void BM_SetThenGetPrinterData(benchmark::State& state) {
  HANDLE h = Shared().printer;
  char16_t value[] = u"RoundTrip";
  DWORD v = 0, out = 0;
  for (auto _ : state) {
    ++v;
    SetPrinterDataW(h, value, 4, reinterpret_cast<LPBYTE>(&v), 4);
    DWORD type = 0, needed = 0;
    GetPrinterDataW(h, value, &type, reinterpret_cast<LPBYTE>(&out), 4, &needed);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetThenGetPrinterData)->Unit(benchmark::kMicrosecond);

// A key of the current user's opened and closed, as the driver does for each of its per-user
// settings: the store names the user on every open.
void BM_OpenCurrentUserKey(benchmark::State& state) {
  // Called only for its effect: it points the configuration at the scratch folder, even when this
  // benchmark is run alone.
  Shared();
  char16_t sub[] = u"Software\\QV Bench";
  HKEY made = nullptr;
  RegCreateKeyExW(HKEY_CURRENT_USER, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr);
  // The key must exist before the loop, which only opens it; the creating handle is not needed for
  // that.
  if (made != nullptr) RegCloseKey(made);
  for (auto _ : state) {
    HKEY key = nullptr;
    benchmark::DoNotOptimize(RegOpenKeyExW(HKEY_CURRENT_USER, sub, 0, KEY_READ, &key));
    // Closed inside the loop, so the time covers an open and a close and handles do not pile up.
    if (key != nullptr) RegCloseKey(key);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenCurrentUserKey);

}  // namespace
