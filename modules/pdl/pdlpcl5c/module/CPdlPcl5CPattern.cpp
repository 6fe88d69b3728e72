// Bitmap brushes of the PCL5 output objects: a brush's packed DIB (or its hatch drawn on a
// coloured background) downloaded as a user pattern. In colour a cell of palette indices (PCL's
// colour patterns hold no direct colour); in black and white the pattern dithered to a 1-bit
// cell.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CApiObjects.h"
#include "CPdlPcl5C.h"
#include "PackedDib.h"
#include "PdlJobView.h"
#include "main_private_data.h"

using qv::pdl::PdlJobView;

namespace {

// What the pattern code reads of a packed DIB; false for one it cannot take.
struct PackedDib {
  const BITMAPINFOHEADER* header = nullptr;
  const RGBQUAD* colours = nullptr;  // the colour table of 1, 4 and 8 bits
  const BYTE* bits = nullptr;
  LONG width = 0, height = 0;        // height as a row count
  bool topDown = false;
  DWORD stride = 0;
  qv::pdl::DibLayout layout = qv::pdl::DibLayout::Unreadable;
};

bool ReadPackedDib(const void* dib, PackedDib& out) {
  if (dib == nullptr) return false;
  const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
  if (h->biWidth <= 0 || h->biHeight == 0 || h->biWidth > 4096 || h->biHeight > 4096 || h->biHeight < -4096) return false;
  const qv::pdl::PackedDibFormat format = qv::pdl::ReadPackedDibFormat(dib);
  if (format.layout == qv::pdl::DibLayout::Unreadable) return false;
  out.header = h;
  out.layout = format.layout;
  out.colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(dib) + h->biSize);
  out.bits = reinterpret_cast<const BYTE*>(dib) + h->biSize + format.tableBytes;
  out.width = h->biWidth;
  out.topDown = h->biHeight < 0;
  out.height = out.topDown ? -h->biHeight : h->biHeight;
  out.stride = (static_cast<DWORD>(h->biBitCount) * static_cast<DWORD>(out.width) + 31) / 32 * 4;
  return true;
}

// The row converter's and the ditherer's names for a direct-colour layout: its number, and its
// channel masks (red, green, blue).
BYTE LayoutNumber(qv::pdl::DibLayout layout) {
  switch (layout) {
    case qv::pdl::DibLayout::Rgb555: return 1;
    case qv::pdl::DibLayout::Rgb565: return 2;
    case qv::pdl::DibLayout::Bgr32: return 3;
    case qv::pdl::DibLayout::Rgb32: return 4;
    case qv::pdl::DibLayout::Unreadable:
    case qv::pdl::DibLayout::Indexed:
    case qv::pdl::DibLayout::Bgr24: return 0;
  }
  return 0;
}

const DWORD* LayoutMasks(qv::pdl::DibLayout layout) {
  static const DWORD k555[3] = {0x7C00, 0x03E0, 0x001F}, k565[3] = {0xF800, 0x07E0, 0x001F};
  static const DWORD kBgr[3] = {0xFF0000, 0xFF00, 0xFF}, kRgb[3] = {0xFF, 0xFF00, 0xFF0000};
  switch (LayoutNumber(layout)) {
    case 1: return k555;
    case 2: return k565;
    case 3: return kBgr;
    case 4: return kRgb;
    default: return nullptr;
  }
}

// Image row y (0 at the top).
const BYTE* RowOf(const PackedDib& d, LONG y) {
  return d.bits + static_cast<size_t>(d.topDown ? y : d.height - 1 - y) * d.stride;
}

BYTE IndexAt(const BYTE* row, LONG x, int bpp) {
  if (bpp == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
  if (bpp == 4) return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF;
  return row[x];
}

// A palette of at most 256 colours for pixels of direct colour (3 bytes each, red first), in
// the order the colours first occur, and each pixel's index. Pixels of more colours share 256
// boxes of the colour cube: the box whose colours spread widest in one channel is cut in two
// across the middle of that spread until there are 256, and each box's entry is the middle of
// its colours' spread: no channel of a pixel is further from its entry than half the widest
// spread left.
void IndexColours(const std::vector<BYTE>& rgb, std::vector<RGBQUAD>& palette, std::vector<BYTE>& indices) {
  const size_t n = rgb.size() / 3;
  const auto key = [&](size_t i) {
    const BYTE* p = rgb.data() + 3 * i;
    return DWORD{p[0]} << 16 | DWORD{p[1]} << 8 | DWORD{p[2]};
  };
  const auto channel = [](DWORD colour, int c) { return static_cast<int>((colour >> (16 - 8 * c)) & 0xFF); };
  std::unordered_map<DWORD, size_t> slot;
  for (size_t i = 0; i < n && slot.size() <= 256; ++i) slot.emplace(key(i), slot.size());
  palette.clear();
  if (slot.size() <= 256) {
    palette.assign(slot.size(), RGBQUAD{});
    for (const auto& [colour, k] : slot) {
      palette[k].rgbRed = static_cast<BYTE>(channel(colour, 0));
      palette[k].rgbGreen = static_cast<BYTE>(channel(colour, 1));
      palette[k].rgbBlue = static_cast<BYTE>(channel(colour, 2));
    }
    for (size_t i = 0; i < n; ++i) indices[i] = static_cast<BYTE>(slot.at(key(i)));
    return;
  }
  std::vector<DWORD> colours(n);
  for (size_t i = 0; i < n; ++i) colours[i] = key(i);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  struct Box {
    size_t begin, end;  // its colours in `colours`
    int low[3], high[3];
    int Spread(int c) const { return high[c] - low[c]; }
    int Widest() const { return Spread(0) >= Spread(1) && Spread(0) >= Spread(2) ? 0 : Spread(1) >= Spread(2) ? 1 : 2; }
  };
  const auto boxOf = [&](size_t begin, size_t end) {
    Box b{begin, end, {255, 255, 255}, {0, 0, 0}};
    for (size_t i = begin; i < end; ++i) {
      for (int c = 0; c < 3; ++c) {
        b.low[c] = std::min(b.low[c], channel(colours[i], c));
        b.high[c] = std::max(b.high[c], channel(colours[i], c));
      }
    }
    return b;
  };
  std::vector<Box> boxes{boxOf(0, colours.size())};
  while (boxes.size() < 256) {
    size_t cut = 0;
    for (size_t k = 1; k < boxes.size(); ++k) {
      if (boxes[k].Spread(boxes[k].Widest()) > boxes[cut].Spread(boxes[cut].Widest())) cut = k;
    }
    const Box b = boxes[cut];
    const int c = b.Widest();
    // Distinct colours: a box of two or more spreads in some channel, and both halves keep one.
    if (b.Spread(c) == 0) break;
    const int middle = (b.low[c] + b.high[c]) / 2;
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(b.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(b.end);
    const auto second = std::partition(first, last, [&](DWORD v) { return channel(v, c) <= middle; });
    const size_t split = static_cast<size_t>(second - colours.begin());
    boxes[cut] = boxOf(b.begin, split);
    boxes.push_back(boxOf(split, b.end));
  }
  std::unordered_map<DWORD, size_t> boxOfColour;
  for (size_t k = 0; k < boxes.size(); ++k) {
    for (size_t i = boxes[k].begin; i < boxes[k].end; ++i) boxOfColour.emplace(colours[i], k);
  }
  // Entries in the order their boxes first occur among the pixels.
  std::vector<int> entry(boxes.size(), -1);
  for (size_t i = 0; i < n; ++i) {
    const size_t k = boxOfColour.at(key(i));
    if (entry[k] < 0) {
      entry[k] = static_cast<int>(palette.size());
      const Box& b = boxes[k];
      RGBQUAD q{};
      q.rgbRed = static_cast<BYTE>((b.low[0] + b.high[0] + 1) / 2);
      q.rgbGreen = static_cast<BYTE>((b.low[1] + b.high[1] + 1) / 2);
      q.rgbBlue = static_cast<BYTE>((b.low[2] + b.high[2] + 1) / 2);
      palette.push_back(q);
    }
    indices[i] = static_cast<BYTE>(entry[k]);
  }
}

// What one pattern command carries: its 16-bit byte count holds the 12-byte header too.
constexpr DWORD kMaxPatternData = 0xFFFF - 12;

// Every pixel of the DIB as red, green, blue, rows from the top.
std::vector<BYTE> RgbPixels(const PackedDib& d) {
  std::vector<BYTE> rgb(static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 3);
  const int bpp = d.header->biBitCount;
  for (LONG y = 0; y < d.height; ++y) {
    BYTE* out = rgb.data() + static_cast<size_t>(y) * d.width * 3;
    const BYTE* row = RowOf(d, y);
    if (bpp > 8) {
      CPdlPcl5C::ConvertRow(row, 0, d.width - 1, bpp, 3, out, static_cast<DWORD>(d.width) * 3, LayoutNumber(d.layout));
      continue;
    }
    for (LONG x = 0; x < d.width; ++x) {
      const RGBQUAD& q = d.colours[IndexAt(row, x, bpp)];
      out[3 * x] = q.rgbRed, out[3 * x + 1] = q.rgbGreen, out[3 * x + 2] = q.rgbBlue;
    }
  }
  return rgb;
}

// The bytes of the packed DIB: header, colour table and rows.
size_t PackedDibBytes(const PackedDib& d) {
  return static_cast<size_t>(d.bits - reinterpret_cast<const BYTE*>(d.header)) + static_cast<size_t>(d.stride) * d.height;
}

LONG FloorDiv(LONG a, LONG b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

WORD CPdlPcl5C::PatternMultiplier() const {
  const PdlJobView v(m_pJob);
  // The monochrome printers of one family take patterns at their own size.
  if (m_bPcl5e && (Base32(194) & 0x1F) == 3) return 1;
  const int scaling = v.main != nullptr ? (v.main->imageOptions >> 11) & 7 : 0;
  const int factor = scaling == 2 ? 2 : scaling == 3 ? 1 : 4;
  const int m = std::min<int>(PrintQuality(), 600) * factor / 600;
  return static_cast<WORD>(std::max(m, 1));
}

WORD CPdlPcl5C::NewPatternId() {
  m_wNextPatternId = static_cast<WORD>(m_wNextPatternId + 1);
  if (m_wNextPatternId > 65279) m_wNextPatternId = 101;
  return m_wNextPatternId;
}

bool CPdlPcl5C::UsePatternDib(const void* pDib, WORD id) {
  PackedDib d;
  if (!ReadPackedDib(pDib, d)) return false;
  if (id == 0) id = NewPatternId();
  if (m_bPcl5e || ColorMode() == 1 ? SendMonoPattern(pDib, id) : SendColourPattern(pDib, id)) return true;
  // No pattern carries it: shapes get its mean colour rather than whatever fill came before,
  // and rectangles the brush itself, tiled.
  const std::vector<BYTE> rgb = RgbPixels(d);
  unsigned long long sum[3] = {0, 0, 0};
  for (size_t i = 0; i < rgb.size(); ++i) sum[i % 3] += rgb[i];
  const unsigned long long n = std::max<unsigned long long>(rgb.size() / 3, 1);
  UseSolidColor(RGB(static_cast<BYTE>(sum[0] / n), static_cast<BYTE>(sum[1] / n), static_cast<BYTE>(sum[2] / n)));
  const BYTE* bytes = static_cast<const BYTE*>(pDib);
  m_tiledBrush.assign(bytes, bytes + PackedDibBytes(d));
  return true;
}

BYTE CPdlPcl5C::PatternRopAsSource(BYTE rop3) {
  // Bit p·4 + s·2 + d of an operation is its result for pattern p, source s and page d: the
  // new operation's result for source s is the old one's for pattern s (and source s).
  BYTE out = 0;
  for (int i = 0; i < 8; ++i) {
    const int s = (i >> 1) & 1, d = i & 1;
    if ((rop3 >> ((s << 2) | (s << 1) | d)) & 1) out = static_cast<BYTE>(out | (1 << i));
  }
  return out;
}

void CPdlPcl5C::FillRectangleWithTiles(LONG left, LONG top, LONG right, LONG bottom, const std::vector<BYTE>& dib,
                                       BYTE rop3, CApiObjRegion* pClip) {
  // The tiles of the page's part only: nothing is drawn left of or above its edge. They go with
  // the fill's clip although the box lies inside it: a poster tile drops an image without one.
  left = std::max<LONG>(left, 0), top = std::max<LONG>(top, 0);
  if (right < left || bottom < top) return;
  DrawTiles(left, top, right - left + 1, bottom - top + 1, dib, nullptr, pClip, rop3);
}

void CPdlPcl5C::DrawTiles(LONG left, LONG top, LONG width, LONG height, const std::vector<BYTE>& dib,
                          CApiObjBitmap* pMask, CApiObjRegion* pClip, BYTE rop3) {
  PackedDib d;
  if (m_pJob == nullptr || !ReadPackedDib(dib.data(), d) || width < 1 || height < 1) return;
  const std::vector<BYTE> rgb = RgbPixels(d);
  const LONG m = PatternMultiplier();
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  // Bands of about 4 MB.
  const LONG band = std::clamp<LONG>(static_cast<LONG>((4u << 20) / stride), 1, height);
  for (LONG y0 = 0; y0 < height; y0 += band) {
    const LONG rows = std::min(band, height - y0);
    // A job's bitmap has its pixels once its DIB section is made (GetHandle).
    std::unique_ptr<CApiObjBitmap> image(m_pJob->NewBitmap(false));
    if (image == nullptr || !image->SetFormat(width, rows, 24, 1)) return;
    image->GetHandle();
    if (image->GetBits() == nullptr) return;
    const BITMAPINFO* info = image->GetBitmapInfo();
    const bool topDown = info != nullptr && info->bmiHeader.biHeight < 0;
    BYTE* bits = static_cast<BYTE*>(image->GetBits());
    for (LONG y = 0; y < rows; ++y) {
      const LONG sy = FloorDiv(top + y0 + y - m_tiledOrigin.y, m) % d.height;
      const BYTE* in = rgb.data() + static_cast<size_t>((sy + d.height) % d.height) * d.width * 3;
      BYTE* out = bits + static_cast<size_t>(topDown ? y : rows - 1 - y) * stride;
      for (LONG x = 0; x < width; ++x) {
        const LONG sx = (FloorDiv(left + x - m_tiledOrigin.x, m) % d.width + d.width) % d.width;
        out[3 * x] = in[3 * sx + 2], out[3 * x + 1] = in[3 * sx + 1], out[3 * x + 2] = in[3 * sx];
        // Under a mask white is what lets the page show: the brush's own white stays opaque.
        if (pMask != nullptr && out[3 * x] == 255 && out[3 * x + 1] == 255 && out[3 * x + 2] == 255) {
          out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = 254;
        }
      }
    }
    DRAW_BITBLT blt{};
    blt.pBitmap = m_pJob->GetCurrentBitmap();
    blt.pSource = image.get();
    blt.pMask = pMask;
    blt.yMask = y0;
    blt.pClip = pClip;
    blt.xDst = left;
    blt.yDst = top + y0;
    blt.cxDst = width;
    blt.cyDst = rows;
    blt.dwRop = static_cast<DWORD>(rop3) << 16;
    EmitBitBlt(0, &blt);
  }
}

bool CPdlPcl5C::SendMonoPattern(const void* pDib, WORD id) {
  PackedDib d;
  if (!ReadPackedDib(pDib, d) || m_pRender == nullptr) return false;
  const WORD full = std::min<WORD>(PrintQuality(), 600);
  const WORD mul = PatternMultiplier();
  // A cell too large for one command takes fewer device pixels a brush pixel at a resolution
  // lowered by the same ratio: the tile keeps its size on paper.
  WORD m = 0;
  for (WORD k = mul; k >= 1 && m == 0; --k) {
    const unsigned long long cell = static_cast<unsigned long long>((d.width * k + 7) / 8) * static_cast<unsigned long long>(d.height * k);
    if ((static_cast<DWORD>(full) * k) % mul == 0 && cell <= kMaxPatternData) m = k;
  }
  if (m == 0) return false;
  const WORD r = static_cast<WORD>(static_cast<DWORD>(full) * m / mul);
  const LONG w = d.width * m, h = d.height * m;
  const DWORD row = static_cast<DWORD>(w + 7) / 8;
  std::vector<BYTE> cell(row * static_cast<size_t>(h), 0xFF);
  // Dithered straight into the cell, top row first (a negative height), then inverted to ink.
  // 16 and 32 bits go with the masks of the layout they were read in.
  const DWORD* masks = LayoutMasks(d.layout);
  m_pRender->ScaleAndDitherImage(d.bits, cell.data(), 0, 0, 0, 0, d.width, d.height, w, d.topDown ? h : -h,
                                 static_cast<LONG>(d.stride), static_cast<LONG>(row),
                                 masks != nullptr ? static_cast<const void*>(masks) : d.colours, d.header->biBitCount, 0,
                                 0, d.height, h, masks != nullptr ? BI_BITFIELDS : BI_RGB, false);
  for (BYTE& b : cell) b = static_cast<BYTE>(~b);
  m_pPrinter->SetPatternNumber(id);
  m_pPrinter->DefinePattern(20, 1, static_cast<WORD>(w), static_cast<WORD>(h), r, r, static_cast<WORD>(cell.size()),
                            cell.data());
  m_nFillKind = 2;
  m_nFillValue = id;
  m_bPatternCurrent = 0;
  const LONG dpi = std::max<LONG>(PrintQuality(), 1);
  PhasePattern(w * dpi / r, h * dpi / r);
  return true;
}

bool CPdlPcl5C::SendColourPattern(const void* pDib, WORD id) {
  PackedDib d;
  if (!ReadPackedDib(pDib, d)) return false;
  const int bpp = d.header->biBitCount;
  // Colour patterns (format 1) are laid out at 300 dpi: the cell takes the brush's pixels at the
  // size the multiplier gives them at the device's resolution, as near as 300 dpi allows. PCL5's
  // pattern header carries a resolution (format 20) for one-bit cells without a palette only: a
  // PCL reader refuses a format-20 cell of 8 bits and any format-21 cell, and the fill before it
  // stays.
  const WORD dpi = std::max<WORD>(PrintQuality(), 1);
  const LONG m = std::max<LONG>(1, (PatternMultiplier() * 300 + dpi / 2) / dpi);
  const LONG w = d.width * m, h = d.height * m;
  const BYTE bits = bpp == 1 ? 1 : 8;
  const DWORD row = bits == 1 ? static_cast<DWORD>(w + 7) / 8 : static_cast<DWORD>(w);
  // Colour cells are 300 dpi whatever the header says: a cell that does not fit cannot be made
  // smaller without shrinking the tile on paper.
  if (static_cast<unsigned long long>(row) * static_cast<unsigned long long>(h) > kMaxPatternData) return false;
  const BYTE layout = LayoutNumber(d.layout);
  // The pattern's pixels as palette indices: those of its colour table, or of a palette made of
  // its direct colours.
  std::vector<RGBQUAD> palette;
  std::vector<BYTE> indices(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
  if (bpp <= 8) {
    for (LONG y = 0; y < d.height; ++y) {
      const BYTE* src = RowOf(d, y);
      for (LONG x = 0; x < d.width; ++x) indices[static_cast<size_t>(y) * d.width + x] = IndexAt(src, x, bpp);
    }
  } else {
    std::vector<BYTE> rgb(indices.size() * 3);
    for (LONG y = 0; y < d.height; ++y) {
      ConvertRow(RowOf(d, y), 0, d.width - 1, bpp, 3, rgb.data() + static_cast<size_t>(y) * d.width * 3,
                 static_cast<DWORD>(d.width) * 3, layout);
    }
    IndexColours(rgb, palette, indices);
  }
  std::vector<BYTE> cell(row * static_cast<size_t>(h), 0);
  int maxIndex = 0;
  for (LONG y = 0; y < h; ++y) {
    BYTE* out = cell.data() + static_cast<size_t>(y) * row;
    const BYTE* in = indices.data() + static_cast<size_t>(y / m) * d.width;
    for (LONG x = 0; x < w; ++x) {
      const int i = in[x / m];
      maxIndex = std::max(maxIndex, i);
      if (bits == 1) {
        if (i != 0) out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        out[x] = static_cast<BYTE>(i);
      }
    }
  }
  ConfigureImageFormat(0, 1, bits);
  const RGBQUAD* table = bpp > 8 ? palette.data() : d.colours;
  m_pPrinter->PaletteControl(6, m_wPaletteId);
  m_pPrinter->SelectPalette(m_wPaletteId);
  for (int i = 0; i <= maxIndex; ++i) {
    const RGBQUAD& q = table[i];
    // Trailing black entries after a black one are left out.
    if (i > 0 && (q.rgbRed | q.rgbGreen | q.rgbBlue) == 0 &&
        (table[i - 1].rgbRed | table[i - 1].rgbGreen | table[i - 1].rgbBlue) == 0) {
      break;
    }
    m_pPrinter->AssignColorIndex(i, q.rgbRed, q.rgbGreen, q.rgbBlue);
    MarkColorUsed(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  m_pPrinter->SetPatternNumber(id);
  m_pPrinter->DefinePattern(1, bits, static_cast<WORD>(w), static_cast<WORD>(h), 300, 300, static_cast<WORD>(cell.size()),
                            cell.data());
  m_nFillKind = 2;
  m_nFillValue = id;
  m_bPatternCurrent = 0;
  PhasePattern(w * dpi / 300, h * dpi / 300);
  return true;
}

void CPdlPcl5C::PhasePattern(LONG cellWidth, LONG cellHeight) {
  m_bPatternPhased = cellWidth > 0 && cellHeight > 0;
  if (!m_bPatternPhased) return;
  const auto start = [](LONG origin, LONG cell) { return (origin % cell + cell) % cell; };
  m_patternPhase = POINT{start(m_tiledOrigin.x, cellWidth), start(m_tiledOrigin.y, cellHeight)};
}

// A brush's cells start at its origin, which on a page laid on a shared sheet (pages per sheet)
// is the page's corner, not the sheet's where the page set-up put the printer's: the cells
// printed out of phase with the reference's, a 2-dot stripe brush red where blue was due.
void CPdlPcl5C::AnchorPclPattern() {
  if (!m_bPatternPhased || (m_nFillKind != 2 && m_nFillKind != 3)) return;
  if (m_pclAnchor.x == m_patternPhase.x && m_pclAnchor.y == m_patternPhase.y) return;
  m_pPrinter->SetCursorPosition(m_patternPhase.x, m_patternPhase.y);
  m_pPrinter->MovePatternReferencePoint(0);
  m_pclAnchor = m_patternPhase;
}

void CPdlPcl5C::AnchorHpglPattern() {
  if (!m_bPatternPhased || (m_nFillKind != 2 && m_nFillKind != 3)) return;
  if (m_hpglAnchor.x == m_patternPhase.x && m_hpglAnchor.y == m_patternPhase.y) return;
  m_pPrinter->SetAnchorCorner(m_patternPhase.x, m_patternPhase.y);
  m_hpglAnchor = m_patternPhase;
}
