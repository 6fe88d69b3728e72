/*
 * Carries out drawing records for blits, fills, strokes and text by drawing with GDI into the
 * bitmap each record names. SetPrintJob binds the job and caches its resolution, which the brush
 * and pen preparation reads; ResetJob derives the halftone pattern, method and tone curves from
 * the job's data. A Render method checks its record, prepares the brush or pen, selects objects
 * and clip into the shared drawDc_, draws, and then undoes its selections. Because that DC is
 * shared, state left in it reaches the next record. Shallow targets may go to the halftone object
 * instead of GDI.
 */
#include "CRenderGdi2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "BitmapHelpers.h"
#include "CApiPrintJob.h"
#include "CApiPrinterData.h"
#include "ModelRecords.h"
#include "devmode/BaseFeatures.h"
#include "main_private_data.h"
#include "pen_style_units.h"
#include "platform/gdi_text.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"

namespace {

constexpr size_t kMinScratch = 4096;
constexpr DWORD kGeometricPen = 0x10000;
constexpr UINT kHebrewCharset = 177;

// Main private section fields read by their documented offsets.
constexpr size_t kColorModeOffset = 408;
constexpr size_t kHalftoneMethodOffset = 484;
constexpr size_t kGammaOffset = 492;
constexpr size_t kPatternScaleOffset = 648;

// Neither the offset nor the type is checked, so T must have the width of the field stored at that
// byte offset.
template <typename T>
T FieldAt(const MAIN_PRIVATE_DATA* m, size_t offset) {
  return MdGet<T>(reinterpret_cast<const BYTE*>(m) + offset);
}

// Callers add 0.5 first, which turns the truncation into rounding: 127.6 arrives as 128.1 and
// gives 128, and 255.5 gives 255. The value must be finite, since casting a NaN to an integer is
// undefined.
BYTE Clamp255(double v) {
  const long long t = static_cast<long long>(v);  // truncation, as the curves are specified
  return static_cast<BYTE>(std::clamp<long long>(t, 0, 255));
}

// The BINARY_TABLE record of that number with its entries, or null when the model lacks it or
// its data does not lie within the record.
const BYTE* BinaryTable(CApiPrinterData* data, SHORT number, DWORD* sizeX, DWORD* sizeY,
                        DWORD* used, DWORD* available) {
  // A negative number means no table; ResetJob starts from -1 and relies on this.
  if (number < 0 || !data) return nullptr;
  const auto* rec = reinterpret_cast<const BYTE*>(
      data->GetModelRecord(MDT_BINARY_TABLE, static_cast<WORD>(number)));
  if (!rec) return nullptr;
  const DWORD size = MdGet<DWORD>(rec + offsetof(MODEL_RECORD_HEADER, dwSize));
  // Must come before the fields are read, and it also keeps the subtraction below from wrapping.
  // The count handed back is the smaller of the declared size and the room left: 100 declared
  // bytes with 64 present give 64.
  if (size < sizeof(MD_BINARY_TABLE)) return nullptr;
  *sizeX = MdGet<DWORD>(rec + offsetof(MD_BINARY_TABLE, SizeX));
  *sizeY = MdGet<DWORD>(rec + offsetof(MD_BINARY_TABLE, SizeY));
  *used = MdGet<DWORD>(rec + offsetof(MD_BINARY_TABLE, UsedEntries));
  *available = std::min<DWORD>(MdGet<DWORD>(rec + offsetof(MD_BINARY_TABLE, dwDataSize)),
                               size - static_cast<DWORD>(sizeof(MD_BINARY_TABLE)));
  return rec + sizeof(MD_BINARY_TABLE);
}

// Selects an object into a DC for one scope and puts the previous one back.
class Selection {
 public:
  Selection() = default;
  Selection(HDC dc, HGDIOBJ obj) { Select(dc, obj); }
  ~Selection() { Restore(); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  // Only the first object displaced is remembered, so a second Select in the same scope still
  // restores the original. A null object or a failed SelectObject leaves nothing to restore.
  void Select(HDC dc, HGDIOBJ obj) {
    if (!obj) return;
    HGDIOBJ old = SelectObject(dc, obj);
    if (old && old != HGDI_ERROR && !dc_) {
      dc_ = dc;
      old_ = old;
    }
  }
  void Restore() {
    if (dc_) SelectObject(dc_, old_);
    // Makes a second Restore, or the destructor after an explicit one, do nothing.
    dc_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

CRenderGdi2::CRenderGdi2() {
  drawDc_ = CreateCompatibleDC(nullptr);
  // Saves the untouched state, with the DC's default objects, for the destructor to return to.
  if (drawDc_) SaveDC(drawDc_);
  sourceDc_ = CreateCompatibleDC(nullptr);
  if (sourceDc_) SaveDC(sourceDc_);
  Scratch(kMinScratch);
}

CRenderGdi2::~CRenderGdi2() {
  for (HDC dc : {drawDc_, sourceDc_}) {
    if (!dc) continue;
    // Puts the default objects back, so that nothing of ours is still selected when the DC is
    // deleted.
    RestoreDC(dc, -1);
    DeleteDC(dc);
  }
}

BYTE* CRenderGdi2::Scratch(size_t n) {
  if (scratch_ && n <= scratchCapacity_) return scratch_.get();
  // The old block goes before the new one is made, so growing loses its contents and leaves
  // earlier pointers invalid. If the allocation fails, the capacity stays 0, null is returned and
  // the next call tries again.
  scratch_.reset();
  scratchCapacity_ = 0;
  // Adds slack so that slightly larger requests reuse the block: 1000 bytes become 4096, 5000
  // become 7048.
  const size_t want = std::max(n + 2048, kMinScratch);
  scratch_.reset(new (std::nothrow) BYTE[want]);
  if (scratch_) scratchCapacity_ = want;
  return scratch_.get();
}

// Keeps a borrowed pointer into the printer data, or null without a job or its data. Call it again
// when the job or its resolution changes, or the size calculations use the old one.
const BYTE* CRenderGdi2::SetPrintJob(CApiPrintJob* pJob) {
  BindJob(pJob);
  CApiPrinterData* pd = pJob != nullptr ? pJob->GetPrinterData() : nullptr;
  resolution_ = pd != nullptr ? pd->GetCurrentResolution() : nullptr;
  return resolution_;
}

// Needs a non-null resolution_; the callers test it first. The Y value is the WORD two bytes
// further on.
LONG CRenderGdi2::ResolutionX() const {
  return MdGet<WORD>(resolution_ + offsetof(MD_RESOLUTION, Resolution));
}
LONG CRenderGdi2::ResolutionY() const {
  return MdGet<WORD>(resolution_ + offsetof(MD_RESOLUTION, Resolution) + 2);
}

// ---- per-job set-up ----

void CRenderGdi2::ResetJob() {
  CApiPrinterData* pd = job() ? job()->GetPrinterData() : nullptr;
  const MAIN_PRIVATE_DATA* main = pd ? pd->GetMainPrivateData() : nullptr;
  const BYTE* res = pd ? pd->GetCurrentResolution() : nullptr;
  // Leaves the pattern, method and curves of the previous set-up as they are.
  if (!main || !res) return;

  // Bits 11 to 13 choose the scale: 0x1000 yields 2 and so scale 2, 0x1800 yields 3 and so scale
  // 1, and other values give 4.
  switch ((FieldAt<WORD>(main, kPatternScaleOffset) >> 11) & 7) {
    case 2: patternScale_ = 2; break;
    case 3: patternScale_ = 1; break;
    default: patternScale_ = 4; break;
  }

  const WORD method = FieldAt<WORD>(main, kHalftoneMethodOffset);
  // Methods other than 0 and 1 keep -1, find no pattern and so end in the branch that sets method
  // 2.
  SHORT patternNo = -1, curveNo = -1;
  if (method == 0) {
    patternNo = MdGet<SHORT>(res + offsetof(MD_RESOLUTION, DitherCOThresh));
    curveNo = MdGet<SHORT>(res + offsetof(MD_RESOLUTION, DitherCOTransfer));
  } else if (method == 1) {
    patternNo = MdGet<SHORT>(res + offsetof(MD_RESOLUTION, DitherDOThresh));
    curveNo = MdGet<SHORT>(res + offsetof(MD_RESOLUTION, DitherDOTransfer));
  }
  DWORD w = 0, h = 0, used = 0, available = 0;
  const BYTE* pattern = BinaryTable(pd, patternNo, &w, &h, &used, &available);
  // A pattern whose cells run past its record is treated as missing.
  if (pattern && w > 0 && h > 0 && static_cast<unsigned long long>(w) * h <= available) {
    // The cell count was multiplied in 64 bits: in 32 bits, 65536 by 65536 would wrap to 0 and
    // pass the test.
    SetDitherPattern(pattern, static_cast<LONG>(w), static_cast<LONG>(h));
    SetHalftoneMethod(method);
  } else {
    SetHalftoneMethod(2);
    // Changing the method changes the curve with it, so a dither curve is never paired with method
    // 2.
    curveNo = MdGet<SHORT>(res + offsetof(MD_RESOLUTION, ErrorDiffTransfer));
  }

  const BYTE* s = BinaryTable(pd, curveNo, &w, &h, &used, &available);
  // UsedEntries comes from the record unchecked, so it is limited to the bytes present. A failed
  // lookup leaves the pattern's counts in these variables, which is why s is tested before used.
  used = std::min(used, available);
  if (s && used > 0) {
    BYTE c[256];
    if (used >= 256) {
      std::memcpy(c, s, 256);
    } else if (used == 1) {
      std::memset(c, s[0], 256);
    } else {
      // Stretches n entries over 256 by linear interpolation, with both ends copied exactly.
      // Entries 0, 100, 200 give a step of 2/255; at i = 128, x is about 1.004, so a is 1 and the
      // result is 100.
      const DWORD n = used;
      c[0] = s[0];
      c[255] = s[n - 1];
      const float step = static_cast<float>(n - 1) / 255.0f;
      for (int i = 1; i < 255; ++i) {
        const float x = static_cast<float>(i) * step;
        // Capped at n - 2 so that s[a + 1] stays inside the table even if rounding pushes x up to
        // n - 1.
        const DWORD a = std::min(static_cast<DWORD>(x), n - 2);
        const float frac = x - static_cast<float>(a);
        const float v = static_cast<float>(static_cast<int>(s[a + 1]) - static_cast<int>(s[a])) * frac +
                        static_cast<float>(s[a]) + 0.5f;
        c[i] = Clamp255(v);
      }
    }
    // One exponent per channel is applied to the same base curve. An entry of 128 becomes 81, 64
    // and 108 in turn, while 0 and 255 stay where they are.
    static constexpr double kExponents[3] = {1.6666666666666667, 2.0, 1.25};
    for (int ch = 0; ch < 3; ++ch) {
      for (int i = 0; i < 256; ++i) {
        const float p = static_cast<float>(std::pow(c[i] / 255.0, kExponents[ch]));
        curves_[ch][i] = Clamp255(255.0 * p + 0.5);
      }
    }
  } else {
    // Without a table the three channels share one gamma curve: a gamma of 2.0 takes the square
    // root, so entry 64 becomes 128.
    const float gamma = FieldAt<FLOAT>(main, kGammaOffset);
    const double g = 1.0 / gamma;
    for (int i = 0; i < 256; ++i) {
      const float p = static_cast<float>(std::pow(i / 255.0, g));
      // A power that is not finite, as from a NaN gamma, falls back to the index itself and never
      // reaches the cast in Clamp255.
      const BYTE v = std::isfinite(p) ? Clamp255(255.0 * p + 0.5) : static_cast<BYTE>(i);
      curves_[0][i] = curves_[1][i] = curves_[2][i] = v;
    }
  }
  SetToneCurves(curves_[0], curves_[1], curves_[2]);
}

// ---- shared pieces ----

bool CRenderGdi2::IsColorJob() const {
  CApiPrinterData* pd = job() ? job()->GetPrinterData() : nullptr;
  if (!pd) return false;
  const PRINTER_SETUP_BLOCK* setup = pd->GetPrinterSetup();
  return qv::devmode::HasBaseFeature(pd->GetBaseFeatures(), "ColorPrinter") && setup &&
         (setup->pdlFlags & 1) != 0;
}

// Not the same test as IsColorJob: it reads the cached resolution and the low three bits of the
// mode word, not the printer set-up. A mode word of 10 has low bits 2 and so answers false.
bool CRenderGdi2::IsColorJobForStretch() const {
  CApiPrinterData* pd = job() ? job()->GetPrinterData() : nullptr;
  if (!pd || !resolution_) return false;
  const MAIN_PRIVATE_DATA* main = pd->GetMainPrivateData();
  return qv::devmode::HasBaseFeature(pd->GetBaseFeatures(), "ColorPrinter") &&
         resolution_[offsetof(MD_RESOLUTION, ColorFormat)] == 2 && main &&
         (FieldAt<WORD>(main, kColorModeOffset) & 7) != 2;
}

// Callers run this before they ask the brush for its handle, because it changes the pattern data
// and size that the handle is made from. A null brush is accepted.
void CRenderGdi2::PrepareBrush(CApiObjBrush* brush, BrushUse use) {
  if (!brush) return;
  // False for the other uses even on a colour job, so this is not a general colour test further
  // down.
  const bool colorJob = (use == BrushUse::kBitBlt || use == BrushUse::kStrokeAndFill) && IsColorJob();
  auto reverse = [brush] {
    qv::render::ReverseDIBPatternRGB(brush->GetLogBrush(),
                                     static_cast<const BITMAPINFOHEADER*>(brush->GetPatternDib()),
                                     static_cast<RGBQUAD*>(brush->GetPatternColors()));
  };
  if (use == BrushUse::kBitBlt && colorJob) reverse();
  if (use == BrushUse::kStrokeAndFill && colorJob && brush->IsSpecialColor()) reverse();
  // A pattern already scaled is left alone, or each further record using the brush would scale it
  // again.
  if (!resolution_ || brush->IsScaledPattern()) return;
  const LONG rx = ResolutionX(), ry = ResolutionY();
  if (brush->IsHatched()) {
    // Keeps a hatch cell the same physical size, 16 dots at 300 per inch: 600 gives 32. The
    // division drops fractions, so 200 gives 10.
    brush->SetPatternSize(rx * 16 / 300, ry * 16 / 300);
    if (use == BrushUse::kFill || use == BrushUse::kStrokeAndFill) {
      // Realised once with its pattern colours in the order the fill path expects.
      brush->SetBgrOrder(true);
      brush->GetHandle();
      brush->SetBgrOrder(false);
    }
    return;
  }
  // A colour-job BitBlt is left out and keeps its pattern unscaled.
  if (brush->IsSpecialColor() && !(use == BrushUse::kBitBlt && colorJob)) {
    // The factor is worked out in whole numbers before the cast: 600 with a scale of 4 gives 4,
    // and 720 also gives 4.
    brush->ScaleAndHalftonePatt(static_cast<FLOAT>(rx * patternScale_ / 600),
                                static_cast<FLOAT>(ry * patternScale_ / 600), 1, 1);
  }
}

// GDI applies the origin to the next brush selected, so call this before selecting. A brush
// without an origin leaves the DC's last one in force.
void CRenderGdi2::SetBrushOrigin(CApiObjBrush* brush) {
  const POINT* o = brush->GetOrigin();
  if (o) SetBrushOrgEx(drawDc_, o->x, o->y, nullptr);
}

void CRenderGdi2::SelectClip(CApiObjRegion* clip) {
  // A null region removes the clip, so the whole bitmap can be drawn on.
  SelectClipRgn(drawDc_, clip ? clip->GetHandle() : nullptr);
}

// GDI clips with its own copy of the region, so the handle can go once drawing is over. Only
// rectangular regions give theirs up here.
void CRenderGdi2::ReleaseClip(CApiObjRegion* clip) {
  SelectClipRgn(drawDc_, nullptr);
  if (clip && clip->IsRectangle()) clip->ReleaseHandle();
}

namespace {

HBITMAP TargetHandle(CApiObjBitmap* target) { return target ? target->GetHandle() : nullptr; }

// Needs a bitmap. Without header information it answers 0, which RenderBitBlt treats as shallow
// enough to halftone but RenderStretchBlt sends to GDI.
int BitsPerPixel(CApiObjBitmap* bitmap) {
  const BITMAPINFO* info = bitmap->GetBitmapInfo();
  return info ? info->bmiHeader.biBitCount : 0;
}

}  // namespace

// ---- blits ----

bool CRenderGdi2::RenderBitBlt(DRAW_BITBLT* p, BOOL bNoHalftone) {
  if (!p || !TargetHandle(p->pBitmap)) return false;
  // Halftoning needs a source and a target of at most 4 bits per pixel; everything else goes
  // straight to GDI.
  const bool viaGdi = bNoHalftone || !p->pSource || BitsPerPixel(p->pBitmap) > 4;
  // A pure pattern copy such as PATCOPY (0x00F00021) without a brush has nothing to draw, which
  // counts as success.
  if (!p->pBrush && ((p->dwRop >> 16) & 0xFF) == 0xF0) return true;

  Selection source;
  bool palette = false;
  if (p->pSource) {
    HBITMAP sourceHandle = p->pSource->GetHandle();
    if (!sourceHandle) return false;
    if (viaGdi) {
      palette = p->pSource->SelectPalette(drawDc_);
      source.Select(sourceDc_, sourceHandle);
    }
  }

  Selection brush;
  if (p->pBrush) {
    PrepareBrush(p->pBrush, BrushUse::kBitBlt);
    if (HBRUSH hb = p->pBrush->GetHandle()) {
      SetBrushOrigin(p->pBrush);
      brush.Select(drawDc_, hb);
    }
  }
  SelectClip(p->pClip);
  {
    // Scoped so that the bitmap leaves the DC before the clean-up below: GDI lets a bitmap be
    // selected into only one DC at a time.
    Selection target(drawDc_, p->pBitmap->GetHandle());
    if (viaGdi) {
      HDC src = p->pSource ? sourceDc_ : nullptr;
      HBITMAP mask = p->pMask ? p->pMask->GetHandle() : nullptr;
      if (mask) {
        // MaskBlt takes two raster operations in one value, the background one in the top byte.
        // SRCCOPY (0x00CC0020) with a background of 0x00AA0029 gives 0xAACC0020.
        MaskBlt(drawDc_, p->xDst, p->yDst, p->cxDst, p->cyDst, src, p->xSrc, p->ySrc,
                        mask, p->xMask, p->yMask, ((p->dwRopBack << 8) & 0xFF000000u) | p->dwRop);
      } else {
        BitBlt(drawDc_, p->xDst, p->yDst, p->cxDst, p->cyDst, src, p->xSrc, p->ySrc,
                       p->dwRop);
      }
    } else if (halftone()) {
      // The target size is passed as the source size too, so nothing is scaled.
      halftone()->HalfToneBlt(p->pBitmap, p->pSource, p->pMask, drawDc_, p->xDst, p->yDst, p->cxDst,
                              p->cyDst, p->xSrc, p->ySrc, p->cxDst, p->cyDst, p->xMask, p->yMask, p->dwRop,
                              p->dwRopBack);
    }
  }
  ReleaseClip(p->pClip);
  brush.Restore();
  source.Restore();
  if (palette) SelectPalette(drawDc_, nullptr, FALSE);
  // What GDI could not draw is not reported: the caller's record was complete.
  return true;
}

bool CRenderGdi2::RenderStretchBlt(DRAW_STRETCHBLT* p, BOOL bNoHalftone) {
  if (!p || !p->pSource || !TargetHandle(p->pBitmap)) return false;
  // A false answer after this point leaves the target selected, as callers expect.
  HGDIOBJ oldTarget = SelectObject(drawDc_, p->pBitmap->GetHandle());
  BITMAPINFO* sourceInfo = p->pSource->GetBitmapInfo();
  const void* bits = p->pSource->GetBits();
  if (!sourceInfo || !p->pBitmap->GetBitmapInfo() || !bits) return false;

  SetStretchBltMode(drawDc_, HALFTONE);
  // GDI requires the brush origin to be set after HALFTONE mode is chosen, or the brush pattern
  // may be misaligned.
  SetBrushOrgEx(drawDc_, p->xHalftone, p->yHalftone, nullptr);
  Selection brush;
  if (p->pBrush) brush.Select(drawDc_, p->pBrush->GetHandle());
  SelectClip(p->pClip);
  const bool palette = p->pSource->SelectPalette(drawDc_);

  const int depth = BitsPerPixel(p->pBitmap);
  // Only 1-bit and 4-bit targets are halftoned, and not when the caller forbids it or the job
  // counts as colour.
  if (bNoHalftone || (depth != 1 && depth != 4) || IsColorJobForStretch()) {
    const UINT usage = p->pSource->GetColorUsage();
    const int lines = stretchDIBits_(drawDc_, p->xDst, p->yDst, p->cxDst, p->cyDst, p->xSrc,
                                     p->ySrc, p->cxSrc, p->cySrc, bits, sourceInfo, usage, p->dwRop);
    // Both zero lines and the GDI error value count as failure and lead to the retry in bands.
    if (lines == 0 || lines == GDI_ERROR_INT) BandedStretch(p, bits, sourceInfo, usage);
  } else if (halftone()) {
    halftone()->HalfToneBlt(p->pBitmap, p->pSource, p->pMask, drawDc_, p->xDst, p->yDst, p->cxDst, p->cyDst,
                            p->xSrc, p->ySrc, p->cxSrc, p->cySrc, p->xMask, p->yMask, p->dwRop, p->dwRopBack);
  }

  SelectObject(drawDc_, oldTarget);
  if (palette) SelectPalette(drawDc_, nullptr, FALSE);
  ReleaseClip(p->pClip);
  brush.Restore();
  return true;
}

// A stretch GDI could not do in one piece is drawn again in four bands from the top of the
// image down. Source rows count from the bottom of the DIB, so each band's source row is
// where its rows start above the record's own source row.
void CRenderGdi2::BandedStretch(DRAW_STRETCHBLT* p, const void* bits, const BITMAPINFO* info,
                                UINT usage) {
  // With cyDst 400, cySrc 100 and ySrc 0 the steps are 100 and 25, so the bands read source rows
  // 75, 50, 25 and 0 while yDst moves down by 100 each time.
  const LONG destStep = std::max<LONG>(p->cyDst / 4, 1);
  // A band needs at least one source row, or it would draw nothing.
  const LONG sourceStep = p->cySrc > 0 ? std::max<LONG>(p->cySrc / 4, 1) : 0;
  const LONG ySrc = p->ySrc;
  LONG destLeft = p->cyDst, sourceLeft = p->cySrc;
  while (destLeft > 0) {
    const LONG dh = std::min(destLeft, destStep);
    const LONG sh = std::min(sourceLeft, sourceStep);
    // The record itself is rewritten for each band, so after a retry its heights, ySrc and yDst no
    // longer describe the whole image.
    p->cyDst = dh;
    p->cySrc = sh;
    p->ySrc = ySrc + sourceLeft - sh;
    // A band that fails too is left out; the others are drawn.
    stretchDIBits_(drawDc_, p->xDst, p->yDst, p->cxDst, dh, p->xSrc, p->ySrc, p->cxSrc, sh, bits, info, usage,
                   p->dwRop);
    p->yDst += dh;
    destLeft -= dh;
    sourceLeft -= sh;
  }
}

// ---- fills ----

bool CRenderGdi2::RenderPatBlt(DRAW_PATBLT* p) {
  if (!p || !p->pBitmap) return false;
  RECT area = p->rcBounds;
  // With a clip, its bounds replace rcBounds as the area filled. An empty clip is a success with
  // nothing drawn, decided before any brush is prepared.
  if (p->pClip) {
    RECT bounds{};
    const int kind = p->pClip->GetBounds(&bounds);
    if (kind == NULLREGION || bounds.right <= bounds.left || bounds.bottom <= bounds.top) return true;
    area = bounds;
  }
  PrepareBrush(p->pBrush, BrushUse::kPlain);
  if (!p->pBitmap->GetHandle()) return false;
  SelectClip(p->pClip);
  {
    Selection target(drawDc_, p->pBitmap->GetHandle());
    const int oldMix = SetROP2(drawDc_, static_cast<int>(p->uForeMix & 0xFF));
    Selection brush;
    if (p->pBrush) {
      if (HBRUSH hb = p->pBrush->GetHandle()) {
        SetBrushOrigin(p->pBrush);
        brush.Select(drawDc_, hb);
      }
    }
    // PatBlt ignores the ROP2 mix and wants a ternary raster operation, so the low byte of the mix
    // is translated.
    PatBlt(drawDc_, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   qv::render::Rop2ToPatRop(static_cast<int>(p->uForeMix & 0xFF)));
    // SetROP2 answers 0 on failure, and then there is no earlier mix to put back.
    if (oldMix) SetROP2(drawDc_, oldMix);
  }
  ReleaseClip(p->pClip);
  return true;
}

bool CRenderGdi2::RenderFillRect(DRAW_FILLRECT* p) {
  if (!p || !TargetHandle(p->pBitmap) || !p->pBrush) return false;
  PrepareBrush(p->pBrush, BrushUse::kPlain);
  {
    Selection target(drawDc_, p->pBitmap->GetHandle());
    SelectClip(p->pClip);
    HBRUSH hb = p->pBrush->GetHandle();
    if (hb) {
      SetBrushOrigin(p->pBrush);
    }
    // FillRect takes the brush as an argument, so it is never selected. A missing handle or
    // rectangle list draws nothing and still counts as success.
    for (LONG i = 0; hb && p->pRects && i < p->cRects; ++i) FillRect(drawDc_, &p->pRects[i], hb);
    ReleaseClip(p->pClip);
  }
  return true;
}

bool CRenderGdi2::RenderScanLines(DRAW_SCANLINES* p) {
  if (!p || !TargetHandle(p->pBitmap) || !p->pBrush) return false;
  PrepareBrush(p->pBrush, BrushUse::kPlain);
  Selection target(drawDc_, p->pBitmap->GetHandle());
  SelectClip(p->pClip);
  Selection brush;
  HBRUSH hb = p->pBrush->GetHandle();
  if (hb) {
    SetBrushOrigin(p->pBrush);
    brush.Select(drawDc_, hb);
  }
  // The mix stays set after the call.
  SetROP2(drawDc_, static_cast<int>(p->uMix & 0xFF));
  PATH_RECORD* rec = nullptr;
  if (p->pPath) {
    // The points are read as whole device coordinates below, so the conversion has to come first.
    p->pPath->FixedToDevice();
    rec = p->pPath->GetData();
  }
  const bool outlined = (p->uMix & 0xFF) == R2_MASKPEN && p->pBrush->IsSpecialColor();
  while (rec) {
    // The points follow their record header directly, and the next header follows the last point.
    const auto* pts = reinterpret_cast<const POINT*>(rec + 1);
    if ((rec->flags & PATH_RECORD_BEGIN_FIGURE) && rec->cPoints == 4) {
      // Three corners define the rectangle: (10,20), (50,20), (50,40) give left 10, top 20, right
      // 50, bottom 40. Records with another point count are passed over.
      const RECT r{pts[0].x, pts[0].y, pts[1].x, pts[2].y};
      if (outlined) {
        // Rectangle draws with the DC's pen and selected brush through the mix set above; FillRect
        // uses neither the pen nor the mix.
        Rectangle(drawDc_, r.left, r.top, r.right, r.bottom);
      } else if (hb) {
        FillRect(drawDc_, &r, hb);
      }
    }
    // Tested after drawing, so the last record is included. Without the flag the walk would run
    // past the data.
    if (rec->flags & PATH_RECORD_LAST) break;
    rec = reinterpret_cast<PATH_RECORD*>(const_cast<POINT*>(pts + rec->cPoints));
  }
  brush.Restore();
  ReleaseClip(p->pClip);
  return false;
}

bool CRenderGdi2::RenderFillPath(DRAW_FILLPATH* p) {
  if (!p || !p->pBitmap) return false;
  // Black needs no colour from the record, so a missing brush is accepted only for this mix; the
  // stock brush used for it is never deleted.
  const bool black = (p->uForeMix & 0xFF) == R2_BLACK;
  if (!black && (!p->pBitmap->GetHandle() || !p->pBrush)) return false;
  if (black && !p->pBitmap->GetHandle()) return false;
  PrepareBrush(p->pBrush, BrushUse::kFill);
  Selection target(drawDc_, p->pBitmap->GetHandle());
  Selection brush;
  if (black) {
    brush.Select(drawDc_, GetStockObject(BLACK_BRUSH));
  } else if (HBRUSH hb = p->pBrush->GetHandle()) {
    SetBrushOrigin(p->pBrush);
    brush.Select(drawDc_, hb);
  }
  SelectClip(p->pClip);
  const int oldMix = SetROP2(drawDc_, static_cast<int>(p->uForeMix & 0xFF));
  const int oldFill = SetPolyFillMode(drawDc_, (p->flOptions & DRAW_PATH_WINDING) ? WINDING : ALTERNATE);
  if (p->pPath) {
    p->pPath->FixedToDevice();
    // FillPath works on the DC's current path and uses it up, so it must follow a successful
    // SelectIntoDC.
    if (p->pPath->SelectIntoDC(drawDc_)) FillPath(drawDc_);
  }
  if (oldFill) SetPolyFillMode(drawDc_, oldFill);
  if (oldMix) SetROP2(drawDc_, oldMix);
  brush.Restore();
  ReleaseClip(p->pClip);
  return true;
}

// ---- lines and strokes ----

bool CRenderGdi2::RenderLineTo(DRAW_LINETO* p) {
  if (!p || !TargetHandle(p->pBitmap)) return false;
  HPEN pen = nullptr;
  Selection brush;
  Selection penSelection;
  if (p->pBrush) {
    // About 1/300 inch in dots and at least one: 600 gives 2, and 150 divides to 0 and is raised
    // to 1. Without a resolution it is 2.
    const int width = resolution_ ? std::max<LONG>(ResolutionX() / 300, 1) : 2;
    if (p->pBrush->IsSolid() && p->pBrush->IsColorInPalette()) {
      pen = CreatePen(PS_SOLID, width, p->pBrush->GetLogBrush()->lbColor);
      penSelection.Select(drawDc_, pen);
    } else {
      SetBrushOrigin(p->pBrush);
      PrepareBrush(p->pBrush, BrushUse::kPlain);
      HBRUSH hb = p->pBrush->GetHandle();
      // Other colours need a patterned pen, made from an 8 by 8 bitmap of the brush.
      void* dib = p->pBrush->CreatePatternDib(8, 8, 1, 1, 0);
      if (dib) {
        const LOGBRUSH lb{BS_DIBPATTERNPT, DIB_RGB_COLORS, reinterpret_cast<ULONG_PTR>(dib)};
        pen = ExtCreatePen(PS_GEOMETRIC, static_cast<DWORD>(width), &lb, 0, nullptr);
      }
      brush.Select(drawDc_, hb);
      penSelection.Select(drawDc_, pen);
    }
  }
  // A brush whose pen could not be made draws nothing rather than a line of another colour.
  const bool penReady = !p->pBrush || pen != nullptr;
  {
    Selection target(drawDc_, p->pBitmap->GetHandle());
    const int oldMix = SetROP2(drawDc_, static_cast<int>(p->uMix & 0xFF));
    SelectClip(p->pClip);
    if (penReady && p->pPoints && p->cPoints > 0) {
      MoveToEx(drawDc_, p->pPoints[0].x, p->pPoints[0].y, nullptr);
      // The points form one connected line. A single point only moves the position, and LineTo
      // leaves out the final pixel.
      for (LONG i = 1; i < p->cPoints; ++i) LineTo(drawDc_, p->pPoints[i].x, p->pPoints[i].y);
    }
    if (oldMix) SetROP2(drawDc_, oldMix);
    ReleaseClip(p->pClip);
  }
  brush.Restore();
  penSelection.Restore();
  // Has to follow the Restore above, since GDI does not delete a pen that is still selected into a
  // DC.
  if (pen) DeleteObject(pen);
  return true;
}

void CRenderGdi2::ThinPen(CApiObjPen* pen, bool strokeOnly) {
  // The changes below only count before the pen's handle is made, so a pen that has one is left
  // alone.
  if (!pen || !resolution_ || pen->HasHandle()) return;
  // Thin means up to about 1/300 inch: at 600, a width of 2 gives 598 and is thin, while 3 gives
  // 897 and is not. The product is 64-bit so that a wide pen cannot overflow it.
  const bool thin = static_cast<long long>(pen->GetWidth()) * 299 < ResolutionX();
  if (!(pen->GetStyle() & kGeometricPen)) {
    // A cosmetic pen's dashes are style units; the band is drawn in dots (and a widened pen
    // is a geometric one, whose dashes GDI takes as pixels).
    qv::CosmeticDashesToPixels(pen, static_cast<DWORD>(ResolutionX()), thin);
    return;
  }
  if (!thin) return;
  // When the path is filled too, every thin geometric pen is scaled. For a stroke alone one dash
  // of 1 to 5 is needed: {12, 4} is scaled, {12, 8} is not.
  bool shortDash = !strokeOnly;
  if (strokeOnly && (pen->GetStyle() & 7) != 0) {
    const DWORD* dashes = pen->GetDashes();
    const DWORD count = pen->GetDashCount();
    for (DWORD i = 0; dashes && i < count && !shortDash; ++i) {
      shortDash = dashes[i] >= 1 && dashes[i] <= 5;
    }
  }
  if (shortDash) pen->ScaleDashes(2.4f);
}

bool CRenderGdi2::Stroke(CApiObjPen* pen, CApiObjPath* path) {
  CApiObjBrush* patternBrush = pen->CreatePatternBrush();
  if (patternBrush || !pen->IsColorInPalette()) {
    // A colour the target cannot show: the pen's outline is filled with its halftone brush.
    HPEN hp = pen->GetBlackHandle();
    // The colour cannot be shown and there is no pattern to stand in for it, so nothing is drawn
    // and the caller gets false.
    if (!patternBrush) return false;
    PrepareBrush(patternBrush, BrushUse::kPlain);
    Selection penSelection(drawDc_, hp);
    SetBrushOrigin(patternBrush);
    Selection brush(drawDc_, patternBrush->GetHandle());
    // WidenPath turns the path into the outline the selected pen would draw, so the pen gives only
    // the shape and the brush the colour. It relies on the caller having set WINDING.
    if (path && path->SelectIntoDC(drawDc_) && WidenPath(drawDc_)) FillPath(drawDc_);
    return true;
  }
  Selection penSelection(drawDc_, pen->GetHandle());
  if (path && path->SelectIntoDC(drawDc_)) StrokePath(drawDc_);
  return true;
}

bool CRenderGdi2::RenderStrokePath(DRAW_STROKEPATH* p) {
  if (!p || !p->pBitmap || !p->pPen || (p->pPen->GetStyle() & 0xFFFF) == PS_NULL ||
      !p->pBitmap->GetHandle()) {
    return false;
  }
  ThinPen(p->pPen, true);
  SelectClip(p->pClip);
  // Where a widened outline crosses itself, ALTERNATE would leave holes.
  const int oldFill = SetPolyFillMode(drawDc_, WINDING);
  FLOAT oldLimit = 10.0f;
  // oldLimit only holds the earlier value if this call succeeds, hence the flag that guards the
  // restore.
  const BOOL limitSet = SetMiterLimit(drawDc_, p->eMiterLimit, &oldLimit);
  if (p->pPath) p->pPath->FixedToDevice();
  bool ok = true;
  {
    Selection target(drawDc_, p->pBitmap->GetHandle());
    const int oldMix = SetROP2(drawDc_, static_cast<int>(p->uForeMix & 0xFF));
    ok = Stroke(p->pPen, p->pPath);
    if (oldMix) SetROP2(drawDc_, oldMix);
  }
  if (limitSet) SetMiterLimit(drawDc_, oldLimit, nullptr);
  if (oldFill) SetPolyFillMode(drawDc_, oldFill);
  ReleaseClip(p->pClip);
  return ok;
}

bool CRenderGdi2::RenderStrokeAndFillPath(DRAW_STROKEANDFILLPATH* p) {
  if (!p || !TargetHandle(p->pBitmap)) return false;
  ThinPen(p->pPen, false);
  Selection target(drawDc_, p->pBitmap->GetHandle());
  // The mix stays set after the call.
  SetROP2(drawDc_, static_cast<int>(p->uForeMix & 0xFF));
  HBRUSH fill = nullptr;
  bool ok = true;
  if (p->pFillBrush) {
    PrepareBrush(p->pFillBrush, BrushUse::kStrokeAndFill);
    fill = p->pFillBrush->GetHandle();
  }
  SelectClip(p->pClip);
  const int oldFill = SetPolyFillMode(drawDc_, (p->flOptions & DRAW_PATH_WINDING) ? WINDING : ALTERNATE);
  FLOAT oldLimit = 10.0f;
  const BOOL limitSet = SetMiterLimit(drawDc_, p->eMiterLimit, &oldLimit);
  if (p->pPath) p->pPath->FixedToDevice();
  if (fill) {
    SetBrushOrigin(p->pFillBrush);
    Selection brush(drawDc_, fill);
    // The fill goes first so that the stroke lies on top of it along the edge.
    if (p->pPath && p->pPath->SelectIntoDC(drawDc_)) FillPath(drawDc_);
  }
  // The record's fill mode applied to the interior only; the stroke may be a filled outline that
  // needs WINDING.
  SetPolyFillMode(drawDc_, WINDING);
  // The fill used up the DC's path, so Stroke selects it again. If the stroke fails, the fill
  // stays on the bitmap and only the answer changes.
  if (p->pPen && !Stroke(p->pPen, p->pPath)) ok = false;
  if (limitSet) SetMiterLimit(drawDc_, oldLimit, nullptr);
  if (oldFill) SetPolyFillMode(drawDc_, oldFill);
  ReleaseClip(p->pClip);
  return ok;
}

// ---- text ----

BOOL CRenderGdi2::BoldExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* clip,
                                 const WCHAR* glyphs, UINT count, const INT* advances,
                                 const FONT_RECORD* font) {
  // Every font gets this one pass. Simulated bold on Windows before 5.1 adds shifted copies, and
  // any copy that fails turns the answer to FALSE.
  BOOL ok = ExtTextOutW(hdc, x, y, options, clip, glyphs, count, advances);
  if (!font || !(font->flFlags & FONT_RECORD_SIM_BOLD)) return ok;
  const DWORD version = GetVersion();
  // GetVersion holds the major number in the low byte and the minor in the next, so they are
  // swapped to compare: 5.1 becomes 0x501 and stops here, 5.0 becomes 0x500 and goes on.
  if (((version & 0xFF) << 8 | ((version >> 8) & 0xFF)) >= 0x501) return ok;

  // An opaque background repeated with each copy would wipe out the copies before it.
  const UINT more = options & ~ETO_OPAQUE;
  auto strike = [&](int dx, int dy) {
    if (!ExtTextOutW(hdc, x + dx, y + dy, more, clip, glyphs, count, advances)) ok = FALSE;
  };
  const LONG h = font->lHeight;
  // The shift grows with the font height: 100 gives 1, 200 gives 2, 500 gives 3 and 1344 gives 7.
  const int s = h < 112 ? 1 : h < 336 ? 2 : h < 672 ? 3 : static_cast<int>(h / 224 + 1);
  strike(1, 0);
  strike(-1, 0);
  if (s >= 2) {
    strike(s, 0);
    strike(-s, 0);
    // Heights from 112 to 143 are thickened sideways only.
    if (h >= 144) {
      strike(0, s);
      strike(0, -s);
    }
  }
  if (s >= 4) {
    // Diagonal copies at roughly the same distance as the straight ones: a shift of 4 gives 3 each
    // way.
    const int b = static_cast<int>(s * 0.707 + 0.5);
    strike(b, b);
    strike(b, -b);
    strike(-b, b);
    strike(-b, -b);
  }
  if (s >= 7) {
    // Fills the gaps between the straight and diagonal copies: a shift of 7 gives offsets of 6 and
    // 3.
    const int b = static_cast<int>(s * 0.923 + 0.5);
    const int d = static_cast<int>(s * 0.382 + 0.5);
    for (const auto& [dx, dy] : {std::pair{b, d}, {d, b}, {b, -d}, {d, -b}, {-b, d}, {-d, b},
                                 {-b, -d}, {-d, -b}}) {
      strike(dx, dy);
    }
  }
  if (s > 20) {
    // Large shifts need a denser ring. A shift of 30 gives steps of 6 degrees, so 15 angles, each
    // mirrored into four quadrants.
    float step = 180.0f / static_cast<float>(s);
    if (step == 0.0f) step = 1.0f;
    step = std::min(step, 45.0f);
    for (float angle = 0.0f; angle < 90.0f; angle += step) {
      const float c = static_cast<float>(s) * std::cos(angle * 0.01745329f);
      const float n = static_cast<float>(s) * std::sin(angle * 0.01745329f);
      const auto at = [&](float fx, float fy) {
        if (!ExtTextOutW(hdc, static_cast<int>(fx), static_cast<int>(fy), more, clip, glyphs,
                         count, advances)) {
          ok = FALSE;
        }
      };
      at(static_cast<float>(x) + c, static_cast<float>(y) + n);
      at(static_cast<float>(x) + c, static_cast<float>(y) - n);
      at(static_cast<float>(x) - c, static_cast<float>(y) + n);
      at(static_cast<float>(x) - c, static_cast<float>(y) - n);
    }
  }
  return ok;
}

bool CRenderGdi2::RenderTextOut(DRAW_TEXTOUT* p) {
  if (!p || !TargetHandle(p->pBitmap) || !p->pFont) return false;
  FONT_RECORD* font = p->pFont->GetFontRecord();
  const LONG glyphCount = p->pText ? p->cChars : 0;

  // Advances: from the positions when there are several, else the record's own.
  bool oneByOne = false;
  const INT* advances = reinterpret_cast<const INT*>(p->pAdvances);
  if (p->cPositions > 1 && glyphCount > 1) {
    if (!p->pPositions) return false;
    if (font && (font->lEscapement != 0 || font->lOrientation != 0)) {
      // A rotated font moves in both directions, which x advances alone cannot express, so each
      // glyph is placed at its own point.
      oneByOne = true;
    } else {
      // The advances live in the shared scratch block, so nothing may call Scratch again before
      // the text is drawn.
      BYTE* scratch = Scratch(static_cast<size_t>(glyphCount) * sizeof(INT));
      if (!scratch) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
      }
      auto* computed = reinterpret_cast<INT*>(scratch);
      const LONG known = std::min(glyphCount, p->cPositions);
      for (LONG i = 0; i < glyphCount; ++i) {
        // Each advance is the distance to the next position: x values 100, 112, 130 give 12, 18
        // and 0. The last glyph, and those beyond the known positions, get 0.
        computed[i] = i + 1 < known ? p->pPositions[i + 1].x - p->pPositions[i].x : 0;
      }
      advances = computed;
    }
  } else if (p->cPositions > 1) {
    // With at most one glyph there is nothing to advance to.
    advances = nullptr;
  }

  // Font, colours, mixes, clip and brushes set below are all undone by the one RestoreDC at the
  // end, so they are not restored singly.
  SaveDC(drawDc_);
  HGDIOBJ oldTarget = SelectObject(drawDc_, p->pBitmap->GetHandle());
  SetTextAlign(drawDc_, p->uTextAlign);
  if (HFONT hf = p->pFont->GetHandle()) SelectObject(drawDc_, hf);

  HBRUSH pathBrush = nullptr;
  if (CApiObjBrush* fore = p->pForeBrush) {
    const LOGBRUSH* lb = fore->GetLogBrush();
    if (lb && lb->lbStyle == BS_SOLID && fore->IsColorInPalette()) {
      SetTextColor(drawDc_, lb->lbColor);
    } else {
      PrepareBrush(fore, BrushUse::kPlain);
      // A text colour can only be one solid colour, so any other brush is applied by filling the
      // glyph outlines as a path.
      pathBrush = fore->GetHandle();
    }
  }
  const bool pathMode = pathBrush != nullptr;
  SetROP2(drawDc_, static_cast<int>(p->uForeMix & 0xFF));
  SetBkMode(drawDc_, TRANSPARENT);

  HRGN textRegion = nullptr;
  if (pathMode) {
    textRegion = CreateRectRgnIndirect(&p->rcBounds);
    // The glyph calls in path mode get no clip rectangle, so the text bounds are cut into the
    // region here instead.
    if (textRegion && p->pClip) CombineRgn(textRegion, textRegion, p->pClip->GetHandle(), RGN_AND);
    SelectClipRgn(drawDc_, textRegion);
  } else {
    SelectClip(p->pClip);
  }

  if (p->prcOpaque && p->pOpaqueBrush) {
    // The background has its own mix and must be painted before the glyphs, or it would cover
    // them.
    SetROP2(drawDc_, static_cast<int>(p->uBackMix & 0xFF));
    PrepareBrush(p->pOpaqueBrush, BrushUse::kPlain);
    if (HBRUSH hb = p->pOpaqueBrush->GetHandle()) {
      SetBrushOrigin(p->pOpaqueBrush);
      SelectObject(drawDc_, hb);
      FillRect(drawDc_, p->prcOpaque, hb);
    }
    SetROP2(drawDc_, static_cast<int>(p->uForeMix & 0xFF));
  }
  // From here to EndPath the text calls add outlines to the path and draw nothing.
  if (pathMode) BeginPath(drawDc_);

  if (glyphCount > 0) {
    UINT options = pathMode ? 0 : ETO_CLIPPED;
    if (font && (font->flFlags & FONT_RECORD_GLYPH_INDICES)) options |= ETO_GLYPH_INDEX;
    const RECT* clip = nullptr;
    if (!pathMode) {
      // GDI takes 16-bit coordinates here; the record keeps the lowered values.
      for (LONG* v : {&p->rcBounds.left, &p->rcBounds.top, &p->rcBounds.right, &p->rcBounds.bottom}) {
        *v = std::min<LONG>(*v, 32767);
      }
      clip = &p->rcBounds;
    }
    const POINT origin = p->pPositions && p->cPositions > 0 ? p->pPositions[0] : POINT{0, 0};
    const DWORD version = GetVersion();
    if (oneByOne) {
      // Glyphs without a position of their own are not drawn.
      const LONG n = std::min(glyphCount, p->cPositions);
      for (LONG i = 0; i < n; ++i) {
        BoldExtTextOut(drawDc_, p->pPositions[i].x, p->pPositions[i].y, options, clip, p->pText + i, 1, nullptr,
                       font);
      }
    } else if ((version & 0xFF) >= 6 && font && font->bCharSet == kHebrewCharset && advances) {
      // One call per glyph at a running x, so the stored order and advances alone decide the
      // places: from 100 with advances 12 and 18, the glyphs land at 100, 112 and 130.
      LONG x = origin.x;
      for (LONG i = 0; i < glyphCount; ++i) {
        BoldExtTextOut(drawDc_, x, origin.y, options, clip, p->pText + i, 1, nullptr, font);
        x += advances[i];
      }
    } else {
      BoldExtTextOut(drawDc_, origin.x, origin.y, options, clip, p->pText, static_cast<UINT>(glyphCount), advances,
                     font);
    }
  }

  if (pathMode) {
    EndPath(drawDc_);
    SetBrushOrigin(p->pForeBrush);
    SelectObject(drawDc_, pathBrush);
    // Outlines that overlap, such as bold copies, merge under WINDING; ALTERNATE would cut holes
    // where they cross.
    SetPolyFillMode(drawDc_, WINDING);
    if (glyphCount > 0) FillPath(drawDc_);
  }

  SelectObject(drawDc_, oldTarget);
  // Takes the brush, font and clip out of the DC before the clip handle and the text region are
  // released below.
  RestoreDC(drawDc_, -1);
  ReleaseClip(p->pClip);
  if (textRegion) DeleteObject(textRegion);
  return true;
}
