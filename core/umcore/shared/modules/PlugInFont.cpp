/*
 * Makes the GDI font for a plug-in's face, size and style, turned by 270 degrees, and keeps it
 * selected in a DC until Release. Select makes it twice: the first font reveals which charset the
 * face carries, and the second is made with that charset. The code page helpers turn the system's
 * code page or the font's cmap table into the charset.
 */
#include "PlugInFont.h"

#include <cstring>
#include <vector>

#include "fonts/TrueTypeTables.h"
#include "platform/text.h"

// A code page not listed, and the 0 that CodePageFromCmapTable gives for no answer, become
// DEFAULT_CHARSET.
BYTE CodePageToCharset(UINT codePage) {
  switch (codePage) {
    case 1: return 255;
    case 42: return 2;
    case 866: return 204;
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1252: return 163;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1361: return 130;
    default: return DEFAULT_CHARSET;
  }
}

// The ANSI code page when it is one of those listed, else 0: 932 stays 932, 1252 gives 0.
UINT SystemCodePage() {
  const UINT acp = GetACP();
  switch (acp) {
    case 254: case 874: case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1253: case 1255: case 1256:
      return acp;
    default:
      return 0;
  }
}

bool IsFarEastCodePage() {
  const UINT cp = SystemCodePage();
  return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

namespace {

WORD BigEndian16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
DWORD BigEndian32(const BYTE* p) {
  return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) | p[3];
}

}  // namespace

// After a 4-byte header come records of 8 bytes: platform, encoding, offset. The first record of
// platform 3 (Windows) decides, and its subtable must have format 4; encoding 2 then gives 932.
// Encoding 1, Unicode, names no code page and gives 0, as does a table cut short.
UINT CodePageFromCmapTable(const BYTE* table, std::size_t size) {
  if (table == nullptr || size < 4) return 0;
  const WORD count = BigEndian16(&table[2]);
  for (DWORD i = 0; i < count; ++i) {
    const std::size_t rec = 4 + static_cast<std::size_t>(i) * 8;
    if (rec + 8 > size) return 0;
    if (BigEndian16(&table[rec]) != 3) continue;
    const WORD encoding = BigEndian16(&table[rec + 2]);
    const DWORD offset = BigEndian32(&table[rec + 4]);
    // The offset is compared first, so that size - offset cannot wrap around.
    if (offset > size || size - offset < 2) return 0;
    if (BigEndian16(&table[offset]) != 4) return 0;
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

UINT CodePageFromFontCmap(HDC hdc) {
  const DWORD tag = qv::fonts::MakeTableTag('c', 'm', 'a', 'p');
  // Without a buffer the call returns the table's size, or the error value when the selected font
  // has no such table.
  const DWORD size = ::GetFontData(hdc, tag, 0, nullptr, 0);
  if (size == 0xFFFFFFFFu || size < 4) return 0;
  std::vector<BYTE> table(size);
  if (::GetFontData(hdc, tag, 0, table.data(), size) != size) return 0;
  return CodePageFromCmapTable(table.data(), table.size());
}

CPlugInFont::CPlugInFont(const DEVMODEW* pDevMode, const char* pszFace, double dPointSize, LONG nStyle)
    : m_pDevMode(pDevMode), m_dPointSize(dPointSize), m_nStyle(nStyle) {
  // LOGFONT holds 31 characters and the terminator; longer faces are cut.
  if (pszFace != nullptr) std::strncpy(m_szFace, pszFace, LF_FACESIZE - 1);
}

// Puts the previous font back into the DC, so the DC must still be valid here.
CPlugInFont::~CPlugInFont() { Release(); }

bool CPlugInFont::MakeLogFont(LOGFONTA* pLogFont) {
  if (pLogFont == nullptr) return false;
  std::memset(pLogFont, 0, sizeof(*pLogFont));
  const double dpi = m_pDevMode != nullptr ? m_pDevMode->dmPrintQuality : 0;
  // A negative height asks for the em size: 10 points at 300 dpi give 41.67, rounded to -42.
  // Without a DEVMODE it is 0, GDI's default height.
  pLogFont->lfHeight = -static_cast<LONG>(dpi * m_dPointSize / 72.0 + 0.5);
  pLogFont->lfEscapement = 2700;
  pLogFont->lfOrientation = 2700;
  pLogFont->lfWeight = (m_nStyle & 4) != 0 ? 700 : 400;
  pLogFont->lfItalic = (m_nStyle & 2) != 0 ? 1 : 0;
  pLogFont->lfCharSet = DEFAULT_CHARSET;
  pLogFont->lfOutPrecision = 7;  // OUT_TT_ONLY_PRECIS
  std::memcpy(pLogFont->lfFaceName, m_szFace, LF_FACESIZE);
  return true;
}

// Overwrites the stored handles, so Release has to come first. Without a DC it fails but leaves
// the new font in m_hFont for Release to delete.
bool CPlugInFont::CreateAndSelect(const LOGFONTA& lf) {
  m_hFont = ::CreateFontIndirectA(&lf);
  if (m_hFont == nullptr || m_hdc == nullptr) return false;
  m_hPrevious = ::SelectObject(m_hdc, m_hFont);
  return true;
}

void CPlugInFont::Select(HDC hdc, bool bWin9x) {
  Release();
  m_hdc = hdc;
  LOGFONTA lf{};
  MakeLogFont(&lf);
  lf.lfCharSet = CodePageToCharset(GetACP());
  // Far-east faces are looked up at normal weight; bold is put back once the set is known.
  bool lowered = false;
  if (lf.lfWeight > 400 && (lf.lfCharSet == 128 || lf.lfCharSet == 134 || lf.lfCharSet == 136 || lf.lfCharSet == 129)) {
    lf.lfWeight = 400;
    lowered = true;
  }
  if (!CreateAndSelect(lf)) return;
  if (!bWin9x) {
    // With code page 932 and bold, the first font had charset 128 and weight 400; encoding 2 in
    // its cmap leads to 128 again, and the second font gets 700.
    lf.lfCharSet = CodePageToCharset(CodePageFromFontCmap(hdc));
    if (lowered) lf.lfWeight = 700;
  } else {
    TEXTMETRICA tm{};
    if (::GetTextMetricsA(hdc, &tm)) lf.lfCharSet = tm.tmCharSet;
  }
  Release();
  // Release has cleared the DC, and CreateAndSelect needs it.
  m_hdc = hdc;
  CreateAndSelect(lf);
}

// The previous font goes back first, because GDI does not delete a font still selected in a DC.
// With the handles cleared, a second call does nothing.
void CPlugInFont::Release() {
  if (m_hdc != nullptr && m_hPrevious != nullptr) ::SelectObject(m_hdc, m_hPrevious);
  if (m_hFont != nullptr) ::DeleteObject(m_hFont);
  m_hPrevious = nullptr;
  m_hFont = nullptr;
  m_hdc = nullptr;
}
