// CMainFeatureSet: the first feature set of every print job. It reads the job's settings
// before each document, places every page on its sheet (1-up, N-up, booklet, with the binding
// margin and the duplex sides), and sends each drawing call either to the output module or,
// in GDI mode, to the render module, which draws into the job's page bitmap; the page bitmap
// then goes to the output module as image bands at the end of each sheet.
// One job's thread calls it; the page bitmap and the drawing objects belong to the job.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "CApiFeatureSet.h"
#include "gdi_fwd.h"
#include "page_order.h"
#include "platform/devmode.h"
#include "platform/types.h"

class CApiPDL;
class CApiRender;
class CApiPoster;
class CApiSecurePrintSet;
class CApiObjBitmap;
class CApiObjRegion;
class CApiPrinterData;
class CPrintWindow;
struct MAIN_PRIVATE_DATA;
struct PRINTER_SETUP_BLOCK;
struct PAGE_TRANSFORM;

// Columns and rows of an N-up sheet and the column and row of one of its cells.
struct NUP_CELL_PLACE {
  int columns;
  int rows;
  int column;
  int row;
};

// Routing masks: a set bit sends that drawing hook to the render module.
inline constexpr DWORD RASTER_MASK_GDI_MODE = 0x1FF1;
inline constexpr DWORD RASTER_MASK_PREVIEW = 0x1;

class CMainFeatureSet : public CApiMainFeatureSet {
 public:
  CMainFeatureSet();
  ~CMainFeatureSet() override;
  CMainFeatureSet(const CMainFeatureSet&) = delete;
  CMainFeatureSet& operator=(const CMainFeatureSet&) = delete;

  // ---- CApiCommonFeatureSet ----
  void SetPrintJob(CApiPrintJob* pJob) override;
  void ResetJob() override;
  void SetIndex(int n) override { index_ = n; }
  int GetIndex() override { return index_; }
  FEATURESET_CALL_PRIORITIES* GetCallPriorities() override { return &priorities_; }

  // ---- CApiFeatureSet ----
  int StartDoc(int phase) override;
  int StartPage(int phase, int value, UINT flags) override;
  int EndPage(int phase, BYTE insertedBlank) override;
  int EndDoc(int phase) override;
  int TextOut(int phase, DRAW_TEXTOUT* p) override;
  int StretchBlt(int phase, DRAW_STRETCHBLT* p) override;
  int BitBlt(int phase, DRAW_BITBLT* p) override;
  int PatBlt(int phase, DRAW_PATBLT* p) override;
  int LineTo(int phase, DRAW_LINETO* p) override;
  int FillRect(int phase, DRAW_FILLRECT* p) override;
  int FillPath(int phase, DRAW_FILLPATH* p) override;
  int StrokePath(int phase, DRAW_STROKEPATH* p) override;
  int StrokeAndFillPath(int phase, DRAW_STROKEANDFILLPATH* p) override;
  int PassThrough(int phase, DRAW_PASSTHROUGH* p) override;
  int DownloadVpdlFont(int phase, DRAW_FONTDOWNLOAD* p) override;
  int ScanLines(int phase, DRAW_SCANLINES* p) override;
  bool RunPrintPreview(CApiPrintJob* pJob, CApiUserDriver* pUserDriver) override;
  bool IsPreviewOpen() override { return previewWindow_ != nullptr; }

  // ---- CApiMainFeatureSet ----
  int GetPageCount() override { return pageCount_; }
  LAYOUT_POSITION* GetLayoutPosition() override { return &layoutPosition_; }
  FLOAT GetScale() override { return scale_; }
  bool FlushSheet(bool bFlush) override;

  // Calls of the preview window.
  void SetPageCount(int n) { pageCount_ = n; }
  void SetPreviewResult(int value) { impositionCounter_ = value; }

  // Page placement, run by StartPage and EndPage in phase 0.
  int PlacePage(int value, UINT flags);
  int FinishCell(BYTE insertedBlank);

  // The grid of an N-up sheet and the place of cell i in it, by pages per sheet and N-up order.
  static NUP_CELL_PLACE GetCellPlace(int pagesPerSheet, bool portrait, int order, int cellIndex);

  // Writes one page-bitmap file: the BMP of the bitmap as it stands. False when the bitmap has
  // no header, pixels or colour table, or the file cannot be written.
  static bool SaveBitmap(const std::u16string& path, CApiObjBitmap* pBitmap);

  // State the tests look at.
  const RECT& GetCellRect() const { return cellRect_; }
  int GetCellIndex() const { return cellIndex_; }
  int GetImpositionCounter() const { return impositionCounter_; }
  DWORD GetRasterMask() const { return rasterMask_; }
  const std::u16string& GetPreviewFolder() const { return previewFolder_; }
  bool IsSavingPageBitmaps() const { return savePageBitmaps_; }

 protected:
  // The preview window of RunPrintPreview; null when none can be made.
  virtual std::unique_ptr<CPrintWindow> CreatePrintWindow();

 private:
  // ---- settings (MainFeatureSet.cpp) ----
  CApiPrinterData* PrinterData() const;
  PRINTER_SETUP_BLOCK* Setup() const;
  DWORD* JobOptions() const;
  int PagesPerSheet() const;
  bool IsNup() const { return PagesPerSheet() > 1; }
  bool IsNupFirstCell() const { return IsNup() && cellIndex_ == 0; }
  bool IsPosterOn() const;
  float Zoom() const;
  void TakeHandOverValues();
  void ReduceA3ToA4(const BYTE* baseFeatures);

  // ---- drawing (DrawHooks.cpp) ----
  class PosterClip;
  class PageCut;
  // The page's own printable area where the page transform puts it on the sheet, within the
  // sheet's printable area; false while the page is drawn as it comes (1-up at its size) or
  // outside a page's drawing.
  bool PageOnSheet(RECT* pArea) const;
  template <typename Record, typename ToRender, typename ToOutput>
  int Draw(int phase, Record* p, DWORD bit, std::type_identity_t<RECT Record::*> rect,
           std::type_identity_t<CApiObjRegion* Record::*> clip, ToRender toRender,
           ToOutput toOutput);
  // Clears the page bitmap for a new sheet. Nothing reads it in a vector job (no routing to the
  // render module, no preview, no page-bitmap files): there the clear waits for the first
  // reader (ReadyPageBitmap), so a vector job never makes or fills a page-sized buffer.
  void ClearPageBitmap();
  // Performs a clear that is still owed before the page bitmap is drawn into or read.
  void ReadyPageBitmap();
  bool PageBitmapRead();
  bool FillPageBitmap();
  void SendPageBitmap();
  void DrawBlankPageMark();
  void AdjustPosterArea(RECT* pArea);
  void ClipRegionToPosterArea(CApiObjRegion* pClip);
  void SecurityPageEnd(const PAGE_INFO_PAIR* pPageInfo);

  // ---- imposition (Imposition.cpp) ----
  void ComputePrintSizeZoom();
  void TakeSheetPaperAsPrintSize();
  // The DEVMODE's paper is the sheet's (its code, and a free size's sides).
  bool OnSheetPaper() const;
  void FitToPaperAspect(double w, double h, double* pfw, double* pfh);
  bool GetSourcePageSize(LONG* pqw, LONG* pqh, LONG* ppcw, LONG* ppch);
  void ComputeSingleCell(LONG pw, LONG ph, LONG cw, LONG ch);
  void ComputeGridCell(const NUP_CELL_PLACE& place, LONG pw, LONG ph, LONG cw, LONG ch, bool turned,
                       bool restoreTurnedCells, SHORT pageOrientation);
  void ComputeBookletCell(const NUP_CELL_PLACE& place, LONG pw, LONG ph, LONG cw, LONG ch, bool turned,
                          bool restoreTurnedCells, SHORT pageOrientation);
  void SetSheetBits();
  void RestorePageOrientation(bool turned, bool restoreTurnedCells, SHORT pageOrientation);
  void DrawCellBorder();

  // ---- binding margin and sides (BindingMargin.cpp) ----
  enum class Side { Simplex, Front, Back };
  LONG DotsPerInch() const;
  bool IsReduceToFit() const;
  bool IsFinishingEdgeOn() const;
  bool IsLongEdgeFeedSize() const;
  void CountSide(UINT flags);
  void NoteFinishingEdgePaper();
  Side OneUpSide() const;
  Side NupSide() const;
  void ApplyOneUpMargin(LONG pw, LONG ph);
  void DecideNupMarginAxes(SHORT pageOrientation, bool cellsTurned);
  // The N-up shift of every cell of the sheet (added to dx, dy and to the cell frames).
  POINT NupMarginShift(SHORT pageOrientation, bool cellsTurned) const;
  float GetMarginReduction(SHORT orientation);

  // ---- preview and page-bitmap files (Preview.cpp) ----
  std::u16string PageFileName(int number) const;
  void TakePageBitmapFolder(const PRINTER_SETUP_BLOCK* setup);
  void DeleteOldPageFiles();

  // The job and what it hands out.
  CApiPrintJob* job_ = nullptr;
  CApiPDL* pdl_ = nullptr;
  CApiRender* render_ = nullptr;
  CApiPoster* posterSet_ = nullptr;
  CApiSecurePrintSet* securitySet_ = nullptr;
  MAIN_PRIVATE_DATA* main_ = nullptr;
  DEVMODEW* devMode_ = nullptr;
  CApiObjBitmap* pageBitmap_ = nullptr;
  HDC memoryDC_ = nullptr;
  std::unique_ptr<CPrintWindow> previewWindow_;
  FEATURESET_CALL_PRIORITIES priorities_{};
  int index_ = 0;

  // Settings of the document.
  DWORD rasterMask_ = 0;
  bool savePageBitmaps_ = false;
  std::u16string previewFolder_;  // ends in a backslash
  bool sameSizeAsPaper_ = false;
  float zoom_ = 1.0f;
  RECT pageArea_{};
  LONG paperSize_[2] = {0, 0};
  LONG lastPaperWidth_ = 0;
  LONG lastPaperHeight_ = 0;
  SHORT lastOrientation_ = 0;

  // Pages and sheets.
  RECT cellRect_{};
  LAYOUT_POSITION layoutPosition_{};
  float scale_ = 1.0f;
  int pageCount_ = 1;
  int cellIndex_ = 0;
  int previewFileNumber_ = 1;
  bool pageHasMarks_ = false;
  bool clearOwed_ = false;  // the sheet started while nothing read the page bitmap
  bool dropIfEmpty_ = false;
  bool sheetFlushed_ = false;
  SHORT sheetOrientation_ = 0;
  SHORT sheetStartOrientation_ = 0;
  SHORT sheetStartPaper_ = 0;
  SHORT sheetStartWidth_ = 0, sheetStartLength_ = 0;  // a free size's sides, tenths of a millimetre
  // The placed page's own printable area in device pixels (the surface its application drew
  // on) and its orientation, while its drawing is cut at that area's edge (from its placing to
  // the end of its cell).
  bool cutAtPage_ = false;
  LONG pageSurface_[2] = {0, 0};
  SHORT pageSurfaceOrientation_ = 0;
  LONG sheetSurface_[2] = {0, 0};  // the sheet's printable area, as the page was placed

  // Sides and binding margin (never reset by a new document).
  int impositionCounter_ = 0;
  bool pendingBlankSide_ = false;
  bool firstPageSeen_ = false;
  int lastMediaType_ = 0;
  int lastPaperSize_ = 0;
  int duplexBase_ = 0;
  int firstPaperSize_ = 0;
  bool edgePaperChanged_ = false;
  bool sidesTurned_ = false;
  bool nupMarginsTurned_ = false;
  LONG marginX_ = 0;  // the page's binding margin in pixels (exchanged when the axes are)
  LONG marginY_ = 0;
};
