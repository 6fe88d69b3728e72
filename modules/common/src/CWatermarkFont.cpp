#include "fm/CWatermarkFont.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/basics.h"
#include "platform/sysinfo.h"
#include "platform/text.h"

namespace qv::fm {

namespace {

constexpr DWORD kCmapTag = 0x70616D63;  // 'cmap' as GetFontData takes it
constexpr DWORD kMaxCmapSize = 16u << 20;

WORD BigEndian16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
DWORD BigEndian32(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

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
  if (!(h == h)) return 0;
  if (h >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (h <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(h);
}

}  // namespace

BYTE CharsetFromCodePage(UINT codePage) {
  switch (codePage) {
    case 1: return 255;     // OEM_CHARSET
    case 42: return 2;      // SYMBOL_CHARSET
    case 866: return 204;   // RUSSIAN_CHARSET
    case 874: return 222;   // THAI_CHARSET
    case 932: return 128;   // SHIFTJIS_CHARSET
    case 936: return 134;   // GB2312_CHARSET
    case 949: return 129;   // HANGEUL_CHARSET
    case 950: return 136;   // CHINESEBIG5_CHARSET
    case 1250: return 238;  // EASTEUROPE_CHARSET
    case 1252: return 0;    // ANSI_CHARSET
    case 1253: return 161;  // GREEK_CHARSET
    case 1254: return 162;  // TURKISH_CHARSET
    case 1255: return 177;  // HEBREW_CHARSET
    case 1256: return 178;  // ARABIC_CHARSET
    case 1257: return 186;  // BALTIC_CHARSET
    case 1361: return 130;  // JOHAB_CHARSET
    default: return 1;      // DEFAULT_CHARSET
  }
}

UINT CodePageFromCmap(const BYTE* table, size_t size) {
  if (table == nullptr || size < 4) return 0;
  const WORD count = BigEndian16(table + 2);
  for (size_t i = 0; i < count; ++i) {
    const size_t record = 4 + 8 * i;
    if (record + 8 > size) return 0;
    if (BigEndian16(table + record) != 3) continue;
    const WORD encoding = BigEndian16(table + record + 2);
    const DWORD offset = BigEndian32(table + record + 4);
    if (offset > size || size - offset < 2) return 0;
    if (BigEndian16(table + offset) != 4) return 0;
    switch (encoding) {
      case 2: return 932;
      case 3: return 936;
      case 4: return 950;
      case 5: return 949;
      case 6: return 1361;
      default: return 0;
    }
  }
  return 0;
}

CWatermarkFont::CWatermarkFont(const DEVMODEW* pDevMode, double scale, const WATERMARK_FONT_ENTRY& entry)
    : m_entry(entry), m_pDevMode(pDevMode), m_scale(scale) {
  m_entry.szFaceName[sizeof m_entry.szFaceName - 1] = 0;
}

bool CWatermarkFont::BuildLogFont(LOGFONTA* pLogFont) const {
  if (pLogFont == nullptr) return true;
  *pLogFont = LOGFONTA{};
  const int resolution = m_pDevMode != nullptr ? m_pDevMode->dmPrintQuality : 0;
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

UINT CWatermarkFont::CmapCodePage() const {
  const DWORD size = GetFontData(m_hdc, kCmapTag, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0 || size > kMaxCmapSize) return 0;
  std::vector<BYTE> table(size);
  const DWORD read = GetFontData(m_hdc, kCmapTag, 0, table.data(), size);
  if (read == GDI_ERROR) return 0;
  return CodePageFromCmap(table.data(), std::min<size_t>(read, size));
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
  HGDIOBJ previous = probe != nullptr ? SelectObject(hdc, probe) : nullptr;
  if (OnNtPlatform()) {
    m_logFont.lfCharSet = CharsetFromCodePage(CmapCodePage());
    if (lowered) m_logFont.lfWeight = FW_BOLD;
  } else {
    TEXTMETRICA tm{};
    if (GetTextMetricsA(hdc, &tm)) m_logFont.lfCharSet = tm.tmCharSet;
  }
  if (probe != nullptr) {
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
