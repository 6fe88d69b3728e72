/*
 * Prints the same 500-page document to PCL XL twice, with the security watermark off and then on,
 * so the two times per page can be compared. Both benchmarks share one store and one document, set
 * up before any timing starts. Each saves its own setting ahead of its job. A setup step that
 * fails skips the benchmark instead of timing a wrong job.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "host_road.h"

namespace {

// Goes between single quotes in a shell command because of its spaces, so the name must not hold a
// single quote itself.
constexpr char kPrinter[] = "QW 7655C MFP";
// Used both to write the document and as the page count given to TimedPerPage, so the two cannot
// drift apart.
constexpr int kPages = 500;

// A store with the demo printer on PCL XL and the security watermark module installed, and a
// 500-page document of shapes and text, made once.
struct Road : qvbench::HostRoad {
  bool ready = false;
  Road() : HostRoad("qv-swbench") {
    if (dir.empty()) return;
    std::ofstream doc(dir + "/doc.qvd");
    doc << "document \"security watermark bench\"\n";
    for (int p = 1; p <= kPages; ++p) {
      doc << "page A4\npen 8 solid #000000\nbrush solid #3366CC\nrectangle 600 600 4300 2000\n"
          << "font \"Liberation Sans\" 200 400 #000000\ntext 800 3000 \"Page " << p << " of the benchmark\"\n";
    }
    doc.close();
    // The second command runs only if the first succeeds; one failure leaves ready false.
    ready = Run("'" + std::string(QV_QVPRINT) + "' --install") &&
            Run("'" + std::string(QV_QVPRINT) + "' --module QWSW31RT.DLL --pdl pclxl --install");
  }
  // On or off, every page, the first default entry.
  bool Select(bool on) const {
    std::string args = std::string(" set 120 ") + (on ? "1" : "0") + " 0 s:x";
    // Adds 78 "b:0" arguments, for i from 2 to 79; the command takes its values by position, so
    // their number and order matter.
    for (int i = 2; i < 80; ++i) args += " b:0";
    return Run("'" + std::string(QV_JWPDCTL) + "' '" + kPrinter + "'" + args + " 's:' save");
  }
  bool Print(const std::string& out) const {
    return Run("'" + std::string(QV_QVPRINT) + "' --pdl pclxl -o '" + dir + "/" + out + "' '" + dir + "/doc.qvd'");
  }
};

Road& TheRoad() {
  static Road road;
  return road;
}


void BM_PclXlJobWithoutSecurityWatermark(benchmark::State& state) {
  Road& road = TheRoad();
  if (!road.ready || !road.Select(false)) return state.SkipWithError("the demo printer could not be set up");
  qvbench::TimedPerPage(state, kPages, [&] { return road.Print("plain.pxl"); });
}
BENCHMARK(BM_PclXlJobWithoutSecurityWatermark)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PclXlJobWithSecurityWatermark(benchmark::State& state) {
  Road& road = TheRoad();
  if (!road.ready || !road.Select(true)) return state.SkipWithError("the demo printer could not be set up");
  qvbench::TimedPerPage(state, kPages, [&] { return road.Print("marked.pxl"); });
  std::error_code ec;
  // With an error_code, file_size reports a failure through ec and its return value and does not
  // throw.
  state.counters["job_bytes"] = static_cast<double>(std::filesystem::file_size(road.dir + "/marked.pxl", ec));
}
BENCHMARK(BM_PclXlJobWithSecurityWatermark)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
