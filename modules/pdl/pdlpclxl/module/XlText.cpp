// The text entry of the PCL XL output object: which way a run reaches the printer, the
// character transform, font names and substitution, and runs printed with a device font.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiFontManager.h"
#include "CApiObjects.h"
#include "CApiPoster.h"
#include "CApiPrinterData.h"
#include "CFontSubList.h"
#include "CPdlPclXL.h"
#include "SfntReader.h"
#include "XlTextRun.h"
#include "main_private_data.h"
#include "model_record.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A null pointer gives an empty string, and the copy stops after `max` characters, so a name
// without a terminator cannot run on.
std::u16string Text16(const WCHAR* p, size_t max = 256) {
  std::u16string s;
  for (size_t i = 0; p != nullptr && i < max && p[i] != 0; ++i) s.push_back(p[i]);
  return s;
}

// The block is raw bytes with two to a character, so each one is copied out rather than read
// through a WCHAR pointer that might be misaligned. The default limit reads at most 128 bytes.
std::u16string DeviceText(const BYTE* block, size_t max = 64) {
  std::u16string s;
  for (size_t i = 0; block != nullptr && i < max; ++i) {
    WCHAR c;
    std::memcpy(&c, block + 2 * i, 2);
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

// GDI marks the vertical-writing variant of a face with a leading '@'.
bool IsVerticalFace(const std::u16string& face) { return !face.empty() && face[0] == u'@'; }

// Rotation leaves tiny residues where a matrix term should be nothing. Snapping them to exact zero
// lets the transform code compare terms with 0 directly.
float Zeroed(float v) { return std::fabs(v) <= 0.001f ? 0.0f : v; }

// The font has TrueType outlines to download.
bool HasOutlines(CApiFontManager* m) {
  // The null buffer asks only for the table's size. An OpenType font with CFF outlines has no
  // "glyf" table, so it does not qualify.
  return m != nullptr && m->GetFontData(FontDataTag(SfntTag('g', 'l', 'y', 'f')), 0, nullptr, 0) > 0;
}

// The model's first device-font file name (the DEVICE_FONTS record's first text, at the offset
// its first entry holds), taking the low byte of each character, is exactly `name`.
bool FirstDeviceFontFileIs(CApiPrinterData* pd, const char* name) {
  const MODEL_RECORD_HEADER* rec = pd != nullptr ? pd->GetModelRecord(MDT_DEVICE_FONTS, 0) : nullptr;
  // The offset occupies bytes 16 to 19, so a record under 20 bytes cannot hold it.
  if (rec == nullptr || rec->dwSize < 20) return false;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(rec);
  DWORD at = 0;
  std::memcpy(&at, bytes + 16, 4);
  const size_t n = std::strlen(name);
  // The offset is checked against the size before the subtraction, which is unsigned and would
  // wrap. The `n + 1` leaves room for the terminator: a 12-character name needs 13 characters, or
  // 26 bytes, after the offset.
  if (at < 20 || at > rec->dwSize || (rec->dwSize - at) / 2 < n + 1) return false;
  // Running to `i == n` compares the terminator too, so a longer name that merely begins with
  // `name` does not match.
  for (size_t i = 0; i <= n; ++i) {
    WCHAR c;
    std::memcpy(&c, bytes + at + 2 * i, 2);
    if (static_cast<char>(c & 0xFF) != name[i]) return false;
  }
  return true;
}

}  // namespace

XlTextJobState& CPdlPclXL::TextJob() {
  if (m_textJob.loaded) return m_textJob;
  // Set before the look-ups, so they are tried once a job even when they fail; the defaults then
  // stand for the rest of the job.
  m_textJob.loaded = true;
  if (m_pJob == nullptr) return m_textJob;
  DWORD value = 0;
  DWORD cb = sizeof value;
  if (m_pJob->ReadRegistryA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zezuzir Adur\\Shared Files", "DisableOutlineFont", &value, &cb) &&
      cb == sizeof value) {
    m_textJob.disableOutline = value != 0;
  }
  if (CApiPrinterData* pd = m_pJob->GetPrinterData()) m_textJob.bitmapFontFile = FirstDeviceFontFileIs(pd, "QwBitPCL.fdf");
  return m_textJob;
}

// ---- measurements ----

WORD CPdlPclXL::GetFontPixelHeight(const FONT_RECORD* f) const {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const double r = dm != nullptr ? dm->dmYResolution : 600;
  // Points become pixels at 72 to the inch, so 12 points at 600 dpi give 100 and 10 points give
  // 83.33, which is cut to 83 below. A missing record or a size that is not finite gives 0.
  const double v = f != nullptr && std::isfinite(f->ePointSize) ? r * f->ePointSize / 72.0 : 0;
  // A font under a pixel (small text on a page shrunk onto its sheet) is sent one pixel high: a
  // font of size 0 is an error that ends the page in the printer.
  return static_cast<WORD>(std::clamp<LONG>(static_cast<LONG>(std::min(v, 65535.0)), v > 0 ? 1 : 0, 65535));
}

XlCharTransform CPdlPclXL::GetCharTransform(DRAW_TEXTOUT* p, bool v) const {
  // The first character alone decides between the narrow and wide rules, so a vertical run mixing
  // both must be split by TextOutByWidth before it gets here.
  XlCharTransform t;
  const FONT_RECORD* f = p->pFont->GetFontRecord();
  if (f == nullptr) return t;
  const WORD c = p->pText != nullptr && p->cChars > 0 ? p->pText[0] : 0;
  const float m11 = Zeroed(f->eM11), m12 = Zeroed(f->eM12), m21 = Zeroed(f->eM21), m22 = Zeroed(f->eM22);
  // The matrix counts as uniform when its diagonal terms match in size, or, for a quarter turn,
  // its off-diagonal terms do. Such a font needs no scaling, and `scale` then answers 1 whatever
  // it is given.
  const bool uniform = (m11 != 0 && m22 != 0 && std::fabs(std::fabs(m11) - std::fabs(m22)) < 0.001f) ||
                       (m11 == 0 && m22 == 0 && std::fabs(std::fabs(m12) - std::fabs(m21)) < 0.001f);
  const double ph = GetFontPixelHeight(f);
  // Escapement is in tenths of a degree and the division drops the fraction, so -905 becomes -90.
  const LONG e = f->lEscapement / 10;
  const double upm = f->lUnitsPerEm;
  // Compares the size the matrix asks for with the pixel height given to SetFont. With 1000 units
  // per em, a term of 0.15 and a height of 100, the result is 1.5. A zero term yields 1, so a
  // character is never scaled to nothing.
  auto scale = [&](double value) {
    if (uniform || ph == 0) return 1.0f;
    const double s = std::fabs(upm * value / ph);
    return s == 0 ? 1.0f : static_cast<float>(s);
  };
  if (!v) {
    // Dividing by the cosine takes the rotation out of the matrix term. At 60 degrees a term of
    // 0.05 becomes 0.1, the width the font has when it is not turned.
    const double cosE = std::cos(e * kPi / 180.0);
    t.scaleX = f->lEscapement <= -899 ? scale(c <= 255 ? m12 : m21) : scale(cosE != 0 ? m11 / cosE : m11);
    t.scaleY = 1;
  } else {
    t.scaleX = e == -90 ? scale(c <= 255 ? m12 : m21) : scale(m22);
    t.scaleY = f->lEscapement == 0 ? scale(m11) : scale(e == -90 && c <= 255 ? m21 : m12);
  }
  t.bold = (f->flFlags & FONT_RECORD_SIM_BOLD) != 0 ? 0.01f : 0.0f;
  // In a vertical run the wide characters are turned a further 90 degrees, while those up to 255
  // or from 65382 keep the run's own angle.
  t.angle = static_cast<float>(e + (v && c > 255 && c < 65382 ? 90 : 0));
  const bool simItalic = (f->flFlags & FONT_RECORD_SIM_ITALIC) != 0;
  // Simulated italic slants along one axis only. A wide character in a vertical run at angle 0
  // takes the negative y shear below, and the other cases take the x shear.
  t.shearX = simItalic && (!v || t.angle != 0 || c < 256) ? 0.3162f : 0.0f;
  t.shearY = simItalic && v && t.angle == 0 && c >= 256 ? -0.3162f : 0.0f;
  t.startX = p->pPositions != nullptr && p->cPositions > 0 ? p->pPositions[0].x : 0;
  t.startY = p->pPositions != nullptr && p->cPositions > 0 ? p->pPositions[0].y : 0;
  // Wide characters in a vertical run start from a shifted origin. For 12 points at 600 dpi, `ph`
  // is 100 and `d` is 12, so with a `scaleY` of 1 and no escapement the start moves 88 right and
  // 12 down; at -90 degrees it moves 12 left and 88 down.
  if (v && c >= 256 && c <= 65381) {
    CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
    const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
    const double d = std::trunc((dm != nullptr ? dm->dmYResolution : 600) * f->ePointSize / 600.0);
    const double q = t.scaleY != 0 ? t.scaleY : 1;
    if (f->lEscapement == 0) {
      t.startX = static_cast<LONG>(t.startX + q * (ph - d)), t.startY = static_cast<LONG>(t.startY + d / q);
    } else if (e == -90) {
      t.startX = static_cast<LONG>(t.startX - d / q), t.startY = static_cast<LONG>(t.startY + q * (ph - d));
    } else {
      const double a = t.angle * kPi / 180.0;
      // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3, so opposite angles shift
      // by equal amounts.
      auto round = [](double x) { return static_cast<LONG>(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5)); };
      t.startX += round((ph - d) * std::sin(a) / q), t.startY += round((ph - d) * std::cos(a) / q);
    }
  }
  return t;
}

// The pixel height is truncated, so an unstretched font's ratio misses 1 by a hair.
static bool Stretched(double ratio) { return std::fabs(ratio - 1) > 0.01; }

// The font's width against its pixel height with the rotation taken out. A plain 10-point font at
// 600 dpi gives 83.33 / 83, about 1.004, which Stretched lets pass. A height of 0 counts as
// unstretched.
static double WidthRatio(const FONT_RECORD* f, double ph) {
  const LONG e = f->lEscapement / 10;
  const double cosE = std::cos(e * kPi / 180.0);
  if (ph == 0 || cosE == 0) return 1;
  return Zeroed(f->eM11) / cosE * f->lUnitsPerEm / ph;
}

// ---- names ----

void CPdlPclXL::GetFontNames(const FONT_RECORD* f, std::u16string& face) {
  std::u16string style;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  const bool device = (f->flFlags & FONT_RECORD_DEVICE) != 0;
  // `dwDeviceFace` counts from 1 and 0 means no device face, while the font blocks count from 0;
  // hence the range test here and the `- 1` below.
  if (device && f->dwDeviceFace != 0 && fonts != nullptr && f->dwDeviceFace <= fonts->GetFontCount()) {
    face = DeviceText(fonts->GetFontBlock28(f->dwDeviceFace - 1));
    style = DeviceText(fonts->GetFontBlock20(f->dwDeviceFace - 1));
  } else {
    face = Text16(f->pszFaceName);
    style = Text16(f->pszStyleName);
    // Shift-JIS fonts are named without their style, and the italic flag is cleared in the
    // caller's record despite the const parameter. Code that reads the flag afterwards, such as
    // the shear choice in TextOutKind3, sees the change.
    if (f->bCharSet == 128) {
      style = u"Regular";
      const_cast<FONT_RECORD*>(f)->flFlags &= ~FONT_RECORD_ITALIC;
    }
  }
  const bool win9x = pd != nullptr && pd->GetPlatform() == 3;
  // The style is taken out of the face name, except for a font that is not a device font on
  // platform 3.
  if (!win9x || device) face = CFontSubList::FaceWithoutStyle(face, style);
}

int CPdlPclXL::ApplyFontSubstitution(DRAW_TEXTOUT* p, int kind) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  // Glyph indices are not character codes, so a run of them is left alone. The return value is
  // always `kind` unchanged; a substitution shows only in the font record, which the caller must
  // read again.
  if (f == nullptr || kind != 3 || (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0) return kind;
  XlTextJobState& job = TextJob();
  // Read through the list the font dialog writes to (its records, or the per-user copy), once a
  // job: only runs that may take a device font ask for it.
  if (!job.substitutesLoaded) {
    // Set before reading, so an empty list is not read again for every run.
    job.substitutesLoaded = true;
    job.substitutes = CFontSubList::ReadStoredEntries(m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr);
  }
  if (job.substitutes.empty()) return kind;
  CApiPrinterData* pd = m_pJob->GetPrinterData();
  CFontSubList::SubstituteDeviceFont(f, job.substitutes, pd != nullptr ? pd->GetDeviceFonts() : nullptr,
                                     [this](const FONT_RECORD* r) {
                                       std::u16string face;
                                       GetFontNames(r, face);
                                       return face;
                                     });
  return kind;
}

// ---- classification ----

namespace {

// Tests the rotated cell of each character and stops at the first that may show. Some corner must
// lie on the inner side of each clip edge, with one pixel of slack, so a cell larger than the clip
// still passes. The test leans towards printing: a slanted cell just off a corner can pass too.
// Without characters or positions the answer is false.
bool Visible(const RECT& clip, const DRAW_TEXTOUT* p, const FONT_RECORD* f, double h, CApiFontManager* m) {
  const double theta = f->lEscapement * 3.14159265 / 1800;
  const double s = std::sin(theta), c = std::cos(theta);
  for (LONG i = 0; i < p->cChars && p->pPositions != nullptr && i < p->cPositions; ++i) {
    LONG w = -1;
    if (m != nullptr) {
      LONG one = -1;
      if (m->GetCharWidth(p->pText[i], p->pText[i], &one)) w = one;
    }
    // Without a font manager or a usable width, the font's average width stands in.
    if (w < 0) w = f->lAvgWidth;
    const double x = p->pPositions[i].x, y = p->pPositions[i].y;
    const LONG xs[4] = {static_cast<LONG>(x), static_cast<LONG>(x - h * s), static_cast<LONG>(x + w * c - h * s),
                        static_cast<LONG>(x + w * c)};
    const LONG ys[4] = {static_cast<LONG>(y), static_cast<LONG>(y - h * c), static_cast<LONG>(y - w * s - h * c),
                        static_cast<LONG>(y - w * s)};
    const bool a = std::any_of(xs, xs + 4, [&](LONG v) { return v >= clip.left - 1; });
    const bool b = std::any_of(xs, xs + 4, [&](LONG v) { return v <= clip.right + 1; });
    const bool d = std::any_of(ys, ys + 4, [&](LONG v) { return v >= clip.top - 1; });
    const bool e = std::any_of(ys, ys + 4, [&](LONG v) { return v <= clip.bottom + 1; });
    if (a && b && d && e) return true;
  }
  return false;
}

}  // namespace

int CPdlPclXL::ClassifyTextOutput(DRAW_TEXTOUT* p) {
  // The rules below run in order and the first match returns, so moving one changes the outcome
  // for runs that fit several. Some also clear the device flag and face in the shared font record,
  // which EmitTextOut and the output methods read later.
  FONT_RECORD* f = p->pFont->GetFontRecord();
  if (f == nullptr) return TEXT_KIND_NONE;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  const DWORD platform = pd != nullptr ? pd->GetPlatform() : 0;
  const bool simBold = (f->flFlags & FONT_RECORD_SIM_BOLD) != 0;
  const bool glyphIndex = (f->flFlags & FONT_RECORD_GLYPH_INDICES) != 0;
  const bool overlay = p->uForeMix == XL_OVERLAY_MIX;
  const float size = f->ePointSize;
  const double ph = GetFontPixelHeight(f);
  // The limits fall at 1200 dpi because the same point size covers twice as many pixels each way:
  // 40 points are 666 pixels there and 333 at 600 dpi.
  bool large = dm != nullptr && dm->dmYResolution == 1200 ? (size >= 40 || (simBold && size >= 32))
                                                         : (size >= 72 || (simBold && size >= 40));
  const double ratio = WidthRatio(f, ph);
  // A stretched font becomes large from 36 points, whatever the resolution.
  if (Stretched(ratio) && size >= 36) large = true;
  const int bitmapKind = large ? TEXT_KIND_IMAGE : DMTT_BITMAP;
  int kind = dm != nullptr ? dm->dmTTOption : DMTT_BITMAP;
  if (kind == 0) kind = DMTT_BITMAP;
  const bool device = (f->flFlags & FONT_RECORD_DEVICE) != 0;
  const bool hasFace = f->pszFaceName != nullptr && f->pszFaceName[0] != 0;
  const bool trueType = (f->flFlags & FONT_RECORD_TRUETYPE) != 0;
  // A TrueType download needs the face's outlines: a face of another kind (Type 1) goes as a
  // bitmap font, or as glyph images when large, as the PCL5 modules send it.
  const auto download = [&](int k) { return HasOutlines(p->pFont->GetFontManager()) ? k : bitmapKind; };
  // These returns come before the visibility test, so a downloaded TrueType run goes out even when
  // it lies outside the clip.
  if (!TextJob().disableOutline && (kind == DMTT_DOWNLOAD || kind == DMTT_DOWNLOAD_OUTLINE)) {
    if (!hasFace && f->dwDeviceFace != 0) return DMTT_SUBDEV;
    if (trueType) return download(kind);
  }
  if ((f->dwFontId & 0x88000000u) != 0) return TEXT_KIND_RENDERED;
  // Visibility against the clip rectangle, or the run's box.
  {
    // A clip of one rectangle is the test area; for any other clip, or none, the run's bounds
    // serve. The rectangle is copied into `box` after the clamping call, so the test uses the
    // clamped edges.
    RECT* single = p->pClip != nullptr && p->pClip->IsRectangle() ? p->pClip->GetRectangle() : nullptr;
    bool test = true;
    RECT box;
    if (single != nullptr) {
      ClampRectToPrintableArea(single);
      box = *single;
    } else {
      // When clamping the bounds reports false the visibility test is skipped, and the run goes on
      // to the rules below.
      test = ClampRectToPrintableArea(&p->rcBounds);
      box = p->rcBounds;
    }
    if (test && !Visible(box, p, f, std::trunc((dm != nullptr ? dm->dmYResolution : 600) * size / 72.0),
                         p->pFont->GetFontManager())) {
      return TEXT_KIND_NONE;
    }
  }
  const UINT codePage = CBasePrinter::GetFontCodePage(p->pFont);
  // A character the font's code page cannot hold converts to a single '?'. One such character
  // takes the whole run off the device font, since the printer would print question marks. The
  // low-byte comparison spares a question mark that is really in the text.
  if (f->bCharSet == 128 && kind == DMTT_SUBDEV) {
    for (LONG i = 0; i < p->cChars; ++i) {
      char out[2];
      const int n = CBasePrinter::WideToCodePage(codePage, p->pText + i, 1, out, 2);
      if (n == 1 && out[0] == '?' && (p->pText[i] & 0xFF) != 0x3F) {
        f->flFlags &= ~FONT_RECORD_DEVICE;
        f->dwDeviceFace = 0;
        return bitmapKind;
      }
    }
    // With no device face, a Shift-JIS run that is vertical, stretched or not at a multiple of 90
    // degrees goes as a bitmap before substitution is tried.
    if (!device && f->dwDeviceFace == 0) {
      if (IsVerticalFace(Text16(f->pszFaceName)) || f->lEscapement % 900 != 0 || Stretched(ratio)) {
        return bitmapKind;
      }
    }
  }
  if (kind == DMTT_SUBDEV && overlay && f->bCharSet != 128 && f->bCharSet != 0) {
    f->flFlags &= ~FONT_RECORD_DEVICE;
    f->dwDeviceFace = 0;
    return bitmapKind;
  }
  if (kind == DMTT_SUBDEV && !glyphIndex) {
    ApplyFontSubstitution(p, kind);
    // Substitution may have given the record a device face, so the flags are read from it again;
    // `device` holds the state from before.
    if ((f->flFlags & FONT_RECORD_DEVICE) != 0 && f->dwDeviceFace != 0) {
      if (f->bCharSet == 128 || !hasFace) return DMTT_SUBDEV;
      // For a named face outside Shift-JIS, one character above 255 drops the device font for the
      // whole run, which is then downloaded if the face has outlines.
      for (LONG i = 0; i < p->cChars; ++i) {
        if (p->pText[i] > 255) {
          f->flFlags &= ~FONT_RECORD_DEVICE;
          f->dwDeviceFace = 0;
          return download(DMTT_DOWNLOAD);
        }
      }
      return DMTT_SUBDEV;
    }
  }
  // Read afresh because the steps above may have set or cleared the flag.
  const bool deviceNow = (f->flFlags & FONT_RECORD_DEVICE) != 0;
  // Glyph indices mean nothing to a device font, so such a run is downloaded instead.
  if (kind == DMTT_SUBDEV && glyphIndex && !deviceNow && f->dwDeviceFace == 0) kind = DMTT_DOWNLOAD;
  // A model whose device fonts are the bitmap-font file prints text as bitmaps or images; the
  // rules below still decide for device fonts and large text.
  if (platform != 3 && TextJob().bitmapFontFile) kind = bitmapKind;
  const UINT acp = GetACP();
  // On a version 4.0 system with the Japanese ANSI code page, text without a device font goes as
  // bitmaps or images.
  if (platform != 3 && acp == 932 && !deviceNow && f->dwDeviceFace == 0) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version) && version.dwMajorVersion == 4 && version.dwMinorVersion == 0) return bitmapKind;
  }
  if (deviceNow && f->dwDeviceFace != 0) return DMTT_SUBDEV;
  if (!deviceNow && large) return TEXT_KIND_IMAGE;
  if ((f->flFlags & FONT_RECORD_TRUETYPE) == 0) return DMTT_BITMAP;
  // Device fonts were asked for but none was found. East Asian character sets or ANSI code pages
  // take bitmaps, and the rest download outlines.
  if (kind == DMTT_SUBDEV) {
    const BYTE cs = f->bCharSet;
    if (cs == 128 || cs == 134 || cs == 129 || cs == 136 || acp == 932 || acp == 936 || acp == 950 || acp == 949) {
      kind = bitmapKind;
    } else {
      kind = DMTT_DOWNLOAD_OUTLINE;
    }
  }
  // Runs that reach this point with end-user-defined characters, or in the Hangul character set,
  // are not downloaded even when the driver setting asks for it.
  if ((kind == DMTT_DOWNLOAD || kind == DMTT_DOWNLOAD_OUTLINE) && (HasEudcCharacters(p) || f->bCharSet == 129)) {
    kind = DMTT_BITMAP;
  }
  const std::u16string face = Text16(f->pszFaceName);
  // The length test comes first because the face is indexed from both ends. For these faces one
  // character without a glyph (index 0) sends the whole run as a bitmap.
  if (!glyphIndex && f->bCharSet == 128 && face.size() >= 4 && face[0] == 0xFF24 && face[1] == 0xFF26 &&
      face[face.size() - 2] == u'W' && (face.back() == u'3' || face.back() == u'5')) {
    CApiFontManager* m = p->pFont->GetFontManager();
    for (LONG i = 0; m != nullptr && i < p->cChars; ++i) {
      if (m->GetGlyphIndex(p->pText[i]) == 0) return DMTT_BITMAP;
    }
  }
  return kind == DMTT_DOWNLOAD || kind == DMTT_DOWNLOAD_OUTLINE ? download(kind) : kind;
}

// ---- entry ----

int CPdlPclXL::EmitTextOut(int, DRAW_TEXTOUT* p) {
  // The classification and output methods use the font and its record without checking them, so
  // this test has to come first.
  if (p == nullptr || p->pFont == nullptr || p->pFont->GetFontRecord() == nullptr) return 0;
  FONT_RECORD* f = p->pFont->GetFontRecord();
  if (p->cChars < 0 || (p->cChars > 0 && p->pText == nullptr)) return 0;
  if (m_bPageBlank != 0) {
    // A lone space leaves the page blank. In a glyph-index run 0x20 is a glyph number and not a
    // space, so it does mark the page.
    const bool oneSpace = p->cChars == 1 && p->pText[0] == 0x20 && (f->flFlags & FONT_RECORD_GLYPH_INDICES) == 0;
    if (!oneSpace) m_bPageBlank = 0;
  }
  // An overlay run is dropped when its first and last positions lie beyond the same edge of its
  // bounds. Ends beyond opposite edges keep it, since the text may cross the box.
  if (p->uForeMix == XL_OVERLAY_MIX && p->cChars > 0 && p->pPositions != nullptr && p->cPositions > 0) {
    const POINT a = p->pPositions[0], b = p->pPositions[std::min(p->cChars, p->cPositions) - 1];
    const RECT& r = p->rcBounds;
    if ((a.x < r.left && b.x < r.left) || (a.x > r.right && b.x > r.right) || (a.y < r.top && b.y < r.top) ||
        (a.y > r.bottom && b.y > r.bottom)) {
      return 0;
    }
  }
  int kind = ClassifyTextOutput(p);
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  if (pd != nullptr && pd->IsUniversalDriver() && !pd->GetUniversalVovarizDevice()) kind = DMTT_BITMAP;
  const MAIN_PRIVATE_DATA* m = pd != nullptr ? pd->GetMainPrivateData() : nullptr;
  const DEVMODEW* dm = pd != nullptr ? pd->GetDevModeW() : nullptr;
  // This must follow the universal-driver rule above, so that a run just forced to a bitmap can
  // still become an image when a poster is printed at 1200 dpi.
  if (kind == DMTT_BITMAP && m != nullptr && (m->flags & (1u << 28)) != 0 && dm != nullptr && dm->dmYResolution == 1200) {
    CApiCommonFeatureSet* poster = m_pJob->GetPosterFeatureSet();
    if (poster != nullptr && static_cast<CApiPoster*>(poster)->IsPosterOn()) kind = TEXT_KIND_IMAGE;
  }
  // An empty run may still carry an opaque rectangle to paint. No output method runs for this
  // kind, so the clip and the background are dealt with here.
  if (p->cChars == 0 && p->prcOpaque != nullptr && kind == TEXT_KIND_NONE) {
    m_pPrinter->SetClipToPage();
    FillTextBackground(p);
  }
  switch (kind) {
    case DMTT_BITMAP: TextOutKind1(p); break;
    case DMTT_DOWNLOAD:
    case DMTT_DOWNLOAD_OUTLINE:
      // A vertical run that mixes narrow and wide characters needs a different transform for each,
      // so it goes out in pieces.
      if (IsMixedWidthVerticalRun(p)) {
        TextOutByWidth(p, false);
      } else {
        TextOutKind2(p);
      }
      break;
    case DMTT_SUBDEV:
      if (f->bCharSet == 128 && IsMixedWidthVerticalRun(p)) {
        TextOutByWidth(p, true);
      } else {
        TextOutKind3(p);
      }
      break;
    case TEXT_KIND_IMAGE: TextOutKind5(p); break;
    case TEXT_KIND_RENDERED: TextOutKind7(p); break;
    default: break;
  }
  return 0;
}

// ---- common steps ----

std::vector<WORD> CPdlPclXL::TextCommonStart(DRAW_TEXTOUT* p) {
  // The clip is set before the background is filled, so the fill stays inside it.
  SetClip(p->pClip, 0);
  FillTextBackground(p);
  std::vector<WORD> codes;
  // Copying stops at a zero character, so the result can be shorter than `cChars`. Callers must go
  // by its size.
  for (LONG i = 0; i < p->cChars && p->pText[i] != 0; ++i) codes.push_back(p->pText[i]);
  return codes;
}

void CPdlPclXL::TextColourAndRop(DRAW_TEXTOUT* p, BYTE rop) {
  SelectBrush(p->pForeBrush);
  // The overlay mix ignores `rop` and turns on both transparency modes. They stay on in the
  // printer until TextOverlayReset, which has to follow the text.
  if (p->uForeMix == XL_OVERLAY_MIX) {
    m_pPrinter->SetSourceTxMode(1);
    m_pPrinter->SetPaintTxMode(1);
    m_pPrinter->SetROP(0xA8);
  } else {
    m_pPrinter->SetROP(rop);
  }
}

void CPdlPclXL::TextOverlayReset(DRAW_TEXTOUT* p, BYTE rop) {
  if (p->uForeMix != XL_OVERLAY_MIX) return;
  m_pPrinter->SetSourceTxMode(0);
  m_pPrinter->SetPaintTxMode(0);
  m_pPrinter->SetROP(rop);
}

void CPdlPclXL::TextWithSpacing(DRAW_TEXTOUT* p, const std::vector<WORD>& codes, const POINT* positions) {
  const size_t n = codes.size();
  if (n == 0) return;
  std::vector<SHORT> xs, ys;
  // Positions become steps from each character to the next: x values of 100, 160 and 230 give 60,
  // 70 and 0. The last character has no successor, so its step stays 0.
  if (p->cPositions > 1 && positions != nullptr) {
    xs.assign(n, 0), ys.assign(n, 0);
    for (size_t i = 0; i + 1 < n && static_cast<LONG>(i + 1) < p->cPositions; ++i) {
      xs[i] = static_cast<SHORT>(positions[i + 1].x - positions[i].x);
      ys[i] = static_cast<SHORT>(positions[i + 1].y - positions[i].y);
    }
  } else if (p->cPositions == 1 && p->pAdvances != nullptr) {
    xs.assign(n, 0);
    for (size_t i = 0; i < n; ++i) xs[i] = static_cast<SHORT>(p->pAdvances[i] & 0xFFFF);
  }
  // Long runs go in blocks of 32000, so 70000 characters become 32000, 32000 and 6000. The spacing
  // arrays move on by the same offset, which keeps each step with its character.
  for (size_t at = 0; at < n; at += 32000) {
    const WORD count = static_cast<WORD>(std::min<size_t>(32000, n - at));
    m_pPrinter->Text(count, codes.data() + at, xs.empty() ? nullptr : xs.data() + at, ys.empty() ? nullptr : ys.data() + at);
  }
}

// ---- kind 3: device fonts ----

void CPdlPclXL::TextOutKind3(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  std::vector<WORD> codes = TextCommonStart(p);
  if (codes.empty()) return;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  // Guards the font-block look-ups below, which would otherwise be given an index outside the
  // list.
  const bool known = fonts != nullptr && f->dwDeviceFace != 0 && f->dwDeviceFace <= fonts->GetFontCount();
  bool v = false;
  if (f->bCharSet == 128) {
    std::u16string face = Text16(f->pszFaceName);
    // A device font may come without a face name in its record; the name in its font block then
    // shows whether it is vertical.
    if (face.empty() && known) face = DeviceText(fonts->GetFontBlock28(f->dwDeviceFace - 1));
    v = IsVerticalFace(face);
  }
  TextColourAndRop(p, 0xFC);
  ClipToTextBox(p, 0, v);
  WORD symbolSet = 0;
  if (known) {
    if (const BYTE* b = fonts->GetFontBlock72(f->dwDeviceFace - 1)) std::memcpy(&symbolSet, b, 2);
  }
  m_pPrinter->SetFont(p->pFont, GetFontPixelHeight(f), symbolSet);
  const XlCharTransform t = GetCharTransform(p, v);
  m_pPrinter->SetCharScale(t.scaleX, t.scaleY);
  // A font that is already italic gets no shear, or it would slant twice.
  if ((f->flFlags & FONT_RECORD_ITALIC) != 0) {
    m_pPrinter->SetCharShear(0, 0);
  } else if (v && f->lOrientation == 0) {
    m_pPrinter->SetCharShear(GetCharTransform(p, false).shearX, 0);
  } else {
    m_pPrinter->SetCharShear(t.shearX, t.shearY);
  }
  LONG x = t.startX, y = t.startY;
  // Only Shift-JIS runs use the computed angle and shifted origin. Other runs start at their first
  // position, or at 0 without one, and turn by the escapement in whole degrees.
  if (f->bCharSet == 128) {
    m_pPrinter->SetCharBoldValue(t.bold);
    m_pPrinter->SetCharAngle(t.angle);
  } else {
    m_pPrinter->SetCharAngle(static_cast<FLOAT>(f->lEscapement / 10));
    x = p->pPositions != nullptr && p->cPositions > 0 ? p->pPositions[0].x : 0;
    y = p->pPositions != nullptr && p->cPositions > 0 ? p->pPositions[0].y : 0;
  }
  // The cursor takes 16-bit coordinates. Clamping keeps a far-off start at the edge of the range,
  // where a plain cast would wrap it to the other side.
  m_pPrinter->SetCursor(static_cast<SHORT>(std::clamp<LONG>(x, -32768, 32767)), static_cast<SHORT>(std::clamp<LONG>(y, -32768, 32767)));
  const UINT cp = CBasePrinter::GetFontCodePage(p->pFont);
  for (WORD& c : codes) {
    // Code page 42 is the Windows symbol code page. Symbol fonts keep their characters at 0xF000
    // and up, so the low byte is the code: 0xF0B7 becomes 0xB7.
    if (cp == 42) {
      c &= 0xFF;
      continue;
    }
    char out[2] = {};
    const WCHAR ch = c;
    const int n = CBasePrinter::WideToCodePage(cp, &ch, 1, out, 2);
    // A double-byte character is packed with its lead byte high, so 0x82 0xA0 becomes 0x82A0. When
    // the conversion gives no bytes, the code stays as it was.
    c = n == 2 ? static_cast<WORD>((static_cast<BYTE>(out[0]) << 8) | static_cast<BYTE>(out[1]))
               : n == 1 ? static_cast<BYTE>(out[0]) : c;
  }
  TextWithSpacing(p, codes, p->pPositions);
  TextOverlayReset(p, 0xFC);
}

// ---- runs of mixed character width ----

bool CPdlPclXL::IsMixedWidthVerticalRun(DRAW_TEXTOUT* p) {
  FONT_RECORD* f = p->pFont->GetFontRecord();
  if (p->cChars <= 0) return false;
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  const bool device = (f->flFlags & FONT_RECORD_DEVICE) != 0;
  std::u16string face = Text16(f->pszFaceName);
  if (device && f->bCharSet == 128) {
    if (face.empty() && fonts != nullptr && f->dwDeviceFace != 0 && f->dwDeviceFace <= fonts->GetFontCount()) {
      face = DeviceText(fonts->GetFontBlock28(f->dwDeviceFace - 1));
    }
    // Horizontal text needs no splitting, so only a vertical face goes on to the byte count.
    if (!IsVerticalFace(face)) return false;
  } else if (!device && !IsVerticalFace(face)) {
    return false;
  }
  const UINT cp = CBasePrinter::GetFontCodePage(p->pFont);
  int bytes = 0;
  for (LONG i = 0; i < p->cChars; ++i) {
    char out[4];
    bytes += CBasePrinter::WideToCodePage(cp, p->pText + i, 1, out, 4);
  }
  // One byte for each character means all narrow, and two means all wide; anything between is a
  // mixture. A Latin letter with one kanji makes 3 bytes for 2 characters, neither 2 nor 4, so the
  // run is split.
  return bytes != 0 && bytes != p->cChars && bytes != 2 * p->cChars;
}

void CPdlPclXL::TextOutByWidth(DRAW_TEXTOUT* p, bool deviceFont) {
  const UINT cp = CBasePrinter::GetFontCodePage(p->pFont);
  auto width = [&](LONG i) {
    char out[4];
    return CBasePrinter::WideToCodePage(cp, p->pText + i, 1, out, 4);
  };
  LONG start = 0;
  while (start < p->cChars) {
    LONG end = start + 1;
    // A piece extends while the converted width stays the same. Two letters, two kanji and a
    // letter give three pieces, and the first character of each then speaks for the whole piece in
    // GetCharTransform.
    const int w = width(start);
    while (end < p->cChars && width(end) == w) ++end;
    // The copy is shallow: the pieces share the run's font, text and position arrays, so a change
    // to the font record by one piece is seen by the next.
    DRAW_TEXTOUT piece = *p;
    piece.pText = p->pText + start;
    piece.cChars = end - start;
    if (p->pPositions != nullptr && p->cPositions > start) {
      piece.pPositions = p->pPositions + start;
      // The count is cut to the piece's own length, so its last character does not take a step
      // towards the next piece, which sets its own cursor.
      piece.cPositions = std::min(p->cPositions - start, end - start);
    }
    if (p->pAdvances != nullptr) piece.pAdvances = p->pAdvances + start;
    if (deviceFont) {
      TextOutKind3(&piece);
    } else {
      TextOutKind2(&piece);
    }
    start = end;
  }
}
