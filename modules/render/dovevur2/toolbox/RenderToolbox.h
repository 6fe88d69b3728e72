// CRenderToolbox: the part of the render interface that does not draw: the halftone
// settings, the clip and bitmap helpers, scaled dithering, the three raster compressions and
// the JPEG encoder. The render object derives from it and adds the job binding and the ten
// drawing operations; BindJob gives the toolbox the job and a new CHalfTone for it.
#pragma once

#include <memory>

#include "CApiRender.h"
#include "ClipHelpers.h"
#include "DctEncoder.h"
#include "HalfTone.h"
#include "ScaleDither.h"

// Gathers rendering helpers around one bound job and the halftone object made for it, along with a
// DCT encoder kept as a member so that its state can outlast a single call. Scaled dithering takes
// another route: it needs just the job's resolution, brightness and contrast and leaves the
// halftone object out. Derived classes bind the job first and reach both objects through the
// protected accessors.
class CRenderToolbox : public CApiRender {
 public:
  CRenderToolbox();
  ~CRenderToolbox() override;

  void SetDitherPattern(const BYTE* pThresholds, LONG width, LONG height) override;
  void SetDitherPattern2(const BYTE* pThresholds, LONG width, LONG height) override;
  const BYTE* GetDitherPattern(LONG* pWidth, LONG* pHeight) override;
  const BYTE* GetDitherPattern2(LONG* pWidth, LONG* pHeight) override;
  void SetToneCurves(const BYTE* pRed, const BYTE* pGreen, const BYTE* pBlue) override;
  const BYTE* GetToneCurves() override;
  void SetHalftoneMethod(int method) override;
  int GetHalftoneMethod() override;

  bool CheckHugePathWithOneRectClip(CApiObjRegion* pClip, CApiObjPath* pPath) override;
  bool SetupRegionScanLines(CApiObjRegion* pClip, CApiObjBitmap* pBitmap) override;
  RECT* GetRegionScanLines() override;
  void FreeRegionScanLines() override;
  int GetRegionScanLineCount() override;
  int GetClipRects(CApiObjRegion* pClip, RECT** ppRects) override;
  int ClassifyRectInClip(CApiObjRegion* pClip, const RECT* pRect) override;
  RECT* GetClipRectIfCut(LONG x, LONG y, LONG width, LONG height, CApiObjRegion* pClip) override;
  bool ReadBitmapPixels(LONG x, LONG y, LONG width, LONG height, LONG xDirection,
                        LONG yDirection, CApiObjBitmap* pBitmap, BYTE* pOut) override;
  int RotatePattern(BYTE* pBits, LONG* pWidth, LONG* pHeight, int orientation,
                    BYTE* pOut) override;
  // The scaled dithering reads layout 1 as 5-5-5 and layout 2 as 5-6-5; with other values it
  // samples no pixels and the greys stay 0.
  int GetRgb16Layout(DWORD compression, const DWORD* pMasks) override;
  // Layout 3 means blue is the first byte of a pixel, layout 4 that red is. The numbers don't
  // overlap the 16-bit ones.
  int GetRgb32Layout(DWORD compression, const DWORD* pMasks) override;
  // Both origins come before both extents here, unlike in ScaleAndDitherBitmap; all are LONG, so a
  // mix-up still compiles. In the qv::render function of this name, pSrcColors is a palette up to
  // 8 bits and colour masks at 16 and 32. With cxSrc 8, cxDst -4 and xSrc 0 the step is -2 and the
  // start 0 + 8 - 2, giving columns 6, 4, 2, 0. For a 10-row band starting at picture row 30, yDst
  // is -30 and yPhase must supply the 30, or the screen breaks between bands.
  int ScaleAndDitherImage(const BYTE* pSrc, BYTE* pDst, LONG xSrc, LONG ySrc, LONG xDst,
                          LONG yDst, LONG cxSrc, LONG cySrc, LONG cxDst, LONG cyDst,
                          LONG srcStride, LONG dstStride, const void* pSrcColors,
                          int srcBitsPerPixel, int xPhase, int yPhase, LONG srcRows,
                          LONG dstRows, DWORD srcCompression, bool bToneCurve) override;
  // The qv::render function of this name draws nothing for a zero or negative destination extent,
  // so it can't mirror. pOut needs outStride bytes for each clip row. Sampling starts at the clip
  // edge: with cxSrc 100, cxDst 200, xDst 10 and a clip left of 30, the first column is xSrc + 20
  // * 0.5, or xSrc + 10. The screen follows image coordinates, not the clip corner, so
  // neighbouring clips join without a seam. bToneCurve has no effect at 1200 dots per inch.
  int ScaleAndDitherBitmap(CApiObjBitmap* pSrc, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                           LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, const RECT* pClip,
                           BYTE* pOut, LONG outStride, bool bToneCurve) override;
  LONG EncodeRunLength(const BYTE* pData, LONG length, BYTE* pOut) override;
  LONG EncodePackBits(const BYTE* pData, LONG length, BYTE* pOut) override;
  LONG EncodeDeltaRow(const BYTE* pRow, const BYTE* pSeed, DWORD length, BYTE* pOut) override;
  CApiObjBitmap* WidenPatternBitmap(CApiObjBitmap* pPattern, LONG width, LONG height) override;
  CApiObjBitmap* ReleaseWidenedPattern(CApiObjBitmap* pBitmap) override;
  bool FillBitmapRows(CApiObjBitmap* pBitmap, BYTE value, LONG width, LONG rows) override;
  void OffsetScanLines(PATH_RECORD* pRecords, LONG dx, LONG dy) override;
  DWORD MakeMaskRop(DWORD ropIndex) override;
  int ExtractScanBits(int bitsPerPixel, LONG firstPixel, LONG lastPixel, const BYTE* pSrcRow,
                      BYTE* pOut, LONG cbOut) override;
  int RotateBitmap90(const BYTE* pBits, LONG* pWidth, LONG* pHeight, int bitsPerPixel,
                     BYTE* pOut, int direction) override;
  void InitDCTEncoder(LONG columns, LONG rows, int components, const BYTE* pHSamples,
                      const BYTE* pVSamples, const BYTE* const* ppQuantTables, FLOAT qFactor,
                      LONG reserved1, LONG reserved2, BYTE colorTransform) override;
  LONG DCTEncode(const BYTE* pSamples, LONG length, BYTE* pOut, LONG cbOut,
                 LONG* pcbNeeded) override;
  bool DCTEncodeRows(const BYTE* pRows, LONG rows, std::vector<BYTE>* pOut) override;

 protected:
  // Binds the job and replaces the CHalfTone by a new one for it.
  void BindJob(CApiPrintJob* pJob);
  CApiPrintJob* job() const { return job_; }
  // Lends the pointer without giving up ownership; BindJob replaces the object, so don't keep the
  // result across a new binding.
  CHalfTone* halftone() const { return halftone_.get(); }
  // Resolution, brightness and contrast of the job's current settings.
  qv::render::DitherSettings ReadDitherSettings() const;

 private:
  CApiObjBitmap* NewMaskBitmap(CApiObjBitmap* format, LONG width, LONG height);

  CApiPrintJob* job_ = nullptr;
  std::unique_ptr<CHalfTone> halftone_;
  qv::render::CSpanList spans_;
  bool widened_ = false;
  CApiObjBitmap* replacedPattern_ = nullptr;
  qv::render::CDctEncoder encoder_;
  // The strips of DCTEncodeRows: the caller's vector of the current call.
  class VectorSink final : public qv::render::CDctEncoder::Sink {
   public:
    bool Write(const BYTE* data, size_t size) override;
    std::vector<BYTE>* out = nullptr;
  };
  VectorSink stripSink_;
  bool stripsBegun_ = false;
};
