// Building a printer's capabilities document: the first build of a provider (base document,
// model lists and every feature writer), a request answered from the kept document, and, in
// the same run for scale, libxml2 alone parsing and serialising a document of the same size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_printer.h"
#include "IQvPrintCapabilities.h"
#include "platform/spooler.h"
#include "platform/text.h"
#include "xml/ComText.h"

namespace {

using ptbench::Bench;
using ptbench::Printer;

// One request: a copy of the kept document with the marks of the current settings.
bool Request(IQvPrintCapabilities& caps, Bench& bench, std::string* markup = nullptr) {
  ComPtr<IXMLDOMDocument2> doc;
  if (caps.BuildPrintCapabilities(bench.printer, bench.provider->PrinterData(), doc.Put()) != S_OK) return false;
  QvPTXMLHandler wrapper;
  if (wrapper.AttachDocument2(doc.Get()) != S_OK) return false;
  const HRESULT hr = caps.AddPrinterFeatures(&wrapper, bench.provider->PrinterData(), nullptr);
  wrapper.ReleaseRoot();
  doc->Release();
  if (markup) {
    OwnedBstr xml;
    doc->get_xml(xml.Put());
    *markup = qv::Utf8FromU16(xml.Str());
  }
  return hr == S_OK;
}

void BM_FirstCapabilities(benchmark::State& state) {
  Bench& bench = Printer();
  if (!bench.ok) return state.SkipWithError("cannot install the bench printer");
  for (auto _ : state) {
    IQvPrintCapabilities caps;
    if (!Request(caps, bench)) return state.SkipWithError("the build failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CachedCapabilities(benchmark::State& state) {
  Bench& bench = Printer();
  if (!bench.ok) return state.SkipWithError("cannot install the bench printer");
  IQvPrintCapabilities caps;
  if (!Request(caps, bench)) return state.SkipWithError("the build failed");
  for (auto _ : state) {
    if (!Request(caps, bench)) return state.SkipWithError("the request failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Libxml2ParseAndSerialise(benchmark::State& state) {
  Bench& bench = Printer();
  if (!bench.ok) return state.SkipWithError("cannot install the bench printer");
  IQvPrintCapabilities caps;
  std::string markup;
  if (!Request(caps, bench, &markup) || markup.empty()) return state.SkipWithError("no document");
  ptbench::Libxml2ParseAndSerialise(state, markup);
}

BENCHMARK(BM_FirstCapabilities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedCapabilities)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2ParseAndSerialise)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete ptbench::g_bench;
  return 0;
}
