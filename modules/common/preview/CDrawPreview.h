// CDrawPreview: the small picture of a feature module's settings as they will look on paper,
// composed off-screen in a memory bitmap of the control's size and copied to the window in one
// BitBlt. The paper geometry and the drawing primitives are shared by the modules; the render
// step here is the security watermark's: its background pattern tiles in the chosen colour,
// covered with the definition's three text lines repeated over the whole picture.
//
// Built, painted once and destroyed within one WM_PAINT, on the property sheet's thread.
#pragma once

#include <cstddef>

#include "CApiPrinterData.h"
#include "CApiUIManager.h"
#include "main_private_data.h"
#include "platform/devmode.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/types.h"
#include "platform/window.h"
#include "preview/PreviewGeometry.h"
#include "security_wmark_record.h"

namespace qv::fm {

// What the preview keeps between paints, one set per loaded module. The panel and the dialog
// set PreviewLayoutChanged when the record they show changes; the text step clears it.
struct PREVIEW_MODULE_STATE {
  BYTE PreviewLayoutChanged = 1;
  BYTE PreviewInDialog = 0;
  double PreviewAngle = 0;
  double PreviewTextX = 0;
  double PreviewTextY = 0;
  LONG PreviewOffsetX = 0;
  LONG PreviewOffsetY = 0;
};
PREVIEW_MODULE_STATE& PreviewState();

// The panel's picture control; any other id is a dialog's.
inline constexpr int kPanelPreviewControl = 2564;
inline constexpr int kDialogPreviewControl = 2565;

// The pattern tile (16 × 16 bitmap of the module) of a pattern and a colour name id; a pattern
// above 7 shows Wave, a colour other than Cyan and Magenta black.
WORD PatternTileId(DWORD pattern, DWORD colorNameId);
// The text colour of the preview: white for outlined text; on a printer that prints in
// monochrome only every colour that is not a grey becomes black.
COLORREF PreviewTextColor(COLORREF color, bool outline, bool monochrome);
// The code page of the narrow texts: the system's ANSI code page when it is one that needs
// converting, else 0 (CP_ACP).
UINT PreviewCodePage(UINT ansiCodePage);

class CDrawPreview {
 public:
  // pSettings is the definition shown (read and written); drawText 0 shows the pattern alone.
  CDrawPreview(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiUIManager* pUIManager, CApiPrinterData* pPrinterData,
               DEVMODEW* pDevMode, SECURITY_WMARK_RECORD* pSettings, DWORD drawText);
  virtual ~CDrawPreview();
  CDrawPreview(const CDrawPreview&) = delete;
  CDrawPreview& operator=(const CDrawPreview&) = delete;

  // Draws into the owner's child control of that id, onto the paint structure's context.
  void Paint(const PAINTSTRUCT* pPaint, int controlId);
  // Composes the w × h picture into memDc (its bitmap stays with the object). False when there
  // is nothing to draw or the bitmap cannot be made.
  bool RenderPreview(HDC memDc, HDC refDc, int w, int h);
  HBITMAP Bitmap() const { return m_hBitmap; }

  // ---- geometry ----
  void LoadPaperSizes();
  double GetPaperAspect(double width, double height, int orientation, bool outputPaper, double* fw, double* fh) const;
  void GetPageRect(int width, int height, RECT* out, int orientation);
  void UpdateShiftRatios();
  void LayoutCells(LONG left, LONG top, LONG right, LONG bottom, int columns, int rows, preview::PREVIEW_CELL* cells,
                   size_t count);
  void SetPageLabelOrigin(const preview::PREVIEW_CELL& cell, POINT* points, size_t pointCount) const;

  // ---- primitives ----
  void DrawArrowLine(HDC dc, int x1, int y1, int x2, int y2, int index, int n);
  static void DrawWhiteBox(HDC dc, int left, int top, int right, int bottom);
  void DrawTextLines(HDC dc, const preview::PREVIEW_CELL& cell, const RECT& limit);
  // The page fitted into the rectangle, inset by a pixel: what the module's page picture gets.
  RECT DrawPageInRect(HDC dc, int left, int top, int right, int bottom);
  static void SetClipRect(HDC dc, const RECT* rect);
  char* ToNarrow(char* out, size_t cbOut, const WCHAR* in, bool force) const;

  // ---- the security watermark text ----
  void DrawSecurityWatermarkText(HDC dc, const preview::PREVIEW_CELL& cell, const RECT& page);
  void GetFontHeight(HDC dc, LOGFONTW* lf) const;

  const preview::PaperCopy& OutputPaper() const { return m_outputPaper; }
  const preview::PaperCopy& DocumentPaper() const { return m_documentPaper; }
  double MmPerPixel() const { return m_mmPerPixel; }
  preview::ShiftRatios Shift() const { return {m_shiftX, m_shiftY}; }
  UINT CodePage() const { return m_codePage; }

 private:
  bool Portrait() const;
  WORD MainWord(size_t offset) const;
  double MainDouble(size_t offset) const;
  void DrawPatternTiles(HDC dc, WORD bitmapId, int w, int h);
  bool Monochrome() const;
  WORD TextLanguage() const;
  void TakeOffsets(const preview::TextBlock& block, const preview::RotatedLine& previous, LONG tw, LONG th, int* ox,
                   int* oy);
  void DrawRepeats(HDC dc, const preview::TextBlock& block, const std::array<const WCHAR*, 3>& texts,
                   const std::array<int, 3>& lengths, const preview::BlockLines& last, double a, int cx, int cy,
                   int ox, int oy, LONG tw, LONG th);

  HWND m_hOwner;
  HBITMAP m_hBitmap = nullptr;
  MAIN_PRIVATE_DATA* m_pMain;
  CApiUIManager* m_pUIManager;
  CApiPrinterData* m_pPrinterData;
  HGDIOBJ m_hPrevBitmap = nullptr;
  DEVMODEW* m_pDevMode;
  SECURITY_WMARK_RECORD* m_pSettings;
  DWORD m_drawText;
  UINT m_codePage;
  double m_cellWidth = 0;
  double m_cellHeight = 0;
  double m_textScale = 1.0;
  double m_mmPerPixel = 0;
  preview::PaperCopy m_outputPaper;
  preview::PaperCopy m_documentPaper;
  double m_shiftX = 0;
  double m_shiftY = 0;
};

}  // namespace qv::fm
