// The 100-page mixed document (data/samples/bench100.qvd) printed through the whole road in this
// process: the graphics library, the main feature set, the render module and one output module
// into a job file. Items are pages, so items_per_second is pages per second; bytes_per_page is the
// job's size over its pages. The platform reads its store's place once a process: run one output
// module a process (--benchmark_filter).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Document.h"
#include "Install.h"
#include "Print.h"

namespace qvbench {

// `module` is the output module's library name ("QWXL31RT"); the job goes into out.`ext`.
inline void HundredPages(benchmark::State& state, const char* module, const char* ext) {
  // A store and driver directory of its own, made before the platform first looks at them.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("qv-road-bench-" + std::to_string(getpid()) + "-" + module);
  std::filesystem::create_directories(root / "driver");
  for (const std::string lib : {"QWUC31RT", "QWFS31RT", "QWRG31RT", module}) {
    std::filesystem::copy_file(std::filesystem::path(QV_DRIVER_DIR) / (lib + ".so"), root / "driver" / (lib + ".so"),
                               std::filesystem::copy_options::overwrite_existing);
  }
  setenv("QV_ROOT", (root / "root").c_str(), 1);
  setenv("QV_DRIVER_DIR", (root / "driver").c_str(), 1);
  std::ifstream in(QV_SAMPLES_DIR "/bench100.qvd", std::ios::binary);
  qv::host::Document doc;
  qv::host::ParseError perr;
  std::string error;
  if (!qv::host::ParseDocument(in, doc, perr) || !qv::host::InstallDemoPrinters(QV_MODELS_DIR, error)) {
    state.SkipWithError("cannot set the printer up");
    return;
  }
  qv::host::PrintOptions options;
  options.printer = qv::host::DemoPrinters().front().name;
  options.driver = "QWUC31RT.DLL";
  options.documentDir = QV_SAMPLES_DIR;
  options.output = (root / (std::string("out.") + ext)).string();
  options.source = "bench100.qvd";
  if (!qv::host::InstallModule(options.printer, std::string(module) + ".DLL", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    if (!qv::host::PrintDocument(doc, options, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    bytes = std::filesystem::file_size(options.output);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
  state.counters["bytes_per_page"] = static_cast<double>(bytes) / 100.0;
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace qvbench
