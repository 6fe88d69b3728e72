/*
 * Compares three ways of turning 20 pages into side x side sheets each: the driver's own poster
 * layout, a plain 1-up print with its time multiplied, and mutool cutting a 1-up PDF. All three
 * share one Road, set up on first use, and start from the same document. The layout is saved and
 * so outlasts a benchmark, which is why each one sets the layout it needs before it prints.
 */
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "host_road.h"

namespace {

constexpr char kPrinter[] = "QW 7655C MFP";
constexpr int kPages = 20;

// A store with the demo printers and a 20-page document of shapes and text, made once.
struct Road : qvbench::HostRoad {
  bool ready = false;
  Road() : HostRoad("qv-posterbench") {
    // Leaves ready false, which makes the benchmarks skip with an error.
    if (dir.empty()) return;
    std::ofstream doc(dir + "/doc.qvd");
    doc << "document \"poster bench\"\n";
    for (int p = 1; p <= kPages; ++p) {
      doc << "page A4\npen 8 solid #000000\nbrush solid #3366CC\nrectangle 600 600 4300 6400\n"
          << "brush solid #CC3333\nellipse 1200 1200 3600 3000\nfont \"Liberation Sans\" 300 700 #000000\n"
          << "text 800 5000 \"Page " << p << "\"\n";
    }
    doc.close();
    ready = Run("'" + std::string(QV_QVPRINT) + "' --install") && Run("'" + std::string(QV_QVPRINT) +
                                                                           "' --module QWPD31RT.DLL --install");
  }
  bool Layout(int side) const {
    // The same count goes in both 16-bit halves: side 3 gives (3 << 16) | 3 = 196611.
    const int layout = (side << 16) | side;
    return Run("'" + std::string(QV_JWPDCTL) + "' '" + kPrinter + "' set 25 " + std::to_string(layout) + " 3 0 0 save");
  }
  bool Print(const std::string& out) const {
    return Run("'" + std::string(QV_QVPRINT) + "' --pdl pdf -o '" + dir + "/" + out + "' '" + dir + "/doc.qvd'");
  }
};

Road& TheRoad() {
  static Road road;
  return road;
}


// args: tiles on a side.
void BM_PosterThroughTheDriver(benchmark::State& state) {
  Road& road = TheRoad();
  const int side = static_cast<int>(state.range(0));
  if (!road.ready || !road.Layout(side)) return state.SkipWithError("the demo printer could not be set up");
  qvbench::TimedRuns(state, [&] { return road.Print("poster.pdf"); });
  // Side 3 makes 20 * 9 = 180 sheets, side 5 makes 500.
  state.counters["sheets"] = kPages * side * side;
}
BENCHMARK(BM_PosterThroughTheDriver)->ArgNames({"side"})->Arg(3)->Arg(5)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The 1-up job's time times the tile count: as many sheets printed the plain way.
void BM_OneUpTimesTiles(benchmark::State& state) {
  Road& road = TheRoad();
  const int side = static_cast<int>(state.range(0));
  if (!road.ready || !road.Layout(1)) return state.SkipWithError("the demo printer could not be set up");
  // A run prints only the 20 plain sheets; the factor, 9 or 25, scales its time to the sheet count
  // reported below.
  qvbench::TimedRuns(state, [&] { return road.Print("oneup.pdf"); }, side * side);
  state.counters["sheets"] = kPages * side * side;
}
BENCHMARK(BM_OneUpTimesTiles)->ArgNames({"side"})->Arg(3)->Arg(5)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// mutool's poster of the 1-up PDF: cuts each page into tiles without enlarging its drawing.
void BM_MutoolPoster(benchmark::State& state) {
  Road& road = TheRoad();
  const int side = static_cast<int>(state.range(0));
  if (std::system("command -v mutool >/dev/null 2>&1") != 0) return state.SkipWithError("mutool is not installed");
  // The checks run left to right, so the 1-up layout is saved before the PDF is printed. This
  // happens outside the timed call, so only mutool's cutting is measured.
  if (!road.ready || !road.Layout(1) || !road.Print("oneup.pdf")) return state.SkipWithError("no 1-up PDF");
  const std::string cmd = "mutool poster -x " + std::to_string(side) + " -y " + std::to_string(side) + " '" + road.dir +
                          "/oneup.pdf' '" + road.dir + "/mutool.pdf'";
  qvbench::TimedRuns(state, [&] { return road.Run(cmd); });
  state.counters["sheets"] = kPages * side * side;
}
BENCHMARK(BM_MutoolPoster)->ArgNames({"side"})->Arg(3)->Arg(5)->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
