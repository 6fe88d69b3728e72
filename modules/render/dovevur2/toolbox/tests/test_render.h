// A render object for the toolbox tests: the toolbox with a path fill through the platform
// GDI (as the render object fills paths) and no other drawing.
#pragma once

#include "ToolboxRender.h"

namespace rendertest {

class TestRender : public qv::render::ToolboxRender {
 public:
  bool RenderFillPath(DRAW_FILLPATH* p) override {
    ++fills;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, p->pBitmap->GetHandle());
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(dc, (p->flOptions & 1) ? WINDING : ALTERNATE);
    p->pPath->SelectIntoDC(dc);
    FillPath(dc);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return true;
  }

  int fills = 0;
};

}  // namespace rendertest
