/*
 * Draws the panel's small picture of the printed sheet with GDI. A paint gathers the panel's state
 * into one input record, which DrawPicture stores together with the gutter ratios before it picks
 * the booklet, duplex, poster or plain picture, in that order. The poster goes straight to the
 * paint context, while the others are built back to front in a memory bitmap that is copied at the
 * end. The drawing steps share that stored input, so SetInput must run before them. Positions come
 * from the panelpicture functions, and some pictures write orientation bits back into the private
 * section they were given.
 */
#include "CPanelPagePicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "CPanelDlg.h"
#include "devmode/BaseFeatures.h"
#include "platform/basics.h"
#include "platform/resources.h"
#include "platform/sysparams.h"
#include "ui/DialogUtil.h"
#include "ui/PngPicture.h"

using namespace panelpicture;

namespace {

constexpr COLORREF kCellLineColor = RGB(175, 175, 175);
constexpr COLORREF kNumberColor = RGB(0, 0, 255);
constexpr COLORREF kOrderColor = RGB(199, 31, 48);
constexpr COLORREF kGutterColor = RGB(155, 87, 98);
constexpr COLORREF kReductionColor = RGB(140, 169, 198);
constexpr COLORREF kFinishingColor = RGB(16, 224, 225);
constexpr COLORREF kStapleColor = RGB(70, 70, 70);
constexpr COLORREF kPunchOutlineColor = RGB(100, 100, 100);
constexpr COLORREF kBindingColor = RGB(185, 203, 221);
constexpr COLORREF kUncoveredLineColor = RGB(200, 200, 200);
constexpr COLORREF kBookletLabelColor = RGB(33, 62, 92);

// The system's menu font, changed by `adjust`; when the metrics cannot be read a zeroed font of
// the default character set, changed by `fallback`.
HFONT MenuBasedFont(const std::function<void(LOGFONTW&)>& adjust, const std::function<void(LOGFONTW&)>& fallback) {
  // The caller owns the font. The callers here hand it to an ObjectScope, which deletes it and
  // also accepts a null font.
  NONCLIENTMETRICSW metrics{};
  // The size has to be filled in before the call, since Windows uses it to tell which form of the
  // structure it is given.
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMenuFont;
    adjust(font);
  } else {
    font.lfCharSet = DEFAULT_CHARSET;
    fallback(font);
  }
  return CreateFontIndirectW(&font);
}

}  // namespace

// A pen selected for one step: put back and deleted at its end.
class PanelPen {
 public:
  // Besides selecting the pen it notes colour, width and style in the picture, because Line and
  // Stroke record those values and do not ask the context.
  PanelPen(CPanelPagePicture& picture, HDC dc, int style, int width, COLORREF color)
      : m_picture(picture), m_dc(dc), m_pen(CreatePen(style, width, color)) {
    // The values are saved here so that a pen made inside the life of another one gives the outer
    // pen's values back at its end.
    m_saved = {picture.m_penColor, picture.m_penWidth, picture.m_penStyle};
    // If the pen could not be made the context keeps its present one, and the destructor has
    // nothing to put back.
    if (m_pen != nullptr) m_old = SelectObject(dc, m_pen);
    picture.m_penColor = color;
    picture.m_penWidth = width;
    picture.m_penStyle = static_cast<DWORD>(style);
  }
  ~PanelPen() {
    // The old pen goes back first, because GDI does not properly delete a pen that is still
    // selected.
    if (m_old != nullptr) SelectObject(m_dc, m_old);
    if (m_pen != nullptr) DeleteObject(m_pen);
    m_picture.m_penColor = m_saved.color;
    m_picture.m_penWidth = m_saved.width;
    m_picture.m_penStyle = m_saved.style;
  }
  // A copy would put back and delete the same pen a second time.
  PanelPen(const PanelPen&) = delete;
  PanelPen& operator=(const PanelPen&) = delete;

 private:
  struct Saved {
    COLORREF color;
    int width;
    DWORD style;
  };
  CPanelPagePicture& m_picture;
  HDC m_dc;
  HPEN m_pen;
  HGDIOBJ m_old = nullptr;
  Saved m_saved;
};

namespace {

// A brush or font made for one step, selected while it runs; put back and deleted at its end.
class ObjectScope {
 public:
  // Takes ownership of the object, so a brush or font can be made right in the argument. A null
  // object is accepted and changes nothing.
  ObjectScope(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object) {
    if (m_object != nullptr) m_old = SelectObject(dc, m_object);
  }
  ~ObjectScope() {
    // Deselecting has to come before deleting, as with the pen.
    if (m_old != nullptr) SelectObject(m_dc, m_old);
    if (m_object != nullptr) DeleteObject(m_object);
  }
  ObjectScope(const ObjectScope&) = delete;
  ObjectScope& operator=(const ObjectScope&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_object;
  HGDIOBJ m_old = nullptr;
};

}  // namespace

CPanelPagePicture::~CPanelPagePicture() {
  // The bitmap of the last picture is kept between paints. NewPictureBitmap replaces it, and the
  // final one is freed here.
  if (m_hPicture != nullptr) DeleteObject(m_hPicture);
}

// ---- the panel's side ----

PANEL_PICTURE_INPUT CPanelPagePicture::InputOf(CPanelDlg& panel) {
  PANEL_PICTURE_INPUT in;
  // This is a pointer to the panel's live section, not a copy, so the bits written while drawing
  // change the panel's settings.
  in.pPrivate = panel.PrivateData();
  const DEVMODEW* dm = panel.DevMode();
  // Without a DEVMODE the document counts as portrait.
  in.documentOrientation = dm != nullptr ? dm->dmOrientation : 1;
  const BYTE* base = panel.BaseFeatures();
  in.feedingEdgeSupport = qv::devmode::HasBaseFeature(base, "FeedingEdgeSupport");
  in.colorPrinter = qv::devmode::HasBaseFeature(base, "ColorPrinter");
  in.softBookletSupport = qv::devmode::HasBaseFeature(base, "SoftBookletSupport");
  auto size = [](const PANEL_PAPER_SIZE& from) {
    PANEL_PICTURE_INPUT::Size s;
    s.custom = from.custom;
    s.width = from.width;
    s.length = from.length;
    s.unit = from.unit & 0xF;
    WORD wl[2] = {};
    static_assert(sizeof from.record >= 28);
    // Width and length are two 16-bit values at offsets 24 and 26 of the raw record, which is why
    // 28 bytes are demanded above. Copying avoids reading through a possibly misaligned pointer.
    std::memcpy(wl, from.record + 24, sizeof wl);
    s.recordWidth = wl[0];
    s.recordLength = wl[1];
    return s;
  };
  in.paper = size(panel.PaperSize());
  in.printSize = size(panel.PrintSize());
  in.finisherClass = panel.FinisherClass();
  in.posterMode = panel.PosterMode();
  in.posterLayout = panel.PosterLayout();
  return in;
}

void CPanelPagePicture::PaintPageView(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) {
  // The vectors and strings of the steps can throw. The pen, object and memory context scopes undo
  // their selections while the exception passes through them.
  try {
    ShowLayoutBmp(panel, paint, area);
  } catch (const std::bad_alloc&) {
    // Out of memory for a step's cells or points: the picture stays as far as it got.
  }
}

void CPanelPagePicture::PaintPrinterView(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) {
  // A printer view, when one is set, paints the whole area itself. What follows is the plain
  // background used without one.
  if (m_printerView != nullptr) {
    m_printerView->PaintPrinterView(panel, paint, area);
    return;
  }
  // One pixel is left out on each side, so a border around the area is not painted over.
  RECT inner{area.left + 1, area.top + 1, area.right - 1, area.bottom - 1};
  HBRUSH brush = CreateSolidBrush(PANEL_BACKGROUND_COLOR);
  FillRect(paint.hdc, &inner, brush);
  DeleteObject(brush);
  panel.DrawLanguageLabel(&paint);
}

void CPanelPagePicture::Rebuild(CPanelDlg& panel, bool destination) {
  if (m_printerView != nullptr) m_printerView->Rebuild(panel, destination);
}

// Returns 0 without drawing when the page view is not showing, and otherwise 1, whether or not a
// picture could be made.
int CPanelPagePicture::ShowLayoutBmp(CPanelDlg& panel, const PAINTSTRUCT& paint, const RECT& area) {
  if (!panel.PageView()) return 0;
  DrawPicture(InputOf(panel), paint.hdc, area, panel.ResourceModule());
  // Drawn after the picture, since the copied bitmap covers the whole area.
  panel.DrawLanguageLabel(&paint);
  return 1;
}

void CPanelPagePicture::SetInput(const PANEL_PICTURE_INPUT& in) {
  m_in = in;
  // The ratios depend on the input, so the two are set together and never apart.
  m_gutter = ComputeGutterRatios(in);
}

void CPanelPagePicture::DrawPicture(const PANEL_PICTURE_INPUT& in, HDC paintDC, const RECT& area, HMODULE resources) {
  if (in.pPrivate == nullptr || paintDC == nullptr) return;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  m_hResources = resources;
  // The memory context and the bitmap selected into it go back whichever way the drawing ends.
  struct MemoryContext {
    CPanelPagePicture& picture;
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryContext() {
      if (dc == nullptr) return;
      // Puts the context's first bitmap back so that m_hPicture is no longer selected anywhere.
      // Otherwise the next paint could not delete it.
      if (picture.m_hOldBitmap != nullptr) SelectObject(dc, picture.m_hOldBitmap);
      picture.m_hOldBitmap = nullptr;
      DeleteDC(dc);
    }
  } mem{*this};
  HDC memDC = mem.dc;
  if (memDC == nullptr) return;
  SetInput(in);
  // Stays null until NewPictureBitmap has selected a picture. The copy at the end relies on this
  // and is skipped when no bitmap could be made.
  m_hOldBitmap = nullptr;
  const MAIN_PRIVATE_DATA& s = *in.pPrivate;
  bool copy = true;
  // The order settles which picture is shown when several settings are on: a booklet wins over
  // duplex, and duplex over a poster.
  if ((s.bookletFlags & 1) != 0) {
    DrawBookletPicture(memDC, paintDC, w, h);
  } else if ((s.duplexFlags & 3) != 0) {
    DrawDuplexPicture(memDC, paintDC, w, h);
  } else if (in.posterMode) {
    DrawPosterPicture(memDC, paintDC, w, h, area.left, area.top);
    // The poster has already painted the paint context, and the memory context holds no picture to
    // copy.
    copy = false;
  } else {
    DrawPlainPicture(memDC, paintDC, w, h);
  }
  if (m_hOldBitmap != nullptr && copy) BitBlt(paintDC, area.left, area.top, w, h, memDC, 0, 0, SRCCOPY);
}

// ---- drawing steps ----

void CPanelPagePicture::Record(PANEL_DRAW_OP op) {
  // Without a trace the operation is simply dropped, so the drawing steps can report without
  // asking first.
  if (m_pTrace != nullptr) m_pTrace->push_back(std::move(op));
}

void CPanelPagePicture::Line(HDC dc, const PanelSegment& s) {
  // LineTo leaves out the end point: a line from x = 10 to x = 20 paints the pixels 10 to 19.
  MoveToEx(dc, s.from.x, s.from.y, nullptr);
  LineTo(dc, s.to.x, s.to.y);
  // Colour, width and style are those noted by the PanelPen in force, so lines in a special colour
  // have to be drawn within the life of one.
  Record({PANEL_DRAW_OP::kLine, m_penColor, m_penWidth, m_penStyle, {s.from, s.to}, {}, {}});
}

// Draws one connected line through the points. It closes a shape only if the caller repeats the
// first point at the end.
void CPanelPagePicture::Stroke(HDC dc, std::initializer_list<POINT> points) {
  if (points.size() == 0) return;
  const POINT* p = points.begin();
  MoveToEx(dc, p[0].x, p[0].y, nullptr);
  for (size_t i = 1; i < points.size(); ++i) LineTo(dc, p[i].x, p[i].y);
  Record({PANEL_DRAW_OP::kLine, m_penColor, m_penWidth, m_penStyle, std::vector<POINT>(points), {}, {}});
}

// The right and bottom edges are not painted: a rectangle from 0 to 10 covers the pixels 0 to 9.
// Without a brush nothing is painted and nothing recorded.
void CPanelPagePicture::Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  if (brush == nullptr) return;
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  Record({PANEL_DRAW_OP::kFill, color, 0, 0, {}, r, {}});
}

// Fills through a region, so unlike GDI's Polygon it draws no outline with the current pen. The
// mode matters only for outlines that cross themselves.
void CPanelPagePicture::FillPolygon(HDC dc, const POINT* points, int count, COLORREF color, int mode) {
  HRGN region = CreatePolygonRgn(points, count, mode);
  HBRUSH brush = CreateSolidBrush(color);
  if (region != nullptr && brush != nullptr) FillRgn(dc, region, brush);
  if (brush != nullptr) DeleteObject(brush);
  if (region != nullptr) DeleteObject(region);
  Record({PANEL_DRAW_OP::kPolygon, color, 0, static_cast<DWORD>(mode), std::vector<POINT>(points, points + count), {}, {}});
}

// Leaves the background under the letters visible and puts the context's text colour and mode back
// afterwards.
void CPanelPagePicture::Text(HDC dc, POINT origin, const std::string& text, COLORREF color) {
  const COLORREF oldColor = SetTextColor(dc, color);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, origin.x, origin.y, text.c_str(), static_cast<int>(text.size()));
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  Record({PANEL_DRAW_OP::kText, color, 0, 0, {origin}, {}, text});
}

// ---- the pictures ----

bool CPanelPagePicture::NewPictureBitmap(HDC memDC, HDC paintDC, int width, int height) {
  // Deleting works because DrawPicture deselected this bitmap at the end of the previous paint.
  if (m_hPicture != nullptr) {
    DeleteObject(m_hPicture);
    m_hPicture = nullptr;
  }
  // Made to match the paint context, because a new memory context holds a monochrome bitmap and
  // one made to match that would have no colours.
  m_hPicture = CreateCompatibleBitmap(paintDC, width, height);
  if (m_hPicture == nullptr) return false;
  m_hOldBitmap = SelectObject(memDC, m_hPicture);
  PatBlt(memDC, 0, 0, width, height, BLACKNESS);
  // FillRect leaves the last column and row out: they stay black, the picture's frame.
  Fill(memDC, RECT{0, 0, width - 1, height - 1}, PANEL_BACKGROUND_COLOR);
  return true;
}

// Stores in bit 3 of layoutFlags whether the sheet turns, so painting changes the private section.
// The plain and duplex pictures do this, and the booklet does not.
void CPanelPagePicture::WriteSheetTurn() {
  if (SheetTurns(m_in)) m_in.pPrivate->layoutFlags |= 0x8;
  else m_in.pPrivate->layoutFlags &= ~DWORD{0x8};
}

// Replaces bits 10 and 11 and leaves the edge and the on bit alone: orientation 2 turns 0x0601
// into 0x0A01. The panel's feeding edge and staple texts read these same bits.
void CPanelPagePicture::WriteFinishingOrientation(int orientation) {
  WORD& fe = m_in.pPrivate->finishingEdge;
  fe = static_cast<WORD>((fe & ~0x0C00) | ((orientation & 3) << 10));
}

// Paints from back to front: the sheet stack, then edge bar, staples and holes, and last the page
// content, which may lie over the marks.
void CPanelPagePicture::DrawPlainPicture(HDC memDC, HDC paintDC, int width, int height) {
  if (!NewPictureBitmap(memDC, paintDC, width, height)) return;
  const int orientation = PlainSheetOrientation(m_in);
  WriteSheetTurn();
  // The 50 and 60 pixels held back leave room around the sheet for the stack behind it, which
  // reaches 8 pixels up and to the right.
  RECT sheet = GetSheetRect(m_in, width - 50, height - 60, orientation);
  sheet.top += 5;
  sheet.bottom += 5;
  DrawPageStack(memDC, sheet);
  const MAIN_PRIVATE_DATA& s = *m_in.pPrivate;
  // Bit 9 switches the feeding edge on, as it does for staples in their own word. Punching uses
  // bit 15.
  if ((s.finishingEdge & 0x200) != 0) {
    DrawFinishingEdgeBar(memDC, sheet, orientation);
    WriteFinishingOrientation(orientation);
  }
  if ((s.staple & 0x200) != 0) DrawStapleMarks(memDC, sheet, orientation);
  if ((s.punch & 0x8000) != 0) DrawPunchHoles(memDC, sheet, orientation);
  if (PagesPerSheet(m_in) > 1) DrawNupSheet(memDC, sheet, true);
  else DrawSinglePage(memDC, sheet);
}

void CPanelPagePicture::DrawBookletPicture(HDC memDC, HDC paintDC, int width, int height) {
  if (!NewPictureBitmap(memDC, paintDC, width, height)) return;
  // A booklet sheet has its own rule for the orientation, and everything below is placed by it.
  const int orientation = BookletSheetOrientation(m_in);
  RECT sheet = GetSheetRect(m_in, width - 50, height - 60, orientation);
  sheet.top += 5;
  sheet.bottom += 5;
  DrawPageStack(memDC, sheet);
  if ((m_in.pPrivate->finishingEdge & 0x200) != 0) {
    DrawFinishingEdgeBar(memDC, sheet, orientation);
    WriteFinishingOrientation(orientation);
  }
  DrawBookletContent(memDC, sheet);
  // The staple bit is not tested here as in the other pictures. StapleStrokes decides, and an
  // empty result draws nothing. The strokes come last so that they lie on top of the content.
  DrawStapleMarks(memDC, sheet, orientation);
}

void CPanelPagePicture::DrawDuplexPicture(HDC memDC, HDC paintDC, int width, int height) {
  if (!NewPictureBitmap(memDC, paintDC, width, height)) return;
  const int orientation = PlainSheetOrientation(m_in);
  WriteSheetTurn();
  RECT sheet = GetSheetRect(m_in, width - 50, height - 60, orientation);
  sheet.top += 5;
  sheet.bottom += 5;
  // The binding edge decides both the side of the coloured band and the corner that is turned
  // back.
  const PanelSide binding = DuplexBindingEdge(m_in, orientation);
  DrawDuplexSheetStack(memDC, sheet, TurnedCorner(binding));
  const MAIN_PRIVATE_DATA& s = *m_in.pPrivate;
  if ((s.finishingEdge & 0x200) != 0) {
    DrawFinishingEdgeBar(memDC, sheet, orientation);
    WriteFinishingOrientation(orientation);
  }
  // Painted before the content, so cell lines and page marks remain visible on the band.
  DrawDuplexBindingBand(memDC, sheet, binding);
  if ((s.staple & 0x200) != 0) DrawStapleMarks(memDC, sheet, orientation);
  if ((s.punch & 0x8000) != 0) DrawPunchHoles(memDC, sheet, orientation);
  // At 100 percent the sheet shows its cells, even if there is only one. At another scale it shows
  // a single scaled page. The turned corner follows in both cases because it has to cover the
  // content below it.
  if (Scaling(m_in) == 100) {
    DrawNupSheet(memDC, sheet, true);
    DrawDuplexCornerNup(memDC, sheet);
  } else {
    DrawSinglePage(memDC, sheet);
    DrawDuplexCornerScaled(memDC, sheet, orientation);
  }
}

// Draws directly at x0, y0 in the paint context. The memory context serves only to read the
// screen's dpi for the font.
void CPanelPagePicture::DrawPosterPicture(HDC memDC, HDC paintDC, int w, int h, int x0, int y0) {
  HDC posterDC = CreateCompatibleDC(paintDC);
  if (posterDC == nullptr) return;
  HBITMAP background = CreateCompatibleBitmap(paintDC, w, h);
  if (background == nullptr) {
    DeleteDC(posterDC);
    return;
  }
  HGDIOBJ old = SelectObject(posterDC, background);
  Fill(posterDC, RECT{0, 0, w - 1, h - 1}, PANEL_BACKGROUND_COLOR);
  // The background reaches the paint context before anything else, so it is there even if the
  // photograph or the layout fails.
  BitBlt(paintDC, x0, y0, w, h, posterDC, 0, 0, SRCCOPY);
  // Deselected first so that the bitmap can be deleted, after which posterDC is free for the
  // photograph.
  SelectObject(posterDC, old);
  DeleteObject(background);

  // The photograph; a missing or broken one leaves the background and the numbers.
  HBITMAP photo = nullptr;
  int bw = 0, bh = 0;
  const WORD id = m_in.colorPrinter ? PANEL_POSTER_COLOR_PNG : PANEL_POSTER_GRAY_PNG;
  // Each step depends on the one before, and a null at any point leaves bytes null. Memory from
  // LockResource belongs to the module and is not freed.
  HRSRC info = m_hResources != nullptr ? FindResourceW(m_hResources, MAKEINTRESOURCEW(id), u"PNGS") : nullptr;
  HGLOBAL data = info != nullptr ? LoadResource(m_hResources, info) : nullptr;
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  PngPicture picture;
  if (bytes != nullptr && picture.Decode(static_cast<const BYTE*>(bytes), SizeofResource(m_hResources, info),
                                         DialogUtil::kPngKeyColour, -1, nullptr)) {
    // Compatible with the paint context: the poster's own context holds only its 1 x 1
    // monochrome bitmap now, and a bitmap made like that one would lose the colours.
    photo = CreateCompatibleBitmap(paintDC, picture.width, picture.height);
    if (photo != nullptr) {
      bw = picture.width;
      bh = picture.height;
      // Holds the context's first bitmap again, needed at the end to release the photograph.
      old = SelectObject(posterDC, photo);
      picture.Draw(posterDC, 0, 0, bw, bh);
    }
  }

  PosterLayout layout;
  // Without a photograph bw and bh are 0. A false result means there are no tiles to draw, and the
  // clean-up below still runs.
  if (LayoutPoster(m_in, w, h, x0, y0, bw, bh, &layout)) {
    const int c = layout.columns, r = layout.rows;
    const bool small = c < 4 && r < 4;
    const int dpi = GetDeviceCaps(memDC, LOGPIXELSY);
    HFONT font = MenuBasedFont(
        [&](LOGFONTW& f) {
          f.lfWeight = FW_EXTRABOLD;
          f.lfItalic = 0;
          // Large tiles get larger numbers: with fewer than four columns and rows a font height of
          // -12 becomes -15.
          if (small) f.lfHeight = Trunc(f.lfHeight * 1.25);
        },
        [&](LOGFONTW& f) {
          // Eight points in pixels: at 96 dpi 8 * 96 / 72 rounds to 11. The negative sign asks for
          // that character height without the leading.
          f.lfHeight = -MulDiv(8, dpi, 72);
          f.lfWeight = FW_EXTRABOLD;
          if (c < 4 || r < 4) f.lfHeight = Trunc(f.lfHeight * 1.25);
        });
    ObjectScope fontScope(paintDC, font);
    // Saved because the tiles change the mode of a context that belongs to the caller.
    const int stretchMode = GetStretchBltMode(paintDC);
    for (const PosterTile& tile : layout.tiles) {
      if (photo != nullptr) {
        // This mode drops surplus pixel rows and does not merge them. With five rows the context's
        // own mode stays.
        if (r != 5) SetStretchBltMode(paintDC, COLORONCOLOR);
        const RECT& d = tile.destination;
        const RECT& src = tile.source;
        // In both rectangles of a tile, right and bottom hold the width and the height, not the
        // far edges, because StretchBlt takes sizes.
        StretchBlt(paintDC, d.left, d.top, d.right, d.bottom, posterDC, src.left, src.top, src.right, src.bottom,
                   SRCCOPY);
        Record({PANEL_DRAW_OP::kTile, 0, 0, 0, {POINT{src.left, src.top}, POINT{src.right, src.bottom}}, d, {}});
      }
      if (tile.numbered) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", tile.number);
        Text(paintDC, tile.numberOrigin, text, RGB(255, 255, 255));
      }
    }
    SetStretchBltMode(paintDC, stretchMode);
  }
  if (photo != nullptr) {
    // The photograph must leave the context before it is deleted, and the context goes last.
    SelectObject(posterDC, old);
    DeleteObject(photo);
  }
  DeleteDC(posterDC);
}

// ---- primitives ----

void CPanelPagePicture::DrawRectOutline(HDC dc, const RECT& r) {
  // Uses the pen that is current. The right and bottom lines lie on r.right and r.bottom, one
  // pixel outside what Fill paints for the same rectangle.
  Stroke(dc, {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.right, r.bottom}, POINT{r.left, r.bottom},
                POINT{r.left, r.top}});
}

void CPanelPagePicture::DrawDottedRect(HDC dc, const RECT& r, COLORREF color) {
  // The width has to be 1, since GDI draws wider pens of this kind as solid lines.
  PanelPen pen(*this, dc, PS_DOT, 1, color);
  DrawRectOutline(dc, r);
}

void CPanelPagePicture::DrawPageStack(HDC dc, const RECT& s) {
  PatBlt(dc, s.left, s.top, s.right - s.left, s.bottom - s.top, WHITENESS);
  // The shadow lies furthest back, 8 pixels up and to the right. The sheets at 4 and 2 pixels and
  // then the page cover it step by step, so the order must stay.
  Fill(dc, RECT{s.left + 8, s.top - 8, s.right + 8, s.bottom - 8}, PANEL_SHADOW_COLOR);
  for (int d : {4, 2}) {
    const RECT r{s.left + d, s.top - d, s.right + d, s.bottom - d};
    Fill(dc, r, PANEL_SHEET_COLOR);
    DrawRectOutline(dc, r);
  }
  Fill(dc, s, PANEL_PAGE_COLOR);
  DrawRectOutline(dc, s);
}

void CPanelPagePicture::DrawFinishingEdgeBar(HDC dc, const RECT& sheet, int orientation) {
  const RECT band = FinishingEdgeBand(m_in, sheet, orientation);
  // An edge that has no band comes back as an empty rectangle and is not drawn.
  if (band.right > band.left && band.bottom > band.top) Fill(dc, band, kFinishingColor);
}

void CPanelPagePicture::DrawStapleMarks(HDC dc, const RECT& sheet, int orientation) {
  const std::vector<PanelSegment> strokes = StapleStrokes(m_in, sheet, orientation);
  // Returns before making a pen when the staple setting gives no strokes.
  if (strokes.empty()) return;
  PanelPen pen(*this, dc, PS_SOLID, 2, kStapleColor);
  for (const PanelSegment& s : strokes) Line(dc, s);
}

void CPanelPagePicture::DrawPunchHoles(HDC dc, const RECT& sheet, int orientation) {
  const std::vector<RECT> holes = PunchHoleBoxes(m_in, sheet, orientation);
  if (holes.empty()) return;
  PanelPen pen(*this, dc, PS_SOLID, 1, kPunchOutlineColor);
  // Ellipse fills with the selected brush and outlines with the selected pen. Filled in the
  // panel's background colour, the circles look like holes through the sheet.
  ObjectScope brush(dc, CreateSolidBrush(PANEL_BACKGROUND_COLOR));
  for (const RECT& r : holes) {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    Record({PANEL_DRAW_OP::kEllipse, PANEL_BACKGROUND_COLOR, 1, PS_SOLID, {}, r, {}});
  }
}

RECT CPanelPagePicture::ApplyGutter(HDC dc, const RECT& sheet) {
  // The prefix is needed because this method hides the function of the same name, and without it
  // the call would not compile.
  const GutterLayout g = panelpicture::ApplyGutter(m_in, m_gutter, sheet);
  if (g.arrows) {
    PanelPen pen(*this, dc, PS_SOLID, 1, kGutterColor);
    // A backward gutter lies at the right and bottom, a forward one at the left and top, and the
    // arrows go to the same sides.
    const PanelSide across = g.backward ? PanelSide::kRight : PanelSide::kLeft;
    const PanelSide down = g.backward ? PanelSide::kBottom : PanelSide::kTop;
    for (const PanelSegment& s : GutterArrows(across, g.verticalBand)) Line(dc, s);
    for (const PanelSegment& s : GutterArrows(down, g.horizontalBand)) Line(dc, s);
  }
  // What remains of the sheet beside the gutter. Callers lay out their pages inside it.
  return g.content;
}

void CPanelPagePicture::DrawCellLines(HDC dc, const PANEL_NUP_CELL& c) {
  PanelPen pen(*this, dc, PS_SOLID, 1, kCellLineColor);
  // A pitch of zero would keep the loop from ever ending, so the step is at least one pixel.
  const int step = std::max(1, c.linePitch);
  // The lower end is included: a height of 10 with a pitch of 5 gives three lines, at 0, 5 and 10.
  for (int y = c.pageTop; y <= c.pageTop + c.pageHeight; y += step)
    Line(dc, PanelSegment{{c.pageLeft, y}, {c.pageLeft + c.pageWidth, y}});
}

void CPanelPagePicture::DrawCellBorder(HDC dc, const PANEL_NUP_CELL& c, int clipRight, int clipBottom) {
  // Bit 0 of layoutFlags asks for borders. A sheet with a single page gets none.
  if ((m_in.pPrivate->layoutFlags & 1) == 0 || PagesPerSheet(m_in) == 1) return;
  PanelPen pen(*this, dc, PS_SOLID, 1, kCellLineColor);
  const int l = c.cellLeft, t = c.cellTop, r = l + c.innerWidth, b = t + c.innerHeight;
  // Zero for both limits means no clipping, which is how the booklet halves call this.
  if (clipRight == 0 && clipBottom == 0) {
    DrawRectOutline(dc, RECT{l, t, r, b});
    return;
  }
  const bool cutRight = r >= clipRight, cutBottom = b >= clipBottom;
  // A side on or past the limit is not drawn, and the lines that meet it stop one pixel before the
  // limit. With a limit of 100 and a right edge of 104 they end at 99.
  const int right = cutRight ? clipRight - 1 : r, bottom = cutBottom ? clipBottom - 1 : b;
  Line(dc, PanelSegment{{l, t}, {right, t}});
  if (!cutBottom) Line(dc, PanelSegment{{l, b}, {right, b}});
  Line(dc, PanelSegment{{l, t}, {l, bottom}});
  if (!cutRight) Line(dc, PanelSegment{{r, t}, {r, bottom}});
}

void CPanelPagePicture::DrawOrderArrow(HDC dc, POINT from, POINT to, int pagesPerSheet) {
  const ArrowStyle style = OrderArrowStyle(pagesPerSheet);
  PanelPen pen(*this, dc, PS_SOLID, style.penWidth, kOrderColor);
  Line(dc, PanelSegment{from, to});
  POINT head[3];
  // The head is skipped when no place for it can be worked out, and the line stays without one.
  if (OrderArrowHead(from, to, pagesPerSheet, head)) FillPolygon(dc, head, 3, kOrderColor, WINDING);
}

void CPanelPagePicture::DrawPageNumber(HDC dc, const PANEL_NUP_CELL& cell) {
  const int pages = PagesPerSheet(m_in);
  if (pages == 1) return;
  const bool small = pages >= 12;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  HFONT font = MenuBasedFont(
      [&](LOGFONTW& f) {
        // From 12 pages on the cells are narrow, so the number shrinks to two thirds: a height of
        // -12 becomes -8.
        if (small) f.lfHeight = f.lfHeight * 2 / 3;
      },
      [&](LOGFONTW& f) {
        f.lfHeight = -MulDiv(8, dpi, 72);
        if (small) f.lfHeight = f.lfHeight * 2 / 3;
      });
  ObjectScope fontScope(dc, font);
  RECT circle{};
  POINT origin{};
  PageNumberPlace(cell, pages, &circle, &origin);
  {
    // The filled circle hides the cell lines and arrow ends behind the number. The brush ends with
    // this block, while the font stays selected for the text.
    ObjectScope brush(dc, CreateSolidBrush(PANEL_PAGE_COLOR));
    Ellipse(dc, circle.left, circle.top, circle.right, circle.bottom);
    Record({PANEL_DRAW_OP::kEllipse, PANEL_PAGE_COLOR, m_penWidth, m_penStyle, {}, circle, {}});
  }
  char text[16];
  // Page numbers count from 0 in the cells and from 1 on the picture.
  std::snprintf(text, sizeof text, "%d", cell.pageNumber + 1);
  Text(dc, origin, text, kNumberColor);
}

// Works in passes over the cells: lines and borders first, then the order arrows, then the
// numbers. With numbered false only the first pass runs.
void CPanelPagePicture::DrawNupSheet(HDC dc, const RECT& sheet, bool numbered) {
  const PanelGrid grid = GetNupGrid(m_in);
  RECT content = ApplyGutter(dc, sheet);
  if (m_gutter.horizontal != 0 || m_gutter.vertical != 0) {
    // With a gutter the content shrinks by one pixel on each side and gets a dotted frame, and the
    // cells are laid out inside the smaller area.
    content = RECT{content.left + 1, content.top + 1, content.right - 1, content.bottom - 1};
    DrawDottedRect(dc, content, kGutterColor);
  }
  const int pages = PagesPerSheet(m_in);
  std::vector<PANEL_NUP_CELL> cells = LayoutNupCells(m_in, content, grid.columns, grid.rows, pages);
  for (PANEL_NUP_CELL& c : cells) {
    // Trims a cell that passes the sheet's edge and leaves two pixels free. With the sheet ending
    // at 120, a cell from 90 with a width of 40 is cut to 28.
    if (c.pageLeft + c.pageWidth > sheet.right) c.pageWidth = sheet.right - c.pageLeft - 2;
    if (c.pageTop + c.pageHeight >= sheet.bottom) c.pageHeight = sheet.bottom - c.pageTop - 2;
    DrawCellLines(dc, c);
    DrawCellBorder(dc, c, sheet.right, sheet.bottom);
  }
  if (!numbered || pages == 1 || cells.empty()) return;
  const int m = pages >= 12 ? 12 : 14;
  std::vector<POINT> points(cells.size());
  for (PANEL_NUP_CELL& c : cells) {
    // The number's box of 12 or 14 pixels is moved back onto the sheet. This must happen before
    // NumberPoint, so that the arrows end where the numbers are drawn.
    if (c.numberX + m > sheet.right) c.numberX = sheet.right - m - 1;
    if (c.numberY + m > sheet.bottom) c.numberY = sheet.bottom - m - 1;
    // Sorted by page number and not by cell, so the arrows follow the reading order whatever the
    // order of the cells. The test keeps a number outside the range from writing past the vector.
    if (c.pageNumber < points.size()) points[c.pageNumber] = NumberPoint(c, pages);
  }
  for (size_t d = 0; d + 1 < points.size(); ++d) DrawOrderArrow(dc, points[d], points[d + 1], pages);
  // Drawn after all the arrows so that the circles cover the arrow ends.
  for (const PANEL_NUP_CELL& c : cells) DrawPageNumber(dc, c);
}

void CPanelPagePicture::DrawSinglePage(HDC dc, const RECT& sheet) {
  RECT content = ApplyGutter(dc, sheet);
  content = RECT{content.left + 1, content.top + 1, content.right - 1, content.bottom - 1};
  // Fits the page into the area left by the gutter, using the document's orientation, which may
  // differ from that of the sheet.
  const RECT page = GetPageRectInArea(m_in, content.right - content.left, content.bottom - content.top, content.left,
                                      content.top, DocumentPortrait(m_in) ? 1 : 2);
  DrawDottedRect(dc, page, PANEL_MARK_COLOR);
  // The limits lie one pixel inside the sheet, so the scaled page does not run over the sheet's
  // outline.
  DrawScaledPage(dc, page, sheet.right - 1, sheet.bottom - 1);
}

// LayoutScaledPage works out what is visible within the limits, and this method only draws the
// result: the reduction arrow, the outline and the text bars.
void CPanelPagePicture::DrawScaledPage(HDC dc, const RECT& page, int clipRight, int clipBottom) {
  const ScaledPage p = LayoutScaledPage(m_in, page, clipRight, clipBottom);
  if (p.reduction) {
    {
      PanelPen pen(*this, dc, PS_DOT, 1, kReductionColor);
      Line(dc, p.reductionLine);
    }
    if (p.headDrawn) FillPolygon(dc, p.head, 3, kReductionColor, WINDING);
  }
  if (!p.outline.empty()) {
    PanelPen pen(*this, dc, PS_DOT, 1, PANEL_MARK_COLOR);
    for (const PanelSegment& s : p.outline) Line(dc, s);
  }
  for (const RECT& bar : p.bars) {
    // A bar without any width left is skipped.
    if (bar.right > bar.left) Fill(dc, bar, PANEL_MARK_COLOR);
  }
}

// Fills both halves of the opened sheet. The content depends on the soft booklet support and on
// whether the scale is 100 percent. The fold line and the page labels are added in every case.
void CPanelPagePicture::DrawBookletContent(HDC dc, const RECT& sheet) {
  const BookletLayout b = LayoutBooklet(m_in, sheet);
  const PanelGrid grid = GetNupGrid(m_in);
  const int pages = PagesPerSheet(m_in);
  const bool plain = Scaling(m_in) == 100;
  if (!m_in.softBookletSupport) {
    if (plain) {
      const std::vector<PANEL_NUP_CELL> A = LayoutNupCells(m_in, b.first, grid.columns, grid.rows, pages);
      const std::vector<PANEL_NUP_CELL> B = LayoutNupCells(m_in, b.second, grid.columns, grid.rows, pages);
      // Both halves are walked with one index, so the shorter list sets the limit.
      const size_t n = std::min(A.size(), B.size());
      if (pages == 1) {
        for (size_t i = 0; i < n; ++i) {
          DrawCellLines(dc, A[i]);
          DrawCellBorder(dc, A[i], 0, 0);
          DrawCellLines(dc, B[i]);
          DrawCellBorder(dc, B[i], 0, 0);
        }
      } else if (n > 0) {
        std::vector<POINT> points(n);
        for (size_t i = 0; i < n; ++i) {
          // Only the first half supplies points, so arrows and numbers appear there and the second
          // half shows cells alone.
          if (A[i].pageNumber < n) points[A[i].pageNumber] = NumberPoint(A[i], pages);
          DrawCellLines(dc, A[i]);
          DrawCellBorder(dc, A[i], 0, 0);
          DrawCellLines(dc, B[i]);
          DrawCellBorder(dc, B[i], 0, 0);
        }
        for (size_t d = 0; d + 1 < n; ++d) {
          DrawOrderArrow(dc, points[d], points[d + 1], pages);
          // When the cells are in page order, both arrows that touch this number are drawn by now
          // and its circle covers their ends. The last number has no arrow of its own and follows
          // after the loop.
          DrawPageNumber(dc, A[d]);
        }
        DrawPageNumber(dc, A[n - 1]);
      }
    } else {
      DrawSinglePage(dc, b.first);
      DrawSinglePage(dc, b.second);
    }
  } else if (plain) {
    DrawBookletHalfLines(dc, b.first);
    DrawBookletHalfLines(dc, b.second);
  } else {
    DrawSinglePage(dc, b.first);
    DrawSinglePage(dc, b.second);
  }
  {
    // The fold is drawn over the content of both halves, and this block ends its pen before the
    // labels.
    PanelPen pen(*this, dc, PS_DOT, 1, kOrderColor);
    Line(dc, b.fold);
  }
  DrawBookletPageLabels(dc, sheet, b.verticalFold ? 2 : 1);
}

void CPanelPagePicture::DrawBookletHalfLines(HDC dc, const RECT& half) {
  int left = 0, right = 0;
  // Gives the heights of the lines and also sets left and right, the ends that all of them share.
  const std::vector<int> rows = BookletHalfLineRows(m_in, half, &left, &right);
  PanelPen pen(*this, dc, PS_SOLID, 1, PANEL_MARK_COLOR);
  for (int y : rows) Line(dc, PanelSegment{{left, y}, {right, y}});
}

void CPanelPagePicture::DrawBookletPageLabels(HDC dc, const RECT& sheet, int fold) {
  POINT origins[4];
  char texts[4];
  // Fills one origin and one character for each of the four labels.
  BookletLabels(m_in, sheet, fold, origins, texts);
  HFONT font = MenuBasedFont(
      [](LOGFONTW& f) {
        std::u16string face = u"Arial";
        // Clearing the whole name first removes the rest of a longer font name and also supplies
        // the terminator, which the copy does not write.
        std::fill(std::begin(f.lfFaceName), std::end(f.lfFaceName), 0);
        std::copy(face.begin(), face.end(), f.lfFaceName);
        f.lfHeight = 20;
        f.lfWeight = FW_SEMIBOLD;
      },
      [](LOGFONTW& f) {
        f.lfHeight = 20;
        f.lfWeight = FW_SEMIBOLD;
      });
  ObjectScope fontScope(dc, font);
  for (int i = 0; i < 4; ++i) Text(dc, origins[i], std::string(1, texts[i]), kBookletLabelColor);
}

// Like DrawPageStack, but the front page lacks one corner of 40 pixels, and the sheet behind shows
// through there until DrawDuplexCorner paints the flap.
void CPanelPagePicture::DrawDuplexSheetStack(HDC dc, const RECT& s, PanelCorner corner) {
  Fill(dc, RECT{s.left + 8, s.top - 8, s.right + 8, s.bottom - 8}, PANEL_SHADOW_COLOR);
  for (int d : {4, 2}) {
    const RECT r{s.left + d, s.top - d, s.right + d, s.bottom - d};
    Fill(dc, r, PANEL_SHEET_COLOR);
    DrawRectOutline(dc, r);
  }
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  POINT front[5];
  // For the top right the outline runs from R - 40 on the top edge to T + 40 on the right edge.
  // For any other value the bottom left is cut in the same way.
  if (corner == PanelCorner::kTopRight) {
    const POINT p[5] = {{L, T}, {R - 40, T}, {R, T + 40}, {R, B}, {L, B}};
    std::copy(p, p + 5, front);
  } else {
    const POINT p[5] = {{L, T}, {R, T}, {R, B}, {L + 40, B}, {L, B - 40}};
    std::copy(p, p + 5, front);
  }
  FillPolygon(dc, front, 5, PANEL_PAGE_COLOR, ALTERNATE);
  // Returns to the first point to close the outline.
  Stroke(dc, {front[0], front[1], front[2], front[3], front[4], front[0]});
}

void CPanelPagePicture::DrawDuplexBindingBand(HDC dc, const RECT& sheet, PanelSide binding) {
  Fill(dc, DuplexBindingBand(sheet, binding), kBindingColor);
}

void CPanelPagePicture::DrawDuplexCornerNup(HDC dc, const RECT& sheet) {
  const PanelGrid grid = GetNupGrid(m_in);
  // The corner is worked out from the orientation of the grid's cells, while the scaled version
  // uses the orientation of the sheet.
  DrawDuplexCorner(dc, sheet, TurnedCorner(DuplexBindingEdge(m_in, grid.cellOrientation)), true);
}

void CPanelPagePicture::DrawDuplexCornerScaled(HDC dc, const RECT& sheet, int orientation) {
  DrawDuplexCorner(dc, sheet, TurnedCorner(DuplexBindingEdge(m_in, orientation)), false);
}

// Paints the turned corner over the finished front page in three layers: the flap and the opened
// triangle, then the lines or bars that show on each, and then the outlines.
void CPanelPagePicture::DrawDuplexCorner(HDC dc, const RECT& s, PanelCorner corner, bool nup) {
  const int L = s.left, T = s.top, R = s.right, B = s.bottom;
  const bool topRight = corner == PanelCorner::kTopRight;
  if (topRight) {
    // The flap is the corner folded inwards along the diagonal. With R = 150 and T = 20 its points
    // are (110, 20), (110, 60) and (150, 60), and the opened triangle beside it has its tip at
    // (150, 20).
    const POINT flap[3] = {{R - 40, T}, {R - 40, T + 40}, {R, T + 40}};
    const POINT open[3] = {{R - 40, T}, {R, T}, {R, T + 40}};
    FillPolygon(dc, flap, 3, PANEL_PAGE_COLOR, ALTERNATE);
    FillPolygon(dc, open, 3, PANEL_SHEET_COLOR, ALTERNATE);
  } else {
    const POINT flap[3] = {{L, B - 40}, {L + 40, B - 40}, {L + 40, B}};
    // Inset by two pixels so that the opened triangle meets the left and bottom edges of the sheet
    // behind, which lies two pixels to the right and two up.
    const POINT open[3] = {{L + 2, B - 38}, {L + 38, B - 2}, {L + 2, B - 2}};
    FillPolygon(dc, flap, 3, PANEL_PAGE_COLOR, ALTERNATE);
    FillPolygon(dc, open, 3, PANEL_SHEET_COLOR, ALTERNATE);
  }
  if (nup) {
    const PanelGrid grid = GetNupGrid(m_in);
    // Laid out over the whole sheet, after which the two line functions select what falls on the
    // flap and what falls on the uncovered part.
    const std::vector<PANEL_NUP_CELL> cells = LayoutNupCells(m_in, s, grid.columns, grid.rows, PagesPerSheet(m_in));
    {
      PanelPen pen(*this, dc, PS_SOLID, 1, kBindingColor);
      for (const PanelSegment& seg : DuplexFlapLines(m_in, s, corner, cells)) Line(dc, seg);
    }
    PanelPen pen(*this, dc, PS_SOLID, 1, kUncoveredLineColor);
    for (const PanelSegment& seg : DuplexUncoveredLines(m_in, s, corner, cells)) Line(dc, seg);
  } else {
    const RECT page = GetPageRectInArea(m_in, R - L, B - T, L, T, DocumentPortrait(m_in) ? 1 : 2);
    for (const Quad& q : DuplexFlapBars(m_in, s, page, corner)) FillPolygon(dc, q.p, 4, kBindingColor, ALTERNATE);
    // The uncovered bars belong to the next sheet of the stack, so sheet and page are shifted by
    // the same two pixels as that sheet.
    const RECT moved{L + 2, T - 2, R + 2, B - 2};
    const RECT movedPage{page.left + 2, page.top - 2, page.right + 2, page.bottom - 2};
    for (const Quad& q : DuplexUncoveredBars(m_in, moved, movedPage, corner))
      FillPolygon(dc, q.p, 4, PANEL_MARK_COLOR, ALTERNATE);
  }
  if (topRight) {
    // Outlined after the lines and bars, which would otherwise run over the flap's edges.
    Stroke(dc, {POINT{R - 40, T}, POINT{R - 40, T + 40}, POINT{R, T + 40}, POINT{R - 40, T}});
    // A strip one pixel high in the background colour, just below the flap's lower edge.
    Fill(dc, RECT{R - 39, T + 41, R, T + 42}, PANEL_BACKGROUND_COLOR);
  } else {
    Stroke(dc, {POINT{L, B - 40}, POINT{L + 40, B - 40}, POINT{L + 40, B}, POINT{L, B - 40}});
    // Redraws the left and bottom edges of the sheet behind, which the opened triangle has painted
    // over.
    Stroke(dc, {POINT{L + 2, B - 38}, POINT{L + 2, B - 2}, POINT{L + 38, B - 2}});
    {
      // This pen draws one pixel outside the edges just redrawn, and the block ends it before the
      // strip beside the flap is filled.
      PanelPen pen(*this, dc, PS_SOLID, 1, PANEL_BACKGROUND_COLOR);
      Stroke(dc, {POINT{L + 1, B - 38}, POINT{L + 1, B - 1}, POINT{L + 39, B - 1}});
    }
    Fill(dc, RECT{L + 41, B - 39, L + 44, B}, PANEL_BACKGROUND_COLOR);
  }
}
