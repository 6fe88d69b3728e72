/*
 * Packs drawing calls as variable-size records into blocks and replays them to the job, shifted
 * for the band being printed. AddRecord fills blocks 0 to current_ in call order; blocks behind
 * them are empty spares that Play and RecordCount do not visit. Play moves coordinates inside the
 * stored records, so each header remembers the shift already applied. Rewind restarts at block 0,
 * after which pointers from earlier AddRecord calls name space that will be reused.
 */
#include "pagefile/CPageBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CApiObjects.h"
#include "controller/ControllerJob.h"

namespace {

DWORD RoundUp(DWORD v, DWORD a) { return (v + a - 1) / a * a; }

template <typename T>
void MoveObject(T* object, LONG offset) {
  // Objects get the absolute shift, not the difference, so one named by several records is handed
  // the same value each time in a pass.
  if (object) object->MoveToBand(offset);
}

void MoveRects(RECT* rects, LONG count, LONG delta) {
  if (!rects) return;
  for (LONG i = 0; i < count; ++i) {
    rects[i].top += delta;
    rects[i].bottom += delta;
  }
}

}  // namespace

bool CPageBuffer::MakeBlock(size_t at, DWORD need) {
  // need leaves out the record header, which is added here. A 5000-byte parameter area gives a
  // 5032-byte block, a small one 4096 bytes.
  const DWORD size = std::max(need + kRecordHeader + kBlockHeader, kMinBlock);
  Block b;
  b.data.reset(new (std::nothrow) BYTE[size]);
  if (!b.data) return false;
  b.size = size;
  *reinterpret_cast<DWORD*>(b.data.get()) = size - kBlockHeader;
  b.Used() = 0;
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at), std::move(b));
  allocated_ += size;
  return true;
}

void* CPageBuffer::AddRecord(DWORD kind, DWORD cbParams, LONG top, LONG bottom) {
  const DWORD size = RoundUp(cbParams, kAlign);
  const DWORD need = size + kRecordHeader;
  if (blocks_.empty()) {
    if (!MakeBlock(0, size)) return nullptr;
    current_ = 0;
  }
  if (blocks_[current_].Capacity() - blocks_[current_].Used() < need) {
    // A block with records is finished, while an empty one that is too small is swapped behind a
    // larger one. The blocks searched hold no records, so the swap keeps the playing order.
    if (blocks_[current_].Used() > 0) ++current_;
    size_t found = blocks_.size();
    for (size_t i = current_; i < blocks_.size(); ++i) {
      if (blocks_[i].Capacity() - blocks_[i].Used() >= need) {
        found = i;
        break;
      }
    }
    if (found < blocks_.size()) {
      std::swap(blocks_[current_], blocks_[found]);
    } else if (!MakeBlock(current_, size)) {
      return nullptr;
    }
  }
  Block& b = blocks_[current_];
  BYTE* at = b.data.get() + kBlockHeader + b.Used();
  auto* h = reinterpret_cast<RecordHeader*>(at);
  *h = RecordHeader{kind, top, bottom, 0, size, 0};
  b.Used() += need;
  last_ = h;
  // Blocks are reused after Rewind and may still hold bytes of an earlier page.
  std::memset(at + kRecordHeader, 0, size);
  return at + kRecordHeader;
}

void CPageBuffer::SetExtent(LONG top, LONG bottom) {
  // Right after Rewind there is no last record, and the call does nothing.
  if (!last_) return;
  last_->top = top;
  last_->bottom = bottom;
}

void CPageBuffer::Rewind() {
  for (Block& b : blocks_) b.Used() = 0;
  current_ = 0;
  last_ = nullptr;
}

size_t CPageBuffer::RecordCount() const {
  size_t n = 0;
  // The second bound covers the empty buffer, where current_ is 0 but no block exists.
  for (size_t i = 0; i <= current_ && i < blocks_.size(); ++i) {
    const Block& b = blocks_[i];
    for (DWORD pos = 0; pos < b.UsedC();) {
      const auto* h = reinterpret_cast<const RecordHeader*>(b.data.get() + kBlockHeader + pos);
      pos += kRecordHeader + h->size;
      ++n;
    }
  }
  return n;
}

void CPageBuffer::Play(CControllerJob* job, LONG top, LONG bottom, LONG offset, DWORD kindMask) {
  if (!job) return;
  const LONG target = -offset;
  for (size_t i = 0; i <= current_ && i < blocks_.size(); ++i) {
    Block& b = blocks_[i];
    for (DWORD pos = 0; pos < b.Used();) {
      auto* h = reinterpret_cast<RecordHeader*>(b.data.get() + kBlockHeader + pos);
      // Advancing before the filter lets skipped records be stepped over.
      pos += kRecordHeader + h->size;
      if ((h->kind & kindMask) == 0 || h->top > bottom || h->bottom < top) continue;
      // Rows move by the difference from the shift applied last. A point at row 1200 played at
      // offset 500 lies at 700; at offset 1000 the delta is -500 and it lies at 200. A skipped
      // record keeps its old applied value, so its next delta covers the bands it missed. top and
      // bottom stay in page rows for the filter above.
      const LONG delta = target - h->applied;
      h->applied = target;
      void* params = reinterpret_cast<BYTE*>(h) + kRecordHeader;
      switch (h->kind) {
        case DRAW_KIND_TEXTOUT: {
          auto* d = static_cast<DRAW_TEXTOUT*>(params);
          if (d->pPositions) {
            for (LONG k = 0; k < d->cPositions; ++k) d->pPositions[k].y += delta;
          }
          MoveRects(d->prcOpaque, 1, delta);
          MoveObject(d->pClip, target);
          MoveObject(d->pForeBrush, target);
          MoveObject(d->pOpaqueBrush, target);
          job->DispatchTextOut(d);
          break;
        }
        case DRAW_KIND_FILLRECT: {
          // Underlines and strike-outs are moved and played like the text they belong to.
          auto* d = static_cast<DRAW_FILLRECT*>(params);
          MoveRects(d->pRects, d->cRects, delta);
          MoveObject(d->pClip, target);
          MoveObject(d->pBrush, target);
          job->DispatchFillRect(d);
          break;
        }
        case DRAW_KIND_STRETCHBLT: {
          auto* d = static_cast<DRAW_STRETCHBLT*>(params);
          d->yDst += delta;
          // Moves with yDst so that the distance between the two stays the same.
          d->yHalftone += delta;
          MoveObject(d->pClip, target);
          job->DispatchStretchBlt(d);
          break;
        }
        case DRAW_KIND_BITBLT: {
          auto* d = static_cast<DRAW_BITBLT*>(params);
          d->yDst += delta;
          MoveObject(d->pClip, target);
          MoveObject(d->pBrush, target);
          job->DispatchBitBlt(d);
          break;
        }
        case DRAW_KIND_PATBLT: {
          auto* d = static_cast<DRAW_PATBLT*>(params);
          MoveObject(d->pClip, target);
          MoveObject(d->pBrush, target);
          job->DispatchPatBlt(d);
          break;
        }
        case DRAW_KIND_LINETO: {
          auto* d = static_cast<DRAW_LINETO*>(params);
          d->aPoints[0].y += delta;
          d->aPoints[1].y += delta;
          d->rcBounds.top += delta;
          d->rcBounds.bottom += delta;
          MoveObject(d->pClip, target);
          MoveObject(d->pBrush, target);
          job->DispatchLineTo(d);
          break;
        }
        case DRAW_KIND_FILLPATH: {
          auto* d = static_cast<DRAW_FILLPATH*>(params);
          // The shape lies in the path object, so no row in the record itself is changed here.
          MoveObject(d->pClip, target);
          MoveObject(d->pBrush, target);
          MoveObject(d->pPath, target);
          job->DispatchFillPath(d);
          break;
        }
        case DRAW_KIND_STROKEPATH: {
          auto* d = static_cast<DRAW_STROKEPATH*>(params);
          MoveObject(d->pClip, target);
          MoveObject(d->pPath, target);
          job->DispatchStrokePath(d);
          break;
        }
        case DRAW_KIND_STROKEANDFILLPATH: {
          auto* d = static_cast<DRAW_STROKEANDFILLPATH*>(params);
          MoveObject(d->pClip, target);
          MoveObject(d->pFillBrush, target);
          MoveObject(d->pPath, target);
          job->DispatchStrokeAndFillPath(d);
          break;
        }
        case DRAW_KIND_SCANLINES: {
          auto* d = static_cast<DRAW_SCANLINES*>(params);
          MoveObject(d->pClip, target);
          MoveObject(d->pBrush, target);
          MoveObject(d->pPath, target);
          job->DispatchScanLines(d);
          break;
        }
        // The filter tests bits but the switch compares whole values, so a record must carry
        // exactly one kind to be played.
        default:
          break;
      }
    }
  }
}
