// The blit engine behind BitBlt, StretchBlt, PatBlt, MaskBlt, TransparentBlt, StretchDIBits
// and SetDIBitsToDevice. Rectangles are in device pixels; negative extents mirror.
#pragma once

#include <optional>

#include "gdi/convert.h"
#include "gdi/raster.h"

namespace qv::platform::gdi {

struct BlitArgs {
  int dx = 0, dy = 0, dw = 0, dh = 0;
  const Bitmap* src = nullptr;
  std::optional<RowConverter> conv;  // source to destination pixels; required with src
  int sx = 0, sy = 0, sw = 0, sh = 0;
  uint8_t rop = 0xCC;
  // MaskBlt: where the mask bit is 0 the background operation applies instead.
  const Bitmap* mask = nullptr;
  int mx = 0, my = 0;
  uint8_t backRop = 0xCC;
  int stretchMode = COLORONCOLOR;
  // TransparentBlt: source pixels of this colour are left out.
  std::optional<COLORREF> transparent;
};

// Runs a blit into the DC's surface with its clip and brush. False on bad arguments.
bool RunBlit(Dc& dc, BlitArgs& a);

}  // namespace qv::platform::gdi
