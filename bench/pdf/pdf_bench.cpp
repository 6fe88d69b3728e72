/*
 * Times a 100-page PDF written into a job that counts the bytes and drops them, with compression,
 * encryption and image depth varied. Each iteration builds its own job, writer and document, so
 * none of these carries over; the JPEG render is shared and has to outlive the jobs that point to
 * it.
 */
#include <benchmark/benchmark.h>

#include "pdf_test_support.h"

namespace {

// Counts bytes and keeps nothing.
class CountingJob : public qv::testing::PrintJobStubs {
 public:
  BOOL WritePrinterData(const void*, DWORD cb) override {
    bytes += cb;
    return TRUE;
  }
  CApiRender* GetRender() override { return render; }
  std::size_t bytes = 0;
  CApiRender* render = nullptr;
};

// args: Flate on content, AES-128 on, image depth (0, 8 or 24).
void BM_HundredPages(benchmark::State& state) {
  pdftest::JpegRender render;
  std::size_t size = 0;
  for (auto _ : state) {
    CountingJob job;
    job.render = &render;
    CPdfWriter writer(nullptr, &job);
    pdftest::DocumentOptions options;
    options.compress = state.range(0) != 0;
    if (state.range(1) != 0) {
      options.securityLevel = 3;
      options.user = "u";
      options.owner = "o";
    }
    pdftest::TestDocument doc(&writer, options);
    for (int k = 0; k < 100; ++k) {
      CPage* page = doc.StartPage();
      pdftest::PageObjects extra;
      pdftest::DrawSamplePage(doc, page, static_cast<int>(state.range(2)), extra, k);
      for (int p = 0; p < 200; ++p) page->WriteText("10.5 20.25 m 300.125 400 l 12 0 0 12 5 5 cm S\n");
      doc.EndPage(page, std::move(extra));
    }
    doc.EndDocument();
    // The job dies with the iteration, so its count is copied out; the counter reports the last
    // one.
    size = job.bytes;
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["pages/s"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}
// Two by two by two settings: eight combinations.
BENCHMARK(BM_HundredPages)
    ->ArgNames({"flate", "aes", "bits"})
    ->ArgsProduct({{0, 1}, {0, 1}, {8, 24}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
