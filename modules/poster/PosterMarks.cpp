// The marks of a poster sheet, drawn straight in sheet pixels (the page transform does not
// apply): crop marks outline the tile's printable area, assembly marks number each seam beside
// the tile's edges that have a neighbour. They take the drawing path of the document itself:
// the render module in raster mode, else the output module.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CApiObjects.h"
#include "CApiPDL.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "CApiRender.h"
#include "CPoster.h"
#include "CPosterFont.h"
#include "DisplayMapping.h"
#include "draw_records.h"
#include "platform/basics.h"
#include "printer_setup.h"

using qv::poster::DisplayMapping;

namespace {

constexpr UINT kMixCopyPen = 13;           // R2_COPYPEN
// Text passes this ternary raster code in uForeMix, while lines pass the binary pen mix above in
// uMix; the two kinds are not interchangeable.
constexpr UINT kRopSourceCopy = 0xCC0020;  // SRCCOPY
constexpr COLORREF kLabelColour = 0xFF;    // red
constexpr float kLabelScale = 0.684f;

// Objects made with keep false belong to the caller.
template <typename T>
struct Release {
  void operator()(T* p) const { delete p; }
};
template <typename T>
using Owned = std::unique_ptr<T, Release<T>>;

}  // namespace

// Decides the path for both Send methods. Without printer data or a setup block the answer is
// false, which sends the marks to the output module.
bool CPoster::IsRasterOutput() {
  const PRINTER_SETUP_BLOCK* setup = printerData_ != nullptr ? printerData_->GetPrinterSetup() : nullptr;
  return setup != nullptr && (setup->pdlFlags & SETUP_PDL_GDI_MODE) != 0;
}

void CPoster::SendLine(DRAW_LINETO* pLine) {
  if (IsRasterOutput()) {
    // Without a render module the line is dropped silently; it does not fall back to the output
    // module.
    if (CApiRender* render = job_->GetRender()) render->RenderLineTo(pLine);
    return;
  }
  // The output module is looked up on first use and kept in pdl_, which SendText shares; while the
  // lookup gives null, the next call tries again.
  if (pdl_ == nullptr) pdl_ = job_->GetPDL();
  if (pdl_ != nullptr) pdl_->EmitLineTo(1, pLine);
}

void CPoster::SendText(DRAW_TEXTOUT* pText) {
  if (IsRasterOutput()) {
    if (CApiRender* render = job_->GetRender()) render->RenderTextOut(pText);
    return;
  }
  if (pdl_ == nullptr) pdl_ = job_->GetPDL();
  if (pdl_ != nullptr) pdl_->EmitTextOut(1, pText);
}

// Draws the outline as four separate two-point lines, each in its own record through SendLine. The
// result is true on every path, also without a job or when a line has nowhere to go.
bool CPoster::DrawCropMarks(LONG left, LONG top, LONG right, LONG bottom) {
  if (job_ == nullptr) return true;
  // IsRasterOutput reads printerData_, so it must be filled before the first SendLine; left null,
  // a raster job would be taken for output module work.
  if (printerData_ == nullptr) printerData_ = job_->GetPrinterData();
  CApiObjBitmap* target = job_->GetCurrentBitmap();
  Owned<CApiObjBrush> brush(job_->NewBrush(false));
  if (brush) {
    brush->SetPatternBitmap(target);
    if (LOGBRUSH* lb = brush->GetLogBrush()) *lb = LOGBRUSH{BS_SOLID, 0, 0};
  }
  const POINT lines[4][2] = {{{left, top}, {right, top}},
                             {{right, bottom}, {right, top}},
                             {{right, bottom}, {left, bottom}},
                             {{left, top}, {left, bottom}}};
  for (const auto& line : lines) {
    DRAW_LINETO rec{};
    rec.pBitmap = target;
    rec.pClip = nullptr;
    rec.pBrush = brush.get();
    rec.rcBounds = RECT{left, top, right, bottom};
    rec.cPoints = 2;
    rec.aPoints[0] = line[0];
    rec.aPoints[1] = line[1];
    // The record points into itself, so a plain copy of it would still refer to the points of the
    // original.
    rec.pPoints = rec.aPoints;
    rec.uMix = kMixCopyPen;
    SendLine(&rec);
  }
  return true;
}

// Labels the seams of the selected tile. Having nothing to mark (no job, no columns, no selected
// tile) counts as success; false means that the font record, the screen context or the label font
// could not be had.
bool CPoster::DrawAssemblyMarks() {
  if (job_ == nullptr) return true;
  Settings();
  const Layout g = Geometry();
  const std::vector<TILE_POSITION>& tiles = SelectedTiles();
  if (g.columns == 0 || selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= tiles.size()) return true;
  const TILE_POSITION tile = tiles[static_cast<std::size_t>(selectedIndex_)];

  Owned<CApiObjFont> font(job_->NewFont(false));
  FONT_RECORD* rec = font ? font->GetFontRecord() : nullptr;
  if (rec == nullptr) return false;
  DisplayMapping screen(memoryDc_);
  CPosterFont* label = LabelFont();
  if (screen.get() == nullptr || !label->Select(screen.get())) return false;
  LOGFONTA lf{};
  label->GetLogFont(&lf);
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.get(), &tm);

  // The record holds bare pointers to these strings, so they must stay alive and unchanged until
  // the last SendText of the loop below.
  std::u16string face = u"ARIAL";
  std::u16string family = u"ARIAL";
  std::u16string style = u"Regular";
  std::u16string unique = u"ARIAL";
  rec->dwDeviceFace = 0;
  rec->eM11 = kLabelScale;
  rec->eM12 = -0.0f;
  rec->eM21 = 0.0f;
  rec->eM22 = kLabelScale;
  rec->lUnitsPerEm = -lf.lfHeight;  // the character height
  rec->lHeight = tm.tmHeight;       // the cell height the font handle is made from
  rec->lWidth = tm.tmAveCharWidth;
  rec->dwReserved = static_cast<DWORD>(tm.tmAscent);
  const int dpi = devMode_ != nullptr ? devMode_->dmPrintQuality : 0;
  // Points are pixels * 72 / dpi: a character height of 100 at 600 dpi gives 12. dmPrintQuality is
  // negative when it holds a DMRES_ setting instead of a resolution, and then the size is left at
  // 0.
  rec->ePointSize = dpi > 0 ? static_cast<FLOAT>(MulDiv(-lf.lfHeight, 72, dpi)) : 0.0f;
  rec->lEscapement = 0;
  rec->lOrientation = 0;
  rec->lWeight = lf.lfWeight;
  // ANSI_CHARSET is 0 and goes out as 1, DEFAULT_CHARSET.
  rec->bCharSet = tm.tmCharSet != 0 ? tm.tmCharSet : BYTE(1);
  rec->bPitchAndFamily = tm.tmPitchAndFamily;
  rec->pszFaceName = reinterpret_cast<WCHAR*>(face.data());
  rec->pszFamilyName = reinterpret_cast<WCHAR*>(family.data());
  rec->pszStyleName = reinterpret_cast<WCHAR*>(style.data());
  rec->pszUniqueName = reinterpret_cast<WCHAR*>(unique.data());
  rec->flFlags = FONT_RECORD_CELL_HEIGHT;
  if ((tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0) rec->flFlags |= FONT_RECORD_TRUETYPE;

  LONG cx = 0;
  LONG cy = 0;
  if (printerData_ != nullptr) printerData_->GetPrintableAreaSize(&cx, &cy, 0);
  printable_ = SIZE{cx, cy};
  // The labels lie in the band between the tile's area and the edge of the printable area.
  const RECT whole{0, 0, cx, cy};
  Owned<CApiObjRegion> region(job_->NewRegion(false));
  if (region) region->SetRects(&whole, 0, nullptr);
  CApiObjBitmap* target = job_->GetCurrentBitmap();
  Owned<CApiObjBrush> brush(job_->NewBrush(false));
  if (brush) {
    brush->SetColorInPalette(false);
    brush->SetPatternBitmap(target);
    if (LOGBRUSH* lb = brush->GetLogBrush()) *lb = LOGBRUSH{BS_SOLID, kLabelColour, 0};
  }

  GLYPHMETRICS zero{};
  // The size of one 0 sets the distance of every label from its edge, whatever digits the label
  // shows.
  MeasureGlyph(screen.get(), u'0', &zero);
  const LONG w0 = static_cast<LONG>(zero.gmBlackBoxX);
  const LONG h0 = static_cast<LONG>(zero.gmBlackBoxY);
  const RECT& a = area_;
  for (int edge = 0; edge < 4; ++edge) {
    // Edges 0 to 3 are top, right, bottom and left. A 0 here means there is no seam on that side,
    // so it gets no label.
    const DWORD n = SeamNumber(g.columns, g.rows, tile.column, tile.row, edge);
    if (n == 0) continue;
    const bool twoDigits = n >= 10;
    LONG x = 0;
    LONG y = 0;
    switch (edge) {
      case 0:
        x = a.left + (a.right - a.left) / 2;
        // y ends as a baseline half a digit height above the tile: with h0 40 and a.top 200 it is
        // 200 - 40 + 20 = 180, leaving 20 pixels clear.
        y = a.top - h0;
        if (twoDigits) x -= h0 / 2;
        y += static_cast<LONG>(0.5 * h0);
        break;
      case 1:
        x = a.right;
        y = a.top + (a.bottom - a.top) / 2;
        if (twoDigits) y -= h0 / 2;
        x += static_cast<LONG>(0.5 * h0);
        break;
      case 2:
        x = a.left + (a.right - a.left) / 2;
        y = a.bottom;
        if (twoDigits) x -= h0 / 2;
        // The baseline is the foot of the digits, so they need their own height plus the gap: with
        // h0 40, a baseline 60 below the edge puts their top 20 below it.
        y += static_cast<LONG>(1.5 * h0);
        break;
      default:
        x = a.left - w0;
        y = a.top + (a.bottom - a.top) / 2;
        if (twoDigits) y -= h0 / 2;
        x -= static_cast<LONG>(0.5 * h0);
        break;
    }
    const std::string digits = std::to_string(n);
    const std::u16string text(digits.begin(), digits.end());
    std::vector<POINT> positions(text.size());
    positions[0] = POINT{x, y};
    for (std::size_t i = 1; i < text.size(); ++i) {
      GLYPHMETRICS gm{};
      MeasureGlyph(screen.get(), static_cast<WCHAR>(text[i - 1]), &gm);
      // The step is the height of the digit before, in both directions: at 40, the second digit of
      // 12 stands 40 to the right, or 52 further down on a vertical edge.
      const LONG step = static_cast<LONG>(gm.gmBlackBoxY);
      positions[i] = positions[i - 1];
      // Labels on the horizontal edges read left to right; on the vertical ones they stack down.
      if (edge == 0 || edge == 2) {
        positions[i].x += step;
      } else {
        positions[i].y += static_cast<LONG>(1.3 * step);
      }
    }
    DRAW_TEXTOUT draw{};
    draw.pBitmap = target;
    draw.pFont = font.get();
    draw.pClip = region.get();
    draw.pForeBrush = brush.get();
    draw.pOpaqueBrush = nullptr;
    draw.rcBounds = whole;
    draw.pText = reinterpret_cast<const WCHAR*>(text.c_str());
    draw.cChars = static_cast<LONG>(text.size());
    draw.pPositions = positions.data();
    draw.cPositions = static_cast<LONG>(positions.size());
    draw.prcOpaque = nullptr;
    draw.uTextAlign = DRAW_TEXT_ALIGN_BASELINE;
    draw.uForeMix = kRopSourceCopy;
    SendText(&draw);
  }

  label->Deselect();
  // The names point at this call's buffers.
  rec->pszFaceName = nullptr;
  rec->pszFamilyName = nullptr;
  rec->pszStyleName = nullptr;
  rec->pszUniqueName = nullptr;
  return true;
}
