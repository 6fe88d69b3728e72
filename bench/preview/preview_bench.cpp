// ConvertToGray of a Letter page at 600 dpi (5100 x 6600, 1 bit) into the 1017 x 1017 grey
// preview image, against Cairo scaling the same page with its box filter (CAIRO_FILTER_GOOD)
// into an 8-bit surface of the same size. Output: one row per method with bytes per second of
// page data.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>

#include "PrintWindow.h"
#include "objects/ObjBitmap.h"

namespace {

constexpr int kWidth = 5100;
constexpr int kHeight = 6600;
constexpr int kSide = 1017;

// Text-like page content: runs of set bits on most rows, a blank margin.
void FillPage(BYTE* bits, int stride) {
  for (int y = 0; y < kHeight; ++y) {
    BYTE* row = bits + static_cast<size_t>(y) * stride;
    if (y < 300 || y > kHeight - 300 || (y / 40) % 3 == 2) continue;
    for (int x = 300 / 8; x < (kWidth - 300) / 8; ++x) row[x] = static_cast<BYTE>((x * 37 + y) % 7 == 0 ? 0x00 : 0x5A);
  }
}

void BM_ConvertToGray(benchmark::State& state) {
  CObjBitmap page;
  page.SetFormat(kWidth, kHeight, 1, 1);
  page.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
  page.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
  page.GetHandle();
  FillPage(static_cast<BYTE*>(page.GetBits()), page.GetStride());
  CObjBitmap preview;
  preview.SetFormat(kSide, kSide, 8, 1);
  preview.GetHandle();
  for (auto _ : state) {
    CPrintWindow::ConvertToGray(&preview, &page);
    benchmark::DoNotOptimize(preview.GetBits());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * page.GetStride() * kHeight);
}
BENCHMARK(BM_ConvertToGray)->Unit(benchmark::kMillisecond);

void BM_CairoBoxFilter(benchmark::State& state) {
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_A1, kWidth, kHeight);
  cairo_surface_flush(source);
  FillPage(cairo_image_surface_get_data(source), cairo_image_surface_get_stride(source));
  cairo_surface_mark_dirty(source);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
  const double s = static_cast<double>(kSide) / kHeight;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_translate(cr, kSide / 2 - static_cast<int>(kWidth * s) / 2, 0);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * cairo_image_surface_get_stride(source) * kHeight);
  cairo_surface_destroy(target);
  cairo_surface_destroy(source);
}
BENCHMARK(BM_CairoBoxFilter)->Unit(benchmark::kMillisecond);

}  // namespace
