// CApiSecurePrintSet: the feature set of the outside secure-print plug-in (kind 9,
// FEATURESET_KIND_SECURITYPKG), as the output modules and the main feature set call it. The
// plug-in is not part of this system; the slot order is what it implements.
#pragma once

#include "CApiFeatureSet.h"
#include "page_order.h"
#include "platform/types.h"

class CApiPDL;
class CApiPrintJob;

class CApiSecurePrintSet : public CApiCommonFeatureSet {
 public:
  // Draws the secure-print page (PCL XL only); the arguments of CApiPDL's page events.
  virtual bool DrawOnPage(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event, LONG left,
                          LONG top, LONG right, LONG bottom, FLOAT scale, LONG pageNumber,
                          const PAGE_INFO_PAIR* pPageInfo) = 0;
  virtual bool BeginJob() = 0;
  virtual bool SetJobName(const char* pszJobName) = 0;
  // Whether the page event is to draw.
  virtual bool QueryPageEvent(int pdlKind, CApiPDL* pPdl, CApiPrintJob* pJob, int event) = 0;
  // The main feature set's three: whether SetPageCell is to be called for the page; the page's
  // cell on the sheet; and a chance to narrow the poster page area in place.
  virtual bool CheckPage(CApiPrintJob* pJob, LONG pageCount, const PAGE_INFO_PAIR* pPageInfo) = 0;
  virtual void SetPageCell(bool bNup, bool bNupFirstCell, const RECT* pCell) = 0;
  virtual void AdjustPageArea(RECT* pArea) = 0;
  // True when the sheet just ended is withheld (the page ends with no copies).
  virtual bool IsSheetWithheld() = 0;
};
