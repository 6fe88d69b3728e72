// A poster document at the end of the document: the poster is told of the page before the
// preview runs, as before the document is played.
#include "CApiPoster.h"
#include "controller_support.h"

namespace ctltest {
namespace {

using W = JournalWriter;

// A 2 x 2 poster of one selected tile without a proof sheet that notes its calls in the job's
// log.
class LoggingPoster : public CApiPoster {
 public:
  ControllerJob* job = nullptr;
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 3; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool BeginDoc(CApiPrintJob*) override { return true; }
  bool BeginPage(CApiPrintJob*) override {
    if (job != nullptr) job->log.push_back("Poster BeginPage");
    return true;
  }
  bool IsPosterOn() override { return true; }
  bool HasProofSheet() override { return false; }
  bool HasPosterPages() override { return true; }
  DWORD GetTileLayout() override { return 0x20002; }
  int GetTileCount() override { return 4; }
  int GetSelectedTileCount() override { return 1; }
  bool GetPrintableArea(RECT* out) override {
    *out = RECT{0, 0, 4960, 7016};
    return true;
  }
  DWORD GetCropMarks() override { return 0; }
  DWORD GetAssemblyMarks() override { return 0; }
  bool SelectTile(int index) override {
    if (job != nullptr) job->log.push_back("Poster SelectTile " + std::to_string(index));
    return true;
  }
  bool SetProofSheetMode(bool) override { return true; }
  bool ComputeScale(bool, LONG, LONG, LONG, LONG) override { return true; }
  bool SetTileOrigin(bool, LONG, LONG, LONG, LONG) override { return true; }
  bool ComputePrintableArea(bool, RECT*) override { return true; }
  bool IntersectClip(RECT* out, const RECT*, const RECT* b) override {
    *out = *b;
    return true;
  }
  bool DrawCropMarks(LONG, LONG, LONG, LONG) override { return true; }
  bool DrawAssemblyMarks() override { return true; }
};

// The first feature set of the job: its preview notes that it ran and answers "print".
class PreviewSet : public CApiFeatureSet {
 public:
  void SetPrintJob(CApiPrintJob*) override {}
  void ResetJob() override {}
  void SetIndex(int) override {}
  int GetIndex() override { return 1; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return nullptr; }
  bool IsKind(int) override { return false; }
  int StartDoc(int) override { return 0; }
  int StartPage(int, int, UINT) override { return 0; }
  int EndPage(int, BYTE) override { return 0; }
  int EndDoc(int) override { return 0; }
  int TextOut(int, DRAW_TEXTOUT*) override { return 0; }
  int StretchBlt(int, DRAW_STRETCHBLT*) override { return 0; }
  int BitBlt(int, DRAW_BITBLT*) override { return 0; }
  int PatBlt(int, DRAW_PATBLT*) override { return 0; }
  int LineTo(int, DRAW_LINETO*) override { return 0; }
  int FillRect(int, DRAW_FILLRECT*) override { return 0; }
  int FillPath(int, DRAW_FILLPATH*) override { return 0; }
  int StrokePath(int, DRAW_STROKEPATH*) override { return 0; }
  int StrokeAndFillPath(int, DRAW_STROKEANDFILLPATH*) override { return 0; }
  int PassThrough(int, DRAW_PASSTHROUGH*) override { return 0; }
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override { return 0; }
  int ScanLines(int, DRAW_SCANLINES*) override { return 0; }
  bool RunPrintPreview(CApiPrintJob* pJob, CApiUserDriver*) override {
    if (auto* job = dynamic_cast<ControllerJob*>(pJob)) job->log.push_back("Preview");
    return true;
  }
};

class PosterEndDocTest : public ControllerTest {
 protected:
  // A one-page poster document with an escape in front of its page; the job's log once the
  // document has ended, less what the escapes and the poster did not write.
  std::vector<std::string> Print(bool preview) {
    Main()->flags |= MAIN_FLAG_POSTER;
    Main()->printPreview = preview ? 1 : 0;
    if (preview) featureSetMakers_.push_back([] { return new PreviewSet; });
    CApiPrintJob* job = driver_->DrvSplStartDoc(PrinterHandle(), 1);
    EXPECT_NE(job, nullptr);
    if (job == nullptr) return {};
    auto* fake = dynamic_cast<ControllerJob*>(job);
    poster_.job = fake;
    fake->SetPoster(&poster_);
    Write(job, {StartDocRecord(), W::Escape(ESCAPE_FLAG_PASSTHROUGH, "leading")});
    Page(job, {W::Escape(ESCAPE_FLAG_PASSTHROUGH, "page")});
    driver_->DrvSplEndDoc(job);
    std::vector<std::string> kept;
    for (const std::string& l : deletedLog_) {
      if (l.rfind("Poster ", 0) == 0 || l.rfind("PassThrough ", 0) == 0 || l == "Preview") kept.push_back(l);
    }
    return kept;
  }

  LoggingPoster poster_;
};

TEST_F(PosterEndDocTest, ThePosterKnowsThePageBeforeThePreviewAndThePlay) {
  struct Case {
    bool preview;
    std::vector<std::string> log;
    const char* why;
  };
  // The escape in front of the page goes out as it arrives, once, whatever the replays do.
  const Case cases[] = {
      {false,
       {"PassThrough leading", "Poster BeginPage", "Poster BeginPage", "Poster SelectTile 0", "PassThrough page"},
       "printed: the poster's first page, then the page's own with its tile"},
      {true,
       {"PassThrough leading", "Poster BeginPage", "Preview", "Poster BeginPage", "Poster BeginPage",
        "Poster SelectTile 0", "PassThrough page"},
       "previewed: the poster is told before the order is built and the preview runs, as when printed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Print(c.preview), c.log) << c.why;
  }
}

}  // namespace
}  // namespace ctltest
