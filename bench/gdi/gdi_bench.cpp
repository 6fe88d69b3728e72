// Page-sized fills and blits: this GDI at 1 and 24 bits per pixel, and Cairo image surfaces
// (A1 and RGB24, Cairo having no packed 24-bit format) doing the nearest equivalent.
#include <cairo.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace {

constexpr int kW = 4961;  // A4 at 600 dpi
constexpr int kH = 7016;

struct Page {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
  explicit Page(int bpp) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[2];
    } bi{{sizeof(BITMAPINFOHEADER), kW, -kH, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, bpp == 1 ? 2u : 0u, 0},
         {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bmp = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<BYTE*>(p);
    old = SelectObject(dc, bmp);
    int stride = ((kW * bpp + 31) / 32) * 4;
    for (std::size_t i = 0; i < static_cast<std::size_t>(stride) * kH; ++i) bits[i] = static_cast<BYTE>(i * 2654435761u >> 24);
  }
  ~Page() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

void SetPageCounters(benchmark::State& st) {
  st.counters["pixels/s"] = benchmark::Counter(double(kW) * kH * double(st.iterations()), benchmark::Counter::kIsRate);
}

void BM_GdiFill(benchmark::State& st) {
  Page page(static_cast<int>(st.range(0)));
  HBRUSH br = CreateSolidBrush(RGB(0, 0, 0));
  SelectObject(page.dc, br);
  for (auto _ : st) {
    PatBlt(page.dc, 0, 0, kW, kH, PATCOPY);
    benchmark::DoNotOptimize(page.bits[0]);
  }
  SelectObject(page.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(br);
  SetPageCounters(st);
}
BENCHMARK(BM_GdiFill)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);

// rop: 0x66 SRCINVERT (S xor D), 0xCC SRCCOPY, 0xB8 (PSDPxax: pattern through a source mask).
void BM_GdiRopBlit(benchmark::State& st) {
  int bpp = static_cast<int>(st.range(0));
  DWORD rop = static_cast<DWORD>(st.range(1)) << 16;
  Page src(bpp), dst(bpp);
  HBRUSH br = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
  SelectObject(dst.dc, br);
  for (auto _ : st) {
    BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, rop);
    benchmark::DoNotOptimize(dst.bits[0]);
  }
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(br);
  SetPageCounters(st);
}
BENCHMARK(BM_GdiRopBlit)
    ->Args({1, 0xCC})
    ->Args({1, 0x66})
    ->Args({1, 0xB8})
    ->Args({24, 0xCC})
    ->Args({24, 0x66})
    ->Args({24, 0xB8})
    ->Unit(benchmark::kMillisecond);

cairo_format_t CairoFormat(int bpp) { return bpp == 1 ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24; }

void BM_CairoFill(benchmark::State& st) {
  cairo_surface_t* s = cairo_image_surface_create(CairoFormat(static_cast<int>(st.range(0))), kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  int k = 0;
  for (auto _ : st) {
    // Alternate the colour so that no pass finds the page already in that state.
    double v = (k++ & 1) ? 0.0 : 1.0;
    cairo_set_source_rgb(cr, v, v, v);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    cairo_surface_flush(s);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s)[0]);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  SetPageCounters(st);
}
BENCHMARK(BM_CairoFill)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);

// Cairo has no bitwise raster operations: SOURCE stands for SRCCOPY, DIFFERENCE (a blend
// mode) for SRCINVERT.
void BM_CairoBlit(benchmark::State& st) {
  int bpp = static_cast<int>(st.range(0));
  auto op = static_cast<cairo_operator_t>(st.range(1));
  cairo_surface_t* src = cairo_image_surface_create(CairoFormat(bpp), kW, kH);
  cairo_surface_t* dst = cairo_image_surface_create(CairoFormat(bpp), kW, kH);
  unsigned char* d = cairo_image_surface_get_data(src);
  std::size_t n = static_cast<std::size_t>(cairo_image_surface_get_stride(src)) * kH;
  for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
  cairo_surface_mark_dirty(src);
  cairo_t* cr = cairo_create(dst);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, op);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);  // touch the destination's pages before timing
  for (auto _ : st) {
    cairo_paint(cr);
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst)[0]);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_destroy(dst);
  SetPageCounters(st);
}
BENCHMARK(BM_CairoBlit)
    ->Args({1, CAIRO_OPERATOR_SOURCE})
    ->Args({24, CAIRO_OPERATOR_SOURCE})
    ->Args({24, CAIRO_OPERATOR_DIFFERENCE})
    ->Unit(benchmark::kMillisecond);

}  // namespace
