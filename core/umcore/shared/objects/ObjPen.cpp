#include "objects/ObjPen.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CApiPrintJob.h"
#include "objects/BitmapBrushSource.h"

namespace {
constexpr DWORD kStyleMask = 0xFF0FFFFF;
constexpr DWORD kMaxDashes = 16;  // the most lengths a pen takes

// How many rounds of the lengths to give whole: the fewest, up to what a pen takes, that lose
// the least of the pattern's length per round once the repeats are made whole together.
DWORD WholeRepeats(const FLOAT* lengths, DWORD count) {
  if (count == 0 || count > kMaxDashes / 2) return 1;
  double period = 0;
  for (DWORD i = 0; i < count; ++i) period += lengths[i];
  DWORD best = 1;
  double bestLoss = 0;
  for (DWORD k = 1; k <= kMaxDashes / count; ++k) {
    const double whole = period * k;
    const double loss = std::fabs(whole - std::floor(whole + 0.5)) / k;
    if (k == 1 || loss < bestLoss - 1e-6) best = k, bestLoss = loss;
  }
  return best;
}

// A pen's colour above the colours is the key of the brush it strokes with (0xFFFFFFFF: none).
bool IsBrushKey(COLORREF color) { return color > 0x00FFFFFF && color != 0xFFFFFFFF; }

bool ColorInTable(CApiObjBitmap* target, COLORREF color) {
  BITMAPINFO* info = target ? target->GetBitmapInfo() : nullptr;
  if (!info || info->bmiHeader.biBitCount > 8) return true;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  DWORD n = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
  if (n > 256) n = 256;
  const RGBQUAD* t = target->GetColorTable();
  for (DWORD i = 0; i < n; ++i) {
    if (t[i].rgbRed == (color & 0xFF) && t[i].rgbGreen == ((color >> 8) & 0xFF) &&
        t[i].rgbBlue == ((color >> 16) & 0xFF)) {
      return true;
    }
  }
  return false;
}
}  // namespace

CObjPen::~CObjPen() {
  DeletePen();
  DropIntDashes();
  DropFloatDashes();
  DropBrush();
}

void CObjPen::DeletePen() {
  if (pen_) DeleteObject(pen_);
  pen_ = nullptr;
}

void CObjPen::DropIntDashes() {
  if (flags_ & FLAG_OWN_INT_DASHES) std::free(dashes_);
  dashes_ = nullptr;
  flags_ &= ~FLAG_OWN_INT_DASHES;
}

void CObjPen::DropFloatDashes() {
  if (flags_ & FLAG_OWN_FLOAT_DASHES) std::free(dashesFloat_);
  dashesFloat_ = nullptr;
  flags_ &= ~FLAG_OWN_FLOAT_DASHES;
}

void CObjPen::DropBrush() {
  if (flags_ & FLAG_OWN_BRUSH) delete brush_;
  brush_ = nullptr;
  flags_ &= ~FLAG_OWN_BRUSH;
}

void* CObjPen::Reset() {
  DeletePen();
  DropIntDashes();
  DropFloatDashes();
  DropBrush();
  dashCount_ = 0;
  width_ = 0;
  flags_ &= ~(FLAG_OWN_INT_DASHES | FLAG_OWN_FLOAT_DASHES | FLAG_PALETTE_CACHED |
              FLAG_PLAIN_COLOR | FLAG_BLACK_FORM);
  logBrush_ = {BS_SOLID, 0, 0};
  // The LOGBRUSH colour and the plain-colour flag are gone, so the stored colour is forgotten too:
  // the next SetColor, even with the colour the pen had, sets them again.
  color_ = 0xFFFFFFFF;
  return nullptr;
}

CApiObjBrush* CObjPen::BrushFromJob() {
  auto* source = dynamic_cast<CBitmapBrushSource*>(job_);
  return source ? source->GetBitmapBrush(color_, target_) : nullptr;
}

HPEN CObjPen::Create() {
  DeletePen();
  const DWORD* dashes = dashCount_ ? GetDashes() : nullptr;
  const DWORD count = dashes ? dashCount_ : 0;
  if (!brush_ && (flags_ & FLAG_PLAIN_COLOR)) {
    if (count == 0 && !(style_ & PS_GEOMETRIC)) {
      // End-cap and join bits mean nothing to a cosmetic pen, and CreatePen refuses them.
      pen_ = CreatePen(static_cast<int>(style_ & PS_STYLE_MASK), static_cast<int>(width_), color_);
    } else {
      if (width_ > 1) style_ |= PS_GEOMETRIC;
      pen_ = ExtCreatePen(style_ & kStyleMask, width_, &logBrush_, count, dashes);
    }
    return pen_;
  }
  if (!brush_) {
    brush_ = BrushFromJob();
    flags_ &= ~FLAG_OWN_BRUSH;
    if (!brush_) return nullptr;
  }
  if (!brush_->IsRealized() && !IsBrushKey(color_)) {
    brush_->SetColorInPalette(false);
    *brush_->GetLogBrush() = {BS_SOLID, color_, 0};
  }
  if (!brush_->GetHandle()) return nullptr;
  // Read after realising: the halftone brush's LOGBRUSH then names its pattern.
  const LOGBRUSH lb = *brush_->GetLogBrush();
  style_ |= PS_GEOMETRIC;
  pen_ = ExtCreatePen((style_ & kStyleMask) | PS_GEOMETRIC, width_, &lb, 0, nullptr);
  return pen_;
}

HPEN CObjPen::GetHandle() {
  if (flags_ & FLAG_BLACK_FORM) DeletePen();
  if (!pen_) Create();
  flags_ &= ~FLAG_BLACK_FORM;
  return pen_;
}

HPEN CObjPen::GetBlackHandle() {
  if (pen_ && !(flags_ & FLAG_BLACK_FORM)) DeletePen();
  if (!pen_) {
    const DWORD* dashes = dashCount_ ? GetDashes() : nullptr;
    const DWORD count = dashes ? dashCount_ : 0;
    if (count == 0 && style_ == 0) {
      pen_ = CreatePen(0, static_cast<int>(width_), 0);
    } else {
      style_ |= PS_GEOMETRIC;
      const LOGBRUSH black{BS_SOLID, 0, 0};
      pen_ = ExtCreatePen(style_, width_, &black, count, dashes);
    }
  }
  flags_ |= FLAG_BLACK_FORM;
  return pen_;
}

LOGBRUSH* CObjPen::GetLogBrush() { return &logBrush_; }
DWORD CObjPen::GetWidth() { return width_; }
DWORD CObjPen::GetStyle() { return style_; }
DWORD CObjPen::GetHatch() { return static_cast<DWORD>(logBrush_.lbHatch); }
DWORD CObjPen::GetDashCount() {
  // Made whole, the lengths may come repeated: the count is theirs.
  if (dashesFloat_ && !dashes_) DashesToInt();
  return dashCount_;
}
DWORD* CObjPen::GetDashes() { return dashes_ ? dashes_ : DashesToInt(); }
FLOAT* CObjPen::GetDashesFloat() { return dashesFloat_ ? dashesFloat_ : DashesToFloat(); }

void CObjPen::SetWidth(DWORD width) {
  if (width == 0) width = 1;
  if (width == width_) return;
  DeletePen();
  width_ = width;
}

void CObjPen::SetWidthExact(DWORD width) {
  if (width == width_) return;
  DeletePen();
  width_ = width;
}

void CObjPen::SetStyle(DWORD style, DWORD hatch) {
  if (style != style_ || (style == 2 && (hatch & 0xFFFF) != (logBrush_.lbHatch & 0xFFFF))) {
    DeletePen();
    style_ = style;
  }
}

void CObjPen::ScaleWidth(FLOAT factor) {
  DeletePen();
  width_ = static_cast<DWORD>(static_cast<int>(width_ * factor + 0.5f));
  if (width_ == 0) width_ = 1;
  for (DWORD i = 0; dashesFloat_ && i < dashCount_; ++i) {
    dashesFloat_[i] *= factor;
    if (dashesFloat_[i] < 1.0f) dashesFloat_[i] = 1.0f;
  }
  for (DWORD i = 0; dashes_ && i < dashCount_; ++i) {
    dashes_[i] = static_cast<DWORD>(static_cast<int>(dashes_[i] * factor + 0.5f));
    if (dashes_[i] == 0) dashes_[i] = 1;
  }
}

void CObjPen::ScaleDashes(FLOAT factor) {
  DeletePen();
  for (DWORD i = 0; dashesFloat_ && i < dashCount_; ++i) {
    if (dashesFloat_[i] == 0) continue;
    dashesFloat_[i] *= factor;
    if (dashesFloat_[i] < 1.0f) dashesFloat_[i] = 1.0f;
  }
  for (DWORD i = 0; dashes_ && i < dashCount_; ++i) {
    if (dashes_[i] == 0) continue;
    dashes_[i] = static_cast<DWORD>(static_cast<int>(dashes_[i] * factor + 0.5f));
    if (dashes_[i] == 0) dashes_[i] = 1;
  }
}

DWORD* CObjPen::DashesToInt() {
  if (!dashesFloat_ || dashCount_ == 0) return nullptr;
  // A scaled pen's lengths are fractions, and each made whole on its own the pattern runs
  // longer or shorter than the pen's by the sum of their roundings every round, its dashes
  // drifting ever further along a long line (a poster tile's enlargement of 1.83 made a dash of
  // 100 one of 183 pixels for 183.4: 60 pixels off after 150 dashes). The pattern is given
  // repeated as often as a pen's 16 lengths allow, so that its whole length comes nearest the
  // pen's, and each length runs to its end rounded along the repeats: no round ends more than
  // half a pixel from where the pen's does.
  const DWORD repeats = WholeRepeats(dashesFloat_, dashCount_);
  if (repeats > 1) {
    auto* longer = static_cast<FLOAT*>(std::malloc(sizeof(FLOAT) * dashCount_ * repeats));
    if (!longer) return nullptr;
    for (DWORD r = 0; r < repeats; ++r) std::memcpy(longer + r * dashCount_, dashesFloat_, sizeof(FLOAT) * dashCount_);
    DropIntDashes();
    DropFloatDashes();
    dashesFloat_ = longer;
    flags_ |= FLAG_OWN_FLOAT_DASHES;
    dashCount_ *= repeats;
  }
  if (!dashes_) {
    dashes_ = static_cast<DWORD*>(std::calloc(dashCount_, sizeof(DWORD)));
    if (!dashes_) return nullptr;
    flags_ |= FLAG_OWN_INT_DASHES;
  }
  double end = 0;
  int64_t at = 0;
  for (DWORD i = 0; i < dashCount_; ++i) {
    end += dashesFloat_[i];
    const auto to = std::isfinite(end) && std::fabs(end) < 1e15 ? static_cast<int64_t>(std::floor(end + 0.5)) : at;
    dashes_[i] = static_cast<DWORD>(to - at);
    at = to;
  }
  return dashes_;
}

FLOAT* CObjPen::DashesToFloat() {
  if (!dashes_ || dashCount_ == 0) return nullptr;
  if (!dashesFloat_) {
    dashesFloat_ = static_cast<FLOAT*>(std::calloc(dashCount_, sizeof(FLOAT)));
    if (!dashesFloat_) return nullptr;
    flags_ |= FLAG_OWN_FLOAT_DASHES;
  }
  for (DWORD i = 0; i < dashCount_; ++i) dashesFloat_[i] = static_cast<FLOAT>(dashes_[i]);
  return dashesFloat_;
}

void CObjPen::SetColor(COLORREF color, CApiObjBitmap* pTarget) {
  if (color == color_ && pTarget == target_) return;
  color_ = color;
  target_ = pTarget;
  DropBrush();
  DeletePen();
  flags_ &= ~FLAG_PLAIN_COLOR;
  logBrush_.lbColor = color;
  if (ColorInTable(pTarget, color)) flags_ |= FLAG_PLAIN_COLOR;
}

COLORREF CObjPen::GetColor() { return color_; }

bool CObjPen::IsColorInPalette() {
  if (flags_ & FLAG_PALETTE_CACHED) return (flags_ & FLAG_PLAIN_COLOR) != 0;
  if (!target_ || brush_) return false;
  flags_ |= FLAG_PALETTE_CACHED;
  if (ColorInTable(target_, color_)) {
    flags_ |= FLAG_PLAIN_COLOR;
  } else {
    flags_ &= ~FLAG_PLAIN_COLOR;
  }
  return (flags_ & FLAG_PLAIN_COLOR) != 0;
}

void CObjPen::SetDashesFloat(FLOAT factor, const FLOAT* pLengths, DWORD count, bool bCopy) {
  DeletePen();
  DropIntDashes();
  DropFloatDashes();
  dashCount_ = 0;
  if (!pLengths || !count) return;
  // The caller's lengths are scaled in place.
  auto* lengths = const_cast<FLOAT*>(pLengths);
  for (DWORD i = 0; i < count; ++i) lengths[i] *= factor;
  if (bCopy) {
    dashesFloat_ = static_cast<FLOAT*>(std::malloc(sizeof(FLOAT) * count));
    if (!dashesFloat_) return;
    std::memcpy(dashesFloat_, lengths, sizeof(FLOAT) * count);
    flags_ |= FLAG_OWN_FLOAT_DASHES;
  } else {
    dashesFloat_ = lengths;
  }
  dashCount_ = count;
}

void CObjPen::SetDashes(const DWORD* pLengths, DWORD count, bool bCopy) {
  DeletePen();
  DropIntDashes();
  DropFloatDashes();
  dashCount_ = 0;
  if (!pLengths || !count) return;
  if (bCopy) {
    dashes_ = static_cast<DWORD*>(std::malloc(sizeof(DWORD) * count));
    if (!dashes_) return;
    std::memcpy(dashes_, pLengths, sizeof(DWORD) * count);
    flags_ |= FLAG_OWN_INT_DASHES;
  } else {
    dashes_ = const_cast<DWORD*>(pLengths);
  }
  dashCount_ = count;
}

void CObjPen::SetColorRaw(COLORREF color, CApiObjBitmap* pTarget) {
  color_ = color;
  target_ = pTarget;
}

void CObjPen::SetJob(CApiPrintJob* pJob) { job_ = pJob; }

void CObjPen::SetPatternBrush(CApiObjBrush* pBrush, bool bOwned) {
  if (pBrush == brush_ && bOwned == ((flags_ & FLAG_OWN_BRUSH) != 0)) return;
  if ((flags_ & FLAG_OWN_BRUSH) && brush_ != pBrush) delete brush_;
  brush_ = pBrush;
  if (bOwned) {
    flags_ |= FLAG_OWN_BRUSH;
  } else {
    flags_ &= ~FLAG_OWN_BRUSH;
  }
}

CApiObjBrush* CObjPen::CreatePatternBrush() {
  // A pen of a brush (its colour is the brush's key, not a colour) strokes with that brush as it
  // is: asked of the job by the key, the brush was dropped where the job had none to give, and
  // the pen stroked in the key as if it were a colour, or came back solid in it.
  if (brush_ && IsBrushKey(color_)) return brush_;
  if ((flags_ & FLAG_PLAIN_COLOR) || !job_) return nullptr;
  CApiObjBrush* brush = BrushFromJob();
  DropBrush();
  brush_ = brush;
  if (brush) *brush->GetLogBrush() = {BS_SOLID, color_, 0};
  return brush;
}

bool CObjPen::HasHandle() { return pen_ != nullptr; }
