// A DEVMODE's trip through its print ticket and back (the ticket written with its snapshot,
// then read onto the DEVMODE), the validation of that ticket, and, in the same run for scale,
// libxml2 alone parsing and serialising the same ticket.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "PTKeywords.h"
#include "bench_printer.h"
#include "platform/text.h"
#include "xml/ComText.h"

namespace {

using ptbench::Bench;
using ptbench::Printer;

// The result is an empty pointer both when the DOM object cannot be created and when the text does
// not parse, so callers test the pointer alone.
ComPtr<IXMLDOMDocument2> Load(const std::u16string& text) {
  ComPtr<IXMLDOMDocument2> doc;
  if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                              reinterpret_cast<void**>(doc.Put()))))
    return doc;
  OwnedBstr bstr(text);
  VARIANT_BOOL ok = VARIANT_FALSE;
  // A successful call is not enough: the flag must also report that the text was parsed, otherwise
  // the half-used document is dropped.
  if (doc->loadXML(bstr.Get(), &ok) != S_OK || ok != VARIANT_TRUE) doc.Reset();
  return doc;
}

// A DEVMODE is dmSize public bytes followed directly by dmDriverExtra private bytes. Both parts
// are copied, because the public part alone would lose the driver's own settings. Without a
// DEVMODE the vector is empty.
std::vector<BYTE> CurrentDevMode(Bench& bench) {
  const DEVMODEW* dm = bench.provider->PrinterData()->GetDevModeW();
  if (!dm) return {};
  const BYTE* p = reinterpret_cast<const BYTE*>(dm);
  return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
}

// The ticket of the DEVMODE; null on failure.
ComPtr<IXMLDOMDocument2> TicketOf(Bench& bench, std::vector<BYTE>& devmode) {
  // The conversion writes into an existing document, so it has to start from the empty ticket
  // rather than from a blank DOM.
  ComPtr<IXMLDOMDocument2> doc = Load(PT_EMPTY_TICKET);
  if (!doc || bench.provider->ConvertDevModeToPrintTicket(static_cast<ULONG>(devmode.size()),
                                                          reinterpret_cast<DEVMODEW*>(devmode.data()), doc.Get()) != S_OK)
    doc.Reset();
  return doc;
}

std::u16string Markup(IXMLDOMDocument2* doc) {
  OwnedBstr xml;
  doc->get_xml(xml.Put());
  return xml.Str();
}

void BM_TicketRoundTrip(benchmark::State& state) {
  Bench& bench = Printer();
  if (!bench.ok) return state.SkipWithError("cannot install the bench printer");
  std::vector<BYTE> devmode = CurrentDevMode(bench);
  if (devmode.empty()) return state.SkipWithError("no DEVMODE");
  for (auto _ : state) {
    ComPtr<IXMLDOMDocument2> ticket = TicketOf(bench, devmode);
    if (!ticket) return state.SkipWithError("the ticket was not written");
    // The DEVMODE returned here is a new block that the caller owns. It is read before it is
    // freed, and freed in each pass so that memory does not grow with the iteration count.
    ULONG size = 0;
    DEVMODEW* out = nullptr;
    if (bench.provider->ConvertPrintTicketToDevMode(ticket.Get(), static_cast<ULONG>(devmode.size()),
                                                    reinterpret_cast<DEVMODEW*>(devmode.data()), &size, &out) != S_OK)
      return state.SkipWithError("the ticket was not read");
    benchmark::DoNotOptimize(out->dmCopies);
    CoTaskMemFree(out);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ValidateTicket(benchmark::State& state) {
  Bench& bench = Printer();
  if (!bench.ok) return state.SkipWithError("cannot install the bench printer");
  std::vector<BYTE> devmode = CurrentDevMode(bench);
  ComPtr<IXMLDOMDocument2> ticket = TicketOf(bench, devmode);
  if (!ticket) return state.SkipWithError("no ticket");
  // The ticket is written and turned into text once, outside the timed loop.
  const std::u16string markup = Markup(ticket.Get());
  for (auto _ : state) {
    // Each pass validates a freshly parsed document, never one that an earlier pass has worked on.
    // The parse is therefore part of the time reported.
    ComPtr<IXMLDOMDocument2> doc = Load(markup);
    if (!doc || FAILED(bench.provider->ValidatePrintTicket(doc.Get()))) return state.SkipWithError("not validated");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Libxml2TicketParseAndSerialise(benchmark::State& state) {
  Bench& bench = Printer();
  if (!bench.ok) return state.SkipWithError("cannot install the bench printer");
  std::vector<BYTE> devmode = CurrentDevMode(bench);
  ComPtr<IXMLDOMDocument2> ticket = TicketOf(bench, devmode);
  if (!ticket) return state.SkipWithError("no ticket");
  // The DOM hands out UTF-16 while the libxml2 loop takes bytes, so the markup is converted before
  // timing starts, and the throughput counts UTF-8 bytes.
  const std::string markup = qv::Utf8FromU16(Markup(ticket.Get()));
  ptbench::Libxml2ParseAndSerialise(state, markup);
}

BENCHMARK(BM_TicketRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateTicket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2TicketParseAndSerialise)->Unit(benchmark::kMillisecond);

}  // namespace
