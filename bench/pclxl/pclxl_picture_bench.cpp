// A photo on every page, printed to PCL XL on the colour demo printer by qvprint: a 1200 x 900
// 24-bit PNG drawn at 4000 x 3000 pixels with a caption, on 1 and on 20 pages. The host decodes
// the picture once per job and the module sends it again from what it kept of its first sending,
// so a page after the first costs a fraction of the first. ms_per_page is the wall time a page.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Png.h"
#include "host_road.h"

namespace {

constexpr char kPrinter[] = "QW 7655C MFP";

// A store with the demo printers and a photo-like picture (soft colour fields), made once.
struct Road : qvbench::HostRoad {
  bool ready = false;
  Road() : HostRoad("qv-picturebench") {
    if (dir.empty()) return;
    constexpr std::uint32_t w = 1200, h = 900;
    std::vector<std::uint8_t> bgr(std::size_t(w) * h * 3);
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint8_t* p = &bgr[(std::size_t(y) * w + x) * 3];
        p[0] = static_cast<std::uint8_t>((x * 7 + y * 3) / 11);
        p[1] = static_cast<std::uint8_t>((x * x / 97 + y) % 256);
        p[2] = static_cast<std::uint8_t>((y * y / 53 + x / 3) % 256);
      }
    }
    std::string error;
    ready = qv::host::WritePng(dir + "/photo.png", w, h, std::size_t(w) * 3, bgr.data(), false, error) &&
            Run("'" + std::string(QV_QVPRINT) + "' --install --printer '" + kPrinter + "' --pdl pclxl");
  }
  bool Document(int pages) const {
    std::ofstream doc(dir + "/doc-" + std::to_string(pages) + ".qvd");
    doc << "document \"pictures\"\n";
    for (int p = 1; p <= pages; ++p) {
      doc << "page A4\nfont \"DejaVu Sans\" 67 #000000\ntext 480 420 \"Picture " << p << "\"\n"
          << "image photo.png 480 600 4480 3600\n";
    }
    return static_cast<bool>(doc);
  }
  bool Print(int pages) const {
    return Run("'" + std::string(QV_QVPRINT) + "' --printer '" + kPrinter + "' -o '" + dir + "/out.pxl' '" + dir +
               "/doc-" + std::to_string(pages) + ".qvd'");
  }
};

Road& TheRoad() {
  static Road road;
  return road;
}

// args: pages.
void BM_PictureOnEveryPage(benchmark::State& state) {
  Road& road = TheRoad();
  const int pages = static_cast<int>(state.range(0));
  if (!road.ready || !road.Document(pages)) return state.SkipWithError("the demo printer could not be set up");
  road.Print(pages);  // first use out of the way
  qvbench::TimedPerPage(state, pages, [&] { return road.Print(pages); });
}
BENCHMARK(BM_PictureOnEveryPage)->ArgNames({"pages"})->Arg(1)->Arg(20)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
