/*
 * Builds the GDI font for a watermark and keeps it selected in a device context until it is
 * released. BuildLogFont turns the stored entry into a LOGFONTA; CreateFont selects a probe font
 * made from it, learns which character set to ask for, then creates and selects the final font.
 * ReleaseFont undoes this through the handles CreateFont stored, so it has to run while that
 * device context still exists.
 */
#include "fm/CWatermarkFont.h"

#include <limits>

#include "modules/PlugInFont.h"
#include "platform/basics.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace qv::fm {

namespace {

bool IsFarEastCharset(BYTE charset) {
  return charset == SHIFTJIS_CHARSET || charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET ||
         charset == HANGEUL_CHARSET;
}

bool OnNtPlatform() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// size * scale, truncated toward zero, kept within int.
int ScaledSize(DWORD size, double scale) {
  const double h = static_cast<double>(size) * scale;
  // NaN and out-of-range values are caught before the cast, because converting them to int is
  // undefined behaviour.
  if (!(h == h)) return 0;
  if (h >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (h <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(h);
}

}  // namespace

BYTE CharsetFromCodePage(UINT codePage) {
  // The plug-in kit's table, but for the Western code page, which is ANSI_CHARSET here.
  return codePage == 1252 ? ANSI_CHARSET : CodePageToCharset(codePage);
}

UINT CodePageFromCmap(const BYTE* table, size_t size) { return CodePageFromCmapTable(table, size); }

CWatermarkFont::CWatermarkFont(const DEVMODEW* pDevMode, double scale, const WATERMARK_FONT_ENTRY& entry)
    : m_entry(entry), m_pDevMode(pDevMode), m_scale(scale) {
  // Forces a terminator, so that the copying loop in BuildLogFont stops inside the array even when
  // the name fills it.
  m_entry.szFaceName[sizeof m_entry.szFaceName - 1] = 0;
}

bool CWatermarkFont::BuildLogFont(LOGFONTA* pLogFont) const {
  if (pLogFont == nullptr) return true;
  *pLogFont = LOGFONTA{};
  const int resolution = m_pDevMode != nullptr ? m_pDevMode->dmPrintQuality : 0;
  // A negative height asks GDI for character height instead of cell height. Size 48 at scale 1.0
  // and 600 dpi gives MulDiv(48, 600, 72) = 400, so lfHeight becomes -400.
  pLogFont->lfHeight = -MulDiv(ScaledSize(m_entry.dwSize, m_scale), resolution, 72);
  size_t i = 0;
  for (; i + 1 < sizeof pLogFont->lfFaceName && m_entry.szFaceName[i] != 0; ++i) {
    pLogFont->lfFaceName[i] = m_entry.szFaceName[i];
  }
  pLogFont->lfFaceName[i] = 0;
  pLogFont->lfWeight = (m_entry.dwStyle & WATERMARK_STYLE_BOLD) ? FW_BOLD : FW_NORMAL;
  pLogFont->lfItalic = (m_entry.dwStyle & WATERMARK_STYLE_ITALIC) ? 1 : 0;
  // The text runs downward.
  pLogFont->lfEscapement = 2700;
  pLogFont->lfOrientation = 2700;
  pLogFont->lfCharSet = DEFAULT_CHARSET;
  pLogFont->lfOutPrecision = OUT_TT_ONLY_PRECIS;
  return true;
}

void CWatermarkFont::CreateFont(HDC hdc) {
  m_hdc = hdc;
  BuildLogFont(&m_logFont);
  // A bold Far East face is probed at normal weight: its character map is what counts.
  bool lowered = false;
  if (m_logFont.lfWeight > FW_NORMAL && IsFarEastCharset(CharsetFromCodePage(GetACP()))) {
    m_logFont.lfWeight = FW_NORMAL;
    lowered = true;
  }
  HFONT probe = CreateFontIndirectA(&m_logFont);
  // The probe must be selected before the queries below, since they are given only the device
  // context and not the font.
  HGDIOBJ previous = probe != nullptr ? SelectObject(hdc, probe) : nullptr;
  if (OnNtPlatform()) {
    m_logFont.lfCharSet = CharsetFromCodePage(CodePageFromFontCmap(m_hdc));
    if (lowered) m_logFont.lfWeight = FW_BOLD;
  } else {
    TEXTMETRICA tm{};
    if (GetTextMetricsA(hdc, &tm)) m_logFont.lfCharSet = tm.tmCharSet;
  }
  if (probe != nullptr) {
    // GDI cannot properly delete a font that is still selected, so the earlier one goes back
    // first.
    if (previous != nullptr) SelectObject(hdc, previous);
    DeleteObject(probe);
  }
  m_hFont = CreateFontIndirectA(&m_logFont);
  m_hPreviousFont = m_hFont != nullptr ? SelectObject(hdc, m_hFont) : nullptr;
}

void CWatermarkFont::ReleaseFont() {
  if (m_hdc != nullptr && m_hPreviousFont != nullptr) SelectObject(m_hdc, m_hPreviousFont);
  if (m_hFont != nullptr) DeleteObject(m_hFont);
  m_hFont = nullptr;
  m_hPreviousFont = nullptr;
}

}  // namespace qv::fm
