// CRenderGdi2: the print-time render object. It is bound to one job at a time; the output
// modules use its toolbox (halftoning, clip helpers, raster compression, JPEG), and in raster
// mode it draws the job's pages into the page bitmap: each drawing record becomes GDI calls on
// a memory DC into which the record's target is selected for that one call. Colour sources
// that reach a target of 4 bits per pixel or fewer go through the CHalfTone instead.
#pragma once

#include <cstddef>
#include <memory>

#include "RenderToolbox.h"
#include "platform/gdi.h"

struct FONT_RECORD;

class CRenderGdi2 final : public CRenderToolbox {
 public:
  CRenderGdi2();
  ~CRenderGdi2() override;
  CRenderGdi2(const CRenderGdi2&) = delete;
  CRenderGdi2& operator=(const CRenderGdi2&) = delete;

  const BYTE* SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override;
  CApiRender* SetIndex(int n) override {
    index_ = n;
    return this;
  }
  int GetIndex() override { return index_; }
  bool RenderBitBlt(DRAW_BITBLT* p, BOOL bNoHalftone) override;
  bool RenderPatBlt(DRAW_PATBLT* p) override;
  bool RenderStretchBlt(DRAW_STRETCHBLT* p, BOOL bNoHalftone) override;
  bool RenderLineTo(DRAW_LINETO* p) override;
  bool RenderTextOut(DRAW_TEXTOUT* p) override;
  bool RenderFillRect(DRAW_FILLRECT* p) override;
  bool RenderFillPath(DRAW_FILLPATH* p) override;
  bool RenderStrokePath(DRAW_STROKEPATH* p) override;
  bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH* p) override;
  bool RenderScanLines(DRAW_SCANLINES* p) override;

  // ExtTextOutW, struck several times around (x, y) when the font asks for simulated bold and
  // the system does not embolden by itself.
  static BOOL BoldExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* clip,
                             const WCHAR* glyphs, UINT count, const INT* advances,
                             const FONT_RECORD* font);

  CApiPrintJob* GetPrintJob() const { return job(); }
  WORD GetPatternScale() const { return patternScale_; }
  const BYTE* GetCurve(int channel) const { return curves_[channel]; }
  size_t GetScratchCapacity() const { return scratchCapacity_; }

  // Test seam: the StretchDIBits that RenderStretchBlt calls (the platform's by default).
  using StretchDIBitsFn = int (*)(HDC, int, int, int, int, int, int, int, int, const void*,
                                  const BITMAPINFO*, UINT, DWORD);
  void SetStretchDIBitsForTest(StretchDIBitsFn fn) { stretchDIBits_ = fn ? fn : ::StretchDIBits; }

 private:
  enum class BrushUse { kPlain, kFill, kStrokeAndFill, kBitBlt };

  LONG ResolutionX() const;
  LONG ResolutionY() const;
  bool IsColorJob() const;
  bool IsColorJobForStretch() const;
  void PrepareBrush(CApiObjBrush* brush, BrushUse use);
  void ThinPen(CApiObjPen* pen, bool strokeOnly);
  // False only for a pen whose colour the target cannot show and which gives no brush.
  bool Stroke(CApiObjPen* pen, CApiObjPath* path);
  void SetBrushOrigin(CApiObjBrush* brush);
  void SelectClip(CApiObjRegion* clip);
  void ReleaseClip(CApiObjRegion* clip);
  // At least n bytes of scratch memory, or null when they cannot be had.
  BYTE* Scratch(size_t n);
  void BandedStretch(DRAW_STRETCHBLT* p, const void* bits, const BITMAPINFO* info, UINT usage);

  HDC drawDc_ = nullptr;
  HDC sourceDc_ = nullptr;
  std::unique_ptr<BYTE[]> scratch_;
  size_t scratchCapacity_ = 0;
  int index_ = 0;
  const BYTE* resolution_ = nullptr;
  BYTE curves_[3][256] = {};
  WORD patternScale_ = 4;
  StretchDIBitsFn stretchDIBits_ = ::StretchDIBits;
};
