// Raster entries that the text layer paints glyphs with.
#include "gdi/dc.h"
#include "gdi/geometry.h"
#include "gdi/raster.h"

namespace qv::platform::gdi {

void DcFillMask(Dc& dc, int x, int y, const uint8_t* mask, int w, int h, int stride, int bitsPerPixel,
                COLORREF color, const RECT* clipDevice, int rop2) {
  Bitmap* s = dc.Surface();
  if (!s || !mask || w <= 0 || h <= 0) return;
  if (rop2 == 0) rop2 = dc.st.rop2;
  Painter p(dc, SolidPattern(*s, s->fmt.FromColor(color & 0xFFFFFF)), Rop2ToRop3(rop2), clipDevice);
  if (!p.Active()) return;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = mask + static_cast<std::ptrdiff_t>(r) * stride;
    int run = -1;
    // The loop runs one column past the mask, where on stays false, so a run touching the right
    // edge is still painted. A 1-bit row byte of 0x3C, for instance, starts a run at c = 2 and at
    // c = 6 fills columns x + 2 up to, but not including, x + 6.
    for (int c = 0; c <= w; ++c) {
      bool on = false;
      if (c < w) on = bitsPerPixel == 1 ? ((row[c >> 3] >> (7 - (c & 7))) & 1) : row[c] >= 128;
      if (on && run < 0) run = c;
      if (!on && run >= 0) {
        p.Fill(y + r, x + run, x + c);
        run = -1;
      }
    }
  }
}

void DcFillRectDevice(Dc& dc, const RECT& rc, COLORREF color, const RECT* clipDevice) {
  Bitmap* s = dc.Surface();
  if (!s || rc.right <= rc.left || rc.bottom <= rc.top) return;
  // 0xF0 is the ternary code of PATCOPY: the solid colour replaces what was there, whatever the
  // DC's ROP2.
  Painter p(dc, SolidPattern(*s, s->fmt.FromColor(color & 0xFFFFFF)), 0xF0, clipDevice);
  for (int y = rc.top; y < rc.bottom; ++y) p.Fill(y, rc.left, rc.right);
}

void DcFillPolygonsDevice(Dc& dc, const std::vector<std::vector<PointD>>& polys, int fillMode, COLORREF color,
                          const RECT* clipDevice) {
  Bitmap* s = dc.Surface();
  if (!s) return;
  Painter p(dc, SolidPattern(*s, s->fmt.FromColor(color & 0xFFFFFF)), 0xF0, clipDevice);
  if (!p.Active()) return;
  // Only rows inside the painter's clip bounds are scanned.
  ScanPolygons(polys, fillMode, p.Clip().Bounds().top, p.Clip().Bounds().bottom,
               [&](int yy, int x0, int x1) { p.Fill(yy, x0, x1); });
}

}  // namespace qv::platform::gdi
