// Banded replay through the page buffer: the calls of a page recorded for the target bitmap
// and played band by band draw what the unbanded play draws; recorded calls keep their own
// brushes and clips; the buffer's memory does not grow over a long job.
#include <climits>

#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

constexpr LONG kWidth = 400;
constexpr LONG kHeight = 300;

// A feature set that paints what it receives into a page-sized grid, for the band it is told.
class Raster : public CApiFeatureSet {
 public:
  std::vector<DWORD> px = std::vector<DWORD>(kWidth * kHeight, 0xFFFFFFFF);
  LONG bandTop = 0;
  LONG bandRows = kHeight;

  void Fill(LONG l, LONG t, LONG r, LONG b, DWORD c) {  // band coordinates
    for (LONG y = std::max<LONG>(t, 0); y < std::min(b, bandRows); ++y) {
      const LONG py = y + bandTop;
      if (py < 0 || py >= kHeight) continue;
      for (LONG x = std::max<LONG>(l, 0); x < std::min(r, kWidth); ++x) px[py * kWidth + x] = c;
    }
  }
  static DWORD Color(CApiObjBrush* b) { return b ? b->GetForeColor() : 0x123456; }

  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 0; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int) override { return false; }
  int StartDoc(int) override { return 1; }
  int StartPage(int, int, UINT) override { return 1; }
  int EndPage(int, BYTE) override { return 1; }
  int EndDoc(int) override { return 1; }
  int TextOut(int, DRAW_TEXTOUT* p) override {
    for (LONG i = 0; i < p->cPositions; ++i) {
      Fill(p->pPositions[i].x - 1, p->pPositions[i].y - 1, p->pPositions[i].x + 2, p->pPositions[i].y + 2,
           Color(p->pForeBrush));
    }
    return 1;
  }
  int FillRect(int, DRAW_FILLRECT* p) override {
    for (LONG i = 0; i < p->cRects; ++i) {
      Fill(p->pRects[i].left, p->pRects[i].top, p->pRects[i].right, p->pRects[i].bottom, Color(p->pBrush));
    }
    return 1;
  }
  int PatBlt(int, DRAW_PATBLT* p) override {
    // The rectangle stays in page rows; the clip is moved to the band.
    RECT clip{0, 0, kWidth, bandRows};
    if (p->pClip) p->pClip->GetBounds(&clip);
    const RECT& r = p->rcBounds;
    Fill(std::max(r.left, clip.left), std::max(r.top - bandTop, clip.top), std::min(r.right, clip.right),
         std::min(r.bottom - bandTop, clip.bottom), Color(p->pBrush));
    return 1;
  }
  int LineTo(int, DRAW_LINETO* p) override {
    const POINT a = p->pPoints[0], b = p->pPoints[1];
    Fill(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1, Color(p->pBrush));
    return 1;
  }
  int BitBlt(int, DRAW_BITBLT* p) override {
    Fill(p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst, Color(p->pBrush));
    return 1;
  }
  int StretchBlt(int, DRAW_STRETCHBLT*) override { return 1; }
  int FillPath(int, DRAW_FILLPATH*) override { return 1; }
  int StrokePath(int, DRAW_STROKEPATH*) override { return 1; }
  int StrokeAndFillPath(int, DRAW_STROKEANDFILLPATH*) override { return 1; }
  int PassThrough(int, DRAW_PASSTHROUGH*) override { return 1; }
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 1; }
  int ScanLines(int, DRAW_SCANLINES*) override { return 1; }
};

class BandedTest : public ControllerTest {
 protected:
  CApiPrintJob* BeginBufferedPage() {
    CApiPrintJob* job = StartDocument();
    if (!job) return nullptr;
    driver_->DrvSplStartPage(job);
    raster_ = new Raster;
    job_->AddFeatureSet(raster_);
    job_->BeginPageBuffer();
    job_->SetTargetBitmap(job_->GetPageBitmap());
    return job;
  }
  std::vector<W::Bytes> SamplePage() {
    W::Text t;
    t.text = u"Underlined";
    for (LONG i = 0; i < 10; ++i) t.positions.push_back(POINT{20 + 12 * i, 130});
    t.box = RECT{18, 120, 140, 140};
    t.fore = 0x000080;
    t.extra = {RECT{20, 133, 140, 135}};  // the underline
    return {W::Font(1, u"Arial"), W::TextOut(t),
            W::Paint(RECT{50, 10, 350, 200}, 0x00FF00),  // spans three bands
            W::Paint(RECT{60, 60, 70, 70}, 0x0000FF, JOURNAL_CLIP_NONE),
            W::LineTo(POINT{10, 127}, POINT{390, 127}, 0xFF0000),   // last row of band 1
            W::LineTo(POINT{200, 100}, POINT{200, 260}, 0x00FFFF),  // vertical, three bands
            W::BitBlt(RECT{300, 250, 330, 290}, 0x808080, 0xF0F0)};
  }
  Raster* raster_ = nullptr;
};

TEST_F(BandedTest, BandsDrawWhatTheWholePageDraws) {
  CApiPrintJob* job = BeginBufferedPage();
  ASSERT_NE(job, nullptr);
  Write(job, SamplePage());
  // Nothing is dispatched while the page is recorded.
  EXPECT_EQ(std::count(job_->log.begin(), job_->log.end(), "TextOut"), 0);
  ASSERT_NE(job_->pageBuffer(), nullptr);
  EXPECT_EQ(job_->pageBuffer()->RecordCount(), 7u);  // text, underline, 2 paints, 2 lines, blit

  raster_->bandTop = 0;
  raster_->bandRows = kHeight;
  job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, 0xFFFFFFFF);
  const std::vector<DWORD> whole = raster_->px;

  raster_->px.assign(kWidth * kHeight, 0xFFFFFFFF);
  for (LONG top = 0; top < kHeight; top += 64) {
    raster_->bandTop = top;
    raster_->bandRows = 64;
    job->PlayPageBuffer(top, top + 63, top, 0xFFFFFFFF);
  }
  // The drawing is not trivial: the underline, both lines and the blit are there.
  EXPECT_EQ(whole[134 * kWidth + 30], 0x000080u);  // left of the later paint
  EXPECT_EQ(whole[127 * kWidth + 380], 0xFF0000u);
  EXPECT_EQ(whole[250 * kWidth + 200], 0x00FFFFu);
  EXPECT_EQ(whole[280 * kWidth + 310], 0x808080u);
  EXPECT_EQ(whole[150 * kWidth + 300], 0x00FF00u);
  size_t differing = 0;
  for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != raster_->px[i];
  EXPECT_EQ(differing, 0u);

  // Playing again with the same offset moves nothing.
  raster_->px.assign(kWidth * kHeight, 0xFFFFFFFF);
  raster_->bandTop = 0;
  raster_->bandRows = kHeight;
  job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, 0xFFFFFFFF);
  job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, 0xFFFFFFFF);
  EXPECT_EQ(raster_->px, whole);
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// More distinct colours and rectangle clips than the caches hold, on one recorded page: every
// record keeps its own brush and clip, and the clip ring stays bounded.
TEST_F(BandedTest, RecordedCallsOutliveCacheRecycling) {
  CApiPrintJob* job = BeginBufferedPage();
  ASSERT_NE(job, nullptr);
  std::vector<W::Bytes> page;
  const int n = 300;  // brush cache 256, clip ring 128
  for (int i = 0; i < n; ++i) page.push_back(W::Paint(RECT{i, i % 200, i + 1, i % 200 + 1}, static_cast<DWORD>(0x10000 + i)));
  Write(job, page);
  EXPECT_LE(job_->GetRectClipRing()->Size(), CRectClipRing::kCapacity);
  EXPECT_LE(job_->GetObjectStore()->BrushCacheCount(), CObjectStore::kBrushCacheSize);
  job_->log.clear();
  std::vector<std::pair<DWORD, RECT>> seen;
  class Collect : public Raster {
   public:
    std::vector<std::pair<DWORD, RECT>>* out;
    int PatBlt(int, DRAW_PATBLT* p) override {
      RECT c{};
      if (p->pClip) p->pClip->GetBounds(&c);
      out->push_back({Color(p->pBrush), c});
      return 1;
    }
  };
  auto* collect = new Collect;
  collect->out = &seen;
  job_->AddFeatureSet(collect);
  job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, DRAW_KIND_PATBLT);
  ASSERT_EQ(seen.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(seen[i].first, static_cast<DWORD>(0x10000 + i)) << i;
    EXPECT_EQ(seen[i].second.left, i) << i;
    EXPECT_EQ(seen[i].second.top, i % 200) << i;
  }
  driver_->DrvSplEndPage(job);
  driver_->DrvSplEndDoc(job);
}

// A thousand recorded pages reuse the blocks of the first: the buffer's memory stays what the
// largest page needed.
TEST_F(BandedTest, MemoryStaysBoundedOverAThousandPages) {
  CApiPrintJob* job = StartDocument();
  ASSERT_NE(job, nullptr);
  const auto page = SamplePage();
  size_t first = 0;
  for (int p = 0; p < 1000; ++p) {
    driver_->DrvSplStartPage(job);
    job_->BeginPageBuffer();
    job_->SetTargetBitmap(job_->GetPageBitmap());
    Write(job, page);
    job->PlayPageBuffer(INT_MIN / 2, INT_MAX / 2, 0, 0xFFFFFFFF);
    driver_->DrvSplEndPage(job);
    if (p == 0) first = job_->pageBuffer()->BytesAllocated();
    ASSERT_EQ(job_->pageBuffer()->BytesAllocated(), first) << "page " << p;
    ASSERT_LE(job_->KeptBrushCount(), 16u);
  }
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, 2u * CPageBuffer::kMinBlock);
  driver_->DrvSplEndDoc(job);
}

// A parameter record larger than a standard block gets a block of exactly its size plus the
// record and block headers; smaller records share standard blocks.
TEST(PageBuffer, BlockSizes) {
  CPageBuffer pb;
  ASSERT_NE(pb.AddRecord(DRAW_KIND_PATBLT, 40, 0, 1), nullptr);
  EXPECT_EQ(pb.BlockCount(), 1u);
  EXPECT_EQ(pb.BlockSize(0), CPageBuffer::kMinBlock);
  const DWORD big = 5000;
  ASSERT_NE(pb.AddRecord(DRAW_KIND_PATBLT, big, 0, 1), nullptr);
  ASSERT_EQ(pb.BlockCount(), 2u);
  EXPECT_EQ(pb.BlockSize(1), big + CPageBuffer::kRecordHeader + CPageBuffer::kBlockHeader);
  pb.Rewind();
  EXPECT_EQ(pb.RecordCount(), 0u);
  const size_t allocated = pb.BytesAllocated();
  ASSERT_NE(pb.AddRecord(DRAW_KIND_PATBLT, big, 0, 1), nullptr);
  EXPECT_EQ(pb.BytesAllocated(), allocated);  // the big block is found again
}

}  // namespace
}  // namespace ctltest
