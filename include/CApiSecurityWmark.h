// CApiSecurityWmark: the security watermark feature set (kind FEATURESET_KIND_SECURITYWMARK)
// as the PCL XL module calls it: once at document start, then per page event a question and,
// when it allows, the drawing into the page stream.
#pragma once

#include "CApiFeatureSet.h"
#include "page_order.h"
#include "platform/types.h"

class CApiPDL;
class CApiPrintJob;

class CApiSecurityWmark : public CApiFeatureSet {
 public:
  // Forgets the cached pattern page and the prepared definition.
  virtual bool BeginJob() = 0;
  // Prepares the selected record; true lets the page-end event draw.
  virtual bool PrepareSelected(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event) = 0;
  virtual bool DrawOnPage(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left, LONG top,
                          LONG right, LONG bottom, FLOAT scale, LONG pageNumber,
                          const PAGE_INFO_PAIR* pPageInfo) = 0;
};
