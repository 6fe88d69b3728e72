// The raster entries of the PCL XL output object: blits, images with their pixel converters,
// palettes and compressions, JPEG sources passed through, pattern brushes and glyph images.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <tmmintrin.h>
#include <vector>

#include "CApiObjects.h"
#include "CApiPrinterData.h"
#include "CPdlPclXL.h"
#include "DrawHelpers.h"
#include "JpegFrame.h"
#include "PackedDib.h"
#include "XlIndexedColour.h"
#include "main_private_data.h"

namespace {

constexpr BYTE kE1Bit = 0, kE4Bit = 1, kE8Bit = 2;
constexpr BYTE kDirect = 0, kIndexed = 1;
constexpr BYTE kNoCompression = 0, kRle = 1, kJpeg = 2, kDeltaRow = 3;
constexpr BYTE kGray = 1, kRgb = 2;
constexpr LONG kBandRows = 200;
// Rows converted at a time for the JPEG encoder, one strip of its blocks: the stream is the same
// whatever the strip, and 200 rows of a 4,400-pixel letterhead held 2.6 MB.
constexpr LONG kJpegBandRows = 16;
constexpr DWORD BI_JPEG = 4;

SHORT Clamp16(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }
WORD ClampU16(LONG v) { return static_cast<WORD>(std::clamp<LONG>(v, 0, 65535)); }
DWORD Pad4(DWORD n) { return (n + 3) & ~3u; }
DWORD DibStride(LONG width, int bpp) { return ((static_cast<DWORD>(width) * bpp + 31) / 32) * 4; }
BYTE GreyOf(BYTE r, BYTE g, BYTE b) { return static_cast<BYTE>((5 * r + 9 * g + 2 * b) >> 4); }

// Whether a lossy (JPEG) source suits a raster operation: only where the operation prints the
// source or its inverse, whatever the brush and page, does a level a little off stay a little
// off. Combined bit by bit with the page or the brush (0x44, 0x88, 0x66 ...), a level of 128 sent
// as 127 flips every bit, and the picture's cells come out in other colours.
bool LossyFitsRop(BYTE rop3) {
  const BYTE withSource = rop3 & 0xCC, withoutSource = rop3 & 0x33;
  return (withSource == 0 || withSource == 0xCC) && (withoutSource == 0 || withoutSource == 0x33);
}

// How source pixels become printer pixels.
enum class Form { Indexed, Grey, Rgb };
enum class Layout { Indexed4, Indexed8, Rgb555, Rgb565, Bgr24, Bgr32, Rgb32 };

using Source = XlImageSource;

// Writes `count` pixels as grey bytes or RGB triples, pixel i's colour from pixel(i, r, g, b).
// One loop for each layout: a layout chosen per pixel costs more than the pixel's own work.
template <typename Pixel>
void WritePixels(LONG count, bool grey, BYTE* out, Pixel pixel) {
  BYTE r = 0, g = 0, b = 0;
  if (grey) {
    for (LONG i = 0; i < count; ++i) {
      pixel(i, r, g, b);
      out[i] = GreyOf(r, g, b);
    }
    return;
  }
  for (LONG i = 0; i < count; ++i) {
    pixel(i, r, g, b);
    out[3 * i] = r, out[3 * i + 1] = g, out[3 * i + 2] = b;
  }
}

void GreyOfBgrPortable(const BYTE* bgr, LONG count, BYTE* out) {
  for (LONG i = 0; i < count; ++i) out[i] = GreyOf(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
}

// Sixteen pixels at a time: the channels picked out of 48 bytes, the weighted sum in 16 bits
// (at most 16 x 255), the same figures as GreyOf.
__attribute__((target("ssse3"))) void GreyOfBgrSsse3(const BYTE* bgr, LONG count, BYTE* out) {
  const __m128i bA = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i bB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
  const __m128i bC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
  const __m128i gA = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i gB = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
  const __m128i gC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
  const __m128i rA = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i rB = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
  const __m128i rC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
  const __m128i zero = _mm_setzero_si128(), nine = _mm_set1_epi16(9), five = _mm_set1_epi16(5);
  LONG i = 0;
  for (; i + 16 <= count; i += 16, bgr += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 32));
    const __m128i B = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, bA), _mm_shuffle_epi8(b, bB)), _mm_shuffle_epi8(c, bC));
    const __m128i G = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, gA), _mm_shuffle_epi8(b, gB)), _mm_shuffle_epi8(c, gC));
    const __m128i R = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, rA), _mm_shuffle_epi8(b, rB)), _mm_shuffle_epi8(c, rC));
    auto grey = [&](__m128i b16, __m128i g16, __m128i r16) {
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(b16, 1), _mm_mullo_epi16(g16, nine)),
                                        _mm_mullo_epi16(r16, five));
      return _mm_srli_epi16(sum, 4);
    };
    const __m128i lo = grey(_mm_unpacklo_epi8(B, zero), _mm_unpacklo_epi8(G, zero), _mm_unpacklo_epi8(R, zero));
    const __m128i hi = grey(_mm_unpackhi_epi8(B, zero), _mm_unpackhi_epi8(G, zero), _mm_unpackhi_epi8(R, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  GreyOfBgrPortable(bgr, count - i, out + i);
}

void RgbOfBgrPortable(const BYTE* bgr, LONG count, BYTE* out) {
  for (LONG i = 0; i < count; ++i) out[3 * i] = bgr[3 * i + 2], out[3 * i + 1] = bgr[3 * i + 1], out[3 * i + 2] = bgr[3 * i];
}

// Five pixels a step, each read and written as 16 bytes of which the sixteenth is the next
// step's: the last five or fewer go one by one, so nothing is read or written past the row.
__attribute__((target("ssse3"))) void RgbOfBgrSsse3(const BYTE* bgr, LONG count, BYTE* out) {
  const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  LONG i = 0;
  for (; i + 6 <= count; i += 5) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * static_cast<size_t>(i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * static_cast<size_t>(i)), _mm_shuffle_epi8(v, swap));
  }
  RgbOfBgrPortable(bgr + 3 * static_cast<size_t>(i), count - i, out + 3 * static_cast<size_t>(i));
}

// RGB triples of `count` BGR ones, the commonest source of a colour job.
void RgbOfBgr(const BYTE* bgr, LONG count, BYTE* out) {
  static const auto fn = __builtin_cpu_supports("ssse3") ? RgbOfBgrSsse3 : RgbOfBgrPortable;
  fn(bgr, count, out);
}

// The grey of `count` BGR triples, the commonest source of a monochrome job.
void GreyOfBgr(const BYTE* bgr, LONG count, BYTE* out) {
  static const auto fn = __builtin_cpu_supports("ssse3") ? GreyOfBgrSsse3 : GreyOfBgrPortable;
  fn(bgr, count, out);
}

// Converts one row of `count` pixels from column x to grey bytes or RGB triples.
void ConvertRow(const Source& s, Layout layout, const BYTE* row, LONG x, LONG count, bool grey, BYTE* out) {
  switch (layout) {
    case Layout::Indexed4:
    case Layout::Indexed8: {
      const bool eight = layout == Layout::Indexed8;
      WritePixels(count, grey, out, [&](LONG i, BYTE& r, BYTE& g, BYTE& b) {
        const LONG c = x + i;
        const DWORD index = eight ? row[c] : ((row[c >> 1] >> ((c & 1) ? 0 : 4)) & 0xF);
        if (s.colors != nullptr && index < 256) {
          r = s.colors[index].rgbRed, g = s.colors[index].rgbGreen, b = s.colors[index].rgbBlue;
        } else {
          r = g = b = 0;
        }
      });
      break;
    }
    case Layout::Rgb555:
    case Layout::Rgb565: {
      const bool six = layout == Layout::Rgb565;
      WritePixels(count, grey, out, [&](LONG i, BYTE& r, BYTE& g, BYTE& b) {
        const LONG c = x + i;
        const WORD v = static_cast<WORD>(row[2 * c] | (row[2 * c + 1] << 8));
        if (!six) {
          r = static_cast<BYTE>(((v >> 10) & 31) * 255 / 31), g = static_cast<BYTE>(((v >> 5) & 31) * 255 / 31);
        } else {
          r = static_cast<BYTE>(((v >> 11) & 31) * 255 / 31), g = static_cast<BYTE>(((v >> 5) & 63) * 255 / 63);
        }
        b = static_cast<BYTE>((v & 31) * 255 / 31);
      });
      break;
    }
    case Layout::Bgr24: {
      const BYTE* p = row + 3 * static_cast<size_t>(x);
      if (grey) {
        GreyOfBgr(p, count, out);
      } else {
        RgbOfBgr(p, count, out);
      }
      break;
    }
    case Layout::Bgr32: {
      const BYTE* p = row + 4 * static_cast<size_t>(x);
      WritePixels(count, grey, out, [p](LONG i, BYTE& r, BYTE& g, BYTE& b) {
        b = p[4 * i], g = p[4 * i + 1], r = p[4 * i + 2];
      });
      break;
    }
    case Layout::Rgb32: {
      const BYTE* p = row + 4 * static_cast<size_t>(x);
      WritePixels(count, grey, out, [p](LONG i, BYTE& r, BYTE& g, BYTE& b) {
        r = p[4 * i], g = p[4 * i + 1], b = p[4 * i + 2];
      });
      break;
    }
  }
}

}  // namespace

// ---- settings ----

bool CPdlPclXL::JpegAllowed() const {
  if ((Base32(206) & (1u << 26)) != 0) return true;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  return (Base32(214) & (1u << 4)) != 0 && m != nullptr && m->byte996 != 0;
}

// ---- palettes ----

void CPdlPclXL::SetColorSpaceWithPalette(BYTE space, const void* pTable, DWORD colorsUsed, int bpp,
                                         bool tableIsColorRef) {
  const DWORD entries = 1u << bpp;
  const DWORD used = colorsUsed != 0 && colorsUsed < entries ? colorsUsed : entries;
  const BYTE* t = static_cast<const BYTE*>(pTable);
  BYTE palette[768] = {};
  for (DWORD i = 0; t != nullptr && i < used; ++i) {
    const BYTE* e = t + 4 * i;
    const BYTE r = tableIsColorRef ? e[0] : e[2], g = e[1], b = tableIsColorRef ? e[2] : e[0];
    if (space == kGray) {
      palette[i] = AdjustGrey((5 * r + 9 * g + 2 * b) >> 4);
    } else {
      palette[3 * i] = r, palette[3 * i + 1] = g, palette[3 * i + 2] = b;
    }
  }
  m_pPrinter->SetPaletteColorSpace(space, static_cast<WORD>(space == kGray ? entries : 3 * entries), palette);
}

// ---- bands ----

namespace {

// Where an image's data blocks go: to the printer, and into the picture being kept, when one
// is (it is let go once it outgrows the budget).
struct ImageBlocks {
  CPclXLPrinter* printer;
  CEncodedPictures::Picture* keep = nullptr;
  std::size_t budget = 0;
  std::size_t kept = 0;
  void Read(BYTE compression, WORD startLine, WORD blockHeight, DWORD length, const BYTE* data) {
    printer->ReadImage(compression, startLine, blockHeight, length, data);
    if (keep == nullptr) return;
    kept += length + sizeof(CEncodedPictures::Block);
    if (kept > budget) {
      keep = nullptr;
      return;
    }
    keep->blocks.push_back({compression, startLine, blockHeight, std::vector<BYTE>(data, data + length)});
  }
  // The same for data the caller is done with: it is kept as it is, not copied.
  void Read(BYTE compression, WORD startLine, WORD blockHeight, std::vector<BYTE>&& data) {
    const DWORD length = static_cast<DWORD>(data.size());
    printer->ReadImage(compression, startLine, blockHeight, length, data.data());
    if (keep == nullptr) return;
    kept += length + sizeof(CEncodedPictures::Block);
    if (kept > budget) {
      keep = nullptr;
      return;
    }
    keep->blocks.push_back({compression, startLine, blockHeight, std::move(data)});
  }
};

// Sends the rows of an image already begun, in bands, and ends it; false when nothing could be
// sent. Rows come from `row(i, out)` at `rowBytes` each (padded to 4 here); colour tracking is
// the caller's.
template <typename RowFn>
bool SendBands(ImageBlocks& blocks, CApiRender* render, LONG rows, DWORD rowBytes, BYTE compression, RowFn row) {
  if (render == nullptr) return false;
  const DWORD padded = Pad4(rowBytes);
  std::vector<BYTE> band(static_cast<size_t>(padded) * kBandRows);
  // Room for the worst case, left unwritten: only the pages the compressed rows reach are used.
  std::unique_ptr<BYTE[]> out(new BYTE[static_cast<size_t>(padded) * kBandRows * 3 / 2 + 4 * kBandRows + 64]);
  std::vector<BYTE> seed(padded, 0);
  for (LONG start = 0; start < rows; start += kBandRows) {
    const LONG n = std::min(kBandRows, rows - start);
    std::fill(band.begin(), band.end(), 0);
    for (LONG i = 0; i < n; ++i) row(start + i, band.data() + static_cast<size_t>(i) * padded);
    DWORD length = 0;
    if (compression == kDeltaRow) {
      for (LONG i = 0; i < n; ++i) {
        const BYTE* r = band.data() + static_cast<size_t>(i) * padded;
        const LONG cb = render->EncodeDeltaRow(r, seed.data(), padded, out.get() + length + 2);
        out[length] = static_cast<BYTE>(cb & 0xFF), out[length + 1] = static_cast<BYTE>((cb >> 8) & 0xFF);
        length += 2 + static_cast<DWORD>(cb);
        std::memcpy(seed.data(), r, padded);
      }
    } else {
      length = static_cast<DWORD>(render->EncodePackBits(band.data(), static_cast<LONG>(padded * n), out.get()));
    }
    blocks.Read(compression, static_cast<WORD>(start), static_cast<WORD>(n), length, out.get());
  }
  blocks.printer->EndImage();
  return true;
}

template <typename RowFn>
bool SendBands(CPclXLPrinter* printer, CApiRender* render, LONG rows, DWORD rowBytes, BYTE compression, RowFn row) {
  ImageBlocks blocks{printer};
  return SendBands(blocks, render, rows, rowBytes, compression, row);
}

// Images smaller than this (bytes of source rows) are sent afresh every time.
constexpr std::size_t kMinKeptImageBytes = 16384;

}  // namespace

// ---- images ----

void CPdlPclXL::SendImage(CApiObjBitmap* pBitmap, LONG srcX, LONG srcY, LONG srcWidth, LONG srcHeight, LONG dstX,
                          LONG dstY, LONG dstWidth, LONG dstHeight) {
  if (pBitmap == nullptr || m_pRender == nullptr) return;
  BITMAPINFO* bi = pBitmap->GetBitmapInfo();
  const BYTE* bits = static_cast<const BYTE*>(pBitmap->GetBits());
  if (bi == nullptr || bits == nullptr) return;
  const BITMAPINFOHEADER& h = bi->bmiHeader;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
  const LONG W = h.biWidth, H = std::labs(h.biHeight);
  // A source rectangle reaching outside the bitmap is cut to it; nothing is read beyond.
  if (srcX < 0 || srcY < 0 || srcX >= W || srcY >= H || srcWidth <= 0 || srcHeight <= 0) return;
  srcWidth = std::min(srcWidth, W - srcX);
  srcHeight = std::min(srcHeight, H - srcY);
  Source s;
  s.bits = bits, s.stride = DibStride(W, bpp), s.rows = H, s.bottomUp = h.biHeight > 0, s.bpp = bpp;
  s.colors = pBitmap->GetColorTable(), s.colorCount = h.biClrUsed;
  s.x = srcX, s.y = srcY, s.width = srcWidth, s.height = srcHeight;
  s.compression = h.biCompression, s.masks = reinterpret_cast<const DWORD*>(bi->bmiColors);
  if (static_cast<DWORD>(pBitmap->GetStride()) > s.stride) s.stride = static_cast<DWORD>(pBitmap->GetStride());
  s.bitmap = pBitmap;

  std::vector<BYTE> mirrored;
  if (dstWidth < 0 || dstHeight < 0) {
    const DWORD stride = DibStride(srcWidth, bpp);
    mirrored.assign(static_cast<size_t>(stride) * srcHeight + 100, 0);
    if (!m_pRender->ReadBitmapPixels(srcX, srcY, srcWidth, srcHeight, dstWidth, dstHeight, pBitmap, mirrored.data())) {
      return;
    }
    s.bits = mirrored.data(), s.stride = stride, s.rows = srcHeight, s.bottomUp = true, s.bitmap = nullptr;
    s.x = 0, s.y = 0;
    if (dstWidth < 0) dstX += dstWidth, dstWidth = -dstWidth;
    if (dstHeight < 0) dstY += dstHeight, dstHeight = -dstHeight;
  }
  SendImageSource(s, dstX, dstY, dstWidth, dstHeight);
}

bool CPdlPclXL::PictureKey(const XlImageSource& s, int form, int layout, bool jpeg, CEncodedPictures::Key& key) {
  const size_t firstByte = static_cast<size_t>(s.x) * s.bpp / 8;
  const size_t endByte = std::min<size_t>(s.stride, (static_cast<size_t>(s.x + s.width) * s.bpp + 7) / 8);
  if (s.bits == nullptr || endByte <= firstByte || (endByte - firstByte) * s.height < kMinKeptImageBytes) return false;
  CEncodedPictures::Digest digest(m_pictures);
  // Everything the data is made of besides the rows: the form and converter, what the grey
  // rule adjusts with, the compression choice, and the colour table the rows index.
  for (const LONG v : {static_cast<LONG>(form), static_cast<LONG>(layout), static_cast<LONG>(s.bpp), s.x, s.width,
                       s.height, m_nBrightness, m_nContrast, static_cast<LONG>(m_nColorMode), static_cast<LONG>(jpeg)}) {
    digest.AddValue(v);
  }
  if (s.bpp <= 8) {
    const RGBQUAD none[256] = {};
    digest.Add(s.colors != nullptr ? s.colors : none, sizeof(RGBQUAD) << s.bpp);
  }
  const CEncodedPictures::Key rows = RowsKey(s, firstByte, endByte);
  digest.Add(rows.data(), sizeof rows);
  key = digest.Finish();
  return true;
}

CEncodedPictures::Key CPdlPclXL::RowsKey(const XlImageSource& s, size_t firstByte, size_t endByte) {
  auto digestRows = [&] {
    CEncodedPictures::Digest rows(m_pictures);
    for (LONG i = 0; i < s.height; ++i) rows.Add(s.Row(i) + firstByte, endByte - firstByte);
    return rows.Finish();
  };
  CApiObjBitmap* bitmap = s.bitmap;
  const BITMAPINFO* info = bitmap != nullptr ? bitmap->GetBitmapInfo() : nullptr;
  if (info == nullptr) return digestRows();
  // The same pixels while the bitmap has lent them since, so long as it is the same block of the
  // same shape read at the same rectangle.
  const CLentDigests::Shape shape{s.bits, info->bmiHeader.biWidth, info->bmiHeader.biHeight, s.bpp, s.stride,
                                  s.x, s.y, s.width, s.height};
  return m_rowsKeys.Get(bitmap, shape, digestRows);
}

void CPdlPclXL::SendImageSource(XlImageSource& s, LONG dstX, LONG dstY, LONG dstWidth, LONG dstHeight) {
  const int bpp = s.bpp;
  const LONG srcWidth = s.width, srcHeight = s.height;

  const bool mono = m_nColorMode == 1;
  Form form = Form::Indexed;
  Layout layout = Layout::Bgr24;
  if (bpp == 4 && s.x != 0) form = mono ? Form::Grey : Form::Rgb, layout = Layout::Indexed4;
  if (bpp == 8 && (mono || s.x != 0)) form = mono ? Form::Grey : Form::Rgb, layout = Layout::Indexed8;
  if (bpp == 16) {
    form = mono ? Form::Grey : Form::Rgb;
    layout = m_pRender->GetRgb16Layout(s.compression, s.masks) == 2 ? Layout::Rgb565 : Layout::Rgb555;
  }
  if (bpp == 24) form = mono ? Form::Grey : Form::Rgb, layout = Layout::Bgr24;
  if (bpp == 32) {
    form = mono ? Form::Grey : Form::Rgb;
    layout = m_pRender->GetRgb32Layout(s.compression, s.masks) == 4 ? Layout::Rgb32 : Layout::Bgr32;
  }
  const BYTE space = mono ? kGray : kRgb;
  const bool grey = form == Form::Grey;
  const bool jpeg = form == Form::Rgb && bpp == 24 && srcWidth > 1 && srcHeight > 1 && dstWidth > 1 && dstHeight > 1 &&
                    JpegAllowed() && LossyFitsRop(m_pPrinter->CurrentROP());

  m_pPrinter->SetCursor(Clamp16(dstX), Clamp16(dstY));
  BYTE depth = kE8Bit;
  if (form == Form::Indexed) {
    depth = bpp == 1 ? kE1Bit : bpp == 4 ? kE4Bit : kE8Bit;
    SetColorSpaceWithPalette(space, s.colors, s.colorCount, bpp, false);
  } else {
    SetColorSpace(space);
  }
  m_pPrinter->BeginImage(depth, form == Form::Indexed ? kIndexed : kDirect, ClampU16(srcWidth), ClampU16(srcHeight),
                         ClampU16(dstWidth), ClampU16(dstHeight));
  const bool track = m_bCountColor != 0 && m_bPageUsedColor == 0;

  // The same image sent before is sent again from what was kept, when it says all this page's
  // colour tracking needs.
  using Colour = CEncodedPictures::Colour;
  CEncodedPictures::Key key{};
  const bool keyed = PictureKey(s, static_cast<int>(form), static_cast<int>(layout), jpeg, key);
  if (const CEncodedPictures::Picture* kept = keyed ? m_pictures.Find(key) : nullptr;
      kept != nullptr && (!track || kept->colour != Colour::Unknown)) {
    for (const CEncodedPictures::Block& b : kept->blocks) {
      m_pPrinter->ReadImage(b.compression, b.startLine, b.blockHeight, static_cast<DWORD>(b.bytes.size()), b.bytes.data());
    }
    m_pPrinter->EndImage();
    if (track && kept->colour == Colour::Yes) m_bPageUsedColor = 1;
    return;
  }
  CEncodedPictures::Picture picture;
  ImageBlocks blocks{m_pPrinter.get(), keyed ? &picture : nullptr, m_pictures.Budget()};
  // What the rows sent say of colour, once they have all been looked at.
  auto keep = [&](bool sent, Colour colour) {
    if (!sent || blocks.keep == nullptr) return;
    picture.colour = colour;
    m_pictures.Keep(key, std::move(picture));
  };

  if (form == Form::Indexed) {
    // Rows as stored; a one-bit row not starting on a byte is shifted to bit 7.
    const DWORD rowBytes = (static_cast<DWORD>(srcWidth) * bpp + 7) / 8;
    // The page counts as colour when a pixel sent names a coloured entry: an entry no pixel
    // uses prints nothing. A palette without a coloured entry is settled before any row.
    const XlIndexedColour palette(track && !mono ? s.colors : nullptr, bpp);
    bool coloured = false;
    const bool sent = SendBands(blocks, m_pRender, srcHeight, rowBytes, kRle, [&](LONG i, BYTE* out) {
      const BYTE* row = s.Row(i);
      const DWORD bitOffset = static_cast<DWORD>(s.x) * bpp;
      if (bitOffset % 8 == 0) {
        std::memcpy(out, row + bitOffset / 8, rowBytes);
      } else {
        const DWORD available = s.stride - bitOffset / 8;
        CopyBitsAtOffset(bitOffset % 8, std::min(rowBytes, available), available, row + bitOffset / 8, out);
      }
      if (!coloured) coloured = palette.RowUsesColour(out, srcWidth);
    });
    if (coloured) m_bPageUsedColor = 1;
    keep(sent, mono ? Colour::No : !track ? Colour::Unknown : coloured ? Colour::Yes : Colour::No);
    return;
  }
  const DWORD rowBytes = static_cast<DWORD>(srcWidth) * (grey ? 1 : 3);
  const bool adjust = grey && (m_nBrightness != 0 || m_nContrast != 0);
  auto convert = [&](LONG i, BYTE* out) {
    ConvertRow(s, layout, s.Row(i), s.x, srcWidth, grey, out);
    if (adjust) {
      for (DWORD k = 0; k < rowBytes; ++k) out[k] = AdjustGrey(out[k]);
    }
    if (!grey && m_bCountColor != 0 && m_bPageUsedColor == 0) {
      for (DWORD k = 0; k + 2 < rowBytes; k += 3) {
        if (out[k] != out[k + 1] || out[k + 1] != out[k + 2]) {
          m_bPageUsedColor = 1;
          break;
        }
      }
    }
  };
  // Grey rows hold no colour; RGB rows are looked at only while the page's colour is not known.
  auto colourSeen = [&] {
    if (grey) return Colour::No;
    if (!track) return Colour::Unknown;
    return m_bPageUsedColor != 0 ? Colour::Yes : Colour::No;
  };
  if (jpeg) {
    // The whole image in one JPEG block, encoded a band of rows at a time: only the stream is
    // held whole, never a converted copy of the image. Should the encoding fail (memory),
    // the image goes in delta-row bands instead.
    std::vector<BYTE> stream;
    bool encoded = true;
    {
      std::vector<BYTE> band(static_cast<size_t>(rowBytes) * kJpegBandRows);
      m_pRender->InitDCTEncoder(srcWidth, srcHeight, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
      for (LONG start = 0; start < srcHeight && encoded; start += kJpegBandRows) {
        const LONG n = std::min(kJpegBandRows, srcHeight - start);
        for (LONG i = 0; i < n; ++i) convert(start + i, band.data() + static_cast<size_t>(i) * rowBytes);
        encoded = m_pRender->DCTEncodeRows(band.data(), n, &stream);
      }
    }
    if (encoded && !stream.empty() && stream.size() <= 0xFFFFFFFFu) {
      blocks.Read(kJpeg, 0, static_cast<WORD>(srcHeight), std::move(stream));
      m_pPrinter->EndImage();
      keep(true, colourSeen());
      return;
    }
  }
  const bool sent = SendBands(blocks, m_pRender, srcHeight, rowBytes, grey ? kRle : kDeltaRow, convert);
  keep(sent, colourSeen());
}

// ---- JPEG sources ----

static bool PrepareJpeg(CApiObjBitmap* bitmap, const BYTE** data, DWORD* length, JpegFrameInfo* frame, int* depth) {
  BITMAPINFO* bi = bitmap != nullptr ? bitmap->GetBitmapInfo() : nullptr;
  const BYTE* bits = bitmap != nullptr ? static_cast<const BYTE*>(bitmap->GetBits()) : nullptr;
  if (bi == nullptr || bits == nullptr) return false;
  const DWORD n = TrimAfterEndOfImage(bits, bi->bmiHeader.biSizeImage);
  if (!CheckJpegStream(bits, n, nullptr)) return false;
  *depth = GetBitsPerComponent(bits, n, frame);
  // A frame size equal to the header's is taken as the header's own.
  if (frame->found && frame->width == static_cast<DWORD>(bi->bmiHeader.biWidth) &&
      frame->height == static_cast<DWORD>(std::labs(bi->bmiHeader.biHeight))) {
    frame->found = false;
  }
  *data = bits, *length = n;
  return true;
}

static void SendJpegImage(CPclXLPrinter* printer, LONG x, LONG y, WORD w, WORD h, LONG dw, LONG dh, const BYTE* data,
                          DWORD length, int bits) {
  printer->SetCursor(Clamp16(x), Clamp16(y));
  // A one-component stream is declared grey: the printer would not take it as RGB.
  printer->SetColorSpace(bits == 8 ? kGray : kRgb);
  printer->BeginImage(kE8Bit, kDirect, w, h, ClampU16(dw), ClampU16(dh));
  printer->ReadImage(kJpeg, 0, h, length, data);
  printer->EndImage();
}

int CPdlPclXL::EmitJPEGBlt(DRAW_STRETCHBLT* p) {
  const BYTE* data = nullptr;
  DWORD length = 0;
  JpegFrameInfo frame;
  int bits = 24;
  if (!PrepareJpeg(p->pSource, &data, &length, &frame, &bits)) return 0;
  const BITMAPINFOHEADER& h = p->pSource->GetBitmapInfo()->bmiHeader;
  const LONG W = frame.found ? frame.width : h.biWidth, H = frame.found ? frame.height : std::labs(h.biHeight);
  if (W <= 0 || H <= 0) return 0;
  const double xs = static_cast<double>(p->cxDst) / (frame.found ? W : (p->cxSrc != 0 ? p->cxSrc : 1));
  const double ys = static_cast<double>(p->cyDst) / (frame.found ? H : (p->cySrc != 0 ? p->cySrc : 1));
  const LONG x = p->xSrc != 0 ? static_cast<LONG>(p->xDst - p->xSrc * xs) : p->xDst;
  const LONG y = p->ySrc != 0 ? static_cast<LONG>(p->yDst - p->ySrc * ys) : p->yDst;
  const LONG dw = p->cxSrc == p->cxDst ? p->cxDst : static_cast<LONG>(W * xs);
  const LONG dh = p->cySrc == p->cyDst ? p->cyDst : static_cast<LONG>(H * ys);
  SetClip(p->pClip, 0);
  if (p->pClip == nullptr && (p->xSrc != 0 || p->ySrc != 0 || p->cxSrc != p->cxDst || p->cySrc != p->cyDst)) {
    m_pPrinter->SetClipRectangle(0, Clamp16(p->xDst), Clamp16(p->yDst), Clamp16(p->xDst + p->cxDst),
                                 Clamp16(p->yDst + p->cyDst));
  }
  SendJpegImage(m_pPrinter.get(), x, y, static_cast<WORD>(W), static_cast<WORD>(H), dw, dh, data, length, bits);
  return 0;
}

int CPdlPclXL::EmitJPEGBlt(DRAW_BITBLT* p) {
  const BYTE* data = nullptr;
  DWORD length = 0;
  JpegFrameInfo frame;
  int bits = 24;
  if (!PrepareJpeg(p->pSource, &data, &length, &frame, &bits)) return 0;
  const BITMAPINFOHEADER& h = p->pSource->GetBitmapInfo()->bmiHeader;
  const LONG W = frame.found ? frame.width : h.biWidth, H = frame.found ? frame.height : std::labs(h.biHeight);
  if (W <= 0 || H <= 0) return 0;
  const double xs = frame.found ? static_cast<double>(p->cxDst) / W : 1;
  const double ys = frame.found ? static_cast<double>(p->cyDst) / H : 1;
  const LONG x = p->xSrc != 0 ? static_cast<LONG>(p->xDst - p->xSrc * xs) : p->xDst;
  const LONG y = p->ySrc != 0 ? static_cast<LONG>(p->yDst - p->ySrc * ys) : p->yDst;
  SetClip(p->pClip, 0);
  SendJpegImage(m_pPrinter.get(), x, y, static_cast<WORD>(W), static_cast<WORD>(H), p->cxDst, p->cyDst, data, length, bits);
  return 0;
}

// ---- images cut by one clip rectangle ----

void CPdlPclXL::SendImageClip(CApiObjBitmap* pBitmap, LONG srcX, LONG srcY, LONG srcWidth, LONG srcHeight, LONG dstX,
                              LONG dstY, LONG dstWidth, LONG dstHeight, const RECT& cut) {
  const LONG w = cut.right - cut.left, h = cut.bottom - cut.top;
  if (w <= 0 || h <= 0 || m_pRender == nullptr || pBitmap->GetBitmapInfo() == nullptr) return;
  if (m_nColorMode == 1 && static_cast<long long>(srcWidth) * srcHeight < static_cast<long long>(dstWidth) * dstHeight) {
    // Enlarging: the printer scales the whole source and clips it.
    m_pPrinter->SetClipRectangle(0, Clamp16(cut.left), Clamp16(cut.top), Clamp16(cut.right), Clamp16(cut.bottom));
    SendImage(pBitmap, srcX, srcY, srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight);
    return;
  }
  if (m_nColorMode == 1) {
    // The visible part at device resolution, dithered to one bit.
    const DWORD stride = DibStride(w, 1);
    std::vector<BYTE> bits(static_cast<size_t>(stride) * h + 100, 0xFF);
    m_pRender->ScaleAndDitherBitmap(pBitmap, srcX, srcY, srcWidth, srcHeight, dstX, dstY, dstWidth, dstHeight, &cut,
                                    bits.data(), static_cast<LONG>(stride), true);
    const RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    SetColorSpaceWithPalette(kGray, table, 2, 1, false);
    m_pPrinter->SetCursor(Clamp16(cut.left), Clamp16(cut.top));
    m_pPrinter->BeginImage(kE1Bit, kIndexed, ClampU16(w), ClampU16(h), ClampU16(w), ClampU16(h));
    SendBands(m_pPrinter.get(), m_pRender, h, (static_cast<DWORD>(w) + 7) / 8, kRle, [&](LONG i, BYTE* out) {
      std::memcpy(out, bits.data() + static_cast<size_t>(h - 1 - i) * stride, (static_cast<DWORD>(w) + 7) / 8);
    });
    return;
  }
  // Colour: the source area behind the cut when enlarging, else the cut sampled at device
  // resolution; either way the printer gets a smaller image.
  const bool enlarging = static_cast<long long>(srcWidth) * srcHeight < static_cast<long long>(dstWidth) * dstHeight;
  if (enlarging && dstWidth != 0 && dstHeight != 0) {
    // The source pixels the cut shows, each whole and where it falls, the printer's clip cutting
    // those at the edges: a pixel of which the cut shows a part, sent as a whole one stretched into
    // the cut, moved every pixel after it by up to a source pixel's width.
    auto first = [](LONG corner, LONG dst, LONG srcSize, LONG dstSize) {
      return std::clamp<LONG>(static_cast<LONG>(std::floor((corner - dst) * static_cast<double>(srcSize) / dstSize)), 0,
                              srcSize - 1);
    };
    auto past = [](LONG corner, LONG dst, LONG srcSize, LONG dstSize, LONG from) {
      return std::clamp<LONG>(static_cast<LONG>(std::ceil((corner - dst) * static_cast<double>(srcSize) / dstSize)),
                              from + 1, srcSize);
    };
    auto at = [](LONG i, LONG dst, LONG srcSize, LONG dstSize) {
      return dst + static_cast<LONG>(std::lround(i * static_cast<double>(dstSize) / srcSize));
    };
    const LONG l = first(cut.left, dstX, srcWidth, dstWidth), t = first(cut.top, dstY, srcHeight, dstHeight);
    const LONG r = past(cut.right, dstX, srcWidth, dstWidth, l), b = past(cut.bottom, dstY, srcHeight, dstHeight, t);
    const LONG x0 = at(l, dstX, srcWidth, dstWidth), y0 = at(t, dstY, srcHeight, dstHeight);
    const LONG x1 = at(r, dstX, srcWidth, dstWidth), y1 = at(b, dstY, srcHeight, dstHeight);
    m_pPrinter->SetClipRectangle(0, Clamp16(cut.left), Clamp16(cut.top), Clamp16(cut.right), Clamp16(cut.bottom));
    SendImage(pBitmap, srcX + l, srcY + t, r - l, b - t, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  // Sampled: nearest neighbour into a 24-bit buffer of the cut's size.
  const BITMAPINFOHEADER& bh = pBitmap->GetBitmapInfo()->bmiHeader;
  const int bpp = bh.biBitCount;
  const LONG W = bh.biWidth, H = std::labs(bh.biHeight);
  const BYTE* bits = static_cast<const BYTE*>(pBitmap->GetBits());
  if (bits == nullptr || dstWidth == 0 || dstHeight == 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32 && bpp != 16)) {
    return;
  }
  const DWORD inStride = std::max<DWORD>(DibStride(W, bpp), static_cast<DWORD>(pBitmap->GetStride()));
  const DWORD outStride = DibStride(w, 24);
  std::vector<BYTE> out(static_cast<size_t>(outStride) * h, 0xFF);
  const double xStep = static_cast<double>(srcWidth) / dstWidth, yStep = static_cast<double>(srcHeight) / dstHeight;
  Source s;
  s.bits = bits, s.stride = inStride, s.rows = H, s.bottomUp = bh.biHeight > 0, s.bpp = bpp;
  s.colors = pBitmap->GetColorTable(), s.x = 0, s.y = 0;
  Layout layout = bpp == 4 ? Layout::Indexed4 : bpp == 8 ? Layout::Indexed8 : bpp == 24 ? Layout::Bgr24 : Layout::Bgr32;
  if (bpp == 16) {
    layout = m_pRender->GetRgb16Layout(bh.biCompression, reinterpret_cast<const DWORD*>(pBitmap->GetBitmapInfo()->bmiColors)) == 2
                 ? Layout::Rgb565
                 : Layout::Rgb555;
  }
  if (bpp == 32 && m_pRender->GetRgb32Layout(bh.biCompression, reinterpret_cast<const DWORD*>(pBitmap->GetBitmapInfo()->bmiColors)) == 4) {
    layout = Layout::Rgb32;
  }
  for (LONG row = 0; row < h; ++row) {
    const LONG sy = std::clamp<LONG>(srcY + static_cast<LONG>((cut.top - dstY + row) * yStep), srcY, std::min(H, srcY + srcHeight) - 1);
    if (sy < 0) continue;
    const BYTE* line = s.Row(sy);
    BYTE* o = out.data() + static_cast<size_t>(h - 1 - row) * outStride;
    for (LONG col = 0; col < w; ++col) {
      const LONG sx = std::clamp<LONG>(srcX + static_cast<LONG>((cut.left - dstX + col) * xStep), srcX, std::min(W, srcX + srcWidth) - 1);
      if (sx < 0) continue;
      BYTE rgb[3];
      if (bpp == 1) {
        const DWORD index = (line[sx >> 3] >> (7 - (sx & 7))) & 1;
        rgb[0] = rgb[1] = rgb[2] = static_cast<BYTE>(index != 0 ? 255 : 0);
        if (s.colors != nullptr) {
          rgb[0] = s.colors[index].rgbRed, rgb[1] = s.colors[index].rgbGreen, rgb[2] = s.colors[index].rgbBlue;
        }
      } else {
        ConvertRow(s, layout, line, sx, 1, false, rgb);
      }
      o[3 * col] = rgb[2], o[3 * col + 1] = rgb[1], o[3 * col + 2] = rgb[0];
    }
  }
  XlImageSource sampled;
  sampled.bits = out.data(), sampled.stride = outStride, sampled.rows = h, sampled.bottomUp = true, sampled.bpp = 24;
  sampled.width = w, sampled.height = h;
  SendImageSource(sampled, cut.left, cut.top, w, h);
}

namespace {

// The single clip rectangle that cuts the destination, when the printer's own clip is not used.
const RECT* CuttingRect(CApiRender* render, LONG x, LONG y, LONG w, LONG h, CApiObjRegion* clip) {
  if (render == nullptr || clip == nullptr || w < 0 || h < 0) return nullptr;
  return render->GetClipRectIfCut(x, y, w, h, clip);
}

}  // namespace

int CPdlPclXL::EmitStretchBlt(int, DRAW_STRETCHBLT* p) {
  if (p == nullptr) return 0;
  Drawn();
  if (p->xSrc < 0 || p->ySrc < 0 || p->cxSrc < 0 || p->cySrc < 0) return 0;
  if (p->pSource != nullptr && p->pSource->GetBits() == nullptr) return 0;
  m_pPrinter->NewPath();
  if (p->pBrush != nullptr) SelectBrush(p->pBrush);
  SetRop(p->dwRop);
  if (p->pSource == nullptr || p->pSource->GetBitmapInfo() == nullptr) return 0;
  if (p->pSource->GetBitmapInfo()->bmiHeader.biCompression == BI_JPEG) return EmitJPEGBlt(p);
  // A source of no size has nothing to scale.
  if (p->cxSrc == 0 || p->cySrc == 0) return 0;
  const RECT* cut = CuttingRect(m_pRender, p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip);
  if (cut == nullptr) {
    SetClipForArea(p->pClip, 0, p->xDst, p->yDst, p->cxDst, p->cyDst);
    SendImage(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->cxDst, p->cyDst);
    return 0;
  }
  if (p->cxDst % p->cxSrc == 0 || p->cyDst % p->cySrc == 0) {
    m_pPrinter->SetClipRectangle(0, Clamp16(cut->left), Clamp16(cut->top), Clamp16(cut->right), Clamp16(cut->bottom));
    SendImage(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->cxDst, p->cyDst);
    return 0;
  }
  m_pPrinter->SetClipToPage();
  RECT visible{std::max(cut->left, p->xDst), std::max(cut->top, p->yDst), std::min(cut->right, p->xDst + p->cxDst),
               std::min(cut->bottom, p->yDst + p->cyDst)};
  if (visible.right <= visible.left || visible.bottom <= visible.top) return 0;
  SendImageClip(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->cxDst, p->cyDst, visible);
  return 0;
}

int CPdlPclXL::EmitBitBlt(int, DRAW_BITBLT* p) {
  if (p == nullptr) return 0;
  Drawn();
  const BYTE rop3 = static_cast<BYTE>((p->dwRop >> 16) & 0xFF);
  if (rop3 == 0xAA || p->xSrc < 0 || p->ySrc < 0) return 0;
  if (p->pSource != nullptr && p->pSource->GetBits() == nullptr) return 0;
  m_pPrinter->NewPath();
  SelectBrush(p->pBrush);
  if (p->pBrush == nullptr && (rop3 & 0xF0) == 0xF0) m_pPrinter->SetBrushNull();
  // The printer paints nothing with a null brush, whatever the operation: one that reads no
  // pattern (DSTINVERT) gets a brush of its own, which it does not read, in place of whatever
  // the last call left (a stroke leaves the null brush).
  if (p->pBrush == nullptr && (rop3 >> 4) == (rop3 & 0x0F)) SetSolidColor(false, 0x000000);
  m_pPrinter->SetPenNull();
  if (rop3 == 0x00 || rop3 == 0xFF) {
    SetSolidColor(false, rop3 == 0 ? 0x000000 : 0xFFFFFF);
    m_pPrinter->SetROP(0xF0);
  } else {
    SetRop(p->dwRop);
  }
  if (rop3 == 0x00 || rop3 == 0xFF || p->pSource == nullptr) {
    SetClip(p->pClip, 0);
    const RECT r{p->xDst, p->yDst, p->xDst + p->cxDst, p->yDst + p->cyDst};
    PaintRectangles(&r, 1);
    return 0;
  }
  if (p->pSource->GetBitmapInfo() != nullptr && p->pSource->GetBitmapInfo()->bmiHeader.biCompression == BI_JPEG) {
    return EmitJPEGBlt(p);
  }
  const RECT* cut = CuttingRect(m_pRender, p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip);
  if (cut != nullptr) {
    m_pPrinter->SetClipToPage();
    RECT visible{std::max(cut->left, p->xDst), std::max(cut->top, p->yDst), std::min(cut->right, p->xDst + p->cxDst),
                 std::min(cut->bottom, p->yDst + p->cyDst)};
    if (visible.right <= visible.left || visible.bottom <= visible.top) return 0;
    SendImageClip(p->pSource, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst, p->cxDst, p->cyDst, visible);
    return 0;
  }
  SetClip(p->pClip, 0);
  SendImage(p->pSource, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst, p->cxDst, p->cyDst);
  return 0;
}

// ---- pattern brushes ----

bool CPdlPclXL::PatternTableIsColorRef(CApiObjBrush* pBrush, const void* pPackedDib) {
  const auto* h = static_cast<const BITMAPINFOHEADER*>(pPackedDib);
  const auto* t = static_cast<const DWORD*>(pBrush->GetPatternColors());
  return h != nullptr && t != nullptr && h->biBitCount == 1 && t[0] == pBrush->GetForeColor() &&
         t[1] == pBrush->GetBackColor();
}

void CPdlPclXL::SendDIBPattern(bool forPen, WORD key, CApiObjBrush* pBrush, const void* pPackedDib,
                               bool tableIsColorRef) {
  if (pBrush == nullptr || pPackedDib == nullptr) return;
  const auto* h = static_cast<const BITMAPINFOHEADER*>(pPackedDib);
  const BYTE* bits = static_cast<const BYTE*>(pBrush->GetPatternBits());
  const void* colors = pBrush->GetPatternColors();
  const int bpp = h->biBitCount;
  const LONG W = h->biWidth, H = std::labs(h->biHeight);
  if (bits == nullptr || W <= 0 || H <= 0 || W > 4096 || H > 4096) return;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
  // A pattern of compressed pixels or of channel masks of another layout is not sent.
  const qv::pdl::DibLayout read = qv::pdl::ReadPackedDibFormat(pPackedDib).layout;
  if (read == qv::pdl::DibLayout::Unreadable) return;
  const bool mono = m_nColorMode == 1;
  const BYTE space = mono ? kGray : kRgb;
  const DWORD stride = DibStride(W, bpp);
  auto storedRow = [&](LONG i) { return bits + static_cast<size_t>(h->biHeight > 0 ? H - 1 - i : i) * stride; };
  std::vector<BYTE> data;
  BYTE depth = kE8Bit, mapping = kDirect, compression = kNoCompression;
  if (bpp <= 8) {
    SetColorSpaceWithPalette(space, colors, h->biClrUsed, bpp, tableIsColorRef);
    depth = bpp == 1 ? kE1Bit : bpp == 4 ? kE4Bit : kE8Bit;
    mapping = kIndexed;
    const DWORD rowBytes = Pad4((static_cast<DWORD>(W) * bpp + 7) / 8);
    data.assign(static_cast<size_t>(rowBytes) * H, 0);
    for (LONG i = 0; i < H; ++i) std::memcpy(data.data() + static_cast<size_t>(i) * rowBytes, storedRow(i), std::min(rowBytes, stride));
  } else {
    SetColorSpace(space);
    Source s;
    s.bpp = bpp;
    // The layout of 16 and 32 bits from the masks of a bit-field DIB (5-6-5, or red in the
    // first byte), else 5-5-5 and blue first.
    Layout layout = Layout::Bgr24;
    if (bpp == 16) layout = read == qv::pdl::DibLayout::Rgb565 ? Layout::Rgb565 : Layout::Rgb555;
    if (bpp == 32) layout = read == qv::pdl::DibLayout::Rgb32 ? Layout::Rgb32 : Layout::Bgr32;
    const DWORD pixelBytes = static_cast<DWORD>(W) * (mono ? 1 : 3);
    const DWORD rowBytes = Pad4(pixelBytes);
    std::vector<BYTE> rows(static_cast<size_t>(rowBytes) * H, 0);
    for (LONG i = 0; i < H; ++i) {
      BYTE* o = rows.data() + static_cast<size_t>(i) * rowBytes;
      ConvertRow(s, layout, storedRow(i), 0, W, mono, o);
      if (mono) {
        for (LONG k = 0; k < W; ++k) o[k] = AdjustGrey(o[k]);
      }
    }
    std::vector<BYTE> jpeg;
    if (!mono && bpp == 24 && W > 1 && H > 1 && JpegAllowed() && m_pRender != nullptr) {
      // As an image of 24 bits: the whole pattern in one JPEG block, rows unpadded.
      std::vector<BYTE> rgb(static_cast<size_t>(pixelBytes) * H + 1);
      for (LONG i = 0; i < H; ++i) {
        std::memcpy(rgb.data() + static_cast<size_t>(i) * pixelBytes, rows.data() + static_cast<size_t>(i) * rowBytes, pixelBytes);
      }
      jpeg.resize(2 * static_cast<size_t>(rowBytes) * H + 1280);
      m_pRender->InitDCTEncoder(W, H, 3, nullptr, nullptr, nullptr, 0.2f, 0, 0, 1);
      LONG needed = 0;
      LONG cb = m_pRender->DCTEncode(rgb.data(), static_cast<LONG>(rgb.size()), jpeg.data(), static_cast<LONG>(jpeg.size()), &needed);
      if (cb == 0 && needed > 0) {
        jpeg.resize(static_cast<size_t>(needed));
        cb = m_pRender->DCTEncode(rgb.data(), static_cast<LONG>(rgb.size()), jpeg.data(), needed, &needed);
      }
      jpeg.resize(cb > 0 ? static_cast<size_t>(cb) : 0);
    }
    if (mono) {
      data = std::move(rows);
    } else if (!jpeg.empty()) {
      compression = kJpeg;
      data = std::move(jpeg);
    } else {
      compression = kDeltaRow;
      std::vector<BYTE> seed(rowBytes, 0);
      data.resize(static_cast<size_t>(rowBytes + rowBytes / 8 + 3) * H);
      DWORD length = 0;
      for (LONG i = 0; i < H && m_pRender != nullptr; ++i) {
        const BYTE* r = rows.data() + static_cast<size_t>(i) * rowBytes;
        const LONG cb = m_pRender->EncodeDeltaRow(r, seed.data(), rowBytes, data.data() + length + 2);
        data[length] = static_cast<BYTE>(cb & 0xFF), data[length + 1] = static_cast<BYTE>((cb >> 8) & 0xFF);
        length += 2 + static_cast<DWORD>(cb);
        std::memcpy(seed.data(), r, rowBytes);
      }
      data.resize(length);
    }
  }
  m_pPrinter->BeginRasterPattern(depth, mapping, static_cast<WORD>(W), static_cast<WORD>(H), static_cast<WORD>(W),
                                 static_cast<WORD>(H), key);
  m_pPrinter->AddRasterPatternBlock(compression, 0, static_cast<WORD>(H), static_cast<DWORD>(data.size()), data.data());
  m_pPrinter->EndRasterPattern();
  const POINT* origin = pBrush->GetOrigin();
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const bool landscape = pd != nullptr && pd->GetOrientation(static_cast<SHORT>((JobOptions() >> 4) & 0xF)) == 2;
  SelectPattern(forPen, key, (origin != nullptr ? origin->x : 0) + (landscape ? 1 : 0), origin != nullptr ? origin->y : 0, W, H,
                true);
}

void CPdlPclXL::SelectPattern(bool forPen, WORD key, LONG originX, LONG originY, LONG width, LONG height, bool scale) {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const int field = m != nullptr ? (m->imageOptions >> 11) & 7 : 0;
  const LONG factor = field == 1 ? 4 : field == 2 ? 2 : field == 3 ? 1 : 4;
  const LONG quality = dm != nullptr ? dm->dmPrintQuality : 600;
  const LONG mul = scale ? std::max<LONG>(quality * factor / 600, 1) : 1;
  if (forPen) {
    m_pPrinter->SetPenPattern(key, Clamp16(originX), Clamp16(originY), ClampU16(width * mul), ClampU16(height * mul));
  } else {
    m_pPrinter->SetBrushPattern(key, Clamp16(originX), Clamp16(originY), ClampU16(width * mul), ClampU16(height * mul));
  }
}

// ---- glyph images ----

void CPdlPclXL::SendLargeBitmapFont(const BYTE* pBits, LONG x, LONG baselineY, LONG width, LONG height) {
  if (pBits == nullptr || width <= 0 || height <= 0 || width > 65535 || height > 65535) return;
  m_pPrinter->SetCursor(Clamp16(x), Clamp16(baselineY - height));
  SetColorSpace(kGray);
  m_pPrinter->BeginImage(kE1Bit, kDirect, static_cast<WORD>(width), static_cast<WORD>(height), static_cast<WORD>(width),
                         static_cast<WORD>(height));
  const DWORD stride = DibStride(width, 1);
  SendBands(m_pPrinter.get(), m_pRender, height, stride, kRle, [&](LONG i, BYTE* out) {
    const BYTE* row = pBits + static_cast<size_t>(i) * stride;
    for (DWORD k = 0; k < stride; ++k) out[k] = static_cast<BYTE>(~row[k]);
  });
}
