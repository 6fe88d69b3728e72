// CApiRender: the render module as the print job, the feature sets and the output modules use
// it: drawing fall-backs into the page bitmap, halftoning, clip spans, raster compression and
// the JPEG encoder. Slot order is binding.
#pragma once

#include <vector>

#include "draw_records.h"
#include "platform/types.h"

class CApiPrintJob;
class CApiObjBitmap;
class CApiObjRegion;
class CApiObjPath;
struct PATH_RECORD;

class CApiRender {
 public:
  virtual ~CApiRender() = default;
  // Binds the job; answers the job's current RESOLUTION record.
  virtual const BYTE* SetPrintJob(CApiPrintJob* pJob) = 0;
  virtual void ResetJob() = 0;
  virtual CApiRender* SetIndex(int n) = 0;  // number of the "Render%d" record
  virtual int GetIndex() = 0;
  virtual bool RenderBitBlt(DRAW_BITBLT* p, BOOL bNoHalftone) = 0;
  virtual bool RenderPatBlt(DRAW_PATBLT* p) = 0;
  virtual bool RenderStretchBlt(DRAW_STRETCHBLT* p, BOOL bNoHalftone) = 0;
  virtual bool RenderLineTo(DRAW_LINETO* p) = 0;
  virtual bool RenderTextOut(DRAW_TEXTOUT* p) = 0;
  virtual bool RenderFillRect(DRAW_FILLRECT* p) = 0;
  virtual bool RenderFillPath(DRAW_FILLPATH* p) = 0;
  virtual bool RenderStrokePath(DRAW_STROKEPATH* p) = 0;
  virtual bool RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH* p) = 0;
  virtual bool RenderScanLines(DRAW_SCANLINES* p) = 0;
  virtual void SetDitherPattern(const BYTE* pThresholds, LONG width, LONG height) = 0;
  virtual void SetDitherPattern2(const BYTE* pThresholds, LONG width, LONG height) = 0;
  virtual const BYTE* GetDitherPattern(LONG* pWidth, LONG* pHeight) = 0;
  virtual const BYTE* GetDitherPattern2(LONG* pWidth, LONG* pHeight) = 0;
  // Three 256-byte curves: red, green, blue.
  virtual void SetToneCurves(const BYTE* pRed, const BYTE* pGreen, const BYTE* pBlue) = 0;
  virtual const BYTE* GetToneCurves() = 0;
  virtual void SetHalftoneMethod(int method) = 0;  // 0, 1 or 2
  virtual int GetHalftoneMethod() = 0;
  virtual bool CheckHugePathWithOneRectClip(CApiObjRegion* pClip, CApiObjPath* pPath) = 0;
  virtual bool SetupRegionScanLines(CApiObjRegion* pClip, CApiObjBitmap* pBitmap) = 0;
  // Spans of a path clip, one RECT each: right exclusive, bottom = top + 1. Owned by the render
  // object until FreeRegionScanLines or the next SetupRegionScanLines.
  virtual RECT* GetRegionScanLines() = 0;
  virtual void FreeRegionScanLines() = 0;
  virtual int GetRegionScanLineCount() = 0;
  // Number of rectangles, -1 for an empty rectangle clip.
  virtual int GetClipRects(CApiObjRegion* pClip, RECT** ppRects) = 0;
  // -1 outside, 0 inside, 1 cut, a count, or INT_MAX for a path clip.
  virtual int ClassifyRectInClip(CApiObjRegion* pClip, const RECT* pRect) = 0;
  virtual RECT* GetClipRectIfCut(LONG x, LONG y, LONG width, LONG height,
                                 CApiObjRegion* pClip) = 0;
  virtual bool ReadBitmapPixels(LONG x, LONG y, LONG width, LONG height, LONG xDirection,
                                LONG yDirection, CApiObjBitmap* pBitmap, BYTE* pOut) = 0;
  virtual int RotatePattern(BYTE* pBits, LONG* pWidth, LONG* pHeight, int orientation,
                            BYTE* pOut) = 0;
  virtual int GetRgb16Layout(DWORD compression, const DWORD* pMasks) = 0;  // 1 555, 2 565, 0
  virtual int GetRgb32Layout(DWORD compression, const DWORD* pMasks) = 0;  // 3, 4 or 0
  virtual int ScaleAndDitherImage(const BYTE* pSrc, BYTE* pDst, LONG xSrc, LONG ySrc, LONG xDst,
                                  LONG yDst, LONG cxSrc, LONG cySrc, LONG cxDst, LONG cyDst,
                                  LONG srcStride, LONG dstStride, const void* pSrcColors,
                                  int srcBitsPerPixel, int xPhase, int yPhase, LONG srcRows,
                                  LONG dstRows, DWORD srcCompression, bool bToneCurve) = 0;
  virtual int ScaleAndDitherBitmap(CApiObjBitmap* pSrc, LONG xSrc, LONG ySrc, LONG cxSrc,
                                   LONG cySrc, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst,
                                   const RECT* pClip, BYTE* pOut, LONG outStride,
                                   bool bToneCurve) = 0;
  virtual LONG EncodeRunLength(const BYTE* pData, LONG length, BYTE* pOut) = 0;
  virtual LONG EncodePackBits(const BYTE* pData, LONG length, BYTE* pOut) = 0;
  // The caller's out buffer holds 2n (run length), 4n/3 + 2 (PackBits), n + n/8 + 1 (delta row).
  virtual LONG EncodeDeltaRow(const BYTE* pRow, const BYTE* pSeed, DWORD length, BYTE* pOut) = 0;
  virtual CApiObjBitmap* WidenPatternBitmap(CApiObjBitmap* pPattern, LONG width,
                                            LONG height) = 0;
  virtual CApiObjBitmap* ReleaseWidenedPattern(CApiObjBitmap* pBitmap) = 0;
  virtual bool FillBitmapRows(CApiObjBitmap* pBitmap, BYTE value, LONG width, LONG rows) = 0;
  // Moves every point of the path records up to the one flagged last.
  virtual void OffsetScanLines(PATH_RECORD* pRecords, LONG dx, LONG dy) = 0;
  virtual DWORD MakeMaskRop(DWORD ropIndex) = 0;
  virtual int ExtractScanBits(int bitsPerPixel, LONG firstPixel, LONG lastPixel,
                              const BYTE* pSrcRow, BYTE* pOut, LONG cbOut) = 0;
  // 1 done (width and height swapped), 0 without an out buffer.
  virtual int RotateBitmap90(const BYTE* pBits, LONG* pWidth, LONG* pHeight, int bitsPerPixel,
                             BYTE* pOut, int direction) = 0;
  virtual void InitDCTEncoder(LONG columns, LONG rows, int components, const BYTE* pHSamples,
                              const BYTE* pVSamples, const BYTE* const* ppQuantTables,
                              FLOAT qFactor, LONG reserved1, LONG reserved2,
                              BYTE colorTransform) = 0;
  // Encodes the image set up by InitDCTEncoder into pOut, never past cbOut bytes, and answers
  // the bytes written. When the stream does not fit it answers 0 and writes nothing usable;
  // *pcbNeeded (may be null) receives the whole stream's size either way, and the encoder is
  // ready to encode the same image again into a larger buffer.
  virtual LONG DCTEncode(const BYTE* pSamples, LONG length, BYTE* pOut, LONG cbOut,
                         LONG* pcbNeeded) = 0;
  // The image set up by InitDCTEncoder in strips, so that its samples need not be held whole:
  // each call takes the next `rows` rows (columns x components bytes each, top to bottom, no
  // padding) and appends to *pOut the part of the stream they complete; the call that takes
  // the last row ends the stream. False once the encoding has failed (memory): the stream is
  // then unusable. One image is encoded either this way or by DCTEncode.
  virtual bool DCTEncodeRows(const BYTE* pRows, LONG rows, std::vector<BYTE>* pOut) = 0;
};
