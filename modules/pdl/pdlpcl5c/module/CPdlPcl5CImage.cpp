// The output object's colour images: the source bitmap described with Configure Image Data,
// indexed images with their palette, rows converted to the printer's pixel form and sent in
// adaptive blocks; the printer scales a whole image (start raster mode 3).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CApiObjects.h"
#include "CPdlPcl5C.h"
#include "Pcl5BoxRows.h"
#include "PdlJobView.h"
#include "main_private_data.h"
#include "printer_setup.h"

using qv::pdl::PdlJobView;

namespace {

LONG Decipoints(LONG dots, WORD dpi) {
  return static_cast<LONG>(std::trunc(static_cast<double>(dots) * 720.0 / dpi + 0.5));
}

// One axis of a piece of an image: source pixels from s, n of them, over destination pixels
// from d, dn of them.
struct ImageSpan {
  LONG s, n, d, dn;
};

// The spans of an axis that lie on the page (d >= 0; a PCL cursor goes no further left or up
// than the page's edge): all of it when it starts on the page, none when it ends before it;
// else the source pixels from the first one that starts on the page, stretched over the rest of
// the destination, and before them the pixel the edge cuts, stretched over its part on the
// page, so that every source pixel keeps its place.
int SpansOnPage(LONG s, LONG n, LONG d, LONG dn, ImageSpan out[2]) {
  if (d >= 0) {
    out[0] = {s, n, d, dn};
    return 1;
  }
  if (static_cast<int64_t>(d) + dn <= 0) return 0;
  const int64_t off = -static_cast<int64_t>(d);
  const LONG first = static_cast<LONG>((off * n + dn - 1) / dn);  // the first source pixel starting at 0 or later
  const LONG start = static_cast<LONG>(d + (static_cast<int64_t>(first) * dn + n - 1) / n);
  int count = 0;
  if (first > 0 && start > 0) out[count++] = {s + first - 1, 1, 0, start};
  if (first < n && d + dn > start) out[count++] = {s + first, n - first, start, d + dn - start};
  return count;
}

}  // namespace

bool CPdlPcl5C::ConfigureImageFormat(BYTE colorSpace, BYTE encoding, BYTE bitsPerIndex) {
  const BYTE primary = encoding <= 1 ? 8 : bitsPerIndex;
  m_pPrinter->ConfigureImageData(colorSpace, encoding, encoding <= 1 ? bitsPerIndex : 0, primary, primary, primary);
  m_pPrinter->DriverConfiguration(4, 0);
  const PdlJobView v(m_pJob);
  const WORD mode = v.main != nullptr ? v.main->colorMode & 7u : 0;
  BYTE algorithm = 3;
  if (mode == 2 || (mode == 3 && v.main != nullptr && (v.main->colorModeFlags & (1u << 6)))) algorithm = 5;
  m_pPrinter->SetRenderAlgorithm(algorithm);
  return true;
}

void CPdlPcl5C::SendPalette(const RGBQUAD* pTable, DWORD count) {
  m_pPrinter->PaletteControl(6, m_wPaletteId);
  m_pPrinter->SelectPalette(m_wPaletteId);
  for (DWORD i = 0; pTable != nullptr && i < count && i < 256; ++i) {
    m_pPrinter->AssignColorIndex(static_cast<LONG>(i), pTable[i].rgbRed, pTable[i].rgbGreen, pTable[i].rgbBlue);
  }
}

int CPdlPcl5C::SendImageUnclipped(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy,
                                  LONG dw, LONG dh, DWORD rop) {
  const BITMAPINFO* info = pSource->GetBitmapInfo();
  const BYTE* bits = static_cast<const BYTE*>(pSource->GetBits());
  if (info == nullptr || bits == nullptr || sw <= 0 || sh <= 0 || dw == 0 || dh == 0) return 0;
  // A picture right of PCL's logical page goes as the box of its device pixels, whose raster
  // starts inside it.
  if (std::min(dx, dx + dw) >= m_nLogicalRight && m_nLogicalRight > 0) {
    const RECT all{std::min(dx, dx + dw), std::min(dy, dy + dh), std::max(dx, dx + dw), std::max(dy, dy + dh)};
    SendImageInBox(pSource, nullptr, 0, 0, sx, sy, sw, sh, dx, dy, dw, dh, all, rop);
    return 0;
  }
  if (dw > 0 && dh > 0) return SendImageBits(info->bmiHeader, bits, pSource->GetColorTable(), sx, sy, sw, sh, dx, dy, dw, dh, rop);
  // Mirrored: the source rectangle read in the directions of the signs into a bitmap of its own.
  if (m_pRender == nullptr) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const size_t stride = (static_cast<size_t>(h.biBitCount) * static_cast<size_t>(sw) + 31) / 32 * 4;
  if (stride * static_cast<size_t>(sh) > (256u << 20)) return 0;
  std::vector<BYTE> mirrored(stride * static_cast<size_t>(sh) + 100, 0);
  if (!m_pRender->ReadBitmapPixels(sx, sy, sw, sh, dw < 0 ? -1 : 1, dh < 0 ? -1 : 1, pSource, mirrored.data())) return 0;
  BITMAPINFOHEADER m = h;
  m.biWidth = sw;
  m.biHeight = sh;
  if (dw < 0) dx += dw, dw = -dw;
  if (dh < 0) dy += dh, dh = -dh;
  return SendImageBits(m, mirrored.data(), pSource->GetColorTable(), 0, 0, sw, sh, dx, dy, dw, dh, rop);
}

int CPdlPcl5C::SendImageBits(const BITMAPINFOHEADER& h, const BYTE* bits, const RGBQUAD* pTable, LONG sx, LONG sy,
                             LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, DWORD rop) {
  if (bits == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 0;
  if (dx < 0 || dy < 0) {
    // Only the part on the page, in up to four pieces each at its own place.
    ImageSpan xs[2], ys[2];
    const int nx = SpansOnPage(sx, sw, dx, dw, xs), ny = SpansOnPage(sy, sh, dy, dh, ys);
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        SendImageBits(h, bits, pTable, xs[i].s, ys[j].s, xs[i].n, ys[j].n, xs[i].d, ys[j].d, xs[i].dn, ys[j].dn, rop);
      }
    }
    return 0;
  }
  const int bpp = h.biBitCount;
  BYTE encoding, bitsPerIndex, outBits, layout = 0;
  // Channel masks of 16- and 32-bit bitmaps sit where the colour table would.
  const DWORD* masks = reinterpret_cast<const DWORD*>(pTable);
  switch (bpp) {
    case 1:
    case 4:
    case 8: encoding = 1, bitsPerIndex = static_cast<BYTE>(bpp), outBits = static_cast<BYTE>(bpp); break;
    case 16:
      encoding = 3, bitsPerIndex = 8, outBits = 24;
      layout = static_cast<BYTE>(m_pRender != nullptr ? m_pRender->GetRgb16Layout(h.biCompression, masks) : 1);
      break;
    case 24: encoding = 3, bitsPerIndex = 8, outBits = 24; break;
    case 32:
      encoding = 3, bitsPerIndex = 8, outBits = 24;
      layout = static_cast<BYTE>(m_pRender != nullptr ? m_pRender->GetRgb32Layout(h.biCompression, masks) : 3);
      break;
    default: return 0;  // formats this path does not read are not sent
  }
  // Channel masks that match neither known layout: no converter, nothing sent.
  if ((bpp == 16 || bpp == 32) && layout == 0) return 0;
  const LONG width = h.biWidth;
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (sx < 0 || sy < 0 || sx + sw > width || sh > height) return 0;
  const DWORD stride = ((static_cast<DWORD>(bpp) * static_cast<DWORD>(width) + 31) / 32) * 4;
  ConfigureImageFormat(0, encoding, bitsPerIndex);
  if (encoding == 1) {
    const DWORD colours = h.biClrUsed != 0 ? h.biClrUsed : (1u << bpp);
    SendPalette(pTable, colours);
  }
  SetRop(rop);
  const WORD dpi = PrintQuality();
  m_pPrinter->SetCursorPosition(dx, dy);
  m_pPrinter->SetRasterWidth(sw);
  m_pPrinter->SetRasterHeight(sh);
  if (sw == dw && sh == dh) {
    m_pPrinter->StartRaster(1);
  } else {
    m_pPrinter->SetDestinationWidth(Decipoints(dw, dpi));
    m_pPrinter->SetDestinationHeight(Decipoints(dh, dpi));
    m_pPrinter->StartRaster(3);
  }
  const DWORD outLength = (static_cast<DWORD>(outBits) * static_cast<DWORD>(sw) + 7) / 8;
  if (outLength > CPcl5RasterRows::MAX_ADAPTIVE_ROW) {
    m_pPrinter->EndRaster();
    return 0;
  }
  std::vector<BYTE> out(outLength), seed(outLength, 0);
  RASTER_ROW_STATE s;
  s.firstPixel = sx;
  s.lastPixel = sx + sw - 1;
  s.sourceLength = static_cast<LONG>(stride);
  s.pOutput = out.data();
  s.pSeed = seed.data();
  s.outputLength = static_cast<WORD>(outLength);
  s.bitsPerIndex = bitsPerIndex;
  s.encoding = encoding;
  s.sourceBitsPerPixel = static_cast<BYTE>(bpp);
  s.rgbLayout = layout;
  s.pPalette = pTable;
  // A source rectangle that runs past the last row is taken from the first row on.
  const LONG top = sy + sh > height ? 0 : sy;
  for (LONG i = 0; i < sh; ++i) {
    const LONG y = top + i;
    const LONG row = h.biHeight < 0 ? y : height - 1 - y;
    s.pSource = bits + static_cast<size_t>(row) * stride;
    s.rowsRemaining = sh - i;
    CompressImageRow(&s);
    std::swap(s.pOutput, s.pSeed);
  }
  m_pPrinter->EndRaster();
  return 0;
}

// ---- images a clip cuts, and masked blits ----

int CPdlPcl5C::SendImageInBox(CApiObjBitmap* pSource, CApiObjBitmap* pMask, LONG mx, LONG my, LONG sx, LONG sy,
                              LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, const RECT& clip, DWORD rop,
                              bool configured) {
  const BITMAPINFO* info = pSource != nullptr ? pSource->GetBitmapInfo() : nullptr;
  const BYTE* bits = pSource != nullptr ? static_cast<const BYTE*>(pSource->GetBits()) : nullptr;
  if (info == nullptr || bits == nullptr || sw <= 0 || sh <= 0 || dw == 0 || dh == 0) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  const LONG rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (sx < 0 || sy < 0 || sx + sw > h.biWidth || sy + sh > rows) return 0;
  const bool mirrorX = dw < 0, mirrorY = dh < 0;
  if (mirrorX) dx += dw, dw = -dw;
  if (mirrorY) dy += dh, dh = -dh;
  // Cut to the page too: a PCL cursor goes no further left or up than its edge.
  const LONG left = std::max({clip.left, dx, LONG{0}}), top = std::max({clip.top, dy, LONG{0}});
  const LONG right = std::min(clip.right, dx + dw), bottom = std::min(clip.bottom, dy + dh);
  if (right <= left || bottom <= top) return 1;
  const LONG width = right - left;
  // PCL prints no raster that starts right of its logical page: a box there starts inside it,
  // `blank` pixels before the box's.
  const LONG start = left >= m_nLogicalRight && m_nLogicalRight > 0 ? EdgeRasterStart() : left;
  const LONG blank = left - start;
  const DWORD length = static_cast<DWORD>(width + blank) * 3;
  if (length > CPcl5RasterRows::MAX_ADAPTIVE_ROW) return 1;
  const auto* masks = reinterpret_cast<const DWORD*>(pSource->GetColorTable());
  BYTE layout = 0;
  if (bpp == 16) layout = static_cast<BYTE>(m_pRender != nullptr ? m_pRender->GetRgb16Layout(h.biCompression, masks) : 1);
  if (bpp == 32) layout = static_cast<BYTE>(m_pRender != nullptr ? m_pRender->GetRgb32Layout(h.biCompression, masks) : 3);
  if ((bpp == 16 || bpp == 32) && layout == 0) return 0;
  const DWORD stride = (static_cast<DWORD>(bpp) * static_cast<DWORD>(h.biWidth) + 31) / 32 * 4;
  // The mask (1-bit, 1 = the source shows) reads the same source coordinates from its origin.
  const BITMAPINFO* maskInfo = pMask != nullptr ? pMask->GetBitmapInfo() : nullptr;
  const BYTE* maskBits = pMask != nullptr ? static_cast<const BYTE*>(pMask->GetBits()) : nullptr;
  const bool masked = maskInfo != nullptr && maskBits != nullptr && maskInfo->bmiHeader.biBitCount == 1;
  const LONG maskRows = masked ? std::labs(maskInfo->bmiHeader.biHeight) : 0;
  const DWORD maskStride = masked ? (static_cast<DWORD>(maskInfo->bmiHeader.biWidth) + 31) / 32 * 4 : 0;
  // The box is scaled here, at device pixels and in direct colour for every source depth, so
  // that each source pixel lands where it lies on the page whatever part of it the clip cuts
  // (a printer-scaled cut-out of whole source pixels would stretch the cut ones).
  // Source columns of the box's pixels, nearest neighbour.
  std::vector<LONG> columns(static_cast<size_t>(width));
  for (LONG i = 0; i < width; ++i) {
    const LONG c = static_cast<LONG>(static_cast<int64_t>(left + i - dx) * sw / dw);
    columns[static_cast<size_t>(i)] = mirrorX ? sw - 1 - c : c;
  }
  // The rectangles of one clip share the image set-up.
  if (!configured) {
    ConfigureImageFormat(0, 3, 8);
    SetRop(rop);
  }
  // Masked-out pixels go as white through a transparent source, so the page shows there.
  if (masked) m_pPrinter->SetSourceTransparency(0);
  const EdgePasses passes = blank > 0 ? PassesFromLogicalPageEdge() : EdgePasses{};
  const LONG rop3 = m_pPrinter->GetLogicalOperation();
  std::vector<BYTE> out(length), seed(length), source(length);
  BYTE* const pixels = source.data() + 3 * static_cast<size_t>(blank);
  const Pcl5BoxRowReader reader(bpp, pSource->GetColorTable(), layout);
  for (int pass = 0; pass < passes.count; ++pass) {
    if (passes.count > 1) m_pPrinter->SetLogicalOperation(passes.rop[pass]);
    std::memset(source.data(), passes.black[pass] ? 0 : 255, 3 * static_cast<size_t>(blank));
    m_pPrinter->SetCursorPosition(start, top);
    m_pPrinter->SetRasterWidth(width + blank);
    m_pPrinter->SetRasterHeight(bottom - top);
    m_pPrinter->StartRaster(1);
    std::fill(seed.begin(), seed.end(), BYTE{0});
    RASTER_ROW_STATE s;
    s.firstPixel = 0;
    s.lastPixel = width + blank - 1;
    s.sourceLength = static_cast<LONG>(length);
    s.pOutput = out.data();
    s.pSeed = seed.data();
    s.outputLength = static_cast<WORD>(length);
    s.encoding = 3;
    s.sourceBitsPerPixel = 24;
    s.rgbLayout = 0;
    // Rows an enlargement repeats read the same source and mask row: the box row stands.
    LONG readRow = -1;
    for (LONG y = top; y < bottom; ++y) {
      LONG r = static_cast<LONG>(static_cast<int64_t>(y - dy) * sh / dh);
      if (mirrorY) r = sh - 1 - r;
      if (r != readRow) {
        readRow = r;
        const LONG storage = h.biHeight < 0 ? sy + r : rows - 1 - (sy + r);
        const BYTE* row = bits + static_cast<size_t>(storage) * stride;
        reader.Read(row, sx, columns.data(), width, pixels);
        if (masked) {
          // Masked-out pixels are white.
          const LONG maskY = my + r;
          const BYTE* maskRow = maskY >= 0 && maskY < maskRows
                                    ? maskBits + static_cast<size_t>(maskRows - 1 - maskY) * maskStride
                                    : nullptr;
          for (LONG i = 0; i < width; ++i) {
            const LONG maskX = mx + columns[static_cast<size_t>(i)];
            const bool shows = maskRow != nullptr && maskX >= 0 && maskX < maskInfo->bmiHeader.biWidth &&
                               ((maskRow[maskX / 8] >> (7 - maskX % 8)) & 1) != 0;
            if (!shows) std::memset(pixels + 3 * static_cast<size_t>(i), 255, 3);
          }
        }
      }
      s.pSource = source.data();
      s.rowsRemaining = bottom - y;
      CompressImageRow(&s);
      std::swap(s.pOutput, s.pSeed);
    }
    m_pPrinter->EndRaster();
  }
  if (passes.count > 1) m_pPrinter->SetLogicalOperation(static_cast<BYTE>(rop3));
  if (masked) m_pPrinter->SetSourceTransparency(1);
  return 1;
}

int CPdlPcl5C::SendImageClipped(CApiObjBitmap* pSource, CApiObjBitmap* pMask, LONG mx, LONG my, LONG sx, LONG sy,
                                LONG sw, LONG sh, LONG dx, LONG dy, LONG dw, LONG dh, CApiObjRegion* pClip,
                                DWORD rop) {
  RECT* rects = nullptr;
  const int n = m_pRender != nullptr ? m_pRender->GetClipRects(pClip, &rects) : 0;
  if (n < 0) return 0;
  if (n == 0) {
    const RECT all{std::min(dx, dx + dw), std::min(dy, dy + dh), std::max(dx, dx + dw), std::max(dy, dy + dh)};
    return SendImageInBox(pSource, pMask, mx, my, sx, sy, sw, sh, dx, dy, dw, dh, all, rop);
  }
  ConfigureImageFormat(0, 3, 8);
  SetRop(rop);
  int result = 0;
  for (int i = 0; i < n; ++i) {
    result = std::max(result,
                      SendImageInBox(pSource, pMask, mx, my, sx, sy, sw, sh, dx, dy, dw, dh, rects[i], rop, true));
  }
  return result;
}

int CPdlPcl5C::SendImage(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw,
                         LONG dh, CApiObjRegion* pClip, DWORD rop) {
  const RECT dest{std::min(dx, dx + dw), std::min(dy, dy + dh), std::max(dx, dx + dw) - 1, std::max(dy, dy + dh) - 1};
  const int n = m_pRender != nullptr ? m_pRender->ClassifyRectInClip(pClip, &dest) : 0;
  if (n < 0) return 0;
  if (n > 0) return SendImageClipped(pSource, nullptr, 0, 0, sx, sy, sw, sh, dx, dy, dw, dh, pClip, rop);
  if (PosterPrinting() && pClip == nullptr) {
    const PdlJobView v(m_pJob);
    if (v.setup == nullptr || (v.setup->pdlFlags & SETUP_PDL_GDI_MODE) == 0) return 0;
  }
  return SendImageUnclipped(pSource, sx, sy, sw, sh, dx, dy, dw, dh, rop);
}

int CPdlPcl5C::EmitStretchBlt(int, DRAW_STRETCHBLT* p) {
  if (p == nullptr || p->cxDst == 0 || p->cyDst == 0) return 0;
  if (m_bPcl5e || ColorMode() == 1) return StretchBltMono(p);
  if (p->xSrc < 0 || p->ySrc < 0 || p->cxSrc < 0 || p->cySrc < 0 || p->pSource == nullptr ||
      p->pSource->GetBits() == nullptr) {
    return 0;
  }
  m_pPrinter->SetPixelPlacement(0);
  if (m_pRender != nullptr) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  UseBrush(p->pBrush);
  ApplyPatternNumber();
  SelectFillPattern();
  int result = 0;
  if (p->pMask != nullptr) {
    // Drawn where the mask shows the source, the rest of the page kept.
    result = SendImageClipped(p->pSource, p->pMask, p->xMask, p->yMask, p->xSrc, p->ySrc, p->cxSrc, p->cySrc,
                              p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip, p->dwRop);
  } else {
    const RECT* cut = m_pRender != nullptr ? m_pRender->GetClipRectIfCut(p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip)
                                           : nullptr;
    if (cut != nullptr) {
      result = SendImageInBox(p->pSource, nullptr, 0, 0, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst,
                              p->cxDst, p->cyDst, *cut, p->dwRop);
    } else {
      result = SendImage(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->cxDst, p->cyDst,
                         p->pClip, p->dwRop);
    }
  }
  if (m_pRender != nullptr) m_pRender->FreeRegionScanLines();
  return result;
}

int CPdlPcl5C::EmitBitBlt(int, DRAW_BITBLT* p) {
  if (p == nullptr) return 0;
  if (m_bPcl5e || ColorMode() == 1) return BitBltMono(p);
  const BYTE rop3 = static_cast<BYTE>(p->dwRop >> 16);
  if (rop3 == 0xAA || p->xSrc < 0 || p->ySrc < 0) return 0;
  if (p->pSource != nullptr && p->pSource->GetBits() == nullptr) return 0;
  m_pPrinter->SetPixelPlacement(0);
  if (p->pBrush == nullptr && (rop3 >> 4) != (rop3 & 0xF)) return 0;
  if (m_pRender != nullptr) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  UseBrush(p->pBrush);
  int result = 0;
  if (p->pSource != nullptr) {
    ApplyPatternNumber();
    SelectFillPattern();
    if (p->pMask != nullptr) {
      result = SendImageClipped(p->pSource, p->pMask, p->xMask, p->yMask, p->xSrc, p->ySrc, p->cxDst, p->cyDst,
                                p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip, p->dwRop);
    } else {
      const RECT* cut = m_pRender != nullptr
                            ? m_pRender->GetClipRectIfCut(p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip)
                            : nullptr;
      if (cut != nullptr) {
        result = SendImageInBox(p->pSource, nullptr, 0, 0, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst,
                                p->cxDst, p->cyDst, *cut, p->dwRop);
      } else {
        result = SendImage(p->pSource, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst, p->cxDst, p->cyDst,
                           p->pClip, p->dwRop);
      }
    }
  } else {
    const RECT r{p->xDst, p->yDst, p->xDst + p->cxDst - 1, p->yDst + p->cyDst - 1};
    SetRop(p->dwRop);
    ApplyPatternNumber();
    FillRectangleClipped(&r, 1, p->pClip);
  }
  if (m_pRender != nullptr) m_pRender->FreeRegionScanLines();
  return result;
}
