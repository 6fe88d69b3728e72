/*
 * Composes the preview in a memory bitmap and copies it to the frame in one go. Draw finds the
 * frame and calls Render, which fits the sheet, applies the image shift, lays out the cells and
 * then draws pages and watermark in the order the layer asks for. Render must set the cell size
 * and text scale before DrawWatermark, which divides by the one and sizes its font with the other.
 * DrawWatermark also writes to the record and to the shared PreviewState, through which one
 * drawing hands its angle and text position to the next.
 */
#include "WMDrawPreview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "fm/DrawHelpers.h"
#include "platform/basics.h"
#include "platform/dialog.h"
#include "platform/sysparams.h"
#include "platform/text.h"
#include "model_record.h"
#include "printer_setup.h"

namespace qv::wm {

using preview::PREVIEW_CELL;
using qv::fm::RoundToInt;
using qv::fm::preview::Trunc;

namespace {

constexpr COLORREF kFrameGrey = 0x808080;
// A COLORREF holds blue in its high byte and red in its low one, so 0xFF0000 is blue.
constexpr COLORREF kNumberBlue = 0xFF0000;
constexpr COLORREF kShiftArrow = 0x62579B;
constexpr COLORREF kScaledOutline = 0xB58F6A;
constexpr COLORREF kTextLineGrey = 0xAFAFAF;
constexpr DWORD kBlackAndWhiteLock = 0x80;   // lock selection (setup offset 16)
constexpr DWORD kBlackAndWhiteLocked = 0x1;  // lock word
constexpr DWORD kKeepPageSize = 0x20000;     // main flags: the image shift keeps the page size
constexpr DWORD kExchangePrintable = 0x8;    // layout flags

// Stops at max, so text that fills its array without a terminator is not read past the end.
size_t WideLength(const WCHAR* text, size_t max) {
  size_t n = 0;
  while (n < max && text[n] != 0) ++n;
  return n;
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  if (HBRUSH b = CreateSolidBrush(c)) {
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
}

// The system's menu font, or an 8-point one when the metrics cannot be read.
LOGFONTW MenuFont(HDC dc) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) return m.lfMenuFont;
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading; at 96 dpi, 8 points
  // give -11.
  lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  return lf;
}

}  // namespace

DWORD BaseFeatureDword(CApiPrinterData* pPrinterData, size_t offset) {
  const BYTE* base = pPrinterData != nullptr ? pPrinterData->GetBaseFeatures() : nullptr;
  if (base == nullptr) return 0;
  MODEL_RECORD_HEADER header{};
  std::memcpy(&header, base, sizeof header);
  DWORD v = 0;
  // The whole value must lie inside the record: offset 210 needs a size of at least 214. It is
  // copied bytewise because such an offset need not be aligned for a DWORD.
  if (header.dwSize >= offset + sizeof v) std::memcpy(&v, base + offset, sizeof v);
  return v;
}

// The pointers are kept, not owned, and must outlive the object; only the bitmap is freed by the
// destructor.
CDrawPreview::CDrawPreview(HWND hOwner, MAIN_PRIVATE_DATA* pMain, CApiUIManager* pUIManager,
                           CApiPrinterData* pPrinterData, DEVMODEW* pDevMode, WATERMARK_RECORD* pRecord,
                           DWORD drawWatermark)
    : m_hOwner(hOwner),
      m_pMain(pMain),
      m_pPrinterData(pPrinterData),
      m_pDevMode(pDevMode),
      m_pRecord(pRecord),
      m_drawWatermark(drawWatermark),
      m_shared(hOwner, pMain, pUIManager, pPrinterData, pDevMode, nullptr, 0) {}

CDrawPreview::~CDrawPreview() {
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
}

bool BlackAndWhiteLocked(CApiPrinterData* pPrinterData, const MAIN_PRIVATE_DATA* pMain) {
  const PRINTER_SETUP_BLOCK* s = pPrinterData != nullptr ? pPrinterData->GetPrinterSetup() : nullptr;
  const bool locked =
      s != nullptr && (s->lockFlags & kBlackAndWhiteLock) != 0 && (s->guiLock & kBlackAndWhiteLocked) != 0;
  // Without a main section nothing can say that the settings were unlocked, so the lock holds.
  return locked && (pMain == nullptr || pMain->unlocked == 0);
}

bool CDrawPreview::ColourLockedOff() const { return BlackAndWhiteLocked(m_pPrinterData, m_pMain); }

bool CDrawPreview::InchUnits() const {
  const PRINTER_SETUP_BLOCK* s = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
  return s != nullptr && s->measurementUnits == 0;
}

double CDrawPreview::PageScale() const {
  // A scaling outside the setting's range draws the page at its size.
  const WORD pct = m_pMain != nullptr ? m_pMain->layoutScaling : 100;
  return pct >= 20 && pct <= 500 ? pct / 100.0 : 1.0;
}

// GDI does not delete a bitmap while it is selected into a context, so the previous one is put
// back first. Clearing both handles makes a second call harmless.
void CDrawPreview::ReleaseBitmap(HDC memDc) {
  if (m_hPrevBitmap != nullptr && memDc != nullptr) SelectObject(memDc, m_hPrevBitmap);
  m_hPrevBitmap = nullptr;
  if (m_hBitmap == nullptr) return;
  DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
}

void CDrawPreview::Draw(const PAINTSTRUCT* pPaint, int frameId) {
  HWND frame = pPaint != nullptr ? GetDlgItem(m_hOwner, frameId) : nullptr;
  RECT box{};
  if (frame == nullptr || !GetWindowRect(frame, &box)) return;
  // Set before Render because DrawWatermark reads it: only a frame other than the panel's lets the
  // drawing change the text position. A direct call of Render uses whatever was set last.
  qv::fm::PreviewState().PreviewInDialog = frameId == kPanelPreviewFrame ? 0 : 1;
  HDC memDc = CreateCompatibleDC(pPaint->hdc);
  if (memDc == nullptr) return;
  const int w = box.right - box.left, h = box.bottom - box.top;
  POINT origin{box.left, box.top};
  ScreenToClient(m_hOwner, &origin);
  // Nothing is copied when the picture cannot be made: the frame keeps what it shows.
  if (Render(memDc, pPaint->hdc, w, h)) BitBlt(pPaint->hdc, origin.x, origin.y, w, h, memDc, 0, 0, SRCCOPY);
  // The bitmap stays with the object; the context goes.
  if (m_hPrevBitmap != nullptr) SelectObject(memDc, m_hPrevBitmap);
  m_hPrevBitmap = nullptr;
  DeleteDC(memDc);
}

bool CDrawPreview::Render(HDC memDc, HDC refDc, int w, int h) {
  ReleaseBitmap(memDc);
  if (memDc == nullptr || w <= 0 || h <= 0) return false;
  // Without a reference context the picture takes the screen's format.
  HDC reference = refDc != nullptr ? refDc : GetDC(nullptr);
  // The bitmap is made from the reference context, not from memDc: a new memory context holds a
  // monochrome bitmap, and one compatible with it would have no colours.
  m_hBitmap = reference != nullptr ? CreateCompatibleBitmap(reference, w, h) : nullptr;
  if (refDc == nullptr && reference != nullptr) ReleaseDC(nullptr, reference);
  if (m_hBitmap == nullptr) return false;
  m_hPrevBitmap = SelectObject(memDc, m_hBitmap);
  FillSolid(memDc, RECT{0, 0, w, h}, 0);
  // One pixel less each way leaves the black fill showing as a line along the right and bottom
  // edges.
  FillSolid(memDc, RECT{0, 0, w - 1, h - 1}, kFrameGrey);

  const WORD pages = PagesPerSheet();
  const preview::NupGrid grid = preview::GridFor(pages, Portrait());
  const auto& out = m_shared.OutputPaper();
  const WORD across = grid.portraitSheet ? out.Width() : out.Length();
  const WORD down = grid.portraitSheet ? out.Length() : out.Width();
  const preview::SheetFit fit = preview::FitSheet(w, h, across, down);
  m_mmPerPixel = fit.mmPerPixel;
  const RECT& sheet = fit.sheet;
  // Still a success, so Draw copies the frame. The cell size and turning centre keep their earlier
  // values, zero on a new object.
  if (sheet.right <= sheet.left) return true;  // no paper: the grey frame alone
  qv::fm::CDrawPreview::DrawWhiteBox(memDc, sheet.left, sheet.top, sheet.right, sheet.bottom);

  qv::fm::preview::ShiftRatios shift;
  if (m_pMain != nullptr)
    shift = qv::fm::preview::ComputeShiftRatios(Portrait(), pages, out.Width(), out.Length(), m_pMain->leftGutter,
                                                m_pMain->topGutter);
  const bool keep = m_pMain != nullptr && (m_pMain->flags & kKeepPageSize) != 0;
  const bool reversed = preview::ShiftReversed((BaseFeatureDword(m_pPrinterData, 210) & 0x20000) != 0,
                                               m_pMain != nullptr ? m_pMain->finishingEdge : 0);
  const RECT area = preview::ShiftPageArea(sheet, shift.across, shift.down, reversed, keep, pages);
  const POINT move = preview::ShiftMove(sheet, shift.across, shift.down, reversed);
  DrawMarginArrows(memDc, preview::ShiftMarginArrows(sheet, area, move));

  const auto& src = m_shared.DocumentPaper();
  const bool portrait = Portrait();
  const auto cells = preview::LayOutCells(area, grid.columns, grid.rows, m_pMain != nullptr ? m_pMain->layoutOrder : 0,
                                          portrait ? src.Width() : src.Length(),
                                          portrait ? src.Length() : src.Width(), portrait);
  if (cells.empty()) return true;
  // Four pixels of the area are kept out of the cells: an area 204 wide with two columns gives
  // cells of 100. A drag is measured against these sizes.
  m_cellWidth = (area.right - area.left - 4) / grid.columns;
  m_cellHeight = (area.bottom - area.top - 4) / grid.rows;

  // The text as it would print: the resolution over the screen's, at the page's size.
  const int dpi = preview::QualityDpi(m_pDevMode != nullptr ? m_pDevMode->dmPrintQuality : 0,
                                      m_pMain != nullptr ? static_cast<int>(m_pMain->xResolution) : 0);
  const bool exchange = m_pMain != nullptr && (m_pMain->layoutFlags & kExchangePrintable) != 0;
  // Paper sizes are in tenths of a millimetre, 254 to the inch: a width of 2100 at 600 dpi is 4960
  // dots.
  const int physW = static_cast<int>((exchange ? out.Length() : out.Width()) * static_cast<double>(dpi) / 254);
  const int physH = static_cast<int>((exchange ? out.Width() : out.Length()) * static_cast<double>(dpi) / 254);
  preview::Fitted page{static_cast<double>(cells[0].pageWidth), static_cast<double>(cells[0].pageHeight)};
  // With several pages per sheet the text is scaled by the output paper fitted into one cell, less
  // a 6-pixel margin, instead of by the first cell's page.
  if (pages != 1) page = preview::FitInto(across, down, m_cellWidth - 6, m_cellHeight - 6);
  m_textScale = preview::TextScale(dpi, page.width, page.height, GetDeviceCaps(memDc, LOGPIXELSX),
                                   GetDeviceCaps(memDc, LOGPIXELSY), physW, physH,
                                   m_pMain != nullptr ? m_pMain->scalePercent : 100);

  const bool watermark = m_pRecord != nullptr && m_drawWatermark != 0;
  const bool over = watermark && (m_pRecord->wLayer & 0xFF) == 1;
  // Any layer value other than 1 in the low byte puts the watermark beneath, so it is drawn before
  // the page lines that must cover it.
  if (watermark && !over)
    for (const PREVIEW_CELL& c : cells) DrawWatermark(memDc, c, sheet);
  DrawPages(memDc, cells, sheet, area);
  if (over)
    for (const PREVIEW_CELL& c : cells) DrawWatermark(memDc, c, sheet);
  return true;
}

void CDrawPreview::DrawMarginArrows(HDC dc, const std::vector<preview::MarginArrow>& arrows) {
  if (arrows.empty()) return;
  HPEN pen = CreatePen(PS_SOLID, 1, kShiftArrow);
  if (pen == nullptr) return;
  HGDIOBJ old = SelectObject(dc, pen);
  for (const preview::MarginArrow& a : arrows) {
    MoveToEx(dc, a.from.x, a.from.y, nullptr);
    LineTo(dc, a.to.x, a.to.y);
    // The head's strokes go back along the shaft and out to both sides.
    const LONG ux = a.to.x > a.from.x ? 1 : a.to.x < a.from.x ? -1 : 0;
    const LONG uy = a.to.y > a.from.y ? 1 : a.to.y < a.from.y ? -1 : 0;
    for (LONG side : {-1, 1}) {
      MoveToEx(dc, a.to.x, a.to.y, nullptr);
      // For an arrow ending at (50, 20) and pointing right with a head of 3, the strokes run to
      // (47, 17) and (47, 23).
      LineTo(dc, a.to.x - ux * a.head + uy * side * a.head, a.to.y - uy * a.head + ux * side * a.head);
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CDrawPreview::DrawPages(HDC dc, const std::vector<PREVIEW_CELL>& cells, const RECT& sheet, const RECT& area) {
  const WORD pages = PagesPerSheet();
  // PageScale gives 1.0 for a percentage outside 20 to 500, so such a layout is drawn as ordinary
  // pages. A scaled page returns here, without arrows or numbers.
  if (m_pMain != nullptr && m_pMain->layoutScaling != 100 && PageScale() != 1.0) {
    const RECT fitted = m_shared.DrawPageInRect(dc, area.left, area.top, area.right, area.bottom);
    DrawScaledPageOutline(dc, fitted, area.right, area.bottom);
    return;
  }
  for (const PREVIEW_CELL& c : cells) m_shared.DrawTextLines(dc, c, sheet);
  const WORD order = m_pMain != nullptr ? m_pMain->layoutOrder : 0;
  if (pages == 1 || order == 12) return;
  const auto inOrder = preview::PagesInOrder(cells, order);
  // Written as k + 1 < size because size - 1 would wrap around for an empty list. The arrows come
  // before the numbers so that the white discs cover their ends.
  for (size_t k = 0; k + 1 < inOrder.size(); ++k) {
    const POINT a = qv::fm::preview::PageLabelOrigin(cells[inOrder[k]], pages);
    const POINT b = qv::fm::preview::PageLabelOrigin(cells[inOrder[k + 1]], pages);
    m_shared.DrawArrowLine(dc, a.x, a.y, b.x, b.y, static_cast<int>(k), pages);
  }
  for (size_t k = 0; k < inOrder.size(); ++k) {
    const PREVIEW_CELL& c = cells[inOrder[k]];
    DrawPageNumber(dc, POINT{c.labelX, c.labelY}, static_cast<WORD>(k));
  }
}

void CDrawPreview::DrawScaledPageOutline(HDC dc, const RECT& page, LONG right, LONG bottom) {
  const preview::ScaledPage p = preview::ScaledPageOutline(page, PageScale(), right, bottom, Portrait());
  // GDI draws a dotted pen only at a width of 1; a wider one would come out solid.
  if (HPEN pen = CreatePen(PS_DOT, 1, kScaledOutline)) {
    HGDIOBJ old = SelectObject(dc, pen);
    for (const auto& seg : p.outline) {
      MoveToEx(dc, seg[0].x, seg[0].y, nullptr);
      LineTo(dc, seg[1].x, seg[1].y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  for (const RECT& bar : p.bars) FillSolid(dc, bar, kTextLineGrey);
}

void CDrawPreview::DrawPageNumber(HDC dc, POINT at, WORD number) {
  const WORD pages = PagesPerSheet();
  if (pages == 1) return;
  const int r = pages < 12 ? 7 : 6;
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  HGDIOBJ oldBrush = white != nullptr ? SelectObject(dc, white) : nullptr;
  Ellipse(dc, at.x - r, at.y - r, at.x + r, at.y + r);
  if (white != nullptr) {
    SelectObject(dc, oldBrush);
    DeleteObject(white);
  }
  LOGFONTW lf = MenuFont(dc);
  if (pages > 11) lf.lfHeight = lf.lfHeight * 2 / 3;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  // Room enough: a WORD plus one has at most five digits, 65536.
  char digits[8];
  const int n = std::snprintf(digits, sizeof digits, "%d", number + 1);
  WCHAR text[8]{};
  for (int i = 0; i < n && i < 7; ++i) text[i] = static_cast<WCHAR>(digits[i]);
  SIZE e{};
  GetTextExtentPoint32W(dc, text, n, &e);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kNumberBlue);
  TextOutW(dc, at.x - e.cx / 2, at.y - e.cy / 2, text, n);
  SetBkMode(dc, OPAQUE);
  // SelectObject returns the font being replaced, so the page font leaves the context and is
  // deleted in one step.
  if (font != nullptr) DeleteObject(SelectObject(dc, oldFont));
}

void CDrawPreview::DrawWatermark(HDC dc, const PREVIEW_CELL& cell, const RECT& sheet) {
  WATERMARK_RECORD& r = *m_pRecord;
  auto& state = qv::fm::PreviewState();
  const double t = PageScale();
  const LONG w = cell.pageWidth, h = cell.pageHeight;
  // Ratio of the drawn page to its cell, which scales the distance between copies; a cell size of
  // zero gives 0 instead of a division by zero.
  const double sx = m_cellWidth != 0 ? (w - 2.0) / m_cellWidth : 0;
  const double sy = m_cellHeight != 0 ? (h - 2.0) / m_cellHeight : 0;
  const bool same = m_pMain == nullptr || m_pMain->paperIndex == m_pMain->printSizeIndex;
  const auto& src = m_shared.DocumentPaper();
  const preview::TextArea area =
      preview::TextAreaOf(RECT{cell.pageLeft, cell.pageTop, cell.pageLeft + w, cell.pageTop + h}, t, same,
                          Portrait() ? src.Width() : src.Length(), Portrait() ? src.Length() : src.Width(),
                          sheet.right, sheet.bottom);
  const POINT c = area.centre;
  qv::fm::CDrawPreview::SetClipRect(dc, &area.rect);
  Ellipse(dc, c.x - 2, c.y - 2, c.x + 2, c.y + 2);

  // The angle first: the font is turned by it.
  LONG a = static_cast<LONG>(r.dwAngle);
  // The diagonal angle depends on the source paper and orientation, so it is worked out for each
  // cell and stored over the record's own angle.
  if (r.bDiagonal != 0) {
    qv::fm::preview::PaperCopy media;
    if (const BYTE* m = m_pPrinterData != nullptr ? m_pPrinterData->GetSourceMediaSize() : nullptr)
      std::memcpy(media.bytes.data(), m, media.bytes.size());
    a = preview::WatermarkAngle(true, a, Portrait(), media.Width(), media.Length());
    r.dwAngle = static_cast<DWORD>(a);
  }
  // After a layout change the remembered angle is replaced at once, so the two TurnText results
  // below are equal and the change is not taken for a turn by the user.
  if (state.PreviewLayoutChanged != 0) state.PreviewAngle = a;

  LOGFONTW lf = MenuFont(dc);
  const size_t faceLength = std::find(std::begin(r.szFaceName), std::end(r.szFaceName), '\0') - std::begin(r.szFaceName);
  const int wrote = faceLength != 0 ? MultiByteToWideChar(CP_ACP, 0, r.szFaceName, static_cast<int>(faceLength),
                                                          lf.lfFaceName, static_cast<int>(std::size(lf.lfFaceName) - 1))
                                    : 0;
  // MultiByteToWideChar adds no terminator when given an explicit length, so it is written here;
  // the size passed above leaves room for it.
  lf.lfFaceName[wrote > 0 ? wrote : 0] = 0;
  lf.lfItalic = (r.dwStyle & 2) != 0 ? 1 : 0;
  lf.lfWeight = (r.dwStyle & 4) != 0 ? 700 : 400;
  lf.lfStrikeOut = r.dwDecoration == 0 ? 1 : 0;
  lf.lfUnderline = r.dwDecoration == 1 ? 1 : 0;
  if (m_shared.CodePage() != 874) lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = 7;
  lf.lfClipPrecision = lf.lfQuality = lf.lfPitchAndFamily = 0;
  const WORD language = m_pPrinterData != nullptr ? m_pPrinterData->GetUserLanguage() : 9;
  lf.lfHeight = preview::WatermarkFontHeight(static_cast<LONG>(std::min<DWORD>(r.dwSize, 300)),
                                             GetDeviceCaps(dc, LOGPIXELSY), m_pMain != nullptr ? m_pMain->layoutScaling : 100,
                                             m_textScale, language);
  // Measured level, drawn turned.
  const int length = static_cast<int>(WideLength(r.szText, std::size(r.szText)));
  SIZE extent{};
  TEXTMETRICW tm{};
  if (HFONT level = CreateFontIndirectW(&lf)) {
    HGDIOBJ old = SelectObject(dc, level);
    if (length > 0) GetTextExtentPoint32W(dc, r.szText, length, &extent);
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(level);
  }
  // GDI counts in tenths of a degree, counter-clockwise: 45 degrees is 450.
  lf.lfEscapement = lf.lfOrientation = a * 10;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetTextColor(dc, preview::PreviewColor(r.crColor, ColourLockedOff()));
  const preview::TurnedText now = preview::TurnText(extent.cx, extent.cy, tm.tmInternalLeading, a);
  const preview::TurnedText last = preview::TurnText(extent.cx, extent.cy, tm.tmInternalLeading, state.PreviewAngle);

  // Only the dialog's drawing may move the text. PlaceText gets the old and new turned boxes and
  // its memory from PreviewState, which must be stored back for the next drawing.
  if (state.PreviewInDialog != 0) {
    preview::PositionMemory memory{state.PreviewTextX, state.PreviewTextY, state.PreviewOffsetX, state.PreviewOffsetY};
    preview::PlaceText(r.bCentered != 0, r.bRotateCenter != 0, state.PreviewLayoutChanged != 0, now, last, w, h,
                       &r.nPosX, &r.nPosY, &memory);
    state.PreviewTextX = memory.originX, state.PreviewTextY = memory.originY;
    state.PreviewOffsetX = memory.posX, state.PreviewOffsetY = memory.posY;
  }

  // Spacing and count are held to the dialog's own ranges, 508 mm and 1 to 20, whatever the record
  // contains.
  LONG spacingMm = static_cast<LONG>(std::min<DWORD>(r.dwSpacing, 508));
  const bool respace = r.dwRecalc != 0;
  r.dwRecalc = 0;
  const LONG count = static_cast<LONG>(std::clamp<DWORD>(r.dwCount, 1, 20));
  const LONG s = preview::CopySpacing(respace, a, count, w, h, now, m_mmPerPixel, InchUnits(), &spacingMm);
  // The request was cleared above, so the first cell computes the spacing and stores it; later
  // cells and later paintings then use the stored value.
  if (respace) r.dwSpacing = static_cast<DWORD>(spacingMm);

  // Positions are percentages of the page, measured from its centre: 50 on a page 120 pixels wide
  // is 60 pixels to the right, or 30 at a page scale of 0.5.
  const LONG px = RoundToInt(r.nPosX * w * 0.01), py = RoundToInt(r.nPosY * h * 0.01);
  const POINT ref{Trunc(c.x + px * t + now.ox), Trunc(c.y + py * t + now.oy)};
  const bool horizontal = qv::fm::IsNearHorizontalAngle(a);
  SetBkMode(dc, TRANSPARENT);
  if (length > 0)
    for (const POINT& p : preview::CopyOrigins(ref, count, s, horizontal ? sy : sx, horizontal))
      TextOutW(dc, p.x, p.y, r.szText, length);

  // Each cell overwrites this, so the last one drawn is what TurningCentre reports.
  m_turningCentre = preview::TurningCentre(c, px, py, now.ox, now.oy, r.bRotateCenter != 0, PagesPerSheet());
  // Cleared after the first cell, so a layout change is handled once per drawing. The angle saved
  // next is what the following cell or painting compares with.
  state.PreviewLayoutChanged = 0;
  state.PreviewAngle = a;
  SetBkMode(dc, OPAQUE);
  if (font != nullptr) DeleteObject(SelectObject(dc, oldFont));
  qv::fm::CDrawPreview::SetClipRect(dc, nullptr);
}

}  // namespace qv::wm
