// The drawing hooks of the main feature set: each call goes to exactly one receiver, the
// render module when the hook's bit is set in the routing mask, else the output module; with
// poster printing on, every call is first clipped to the poster page area. Also the page
// bitmap's clearing and its sending at the end of a sheet.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPoster.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "CApiSecurePrintSet.h"
#include "MainFeatureSet.h"
#include "Geometry.h"
#include "ModelAccess.h"
#include "PrintWindow.h"
#include "draw_records.h"
#include "main_private_data.h"

using namespace qv::fsmain;

namespace {

constexpr LONG kBandRows = 256;
constexpr UINT kMixCopyPen = 13;  // R2_COPYPEN
constexpr COLORREF kWhite = 0xFFFFFF;

// The common part of a and b; the empty rectangle (0, 0, 0, 0) when they do not meet.
RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
  return r;
}

// Keeps a brush's LOGBRUSH across a render call, which may change it for its own drawing.
class BrushState {
 public:
  explicit BrushState(CApiObjBrush* brush) : brush_(brush) {
    if (LOGBRUSH* lb = brush_ != nullptr ? brush_->GetLogBrush() : nullptr) saved_ = *lb;
  }
  ~BrushState() {
    if (LOGBRUSH* lb = brush_ != nullptr ? brush_->GetLogBrush() : nullptr) *lb = saved_;
  }
  BrushState(const BrushState&) = delete;
  BrushState& operator=(const BrushState&) = delete;

 private:
  CApiObjBrush* brush_;
  LOGBRUSH saved_{};
};

}  // namespace

// Clips one drawing call to the poster page area while poster printing is on: the record's
// rectangle in place, its clip region clipped, or a region of the area made for the call and
// taken out of the record again when the call is over.
class CMainFeatureSet::PosterClip {
 public:
  PosterClip(CMainFeatureSet* set, RECT* rect, CApiObjRegion** clip) : clip_(clip) {
    if (!set->IsPosterOn()) return;
    RECT area{};
    set->posterSet_->GetPrintableArea(&area);
    set->AdjustPosterArea(&area);
    if (rect != nullptr) {
      RECT out{};
      set->posterSet_->IntersectClip(&out, rect, &area);
      *rect = out;
    }
    if (clip == nullptr) return;
    if (*clip != nullptr) {
      set->ClipRegionToPosterArea(*clip);
      return;
    }
    created_.reset(set->job_->NewRegion(false));
    if (!created_) return;
    RECT bounds{};
    created_->GetBounds(&bounds);
    RECT out{};
    set->posterSet_->IntersectClip(&out, &bounds, &area);
    created_->SetRects(&out, 0, nullptr);
    created_->GetHandle();
    *clip = created_.get();
  }
  ~PosterClip() {
    if (created_ && clip_ != nullptr) *clip_ = nullptr;
  }
  PosterClip(const PosterClip&) = delete;
  PosterClip& operator=(const PosterClip&) = delete;

 private:
  CApiObjRegion** clip_;
  std::unique_ptr<CApiObjRegion> created_;
};

void CMainFeatureSet::AdjustPosterArea(RECT* pArea) {
  if (securitySet_ != nullptr) securitySet_->AdjustPageArea(pArea);
}

void CMainFeatureSet::ClipRegionToPosterArea(CApiObjRegion* pClip) {
  if (pClip == nullptr || posterSet_ == nullptr) return;
  RECT area{};
  posterSet_->GetPrintableArea(&area);
  AdjustPosterArea(&area);
  if (pClip->IsRectangle()) {
    const RECT* r = pClip->GetRectangle();
    if (r == nullptr) return;
    // A clip that misses the area becomes empty, handle included, so nothing draws outside it.
    const RECT cut = Intersection(*r, area);
    pClip->SetRects(&cut, 0, nullptr);
    pClip->GetHandle();
  } else if (pClip->IsPath()) {
    // Inside the poster area the path clip becomes its bounding box.
    RECT bounds{};
    pClip->GetBounds(&bounds);
    RECT out{};
    posterSet_->IntersectClip(&out, &bounds, &area);
    pClip->SetRects(&out, 0, nullptr);
    pClip->GetHandle();
  } else if (RGNDATA* list = pClip->GetRectList()) {
    RECT* rects = reinterpret_cast<RECT*>(reinterpret_cast<BYTE*>(list) + list->rdh.dwSize);
    for (DWORD i = 0; i < list->rdh.nCount; ++i) rects[i] = Intersection(rects[i], area);
    // The handle is made again from the changed list when it is next asked for.
    pClip->ReleaseHandle();
  }
}

int CMainFeatureSet::TextOut(int phase, DRAW_TEXTOUT* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, &p->rcBounds, &p->pClip);
    if (rasterMask_ & DRAW_KIND_TEXTOUT) {
      if (render_ != nullptr) {
        BrushState text(p->pForeBrush), opaque(p->pOpaqueBrush);
        render_->RenderTextOut(p);
      }
    } else if (pdl_ != nullptr) {
      pdl_->EmitTextOut(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::StretchBlt(int phase, DRAW_STRETCHBLT* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, nullptr, &p->pClip);
    if (rasterMask_ & DRAW_KIND_STRETCHBLT) {
      if (render_ != nullptr) render_->RenderStretchBlt(p, FALSE);
    } else if (pdl_ != nullptr) {
      pdl_->EmitStretchBlt(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::BitBlt(int phase, DRAW_BITBLT* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, nullptr, &p->pClip);
    if (rasterMask_ & DRAW_KIND_BITBLT) {
      if (render_ != nullptr) render_->RenderBitBlt(p, FALSE);
    } else if (pdl_ != nullptr) {
      pdl_->EmitBitBlt(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::PatBlt(int phase, DRAW_PATBLT* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, &p->rcBounds, nullptr);
    if (rasterMask_ & DRAW_KIND_PATBLT) {
      if (render_ != nullptr) render_->RenderPatBlt(p);
    } else if (pdl_ != nullptr) {
      pdl_->EmitPatBlt(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::LineTo(int phase, DRAW_LINETO* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, &p->rcBounds, &p->pClip);
    if (rasterMask_ & DRAW_KIND_LINETO) {
      if (render_ != nullptr) render_->RenderLineTo(p);
    } else if (pdl_ != nullptr) {
      pdl_->EmitLineTo(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::FillRect(int phase, DRAW_FILLRECT* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, &p->rcBounds, nullptr);
    if (rasterMask_ & DRAW_KIND_FILLRECT) {
      if (render_ != nullptr) render_->RenderFillRect(p);
    } else if (pdl_ != nullptr) {
      pdl_->EmitFillRect(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::FillPath(int phase, DRAW_FILLPATH* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, nullptr, &p->pClip);
    if (rasterMask_ & DRAW_KIND_FILLPATH) {
      if (render_ != nullptr) {
        BrushState fill(p->pBrush);
        render_->RenderFillPath(p);
      }
    } else if (pdl_ != nullptr) {
      pdl_->EmitFillPath(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::StrokePath(int phase, DRAW_STROKEPATH* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, nullptr, &p->pClip);
    if (rasterMask_ & DRAW_KIND_STROKEPATH) {
      if (render_ != nullptr) render_->RenderStrokePath(p);
    } else if (pdl_ != nullptr) {
      pdl_->EmitStrokePath(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::StrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, nullptr, &p->pClip);
    if (rasterMask_ & DRAW_KIND_STROKEANDFILLPATH) {
      if (render_ != nullptr) render_->RenderStrokeAndFillPath(p);
    } else if (pdl_ != nullptr) {
      pdl_->EmitStrokeAndFillPath(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::ScanLines(int phase, DRAW_SCANLINES* p) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    PosterClip clip(this, &p->rcBounds, nullptr);
    if (rasterMask_ & DRAW_KIND_SCANLINES) {
      if (render_ != nullptr) render_->RenderScanLines(p);
    } else if (pdl_ != nullptr && !IsPreviewOpen()) {
      pdl_->EmitScanLines(FEATURESET_PHASE_OUTPUT, p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

// Printer-language data and font downloads have no place in a page bitmap: in GDI mode they
// are dropped, and the page does not count as marked by them.
int CMainFeatureSet::PassThrough(int phase, DRAW_PASSTHROUGH* p) {
  if (phase == FEATURESET_PHASE_OUTPUT) {
    if (rasterMask_ != 0) return 0;
    if (pdl_ != nullptr && !IsPreviewOpen() && p != nullptr) pdl_->EmitPassThrough(FEATURESET_PHASE_OUTPUT, p);
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD* p) {
  if (phase == FEATURESET_PHASE_OUTPUT) {
    if (rasterMask_ != 0) return 0;
    if (pdl_ != nullptr && !IsPreviewOpen() && p != nullptr) pdl_->DownloadVpdlFont(FEATURESET_PHASE_OUTPUT, p);
  }
  pageHasMarks_ = true;
  return 0;
}

void CMainFeatureSet::ClearPageBitmap() {
  if (pageBitmap_ == nullptr || memoryDC_ == nullptr || pageBitmap_->SelectInto(memoryDC_) == nullptr) return;
  const BITMAPINFO* info = pageBitmap_->GetBitmapInfo();
  BYTE* bits = static_cast<BYTE*>(pageBitmap_->GetBits());
  if (info != nullptr && bits != nullptr) {
    const LONGLONG height = std::llabs(static_cast<LONGLONG>(info->bmiHeader.biHeight));
    const int stride = pageBitmap_->GetStride();
    const std::size_t size = stride > 0 ? static_cast<std::size_t>(stride) * static_cast<std::size_t>(height) : 0;
    switch (info->bmiHeader.biBitCount) {
      case 1:
      case 24: std::memset(bits, 0xFF, size); break;
      case 4: std::memset(bits, 0x77, size); break;
      case 8: std::memset(bits, 0x00, size); break;
      default: break;
    }
  }
  pageBitmap_->SelectInto(nullptr);
  pageHasMarks_ = false;
}

void CMainFeatureSet::SendPageBitmap() {
  const std::u16string file = savePageBitmaps_ ? PageFileName(previewFileNumber_) : std::u16string();
  const BITMAPINFO* info = pageBitmap_ != nullptr ? pageBitmap_->GetBitmapInfo() : nullptr;
  if (info != nullptr && rasterMask_ != 0) {
    const BYTE* base = PrinterData() != nullptr ? PrinterData()->GetBaseFeatures() : nullptr;
    const LONG width = info->bmiHeader.biWidth;
    const LONG height = Trunc(std::fabs(static_cast<double>(info->bmiHeader.biHeight)));
    auto sendBand = [&](LONG y, LONG rows) {
      DRAW_BITBLT band{};
      band.pBitmap = job_->GetPageBitmap();
      band.pSource = pageBitmap_;
      band.xDst = 0;
      band.yDst = y;
      band.cxDst = width;
      band.cyDst = rows;
      band.xSrc = 0;
      band.ySrc = y;
      band.dwRop = ROP_SRCCOPY;
      if (!IsPreviewOpen() && pdl_ != nullptr) pdl_->EmitBitBlt(FEATURESET_PHASE_OUTPUT, &band);
    };
    if (BaseKey(base, "ColorPrinter") != 0) {
      const bool oneBand = BaseKey(base, "ZADARidiv") != 0;
      for (LONG y = 0; y < height;) {
        const LONG rows = oneBand && y == 0 ? height : std::min(kBandRows, height - y);
        sendBand(y, rows);
        y += rows;
      }
    } else {
      sendBand(0, height);
    }
    if (savePageBitmaps_) SaveBitmap(file, pageBitmap_);
  }
  ++previewFileNumber_;
  *JobOptions() &= ~JOB_OPTION_SHEET_PENDING;
}

// An empty sheet still carries one white 2 x 2 mark at the origin.
void CMainFeatureSet::DrawBlankPageMark() {
  std::unique_ptr<CApiObjBrush> brush(job_->NewBrush(false));
  std::unique_ptr<CApiObjRegion> region(job_->NewRegion(false));
  if (!brush || !region) return;
  brush->SetPatternBitmap(pageBitmap_);
  brush->SetForeColor(kWhite);
  brush->SetBackColor(kWhite);
  const RECT mark{0, 0, 2, 2};
  region->SetRects(&mark, 0, nullptr);
  DRAW_PATBLT record{};
  record.pBitmap = pageBitmap_;
  record.pClip = region.get();
  record.pBrush = brush.get();
  record.rcBounds = mark;
  record.uForeMix = kMixCopyPen;
  PatBlt(FEATURESET_PHASE_OUTPUT, &record);
}
