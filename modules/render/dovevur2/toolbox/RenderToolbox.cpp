/*
 * Gathers the rendering helpers behind one object: most methods pass their arguments straight to a
 * function in qv::render, and the rest keep state between calls. BindJob comes first, since the
 * job supplies the bitmaps, brushes, paths and printer settings used here, and creates the
 * halftoner that the halftone setters and getters talk to. Three pieces of state outlive a call:
 * the span list that SetupRegionScanLines fills and the clip queries receive, the single pattern
 * replacement made by WidenPatternBitmap, and the JPEG encoder with its flag for a strip sequence
 * in progress.
 */
#include "RenderToolbox.h"

#include <memory>
#include <new>
#include <stdexcept>

#include "BitmapHelpers.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "RasterCompression.h"
#include "draw_records.h"
#include "main_private_data.h"

namespace render = qv::render;

CRenderToolbox::CRenderToolbox() = default;
CRenderToolbox::~CRenderToolbox() = default;

// The job is kept as a plain pointer that is not deleted here, so it must outlive its use by this
// object. Pattern, curve and method settings went to the old halftoner and are not carried over;
// set them again after binding.
void CRenderToolbox::BindJob(CApiPrintJob* pJob) {
  job_ = pJob;
  // Destroys the old halftoner before the new one is constructed; the assignment below alone would
  // have both alive for a moment.
  halftone_.reset();
  halftone_ = std::make_unique<CHalfTone>(pJob);
}

// Reads the job's data afresh on every call, so nothing here goes stale. Without a job or printer
// data the resolution stays 0, and brightness and contrast keep the defaults of DitherSettings.
render::DitherSettings CRenderToolbox::ReadDitherSettings() const {
  render::DitherSettings s;
  s.resolution = 0;
  CApiPrinterData* data = job_ ? job_->GetPrinterData() : nullptr;
  if (!data) return s;
  if (const DEVMODEW* dm = data->GetDevModeW()) s.resolution = dm->dmPrintQuality;
  if (const MAIN_PRIVATE_DATA* main = data->GetMainPrivateData()) {
    s.brightness = main->grayscaleAdjust1;
    s.contrast = main->grayscaleAdjust2;
  }
  return s;
}

// ---- halftone settings ----

void CRenderToolbox::SetDitherPattern(const BYTE* p, LONG w, LONG h) {
  // There is no halftoner until BindJob has run: settings made before then are dropped silently,
  // and the getters answer null or 0.
  if (halftone_) halftone_->SetDitherPattern(p, w, h);
}
void CRenderToolbox::SetDitherPattern2(const BYTE* p, LONG w, LONG h) {
  if (halftone_) halftone_->SetDitherPattern2(p, w, h);
}
const BYTE* CRenderToolbox::GetDitherPattern(LONG* w, LONG* h) {
  return halftone_ ? halftone_->GetDitherPattern(w, h) : nullptr;
}
const BYTE* CRenderToolbox::GetDitherPattern2(LONG* w, LONG* h) {
  return halftone_ ? halftone_->GetDitherPattern2(w, h) : nullptr;
}
void CRenderToolbox::SetToneCurves(const BYTE* r, const BYTE* g, const BYTE* b) {
  if (halftone_) halftone_->SetToneCurves(r, g, b);
}
const BYTE* CRenderToolbox::GetToneCurves() { return halftone_ ? halftone_->GetToneCurves() : nullptr; }
void CRenderToolbox::SetHalftoneMethod(int method) {
  if (halftone_) halftone_->SetMethod(method);
}
int CRenderToolbox::GetHalftoneMethod() { return halftone_ ? halftone_->GetMethod() : 0; }

// ---- clip helpers ----

bool CRenderToolbox::CheckHugePathWithOneRectClip(CApiObjRegion* pClip, CApiObjPath* pPath) {
  return render::CheckHugePathWithOneRectClip(pClip, pPath);
}

// Builds a one-bit bitmap of at least the given size, and the caller owns the result. It takes
// over the format bitmap's attributes when there is one; null means no job or no bitmap.
CApiObjBitmap* CRenderToolbox::NewMaskBitmap(CApiObjBitmap* format, LONG width, LONG height) {
  CApiObjBitmap* made = job_ ? job_->NewBitmap(false) : nullptr;
  if (!made) return nullptr;
  const bool oneBit = format && format->GetBitmapInfo() &&
                      format->GetBitmapInfo()->bmiHeader.biBitCount == 1;
  if (format) made->CopyFormat(format);
  // Rounds up to whole 32-pixel words: 33 becomes 64 / 32 * 32 = 64, while 32 stays 32. Zero or
  // negative widths give one word.
  const LONG w = width > 0 ? (width + 31) / 32 * 32 : 32;
  made->SetFormat(w, height > 0 ? height : 1, 1, 1);
  if (!oneBit) {
    // A copied format of another depth has no two-colour table: black, then white.
    RGBQUAD* t = made->GetColorTable();
    t[0] = RGBQUAD{0, 0, 0, 0};
    t[1] = RGBQUAD{255, 255, 255, 0};
    // In a bitmap header 0 means the full table for the depth, which is two entries at one bit.
    made->GetBitmapInfo()->bmiHeader.biClrUsed = 0;
  }
  // The handle itself is not used; the call is made for its effect, and SetupRegionScanLines still
  // checks GetBits before drawing.
  made->GetHandle();
  return made;
}

// Turns a path clip into scan-line spans by drawing the path into a one-bit bitmap and reading the
// rows back. The region is changed on the way, as its path is converted to device coordinates.
bool CRenderToolbox::SetupRegionScanLines(CApiObjRegion* pClip, CApiObjBitmap* pBitmap) {
  // Dropped before any check, so a call that fails does not leave the spans of an earlier clip
  // behind.
  spans_.Free();
  if (!pClip || !pClip->IsPath() || !pClip->GetPathData() || !job_) return false;
  pClip->PathFixedToDevice();
  // Fetched again after the conversion instead of reusing the pointer tested above.
  PATH_RECORD* records = pClip->GetPathData();
  RECT bounds{};
  pClip->GetBounds(&bounds);
  const LONG width = bounds.right - bounds.left;
  const LONG height = bounds.bottom - bounds.top;
  if (!records || width <= 0 || height <= 0) return spans_.Alloc(0);

  // The clip path filled black into a white bitmap: the given one when it is a one-bit bitmap
  // larger than the bounds, else a mask bitmap of our own (the widened-pattern state of the
  // interface is left to its callers).
  render::OffsetScanLines(records, -bounds.left, -bounds.top);
  // The region's own records have just been moved so that the bounds start at (0, 0): with left
  // 100, x = 130 is now 30. Do not return before the opposite shift below, or the region stays
  // displaced. This pointer owns only a mask made here; a bitmap passed in remains the caller's.
  std::unique_ptr<CApiObjBitmap> made;
  CApiObjBitmap* target = pBitmap;
  const BITMAPINFO* info = pBitmap ? pBitmap->GetBitmapInfo() : nullptr;
  // Equal sizes do not qualify: a clip 64 wide needs a given bitmap wider than 64. The height is
  // compared as an absolute value because top-down bitmaps store it negative.
  if (!info || info->bmiHeader.biBitCount != 1 || !pBitmap->GetBits() ||
      width >= info->bmiHeader.biWidth || height >= std::abs(info->bmiHeader.biHeight)) {
    made.reset(NewMaskBitmap(pBitmap, width, height));
    target = made.get();
  }
  bool filled = false;
  if (target && target->GetBits()) {
    // Sets the pixels to 1 as background, so that the fill with colour 0 stands out when the rows
    // are read.
    render::FillBitmapRows(target, 0xFF, width, height);
    CApiObjPath* path = job_->NewPath(true);
    std::unique_ptr<CApiObjBrush> brush(job_->NewBrush(false));
    if (path && brush) {
      DWORD count = 0;
      const size_t bytes = render::MeasurePathRecords(records, &count);
      // These are the region's shifted records, so the drawing has to finish before they are moved
      // back.
      path->SetData(static_cast<DWORD>(bytes), count, 0, records, false);
      brush->SetForeColor(0);
      brush->SetBackColor(0xFFFFFF);
      brush->SetPatternBitmap(target);
      if (LOGBRUSH* lb = brush->GetLogBrush()) {
        lb->lbStyle = BS_SOLID;
        lb->lbColor = 0;
      }
      DRAW_FILLPATH fill{};
      fill.pBitmap = target;
      fill.pBrush = brush.get();
      fill.pPath = path;
      fill.rcBounds = RECT{0, 0, width, height};
      fill.uForeMix = 13;  // R2_COPYPEN
      fill.uBackMix = 13;
      fill.flOptions = 1;  // winding
      RenderFillPath(&fill);
      filled = true;
    }
  }
  // Runs whether or not anything was drawn, since the shift above was unconditional.
  render::OffsetScanLines(records, bounds.left, bounds.top);
  // Asks for one entry per row of the bounds: top 50 and bottom 80 ask for 30.
  if (!filled || !spans_.Alloc(static_cast<size_t>(height))) return false;
  render::GetScanLineFromBitmap(target, bounds.left, bounds.top, width, height, spans_);
  return true;
}

// The pointer belongs to the span list: it is no longer valid after FreeRegionScanLines or the
// next SetupRegionScanLines, which begins by freeing.
RECT* CRenderToolbox::GetRegionScanLines() { return spans_.data(); }
void CRenderToolbox::FreeRegionScanLines() { spans_.Free(); }
int CRenderToolbox::GetRegionScanLineCount() { return spans_.count(); }

int CRenderToolbox::GetClipRects(CApiObjRegion* pClip, RECT** ppRects) {
  return render::GetClipRects(pClip, ppRects, spans_);
}
int CRenderToolbox::ClassifyRectInClip(CApiObjRegion* pClip, const RECT* pRect) {
  return render::ClassifyRectInClip(pClip, pRect, spans_);
}
RECT* CRenderToolbox::GetClipRectIfCut(LONG x, LONG y, LONG width, LONG height,
                                       CApiObjRegion* pClip) {
  return render::GetClipRectIfCut(x, y, width, height, pClip);
}
void CRenderToolbox::OffsetScanLines(PATH_RECORD* pRecords, LONG dx, LONG dy) {
  render::OffsetScanLines(pRecords, dx, dy);
}

// ---- bitmap helpers ----

bool CRenderToolbox::ReadBitmapPixels(LONG x, LONG y, LONG width, LONG height, LONG xDirection,
                                      LONG yDirection, CApiObjBitmap* pBitmap, BYTE* pOut) {
  return render::ReadBitmapPixels(x, y, width, height, xDirection, yDirection, pBitmap, pOut);
}
int CRenderToolbox::RotatePattern(BYTE* pBits, LONG* pWidth, LONG* pHeight, int orientation,
                                  BYTE* pOut) {
  return render::RotatePattern(pBits, pWidth, pHeight, orientation, pOut);
}
int CRenderToolbox::RotateBitmap90(const BYTE* pBits, LONG* pWidth, LONG* pHeight,
                                   int bitsPerPixel, BYTE* pOut, int direction) {
  return render::RotateBitmap90(pBits, pWidth, pHeight, bitsPerPixel, pOut, direction);
}
int CRenderToolbox::GetRgb16Layout(DWORD compression, const DWORD* pMasks) {
  return render::GetRgb16Layout(compression, pMasks);
}
int CRenderToolbox::GetRgb32Layout(DWORD compression, const DWORD* pMasks) {
  return render::GetRgb32Layout(compression, pMasks);
}
bool CRenderToolbox::FillBitmapRows(CApiObjBitmap* pBitmap, BYTE value, LONG width, LONG rows) {
  return render::FillBitmapRows(pBitmap, value, width, rows);
}
DWORD CRenderToolbox::MakeMaskRop(DWORD ropIndex) { return render::MakeMaskRop(ropIndex); }
int CRenderToolbox::ExtractScanBits(int bitsPerPixel, LONG firstPixel, LONG lastPixel,
                                    const BYTE* pSrcRow, BYTE* pOut, LONG cbOut) {
  return render::ExtractScanBits(bitsPerPixel, firstPixel, lastPixel, pSrcRow, pOut, cbOut);
}

// Null means either that the pattern is already large enough or that no copy could be made; in
// both cases the caller goes on with its own pattern. Only one replacement is remembered, so
// release it before widening again.
CApiObjBitmap* CRenderToolbox::WidenPatternBitmap(CApiObjBitmap* pPattern, LONG width,
                                                  LONG height) {
  widened_ = false;
  if (!pPattern || !pPattern->GetBitmapInfo()) return nullptr;
  const BITMAPINFOHEADER& h = pPattern->GetBitmapInfo()->bmiHeader;
  // A size equal to the pattern's counts as too small, as in SetupRegionScanLines: width 64
  // against a 64-pixel pattern asks for a copy.
  const bool needed = width >= h.biWidth || height >= std::abs(h.biHeight) || !pPattern->GetBits();
  if (!needed) return nullptr;
  CApiObjBitmap* made = job_ ? job_->NewBitmap(false) : nullptr;
  if (!made) return nullptr;
  made->CopyFormat(pPattern);
  made->SetFormat(width > 0 ? (width + 31) / 32 * 32 : 32, height > 0 ? height : 1, 1, 1);
  made->GetHandle();
  widened_ = true;
  replacedPattern_ = pPattern;
  return made;
}

// Expects the bitmap that WidenPatternBitmap returned, deletes it and hands back the pattern it
// stood in for. With no replacement pending it answers null and leaves the argument alone.
CApiObjBitmap* CRenderToolbox::ReleaseWidenedPattern(CApiObjBitmap* pBitmap) {
  if (!widened_) return nullptr;
  // Cleared, so that a second release cannot free the copy twice.
  widened_ = false;
  delete pBitmap;
  return replacedPattern_;
}

// ---- scaled dithering ----

int CRenderToolbox::ScaleAndDitherImage(const BYTE* pSrc, BYTE* pDst, LONG xSrc, LONG ySrc,
                                        LONG xDst, LONG yDst, LONG cxSrc, LONG cySrc,
                                        LONG cxDst, LONG cyDst, LONG srcStride, LONG dstStride,
                                        const void* pSrcColors, int srcBitsPerPixel, int xPhase,
                                        int yPhase, LONG srcRows, LONG dstRows,
                                        DWORD srcCompression, bool bToneCurve) {
  // Uses the job's print settings and the arguments only; the pattern, curves and method set on
  // the halftoner are not passed on.
  return render::ScaleAndDitherImage(ReadDitherSettings(), pSrc, pDst, xSrc, ySrc, xDst, yDst,
                                     cxSrc, cySrc, cxDst, cyDst, srcStride, dstStride,
                                     pSrcColors, srcBitsPerPixel, xPhase, yPhase, srcRows,
                                     dstRows, srcCompression, bToneCurve);
}

int CRenderToolbox::ScaleAndDitherBitmap(CApiObjBitmap* pSrc, LONG xSrc, LONG ySrc, LONG cxSrc,
                                         LONG cySrc, LONG xDst, LONG yDst, LONG cxDst,
                                         LONG cyDst, const RECT* pClip, BYTE* pOut,
                                         LONG outStride, bool bToneCurve) {
  return render::ScaleAndDitherBitmap(ReadDitherSettings(), pSrc, xSrc, ySrc, cxSrc, cySrc,
                                      xDst, yDst, cxDst, cyDst, pClip, pOut, outStride,
                                      bToneCurve);
}

// ---- compression and JPEG ----

LONG CRenderToolbox::EncodeRunLength(const BYTE* pData, LONG length, BYTE* pOut) {
  // Size the output with RunLengthBound. A run of 300 equal bytes becomes two pairs, (255, v) and
  // (43, v), for 256 + 44 copies.
  return render::EncodeRunLength(pData, length, pOut);
}
LONG CRenderToolbox::EncodePackBits(const BYTE* pData, LONG length, BYTE* pOut) {
  // Size the output with PackBitsBound. AA BB BB gives 0, AA for the single literal, then 255, BB
  // for the run of two, as 257 - 2 = 255.
  return render::EncodePackBits(pData, length, pOut);
}
LONG CRenderToolbox::EncodeDeltaRow(const BYTE* pRow, const BYTE* pSeed, DWORD length,
                                    BYTE* pOut) {
  // Both rows must hold length bytes. Offsets count from the end of the previous command: one
  // changed byte after 40 equal ones is written as 31, then 40 - 31 = 9, then the byte.
  return render::EncodeDeltaRow(pRow, pSeed, length, pOut);
}

void CRenderToolbox::InitDCTEncoder(LONG columns, LONG rows, int components,
                                    const BYTE* pHSamples, const BYTE* pVSamples,
                                    const BYTE* const* ppQuantTables, FLOAT qFactor,
                                    LONG /*reserved1*/, LONG /*reserved2*/,
                                    BYTE colorTransform) {
  encoder_.Init(columns, rows, components, pHSamples, pVSamples, ppQuantTables, qFactor,
                colorTransform);
  // Makes the next DCTEncodeRows open a new stream with these parameters.
  stripsBegun_ = false;
}

LONG CRenderToolbox::DCTEncode(const BYTE* pSamples, LONG length, BYTE* pOut, LONG cbOut,
                               LONG* pcbNeeded) {
  // The same encoder serves both ways of encoding, so a whole-image call ends any strip sequence
  // in progress.
  stripsBegun_ = false;
  return encoder_.Encode(pSamples, length, pOut, cbOut, pcbNeeded);
}

// Turns a failed growth of the vector into a false result, so the exception does not pass through
// the encoder. Bytes appended earlier stay in the vector.
bool CRenderToolbox::VectorSink::Write(const BYTE* data, size_t size) {
  try {
    out->insert(out->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Encodes an image strip by strip, appending to the vector. Call InitDCTEncoder before each image:
// the begun flag stays set after the last strip.
bool CRenderToolbox::DCTEncodeRows(const BYTE* pRows, LONG rows, std::vector<BYTE>* pOut) {
  if (pOut == nullptr) return false;
  // Set on every call, so each strip may go to a different vector. The sink is a member because
  // the encoder is given it only at Begin, while rows arrive in later calls.
  stripSink_.out = pOut;
  if (!stripsBegun_) {
    if (!encoder_.Begin(stripSink_)) return false;
    // Set only after Begin succeeds, so a failed start is tried again by the next call.
    stripsBegun_ = true;
  }
  if (!encoder_.AddRows(pRows, rows)) return false;
  // The stream is closed by the call that brings the remaining rows to 0, and the result is then
  // that of End.
  return encoder_.rowsLeft() > 0 || encoder_.End();
}
