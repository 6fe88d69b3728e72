#pragma once
// Cosmetic pens carry their dash pattern in style units, not pixels: GDI steps a cosmetic
// line's style by xStyleStep / denStyleStep per pixel, and this driver reports 1 and
// xdpi / 25, so a unit is a 25th of an inch at every resolution (24 dots at 600 dpi). An
// output module that draws a cosmetic pen's dashes itself turns the units into device pixels
// with these, so that a dash prints at the length GDI would give it.

#include <algorithm>

#include "CApiObjects.h"

namespace qv {

// Device pixels in one style unit at `xdpi`: the driver's denStyleStep.
inline DWORD CosmeticStyleUnit(DWORD xdpi) { return std::max<DWORD>(1, xdpi / 25); }

// Makes a cosmetic pen's dashes device pixels and, for a thin pen (`widen`), makes it 2.4
// times wider so that a one-dot line stays visible; the dashes keep their length, since they
// are lengths on the paper, not in units of the pen's width. Zero lengths stay zero.
inline void CosmeticDashesToPixels(CApiObjPen* pen, DWORD xdpi, bool widen) {
  if (pen == nullptr) return;
  pen->ScaleDashes(static_cast<FLOAT>(CosmeticStyleUnit(xdpi)));
  if (widen) pen->SetWidth(static_cast<DWORD>(static_cast<int>(static_cast<FLOAT>(pen->GetWidth()) * 2.4f + 0.5f)));
}

}  // namespace qv
