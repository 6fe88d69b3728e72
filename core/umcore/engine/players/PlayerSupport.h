// What the journal players share: object lookups by journal id, the settings they read, the
// page buffer of recorded calls, and the copies a recorded call keeps of cached objects.
#pragma once

#include <cstring>
#include <memory>

#include "CApiObjects.h"
#include "CApiPrintJob.h"
#include "controller/ControllerJob.h"
#include "draw_records.h"
#include "journal_records.h"
#include "main_private_data.h"
#include "pagefile/CPageBuffer.h"
#include "players/PlayerGeometry.h"
#include "printer_setup.h"

namespace qv::players {

// Bitmap by journal id: -1 the job's current bitmap, 0 none, else the first journal bitmap
// with that id.
CApiObjBitmap* LookupBitmap(CApiPrintJob* job, CControllerJob* cjob, LONG id);
// Brush by key for a target (solid colours are made on demand; -2 gives none).
CApiObjBrush* LookupBrush(CControllerJob* cjob, DWORD key, CApiObjBitmap* target);
// Clip by id and the drawing record's bounds (null bounds: the clip as defined).
CApiObjRegion* LookupClip(CControllerJob* cjob, LONG id, const RECT* bounds);

// The page buffer when the call draws into the job's target bitmap and the job keeps one.
CPageBuffer* RecordingBuffer(CApiPrintJob* job, CControllerJob* cjob, CApiObjBitmap* target);

// Per-page copies for a recorded call: the caches recycle their entries within a page, so a
// page-buffer record never points at a cache entry. Null in, null out.
CApiObjRegion* KeepRegionCopy(CApiPrintJob* job, CApiObjRegion* region);
CApiObjBrush* KeepBrushCopy(CApiPrintJob* job, CApiObjBrush* brush);

// A copy, for one call on a page turned into its cell, of a brush whose pattern turns with the
// page, as the page's pictures do: a hatch of the turned direction (horizontal and vertical,
// and the two diagonals, exchanged), or a pattern's pixels turned a quarter by the render
// module. Null for a brush without a pattern (solid colours) or when no copy can be made;
// the caller owns the copy.
CApiObjBrush* TurnedBrushCopy(CApiPrintJob* job, CApiObjBrush* brush, SHORT orientation);

struct PlayerSettings {
  SHORT orientation = 1;
  bool turned = false;          // page transform bit 2
  bool textBlack = false;
  bool graphicsBlack = false;
  bool monochrome = false;      // not a colour model, or colour mode 2
  bool monochromeModel = false; // not a colour model, whatever the colour mode
  bool preview = false;         // preview byte or job option 0x200
  DWORD customUi = 0;
  DWORD oemResId = 0;
  WORD pagesPerSheet = 1;
  PRINTER_SETUP_BLOCK* setup = nullptr;
};
PlayerSettings ReadSettings(CApiPrintJob* job);

// The brush a call paints with: on a page turned into its cell, a journal brush's turned copy
// (TurnedBrushCopy), which `own` holds for the call; else the brush itself.
inline CApiObjBrush* BrushForPage(CApiPrintJob* job, CApiObjBrush* brush, const PlayerSettings& set,
                                  std::unique_ptr<CApiObjBrush>& own) {
  if (!set.turned || !brush || !brush->IsSpecialColor()) return brush;
  own.reset(TurnedBrushCopy(job, brush, set.orientation));
  return own ? own.get() : brush;
}

// The transform of a call whose target is t.
Transform TransformFor(CApiPrintJob* job, CApiObjBitmap* target);

// Whether the first feature set's preview window is open.
bool FirstPreviewOpen(CApiPrintJob* job);

// The fixed part of a whole record (as the reassembly hands it out: its size in bytes are
// present); false when the record is shorter than its fixed part.
template <typename T>
bool ReadFixed(const BYTE* rec, T* out) {
  JOURNAL_RECORD_HEADER h;
  std::memcpy(&h, rec, sizeof h);
  if (h.cbSize < sizeof(T)) return false;
  std::memcpy(out, rec, sizeof(T));
  return true;
}

inline DWORD RopCode(CControllerJob* cjob, BYTE rop3) { return cjob->GetRopCode(rop3); }

}  // namespace qv::players
