// QWMP31RT: a minimal output module for the tests and the print road. It answers the output
// modules' protocol through the framework's entry and writes, for every call it receives, one
// text line into the job's output: the document start with the settings the printer's locks
// force, every page start and end with the job's sheet bits and page transform, and every
// drawing call. Like the PDF module it installs on any model and without plug-in support, and
// only on request (its auto-install byte is 0); its language code is that of PCL XL.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "PdlModuleEntry.h"
#include "draw_records.h"
#include "main_private_data.h"
#include "testing/stubs.h"

namespace {

// SetPrintJob has to come before the page calls, since EmitStartPage reads the job's transform
// through job_ directly. Each text line goes through Line, whose result the Emit methods hand
// back: 1 when a line went to the job, 0 when none did. Calls that come in phases write only in
// phase 1 and answer 0 for the others, so that one event gives one line.
class CMinimalPdl final : public qv::testing::PDLStubs {
 public:
  void SetPrintJob(CApiPrintJob* job) override { job_ = job; }
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }

  int EmitStartDoc(int phase) override {
    if (phase != 1) return 0;
    // Numbering restarts with each document: EmitStartPage adds one before it prints, so the first
    // page is 1.
    page_ = 0;
    CApiPrinterData* pd = job_ != nullptr ? job_->GetPrinterData() : nullptr;
    const MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
    const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
    // With no job, no printer data, or either settings block absent, the line shrinks to the bare
    // word. Without a job even that is dropped, because Line then returns 0.
    if (m == nullptr || dm == nullptr) return Line("StartDoc");
    return Line("StartDoc colour=%u options=0x%04x matching=0x%08x quality=%d,%d index=%u mode=%u x=%u icm=%u "
                "adjust=0x%08x nup=%u",
                m->colorMode & 7u, m->colorModeFlags, m->colorCorrection, dm->dmPrintQuality, dm->dmYResolution,
                m->resolutionIndex, m->defaultResolutionSelector, m->xResolution, dm->dmICMMethod,
                m->colorAdjustment, m->pagesPerSheet);
  }
  int EmitStartPage(int phase, int value, UINT flags) override {
    if (phase != 1) return 0;
    ++page_;
    const PAGE_TRANSFORM* tr = job_->GetPageTransform();
    return Line("StartPage %d value=%d flags=0x%x options=0x%02x scale=%.6f dx=%d dy=%d turn=%d", page_, value,
                flags, Options(), tr->eScale, tr->dx, tr->dy, (tr->fl & PAGE_TRANSFORM_TURN) ? 1 : 0);
  }
  int EmitEndPage(int phase, BYTE flag) override {
    if (phase != 1) return 0;
    // page_ is unchanged since the matching EmitStartPage, so both lines carry one number. The
    // options are read from the job again here, so a sheet bit that changed during the page shows
    // up in this line.
    return Line("EndPage %d%s options=0x%02x %s", page_, flag ? " blank" : "", Options(),
                (Options() & JOB_OPTION_SHEET_COMPLETE) ? "sheet complete" : "sheet open");
  }
  int EmitEndDoc(int phase) override { return phase == 1 ? Line("EndDoc options=0x%02x", Options()) : 0; }
  int EmitTextOut(int, DRAW_TEXTOUT* p) override { return Line("TextOut chars=%d", p->cChars); }
  int EmitStretchBlt(int, DRAW_STRETCHBLT* p) override {
    return Line("StretchBlt %d,%d %dx%d", p->xDst, p->yDst, p->cxDst, p->cyDst);
  }
  int EmitBitBlt(int, DRAW_BITBLT* p) override {
    // The source is compared by address, so a copy of the page bitmap gets no tag. The null test
    // keeps a blit without a source from matching a job without a page bitmap.
    const bool page = p->pSource != nullptr && p->pSource == job_->GetPageBitmap();
    return Line("BitBlt %d,%d %dx%d rop=0x%08x%s", p->xDst, p->yDst, p->cxDst, p->cyDst, p->dwRop,
                page ? " page-bitmap" : "");
  }
  int EmitPatBlt(int, DRAW_PATBLT* p) override { return Line("PatBlt %s", Rect(p->rcBounds).c_str()); }
  int EmitLineTo(int, DRAW_LINETO* p) override {
    return Line("LineTo %d,%d-%d,%d", p->aPoints[0].x, p->aPoints[0].y, p->aPoints[1].x, p->aPoints[1].y);
  }
  int EmitFillRect(int, DRAW_FILLRECT* p) override { return Line("FillRect %s", Rect(p->rcBounds).c_str()); }
  int EmitFillPath(int, DRAW_FILLPATH*) override { return Line("FillPath"); }
  int EmitStrokePath(int, DRAW_STROKEPATH*) override { return Line("StrokePath"); }
  int EmitStrokeAndFillPath(int, DRAW_STROKEANDFILLPATH*) override { return Line("StrokeAndFillPath"); }
  int EmitPassThrough(int, DRAW_PASSTHROUGH* p) override { return Line("PassThrough %u bytes", p->cbChunk); }
  int DownloadVpdlFont(int, DRAW_FONTDOWNLOAD*) override {
    Line("DownloadVpdlFont");
    // The line is written, but the answer is 0 even then, unlike the drawing calls that return
    // Line's result.
    return 0;
  }
  int EmitScanLines(int, DRAW_SCANLINES*) override { return Line("ScanLines"); }
  bool CanDrawPageFrame() override { return true; }
  bool CanDrawWatermark() override { return true; }
  bool CanDrawSecurityWatermark() override { return true; }
  bool SecurityWatermarkPageEvent(int, LONG, LONG, LONG, LONG, FLOAT, LONG, const PAGE_INFO_PAIR*) override {
    return true;
  }
  // Both page events report success without writing, so they leave no trace in the output.
  bool WatermarkPageEvent(int, LONG, LONG, LONG, LONG, FLOAT, LONG, const PAGE_INFO_PAIR*) override { return true; }

 private:
  DWORD Options() const {
    const DWORD* o = job_ != nullptr ? job_->GetJobOptions() : nullptr;
    // Without a job or an options word every bit reads as clear, which EmitEndPage prints as
    // "sheet open".
    return o != nullptr ? *o : 0;
  }
  static std::string Rect(const RECT& r) {
    // Four 32-bit numbers of up to 11 characters, three commas and the terminator need 48 bytes.
    // The returned string is a copy, and in the callers it lives until Line has finished with its
    // c_str().
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    return text;
  }
  // The attribute counts the hidden this as argument 1, so the format is 2 and the values start at
  // 3. Change these numbers if a parameter is added or the method becomes static.
  [[gnu::format(printf, 2, 3)]] int Line(const char* format, ...) {
    if (job_ == nullptr) return 0;
    char text[320];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    if (n < 0) return 0;
    // vsnprintf returns the length the full text would have had, so the stored length is measured
    // instead. A 400-character line gives n = 400 but is cut to 318 characters; the newline then
    // makes 319. It overwrites the terminator, which is why the length is passed on explicitly.
    std::size_t len = std::strlen(text);
    text[len++] = '\n';
    job_->WritePrinterData(text, static_cast<DWORD>(len));
    return 1;
  }

  // Borrowed: this class never deletes the job.
  CApiPrintJob* job_ = nullptr;
  int index_ = 0;
  int page_ = 0;
};

// The cast to the base comes first because a void pointer carries no type: whoever turns it back
// into a CApiPDL could not correct the address for a derived object.
void* NewMinimalPdl() { return static_cast<CApiPDL*>(new CMinimalPdl()); }

constexpr PDL_MODULE_INFO kInfo{
    "QWMP31RT.dll", "CMinimalPdl", "CMinimalPdlControlSet", "MINIMALPDLDLG", "MinPdl.dll Caught any exception!",
    5911, 0, MODULE_FLAG_LOAD | 0, false, 0, &NewMinimalPdl, nullptr, nullptr};

}  // namespace

QV_PDL_MODULE_EXPORTS(kInfo)
