// A render object of the toolbox alone (clips, dithering, work bitmaps, encoders) whose drawing
// calls all decline, for the output modules' tests, fuzzers and benchmarks; a derived class
// gives the drawing it needs.
#pragma once

#include "RenderToolbox.h"

namespace qv::render {

class ToolboxRender : public CRenderToolbox {
 public:
  const BYTE* SetPrintJob(CApiPrintJob* job) override {
    BindJob(job);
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
  bool RenderFillPath(DRAW_FILLPATH*) override { return false; }
  bool RenderStrokePath(DRAW_STROKEPATH*) override { return false; }
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH*) override { return false; }
  bool RenderScanLines(DRAW_SCANLINES*) override { return false; }
};

}  // namespace qv::render
