// The print road run as subprocesses, for the end-to-end benchmarks: a store of its own in a
// temporary folder, the host's programs run against it, and the timing of each run.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace qvbench {

// A temporary folder (`dir`, empty when it could not be made) holding the store under root/;
// commands run with it as QV_ROOT and the built driver directory (QV_DRIVER_DIR).
struct HostRoad {
  std::string dir;

  explicit HostRoad(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
  }
  ~HostRoad() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  HostRoad(const HostRoad&) = delete;
  HostRoad& operator=(const HostRoad&) = delete;

  bool Run(const std::string& cmd) const {
    const std::string full = "QV_ROOT='" + dir + "/root' QV_DRIVER_DIR='" + QV_DRIVER_DIR +
                             "' ASAN_OPTIONS=detect_leaks=0 " + cmd + " >/dev/null 2>&1";
    return std::system(full.c_str()) == 0;
  }
};

// Times `step` once per iteration as the manual time, scaled by `factor`; the unscaled seconds
// of all runs, or a negative number when a step failed (the benchmark then says so).
template <typename F>
double TimedRuns(benchmark::State& state, F&& step, double factor = 1.0) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!step()) {
      state.SkipWithError("the step failed");
      return -1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() * factor);
    total += took.count();
  }
  return total;
}

// TimedRuns with the milliseconds per page of a `pages`-page job as a counter.
template <typename F>
void TimedPerPage(benchmark::State& state, int pages, F&& step) {
  const double total = TimedRuns(state, step);
  if (total >= 0) state.counters["ms_per_page"] = total * 1000 / pages / static_cast<double>(state.iterations());
}

}  // namespace qvbench
