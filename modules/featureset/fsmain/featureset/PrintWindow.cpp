#include "PrintWindow.h"

#include "CApiPrintJob.h"

bool CPrintWindow::Open(HINSTANCE, CApiPrintJob* pJob, const LONG*, const RECT*) {
  if (pJob != nullptr) pJob->StopPreviewPipe();
  return false;
}

bool CPrintWindow::RunPreview(CApiUserDriver*, CMainFeatureSet*) { return false; }

void CPrintWindow::UpdatePage(LONG, LONG, LONG, LONG, CApiObjBitmap*) {}
