// The bench printer the print-ticket benchmarks share: the colour demo printer with the
// driver's base document, bound to a provider once and taken down by main.
#pragma once

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "IQvPTProvider.h"
#include "demo_printer.h"
#include "platform/spooler.h"

namespace ptbench {

struct Bench {
  HANDLE printer = nullptr;
  IQvPTProvider* provider = nullptr;
  bool ok = false;
  ~Bench() {
    if (provider) provider->Release();
    if (printer) ClosePrinter(printer);
  }
};

inline Bench* g_bench = nullptr;

inline Bench& Printer() {
  if (g_bench) return *g_bench;
  g_bench = new Bench();
  Bench& bench = *g_bench;
  CoInitialize(nullptr);
  std::u16string printer = u"QV Bench Printer";
  if (!qv::fuzz::InstallDemoPrinter(printer.c_str(), QV_PRINTSCHEMA_BASE)) return bench;
  if (!OpenPrinterW(printer.data(), &bench.printer, nullptr)) return bench;
  bench.provider = new IQvPTProvider();
  SHIMOPTS options = 0;
  INT count = 0;
  BSTR* namespaces = nullptr;
  DWORD fields = 0;
  if (bench.provider->BindPrinter(bench.printer, 1, &options, &fields, &count, &namespaces) != S_OK) return bench;
  for (INT i = 0; i < count; ++i) SysFreeString(namespaces[i]);
  CoTaskMemFree(namespaces);
  bench.ok = bench.provider->PrinterData() != nullptr;
  return bench;
}

// libxml2 alone reading and writing the markup, the scale the driver's own documents are
// measured against.
inline void Libxml2ParseAndSerialise(benchmark::State& state, const std::string& markup) {
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) return state.SkipWithError("libxml2 refused the document");
    xmlChar* out = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &out, &size);
    benchmark::DoNotOptimize(size);
    xmlFree(out);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(markup.size()));
}

}  // namespace ptbench
