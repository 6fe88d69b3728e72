// Recording a 100-page mixed document (text lines, filled and stroked paths, images) into the
// journal, handed on to a null sink that only counts. Reports records and megabytes per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalReader.h"
#include "platform/ddi_build.h"
#include "platform/gdi.h"
#include "records/DrawingRecords.h"
#include "records/ObjectRecords.h"
#include "records/PlainRecordDevice.h"
#include "records/TextRecords.h"

namespace {

// Takes each piece whole by returning cb. With keep set it also stores a copy of every piece in
// order, so that a CJournalReader can read the document back; keep is off by default, which spares
// the timed runs that copying.
class CCountingSink final : public CJournalSink {
 public:
  DWORD TakePiece(const BYTE* p, DWORD cb) override {
    bytes += cb;
    if (keep) pieces.emplace_back(p, p + cb);
    benchmark::DoNotOptimize(p);
    return cb;
  }
  unsigned long long bytes = 0;
  bool keep = false;
  std::vector<std::vector<BYTE>> pieces;
};

// The document's objects, made once.
struct Document {
  Document() {
    device.iType = STYPE_DEVICE;
    device.sizlBitmap = SIZEL{4960, 7016};
    LOGFONTW lf = {};
    lf.lfHeight = -50;
    const std::u16string face = u"DejaVu Sans";
    // The count includes the terminator: 11 characters plus one, times two, is 24 bytes.
    std::memcpy(lf.lfFaceName, face.c_str(), (face.size() + 1) * 2);
    font = qv::ddi::MakeFont(lf);
    const std::u16string line = u"The quick brown fox jumps over the lazy dog, 0123456789 times.";
    for (LONG i = 0; i < 60; ++i) lines.push_back(qv::ddi::MakeStr(line, font.get(), POINTL{300, 300 + 100 * i}));
    for (LONG i = 0; i < 20; ++i) {
      // One closed Bezier figure: the start point, then the three points that a curve segment
      // takes, with the close flag on the last. Each path sits 200 pixels right of the one before,
      // so the twentieth ends at x = 4100, inside the 4960-pixel page.
      const POINT pts[] = {{100 + 200 * i, 100}, {300 + 200 * i, 150}, {250 + 200 * i, 400}, {120 + 200 * i, 380}};
      const BYTE types[] = {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, static_cast<BYTE>(PT_BEZIERTO | PT_CLOSEFIGURE)};
      paths.push_back(qv::ddi::MakePathFromPixels(pts, types));
    }
    // The gaps between the three rectangles (x 2000 to 2500 in the upper part, y 3000 to 3500
    // across the page) keep the clip from being one plain box, and some of the text lines and
    // ruled lines run into them.
    const RECTL rects[] = {{0, 0, 2000, 3000}, {2500, 0, 4960, 3000}, {0, 3500, 4960, 7016}};
    clip = qv::ddi::MakeClip(rects);
    brush = qv::ddi::MakeSolidBrush(0x336699);
    image.assign(256 * 256 * 4, 0x80);
  }
  SURFOBJ device = {};
  // The strings are made with a raw pointer to this font. Members are destroyed in reverse order,
  // so declaring it before lines keeps it alive until they are gone.
  qv::ddi::Ptr<FONTOBJ> font;
  std::vector<qv::ddi::Ptr<STROBJ>> lines;
  std::vector<qv::ddi::Ptr<PATHOBJ>> paths;
  qv::ddi::Ptr<CLIPOBJ> clip;
  qv::ddi::Ptr<BRUSHOBJ> brush;
  std::vector<BYTE> image;
};

// Makes 144 drawing calls a page: 60 text lines, 20 fills, 20 strokes, 4 images and 40 ruled
// lines. The objects in d are reused on every page; only the images' iUniq depends on page.
void RecordPage(CPlainRecordDevice& dev, Document& d, int page) {
  for (auto& s : d.lines) {
    RecordTextOut(dev, &d.device, s.get(), d.font.get(), d.clip.get(), nullptr, nullptr, d.brush.get(), nullptr,
                  nullptr, 0x0D0D);
  }
  LINEATTRS la = {};
  la.elWidth.l = 3;
  for (auto& p : d.paths) {
    RecordFillPath(dev, &d.device, p.get(), d.clip.get(), d.brush.get(), nullptr, 0x0D0D, FP_WINDINGMODE);
    RecordStrokePath(dev, &d.device, p.get(), d.clip.get(), nullptr, d.brush.get(), nullptr, &la, 0x0D0D);
  }
  for (int i = 0; i < 4; ++i) {
    SURFOBJ img = {};
    // A made-up handle that only tells the four images apart; the pixels come from pvBits, which
    // all four share.
    img.hsurf = reinterpret_cast<HSURF>(static_cast<uintptr_t>(0x1000 + i));
    img.sizlBitmap = SIZEL{256, 256};
    img.cjBits = static_cast<ULONG>(d.image.size());
    img.pvBits = img.pvScan0 = d.image.data();
    img.lDelta = 1024;
    // Gives every image of the document its own value: page 0 has 1 to 4, page 1 has 9 to 12. The
    // step of 8 is larger than the four images of a page, so no value repeats although the handles
    // do, and the +1 keeps the first from being 0.
    img.iUniq = static_cast<ULONG>(page * 8 + i + 1);
    img.iBitmapFormat = BMF_32BPP;
    img.iType = STYPE_BITMAP;
    img.fjBitmap = BMF_TOPDOWN;
    RECTL dest = {500 * i, 5000, 500 * i + 512, 5512};
    RECTL src = {0, 0, 256, 256};
    RecordStretchBlt(dev, &d.device, &img, nullptr, d.clip.get(), nullptr, nullptr, nullptr, &dest, &src, nullptr, 4);
  }
  for (LONG i = 0; i < 40; ++i) {
    RecordLineTo(dev, &d.device, d.clip.get(), d.brush.get(), 100, 100 + 150 * i, 4800, 100 + 150 * i, nullptr,
                 0x0D0D);
  }
}

constexpr int kPages = 100;

// Records one whole document through a fresh journal, so no state passes from one run to the next.
// The sink is attached before the first record, and the start record comes before any page.
void RecordDocument(CCountingSink& sink, Document& d) {
  CJournal j;
  j.SetSink(&sink);
  CPlainRecordDevice dev(j);
  std::vector<BYTE> devmode(220, 0);
  j.WriteStartDocRecord(u"Benchmark", devmode.data(), static_cast<DWORD>(devmode.size()));
  for (int page = 0; page < kPages; ++page) {
    RecordPage(dev, d, page);
    j.EndPage();
  }
}

void BM_Record100PageDocument(benchmark::State& state) {
  Document d;
  // Records of one document, counted once with the reader (outside the timing).
  CCountingSink counter;
  // Only this untimed run keeps its pieces; they are fed to the reader in the order they came, and
  // Finish is called before the records are counted.
  counter.keep = true;
  RecordDocument(counter, d);
  CJournalReader reader;
  for (const auto& p : counter.pieces) reader.AddPiece(p.data(), p.size());
  reader.Finish();
  const double records = static_cast<double>(reader.Records().size());
  const double bytes = static_cast<double>(counter.bytes);

  for (auto _ : state) {
    CCountingSink sink;
    RecordDocument(sink, d);
    benchmark::DoNotOptimize(sink.bytes);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["records"] = records;
  // The rates multiply the counts of that one run by the iterations, which relies on every run
  // recording the same document.
  state.counters["records/s"] = benchmark::Counter(records * n, benchmark::Counter::kIsRate);
  state.counters["MB/s"] = benchmark::Counter(bytes * n / 1e6, benchmark::Counter::kIsRate);
  state.counters["MB/doc"] = bytes / 1e6;
}
BENCHMARK(BM_Record100PageDocument)->Unit(benchmark::kMillisecond);

// A full-page picture (A4 at 200 dpi, 24-bit) drawn on each of 20 pages, into a sink that plays
// the pieces as they come (1: the picture is carried from page to page and sent twice a job)
// or keeps them in a page file (0: sent on every page). Reports the megabytes journaled.
class CPlayingSink final : public CJournalSink {
 public:
  explicit CPlayingSink(bool atOnce) : atOnce_(atOnce) {}
  DWORD TakePiece(const BYTE* p, DWORD cb) override {
    bytes += cb;
    benchmark::DoNotOptimize(p);
    return cb;
  }
  bool PlaysAtOnce() override { return atOnce_; }
  unsigned long long bytes = 0;

 private:
  bool atOnce_;
};

void BM_PictureOnEveryPage(benchmark::State& state) {
  // Rows are padded to four bytes: 1654 * 3 = 4962, which rounds up to 4964, so the picture takes
  // 4964 * 2339 = 11,610,796 bytes.
  constexpr LONG kWidth = 1654, kHeight = 2339, kStride = (kWidth * 3 + 3) / 4 * 4;
  std::vector<BYTE> bits(static_cast<size_t>(kStride) * kHeight, 0x5A);
  SURFOBJ device = {};
  device.iType = STYPE_DEVICE;
  device.sizlBitmap = SIZEL{4960, 7016};
  SURFOBJ picture = {};
  picture.hsurf = reinterpret_cast<HSURF>(static_cast<uintptr_t>(0x2000));
  picture.sizlBitmap = SIZEL{kWidth, kHeight};
  picture.cjBits = static_cast<ULONG>(bits.size());
  picture.pvBits = picture.pvScan0 = bits.data();
  picture.lDelta = kStride;
  // The handle and this value stay the same on all 20 pages, which marks the picture as unchanged,
  // unlike the images in RecordPage.
  picture.iUniq = 77;
  picture.iBitmapFormat = BMF_24BPP;
  picture.iType = STYPE_BITMAP;
  picture.fjBitmap = BMF_TOPDOWN;
  RECTL dest = {240, 240, 4720, 6776};
  RECTL src = {0, 0, kWidth, kHeight};
  unsigned long long bytes = 0;
  for (auto _ : state) {
    CPlayingSink sink(state.range(0) != 0);
    CJournal j;
    j.SetSink(&sink);
    CPlainRecordDevice dev(j);
    std::vector<BYTE> devmode(220, 0);
    j.WriteStartDocRecord(u"Benchmark", devmode.data(), static_cast<DWORD>(devmode.size()));
    for (int page = 0; page < 20; ++page) {
      RecordStretchBlt(dev, &device, &picture, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &src, nullptr, 4);
      j.EndPage();
    }
    // Overwritten, not summed: the counter shows the size of a single document, the last one
    // recorded.
    bytes = sink.bytes;
  }
  state.counters["MB/doc"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PictureOnEveryPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The framing alone: appending headers and bodies, handed on to the null sink.
void BM_AppendRecords(benchmark::State& state) {
  CCountingSink sink;
  CJournal j;
  j.SetSink(&sink);
  // No start record is written here, so the journal is told directly that its document has begun.
  j.SetDocumentStarted(true);
  JREC_BITBLT_RECORD rec = {};
  rec.hdr = {JOURNAL_RECORD_TAG, sizeof(rec), JREC_BITBLT, 0, 0};
  for (auto _ : state) j.AppendHeader(&rec, sizeof(rec));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * sizeof(rec));
}
BENCHMARK(BM_AppendRecords);

}  // namespace

BENCHMARK_MAIN();
