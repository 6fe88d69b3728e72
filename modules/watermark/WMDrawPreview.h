// The watermark module's page preview: a grey frame, the sheet in the output paper's
// proportions, the pages of the n-up layout on it with stylised text lines, page numbers and
// arrows, and the watermark text on every page with its font, style, colour, size, angle,
// position and copies. In the Watermark Properties dialog the drawing also writes back what it
// works out (the diagonal angle, the respaced copies, the position while the text turns) and
// reports the cell size and the turning centre for dragging.
//
// Built, painted once and destroyed within one WM_PAINT, on the property sheet's thread. The
// paper sizes and the shared drawing primitives are the feature-module framework's.
#pragma once

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "WMPreviewGeometry.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/window.h"
#include "preview/CDrawPreview.h"
#include "watermark_record.h"

namespace qv::wm {

inline constexpr int kPanelPreviewFrame = 1341;
inline constexpr int kDialogPreviewFrame = 1343;

// The 32-bit value at that offset of the model's base features; 0 when the record is missing
// or too short to hold it.
DWORD BaseFeatureDword(CApiPrinterData* pPrinterData, size_t offset);

// The black-and-white lock holds: both its setup bits are set and the settings were not
// unlocked with the settings password for this document.
bool BlackAndWhiteLocked(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pMain);

class CDrawPreview {
 public:
  // pRecord is the watermark drawn (read, and written by the dialog's drawing); null or a
  // drawing flag of 0 draws the pages alone.
  CDrawPreview(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiUIManager* pUIManager, CApiPrinterData* pPrinterData,
               DEVMODEW* pDevMode, WATERMARK_RECORD* pRecord, DWORD drawWatermark);
  virtual ~CDrawPreview();
  CDrawPreview(const CDrawPreview&) = delete;
  CDrawPreview& operator=(const CDrawPreview&) = delete;

  // Draws into the owner's frame of that id, onto the paint structure's context.
  void Draw(const PAINTSTRUCT* pPaint, int frameId);
  // Composes the w × h picture into memDc (its bitmap stays with the object). False when the
  // bitmap cannot be made.
  bool Render(HDC memDc, HDC refDc, int w, int h);
  HBITMAP Bitmap() const { return m_hBitmap; }

  // What the last drawing reports.
  LONG CellWidth() const { return m_cellWidth; }
  LONG CellHeight() const { return m_cellHeight; }
  POINT TurningCentre() const { return m_turningCentre; }
  double MmPerPixel() const { return m_mmPerPixel; }
  bool ColourLockedOff() const;

 private:
  void ReleaseBitmap(HDC memDc);
  void DrawWatermark(HDC dc, const preview::PREVIEW_CELL& cell, const RECT& sheet);
  void DrawMarginArrows(HDC dc, const std::vector<preview::MarginArrow>& arrows);
  void DrawPages(HDC dc, const std::vector<preview::PREVIEW_CELL>& cells, const RECT& sheet, const RECT& area);
  void DrawPageNumber(HDC dc, POINT at, WORD number);
  // The one page of a scaled layout, fitted into the page area: its outline at the scaled
  // size and bars for its text, both stopping at the limits.
  void DrawScaledPageOutline(HDC dc, const RECT& page, LONG right, LONG bottom);
  bool Portrait() const { return m_pDevMode == nullptr || m_pDevMode->dmOrientation != 2; }
  WORD PagesPerSheet() const { return m_pMain != nullptr ? m_pMain->pagesPerSheet : 1; }
  double PageScale() const;
  bool InchUnits() const;

  HWND m_hOwner;
  MAIN_PRIVATE_DATA* m_pMain;
  CApiPrinterData* m_pPrinterData;
  DEVMODEW* m_pDevMode;
  WATERMARK_RECORD* m_pRecord;
  DWORD m_drawWatermark;
  qv::fm::CDrawPreview m_shared;  // papers and primitives
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hPrevBitmap = nullptr;
  double m_mmPerPixel = 0;
  double m_textScale = 1;
  LONG m_cellWidth = 0;
  LONG m_cellHeight = 0;
  POINT m_turningCentre{};
};

}  // namespace qv::wm
