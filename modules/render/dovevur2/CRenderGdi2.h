// CRenderGdi2: the print-time render object. It is bound to one job at a time; the output
// modules use its toolbox (halftoning, clip helpers, raster compression, JPEG), and in raster
// mode it draws the job's pages into the page bitmap. Until the page drawing arrives the ten
// drawing operations answer false and change nothing, so that callers fall back.
#pragma once

#include "RenderToolbox.h"

class CRenderGdi2 final : public CRenderToolbox {
 public:
  CRenderGdi2() = default;
  ~CRenderGdi2() override = default;
  CRenderGdi2(const CRenderGdi2&) = delete;
  CRenderGdi2& operator=(const CRenderGdi2&) = delete;

  const BYTE* SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override {}
  CApiRender* SetIndex(int n) override {
    index_ = n;
    return this;
  }
  int GetIndex() override { return index_; }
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

  CApiPrintJob* GetPrintJob() const { return job(); }

 private:
  int index_ = 0;
};
