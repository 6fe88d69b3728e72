// CApiWatermark: the watermark feature set (kind FEATURESET_KIND_WATERMARK) as the output
// modules call it from their page events: it draws the selected watermark through the output
// object's own drawing operations. The print job calls none of its drawing hooks (its call
// priorities are null); the output modules find it by kind and call DrawOnPage.
#pragma once

#include "CApiFeatureSet.h"
#include "page_order.h"
#include "platform/types.h"

class CApiPDL;
class CApiPrintJob;

class CApiWatermark : public CApiFeatureSet {
 public:
  bool IsKind(int kind) override { return kind == FEATURESET_KIND_WATERMARK; }
  // `language` is the caller's output language (0 PCL XL, 1 PCL5c, 2 PCL5e, 3 PostScript,
  // 7 PDF; 9 is taken as well); `event` 1 page start (before the page's drawing), 2 page end;
  // the page's rectangle on the sheet in device units, the scale it is drawn at, the main
  // feature set's page counter, and at page start the page's PAGE_INFO_PAIR (else null).
  // Always true; callers ignore it.
  virtual bool DrawOnPage(int language, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left, LONG top,
                          LONG right, LONG bottom, FLOAT scale, LONG pageNumber,
                          const PAGE_INFO_PAIR* pPageInfo) = 0;
};
