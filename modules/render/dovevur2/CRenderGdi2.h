// CRenderGdi2: the print-time render object. It is bound to one job at a time and draws the
// job's pages into the page bitmap in raster mode; the output modules use the rest of its
// interface as a toolbox (halftoning, clip helpers, raster compression, JPEG).
// The drawing and the toolbox arrive with the render algorithms; until then every operation
// answers failure (false, 0, null) and changes nothing, so that callers fall back.
#pragma once

#include "CApiRender.h"

class CRenderGdi2 final : public CApiRender {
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
  void SetDitherPattern(const BYTE*, LONG, LONG) override {}
  void SetDitherPattern2(const BYTE*, LONG, LONG) override {}
  const BYTE* GetDitherPattern(LONG* pWidth, LONG* pHeight) override { return NoPattern(pWidth, pHeight); }
  const BYTE* GetDitherPattern2(LONG* pWidth, LONG* pHeight) override { return NoPattern(pWidth, pHeight); }
  void SetToneCurves(const BYTE*, const BYTE*, const BYTE*) override {}
  const BYTE* GetToneCurves() override { return nullptr; }
  void SetHalftoneMethod(int) override {}
  int GetHalftoneMethod() override { return 0; }
  bool CheckHugePathWithOneRectClip(CApiObjRegion*, CApiObjPath*) override { return false; }
  bool SetupRegionScanLines(CApiObjRegion*, CApiObjBitmap*) override { return false; }
  RENDER_SPAN* GetRegionScanLines() override { return nullptr; }
  void FreeRegionScanLines() override {}
  int GetRegionScanLineCount() override { return 0; }
  int GetClipRects(CApiObjRegion*, RECT** ppRects) override;
  int ClassifyRectInClip(CApiObjRegion*, const RECT*) override { return 0; }
  RECT* GetClipRectIfCut(LONG, LONG, LONG, LONG, CApiObjRegion*) override { return nullptr; }
  bool ReadBitmapPixels(LONG, LONG, LONG, LONG, LONG, LONG, CApiObjBitmap*, BYTE*) override { return false; }
  int RotatePattern(BYTE*, LONG*, LONG*, int, BYTE*) override { return 0; }
  int GetRgb16Layout(DWORD, const DWORD*) override { return 0; }
  int GetRgb32Layout(DWORD, const DWORD*) override { return 0; }
  int ScaleAndDitherImage(const BYTE*, BYTE*, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG,
                          const void*, int, int, int, LONG, LONG, DWORD, bool) override {
    return 0;
  }
  int ScaleAndDitherBitmap(CApiObjBitmap*, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, const RECT*, BYTE*,
                           LONG, bool) override {
    return 0;
  }
  LONG EncodeRunLength(const BYTE*, LONG, BYTE*) override { return 0; }
  LONG EncodePackBits(const BYTE*, LONG, BYTE*) override { return 0; }
  LONG EncodeDeltaRow(const BYTE*, const BYTE*, LONG, BYTE*) override { return 0; }
  // No widened copy is made: the pattern itself is the answer.
  CApiObjBitmap* WidenPatternBitmap(CApiObjBitmap* pPattern, LONG, LONG) override { return pPattern; }
  CApiObjBitmap* ReleaseWidenedPattern(CApiObjBitmap* pBitmap) override { return pBitmap; }
  void FillBitmapRows(CApiObjBitmap*, BYTE, LONG, LONG) override {}
  void OffsetScanLines(RENDER_SPAN*, LONG, LONG) override {}
  DWORD MakeMaskRop(DWORD) override { return 0; }
  int ExtractScanBits(int, LONG, LONG, const BYTE*, BYTE*, LONG) override { return 0; }
  void RotateBitmap90(const BYTE*, LONG*, LONG*, int, BYTE*, int) override {}
  void InitDCTEncoder(LONG, LONG, int, const BYTE*, const BYTE*, const BYTE* const*, FLOAT, LONG, LONG,
                      BYTE) override {}
  LONG DCTEncode(const BYTE*, LONG, BYTE*) override { return 0; }

  CApiPrintJob* GetPrintJob() const { return job_; }

 private:
  static const BYTE* NoPattern(LONG* pWidth, LONG* pHeight);

  CApiPrintJob* job_ = nullptr;
  int index_ = 0;
};
