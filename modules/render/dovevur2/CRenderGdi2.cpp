#include "CRenderGdi2.h"

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"

const BYTE* CRenderGdi2::SetPrintJob(CApiPrintJob* pJob) {
  job_ = pJob;
  CApiPrinterData* pd = pJob != nullptr ? pJob->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetCurrentResolution() : nullptr;
}

int CRenderGdi2::GetClipRects(CApiObjRegion*, RECT** ppRects) {
  if (ppRects != nullptr) *ppRects = nullptr;
  return 0;
}

const BYTE* CRenderGdi2::NoPattern(LONG* pWidth, LONG* pHeight) {
  if (pWidth != nullptr) *pWidth = 0;
  if (pHeight != nullptr) *pHeight = 0;
  return nullptr;
}
