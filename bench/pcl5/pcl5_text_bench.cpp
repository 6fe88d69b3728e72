// A hundred pages of body text printed to PCL5c and PCL5e through the whole road: every soft-font
// run is tested character by character against its clip rectangle, which reads each glyph's ink
// width; the glyphs repeat from page to page, so what that test costs beyond the first page is
// what this shows. Items are pages.
#include <string>

#include "hundred_pages.h"

namespace {

// 100 A4 pages at 600 dpi: a heading in a bold sans face and 40 lines of serif body text, a
// clipped paragraph and a line of mono text.
std::string TextDocument() {
  std::string d = "document \"PCL5 text benchmark\"\n";
  for (int page = 1; page <= 100; ++page) {
    d += "page A4 portrait\n";
    d += "font \"DejaVu Sans\" 120 700 #000000\n";
    d += "text 300 400 \"Text page " + std::to_string(page) + "\"\n";
    d += "font \"DejaVu Serif\" 50 #202020\n";
    for (int line = 0; line < 40; ++line) {
      d += "text 300 " + std::to_string(600 + 70 * line) + " \"Line " + std::to_string(line) +
           ": the quick brown fox jumps over the lazy dog, again and again.\"\n";
    }
    d += "clip rect 300 3450 2400 3560\n";
    d += "font \"Liberation Serif\" 60 #000000\n";
    d += "text 200 3540 \"A paragraph cut by its clip on the left and on the right of the rectangle\"\n";
    d += "clip none\n";
    d += "font \"DejaVu Sans Mono\" 50 #000000\n";
    d += "text 300 3700 \"0123456789 ()[]{} page " + std::to_string(page) + "\"\n";
  }
  return d;
}

void TextPages(benchmark::State& state, const char* module, const char* language) {
  static const std::string text = TextDocument();
  qvbench::PrintPages(state, module, language, "pcl", text, "pcl5_text_bench", 100);
}

}  // namespace

BENCHMARK_CAPTURE(TextPages, pcl5c, "QW5C31RT", "pcl5c")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TextPages, pcl5e, "QW5E31RT", "pcl5e")->Unit(benchmark::kMillisecond)->Iterations(3);
