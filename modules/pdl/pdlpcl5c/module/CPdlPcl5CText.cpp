// The text entry of the PCL5 output objects: which way a run reaches the printer, the font
// selection values, and the runs printed with a device font, a bitmap or TrueType soft font or
// as glyph images. PCL5 cannot clip downloaded text, so a cut run goes as images and the
// characters of a printed run are kept or dropped one by one against the clip rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiFontManager.h"
#include "CApiPrinterData.h"
#include "CFontSubList.h"
#include "CPdlPcl5C.h"
#include "ModelRecords.h"
#include "PdlJobView.h"
#include "SfntReader.h"
#include "platform/gdi.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

using qv::pdl::PdlJobView;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTextPi = 3.14159265;  // the angle of the clip tests, as the printers' drivers took it

std::u16string Text16(const WCHAR* p, size_t max = 256) {
  std::u16string s;
  for (size_t i = 0; p != nullptr && i < max && p[i] != 0; ++i) s.push_back(p[i]);
  return s;
}

// A device font's name block: 16-bit characters up to a zero.
std::u16string BlockText(const BYTE* block, size_t max = 64) {
  std::u16string s;
  for (size_t i = 0; block != nullptr && i < max; ++i) {
    WCHAR c;
    std::memcpy(&c, block + 2 * i, 2);
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

bool IsPathClip(CApiObjRegion* clip) { return clip != nullptr && clip->IsPath() && clip->GetPathData() != nullptr; }

// The ink of a one-bit bitmap (rows padded to 4 bytes) at (x, y) that lies in a path clip's
// spans (one row each, right exclusive, top to bottom as the render module makes them) into
// `out`; false when none is left.
bool CutToSpans(const BYTE* bits, LONG x, LONG y, LONG width, LONG height, const RECT* spans, int count,
                std::vector<BYTE>& out) {
  const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
  out.assign(stride * static_cast<size_t>(height), 0);
  if (spans == nullptr || count <= 0) return false;
  const RECT* end = spans + count;
  const RECT* s = std::lower_bound(spans, end, y, [](const RECT& r, LONG row) { return r.top < row; });
  bool ink = false;
  for (; s != end && s->top < y + height; ++s) {
    const LONG from = std::max(s->left, x) - x, to = std::min(s->right, x + width) - x;
    if (to <= from) continue;
    BYTE* row = out.data() + static_cast<size_t>(s->top - y) * stride;
    const BYTE* src = bits + static_cast<size_t>(s->top - y) * stride;
    const LONG first = from >> 3, last = (to - 1) >> 3;
    for (LONG i = first; i <= last; ++i) {
      BYTE m = 0xFF;
      if (i == first) m &= static_cast<BYTE>(0xFF >> (from & 7));
      if (i == last) m &= static_cast<BYTE>(0xFF << (7 - ((to - 1) & 7)));
      row[i] |= static_cast<BYTE>(src[i] & m);
      ink = ink || (src[i] & m) != 0;
    }
  }
  return ink;
}

// The rectangles of a clip that is a list of them (neither one rectangle nor a path); none
// for any other clip. Text is cut by these, not by their bounds.
std::vector<RECT> ClipRectList(CApiObjRegion* clip) {
  if (clip == nullptr || IsPathClip(clip) || clip->IsRectangle()) return {};
  const RGNDATA* list = clip->GetRectList();
  if (list == nullptr || list->rdh.nCount == 0) return {};
  const RECT* first = reinterpret_cast<const RECT*>(list->Buffer);
  return std::vector<RECT>(first, first + list->rdh.nCount);
}

bool IsVerticalFace(const WCHAR* face) { return face != nullptr && face[0] == u'@'; }

float Zeroed(float v) { return std::fabs(v) <= 0.001f ? 0.0f : v; }

WORD RoundedPoints(const FONT_RECORD* f) {
  const double v = std::isfinite(f->ePointSize) ? std::trunc(f->ePointSize + 0.5) : 0;
  return static_cast<WORD>(std::clamp(v, 0.0, 65535.0));
}

// A downloaded TrueType font is scaled by the printer to the height selected: its own size, not
// the whole point nearest it (80 pixels at 600 dpi are 9.6 points; at 10 the glyphs came out 4 %
// larger than the places the run gives them).
FLOAT ScalablePoints(const FONT_RECORD* f) {
  return std::isfinite(f->ePointSize) ? std::clamp(f->ePointSize, 0.0f, 65535.0f) : 0.0f;
}

bool Device(const FONT_RECORD* f) { return (f->flFlags & FONT_RECORD_DEVICE) != 0; }
bool DeviceNumbered(const FONT_RECORD* f) { return Device(f) && f->dwDeviceFace != 0; }
bool NoDeviceFont(const FONT_RECORD* f) { return !Device(f) && f->dwDeviceFace == 0; }
void ClearDeviceFont(FONT_RECORD* f) {
  f->flFlags &= ~FONT_RECORD_DEVICE;
  f->dwDeviceFace = 0;
}

}  // namespace

// ---- font selection values ----

std::u16string CPdlPcl5C::DeviceFontFileName() const {
  const PdlJobView v(m_pJob);
  const BYTE* record = v.pd != nullptr ? reinterpret_cast<const BYTE*>(v.pd->GetModelRecord(MDT_DEVICE_FONTS, 0)) : nullptr;
  if (record == nullptr) return {};
  DWORD size = 0;
  std::memcpy(&size, record + offsetof(MODEL_RECORD_HEADER, dwSize), 4);
  constexpr DWORD kEntries = sizeof(MD_DEVICE_FONTS);
  if (size < kEntries + sizeof(MD_TEXT_ENTRY)) return {};
  DWORD first = 0;
  std::memcpy(&first, record + kEntries + offsetof(MD_TEXT_ENTRY, dwOffset), 4);
  // The first entry names FontFile0; a text that runs past the record is no name.
  std::u16string name;
  for (DWORD at = first; at + 1 < size; at += 2) {
    WCHAR c;
    std::memcpy(&c, record + at, 2);
    if (c == 0) return name;
    name.push_back(c);
  }
  return {};
}

SHORT CPdlPcl5C::GetStrokeWeight(const FONT_RECORD* f) const {
  const bool simBold = (f->flFlags & FONT_RECORD_SIM_BOLD) != 0;
  if (Device(f) && f->bCharSet == 128) return simBold ? 3 : 0;
  const PdlJobView v(m_pJob);
  if (v.pd == nullptr || v.pd->GetModelRecord(MDT_DEVICE_FONTS, 0) == nullptr) return 0;
  const std::u16string file = DeviceFontFileName();
  const DWORD n = Device(f) ? f->dwDeviceFace : 0;
  if (file == u"QwAgf14.fdf") return simBold ? 3 : 0;
  if (file == u"QwBitPCL.fdf") {
    switch (n) {
      case 25: return 3;
      case 26: return 1;
      case 27: return 4;
      default: return simBold ? 3 : 0;
    }
  }
  switch (n) {
    case 1: return 4;
    case 2: return 1;
    case 18: return 3;
    case 59: case 61: case 63: case 65: return 2;
    case 62: case 64: return -3;
    default: break;
  }
  if (simBold) return 3;
  static const char16_t* const kBold[] = {u"Bold", u"Bold Italic", u"Halbfett", u"Kursiv Halbfett", u"Demi",
                                          u"Demi Oblique"};
  const std::u16string style = Text16(f->pszStyleName);
  for (const char16_t* s : kBold) {
    if (style == s) return 3;
  }
  return 0;
}

SHORT CPdlPcl5C::GetStyleValue(const FONT_RECORD* f) const {
  const PdlJobView v(m_pJob);
  if (v.pd == nullptr || v.pd->GetModelRecord(MDT_DEVICE_FONTS, 0) == nullptr) return 0;
  const bool italic = (f->flFlags & (FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC)) != 0;
  const DWORD n = Device(f) ? f->dwDeviceFace : 0;
  if (DeviceFontFileName() == u"QwBitPCL.fdf") {
    switch (n) {
      case 13: case 14: case 25: return 4;
      case 15: case 16: return 5;
      case 28: return 1;
      case 29: return 0;
      default: return italic ? 1 : 0;
    }
  }
  switch (n) {
    case 18: case 41: case 42: case 54: case 55: return 4;
    case 43: case 44: case 56: case 57: return 5;
    case 19: return 1;
    case 31: return 0;
    default: return italic ? 1 : 0;
  }
}

WORD CPdlPcl5C::GetFontPixelHeight(const FONT_RECORD* f) const {
  const LONG stored = f->lHeight < 0 ? -f->lHeight : f->lHeight;
  if (stored > 0 && stored <= 0xFFFF) return static_cast<WORD>(stored);
  const PdlJobView v(m_pJob);
  const double r = v.dm != nullptr ? v.dm->dmYResolution : 600;
  const double h = std::isfinite(f->ePointSize) ? std::trunc(r * f->ePointSize / 72.0) : 0;
  return static_cast<WORD>(std::clamp(h, 0.0, 65535.0));
}

double CPdlPcl5C::GetWidthRatio(const FONT_RECORD* f) const {
  const float m11 = Zeroed(f->eM11), m12 = Zeroed(f->eM12), m21 = Zeroed(f->eM21), m22 = Zeroed(f->eM22);
  if ((m11 != 0 && m22 != 0 && std::fabs(std::fabs(m11) - std::fabs(m22)) < 0.001f) ||
      (m11 == 0 && m22 == 0 && std::fabs(std::fabs(m12) - std::fabs(m21)) < 0.001f)) {
    return 1;
  }
  if (m11 == 0) return 0;
  // The monochrome object measures against the pixel height, the colour one the point size.
  const double divisor = m_bPcl5e ? GetFontPixelHeight(f) : RoundedPoints(f);
  const double cosE = std::cos(static_cast<double>(f->lEscapement / 10) * kPi / 180.0);
  if (divisor == 0 || cosE == 0) return 0;
  return static_cast<float>(std::fabs(m11 / cosE * f->lUnitsPerEm / divisor));
}

DWORD CPdlPcl5C::GetGlyphBufferSize(DRAW_TEXTOUT* p, CApiFontManager* m) const {
  const FONT_RECORD* f = p->pFont->GetFontRecord();
  const PdlJobView v(m_pJob);
  const long long r = v.dm != nullptr ? v.dm->dmYResolution : 600;
  const long long s = std::isfinite(f->ePointSize) ? static_cast<long long>(std::clamp(f->ePointSize, 0.0f, 4000.0f)) : 0;
  const long long H = r * s / 72;
  long long d = 2 * H;
  if (m != nullptr) {
    if (const TEXTMETRICW* tm = m->GetTextMetricW()) {
      d = std::min<long long>(r * tm->tmMaxCharWidth / 72, 3 * H);
    } else if (const TEXTMETRICA* ta = m->GetTextMetricA()) {
      d = std::min<long long>(r * ta->tmMaxCharWidth / 72, 3 * H);
    }
  }
  const long long row = (std::max<long long>(d, 0) + 7) / 8;
  long long factor = 2;
  if (m != nullptr && m->IsSimulatedBoldRotated()) {
    factor = 10;
  } else if (m != nullptr && m->IsSimulatedBold()) {
    factor = 6;
  } else if (f->lOrientation != 0) {
    factor = 6;
    // Upright glyphs of a vertical face, or full-width text turned by 90 degrees, are no wider
    // than they are tall.
    const bool firstWide = p->pText != nullptr && p->cChars > 0 && p->pText[0] > 255;
    if (m_bPcl5e && f->dwDeviceFace == 0 && (IsVerticalFace(f->pszFaceName) || (f->lOrientation / 10 == 90 && firstWide))) {
      factor = 2;
    }
  }
  return static_cast<DWORD>(std::min<long long>(H * row * factor + 500, 64ll << 20));
}

// ---- clip ----

int CPdlPcl5C::GetTextClipRect(DRAW_TEXTOUT* p, RECT* pOut) {
  CApiObjRegion* clip = p->pClip;
  const bool path = clip != nullptr && clip->IsPath() && clip->GetPathData() != nullptr;
  if (clip != nullptr && !path && clip->IsRectangle()) {
    if (RECT* r = clip->GetRectangle()) {
      ClipToPrintableArea(r);
      *pOut = *r;
      return 1;
    }
  }
  if (ClipToPrintableArea(&p->rcBounds) == 0) return 0;
  *pOut = p->rcBounds;
  return 1;
}

bool CPdlPcl5C::ClipTestRun(DRAW_TEXTOUT* p, int& kind) {
  const FONT_RECORD* f = p->pFont->GetFontRecord();
  if (p->pClip == nullptr || Device(f) || HasEudcCharacters(p)) return false;
  if (IsPathClip(p->pClip)) {
    // A downloaded font cannot be cut to a path: the run goes as glyph images cut to the path.
    kind = PCL5_TEXT_IMAGE;
    return true;
  }
  RECT clip;
  if (GetTextClipRect(p, &clip) == 0) return false;
  if (p->pPositions == nullptr || p->cPositions <= 0 || p->cChars <= 0) return false;
  clip.left -= 1, clip.top -= 1, clip.right += 1, clip.bottom += 1;
  const PdlJobView v(m_pJob);
  const double res = v.dm != nullptr ? v.dm->dmYResolution : 600;
  double h = res * f->ePointSize / 72.0;
  const double theta = f->lEscapement * kTextPi / 1800.0;
  CApiFontManager* m = p->pFont->GetFontManager();
  // The run's cell reaches from the font's ascent above the baseline to its descent below: a face
  // whose ascent and descent together pass its em (a mathematical face's reach twice it and more)
  // has its glyphs above the em counted from the descent, and a run inside the clip was dropped
  // as outside it.
  if (p->uTextAlign == DRAW_TEXT_ALIGN_BASELINE && m != nullptr) {
    if (const TEXTMETRICW* tm = m->GetTextMetricW()) h = std::max<double>(h, tm->tmAscent + tm->tmDescent);
  }
  Pcl5GlyphMeasures::Font& measures = m_glyphMeasures.Of(*f);
  auto width = [&](WCHAR c) {
    if (m == nullptr) return LONG{0};
    return measures.Advance(c, [&] {
      LONG w = 0;
      return m->GetCharWidth(c, c, &w) ? w : LONG{0};
    });
  };
  double shift = 0;
  if (p->uTextAlign == DRAW_TEXT_ALIGN_BASELINE && m != nullptr) {
    if (const TEXTMETRICW* tm = m->GetTextMetricW()) shift = tm->tmDescent;
  }
  // Each character's cell, at its own position: advances may go back, and a turned run's later
  // characters need not lie along its first one's baseline. The cell starts the descent below the
  // baseline, below as the glyphs stand: a turned run's descent lies up or beside on the page.
  const double s = std::sin(theta), c = std::cos(theta);
  const LONG n = std::min(p->cChars, p->cPositions);
  std::vector<LONG> xs, ys;
  xs.reserve(4 * static_cast<size_t>(n));
  ys.reserve(4 * static_cast<size_t>(n));
  for (LONG i = 0; i < n; ++i) {
    const double x = p->pPositions[i].x + shift * s, y = p->pPositions[i].y + shift * c, W = width(p->pText[i]);
    xs.insert(xs.end(), {static_cast<LONG>(x), static_cast<LONG>(x - h * s), static_cast<LONG>(x + W * c - h * s),
                         static_cast<LONG>(x + W * c)});
    ys.insert(ys.end(), {static_cast<LONG>(y), static_cast<LONG>(y - h * c), static_cast<LONG>(y - W * s - h * c),
                         static_cast<LONG>(y - W * s)});
  }
  const auto touches = [&](const RECT& r) {
    return std::any_of(xs.begin(), xs.end(), [&](LONG a) { return a >= r.left; }) &&
           std::any_of(xs.begin(), xs.end(), [&](LONG a) { return a <= r.right; }) &&
           std::any_of(ys.begin(), ys.end(), [&](LONG a) { return a >= r.top; }) &&
           std::any_of(ys.begin(), ys.end(), [&](LONG a) { return a <= r.bottom; });
  };
  const auto holds = [&](const RECT& r) {
    for (size_t i = 0; i < xs.size(); ++i) {
      if (xs[i] < r.left || xs[i] > r.right || ys[i] < r.top || ys[i] > r.bottom) return false;
    }
    return true;
  };
  // A clip of several rectangles: the run is whole in one of them, cut by them, or outside all
  // (between them, though within their bounds).
  std::vector<RECT> rects = ClipRectList(p->pClip);
  for (RECT& r : rects) r.left -= 1, r.top -= 1, r.right += 1, r.bottom += 1;
  if (!rects.empty()) {
    if (std::any_of(rects.begin(), rects.end(), holds)) return false;
    kind = std::any_of(rects.begin(), rects.end(), touches) ? PCL5_TEXT_IMAGE : PCL5_TEXT_NONE;
    return true;
  }
  if (!touches(clip)) {
    kind = PCL5_TEXT_NONE;
    return true;
  }
  if (!holds(clip)) {
    kind = PCL5_TEXT_IMAGE;
    return true;
  }
  return false;
}

// ---- font substitution: a TrueType face the printer data's table maps to a device font prints
// with that resident font (its bold or italic neighbour when the face asks for one and the
// neighbour is the same family) ----

std::u16string CPdlPcl5C::GetFontNames(const FONT_RECORD* f) const {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  const bool device = (f->flFlags & FONT_RECORD_DEVICE) != 0;
  std::u16string face, style;
  if (device && f->dwDeviceFace != 0 && fonts != nullptr && f->dwDeviceFace <= fonts->GetFontCount()) {
    face = BlockText(fonts->GetFontBlock28(f->dwDeviceFace - 1));
    style = BlockText(fonts->GetFontBlock20(f->dwDeviceFace - 1));
  } else {
    face = Text16(f->pszFaceName);
    style = f->bCharSet == 128 ? u"Regular" : Text16(f->pszStyleName);
  }
  const bool win9x = pd != nullptr && pd->GetPlatform() == 3;
  return !win9x || device ? CFontSubList::FaceWithoutStyle(face, style) : face;
}

const std::vector<FONT_SUB_ENTRY>& CPdlPcl5C::SubstitutionTable() {
  if (!m_bSubstitutesLoaded) {
    m_bSubstitutesLoaded = true;
    m_substitutes = CFontSubList::ReadStoredEntries(m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr);
  }
  return m_substitutes;
}

int CPdlPcl5C::ApplyFontSubstitution(DRAW_TEXTOUT* p, int kind) {
  FONT_RECORD* f = p != nullptr && p->pFont != nullptr ? p->pFont->GetFontRecord() : nullptr;
  if (f == nullptr || kind != DMTT_SUBDEV || (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0) return kind;
  const std::vector<FONT_SUB_ENTRY>& table = SubstitutionTable();
  if (table.empty()) return kind;
  CApiPrinterData* pd = m_pJob->GetPrinterData();
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  const DWORD deviceFonts = fonts != nullptr ? static_cast<WORD>(fonts->GetFontCount()) : 0;
  // The monochrome printers take a table no longer than their own font list only.
  if (m_bPcl5e && deviceFonts < table.size()) return kind;
  CFontSubList::SubstituteDeviceFont(f, table, fonts, [this](const FONT_RECORD* r) { return GetFontNames(r); });
  return kind;
}

// ---- classification ----

bool CPdlPcl5C::IsCommandLanguageRun(const FONT_RECORD* f) const {
  if (NoDeviceFont(f) && Text16(f->pszFaceName) == u"BRAXOL") return true;
  const PdlJobView v(m_pJob);
  CApiDeviceFonts* fonts = v.pd != nullptr ? v.pd->GetDeviceFonts() : nullptr;
  const DWORD count = fonts != nullptr ? fonts->GetFontCount() : 0;
  return count != 0 && f->dwDeviceFace == count && f->bCharSet != 128;
}

int CPdlPcl5C::ClassifyTextOutput(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  const PdlJobView v(m_pJob);
  const bool simBold = (f->flFlags & FONT_RECORD_SIM_BOLD) != 0;
  const bool glyphIndex = (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  const bool overlay = p->uForeMix == PCL5_OVERLAY_MIX;
  const float size = f->ePointSize;
  bool large = size > 72 || (simBold && size > 40);
  const double ratio = GetWidthRatio(f);
  if (ratio != 1 && size >= 36) large = true;
  const int small = large ? PCL5_TEXT_IMAGE : DMTT_BITMAP;
  int kind = v.dm != nullptr && v.dm->dmTTOption != 0 ? v.dm->dmTTOption : DMTT_BITMAP;
  if ((f->dwFontId & 0x88000000u) != 0) return PCL5_TEXT_RENDERED;
  // A run its clip cuts goes as glyph images cut to the clip whatever the face (a CFF or Type 1
  // face's downloaded characters would be kept or dropped whole against the clip, and a large
  // glyph crossing it was lost).
  int decided = 0;
  if (ClipTestRun(p, decided)) return decided;
  if (!Device(f) && (f->flFlags & FONT_RECORD_TRUETYPE) == 0) return DMTT_BITMAP;
  if (kind == DMTT_SUBDEV && overlay && f->bCharSet != 128 && f->bCharSet != 0) {
    ClearDeviceFont(f);
    return small;
  }
  if (kind == DMTT_SUBDEV && f->bCharSet == 128) {
    const UINT cp = CBasePrinter::GetFontCodePage(p->pFont);
    for (LONG i = 0; i < p->cChars; ++i) {
      char out[2];
      const int n = CBasePrinter::WideToCodePage(cp, p->pText + i, 1, out, 2);
      if (n == 1 && out[0] == '?' && p->pText[i] != u'?') {
        ClearDeviceFont(f);
        return small;
      }
    }
    if (NoDeviceFont(f) && (IsVerticalFace(f->pszFaceName) || f->lEscapement % 900 != 0 || ratio != 1)) return small;
  }
  if (kind == DMTT_SUBDEV && !glyphIndex) kind = ApplyFontSubstitution(p, kind);
  if (kind == DMTT_SUBDEV && glyphIndex && NoDeviceFont(f)) kind = DMTT_DOWNLOAD;
  if (DeviceNumbered(f)) {
    if (f->bCharSet == 128 || f->pszFaceName == nullptr || f->pszFaceName[0] == 0) return DMTT_SUBDEV;
    for (LONG i = 0; i < p->cChars; ++i) {
      if (p->pText[i] > 255) {
        ClearDeviceFont(f);
        return DMTT_DOWNLOAD;
      }
    }
    return DMTT_SUBDEV;
  }
  if (!Device(f) && large) return PCL5_TEXT_IMAGE;
  if (v.pd != nullptr && v.pd->GetPlatform() != 3 && GetACP() == 932 && NoDeviceFont(f)) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version) && version.dwMajorVersion == 4 && version.dwMinorVersion == 0) return DMTT_BITMAP;
  }
  if (!Device(f) && (ratio != 1 || (f->flFlags & FONT_RECORD_TRUETYPE) == 0)) return small;
  if (kind == DMTT_SUBDEV) kind = DMTT_DOWNLOAD_OUTLINE;
  if (kind == DMTT_DOWNLOAD || kind == DMTT_DOWNLOAD_OUTLINE) {
    // Downloaded TrueType fonts carry no transform: what needs one goes as a bitmap font.
    const bool transformed = f->lEscapement != 0 || (f->flFlags & (FONT_RECORD_SIM_BOLD | FONT_RECORD_SIM_ITALIC |
                                                                   FONT_RECORD_ITALIC)) != 0 ||
                             IsVerticalFace(f->pszFaceName);
    if (NoDeviceFont(f) && transformed) return small;
    if (HasEudcCharacters(p)) kind = small;
    if ((kind == DMTT_DOWNLOAD || kind == DMTT_DOWNLOAD_OUTLINE) && !HasDownloadTables(p->pFont->GetFontManager())) {
      kind = small;
    }
  }
  const std::u16string face = Text16(f->pszFaceName);
  if (!glyphIndex && f->bCharSet == 128 && face.size() >= 4 && face[0] == 0xFF24 && face[1] == 0xFF26 &&
      face[face.size() - 2] == u'W' && (face.back() == u'3' || face.back() == u'5')) {
    CApiFontManager* m = p->pFont->GetFontManager();
    for (LONG i = 0; m != nullptr && i < p->cChars; ++i) {
      if (m->GetGlyphIndex(p->pText[i]) == 0) return DMTT_BITMAP;
    }
  }
  return kind;
}

// ---- entry ----

int CPdlPcl5C::EmitTextOut(int, DRAW_TEXTOUT* p) {
  if (p == nullptr || p->pBitmap == nullptr || p->pFont == nullptr || p->pFont->GetFontRecord() == nullptr) return 0;
  if (p->cChars < 0 || (p->cChars > 0 && p->pText == nullptr)) return 0;
  FONT_RECORD* f = p->pFont->GetFontRecord();
  ClosePending();
  if (IsCommandLanguageRun(f)) {
    const WORD n = static_cast<WORD>(std::min<LONG>(p->cChars, 65535));
    if (n == 0) return 0;
    m_pPrinter->SelectFontByAttributes(p->pFont, RoundedPoints(f), 629, 0, 0);
    m_pPrinter->WriteOemText(n, p->pText);
    return 0;
  }
  const int kind = ClassifyTextOutput(p);
  if (p->cChars == 0 && p->prcOpaque != nullptr && kind == PCL5_TEXT_NONE) FillTextOpaqueRectangle(p);
  switch (kind) {
    case DMTT_BITMAP: TextOutKind1(p); break;
    case DMTT_DOWNLOAD:
    case DMTT_DOWNLOAD_OUTLINE: TextOutKind2(p); break;
    case DMTT_SUBDEV: TextOutKind3(p); break;
    case PCL5_TEXT_IMAGE: TextOutKind5(p); break;
    case PCL5_TEXT_RENDERED: TextOutKind7(p); break;
    default: break;
  }
  return 0;
}

// ---- common steps ----

void CPdlPcl5C::FillTextOpaqueRectangle(DRAW_TEXTOUT* p) {
  if (p->prcOpaque == nullptr || p->pOpaqueBrush == nullptr) return;
  SetRopFromMix(p->uBackMix);
  UseBrush(p->pOpaqueBrush);
  ApplyPatternNumber();
  FillRectangleClipped(p->prcOpaque, 1, p->pClip);
}

std::vector<WCHAR> CPdlPcl5C::TextCommonStart(DRAW_TEXTOUT* p) {
  FillTextOpaqueRectangle(p);
  std::vector<WCHAR> chars;
  for (LONG i = 0; i < p->cChars && p->pText[i] != 0; ++i) chars.push_back(p->pText[i]);
  return chars;
}

void CPdlPcl5C::SelectFillPattern() {
  // The monochrome printers forget the pattern's number on leaving HP-GL/2 (a polygon past the
  // logical page may have left it in force): back in PCL before the selection, the number given
  // again, or the fills after it name pattern 0, which prints nothing.
  if (m_pPrinter->IsMonochrome() && m_pPrinter->InHpgl2()) {
    m_pPrinter->LeaveHpgl2();
    ApplyPatternNumber();
  }
  switch (m_nFillKind) {
    case 1: m_pPrinter->SelectCurrentPattern(2); break;
    case 2: m_pPrinter->SelectCurrentPattern(4); break;
    case 3: m_pPrinter->SelectCurrentPattern(3); break;
    case 4:
      if (!m_bPcl5e) m_pPrinter->SelectCurrentPattern(0);
      break;
    default: break;
  }
}

void CPdlPcl5C::TextColour(DRAW_TEXTOUT* p) {
  UseBrush(p->pForeBrush);
  ApplyPatternNumber();
  SelectFillPattern();
  const BYTE t = p->uForeMix == PCL5_OVERLAY_MIX ? 0 : 1;
  m_pPrinter->SetSourceTransparency(t);
  m_pPrinter->SetPatternTransparency(t);
  m_pPrinter->SetLogicalOperation(t == 1 ? 184 : 168);
}

void CPdlPcl5C::TextOverlayReset(DRAW_TEXTOUT* p) {
  if (p->uForeMix != PCL5_OVERLAY_MIX) return;
  m_pPrinter->SetSourceTransparency(1);
  m_pPrinter->SetPatternTransparency(1);
  m_pPrinter->SetLogicalOperation(184);
}

void CPdlPcl5C::WriteKept(const std::vector<WCHAR>& chars, const std::vector<POINT>& at) {
  if (chars.empty()) return;
  std::vector<LONG> positions;
  for (const POINT& pt : at) positions.push_back(pt.x), positions.push_back(pt.y);
  m_pPrinter->SetCursorPosition(at[0].x, at[0].y);
  for (size_t from = 0; from < chars.size(); from += 65535) {
    const WORD n = static_cast<WORD>(std::min<size_t>(65535, chars.size() - from));
    if (from > 0) m_pPrinter->SetCursorPosition(at[from].x, at[from].y);
    m_pPrinter->WriteTextAt(n, chars.data() + from, positions.data() + 2 * from);
  }
}

LONG CPdlPcl5C::TextClipOrWriteAll(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars, RECT& clip) {
  const LONG n = std::min<LONG>(static_cast<LONG>(chars.size()), p->pPositions != nullptr ? p->cPositions : 0);
  if (n <= 0) return 0;
  if (GetTextClipRect(p, &clip) != 0) return n;
  WriteKept(std::vector<WCHAR>(chars.begin(), chars.begin() + n), std::vector<POINT>(p->pPositions, p->pPositions + n));
  return 0;
}

void CPdlPcl5C::OutputTextRun(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars) {
  RECT clip;
  const LONG n = TextClipOrWriteAll(p, chars, clip);
  if (n == 0) return;
  std::vector<WCHAR> kept, pastEdge;
  std::vector<POINT> at, pastEdgeAt;
  const FONT_RECORD* f = p->pFont->GetFontRecord();
  CApiFontManager* m = p->pFont->GetFontManager();
  const DWORD bufferSize = GetGlyphBufferSize(p, m);
  Pcl5GlyphMeasures::Font& measures = m_glyphMeasures.Of(*f);
  std::vector<BYTE> buffer;
  for (LONG i = 0; i < n; ++i) {
    const POINT pt = p->pPositions[i];
    if (pt.x < 0) continue;
    const WCHAR c = chars[i];
    const bool inY = clip.top <= pt.y && pt.y <= clip.bottom + 1;
    if (!inY || pt.x > clip.right + 1) continue;
    // A glyph starting left of the clip is kept when its ink reaches into it: the ink width of
    // the glyph rendered, or its advance when it cannot be. Only such a glyph is rendered here.
    const bool inX = pt.x >= clip.left || pt.x + (m == nullptr ? 0 : measures.InkWidth(c, bufferSize, [&] {
      if (buffer.empty()) buffer.resize(std::max<DWORD>(bufferSize, 1));
      GLYPHMETRICS gm{};
      if (GetGlyphImage(m, f, c, buffer.data(), bufferSize, &gm) == GDI_ERROR) {
        LONG one = 0;
        return m->GetCharWidth(c, c, &one) ? one : LONG{0};
      }
      const LONG ink = static_cast<LONG>(gm.gmBlackBoxX);
      return f->bCharSet == 128 && ink < 25 ? LONG{25} : ink;
    })) > clip.left;
    if (!inX) continue;
    // PCL prints no character placed right of its logical page, which ends short of the
    // printable area's right edge: such a character goes as its glyph's image.
    if (pt.x >= m_nLogicalRight) {
      pastEdge.push_back(chars[i]), pastEdgeAt.push_back(pt);
    } else {
      kept.push_back(chars[i]), at.push_back(pt);
    }
  }
  WriteKept(kept, at);
  if (pastEdge.empty() || m == nullptr || bufferSize == 0) return;
  if (buffer.empty()) buffer.resize(bufferSize);
  for (size_t i = 0; i < pastEdge.size(); ++i) {
    SendGlyphImage(m, f, pastEdge[i], pastEdgeAt[i], buffer.data(), bufferSize, p->pClip, &clip);
  }
}

void CPdlPcl5C::OutputDeviceTextRun(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars) {
  RECT clip;
  const LONG n = TextClipOrWriteAll(p, chars, clip);
  if (n == 0) return;
  std::vector<WCHAR> kept;
  std::vector<POINT> at;
  const FONT_RECORD* f = p->pFont->GetFontRecord();
  const PdlJobView v(m_pJob);
  const double res = v.dm != nullptr ? v.dm->dmYResolution : 600;
  const double h = std::trunc(res * f->ePointSize / 72.0);
  const double w = f->lWidth;
  const double theta = f->lEscapement * kTextPi / 1800.0;
  // Under a clip of several rectangles a character is kept where its middle lies in one.
  const std::vector<RECT> rects = ClipRectList(p->pClip);
  for (LONG i = 0; i < n; ++i) {
    const POINT pt = p->pPositions[i];
    if (pt.x < 0) continue;
    const LONG cx = static_cast<LONG>(pt.x + (w / 2) * std::cos(theta) - (h / 2) * std::sin(theta));
    const LONG cy = static_cast<LONG>(pt.y - (w / 2) * std::sin(theta) - (h / 2) * std::cos(theta));
    const auto in = [&](const RECT& r) {
      return cx >= r.left - 1 && cx <= r.right + 1 && cy >= r.top - 1 && cy <= r.bottom + 1;
    };
    if (in(clip) && (rects.empty() || std::any_of(rects.begin(), rects.end(), in))) {
      kept.push_back(chars[i]), at.push_back(pt);
    }
  }
  WriteKept(kept, at);
}

// ---- kind 3: device fonts ----

void CPdlPcl5C::TextOutKind3(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  const std::vector<WCHAR> chars = TextCommonStart(p);
  if (chars.empty()) return;
  const PdlJobView v(m_pJob);
  CApiDeviceFonts* fonts = v.pd != nullptr ? v.pd->GetDeviceFonts() : nullptr;
  const DWORD count = fonts != nullptr ? fonts->GetFontCount() : 0;
  if (count != 0 && f->dwDeviceFace == count && f->bCharSet != 128) {
    m_pPrinter->WriteText(static_cast<WORD>(std::min<size_t>(chars.size(), 65535)), chars.data());
    return;
  }
  const bool known = fonts != nullptr && f->dwDeviceFace != 0 && f->dwDeviceFace <= count;
  if (known) f->bPitchAndFamily = fonts->GetFontByte(f->dwDeviceFace - 1);
  WORD symbolSet = 0;
  if (known) {
    if (const BYTE* b = fonts->GetFontBlock72(f->dwDeviceFace - 1)) std::memcpy(&symbolSet, b, 2);
  }
  TextColour(p);
  m_pPrinter->SelectFontByAttributes(p->pFont, RoundedPoints(f), symbolSet, GetStyleValue(f), GetStrokeWeight(f));
  OutputDeviceTextRun(p, chars);
  TextOverlayReset(p);
}

// ---- soft fonts ----

bool CPdlPcl5C::SoftFontTextStart(DRAW_TEXTOUT* p, bool bitmap, std::vector<WCHAR>& chars) {
  const bool glyphIndex = (p->pFont->GetFontRecord()->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  chars = TextCommonStart(p);
  if (chars.empty() && !glyphIndex) return false;
  m_pPrinter->SetFontKind(p->pFont, bitmap);
  return true;
}

int CPdlPcl5C::CountUnsentGlyphs(DRAW_TEXTOUT* p, const std::vector<WCHAR>& chars) {
  std::vector<WORD> codes(chars.begin(), chars.end());
  return m_pPrinter->CountUnsentGlyphs(p->pFont, static_cast<WORD>(std::min<size_t>(codes.size(), 65535)), codes.data());
}

// ---- kind 1: bitmap soft font ----

void CPdlPcl5C::TextOutKind1(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  std::vector<WCHAR> chars;
  if (!SoftFontTextStart(p, true, chars)) return;
  CApiFontManager* m = p->pFont->GetFontManager();
  const DWORD bufferSize = GetGlyphBufferSize(p, m);
  const int unsent = CountUnsentGlyphs(p, chars);
  if (unsent > 0) {
    const DWORD each = (f->flFlags & FONT_RECORD_SIM_BOLD) != 0 ? bufferSize / 4 : bufferSize / 2;
    const DWORD header = m_pPrinter->IsFontDownloaded(p->pFont) != 2 ? 90 : 0;
    if (m_pPrinter->ReserveMemory(static_cast<DWORD>(unsent) * each + header) == 0) return;
  }
  std::vector<WCHAR> list(chars);
  list.push_back(0);
  const int k = m_pPrinter->CollectUnsentChars(p->pFont, list.data());
  // The monochrome object completes a font's header even when the run brings no character.
  if ((k > 0 || m_bPcl5e) && m_pPrinter->IsFontDownloaded(p->pFont) != 2) {
    Pcl5FontHeaderInfo info;
    info.cellWidth = static_cast<WORD>(std::clamp<LONG>(f->lWidth, 0, 65535));
    info.cellHeight = GetFontPixelHeight(f);
    info.pitch = info.cellWidth;
    info.charSet = f->bCharSet;
    info.faceName = f->pszFaceName;
    const PdlJobView v(m_pJob);
    BYTE header[90];
    MakePcl5BitmapFontHeader(info, static_cast<WORD>(v.dm != nullptr ? v.dm->dmYResolution : 600), header);
    if (m_pPrinter->BeginFontHeader(p->pFont, sizeof header) == 1) {
      m_pPrinter->WriteFontData(sizeof header, header);
      m_pPrinter->EndFontDownload();
    }
  }
  if (k > 0 && m != nullptr) {
    m_pPrinter->SelectFont(p->pFont);
    std::vector<BYTE> buffer(std::max<DWORD>(bufferSize, 1));
    for (int i = 0; i < k; ++i) {
      const WCHAR c = list[static_cast<size_t>(i)];
      if (m_pPrinter->GetCurrentCharCode(c) != 0) continue;
      GLYPHMETRICS gm{};
      const DWORD got = GetGlyphImage(m, f, c, buffer.data(), bufferSize, &gm);
      if (got == 0 || got == GDI_ERROR) gm = GLYPHMETRICS{};
      DWORD width = gm.gmBlackBoxX, height = gm.gmBlackBoxY;
      if (got == 0 || got == GDI_ERROR) width = height = 0;
      const DWORD stride = (width + 31) / 32 * 4;
      if (static_cast<unsigned long long>(stride) * height > bufferSize) continue;  // too large: stays unsent
      std::vector<BYTE> rows;
      DWORD outWidth = width;
      if (f->bCharSet == 128 && width < 25) outWidth = 25;
      const DWORD outRow = (outWidth + 7) / 8;
      rows.assign(static_cast<size_t>(outRow) * height, 0);
      for (DWORD y = 0; y < height; ++y) {
        std::memcpy(rows.data() + static_cast<size_t>(y) * outRow, buffer.data() + static_cast<size_t>(y) * stride,
                    std::min(outRow, stride));
      }
      Pcl5BitmapGlyph g;
      g.left = static_cast<SHORT>(gm.gmptGlyphOrigin.x);
      g.top = static_cast<SHORT>(gm.gmptGlyphOrigin.y);
      g.width = static_cast<WORD>(outWidth);
      g.height = static_cast<WORD>(height);
      g.increment = gm.gmCellIncX;
      g.rows = rows.data();
      g.size = static_cast<DWORD>(rows.size());
      DownloadBitmapChar(c, g);
    }
    m_pPrinter->EndCharDownload();
  }
  TextColour(p);
  const WORD height = m_bPcl5e ? GetFontPixelHeight(f) : RoundedPoints(f);
  m_pPrinter->SelectFontByAttributes(p->pFont, height, f->bCharSet, GetStyleValue(f), GetStrokeWeight(f));
  OutputTextRun(p, chars);
  m_pPrinter->EndFontUse(p->pFont);
  TextOverlayReset(p);
}

// ---- kinds 2 and 4: TrueType soft font ----

void CPdlPcl5C::TextOutKind2(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  std::vector<WCHAR> chars;
  if (!SoftFontTextStart(p, false, chars)) return;
  const bool v = IsVerticalFace(f->pszFaceName);
  CApiFontManager* m = p->pFont->GetFontManager();
  if (m == nullptr) return;
  std::vector<WCHAR> list(chars);
  list.push_back(0);
  const int unsent = CountUnsentGlyphs(p, chars);
  if (unsent > 0) {
    const DWORD g = m->GetGlyphDataSize(list.data(), static_cast<DWORD>(std::max<size_t>(chars.size(), 1)), v);
    const DWORD header = m_pPrinter->IsFontDownloaded(p->pFont) != 2 ? GetDownloadHeaderSize(m) : 0;
    if (m_pPrinter->ReserveMemory(static_cast<DWORD>(unsent) * g + header) == 0) return;
  }
  const int k = m_pPrinter->CollectUnsentChars(p->pFont, list.data());
  if (m_pPrinter->IsFontDownloaded(p->pFont) != 2 &&
      m_pPrinter->BeginFontHeader(p->pFont, GetDownloadHeaderSize(m)) == 1) {
    WriteTrueTypeHeader(*f, m);
    // No end of the download here: the characters' end completes the font entry.
  }
  if (k > 0) {
    m_pPrinter->SelectFont(p->pFont);
    for (int i = 0; i < k; ++i) {
      const WCHAR c = list[static_cast<size_t>(i)];
      WORD glyph = m->GetGlyphIndex(c);
      if (v) glyph = m->GetVerticalGlyph(glyph);
      const DWORD size = m->GetTrueTypeGlyph(c, v, nullptr);
      if (size == GDI_ERROR || size > 0xFFF0) continue;
      std::vector<BYTE> data(std::max<DWORD>(size, 1));
      if (size > 0 && m->GetTrueTypeGlyph(c, v, data.data()) != size) continue;
      data.resize(size);
      if (!DownloadTrueTypeChar(c, glyph, data.data(), size)) continue;
      if (GlyfContours(data.data(), size) < 0) DownloadCompositeGlyph(m, data.data(), size, glyph, true);
    }
    m_pPrinter->EndCharDownload();
  }
  TextColour(p);
  m_pPrinter->SelectFontByAttributes(p->pFont, ScalablePoints(f), f->bCharSet, GetStyleValue(f), GetStrokeWeight(f));
  if (p->pPositions != nullptr && p->cPositions > 0) m_pPrinter->SetCursorPosition(p->pPositions[0].x, p->pPositions[0].y);
  OutputTextRun(p, chars);
  m_pPrinter->EndFontUse(p->pFont);
  TextOverlayReset(p);
}

// ---- kinds 5 and 7: glyph images ----

void CPdlPcl5C::TextOutKind5(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  const bool glyphIndex = (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  const DWORD savedDevice = f->flFlags & FONT_RECORD_DEVICE;
  f->flFlags &= ~FONT_RECORD_DEVICE;
  const std::vector<WCHAR> chars = TextCommonStart(p);
  CApiFontManager* m = p->pFont->GetFontManager();
  if (chars.empty() || m == nullptr) return;
  const DWORD b = GetGlyphBufferSize(p, m);
  if (b == 0) return;
  TextColour(p);
  const UINT acp = GetACP();
  std::vector<BYTE> buffer(b);
  RECT box;
  const bool hasBox = GetTextClipRect(p, &box) != 0;
  // A clip path's spans, made once for the run's glyphs.
  const bool spans = IsPathClip(p->pClip) && m_pRender != nullptr;
  if (spans) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  for (size_t i = 0; i < chars.size(); ++i) {
    if (p->pPositions == nullptr || static_cast<LONG>(i) >= p->cPositions) break;
    if (acp == 932 && !glyphIndex && chars[i] == 0x3000) continue;
    SendGlyphImage(m, f, chars[i], p->pPositions[i], buffer.data(), b, p->pClip, hasBox ? &box : nullptr);
  }
  if (spans) m_pRender->FreeRegionScanLines();
  TextOverlayReset(p);
  f->flFlags |= savedDevice;
}

void CPdlPcl5C::TextOutKind7(DRAW_TEXTOUT* p) {
  const std::vector<WCHAR> chars = TextCommonStart(p);
  if (chars.empty() || (chars.size() == 1 && chars[0] == 0x20)) return;
  CApiFontManager* m = p->pFont->GetFontManager();
  if (m == nullptr || p->pPositions == nullptr || p->cPositions <= 0) return;
  std::vector<WCHAR> copy(chars);
  copy.push_back(0);
  GLYPHMETRICS gm{};
  const DWORD size = m->TextRunToBitmap(copy.data(), static_cast<DWORD>(chars.size()), nullptr, 0, &gm);
  if (size == 0 || size == GDI_ERROR || size > (256u << 20)) return;
  std::vector<BYTE> bits(size);
  TextColour(p);
  const DWORD n = m->TextRunToBitmap(copy.data(), static_cast<DWORD>(chars.size()), bits.data(), size, &gm);
  RECT box;
  const bool hasBox = GetTextClipRect(p, &box) != 0;
  const bool spans = IsPathClip(p->pClip) && m_pRender != nullptr;
  if (spans) m_pRender->SetupRegionScanLines(p->pClip, p->pBitmap);
  if (n != 0 && n != GDI_ERROR && static_cast<unsigned long long>((gm.gmBlackBoxX + 31) / 32 * 4) * gm.gmBlackBoxY <= size) {
    SendTextBitmap(bits.data(), p->pPositions[0].x + gm.gmptGlyphOrigin.x, p->pPositions[0].y - gm.gmptGlyphOrigin.y,
                   static_cast<LONG>(gm.gmBlackBoxX), static_cast<LONG>(gm.gmBlackBoxY), p->pClip,
                   hasBox ? &box : nullptr);
  }
  if (spans) m_pRender->FreeRegionScanLines();
  TextOverlayReset(p);
}

// ---- text bitmaps ----

DWORD CPdlPcl5C::GetGlyphImage(CApiFontManager* m, const FONT_RECORD* f, WCHAR c, BYTE* pBuffer, DWORD size,
                               GLYPHMETRICS* pMetrics) {
  // The font manager draws an outline glyph upright whatever the font's escapement (only its
  // text rendering, for simulated bold and fonts without outlines, turns with the font): the
  // glyph printed at each place of a turned line is the outline turned by the escapement, as the
  // line's places are.
  const LONG tenths = f->lEscapement % 3600;
  if (tenths == 0 || (f->flFlags & FONT_RECORD_TRUETYPE) == 0 || m->IsSimulatedBold()) {
    return m->GetGlyphData(c, pBuffer, size, pMetrics, 1);
  }
  const double a = tenths * kPi / 1800.0;
  const auto fixed = [](double v) {
    const LONG x = static_cast<LONG>(std::lround(v * 65536.0));
    return FIXED{static_cast<WORD>(x & 0xFFFF), static_cast<SHORT>(x >> 16)};
  };
  // Counter-clockwise on the page, in the outline's y-up space.
  const MAT2 turn{fixed(std::cos(a)), fixed(std::sin(a)), fixed(-std::sin(a)), fixed(std::cos(a))};
  const DWORD n = m->GetGlyphDataXform(c, pBuffer, size, pMetrics, &turn, 1);
  if (n != 0 && n != GDI_ERROR) return n;
  // What has no outline (a space) or does not fit is answered as for the upright glyph.
  return m->GetGlyphData(c, pBuffer, size, pMetrics, 1);
}

void CPdlPcl5C::SendGlyphImage(CApiFontManager* m, const FONT_RECORD* f, WCHAR c, POINT at, BYTE* pBuffer,
                               DWORD size, CApiObjRegion* pClip, const RECT* pTextClip) {
  GLYPHMETRICS gm{};
  const DWORD got = GetGlyphImage(m, f, c, pBuffer, size, &gm);
  if (got == 0 || got == GDI_ERROR) return;
  const DWORD stride = (gm.gmBlackBoxX + 31) / 32 * 4;
  if (static_cast<unsigned long long>(stride) * gm.gmBlackBoxY > size) return;
  SendTextBitmap(pBuffer, at.x + gm.gmptGlyphOrigin.x, at.y - gm.gmptGlyphOrigin.y, static_cast<LONG>(gm.gmBlackBoxX),
                 static_cast<LONG>(gm.gmBlackBoxY), pClip, pTextClip);
}

void CPdlPcl5C::SendTextBitmap(const BYTE* pBits, LONG x, LONG y, LONG width, LONG height, CApiObjRegion* pClip,
                               const RECT* pTextClip) {
  if (pBits == nullptr || width <= 0 || height <= 0) return;
  // A clip of several rectangles: the glyph's part in each, cut as by one rectangle.
  const std::vector<RECT> rects = ClipRectList(pClip);
  if (!rects.empty()) {
    for (const RECT& r : rects) {
      RECT part = r;
      if (pTextClip != nullptr) {
        part.left = std::max(part.left, pTextClip->left), part.top = std::max(part.top, pTextClip->top);
        part.right = std::min(part.right, pTextClip->right), part.bottom = std::min(part.bottom, pTextClip->bottom);
      }
      if (part.left >= std::min(part.right, x + width) || part.top >= std::min(part.bottom, y + height) ||
          part.right <= x || part.bottom <= y) {
        continue;
      }
      SendTextBitmap(pBits, x, y, width, height, nullptr, &part);
    }
    return;
  }
  std::vector<BYTE> cut;
  if (IsPathClip(pClip)) {
    // Only the ink inside the path's spans (set up for the run) is sent.
    RECT* spans = nullptr;
    const int count = m_pRender != nullptr ? m_pRender->GetClipRects(pClip, &spans) : 0;
    if (!CutToSpans(pBits, x, y, width, height, spans, count, cut)) return;
    pBits = cut.data();
  }
  const bool mono = m_bPcl5e || ColorMode() == 1;
  const RECT* region = nullptr;
  if (pClip != nullptr && !(pClip->IsPath() && pClip->GetPathData() != nullptr) && pClip->IsRectangle()) {
    region = pClip->GetRectangle();
  }
  if (region != nullptr &&
      (x + width < region->left || y + height < region->top || region->right < x || region->bottom < y)) {
    return;
  }
  if (!mono) {
    ConfigureImageFormat(0, 1, 1);
    m_pPrinter->PaletteControl(6, m_wPaletteId);
    m_pPrinter->SelectPalette(m_wPaletteId);
    m_pPrinter->AssignColorIndex(0, 255, 255, 255);
    m_pPrinter->AssignColorIndex(1, 0, 0, 0);
  }
  const DWORD stride = (static_cast<DWORD>(width) + 31) / 32 * 4;
  // A raster that starts right of PCL's logical page prints nothing (one that starts inside it
  // prints its whole width, to the paper's edge): a glyph there goes as one cut to itself.
  const RECT whole{x, y, x + width, y + height};
  const RECT* limit = region != nullptr ? region : pTextClip;
  if (limit == nullptr && x >= m_nLogicalRight) limit = &whole;
  if (limit != nullptr) {
    LONG left = std::max(x, limit->left), right = std::min(x + width, limit->right);
    LONG top = std::max(y, limit->top), bottom = std::min(y + height, limit->bottom);
    if (region == nullptr) {
      left = std::max<LONG>(left, 0), right = std::max<LONG>(right, 0);
      top = std::max<LONG>(top, 0), bottom = std::max<LONG>(bottom, 0);
    }
    if (right <= left || bottom <= top) return;
    // Such a raster starts on the logical page's last column instead, blank up to the glyph's
    // part: its blank pixels leave the page as they find it.
    const LONG start = std::min(left, EdgeRasterStart());
    const LONG blank = left - start;
    m_pPrinter->SetCursorPosition(start, top);
    m_pPrinter->SetRasterWidth(right - start);
    m_pPrinter->SetRasterHeight(bottom - top);
    m_pPrinter->StartRaster(1);
    const DWORD keptBytes = static_cast<DWORD>(right - left + 7) / 8;
    const DWORD outBytes = static_cast<DWORD>(right - start + 7) / 8;
    std::vector<BYTE> kept(keptBytes), row(outBytes);
    for (LONG r = top - y; r < bottom - y; ++r) {
      const BYTE* src = pBits + static_cast<size_t>(r) * stride;
      const LONG shift = left - x;
      for (DWORD i = 0; i < keptBytes; ++i) {
        // The cut row starts at its first kept pixel: bits move left across byte boundaries.
        const LONG bit = shift + static_cast<LONG>(8 * i);
        const DWORD at = static_cast<DWORD>(bit / 8), off = static_cast<DWORD>(bit % 8);
        const BYTE hi = at < stride ? src[at] : 0, lo = at + 1 < stride ? src[at + 1] : 0;
        kept[i] = static_cast<BYTE>(off == 0 ? hi : (hi << off) | (lo >> (8 - off)));
      }
      const LONG tail = (right - left) % 8;
      if (tail != 0) kept[keptBytes - 1] &= static_cast<BYTE>(0xFF << (8 - tail));
      if (blank == 0) {
        m_rows.SendRasterRow(static_cast<WORD>(outBytes), kept.data());
        continue;
      }
      // The kept pixels moved right past the blank ones.
      ShiftRowRight(kept.data(), keptBytes, blank, 0x00, row.data(), outBytes);
      m_rows.SendRasterRow(static_cast<WORD>(outBytes), row.data());
    }
  } else {
    m_pPrinter->SetCursorPosition(x, y);
    m_pPrinter->SetRasterWidth(width);
    m_pPrinter->SetRasterHeight(height);
    if (mono) {
      m_pPrinter->StartRaster(1);
    } else {
      const WORD dpi = PrintQuality();
      m_pPrinter->SetDestinationWidth(static_cast<LONG>(std::trunc(width * 720.0 / dpi + 0.5)));
      m_pPrinter->SetDestinationHeight(static_cast<LONG>(std::trunc(height * 720.0 / dpi + 0.5)));
      m_pPrinter->StartRaster(3);
    }
    const DWORD outBytes = static_cast<DWORD>(width + 7) / 8;
    for (LONG r = 0; r < height; ++r) m_rows.SendRasterRow(static_cast<WORD>(outBytes), pBits + static_cast<size_t>(r) * stride);
  }
  m_pPrinter->EndRaster();
}
