/*
 * Draws a source bitmap onto a 1-bit or 4-bit target in strips of 64 rows. A blit first clips both
 * rectangles with ClipAxis, one axis at a time, then SetupFormats builds the lookup tables, sizes
 * the row buffers and readies the work bitmap. The row loop then fetches a source row, halftones
 * it into the work bitmap and hands each full strip to GDI. Geometry, tables and error rows live
 * in members that each blit sets up again, so one object serves one blit at a time.
 */
#include "HalfTone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CApiPrintJob.h"
#include "HalfToneFormats.h"

using namespace qv::render::halftone;

// Only grows, so a wide blit's storage serves later narrow ones, with their old values still in
// it. Growing may move the data, so a pointer from an earlier call must not be kept.
template <typename T>
T* CHalfTone::Buffer<T>::Need(size_t n) {
  if (data.size() < n) data.resize(n);  // new entries start at zero
  return data.data();
}

// A null job leaves work_ null; SetupFormats then answers false and nothing is drawn.
CHalfTone::CHalfTone(CApiPrintJob* job)
    : CHalfTone(std::unique_ptr<CApiObjBitmap>(job ? job->NewBitmap(false) : nullptr)) {}

CHalfTone::CHalfTone(std::unique_ptr<CApiObjBitmap> work) : work_(std::move(work)) {
  memDc_ = CreateCompatibleDC(nullptr);
}

CHalfTone::~CHalfTone() {
  if (memDc_) DeleteDC(memDc_);
}

void CHalfTone::SetDitherPattern(const BYTE* bits, LONG width, LONG height) {
  pattern_ = {bits, width, height};
  ++changeCount_;
}

const BYTE* CHalfTone::GetDitherPattern(LONG* width, LONG* height) const {
  if (width) *width = pattern_.width;
  if (height) *height = pattern_.height;
  return pattern_.bits;
}

void CHalfTone::SetDitherPattern2(const BYTE* bits, LONG width, LONG height) {
  pattern2_ = {bits, width, height};
}

const BYTE* CHalfTone::GetDitherPattern2(LONG* width, LONG* height) const {
  if (width) *width = pattern2_.width;
  if (height) *height = pattern2_.height;
  return pattern2_.bits;
}

// All three curves are kept or none, so testing curves_[0] alone tells whether tone mapping is on.
// The tables are kept by pointer, not copied.
void CHalfTone::SetToneCurves(const BYTE* red, const BYTE* green, const BYTE* blue) {
  if (red && green && blue) {
    curves_[0] = red;
    curves_[1] = green;
    curves_[2] = blue;
  } else {
    curves_[0] = curves_[1] = curves_[2] = nullptr;
  }
  ++changeCount_;
}

// The weights sum to 16, so the shift by 4 keeps the result in 0 to 255: white gives 16 * 255 >> 4
// = 255.
int CHalfTone::GrayOf(int r, int g, int b) const {
  if (curves_[0]) {
    r = curves_[0][r];
    g = curves_[1][g];
    b = curves_[2][b];
  }
  return (5 * r + 9 * g + 2 * b) >> 4;
}

namespace {

// end(a, n): the last coordinate of a span of n starting at a (n < 0 runs leftwards).
int64_t End(int64_t a, int64_t n) { return n > 0 ? a + n - 1 : (n < 0 ? a + n + 1 : a); }
// Turns the distance between two inclusive ends back into a signed extent: 9 becomes 10 and -9
// becomes -10, while 0 stays 0.
int64_t Widen(int64_t d) { return d == 0 ? 0 : (d > 0 ? d + 1 : d - 1); }
// Conversions that stay defined for any double the geometry can produce.
int64_t Trunc(double v) {
  // Only a NaN differs from itself; clamp would let it through to a cast that is undefined for it.
  if (!(v == v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -1e15, 1e15));
}
int64_t Round(double v) { return Trunc(std::round(v)); }

// One axis of the blit geometry: mirror, then clip the destination to the target [0, T) and
// the source to [0, Z). False when nothing of the axis is drawn.
bool ClipAxis(int64_t& D, int64_t& DN, int64_t& S, int64_t& SN, double step, double& start,
              int64_t T, int64_t Z) {
  // D becomes the leftmost pixel: D = 9, DN = -10 gives D = 0, DN = 10. A source of S = 0, SN = 20
  // becomes S = 19, SN = -20, which agrees with the step of -2 computed from the signed extents.
  if (DN < 0) {
    DN = -DN;
    D = D - DN + 1;
    // The source then runs backwards from its far end, its last column (one counted from
    // past that end would read two columns outside the source rectangle).
    S = End(S, SN);
    SN = -SN;
  }
  int64_t E = End(D, DN), F = End(S, SN);
  if ((D < 0 && E < 1) || (S < 0 && F < 1) || (D >= T && E >= T) || (S >= Z && F >= Z)) {
    return false;
  }
  // Sampling starts at the middle of the first destination pixel's share of the source. A backward
  // run starts from the right edge of column S, hence the 1: S = 19 with step -2 gives 19, then
  // 17.
  start = static_cast<double>(S) + step / 2 + (SN <= 0 ? 1 : 0);
  // Each destination pixel cut off on the left moves the source on by one step: D = -3, S = 0,
  // step 2 moves start from 1 to 7 and shortens DN by 3.
  if (D < 0) {
    DN += D;
    start -= static_cast<double>(D) * step;
    S = Trunc(start);
    SN = Widen(F - S);
    D = 0;
  }
  if (E >= T) {
    DN = T - D;
    SN = Round(static_cast<double>(DN) * step);
    F = End(S, SN);
  }
  // Source columns before 0 have no pixels, so the destination gives up its share: S = -4 with
  // step 2 moves D right by 2 and start from -3 to 1.
  if (S < 0) {
    SN += S;
    const double d = static_cast<double>(-S) / step;
    D += Trunc(d);
    DN = Trunc(static_cast<double>(SN) / step);
    start += static_cast<double>(Round(d)) * step;
    S = Trunc(start);
  }
  // A backward run that begins past the last column. With Z = 10, S = 13, SN = -14 and step -2, k
  // is -4, D moves right by 2, start becomes 9 and DN 5.
  if (S >= Z) {
    const int64_t k = Z - 1 - S;
    SN -= k;
    const double d = static_cast<double>(k) / step;
    start += static_cast<double>(Round(d)) * step;
    D += Trunc(d);
    DN = Trunc(static_cast<double>(SN) / step);
    S = Trunc(start);
  }
  if (F < 0 && step < 0) {
    // Backwards past the first column: columns S down to 0 are all drawn.
    SN = -(S + 1);
    // Start 9 with step -2 gives 4 + 1 = 5 pixels, from columns 9, 7, 5, 3 and 1.
    DN = Trunc(start / -step) + 1;
  }
  if (F >= Z) {
    SN = Z - S;
    DN = Round((static_cast<double>(Z) - start) / step);
  }
  // The source clipping above may have pushed D off the target or made DN too long. On true, the
  // span lies wholly inside [0, T) and is not empty.
  if (D < 0 || D >= T) return false;
  DN = std::min(DN, T - D);
  return DN > 0;
}

}  // namespace

bool CHalfTone::SetupBlt(LONG dX, LONG dY, LONG dW, LONG dH, LONG sX, LONG sY, LONG sW,
                         LONG sH) {
  lastRow_ = -1;
  rowsStopped_ = false;
  // An empty destination or source rectangle draws nothing (the steps would divide by zero).
  if (dW == 0 || dH == 0 || sW == 0 || sH == 0) return false;
  // The steps come from the unclipped extents, so clipping never changes the scale; a negative
  // step means mirroring on that axis.
  xStep_ = static_cast<double>(sW) / dW;
  yStep_ = static_cast<double>(sH) / dH;
  const int64_t targetW = targetHeader_.biWidth;
  // Height is negative for a top-down DIB. It is widened first because the most negative LONG has
  // no positive counterpart.
  const int64_t targetH = std::abs(static_cast<int64_t>(targetHeader_.biHeight));
  const int64_t sourceW = sourceHeader_.biWidth;
  const int64_t sourceH = std::abs(static_cast<int64_t>(sourceHeader_.biHeight));
  if (targetW <= 0 || targetH <= 0 || sourceW <= 0 || sourceH <= 0) return false;
  // The clipping works on 64-bit copies, so sums and negations of extreme LONG values cannot
  // overflow.
  int64_t DX = dX, DW = dW, SX = sX, SW = sW, DY = dY, DH = dH, SY = sY, SH = sH;
  if (!ClipAxis(DX, DW, SX, SW, xStep_, xStart_, targetW, sourceW)) return false;
  if (!ClipAxis(DY, DH, SY, SH, yStep_, yStart_, targetH, sourceH)) return false;
  DX_ = static_cast<LONG>(DX);
  DW_ = static_cast<LONG>(DW);
  DY_ = static_cast<LONG>(DY);
  DH_ = static_cast<LONG>(DH);
  SX_ = static_cast<LONG>(std::clamp<int64_t>(SX, -1, sourceW));
  SW_ = static_cast<LONG>(std::clamp<int64_t>(SW, -sourceW - 1, sourceW + 1));
  SY_ = static_cast<LONG>(std::clamp<int64_t>(SY, -1, sourceH));
  SH_ = static_cast<LONG>(std::clamp<int64_t>(SH, -sourceH - 1, sourceH + 1));
  return SetupFormats();
}

bool CHalfTone::SetupFormats() {
  const int targetBits = targetHeader_.biBitCount;
  if (targetBits != 1 && targetBits != 4) return false;
  format_ = SourceFormatOf(sourceHeader_, source_->GetColorTable());
  if (format_ == 0) return false;
  sourceBits_ = static_cast<const BYTE*>(source_->GetBits());
  if (!sourceBits_) return false;
  const size_t pixels = static_cast<size_t>(DW_) + 2;

  const RGBQUAD* table = source_->GetColorTable();
  const bool palette = format_ <= kPalette8;
  const BYTE* cr = curves_[0];
  const BYTE* cg = curves_[1];
  const BYTE* cb = curves_[2];
  auto curve = [](const BYTE* c, int v) { return c ? c[v] : static_cast<BYTE>(v); };
  if (palette) {
    // Entries past the palette's count stay 0 instead of keeping colours from an earlier blit.
    std::memset(paletteGray_, 0, sizeof paletteGray_);
    std::memset(channel_, 0, sizeof channel_);
    const int count = PaletteCount(sourceHeader_);
    for (int i = 0; i < count; ++i) {
      const RGBQUAD q = table[i];
      paletteGray_[i] = static_cast<BYTE>(GrayOf(q.rgbRed, q.rgbGreen, q.rgbBlue));
      channel_[i][0] = curve(cr, q.rgbRed);
      channel_[i][1] = curve(cg, q.rgbGreen);
      channel_[i][2] = curve(cb, q.rgbBlue);
    }
  } else if (format_ == k16Rgb555 || format_ == k16Rgb565) {
    // For 16-bit sources channel_ is indexed by the raw field value, not by a palette index. Green
    // has 64 values in 565, so it is filled separately there.
    for (int v = 0; v < 32; ++v) {
      channel_[v][0] = curve(cr, Expand5(v));
      channel_[v][2] = curve(cb, Expand5(v));
      if (format_ == k16Rgb555) channel_[v][1] = curve(cg, Expand5(v));
    }
    if (format_ == k16Rgb565) {
      for (int v = 0; v < 64; ++v) channel_[v][1] = curve(cg, Expand6(v));
    }
  } else {
    // Holds GrayOf's three products ready made: their sum shifted right by 4 is the same grey. The
    // largest sum, 4080, fits 16 bits.
    for (int v = 0; v < 256; ++v) {
      weighted_[0][v] = static_cast<uint16_t>(5 * curve(cr, v));
      weighted_[1][v] = static_cast<uint16_t>(9 * curve(cg, v));
      weighted_[2][v] = static_cast<uint16_t>(2 * curve(cb, v));
    }
  }
  if (targetBits == 1) {
    gray_.Need(pixels);
  } else {
    color_.Need(pixels * 4);
    colorErrors_.Need(pixels * 4);
  }

  const int64_t sourceH = std::abs(static_cast<int64_t>(sourceHeader_.biHeight));
  // DIB rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which gives 16 bytes.
  sourceStride_ = static_cast<ptrdiff_t>(
      ((static_cast<int64_t>(sourceHeader_.biBitCount) * sourceHeader_.biWidth + 31) / 32) * 4);
  // Image row r of a bottom-up DIB is memory row H - 1 - r.
  if (sourceHeader_.biHeight > 0) {
    // With the pointer on the last memory row and a negative stride, adding the stride moves one
    // image row down in either orientation.
    sourceRow_ = sourceBits_ + (sourceH - 1) * sourceStride_;
    sourceStride_ = -sourceStride_;
  } else {
    sourceRow_ = sourceBits_;
  }

  if (!work_) return false;
  BITMAPINFO* workInfo = work_->GetBitmapInfo();
  if (targetBits <= 8) {
    std::memcpy(work_->GetColorTable(), target_->GetColorTable(),
                sizeof(RGBQUAD) << targetBits);
  }
  // A wider or taller work bitmap is kept as it is, since Transfer copies only DW_ columns and the
  // rows of the strip.
  const BITMAPINFOHEADER& wh = workInfo->bmiHeader;
  // A work bitmap of another depth (left by a blit to another target) is remade as well.
  if (wh.biWidth < DW_ || std::abs(wh.biHeight) < 64 || wh.biBitCount != targetBits ||
      !work_->GetBits()) {
    work_->SetFormat(DW_, 64, static_cast<WORD>(targetBits), 1);
    work_->GetHandle();
  }
  return work_->GetBits() != nullptr;
}

// Answers false only for unusable arguments; a blit clipped away, an unsupported format or an
// unknown method on a 1-bit target draws nothing and still answers true.
bool CHalfTone::HalfToneBlt(CApiObjBitmap* target, CApiObjBitmap* source, CApiObjBitmap* mask,
                            HDC dc, LONG dX, LONG dY, LONG dW, LONG dH, LONG sX, LONG sY,
                            LONG sW, LONG sH, LONG maskX, LONG maskY, DWORD foreRop,
                            DWORD backRop) {
  if (!target || !source) return false;
  const bool ordered = method_ == kClusterDither || method_ == kDispersedDither;
  if (ordered && (!pattern_.bits || pattern_.width <= 0 || pattern_.height <= 0)) return false;
  target_ = target;
  source_ = source;
  mask_ = mask;
  maskX_ = maskX;
  maskY_ = maskY;
  foreRop_ = foreRop;
  backRop_ = backRop;
  const BITMAPINFO* ti = target->GetBitmapInfo();
  const BITMAPINFO* si = source->GetBitmapInfo();
  if (!ti || !si) return true;
  targetHeader_ = ti->bmiHeader;
  sourceHeader_ = si->bmiHeader;
  if (!SetupBlt(dX, dY, dW, dH, sX, sY, sW, sH)) return true;
  if (DW_ == 0 || DH_ == 0) return true;

  enum class Kind { kOrdered, kOrderedFast, kDiffusion, kColor, kNone } kind = Kind::kNone;
  if (targetHeader_.biBitCount == 1) {
    if (ordered) {
      const bool fast = fastEnabled_ && pattern_.width == 16 && pattern_.height == 16 &&
                        (format_ <= kPalette8 || format_ == k24Bgr);
      kind = fast ? Kind::kOrderedFast : Kind::kOrdered;
      if (fast) BuildPatternWords();
    } else if (method_ == kErrorDiffusion) {
      kind = Kind::kDiffusion;
      // Clears what an earlier blit left; the entries Need adds start at zero, so no error enters
      // the first row.
      std::fill(grayErrors_.data.begin(), grayErrors_.data.end(), 0);
      grayErrors_.Need(static_cast<size_t>(DW_) + 2);
    }
  } else {
    // A 4-bit target gets colour error diffusion whatever the method is.
    kind = Kind::kColor;
    colorCarry_[0] = colorCarry_[1] = colorCarry_[2] = 0;
  }
  if (kind == Kind::kNone) return true;

  yPos_ = yStart_;
  for (LONG row = 0, strip = 0; row < DH_; row += 64, ++strip) {
    const int rows = static_cast<int>(std::min<LONG>(64, DH_ - row));
    for (int k = 0; k < rows; ++k) {
      const LONG destRow = row + k;
      // When enlarging, several destination rows can share a source row; the converted row is then
      // reused, but halftoning still runs for each destination row.
      const bool fresh = NextSourceRow(static_cast<int>(destRow));
      BYTE* out = WorkRow(k);
      switch (kind) {
        case Kind::kOrdered:
          if (fresh) ReadGrayRow();
          DitherOrdered(out, DY_ + destRow);
          break;
        case Kind::kOrderedFast:
          if (fresh) ReadGrayRow();
          DitherOrderedFast(out, DY_ + destRow);
          break;
        case Kind::kDiffusion:
          if (fresh) ReadGrayRow();
          // True for the first row of the blit, not of each strip, so diffusion carries on across
          // strip borders.
          DiffuseGray(out, destRow == 0);
          break;
        case Kind::kColor:
          if (fresh) ReadColorRow();
          DiffuseColor(out);
          break;
        case Kind::kNone:
          break;
      }
    }
    Transfer(dc, static_cast<int>(strip), rows);
  }
  return true;
}

// Strip row 0 must be the top image row, where Transfer copies from: in a bottom-up bitmap of 64
// rows that is memory row 63.
BYTE* CHalfTone::WorkRow(int stripRow) {
  const BITMAPINFOHEADER& h = work_->GetBitmapInfo()->bmiHeader;
  const LONG height = std::abs(h.biHeight);
  const LONG memoryRow = h.biHeight > 0 ? height - 1 - stripRow : stripRow;
  return static_cast<BYTE*>(work_->GetBits()) +
         static_cast<ptrdiff_t>(memoryRow) * work_->GetStride();
}

void CHalfTone::Transfer(HDC dc, int strip, int rows) {
  HBITMAP workHandle = work_->GetHandle();
  HBITMAP targetHandle = target_->GetHandle();
  if (!workHandle || !targetHandle || !memDc_) return;
  HGDIOBJ previousWork = SelectObject(memDc_, workHandle);
  if (targetHeader_.biBitCount <= 8) {
    // SetDIBColorTable acts on the DIB section selected into the DC, so it has to follow the
    // SelectObject above.
    SetDIBColorTable(memDc_, 0, 1u << targetHeader_.biBitCount, work_->GetColorTable());
  }
  HGDIOBJ previousTarget = SelectObject(dc, targetHandle);
  const int y = DY_ + 64 * strip;
  // The mask advances by 64 rows per strip along with the target. MAKEROP4 applies foreRop_ where
  // the mask is 1 and backRop_ where it is 0.
  HBITMAP maskHandle = mask_ ? mask_->GetHandle() : nullptr;
  if (maskHandle) {
    MaskBlt(dc, DX_, y, DW_, rows, memDc_, 0, 0, maskHandle, maskX_, maskY_ + 64 * strip,
            MAKEROP4(foreRop_, backRop_));
  } else {
    BitBlt(dc, DX_, y, DW_, rows, memDc_, 0, 0, foreRop_);
  }
  // GDI lets a bitmap be selected into only one DC at a time, so both are released before the next
  // strip or another user needs them.
  if (previousTarget) SelectObject(dc, previousTarget);
  if (previousWork) SelectObject(memDc_, previousWork);
}
