// The output object's colour images: the source bitmap described with Configure Image Data,
// indexed images with their palette, rows converted to the printer's pixel form and sent in
// adaptive blocks; the printer scales a whole image (start raster mode 3).
#include <cmath>
#include <cstring>
#include <vector>

#include "CApiObjects.h"
#include "CPdlPcl5C.h"
#include "PdlJobView.h"
#include "main_private_data.h"

using qv::pdl::PdlJobView;

namespace {

LONG Decipoints(LONG dots, WORD dpi) {
  return static_cast<LONG>(std::trunc(static_cast<double>(dots) * 720.0 / dpi + 0.5));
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
  const RECT* cut = m_pRender != nullptr ? m_pRender->GetClipRectIfCut(p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip)
                                         : nullptr;
  int result = 0;
  // Only whole images are sent so far: those the clip cuts and masked blits wait for the
  // scaling paths.
  if (cut == nullptr && p->pMask == nullptr) {
    result = SendImageUnclipped(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->cxDst,
                                p->cyDst, p->dwRop);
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
    const RECT* cut = m_pRender != nullptr
                          ? m_pRender->GetClipRectIfCut(p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip)
                          : nullptr;
    if (cut == nullptr && p->pMask == nullptr) {
      result = SendImageUnclipped(p->pSource, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst, p->cxDst,
                                  p->cyDst, p->dwRop);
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
