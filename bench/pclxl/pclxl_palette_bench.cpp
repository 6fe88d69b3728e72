// The colour-page judgement of indexed images: every row of a page-sized image looked at, as a
// colour-counting job does for each indexed image it sends.
#include <benchmark/benchmark.h>

#include <vector>

#include "XlIndexedColour.h"

namespace {

constexpr LONG kWidth = 4800, kRows = 600;  // an eight-inch band at 600 dpi

// Rows of pixels cycling through the palette's first entries; `colourAt` names the one pixel
// that uses a coloured entry (entry 1), or none when negative.
struct Image {
  int bpp;
  DWORD rowBytes;
  std::vector<BYTE> bits;
  RGBQUAD table[256];
  Image(int depth, bool colouredEntry) : bpp(depth), rowBytes((static_cast<DWORD>(kWidth) * depth + 7) / 8) {
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    if (colouredEntry) table[1] = RGBQUAD{0, 0, 255, 0};
    bits.assign(static_cast<size_t>(rowBytes) * kRows, depth == 1 ? 0xAA : 0);
    if (depth == 8) {
      for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(2 + i % 200);
    }
  }
};

void Judge(benchmark::State& state, int bpp, bool colouredEntry) {
  const Image image(bpp, colouredEntry);
  for (auto _ : state) {
    const XlIndexedColour palette(image.table, image.bpp);
    bool coloured = false;
    for (LONG y = 0; y < kRows; ++y) {
      if (!coloured) coloured = palette.RowUsesColour(image.bits.data() + static_cast<size_t>(y) * image.rowBytes, kWidth);
    }
    benchmark::DoNotOptimize(coloured);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kRows);
}

// Black and white text and rules: a palette with nothing coloured in it.
BENCHMARK_CAPTURE(Judge, one_bit_black_and_white, 1, false);
// A one-bit image whose ink entry is coloured: settled at the first row.
BENCHMARK_CAPTURE(Judge, one_bit_coloured_ink, 1, true);
// A grey photo in a palette with a coloured entry no pixel names: every row looked at.
BENCHMARK_CAPTURE(Judge, eight_bit_unused_colour, 8, true);

}  // namespace
