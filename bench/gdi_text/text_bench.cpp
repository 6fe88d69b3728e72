// 10,000 glyphs a run: 100 lines of 100 characters at 12 points on a 300-dpi A4 page (50-pixel
// em), through this GDI's ExtTextOutW and, for comparison, through Cairo with antialiasing off.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_text.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr int kLines = 100;
constexpr int kCharsPerLine = 100;
constexpr int kEm = 50;
constexpr char kSample[] = "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs! 0123456789";

std::string Line(int i) {
  std::string s;
  for (int k = 0; static_cast<int>(s.size()) < kCharsPerLine; ++k) s.push_back(kSample[(i * 7 + k) % (sizeof kSample - 1)]);
  return s;
}

struct GdiPage {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ oldBmp = nullptr;
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
  std::vector<std::u16string> lines;

  GdiPage(int bpp, int escapement) {
    dc = CreateCompatibleDC(nullptr);
    std::vector<BYTE> mem(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(mem.data());
    bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
    if (bpp == 1) {
      bi->bmiHeader.biClrUsed = 2;
      bi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
      reinterpret_cast<RGBQUAD*>(bi->bmiColors)[1] = RGBQUAD{255, 255, 255, 0};
    }
    void* bits = nullptr;
    bmp = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    oldBmp = SelectObject(dc, bmp);
    font = CreateFontW(-kEm, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                       u"DejaVu Sans");
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    for (int i = 0; i < kLines; ++i) {
      const std::string l = Line(i);
      lines.emplace_back(l.begin(), l.end());
    }
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
  }
  ~GdiPage() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBmp);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  void Draw(bool rotated) {
    for (int i = 0; i < kLines; ++i) {
      const int x = rotated ? 40 + i * 24 : 20;
      const int y = rotated ? kHeight - 20 : 40 + i * 34;
      ExtTextOutW(dc, x, y, 0, nullptr, lines[i].data(), static_cast<UINT>(lines[i].size()), nullptr);
    }
  }
};

void BM_GdiExtTextOut(benchmark::State& state) {
  const int bpp = static_cast<int>(state.range(0));
  const bool rotated = state.range(1) != 0;
  GdiPage page(bpp, rotated ? 900 : 0);
  page.Draw(rotated);  // glyph masks are made once per font, as on a page of text
  for (auto _ : state) page.Draw(rotated);
  state.SetItemsProcessed(state.iterations() * kLines * kCharsPerLine);
}
BENCHMARK(BM_GdiExtTextOut)->ArgNames({"bpp", "rot900"})->Args({1, 0})->Args({24, 0})->Args({24, 1})->Unit(benchmark::kMillisecond);

void BM_CairoShowText(benchmark::State& state) {
  const bool rotated = state.range(0) != 0;
  const cairo_format_t fmt = state.range(1) == 1 ? CAIRO_FORMAT_A1 : CAIRO_FORMAT_RGB24;
  cairo_surface_t* s = cairo_image_surface_create(fmt, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_set_font_options(cr, fo);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kEm);
  cairo_set_source_rgb(cr, 0, 0, 0);
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) lines.push_back(Line(i));
  auto draw = [&] {
    for (int i = 0; i < kLines; ++i) {
      cairo_save(cr);
      if (rotated) {
        cairo_translate(cr, 40 + i * 24, kHeight - 20);
        cairo_rotate(cr, -3.14159265358979323846 / 2);
        cairo_move_to(cr, 0, 0);
      } else {
        cairo_move_to(cr, 20, 40 + i * 34);
      }
      cairo_show_text(cr, lines[i].c_str());
      cairo_restore(cr);
    }
    cairo_surface_flush(s);
  };
  draw();
  for (auto _ : state) draw();
  state.SetItemsProcessed(state.iterations() * kLines * kCharsPerLine);
  cairo_font_options_destroy(fo);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_CairoShowText)->ArgNames({"rot900", "bpp"})->Args({0, 1})->Args({0, 24})->Args({1, 24})->Unit(benchmark::kMillisecond);

}  // namespace
