// The drawing hooks of the main feature set: each call goes to exactly one receiver, the
// render module when the hook's bit is set in the routing mask, else the output module; with
// poster printing on, every call is first clipped to the poster page area. Also the page
// bitmap's clearing and its sending at the end of a sheet.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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

bool Inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT Ordered(LONG x0, LONG y0, LONG x1, LONG y1) {
  return RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

RECT Widened(RECT r, LONG by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Where a call can put ink on the sheet, from its record: its bounds, widened by what may
// reach past them (half a pen, the overhang of glyphs past their boxes).
RECT Extent(const DRAW_TEXTOUT& r) {
  const RECT e = r.prcOpaque != nullptr ? Union(r.rcBounds, *r.prcOpaque) : r.rcBounds;
  return Widened(e, 2 + std::abs(r.rcBounds.bottom - r.rcBounds.top) / 4);
}
RECT Extent(const DRAW_FILLRECT& r) {
  RECT e = r.rcBounds;
  for (LONG i = 0; r.pRects != nullptr && i < r.cRects; ++i) e = Union(e, r.pRects[i]);
  return e;
}
RECT Extent(const DRAW_STRETCHBLT& r) { return Widened(Ordered(r.xDst, r.yDst, r.xDst + r.cxDst, r.yDst + r.cyDst), 1); }
RECT Extent(const DRAW_BITBLT& r) { return Widened(Ordered(r.xDst, r.yDst, r.xDst + r.cxDst, r.yDst + r.cyDst), 1); }
RECT Extent(const DRAW_PATBLT& r) { return r.rcBounds; }
RECT Extent(const DRAW_LINETO& r) { return Widened(r.rcBounds, 2); }
RECT Extent(const DRAW_FILLPATH& r) { return Widened(r.rcBounds, 2); }
RECT Extent(const DRAW_SCANLINES& r) { return Widened(r.rcBounds, 1); }
template <typename Stroke>
RECT StrokeExtent(const Stroke& r) {
  const LONG pen = r.pPen != nullptr ? static_cast<LONG>(std::min<DWORD>(r.pPen->GetWidth(), 1u << 20)) : 1;
  return Widened(r.rcBounds, 2 + pen / 2 + pen % 2);
}
RECT Extent(const DRAW_STROKEPATH& r) { return StrokeExtent(r); }
RECT Extent(const DRAW_STROKEANDFILLPATH& r) { return StrokeExtent(r); }

// The bounds of a clip region, false when it has none to give.
bool ClipBounds(CApiObjRegion* clip, RECT* bounds) {
  if (clip->IsRectangle()) {
    const RECT* r = clip->GetRectangle();
    if (r != nullptr) *bounds = *r;
    return r != nullptr;
  }
  if (clip->IsPath()) return clip->GetBounds(bounds) != 0;
  const RGNDATA* list = clip->GetRectList();
  if (list != nullptr) *bounds = list->rdh.rcBound;
  return list != nullptr;
}

// The part of a clip inside the area, set into `out` (a call without one: the part of the area
// it reaches, so that a call that fills its clip fills no more than itself); false when nothing
// is left.
bool CutRegion(CApiObjRegion* clip, const RECT& area, const RECT& extent, CApiObjRegion* out) {
  if (clip == nullptr) {
    const RECT part = Intersection(area, extent);
    return part.right > part.left && part.bottom > part.top && out->SetRects(&part, 0, nullptr);
  }
  std::vector<RECT> rects;
  if (clip->IsRectangle()) {
    if (const RECT* r = clip->GetRectangle()) rects.push_back(*r);
  } else if (clip->IsPath()) {
    // A path clip's spans, as its region holds them.
    HRGN path = clip->GetHandle();
    HRGN cut = path != nullptr ? CreateRectRgnIndirect(&area) : nullptr;
    if (cut != nullptr && CombineRgn(cut, cut, path, RGN_AND) != ERROR) {
      const DWORD size = GetRegionData(cut, 0, nullptr);
      std::vector<BYTE> data(std::max<DWORD>(size, sizeof(RGNDATAHEADER)));
      if (size != 0 && GetRegionData(cut, size, reinterpret_cast<RGNDATA*>(data.data())) == size) {
        const auto* h = reinterpret_cast<const RGNDATAHEADER*>(data.data());
        const auto* spans = reinterpret_cast<const RECT*>(data.data() + h->dwSize);
        rects.assign(spans, spans + std::min<DWORD>(h->nCount, (size - h->dwSize) / sizeof(RECT)));
      }
    }
    if (cut != nullptr) DeleteObject(cut);
  } else if (const RGNDATA* list = clip->GetRectList()) {
    const auto* r = reinterpret_cast<const RECT*>(reinterpret_cast<const BYTE*>(list) + list->rdh.dwSize);
    rects.assign(r, r + list->rdh.nCount);
  }
  std::vector<RECT> kept;
  RECT bounds{};
  for (const RECT& r : rects) {
    const RECT c = Intersection(r, area);
    if (c.right <= c.left || c.bottom <= c.top) continue;
    bounds = kept.empty() ? c : Union(bounds, c);
    kept.push_back(c);
  }
  if (kept.empty()) return false;
  return kept.size() == 1 ? out->SetRects(&bounds, 0, nullptr)
                          : out->SetRects(&bounds, static_cast<DWORD>(kept.size()), kept.data());
}

}  // namespace

bool CMainFeatureSet::PageOnSheet(RECT* pArea) const {
  if (!cutAtPage_ || job_ == nullptr) return false;
  const PAGE_TRANSFORM* tr = job_->GetPageTransform();
  if (tr == nullptr || (tr->fl & (PAGE_TRANSFORM_SCALE | PAGE_TRANSFORM_OFFSET | PAGE_TRANSFORM_TURN)) == 0) return false;
  // The area's corners go where the players take the page's points: turned first, then
  // scaled and moved.
  LONG x0 = 0, y0 = 0, x1 = pageSurface_[0], y1 = pageSurface_[1];
  if (tr->fl & PAGE_TRANSFORM_TURN) {
    // (x, y) becomes (y, -x) on a landscape page, (-y, x) on any other.
    std::swap(x0, y0), std::swap(x1, y1);
    if (pageSurfaceOrientation_ == DMORIENT_LANDSCAPE) {
      y0 = -y0, y1 = -y1;
    } else {
      x0 = -x0, x1 = -x1;
    }
  }
  auto place = [&](LONG v, LONG offset) {
    if (tr->fl & PAGE_TRANSFORM_SCALE) return offset + static_cast<LONG>(std::lround(static_cast<double>(tr->eScale) * v));
    return (tr->fl & PAGE_TRANSFORM_OFFSET) ? v + offset : v;
  };
  // Nor does anything reach past the sheet's own printable area, the device's surface, which an
  // enlarged page overhangs: a printer cuts it there, an output that keeps the whole paper (PDF)
  // would not.
  const RECT onPage = Ordered(place(x0, tr->dx), place(y0, tr->dy), place(x1, tr->dx), place(y1, tr->dy));
  *pArea = RECT{std::max<LONG>(onPage.left, 0), std::max<LONG>(onPage.top, 0), std::min(onPage.right, sheetSurface_[0]),
                std::min(onPage.bottom, sheetSurface_[1])};
  if (pArea->right < pArea->left) pArea->right = pArea->left;
  if (pArea->bottom < pArea->top) pArea->bottom = pArea->top;
  return true;
}

// Cuts one drawing call at the edge of its page's printable area on the sheet: a call wholly inside
// goes as it is, one wholly outside is not drawn, and one across the edge gets, for the call,
// a region of its clip's part inside the area (or of the area, when it had no clip).
class CMainFeatureSet::PageCut {
 public:
  template <typename Record>
  PageCut(CMainFeatureSet* set, Record* p, CApiObjRegion** clip) : clip_(clip) {
    RECT area{};
    if (p->pBitmap != set->job_->GetCurrentBitmap() || !set->PageOnSheet(&area)) return;
    const RECT extent = Extent(*p);
    if (Inside(extent, area)) return;
    if (!Meets(extent, area)) {
      drawn_ = false;
      return;
    }
    if (*clip != nullptr) {
      RECT bounds{};
      if (ClipBounds(*clip, &bounds)) {
        if (Inside(bounds, area)) return;
        if (!Meets(bounds, area)) {
          drawn_ = false;
          return;
        }
      }
    }
    made_.reset(set->job_->NewRegion(false));
    if (!made_) return;
    if (!CutRegion(*clip, area, extent, made_.get())) {
      drawn_ = false;
      return;
    }
    made_->GetHandle();
    saved_ = *clip;
    *clip = made_.get();
  }
  ~PageCut() {
    if (made_ && *clip_ == made_.get()) *clip_ = saved_;
  }
  PageCut(const PageCut&) = delete;
  PageCut& operator=(const PageCut&) = delete;
  bool Drawn() const { return drawn_; }

 private:
  CApiObjRegion** clip_;
  CApiObjRegion* saved_ = nullptr;
  std::unique_ptr<CApiObjRegion> made_;
  bool drawn_ = true;
};

// Clips one drawing call to the poster page area while poster printing is on: the record's
// rectangle in place, its clip region clipped, or a region of the area made for the call and
// taken out of the record again when the call is over.
class CMainFeatureSet::PosterClip {
 public:
  // `make`: a call without a clip region gets one of the area (a call that fills its rectangle
  // has that rectangle cut instead, and keeps no region).
  PosterClip(CMainFeatureSet* set, RECT* rect, CApiObjRegion** clip, bool make) : clip_(clip) {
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
    if (!make) return;
    created_.reset(set->job_->NewRegion(false));
    if (!created_) return;
    // A call without a clip is clipped to the whole area (a new region has no bounds to cut).
    created_->SetRects(&area, 0, nullptr);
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

// One drawing call in phase 1: clipped to the poster area when poster printing is on, then to
// the render module when its bit is set in the routing mask, else to the output module.
template <typename Record, typename ToRender, typename ToOutput>
int CMainFeatureSet::Draw(int phase, Record* p, DWORD bit, std::type_identity_t<RECT Record::*> rect,
           std::type_identity_t<CApiObjRegion* Record::*> clip,
                          ToRender toRender, ToOutput toOutput) {
  if (phase == FEATURESET_PHASE_OUTPUT && p != nullptr) {
    // A pattern fill of a rectangle paints its clip region where it has one (the output
    // modules take the region's bounds as its area): its region is cut with its rectangle.
    const bool fillsItsRectangle = bit == DRAW_KIND_PATBLT || bit == DRAW_KIND_FILLRECT;
    PosterClip poster(this, rect != nullptr ? &(p->*rect) : nullptr, clip != nullptr ? &(p->*clip) : nullptr,
                      !fillsItsRectangle);
    PageCut page(this, p, &p->pClip);
    if (!page.Drawn()) {
      // Nothing of it lies on its page.
    } else if (rasterMask_ & bit) {
      ReadyPageBitmap();
      if (render_ != nullptr) toRender(p);
    } else if (pdl_ != nullptr) {
      toOutput(p);
    }
  }
  pageHasMarks_ = true;
  return 0;
}

int CMainFeatureSet::TextOut(int phase, DRAW_TEXTOUT* p) {
  return Draw(
      phase, p, DRAW_KIND_TEXTOUT, &DRAW_TEXTOUT::rcBounds, &DRAW_TEXTOUT::pClip,
      [this](DRAW_TEXTOUT* r) {
        BrushState text(r->pForeBrush), opaque(r->pOpaqueBrush);
        render_->RenderTextOut(r);
      },
      [this](DRAW_TEXTOUT* r) { pdl_->EmitTextOut(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::StretchBlt(int phase, DRAW_STRETCHBLT* p) {
  return Draw(
      phase, p, DRAW_KIND_STRETCHBLT, nullptr, &DRAW_STRETCHBLT::pClip,
      [this](DRAW_STRETCHBLT* r) { render_->RenderStretchBlt(r, FALSE); },
      [this](DRAW_STRETCHBLT* r) { pdl_->EmitStretchBlt(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::BitBlt(int phase, DRAW_BITBLT* p) {
  return Draw(
      phase, p, DRAW_KIND_BITBLT, nullptr, &DRAW_BITBLT::pClip, [this](DRAW_BITBLT* r) { render_->RenderBitBlt(r, FALSE); },
      [this](DRAW_BITBLT* r) { pdl_->EmitBitBlt(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::PatBlt(int phase, DRAW_PATBLT* p) {
  return Draw(
      phase, p, DRAW_KIND_PATBLT, &DRAW_PATBLT::rcBounds, &DRAW_PATBLT::pClip,
      [this](DRAW_PATBLT* r) { render_->RenderPatBlt(r); },
      [this](DRAW_PATBLT* r) { pdl_->EmitPatBlt(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::LineTo(int phase, DRAW_LINETO* p) {
  return Draw(
      phase, p, DRAW_KIND_LINETO, &DRAW_LINETO::rcBounds, &DRAW_LINETO::pClip,
      [this](DRAW_LINETO* r) { render_->RenderLineTo(r); },
      [this](DRAW_LINETO* r) { pdl_->EmitLineTo(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::FillRect(int phase, DRAW_FILLRECT* p) {
  return Draw(
      phase, p, DRAW_KIND_FILLRECT, &DRAW_FILLRECT::rcBounds, &DRAW_FILLRECT::pClip,
      [this](DRAW_FILLRECT* r) { render_->RenderFillRect(r); },
      [this](DRAW_FILLRECT* r) { pdl_->EmitFillRect(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::FillPath(int phase, DRAW_FILLPATH* p) {
  return Draw(
      phase, p, DRAW_KIND_FILLPATH, nullptr, &DRAW_FILLPATH::pClip,
      [this](DRAW_FILLPATH* r) {
        BrushState fill(r->pBrush);
        render_->RenderFillPath(r);
      },
      [this](DRAW_FILLPATH* r) { pdl_->EmitFillPath(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::StrokePath(int phase, DRAW_STROKEPATH* p) {
  return Draw(
      phase, p, DRAW_KIND_STROKEPATH, nullptr, &DRAW_STROKEPATH::pClip,
      [this](DRAW_STROKEPATH* r) { render_->RenderStrokePath(r); },
      [this](DRAW_STROKEPATH* r) { pdl_->EmitStrokePath(FEATURESET_PHASE_OUTPUT, r); });
}

int CMainFeatureSet::StrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) {
  return Draw(
      phase, p, DRAW_KIND_STROKEANDFILLPATH, nullptr, &DRAW_STROKEANDFILLPATH::pClip,
      [this](DRAW_STROKEANDFILLPATH* r) { render_->RenderStrokeAndFillPath(r); },
      [this](DRAW_STROKEANDFILLPATH* r) { pdl_->EmitStrokeAndFillPath(FEATURESET_PHASE_OUTPUT, r); });
}

// Scan lines reach the output module only while no preview window is open.
int CMainFeatureSet::ScanLines(int phase, DRAW_SCANLINES* p) {
  return Draw(
      phase, p, DRAW_KIND_SCANLINES, &DRAW_SCANLINES::rcBounds, nullptr,
      [this](DRAW_SCANLINES* r) { render_->RenderScanLines(r); },
      [this](DRAW_SCANLINES* r) {
        if (!IsPreviewOpen()) pdl_->EmitScanLines(FEATURESET_PHASE_OUTPUT, r);
      });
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

bool CMainFeatureSet::PageBitmapRead() { return rasterMask_ != 0 || IsPreviewOpen() || savePageBitmaps_; }

void CMainFeatureSet::ClearPageBitmap() {
  if (pageBitmap_ == nullptr || memoryDC_ == nullptr) return;
  if (!PageBitmapRead()) {
    clearOwed_ = true;
    pageHasMarks_ = false;
    return;
  }
  clearOwed_ = false;
  if (FillPageBitmap()) pageHasMarks_ = false;
}

void CMainFeatureSet::ReadyPageBitmap() {
  if (!clearOwed_ || pageBitmap_ == nullptr || memoryDC_ == nullptr) return;
  clearOwed_ = false;
  FillPageBitmap();
}

bool CMainFeatureSet::FillPageBitmap() {
  if (pageBitmap_->SelectInto(memoryDC_) == nullptr) return false;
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
  return true;
}

void CMainFeatureSet::SendPageBitmap() {
  const std::u16string file = savePageBitmaps_ ? PageFileName(previewFileNumber_) : std::u16string();
  const BITMAPINFO* info = pageBitmap_ != nullptr ? pageBitmap_->GetBitmapInfo() : nullptr;
  if (info != nullptr && rasterMask_ != 0) {
    ReadyPageBitmap();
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
