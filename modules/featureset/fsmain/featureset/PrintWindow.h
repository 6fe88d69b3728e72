// CPrintWindow: the print preview of a recorded job. It opens no window: it replays the pages
// sheet by sheet through the job controller's page player, turns each finished sheet into a
// square preview image (grey for a 1-bit page, else through the render module's stretch) and
// sends it through its pipe link to the outside preview program, whose answer pages on, prints
// or cancels.
//
// Only the program's Cancel drops the job. When there is no program, or the link fails (no
// hello, silence after five pings, a broken pipe), the preview ends as if there were none and
// the job prints; the reason goes to the debug output.
//
// One object per preview, on the job's rendering thread.
#pragma once

#include <memory>
#include <string>

#include "CApiUserDriver.h"
#include "PreviewLink.h"
#include "gdi_fwd.h"
#include "platform/types.h"

class CApiObjBitmap;
class CApiPrinterData;
class CApiPrintJob;
class CMainFeatureSet;

class CPrintWindow {
 public:
  // clock: the link's waits (tests pass their own); null for the real one.
  explicit CPrintWindow(PreviewClock* clock = nullptr) : clock_(clock) {}
  virtual ~CPrintWindow();
  CPrintWindow(const CPrintWindow&) = delete;
  CPrintWindow& operator=(const CPrintWindow&) = delete;

  void SetPrinterData(CApiPrinterData* pPrinterData) { printerData_ = pPrinterData; }
  CApiPrinterData* GetPrinterData() const { return printerData_; }

  // Binds the job and makes the link and the preview image. False without a job, or when no
  // link can be made (the job's instancing pipe is then stopped). The other arguments are not
  // used.
  virtual bool Open(HINSTANCE hInstance, CApiPrintJob* pJob, const LONG* pPaperSize, const RECT* pPageArea);
  // True when the job is to be printed, false when the user cancelled it.
  virtual bool RunPreview(CApiUserDriver* pUserDriver, CMainFeatureSet* pMainSet);
  // True while the last page of the sheet on display is being replayed.
  virtual bool GetResultFlag() { return lastPage_; }
  // All four numbers 0: the whole page. Draws the page into the preview image and sends it.
  virtual void UpdatePage(LONG x, LONG y, LONG width, LONG height, CApiObjBitmap* pBitmap);

  // Box-filters a 1-bit page into the 8-bit square preview image, centred on black.
  static void ConvertToGray(CApiObjBitmap* pPreview, CApiObjBitmap* pPage);

  // What the tests look at.
  CApiObjBitmap* PreviewImage() const { return preview_; }
  const std::u16string& Caption() const { return caption_; }
  DWORD NavigationMask() const { return navigationMask_; }
  int SheetCount() const { return sheetCount_; }
  CPrintWindow2* Link() const { return link_.get(); }

 private:
  void CreatePreviewImage();
  DWORD RenderPage(LONG x, LONG y, LONG width, LONG height, CApiObjBitmap* pPage);
  DWORD GetNavigationMask() const;
  void MakeCaption();
  LONG GetSheetFirstPage(int sheet) const;
  LONG GetSheetLastPage(int sheet) const;
  void PlaySheet(bool poster);

  CApiPrinterData* printerData_ = nullptr;
  PreviewClock* clock_;
  CApiPrintJob* job_ = nullptr;
  CApiUserDriver* player_ = nullptr;
  std::unique_ptr<CPrintWindow2> link_;
  CApiObjBitmap* preview_ = nullptr;  // owned: deleted through its destructor
  CApiObjBitmap* page_ = nullptr;
  PAGE_RANGE_LIST sheets_;
  int sheetCount_ = 0;
  int currentSheet_ = 0;
  bool lastPage_ = false;
  DWORD navigationMask_ = 0;
  std::u16string caption_;
  bool print_ = false;
  bool cancel_ = false;
};
