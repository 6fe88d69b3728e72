// CPdlPdf's drawing: clips, colours and patterns, line attributes, paths and rectangles, text,
// images, and the raster-operation sequences (XOR, AND mask, XOR) that a PDF page cannot replay
// literally and that are recognised here across calls. Coordinates stay device pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CApiFontManager.h"
#include "CApiObjects.h"
#include "CApiPrinterData.h"
#include "CPdlPdf.h"
#include "platform/gdi.h"

namespace {

constexpr UINT kSolid = 0, kNull = 1, kHatched = 2, kDibPattern = 6;
constexpr UINT kMixNop = 11, kMixXor = 7, kMixAnd = 9;
constexpr COLORREF kWhite = 0xFFFFFF;
// Records of a path walked at most; a path of our own players never comes near it.
constexpr int kMaxPathRecords = 1 << 20;
constexpr DWORD kMaxPathPoints = 1u << 24;

SHORT Clamp16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }

const LOGBRUSH* Log(CApiObjBrush* brush) { return brush != nullptr ? brush->GetLogBrush() : nullptr; }

UINT StyleOf(CApiObjBrush* brush) {
  const LOGBRUSH* log = Log(brush);
  return log != nullptr ? log->lbStyle : kNull;
}

// The packed 8 x 8 one-bit pattern DIB of a brush, or null.
BITMAPINFOHEADER* PatternDib(CApiObjBrush* brush) {
  return brush != nullptr ? static_cast<BITMAPINFOHEADER*>(brush->CreatePatternDib(8, 8, 1, 1, 0)) : nullptr;
}

RGBQUAD* PatternColors(BITMAPINFOHEADER* dib) {
  return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + dib->biSize);
}

// Stores a colour in a colour-table entry (blue, green, red).
void SetEntry(RGBQUAD& q, COLORREF c) {
  q.rgbRed = GetRValue(c);
  q.rgbGreen = GetGValue(c);
  q.rgbBlue = GetBValue(c);
  q.rgbReserved = 0;
}

COLORREF EntryColor(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// Turns a hatch brush into its 8 x 8 cell. The cell's colour table is read as blue-green-red
// entries like every other pattern DIB here, so the brush writes its hatch and background
// colours in that order (made in colour-value order, red and blue swapped on the page).
bool MakeHatchCell(CApiObjBrush* brush) {
  brush->SetBgrOrder(true);
  return brush->HatchToPattern(8, 8, false, 1, 1);
}

bool HasPixels(CApiObjBitmap* b) { return b != nullptr && b->GetBits() != nullptr && b->GetBitmapInfo() != nullptr; }

WORD BitsOf(CApiObjBitmap* b) { return b->GetBitmapInfo()->bmiHeader.biBitCount; }

bool IsTwoColourMono(CApiObjBitmap* b) {
  const BITMAPINFOHEADER& h = b->GetBitmapInfo()->bmiHeader;
  return h.biBitCount == 1 && (h.biClrUsed == 0 || h.biClrUsed == 2);
}

RGBQUAD* Palette(CApiObjBitmap* b) {
  RGBQUAD* t = b->GetColorTable();
  return t != nullptr ? t : b->GetBitmapInfo()->bmiColors;
}

// The entry of a one-bit image that is black while the other is white, or -1: under a raster
// operation such an image selects, pixel by pixel, between two of its operands.
int BlackIndex(CApiObjBitmap* b) {
  if (!IsTwoColourMono(b)) return -1;
  const RGBQUAD* pal = Palette(b);
  const COLORREF first = EntryColor(pal[0]), second = EntryColor(pal[1]);
  if (first == 0 && second == kWhite) return 0;
  if (first == kWhite && second == 0) return 1;
  return -1;
}

// The raster operation of a mix (1 black ... 13 copy pen ... 16 white): its table over pen and
// page, the same for either source bit.
BYTE Rop3OfMix(UINT mix) {
  const UINT table = (mix - 1) & 0xF;
  BYTE rop3 = 0;
  for (int i = 0; i < 8; ++i) {
    const UINT pen = (i >> 2) & 1, page = i & 1;
    if (((table >> ((pen << 1) | page)) & 1) != 0) rop3 = static_cast<BYTE>(rop3 | (1 << i));
  }
  return rop3;
}

// The matrix of an image over (x, y, cx, cy) device pixels, cx or cy negative for a mirrored
// one. Readers that take an image's far edges on to the next whole pixel (pdftoppm) draw an
// image that ends on a pixel edge one pixel larger, its pixels out of register with what lies
// around them; an image that must keep register is drawn a sixteenth of a device pixel short of
// its far edges, which no reader shows.
void ImageMatrix(float m[6], float x, float y, float cx, float cy, bool inRegister) {
  constexpr float kShort = 1.0f / 16;
  if (inRegister) {
    if (cx > kShort) {
      cx -= kShort;
    } else if (cx < -kShort) {
      x -= kShort;
      cx += kShort;
    }
    if (cy > kShort) {
      cy -= kShort;
    } else if (cy < -kShort) {
      y -= kShort;
      cy += kShort;
    }
  }
  m[0] = cx, m[1] = 0, m[2] = 0, m[3] = cy, m[4] = x, m[5] = y;
}

IMAGE_PARAMS Decode(DWORD flags, LONG d0, LONG d1) {
  IMAGE_PARAMS p{};
  p.flags = flags | IMAGE_DECODE;
  p.decode[0] = d0;
  p.decode[1] = d1;
  return p;
}

const std::u16string kCode39 = u"Code 39";

bool StyleIs(const char* style, std::initializer_list<const char*> names) {
  if (style == nullptr) return false;
  for (const char* n : names) {
    if (std::strcmp(style, n) == 0) return true;
  }
  return false;
}

}  // namespace

// ---- clip, rectangles, paths ----

void CPdlPdf::SetClip(CApiObjRegion* clip) {
  if ((m_dwRopState & PDF_ROP_PATH_CLIP) != 0) return;
  CPdfPrinter& p = *m_pPrinter;
  if (p.IsClipSet()) p.RestoreState();
  if (clip == nullptr) return;
  p.SaveState();
  bool written = false;
  if (clip->IsPath() && clip->GetPathData() != nullptr) {
    clip->PathFixedToDevice();
    SendPath(clip->GetPathData());
    written = true;
  } else if (clip->IsRectangle() && clip->GetRectangle() != nullptr) {
    SendRectangles(clip->GetRectangle(), 1);
    written = true;
  } else if (const RGNDATA* list = clip->GetRectList()) {
    if (list->rdh.iType == RDH_RECTANGLES && list->rdh.nCount > 0) {
      SendRectangles(reinterpret_cast<const RECT*>(list->Buffer), static_cast<LONG>(list->rdh.nCount));
      written = true;
    }
  }
  if (written) p.Clip(false);
}

void CPdlPdf::SendRectangles(const RECT* rects, LONG count) {
  if (rects == nullptr || count < 1) return;
  std::vector<RECTL> list(static_cast<size_t>(count));
  for (LONG k = 0; k < count; ++k) list[static_cast<size_t>(k)] = {rects[k].left, rects[k].top, rects[k].right, rects[k].bottom};
  m_pPrinter->Rectangles(list.data(), static_cast<DWORD>(count));
}

void CPdlPdf::SendPath(CApiObjPath* path) {
  if (path == nullptr) return;
  path->FixedToDevice();
  SendPath(path->GetData());
}

void CPdlPdf::SendPath(const PATH_RECORD* record) {
  CPdfPrinter& p = *m_pPrinter;
  for (int n = 0; record != nullptr && n < kMaxPathRecords; ++n) {
    const DWORD flags = record->flags;
    const DWORD count = std::min(record->cPoints, kMaxPathPoints);
    const auto* pt = reinterpret_cast<const POINT*>(record + 1);
    DWORD at = 0;
    if ((flags & PATH_RECORD_BEGIN_FIGURE) != 0 && count > 0) {
      // A page's points as they are: a poster's enlargement takes a path's far points past 16
      // bits, and cut there its shape changed on the page.
      p.MoveTo(pt[0].x, pt[0].y);
      at = 1;
    }
    const DWORD rest = count - at;
    if ((flags & PATH_RECORD_BEZIER) != 0) {
      if (rest % 3 == 0) {
        for (DWORD k = at; k + 2 < count; k += 3) {
          p.CurveTo(pt[k].x, pt[k].y, pt[k + 1].x, pt[k + 1].y, pt[k + 2].x, pt[k + 2].y);
        }
      }
    } else if ((flags & (0x8u | 0x2000u | 0x4000u | 0x8000u)) == 0) {
      for (DWORD k = at; k < count; ++k) p.LineTo(pt[k].x, pt[k].y);
    }
    if ((flags & PATH_RECORD_CLOSE_FIGURE) != 0) p.ClosePath();
    if ((flags & PATH_RECORD_LAST) != 0) break;
    record = reinterpret_cast<const PATH_RECORD*>(pt + record->cPoints);
  }
}

// ---- glyph outlines ----

void CPdlPdf::SendGlyphOutline(const BYTE* outline, DWORD size, const POINT& origin) {
  if (outline == nullptr) return;
  CPdfPrinter& p = *m_pPrinter;
  // Only the integer part of a 16.16 value counts; the glyph's y axis points up.
  auto at = [&](const POINTFX& fx, SHORT& x, SHORT& y) {
    x = Clamp16(static_cast<LONG>(origin.x) + fx.x.value);
    y = Clamp16(static_cast<LONG>(origin.y) - fx.y.value);
  };
  auto point = [&](const BYTE* q, SHORT& x, SHORT& y) {
    POINTFX fx;
    std::memcpy(&fx, q, sizeof fx);
    at(fx, x, y);
  };
  DWORD pos = 0;
  while (size - pos >= sizeof(TTPOLYGONHEADER)) {
    TTPOLYGONHEADER h;
    std::memcpy(&h, outline + pos, sizeof h);
    // A buffer that is not an outline (a glyph bitmap, say) is not read.
    if (h.cb < sizeof h || h.cb > size - pos || h.dwType != TT_POLYGON_TYPE) return;
    const BYTE* end = outline + pos + h.cb;
    SHORT cx, cy;
    at(h.pfxStart, cx, cy);
    p.MoveTo(cx, cy);
    // The current point; a quadratic record can leave it on a half pixel.
    double curX = cx, curY = cy;
    const BYTE* q = outline + pos + sizeof h;
    while (end - q >= 4) {
      WORD type, n;
      std::memcpy(&type, q, 2);
      std::memcpy(&n, q + 2, 2);
      q += 4;
      if (static_cast<size_t>(end - q) < static_cast<size_t>(n) * sizeof(POINTFX)) return;
      const BYTE* pts = q;
      q += static_cast<size_t>(n) * sizeof(POINTFX);
      auto pt = [&](DWORD k, SHORT& x, SHORT& y) { point(pts + k * sizeof(POINTFX), x, y); };
      SHORT x1, y1, x2, y2, x3, y3;
      switch (type) {
        case TT_PRIM_LINE:
          for (DWORD k = 0; k < n; ++k) {
            pt(k, cx, cy);
            p.LineTo(cx, cy);
            curX = cx;
            curY = cy;
          }
          break;
        case TT_PRIM_QSPLINE: {
          if (n < 2) return;
          // Each off-curve point but the last ends at the midpoint to its successor; the last
          // ends at the final point. A quadratic piece (p0, q, p2) is the cubic with control
          // points p0 + 2/3 (q - p0) and p2 + 2/3 (q - p2), written with its fractions.
          auto piece = [&](double qx, double qy, double ex, double ey) {
            const double c[6] = {curX + 2.0 * (qx - curX) / 3.0, curY + 2.0 * (qy - curY) / 3.0,
                                 ex + 2.0 * (qx - ex) / 3.0, ey + 2.0 * (qy - ey) / 3.0, ex, ey};
            p.CurveTo(c);
            curX = ex;
            curY = ey;
          };
          for (DWORD k = 0; k + 2 < n; ++k) {
            pt(k, x1, y1);
            pt(k + 1, x2, y2);
            piece(x1, y1, (x1 + x2) / 2.0, (y1 + y2) / 2.0);
          }
          pt(n - 2, x1, y1);
          pt(n - 1, x2, y2);
          piece(x1, y1, x2, y2);
          cx = x2;
          cy = y2;
          break;
        }
        case TT_PRIM_CSPLINE:
          if (n % 3 != 0) return;
          for (DWORD k = 0; k < n; k += 3) {
            pt(k, x1, y1);
            pt(k + 1, x2, y2);
            pt(k + 2, x3, y3);
            p.CurveTo(x1, y1, x2, y2, x3, y3);
            cx = x3;
            cy = y3;
            curX = cx;
            curY = cy;
          }
          break;
        default: return;
      }
    }
    p.ClosePath();
    pos += h.cb;
  }
}

// ---- line attributes ----

void CPdlPdf::SendLineCap(DWORD style) {
  const DWORD cap = style & 0x0F00;
  m_pPrinter->SetLineCap(cap == 0 ? 1 : cap == 0x100 ? 2 : 0);
}

void CPdlPdf::SendLineJoin(DWORD style) {
  const DWORD join = style & 0xF000;
  m_pPrinter->SetLineJoin(join == 0 ? 1 : join == 0x1000 ? 2 : 0);
}

void CPdlPdf::SendLineWidth(DWORD width) {
  // A pen of 0 or 1 pixel is GDI's thinnest line, one device pixel: a PDF says that with 0, the
  // thinnest line the reader's device draws. "1 w" would be a 600th of an inch, a quarter of a
  // pixel at 150 dpi, which readers draw apart.
  if (width > 65530 || width <= 1) width = 0;
  m_pPrinter->SetLineWidth(static_cast<WORD>(width));
}

void CPdlPdf::SendLineDash(CApiObjPen* pen) {
  std::vector<long long> lengths = LineDash(pen);
  // An odd count repeats its lengths once more, as the dash pattern of a pen does: whole, or
  // each round after the first starts out of step.
  // (A vector may not insert a range of its own: the lengths are laid twice by size.)
  if (const size_t n = lengths.size(); n % 2 != 0) {
    lengths.resize(2 * n);
    std::copy_n(lengths.begin(), n, lengths.begin() + static_cast<std::ptrdiff_t>(n));
  }
  std::string text = "[";
  for (size_t i = 0; i < lengths.size(); ++i) text += (i != 0 ? " " : "") + std::to_string(lengths[i]);
  text += "]";
  m_pPrinter->SetDash(text.c_str(), 0);
}

std::vector<long long> CPdlPdf::LineDash(CApiObjPen* pen) {
  const DWORD style = pen->GetStyle();
  LONG xdpi = 600;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  if (const BYTE* res = pd != nullptr ? pd->GetCurrentResolution() : nullptr) {
    WORD x;
    std::memcpy(&x, res + 14, sizeof x);
    if (x != 0) xdpi = x;
  }
  // The lengths GDI gives the styles on this device. A cosmetic pen steps in style units of
  // xdpi / 25 pixels (the device's denStyleStep), counted here in sixths: dash 3 units on and 1
  // off, dot half a unit each, dash-dot 1.5 on, 1 off, 0.5 on, 1 off, and so on. A geometric pen
  // scales them by its width instead: dash 3 widths on, 1 off, dot 1 on, 1 off.
  const bool geometric = (style & 0x10000) != 0 && pen->GetWidth() > 1;
  const LONG w = static_cast<LONG>(std::min<DWORD>(pen->GetWidth(), 8192));
  const LONG sixth = std::max<LONG>(1, xdpi / 25 / 6);
  const LONG dash = geometric ? 3 * w : 18 * sixth, gap = geometric ? w : 6 * sixth;
  const LONG dot = geometric ? w : 3 * sixth, dotGap = geometric ? w : 3 * sixth;
  const LONG mark = geometric ? 3 * w : 9 * sixth, markGap = geometric ? w : 6 * sixth;
  const LONG dotAfter = geometric ? w : 3 * sixth;
  switch (style & 0xF) {
    case 1: return {dash, gap};
    case 2: return {dot, dotGap};
    case 3: return {mark, markGap, dot, markGap};
    case 4: return {mark, dotAfter, dot, dotAfter, dot, dotAfter};
    case 7: {
      const DWORD count = pen->GetDashCount();
      const DWORD* dashes = pen->GetDashes();
      const LONG scale = (style & 0x10000) != 0 ? 1 : static_cast<LONG>(static_cast<float>(xdpi) * 0.04f);
      // A pen holds at most 16 lengths.
      const DWORD n = dashes == nullptr ? 0 : std::min<DWORD>(count, 16);
      std::vector<long long> out;
      for (DWORD i = 0; i < n; ++i) out.push_back(static_cast<long long>(dashes[i]) * scale);
      return out;
    }
    default: return {};
  }
}

void CPdlPdf::SendPolyline(const POINT* points, LONG count) {
  if (points == nullptr || count < 1) return;
  m_pPrinter->MoveTo(points[0].x, points[0].y);
  if (count == 1) return;
  for (LONG k = 1; k < count; ++k) m_pPrinter->LineTo(points[k].x, points[k].y);
  m_pPrinter->Stroke();
}

LONG CPdlPdf::SetStrokeFromPen(CApiObjPen* pen) {
  LONG color = -1;
  CApiObjBrush* pattern = pen->CreatePatternBrush();
  if (pattern != nullptr) {
    if (StyleOf(pattern) == kSolid) color = static_cast<LONG>(Log(pattern)->lbColor);
  } else if (const LOGBRUSH* log = pen->GetLogBrush()) {
    color = static_cast<LONG>(log->lbColor);
  }
  if (color != -1) m_pPrinter->SetStrokeColor(static_cast<COLORREF>(color));
  SendLineDash(pen);
  SendLineCap(pen->GetStyle());
  SendLineJoin(pen->GetStyle());
  SendLineWidth(pen->GetWidth());
  return color;
}

int CPdlPdf::SetFillFromBrush(CApiObjBrush* brush) {
  switch (StyleOf(brush)) {
    case kSolid: m_pPrinter->SetFillColor(Log(brush)->lbColor); return 0;
    case kHatched:
      if (!MakeHatchCell(brush) && StyleOf(brush) != kDibPattern) return 1;
      [[fallthrough]];
    case kDibPattern:
      if (PatternDib(brush) == nullptr || !m_pPrinter->SetPatternFill(brush, true, 0)) return 1;
      return 0;
    default: return 0;
  }
}

// ---- lines, rectangles, paths ----

int CPdlPdf::EmitLineTo(int, DRAW_LINETO* p) {
  FlushDeferredBlit(false);
  if (p == nullptr || p->pBrush == nullptr || Log(p->pBrush) == nullptr) return 0;
  Open(false);
  SetClip(p->pClip);
  m_pPrinter->SetStrokeColor(Log(p->pBrush)->lbColor);
  SendLineCap(0x200);
  SendLineJoin(0x2000);
  SendLineWidth(1);
  const POINT* points = p->pPoints != nullptr ? p->pPoints : p->aPoints;
  const LONG count = std::min<LONG>(p->cPoints, 2);
  SendPolyline(points, count);
  if (points != nullptr && count > 1 && (m_dwRopState & PDF_ROP_PATH_CLIP) == 0) {
    PDF_CANVAS_PEN pen;
    pen.color = Log(p->pBrush)->lbColor;
    pen.capsAndJoins = PS_ENDCAP_FLAT | PS_JOIN_MITER;
    m_canvas.AddStroke({points[0], points[1]}, {CPdfBlitCanvas::kMove, CPdfBlitCanvas::kLine}, std::move(pen),
                       ClipRects(p->pClip));
  }
  return 0;
}

int CPdlPdf::EmitFillRect(int, DRAW_FILLRECT* p) {
  FlushDeferredBlit(false);
  if (p == nullptr || p->pBrush == nullptr || Log(p->pBrush) == nullptr) return 0;
  if (StyleOf(p->pBrush) == kNull) return 0;
  Open(false);
  SetClip(p->pClip);
  // A hatch fills with its cell, lines and background, as a path fill takes it.
  if (SetFillFromBrush(p->pBrush) != 0) return 1;
  SendRectangles(p->pRects, p->cRects);
  m_pPrinter->Fill(1);
  KeepFill(p->pBrush, p->pClip, nullptr, p->pRects, p->cRects, false);
  return 0;
}

int CPdlPdf::EmitPatBlt(int phase, DRAW_PATBLT* p) {
  if (p == nullptr || p->uForeMix < 1 || p->uForeMix > 16 || p->uForeMix == kMixNop) {
    FlushDeferredBlit(false);
    return 0;
  }
  // The area is the clip's; the clip itself (a path too) is written by the blit.
  RECT area = p->rcBounds;
  if (p->pClip != nullptr) {
    RECT bounds{};
    if (p->pClip->GetBounds(&bounds) == 0) {
      FlushDeferredBlit(false);
      return 0;
    }
    area = {std::max(area.left, bounds.left), std::max(area.top, bounds.top), std::min(area.right, bounds.right),
            std::min(area.bottom, bounds.bottom)};
  }
  // Only the part on the sheet is painted: the page's coordinates are 16-bit numbers.
  const PDF_PAGE_GEOMETRY g = CPdfPrinter::PageGeometryOf(m_pJob);
  area = {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, g.physicalWidth),
          std::min<LONG>(area.bottom, g.physicalHeight)};
  if (area.left >= area.right || area.top >= area.bottom) {
    FlushDeferredBlit(false);
    return 0;
  }
  const DWORD rop = RopCodeOf(Rop3OfMix(p->uForeMix));
  DRAW_BITBLT blit{p->pBitmap, nullptr, nullptr, p->pBrush, p->pClip, area.left, area.top, area.right - area.left,
                   area.bottom - area.top, 0, 0, 0, 0, rop, rop};
  return EmitBitBlt(phase, &blit);
}

int CPdlPdf::EmitFillPath(int, DRAW_FILLPATH* p) {
  FlushDeferredBlit(false);
  if (p == nullptr || p->uForeMix == kMixNop || p->pBrush == nullptr || Log(p->pBrush) == nullptr) return 0;
  if (m_pRender != nullptr && m_pRender->ClassifyRectInClip(p->pClip, &p->rcBounds) < 0) return 0;
  const bool pathClip = (m_dwRopState & PDF_ROP_PATH_CLIP) != 0;
  if (p->uForeMix == kMixXor && !pathClip) {
    m_dwRopState += PDF_ROP_XOR_FILL_ONE;
    return 0;
  }
  const UINT style = StyleOf(p->pBrush);
  if (style == kNull) return 0;
  Open(false);
  SetClip(p->pClip);
  CApiObjBrush* brush = p->pBrush;
  bool stencilAnd = false;
  if (style == kSolid) {
    m_pPrinter->SetFillColor(Log(brush)->lbColor);
  } else if (style == kHatched || style == kDibPattern) {
    if (style == kHatched && !MakeHatchCell(brush) && StyleOf(brush) != kDibPattern) return 1;
    BITMAPINFOHEADER* dib = PatternDib(brush);
    if (dib == nullptr) return 1;
    if (p->uForeMix != kMixAnd) {
      if (!m_pPrinter->SetPatternFill(brush, true, 0)) return 1;
    } else if (!(p->pPath != nullptr && (m_dwRopState & PDF_ROP_XOR_SKIPPED) != 0)) {
      const COLORREF c = m_nPatternColor != -1 ? static_cast<COLORREF>(m_nPatternColor) : Log(brush)->lbColor;
      if (dib->biBitCount <= 8) SetEntry(PatternColors(dib)[0], c);
      if (!m_pPrinter->SetPatternFill(brush, true, 1)) return 1;
    } else {
      stencilAnd = true;
    }
  }
  const bool clipSolid = p->uForeMix == kMixAnd && style == kSolid;
  const bool clipPattern = p->uForeMix == kMixAnd && stencilAnd;
  if (clipSolid || clipPattern) m_pPrinter->SaveState();
  SendPath(p->pPath);
  if (p->uForeMix == kMixXor) {
    m_pPrinter->Fill((p->flOptions & 1) != 0 ? 1 : 2);
    m_dwRopState -= PDF_ROP_XOR_FILL_ONE;
    if ((m_dwRopState >> 16) < 1) m_dwRopState &= ~PDF_ROP_PATH_CLIP;
    return 0;
  }
  if (clipSolid || clipPattern) {
    m_pPrinter->Clip(true);
    m_dwRopState |= PDF_ROP_PATH_CLIP;
    if (clipPattern && m_pPrinter->GetPdfVersion() != PDF_VERSION_14) m_pPrinter->SetExtGState(650, 650);
    return 0;
  }
  // An AND fill with another brush writes its path and paints nothing.
  if (p->uForeMix == kMixAnd && style != kDibPattern && style != kHatched) return 0;
  m_pPrinter->Fill((p->flOptions & 1) != 0 ? 1 : 2);
  if (p->uForeMix != kMixAnd && !pathClip && p->pPath != nullptr) {
    KeepFill(brush, p->pClip, p->pPath->GetData(), nullptr, 0, (p->flOptions & 1) != 0);
  }
  return 0;
}

int CPdlPdf::EmitStrokePath(int, DRAW_STROKEPATH* p) {
  FlushDeferredBlit(false);
  if (p == nullptr || p->uForeMix == kMixNop || p->pPen == nullptr) return 0;
  CApiObjPen* pen = p->pPen;
  if ((pen->GetStyle() & 0xF) == 5) return 0;
  const LOGBRUSH* log = pen->GetLogBrush();
  if (log != nullptr && log->lbColor == kWhite && pen->GetWidth() == 0) return 0;
  Open(false);
  SetClip(p->pClip);
  const LONG color = SetStrokeFromPen(pen);
  SendPath(p->pPath);
  m_pPrinter->Stroke();
  if (color != -1 && p->pPath != nullptr) KeepStroke(pen, static_cast<COLORREF>(color), p->pClip, p->pPath->GetData(), false);
  return 0;
}

int CPdlPdf::EmitStrokeAndFillPath(int, DRAW_STROKEANDFILLPATH* p) {
  FlushDeferredBlit(false);
  if (p == nullptr || p->uForeMix == kMixNop) return 0;
  Open(false);
  SetClip(p->pClip);
  const LONG color = p->pPen != nullptr ? SetStrokeFromPen(p->pPen) : -1;
  if (p->pFillBrush != nullptr && SetFillFromBrush(p->pFillBrush) != 0) return 1;
  SendPath(p->pPath);
  m_pPrinter->CloseFillStroke((p->flOptions & 1) != 0 ? 1 : 2);
  if (p->pFillBrush != nullptr && p->pPath != nullptr) {
    KeepFill(p->pFillBrush, p->pClip, p->pPath->GetData(), nullptr, 0, (p->flOptions & 1) != 0);
  }
  // The fill and stroke operator closes every figure before it strokes it.
  if (color != -1 && p->pPath != nullptr) KeepStroke(p->pPen, static_cast<COLORREF>(color), p->pClip, p->pPath->GetData(), true);
  return 0;
}

// ---- text ----

void CPdlPdf::SendTextMatrix(const FONT_RECORD& f, const POINT& origin) {
  // A font of the document maps its em through the transform, which carries the page's scale
  // (N-up, booklet, poster), as its height does: the em, not the height, goes through it.
  const bool em = (f.flFlags & FONT_RECORD_CELL_HEIGHT) == 0 && f.lUnitsPerEm > 0;
  float h = static_cast<float>(em ? f.lUnitsPerEm : (f.lHeight < 0 ? -f.lHeight : f.lHeight));
  // A record that gives its cell height (the feature modules' own text: the watermark) is
  // sized by its point size, as the printer languages size it; the cell holds the leading too.
  if ((f.flFlags & FONT_RECORD_CELL_HEIGHT) != 0 && f.ePointSize > 0 && f.ePointSize < 65536) {
    h = f.ePointSize * static_cast<float>(m_pPrinter->GetYDpi()) / 72.0f;
  }
  float m[6] = {h * f.eM11, h * f.eM12, -(f.eM21 * h), -(f.eM22 * h), static_cast<float>(origin.x),
                static_cast<float>(origin.y)};
  // Such a record's size is its point size alone: of an even transform only the turn is taken,
  // as the printer languages take it (the poster's labels carry a transform of 0.684).
  if ((f.flFlags & FONT_RECORD_CELL_HEIGHT) != 0) {
    const float det = std::fabs(f.eM11 * f.eM22 - f.eM12 * f.eM21);
    const float sx = std::hypot(f.eM11, f.eM12), sy = std::hypot(f.eM21, f.eM22);
    const float s = std::sqrt(det);
    // A plain turn is left as it is: its floats miss a scale of 1 by a hair.
    if (det > 0 && std::fabs(sx - sy) < 0.001f * std::max(sx, sy) && std::fabs(s - 1) > 0.001f) {
      for (int k = 0; k < 4; ++k) m[k] /= s;
    }
  }
  const char* style = m_pPrinter->GetCurrentFontData();
  const bool italic = StyleIs(style, {"Italic", "Bold Italic", "Light Italic", "Demi Italic", "Kursiv", "Kursiv Halbfett"});
  if ((f.flFlags & FONT_RECORD_SIM_ITALIC) != 0 && !italic) {
    // The slant leans the glyphs' upright along their baseline: the shear goes onto the column
    // that maps the glyphs' height, by the baseline's direction, at any escapement (across the
    // page at 0 degrees, up it at 90, back at 180).
    const float s = f.ePointSize / 13.0f * 31.6f;
    const float along = std::hypot(m[0], m[1]);
    if (along > 0) {
      m[2] += s * (m[0] / along);
      m[3] += s * (m[1] / along);
    }
  }
  m_pPrinter->SetTextMatrix(m);
}

void CPdlPdf::SendTextRenderMode(const FONT_RECORD& f, COLORREF color) {
  const char* style = m_pPrinter->GetCurrentFontData();
  const bool bold = StyleIs(style, {"Bold", "Bold Italic", "Demi", "Demi Italic", "Halbfett", "Kursiv Halbfett"});
  m_pPrinter->SetFillColor(color);
  if ((f.flFlags & FONT_RECORD_SIM_BOLD) != 0 && !bold) {
    m_pPrinter->SetStrokeColor(color);
    if (f.pszFaceName == nullptr || kCode39 != f.pszFaceName) {
      m_pPrinter->SetLineWidth(static_cast<WORD>(std::max(1.0f, f.ePointSize / 4.0f)));
    }
    m_pPrinter->SetTextRenderMode(2);
  } else {
    m_pPrinter->SetTextRenderMode(0);
  }
}

int CPdlPdf::EmitTextOut(int, DRAW_TEXTOUT* p) {
  FlushDeferredBlit(false);
  if (p == nullptr || p->pFont == nullptr || p->pFont->GetFontRecord() == nullptr) return 0;
  const LONG count = p->pText != nullptr ? std::max<LONG>(p->cChars, 0) : 0;
  bool blank = true;
  for (LONG k = 0; k < count; ++k) blank = blank && p->pText[k] == 32;
  if (blank) {
    if (p->prcOpaque != nullptr && p->pOpaqueBrush != nullptr) {
      DRAW_FILLRECT r{p->pBitmap, p->pOpaqueBrush, p->pClip, *p->prcOpaque, p->prcOpaque, 1};
      EmitFillRect(1, &r);
    }
    return 0;
  }
  if (p->pPositions == nullptr || p->cPositions < count) return 0;
  FONT_RECORD& f = *p->pFont->GetFontRecord();
  const bool overlay = p->uForeMix == PDF_WATERMARK_TEXT_MIX;
  if (overlay) {
    // A run whose first and last glyphs lie beyond one side of its box is not drawn.
    const POINT& a = p->pPositions[0];
    const POINT& b = p->pPositions[count - 1];
    const RECT& r = p->rcBounds;
    if ((a.x < r.left && b.x < r.left) || (a.x > r.right && b.x > r.right) || (a.y < r.top && b.y < r.top) ||
        (a.y > r.bottom && b.y > r.bottom)) {
      return 0;
    }
  }
  if (p->prcOpaque != nullptr && p->pOpaqueBrush != nullptr) {
    DRAW_FILLRECT r{p->pBitmap, p->pOpaqueBrush, p->pClip, *p->prcOpaque, p->prcOpaque, 1};
    EmitFillRect(1, &r);
  }
  if (!overlay) {
    if (!(IsOutlineFont(f) && DrawTextAsOutlines(p))) {
      Open(true);
      SetClip(p->pClip);
      ShowTextRun(p);
    }
    KeepText(p);
    return 0;
  }
  // The watermark's text mix keeps what lies beneath: the letters' colour goes onto the page
  // as a transparent ink would, the page's black staying black. In PDF that is the multiply
  // blend, kept to the run by a state of its own.
  Open(false);
  SetClip(p->pClip);
  m_pPrinter->SaveState();
  m_pPrinter->SetExtGState(1000, 1000, "Multiply");
  if (!(IsOutlineFont(f) && DrawTextAsOutlines(p, false))) ShowTextRun(p);
  m_pPrinter->RestoreState();
  return 0;
}

void CPdlPdf::ShowTextRun(DRAW_TEXTOUT* p) {
  FONT_RECORD& f = *p->pFont->GetFontRecord();
  const LONG count = std::max<LONG>(p->cChars, 0);
  bool glyphForm = (f.flFlags & FONT_RECORD_GLYPH_INDICES) != 0 || m_pPrinter->IsFontEmbeddingForced();
  for (LONG k = 0; k < count && !glyphForm; ++k) glyphForm = p->pText[k] > 255 || (p->pText[k] & 0xFF) < 32;
  // A simple font's one-byte run must be text of the code page, else it goes as glyphs.
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  if (!glyphForm && !CPdfPrinter::IsSingleByteText(p->pText, static_cast<DWORD>(count), pd != nullptr ? pd->GetCodePage() : 1252))
    glyphForm = true;
  if (glyphForm) f.flFlags &= ~FONT_RECORD_WRITER_FLAG;
  else f.flFlags |= FONT_RECORD_WRITER_FLAG;
  const CFont* face = m_pPrinter->FontOf(p->pFont);
  if (face == nullptr) return;
  // A face whose tables cannot be read can be neither embedded nor named: its glyphs are drawn
  // as their outlines, as the printer languages draw such a face from its glyphs.
  if (!face->HasFaceTables()) {
    DrawTextAsOutlines(p, true, true);
    return;
  }
  m_pPrinter->BeginText();
  CFont* font = m_pPrinter->SetFont(p->pFont);
  if (font == nullptr) return;
  std::vector<WORD> codes(p->pText, p->pText + count);
  m_pPrinter->MapCharacterCodes(codes.data(), count);
  SendTextMatrix(f, p->pPositions[0]);
  const LOGBRUSH* fore = Log(p->pForeBrush);
  SendTextRenderMode(f, fore != nullptr ? fore->lbColor : 0);
  if (!glyphForm) {
    m_pPrinter->ShowText(p->pText, static_cast<DWORD>(count));
    return;
  }
  std::vector<WORD> glyphs(codes.size());
  for (size_t k = 0; k < codes.size(); ++k) {
    const PDF_CODE_ENTRY* e = font->GetCodeEntry(codes[k]);
    glyphs[k] = e != nullptr ? e->glyph : 0;
  }
  m_pPrinter->ShowText(glyphs.data(), p->pPositions, static_cast<DWORD>(count));
}

bool CPdlPdf::IsOutlineFont(const FONT_RECORD& f) {
  if (f.bCharSet != 128 || (f.flFlags & FONT_RECORD_TRUETYPE) == 0 || (f.flFlags & FONT_RECORD_GLYPH_INDICES) != 0)
    return false;
  if (f.pszFaceName == nullptr) return false;
  const std::u16string face(reinterpret_cast<const char16_t*>(f.pszFaceName));
  if (face.size() < 4 || face[0] != u'\uFF24' || face[1] != u'\uFF26') return false;
  const std::u16string_view end = std::u16string_view(face).substr(face.size() - 2);
  return end == u"W3" || end == u"W5";
}

void CPdlPdf::SendTextOutlines(DRAW_TEXTOUT* p) {
  CApiFontManager* manager = p->pFont->GetFontManager();
  FONT_RECORD& f = *p->pFont->GetFontRecord();
  const LONG count = std::min(p->cChars, p->cPositions);
  if (manager == nullptr || p->pText == nullptr || p->pPositions == nullptr || count < 1) return;
  const DWORD bold = f.flFlags & FONT_RECORD_SIM_BOLD;
  f.flFlags &= ~FONT_RECORD_SIM_BOLD;
  const DWORD size = manager->GetGlyphOutlines(p->pText, static_cast<DWORD>(count), GGO_NATIVE);
  // The size covers the largest glyph of the run; a font layer that answers more than a
  // glyph can hold is not believed.
  if (size != 0 && size != GDI_ERROR && size <= (1u << 24)) {
    std::vector<BYTE> buffer(size);
    for (LONG k = 0; k < count; ++k) {
      GLYPHMETRICS gm{};
      const DWORD n = manager->GetGlyphData(p->pText[k], buffer.data(), size, &gm, GGO_NATIVE);
      if (n == 0 || n == GDI_ERROR || n > size) continue;
      SendGlyphOutline(buffer.data(), n, p->pPositions[k]);
    }
  }
  f.flFlags |= bold;
}

bool CPdlPdf::DrawTextAsOutlines(DRAW_TEXTOUT* p, bool openAndClip, bool anyFace) {
  FONT_RECORD& f = *p->pFont->GetFontRecord();
  if (!anyFace && (f.flFlags & FONT_RECORD_TRUETYPE) == 0) return false;
  if (openAndClip) {
    Open(false);
    SetClip(p->pClip);
  }
  const LOGBRUSH* fore = Log(p->pForeBrush);
  const COLORREF colour = fore != nullptr ? fore->lbColor : 0;
  m_pPrinter->SetFillColor(colour);
  const bool bold = (f.flFlags & FONT_RECORD_SIM_BOLD) != 0;
  if (bold) {
    m_pPrinter->SetStrokeColor(colour);
    m_pPrinter->SetLineWidth(static_cast<WORD>(std::clamp(f.ePointSize / 4.0f, 1.0f, 65530.0f)));
  }
  SendTextOutlines(p);
  if (bold) m_pPrinter->CloseFillStroke(1);
  else m_pPrinter->Fill(1);
  return true;
}

// ---- images ----

void CPdlPdf::DrawImage(CApiObjBitmap* image, LONG x, LONG y, LONG cx, LONG cy, const IMAGE_PARAMS& params,
                        bool inRegister) {
  float m[6];
  ImageMatrix(m, static_cast<float>(x), static_cast<float>(y), static_cast<float>(cx), static_cast<float>(cy), inRegister);
  m_pPrinter->DrawBitmap(image, m, params);
}

int CPdlPdf::EmitStretchBlt(int, DRAW_STRETCHBLT* p) {
  if (p == nullptr || p->cxDst == 0 || p->cyDst == 0) return 0;
  CApiObjBitmap* image = p->pSource != nullptr ? p->pSource : p->pBitmap;
  if (!HasPixels(image)) {
    FlushDeferredBlit(false);
    return 0;
  }
  const DWORD rop = p->dwRop;
  const bool mono = BitsOf(image) == 1;
  FlushDeferredOnly(rop == PDF_SRCAND && mono);
  if (rop == PDF_DSTCOPY) return 0;
  if ((m_dwRopState & PDF_ROP_PATH_CLIP) == 0 && ComposesRop(rop)) {
    const RGBQUAD* pal = mono ? Palette(image) : nullptr;
    const bool whiteFirst = pal != nullptr && EntryColor(pal[0]) == kWhite;
    // The transparency sequences of masks and stencils stay vectors; the rest is composed.
    const bool sequence =
        (rop == PDF_SRCINVERT && (m_dwRopState & (PDF_ROP_MASK_PENDING | PDF_ROP_PATTERN_AND)) != 0) ||
        (rop == PDF_SRCAND && mono && ((m_dwRopState & PDF_ROP_XOR_SKIPPED) != 0 || p->iMode == 1 || whiteFirst)) ||
        (rop == PDF_TRANSPARENT_STENCIL && BlackIndex(image) == 0) ||
        (rop == PDF_TRANSPARENT_PATTERN && BlackIndex(image) >= 0) ||
        (rop == PDF_SRCPAINT && (m_dwRopState & PDF_ROP_MASK_PENDING) != 0);
    if (!sequence) {
      const RECT dst{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst};
      const RECT src{p->xSrc, p->ySrc, p->xSrc + p->cxSrc, p->ySrc + p->cySrc};
      COMPOSED_BLIT b = DescribeBlit(p->pBrush, p->pClip, image, dst, src, rop);
      if (rop == PDF_SRCINVERT) {
        // It may begin the XOR, AND mask, XOR sequence.
        m_dwRopState |= PDF_ROP_XOR_SKIPPED;
        DeferBlit(std::move(b));
        return 0;
      }
      if (!JoinsComposed(b)) FlushComposed();
      Open(false);
      SetClip(p->pClip);
      // A rectangle too large to compose is drawn as before rather than lost.
      if (PlaceComposedBlit(b)) return 0;
    }
  }
  if (rop == PDF_SRCINVERT && (m_dwRopState & (PDF_ROP_PATH_CLIP | PDF_ROP_MASK_PENDING | PDF_ROP_PATTERN_AND)) == 0) {
    m_dwRopState |= PDF_ROP_XOR_SKIPPED;
    return 0;
  }
  FlushComposed();
  Open(false);
  SetClip(p->pClip);
  IMAGE_PARAMS params{};
  const LOGBRUSH* brush = Log(p->pBrush);
  bool keepComposed = false;
  if (rop == PDF_SRCINVERT) {
    if ((m_dwRopState & PDF_ROP_PATH_CLIP) != 0) {
      params.flags |= IMAGE_PRINTER_ONLY;
      m_dwRopState &= ~PDF_ROP_PATH_CLIP;
    } else if ((m_dwRopState & PDF_ROP_MASK_PENDING) != 0) {
      params.flags |= IMAGE_EXPLICIT_MASK;
      m_dwRopState &= ~PDF_ROP_MASK_PENDING;
    } else if ((m_dwRopState & PDF_ROP_PATTERN_AND) != 0) {
      m_dwRopState &= ~PDF_ROP_PATTERN_AND;
      if (m_pPrinter->GetPdfVersion() != PDF_VERSION_14) m_pPrinter->SetExtGState(200, 200);
    }
    m_dwRopState &= ~PDF_ROP_XOR_SKIPPED;
  } else if (rop == PDF_SRCAND && BitsOf(image) == 1) {
    const RGBQUAD* pal = Palette(image);
    const bool whiteFirst = pal != nullptr && EntryColor(pal[0]) == kWhite;
    if ((m_dwRopState & PDF_ROP_XOR_SKIPPED) != 0 || p->iMode == 1 || whiteFirst) {
      params = Decode(IMAGE_STENCIL | IMAGE_IS_MASK, whiteFirst ? 1 : 0, whiteFirst ? 0 : 1);
      m_dwRopState = (m_dwRopState | PDF_ROP_MASK_PENDING) & ~PDF_ROP_XOR_SKIPPED;
    }
  } else if (rop == PDF_TRANSPARENT_PATTERN && BlackIndex(image) >= 0) {
    // A stencil painted with the brush where the source is black (see EmitBitBlt).
    if (SetFillFromBrush(p->pBrush) != 0) return 1;
    const LONG ink = BlackIndex(image);
    params = Decode(IMAGE_STENCIL, ink, 1 - ink);
    keepComposed = (m_dwRopState & PDF_ROP_PATH_CLIP) == 0;
  } else if (rop == PDF_TRANSPARENT_PATTERN && brush != nullptr) {
    if (BitsOf(image) == 8) {
      SetEntry(Palette(image)[0], brush->lbColor);
      params.flags |= IMAGE_COLOR_KEY_LAST;
    } else if (BitsOf(image) == 24) {
      params.orColor = brush->lbColor;
    }
  } else if (rop == PDF_TRANSPARENT_STENCIL && BlackIndex(image) == 0) {
    if (brush != nullptr) {
      SetEntry(Palette(image)[0], brush->lbColor);
      m_pPrinter->SetFillColor(brush->lbColor);
    }
    params = Decode(IMAGE_STENCIL, 1, 0);
  } else if (rop == PDF_SRCPAINT && (m_dwRopState & PDF_ROP_MASK_PENDING) != 0) {
    params.flags |= IMAGE_EXPLICIT_MASK;
    m_dwRopState &= ~PDF_ROP_MASK_PENDING;
  }
  DrawImage(image, p->xDst, p->yDst, p->cxDst, p->cyDst, params, keepComposed);
  if (keepComposed) {
    KeepComposedBlit(DescribeBlit(p->pBrush, p->pClip, image, RECT{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst},
                                  RECT{p->xSrc, p->ySrc, p->xSrc + p->cxSrc, p->ySrc + p->cySrc}, rop));
  }
  if (rop == PDF_SRCCOPY && params.flags == 0) {
    KeepImage(image, p->pClip, RECT{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst},
              RECT{p->xSrc, p->ySrc, p->xSrc + p->cxSrc, p->ySrc + p->cySrc});
  }
  return 0;
}

DWORD CPdlPdf::MapRop(DWORD rop) {
  switch (rop) {
    case 0x1100A6: case 0x440328: case 0x550009: return PDF_BLACKNESS;
    case 0x30032A: case PDF_TRANSPARENT_PATTERN: case 0xFC008A: return 0xFC008A;
    case PDF_PATINVERT: case PDF_PATAND: return PDF_PATCOPY;
    case PDF_SRCAND: case PDF_SRCPAINT: case PDF_SRCINVERT: return PDF_SRCCOPY;
    case PDF_TRANSPARENT_STENCIL: case 0xBB0226: return PDF_NOTSRCCOPY;
    case 0xFB0A09: return 0xF3022A;
    default: return rop;
  }
}

void CPdlPdf::RememberPatternColor(CApiObjBrush* brush) {
  if (m_nPatternColor != -1) {
    m_nPatternColor = -1;
    return;
  }
  if (brush == nullptr || Log(brush) == nullptr) return;
  switch (StyleOf(brush)) {
    case kSolid: m_nPatternColor = static_cast<LONG>(Log(brush)->lbColor); break;
    case kHatched:
      if (brush->GetBackColor() != kWhite) m_nPatternColor = static_cast<LONG>(brush->GetBackColor());
      break;
    case kDibPattern:
      if (BITMAPINFOHEADER* dib = PatternDib(brush); dib != nullptr && dib->biBitCount == 1) {
        m_nPatternColor = static_cast<LONG>(EntryColor(PatternColors(dib)[0]));
      }
      break;
    default: break;
  }
}

CApiObjBitmap* CPdlPdf::RenderToBitmap(DRAW_BITBLT* p, CApiObjBitmap* image) {
  if (m_pJob == nullptr || m_pRender == nullptr) return nullptr;
  CApiObjBitmap* b = m_pJob->NewBitmap(false);
  if (b == nullptr) return nullptr;
  b->CopyFormat(image);
  const BITMAPINFOHEADER& h = image->GetBitmapInfo()->bmiHeader;
  if (!b->SetFormat(p->cxDst, p->cyDst, h.biBitCount, h.biPlanes)) {
    delete b;
    return nullptr;
  }
  DRAW_BITBLT r{b, image, p->pMask, p->pBrush, nullptr, 0, 0, p->cxDst, p->cyDst, p->xSrc, p->ySrc,
                p->xMask, p->yMask, PDF_SRCCOPY, p->dwRopBack};
  if (!m_pRender->RenderBitBlt(&r, TRUE) || !HasPixels(b)) {
    delete b;
    return nullptr;
  }
  return b;
}

int CPdlPdf::EmitBitBlt(int, DRAW_BITBLT* p) {
  if (p == nullptr || p->xSrc < 0 || p->ySrc < 0 || (p->pSource != nullptr && !HasPixels(p->pSource))) {
    FlushDeferredBlit(false);
    return 0;
  }
  const DWORD rop = p->dwRop;
  const bool pathClip = (m_dwRopState & PDF_ROP_PATH_CLIP) != 0;
  const bool monoSource = p->pSource != nullptr && BitsOf(p->pSource) == 1;
  FlushDeferredOnly((rop == PDF_SRCAND && monoSource) ||
                    (rop == PDF_PATAND && (m_dwRopState & PDF_ROP_XOR_SKIPPED) != 0));
  if (rop == PDF_DSTCOPY) return 0;
  if (!pathClip && ComposesRop(rop)) {
    CApiObjBitmap* source = p->pSource;
    // The transparency sequences of masks and stencils stay vectors; the rest is composed.
    const bool sequence =
        (rop == PDF_SRCAND && monoSource) ||
        ((rop == PDF_SRCINVERT || rop == PDF_SRCPAINT) && (m_dwRopState & PDF_ROP_MASK_PENDING) != 0) ||
        (rop == PDF_TRANSPARENT_STENCIL && source != nullptr && BlackIndex(source) == 0) ||
        (rop == PDF_TRANSPARENT_PATTERN && source != nullptr && BlackIndex(source) >= 0) ||
        (rop == PDF_PATINVERT && m_nPatternColor != -1) ||
        (rop == PDF_PATAND && (m_dwRopState & PDF_ROP_XOR_SKIPPED) != 0);
    if (!sequence) {
      const RECT dst{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst};
      const RECT src{p->xSrc, p->ySrc, p->xSrc + p->cxDst, p->ySrc + p->cyDst};
      COMPOSED_BLIT b = DescribeBlit(p->pBrush, p->pClip, source, dst, src, rop);
      if (rop == PDF_SRCINVERT || rop == PDF_PATINVERT) {
        // It may begin a sequence of XOR, AND mask, XOR.
        if (rop == PDF_PATINVERT) RememberPatternColor(p->pBrush);
        DeferBlit(std::move(b));
        return 0;
      }
      if (rop == PDF_DSTINVERT || !JoinsComposed(b)) FlushComposed();
      Open(false);
      SetClip(p->pClip);
      if (rop == PDF_DSTINVERT) {
        InvertArea(b);
        return 0;
      }
      // A rectangle too large to compose is drawn as before rather than lost.
      if (PlaceComposedBlit(b)) return 0;
    }
  }
  FlushComposed();
  if (rop == PDF_PATINVERT && !pathClip) {
    RememberPatternColor(p->pBrush);
    return 0;
  }
  if (rop == PDF_SRCINVERT && !pathClip && (m_dwRopState & PDF_ROP_MASK_PENDING) == 0) return 0;
  const DWORD mapped = MapRop(rop);
  const RECT dst{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst};
  Open(false);
  SetClip(p->pClip);
  CPdfPrinter& pr = *m_pPrinter;
  if (mapped == PDF_BLACKNESS || mapped == PDF_WHITENESS) {
    pr.SetFillColor(mapped == PDF_BLACKNESS ? 0 : kWhite);
    SendRectangles(&dst, 1);
    pr.Fill(1);
    PDF_CANVAS_PAINT paint;
    paint.color = mapped == PDF_BLACKNESS ? 0 : kWhite;
    m_canvas.AddRects(&dst, 1, std::move(paint), ClipRects(p->pClip));
    return 0;
  }
  if (mapped == PDF_PATCOPY) {
    if (p->pBrush == nullptr || Log(p->pBrush) == nullptr) return 0;
    UINT style = StyleOf(p->pBrush);
    // A hatch goes as its cell, whose colour table is already in the pattern's order.
    const bool hatch = style == kHatched;
    if (hatch) {
      if (!MakeHatchCell(p->pBrush) && StyleOf(p->pBrush) != kDibPattern) return 1;
      style = kDibPattern;
    }
    if (style == kSolid) {
      // The rectangle's right and bottom edges are outside it already.
      pr.SetFillColor(Log(p->pBrush)->lbColor);
    } else if (style == kDibPattern) {
      BITMAPINFOHEADER* dib = PatternDib(p->pBrush);
      if (dib == nullptr) return 1;
      if (m_nPatternColor == -1) {
        if ((m_dwRopState & PDF_ROP_XOR_SKIPPED) != 0) {
          if (rop == PDF_PATAND) m_dwRopState |= PDF_ROP_PATTERN_AND;
          return 0;
        }
        // An image brush of any depth tiles the rectangle with its pattern, whose colour table
        // is in the pattern image's own order already, as a path fill takes it.
        if (!pr.SetPatternFill(p->pBrush, true, 0)) return 1;
      } else {
        // Only a colour table takes the colour: the pixels and masks of a deeper cell stay.
        if (dib->biBitCount <= 8) SetEntry(PatternColors(dib)[0], static_cast<COLORREF>(m_nPatternColor));
        if (!pr.SetPatternFill(p->pBrush, true, 1)) return 1;
      }
    } else {
      return 0;
    }
    SendRectangles(&dst, 1);
    pr.Fill(1);
    if (rop == PDF_PATCOPY && m_nPatternColor == -1) KeepFill(p->pBrush, p->pClip, nullptr, &dst, 1, false);
    return 0;
  }
  CApiObjBitmap* image = p->pSource != nullptr ? p->pSource : p->pBitmap;
  if (!HasPixels(image)) return 0;
  IMAGE_PARAMS params{};
  LONG x = p->xDst, y = p->yDst, cx = p->cxDst, cy = p->cyDst;
  const LOGBRUSH* brush = Log(p->pBrush);
  CApiObjBitmap* rendered = nullptr;
  bool restoreAfter = false;
  bool keepComposed = false;
  // The brush where the source is white, the page where it is black: a stencil only for a
  // source of black and then white entries; other colours (or those two the other way round)
  // mix with the brush and the page bit by bit, which the composed picture works out.
  if (rop == PDF_TRANSPARENT_STENCIL && BlackIndex(image) == 0) {
    if (brush != nullptr) {
      SetEntry(Palette(image)[0], brush->lbColor);
      pr.SetFillColor(brush->lbColor);
    }
    params = Decode(IMAGE_STENCIL, 1, 0);
  } else if (rop == PDF_TRANSPARENT_PATTERN && BlackIndex(image) >= 0) {
    // The brush where the source is black, the page as it is where it is white: the source is
    // a stencil painted with the brush.
    if (SetFillFromBrush(p->pBrush) != 0) return 1;
    const LONG ink = BlackIndex(image);
    params = Decode(IMAGE_STENCIL, ink, 1 - ink);
    keepComposed = !pathClip;
  } else if (rop == PDF_TRANSPARENT_PATTERN && brush != nullptr) {
    pr.SaveState();
    SendRectangles(&dst, 1);
    pr.Clip(true);
    const BITMAPINFOHEADER& h = image->GetBitmapInfo()->bmiHeader;
    cx = h.biWidth;
    cy = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    params.orColor = brush->lbColor;
    restoreAfter = true;
  } else if (rop == PDF_SRCINVERT) {
    if (pathClip) {
      params.flags |= IMAGE_PRINTER_ONLY;
      m_dwRopState &= ~PDF_ROP_PATH_CLIP;
    } else if ((m_dwRopState & PDF_ROP_MASK_PENDING) != 0) {
      params.flags |= IMAGE_EXPLICIT_MASK;
      m_dwRopState &= ~PDF_ROP_MASK_PENDING;
    }
  } else if (rop == PDF_SRCAND && BitsOf(image) == 1) {
    if (m_nPatternColor != -1) {
      pr.SetFillColor(static_cast<COLORREF>(m_nPatternColor));
      params = Decode(IMAGE_STENCIL, 1, 0);
      const BITMAPINFOHEADER& h = image->GetBitmapInfo()->bmiHeader;
      x = std::abs(p->xDst - p->xSrc);
      y = std::abs(p->yDst - p->ySrc);
      cx = h.biWidth;
      cy = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    } else {
      rendered = RenderToBitmap(p, image);
      if (rendered != nullptr) image = rendered;
      params = Decode(IMAGE_STENCIL | IMAGE_IS_MASK, rendered != nullptr ? 0 : 1, rendered != nullptr ? 1 : 0);
      m_dwRopState |= PDF_ROP_MASK_PENDING;
    }
  } else if (rop == PDF_SRCPAINT && (m_dwRopState & PDF_ROP_MASK_PENDING) != 0) {
    params.flags |= IMAGE_EXPLICIT_MASK;
    m_dwRopState &= ~PDF_ROP_MASK_PENDING;
  }
  if (rendered == nullptr && image == p->pSource && (p->xSrc != 0 || p->ySrc != 0)) {
    // Only the source area is drawn: it becomes an image of its own.
    rendered = RenderToBitmap(p, image);
    if (rendered != nullptr) image = rendered;
  }
  DrawImage(image, x, y, cx, cy, params, keepComposed);
  if (restoreAfter) pr.RestoreState();
  if (keepComposed) {
    KeepComposedBlit(DescribeBlit(p->pBrush, p->pClip, p->pSource, dst,
                                  RECT{p->xSrc, p->ySrc, p->xSrc + p->cxDst, p->ySrc + p->cyDst}, rop));
  }
  if (rop == PDF_SRCCOPY && params.flags == 0 && p->pSource != nullptr) {
    KeepImage(p->pSource, p->pClip, RECT{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst},
              RECT{p->xSrc, p->ySrc, p->xSrc + p->cxDst, p->ySrc + p->cyDst});
  }
  delete rendered;
  return 0;
}

// ---- blits composed in pixels ----

bool CPdlPdf::ComposesRop(DWORD rop) {
  switch (rop) {
    case PDF_SRCCOPY:
    case PDF_PATCOPY:
    case PDF_BLACKNESS:
    case PDF_WHITENESS: return false;
    default: return true;
  }
}

namespace {

// FNV-1a over a path's records as they lie, up to its last.
std::uint64_t PathSum(const PATH_RECORD* record) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (int n = 0; record != nullptr && n < kMaxPathRecords; ++n) {
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    const std::size_t size = sizeof(PATH_RECORD) + std::size_t(std::min(record->cPoints, kMaxPathPoints)) * sizeof(POINT);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    if ((record->flags & PATH_RECORD_LAST) != 0) break;
    record = reinterpret_cast<const PATH_RECORD*>(reinterpret_cast<const POINT*>(record + 1) + record->cPoints);
  }
  return h;
}

}  // namespace

std::vector<RECT> CPdlPdf::ClipRects(CApiObjRegion* clip) {
  std::vector<RECT> out;
  if (clip == nullptr) return out;
  if (clip->IsRectangle() && clip->GetRectangle() != nullptr) {
    out.push_back(*clip->GetRectangle());
  } else if (const RGNDATA* list = !clip->IsPath() ? clip->GetRectList() : nullptr;
             list != nullptr && list->rdh.iType == RDH_RECTANGLES) {
    const auto* r = reinterpret_cast<const RECT*>(list->Buffer);
    out.assign(r, r + list->rdh.nCount);
  } else if (RECT b{}; clip->IsPath() && clip->GetPathData() != nullptr && m_pRender != nullptr && clip->GetBounds(&b) != 0) {
    // A clip path as the rows of pixels it keeps: kept to its bounds, a fill under it was kept
    // on the canvas where the page does not show it, and a blit read it back from there and
    // laid it over the page around the path.
    clip->PathFixedToDevice();
    const std::uint64_t sum = PathSum(clip->GetPathData());
    const bool same = m_clipRows.valid && m_clipRows.sum == sum && m_clipRows.bounds.left == b.left &&
                      m_clipRows.bounds.top == b.top && m_clipRows.bounds.right == b.right &&
                      m_clipRows.bounds.bottom == b.bottom;
    if (same) {
      out = m_clipRows.rows;
    } else if (m_pRender->SetupRegionScanLines(clip, nullptr)) {
      RECT* rows = nullptr;
      const int n = m_pRender->GetClipRects(clip, &rows);
      if (n > 0 && rows != nullptr) out.assign(rows, rows + n);
      m_pRender->FreeRegionScanLines();
      m_clipRows = CLIP_ROWS{b, sum, out, true};
    } else {
      out.push_back(b);  // without its rows, its bounds
    }
  } else {
    // Without the render module a clip path is kept to its bounds.
    RECT bounds{};
    if (clip->GetBounds(&bounds) != 0) out.push_back(bounds);
  }
  // A clip of nothing keeps nothing.
  if (out.empty()) out.push_back(RECT{0, 0, 0, 0});
  return out;
}

bool CPdlPdf::CanvasPaint(CApiObjBrush* brush, PDF_CANVAS_PAINT& paint) {
  switch (StyleOf(brush)) {
    case kSolid: paint.color = Log(brush)->lbColor; return true;
    case kHatched:
      if (!MakeHatchCell(brush) && StyleOf(brush) != kDibPattern) return false;
      [[fallthrough]];
    case kDibPattern: {
      const BITMAPINFOHEADER* dib = PatternDib(brush);
      if (dib == nullptr) return false;
      paint.tile = CPdfPackedDib::Tile(*dib, m_pPrinter->GetPatternScale());
      paint.origin = m_pPrinter->CellOrigin(brush->GetOrigin());
      return !paint.tile.Empty();
    }
    default: return false;
  }
}

namespace {

// A path's figures as the canvas takes them.
void CanvasFigures(const PATH_RECORD* record, std::vector<POINT>& points, std::vector<BYTE>& kinds) {
  for (int n = 0; record != nullptr && n < kMaxPathRecords; ++n) {
    const DWORD flags = record->flags;
    const DWORD total = std::min(record->cPoints, kMaxPathPoints);
    const auto* pt = reinterpret_cast<const POINT*>(record + 1);
    DWORD at = 0;
    if ((flags & PATH_RECORD_BEGIN_FIGURE) != 0 && total > 0) {
      points.push_back(pt[0]);
      kinds.push_back(CPdfBlitCanvas::kMove);
      at = 1;
    }
    if ((flags & PATH_RECORD_BEZIER) != 0) {
      if ((total - at) % 3 == 0) {
        for (DWORD k = at; k < total; ++k) {
          points.push_back(pt[k]);
          kinds.push_back(CPdfBlitCanvas::kBezier);
        }
      }
    } else if ((flags & (0x8u | 0x2000u | 0x4000u | 0x8000u)) == 0) {
      for (DWORD k = at; k < total; ++k) {
        points.push_back(pt[k]);
        kinds.push_back(CPdfBlitCanvas::kLine);
      }
    }
    if ((flags & PATH_RECORD_CLOSE_FIGURE) != 0 && !kinds.empty()) kinds.back() |= CPdfBlitCanvas::kClose;
    if ((flags & PATH_RECORD_LAST) != 0) break;
    record = reinterpret_cast<const PATH_RECORD*>(pt + record->cPoints);
  }
}

}  // namespace

void CPdlPdf::KeepFill(CApiObjBrush* brush, CApiObjRegion* clip, const PATH_RECORD* record, const RECT* rects, LONG count,
                       bool winding) {
  PDF_CANVAS_PAINT paint;
  if (!CanvasPaint(brush, paint)) return;
  if (rects != nullptr) {
    m_canvas.AddRects(rects, static_cast<size_t>(std::max<LONG>(count, 0)), std::move(paint), ClipRects(clip));
    return;
  }
  std::vector<POINT> points;
  std::vector<BYTE> kinds;
  CanvasFigures(record, points, kinds);
  m_canvas.AddPath(std::move(points), std::move(kinds), winding, std::move(paint), ClipRects(clip));
}

void CPdlPdf::KeepStroke(CApiObjPen* pen, COLORREF color, CApiObjRegion* clip, const PATH_RECORD* record, bool close) {
  // Under a path made the clip, the page shows only what lies inside the path.
  if ((m_dwRopState & PDF_ROP_PATH_CLIP) != 0) return;
  PDF_CANVAS_PEN stroke;
  stroke.color = color;
  // As the page writes the pen: GDI's thinnest line for 0 and 1, caps round, square or flat,
  // joins round, bevelled or mitred, the dashes of its style.
  const DWORD width = pen->GetWidth();
  stroke.width = width > 65530 || width <= 1 ? 1 : width;
  const DWORD style = pen->GetStyle();
  const DWORD cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
  stroke.capsAndJoins = (cap == PS_ENDCAP_ROUND || cap == PS_ENDCAP_SQUARE ? cap : PS_ENDCAP_FLAT) |
                        (join == PS_JOIN_ROUND || join == PS_JOIN_BEVEL ? join : PS_JOIN_MITER);
  bool any = false;
  for (const long long d : LineDash(pen)) {
    stroke.dashes.push_back(static_cast<DWORD>(std::clamp<long long>(d, 0, 1 << 24)));
    any = any || d > 0;
  }
  if (!any) stroke.dashes.clear();
  std::vector<POINT> points;
  std::vector<BYTE> kinds;
  CanvasFigures(record, points, kinds);
  if (close) {
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (k + 1 == kinds.size() || (kinds[k + 1] & ~CPdfBlitCanvas::kClose) == CPdfBlitCanvas::kMove)
        kinds[k] |= CPdfBlitCanvas::kClose;
    }
  }
  m_canvas.AddStroke(std::move(points), std::move(kinds), std::move(stroke), ClipRects(clip));
}

void CPdlPdf::KeepText(DRAW_TEXTOUT* p) {
  if ((m_dwRopState & PDF_ROP_PATH_CLIP) != 0 || p->pText == nullptr || p->pPositions == nullptr) return;
  const HFONT handle = p->pFont->GetHandle();
  PDF_CANVAS_TEXT text;
  if (handle == nullptr || GetObjectW(handle, sizeof text.font, &text.font) != static_cast<int>(sizeof text.font)) return;
  const FONT_RECORD& f = *p->pFont->GetFontRecord();
  text.glyphIndices = (f.flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  const LOGBRUSH* fore = Log(p->pForeBrush);
  text.color = fore != nullptr ? fore->lbColor : 0;
  const LONG count = std::min(p->cChars, p->cPositions);
  if (count < 1) return;
  text.codes.assign(p->pText, p->pText + count);
  text.places.assign(p->pPositions, p->pPositions + count);
  // The run's box, and a glyph's height around each place: the box of a turned or slanted run
  // may not hold every glyph.
  text.bounds = p->rcBounds;
  const LONG reach = std::clamp<LONG>(std::abs(f.lHeight) * 2, 1, 1 << 20) + 2;
  for (const POINT& at : text.places) {
    text.bounds = {std::min(text.bounds.left, at.x - reach), std::min(text.bounds.top, at.y - reach),
                   std::max(text.bounds.right, at.x + reach), std::max(text.bounds.bottom, at.y + reach)};
  }
  m_canvas.AddText(std::move(text), ClipRects(p->pClip));
}

void CPdlPdf::KeepImage(CApiObjBitmap* image, CApiObjRegion* clip, const RECT& dst, const RECT& src) {
  if (!HasPixels(image)) return;
  const BITMAPINFO* info = image->GetBitmapInfo();
  const RGBQUAD* colors = info->bmiHeader.biBitCount <= 8 ? Palette(image) : info->bmiColors;
  // Borrowed, not copied: most pictures are never read back by a later blit of the page.
  m_canvas.AddImage(CPdfPackedDib::Borrow(image, colors), dst, src, ClipRects(clip));
}

CPdlPdf::COMPOSED_BLIT CPdlPdf::DescribeBlit(CApiObjBrush* brush, CApiObjRegion* clip, CApiObjBitmap* source,
                                             const RECT& dst, const RECT& src, DWORD rop) {
  COMPOSED_BLIT b;
  b.dst = dst;
  b.src = src;
  b.clip = ClipRects(clip);
  b.rop = rop;
  if (brush != nullptr && Log(brush) != nullptr) b.hasBrush = CanvasPaint(brush, b.brush);
  if (HasPixels(source)) {
    const BITMAPINFO* info = source->GetBitmapInfo();
    const RGBQUAD* colors = info->bmiHeader.biBitCount <= 8 ? Palette(source) : info->bmiColors;
    b.source = CPdfPackedDib::Copy(info->bmiHeader, colors, source->GetBits());
  }
  return b;
}

RECT CPdlPdf::ComposedArea(const COMPOSED_BLIT& b) {
  RECT area = {std::min(b.dst.left, b.dst.right), std::min(b.dst.top, b.dst.bottom), std::max(b.dst.left, b.dst.right),
               std::max(b.dst.top, b.dst.bottom)};
  if (!b.clip.empty()) {
    RECT bounds = b.clip[0];
    for (const RECT& c : b.clip) {
      bounds = {std::min(bounds.left, c.left), std::min(bounds.top, c.top), std::max(bounds.right, c.right),
                std::max(bounds.bottom, c.bottom)};
    }
    area = {std::max(area.left, bounds.left), std::max(area.top, bounds.top), std::min(area.right, bounds.right),
            std::min(area.bottom, bounds.bottom)};
  }
  // Only the part on the sheet is composed.
  const PDF_PAGE_GEOMETRY g = CPdfPrinter::PageGeometryOf(m_pJob);
  return {std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, g.physicalWidth),
          std::min<LONG>(area.bottom, g.physicalHeight)};
}

bool CPdlPdf::ComposeBlit(const COMPOSED_BLIT& b, RECT& area, CPdfPackedDib& pixels) {
  area = ComposedArea(b);
  if (area.left >= area.right || area.top >= area.bottom) return true;
  return ComposeBlits({b}, area, pixels);
}

bool CPdlPdf::ComposeBlits(const std::vector<COMPOSED_BLIT>& blits, const RECT& area, CPdfPackedDib& pixels) {
  {
    CPdfCanvasDc canvas(area);
    if (!canvas.Ready() || !m_canvas.DrawInto(canvas.Dc(), area)) return false;
    HDC dc = canvas.Dc();
    for (const COMPOSED_BLIT& b : blits) {
      canvas.SetClip(b.clip);
      SetViewportOrgEx(dc, -area.left, -area.top, nullptr);
      HBRUSH brush = nullptr;
      HGDIOBJ oldBrush = nullptr;
      if (b.hasBrush) {
        brush = b.brush.tile.Empty() ? CreateSolidBrush(b.brush.color)
                                     : CreateDIBPatternBrushPt(b.brush.tile.Packed(), DIB_RGB_COLORS);
        if (brush == nullptr) return false;
        if (!b.brush.tile.Empty()) {
          const LONG tw = b.brush.tile.Info()->bmiHeader.biWidth, th = std::abs(b.brush.tile.Info()->bmiHeader.biHeight);
          const LONG ox = m_canvas.TileOrigin().x + b.brush.origin.x, oy = m_canvas.TileOrigin().y + b.brush.origin.y;
          SetBrushOrgEx(dc, static_cast<int>(((ox - area.left) % tw + tw) % tw),
                        static_cast<int>(((oy - area.top) % th + th) % th), nullptr);
        }
        oldBrush = SelectObject(dc, brush);
      }
      bool ok;
      if (!b.source.Empty()) {
        ok = StretchDIBits(dc, b.dst.left, b.dst.top, b.dst.right - b.dst.left, b.dst.bottom - b.dst.top, b.src.left,
                           b.src.top, b.src.right - b.src.left, b.src.bottom - b.src.top, b.source.Bits(), b.source.Info(),
                           DIB_RGB_COLORS, b.rop) != 0;
      } else {
        ok = PatBlt(dc, std::min(b.dst.left, b.dst.right), std::min(b.dst.top, b.dst.bottom),
                    std::abs(b.dst.right - b.dst.left), std::abs(b.dst.bottom - b.dst.top), b.rop) != FALSE;
      }
      if (oldBrush != nullptr) SelectObject(dc, oldBrush);
      if (brush != nullptr) DeleteObject(brush);
      if (!ok) return false;
    }
    // The canvas goes before the image is made: a large area is held once at a time.
    pixels = canvas.Pixels();
  }
  return !pixels.Empty();
}

namespace {
bool AreaMeets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
unsigned long long AreaPixels(const RECT& r) {
  return static_cast<unsigned long long>(r.right - r.left) * static_cast<unsigned long long>(r.bottom - r.top);
}
// Bounds of what waits in a batch: its blits' copies of sources and tiles, and their count.
constexpr std::size_t kBatchBytes = 64u << 20;
constexpr std::size_t kBatchBlits = 4096;
}  // namespace

bool CPdlPdf::JoinsComposed(const COMPOSED_BLIT& b) {
  if (m_batch.empty()) return false;
  const RECT area = ComposedArea(b);
  if (area.left >= area.right || area.top >= area.bottom || !AreaMeets(area, m_batchBounds)) return false;
  const RECT all{std::min(area.left, m_batchBounds.left), std::min(area.top, m_batchBounds.top),
                 std::max(area.right, m_batchBounds.right), std::max(area.bottom, m_batchBounds.bottom)};
  return AreaPixels(all) <= CPdfPackedDib::kMaxPixels && m_batch.size() < kBatchBlits &&
         m_batchBytes + b.source.Size() + b.brush.tile.Size() <= kBatchBytes;
}

bool CPdlPdf::PlaceComposedBlit(const COMPOSED_BLIT& b) {
  const RECT area = ComposedArea(b);
  if (area.left >= area.right || area.top >= area.bottom) return true;
  if (AreaPixels(area) > CPdfPackedDib::kMaxPixels) return false;
  if (!JoinsComposed(b)) {
    FlushComposed();
    m_batchBounds = area;
  }
  m_batchBounds = {std::min(area.left, m_batchBounds.left), std::min(area.top, m_batchBounds.top),
                   std::max(area.right, m_batchBounds.right), std::max(area.bottom, m_batchBounds.bottom)};
  m_batch.push_back(b);
  m_batchAreas.push_back(area);
  m_batchBytes += b.source.Size() + b.brush.tile.Size();
  return true;
}

void CPdlPdf::FlushComposed() {
  if (m_batch.empty()) return;
  std::vector<COMPOSED_BLIT> batch = std::move(m_batch);
  std::vector<RECT> areas = std::move(m_batchAreas);
  const RECT area = m_batchBounds;
  m_batch.clear();
  m_batchAreas.clear();
  m_batchBytes = 0;
  CPdfPackedDib pixels;
  if (!ComposeBlits(batch, area, pixels)) return;
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  if (batch.size() > 1) {
    // The picture covers the areas' bounds; only the areas show it, as the blits one by one
    // did: their union (nonzero winding, the rectangles all go one way round).
    std::sort(areas.begin(), areas.end(), [](const RECT& a, const RECT& b) {
      return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
    });
    areas.erase(std::unique(areas.begin(), areas.end(),
                            [](const RECT& a, const RECT& b) {
                              return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
                            }),
                areas.end());
    CPdfPrinter& pr = *m_pPrinter;
    if (pr.IsClipSet()) pr.RestoreState();
    pr.SaveState();
    SendRectangles(areas.data(), static_cast<LONG>(areas.size()));
    pr.Clip(true);
  }
  float m[6];
  ImageMatrix(m, static_cast<float>(area.left), static_cast<float>(area.top), static_cast<float>(w), static_cast<float>(h),
              true);
  m_pPrinter->DrawImage(&pixels.Info()->bmiHeader, pixels.Bits(), pixels.BitsSize(), nullptr, m, IMAGE_PARAMS{}, true);
  const RECT whole{0, 0, w, h};
  m_canvas.AddImage(std::move(pixels), area, whole, batch.size() > 1 ? std::move(areas) : std::vector<RECT>{});
}

void CPdlPdf::KeepComposedBlit(const COMPOSED_BLIT& b) {
  RECT area{};
  CPdfPackedDib pixels;
  if (!ComposeBlit(b, area, pixels) || pixels.Empty()) return;
  const RECT whole{0, 0, area.right - area.left, area.bottom - area.top};
  m_canvas.AddImage(std::move(pixels), area, whole, {});
}

void CPdlPdf::InvertArea(const COMPOSED_BLIT& b) {
  KeepComposedBlit(b);
  const RECT area{std::min(b.dst.left, b.dst.right), std::min(b.dst.top, b.dst.bottom), std::max(b.dst.left, b.dst.right),
                  std::max(b.dst.top, b.dst.bottom)};
  CPdfPrinter& pr = *m_pPrinter;
  pr.SaveState();
  pr.SetFillColor(kWhite);
  // Where nothing has been drawn the page is no colour yet, only the paper's: white multiplied
  // in keeps every colour and makes that paper white to be inverted too.
  pr.SetExtGState(1000, 1000, "Multiply");
  SendRectangles(&area, 1);
  pr.Fill(1);
  pr.SetExtGState(1000, 1000, "Difference");
  SendRectangles(&area, 1);
  pr.Fill(1);
  pr.RestoreState();
}

void CPdlPdf::DeferBlit(COMPOSED_BLIT blit) { m_pDeferred = std::make_unique<COMPOSED_BLIT>(std::move(blit)); }

void CPdlPdf::FlushDeferredBlit(bool continuesSequence) {
  FlushComposed();
  FlushDeferredOnly(continuesSequence);
  FlushComposed();
}

void CPdlPdf::FlushDeferredOnly(bool continuesSequence) {
  if (!m_pDeferred) return;
  std::unique_ptr<COMPOSED_BLIT> b = std::move(m_pDeferred);
  if (continuesSequence) return;
  // The sequence did not go on: the waiting blit is composed, and the sequence forgotten. It
  // joins the batch as any composed blit does (XORs laid one over another are composed
  // together); what the batch holds goes first when it does not, as this blit's clip is
  // written now.
  if (!JoinsComposed(*b)) FlushComposed();
  m_dwRopState &= ~PDF_ROP_XOR_SKIPPED;
  m_nPatternColor = -1;
  Open(false);
  SetClip(nullptr);
  PlaceComposedBlit(*b);
}
