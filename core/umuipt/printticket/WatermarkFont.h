// The font a watermark's text is measured in on the display: its face, its size in points at
// 960 units an inch, and its style (2 italic, 4 bold, 6 both).
#pragma once

#include <cstring>

#include "platform/basics.h"
#include "platform/gdi_text.h"
#include "watermark_record.h"

inline LOGFONTA WatermarkLogFont(const WATERMARK_RECORD& w) {
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(static_cast<int>(w.dwSize), 960, 72);
  const DWORD style = w.dwStyle;
  lf.lfWeight = (style == 4 || style == 6) ? 700 : 400;
  lf.lfItalic = (style == 2 || style == 6) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  std::memcpy(lf.lfFaceName, w.szFaceName, 31);
  lf.lfFaceName[31] = 0;
  return lf;
}
