// Players of the vector records: paint, line, fill path, stroke path, stroke and fill path,
// with the rules that force lines, fills and outlines to black on monochrome output.
#include <algorithm>
#include <cstring>
#include <memory>

#include "controller/CUserDriver.h"
#include "job/ObjectStore.h"
#include "players/PlayerSupport.h"

using namespace qv::players;

namespace {

// The key of pure white. The fill rules and the second and third stroke rules leave this key
// alone, so white areas stay white while other keys are forced to 0. Lines, and outlines drawn
// together with a fill, get no such exception.
constexpr DWORD kWhite = 0x00FFFFFF;
constexpr DWORD kUserStyle = 7;  // PS_USERSTYLE

// A key up to the limit is a colour in itself; a higher one names a stored brush. PlayStroke sets
// the pen by colour or by pattern brush on this test.
bool IsSolidKey(DWORD key) { return key <= JOURNAL_BRUSH_SOLID_MAX; }

// Places a brush origin on the page by scaling first and adding the offset after, so the offset
// itself is not scaled. With a scale that doubles and an offset of (10, 5), the point (3, 4)
// becomes (16, 13).
POINT BrushOrigin(const Transform& tf, POINTL p) {
  POINT o{p.x, p.y};
  if (!tf.active) return o;
  if (tf.scale) return POINT{ScaleRound(tf.s, o.x) + tf.dx, ScaleRound(tf.s, o.y) + tf.dy};
  return POINT{o.x + tf.dx, o.y + tf.dy};
}

// Lets a player fill one struct through one pointer, whether it is recorded in the page buffer or
// drawn at once from the stack. Null comes back only when the buffer gives no record, and the
// player then gives up. The extent given here is from before the transform, so players call
// SetExtent once the bounds have moved.
template <typename T>
T* Reserve(CPageBuffer* pb, DWORD kind, const RECT& bounds, T* onStack) {
  if (!pb) return onStack;
  return static_cast<T*>(pb->AddRecord(kind, sizeof(T), bounds.top, bounds.bottom));
}

void RemoveBrush(CControllerJob* cjob, DWORD key, CApiObjBitmap* target) {
  if (CObjectStore* store = cjob->GetObjectStore()) store->RemoveBitmapBrush(key, target);
}

// Path points are 28.4 fixed point of page coordinates: a block with a point far outside the
// page makes the record a broken one.
bool SanePath(const BYTE* data, DWORD cb) {
  // The four fraction bits make one page unit 16 steps. Both limits are exclusive: a point at
  // exactly kMaxCoordinate is refused.
  constexpr LONG kMaxFixed = kMaxCoordinate * 16;
  DWORD at = 0;
  while (at + sizeof(JPATH_BLOCK) <= cb) {
    JPATH_BLOCK b;
    // Copied out rather than read in place, as the record's bytes need not be aligned for the
    // struct.
    std::memcpy(&b, data + at, sizeof b);
    at += sizeof b;
    // A block that claims more points than the data holds is checked up to its last whole point
    // and is not refused for being short.
    for (DWORD i = 0; i < b.cPoints && at + sizeof(JPATH_POINT) <= cb; ++i, at += sizeof(JPATH_POINT)) {
      JPATH_POINT p;
      std::memcpy(&p, data + at, sizeof p);
      if (p.x <= -kMaxFixed || p.x >= kMaxFixed || p.y <= -kMaxFixed || p.y >= kMaxFixed) return false;
    }
    if (b.dwFlags & JPATH_LAST_BLOCK) break;
  }
  return true;
}

// The path blocks of a path record: from its fixed part to the style array or the end.
DWORD PathBytes(DWORD size, DWORD fixed, DWORD dpStyle) {
  // A style offset of 0, or one outside the range from fixed to size, is ignored. With size 200
  // and fixed 80, a style at 160 leaves 80 path bytes and a style at 0 leaves 120. The size must
  // be at least fixed, because the subtraction is unsigned.
  const DWORD end = (dpStyle != 0 && dpStyle >= fixed && dpStyle <= size) ? dpStyle : size;
  return end - fixed;
}

}  // namespace

// Every exit returns the count that ManageBuffer set, so a record that is skipped, broken or met
// in a dry run still counts as consumed.
DWORD CUserDriver::DataPaint(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_PAINT);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_PAINT_RECORD r;
  if (!ReadFixed(rec, &r) || !AllSane(r.rclBounds, r.ptlBrush)) return consumed;
  const PlayerSettings set = ReadSettings(pJob);
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  RECT bounds = ToRect(r.rclBounds);
  // A page turned into its cell paints where its clip lies turned, as its fills do: the
  // rectangle clip is found by the turned bounds.
  if (set.turned) TurnRect(bounds, set.orientation);
  DRAW_PATBLT stack{};
  DRAW_PATBLT* d = Reserve(pb, DRAW_KIND_PATBLT, bounds, &stack);
  if (!d) return consumed;
  d->pBitmap = target;
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  // A rectangle clip was already found by the turned bounds, so turning it here would turn it
  // twice.
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  // Holds a turned brush for the length of this call. That is enough for an immediate dispatch; a
  // recorded paint needs the brush from KeepBrushCopy instead.
  std::unique_ptr<CApiObjBrush> turnedBrush;
  d->pBrush = BrushForPage(pJob, LookupBrush(cjob, r.dwBrush, target), set, turnedBrush);
  // The low byte is the foreground mix and the next byte the background mix: 0x0D0A gives 0x0A and
  // 0x0D.
  d->uForeMix = r.mix & 0xFF;
  d->uBackMix = (r.mix >> 8) & 0xFF;
  const Transform tf = TransformFor(pJob, target);
  const POINT origin = BrushOrigin(tf, r.ptlBrush);
  if (tf.active) {
    // Moved only now, because the clip lookup above needs the bounds from before the transform.
    tf.Bounds(bounds);
    if (d->pClip) d->pClip->ApplyTransform(pJob->GetPageTransform());
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  }
  d->rcBounds = bounds;
  if (pb) {
    // The record is used after this call returns, so it must not point at the clip and brush that
    // were looked up for this call.
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    d->pBrush = KeepBrushCopy(pJob, d->pBrush);
  }
  // Set after the brush is kept, so that a recorded paint has the origin on the brush its record
  // points to.
  if (d->pBrush) d->pBrush->SetOrigin(origin.x, origin.y);
  if (!pb) cjob->DispatchPatBlt(d);
  return consumed;
}

// Follows the same path as DataPaint, but places two end points instead of a brush origin and uses
// the brush as looked up, without turning it.
DWORD CUserDriver::DataLineTo(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_LINETO);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_LINETO_RECORD r;
  if (!ReadFixed(rec, &r) || !AllSane(r.rclBounds, POINT{r.x1, r.y1}, POINT{r.x2, r.y2})) return consumed;
  const PlayerSettings set = ReadSettings(pJob);
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  RECT bounds = ToRect(r.rclBounds);
  POINT a[2] = {{r.x1, r.y1}, {r.x2, r.y2}};
  if (set.turned) {
    // The points are turned here, before the transform below scales and offsets them.
    for (POINT& p : a) TurnPoint(p.x, p.y, set.orientation);
    TurnRect(bounds, set.orientation);
  }
  DRAW_LINETO stack{};
  DRAW_LINETO* d = Reserve(pb, DRAW_KIND_LINETO, bounds, &stack);
  if (!d) return consumed;
  d->pBitmap = target;
  d->aPoints[0] = a[0];
  d->aPoints[1] = a[1];
  // Points into the struct itself, so a plain byte copy of the struct would still refer to the
  // points of the first one.
  d->pPoints = d->aPoints;
  d->cPoints = 2;
  d->rcBounds = bounds;
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  DWORD key = r.dwBrush;
  // White is not spared here: with both settings on, a white line is drawn black too.
  if (set.monochrome && set.graphicsBlack) key = 0;
  d->pBrush = LookupBrush(cjob, key, target);
  d->uMix = r.mix;
  const Transform tf = TransformFor(pJob, target);
  if (tf.active) {
    tf.Point(d->aPoints[0].x, d->aPoints[0].y);
    tf.Point(d->aPoints[1].x, d->aPoints[1].y);
    tf.Bounds(d->rcBounds);
    if (d->pClip) d->pClip->ApplyTransform(pJob->GetPageTransform());
    if (pb) pb->SetExtent(d->rcBounds.top, d->rcBounds.bottom);
  }
  if (pb) {
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    d->pBrush = KeepBrushCopy(pJob, d->pBrush);
    return consumed;
  }
  cjob->DispatchLineTo(d);
  return consumed;
}

// Fills a path object from the record, carries clip, path and bounds through the transform, then
// records or dispatches the fill. Brush clean-up comes last.
DWORD CUserDriver::DataFillPath(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_FILLPATH);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_FILLPATH_RECORD r;
  if (!ReadFixed(rec, &r) || !AllSane(r.rclBounds, r.ptlBrush)) return consumed;
  const PlayerSettings set = ReadSettings(pJob);
  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  const Transform tf = TransformFor(pJob, target);
  // Checked before a path is fetched, so a broken record neither creates a job path nor changes
  // the scratch one.
  if (!SanePath(rec + sizeof r, PathBytes(r.hdr.cbSize, sizeof r, 0))) return consumed;
  // A recorded fill needs a path of its own, since the shared one is filled again by a later
  // immediate record.
  CApiObjPath* path = pb ? pJob->NewPath(true) : static_cast<CApiObjPath*>(GetPath());
  if (!path) return consumed;
  // An immediate path borrows the record's blocks unless the transform rewrites them.
  path->SetData(PathBytes(r.hdr.cbSize, sizeof r, 0), r.cCurves, r.dwPathFormat, rec + sizeof r,
                pb != nullptr || tf.active);
  DWORD key = r.dwBrush;
  // With both settings on, 0x000000FF becomes 0 and 0x00FFFFFF stays. A key that names a stored
  // brush becomes 0 as well, so patterns turn solid black.
  if (set.monochrome && set.graphicsBlack && key != kWhite) key = 0;
  RECT bounds = ToRect(r.rclBounds);
  if (set.turned) TurnRect(bounds, set.orientation);
  DRAW_FILLPATH stack{};
  DRAW_FILLPATH* d = Reserve(pb, DRAW_KIND_FILLPATH, bounds, &stack);
  if (!d) return consumed;
  d->pBitmap = target;
  std::unique_ptr<CApiObjBrush> turnedBrush;
  d->pBrush = BrushForPage(pJob, LookupBrush(cjob, key, target), set, turnedBrush);
  d->pPath = path;
  d->uForeMix = r.mix & 0xFF;
  d->uBackMix = (r.mix >> 8) & 0xFF;
  d->flOptions = r.dwPathFormat;
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  const POINT origin = BrushOrigin(tf, r.ptlBrush);
  if (tf.active) {
    if (d->pClip) d->pClip->ApplyTransform(pJob->GetPageTransform());
    tf.Bounds(bounds);
    if (tf.scale) {
      // The order is scale, turn, offset. The offset is in final page units, so it must be neither
      // scaled nor turned.
      path->Scale(tf.s);
      if (set.turned) path->Rotate(set.orientation);
    }
    if (tf.offset) path->Offset(tf.dx, tf.dy);
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  }
  d->rcBounds = bounds;
  if (pb) {
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    d->pBrush = KeepBrushCopy(pJob, d->pBrush);
  }
  if (d->pBrush) d->pBrush->SetOrigin(origin.x, origin.y);
  if (!pb) cjob->DispatchFillPath(d);
  // Runs after the dispatch, which may still use the brush looked up under this key. The key
  // tested is the one after the black rule, so a pattern forced to 0 counts as solid here.
  if (IsSolidKey(key)) {
    RemoveBrush(cjob, key, target);
  } else if (set.preview && !FirstPreviewOpen(pJob)) {
    RemoveBrush(cjob, key, target);
  }
  return consumed;
}

namespace {

// The common form of the two stroke records, so that PlayStroke needs only one flow. A plain
// stroke has fillKey 0. The field fixed is the size of the record's fixed part, which is also
// where its path blocks begin.
struct StrokeFields {
  RECT bounds;
  LONG targetId, clipId;
  DWORD strokeKey, fillKey;
  POINTL brushOrigin;
  DWORD curves, lineStyle;
  FLOAT width, widthScale, miterLimit;
  DWORD pathFormat, mix, dpStyle;
  DWORD fixed;
};

// Plays both stroke records, with fill choosing the layout and the draw call. The caller must
// already have checked that the record and the controller job exist and that this is no dry run.
// The count in consumed is returned unchanged on every path.
DWORD PlayStroke(CUserDriver* self, CApiPrintJob* job, const BYTE* rec, DWORD consumed, bool fill) {
  CControllerJob* cjob = AsControllerJob(job);
  JOURNAL_RECORD_HEADER hdr;
  std::memcpy(&hdr, rec, sizeof hdr);
  StrokeFields f{};
  if (fill) {
    JREC_STROKEANDFILLPATH_RECORD r;
    // The size must be tested before the copy, which would otherwise read past the end of a short
    // record.
    if (hdr.cbSize < sizeof r) return consumed;
    std::memcpy(&r, rec, sizeof r);
    f = StrokeFields{ToRect(r.rclBounds), r.lTargetId, r.lClipId, r.dwStrokeBrush, r.dwFillBrush, r.ptlBrush,
                     r.cCurves, r.dwLineStyle, r.eWidth, r.eWidthScale, r.eMiterLimit, r.dwPathFormat, r.mix,
                     r.dpStyle, sizeof r};
  } else {
    JREC_STROKEPATH_RECORD r;
    if (hdr.cbSize < sizeof r) return consumed;
    std::memcpy(&r, rec, sizeof r);
    f = StrokeFields{ToRect(r.rclBounds), r.lTargetId, r.lClipId, r.dwBrush, 0, r.ptlBrush, r.cCurves,
                     r.dwLineStyle, r.eWidth, r.eWidthScale, r.eMiterLimit, r.dwPathFormat, r.mix, r.dpStyle,
                     sizeof r};
  }
  if (!AllSane(f.bounds, f.brushOrigin) || !SanePath(rec + f.fixed, PathBytes(hdr.cbSize, f.fixed, f.dpStyle))) {
    return consumed;
  }
  const PlayerSettings set = ReadSettings(job);
  // The outline turns black even if it was white, while a white fill stays white. A white shape
  // with a white outline thus shows as a black outline.
  if (fill && set.monochrome && set.graphicsBlack) {
    f.strokeKey = 0;
    if (f.fillKey != kWhite) f.fillKey = 0;
  }
  CApiObjBitmap* target = LookupBitmap(job, cjob, f.targetId);
  CPageBuffer* pb = RecordingBuffer(job, cjob, target);
  const Transform tf = TransformFor(job, target);
  CApiObjPath* path = pb ? job->NewPath(true) : cjob->GetScratchPath();
  CApiObjPen* pen = pb ? job->NewPen(true) : cjob->GetScratchPen();
  if (!path || !pen) return consumed;
  // The scratch pen still carries the style and pattern brush of the last immediate stroke.
  if (!pb) pen->Reset();
  path->SetData(PathBytes(hdr.cbSize, f.fixed, f.dpStyle), f.curves, f.pathFormat, rec + f.fixed,
                pb != nullptr || tf.active);

  RECT bounds = f.bounds;
  // The stroke players resolve the clip from the unturned bounds and turn it below.
  CApiObjRegion* clip = LookupClip(cjob, f.clipId, &bounds);
  DRAW_STROKEPATH strokeStack{};
  DRAW_STROKEANDFILLPATH fillStack{};
  DRAW_STROKEPATH* s = nullptr;
  DRAW_STROKEANDFILLPATH* sf = nullptr;
  if (fill) {
    sf = Reserve(pb, DRAW_KIND_STROKEANDFILLPATH, bounds, &fillStack);
    if (!sf) return consumed;
  } else {
    s = Reserve(pb, DRAW_KIND_STROKEPATH, bounds, &strokeStack);
    if (!s) return consumed;
  }

  pen->SetStyle(f.lineStyle, 0);
  pen->SetJob(job);
  // Stricter than PathBytes: an offset equal to the record size ends the path there but brings no
  // dashes.
  const bool hasStyle = f.dpStyle != 0 && f.dpStyle >= f.fixed && f.dpStyle < hdr.cbSize;
  if (hasStyle) {
    // Each entry takes four bytes: a record of 200 bytes with its style at 184 has four entries,
    // and a remainder under four bytes is dropped.
    const DWORD count = (hdr.cbSize - f.dpStyle) / 4;
    pen->SetStyle(pen->GetStyle() | kUserStyle, kUserStyle);
    // A geometric line stores its dashes as floats, passed on with the width scale; other lines
    // store whole numbers.
    if (f.lineStyle & JLINE_GEOMETRIC) {
      pen->SetDashesFloat(f.widthScale, reinterpret_cast<const FLOAT*>(rec + f.dpStyle), count, pb != nullptr);
    } else {
      pen->SetDashes(reinterpret_cast<const DWORD*>(rec + f.dpStyle), count, pb != nullptr);
    }
  }
  if (!fill) {
    const bool drawingApp = cjob->IsDrawingApplication();
    // Of the three rules for a plain stroke, this one also turns white black. The next two spare
    // white, and the last takes only undashed strokes of width exactly 1 with one of the two style
    // bits set.
    if (set.customUi == 10 && set.monochrome && drawingApp) f.strokeKey = 0;
    if (set.monochrome && set.graphicsBlack && f.strokeKey != kWhite) f.strokeKey = 0;
    if (set.oemResId == 3 && set.monochromeModel && f.strokeKey != kWhite && !hasStyle &&
        (f.lineStyle & (0x200000u | 0x800000u)) && f.width == 1.0f) {
      f.strokeKey = 0;
    }
  }
  // A pen of a brush strokes with the brush turned with the page, as the fills' brushes are,
  // laid from the call's brush origin placed with the page.
  std::unique_ptr<CApiObjBrush> turnedPen;
  if (IsSolidKey(f.strokeKey)) {
    pen->SetColor(f.strokeKey, target);
  } else {
    CApiObjBrush* brush = BrushForPage(job, LookupBrush(cjob, f.strokeKey, target), set, turnedPen);
    bool owned = false;
    if (pb) {
      brush = KeepBrushCopy(job, brush);
    } else if (turnedPen) {
      // The scratch pen holds the call's copy until its next reset.
      brush = turnedPen.release();
      owned = true;
    }
    if (brush) {
      POINT o{f.brushOrigin.x, f.brushOrigin.y};
      tf.Point(o.x, o.y);
      brush->SetOrigin(o.x, o.y);
    }
    pen->SetPatternBrush(brush, owned);
    pen->SetColorRaw(f.strokeKey, target);
  }
  if (set.turned) {
    TurnRect(bounds, set.orientation);
    // Rectangles are turned too, unlike in the other players, because this clip was found by the
    // unturned bounds.
    if (clip) clip->Rotate(set.orientation);
  }
  // The product is rounded, not cut: 1.5 times 2.5 is 3.75 and gives a width of 4.
  const LONG w = static_cast<LONG>(std::lround(f.width * f.widthScale));
  std::unique_ptr<CApiObjBrush> turnedFill;
  CApiObjBrush* fillBrush = fill ? BrushForPage(job, LookupBrush(cjob, f.fillKey, target), set, turnedFill) : nullptr;
  POINT fillOrigin{f.brushOrigin.x, f.brushOrigin.y};
  if (tf.active) {
    // A width of 0 is raised to 1 before ScaleWidth works on it. Without a transform, 0 is kept
    // and only negative widths are raised.
    pen->SetWidth(static_cast<DWORD>(std::max<LONG>(w, 1)));
    if (fill && f.clipId == JOURNAL_CLIP_BOUNDS && clip) {
      if (tf.scale) clip->Scale(tf.s);
      if (tf.offset) clip->Offset(tf.dx, tf.dy);
    }
    if (clip) clip->ApplyTransform(job->GetPageTransform());
    tf.Bounds(bounds);
    if (tf.scale) {
      pen->ScaleWidth(tf.s);
      path->Scale(tf.s);
      if (set.turned) path->Rotate(set.orientation);
      // Follows the path through scale and offset, so the pattern keeps its place against the
      // shape.
      fillOrigin = POINT{ScaleRound(tf.s, fillOrigin.x), ScaleRound(tf.s, fillOrigin.y)};
    }
    if (tf.offset) {
      path->Offset(tf.dx, tf.dy);
      fillOrigin.x += tf.dx;
      fillOrigin.y += tf.dy;
    }
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  } else {
    pen->SetWidth(static_cast<DWORD>(std::max<LONG>(w, 0)));
  }
  if (pb) {
    // Path and pen were created for the job above when recording, so only the clip and the fill
    // brush still have to be kept.
    clip = KeepRegionCopy(job, clip);
    fillBrush = KeepBrushCopy(job, fillBrush);
  }
  if (fill) {
    *sf = DRAW_STROKEANDFILLPATH{target, fillBrush, clip, path, pen, bounds, f.miterLimit, f.mix & 0xFF,
                                 (f.mix >> 8) & 0xFF, f.pathFormat};
    if (fillBrush) fillBrush->SetOrigin(fillOrigin.x, fillOrigin.y);
    if (!pb) cjob->DispatchStrokeAndFillPath(sf);
    if (IsSolidKey(f.fillKey) && set.preview && FirstPreviewOpen(job)) RemoveBrush(cjob, f.fillKey, target);
  } else {
    *s = DRAW_STROKEPATH{target, clip, path, pen, bounds, f.miterLimit, f.mix & 0xFF, (f.mix >> 8) & 0xFF,
                         f.pathFormat};
    if (!pb) cjob->DispatchStrokePath(s);
  }
  (void)self;
  return consumed;
}

}  // namespace

// Makes the checks that PlayStroke relies on, then plays the record as an outline only.
DWORD CUserDriver::DataStrokePath(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_STROKEPATH);
  if (!rec || !AsControllerJob(pJob) || pJob->IsDryRun()) return consumed;
  return PlayStroke(this, pJob, rec, consumed, false);
}

// The same entry checks as for a plain stroke; the last argument selects the layout with two
// brushes.
DWORD CUserDriver::DataStrokeAndFillPath(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_STROKEANDFILLPATH);
  if (!rec || !AsControllerJob(pJob) || pJob->IsDryRun()) return consumed;
  return PlayStroke(this, pJob, rec, consumed, true);
}
