// The print preview controller: sheets replayed for the stand-in preview program, the masks
// and captions it is sent, what its answers do to the job, and the grey reduction of a page.
#include <thread>

#include "FakePreviewProgram.h"
#include "quick_clock.h"
#include "ModelRecords.h"
#include "fsmain_fixture.h"
#include "objects/ObjBitmap.h"
#include "platform/errors.h"
#include "platform/ipc.h"
#include "platform/sysparams.h"
#include "platform/thread.h"

namespace fsmaintest {
namespace {

using qv::standins::FakePreviewProgram;


// The job's side of the preview: its instancing-pipe handle and real bitmaps.
class PreviewJob : public TestJob {
 public:
  using TestJob::TestJob;
  HANDLE pipe = nullptr;
  int stops = 0;
  std::u16string name;
  const WCHAR* GetDocumentName() override { return name.c_str(); }
  HANDLE GetPreviewPipe() override { return pipe; }
  void StopPreviewPipe() override {
    ++stops;
    ClosePipe();
  }
  // What the job's end does: a program still waiting on the pipe hears that nothing comes.
  void ClosePipe() {
    if (pipe != nullptr) CloseHandle(pipe);
    pipe = nullptr;
  }
  CApiObjBitmap* NewBitmap(bool keep) override { return keep ? TestJob::NewBitmap(true) : new CObjBitmap(); }
};

// A render module that keeps the stretch it was asked for.
class StretchRender : public RecordingRender {
 public:
  DRAW_STRETCHBLT last{};
  int stretches = 0;
  bool RenderStretchBlt(DRAW_STRETCHBLT* p, BOOL) override {
    last = *p;
    ++stretches;
    return true;
  }
};

// The job controller's page player: one page per sheet; each played page is a finished sheet,
// handed to the window as the main feature set does.
class SheetPlayer : public CApiUserDriver {
 public:
  CPrintWindow* window = nullptr;
  CApiObjBitmap* page = nullptr;
  int sheets = 3;
  std::vector<LONG> played;
  int PlayPage(LONG entry, CApiPrintJob*) override {
    played.push_back(entry);
    if (window != nullptr && window->GetResultFlag()) window->UpdatePage(0, 0, 0, 0, page);
    return 1;
  }
  int PlayPosterPage(LONG sheet, CApiPrintJob*) override {
    played.push_back(1000 + sheet);
    window->UpdatePage(0, 0, 0, 0, page);
    return 1;
  }
  int PlayAllPages(CApiPrintJob*, PAGE_RANGE_LIST* ranges, bool* last) override {
    for (int i = 0; i < sheets; ++i) ranges->ranges.push_back(PAGE_RANGE{i, i});
    *last = true;
    return sheets;
  }
  int FreePageList(PAGE_RANGE_LIST* ranges) override {
    ranges->ranges.clear();
    return 0;
  }
  int GetPlayCount(CApiPrintJob*) override { return sheets + 1; }
  bool IsJobFlagged(CApiPrintJob*) override { return false; }
};

class PreviewWindowTest : public MainSetTest {
 protected:
  void SetUp() override {
    MainSetTest::SetUp();
    qv::platform::ui::ResetSettings();
    qv::platform::ui::Settings().metrics[SM_CYFULLSCREEN] = 200;  // a small screen: small images
    pjob_ = std::make_unique<PreviewJob>(pd_.get());
    pjob_->SetRender(&render_);
    page_.SetFormat(64, 80, 1, 1);
    page_.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
    page_.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
    page_.GetHandle();
    player_ = SheetPlayer{};
    player_.page = &page_;
  }
  void TearDown() override {
    Finish();
    program_.reset();
    pjob_.reset();
    qv::platform::ui::ResetSettings();
    MainSetTest::TearDown();
  }
  void StartProgram(FakePreviewProgram::Options options) {
    program_ = std::make_unique<FakePreviewProgram>(std::move(options));
    ASSERT_TRUE(program_->Serve());
    pjob_->pipe = qv::platform::OpenPipeClient(u"\\\\.\\pipe\\PrintPreviewInstancingPipe(0xff010310)",
                                              GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(pjob_->pipe, nullptr);
    thread_ = std::thread([this] { program_->Run(); });
  }
  // Open and run one preview; the program's thread is done afterwards.
  // pause: 10 when the program answers (time enough on a loaded machine), 1 when it never does.
  bool Run(DWORD pause = 10) {
    clock_.pause = pause;
    CPrintWindow window(&clock_);
    player_.window = &window;
    EXPECT_TRUE(window.Open(nullptr, pjob_.get(), nullptr, nullptr));
    const bool print = window.RunPreview(&player_, set_.get());
    EXPECT_EQ(pjob_->stops, 1) << "the instancing pipe is stopped once the link has connected";
    player_.window = nullptr;
    return print;
  }
  // The program's thread ends when the job's pipe closes. The job closes it at the latest when
  // it ends, so a driver that failed before stopping it fails the test instead of leaving the
  // program waiting for a pipe name without end.
  void Finish() {
    if (pjob_ != nullptr) pjob_->ClosePipe();
    if (thread_.joinable()) thread_.join();
  }
  std::vector<DWORD> Masks() const {
    std::vector<DWORD> out;
    for (const auto& r : program_->records)
      if (r.command == PREVIEW_CMD_VALUE && r.payload.size() == 4 && FakePreviewProgram::Word(r.payload, 0) != 0)
        out.push_back(FakePreviewProgram::Word(r.payload, 0));
    return out;
  }
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> out;
    for (size_t i = 1; i < program_->records.size(); ++i) {
      const auto& r = program_->records[i];
      if (r.command != PREVIEW_CMD_STATUS_TEXT || program_->records[i - 1].command != PREVIEW_CMD_PAGE_END) continue;
      std::u16string text;
      for (size_t k = 0; k + 1 < r.payload.size() && (r.payload[k] | r.payload[k + 1]) != 0; k += 2)
        text.push_back(static_cast<char16_t>(r.payload[k] | r.payload[k + 1] << 8));
      out.push_back(text);
    }
    return out;
  }

  std::unique_ptr<PreviewJob> pjob_;
  StretchRender render_;
  CObjBitmap page_;
  SheetPlayer player_;
  QuickClock clock_;
  std::unique_ptr<FakePreviewProgram> program_;
  std::thread thread_;
};

}  // namespace

TEST_F(PreviewWindowTest, MasksFollowTheSheetAndOnlyCancelDropsTheJob) {
  struct Case {
    int sheets;
    std::vector<std::string> script;
    std::vector<DWORD> masks;
    std::vector<LONG> played;
    bool print;
    const char* why;
  } cases[] = {
      {3, {"next", "next", "print"}, {0x3C, 0x3F, 0x33}, {0, 1, 2}, true, "three sheets, printed from the last"},
      {3, {"cancel"}, {0x3C}, {0}, false, "cancel on the first sheet"},
      {1, {"print"}, {0x30}, {0}, true, "a single sheet"},
      {3, {"prev", "last", "next", "first", "first", "cancel"}, {0x3C, 0x3C, 0x33, 0x33, 0x3C, 0x3C}, {0, 0, 2, 2, 0, 0},
       false, "moves stay inside the sheets; each choice replays its sheet"},
      {2, {"quit"}, {0x3C}, {0}, false, "the program went away: the job is dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    player_.sheets = c.sheets;
    StartProgram(FakePreviewProgram::Script(c.script));
    EXPECT_EQ(Run(), c.print);
    Finish();
    EXPECT_EQ(Masks(), c.masks);
    EXPECT_EQ(player_.played, c.played);
  }
}

// Without a program the job prints after the wait; a program that came but gave no usable
// hello has taken the preview, and a job nobody approved is dropped.
TEST_F(PreviewWindowTest, WithoutAProgramTheJobPrintsWithoutAHelloItIsDropped) {
  {
    CPrintWindow window(&clock_);
    ASSERT_TRUE(window.Open(nullptr, pjob_.get(), nullptr, nullptr));
    EXPECT_TRUE(window.RunPreview(&player_, set_.get()));
    EXPECT_GE(clock_.waited.load(), 5000u);
    EXPECT_EQ(pjob_->stops, 1);
  }
  TearDown();
  SetUp();
  StartProgram(FakePreviewProgram::NoHello());
  EXPECT_FALSE(Run(1));
  EXPECT_EQ(player_.played, std::vector<LONG>{0}) << "the first sheet, which nobody sees";
  Finish();
}

TEST_F(PreviewWindowTest, APreviewThatCannotRunStopsTheJobsPipeAtOnce) {
  // Without a page player or the printer's settings nothing is previewed; the program waiting
  // on the job's pipe hears so then, not when the job ends.
  for (bool printerData : {true, false}) {
    SCOPED_TRACE(printerData ? "no page player" : "no printer data");
    TearDown();
    SetUp();
    StartProgram(FakePreviewProgram::Script({"print"}));
    PreviewJob bare(nullptr);
    PreviewJob* job = pjob_.get();
    if (!printerData) {
      std::swap(bare.pipe, pjob_->pipe);
      job = &bare;
    }
    {
      CPrintWindow window(&clock_);
      ASSERT_TRUE(window.Open(nullptr, job, nullptr, nullptr));
      EXPECT_TRUE(window.RunPreview(printerData ? nullptr : &player_, set_.get()));
    }
    EXPECT_EQ(job->stops, 1);
    job->ClosePipe();
    Finish();
    EXPECT_TRUE(program_->announced.empty());
  }
}

TEST_F(PreviewWindowTest, CaptionCarriesTheSheetAndAShortenedName) {
  auto letters = [](size_t n) {
    std::u16string out;
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(u'a' + i % 26));
    return out;
  };
  const std::u16string fifty = letters(50);
  const std::u16string fiftyOne = letters(51);
  // The string table's "Print preview - page" (this fixture's printer has no resource library,
  // so whatever its printer data answers).
  WCHAR text[260] = {};
  pd_->GetString(8358, text, 260, nullptr, false, 0);
  const std::u16string head = std::u16string(text) + u" 1";
  struct Case {
    std::u16string name;
    std::u16string caption;
  } cases[] = {
      {u"", head},
      {fifty, head + u" (" + fifty + u")"},
      {fiftyOne, head + u" (" + fiftyOne.substr(0, 39) + u"..." + fiftyOne.substr(43) + u")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    TearDown();
    SetUp();
    player_.sheets = 1;
    pjob_->name = c.name;
    StartProgram(FakePreviewProgram::Script({"print"}));
    EXPECT_TRUE(Run());
    Finish();
    EXPECT_EQ(Captions(), std::vector<std::u16string>{c.caption});
  }
}

TEST_F(PreviewWindowTest, ImageDepthFollowsTheModelAndColourMode) {
  // The demo printer prints colour at a 24-bit resolution: colour pages go through the render
  // module's stretch; black and white gives the grey image.
  struct Case {
    WORD colorMode;
    WORD depth;
  } cases[] = {{0, 24}, {2, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colorMode);
    TearDown();
    SetUp();
    Main()->colorMode = static_cast<WORD>((Main()->colorMode & ~7) | c.colorMode);
    auto* resolution = reinterpret_cast<MD_RESOLUTION*>(pd_->GetCurrentResolution());
    ASSERT_NE(resolution, nullptr);
    resolution->ColorFormat = 2;
    SetModelBit(190, 0, true);
    CPrintWindow window(&clock_);
    ASSERT_TRUE(window.Open(nullptr, pjob_.get(), nullptr, nullptr));
    ASSERT_NE(window.PreviewImage(), nullptr);
    const BITMAPINFOHEADER& h = window.PreviewImage()->GetBitmapInfo()->bmiHeader;
    EXPECT_EQ(h.biBitCount, c.depth);
    EXPECT_EQ(h.biWidth, 200);
    EXPECT_EQ(h.biHeight, 200);
  }
}

TEST_F(PreviewWindowTest, ColourPageIsStretchedCentredIntoTheSquare) {
  // Letter at 600 dpi on a screen whose full-screen client area is 1920 x 1017.
  qv::platform::ui::Settings().metrics[SM_CYFULLSCREEN] = 1017;
  Main()->colorMode = static_cast<WORD>(Main()->colorMode & ~7);
  reinterpret_cast<MD_RESOLUTION*>(pd_->GetCurrentResolution())->ColorFormat = 2;
  SetModelBit(190, 0, true);
  CObjBitmap letter;
  letter.SetFormat(5100, 6600, 24, 1);
  letter.GetHandle();
  player_.page = &letter;
  player_.sheets = 1;
  StartProgram(FakePreviewProgram::Script({"print"}));
  EXPECT_TRUE(Run());
  Finish();
  ASSERT_EQ(render_.stretches, 1);
  EXPECT_EQ(render_.last.pSource, &letter);
  EXPECT_EQ(render_.last.xSrc, 0);
  EXPECT_EQ(render_.last.cxSrc, 5100);
  EXPECT_EQ(render_.last.cySrc, 6600);
  EXPECT_EQ(render_.last.xDst, 116);
  EXPECT_EQ(render_.last.yDst, 0);
  EXPECT_EQ(render_.last.cxDst, 785);
  EXPECT_EQ(render_.last.cyDst, 1017);
  EXPECT_EQ(render_.last.dwRop, 0xCC0020u);
  // The image travels as 1017 rows of 3052 bytes (24 bits, padded to four).
  auto info = std::find_if(program_->records.begin(), program_->records.end(),
                           [](const auto& r) { return r.command == PREVIEW_CMD_PAGE_INFO; });
  ASSERT_NE(info, program_->records.end());
  EXPECT_EQ(FakePreviewProgram::Word(info->payload, 0), 1017u);
  EXPECT_EQ(FakePreviewProgram::Word(info->payload, 8), 24u);
  EXPECT_EQ(FakePreviewProgram::Word(info->payload, 12), 3052u);
  EXPECT_EQ(FakePreviewProgram::Word(info->payload, 16), 3052u * 1017);
}

TEST(ConvertToGrayTest, LetterPageCoversItsColumnsAndRows) {
  CObjBitmap page;
  page.SetFormat(5100, 6600, 1, 1);
  page.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};
  page.GetColorTable()[1] = RGBQUAD{0, 0, 0, 0};
  page.GetHandle();
  CObjBitmap preview;
  preview.SetFormat(1017, 1017, 8, 1);
  preview.GetHandle();
  std::memset(preview.GetBits(), 0x77, static_cast<size_t>(preview.GetStride()) * 1017);
  CPrintWindow::ConvertToGray(&preview, &page);
  const auto* bits = static_cast<const BYTE*>(preview.GetBits());
  const int stride = preview.GetStride();
  auto at = [&](int x, int y) { return bits[static_cast<size_t>(1016 - y) * stride + x]; };
  // trunc(5099 x 1017 / 6600) = 785 columns from 116; trunc(6599 x 1017 / 6600) = 1016 rows.
  struct Probe {
    int x, y;
    BYTE value;
    const char* why;
  } probes[] = {
      {115, 0, 0, "left of the page: black"},   {116, 0, 255, "first page column"},
      {900, 0, 255, "last page column"},         {901, 0, 0, "right of the page"},
      {500, 1015, 255, "last page row"},         {500, 1016, 0, "below the page"},
      {0, 500, 0, "the border is cleared"},      {1016, 1016, 0, "the far corner too"},
  };
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.value) << p.why;
}

TEST(ConvertToGrayTest, BoxesAverageTheirBitsMostSignificantFirst) {
  // An 8 x 8 page into a 4 x 4 image: scale 0.5, boxes of 2 x 2 from the page's top-left; the
  // picture covers 3 x 3 pixels from (1, 1).
  CObjBitmap page;
  page.SetFormat(8, 8, 1, 1);
  page.GetColorTable()[0] = RGBQUAD{255, 255, 255, 0};  // grey 255
  page.GetColorTable()[1] = RGBQUAD{0, 0, 200, 0};      // grey (5 x 200) >> 4 = 62
  page.GetHandle();
  auto* in = static_cast<BYTE*>(page.GetBits());
  const int inStride = page.GetStride();
  auto row = [&](int y) { return in + static_cast<size_t>(7 - y) * inStride; };
  row(0)[0] = 0x80;  // (0,0): one of four in the first box
  row(1)[0] = 0x30;  // (2,1) and (3,1): two of four in the second box
  row(2)[0] = 0xF0;  // (0..3, 2)
  row(3)[0] = 0xF0;  // (0..3, 3): the boxes below are full
  CObjBitmap preview;
  preview.SetFormat(4, 4, 8, 1);
  preview.GetHandle();
  CPrintWindow::ConvertToGray(&preview, &page);
  const auto* out = static_cast<const BYTE*>(preview.GetBits());
  const int stride = preview.GetStride();
  auto at = [&](int x, int y) { return out[static_cast<size_t>(3 - y) * stride + x]; };
  struct Probe {
    int x, y;
    int value;
    const char* why;
  } probes[] = {
      {1, 1, (3 * 255 + 62 + 2) / 4, "one dark bit of four, rounded"},
      {2, 1, (2 * 255 + 2 * 62 + 2) / 4, "two of four"},
      {3, 1, 255, "an empty box"},
      {1, 2, 62, "a full box"},
      {2, 2, 62, "a full box"},
      {0, 0, 0, "outside the picture"},
  };
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.value) << p.why;
}

}  // namespace fsmaintest
