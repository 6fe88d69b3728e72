// CPrintWindow: the print-preview window as the main feature set drives it. It binds the job,
// talks to the outside preview program through the job's preview pipe, replays the pages for
// it and waits for the user's choice. The window itself and its pipe protocol come with the
// side panel and preview; until then Open reports that no link can be made (the preview
// program is not part of this system), and the job's preview pipe is stopped.
#pragma once

#include "gdi_fwd.h"
#include "platform/types.h"

class CApiObjBitmap;
class CApiPrinterData;
class CApiPrintJob;
class CApiUserDriver;
class CMainFeatureSet;

class CPrintWindow {
 public:
  CPrintWindow() = default;
  virtual ~CPrintWindow() = default;
  CPrintWindow(const CPrintWindow&) = delete;
  CPrintWindow& operator=(const CPrintWindow&) = delete;

  void SetPrinterData(CApiPrinterData* pPrinterData) { printerData_ = pPrinterData; }
  CApiPrinterData* GetPrinterData() const { return printerData_; }

  // paperSize: width and height; pageArea: left, top, right, bottom (device pixels).
  virtual bool Open(HINSTANCE hInstance, CApiPrintJob* pJob, const LONG* pPaperSize, const RECT* pPageArea);
  // True when the user chose to print.
  virtual bool RunPreview(CApiUserDriver* pUserDriver, CMainFeatureSet* pMainSet);
  // True while the last page of the sheet on display is being replayed.
  virtual bool GetResultFlag() { return false; }
  // All four numbers 0: the whole page.
  virtual void UpdatePage(LONG x, LONG y, LONG width, LONG height, CApiObjBitmap* pBitmap);

 private:
  CApiPrinterData* printerData_ = nullptr;
};
