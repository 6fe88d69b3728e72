/*
 * Fills one watermark record, with defaults or by field number, and works out how large a record's
 * text is on the display. Defaults take their texts from the printer data through GetText and
 * their face and size from the user-interface language. Measuring turns a record into a font with
 * MeasureFont and keeps the DC and that font per thread, so repeated measuring in one font creates
 * it once. It works on the record passed in, not on the one the object holds.
 */
#include "wmark/CWMSettings.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "devmode/BaseFeatures.h"
#include "platform/basics.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/config.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace {

constexpr int kMeasureDpi = 960;  // ten times the size on a 96 dpi display
constexpr int kPointsPerInch = 72;
// Point sizes beyond any page: keeps the pixel height within a LONG.
constexpr DWORD kLargestPointSize = 100000;
// Ids of texts in the printer data; the two colour ids are also stored in the record as
// dwColorNameId.
constexpr WORD kUndefinedText = 1912;
constexpr WORD kBlackText = 1870;
constexpr WORD kGreyText = 1906;

// Byte range of one field inside WATERMARK_RECORD. The position in kFields is the field number
// callers use, so entries may not be moved or removed; a number without a field keeps its place
// with width 0.
struct Field {
  size_t offset;
  size_t width;
};
// By field number; a width of 0 is no field.
constexpr Field kFields[] = {
    {offsetof(WATERMARK_RECORD, szText), sizeof(WATERMARK_RECORD::szText)},
    {offsetof(WATERMARK_RECORD, szName), sizeof(WATERMARK_RECORD::szName)},
    {offsetof(WATERMARK_RECORD, szFaceName), sizeof(WATERMARK_RECORD::szFaceName)},
    {offsetof(WATERMARK_RECORD, crColor), 4},
    {offsetof(WATERMARK_RECORD, szColorName), sizeof(WATERMARK_RECORD::szColorName)},
    {offsetof(WATERMARK_RECORD, dwSize), 4},
    {offsetof(WATERMARK_RECORD, dwStyle), 4},
    {0, 0},
    {offsetof(WATERMARK_RECORD, dwDecoration), 4},
    {offsetof(WATERMARK_RECORD, bCentered), 1},
    {offsetof(WATERMARK_RECORD, nPosX), 4},
    {offsetof(WATERMARK_RECORD, nPosY), 4},
    {0, 0},
    {offsetof(WATERMARK_RECORD, bDiagonal), 1},
    {offsetof(WATERMARK_RECORD, dwAngle), 4},
    {offsetof(WATERMARK_RECORD, bRotateCenter), 1},
    {offsetof(WATERMARK_RECORD, dwCount), 4},
    {offsetof(WATERMARK_RECORD, dwSpacing), 4},
    {offsetof(WATERMARK_RECORD, wLayer), 2},
    {offsetof(WATERMARK_RECORD, bFlag334), 1},
    {offsetof(WATERMARK_RECORD, dwRecalc), 4},
};

// The memory DC and the font of the last measuring on this thread.
struct MeasureCache {
  HDC dc = nullptr;
  HFONT font = nullptr;
  LOGFONTW key{};
  ~MeasureCache() {
    if (font != nullptr) DeleteObject(font);
    if (dc != nullptr) DeleteDC(dc);
  }
  // Returns the kept font when all bytes of the description match, otherwise makes a new one. The
  // new font is made first, so on failure the old font and its key stay valid. A font must not be
  // deleted while a DC has it selected, hence the stock font goes in before the old one is
  // deleted.
  HFONT FontFor(const LOGFONTW& lf) {
    if (font != nullptr && std::memcmp(&key, &lf, sizeof lf) == 0) return font;
    HFONT made = CreateFontIndirectW(&lf);
    if (made == nullptr) return nullptr;
    if (dc != nullptr) SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (font != nullptr) DeleteObject(font);
    font = made;
    key = lf;
    return font;
  }
};
thread_local MeasureCache t_cache;

DWORD UiLanguage(CApiPrinterData* p) {
  const PRINTER_SETUP_BLOCK* setup = p->GetPrinterSetup();
  if (setup != nullptr && setup->uiLanguageFixed != 0) return setup->uiLanguage;
  return p->GetUserLanguage();
}

void CopyWide(WCHAR* to, size_t count, const WCHAR* from) {
  size_t n = 0;
  while (n + 1 < count && from[n] != 0) {
    to[n] = from[n];
    ++n;
  }
  std::fill(to + n, to + count, WCHAR(0));
}

void CopyNarrow(CHAR* to, size_t count, const char* from) {
  std::memset(to, 0, count);
  std::memcpy(to, from, std::min(std::strlen(from), count - 1));
}

}  // namespace

CWMSettings& CWMSettings::Assign(const CWMSettings& other) {
  m_record = other.m_record;
  m_pPrinterData = other.m_pPrinterData;
  return *this;
}

BYTE* CWMSettings::FieldByIndex(int number) {
  if (number < 0 || number >= static_cast<int>(std::size(kFields)) || kFields[number].width == 0) return nullptr;
  return reinterpret_cast<BYTE*>(&m_record) + kFields[number].offset;
}

// Reads the full field width from value whatever it holds, so a text must come in a buffer as
// large as the field, and field 5 needs 4 readable bytes.
void CWMSettings::SetField(int number, const void* value) {
  BYTE* field = FieldByIndex(number);
  if (field == nullptr || value == nullptr) return;
  std::memcpy(field, value, kFields[number].width);
}

// False only for a missing buffer; without printer data or text both buffers are empty and the
// result is still true.
bool CWMSettings::GetText(WORD id, WCHAR* wide, char* narrow) {
  if (wide == nullptr || narrow == nullptr) return false;
  wide[0] = 0;
  narrow[0] = 0;
  if (m_pPrinterData == nullptr) return true;
  if (m_pPrinterData->GetString(id, wide, 260, nullptr, false, 0) <= 0) wide[0] = 0;
  wide[259] = 0;
  const std::string text = qv::CodePageFromU16(GetACP(), wide);
  CopyNarrow(narrow, 260, text.c_str());
  return true;
}

// p decides only language, face and size; the other texts and the colour test use m_pPrinterData.
// Without m_pPrinterData those texts are empty and the record gets the grey.
void CWMSettings::SetDefaults(CApiPrinterData* p) {
  m_record = WATERMARK_RECORD{};
  WCHAR wide[260] = {};
  char narrow[260] = {};
  GetText(kUndefinedText, wide, narrow);
  CopyWide(m_record.szName, std::size(m_record.szName), wide);
  CopyWide(m_record.szText, std::size(m_record.szText), wide);
  CopyNarrow(m_record.szFaceName, sizeof m_record.szFaceName, "ARIAL");
  const DWORD language = p != nullptr ? UiLanguage(p) : 0;
  if (p != nullptr) {
    const bool old = qv::platform::Config().version.major < 5;
    const char* face = nullptr;
    WORD oldFaceText = 0;
    // Only the low byte counts: 0x0411 gives 17 and so MS PGothic. Languages without a case keep
    // ARIAL.
    switch (language & 0xFF) {
      case 17: face = "MS PGothic"; oldFaceText = 1885; break;
      case 18: face = "Gulim"; oldFaceText = 1888; break;
      case 30: face = "Microsoft Sans Serif"; break;
      case 192: face = "SimSun"; oldFaceText = 1886; break;
      case 193: face = "MingLiU"; oldFaceText = 1887; break;
      default: break;
    }
    if (face != nullptr && old && oldFaceText != 0) {
      // Before major version 5 the face name is itself a text of the printer data, read through p
      // rather than through this object's pointer. Language 30 has no such text and keeps its
      // fixed name.
      CWMSettings texts(p);
      texts.GetText(oldFaceText, wide, narrow);
      CopyNarrow(m_record.szFaceName, sizeof m_record.szFaceName, narrow);
    } else if (face != nullptr) {
      CopyNarrow(m_record.szFaceName, sizeof m_record.szFaceName, face);
    }
  }
  const auto* base = m_pPrinterData != nullptr ? reinterpret_cast<const BYTE*>(m_pPrinterData->GetModelRecord(1, 0))
                                               : nullptr;
  const bool colour = base != nullptr && qv::devmode::HasBaseFeature(base, "ColorPrinter");
  const WORD colourName = colour ? kBlackText : kGreyText;
  m_record.crColor = colour ? 0x000000 : 0x4D4D4D;
  GetText(colourName, wide, narrow);
  CopyWide(m_record.szColorName, std::size(m_record.szColorName), wide);
  m_record.dwColorNameId = colourName;
  m_record.dwSize = (language & 0xFF) == 7 ? 120 : 150;
  m_record.dwStyle = 0;
  m_record.dwDecoration = 2;
  m_record.bCentered = 1;
  m_record.bDiagonal = 1;
  m_record.bRotateCenter = 1;
  m_record.dwCount = 1;
  m_record.bFlag334 = 1;
  m_record.crCustom = m_record.crColor;
  std::fill(std::begin(m_record.acrCustomColors), std::end(m_record.acrCustomColors), COLORREF(0xFFFFFF));
}

LOGFONTW CWMSettings::MeasureFont(const WATERMARK_RECORD& record) {
  LOGFONTW lf{};
  const DWORD points = std::min(DWORD{record.dwSize}, kLargestPointSize);
  // A negative height asks for the character height without internal leading. 150 points give 150
  // * 960 / 72 = 2000, so lfHeight is -2000.
  lf.lfHeight = -MulDiv(static_cast<int>(points), kMeasureDpi, kPointsPerInch);
  lf.lfWeight = (record.dwStyle & 4u) != 0 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (record.dwStyle & 2u) != 0 ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // The face may fill its field without a terminator, so the search stops at the field's end.
  const size_t face = std::find(std::begin(record.szFaceName), std::end(record.szFaceName), CHAR(0)) -
                      std::begin(record.szFaceName);
  const std::u16string wideFace = qv::U16FromCodePage(GetACP(), std::string_view(record.szFaceName, face));
  // lf starts zeroed, so copying at most 31 characters leaves a terminator; the zeroed tail also
  // lets FontFor compare whole structures.
  std::copy_n(wideFace.begin(), std::min<size_t>(wideFace.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

void CWMSettings::MeasureText(CApiPrinterData* pPrinterData, const WATERMARK_RECORD* pRecord, DEVMODEW* pDevMode,
                              MAIN_PRIVATE_DATA* pMain, LONG* pCx, LONG* pCy) {
  if (pPrinterData == nullptr || pRecord == nullptr || pDevMode == nullptr || pMain == nullptr || pCx == nullptr ||
      pCy == nullptr) {
    return;
  }
  *pCx = 0;
  *pCy = 0;
  const size_t length = std::find(std::begin(pRecord->szText), std::end(pRecord->szText), WCHAR(0)) -
                        std::begin(pRecord->szText);
  if (length == 0) return;
  if (t_cache.dc == nullptr) t_cache.dc = CreateCompatibleDC(nullptr);
  if (t_cache.dc == nullptr) return;
  HFONT font = t_cache.FontFor(MeasureFont(*pRecord));
  if (font == nullptr) return;
  // FontFor may have left the stock font selected, so the font is selected before each measuring.
  SelectObject(t_cache.dc, font);
  SIZE extent{};
  if (GetTextExtentPoint32W(t_cache.dc, pRecord->szText, static_cast<int>(length), &extent)) {
    *pCx = extent.cx;
    *pCy = extent.cy;
  }
}
