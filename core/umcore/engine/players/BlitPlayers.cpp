// Players of the blit records: bit-blit (and its stretch form on a scaled page), stretch blit
// and stretch blit with a raster operation.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CApiRender.h"
#include "controller/CUserDriver.h"
#include "job/ObjectStore.h"
#include "players/PlayerSupport.h"

using namespace qv::players;

namespace {

constexpr DWORD kBiJpeg = 4;
constexpr BYTE kRop3PatInvert = 0x5A;

bool IsJpeg(CApiObjBitmap* b) { return b && b->GetBitmapInfo()->bmiHeader.biCompression == kBiJpeg; }

// Owner of objects made for one immediate call.
struct CallObjects {
  std::unique_ptr<CApiObjBitmap> bitmap;
  std::unique_ptr<CApiObjBrush> brush;
};

// A copy of the bitmap turned a quarter by the render module; null when it cannot be made.
// keep: the job keeps it (a recorded call), else the caller owns it.
CApiObjBitmap* TurnedCopy(CApiPrintJob* job, CApiObjBitmap* src, SHORT orientation, bool keep) {
  CApiRender* render = job->GetRender();
  if (!render || !src || !src->GetBits()) return nullptr;
  const BITMAPINFOHEADER& sh = src->GetBitmapInfo()->bmiHeader;
  CApiObjBitmap* copy = job->NewBitmap(keep);
  if (!copy) return nullptr;
  BITMAPINFOHEADER& ch = copy->GetBitmapInfo()->bmiHeader;
  ch = sh;
  ch.biWidth = std::abs(sh.biHeight);
  ch.biHeight = sh.biHeight < 0 ? -sh.biWidth : sh.biWidth;
  ch.biSizeImage = 0;
  const DWORD used = std::min<DWORD>(sh.biClrUsed, 256);
  std::memcpy(copy->GetColorTable(), src->GetColorTable(), used * sizeof(RGBQUAD));
  copy->SetFormat(ch.biWidth, ch.biHeight, ch.biBitCount, ch.biPlanes);
  copy->GetHandle();
  if (!copy->GetBits()) {
    if (!keep) delete copy;
    return nullptr;
  }
  LONG w = sh.biWidth, h = sh.biHeight;
  render->RotateBitmap90(static_cast<const BYTE*>(src->GetBits()), &w, &h, sh.biBitCount,
                         static_cast<BYTE*>(copy->GetBits()), orientation);
  return copy;
}

void ReleaseTransients(CControllerJob* cjob, BYTE flags, CApiObjBitmap* source, CApiObjBitmap* mask) {
  CObjectStore* store = cjob->GetObjectStore();
  if (!store) return;
  if ((flags & JBLT_SOURCE_NOT_KEPT) && source) store->RemoveJobBitmap(source);
  if ((flags & JBLT_MASK_NOT_KEPT) && mask) store->RemoveJobBitmap(mask);
}

// The parameter record of a call: in the page buffer when recorded, else on the stack.
template <typename T>
T* Reserve(CPageBuffer* pb, DWORD kind, DWORD extra, const RECT& bounds, T* onStack) {
  if (!pb) return onStack;
  auto* p = static_cast<T*>(pb->AddRecord(kind, sizeof(T) + extra, bounds.top, bounds.bottom));
  return p;
}

struct StretchFields {
  RECTL rclBounds;
  LONG lTargetId, lSourceId, lMaskId, lClipId;
  RECTL rclSource, rclDest;
  POINTL ptlHTOrg, ptlMask;
  DWORD iMode, dpColorAdjust;
  DWORD dwBrush;
  DWORD rop4;
};

}  // namespace

DWORD CUserDriver::DataBitBlt(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_BITBLT);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_BITBLT_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  if (!AllSane(r.rclBounds, r.rclTarget, r.ptlSource, r.ptlMask, r.ptlBrush)) return consumed;
  const PAGE_TRANSFORM* t = pJob->GetPageTransform();
  if (t && (t->fl & PAGE_TRANSFORM_SCALE) && r.lTargetId == JOURNAL_SURFACE_DEVICE &&
      r.lSourceId != JOURNAL_SURFACE_NONE && r.lSourceId != JOURNAL_SURFACE_DEVICE) {
    return BitBltToStretchBlt(pJob, rec, consumed);
  }
  const PlayerSettings set = ReadSettings(pJob);
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  RECT dst = ToRect(r.rclTarget);
  RECT bounds = ToRect(r.rclBounds);
  if (set.turned) {
    TurnRect(dst, set.orientation);
    TurnRect(bounds, set.orientation);
  }
  DRAW_BITBLT stack{};
  DRAW_BITBLT* d = Reserve(pb, DRAW_KIND_BITBLT, 0, bounds, &stack);
  if (!d) return consumed;
  d->pBitmap = target;
  d->pSource = LookupBitmap(pJob, cjob, r.lSourceId);
  d->pMask = LookupBitmap(pJob, cjob, r.lMaskId);
  d->pBrush = LookupBrush(cjob, r.dwBrush, target);
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  d->xDst = dst.left;
  d->yDst = dst.top;
  d->cxDst = dst.right - dst.left;
  d->cyDst = dst.bottom - dst.top;
  d->xSrc = r.ptlSource.x;
  d->ySrc = r.ptlSource.y;
  d->xMask = r.ptlMask.x;
  d->yMask = r.ptlMask.y;
  d->dwRop = RopCode(cjob, Rop4Foreground(r.rop4));
  d->dwRopBack = RopCode(cjob, Rop4Background(r.rop4));
  POINT origin{r.ptlBrush.x, r.ptlBrush.y};
  bool dropped = false;
  CallObjects own;
  const Transform tf = TransformFor(pJob, target);
  if (tf.active) {
    if (tf.scale) {
      origin = POINT{ScaleTruncHalf(tf.s, origin.x) + tf.dx, ScaleTruncHalf(tf.s, origin.y) + tf.dy};
      const LONG l = ScaleRound(tf.s, d->xDst), tp = ScaleRound(tf.s, d->yDst);
      LONG cx = ScaleRound(tf.s, d->xDst + d->cxDst) - l;
      LONG cy = ScaleRound(tf.s, d->yDst + d->cyDst) - tp;
      if (tf.s < 1.0f) {
        const bool patInvert = Rop4Foreground(r.rop4) == kRop3PatInvert;
        if ((d->cxDst != 0 && cx == 0) || (d->cyDst != 0 && cy == 0)) {
          if (patInvert) dropped = true;
          if (cx == 0 && d->cxDst != 0) cx = 1;
          if (cy == 0 && d->cyDst != 0) cy = 1;
        }
        if (set.turned && set.pagesPerSheet > 1 && d->pBrush && d->pBrush->IsSpecialColor()) {
          if (CApiObjBrush* turned = TurnedBrushCopy(pJob, d->pBrush, set.orientation)) {
            own.brush.reset(turned);
            d->pBrush = turned;
          }
        }
      }
      d->xDst = l + tf.dx;
      d->yDst = tp + tf.dy;
      d->cxDst = cx;
      d->cyDst = cy;
    } else {
      d->xDst += tf.dx;
      d->yDst += tf.dy;
      origin.x += tf.dx;
      origin.y += tf.dy;
    }
    tf.Bounds(bounds);
    if (d->pClip) d->pClip->ApplyTransform(t);
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  }
  if (pb) {
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    CApiObjBrush* kept = KeepBrushCopy(pJob, d->pBrush);
    d->pBrush = kept;
    own.brush.reset();
  }
  if (d->pBrush) d->pBrush->SetOrigin(origin.x, origin.y);
  if (!pb && !dropped) cjob->DispatchBitBlt(d);
  if (!pb) ReleaseTransients(cjob, r.hdr.bFlags, d->pSource, d->pMask);
  return consumed;
}

DWORD CUserDriver::BitBltToStretchBlt(CApiPrintJob* pJob, BYTE* rec, DWORD consumed) {
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!cjob) return consumed;
  JREC_BITBLT_RECORD r;
  std::memcpy(&r, rec, sizeof r);
  const PlayerSettings set = ReadSettings(pJob);
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  RECT dst = ToRect(r.rclTarget);
  RECT bounds = ToRect(r.rclBounds);
  if (set.turned) {
    TurnRect(dst, set.orientation);
    TurnRect(bounds, set.orientation);
  }
  DRAW_STRETCHBLT stack{};
  DRAW_STRETCHBLT* d = Reserve(pb, DRAW_KIND_STRETCHBLT, 0, bounds, &stack);
  if (!d) return consumed;
  CApiObjBitmap* source = LookupBitmap(pJob, cjob, r.lSourceId);
  d->pSource = source;
  d->pBitmap = target;
  d->pMask = LookupBitmap(pJob, cjob, r.lMaskId);
  CallObjects own;
  d->pBrush = BrushForPage(pJob, LookupBrush(cjob, r.dwBrush, target), set, own.brush);
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  d->xSrc = r.ptlSource.x;
  d->ySrc = r.ptlSource.y;
  d->cxSrc = dst.right - dst.left;
  d->cySrc = dst.bottom - dst.top;
  if (set.turned && source && !IsJpeg(source)) {
    if (CApiObjBitmap* turned = TurnedCopy(pJob, source, set.orientation, pb != nullptr)) {
      if (!pb) own.bitmap.reset(turned);
      d->pSource = turned;
      const BITMAPINFOHEADER& th = turned->GetBitmapInfo()->bmiHeader;
      d->cxSrc = th.biWidth;
      d->cySrc = std::abs(th.biHeight);
      TurnPoint(d->xSrc, d->ySrc, set.orientation);
    }
  }
  d->xDst = dst.left;
  d->yDst = dst.top;
  d->cxDst = dst.right - dst.left;
  d->cyDst = dst.bottom - dst.top;
  d->xMask = r.ptlMask.x;
  d->yMask = r.ptlMask.y;
  d->xHalftone = r.ptlBrush.x;
  d->yHalftone = r.ptlBrush.y;
  d->iMode = 1;
  d->dwRop = RopCode(cjob, Rop4Foreground(r.rop4));
  d->dwRopBack = RopCode(cjob, Rop4Background(r.rop4));
  d->pColorAdjust = nullptr;
  const Transform tf = TransformFor(pJob, target);
  if (tf.active) {
    if (tf.scale) {
      const LONG l = ScaleRound(tf.s, d->xDst), tp = ScaleRound(tf.s, d->yDst);
      d->cxDst = std::max<LONG>(ScaleRound(tf.s, d->xDst + d->cxDst) - l, 1);
      d->cyDst = std::max<LONG>(ScaleRound(tf.s, d->yDst + d->cyDst) - tp, 1);
      d->xDst = l + tf.dx;
      d->yDst = tp + tf.dy;
      d->xHalftone = ScaleRound(tf.s, d->xHalftone) + tf.dx;
      d->yHalftone = ScaleRound(tf.s, d->yHalftone) + tf.dy;
    } else {
      d->xDst += tf.dx;
      d->yDst += tf.dy;
      d->xHalftone += tf.dx;
      d->yHalftone += tf.dy;
    }
    tf.Bounds(bounds);
    if (d->pClip) d->pClip->ApplyTransform(pJob->GetPageTransform());
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  }
  if (pb) {
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    d->pBrush = KeepBrushCopy(pJob, d->pBrush);
  }
  // The brush is laid from the call's brush origin, placed with the page as the bit-blit's is:
  // left as it was, a pattern on a page in its cell started at the sheet's corner.
  if (d->pBrush) d->pBrush->SetOrigin(d->xHalftone, d->yHalftone);
  if (pb) return consumed;
  cjob->DispatchStretchBlt(d);
  own.bitmap.reset();
  ReleaseTransients(cjob, r.hdr.bFlags, source, d->pMask);
  return consumed;
}

namespace {

DWORD PlayStretch(CUserDriver* self, CApiPrintJob* pJob, const BYTE* rec, DWORD consumed, bool withRop) {
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!cjob) return consumed;
  JOURNAL_RECORD_HEADER hdr;
  std::memcpy(&hdr, rec, sizeof hdr);
  const DWORD fixed = withRop ? sizeof(JREC_STRETCHBLTROP_RECORD) : sizeof(JREC_STRETCHBLT_RECORD);
  if (hdr.cbSize < fixed) return consumed;
  StretchFields r{};
  std::memcpy(&r, rec + sizeof hdr, fixed - sizeof hdr);
  if (!AllSane(r.rclBounds, r.rclSource, r.rclDest, r.ptlHTOrg, r.ptlMask)) return consumed;
  const PlayerSettings set = ReadSettings(pJob);
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  RECT dst = ToRect(r.rclDest);
  RECT bounds = ToRect(r.rclBounds);
  if (set.turned) {
    TurnRect(dst, set.orientation);
    TurnRect(bounds, set.orientation);
  }
  const bool hasAdjust = r.dpColorAdjust >= fixed && static_cast<uint64_t>(r.dpColorAdjust) + 24 <= hdr.cbSize;
  DRAW_STRETCHBLT stack{};
  DRAW_STRETCHBLT* d = Reserve(pb, DRAW_KIND_STRETCHBLT, hasAdjust ? 24 : 0, bounds, &stack);
  if (!d) return consumed;
  CApiObjBitmap* source = LookupBitmap(pJob, cjob, r.lSourceId);
  CApiObjBitmap* mask = LookupBitmap(pJob, cjob, r.lMaskId);
  const DWORD rop4 = withRop ? r.rop4 : (mask ? 0xAACCu : 0xCCCCu);
  d->pSource = source;
  d->pBitmap = target;
  d->pMask = mask;
  std::unique_ptr<CApiObjBrush> turnedBrush;
  d->pBrush = withRop ? BrushForPage(pJob, LookupBrush(cjob, r.dwBrush, target), set, turnedBrush) : nullptr;
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  d->xSrc = r.rclSource.left;
  d->ySrc = r.rclSource.top;
  d->cxSrc = r.rclSource.right - r.rclSource.left;
  d->cySrc = r.rclSource.bottom - r.rclSource.top;
  d->xDst = dst.left;
  d->yDst = dst.top;
  d->cxDst = dst.right - dst.left;
  d->cyDst = dst.bottom - dst.top;
  d->xMask = r.ptlMask.x;
  d->yMask = r.ptlMask.y;
  d->xHalftone = r.ptlHTOrg.x;
  d->yHalftone = r.ptlHTOrg.y;
  d->iMode = r.iMode;
  d->dwRop = RopCode(cjob, Rop4Foreground(rop4));
  d->dwRopBack = RopCode(cjob, Rop4Background(rop4));
  if (hasAdjust) {
    if (pb) {
      auto* copy = reinterpret_cast<BYTE*>(d + 1);
      std::memcpy(copy, rec + r.dpColorAdjust, 24);
      d->pColorAdjust = copy;
    } else {
      d->pColorAdjust = rec + r.dpColorAdjust;
    }
  }
  const bool jpeg = IsJpeg(source);
  bool whole = true;
  if (source) {
    const BITMAPINFOHEADER& sh = source->GetBitmapInfo()->bmiHeader;
    whole = d->cxSrc == sh.biWidth && d->cySrc == std::abs(sh.biHeight) && d->xSrc <= 0 && d->ySrc <= 0;
  }
  std::unique_ptr<CApiObjBitmap> turnedOwn;
  if (set.turned && source && !jpeg && whole) {
    // Turning a sub-rectangle is not settled; a whole source is turned, whatever the raster
    // operation: unturned, the picture lay across its turned place.
    if (CApiObjBitmap* turned = TurnedCopy(pJob, source, set.orientation, pb != nullptr)) {
      if (!pb) turnedOwn.reset(turned);
      d->pSource = turned;
      d->cxSrc = turned->GetBitmapInfo()->bmiHeader.biWidth;
      d->cySrc = std::abs(turned->GetBitmapInfo()->bmiHeader.biHeight);
    }
  }
  const Transform tf = TransformFor(pJob, target);
  if (tf.active) {
    if (tf.scale) {
      d->xHalftone = ScaleTruncHalf(tf.s, d->xHalftone) + tf.dx;
      d->yHalftone = ScaleTruncHalf(tf.s, d->yHalftone) + tf.dy;
    } else {
      d->xHalftone += tf.dx;
      d->yHalftone += tf.dy;
    }
    tf.OriginSize(d->xDst, d->yDst, d->cxDst, d->cyDst);
    tf.Bounds(bounds);
    if (d->pClip) d->pClip->ApplyTransform(pJob->GetPageTransform());
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  }
  const bool direct = withRop ? whole : (jpeg || whole);
  std::unique_ptr<CApiObjBitmap> viaOwn;
  if (!direct && source) {
    // A part of the source goes through a copy of exactly that part.
    CApiRender* render = pJob->GetRender();
    CApiObjBitmap* part = render ? pJob->NewBitmap(pb != nullptr) : nullptr;
    if (part) {
      if (!pb) viaOwn.reset(part);
      part->CopyFormat(d->pSource);
      part->SetFormat(d->cxSrc, d->cySrc, 0, 0);
      DRAW_BITBLT copy{};
      copy.pBitmap = part;
      copy.pSource = d->pSource;
      copy.cxDst = d->cxSrc;
      copy.cyDst = d->cySrc;
      copy.xSrc = d->xSrc;
      copy.ySrc = d->ySrc;
      copy.dwRop = ROP_SRCCOPY;
      render->RenderBitBlt(&copy, TRUE);
      d->pSource = part;
      d->xSrc = 0;
      d->ySrc = 0;
    }
  }
  if (pb) {
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    d->pBrush = KeepBrushCopy(pJob, d->pBrush);
  }
  // GDI hands a stretch blit's brush origin as its halftone origin: the pattern is laid from
  // there, placed with the page; left as it was, a pattern on a page in its cell started at
  // the sheet's corner (or wherever an earlier call had put it).
  if (d->pBrush) d->pBrush->SetOrigin(d->xHalftone, d->yHalftone);
  if (pb) return consumed;
  cjob->DispatchStretchBlt(d);
  turnedOwn.reset();
  viaOwn.reset();
  ReleaseTransients(cjob, hdr.bFlags, source, mask);
  (void)self;
  return consumed;
}

}  // namespace

DWORD CUserDriver::DataStretchBlt(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_STRETCHBLT);
  if (!rec || pJob->IsDryRun()) return consumed;
  return PlayStretch(this, pJob, rec, consumed, false);
}

DWORD CUserDriver::DataStretchBltRop(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_STRETCHBLTROP);
  if (!rec || pJob->IsDryRun()) return consumed;
  return PlayStretch(this, pJob, rec, consumed, true);
}
