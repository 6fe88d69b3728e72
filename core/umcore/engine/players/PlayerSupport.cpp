/*
 * Turns what a journal record names into objects a draw call can use, and makes the copies a
 * recorded call keeps. A player such as CUserDriver::DataTextOut reads the settings, looks up
 * target and brushes, asks for a clip once its bounds are turned and transformed, and swaps clip
 * and brushes for copies if RecordingBuffer gave it a page buffer. The functions keep no state of
 * their own; lookups hand out shared objects, whereas the result of TurnedBrushCopy belongs to the
 * caller.
 */
#include "players/PlayerSupport.h"

#include <cstdlib>
#include <cstring>

#include "CApiRender.h"

#include "CApiFeatureSet.h"
#include "CApiPrinterData.h"
#include "controller/PlayStateUtil.h"
#include "job/ObjectStore.h"
#include "objects/ObjBrush.h"
#include "objects/ObjPath.h"
#include "objects/ObjRegion.h"
#include "players/RectClipRing.h"
#include "printerdata/BaseFeatureKeys.h"

namespace qv::players {

using qv::controller::Read;

CApiObjBitmap* LookupBitmap(CApiPrintJob* job, CControllerJob* cjob, LONG id) {
  if (id == JOURNAL_SURFACE_DEVICE) return job->GetCurrentBitmap();
  if (id == JOURNAL_SURFACE_NONE) return nullptr;
  CObjectStore* store = cjob->GetObjectStore();
  return store ? store->FindJobBitmap(static_cast<DWORD>(id)) : nullptr;
}

CApiObjBrush* LookupBrush(CControllerJob* cjob, DWORD key, CApiObjBitmap* target) {
  CObjectStore* store = cjob->GetObjectStore();
  if (!store || key == JOURNAL_BRUSH_NONE) return nullptr;
  return store->GetBitmapBrush(key, target);
}

// With bounds given, a rectangular clip yields a ring region set to those bounds, not to the
// rectangle the clip was defined with. Path and multi-rectangle clips come back as the store's own
// object, so what a caller does to the region is done to the stored one.
CApiObjRegion* LookupClip(CControllerJob* cjob, LONG id, const RECT* bounds) {
  if (id == JOURNAL_CLIP_NONE) return nullptr;
  CRectClipRing* ring = cjob->GetRectClipRing();
  // Next takes a new slot even when the ring already holds an equal rectangle; the id lookup below
  // ends in Find, which reuses one.
  if (id == JOURNAL_CLIP_BOUNDS) return bounds && ring ? ring->Next(*bounds) : nullptr;
  CObjectStore* store = cjob->GetObjectStore();
  if (!store) return nullptr;
  CObjRegion* found = nullptr;
  for (const auto& r : store->Regions()) {
    if (r->GetClipId() == static_cast<DWORD>(id)) {
      // The first region with the id wins if several carry it.
      found = r.get();
      break;
    }
  }
  if (!found) return nullptr;
  if (!bounds || !found->IsRectangle() || !ring) {
    store->TouchRegion(found);
    return found;
  }
  return ring->Find(*bounds);
}

CPageBuffer* RecordingBuffer(CApiPrintJob* job, CControllerJob* cjob, CApiObjBitmap* target) {
  // The null test comes first so that a null target never matches a job whose target bitmap is
  // null as well. A null result tells the player to dispatch at once.
  if (!target || target != job->GetTargetBitmap()) return nullptr;
  return cjob->GetPageBufferObject();
}

CApiObjRegion* KeepRegionCopy(CApiPrintJob* job, CApiObjRegion* region) {
  if (!region) return nullptr;
  CApiObjRegion* copy = job->NewRegion(true);
  if (!copy) return nullptr;
  RECT bounds{};
  region->GetBounds(&bounds);
  if (region->IsPath()) {
    auto* path = dynamic_cast<CObjPath*>(region->GetPath());
    if (!path || !copy->SetPath(path->GetSize(), path->GetCurveCount(), path->GetOptions(), path->GetData())) {
      // If the path cannot be read or set, the copy falls back to its bounding rectangle, so the
      // call still has a clip.
      copy->SetRects(&bounds, 0, nullptr);
    }
  } else if (region->IsRectangle()) {
    const RECT* r = region->GetRectangle();
    copy->SetRects(r ? r : &bounds, 0, nullptr);
  } else {
    const RGNDATA* list = region->GetRectList();
    const int count = region->GetRectCount();
    const RECT* rects = list ? reinterpret_cast<const RECT*>(list->Buffer) : nullptr;
    // A count of zero or less is passed as no list at all, which leaves just the bounds.
    copy->SetRects(&bounds, count > 0 ? static_cast<DWORD>(count) : 0, count > 0 ? rects : nullptr);
  }
  return copy;
}

CApiObjBrush* KeepBrushCopy(CApiPrintJob* job, CApiObjBrush* brush) {
  if (!brush) return nullptr;
  CApiObjBrush* copy = job->NewBrush(true);
  if (!copy) return nullptr;
  copy->CopyFrom(brush);
  copy->SetForeColor(brush->GetForeColor());
  // A pattern brush keeps its own copy of the pattern.
  if (const auto* dib = static_cast<const BYTE*>(brush->GetPatternDib())) {
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    if (copy->CreatePatternDib(h.biWidth, h.biHeight, h.biBitCount, h.biPlanes, DIB_RGB_COLORS)) {
      const DWORD depth = static_cast<DWORD>(h.biBitCount) * h.biPlanes;
      // Only depths up to 8 bits have a colour table: 4 bits in 1 plane give 1 << 4 = 16 entries,
      // 64 bytes.
      if (depth <= 8 && brush->GetPatternColors() && copy->GetPatternColors()) {
        std::memcpy(copy->GetPatternColors(), brush->GetPatternColors(), (1u << depth) * sizeof(RGBQUAD));
      }
      // DIB rows are padded to 32 bits: 10 pixels of 1 bit give (10 + 31) / 32 = 1 unit, so 4
      // bytes a row.
      const DWORD stride = ((depth * static_cast<DWORD>(h.biWidth) + 31) / 32) * 4;
      if (brush->GetPatternBits() && copy->GetPatternBits()) {
        // A DIB height is negative when its rows run top-down, so the row count is the absolute
        // value.
        std::memcpy(copy->GetPatternBits(), brush->GetPatternBits(),
                    static_cast<size_t>(stride) * static_cast<size_t>(std::abs(h.biHeight)));
      }
      // The brush's style with the copy's own pixels: the call may outlive the brush it copies
      // (a cache entry recycled, or a turned copy made for the call).
      *copy->GetLogBrush() = *brush->GetLogBrush();
      // Has to follow the assignment above, which brought in the source's lbHatch.
      copy->GetLogBrush()->lbHatch = reinterpret_cast<ULONG_PTR>(copy->GetPatternDib());
    }
  }
  return copy;
}

namespace {

// The hatch a page's hatch becomes when the page is turned a quarter.
ULONG_PTR TurnedHatch(ULONG_PTR hatch) {
  // The orientation is not needed: the two quarter turns differ by a half turn, and that maps
  // every hatch line direction onto itself.
  switch (hatch) {
    case HS_HORIZONTAL: return HS_VERTICAL;
    case HS_VERTICAL: return HS_HORIZONTAL;
    case HS_FDIAGONAL: return HS_BDIAGONAL;
    case HS_BDIAGONAL: return HS_FDIAGONAL;
    default: return hatch;  // the crosses are their own turns
  }
}

}  // namespace

CApiObjBrush* TurnedBrushCopy(CApiPrintJob* job, CApiObjBrush* brush, SHORT orientation) {
  if (!brush) return nullptr;
  const LOGBRUSH* lb = brush->GetLogBrush();
  auto* own = dynamic_cast<CObjBrush*>(brush);
  // A hatch made into its pattern already is turned as the hatch it was: its cell's colours
  // are the hatch's, in the order a hatch keeps them.
  const bool madeFromHatch = own && (own->GetFlags() & CObjBrush::FLAG_FROM_HATCH);
  if (lb && (lb->lbStyle == BS_HATCHED || madeFromHatch)) {
    // If the style is not BS_HATCHED, madeFromHatch brought us here, so own is not null and its
    // flags hold the hatch number.
    const ULONG_PTR hatch = lb->lbStyle == BS_HATCHED
                                ? lb->lbHatch
                                : (own->GetFlags() & CObjBrush::FLAG_HATCH_MASK) >> CObjBrush::FLAG_HATCH_SHIFT;
    const COLORREF fore = lb->lbStyle == BS_HATCHED ? lb->lbColor : brush->GetForeColor();
    CApiObjBrush* copy = job->NewBrush(false);
    if (!copy) return nullptr;
    copy->CopyFrom(brush);
    copy->SetForeColor(brush->GetForeColor());
    *copy->GetLogBrush() = LOGBRUSH{BS_HATCHED, fore, TurnedHatch(hatch)};
    return copy;
  }
  CApiRender* render = job->GetRender();
  auto* dib = static_cast<BYTE*>(brush->GetPatternDib());
  // A solid brush leaves here with null, and BrushForPage then paints with the brush it was given.
  if (!render || !dib || !brush->GetPatternBits()) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  CApiObjBrush* copy = job->NewBrush(false);
  if (!copy) return nullptr;
  copy->CopyFrom(brush);
  copy->SetForeColor(brush->GetForeColor());
  // The copy holds the pattern turned: its rows are the source's columns, and a row of the
  // turned pattern may take more bytes than the source's rows do (20 x 26 pixels of 24 bits
  // are 1,560 bytes, 26 x 20 are 1,600).
  void* turned = copy->CreatePatternDib(std::labs(h.biHeight), h.biWidth, h.biBitCount, h.biPlanes, DIB_RGB_COLORS);
  // The copy is not yet in the caller's hands, so it is deleted here.
  if (!turned || !copy->GetPatternBits()) {
    delete copy;
    return nullptr;
  }
  const DWORD depth = static_cast<DWORD>(h.biBitCount) * h.biPlanes;
  if (depth <= 8 && brush->GetPatternColors() && copy->GetPatternColors()) {
    std::memcpy(copy->GetPatternColors(), brush->GetPatternColors(), (1u << depth) * sizeof(RGBQUAD));
  }
  // RotateBitmap90 gets the size by pointer, and whatever the two variables hold afterwards
  // becomes the copy's pattern size.
  LONG w = h.biWidth, hh = h.biHeight;
  render->RotateBitmap90(static_cast<const BYTE*>(brush->GetPatternBits()), &w, &hh, h.biBitCount,
                         static_cast<BYTE*>(copy->GetPatternBits()), orientation);
  copy->SetPatternSize(w, hh);
  // The brush's own style and colour usage, with the copy's own (turned) pattern: the
  // original's LOGBRUSH points at the original's pixels.
  LOGBRUSH* clb = copy->GetLogBrush();
  // Copying the whole LOGBRUSH first and setting lbHatch second matters; reversed, the copy would
  // point at the source's pattern.
  if (lb) *clb = *lb;
  clb->lbHatch = reinterpret_cast<ULONG_PTR>(turned);
  return copy;
}

PlayerSettings ReadSettings(CApiPrintJob* job) {
  PlayerSettings s;
  CApiPrinterData* pd = job->GetPrinterData();
  // Read before the printer data test, so a page still counts as turned when there is no printer
  // data; the other fields then keep their defaults.
  if (const PAGE_TRANSFORM* t = job->GetPageTransform()) s.turned = (t->fl & PAGE_TRANSFORM_TURN) != 0;
  if (!pd) return s;
  if (const DEVMODEW* dm = pd->GetDevModeW()) s.orientation = dm->dmOrientation;
  const BYTE* base = pd->GetBaseFeatures();
  const bool colorModel = qv::printerdata::BaseFeature(base, "ColorPrinter") != 0;
  s.monochromeModel = !colorModel;
  s.customUi = static_cast<DWORD>(qv::printerdata::BaseFeature(base, "CustomUI"));
  s.oemResId = static_cast<DWORD>(qv::printerdata::BaseFeature(base, "OEMResID"));
  s.setup = pd->GetPrinterSetup();
  const DWORD* options = job->GetJobOptions();
  if (const MAIN_PRIVATE_DATA* p = pd->GetMainPrivateData()) {
    s.textBlack = qv::controller::PrintTextAsBlack(p);
    s.graphicsBlack = qv::controller::PrintGraphicsAsBlack(p);
    // A model without colour is monochrome whatever the private data says; a colour model is so
    // only in monochrome mode.
    s.monochrome = !colorModel || qv::controller::IsMonochromeMode(p);
    s.preview = qv::controller::PreviewByte(p) != 0;
    s.pagesPerSheet = qv::controller::PagesPerSheet(p);
  } else {
    s.monochrome = !colorModel;
  }
  // The job option can switch preview on but never off.
  if (options && (*options & qv::controller::kJobOptionPreview)) s.preview = true;
  return s;
}

Transform TransformFor(CApiPrintJob* job, CApiObjBitmap* target) {
  // Drawing into any bitmap but the current one gets an inactive Transform, whose X and Y return
  // their input unchanged.
  const bool applies = job->IsPageTransformed() && target && target == job->GetCurrentBitmap();
  return MakeTransform(job->GetPageTransform(), applies);
}

bool FirstPreviewOpen(CApiPrintJob* job) {
  FEATURESET_LIST* sets = job->GetFeatureSets();
  // An absent or empty list, or a null first entry, counts as no open preview; later sets are not
  // looked at.
  if (!sets || sets->count == 0 || !sets->ppSets || !sets->ppSets[0]) return false;
  return static_cast<CApiFeatureSet*>(sets->ppSets[0])->IsPreviewOpen();
}

}  // namespace qv::players
