// The main feature set's taker of the box pair that the print-time box prompt leaves: at its
// document start, or earlier at the job controller's first page start, whichever comes first;
// the second taker finds nothing and keeps what the first one set.
#include "CApiPrinterData.h"
#include "MainFeatureSet.h"
#include "lists/HandOverTake.h"

void CMainFeatureSet::TakeHandOverValues() {
  CApiPrinterData* pd = PrinterData();
  if (pd == nullptr || main_ == nullptr) return;
  qv::lists::TakeBoxHandOver(job_, qv::lists::HandOverJobKey(pd->GetFullPrinterName()), main_, pd->GetCodePage());
}
