// The answers of the font DDI functions, computed from the device's device-font file and the
// few device settings they depend on. The DDI entry points (DdiFonts.cpp) gather that state
// from the device object and call these.
#pragma once

#include "fonts/CDevFonts.h"
#include "platform/ddi.h"

class CPrinter;

namespace qv::fonts {

struct DEVICE_FONT_STATE {
  CDevFonts* pFonts = nullptr;
  bool bUsable = false;                   // device fonts may be offered at all
  bool bNonJapaneseUse = true;            // not a Japanese model on a Japanese system
  BYTE outputLanguage = 0;                // setup block byte 193
  bool bSymbolUsesFirstGlyphSet = false;  // setup u32 at 256, bit 3
  const WCHAR* pszDocName = nullptr;      // the device's kept document name
  LONG printQuality = 0;                  // DEVMODE dmPrintQuality
};

// What the device object says; pFonts is NULL when it has no device-font file loaded.
DEVICE_FONT_STATE DeviceFontStateOf(CPrinter* pDevice);

// DrvQueryFont: iFace 0 the offered count, else the IFIMETRICS of font iFace - 1 (NULL past
// the offered count); 0 when device fonts are not usable.
ULONG_PTR QueryFont(const DEVICE_FONT_STATE& state, ULONG iFace);
// DrvQueryFontTree: the glyph set of font iFace - 1 (QFT_GLYPHSET only).
FD_GLYPHSET* QueryFontTree(const DEVICE_FONT_STATE& state, ULONG iFace, ULONG iMode);

// DrvQueryFontData for a device font (pfo->iFace).
LONG QueryFontData(const DEVICE_FONT_STATE& state, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                   PVOID pv, ULONG cjSize);
// DrvQueryAdvanceWidths for a device font: 16-bit 28.4 advances.
BOOL QueryAdvanceWidths(const DEVICE_FONT_STATE& state, FONTOBJ* pfo, ULONG iMode, const HGLYPH* phg,
                        USHORT* pWidths, ULONG cGlyphs);

// DrvFontManagement escapes.
inline constexpr ULONG FM_GETEXTENDEDTEXTMETRICS = 256;
inline constexpr ULONG FM_GETFACENAME = 513;
inline constexpr ULONG FM_DOWNLOADFACE = 514;

// GETEXTENDEDTEXTMETRICS from a font's metrics.
EXTTEXTMETRIC ExtendedTextMetrics(const IFIMETRICS& ifi);

}  // namespace qv::fonts
