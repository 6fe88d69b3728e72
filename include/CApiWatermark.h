// CApiWatermark: the watermark feature set (kind FEATURESET_KIND_WATERMARK) as the output
// modules call it from their page events: it draws the selected watermark through the output
// object's own drawing operations.
#pragma once

#include "CApiFeatureSet.h"
#include "page_order.h"
#include "platform/types.h"

class CApiPDL;
class CApiPrintJob;

class CApiWatermark : public CApiFeatureSet {
 public:
  // `language` is the output-language number (0 PCL XL, 1 PCL5c); `event` 1 page start, 2 page
  // end; the page rectangle, scale and number as the page event received them.
  virtual bool DrawOnPage(int language, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left, LONG top,
                          LONG right, LONG bottom, FLOAT scale, LONG pageNumber,
                          const PAGE_INFO_PAIR* pPageInfo) = 0;
};
