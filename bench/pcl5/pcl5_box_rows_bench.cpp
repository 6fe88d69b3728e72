// Reading the rows of an image a clip cuts: a JPEG photo's box at the printer's scale, a row of
// source columns per destination row, as the colour PCL5 road does for each clip rectangle.
#include <benchmark/benchmark.h>

#include <vector>

#include "Pcl5BoxRows.h"

namespace {

constexpr LONG kSourceWidth = 1600, kBoxWidth = 3200;  // enlarged twice, as at 600 dpi

void BoxRows(benchmark::State& state, int bpp) {
  const DWORD stride = (static_cast<DWORD>(bpp) * kSourceWidth + 31) / 32 * 4;
  std::vector<BYTE> row(stride);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<BYTE>(i * 37);
  RGBQUAD table[256];
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 3), 0};
  std::vector<LONG> columns(kBoxWidth);
  for (LONG i = 0; i < kBoxWidth; ++i) columns[static_cast<size_t>(i)] = i * kSourceWidth / kBoxWidth;
  std::vector<BYTE> out(3 * static_cast<size_t>(kBoxWidth));
  for (auto _ : state) {
    const Pcl5BoxRowReader reader(bpp, table, 0);
    reader.Read(row.data(), 0, columns.data(), kBoxWidth, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBoxWidth);
}

BENCHMARK_CAPTURE(BoxRows, photo_24_bits, 24);
BENCHMARK_CAPTURE(BoxRows, indexed_8_bits, 8);

}  // namespace
