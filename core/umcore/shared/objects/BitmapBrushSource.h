// The job's brush cache as pens see it: a print job that keeps a brush cache derives from this
// besides CApiPrintJob, and pens find it from the job they are bound to.
#pragma once

#include "CApiObjects.h"

class CBitmapBrushSource {
 public:
  virtual ~CBitmapBrushSource() = default;
  // A solid brush of the colour key for the target, owned by the cache; null when none.
  virtual CApiObjBrush* GetBitmapBrush(DWORD colorKey, CApiObjBitmap* pTarget) = 0;
};
