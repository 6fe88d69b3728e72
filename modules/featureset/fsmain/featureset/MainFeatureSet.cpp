// The main feature set's object, its binding to the job, the settings it reads before each
// document and the start of a document.
#include "MainFeatureSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CApiPDL.h"
#include "CApiPoster.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "CApiSecurePrintSet.h"
#include "ModelAccess.h"
#include "PrintWindow.h"
#include "SettingsLocks.h"
#include "main_private_data.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/protect.h"
#include "platform/text.h"
#include "printer_setup.h"
#include "printerdata/SettingsUnlock.h"

using namespace qv::fsmain;

namespace {

constexpr DWORD kScaleSameAsPaper = 0x80000000u;

void SetRow(FEATURESET_CALL_PRIORITIES& t, int hook, LONG p0, LONG p1, LONG p2) {
  t.priority[hook][FEATURESET_PHASE_BEFORE] = p0;
  t.priority[hook][FEATURESET_PHASE_OUTPUT] = p1;
  t.priority[hook][FEATURESET_PHASE_AFTER] = p2;
}

}  // namespace

CMainFeatureSet::CMainFeatureSet() {
  SetRow(priorities_, FEATURESET_HOOK_STARTDOC, 0, 1000, 0);
  for (int h : {FEATURESET_HOOK_STARTPAGE, FEATURESET_HOOK_ENDPAGE, FEATURESET_HOOK_ENDDOC}) {
    SetRow(priorities_, h, 5000, 1000, 0);
  }
  for (int h = FEATURESET_HOOK_TEXTOUT; h < FEATURESET_HOOK_COUNT; ++h) SetRow(priorities_, h, 0, 1000, 0);
}

CMainFeatureSet::~CMainFeatureSet() {
  if (memoryDC_ != nullptr) DeleteDC(memoryDC_);
}

void CMainFeatureSet::SetPrintJob(CApiPrintJob* pJob) {
  job_ = pJob;
  pdl_ = pJob != nullptr ? pJob->GetPDL() : nullptr;
  render_ = pJob != nullptr ? pJob->GetRender() : nullptr;
}

CApiPrinterData* CMainFeatureSet::PrinterData() const {
  return job_ != nullptr ? job_->GetPrinterData() : nullptr;
}

PRINTER_SETUP_BLOCK* CMainFeatureSet::Setup() const {
  CApiPrinterData* pd = PrinterData();
  return pd != nullptr ? pd->GetPrinterSetup() : nullptr;
}

DWORD* CMainFeatureSet::JobOptions() const {
  thread_local DWORD none = 0;
  DWORD* options = job_ != nullptr ? job_->GetJobOptions() : nullptr;
  return options != nullptr ? options : &none;
}

int CMainFeatureSet::PagesPerSheet() const {
  // A count of 0 from a broken DEVMODE is one page per sheet.
  return main_ != nullptr && main_->pagesPerSheet > 1 ? main_->pagesPerSheet : 1;
}

bool CMainFeatureSet::IsPosterOn() const {
  return main_ != nullptr && (main_->flags & MAIN_FLAG_POSTER) && posterSet_ != nullptr && posterSet_->IsPosterOn();
}

// The zoom factor of the settings. A DEVMODE made without the Layout tab holds 0 there (the
// default of the main section); that zoom would shrink every page to a dot, so it stands for
// the scaling percent instead.
float CMainFeatureSet::Zoom() const {
  if (main_ == nullptr) return 1.0f;
  const float zoom = main_->scaleFactor;
  if (std::isfinite(zoom) && zoom > 0) return zoom;
  const WORD percent = main_->layoutScaling;
  return percent >= 20 && percent <= 500 ? percent / 100.0f : 1.0f;
}

void CMainFeatureSet::ResetJob() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr) return;
  if (pdl_ != nullptr && pdl_ != job_->GetPDL()) pdl_ = job_->GetPDL();
  devMode_ = pd->GetDevModeW();
  previewFileNumber_ = 1;

  LONG cw = 0, ch = 0, pw = 0, ph = 0, ox = 0, oy = 0;
  pd->GetPrintableAreaSize(&cw, &ch, 0);
  pd->GetPaperSize(&pw, &ph, 0);
  pd->GetPrintableOffset(&ox, &oy, 0);
  pageArea_ = RECT{ox, oy, ox + cw + 1, oy + ch + 1};
  paperSize_[0] = pw;
  paperSize_[1] = ph;

  PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  rasterMask_ = setup != nullptr && (setup->pdlFlags & SETUP_PDL_GDI_MODE) ? RASTER_MASK_GDI_MODE : 0;
  main_ = pd->GetMainPrivateData();
  if (main_ != nullptr && devMode_ != nullptr) ReduceA3ToA4(pd->GetBaseFeatures());
  sameSizeAsPaper_ = main_ != nullptr && (main_->scaleInfo & kScaleSameAsPaper) != 0;
  zoom_ = Zoom();

  if (devMode_ != nullptr && (devMode_->dmOrientation != lastOrientation_ || pw != lastPaperWidth_ ||
                              ph != lastPaperHeight_)) {
    DWORD* options = JobOptions();
    if (job_->GetJobValue1() % PagesPerSheet() == 0 && (*options & JOB_OPTION_SHEET_COMPLETE)) {
      lastPaperWidth_ = pw;
      lastPaperHeight_ = ph;
      lastOrientation_ = devMode_->dmOrientation;
      *options = (*options | JOB_OPTION_SHEET_START) & ~(JOB_OPTION_SHEET_PENDING | 0x8u);
    }
  }

  savePageBitmaps_ = false;
  const bool rasterOutput = setup == nullptr || setup->pdlCode == PDL_KIND_PCLXL || setup->pdlCode == PDL_KIND_PCL5C ||
                            setup->pdlCode == PDL_KIND_PCL5E || setup->pdlCode == PDL_KIND_BRAXOL;
  if (rasterMask_ != 0 || rasterOutput) {
    if (rasterMask_ != 0 && setup != nullptr) TakePageBitmapFolder(setup);
    if (memoryDC_ == nullptr) memoryDC_ = CreateCompatibleDC(nullptr);
    pageBitmap_ = job_->GetPageBitmap();
  } else {
    pageBitmap_ = nullptr;
  }
  if (setup != nullptr && (setup->lockFlags & SETUP_LOCK_SECURITY)) ApplySecurityLock(pd, main_, devMode_, setup);
}

// Models without A3 print an A3 or B4 page at paper size on A4.
void CMainFeatureSet::ReduceA3ToA4(const BYTE* base) {
  if (BaseKey(base, "A3Machine") != 0 || !(main_->scaleInfo & kScaleSameAsPaper)) return;
  const SHORT paper = devMode_->dmPaperSize;
  // The model's own size 266 goes to A4 with A3 and B4.
  if (paper != 266 && paper != DMPAPER_A3 && paper != DMPAPER_B4) return;
  CApiPrinterData* pd = PrinterData();
  const LONG count = pd->GetModelRecordCount(MDT_MEDIA_SIZE);
  for (LONG i = 0; i < count; ++i) {
    const MD_MEDIA_SIZE* r = AsMediaSize(pd->GetModelRecord(MDT_MEDIA_SIZE, static_cast<WORD>(i)));
    if (r != nullptr && r->ValueID == DMPAPER_A4) {
      main_->printSizeIndex = static_cast<WORD>(i);
      main_->scaleInfo &= ~kScaleSameAsPaper;
      return;
    }
  }
}

int CMainFeatureSet::StartDoc(int phase) {
  if (job_ == nullptr) return 0;
  pdl_ = job_->GetPDL();
  render_ = job_->GetRender();
  CApiPrinterData* pd = PrinterData();
  main_ = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  if (main_ != nullptr && (main_->flags & MAIN_FLAG_POSTER)) {
    // GetPosterFeatureSet answers only a set of the poster kind, which implements CApiPoster.
    posterSet_ = static_cast<CApiPoster*>(job_->GetPosterFeatureSet());
    if (posterSet_ != nullptr) posterSet_->GetTileLayout();
  }
  securitySet_ = static_cast<CApiSecurePrintSet*>(job_->GetSecurityFeatureSet());
  TakeHandOverValues();
  PRINTER_SETUP_BLOCK* setup = Setup();
  // The unlocked-by-password mark is the job's own data, which any application can set: it
  // stands only with the proof the tabs leave when the password was typed, and every reader
  // after this one sees the answer.
  if (main_ != nullptr && main_->unlocked != 0 && !qv::printerdata::IsUnlockedByPassword(pd, main_)) {
    qv::printerdata::ClearUnlockedByPassword(main_);
  }
  if (setup != nullptr && (setup->lockFlags & SETUP_LOCK_MONOCHROME) && (main_ == nullptr || main_->unlocked == 0)) {
    ApplyBlackAndWhiteLock(main_, pd->GetBaseFeatures());
  }
  if (setup != nullptr && (setup->lockFlags & SETUP_LOCK_SECURITY)) {
    ApplySecurityLock(pd, main_, pd->GetDevModeW(), setup);
  }
  if (pdl_ == nullptr || render_ == nullptr) return 0;
  if (savePageBitmaps_) DeleteOldPageFiles();
  if (phase == FEATURESET_PHASE_OUTPUT) {
    if (!job_->IsDryRun()) pdl_->SecurityWatermarkStartDoc();
    pdl_->EmitStartDoc(phase);
  }
  return 0;
}
