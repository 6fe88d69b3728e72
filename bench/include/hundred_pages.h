// The 100-page mixed document (data/samples/bench100.qvd) printed through the whole road in this
// process: the graphics library, the main feature set, the render module and one output module
// into a job file. Items are pages, so items_per_second is pages per second; bytes_per_page is the
// job's size over its pages. The output modules of one process share its store and printer.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "Document.h"
#include "Install.h"
#include "Print.h"

namespace qvbench {

// `module` is the output module's library name ("QWXL31RT") and `language` the output language it
// prints ("pclxl", as qvprint --pdl names it); the job, of `pages` pages printed from the document
// description `description` (named `source`), goes into out.`ext`.
inline void PrintPages(benchmark::State& state, const char* module, const char* language, const char* ext,
                       std::string_view description, const char* source, int pages) {
  // One store and driver directory for the process, made before the platform first looks at them
  // (it reads their place once a process); each benchmark adds its output module to it.
  struct Root {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qv-road-bench-" + std::to_string(getpid()));
    Root() {
      std::filesystem::create_directories(path / "driver");
      setenv("QV_ROOT", (path / "root").c_str(), 1);
      setenv("QV_DRIVER_DIR", (path / "driver").c_str(), 1);
    }
    ~Root() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Root process;
  const std::filesystem::path& root = process.path;
  for (const std::string lib : {"QWUC31RT", "QWFS31RT", "QWRG31RT", module}) {
    std::filesystem::copy_file(std::filesystem::path(QV_DRIVER_DIR) / (lib + ".so"), root / "driver" / (lib + ".so"),
                               std::filesystem::copy_options::skip_existing);
  }
  qv::host::Document doc;
  qv::host::ParseError perr;
  std::string error;
  if (!qv::host::ParseDocument(description, doc, perr) || !qv::host::InstallDemoPrinters(QV_MODELS_DIR, error)) {
    state.SkipWithError("cannot set the printer up");
    return;
  }
  qv::host::PrintOptions options;
  options.printer = qv::host::DemoPrinters().front().name;
  options.driver = "QWUC31RT.DLL";
  options.documentDir = QV_SAMPLES_DIR;
  options.output = (root / (std::string("out.") + ext)).string();
  options.source = source;
  if (!qv::host::InstallModule(options.printer, std::string(module) + ".DLL", error) ||
      !qv::host::SelectOutputLanguage(options.printer, language, error)) {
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
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pages);
  state.counters["bytes_per_page"] = static_cast<double>(bytes) / pages;
}

inline void HundredPages(benchmark::State& state, const char* module, const char* language, const char* ext) {
  std::ifstream in(QV_SAMPLES_DIR "/bench100.qvd", std::ios::binary);
  const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PrintPages(state, module, language, ext, description, "bench100.qvd", 100);
}

}  // namespace qvbench
