// CPanelPagePicture: the side panel's page view. It draws what the settings will print (a plain
// or multiple-pages sheet, the booklet, the duplex sheet with its turned corner, the poster
// tiles) with GDI into a memory bitmap as large as the picture area, copies it into the area in
// one blit and adds the output-language label. Every step selects its own pens and brushes and
// puts back and deletes them before it returns. The geometry is PanelPageGeometry's.
//
// The picture keeps the last bitmap it drew between paints and frees it when it goes. It writes
// two settings bits as it draws: layoutFlags bit 3 (the sheet is turned) and finishingEdge bits
// 10-11 (the sheet orientation the finishing edge was drawn on).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PanelPageGeometry.h"
#include "PanelPicture.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"

// One drawing step as the picture made it, for tests that read the drawing back as calls.
struct PANEL_DRAW_OP {
  enum Kind { kLine, kFill, kPolygon, kEllipse, kText, kTile } kind;
  COLORREF color;      // pen, brush or text colour
  int penWidth;        // of a line
  DWORD penStyle;      // of a line PS_SOLID or PS_DOT; of a polygon its fill mode
  std::vector<POINT> points;  // line ends, polygon corners
  RECT rect;           // fill, ellipse box, tile destination (left, top, width, height)
  std::string text;
};

inline constexpr WORD PANEL_POSTER_COLOR_PNG = 2580;
inline constexpr WORD PANEL_POSTER_GRAY_PNG = 2582;

class CPanelPagePicture : public CPanelPicture {
 public:
  CPanelPagePicture() = default;
  ~CPanelPagePicture() override;
  CPanelPagePicture(const CPanelPagePicture&) = delete;
  CPanelPagePicture& operator=(const CPanelPagePicture&) = delete;

  void PaintPageView(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) override;
  // The printer view goes to the printer's painter; without one it shows the background and
  // the label.
  void PaintPrinterView(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) override;
  void Rebuild(CPanelDlg& panel, bool destination) override;
  void SetPrinterView(std::unique_ptr<CPanelPicture> printerView) { m_printerView = std::move(printerView); }

  // The settings the panel holds now.
  static PANEL_PICTURE_INPUT InputOf(CPanelDlg& panel);

  // 0 with the page view off; else draws the picture into `area` of the paint context and 1.
  int ShowLayoutBmp(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area);
  // The picture alone, chosen by the settings (booklet, duplex, poster, plain), drawn into `area`
  // of the paint context. The poster photographs come from `resources`.
  void DrawPicture(const PANEL_PICTURE_INPUT& in, HDC paintDC, const RECT& area, HMODULE resources);

  // Records every drawing step from now on (null stops).
  void SetTrace(std::vector<PANEL_DRAW_OP>* trace) { m_pTrace = trace; }

  // ---- the pictures, into the memory context ----
  void DrawPlainPicture(HDC memDC, HDC paintDC, int width, int height);
  void DrawBookletPicture(HDC memDC, HDC paintDC, int width, int height);
  void DrawDuplexPicture(HDC memDC, HDC paintDC, int width, int height);
  // Straight onto the paint context at (x0, y0).
  void DrawPosterPicture(HDC memDC, HDC paintDC, int width, int height, int x0, int y0);

  // ---- primitives ----
  void DrawRectOutline(HDC dc, const RECT& r);
  void DrawDottedRect(HDC dc, const RECT& r, COLORREF color);
  void DrawPageStack(HDC dc, const RECT& sheet);
  void DrawFinishingEdgeBar(HDC dc, const RECT& sheet, int orientation);
  void DrawStapleMarks(HDC dc, const RECT& sheet, int orientation);
  void DrawPunchHoles(HDC dc, const RECT& sheet, int orientation);
  RECT ApplyGutter(HDC dc, const RECT& sheet);
  void DrawCellLines(HDC dc, const PANEL_NUP_CELL& cell);
  void DrawCellBorder(HDC dc, const PANEL_NUP_CELL& cell, int clipRight, int clipBottom);
  void DrawOrderArrow(HDC dc, POINT from, POINT to, int pagesPerSheet);
  void DrawPageNumber(HDC dc, const PANEL_NUP_CELL& cell);
  void DrawNupSheet(HDC dc, const RECT& sheet, bool numbered);
  void DrawSinglePage(HDC dc, const RECT& sheet);
  void DrawScaledPage(HDC dc, const RECT& page, int clipRight, int clipBottom);
  void DrawBookletContent(HDC dc, const RECT& sheet);
  void DrawBookletHalfLines(HDC dc, const RECT& half);
  void DrawBookletPageLabels(HDC dc, const RECT& sheet, int fold);
  void DrawDuplexSheetStack(HDC dc, const RECT& sheet, PanelCorner corner);
  void DrawDuplexBindingBand(HDC dc, const RECT& sheet, PanelSide binding);
  void DrawDuplexCornerNup(HDC dc, const RECT& sheet);
  void DrawDuplexCornerScaled(HDC dc, const RECT& sheet, int orientation);

  // The settings the primitives draw from; DrawPicture sets them.
  void SetInput(const PANEL_PICTURE_INPUT& in);

 private:
  // The panel's picture bitmap, new for each plain, booklet or duplex picture; false when it
  // cannot be made (nothing is drawn then).
  bool NewPictureBitmap(HDC memDC, HDC paintDC, int width, int height);
  void WriteSheetTurn();
  void WriteFinishingOrientation(int orientation);
  void DrawDuplexCorner(HDC dc, const RECT& sheet, PanelCorner corner, bool nup);

  // Drawing steps, each recorded when tracing.
  void Line(HDC dc, const PanelSegment& s);
  void Stroke(HDC dc, std::initializer_list<POINT> points);
  void Fill(HDC dc, const RECT& r, COLORREF color);
  void FillPolygon(HDC dc, const POINT* points, int count, COLORREF color, int mode);
  void Record(PANEL_DRAW_OP op);
  void Text(HDC dc, POINT origin, const std::string& text, COLORREF color);

  PANEL_PICTURE_INPUT m_in;
  panelpicture::GutterRatios m_gutter;
  HBITMAP m_hPicture = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  HMODULE m_hResources = nullptr;
  std::vector<PANEL_DRAW_OP>* m_pTrace = nullptr;
  std::unique_ptr<CPanelPicture> m_printerView;
  // The pen selected now, as recorded: the memory context's default black pen unless a step chose one.
  COLORREF m_penColor = RGB(0, 0, 0);
  int m_penWidth = 1;
  DWORD m_penStyle = PS_SOLID;
  friend class PanelPen;
};
