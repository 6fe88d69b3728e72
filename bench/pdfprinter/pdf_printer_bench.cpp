#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <iterator>
#include <string>

#include "CPdfPrinter.h"
#include "gdi_font.h"
#include "PdfFontProgram.h"
#include "PdfSettings.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "testing/fake_objects.h"
#include "testing/stubs.h"

namespace {

class CountingJob : public qv::testing::PrintJobStubs {
 public:
  BOOL WritePrinterData(const void* data, DWORD cb) override {
    bytes += cb;
    // Image dictionaries are never compressed: their subtype is counted (across writes too).
    static const std::string kImage = "/Subtype/Image";
    tail.append(static_cast<const char*>(data), cb);
    for (std::size_t at = tail.find(kImage); at != std::string::npos; at = tail.find(kImage, at + 1)) ++images;
    tail.erase(0, tail.size() > kImage.size() ? tail.size() - (kImage.size() - 1) : 0);
    return TRUE;
  }
  std::size_t bytes = 0, images = 0;
  std::string tail;
};

// A colour document of the page writer into job, with the PDF option flags given.
void BeginDocument(CPdfPrinter& p, CountingJob& job, WORD pdfFlags) {
  PRINTER_SETUP_BLOCK setup{};
  PdfSettings::PdfOptionFlags(setup) = pdfFlags;
  PDF_PRINTER_SETTINGS s;
  s.colorModel = true;
  p.LoadSettings(setup, s);
  p.SetPrintJob(&job);
  p.BeginDocument();
}

// args: Flate on content.
void BM_HundredTextPages(benchmark::State& state) {
  pdftest::GdiFont sans(u"DejaVu Sans", u"Book", false), serif(u"DejaVu Serif", u"Book", false);
  const std::u16string line = u"The quick brown fox jumps over the lazy dog 0123456789";
  std::size_t size = 0;
  for (auto _ : state) {
    CountingJob job;
    CPdfPrinter p;
    BeginDocument(p, job, static_cast<WORD>(PdfSettings::kEmbedFonts | (state.range(0) != 0 ? PdfSettings::kCompress : 0)));
    for (int page = 0; page < 100; ++page) {
      p.StartPage(PDF_PAGE_GEOMETRY{});
      p.SetPageCTM();
      for (int row = 0; row < 50; ++row) {
        p.OpenContent(false);
        p.BeginText();
        CFont* f = p.SetFont(row % 2 == 0 ? static_cast<CApiObjFont*>(&sans) : &serif);
        const float m[6] = {100, 0, 0, -100, 100, static_cast<float>(200 + row * 120)};
        p.SetTextMatrix(m);
        std::vector<WORD> codes(line.begin(), line.end());
        p.MapCharacterCodes(codes.data(), static_cast<LONG>(codes.size()));
        std::vector<WORD> glyphs;
        std::vector<POINT> at;
        LONG x = 100;
        for (WORD c : codes) {
          glyphs.push_back(f->GetCodeEntry(c)->glyph);
          at.push_back({x, 200 + row * 120});
          x += f->GetCodeEntry(c)->width / 10;
        }
        p.ShowText(glyphs.data(), at.data(), static_cast<DWORD>(glyphs.size()));
        p.OpenContent(false);
        p.SetFillColor(RGB(row, 0, 0));
        p.Rectangle(100, static_cast<SHORT>(210 + row * 120), 4000, 4);
        p.Fill(1);
      }
      p.CloseContent();
      p.EndPage();
    }
    p.EndDocument();
    size = job.bytes;
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["pages/s"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredTextPages)->ArgNames({"flate"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Vector pages (coloured rectangles and a stroked path, Flate on) of a document of arg pages.
// "held/page" is the heap the writer still holds per page when the last page has ended: what a
// finished page leaves behind until the document ends (kept flat: the cross-reference offsets
// and a colour mark).
void BM_VectorPages(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  std::size_t size = 0;
  double held = 0;
  for (auto _ : state) {
    CountingJob job;
    CPdfPrinter p;
    BeginDocument(p, job, PdfSettings::kCompress);
    const std::size_t before = mallinfo2().uordblks;
    for (int page = 0; page < pages; ++page) {
      p.StartPage(PDF_PAGE_GEOMETRY{});
      p.SetPageCTM();
      p.OpenContent(false);
      for (int row = 0; row < 40; ++row) {
        p.SetFillColor(RGB(row * 6, 0, page % 256));
        p.Rectangle(300, static_cast<SHORT>(300 + row * 150), 4000, 100);
        p.Fill(1);
        p.SetStrokeColor(RGB(0, row * 6, 0));
        p.SetLineWidth(4);
        p.MoveTo(300, static_cast<SHORT>(380 + row * 150));
        p.LineTo(4300, static_cast<SHORT>(390 + row * 150));
        p.Stroke();
      }
      p.CloseContent();
      p.EndPage();
    }
    const std::size_t after = mallinfo2().uordblks;
    held = after > before ? static_cast<double>(after - before) / pages : 0.0;
    p.EndDocument();
    size = job.bytes;
  }
  state.counters["bytes/page"] = static_cast<double>(size) / pages;
  state.counters["held/page"] = held;
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VectorPages)->ArgNames({"pages"})->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A 24-bit picture of 1200 x 900 pixels (3.2 MB of rows) on each of 20 pages, Flate on, into a
// byte-counting job; arg 0: the same picture on every page (as a letterhead or logo is drawn),
// 1: another picture on each page. "images" counts the image objects written.
void BM_PicturePages(benchmark::State& state) {
  const bool differ = state.range(0) != 0;
  qv::testing::FakeObjBitmap picture;
  picture.SetFormat(1200, 900, 24, 1);
  std::vector<BYTE>& bits = picture.bits();
  for (std::size_t k = 0; k < bits.size(); ++k) bits[k] = static_cast<BYTE>((k * 7) ^ (k >> 11));
  std::size_t size = 0, images = 0;
  for (auto _ : state) {
    CountingJob job;
    CPdfPrinter p;
    BeginDocument(p, job, PdfSettings::kCompress);
    for (int page = 0; page < 20; ++page) {
      if (differ) bits[static_cast<std::size_t>(page) * 4099] ^= 0x55;
      p.StartPage(PDF_PAGE_GEOMETRY{});
      p.SetPageCTM();
      p.OpenContent(false);
      const float m[6] = {2400, 0, 0, 1800, 300, 300};
      p.DrawBitmap(&picture, m, IMAGE_PARAMS{});
      p.CloseContent();
      p.EndPage();
    }
    p.EndDocument();
    size = job.bytes;
    images = job.images;
  }
  state.counters["bytes"] = static_cast<double>(size);
  state.counters["images"] = static_cast<double>(images);
  state.counters["pages/s"] = benchmark::Counter(20.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PicturePages)->ArgNames({"differ"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SubsetDejaVu(benchmark::State& state) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  qv::fonts::CSfntFile face(bytes);
  std::vector<WORD> glyphs;
  for (WORD g = 3; g < 3 + state.range(0); ++g) glyphs.push_back(g);
  std::size_t size = 0;
  for (auto _ : state) size = BuildTrueTypeSubset(face, glyphs).size();
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SubsetDejaVu)->Arg(60)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace
