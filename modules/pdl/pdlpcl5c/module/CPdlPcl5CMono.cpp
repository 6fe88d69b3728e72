// The output object's 1-bit raster: images of black-and-white output (1-bit black-and-white
// sources sent as they are, everything else scaled and dithered to 1 bit by the render module)
// and the fall-back that renders a path into a 1-bit work bitmap and sends its ink as one-row
// rectangles filled with the current pattern.
//
// 1-bit bitmaps here are bottom-up with index 0 black and 1 white; PCL raster takes 1 for ink,
// so rows are inverted on their way out. Clip rectangles from the render module keep their
// right and bottom edges outside, as GDI rectangles do.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "CApiObjects.h"
#include "CApiPoster.h"
#include "CPdlPcl5C.h"
#include "DrawHelpers.h"
#include "PdlJobView.h"
#include "main_private_data.h"

using qv::pdl::PdlJobView;

namespace {

constexpr DWORD kMainPoster = 1u << 28;

LONG StrideOf(const BITMAPINFOHEADER& h) {
  return static_cast<LONG>((static_cast<DWORD>(h.biBitCount) * static_cast<DWORD>(h.biWidth) + 31) / 32 * 4);
}

LONG RowsOf(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }

// Image row y (0 at the top) of a DIB.
const BYTE* ImageRow(const BYTE* bits, const BITMAPINFOHEADER& h, LONG y) {
  const LONG rows = RowsOf(h);
  const LONG storage = h.biHeight < 0 ? y : rows - 1 - y;
  return bits + static_cast<size_t>(storage) * static_cast<size_t>(StrideOf(h));
}

// Bit `bit` (MSB first) of a row.
bool BitAt(const BYTE* row, LONG bit) { return (row[bit >> 3] & (0x80 >> (bit & 7))) != 0; }

bool OneBit(CApiObjBitmap* b) {
  const BITMAPINFO* info = b != nullptr ? b->GetBitmapInfo() : nullptr;
  return info != nullptr && info->bmiHeader.biBitCount == 1 && b->GetBits() != nullptr;
}

}  // namespace

// ---- settings read by the 1-bit paths ----

bool CPdlPcl5C::UsesAdaptiveCompression() const {
  if ((Base32(206) & 3u) == 0) return false;
  // One model family takes no adaptive blocks in monochrome output, whatever its generation.
  if (m_bPcl5e && ((Base32(202) >> 7) & 0xFF) == 16 && (Base32(210) & (1u << 18)) != 0) return false;
  return true;
}

bool CPdlPcl5C::PosterPrinting() const {
  if ((PdlJobView(m_pJob).MainFlags() & kMainPoster) == 0 || m_pJob == nullptr) return false;
  auto* poster = dynamic_cast<CApiPoster*>(m_pJob->GetPosterFeatureSet());
  return poster != nullptr && poster->IsPosterOn();
}

int CPdlPcl5C::ClassifyTwoColours(const RGBQUAD* pTable) {
  if (pTable == nullptr) return 0;
  const auto grey = [](const RGBQUAD& q) { return (5 * q.rgbRed + 9 * q.rgbGreen + 2 * q.rgbBlue) >> 4; };
  const int a = grey(pTable[0]), b = grey(pTable[1]);
  if (a == 0 && b == 255) return 0;
  if (a == 255 && b == 0) return 1;
  return 2;
}

// ---- 1-bit rows ----

template <typename RowAt>
void CPdlPcl5C::SendInkRows(LONG x, LONG y, LONG width, LONG rows, DWORD length, RowAt rowAt) {
  if (rows <= 0 || width <= 0 || length == 0 || length > 0xFFFF) return;
  if (x >= m_nLogicalRight && m_nLogicalRight > 0) {
    // Right of PCL's logical page: from inside it, `blank` pixels before the row's.
    const LONG start = EdgeRasterStart(), blank = x - start;
    const DWORD padded = static_cast<DWORD>(width + blank + 7) / 8;
    if (padded > 0xFFFF) return;
    const EdgePasses passes = PassesFromLogicalPageEdge();
    const LONG rop = m_pPrinter->GetLogicalOperation();
    // A picture kept for later pages replays its rows under the operation it is drawn with
    // then: rows whose padding and passes follow the operation are not kept.
    m_rows.StopRecording();
    std::vector<BYTE> out(padded);
    for (int k = 0; k < passes.count; ++k) {
      if (passes.count > 1) m_pPrinter->SetLogicalOperation(passes.rop[k]);
      const BYTE pad = passes.black[k] ? 0xFF : 0x00;
      WriteInkRows(start, y, width + blank, rows, padded, [&](LONG i) {
        // The row's bits moved right past the padding; bits past its width stay past the
        // raster's.
        ShiftRowRight(rowAt(i), length, blank, pad, out.data(), padded);
        return static_cast<const BYTE*>(out.data());
      });
    }
    if (passes.count > 1) m_pPrinter->SetLogicalOperation(static_cast<BYTE>(rop));
    return;
  }
  WriteInkRows(x, y, width, rows, length, rowAt);
}

template <typename RowAt>
void CPdlPcl5C::WriteInkRows(LONG x, LONG y, LONG width, LONG rows, DWORD length, RowAt rowAt) {
  m_rows.BeginRaster(x, y, width, rows);
  const bool adaptive = m_rows.BeginImage(length) && UsesAdaptiveCompression();
  std::vector<BYTE> seed(length, 0);
  LONG pending = 0;
  for (LONG i = 0; i < rows; ++i) {
    const BYTE* row = rowAt(i);
    const WORD n = static_cast<WORD>(length);
    if (adaptive) {
      const bool newBlock = i == 0 || m_rows.BlockLength() + length + 6 > CPcl5RasterRows::BLOCK_SIZE;
      pending = m_rows.AddAdaptiveRow(n, row, seed.data(), pending, rows - i, length, newBlock);
    } else {
      m_rows.AddDeltaRow(n, row, seed.data(), 0, rows - i, length);
    }
    std::memcpy(seed.data(), row, length);
  }
  m_rows.EndRaster();
}

void CPdlPcl5C::SendInkRaster(LONG x, LONG y, LONG width, LONG rows, DWORD length, const BYTE* pRows) {
  SendInkRows(x, y, width, rows, length, [pRows, length](LONG i) { return pRows + static_cast<size_t>(i) * length; });
}

template <typename ImageRow>
void CPdlPcl5C::SendInkBox(RECT box, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, DWORD rowBytes,
                           ImageRow imageRow) {
  // Only the part on the page, as a PCL cursor goes no further left or up than its edge.
  const LONG left = std::max({box.left, dx, LONG{0}}), top = std::max({box.top, dy, LONG{0}});
  const LONG right = std::min(box.right, dx + sw), bottom = std::min(box.bottom, dy + sh);
  if (right <= left || bottom <= top) return;
  const LONG width = right - left, rows = bottom - top;
  const DWORD length = static_cast<DWORD>(width + 7) / 8;
  // One row of ink at a time: the raster's compression reads a row and the row before it,
  // which it keeps itself.
  std::vector<BYTE> ink(length);
  SendInkRows(left, top, width, rows, length, [&](LONG i) {
    CopyInkRow(imageRow(sy + top - dy + i), rowBytes, sx + left - dx, width, ink.data());
    return static_cast<const BYTE*>(ink.data());
  });
}

void CPdlPcl5C::CopyInkRow(const BYTE* pSource, DWORD rowBytes, LONG firstPixel, LONG pixels, BYTE* pOut) {
  const DWORD n = static_cast<DWORD>(pixels + 7) / 8;
  CopyBitsAtOffset(static_cast<DWORD>(firstPixel), n, rowBytes - static_cast<DWORD>(firstPixel) / 8, pSource, pOut);
  for (DWORD i = 0; i < n; ++i) pOut[i] = static_cast<BYTE>(~pOut[i]);
  // Padding past the last pixel carries no ink.
  if (pixels % 8 != 0) pOut[n - 1] &= static_cast<BYTE>(0xFF << (8 - pixels % 8));
}

void CPdlPcl5C::ShiftRowRight(const BYTE* pIn, DWORD inBytes, LONG blank, BYTE pad, BYTE* pOut, DWORD outBytes) {
  const DWORD whole = static_cast<DWORD>(blank) / 8;
  const int off = static_cast<int>(blank % 8);
  std::fill(pOut, pOut + outBytes, BYTE{0});
  std::fill(pOut, pOut + std::min(whole, outBytes), pad);
  if (off != 0 && whole < outBytes) pOut[whole] = static_cast<BYTE>(pad & (0xFF00 >> off));
  for (DWORD b = 0; b < inBytes && whole + b < outBytes; ++b) {
    pOut[whole + b] |= static_cast<BYTE>(pIn[b] >> off);
    if (off != 0 && whole + b + 1 < outBytes) pOut[whole + b + 1] |= static_cast<BYTE>(pIn[b] << (8 - off));
  }
}

int CPdlPcl5C::SendOneBitImage(CApiObjBitmap* pBitmap, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy,
                               CApiObjRegion* pClip, DWORD rop) {
  if (!OneBit(pBitmap) || sw < 1 || sh < 1 || sx < 0 || sy < 0 || m_pRender == nullptr) return 0;
  const BITMAPINFOHEADER& h = pBitmap->GetBitmapInfo()->bmiHeader;
  if (sx + sw > h.biWidth || sy + sh > RowsOf(h)) return 0;
  RECT* rects = nullptr;
  const int n = m_pRender->GetClipRects(pClip, &rects);
  if (n < 0) return 0;
  const BYTE* bits = static_cast<const BYTE*>(pBitmap->GetBits());
  const auto sendBox = [&](LONG left, LONG top, LONG right, LONG bottom) {
    SendInkBox(RECT{left, top, right, bottom}, sx, sy, sw, sh, dx, dy, static_cast<DWORD>(StrideOf(h)),
               [&](LONG row) { return ImageRow(bits, h, row); });
  };
  if (n == 0) {
    SetRop(rop);
    sendBox(dx, dy, dx + sw, dy + sh);
  } else if (n == 1) {
    SetRop(rop);
    sendBox(rects[0].left, rects[0].top, rects[0].right, rects[0].bottom);
  } else if (dx < 0) {
    SetRop(rop);
    SendClippedRows(bits, h, sx, sy, sw, sh, dx, dy, rects, n);
  } else {
    SendClippedImage(bits, h, sx, sy, sw, sh, dx, dy, rects, n, rop);
  }
  return 0;
}

void CPdlPcl5C::SendClippedRows(const BYTE* bits, const BITMAPINFOHEADER& h, LONG sx, LONG sy, LONG sw, LONG sh,
                                LONG dx, LONG dy, const RECT* rects, int count) {
  std::vector<BYTE> row(static_cast<size_t>(sw + 7) / 8 + 1);
  // Only the rows and columns on the page: a clip path may reach past its edges.
  for (int c = 0; c < count; ++c) {
    const RECT& r = rects[c];
    const LONG first = std::max({r.left, dx, LONG{0}}), end = std::min(r.right, dx + sw);
    if (end <= first) continue;
    const LONG width = end - first;
    for (LONG i = std::max({r.top, dy, LONG{0}}); i < std::min(r.bottom, dy + sh); ++i) {
      CopyInkRow(ImageRow(bits, h, sy + i - dy), static_cast<DWORD>(StrideOf(h)), sx + first - dx, width, row.data());
      const WORD length = static_cast<WORD>((width + 7) / 8);
      if (first >= m_nLogicalRight && m_nLogicalRight > 0) {
        SendInkRows(first, i, width, 1, length, [&](LONG) { return static_cast<const BYTE*>(row.data()); });
      } else {
        m_rows.SendRasterRowAt(first, i, width, length, row.data());
      }
    }
  }
}

void CPdlPcl5C::SendClippedImage(const BYTE* bits, const BITMAPINFOHEADER& h, LONG sx, LONG sy, LONG sw, LONG sh,
                                 LONG dx, LONG dy, const RECT* rects, int count, DWORD rop) {
  // The rows any rectangle reaches, down to the image's last row.
  LONG spanTop = rects[0].top, spanBottom = rects[0].bottom;
  for (int c = 1; c < count; ++c) spanTop = std::min(spanTop, rects[c].top), spanBottom = std::max(spanBottom, rects[c].bottom);
  // Rows above the page cannot be printed: a raster begun above its edge starts at the edge,
  // and the image came out moved down by as much, or lost when a clip path reached past the top.
  spanTop = std::max({spanTop, dy, LONG{0}});
  spanBottom = std::min(spanBottom, dy + sh);
  if (spanBottom <= spanTop) return;
  const LONG rows = spanBottom - spanTop;
  const DWORD length = static_cast<DWORD>(sw + 7) / 8;
  // Two masks of the source's white bits inside the rectangles: one gathered from zeros (white
  // somewhere inside), one from ones (white or outside). Inverted, the first paints the white
  // pixels and the second the black ones; pixels outside every rectangle keep the page.
  std::vector<BYTE> white(static_cast<size_t>(length) * rows, 0x00), other(static_cast<size_t>(length) * rows, 0xFF);
  std::vector<BYTE> row(length + 1);
  for (int c = 0; c < count; ++c) {
    const RECT& r = rects[c];
    const LONG first = std::max(r.left, dx) - dx, end = std::min(r.right, dx + sw) - dx;
    if (end <= first) continue;
    for (LONG i = std::max(r.top, spanTop); i < std::min(r.bottom, spanBottom); ++i) {
      CopyBitsAtOffset(static_cast<DWORD>(sx), length, static_cast<DWORD>(StrideOf(h)) - static_cast<DWORD>(sx) / 8,
                       ImageRow(bits, h, sy + i - dy), row.data());
      const size_t at = static_cast<size_t>(i - spanTop) * length;
      MergeRowIntoMasks(first, end - 1, row.data(), white.data() + at, other.data() + at);
    }
  }
  for (BYTE& b : white) b = static_cast<BYTE>(~b);
  for (BYTE& b : other) b = static_cast<BYTE>(~b);
  SetRopWhereSourceSet(rop);
  SendInkRaster(dx, spanTop, sw, rows, length, white.data());
  SetRopWhereSourceClear(rop);
  SendInkRaster(dx, spanTop, sw, rows, length, other.data());
}

void CPdlPcl5C::MergeRowIntoMasks(LONG first, LONG last, const BYTE* pRow, BYTE* pInk, BYTE* pPaper) {
  if (last < first) return;
  const LONG a = first >> 3, b = last >> 3;
  for (LONG i = a; i <= b; ++i) {
    BYTE m = 0xFF;
    if (i == a) m &= static_cast<BYTE>(0xFF >> (first & 7));
    if (i == b) m &= static_cast<BYTE>(0xFF << (7 - (last & 7)));
    pInk[i] |= static_cast<BYTE>(pRow[i] & m);
    pPaper[i] &= static_cast<BYTE>(pRow[i] | ~m);
  }
}

int CPdlPcl5C::SendDitheredInClipRect(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy,
                                      LONG dw, LONG dh, const RECT* pClip) {
  if (pClip == nullptr || m_pRender == nullptr || pSource == nullptr) return 1;
  if (dw < 0) dx += dw, dw = -dw;
  if (dh < 0) dy += dh, dh = -dh;
  const LONG left = std::max(pClip->left, dx), top = std::max(pClip->top, dy);
  const LONG right = std::min(pClip->right, dx + dw), bottom = std::min(pClip->bottom, dy + dh);
  if (right <= left || bottom <= top) return 1;
  const RECT box{left, top, right, bottom};
  const DWORD length = static_cast<DWORD>(right - left + 7) / 8;
  const LONG rows = bottom - top;
  if (static_cast<size_t>(length) * static_cast<size_t>(rows) > (256u << 20)) return 1;
  std::vector<BYTE> dithered(static_cast<size_t>(length) * rows, 0xFF);
  if (m_pRender->ScaleAndDitherBitmap(pSource, sx, sy, sw, sh, dx, dy, dw, dh, &box, dithered.data(),
                                      static_cast<LONG>(length), false) == 0) {
    return 1;
  }
  // The render module writes the box bottom row first.
  std::vector<BYTE> ink(length);
  SendInkRows(left, top, right - left, rows, length, [&](LONG i) {
    CopyInkRow(dithered.data() + static_cast<size_t>(rows - 1 - i) * length, length, 0, right - left, ink.data());
    return static_cast<const BYTE*>(ink.data());
  });
  return 1;
}

CApiObjBitmap* CPdlPcl5C::OneBitWorkBitmap(CApiObjBitmap* pTarget, LONG width, LONG height, int& kind) {
  kind = kWorkTarget;
  if (m_pRender == nullptr || width < 1 || height < 1) return nullptr;
  CApiObjBitmap* widened = m_pRender->WidenPatternBitmap(pTarget, width, height);
  if (widened != nullptr) {
    kind = kWorkWidened;
    if (OneBit(widened)) return widened;
    m_pRender->ReleaseWidenedPattern(widened);
  } else if (OneBit(pTarget)) {
    const BITMAPINFOHEADER& h = pTarget->GetBitmapInfo()->bmiHeader;
    if (h.biWidth >= width && RowsOf(h) >= height) return pTarget;
  }
  // No target to stand on: a bitmap of this object's own, black then white.
  CApiObjBitmap* made = m_pJob != nullptr ? m_pJob->NewBitmap(false) : nullptr;
  kind = kWorkOwn;
  if (made == nullptr) return nullptr;
  made->SetFormat((width + 31) / 32 * 32, height, 1, 1);
  if (RGBQUAD* t = made->GetColorTable()) t[0] = RGBQUAD{0, 0, 0, 0}, t[1] = RGBQUAD{255, 255, 255, 0};
  made->GetHandle();
  if (OneBit(made)) return made;
  delete made;
  return nullptr;
}

void CPdlPcl5C::ReleaseWorkBitmap(CApiObjBitmap* pWork, int kind) {
  if (kind == kWorkWidened && m_pRender != nullptr) m_pRender->ReleaseWidenedPattern(pWork);
  if (kind == kWorkOwn) delete pWork;
}

namespace {

// Pictures smaller than this (bytes of one-bit rows) are dithered afresh every time.
constexpr size_t kMinKeptInkBytes = 16384;

}  // namespace

bool CPdlPcl5C::DitheredPictureKey(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy,
                                   LONG dw, LONG dh, CApiObjRegion* pClip, CEncodedPictures::Key& key) {
  const BITMAPINFOHEADER& h = pSource->GetBitmapInfo()->bmiHeader;
  const BYTE* bits = static_cast<const BYTE*>(pSource->GetBits());
  if (static_cast<size_t>(std::labs(dw) + 7) / 8 * static_cast<size_t>(std::labs(dh)) < kMinKeptInkBytes) return false;
  // Only a picture under no clip or one rectangle: its raster is one box whatever else the
  // page holds.
  RECT* rects = nullptr;
  const int n = m_pRender->GetClipRects(pClip, &rects);
  if (n < 0 || n > 1) return false;
  const PdlJobView v(m_pJob);
  CEncodedPictures::Digest digest(m_pictures);
  // Everything the dots are made of besides the pixels: the rectangles, the screen's phase
  // (the destination), what the render module reads of the job, the colour table or channel
  // masks, the clip and how the rows are compressed; and where the logical page ends, which
  // says where a raster right of it starts.
  for (const LONG value : {sx, sy, sw, sh, dx, dy, dw, dh, h.biWidth, h.biHeight, static_cast<LONG>(h.biBitCount),
                           static_cast<LONG>(h.biCompression), static_cast<LONG>(h.biClrUsed),
                           static_cast<LONG>(v.dm != nullptr ? v.dm->dmPrintQuality : -1),
                           static_cast<LONG>(v.main != nullptr ? v.main->grayscaleAdjust1 : -1),
                           static_cast<LONG>(v.main != nullptr ? v.main->grayscaleAdjust2 : -1),
                           static_cast<LONG>(UsesAdaptiveCompression()), static_cast<LONG>(n), m_nLogicalRight}) {
    digest.AddValue(value);
  }
  if (n == 1) digest.Add(rects, sizeof(RECT));
  const RGBQUAD none[256] = {};
  const RGBQUAD* table = pSource->GetColorTable();
  if (h.biBitCount <= 8) digest.Add(table != nullptr ? table : none, sizeof(RGBQUAD) << h.biBitCount);
  if (h.biBitCount == 16 || h.biBitCount == 32) digest.Add(table != nullptr ? table : none, 3 * sizeof(DWORD));
  digest.AddValue(PixelsDigest(pSource, bits, static_cast<size_t>(StrideOf(h)) * static_cast<size_t>(RowsOf(h))));
  key = digest.Finish();
  return true;
}

CEncodedPictures::Key CPdlPcl5C::PixelsDigest(CApiObjBitmap* pSource, const BYTE* bits, size_t size) {
  const BITMAPINFOHEADER& h = pSource->GetBitmapInfo()->bmiHeader;
  const CLentDigests::Shape shape{bits, h.biWidth, h.biHeight, h.biBitCount, size};
  return m_lentBits.Get(pSource, shape, [&] {
    CEncodedPictures::Digest digest(m_pictures);
    digest.Add(bits, size);
    return digest.Finish();
  });
}

int CPdlPcl5C::DitherToOneBit(CApiObjBitmap* pSource, CApiObjBitmap* pTarget, LONG sx, LONG sy, LONG sw, LONG sh,
                              LONG dx, LONG dy, LONG dw, LONG dh, CApiObjRegion* pClip, DWORD rop) {
  const BITMAPINFO* info = pSource != nullptr ? pSource->GetBitmapInfo() : nullptr;
  const BYTE* bits = pSource != nullptr ? static_cast<const BYTE*>(pSource->GetBits()) : nullptr;
  if (info == nullptr || bits == nullptr || dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return 0;
  const LONG width = std::labs(dw), height = std::labs(dh);
  // The same picture dithered at the same place before (on an earlier page) is sent again from
  // what its raster asked of the encoder then.
  CEncodedPictures::Key key{};
  const bool keyed = m_pRender != nullptr &&
                     DitheredPictureKey(pSource, sx, sy, sw, sh, dx, dy, dw, dh, pClip, key);
  if (const CEncodedPictures::Picture* kept = keyed ? m_pictures.Find(key) : nullptr) {
    SetRop(rop);
    m_rows.Replay(*kept);
    return 0;
  }
  const BITMAPINFOHEADER& sh0 = info->bmiHeader;
  if (m_pRender != nullptr && !HoldsDitheredDots(pTarget, width, height)) {
    RECT* rects = nullptr;
    const int n = m_pRender->GetClipRects(pClip, &rects);
    if (n == 0 || n == 1) {
      return DitherInBands(pSource, sx, sy, sw, sh, dx, dy, dw, dh, n == 1 ? &rects[0] : nullptr, rop, keyed, key);
    }
  }
  int owned = kWorkTarget;
  CApiObjBitmap* work = OneBitWorkBitmap(pTarget, width, height, owned);
  if (work == nullptr) return 0;
  const BITMAPINFOHEADER& wh = work->GetBitmapInfo()->bmiHeader;
  m_pRender->ScaleAndDitherImage(bits, static_cast<BYTE*>(work->GetBits()), sx, sy, 0, 0, sw, sh, dw, dh,
                                 StrideOf(sh0), StrideOf(wh), pSource->GetColorTable(), sh0.biBitCount, dx, dy,
                                 RowsOf(sh0), RowsOf(wh), sh0.biCompression, false);
  const LONG x = dw < 0 ? dx - width : dx, y = dh < 0 ? dy - height : dy;
  // A picture dithered into the target itself leaves its dots there: it is not kept, so that a
  // later one dithers them again.
  CEncodedPictures::Picture picture;
  const bool keep = keyed && owned != kWorkTarget;
  if (keep) m_rows.RecordInto(&picture, m_pictures.Budget());
  const int result = SendOneBitImage(work, 0, 0, width, height, x, y, pClip, rop);
  if (keep && m_rows.Recorded()) m_pictures.Keep(key, std::move(picture));
  m_rows.StopRecording();
  ReleaseWorkBitmap(work, owned);
  return result;
}

bool CPdlPcl5C::HoldsDitheredDots(CApiObjBitmap* pTarget, LONG width, LONG height) {
  if (!OneBit(pTarget)) return false;
  const BITMAPINFOHEADER& h = pTarget->GetBitmapInfo()->bmiHeader;
  return h.biWidth > width && RowsOf(h) > height;
}

namespace {

// Bytes of one-bit rows dithered at a time when a picture goes out as one box.
constexpr size_t kDitherBandBytes = 64u << 10;

}  // namespace

int CPdlPcl5C::DitherInBands(CApiObjBitmap* pSource, LONG sx, LONG sy, LONG sw, LONG sh, LONG dx, LONG dy, LONG dw,
                             LONG dh, const RECT* pClipRect, DWORD rop, bool keyed,
                             const CEncodedPictures::Key& key) {
  const BITMAPINFOHEADER& sh0 = pSource->GetBitmapInfo()->bmiHeader;
  const BYTE* bits = static_cast<const BYTE*>(pSource->GetBits());
  const LONG width = std::labs(dw), height = std::labs(dh);
  const LONG x = dw < 0 ? dx - width : dx, y = dh < 0 ? dy - height : dy;
  const RECT box = pClipRect != nullptr ? *pClipRect : RECT{x, y, x + width, y + height};
  // Rows as a work bitmap of the whole picture would hold them: bottom-up, padded to 32 bits.
  const LONG stride = (width + 31) / 32 * 4;
  const LONG bandRows = static_cast<LONG>(std::clamp<size_t>(kDitherBandBytes / static_cast<size_t>(stride), 1,
                                                             static_cast<size_t>(height)));
  std::vector<BYTE> band;
  try {
    band.resize(static_cast<size_t>(stride) * static_cast<size_t>(bandRows));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  LONG bandTop = 0, bandHeight = 0;
  // Image row r of the dithered picture: its band is dithered when the raster first reaches it,
  // the destination moved up by the band's top and the screen's phase down by as much, so that
  // every dot is the one a dither of the whole picture makes.
  const auto imageRow = [&](LONG r) -> const BYTE* {
    if (r < bandTop || r >= bandTop + bandHeight) {
      bandTop = r;
      bandHeight = std::min(bandRows, height - r);
      std::fill(band.begin(), band.end(), BYTE{0});
      m_pRender->ScaleAndDitherImage(bits, band.data(), sx, sy, 0, -r, sw, sh, dw, dh, StrideOf(sh0), stride,
                                     pSource->GetColorTable(), sh0.biBitCount, dx, dy + r, RowsOf(sh0), bandHeight,
                                     sh0.biCompression, false);
    }
    return band.data() + static_cast<size_t>(bandHeight - 1 - (r - bandTop)) * static_cast<size_t>(stride);
  };
  CEncodedPictures::Picture picture;
  if (keyed) m_rows.RecordInto(&picture, m_pictures.Budget());
  SetRop(rop);
  SendInkBox(box, 0, 0, width, height, x, y, static_cast<DWORD>(stride), imageRow);
  if (keyed && m_rows.Recorded()) m_pictures.Keep(key, std::move(picture));
  m_rows.StopRecording();
  return 0;
}

// ---- the image slots of black-and-white output ----

int CPdlPcl5C::StretchBltMono(DRAW_STRETCHBLT* p) {
  if (p == nullptr || p->xSrc < 0 || p->ySrc < 0 || p->cxSrc < 0 || p->cySrc < 0 || p->pSource == nullptr ||
      p->pSource->GetBits() == nullptr || m_pRender == nullptr) {
    return 0;
  }
  m_pPrinter->SetPixelPlacement(0);
  UseBrush(p->pBrush);
  ApplyPatternNumber();
  SelectFillPattern();
  m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  const BITMAPINFO* info = p->pSource->GetBitmapInfo();
  const int bpp = info != nullptr ? info->bmiHeader.biBitCount : 0;
  int result = 0;
  if (p->pMask != nullptr && !m_bPcl5e) {
    // The mask's black pixels are painted with the current fill.
    result = SendOneBitImage(p->pMask, p->xMask, p->yMask, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->pClip, p->dwRop);
  } else {
    RECT* cut = m_pRender->GetClipRectIfCut(p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip);
    if (!m_bPcl5e && (bpp == 16 || bpp == 32)) cut = nullptr;
    const bool direct = bpp == 1 && p->cxSrc == p->cxDst && p->cySrc == p->cyDst &&
                        ClassifyTwoColours(p->pSource->GetColorTable()) == 0 &&
                        (!m_bPcl5e || (m_nBrightness == 0 && m_nContrast == 0));
    if (cut != nullptr) {
      SetRop(p->dwRop);
      result = SendDitheredInClipRect(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->cxDst,
                                      p->cyDst, cut);
    } else if (direct) {
      result = SendOneBitImage(p->pSource, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst, p->pClip, p->dwRop);
    } else {
      result = DitherToOneBit(p->pSource, p->pBitmap, p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xDst, p->yDst,
                              p->cxDst, p->cyDst, p->pClip, p->dwRop);
    }
  }
  m_pRender->FreeRegionScanLines();
  return result;
}

int CPdlPcl5C::BitBltMono(DRAW_BITBLT* p) {
  if (p == nullptr || m_pRender == nullptr) return 0;
  const BYTE rop3 = static_cast<BYTE>(p->dwRop >> 16);
  if (rop3 == 0xAA || p->xSrc < 0 || p->ySrc < 0) return 0;
  if (p->pSource != nullptr && (p->pSource->GetBits() == nullptr || (m_bPcl5e && !p->pSource->IsValid()))) return 0;
  m_pPrinter->SetPixelPlacement(0);
  if (p->pBrush == nullptr && (rop3 >> 4) != (rop3 & 0xF)) return 0;
  UseBrush(p->pBrush);
  m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  int result = 0;
  if (p->pMask != nullptr && !m_bPcl5e) {
    ApplyPatternNumber();
    SelectFillPattern();
    result = SendOneBitImage(p->pMask, p->xMask, p->yMask, p->cxDst, p->cyDst, p->xDst, p->yDst, p->pClip, p->dwRop);
  } else if (p->pSource != nullptr) {
    ApplyPatternNumber();
    SelectFillPattern();
    const BITMAPINFO* info = p->pSource->GetBitmapInfo();
    const int bpp = info != nullptr ? info->bmiHeader.biBitCount : 0;
    RECT* cut = m_pRender->GetClipRectIfCut(p->xDst, p->yDst, p->cxDst, p->cyDst, p->pClip);
    if (!m_bPcl5e && (bpp == 16 || bpp == 32)) cut = nullptr;
    const bool direct = bpp == 1 && ClassifyTwoColours(p->pSource->GetColorTable()) == 0 &&
                        (!m_bPcl5e || (m_nBrightness == 0 && m_nContrast == 0));
    if (cut != nullptr) {
      SetRop(p->dwRop);
      result = SendDitheredInClipRect(p->pSource, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst, p->cxDst,
                                      p->cyDst, cut);
    } else if (direct) {
      result = SendOneBitImage(p->pSource, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst, p->pClip, p->dwRop);
    } else {
      result = DitherToOneBit(p->pSource, p->pBitmap, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xDst, p->yDst,
                              p->cxDst, p->cyDst, p->pClip, p->dwRop);
    }
  } else {
    const RECT r{p->xDst, p->yDst, p->xDst + p->cxDst - 1, p->yDst + p->cyDst - 1};
    SetRop(p->dwRop);
    ApplyPatternNumber();
    FillRectangleClipped(&r, 1, p->pClip);
  }
  m_pRender->FreeRegionScanLines();
  return result;
}

// ---- paths rendered into a work bitmap ----

void CPdlPcl5C::FillRowRuns(LONG x, LONG y, LONG count, const BYTE* pRow, LONG firstBit, int polarity) {
  LONG start = -1;
  for (LONG i = 0; i < count; ++i) {
    // Polarity 0 takes the black pixels, polarity 1 the white ones.
    const bool on = BitAt(pRow, firstBit + i) == (polarity != 0);
    if (on && start < 0) start = i;
    if (!on && start >= 0) {
      const RECT r{x + start, y, x + i - 1, y};
      FillRectangleClipped(&r, 1, nullptr);
      start = -1;
    }
  }
  if (start >= 0) {
    const RECT r{x + start, y, x + count - 1, y};
    FillRectangleClipped(&r, 1, nullptr);
  }
}

void CPdlPcl5C::SendBitmapAsRectangles(CApiObjBitmap* pBitmap, LONG x, LONG y, LONG width, LONG height,
                                       CApiObjRegion* pClip, DWORD rop, int polarity) {
  if (!OneBit(pBitmap) || width < 1 || height < 1 || m_pRender == nullptr) return;
  RECT* rects = nullptr;
  const int n = m_pRender->GetClipRects(pClip, &rects);
  if (n < 0) return;
  // A brush's tiles go out through the image slot, which renews the render module's clip state.
  std::vector<RECT> copy;
  if (!m_tiledBrush.empty() && n > 0) copy.assign(rects, rects + n), rects = copy.data();
  const RECT whole{x, y, x + width, y + height};
  const BITMAPINFOHEADER& h = pBitmap->GetBitmapInfo()->bmiHeader;
  const BYTE* bits = static_cast<const BYTE*>(pBitmap->GetBits());
  width = std::min<LONG>(width, h.biWidth);
  height = std::min<LONG>(height, RowsOf(h));
  SetRop(rop);
  for (int c = 0; c < (n == 0 ? 1 : n); ++c) {
    const RECT& r = n == 0 ? whole : rects[c];
    const LONG first = std::max(r.left, x), end = std::min(r.right, x + width);
    if (end <= first) continue;
    for (LONG i = std::max(r.top, y); i < std::min(r.bottom, y + height); ++i) {
      FillRowRuns(first, i, end - first, ImageRow(bits, h, i - y), first - x, polarity);
    }
  }
}

namespace {

// A solid black brush in the record's place for one render call. The render module draws a
// brush through its realized handle, which a pattern or hatch brush keeps whatever its LOGBRUSH
// is changed to: the stand-in is a brush of the job's own. Without one the record's LOGBRUSH is
// made solid black for the call (enough for a brush not yet realized).
class SolidBlack {
 public:
  SolidBlack(CApiPrintJob* job, CApiObjBrush*& slot, CApiObjBitmap* target) : slot_(slot), saved_(slot) {
    if (slot == nullptr) return;
    own_.reset(job != nullptr ? job->NewBrush(false) : nullptr);
    LOGBRUSH* lb = own_ != nullptr ? own_->GetLogBrush() : slot->GetLogBrush();
    if (lb == nullptr) return;
    if (own_ == nullptr) patched_ = lb, savedLogBrush_ = *lb;
    *lb = LOGBRUSH{BS_SOLID, 0, 0};
    if (own_ != nullptr) {
      own_->SetPatternBitmap(target);
      slot = own_.get();
    }
  }
  ~SolidBlack() {
    slot_ = saved_;
    if (patched_ != nullptr) *patched_ = savedLogBrush_;
  }
  SolidBlack(const SolidBlack&) = delete;
  SolidBlack& operator=(const SolidBlack&) = delete;

 private:
  CApiObjBrush*& slot_;
  CApiObjBrush* saved_;
  std::unique_ptr<CApiObjBrush> own_;
  LOGBRUSH* patched_ = nullptr;
  LOGBRUSH savedLogBrush_{};
};

// A pen of the record pen's style and dashes, in one colour, for a render call.
CApiObjPen* PenLike(CApiPrintJob* job, CApiObjPen* pen, DWORD width, COLORREF color, CApiObjBitmap* target) {
  CApiObjPen* made = job != nullptr ? job->NewPen(false) : nullptr;
  if (made == nullptr) return nullptr;
  made->SetJob(job);
  made->SetStyle(pen->GetStyle(), pen->GetHatch());
  made->SetWidth(width);
  if (pen->GetDashCount() > 0 && pen->GetDashes() != nullptr) made->SetDashes(pen->GetDashes(), pen->GetDashCount(), true);
  made->SetColor(color, target);
  return made;
}

}  // namespace

template <typename Record, typename Draw>
int CPdlPcl5C::RenderPathRuns(Record* p, LONG width, LONG height, Draw draw) {
  if (p == nullptr || p->pPath == nullptr || m_pRender == nullptr || width < 1 || height < 1) return 0;
  const LONG left = p->rcBounds.left, top = p->rcBounds.top;
  int kind = kWorkTarget;
  CApiObjBitmap* own = p->pBitmap;
  CApiObjBitmap* work = OneBitWorkBitmap(own, width, height, kind);
  if (work == nullptr) return 0;
  // The path moves to the work bitmap's origin, which stands in for the target meanwhile.
  p->pPath->FixedToDevice();
  m_pRender->OffsetScanLines(p->pPath->GetData(), -left, -top);
  p->pBitmap = work;
  m_pRender->FillBitmapRows(work, 0xFF, width, height);
  CApiObjRegion* clip = p->pClip;
  const UINT mix = p->uForeMix;
  // Drawn solid black on white without the clip, the record's own values restored after.
  const auto render = [&](auto call) {
    p->pClip = nullptr;
    p->uForeMix = 13;
    const bool ok = call();
    p->uForeMix = mix;
    p->pClip = clip;
    return ok;
  };
  const int result = draw(work, render, [&](int polarity) {
    // A brush no pattern carries: its tiles as images masked by the black pixels, not an image
    // a run. The monochrome road has no masked image and keeps the runs.
    if (polarity == 0 && !m_tiledBrush.empty() && !m_bPcl5e && ColorMode() != 1) {
      DrawTilesInInk(work, left, top, width, height, clip);
      return;
    }
    SendBitmapAsRectangles(work, left, top, width, height, clip, m_pRender->MakeMaskRop(mix & 0xFF), polarity);
  });
  m_pRender->OffsetScanLines(p->pPath->GetData(), left, top);
  ReleaseWorkBitmap(work, kind);
  p->pBitmap = own;
  return result;
}

void CPdlPcl5C::DrawTilesInInk(CApiObjBitmap* pInk, LONG left, LONG top, LONG width, LONG height,
                               CApiObjRegion* pClip) {
  if (!OneBit(pInk) || m_pJob == nullptr) return;
  const BITMAPINFOHEADER& h = pInk->GetBitmapInfo()->bmiHeader;
  width = std::min<LONG>(width, h.biWidth);
  height = std::min<LONG>(height, RowsOf(h));
  if (width < 1 || height < 1) return;
  // The tiles go only over the box of the ink (the work bitmap may be the page's size), and only
  // its part on the page.
  const BYTE* bits = static_cast<const BYTE*>(pInk->GetBits());
  LONG x0 = std::max<LONG>(0, -left), y0 = std::max<LONG>(0, -top), x1 = -1, y1 = -1, first = width;
  for (LONG y = y0; y < height; ++y) {
    const BYTE* in = ImageRow(bits, h, y);
    LONG a = x0;
    while (a < width && BitAt(in, a)) a += (a % 8 == 0 && a + 8 <= width && in[a / 8] == 0xFF) ? 8 : 1;
    if (a >= width) continue;
    LONG b = width - 1;
    while (b > a && BitAt(in, b)) b -= ((b + 1) % 8 == 0 && b - 8 > a && in[b / 8] == 0xFF) ? 8 : 1;
    first = std::min(first, a), x1 = std::max(x1, b);
    if (y1 < 0) y0 = y;
    y1 = y;
  }
  if (x1 < 0) return;
  x0 = first;
  const LONG w = x1 - x0 + 1, rows = y1 - y0 + 1;
  // Read before any image goes out: the clip's set-up may draw on the work bitmap.
  std::unique_ptr<CApiObjBitmap> mask(m_pJob->NewBitmap(false));
  if (mask == nullptr || !mask->SetFormat(w, rows, 1, 1)) return;
  // A job's bitmap has its pixels once its DIB section is made.
  mask->GetHandle();
  if (mask->GetBits() == nullptr) return;
  BYTE* out = static_cast<BYTE*>(mask->GetBits());
  const size_t stride = (static_cast<size_t>(w) + 31) / 32 * 4;
  const DWORD bytes = static_cast<DWORD>(w + 7) / 8;
  for (LONG y = 0; y < rows; ++y) {
    BYTE* row = out + static_cast<size_t>(rows - 1 - y) * stride;
    CopyBitsAtOffset(static_cast<DWORD>(x0), bytes, static_cast<DWORD>(StrideOf(h)) - static_cast<DWORD>(x0) / 8,
                     ImageRow(bits, h, y0 + y), row);
    for (DWORD i = 0; i < bytes; ++i) row[i] = static_cast<BYTE>(~row[i]);
  }
  DrawTiles(left + x0, top + y0, w, rows, m_tiledBrush, mask.get(), pClip);
}

void CPdlPcl5C::SelectRunFill() {
  ApplyPatternNumber();
  // The monochrome printers take the pattern for the runs' rectangles as the current one.
  if (m_bPcl5e) SelectFillPattern();
}

int CPdlPcl5C::FillPathByRender(DRAW_FILLPATH* p) {
  if (p == nullptr) return 0;
  const LONG width = p->rcBounds.right - p->rcBounds.left + 1, height = p->rcBounds.bottom - p->rcBounds.top + 1;
  return RenderPathRuns(p, width, height, [&](CApiObjBitmap* work, auto render, auto send) {
    bool rendered;
    {
      SolidBlack black(m_pJob, p->pBrush, work);
      rendered = render([&] { return m_pRender->RenderFillPath(p); });
    }
    UseBrush(p->pBrush);
    SelectRunFill();
    if (rendered) send(0);
    return rendered ? 1 : 0;
  });
}

int CPdlPcl5C::StrokePathByRender(DRAW_STROKEPATH* p) {
  if (p == nullptr || p->pPen == nullptr) return 0;
  const LONG width = p->rcBounds.right - p->rcBounds.left, height = p->rcBounds.bottom - p->rcBounds.top;
  return RenderPathRuns(p, width, height, [&](CApiObjBitmap* work, auto render, auto send) {
    CApiObjPen* pen = p->pPen;
    // Drawn in black whatever the pen's colour, so that every pixel it covers is a run.
    CApiObjPen* black = PenLike(m_pJob, pen, pen->GetWidth(), 0, work);
    bool rendered = false;
    if (black != nullptr) {
      p->pPen = black;
      rendered = render([&] { return m_pRender->RenderStrokePath(p); });
      p->pPen = pen;
      delete black;
    }
    UsePenColor(pen);
    SelectRunFill();
    if (rendered) send(0);
    return rendered ? 1 : 0;
  });
}

int CPdlPcl5C::StrokeAndFillPathByRender(DRAW_STROKEANDFILLPATH* p) {
  if (p == nullptr) return 0;
  const LONG width = p->rcBounds.right - p->rcBounds.left, height = p->rcBounds.bottom - p->rcBounds.top;
  return RenderPathRuns(p, width, height, [&](CApiObjBitmap* work, auto render, auto send) {
    CApiObjPen* pen = p->pPen;
    CApiObjRegion* clip = p->pClip;
    const UINT backMix = p->uBackMix;
    // The fill's inside: the path filled black, its outline's inner half drawn white.
    CApiObjPen* inner = pen != nullptr ? PenLike(m_pJob, pen, (pen->GetWidth() + 1) / 2, 0xFFFFFF, work) : nullptr;
    const auto both = [&](bool clipped) {
      SolidBlack black(m_pJob, p->pFillBrush, work);
      p->pPen = inner;
      p->uBackMix = (backMix & ~0xFu) | 13;
      const UINT foreMix = p->uForeMix;
      const bool ok = render([&] {
        p->uForeMix = (foreMix & ~0xFu) | 13;
        if (clipped) p->pClip = clip;
        return m_pRender->RenderStrokeAndFillPath(p);
      });
      p->uBackMix = backMix;
      p->pPen = pen;
      return ok;
    };
    const bool filled = both(false);
    UseBrush(p->pFillBrush);
    SelectRunFill();
    if (filled) send(0);
    if (pen != nullptr) {
      // The outline: what the white half-width pen drew on a clear bitmap.
      m_pRender->FillBitmapRows(work, 0x00, width, height);
      const bool stroked = both(true);
      UsePenColor(pen);
      SelectRunFill();
      if (filled && stroked) send(1);
    }
    delete inner;
    return filled ? 1 : 0;
  });
}
