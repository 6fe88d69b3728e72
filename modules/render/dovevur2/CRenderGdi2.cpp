#include "CRenderGdi2.h"

#include "CApiPrintJob.h"
#include "CApiPrinterData.h"

const BYTE* CRenderGdi2::SetPrintJob(CApiPrintJob* pJob) {
  BindJob(pJob);
  CApiPrinterData* pd = pJob != nullptr ? pJob->GetPrinterData() : nullptr;
  return pd != nullptr ? pd->GetCurrentResolution() : nullptr;
}
