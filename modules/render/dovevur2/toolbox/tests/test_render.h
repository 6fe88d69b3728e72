// A render object for the toolbox tests: the toolbox with a path fill through the platform
// GDI (as the render object fills paths) and no other drawing.
#pragma once

#include "RenderToolbox.h"

namespace rendertest {

class TestRender : public CRenderToolbox {
 public:
  const BYTE* SetPrintJob(CApiPrintJob* pJob) override {
    BindJob(pJob);
    return nullptr;
  }
  void ResetJob() override {}
  CApiRender* SetIndex(int) override { return this; }
  int GetIndex() override { return 0; }
  bool RenderBitBlt(DRAW_BITBLT*, BOOL) override { return false; }
  bool RenderPatBlt(DRAW_PATBLT*) override { return false; }
  bool RenderStretchBlt(DRAW_STRETCHBLT*, BOOL) override { return false; }
  bool RenderLineTo(DRAW_LINETO*) override { return false; }
  bool RenderTextOut(DRAW_TEXTOUT*) override { return false; }
  bool RenderFillRect(DRAW_FILLRECT*) override { return false; }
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
  bool RenderStrokePath(DRAW_STROKEPATH*) override { return false; }
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH*) override { return false; }
  bool RenderScanLines(DRAW_SCANLINES*) override { return false; }

  int fills = 0;
};

}  // namespace rendertest
