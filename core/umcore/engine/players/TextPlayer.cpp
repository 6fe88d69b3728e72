// The text player: one DRAW_TEXTOUT for the glyphs and one DRAW_FILLRECT for underline and
// strike-out rectangles, with the black-text rule, the quarter turn and the page transform.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "controller/CUserDriver.h"
#include "players/PlayerSupport.h"

using namespace qv::players;

DWORD CUserDriver::DataTextOut(CApiPrintJob* pJob, const BYTE* pData, DWORD cb) {
  DWORD consumed = 0;
  const BYTE* rec = ManageBuffer(pJob, pData, cb, &consumed, JREC_TEXTOUT);
  CControllerJob* cjob = AsControllerJob(pJob);
  if (!rec || !cjob || pJob->IsDryRun()) return consumed;
  JREC_TEXTOUT_RECORD r;
  if (!ReadFixed(rec, &r)) return consumed;
  const DWORD size = r.hdr.cbSize;
  // The variable parts must lie inside the record.
  const uint64_t glyphs = r.cGlyphs;
  const uint64_t positionsAt = r.dpPositions ? r.dpPositions : sizeof r + 2 * glyphs;
  if (positionsAt < sizeof r || positionsAt + 8 * glyphs > size) return consumed;
  const DWORD cChars = static_cast<DWORD>((positionsAt - sizeof r) / 2);
  const bool hasOpaque = r.dpOpaqueRect != 0 && static_cast<uint64_t>(r.dpOpaqueRect) + 16 <= size;
  const bool hasExtra = r.dpExtraRects != 0 && r.cExtraRects != 0 &&
                        static_cast<uint64_t>(r.dpExtraRects) + 16ull * r.cExtraRects <= size;

  if (!Sane(r.rclTextBox)) return consumed;
  for (DWORD i = 0; i < glyphs; ++i) {
    POINT p;
    std::memcpy(&p, rec + positionsAt + 8 * i, sizeof p);
    if (!Sane(p)) return consumed;
  }
  for (DWORD i = 0; hasExtra && i < r.cExtraRects; ++i) {
    RECT e;
    std::memcpy(&e, rec + r.dpExtraRects + 16 * i, sizeof e);
    if (!Sane(e)) return consumed;
  }
  if (hasOpaque) {
    RECT o;
    std::memcpy(&o, rec + r.dpOpaqueRect, sizeof o);
    if (!Sane(o)) return consumed;
  }
  const PlayerSettings set = ReadSettings(pJob);
  const bool black = set.customUi == 10 ? set.graphicsBlack : set.textBlack;
  if (black) r.dwForeBrush = 0;

  CApiObjBitmap* target = LookupBitmap(pJob, cjob, r.lTargetId);
  CApiObjFont* font = cjob->FindJournalFont(r.dwFontId);
  if (!font) return consumed;
  CPageBuffer* pb = RecordingBuffer(pJob, cjob, target);
  RECT bounds = ToRect(r.rclTextBox);

  const DWORD extraText = cChars * 2;
  const DWORD extraPositions = static_cast<DWORD>(glyphs) * static_cast<DWORD>(sizeof(POINT));
  const DWORD extraOpaque = hasOpaque ? sizeof(RECT) : 0;
  // Text first, then positions (8-byte aligned), then the opaque rectangle.
  const DWORD posOffset = (sizeof(DRAW_TEXTOUT) + extraText + 7) & ~7u;
  DRAW_TEXTOUT stack{};
  DRAW_TEXTOUT* d = &stack;
  if (pb) {
    d = static_cast<DRAW_TEXTOUT*>(pb->AddRecord(DRAW_KIND_TEXTOUT, posOffset - sizeof(DRAW_TEXTOUT) +
                                                                        sizeof(DRAW_TEXTOUT) + extraPositions +
                                                                        extraOpaque,
                                                 bounds.top, bounds.bottom));
    if (!d) return consumed;
  }
  d->pBitmap = target;
  d->pFont = font;
  // Hatches and patterns turn with the page, as the fills' do; the copies live to the end of
  // the call (the extra rectangles fill with the text's brush).
  std::unique_ptr<CApiObjBrush> turnedFore, turnedOpaque;
  d->pForeBrush = BrushForPage(pJob, LookupBrush(cjob, r.dwForeBrush, target), set, turnedFore);
  d->pOpaqueBrush = BrushForPage(pJob, LookupBrush(cjob, r.dwOpaqueBrush, target), set, turnedOpaque);
  d->cChars = static_cast<LONG>(cChars);
  d->cPositions = static_cast<LONG>(glyphs);
  d->uForeMix = r.mix & 0xFF;
  d->uBackMix = (r.mix >> 8) & 0xFF;
  d->uTextAlign = DRAW_TEXT_ALIGN_BASELINE;
  d->pAdvances = nullptr;
  d->dwReserved = 0;

  // Immediate calls work on copies too: the journal buffer is the caller's.
  std::vector<POINT> positions;
  std::vector<WCHAR> text;
  RECT opaqueStack{};
  POINT* pos;
  RECT* opaque = nullptr;
  if (pb) {
    auto* base = reinterpret_cast<BYTE*>(d);
    auto* t = reinterpret_cast<WCHAR*>(base + sizeof(DRAW_TEXTOUT));
    if (extraText) std::memcpy(t, rec + sizeof r, extraText);
    d->pText = t;
    pos = reinterpret_cast<POINT*>(base + posOffset);
    if (hasOpaque) opaque = reinterpret_cast<RECT*>(base + posOffset + extraPositions);
  } else {
    text.resize(cChars);
    if (extraText) std::memcpy(text.data(), rec + sizeof r, extraText);
    d->pText = text.data();
    positions.resize(glyphs);
    pos = positions.data();
    if (hasOpaque) opaque = &opaqueStack;
  }
  // A record of no glyphs has no text or positions to copy (and no buffer to copy them into).
  if (extraPositions) std::memcpy(pos, rec + positionsAt, extraPositions);
  if (opaque) std::memcpy(opaque, rec + r.dpOpaqueRect, sizeof(RECT));
  d->pPositions = glyphs ? pos : nullptr;
  d->prcOpaque = opaque;

  if (set.turned) {
    for (DWORD i = 0; i < glyphs; ++i) TurnPoint(pos[i].x, pos[i].y, set.orientation);
    TurnRect(bounds, set.orientation);
  }
  d->rcBounds = bounds;
  const Transform tf = TransformFor(pJob, target);
  if (tf.active) {
    for (DWORD i = 0; i < glyphs; ++i) tf.Point(pos[i].x, pos[i].y);
    tf.Bounds(bounds);
    tf.Bounds(d->rcBounds);
    if (opaque) tf.Bounds(*opaque);
    if (pb) pb->SetExtent(bounds.top, bounds.bottom);
  }
  d->pClip = LookupClip(cjob, r.lClipId, &bounds);
  if (set.turned && d->pClip && !d->pClip->IsRectangle()) d->pClip->Rotate(set.orientation);
  // A clip of rectangles or a path goes where the page goes on the sheet, as the fills' clips
  // do (a rectangle clip is the text's bounds, already placed): on a page in another cell than
  // the first, the text was cut by its clip where the page lies unscaled.
  if (tf.active && d->pClip && !d->pClip->IsRectangle()) d->pClip->ApplyTransform(pJob->GetPageTransform());
  if (pb) {
    d->pClip = KeepRegionCopy(pJob, d->pClip);
    d->pForeBrush = KeepBrushCopy(pJob, d->pForeBrush);
    d->pOpaqueBrush = KeepBrushCopy(pJob, d->pOpaqueBrush);
  }
  // A pattern is laid from the call's brush origin placed with the page, as a fill's is.
  POINT origin{r.ptlBrush.x, r.ptlBrush.y};
  tf.Point(origin.x, origin.y);
  for (CApiObjBrush* b : {d->pForeBrush, d->pOpaqueBrush}) {
    if (b && b->IsSpecialColor()) b->SetOrigin(origin.x, origin.y);
  }
  if (!pb) {
    cjob->DispatchTextOut(d);
  }

  if (!hasExtra) return consumed;
  const DWORD count = r.cExtraRects;
  const RECT textBounds = ToRect(r.rclTextBox);
  DRAW_FILLRECT fillStack{};
  DRAW_FILLRECT* f = &fillStack;
  std::vector<RECT> rectsOwn;
  RECT* rects;
  if (pb) {
    f = static_cast<DRAW_FILLRECT*>(pb->AddRecord(DRAW_KIND_FILLRECT, sizeof(DRAW_FILLRECT) + 16 * count,
                                                  textBounds.top, textBounds.bottom));
    if (!f) return consumed;
    rects = reinterpret_cast<RECT*>(f + 1);
  } else {
    rectsOwn.resize(count);
    rects = rectsOwn.data();
  }
  std::memcpy(rects, rec + r.dpExtraRects, 16 * count);
  f->pBitmap = d->pBitmap;
  f->pBrush = d->pForeBrush;
  f->pClip = d->pClip;
  f->rcBounds = d->rcBounds;
  f->cRects = static_cast<LONG>(count);
  f->pRects = rects;
  for (DWORD i = 0; i < count; ++i) {
    if (set.turned) TurnRect(rects[i], set.orientation);
    if (tf.active) tf.Bounds(rects[i]);
  }
  if (pb) {
    if (tf.active || set.turned) pb->SetExtent(d->rcBounds.top, d->rcBounds.bottom);
  } else {
    cjob->DispatchFillRect(f);
  }
  return consumed;
}
