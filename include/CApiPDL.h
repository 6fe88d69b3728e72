// CApiPDL: an output module (PCL XL, PCL5c, PCL5e, PDF) as the print job, the main feature set
// and the feature modules drive it. The phase is the feature-set phase; callers pass 1.
#pragma once

#include "draw_records.h"
#include "page_order.h"
#include "platform/types.h"

class CApiPrintJob;

class CApiPDL {
 public:
  virtual ~CApiPDL() = default;
  virtual void SetPrintJob(CApiPrintJob* pJob) = 0;
  virtual void ResetJob() = 0;
  virtual void SetIndex(int n) = 0;  // number of the "PDL%d" record
  virtual int GetIndex() = 0;
  virtual int EmitStartDoc(int phase) = 0;
  // value and flags of the page's PAGE_INFO_PAIR, 0 and 0 without a page list.
  virtual int EmitStartPage(int phase, int value, UINT flags) = 0;
  virtual int EmitEndPage(int phase, BYTE flag) = 0;
  virtual int EmitEndDoc(int phase) = 0;
  virtual int EmitTextOut(int phase, DRAW_TEXTOUT* p) = 0;
  virtual int EmitStretchBlt(int phase, DRAW_STRETCHBLT* p) = 0;
  virtual int EmitBitBlt(int phase, DRAW_BITBLT* p) = 0;
  virtual int EmitPatBlt(int phase, DRAW_PATBLT* p) = 0;
  virtual int EmitLineTo(int phase, DRAW_LINETO* p) = 0;
  virtual int EmitFillRect(int phase, DRAW_FILLRECT* p) = 0;
  virtual int EmitFillPath(int phase, DRAW_FILLPATH* p) = 0;
  virtual int EmitStrokePath(int phase, DRAW_STROKEPATH* p) = 0;
  virtual int EmitStrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) = 0;
  virtual int EmitPassThrough(int phase, DRAW_PASSTHROUGH* p) = 0;
  virtual int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD* p) = 0;
  virtual int EmitScanLines(int phase, DRAW_SCANLINES* p) = 0;
  virtual bool WatermarkPageEvent(int event, LONG left, LONG top, LONG right, LONG bottom,
                                  FLOAT scale, LONG pageNumber,
                                  const PAGE_INFO_PAIR* pPageInfo) = 0;
  virtual bool Capability22() = 0;
  virtual bool Capability23() = 0;
  virtual bool CanDrawPageFrame() = 0;
  virtual void EndPageFrame() = 0;
  virtual bool CanDrawWatermark() = 0;
  virtual void EndWatermark() = 0;
  virtual void SecurityWatermarkStartDoc() = 0;
  virtual bool SecurityWatermarkPageEvent(int event, LONG left, LONG top, LONG right,
                                          LONG bottom, FLOAT scale, LONG pageNumber,
                                          const PAGE_INFO_PAIR* pPageInfo) = 0;
  virtual bool CanDrawSecurityWatermark() = 0;
  virtual void EndSecurityWatermark() = 0;
  virtual bool IsColorPage() = 0;
};
