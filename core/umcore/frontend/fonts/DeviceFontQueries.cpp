/*
 * Computes the answers to GDI's font queries from a snapshot of device state. DeviceFontStateOf
 * takes the snapshot, and the query functions read fonts and settings from it, not from the
 * device. GDI's iFace counts from 1 while CDevFonts counts from 0, so each query subtracts one.
 * Glyph widths come from pushing a 4096-unit design vector through the font's transform and
 * scaling by the design width, which keeps QueryFontData and QueryAdvanceWidths on the same
 * rounding.
 */
#include "fonts/DeviceFontQueries.h"

#include <cstdlib>
#include <cstring>

#include "device/CPrinter.h"
#include "fonts/FontMath.h"
#include "fonts/FontNames.h"

namespace qv::fonts {
namespace {

// Font index of a device FONTOBJ in the state's file, or -1.
int64_t DeviceFontIndex(const DEVICE_FONT_STATE& state, const FONTOBJ* pfo) {
  // Compared with the file's full count, not the offered one. An accepted index has metrics, which
  // is why callers dereference FontMetrics without a null test.
  if (!state.pFonts || !pfo || pfo->iFace == 0 || pfo->iFace > state.pFonts->FontCount()) return -1;
  return static_cast<int64_t>(pfo->iFace) - 1;
}

bool Apply(XFORMOBJ* pxo, ULONG mode, LONG x, LONG y, POINTL* out) {
  POINTL in{x, y};
  *out = POINTL{0, 0};
  return XFORMOBJ_bApplyXform(pxo, mode, 1, &in, out) != FALSE;
}

LONG LengthOf(const POINTL& v) { return VectorLength(v.x, v.y); }

// (w * v) >> 12 rounded to a pixel: a design width scaled by a transformed 4096-unit vector.
FIX Scaled(int64_t w, int64_t v) { return RoundFix((w * v) >> 12); }

// ptqD holds 28.36 fixed point, so a 28.4 value goes into the high half and the low 32 fraction
// bits are zero.
LARGE_INTEGER HighPart(FIX v) {
  LARGE_INTEGER q{};
  q.u.LowPart = 0;
  q.u.HighPart = v;
  return q;
}

}  // namespace

DEVICE_FONT_STATE DeviceFontStateOf(CPrinter* pDevice) {
  DEVICE_FONT_STATE state;
  // The default state has bUsable false and no fonts, so the queries offer nothing for a null
  // device.
  if (!pDevice) return state;
  state.bUsable = pDevice->CanUseDeviceFonts();
  state.bNonJapaneseUse = pDevice->IsNonJapaneseUse() != 0;
  state.outputLanguage = pDevice->GetOutputLanguage();
  DWORD flags256 = 0;
  std::memcpy(&flags256, pDevice->GetSetupBytes() + 256, sizeof flags256);
  state.bSymbolUsesFirstGlyphSet = (flags256 & 0x8) != 0;
  state.pszDocName = pDevice->GetDocName();
  const DEVMODEW* dm = pDevice->GetDevMode();
  state.printQuality = dm ? dm->dmPrintQuality : 0;
  // The first call for a device may read the font file here.
  CDevFonts* fonts = pDevice->GetDevFonts();
  state.pFonts = fonts && fonts->IsLoaded() ? fonts : nullptr;
  return state;
}

ULONG_PTR QueryFont(const DEVICE_FONT_STATE& state, ULONG iFace) {
  if (!state.bUsable || !state.pFonts) return 0;
  const ULONG offered = state.pFonts->OfferedFontCount(state.outputLanguage, state.bNonJapaneseUse);
  if (iFace == 0) return offered;
  // Keeps back a font that OfferedFontCount left out, although FontMetrics would still find it.
  if (iFace > offered) return 0;
  return reinterpret_cast<ULONG_PTR>(state.pFonts->FontMetrics(iFace - 1));
}

FD_GLYPHSET* QueryFontTree(const DEVICE_FONT_STATE& state, ULONG iFace, ULONG iMode) {
  if (!state.bUsable || !state.pFonts || iMode != QFT_GLYPHSET || iFace == 0) return nullptr;
  const IFIMETRICS* ifi = state.pFonts->FontMetrics(iFace - 1);
  if (!ifi) return nullptr;
  if (state.bSymbolUsesFirstGlyphSet && ifi->jWinCharSet == SYMBOL_CHARSET && !IsWordDocument(state.pszDocName)) {
    // The argument is a font index, so this is the set used by the first font, and may be null if
    // that font has none.
    return state.pFonts->GlyphSet(0);
  }
  return state.pFonts->GlyphSet(iFace - 1);
}

LONG QueryFontData(const DEVICE_FONT_STATE& state, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                   ULONG cjSize) {
  XFORMOBJ* pxo = pfo ? FONTOBJ_pxoGetXform(pfo) : nullptr;
  if (!pxo) return FD_ERROR;
  if (iMode != QFD_GLYPHANDBITMAP && iMode != QFD_MAXEXTENTS) return FD_ERROR;
  if (iMode == QFD_GLYPHANDBITMAP && !pgd) return 0;
  // Answers the size query before the font is looked up, so it works without a loaded device font.
  if (iMode == QFD_MAXEXTENTS && !pv) return sizeof(FD_DEVICEMETRICS);
  const int64_t font = DeviceFontIndex(state, pfo);
  if (font < 0) return FD_ERROR;
  const DWORD i = static_cast<DWORD>(font);
  const IFIMETRICS& ifi = *state.pFonts->FontMetrics(i);
  const bool sjis = ifi.jWinCharSet == SHIFTJIS_CHARSET;
  const LONG top = ifi.rclFontBox.top, bottom = ifi.rclFontBox.bottom;

  if (iMode == QFD_GLYPHANDBITMAP) {
    LONG c = 0;
    if (sjis) {
      // Shift-JIS fonts skip the width table: handles up to 255 take half of the 1000-unit em and
      // higher ones the whole.
      c = hg <= 255 ? 500 : 1000;
    } else {
      WORD w = 0;
      if (state.pFonts->Width(i, hg, &w)) c = w;
    }
    POINTL t{}, b{}, v{};
    if (!Apply(pxo, XF_LTOFX, 0, top, &t) || !Apply(pxo, XF_LTOFX, 0, bottom, &b) ||
        !Apply(pxo, XF_LTOFX, 4096, 0, &v)) {
      return FD_ERROR;
    }
    pgd->hg = hg;
    // A length has lost its sign, so the sign of the design coordinate is put back. Using lengths
    // keeps the result the same when the text is rotated.
    pgd->fxInkTop = RoundFix(top < 0 ? -static_cast<int64_t>(LengthOf(t)) : LengthOf(t));
    pgd->fxInkBottom = RoundFix(bottom < 0 ? -static_cast<int64_t>(LengthOf(b)) : LengthOf(b));
    const LONG length = LengthOf(v);
    // If 1000 units map to 100 pixels, 4096 units map to about 6554 in 28.4. A width of 500 then
    // gives (500 * 6554) >> 12 = 800, which is 50 pixels.
    pgd->fxD = Scaled(c, length);
    pgd->fxA = 0;
    // With fxA zero and fxAB equal to fxD, the glyph is reported as filling its whole advance.
    pgd->fxAB = pgd->fxD;
    pgd->ptqD.x = HighPart(Scaled(c, v.x));
    pgd->ptqD.y = HighPart(Scaled(c, v.y));
    return 0;
  }

  // Writing a whole FD_DEVICEMETRICS into a smaller buffer would run past it.
  if (cjSize < sizeof(FD_DEVICEMETRICS)) return FD_ERROR;
  POINTL base{}, side{}, asc{}, desc{}, maxInc{}, ul{}, so{}, ulThick{};
  // XF_LTOFX gives 28.4 values and XF_LTOL whole pixels, so the two groups of vectors must not be
  // mixed in later arithmetic.
  if (!Apply(pxo, XF_LTOFX, 1000, 0, &base) || !Apply(pxo, XF_LTOFX, 0, -1000, &side) ||
      !Apply(pxo, XF_LTOFX, 0, top, &asc) || !Apply(pxo, XF_LTOFX, 0, std::abs(bottom), &desc) ||
      !Apply(pxo, XF_LTOL, ifi.fwdMaxCharInc, 0, &maxInc) ||
      !Apply(pxo, XF_LTOL, 0, -ifi.fwdUnderscorePosition, &ul) ||
      !Apply(pxo, XF_LTOL, 0, -ifi.fwdStrikeoutPosition, &so) ||
      !Apply(pxo, XF_LTOL, 0, ifi.fwdUnderscoreSize, &ulThick)) {
    return FD_ERROR;
  }
  auto* m = static_cast<FD_DEVICEMETRICS*>(pv);
  m->flRealizedType = 0;
  const LONG baseLength = LengthOf(base), sideLength = LengthOf(side);
  // Divides by the length to get a unit vector; a transform that collapses the axis gives a zero
  // vector instead of a division by zero.
  m->pteBase = baseLength ? POINTE{static_cast<FLOATL>(base.x) / baseLength, static_cast<FLOATL>(base.y) / baseLength}
                          : POINTE{0, 0};
  m->pteSide = sideLength ? POINTE{static_cast<FLOATL>(side.x) / sideLength, static_cast<FLOATL>(side.y) / sideLength}
                          : POINTE{0, 0};
  // The side vector is 1000 units long in 28.4, so a length of 1600 is an em of 100 pixels, or 12
  // points at 600 dpi.
  const LONG em = std::abs(sideLength / 16);
  const LONG points = MulDivRound(em, 72, state.printQuality);
  const BYTE family = ifi.jWinPitchAndFamily;
  LONG external = 0;
  if (family & FF_ROMAN) {
    external = 2;
  } else if (family & FF_SWISS) {
    external = points <= 12 ? 2 : points == 13 ? 3 : 4;
  } else {
    external = MulDivRound(points, 196, 1000);
  }
  // The part of the font box beyond the 1000-unit em, in pixels: top 880 and bottom -220 exceed it
  // by 100 units, or 10 pixels at an em of 100.
  LONG internal = MulDivRound(top - bottom - 1000, em, 1000);
  if (internal < 0) internal = 0;
  const bool fixedPitch = (family & FIXED_PITCH) != 0;
  // external is in points and internal in pixels. At 600 dpi, 3 points are 25 pixels; less an
  // internal 10 that leaves 15, stored as 240 in 28.4.
  LONG extLeading = (MulDivRound(external, state.printQuality, 72) - internal) * 16;
  if (extLeading < 0 || fixedPitch) extLeading = 0;
  m->lNonLinearExtLeading = extLeading;
  // For other fonts the field keeps what the caller's buffer held.
  if (fixedPitch) m->lNonLinearIntLeading = 0;
  m->cxMax = static_cast<ULONG>(LengthOf(maxInc));
  // A non-zero lD tells GDI that the glyphs share one advance, so proportional fonts must report
  // 0.
  m->lD = (sjis && ifi.fwdMaxCharInc == ifi.fwdAveCharWidth) || fixedPitch ? static_cast<LONG>(m->cxMax) : 0;
  m->fxMaxAscender = RoundFix(LengthOf(asc));
  m->fxMaxDescender = RoundFix(LengthOf(desc));
  m->ptlUnderline1 = ul;
  m->ptlStrikeOut = so;
  m->ptlULThickness = ulThick;
  m->ptlSOThickness = ulThick;
  return sizeof(FD_DEVICEMETRICS);
}

BOOL QueryAdvanceWidths(const DEVICE_FONT_STATE& state, FONTOBJ* pfo, ULONG iMode, const HGLYPH* phg,
                        USHORT* pWidths, ULONG cGlyphs) {
  if (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS) return FALSE;
  // Asking for no glyphs succeeds before the pointers and the font are checked.
  if (cGlyphs == 0) return TRUE;
  XFORMOBJ* pxo = pfo ? FONTOBJ_pxoGetXform(pfo) : nullptr;
  const int64_t font = DeviceFontIndex(state, pfo);
  if (!phg || !pWidths || !pxo || font < 0) return FALSE;
  const DWORD i = static_cast<DWORD>(font);
  const IFIMETRICS& ifi = *state.pFonts->FontMetrics(i);
  POINTL v{};
  if (!Apply(pxo, XF_LTOFX, 4096, 0, &v)) return FALSE;
  const LONG length = LengthOf(v);
  for (ULONG k = 0; k < cGlyphs; ++k) {
    LONG w = 0;
    if (ifi.jWinCharSet == SHIFTJIS_CHARSET) {
      w = phg[k] > 255 ? ifi.fwdMaxCharInc : ifi.fwdAveCharWidth;
    } else {
      WORD table = 0;
      // A handle without a table entry gets width 0 and the loop goes on; the call does not fail.
      if (state.pFonts->Width(i, phg[k], &table)) w = table;
    }
    // In 28.4, 16 bits hold advances just under 4096 pixels.
    pWidths[k] = static_cast<USHORT>(Scaled(w, length));
  }
  return TRUE;
}

EXTTEXTMETRIC ExtendedTextMetrics(const IFIMETRICS& ifi) {
  EXTTEXTMETRIC etm{};
  etm.etmSize = sizeof(EXTTEXTMETRIC);
  etm.etmPointSize = 240;
  etm.etmOrientation = 0;
  etm.etmMasterHeight = 1000;
  etm.etmMinScale = 0;
  etm.etmMaxScale = 1000;
  etm.etmMasterUnits = 1000;
  etm.etmCapHeight = ifi.fwdCapHeight;
  etm.etmXHeight = ifi.fwdXHeight;
  etm.etmLowerCaseAscent = ifi.fwdTypoAscender;
  etm.etmLowerCaseDescent = ifi.fwdTypoDescender;
  // Keeps the low 16 bits, which preserves small negative angles: -120 is 0xFFFFFF88, cut to
  // 0xFF88, again -120 as a SHORT.
  etm.etmSlant = static_cast<SHORT>(ifi.lItalicAngle & 0xFFFF);
  etm.etmSuperScript = ifi.fwdSuperscriptYOffset;
  etm.etmSubScript = ifi.fwdSubscriptYOffset;
  etm.etmSuperScriptSize = ifi.fwdSuperscriptYSize;
  etm.etmSubScriptSize = ifi.fwdSubscriptYSize;
  etm.etmUnderlineOffset = ifi.fwdUnderscorePosition;
  etm.etmUnderlineWidth = ifi.fwdUnderscoreSize;
  // The upper line sits at half the offset and the lower at the full one. Division truncates
  // toward zero, so -75 gives -37.
  etm.etmDoubleUpperUnderlineOffset = static_cast<SHORT>(ifi.fwdUnderscorePosition / 2);
  etm.etmDoubleLowerUnderlineOffset = ifi.fwdUnderscorePosition;
  etm.etmDoubleUpperUnderlineWidth = static_cast<SHORT>(ifi.fwdUnderscoreSize / 2);
  etm.etmDoubleLowerUnderlineWidth = static_cast<SHORT>(ifi.fwdUnderscoreSize / 2);
  etm.etmStrikeOutOffset = ifi.fwdStrikeoutPosition;
  etm.etmStrikeOutWidth = ifi.fwdStrikeoutSize;
  etm.etmKernPairs = 0;
  etm.etmKernTracks = 0;
  return etm;
}

}  // namespace qv::fonts
