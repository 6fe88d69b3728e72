// The output object's raster rows: the clamp to the printable area, the single converted row,
// the adaptive block of colour and grey images, and the passes of a raster right of the
// logical page.
#include <algorithm>
#include <cstring>
#include <vector>

#include "CApiPrinterData.h"
#include "CPdlPcl5C.h"
#include "ModelRecords.h"
#include "PackedDib.h"
#include "PdlJobView.h"
#include "main_private_data.h"

using qv::pdl::PdlJobView;

// Clamps the rectangle in place. It returns 0 with the rectangle untouched when the job, DEVMODE
// or media record is missing, and TextClipOrWriteAll then writes its run without a clip test.
int CPdlPcl5C::ClipToPrintableArea(RECT* pRect) {
  const PdlJobView v(m_pJob);
  if (pRect == nullptr || v.pd == nullptr || v.dm == nullptr) return 0;
  const BYTE* record = v.pd->GetDestMediaSize();
  if (record == nullptr) return 0;
  MD_MEDIA_SIZE size{};
  std::memcpy(&size, record, sizeof size);
  const LONG r = v.dm->dmPrintQuality > 0 ? v.dm->dmPrintQuality : 600;
  const bool landscape = v.dm->dmOrientation == DMORIENT_LANDSCAPE;
  bool useLand;
  if (v.main == nullptr || v.main->pagesPerSheet <= 1) {
    useLand = landscape;
  } else {
    // The sheet of an N-up layout is turned by the layout's own bit (the word after the page
    // count), not by the main flags' rotation, which belongs to single pages.
    const bool rotate = (v.main->layoutFlags & 8u) != 0;
    // A page turned onto the sheet keeps its own orientation in the DEVMODE: the page
    // transform says so, not the page order's flags.
    const PAGE_TRANSFORM* t = m_pJob->GetPageTransform();
    const bool replayRotated = t != nullptr && (t->fl & PAGE_TRANSFORM_TURN) != 0;
    // The two turns cancel each other. A portrait page on a sheet with the layout bit set takes
    // the landscape extents, unless the page itself is also turned.
    useLand = landscape ? rotate == replayRotated : rotate != replayRotated;
  }
  const WORD* extent = useLand ? size.PrintableLand : size.PrintablePort;
  // Extents count 600 to the inch and are scaled to the job's resolution: 4800 at 300 dpi gives
  // 2400.
  const LONG x = static_cast<WORD>(r * extent[0] / 600);
  const LONG y = static_cast<WORD>(r * extent[1] / 600);
  // All four edges are clamped, so a rectangle wholly outside the area collapses to an empty one
  // instead of an inverted one.
  pRect->top = std::min(pRect->top, y);
  pRect->bottom = std::min(pRect->bottom, y);
  pRect->right = std::min(pRect->right, x);
  pRect->left = std::min(pRect->left, x);
  pRect->top = std::max<LONG>(pRect->top, 0);
  pRect->bottom = std::max<LONG>(pRect->bottom, 0);
  pRect->right = std::max<LONG>(pRect->right, 0);
  pRect->left = std::max<LONG>(pRect->left, 0);
  return 1;
}

// Converts pixels first to last, both inclusive, and writes them from the output's first bit. No
// source length is passed, so pSource must reach pixel last.
void CPdlPcl5C::ConvertRow(const BYTE* pSource, LONG first, LONG last, int bitsPerPixel, BYTE encoding,
                           BYTE* pOutput, DWORD outputLength, BYTE rgbLayout) {
  // The clear has to come first: the 1-bit and 4-bit paths below only OR bits in, and a short row
  // must leave a zero tail.
  std::memset(pOutput, 0, outputLength);
  if (last < first) return;
  const DWORD count = static_cast<DWORD>(last - first + 1);
  if (encoding == 3) {
    // Device-independent bitmaps keep blue first; the printer takes red, green, blue.
    const DWORD step = bitsPerPixel == 32 ? 4 : bitsPerPixel == 16 ? 2 : 3;
    // Only whole triples are written: 100 output bytes take 33 pixels.
    const DWORD n = std::min(count, outputLength / 3);
    for (DWORD i = 0; i < n; ++i) {
      const BYTE* p = pSource + (static_cast<DWORD>(first) + i) * step;
      BYTE* o = pOutput + 3 * i;
      if (bitsPerPixel == 16) {
        qv::pdl::Rgb16Pixel(p[0] | (p[1] << 8), rgbLayout == 2, o);
      } else if (bitsPerPixel == 32 && rgbLayout == 4) {
        o[0] = p[0], o[1] = p[1], o[2] = p[2];
      } else {
        o[0] = p[2], o[1] = p[1], o[2] = p[0];
      }
    }
    return;
  }
  const int bits = bitsPerPixel;
  // From pixel 0 source and output bits line up, so bytes are copied whole: 10 one-bit pixels take
  // 2 bytes, the last 6 bits coming along as the source has them.
  if (first == 0) {
    const DWORD bytes = std::min<DWORD>((static_cast<DWORD>(last + 1) * bits + 7) / 8, outputLength);
    std::memcpy(pOutput, pSource, bytes);
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    const DWORD s = static_cast<DWORD>(first) + i;
    BYTE index;
    if (bits == 1) {
      // The leftmost pixel is the high bit: pixel 10 is in byte 1, shifted down by 5.
      index = (pSource[s / 8] >> (7 - s % 8)) & 1;
    } else if (bits == 4) {
      index = (s % 2 == 0) ? pSource[s / 2] >> 4 : pSource[s / 2] & 0xF;
    } else {
      index = pSource[s];
    }
    if (bits == 1) {
      if (i / 8 < outputLength && index) pOutput[i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
    } else if (bits == 4) {
      if (i / 2 < outputLength) pOutput[i / 2] |= static_cast<BYTE>(i % 2 == 0 ? index << 4 : index);
    } else if (i < outputLength) {
      pOutput[i] = index;
    }
  }
}

namespace {

// Whether a converted row holds a pixel whose red, green and blue are not all equal.
bool RowHasColor(const BYTE* row, DWORD pixels, BYTE encoding, int bits, const RGBQUAD* palette) {
  for (DWORD i = 0; i < pixels; ++i) {
    BYTE r, g, b;
    if (encoding == 3) {
      r = row[3 * i];
      g = row[3 * i + 1];
      b = row[3 * i + 2];
    } else {
      // Without a palette an index has no known colour, so the row counts as colourless.
      if (palette == nullptr) return false;
      const BYTE index = bits == 1   ? (row[i / 8] >> (7 - i % 8)) & 1
                         : bits == 4 ? (i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 0xF)
                                     : row[i];
      r = palette[index].rgbRed;
      g = palette[index].rgbGreen;
      b = palette[index].rgbBlue;
    }
    if (r != g || g != b) return true;
  }
  return false;
}

}  // namespace

int CPdlPcl5C::SendConvertedRow(LONG pixelCount, int bitsPerPixel, const BYTE* pSource, const RGBQUAD* pPalette) {
  if (pixelCount <= 0 || pSource == nullptr) return 0;
  const int outBits = m_nImageEncoding == 3 ? 24 : m_nImageBitsPerIndex;
  const DWORD n = (static_cast<DWORD>(pixelCount) * static_cast<DWORD>(outBits) + 7) / 8;
  // The length goes out as a WORD: 21845 pixels of 24 bits make 65535 bytes and pass, one more is
  // refused.
  if (n > 0xFFFF) return 0;
  std::vector<BYTE> row(n);
  // Indexed rows are read at the output's index depth, so their source must already have that
  // depth.
  ConvertRow(pSource, 0, pixelCount - 1, m_nImageEncoding == 3 ? bitsPerPixel : m_nImageBitsPerIndex,
             m_nImageEncoding, row.data(), n);
  // Once the page is known to use colour, later rows skip the scan.
  if (m_bCountColor && !m_bPageUsedColor &&
      RowHasColor(row.data(), static_cast<DWORD>(pixelCount), m_nImageEncoding, m_nImageBitsPerIndex, pPalette)) {
    m_bPageUsedColor = 1;
  }
  return m_rows.SendRasterRow(static_cast<WORD>(n), row.data());
}

// Returns 0 in every case; the outcome is left in the state, which must be handed on from row to
// row because pending feeds the next call.
int CPdlPcl5C::CompressImageRow(RASTER_ROW_STATE* s) {
  if (s == nullptr || s->pOutput == nullptr || s->pSeed == nullptr || s->pSource == nullptr) return 0;
  const WORD n = s->outputLength;
  if (s->newBlock) m_rows.BeginImage(n);
  const int bits = s->encoding == 3 ? s->sourceBitsPerPixel : s->bitsPerIndex;
  ConvertRow(s->pSource, s->firstPixel, s->lastPixel, bits, s->encoding, s->pOutput, n, s->rgbLayout);
  if (m_bCountColor && !m_bPageUsedColor &&
      RowHasColor(s->pOutput, static_cast<DWORD>(s->lastPixel - s->firstPixel + 1), s->encoding, s->bitsPerIndex,
                  s->pPalette)) {
    m_bPageUsedColor = 1;
  }
  // A row that would take the block past BLOCK_SIZE, with 6 bytes added, starts a new one; an
  // exact fit stays.
  const bool newBlock = s->newBlock != 0 || m_rows.BlockLength() + n + 6 > CPcl5RasterRows::BLOCK_SIZE;
  s->pending = static_cast<DWORD>(
      m_rows.AddAdaptiveRow(n, s->pOutput, s->pSeed, static_cast<LONG>(s->pending), s->rowsRemaining, n, newBlock));
  s->newBlock = FALSE;
  return 0;
}

CPdlPcl5C::EdgePasses CPdlPcl5C::PassesFromLogicalPageEdge() const {
  EdgePasses p;
  const LONG rop = m_pPrinter->GetLogicalOperation();
  // In the operation's code the 0xCC bits give the result where the source is 1, and 0x88 there
  // means the page is kept. 184 (0xB8) is such a code and needs no split.
  if (rop < 0 || rop > 0xFF || m_pPrinter->GetSourceTransparency() == 0 || (rop & 0xCC) == 0x88) return p;
  if ((rop & 0x33) == 0x22) {
    p.black[0] = true;
    return p;
  }
  p.count = 2;
  // Each pass acts on one source value and keeps the page for the other, so neither disturbs the
  // other's pixels: 0xCC splits into 0x88 and 0xEE.
  p.rop[0] = static_cast<BYTE>((rop & 0x33) | 0x88);
  p.rop[1] = static_cast<BYTE>((rop & 0xCC) | 0x22);
  // In the second pass it is the 0 pixels that leave the page as it is.
  p.black[1] = true;
  return p;
}
