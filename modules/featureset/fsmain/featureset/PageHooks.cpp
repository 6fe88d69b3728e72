// The page and document hooks of the main feature set and the sheet bookkeeping of N-up
// printing: phase 0 places the page and finishes its cell, phase 1 sends the page to the
// output module and, when the sheet is complete, the page bitmap.
#include <memory>

#include "CApiPDL.h"
#include "CApiPoster.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiSecurePrintSet.h"
#include "MainFeatureSet.h"
#include "PrintWindow.h"
#include "draw_records.h"
#include "main_private_data.h"
#include "platform/gdi.h"
#include "printerdata/SettingsUnlock.h"

namespace {

constexpr UINT kStartFlagDropIfEmpty = 0x200;
constexpr DWORD kMainFlagBlankPageMark = 1u << 14;
constexpr DWORD kJobOptionBit3 = 0x8;
constexpr DWORD kJobOptionOrientationShift = 4;

}  // namespace

void CMainFeatureSet::SecurityPageEnd(const PAGE_INFO_PAIR* pPageInfo) {
  pdl_->SecurityWatermarkPageEvent(1, layoutPosition_.value[0], layoutPosition_.value[1], layoutPosition_.value[2],
                                   layoutPosition_.value[3], scale_, pageCount_, pPageInfo);
}

int CMainFeatureSet::StartPage(int phase, int value, UINT flags) {
  if (pdl_ == nullptr || render_ == nullptr) return 0;
  dropIfEmpty_ = (flags & kStartFlagDropIfEmpty) != 0;
  PAGE_INFO_PAIR pair{static_cast<DWORD>(value), flags};
  if (phase == FEATURESET_PHASE_BEFORE) {
    DWORD* options = JobOptions();
    if (IsPosterOn() && IsNup() && devMode_ != nullptr &&
        ((*options & JOB_OPTION_ORIENTATION_MASK) >> kJobOptionOrientationShift) !=
            static_cast<DWORD>(devMode_->dmOrientation)) {
      *options = (*options & ~JOB_OPTION_ORIENTATION_MASK) |
                 ((static_cast<DWORD>(devMode_->dmOrientation) << kJobOptionOrientationShift) &
                  JOB_OPTION_ORIENTATION_MASK);
    }
    const int result = PlacePage(value, flags);
    if (posterSet_ != nullptr && posterSet_->IsPosterOn()) {
      const bool nup = IsNup();
      posterSet_->ComputePrintableArea(nup, &cellRect_);
      posterSet_->ComputeScale(nup, cellRect_.left, cellRect_.top, cellRect_.right, cellRect_.bottom);
      posterSet_->SetTileOrigin(nup, cellRect_.left, cellRect_.top, cellRect_.right, cellRect_.bottom);
      // The proof sheet shows the tiles as they print: the page upright, whatever its cell.
      if (nup) {
        if (PAGE_TRANSFORM* tr = job_->GetPageTransform()) tr->fl &= ~PAGE_TRANSFORM_TURN;
      }
    }
    if (securitySet_ != nullptr && securitySet_->CheckPage(job_, pageCount_, &pair)) {
      securitySet_->SetPageCell(IsNup(), PagesPerSheet() >= 2 && cellIndex_ == 0, &cellRect_);
    }
    return result;
  }
  if (phase == FEATURESET_PHASE_OUTPUT) {
    if (*JobOptions() & JOB_OPTION_SHEET_START) ClearPageBitmap();
    if (!IsPreviewOpen()) pdl_->EmitStartPage(phase, value, flags);
    if (!job_->IsDryRun()) {
      const LONG* l = layoutPosition_.value;
      pdl_->WatermarkPageEvent(1, l[0], l[1], l[2], l[3], scale_, pageCount_, &pair);
      pdl_->SecurityWatermarkPageEvent(0, l[0], l[1], l[2], l[3], scale_, pageCount_, &pair);
    }
  }
  return 0;
}

int CMainFeatureSet::EndPage(int phase, BYTE insertedBlank) {
  if (pdl_ == nullptr || render_ == nullptr) return 0;
  if (phase == FEATURESET_PHASE_BEFORE) return FinishCell(insertedBlank);
  if (phase != FEATURESET_PHASE_OUTPUT) return 0;
  DWORD* options = JobOptions();
  if (!job_->IsDryRun()) {
    const LONG* l = layoutPosition_.value;
    pdl_->WatermarkPageEvent(2, l[0], l[1], l[2], l[3], scale_, pageCount_, nullptr);
  }
  if (PAGE_TRANSFORM* tr = job_->GetPageTransform()) tr->fl &= ~PAGE_TRANSFORM_TURN;
  const bool gdiMode = rasterMask_ != 0;
  const bool complete = (*options & JOB_OPTION_SHEET_COMPLETE) || (IsPreviewOpen() && previewWindow_->GetResultFlag());
  if (complete) {
    if (IsPreviewOpen()) cellIndex_ = PagesPerSheet() - 1;
    if (main_ != nullptr && (main_->flags & kMainFlagBlankPageMark) && !pageHasMarks_) DrawBlankPageMark();
    if (pageHasMarks_ || gdiMode) {
      if (IsPreviewOpen()) {
        const DWORD saved = *options;
        if (previewWindow_->GetResultFlag()) *options |= JOB_OPTION_SHEET_COMPLETE;
        SecurityPageEnd(nullptr);
        *options = (*options & ~JOB_OPTION_SHEET_COMPLETE) | (saved & JOB_OPTION_SHEET_COMPLETE);
        if (!job_->IsDryRun()) {
          ReadyPageBitmap();
          previewWindow_->UpdatePage(0, 0, 0, 0, pageBitmap_);
        }
      } else {
        SendPageBitmap();
      }
      pageHasMarks_ = false;
    } else if (dropIfEmpty_) {
      // The empty page makes no sheet.
      *options &= ~(JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_PENDING);
    }
  } else {
    *options |= JOB_OPTION_SHEET_PENDING;
  }
  if (!IsPreviewOpen()) SecurityPageEnd(nullptr);
  if ((pageHasMarks_ || gdiMode) && (*options & (JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_START)) ==
                                        (JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_START)) {
    ClearPageBitmap();
  }
  if (!IsPreviewOpen()) pdl_->EmitEndPage(phase, insertedBlank);
  ++pageCount_;
  sheetFlushed_ = false;
  if (IsNup()) cellIndex_ = (cellIndex_ + 1) % PagesPerSheet();
  return 0;
}

int CMainFeatureSet::EndDoc(int phase) {
  qv::printerdata::ClearUnlockedByPassword(main_);
  if (job_ != nullptr) job_->DevModeChanged();
  if (pdl_ == nullptr || render_ == nullptr) return 0;
  DWORD* options = JobOptions();
  if (phase == FEATURESET_PHASE_BEFORE) {
    *options = (*options | JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_START) & ~kJobOptionBit3;
  } else if (phase == FEATURESET_PHASE_OUTPUT) {
    const bool pending = (*options & JOB_OPTION_SHEET_PENDING) != 0;
    const bool gdiMode = rasterMask_ != 0;
    if (pending && !gdiMode) SecurityPageEnd(nullptr);
    if (pending && !IsPreviewOpen()) SendPageBitmap();
    if (pending && gdiMode) SecurityPageEnd(nullptr);
    if (memoryDC_ != nullptr) {
      DeleteDC(memoryDC_);
      memoryDC_ = nullptr;
    }
    pdl_->EmitEndDoc(phase);
  }
  return 0;
}

bool CMainFeatureSet::FlushSheet(bool bFlush) {
  DWORD* options = JobOptions();
  *options = (*options | JOB_OPTION_SHEET_COMPLETE | JOB_OPTION_SHEET_START) & ~kJobOptionBit3;
  bool sent = false;
  if (bFlush && cellIndex_ != 0 && pdl_ != nullptr) {
    if (pageHasMarks_) {
      SendPageBitmap();
      pageHasMarks_ = false;
    }
    SecurityPageEnd(nullptr);
    if (!IsPreviewOpen()) pdl_->EmitEndPage(FEATURESET_PHASE_OUTPUT, 0);
    sent = true;
  }
  cellIndex_ = 0;
  sheetFlushed_ = true;
  return sent;
}
