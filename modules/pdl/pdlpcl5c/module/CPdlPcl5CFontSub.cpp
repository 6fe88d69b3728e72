// Font substitution for the PCL5 output objects' text: a TrueType face that the printer data's
// substitution table maps to a device font prints with that resident font (its bold or italic
// neighbour when the face asks for one and the neighbour is the same family).
#include <cstring>
#include <string>
#include <vector>

#include "CApiDeviceFonts.h"
#include "CApiPrinterData.h"
#include "CFontSubList.h"
#include "CPdlPcl5C.h"
#include "platform/gdi.h"

namespace {

std::u16string Text16(const WCHAR* p, size_t max) {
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

}  // namespace

bool CPdlPcl5C::TextsMatch(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  return a.size() <= 1 || a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0;
}

std::u16string CPdlPcl5C::GetFontNames(const FONT_RECORD* f) const {
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  CApiDeviceFonts* fonts = pd != nullptr ? pd->GetDeviceFonts() : nullptr;
  const bool device = (f->flFlags & FONT_RECORD_DEVICE) != 0;
  std::u16string face, style;
  if (device && f->dwDeviceFace != 0 && fonts != nullptr && f->dwDeviceFace <= fonts->GetFontCount()) {
    face = BlockText(fonts->GetFontBlock28(f->dwDeviceFace - 1));
    style = BlockText(fonts->GetFontBlock20(f->dwDeviceFace - 1));
  } else {
    face = Text16(f->pszFaceName, 256);
    style = f->bCharSet == 128 ? u"Regular" : Text16(f->pszStyleName, 256);
  }
  const bool win9x = pd != nullptr && pd->GetPlatform() == 3;
  if (style != u"Regular" && (!win9x || device) && style.size() < face.size()) {
    face.resize(face.size() - (style.size() + 1));
  }
  return face;
}

const std::vector<FONT_SUB_ENTRY>& CPdlPcl5C::SubstitutionTable() {
  if (m_bSubstitutesLoaded) return m_substitutes;
  m_bSubstitutesLoaded = true;
  m_substitutes.clear();
  CApiPrinterData* pd = m_pJob != nullptr ? m_pJob->GetPrinterData() : nullptr;
  if (pd == nullptr) return m_substitutes;
  HDC screen = GetDC(nullptr);
  CFontSubList list;
  list.Attach(screen, pd);
  list.EnsureLoaded();
  DWORD count = 0;
  // A missing or damaged table gives no entries: the text keeps its own fonts.
  if (const FONT_SUB_ENTRY* entries = list.GetFontSubData(&count, false)) {
    m_substitutes.assign(entries, entries + count);
  }
  list.FreeTables();
  if (screen != nullptr) ReleaseDC(nullptr, screen);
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
  std::u16string base = GetFontNames(f);
  for (const FONT_SUB_ENTRY& e : table) {
    if (e.wDeviceFont == 0 || !TextsMatch(Text16(e.szTrueType, 32), base)) continue;
    f->flFlags |= FONT_RECORD_DEVICE;
    f->dwDeviceFace = e.wDeviceFont;
    base = GetFontNames(f);
    if (f->bCharSet != 128 && fonts != nullptr) {
      const DWORD last = deviceFonts > 0 ? deviceFonts - 1 : 0;
      DWORD n = e.wDeviceFont;
      if (f->lWeight > 400 || (f->flFlags & FONT_RECORD_SIM_BOLD) != 0) {
        if (++n > last) --n;
      }
      if ((f->flFlags & (FONT_RECORD_ITALIC | FONT_RECORD_SIM_ITALIC)) != 0) {
        f->flFlags |= FONT_RECORD_ITALIC;
        n += 2;
        if (n > last) n -= 2;
      }
      f->dwDeviceFace = n;
      if (n != e.wDeviceFont && !TextsMatch(GetFontNames(f), base)) {
        // The neighbour is another family: the entry's own font, bold and italic simulated.
        f->dwDeviceFace = e.wDeviceFont;
        if (f->lWeight > 400) f->flFlags |= FONT_RECORD_SIM_BOLD;
        if ((f->flFlags & FONT_RECORD_ITALIC) != 0) f->flFlags = (f->flFlags & ~FONT_RECORD_ITALIC) | FONT_RECORD_SIM_ITALIC;
      }
    }
    break;
  }
  return kind;
}
