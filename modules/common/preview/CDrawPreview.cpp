/*
 * Draws the preview of a security watermark into an off-screen bitmap and copies the finished
 * picture onto a dialog control. Paint finds the control and calls RenderPreview, which tiles the
 * background pattern, works out the page and cell measures, and then lays the text over them. The
 * measures go through members (m_mmPerPixel, m_textScale, m_cellWidth, m_cellHeight), so
 * GetPageRect and LayoutCells have to run before the text is drawn. What must last from one paint
 * to the next, such as the last angle and text position, sits in PreviewState, shared by all
 * preview objects. Drawing also writes back: angle, offsets and repeat spacing in the settings
 * record can change during a paint.
 */
#include "preview/CDrawPreview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "fm/DrawHelpers.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "model_record.h"
#include "printer_setup.h"

namespace qv::fm {

using preview::PaperCopy;
using preview::PREVIEW_CELL;
using preview::Trunc;

namespace {

// A COLORREF holds blue, green, red from the high byte down, so this is red 0xC7, green 0x1F, blue
// 0x30.
constexpr COLORREF kArrowColor = 0x301FC7;
constexpr COLORREF kGreyLine = 0xAFAFAF;
constexpr DWORD kMonochromeOnly = 0x80;  // setup block, word at 16

// A pen or brush selected for the life of the object, then put back and deleted.
class SelectedObject {
 public:
  // With a null object nothing is selected and the destructor does nothing, so a failed CreatePen
  // leaves the context's own pen in use.
  SelectedObject(HDC dc, HGDIOBJ obj) : dc_(dc), obj_(obj), old_(obj != nullptr ? SelectObject(dc, obj) : nullptr) {}
  // The old object goes back first, because GDI objects must not be deleted while a context still
  // has them selected.
  ~SelectedObject() {
    if (obj_ == nullptr) return;
    SelectObject(dc_, old_);
    DeleteObject(obj_);
  }
  // A copy would select back and delete the same handle a second time.
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ obj_;
  HGDIOBJ old_;
};

// Stops at max, so a field filled to its last character without a terminator is measured and not
// overrun.
size_t WideLength(const WCHAR* text, size_t max) {
  size_t n = 0;
  while (n < max && text[n] != 0) ++n;
  return n;
}

// The record's ANSI face name (not always terminated) in a LOGFONT's wide field.
void FaceToWide(WCHAR* out, size_t capacity, const char* face, size_t cbFace) {
  size_t n = 0;
  while (n < cbFace && face[n] != 0) ++n;
  // With an explicit length the conversion adds no terminator, so one place is held back for the
  // line below. A failed conversion answers 0 and leaves an empty name.
  const int written = n != 0 ? MultiByteToWideChar(CP_ACP, 0, face, static_cast<int>(n), out,
                                                   static_cast<int>(capacity - 1))
                             : 0;
  out[written > 0 ? written : 0] = 0;
}

}  // namespace

// The state is made on first use and outlives the preview objects, so a new CDrawPreview goes on
// from the angle and position that the last one left.
PREVIEW_MODULE_STATE& PreviewState() {
  static PREVIEW_MODULE_STATE state;
  return state;
}

// Tile ids run in threes, one row per pattern: pattern 1 in magenta is 2643 + 1 * 3 + 2 = 2648. A
// pattern out of range takes row 0, and a colour name other than cyan or magenta takes column 0.
WORD PatternTileId(DWORD pattern, DWORD colorNameId) {
  const DWORD row = pattern >= 1 && pattern <= SWM_PATTERN_LAST ? pattern : 0;
  const DWORD column = colorNameId == SWM_COLOR_NAME_CYAN ? 1 : colorNameId == SWM_COLOR_NAME_MAGENTA ? 2 : 0;
  return static_cast<WORD>(2643 + row * 3 + column);
}

// Outlined text shows white. In monochrome a colour with unequal channels turns black while greys
// stay: 0x808080 is kept, 0x0000FF becomes 0. White has equal channels, so outlined text stays
// white there too.
COLORREF PreviewTextColor(COLORREF color, bool outline, bool monochrome) {
  COLORREF c = outline ? 0xFFFFFF : color;
  if (monochrome && !(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c))) c = 0;
  return c;
}

// Code pages outside the list give 0, which makes ToNarrow keep low bytes unless it is forced to
// convert.
UINT PreviewCodePage(UINT acp) {
  switch (acp) {
    case 874: case 932: case 936: case 949: case 950: case 1250: case 1251: case 1253: case 1255: case 1256:
      return acp;
    default:
      return 0;
  }
}

// The pointers are kept, not owned, and must outlive the object. Paper sizes are read here and not
// again by Paint, so a later change of paperIndex does not alter the papers already loaded.
CDrawPreview::CDrawPreview(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiUIManager* pUIManager,
                           CApiPrinterData* pPrinterData, DEVMODEW* pDevMode, SECURITY_WMARK_RECORD* pSettings,
                           DWORD drawText)
    : m_hOwner(hOwner),
      m_pMain(pMain),
      m_pUIManager(pUIManager),
      m_pPrinterData(pPrinterData),
      m_pDevMode(pDevMode),
      m_pSettings(pSettings),
      m_drawText(drawText),
      m_codePage(PreviewCodePage(GetACP())) {
  LoadPaperSizes();
}

// Paint has already taken the bitmap out of its memory context, so it can be deleted here.
CDrawPreview::~CDrawPreview() {
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
}

// Orientation 1 is portrait; without a DEVMODE the page counts as portrait too.
bool CDrawPreview::Portrait() const { return m_pDevMode == nullptr || m_pDevMode->dmOrientation == 1; }

bool CDrawPreview::Monochrome() const {
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
  return setup != nullptr && (setup->lockFlags & kMonochromeOnly) != 0;
}

// A language fixed in the setup block wins over the user's; without printer data the answer is 9.
WORD CDrawPreview::TextLanguage() const {
  if (m_pPrinterData == nullptr) return 9;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (setup != nullptr && setup->uiLanguageFixed != 0) return static_cast<WORD>(setup->uiLanguage);
  return m_pPrinterData->GetUserLanguage();
}

void CDrawPreview::LoadPaperSizes() {
  if (m_pPrinterData == nullptr || m_pMain == nullptr) return;
  const LONG n = m_pPrinterData->GetModelRecordCount(3);
  if (n <= 0) return;
  // One slot per record number, so a record that cannot be read still keeps its place and the
  // paper indexes after it do not shift.
  std::vector<PaperCopy> model(static_cast<size_t>(n));
  for (LONG i = 0; i < n; ++i) {
    // A record shorter than a paper record gives only what it holds.
    if (const auto* record = m_pPrinterData->GetModelRecord(3, static_cast<WORD>(i))) {
      auto& entry = model[static_cast<size_t>(i)].bytes;
      std::memcpy(entry.data(), record, std::min<size_t>(record->dwSize, entry.size()));
    }
  }
  DWORD count = 0;
  DWORD cb = sizeof count;
  if (!m_pPrinterData->GetPrinterRegData("JwCPSCount", &count, &cb)) count = 0;
  std::vector<BYTE> custom;
  size_t customCount = 0;
  if (count != 0) {
    // The first query passes no buffer and asks for the size alone; if it fails, size stays 0 and
    // no custom entries are used. A count of 5 over data for three and a half entries gives 3.
    DWORD size = 0;
    m_pPrinterData->GetPrinterRegData("JwCPSData", nullptr, &size);
    // Only whole entries that the value really holds are read.
    customCount = std::min<size_t>(count, size / preview::kCustomPaperEntrySize);
    // The buffer takes the whole reported size, a trailing partial entry included, because the
    // second query is told it may write that much.
    custom.assign(std::max<size_t>(size, customCount * preview::kCustomPaperEntrySize), 0);
    if (customCount == 0 || !m_pPrinterData->GetPrinterRegData("JwCPSData", custom.data(), &size)) customCount = 0;
  }
  // With no custom entries an index past the model's records leaves the paper zero.
  preview::SelectPaper(m_pMain->paperIndex, model, custom.data(), customCount, &m_documentPaper);
  // The two papers can differ: the document's comes from paperIndex, the printed sheet's from
  // printSizeIndex.
  preview::SelectPaper(m_pMain->printSizeIndex, model, custom.data(), customCount, &m_outputPaper);
}

// Hands the given box back unchanged in fw and fh. The answer is the length in millimetres of the
// side lying across, taken from tenths: a stored 2100 gives 210. Orientation 1 uses the paper's
// width, any other its length.
double CDrawPreview::GetPaperAspect(double width, double height, int orientation, bool outputPaper, double* fw,
                                    double* fh) const {
  const PaperCopy& paper = outputPaper ? m_outputPaper : m_documentPaper;
  if (fw != nullptr) *fw = width;
  if (fh != nullptr) *fh = height;
  return 0.1 * (orientation == 1 ? paper.Width() : paper.Length());
}

// Centres the page in the box and sets the scale that DrawRepeats converts spacing with: 210 mm
// across 105 pixels is 2 mm per pixel. A zero width gives scale 0, which DrawRepeats checks before
// dividing.
void CDrawPreview::GetPageRect(int width, int height, RECT* out, int orientation) {
  double fw = 0, fh = 0;
  const double e = GetPaperAspect(width, height, orientation, true, &fw, &fh);
  const LONG left = Trunc((width - fw) / 2), top = Trunc((height - fh) / 2);
  if (out != nullptr) *out = {left, top, Trunc(left + fw), Trunc(top + fh)};
  m_mmPerPixel = fw != 0 ? e / fw : 0;
}

// Without the main section the earlier ratios stay as they are.
void CDrawPreview::UpdateShiftRatios() {
  if (m_pMain == nullptr) return;
  const auto r = preview::ComputeShiftRatios(Portrait(), m_pMain->pagesPerSheet, m_outputPaper.Width(),
                                             m_outputPaper.Length(), m_pMain->leftGutter, m_pMain->topGutter);
  m_shiftX = r.across;
  m_shiftY = r.down;
}

void CDrawPreview::LayoutCells(LONG left, LONG top, LONG right, LONG bottom, int columns, int rows,
                               PREVIEW_CELL* cells, size_t count) {
  // The sign test comes before the casts, since a negative count would turn into a huge size_t.
  const size_t grid = columns > 0 && rows > 0 ? static_cast<size_t>(columns) * static_cast<size_t>(rows) : 0;
  const auto layout = preview::LayoutCells(RECT{left, top, right, bottom}, columns, rows,
                                           m_pMain != nullptr ? m_pMain->layoutOrder : 0, cells, grid, count);
  // Kept for the text step: the text scale sets the font height, and the cell size scales the
  // distance between repeats.
  m_cellWidth = layout.cellWidth;
  m_cellHeight = layout.cellHeight;
  m_textScale = layout.textScale;
}

void CDrawPreview::SetPageLabelOrigin(const PREVIEW_CELL& cell, POINT* points, size_t pointCount) const {
  // pageOrder is the index into the caller's array; a cell whose order lies past its end is left
  // out.
  if (points == nullptr || cell.pageOrder >= pointCount) return;
  points[cell.pageOrder] = preview::PageLabelOrigin(cell, m_pMain != nullptr ? m_pMain->pagesPerSheet : 1);
}

void CDrawPreview::Paint(const PAINTSTRUCT* pPaint, int controlId) {
  if (m_pSettings == nullptr || pPaint == nullptr) return;
  HWND control = GetDlgItem(m_hOwner, controlId);
  RECT rc{};
  if (control == nullptr || !GetWindowRect(control, &rc)) return;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  // TakeOffsets follows and rewrites the text position when this is 1; for the panel's own preview
  // control it is 0 and the record's offsets are used as they stand.
  PreviewState().PreviewInDialog = controlId == kPanelPreviewControl ? 0 : 1;
  HDC memDc = CreateCompatibleDC(nullptr);
  if (memDc == nullptr) return;
  // When the picture cannot be made the control keeps what it shows.
  if (RenderPreview(memDc, pPaint->hdc, w, h)) {
    // GetWindowRect answers in screen coordinates, while the copy is made in the owner window's
    // client coordinates.
    POINT at{rc.left, rc.top};
    ScreenToClient(m_hOwner, &at);
    BitBlt(pPaint->hdc, at.x, at.y, w, h, memDc, 0, 0, SRCCOPY);
  }
  // The bitmap leaves the context before the context goes, so a later DeleteObject can succeed.
  // Clearing the handle keeps the next RenderPreview from selecting it into a different context.
  if (m_hPrevBitmap != nullptr) SelectObject(memDc, m_hPrevBitmap);
  m_hPrevBitmap = nullptr;
  DeleteDC(memDc);
}

bool CDrawPreview::RenderPreview(HDC memDc, HDC refDc, int w, int h) {
  // A bitmap from an earlier call is replaced. It may still be selected when the caller renders
  // twice into one context, so it is taken out before it is deleted.
  if (m_hBitmap != nullptr) {
    if (m_hPrevBitmap != nullptr) SelectObject(memDc, m_hPrevBitmap);
    m_hPrevBitmap = nullptr;
    DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
  }
  if (m_pSettings == nullptr || memDc == nullptr || w <= 0 || h <= 0) return false;
  // A memory context's own bitmap is monochrome: without a reference the screen is taken.
  HDC screen = refDc == nullptr ? GetDC(nullptr) : nullptr;
  m_hBitmap = CreateCompatibleBitmap(refDc != nullptr ? refDc : screen, w, h);
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (m_hBitmap == nullptr) return false;
  // The new bitmap stays selected on return; the caller puts m_hPrevBitmap back before it deletes
  // memDc, as Paint does.
  m_hPrevBitmap = SelectObject(memDc, m_hBitmap);
  // A new bitmap's contents are undefined, so it is cleared first; WHITENESS needs no source
  // context.
  BitBlt(memDc, 0, 0, w, h, nullptr, 0, 0, WHITENESS);

  const DWORD colour = Monochrome() ? SWM_COLOR_NAME_BLACK : m_pSettings->dwColorNameId;
  DrawPatternTiles(memDc, PatternTileId(m_pSettings->dwPattern, colour), w, h);

  const int orientation = m_pDevMode != nullptr ? m_pDevMode->dmOrientation : 1;
  RECT page{};
  GetPageRect(w, h, &page, orientation);
  UpdateShiftRatios();
  PREVIEW_CELL cell{};
  // The preview is laid out as a single cell covering the page, whatever the number of pages per
  // sheet.
  LayoutCells(page.left, page.top, page.right, page.bottom, 1, 1, &cell, 1);
  // Only the low byte of the word counts: 0x0101 hides the text, 0x0100 does not.
  if (m_drawText != 0 && (m_pSettings->wPreviewNoText & 0xFF) != 1) DrawSecurityWatermarkText(memDc, cell, page);
  return true;
}

void CDrawPreview::DrawPatternTiles(HDC dc, WORD bitmapId, int w, int h) {
  auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hOwner, GWLP_HINSTANCE));
  HBITMAP tile = module != nullptr ? LoadBitmapW(module, MAKEINTRESOURCEW(bitmapId)) : nullptr;
  if (tile == nullptr) return;  // the background stays white
  BITMAP info{};
  // If GetObjectW fails, info stays zero, both sizes come out as 0, and the divisions below are
  // not reached.
  const int bw = GetObjectW(tile, sizeof info, &info) != 0 ? info.bmWidth : 0;
  const int bh = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  HDC tileDc = bw > 0 && bh > 0 ? CreateCompatibleDC(dc) : nullptr;
  if (tileDc != nullptr) {
    HGDIOBJ old = SelectObject(tileDc, tile);
    // Integer division drops the partly covered tile, so at least one more is added: a width of
    // 100 with 32-pixel tiles gives 5 columns, a height of 100 gives 4 rows. The target bitmap
    // cuts off what sticks out.
    const int columns = w / bw + 2, rows = h / bh + 1;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) StretchBlt(dc, c * bw, r * bh, bw, bh, tileDc, 0, 0, bw, bh, SRCCOPY);
    SelectObject(tileDc, old);
    DeleteDC(tileDc);
  }
  DeleteObject(tile);
}

void CDrawPreview::DrawArrowLine(HDC dc, int x1, int y1, int x2, int y2, int /*index*/, int n) {
  const auto head = preview::ComputeArrowHead(x1, y1, x2, y2, n, m_pMain != nullptr ? m_pMain->pagesPerSheet : 1);
  {
    // The inner block ends the pen's life once the shaft is drawn; the head is filled through a
    // region and needs no pen.
    SelectedObject pen(dc, CreatePen(PS_SOLID, head.penWidth, kArrowColor));
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  }
  if (!head.hasHead) return;
  const POINT triangle[3] = {head.barb1, head.tip, head.barb2};
  HBRUSH brush = CreateSolidBrush(kArrowColor);
  HRGN region = CreatePolygonRgn(triangle, 3, WINDING);
  if (brush != nullptr && region != nullptr) FillRgn(dc, region, brush);
  if (region != nullptr) DeleteObject(region);
  if (brush != nullptr) DeleteObject(brush);
}

// The frame is drawn with the context's current pen. Its right and bottom edges lie one pixel
// outside the white area, because a blit stops short of its far edges.
void CDrawPreview::DrawWhiteBox(HDC dc, int left, int top, int right, int bottom) {
  BitBlt(dc, left, top, right - left, bottom - top, nullptr, 0, 0, WHITENESS);
  MoveToEx(dc, left, top, nullptr);
  LineTo(dc, right, top);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  LineTo(dc, left, top);
}

void CDrawPreview::DrawTextLines(HDC dc, const PREVIEW_CELL& cell, const RECT& limit) {
  SelectedObject pen(dc, CreatePen(PS_SOLID, 1, kGreyLine));
  LONG xr = cell.pageLeft + cell.pageWidth;
  // Only a line that would pass the limit is pulled in: with limit.right 200, an end at 210
  // becomes 198, while one at 199 stays.
  if (xr > limit.right) xr = limit.right - 2;
  LONG yb = cell.pageTop + cell.pageHeight;
  if (yb > limit.bottom) yb = limit.bottom;
  // A step below 1 would never reach the bottom: one line then.
  const LONG step = cell.lineStep > 0 ? cell.lineStep : yb - cell.pageTop + 1;
  for (LONG y = cell.pageTop; y <= yb; y += step) {
    MoveToEx(dc, cell.pageLeft, y, nullptr);
    LineTo(dc, xr, y);
  }
  const WORD pages = m_pMain != nullptr ? m_pMain->pagesPerSheet : 1;
  // The cell frame is drawn when bit 0 of layoutFlags is set and the sheet holds a number of pages
  // other than one.
  if (m_pMain == nullptr || (m_pMain->layoutFlags & 1) == 0 || pages == 1) return;
  for (const auto& edge : preview::FrameSegments(cell.cellLeft, cell.cellTop, cell.cellWidth, cell.cellHeight, limit)) {
    MoveToEx(dc, edge[0].x, edge[0].y, nullptr);
    LineTo(dc, edge[1].x, edge[1].y);
  }
}

// Fits the box sizes from GetPaperAspect into the rectangle, then draws the result in by one pixel
// on each side.
RECT CDrawPreview::DrawPageInRect(HDC /*dc*/, int left, int top, int right, int bottom) {
  double fw = 0, fh = 0;
  GetPaperAspect(right - left, bottom - top, m_pDevMode != nullptr ? m_pDevMode->dmOrientation : 1, false, &fw, &fh);
  RECT page = preview::FitPageRect(RECT{left, top, right, bottom}, fw, fh);
  InflateRect(&page, -1, -1);
  // The security watermark draws no page pictures: the fitted page is all this step gives.
  return page;
}

// A null rectangle removes the clipping. SelectClipRgn works on a copy of the region, so the
// region is deleted at once; if it cannot be made, the clipping stays as it was.
void CDrawPreview::SetClipRect(HDC dc, const RECT* rect) {
  if (rect == nullptr) {
    SelectClipRgn(dc, nullptr);
    return;
  }
  if (HRGN region = CreateRectRgnIndirect(rect)) {
    SelectClipRgn(dc, region);
    DeleteObject(region);
  }
}

// The result is terminated whenever cbOut is above 0, and empty for null input or a failed
// conversion. Without a code page and without force, each character keeps its low byte, so U+20AC
// becomes 0xAC; with force, code page 0 means the system's ANSI page.
char* CDrawPreview::ToNarrow(char* out, size_t cbOut, const WCHAR* in, bool force) const {
  if (out == nullptr || cbOut == 0) return out;
  out[0] = 0;
  if (in == nullptr) return out;
  if (force || m_codePage != 0) {
    const int n = WideCharToMultiByte(m_codePage, 0, in, -1, out, static_cast<int>(std::min<size_t>(cbOut, 0x7FFFFFFF)),
                                      nullptr, nullptr);
    if (n <= 0) out[0] = 0;
    out[cbOut - 1] = 0;
    return out;
  }
  size_t i = 0;
  for (; i + 1 < cbOut && in[i] != 0; ++i) out[i] = static_cast<char>(in[i] & 0xFF);
  out[i] = 0;
  return out;
}

// Uses m_textScale, so LayoutCells must have run first.
void CDrawPreview::GetFontHeight(HDC dc, LOGFONTW* lf) const {
  if (lf == nullptr || m_pSettings == nullptr) return;
  lf->lfHeight = preview::PreviewFontHeight(m_pSettings->dwSize, GetDeviceCaps(dc, LOGPIXELSY), m_textScale);
}

// Offsets are percentages of the text area, counted from the first line's place in the turned
// block: 10 with tw 200 moves the text 20 pixels. The answers in ox and oy are pixels. When
// PreviewInDialog is 0, neither the record nor the shared state changes.
void CDrawPreview::TakeOffsets(const preview::TextBlock& block, const preview::RotatedLine& previous, LONG tw,
                               LONG th, int* ox, int* oy) {
  PREVIEW_MODULE_STATE& state = PreviewState();
  SECURITY_WMARK_RECORD& r = *m_pSettings;
  const double X1 = block.line[0].x, Y1 = block.line[0].y;
  double px = r.nOffsetX, py = r.nOffsetY;
  // Here the record's offsets rule, and the state merely remembers where they put the first line.
  if (state.PreviewInDialog != 0 && r.bUseOffsets != 0) {
    if (r.bResetPosition != 0) r.nOffsetX = r.nOffsetY = 0, px = py = 0;
    state.PreviewTextX = px * tw * 0.01 + X1;
    state.PreviewTextY = py * th * 0.01 + Y1;
    state.PreviewOffsetX = Trunc(px);
    state.PreviewOffsetY = Trunc(py);
  } else if (state.PreviewInDialog != 0) {
    if (r.bResetPosition != 0) {
      r.nOffsetX = r.nOffsetY = 0, px = py = 0;
      state.PreviewTextX = X1, state.PreviewTextY = Y1;
      state.PreviewOffsetX = state.PreviewOffsetY = 0;
    } else {
      // The first line keeps its place on the page while the angle changes.
      if (state.PreviewLayoutChanged != 0 || r.nOffsetX != state.PreviewOffsetX || r.nOffsetY != state.PreviewOffsetY) {
        // The record's offsets were made for the angle of the last paint, so the position is
        // rebuilt from the line as it lay at that angle.
        state.PreviewTextX = static_cast<double>(r.nOffsetX) * tw * 0.01 + previous.x;
        state.PreviewTextY = static_cast<double>(r.nOffsetY) * th * 0.01 + previous.y;
      }
      // The kept position is turned back into an offset for the new angle. With tw 200, offset 10
      // and previous.x -40, PreviewTextX is -20; if X1 is now -30, px becomes 5 and the line lands
      // at -30 + 10 = -20 again.
      px = tw != 0 ? (state.PreviewTextX - X1) / tw * 100 : 0;
      py = th != 0 ? (state.PreviewTextY - Y1) / th * 100 : 0;
      // Record and state take the same rounded value, so a difference at the next paint means that
      // the offset was changed from outside. PreviewTextX keeps the unrounded position, which
      // stops rounding errors from adding up over many turns.
      r.nOffsetX = state.PreviewOffsetX = RoundToInt(px);
      r.nOffsetY = state.PreviewOffsetY = RoundToInt(py);
    }
  }
  *ox = RoundToInt(px * tw * 0.01);
  *oy = RoundToInt(py * th * 0.01);
}

// Builds the font, measures the three lines, settles the offsets, draws the tiles and then the
// repeats. The font must stay selected through DrawRepeats, and the shared state is updated last
// because TakeOffsets needs the previous angle.
void CDrawPreview::DrawSecurityWatermarkText(HDC dc, const PREVIEW_CELL& cell, const RECT& /*page*/) {
  if (m_pSettings == nullptr || dc == nullptr) return;
  SECURITY_WMARK_RECORD& r = *m_pSettings;
  PREVIEW_MODULE_STATE& state = PreviewState();
  const LONG tl = cell.textLeft, tt = cell.textTop, tw = cell.textWidth, th = cell.textHeight;
  int cx, cy;
  // The two cases differ at half pixels: 50.5 becomes 51 when both paper indexes agree and 50 when
  // they do not.
  if (m_pMain == nullptr || m_pMain->paperIndex == m_pMain->printSizeIndex) {
    cx = RoundToInt(tl + tw / 2.0);
    cy = RoundToInt(tt + th / 2.0);
  } else {
    cx = Trunc(tl + tw / 2.0);
    cy = Trunc(tt + th / 2.0);
  }
  SetClipRect(dc, nullptr);

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The menu font supplies whatever is not set below, for example the underline and strikeout
  // flags when dwDecoration is above 2.
  LOGFONTW lf = metrics.lfMenuFont;
  FaceToWide(lf.lfFaceName, std::size(lf.lfFaceName), r.szFaceName, sizeof r.szFaceName);
  if ((r.dwStyle & SWM_STYLE_ITALIC) != 0) lf.lfItalic = 1;
  switch (r.dwDecoration) {
    case 0: lf.lfUnderline = 0, lf.lfStrikeOut = 1; break;
    case 1: lf.lfUnderline = 1, lf.lfStrikeOut = 0; break;
    case 2: lf.lfUnderline = 0, lf.lfStrikeOut = 0; break;
    default: break;
  }
  lf.lfWeight = (r.dwStyle & SWM_STYLE_BOLD) != 0 ? 700 : 400;
  SetTextColor(dc, PreviewTextColor(r.crColor, r.bOutline != 0, Monochrome()));

  DWORD a = r.dwAngle;
  if (r.bPageDiagonal != 0) {
    const BYTE* media = m_pPrinterData != nullptr ? m_pPrinterData->GetSourceMediaSize() : nullptr;
    PaperCopy paper;
    // Copies a whole paper record, so the media size must point to at least that many bytes.
    if (media != nullptr) std::memcpy(paper.bytes.data(), media, paper.bytes.size());
    a = preview::DiagonalAngle(Portrait(), paper.Width(), paper.Length());
    // The diagonal angle is stored in the record, replacing the one set there.
    r.dwAngle = a;
  }
  // After a layout change the old angle no longer applies; taking the present one keeps
  // TakeOffsets from counting a turn.
  if (state.PreviewLayoutChanged != 0) state.PreviewAngle = a;
  // 7 is OUT_TT_ONLY_PRECIS: TrueType fonts can be drawn at any angle.
  lf.lfOutPrecision = 7;
  // GDI takes tenths of a degree, so 45 becomes 450.
  lf.lfEscapement = lf.lfOrientation = Trunc(a * 10.0);
  if (m_codePage != 874) lf.lfCharSet = 1;
  lf.lfClipPrecision = lf.lfQuality = lf.lfPitchAndFamily = 0;
  lf.lfHeight = preview::PreviewTextHeight(r.dwSize, GetDeviceCaps(dc, LOGPIXELSY), m_textScale, TextLanguage());

  SetBkMode(dc, TRANSPARENT);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const std::array<const WCHAR*, 3> texts{r.szLine1Text, r.szLine2Text, r.szLine3Text};
  std::array<int, 3> lengths{};
  std::array<SIZE, 3> extents{};
  for (size_t i = 0; i < 3; ++i) {
    lengths[i] = static_cast<int>(WideLength(texts[i], std::size(r.szLine1Text)));
    // An empty line keeps a zero extent and is skipped when drawing.
    if (lengths[i] > 0) GetTextExtentPoint32W(dc, texts[i], lengths[i], &extents[i]);
  }
  const auto block = preview::MakeTextBlock(extents, a);
  const auto previous = preview::RotateLine(extents[0], state.PreviewAngle);
  int ox = 0, oy = 0;
  TakeOffsets(block, previous, tw, th, &ox, &oy);

  const auto centred = preview::PlaceBlock(block, cx, cy, ox, oy);
  const auto tiling = preview::TileBlocks(preview::BlockExtent(block, centred), cx, cy);
  // An odd repeat count has a copy in the middle, which the tiles supply. An even count with
  // spacing has none, but the loop still runs, because DrawRepeats starts from the last block
  // placed.
  const bool drawTiles = (r.dwRepeatCount & 1) != 0 || r.dwRepeatSpacing == 0;
  preview::BlockLines last = centred;
  for (int j = 0; j < tiling.rows; ++j) {
    for (int i = 0; i < tiling.columns; ++i) {
      int x = tiling.x0 + i * tiling.stepX;
      const int y = tiling.y0 + j * tiling.stepY;
      // Shifted rows move left by half a step, which staggers the tiles.
      if (tiling.RowShifted(j)) x -= tiling.stepX / 2;
      last = preview::PlaceBlock(block, x, y, ox, oy);
      if (!drawTiles) continue;
      for (size_t k = 0; k < 3; ++k)
        if (lengths[k] > 0) TextOutW(dc, last.origin[k].x, last.origin[k].y, texts[k], lengths[k]);
    }
  }
  DrawRepeats(dc, block, texts, lengths, last, a, cx, cy, ox, oy, tw, th);

  SetBkMode(dc, OPAQUE);
  if (font != nullptr) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  state.PreviewLayoutChanged = 0;
  state.PreviewAngle = a;
  SetClipRect(dc, nullptr);
}

// Near-horizontal text repeats up and down, other text left and right. Spacing is stored in whole
// millimetres and used here in pixels.
void CDrawPreview::DrawRepeats(HDC dc, const preview::TextBlock& block, const std::array<const WCHAR*, 3>& texts,
                               const std::array<int, 3>& lengths, const preview::BlockLines& last, double a, int cx,
                               int cy, int ox, int oy, LONG tw, LONG th) {
  SECURITY_WMARK_RECORD& r = *m_pSettings;
  const bool horizontal = IsNearHorizontalAngle(a);
  const DWORD count = r.dwRepeatCount;
  LONG spacing = 0;
  if (r.dwRecalcSpacing != 0) {
    // The request is used up, so later paints read the stored spacing instead of working it out
    // again.
    r.dwRecalcSpacing = 0;
    if (count > 1) {
      const double room = horizontal ? th - block.line[0].boxHeight : tw - block.line[0].boxWidth;
      // Spreads the copies over the free room: th 200, a box height of 20 and count 4 give 180 / 3
      // = 60 pixels, which at 2 mm per pixel is stored as 120. The clamp gives 0 when the text is
      // larger than the area.
      spacing = std::clamp<LONG>(Trunc(room / (count - 1)), 0, horizontal ? th : tw);
    }
    const double mm = spacing * m_mmPerPixel;
    const PRINTER_SETUP_BLOCK* setup = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
    // With measurementUnits 0, a spacing below 2.54 mm, a tenth of an inch, counts as none.
    if (setup != nullptr && setup->measurementUnits == 0 && mm < 2.54) {
      r.dwRepeatSpacing = 0;
      spacing = 0;
    } else {
      r.dwRepeatSpacing = static_cast<DWORD>(std::max(0, RoundToInt(mm)));
    }
  } else if (m_mmPerPixel != 0) {
    spacing = RoundToInt(r.dwRepeatSpacing / m_mmPerPixel);
  }
  if (spacing == 0 || count == 0) return;
  const double f = horizontal ? (m_cellHeight != 0 ? (th - 2) / m_cellHeight : 0)
                              : (m_cellWidth != 0 ? (tw - 2) / m_cellWidth : 0);
  const double move = spacing * f;
  // Copies on each side: count 3 gives one per side plus the middle one from the tiles, count 4
  // gives two per side and no middle.
  const DWORD q = count / 2;
  auto drawAt = [&](LONG moving) {
    POINT first = last.origin[0];
    (horizontal ? first.y : first.x) = moving;
    if (lengths[0] > 0) TextOutW(dc, first.x, first.y, texts[0], lengths[0]);
    for (size_t k = 1; k < 3; ++k)
      if (lengths[k] > 0) TextOutW(dc, last.origin[k].x, last.origin[k].y, texts[k], lengths[k]);
  };
  // Towards the top (or the left) from the last tile's first line, then the other way from the
  // page centre; with an even count the first step is a half one.
  double pos = horizontal ? last.origin[0].y : last.origin[0].x;
  for (DWORD k = 0; k < q; ++k) {
    // With count 4, a move of 60 and a start at 100, this side gets 70 and 10; from the same start
    // the other side gets 130 and 190.
    pos -= (k == 0 && count % 2 == 0) ? move / 2 : move;
    drawAt(Trunc(pos));
  }
  pos = horizontal ? Trunc(cy + oy + block.line[0].y) : Trunc(cx + ox + block.line[0].x);
  for (DWORD k = 0; k < q; ++k) {
    pos += (k == 0 && count % 2 == 0) ? move / 2 : move;
    // Adding 0.5 before truncating rounds positive positions to the nearest pixel.
    drawAt(Trunc(pos + 0.5));
  }
}

}  // namespace qv::fm
