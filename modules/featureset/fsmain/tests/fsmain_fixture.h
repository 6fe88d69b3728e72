// Test fixture of the main feature set: the colour demo printer's real printer data (its A4
// record is the paper of the imposition's reference numbers: 2100 x 2970, printable 4760 x 6814
// at 600 dpi, offsets 4.2 mm), a print-job double around it, a recording output module and a
// recording render module.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CApiPoster.h"
#include "MainFeatureSet.h"
#include "PrintWindow.h"
#include "main_private_data.h"
#include "printer_setup.h"
#include "printerdata/CPrinterData.h"
#include "printerdata_fixture.h"
#include "testing/fake_objects.h"
#include "testing/fake_print_job.h"
#include "testing/recording_modules.h"
#include "testing/stubs.h"

namespace fsmaintest {

// A render module that notes every drawing call it receives. Its text and fill calls change
// the record's brushes, as drawing with brushes of its own colours does.
class RecordingRender : public qv::testing::RenderStubs {
 public:
  std::vector<std::string> calls;
  bool RenderTextOut(DRAW_TEXTOUT* p) override {
    if (p->pForeBrush != nullptr) p->pForeBrush->GetLogBrush()->lbColor = 0x123456;
    if (p->pOpaqueBrush != nullptr) p->pOpaqueBrush->GetLogBrush()->lbStyle = 1;
    return Note("RenderTextOut");
  }
  bool RenderFillPath(DRAW_FILLPATH* p) override {
    if (p->pBrush != nullptr) p->pBrush->GetLogBrush()->lbHatch = 5;
    return Note("RenderFillPath");
  }
  bool RenderStretchBlt(DRAW_STRETCHBLT*, BOOL) override { return Note("RenderStretchBlt"); }
  bool RenderBitBlt(DRAW_BITBLT*, BOOL) override { return Note("RenderBitBlt"); }
  bool RenderPatBlt(DRAW_PATBLT*) override { return Note("RenderPatBlt"); }
  bool RenderLineTo(DRAW_LINETO*) override { return Note("RenderLineTo"); }
  bool RenderFillRect(DRAW_FILLRECT*) override { return Note("RenderFillRect"); }
  bool RenderStrokePath(DRAW_STROKEPATH*) override { return Note("RenderStrokePath"); }
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH*) override { return Note("RenderStrokeAndFillPath"); }
  bool RenderScanLines(DRAW_SCANLINES*) override { return Note("RenderScanLines"); }

 private:
  bool Note(const char* name) {
    calls.emplace_back(name);
    return true;
  }
};

// An output module that also keeps what some records carried during the call.
class CapturingPDL : public qv::testing::RecordingPDL {
 public:
  std::vector<LONG> bandRows;      // cyDst of every BitBlt
  std::vector<RECT> patRects;      // rcBounds of every PatBlt
  std::vector<RECT> patClips;      // bounds of the clip of every PatBlt ((-1,...) without one)
  std::vector<RECT> fillClips;     // bounds of the clip of every FillPath ((-1,...) without one)
  int EmitBitBlt(int phase, DRAW_BITBLT* p) override {
    bandRows.push_back(p->cyDst);
    return RecordingPDL::EmitBitBlt(phase, p);
  }
  int EmitPatBlt(int phase, DRAW_PATBLT* p) override {
    patRects.push_back(p->rcBounds);
    RECT b{-1, -1, -1, -1};
    if (p->pClip != nullptr) p->pClip->GetBounds(&b);
    patClips.push_back(b);
    return RecordingPDL::EmitPatBlt(phase, p);
  }
  int EmitFillPath(int phase, DRAW_FILLPATH* p) override {
    RECT b{-1, -1, -1, -1};
    if (p->pClip != nullptr) p->pClip->GetBounds(&b);
    fillClips.push_back(b);
    return RecordingPDL::EmitFillPath(phase, p);
  }
};

// A page bitmap that can be selected into a device context (and so cleared); it counts the
// selections, each of which would make its pixel buffer.
class TestBitmap : public qv::testing::FakeObjBitmap {
 public:
  TestBitmap() : FakeObjBitmap(true) {}
  int selections = 0;
  HBITMAP SelectInto(HDC hdc) override {
    if (hdc != nullptr) ++selections;
    return reinterpret_cast<HBITMAP>(this);
  }
};

// The print job as the main feature set sees it, with the knobs the tests need: the paper
// class, the hand-over values, the feature sets found by kind, and a settings reload that
// resets the bound set as the job does.
class TestJob : public qv::testing::FakePrintJob {
 public:
  using FakePrintJob::FakePrintJob;
  CApiMainFeatureSet* bound = nullptr;
  bool longEdge = true;
  CApiCommonFeatureSet* poster = nullptr;
  std::map<std::string, std::vector<BYTE>> userValues;  // "key|value" -> data
  std::vector<std::string> taken;

  TestBitmap pageBitmap;
  CApiObjBitmap* GetPageBitmap() override { return &pageBitmap; }
  CApiObjBitmap* GetCurrentBitmap() override { return &pageBitmap; }
  bool TestPageMask() override { return longEdge; }
  CApiCommonFeatureSet* GetPosterFeatureSet() override { return poster; }
  void DevModeChanged() override {
    FakePrintJob::DevModeChanged();
    if (bound != nullptr) bound->ResetJob();
  }
  bool TakeUserValue(const char* key, const char* value, void* buffer, DWORD* pcb) override {
    const std::string name = std::string(key) + "|" + value;
    taken.push_back(value);
    auto it = userValues.find(name);
    if (it == userValues.end()) return false;
    const bool fits = it->second.size() <= *pcb;
    if (fits) std::copy(it->second.begin(), it->second.end(), static_cast<BYTE*>(buffer));
    *pcb = static_cast<DWORD>(it->second.size());
    userValues.erase(it);
    return fits;
  }
  bool TakeUserValue2(const char* key, const char* value, void* buffer, DWORD* pcb) override {
    return TakeUserValue(key, value, buffer, pcb);
  }
};

// A preview window that opens and "shows" the sheets, for the routing and preview tests.
class FakeWindow : public CPrintWindow {
 public:
  bool opens = true;
  bool answer = true;
  std::function<void()> during;  // what the user's session does while the window runs
  int updates = 0;
  bool Open(HINSTANCE, CApiPrintJob*, const LONG*, const RECT*) override { return opens; }
  bool RunPreview(CApiUserDriver*, CMainFeatureSet*) override {
    if (during) during();
    return answer;
  }
  void UpdatePage(LONG, LONG, LONG, LONG, CApiObjBitmap*) override { ++updates; }
};

class TestMainSet : public CMainFeatureSet {
 public:
  std::function<std::unique_ptr<CPrintWindow>()> makeWindow;

 protected:
  std::unique_ptr<CPrintWindow> CreatePrintWindow() override {
    return makeWindow ? makeWindow() : CMainFeatureSet::CreatePrintWindow();
  }
};

class MainSetTest : public printerdatatest::PrinterDataTest {
 protected:
  void SetUp() override {
    PrinterDataTest::SetUp();
    if (HasFatalFailure()) return;
    pd_ = std::make_unique<CPrinterData>();
    pdl_ = std::make_unique<CapturingPDL>();
    render_ = std::make_unique<RecordingRender>();
    ASSERT_TRUE(pd_->Setup(nullptr, printerdatatest::kPrinter, PLATFORM_NT5, true, true, 0, false));
    ASSERT_NE(pd_->GetPrinterSetup(), nullptr);
    DEVMODEW* dm = Dm();
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(Main(), nullptr);
    // The reference numbers' job: A4 portrait at 600 dpi, print size the paper's, 100 %.
    dm->dmPaperSize = DMPAPER_A4;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
    MAIN_PRIVATE_DATA* m = Main();
    m->printSizeIndex = 0;
    m->paperIndex = 0;
    m->scaleInfo &= ~0x80000000u;
    m->layoutScaling = 100;
    m->scaleFactor = 1.0f;
    m->pagesPerSheet = 1;
    m->layoutFlags = 0;
    m->layoutOrder = 8;
    m->bookletFlags = 0;
    m->duplexFlags = 0;
    m->leftGutter = 0;
    m->topGutter = 0;
    m->finishingEdge = 0;
    m->flags |= 1u << 17;  // the binding margin shifts the image
    pd_->GetPrinterSetup()->pdlFlags = 0;
    pd_->GetPrinterSetup()->pdlCode = 0;
    pd_->GetPrinterSetup()->lockFlags = 0;
    NewJob();
  }

  // A fresh job and feature set on the same printer data (the state of a set lives as long as
  // its job).
  void NewJob() {
    set_ = std::make_unique<TestMainSet>();
    job_ = std::make_unique<TestJob>(pd_.get());
    job_->SetPDL(pdl_.get());
    job_->SetRender(render_.get());
    job_->bound = set_.get();
    set_->SetPrintJob(job_.get());
  }

  // Switches a flag of the model's BASE_FEATURES record (word at offset, bit).
  void SetModelBit(size_t offset, int bit, bool on) {
    BYTE* base = pd_->GetBaseFeatures();
    ASSERT_NE(base, nullptr);
    DWORD word = 0;
    std::memcpy(&word, base + offset, 4);
    word = on ? (word | (1u << bit)) : (word & ~(1u << bit));
    std::memcpy(base + offset, &word, 4);
  }

  DEVMODEW* Dm() { return pd_->GetDevModeW(); }
  MAIN_PRIVATE_DATA* Main() { return pd_->GetMainPrivateData(); }
  PRINTER_SETUP_BLOCK* SetupBlock() { return pd_->GetPrinterSetup(); }
  PAGE_TRANSFORM* Tr() { return job_->GetPageTransform(); }
  DWORD& Options() { return *job_->GetJobOptions(); }

  void SetNup(WORD pages, WORD order, bool turnedCells, bool borders = false) {
    Main()->pagesPerSheet = pages;
    Main()->layoutOrder = order;
    Main()->layoutFlags = (turnedCells ? 8u : 0u) | (borders ? 1u : 0u);
  }

  void StartDocument() {
    set_->ResetJob();
    set_->StartDoc(1);
  }
  // Phase 0 of a page start: where the page goes.
  void Place(int value = 0, UINT flags = 0) { set_->StartPage(0, value, flags); }
  // The rest of the page: its output and its end.
  void FinishPage(BYTE blank = 0) {
    set_->StartPage(1, 0, 0);
    set_->EndPage(0, blank);
    set_->EndPage(1, blank);
  }
  void Page(int value = 0, UINT flags = 0) {
    Place(value, flags);
    FinishPage();
  }

  static std::string Fixed6(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
  }
  static std::string Rect(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
    return text;
  }
  static std::string Rect(const LAYOUT_POSITION& p) {
    return Rect(RECT{p.value[0], p.value[1], p.value[2], p.value[3]});
  }
  std::string Offset() const {
    char text[48];
    std::snprintf(text, sizeof text, "(%d,%d)", job_->GetPageTransform()->dx, job_->GetPageTransform()->dy);
    return text;
  }

  // A test may run SetUp and TearDown again for each row of a table: every object is new.
  void TearDown() override {
    set_.reset();
    job_.reset();
    render_.reset();
    pdl_.reset();
    pd_.reset();
    PrinterDataTest::TearDown();
  }

  std::unique_ptr<CPrinterData> pd_;
  std::unique_ptr<CapturingPDL> pdl_;
  std::unique_ptr<RecordingRender> render_;
  std::unique_ptr<TestJob> job_;
  std::unique_ptr<TestMainSet> set_;
};

}  // namespace fsmaintest
