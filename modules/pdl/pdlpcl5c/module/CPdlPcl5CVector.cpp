// The output object's vector drawing: lines, rectangle fills and paths in HP-GL/2 (one user
// unit per device dot, clipped by the printer's input window one rectangle at a time) and
// PCL rectangular area fills cut against the clip rectangles on the host.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "CApiObjects.h"
#include "CApiPrinterData.h"
#include "CPdlPcl5C.h"
#include "DrawHelpers.h"
#include "PdlJobView.h"
#include "pen_style_units.h"

using qv::pdl::PdlJobView;

namespace {

constexpr DWORD PR_FIGURE_START = 0x10;
constexpr DWORD PR_BEZIER = 0x04;
constexpr DWORD PR_CLOSE = 0x80;
constexpr DWORD PR_LAST = 0x100;
constexpr DWORD PR_ELLIPSE = 0x08;
constexpr DWORD PR_PIE = 0x8000;
constexpr DWORD PR_ARC = 0x2000;
constexpr DWORD PR_CHORD = 0x4000;

constexpr BYTE kRop2ToRop3[17] = {0x00, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                  0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

// R2_NOP: the destination stays.
constexpr UINT kMixNop = 11;
constexpr UINT kMixCopyPen = 13;

BYTE Rop3OfMix(UINT mix) {
  const UINT m = mix & 0xFF;
  return m <= 16 ? kRop2ToRop3[m] : 0;
}

const POINT* Points(const PATH_RECORD* r) { return reinterpret_cast<const POINT*>(r + 1); }
const PATH_RECORD* NextRecord(const PATH_RECORD* r) {
  return reinterpret_cast<const PATH_RECORD*>(Points(r) + r->cPoints);
}
const LONG* Coords(const POINT* p) { return reinterpret_cast<const LONG*>(p); }

LONG RoundHalfAway(double v) { return static_cast<LONG>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// A path's records end at the one flagged last; a path never holds more than this many.
constexpr int kMaxRecords = 1 << 20;

// The points after p0 of the cubic p0, c[0], c[1], c[2] as chords no farther than a quarter
// dot from the curve, rounded to dots. Over a step h of the parameter a chord strays at most
// |B''| h^2 / 8, and |B''| is no more than six times the larger second difference of the
// control points. A curve that never leaves p0's dot gives that dot.
void FlattenCubic(POINT p0, const POINT* c, std::vector<LONG>& out) {
  const double x[4] = {double(p0.x), double(c[0].x), double(c[1].x), double(c[2].x)};
  const double y[4] = {double(p0.y), double(c[0].y), double(c[1].y), double(c[2].y)};
  const double d = std::max(std::hypot(x[0] - 2 * x[1] + x[2], y[0] - 2 * y[1] + y[2]),
                            std::hypot(x[1] - 2 * x[2] + x[3], y[1] - 2 * y[2] + y[3]));
  constexpr double kTolerance = 0.25;
  constexpr int kMaxSteps = 1024;
  const int n = static_cast<int>(std::clamp(std::ceil(std::sqrt(6 * d / (8 * kTolerance))), 1.0, double(kMaxSteps)));
  const size_t before = out.size();
  POINT last = p0;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, e = 3 * u * t * t, f = t * t * t;
    const POINT q = i == n ? c[2]
                           : POINT{RoundHalfAway(a * x[0] + b * x[1] + e * x[2] + f * x[3]),
                                   RoundHalfAway(a * y[0] + b * y[1] + e * y[2] + f * y[3])};
    if (q.x == last.x && q.y == last.y) continue;
    out.push_back(q.x);
    out.push_back(q.y);
    last = q;
  }
  if (out.size() == before) {
    out.push_back(c[2].x);
    out.push_back(c[2].y);
  }
}

}  // namespace

WORD CPdlPcl5C::HatchPatternNumber(DWORD style) {
  static const WORD kHatch[6] = {1, 2, 4, 3, 5, 6};
  return style < 6 ? kHatch[style] : static_cast<WORD>(style);
}

// ---- raster operations ----

void CPdlPcl5C::SetRop(DWORD rop) {
  m_pPrinter->SetSourceTransparency(1);
  m_pPrinter->SetPatternTransparency(1);
  m_pPrinter->SetLogicalOperation(static_cast<BYTE>(rop >> 16));
}

void CPdlPcl5C::SetRopFromMix(UINT mix) {
  m_pPrinter->SetSourceTransparency(1);
  m_pPrinter->SetPatternTransparency(1);
  m_pPrinter->SetLogicalOperation(Rop3OfMix(mix));
}

void CPdlPcl5C::SetRopWhereSourceSet(DWORD rop) {
  SetRop(((((rop >> 16) & 0xCC) | 0x22) << 16) | (rop & 0xFFFF));
}

void CPdlPcl5C::SetRopWhereSourceClear(DWORD rop) {
  SetRop(((((rop >> 16) & 0x33) | 0x88) << 16) | (rop & 0xFFFF));
}

void CPdlPcl5C::SetMixMode(UINT mix) {
  m_pPrinter->SetTransparencyMode(0);
  m_pPrinter->SetMergeControl(Rop3OfMix(mix));
}

// ---- brushes (the colour-mode solid and hatch fills) ----

void CPdlPcl5C::UseBrush(CApiObjBrush* pBrush) {
  if (pBrush == nullptr) return;
  const LOGBRUSH* lb = pBrush->GetLogBrush();
  if (lb == nullptr) return;
  m_tiledBrush.clear();
  m_bPatternPhased = false;
  // A page's brushes start at its corner, which on a shared sheet (N-up) is not the sheet's.
  const POINT* origin = pBrush->GetOrigin();
  m_tiledOrigin = origin != nullptr ? *origin : POINT{0, 0};
  if (lb->lbStyle == BS_SOLID) {
    UseSolidColor(lb->lbColor);
  } else if (lb->lbStyle == BS_HATCHED && pBrush->GetBackColor() == 0xFFFFFF &&
             !((m_bPcl5e || ColorMode() == 1) && GreyLevel(lb->lbColor) != 0)) {
    // The printer's own cross-hatch patterns print black (or, in colour, in the foreground):
    // a hatch of another colour on a black-and-white road goes as its dithered pattern below.
    m_nFillKind = 3;
    m_nFillValue = static_cast<DWORD>(lb->lbHatch);
    // The printer's hatch cells, 16 dots at 300 dpi, start at the brush's origin as GDI's do.
    const LONG cell = 16 * std::max<LONG>(PrintQuality(), 1) / 300;
    PhasePattern(cell, cell);
    if (!m_bPcl5e && ColorMode() != 1) {
      SetForegroundFromColor(lb->lbColor);
      m_bPatternCurrent = 1;
    } else {
      m_bPatternCurrent = 0;
    }
  } else if (lb->lbStyle == BS_HATCHED) {
    // Making the pattern turns the brush into a pattern brush: its hatch is read first.
    const WORD id = static_cast<WORD>(0xC000 + (lb->lbHatch & 0xFFFF));
    const bool made = pBrush->HatchToPattern(8, 8, false, 1, 1);
    if (made || pBrush->GetPatternDib() != nullptr) UsePatternDib(pBrush->GetPatternDib(), id);
  } else if (lb->lbStyle == BS_DIBPATTERNPT) {
    UsePatternDib(reinterpret_cast<const void*>(lb->lbHatch), 0);
  }
  // Other brushes, and patterns that cannot be read, keep the current fill.
}

void CPdlPcl5C::UsePenColor(CApiObjPen* pPen) {
  if (pPen == nullptr) return;
  // A pen that gives a brush of its own strokes with that brush. One that gives none takes its
  // plain colour, also when the colour is not in the target's palette: keeping the fill that
  // the figure before it left would stroke in that figure's colour.
  CApiObjBrush* brush = pPen->CreatePatternBrush();
  if (brush != nullptr && brush->GetLogBrush() != nullptr) {
    UseBrush(brush);
    return;
  }
  UseSolidColor(pPen->GetColor());
}

void CPdlPcl5C::UseSolidColor(COLORREF color) {
  m_tiledBrush.clear();
  m_bPatternPhased = false;
  if (m_bPcl5e || ColorMode() == 1) {
    UseGrey(GreyLevel(color));
    return;
  }
  // An all-ink 8 x 8 pattern printed in the foreground colour.
  static const BYTE kInk[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  m_pPrinter->SetPatternNumber(NewPatternId());
  m_pPrinter->DefinePattern(0, 1, 8, 8, 600, 600, 8, kInk);
  SetForegroundFromColor(color);
  m_nFillKind = 2;
  m_nFillValue = m_wNextPatternId;
  m_bPatternCurrent = 1;
}

int CPdlPcl5C::GreyLevel(COLORREF color) {
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return (5 * r + 9 * g + 2 * b) >> 4;
}

int CPdlPcl5C::AdjustGrey(int v) const {
  if (m_nContrast != 0) {
    const double c = m_nContrast;
    const FLOAT factor = static_cast<FLOAT>(static_cast<double>(2.4999999368e-05f) * c * c + 0.0075 * c + 1);
    double a = (v - 128) * static_cast<double>(factor) + 128;
    if (a < 0) a = 0;
    if (a >= 255) a = 255;
    v = static_cast<int>(a);
  }
  if (m_nBrightness != 0) {
    const FLOAT step = static_cast<FLOAT>(m_nBrightness * static_cast<double>(4.9999998882e-03f));
    double a = v + static_cast<double>(step) * 255;
    if (a < 0) a = 0;
    if (a >= 255) a = 255;
    v = static_cast<int>(a);
  }
  return v;
}

void CPdlPcl5C::MakeGreyCell(int level, BYTE cell[32]) {
  // An 8 x 8 clustered dot, four times with offsets, as a 16 x 16 threshold matrix.
  static const BYTE kDot[8][8] = {{36, 46, 44, 34, 26, 16, 18, 28}, {48, 60, 58, 40, 14, 2, 4, 22},
                                  {50, 62, 56, 42, 12, 0, 6, 20},   {38, 54, 52, 32, 24, 8, 10, 30},
                                  {27, 17, 19, 29, 37, 47, 45, 35}, {15, 3, 5, 23, 49, 61, 59, 41},
                                  {13, 1, 7, 21, 51, 63, 57, 43},   {25, 9, 11, 31, 39, 55, 53, 33}};
  static const BYTE kOffset[4][4] = {{1, 3, 3, 1}, {0, 0, 2, 2}, {2, 0, 0, 2}, {3, 3, 1, 1}};
  std::memset(cell, 0, 32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int c = (x - 2 + 16) % 16;
      const int m = (c == 14 && y == 5) ? 254 : 4 * kDot[c % 8][y % 8] + kOffset[c / 4][y / 4];
      if (level >= m) cell[2 * y + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  }
  // Ink where the level is below the threshold.
  for (int i = 0; i < 32; ++i) cell[i] = static_cast<BYTE>(~cell[i]);
}

void CPdlPcl5C::UseGrey(int grey) {
  m_bPatternCurrent = 0;
  m_bPatternPhased = false;
  if (grey == 0 && AdjustGrey(0) < 1) {
    m_nFillKind = 1;
    m_nFillValue = 100;
    return;
  }
  const WORD id = static_cast<WORD>(0xFEFF + grey);
  const WORD r = std::min<WORD>(PrintQuality(), 600);
  m_pPrinter->SetPatternNumber(id);
  if (grey == 255 && AdjustGrey(255) == 255) {
    static const BYTE kNoInk[8] = {};
    m_pPrinter->DefinePattern(20, 1, 8, 8, r, r, 8, kNoInk);
  } else {
    BYTE cell[32];
    MakeGreyCell(AdjustGrey(grey), cell);
    m_pPrinter->DefinePattern(20, 1, 16, 16, r, r, 32, cell);
  }
  m_nFillKind = 2;
  m_nFillValue = id;
}

void CPdlPcl5C::SetForegroundFromColor(COLORREF color) {
  const BYTE r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  if (!m_bPcl5e) {
    m_pPrinter->AssignColorIndex(1, r, g, b);
    m_pPrinter->SetForegroundColor(1);
  }
  MarkColorUsed(r, g, b);
}

void CPdlPcl5C::ApplyPatternNumber() {
  switch (m_nFillKind) {
    case 1:
    case 2:
    case 4: m_pPrinter->SetPatternNumber(static_cast<WORD>(m_nFillValue)); break;
    case 3: m_pPrinter->SetPatternNumber(HatchPatternNumber(m_nFillValue)); break;
    default: break;
  }
}

// ---- HP-GL/2 state ----

void CPdlPcl5C::SetPenWidth(DWORD width) {
  if (width > 65530) width = 0;
  m_pPrinter->SetPenWidthUnit(0);
  const FLOAT w = static_cast<FLOAT>(width) * 25.4f / static_cast<FLOAT>(PrintQuality());
  m_pPrinter->SetPenWidthParam(w, 1);
}

void CPdlPcl5C::SetLineAttributes(DWORD endStyle, DWORD joinStyle, FLOAT miterLimit) {
  const DWORD e = endStyle & 0xF00;
  const DWORD j = joinStyle & 0xF000;
  const BYTE ends = e == 0 ? 4 : e == 0x100 ? 2 : 1;
  const BYTE joins = j == 0 ? 4 : j == 0x1000 ? 5 : 1;
  m_pPrinter->SetLineAttributes(ends, joins, static_cast<WORD>(miterLimit));
}

void CPdlPcl5C::SetScreenFromBrush() {
  switch (m_nFillKind) {
    case 1: m_pPrinter->SetScreenedVectors(1, static_cast<WORD>(m_nFillValue)); break;
    case 2:
      AnchorHpglPattern();
      m_pPrinter->SetScreenedVectors(22, static_cast<WORD>(m_nFillValue));
      break;
    case 3:
      AnchorHpglPattern();
      m_pPrinter->SetScreenedVectors(21, HatchPatternNumber(m_nFillValue));
      break;
    default: m_pPrinter->SetScreenedVectors(0, 0); break;
  }
}

void CPdlPcl5C::SetFillTypeFromBrush(DWORD fillMode, UINT backMix) {
  switch (m_nFillKind) {
    case 1: m_pPrinter->SetFillType(10, static_cast<WORD>(m_nFillValue), 0); break;
    case 2:
      if (!m_bPcl5e && ColorMode() != 1) {
        m_pPrinter->SetPatternNumber(static_cast<WORD>(m_nFillValue));
        m_pPrinter->SelectCurrentPattern(4);
      }
      AnchorHpglPattern();
      m_pPrinter->SetFillType(22, static_cast<WORD>(m_nFillValue), 0);
      break;
    case 3:
      // A hatch's background is painted (white, as GDI paints it) unless the background mix
      // leaves the page (a transparent background mode); bit 11 of the fill mode asks for it too.
      m_pPrinter->SetTransparencyMode((fillMode & 0x800) != 0 || (backMix & 0xFF) != kMixNop ? 0 : 1);
      AnchorHpglPattern();
      m_pPrinter->SetFillType(21, HatchPatternNumber(m_nFillValue), 0);
      break;
    // The monochrome printers are given the solid fill by its own number.
    default: m_pPrinter->SetFillType(m_bPcl5e ? 1 : 0, 0, 0); break;
  }
}

// GDI caps every dash of a wide geometric pen: round and square caps reach half the width past
// each end of a dash, so gaps no longer than the width close. The standard styles' gaps are one
// width long.
bool CPdlPcl5C::DashesClose(CApiObjPen* pPen) {
  const DWORD style = pPen->GetStyle();
  const DWORD width = pPen->GetWidth();
  if ((style & 0x10000) == 0 || width <= 1 || (style & 0xF00) == 0x200) return false;
  switch (style & 0xF) {
    case 1:
    case 2:
    case 3:
    case 4: return true;
    case 7: {
      const DWORD* d = pPen->GetDashes();
      const DWORD n = pPen->GetDashCount();
      if (d == nullptr || n == 0) return false;
      for (DWORD i = 1; i < n; i += 2) {
        if (d[i] > width) return false;
      }
      // An odd count repeats with the roles swapped: every length is a gap once.
      for (DWORD i = 0; n % 2 == 1 && i < n; i += 2) {
        if (d[i] > width) return false;
      }
      return true;
    }
    default: return false;
  }
}

bool CPdlPcl5C::HasRecordOf(CApiObjPath* pPath, DWORD kinds) {
  const PATH_RECORD* r = pPath != nullptr ? pPath->GetData() : nullptr;
  for (int guard = 0; r != nullptr && guard < kMaxRecords; ++guard, r = NextRecord(r)) {
    if (r->flags & kinds) return true;
    if (r->flags & PR_LAST) break;
  }
  return false;
}

bool CPdlPcl5C::IsWideGeometric(CApiObjPen* pPen) {
  return (pPen->GetStyle() & 0x10000) != 0 && pPen->GetWidth() > 1;
}

bool CPdlPcl5C::JoinsShow(CApiObjPen* pPen) { return IsWideGeometric(pPen) && (pPen->GetStyle() & 0xF000) != 0; }

bool CPdlPcl5C::HasArcs(CApiObjPath* pPath) { return HasRecordOf(pPath, PR_ELLIPSE | PR_ARC | PR_PIE | PR_CHORD); }

bool CPdlPcl5C::LengthensDashes(CApiObjPen* pPen) {
  if ((pPen->GetStyle() & 0x1000F) != 0x10007 || pPen->HasHandle()) return false;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const BYTE* res = pd != nullptr ? pd->GetCurrentResolution() : nullptr;
  WORD value = 0;
  if (res != nullptr) std::memcpy(&value, res + 14, 2);
  if (res == nullptr || value <= 299u * pPen->GetWidth()) return false;
  const DWORD* d = pPen->GetDashes();
  for (DWORD i = 0; d != nullptr && i < pPen->GetDashCount(); ++i) {
    if (d[i] >= 1 && d[i] <= 5) return true;
  }
  return false;
}

bool CPdlPcl5C::CutsOwnDashes(std::vector<double>& lengths, CApiObjPath* pPath) {
  double total = 0;
  for (double v : lengths) total += v;
  if (total <= 0 || HasArcs(pPath)) return false;
  m_ownDashes = std::move(lengths);
  m_pPrinter->SetLineType(9, 0, 0);
  return true;
}

bool CPdlPcl5C::SetLineStyle(CApiObjPen* pPen, CApiObjPath* pPath) {
  const DWORD style = pPen->GetStyle();
  m_ownDashes.clear();
  // HP-GL/2 caps each dash of a line type with the line ends, as GDI does, and carries the
  // pattern on across the corners of a polyline, so figures sent as polylines keep their
  // dashes: drawn solid, a dotted pen's round caps lost the notches between the dots, and the
  // gap that falls at a corner or at the line's end was filled. Where the caps close the gaps,
  // solid is the nearer of the two for a figure of ellipses or arcs (each is a shape of its
  // own, starting the pattern afresh) and for a thin pen whose short dashes are lengthened
  // (its gaps would open).
  if (DashesClose(pPen) && (HasArcs(pPath) || LengthensDashes(pPen))) {
    m_pPrinter->SetLineType(9, 0, 0);
    return false;
  }
  const FLOAT u = static_cast<FLOAT>(PrintQuality()) / 40.0f;
  std::vector<double> lengths;
  switch (style & 0xF) {
    case 1: lengths = {4 * u, 2 * u}; break;
    case 2:
    case 8: lengths = {u, 2 * u}; break;
    case 3: lengths = {4 * u, 2 * u, u, 2 * u}; break;
    case 4: lengths = {4 * u, 2 * u, u, 2 * u, u, 2 * u}; break;
    case 7: {
      CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
      const BYTE* res = pd != nullptr ? pd->GetCurrentResolution() : nullptr;
      // Thin pens are widened and a thin geometric pen's short dashes lengthened; a cosmetic
      // pen's dashes are style units, turned into dots here (a pen with a handle has had that
      // done).
      if (!pPen->HasHandle()) {
        WORD value = 0;
        if (res != nullptr) std::memcpy(&value, res + 14, 2);
        const bool thin = res != nullptr && value > 299u * pPen->GetWidth();
        if (style & 0x10000) {
          if (LengthensDashes(pPen)) pPen->ScaleDashes(2.4f);
        } else {
          qv::CosmeticDashesToPixels(pPen, res != nullptr && value != 0 ? value : static_cast<DWORD>(PrintQuality()), thin);
        }
      }
      const DWORD* d = pPen->GetDashes();
      for (DWORD i = 0; d != nullptr && i < pPen->GetDashCount() && i < 16; ++i) {
        double v = static_cast<double>(d[i]);
        if (v == 0 && pPen->GetWidth() <= 8) v = 4;
        lengths.push_back(v);
      }
      // GDI repeats an odd count of lengths with dashes and gaps changed over, HP-GL/2 with
      // every odd one a dash again (the last dash and the first ran into one): two rounds make
      // the pattern, where they fit the 20 lengths a line type holds. Two rounds of 11 to 15
      // do not: lines and curves are cut into those dashes here and stroked solid. Ellipses
      // and arcs are shapes of the printer's and keep the line type of one round.
      if (lengths.size() % 2 == 1) {
        const size_t n = lengths.size();
        for (size_t i = 0; i < n; ++i) lengths.push_back(lengths[i]);
        if (lengths.size() > 20) {
          if (CutsOwnDashes(lengths, pPath)) return false;
          lengths.resize(n);
        }
      }
      break;
    }
    default: break;
  }
  if (lengths.empty()) {
    m_pPrinter->SetLineType(9, 0, 0);
    return false;
  }
  // A closed figure ends where it began, and the printer joins its last dash to its first there
  // as a corner of the line; GDI's pattern has no corner there: the last dash and the first each
  // end with the pen's caps. Where a wide geometric pen's ends show, closed figures of lines and
  // curves are cut into their dashes here too.
  if (IsWideGeometric(pPen) && HasRecordOf(pPath, PR_CLOSE) && CutsOwnDashes(lengths, pPath)) return false;
  m_nLineType = static_cast<BYTE>((m_nLineType + 1) % 8);
  if (m_nLineType == 0) m_nLineType = 1;
  m_pPrinter->PutUserLineType(m_nLineType, static_cast<BYTE>(lengths.size()), lengths.data());
  double total = 0;
  for (double v : lengths) total += v;
  const FLOAT mm = static_cast<FLOAT>(total) * 25.4f / static_cast<FLOAT>(PrintQuality());
  m_pPrinter->SetLineType(m_nLineType, mm, 1);
  return true;
}

void CPdlPcl5C::SetInputWindowFromClip(CApiObjRegion* pClip) {
  if (pClip == nullptr) {
    m_pPrinter->ResetInputWindow();
    return;
  }
  if (pClip->IsRectangle()) {
    RECT* r = pClip->GetRectangle();
    if (r == nullptr) return;
    ClipToPrintableArea(r);
    // The window is the clip rectangle's own on the monochrome printers too: its edges print
    // already, and a window a dot before it lets a fill print a row and a column outside it.
    m_pPrinter->SetInputWindow(static_cast<SHORT>(r->left), static_cast<SHORT>(r->top), static_cast<SHORT>(r->right),
                               static_cast<SHORT>(r->bottom));
    return;
  }
  m_pPrinter->SetInputWindow(0, 0, 32767, 32767);
}

// ---- lines ----

void CPdlPcl5C::DrawPolyline(const POINT* pPoints, LONG count) {
  if (count < 2) return;
  m_pPrinter->PlotAbsolute(1, Coords(pPoints));
  m_pPrinter->PenDown(static_cast<WORD>(count - 1), Coords(pPoints + 1));
  m_pPrinter->PenUp(0, nullptr);
}

void CPdlPcl5C::DrawPolylineClipped(const POINT* pPoints, LONG count, CApiObjRegion* pClip) {
  RECT* rects = nullptr;
  const int n = m_pRender != nullptr ? m_pRender->GetClipRects(pClip, &rects) : 0;
  if (n < 0) return;
  if (n == 0 || rects == nullptr) {
    m_pPrinter->ResetInputWindow();
    DrawPolyline(pPoints, count);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const RECT& r = rects[i];
    m_pPrinter->SetInputWindow(static_cast<SHORT>(r.left) - 1, static_cast<SHORT>(r.top) - 1,
                               static_cast<SHORT>(r.right), static_cast<SHORT>(r.bottom));
    DrawPolyline(pPoints, count);
  }
}

int CPdlPcl5C::EmitLineTo(int, DRAW_LINETO* p) {
  if (p == nullptr || p->pPoints == nullptr) return 0;
  m_pPrinter->SetPixelPlacement(1);
  SetMixMode(p->uMix);
  UseBrush(p->pBrush);
  SetScreenFromBrush();
  SetPenWidth(1);
  // A line of this call is always solid, whatever its brush: a dashed stroke before it must not
  // leave its user line type in force.
  m_pPrinter->SetLineType(9, 0, 0);
  SetLineAttributes(0x200, 0x2000, 5.0f);
  // The monochrome road leaves the window to the clipped drawing, which sets it per rectangle.
  if (!m_bPcl5e) SetInputWindowFromClip(p->pClip);
  if (m_pRender != nullptr) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  DrawPolylineClipped(p->pPoints, p->cPoints, p->pClip);
  if (m_pRender != nullptr) m_pRender->FreeRegionScanLines();
  return 0;
}

// ---- rectangles ----

void CPdlPcl5C::FillRectangle(LONG left, LONG top, LONG right, LONG bottom, BYTE fillType) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  // Wholly left of or above the page: nothing of it shows.
  if (right < left || bottom < top) return;
  // PCL prints no rectangle past its logical page, whose width the language fixes for each
  // paper and which ends short of the printable area's right edge (Letter 4800 dots against
  // 4900 at 600 dpi); HP-GL/2 draws up to its picture frame's, which is the sheet's: the part
  // past the logical page goes as a polygon of the same fill.
  bool hpgl2 = false;
  if (right >= m_nLogicalRight) {
    FillRectangleInHpgl2(std::max(left, m_nLogicalRight), top, right, bottom);
    if (left >= m_nLogicalRight) return;
    right = m_nLogicalRight - 1;
    hpgl2 = true;
  }
  // The monochrome printers forget the pattern's number between the two languages: back in PCL
  // before it is given again. Left to the first PCL command, the switch came after it when the
  // rectangle's size was unchanged (the number then lost for the next rectangle, which selected
  // pattern 0), and a polygon wholly past the logical page left HP-GL/2 to the next one alike.
  if (m_pPrinter->InHpgl2()) {
    m_pPrinter->LeaveHpgl2();
    hpgl2 = true;
  }
  if (fillType == 3 || fillType == 4) AnchorPclPattern();
  m_pPrinter->SetCursorPosition(left, top);
  m_pPrinter->SetRectangleWidth(std::max<LONG>(right - left + 1, 0));
  m_pPrinter->SetRectangleHeight(std::max<LONG>(bottom - top + 1, 0));
  if (hpgl2) ApplyPatternNumber();
  m_pPrinter->FillRectangleArea(fillType);
}

void CPdlPcl5C::FillRectangleInHpgl2(LONG left, LONG top, LONG right, LONG bottom) {
  // The rectangle's logical operation and opaque pattern, as the PCL fill has them.
  const LONG rop = m_pPrinter->GetLogicalOperation();
  m_pPrinter->SetTransparencyMode(0);
  m_pPrinter->SetMergeControl(static_cast<SHORT>(rop >= 0 && rop <= 0xFF ? rop : 0xFC));
  SetFillTypeFromBrush(0, kMixCopyPen);
  m_pPrinter->ResetInputWindow();
  // Edges inclusive, as PCL's: the polygon runs along the far side of the last column and row.
  const POINT corners[4] = {{left, top}, {right + 1, top}, {right + 1, bottom + 1}, {left, bottom + 1}};
  m_pPrinter->PlotAbsolute(1, Coords(corners));
  m_pPrinter->PolygonMode(0);
  m_pPrinter->PenDown(3, Coords(corners + 1));
  m_pPrinter->PolygonMode(2);
  m_pPrinter->PenUp(0, nullptr);
  m_pPrinter->FillPolygon(0);
  // The printer's polygon buffer holds this rectangle now, not the last path.
  m_nRememberedPaths = 0;
}

void CPdlPcl5C::FillRectangleClipped(const RECT* pRect, int count, CApiObjRegion* pClip) {
  if (pRect == nullptr || count != 1) return;
  // A brush too large for a pattern: its tiles drawn as images, the brush kept for the next,
  // under the logical operation the fill was to have (the images' own set-up sends another).
  const std::vector<BYTE> tiles = m_tiledBrush;
  const LONG rop = m_pPrinter->GetLogicalOperation();
  const BYTE tileRop = PatternRopAsSource(rop >= 0 && rop <= 0xFF ? static_cast<BYTE>(rop) : 0xF0);
  const auto fill = [&](LONG left, LONG top, LONG right, LONG bottom, BYTE fillType) {
    if (tiles.empty()) {
      FillRectangle(left, top, right, bottom, fillType);
    } else {
      FillRectangleWithTiles(left, top, right, bottom, tiles, tileRop, pClip);
    }
  };
  BYTE type = 0;
  switch (m_nFillKind) {
    case 1: type = 2; break;
    case 2:
      if (m_bPatternCurrent) {
        m_pPrinter->SelectCurrentPattern(4);
        type = 0;
      } else {
        type = 4;
      }
      break;
    case 3: type = 3; break;
    default: type = 0; break;
  }
  RECT* rects = nullptr;
  const int n = m_pRender != nullptr ? m_pRender->GetClipRects(pClip, &rects) : 0;
  if (n < 0) return;
  if (n == 0 || rects == nullptr) {
    fill(pRect->left, pRect->top, pRect->right, pRect->bottom, type);
    return;
  }
  // Tiles go out through the image slot, which sets up and frees the render module's clip state
  // (the array the rectangles lie in): they are read from a copy.
  std::vector<RECT> copy;
  if (!tiles.empty()) copy.assign(rects, rects + n), rects = copy.data();
  for (int i = 0; i < n; ++i) {
    const RECT c{rects[i].left, rects[i].top, rects[i].right - 1, rects[i].bottom - 1};
    if (c.top > pRect->bottom || c.left > pRect->right || c.bottom < pRect->top || c.right < pRect->left) continue;
    fill(std::max(c.left, pRect->left), std::max(c.top, pRect->top), std::min(c.right, pRect->right),
         std::min(c.bottom, pRect->bottom), type);
  }
}

int CPdlPcl5C::EmitFillRect(int, DRAW_FILLRECT* p) {
  if (p == nullptr) return 0;
  m_pPrinter->SetPixelPlacement(0);
  UseBrush(p->pBrush);
  m_pPrinter->SetSourceTransparency(1);
  m_pPrinter->SetPatternTransparency(1);
  m_pPrinter->SetLogicalOperation(0xFC);
  ApplyPatternNumber();
  if (m_pRender != nullptr) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  for (LONG i = 0; p->pRects != nullptr && i < p->cRects; ++i) FillRectangleClipped(&p->pRects[i], 1, p->pClip);
  if (m_pRender != nullptr) m_pRender->FreeRegionScanLines();
  return 0;
}

// ---- paths ----

void CPdlPcl5C::RememberPath(const PATH_RECORD* r) {
  m_nRememberedPaths = 0;
  if ((r->flags & PR_LAST) == 0 || r->cPoints > 256) return;
  m_dwRememberedFlags = r->flags;
  m_nRememberedPoints = r->cPoints;
  std::memcpy(m_aRememberedPath, Points(r), sizeof(POINT) * r->cPoints);
  m_nRememberedPaths = 1;
}

bool CPdlPcl5C::IsRememberedPath(const PATH_RECORD* r) const {
  return m_nRememberedPaths == 1 && (r->flags & PR_LAST) && r->flags == m_dwRememberedFlags &&
         r->cPoints == m_nRememberedPoints &&
         std::memcmp(m_aRememberedPath, Points(r), sizeof(POINT) * r->cPoints) == 0;
}

void CPdlPcl5C::SendScale(double yFactor, double xFactor) {
  const FLOAT f = 1016.0f / static_cast<FLOAT>(PrintQuality());
  m_pPrinter->SetScale(0, f * xFactor, 0, -f * yFactor, 2);
}

void CPdlPcl5C::DefineEllipse(const PATH_RECORD* r) {
  if ((r->flags & PR_LAST) == 0 || r->cPoints != 2) return;
  const POINT* p = Points(r);
  const LONG w = p[1].x - p[0].x, h = p[1].y - p[0].y;
  if (w <= 0) return;
  const LONG centre[2] = {(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
  m_pPrinter->PlotAbsolute(1, centre);
  if (w != h) SendScale(static_cast<double>(h) / w, 1);
  m_pPrinter->PolygonMode(0);
  m_pPrinter->Circle(static_cast<WORD>(static_cast<WORD>(w) / 2));
  m_pPrinter->PolygonMode(1);
  m_pPrinter->PolygonMode(2);
  if (w != h) SendScale(1, 1);
  m_pPrinter->PenUp(0, nullptr);
}

void CPdlPcl5C::DrawPieWedge(const PATH_RECORD* r, bool edge, bool fill) {
  if ((r->flags & PR_LAST) == 0 || r->cPoints != 5) return;
  const POINT* p = Points(r);
  const LONG cx = (p[0].x + p[1].x) / 2, cy = (p[0].y + p[1].y) / 2;
  const LONG centre[2] = {cx, cy};
  m_pPrinter->PlotAbsolute(1, centre);
  const LONG w = p[1].x - p[0].x, h = p[1].y - p[0].y;
  double sx = 1, sy = 1;
  if (w != h && w != 0 && h != 0) {
    if (w < h) {
      SendScale(static_cast<double>(h) / w, 1);
      sy = static_cast<double>(w) / h;
    } else {
      SendScale(1, static_cast<double>(w) / h);
      sx = static_cast<double>(h) / w;
    }
  }
  const LONG radius = static_cast<LONG>(std::fabs(sx * w / 2));
  const double ccx = RoundHalfAway(sx * cx), ccy = RoundHalfAway(sy * cy);
  FLOAT a = VectorAngle(sx * p[3].x - ccx, sy * p[3].y - ccy);
  FLOAT b = VectorAngle(sx * p[2].x - ccx, sy * p[2].y - ccy);
  if (w != 0 && static_cast<double>(h) / w < 0) std::swap(a, b);
  const FLOAT sweep = a > b ? a - b : a + 360 - b;
  if (fill) m_pPrinter->FillWedge(static_cast<WORD>(radius), -a, sweep);
  if (edge) m_pPrinter->EdgeWedge(static_cast<WORD>(radius), -a, sweep);
  if (w != h) SendScale(1, 1);
  m_pPrinter->PenUp(0, nullptr);
}

void CPdlPcl5C::DrawArcOrChord(const PATH_RECORD* r) {
  if ((r->flags & PR_LAST) == 0 || r->cPoints != 5) return;
  const POINT* p = Points(r);
  const LONG w = p[1].x - p[0].x, h = p[1].y - p[0].y;
  double sx = 1, sy = 1;
  if (w != h && w != 0 && h != 0) {
    if (w < h) {
      SendScale(static_cast<double>(h) / w, 1);
      sy = static_cast<double>(w) / h;
    } else {
      SendScale(1, static_cast<double>(w) / h);
      sx = static_cast<double>(h) / w;
    }
  }
  const LONG radius = static_cast<LONG>(w * sx / 2);
  const LONG ccx = RoundHalfAway(sx * ((p[0].x + p[1].x) / 2)), ccy = RoundHalfAway(sy * ((p[0].y + p[1].y) / 2));
  const FLOAT a = VectorAngle(sx * p[2].x - ccx, sy * p[2].y - ccy);
  const double rad = a * 0.017453;
  const LONG start[2] = {RoundHalfAway(ccx + radius * std::cos(rad)),
                         sy * p[2].y - ccy < 0 ? RoundHalfAway(ccy - radius * std::sin(rad))
                                               : RoundHalfAway(ccy + std::fabs(radius * std::sin(rad)))};
  m_pPrinter->PlotAbsolute(1, start);
  const bool chord = (r->flags & PR_CHORD) != 0;
  if (chord) m_pPrinter->PolygonMode(0);
  const FLOAT b = VectorAngle(sx * p[3].x - ccx, sy * p[3].y - ccy);
  const FLOAT sweep = a < b ? -(b - a) : -(b + 360 - a);
  m_pPrinter->PenDown(0, nullptr);
  m_pPrinter->ArcAbsolute(ccx, ccy, sweep);
  if (chord) m_pPrinter->PolygonMode(2);
  m_pPrinter->PenUp(0, nullptr);
  if (w != h) SendScale(1, 1);
}

void CPdlPcl5C::PenThroughRecord(const PATH_RECORD* r, bool& first, bool polygon, POINT* at) {
  const POINT* pts = Points(r);
  DWORD n = r->cPoints;
  if ((r->flags & PR_FIGURE_START) && n > 0) {
    if (at != nullptr) *at = pts[0];
    // The first figure starts with a move in the lifted pen; later ones with a pen-up move.
    if (first) {
      m_pPrinter->PlotAbsolute(1, Coords(pts));
      if (polygon) m_pPrinter->PolygonMode(0);
      first = false;
    } else {
      m_pPrinter->PenUp(1, Coords(pts));
    }
    ++pts;
    --n;
  }
  if ((r->flags & PR_BEZIER) && at == nullptr) {
    m_pPrinter->PenDown(0, nullptr);
    // Curves come three points each; a record that breaks the rule draws nothing.
    if (n % 3 == 0) {
      for (DWORD i = 0; i < n; i += 3) m_pPrinter->BezierAbsolute(3, Coords(pts + i));
    }
  } else if (r->flags & PR_BEZIER) {
    // One polyline with the lines around it: a curve would start the pen's line type afresh
    // and cap it at its end, where the figure goes on with its pattern and its join.
    if (n % 3 != 0) return;
    std::vector<LONG> line;
    for (DWORD i = 0; i < n; i += 3) {
      FlattenCubic(*at, pts + i, line);
      *at = pts[i + 2];
    }
    // PD's parameters are counted in a WORD: at most 0x7FFF places each.
    for (size_t i = 0; i < line.size(); i += 2 * 0x7FFF) {
      const size_t count = std::min<size_t>((line.size() - i) / 2, 0x7FFF);
      m_pPrinter->PenDownAbsolute(static_cast<WORD>(count), line.data() + i);
    }
  } else if (n > 0 && at != nullptr) {
    // The lines of such a figure go as PD too: the reader starts the line type afresh where a
    // figure passes between PE and PD.
    m_pPrinter->PenDownAbsolute(static_cast<WORD>(std::min<DWORD>(n, 0x7FFF)), Coords(pts));
    *at = pts[n - 1];
  } else if (n > 0) {
    m_pPrinter->PenDown(static_cast<WORD>(std::min<DWORD>(n, 0xFFFF)), Coords(pts));
  }
}

void CPdlPcl5C::DefinePolygon(const PATH_RECORD* r) {
  bool first = true, open = false;
  for (int guard = 0; guard < kMaxRecords; ++guard, r = NextRecord(r)) {
    // A fill closes every figure: a figure left open is closed before the next begins, where
    // the pen-up move to it would otherwise be an edge of the polygon.
    if ((r->flags & PR_FIGURE_START) && open) m_pPrinter->PolygonMode(1);
    PenThroughRecord(r, first, true);
    open = (r->flags & PR_CLOSE) == 0;
    if (!open) m_pPrinter->PolygonMode(1);
    if (r->flags & PR_LAST) break;
  }
  m_pPrinter->PolygonMode(2);
  m_pPrinter->PenUp(0, nullptr);
}

void CPdlPcl5C::FillPath(CApiObjPath* pPath, bool edge, bool fill) {
  if (pPath == nullptr) return;
  pPath->FixedToDevice();
  const PATH_RECORD* r = pPath->GetData();
  if (r == nullptr) return;
  if (IsRememberedPath(r)) return;
  RememberPath(r);
  if (r->flags & PR_ELLIPSE) {
    DefineEllipse(r);
  } else if (r->flags & PR_PIE) {
    DrawPieWedge(r, edge, fill);
  } else if (r->flags & (PR_ARC | PR_CHORD)) {
    DrawArcOrChord(r);
  } else {
    DefinePolygon(r);
  }
}

void CPdlPcl5C::StrokePath(CApiObjPath* pPath, bool edge, bool fill, bool onePolyline) {
  if (pPath == nullptr) return;
  pPath->FixedToDevice();
  const PATH_RECORD* r = pPath->GetData();
  if (r == nullptr) return;
  if (r->flags & (PR_ELLIPSE | PR_CHORD | PR_PIE)) {
    if (IsRememberedPath(r)) {
      m_pPrinter->EdgePolygon();
      return;
    }
    RememberPath(r);
  }
  if (r->flags & PR_ELLIPSE) {
    DefineEllipse(r);
    m_pPrinter->EdgePolygon();
    return;
  }
  if (r->flags & PR_PIE) {
    DrawPieWedge(r, edge, fill);
    return;
  }
  if (r->flags & (PR_ARC | PR_CHORD)) {
    DrawArcOrChord(r);
    if (r->flags & PR_CHORD) m_pPrinter->EdgePolygon();
    return;
  }
  if (!m_ownDashes.empty()) {
    StrokeOwnDashes(r);
    return;
  }
  bool first = true;
  POINT start{0, 0}, at{0, 0};
  // A dashed figure with curves, or one whose mitred or bevelled joins show, goes as PD places
  // alone, its curves flattened (PenThroughRecord): the printer caps each curve command's ends
  // where the figure goes on round a corner.
  const bool curvesAsLines = onePolyline && HasRecordOf(pPath, PR_BEZIER);
  for (int guard = 0; guard < kMaxRecords; ++guard, r = NextRecord(r)) {
    if ((r->flags & PR_FIGURE_START) && r->cPoints > 0) start = Points(r)[0];
    PenThroughRecord(r, first, false, curvesAsLines ? &at : nullptr);
    if (r->flags & PR_CLOSE) {
      if (curvesAsLines) {
        m_pPrinter->PenDownAbsolute(1, Coords(&start));
      } else {
        m_pPrinter->PenDown(1, Coords(&start));
      }
      m_pPrinter->PenUp(0, nullptr);
    }
    if (r->flags & PR_LAST) {
      m_pPrinter->PenUp(0, nullptr);
      break;
    }
  }
}

void CPdlPcl5C::StrokeOwnDashes(const PATH_RECORD* r) {
  const std::vector<double>& dashes = m_ownDashes;
  std::vector<LONG> figure;  // the figure's places, x and y, its curves flattened
  // The places of the dash being cut, off the dot grid where a dash ends inside a chord: a
  // piece of a dot or two rounded to dots would turn the pen's cap at its end.
  std::vector<double> dash;
  bool sent = false;
  POINT last{0, 0};
  // Sends the dash cut so far: a pen-up move to its start, then its places as PD (one place
  // when it is a dot: the pen's caps draw it).
  auto send = [&] {
    if (dash.size() >= 2) {
      m_pPrinter->PenUpAbsolute(dash[0], dash[1]);
      const size_t places = dash.size() > 2 ? dash.size() / 2 - 1 : 1;
      const double* from = dash.size() > 2 ? dash.data() + 2 : dash.data();
      for (size_t i = 0; i < places; i += 0x7FFF) {
        m_pPrinter->PenDownAbsolute(static_cast<WORD>(std::min<size_t>(places - i, 0x7FFF)), from + 2 * i);
      }
      last = POINT{RoundHalfAway(dash[dash.size() - 2]), RoundHalfAway(dash.back())};
      sent = true;
    }
    dash.clear();
  };
  auto add = [&](double x, double y) {
    if (dash.size() >= 2 && std::fabs(dash[dash.size() - 2] - x) < 0.005 && std::fabs(dash.back() - y) < 0.005) return;
    dash.push_back(x);
    dash.push_back(y);
  };
  // GDI's pattern starts afresh with each figure, on its first dash.
  auto cut = [&] {
    // A figure that goes nowhere (a lone move, or back to where it began) strokes nothing.
    bool goes = false;
    for (size_t i = 2; i + 1 < figure.size() && !goes; i += 2) {
      goes = figure[i] != figure[0] || figure[i + 1] != figure[1];
    }
    if (!goes) {
      figure.clear();
      return;
    }
    size_t k = 0;
    double left = dashes[0];
    bool on = true;
    add(figure[0], figure[1]);
    for (size_t i = 2; i + 1 < figure.size(); i += 2) {
      const double ax = figure[i - 2], ay = figure[i - 1], bx = figure[i], by = figure[i + 1];
      const double len = std::hypot(bx - ax, by - ay);
      double pos = 0;
      while (len - pos > left) {
        pos += left;
        // A dash ends here, or the next one starts.
        add(ax + (bx - ax) * pos / len, ay + (by - ay) * pos / len);
        if (on) send();
        on = !on;
        k = (k + 1) % dashes.size();
        left = dashes[k];
      }
      left -= len - pos;
      if (on) add(bx, by);
    }
    if (on) send();
    dash.clear();
    figure.clear();
  };
  POINT start{0, 0}, at{0, 0};
  for (int guard = 0; r != nullptr && guard < kMaxRecords; ++guard, r = NextRecord(r)) {
    const POINT* pts = Points(r);
    DWORD n = r->cPoints;
    if ((r->flags & PR_FIGURE_START) && n > 0) {
      cut();
      start = at = pts[0];
      figure = {pts[0].x, pts[0].y};
      ++pts;
      --n;
    }
    if (r->flags & PR_BEZIER) {
      // Curves come three points each; a record that breaks the rule draws nothing.
      if (n % 3 == 0) {
        for (DWORD i = 0; i < n; i += 3) {
          FlattenCubic(at, pts + i, figure);
          at = pts[i + 2];
        }
      }
    } else {
      for (DWORD i = 0; i < n; ++i) {
        figure.push_back(pts[i].x);
        figure.push_back(pts[i].y);
      }
      if (n > 0) at = pts[n - 1];
    }
    if ((r->flags & PR_CLOSE) && !figure.empty()) {
      figure.push_back(start.x);
      figure.push_back(start.y);
      at = start;
    }
    if (r->flags & PR_LAST) break;
  }
  cut();
  // The pen lifted on a dot again, where the moves after it count from.
  if (sent) m_pPrinter->PenUp(1, Coords(&last));
}

int CPdlPcl5C::ClipTest(CApiObjRegion* pClip, const RECT& bounds, CApiObjPath* pPath, CApiObjBitmap*) {
  if (m_pRender == nullptr) return 0;
  const int c = m_pRender->ClassifyRectInClip(pClip, &bounds);
  if (c < 0) return -1;
  // Several clip rectangles, a complex region, or a long path in a sliver of a clip: rendered.
  if (c > 1 || m_pRender->CheckHugePathWithOneRectClip(pClip, pPath)) return 1;
  return 0;
}

template <typename Record, typename Fallback>
int CPdlPcl5C::DrawByRender(Record* p, Fallback fallback) {
  m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  m_pPrinter->SetPixelPlacement(0);
  const int result = (this->*fallback)(p);
  m_pRender->FreeRegionScanLines();
  return result;
}

int CPdlPcl5C::EmitFillPath(int, DRAW_FILLPATH* p) {
  if (p == nullptr) return 0;
  const int test = ClipTest(p->pClip, p->rcBounds, p->pPath, p->pBitmap);
  if (test < 0) return 0;
  if (test > 0) return DrawByRender(p, &CPdlPcl5C::FillPathByRender);
  m_pPrinter->SetPixelPlacement(1);
  SetMixMode(p->uForeMix);
  UseBrush(p->pBrush);
  // A brush no pattern carries is tiled as images, which only the render fall-back cuts to the
  // shape; a polygon would print its mean colour.
  if (!m_tiledBrush.empty()) return DrawByRender(p, &CPdlPcl5C::FillPathByRender);
  SetInputWindowFromClip(p->pClip);
  FillPath(p->pPath, false, p->pBrush != nullptr);
  SetFillTypeFromBrush(p->flOptions, p->uBackMix);
  m_pPrinter->FillPolygon((p->flOptions & 1) ? 1 : 0);
  return 0;
}

int CPdlPcl5C::EmitStrokePath(int, DRAW_STROKEPATH* p) {
  if (p == nullptr || p->pPen == nullptr) return 0;
  if ((p->pPen->GetStyle() & 0xFFFF) == 5) return 0;
  if (p->pPen->GetColor() == 0xFFFFFF && p->pPen->GetWidth() == 0) return 0;
  const int test = ClipTest(p->pClip, p->rcBounds, p->pPath, p->pBitmap);
  if (test < 0) return 0;
  if (test > 0) return DrawByRender(p, &CPdlPcl5C::StrokePathByRender);
  m_pPrinter->SetPixelPlacement(1);
  SetMixMode(p->uForeMix);
  UsePenColor(p->pPen);
  SetScreenFromBrush();
  SetLineAttributes(p->pPen->GetStyle(), p->pPen->GetStyle(), p->eMiterLimit);
  SetPenWidth(p->pPen->GetWidth());
  SetInputWindowFromClip(p->pClip);
  const bool dashed = SetLineStyle(p->pPen, p->pPath);
  StrokePath(p->pPath, true, false, dashed || JoinsShow(p->pPen));
  return 0;
}

int CPdlPcl5C::EmitStrokeAndFillPath(int, DRAW_STROKEANDFILLPATH* p) {
  if (p == nullptr) return 0;
  const int test = ClipTest(p->pClip, p->rcBounds, p->pPath, p->pBitmap);
  if (test < 0) return 0;
  if (test > 0) return DrawByRender(p, &CPdlPcl5C::StrokeAndFillPathByRender);
  m_pPrinter->SetPixelPlacement(1);
  SetMixMode(p->uForeMix);
  SetInputWindowFromClip(p->pClip);
  UseBrush(p->pFillBrush);
  if (!m_tiledBrush.empty()) return DrawByRender(p, &CPdlPcl5C::StrokeAndFillPathByRender);
  FillPath(p->pPath, false, p->pFillBrush != nullptr);
  SetFillTypeFromBrush(p->flOptions, p->uBackMix);
  m_pPrinter->FillPolygon((p->flOptions & 1) ? 1 : 0);
  if (p->pPen == nullptr) return 0;
  UsePenColor(p->pPen);
  SetPenWidth(p->pPen->GetWidth());
  SetLineAttributes(p->pPen->GetStyle(), p->pPen->GetStyle(), p->eMiterLimit);
  const bool dashed = SetLineStyle(p->pPen, p->pPath);
  SetScreenFromBrush();
  StrokePath(p->pPath, true, false, dashed || JoinsShow(p->pPen));
  return 0;
}

// ---- rectangles filled with a brush ----

int CPdlPcl5C::FillRectanglePath(CApiObjPath* pPath, CApiObjRegion* pClip) {
  if (pPath == nullptr) return 0;
  pPath->FixedToDevice();
  const PATH_RECORD* r = pPath->GetData();
  if (r == nullptr) return 0;
  for (int guard = 0; guard < kMaxRecords; ++guard, r = NextRecord(r)) {
    if ((r->flags & PR_FIGURE_START) && r->cPoints == 4) {
      const POINT* p = Points(r);
      const RECT rect{p[0].x, p[0].y, p[1].x, p[2].y};
      FillRectangleClipped(&rect, 1, pClip);
    }
    if (r->flags & PR_LAST) break;
  }
  return 1;
}

int CPdlPcl5C::EmitPatBlt(int, DRAW_PATBLT* p) {
  if (p == nullptr || p->pBitmap == nullptr || m_pRender == nullptr) return 0;
  m_pPrinter->SetPixelPlacement(0);
  RECT rect = p->rcBounds;
  if (p->pClip != nullptr && p->pClip->GetBounds(&rect) == 0) return 0;
  m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  UseBrush(p->pBrush);
  ApplyPatternNumber();
  SetRopFromMix(p->uForeMix);
  FillRectangleClipped(&rect, 1, p->pClip);
  m_pRender->FreeRegionScanLines();
  return 0;
}

int CPdlPcl5C::EmitScanLines(int, DRAW_SCANLINES* p) {
  if (p == nullptr) return 0;
  if (m_pRender != nullptr) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  m_pPrinter->SetPixelPlacement(1);
  SetRopFromMix(p->uMix);
  UseBrush(p->pBrush);
  ApplyPatternNumber();
  FillRectanglePath(p->pPath, p->pClip);
  if (m_pRender != nullptr) m_pRender->FreeRegionScanLines();
  return 0;
}
