// Pages that change paper or orientation, printed to PCL XL on the monochrome demo printer in
// this process: lines.qvd (A4 landscape) and fills.qvd (letter portrait) by turns, so that every
// page after the first resets the device with its own DEVMODE (ResetDC: the document event, a
// new PDEV and the document started again on it) before it is drawn. That reset is most of such
// a page's cost: the DEVMODE checked and merged, the modules' control sets loaded from their
// records and bound, the model data read. Items are pages; ms_per_page is the wall time a page.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Document.h"
#include "Install.h"
#include "Print.h"

namespace {

namespace fs = std::filesystem;

// A sample's page body: its lines without comments, blank lines and the document line.
std::string Body(const char* sample) {
  std::ifstream in(fs::path(QV_SAMPLES_DIR) / sample, std::ios::binary);
  std::string line, out;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#' || line.compare(first, 9, "document ") == 0) continue;
    out += line + "\n";
  }
  return out;
}

void BM_PageResets(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  // A store and driver directory of its own, made before the platform first looks at them: the
  // built libraries linked in, the other files of the driver directory copied (the install
  // writes model files there).
  const fs::path root = fs::temp_directory_path() / ("qv-reset-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "driver");
  for (const auto& entry : fs::directory_iterator(QV_DRIVER_DIR)) {
    const fs::path name = entry.path().filename();
    if (entry.path().extension() == ".so") {
      fs::create_symlink(entry.path(), root / "driver" / name);
    } else if (entry.is_regular_file() && entry.path().extension() != ".MDS" && entry.path().extension() != ".MDX") {
      fs::copy_file(entry.path(), root / "driver" / name, fs::copy_options::overwrite_existing);
    }
  }
  setenv("QV_ROOT", (root / "root").c_str(), 1);
  setenv("QV_DRIVER_DIR", (root / "driver").c_str(), 1);

  const std::string bodies[2] = {Body("lines.qvd"), Body("fills.qvd")};
  std::string text = "document \"page resets\"\n";
  for (int i = 0; i < pages; ++i) text += bodies[i % 2];
  std::istringstream in(text);
  qv::host::Document doc;
  qv::host::ParseError perr;
  std::string error;
  if (bodies[0].empty() || bodies[1].empty() || !qv::host::ParseDocument(in, doc, perr) ||
      !qv::host::InstallDemoPrinters(QV_MODELS_DIR, error)) {
    state.SkipWithError("cannot set the printer up");
    return;
  }
  qv::host::PrintOptions options;
  options.printer = u"RX2065";
  options.driver = "QWUC31RT.DLL";
  options.documentDir = QV_SAMPLES_DIR;
  options.output = (root / "out.pxl").string();
  options.source = "page resets";
  if (!qv::host::InstallModule(options.printer, "QWXL31RT.DLL", error) ||
      !qv::host::SelectOutputLanguage(options.printer, "pclxl", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!qv::host::PrintDocument(doc, options, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pages);
  if (state.iterations() > 0) state.counters["ms_per_page"] = seconds * 1000 / pages / static_cast<double>(state.iterations());
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_PageResets)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
