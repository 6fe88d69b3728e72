/*
 * Keeps what a printer has already been given, fonts and raster patterns, so that the encoders
 * send a resource once and refer to it afterwards. A font is looked up through the client's hash
 * and comparison, marked as being sent while its bytes are counted, then selected; glyph calls
 * record per font which codes were sent or assigned. A pattern is built in steps, begin, append,
 * commit, and the commit decides between reuse, replacement and a new slot. Fonts and patterns
 * share one byte count, which a reservation compares with the budget. Entries live behind
 * unique_ptr, so the pointers handed out survive growth of the lists.
 */
#include "StandInCache.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace {

std::u16string Copy(const WCHAR* s) { return s != nullptr ? std::u16string(s) : std::u16string(); }

UINT CodePageOfCharSet(DWORD charSet) {
  switch (charSet) {
    case 2: return 42;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 162: return 1254;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 866;
    case 222: return 874;
    case 238: return 1250;
    default: return 1252;
  }
}

}  // namespace

CStandInCache::CStandInCache() = default;
CStandInCache::~CStandInCache() = default;

// Matches by address, not content. A null pointer or an entry that was evicted gives nullptr,
// which the callers use as their check.
CStandInCache::Font* CStandInCache::FindFont(FONT_CACHE_ENTRY* pEntry) {
  for (auto& f : m_fonts) {
    if (&f->entry == pEntry) return f.get();
  }
  return nullptr;
}

void CStandInCache::Refresh(FONT_CACHE_ENTRY& e, const FONT_RECORD& r) {
  const DWORD f = r.flFlags;
  // Packs scattered record bits into the low seven: bit 0 stays, 17 and 18 go to 1 and 2, 4 to 3,
  // 6 to 4, 9 to 5, 10 to 6. For example 0x20000 becomes 0x2 and 0x400 becomes 0x40.
  e.flags = (f & 0x1) | ((f >> 16) & 0x2) | ((f >> 16) & 0x4) | ((f >> 1) & 0x8) |
            ((f >> 2) & 0x10) | ((f >> 4) & 0x20) | ((f >> 4) & 0x40);
  e.deviceFontNumber = r.dwDeviceFace;
  if ((f & FONT_RECORD_DEVICE) == 0 && r.dwDeviceFace == 0) {
    e.familyName = Copy(r.pszFamilyName);
    e.styleName = Copy(r.pszStyleName);
  }
  e.charSet = r.bCharSet;
  e.pointSize = r.ePointSize;
  const FLOAT t[6] = {r.eM11, r.eM12, r.eM21, r.eM22, r.eDx, r.eDy};
  std::memcpy(e.transform, t, sizeof t);
  e.escapement = r.lEscapement;
}

FONT_CACHE_ENTRY* CStandInCache::FindOrAddFont(CApiObjFont* pFont) {
  const DWORD h = m_pClient->HashFont(pFont);
  // The fast path returns the entry as it is, with neither a new stamp nor a refresh; SelectFont
  // is what renews the stamp of a font in use.
  if (m_pLastFound != nullptr && m_pClient->CompareFont(*m_pLastFound, h, pFont)) return m_pLastFound;
  const FONT_RECORD& r = *pFont->GetFontRecord();
  for (auto& f : m_fonts) {
    if (m_pClient->CompareFont(f->entry, h, pFont)) {
      f->stamp = m_fontClock++;
      m_pLastFound = &f->entry;
      Refresh(f->entry, r);
      return m_pLastFound;
    }
  }
  // Must come before the new entry exists: EvictFont clears m_pLastFound and could otherwise
  // choose among entries that include the new one.
  if (m_fonts.size() > 256) EvictFont();
  auto f = std::make_unique<Font>();
  Refresh(f->entry, r);
  f->entry.hash = h;
  f->entry.downloadNumber = m_nextDownload++;
  f->stamp = m_fontClock++;
  if (f->entry.flags & FONT_ENTRY_DEVICE) f->entry.downloadState = FONT_STATE_COMPLETE;
  m_pLastFound = &f->entry;
  m_fonts.push_back(std::move(f));
  return m_pLastFound;
}

int CStandInCache::SelectFont(FONT_CACHE_ENTRY* pEntry) {
  const bool was = m_pSelected == pEntry;
  m_pSelected = pEntry;
  if (Font* f = FindFont(pEntry)) f->stamp = m_fontClock++;
  return was ? 2 : 0;
}

// Charges the font being sent and the shared total together, so that EvictFont can later give the
// same bytes back. With no font being sent nothing is counted and 0 is returned.
int CStandInCache::AddFontMemory(DWORD bytes) {
  if (m_pSending == nullptr) return 0;
  m_pSending->bytes += bytes;
  m_used += bytes;
  return 1;
}

// Drops the font with the lowest stamp, passing over the selected one, the one being sent, device
// fonts and entries without bytes. With no such font the selected one goes, unless it is being
// sent. Returns 0 when nothing could be dropped, which ends the loop in ReservePrinterMemory.
int CStandInCache::EvictFont() {
  Font* victim = nullptr;
  for (auto& f : m_fonts) {
    const FONT_CACHE_ENTRY& e = f->entry;
    if (&e == m_pSelected || &e == m_pSending || e.bytes == 0 || (e.flags & FONT_ENTRY_DEVICE)) continue;
    if (victim == nullptr || f->stamp < victim->stamp) victim = f.get();
  }
  if (victim == nullptr) {
    if (m_pSelected == nullptr || m_pSelected == m_pSending) return 0;
    victim = FindFont(m_pSelected);
  }
  // The client is told while the entry still exists; the references are cleared before the erase
  // destroys it.
  m_pClient->DeleteFont(victim->entry);
  m_used -= std::min(m_used, victim->entry.bytes);
  if (m_pSelected == &victim->entry) m_pSelected = nullptr;
  if (m_pSending == &victim->entry) m_pSending = nullptr;
  m_pLastFound = nullptr;
  std::erase_if(m_fonts, [victim](const std::unique_ptr<Font>& f) { return f.get() == victim; });
  return 1;
}

int CStandInCache::ReservePrinterMemory(DWORD bytes) {
  // Summed in 64 bits, so a request near the DWORD limit can't wrap and seem to fit. With 300000
  // bytes used and a budget of 368640, a request of 60000 makes 380000 and forces an eviction.
  const unsigned long long request = static_cast<unsigned long long>(bytes) + 20000;
  while (m_used + request > m_budget && EvictFont() != 0) {
  }
  // The result is 1 even when the request still doesn't fit after the last possible eviction.
  return 1;
}

BYTE* CStandInCache::Page(FONT_CACHE_ENTRY* pEntry, WORD code, bool create) {
  Font* f = FindFont(pEntry);
  if (f == nullptr) return nullptr;
  const BYTE high = static_cast<BYTE>(code >> 8);
  auto it = f->pages.find(high);
  if (it == f->pages.end()) {
    if (!create) return nullptr;
    it = f->pages.emplace(high, std::array<BYTE, 512>{}).first;
  }
  return it->second.data();
}

int CStandInCache::MarkGlyphSent(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes) {
  if (pEntry->flags & FONT_ENTRY_DEVICE) return 1;
  BYTE* page = Page(pEntry, code, true);
  if (page == nullptr) return 0;
  // One bit per code: 0x0141 is on page 1, byte 8, bit 1. These bits share the page with the byte
  // pairs of RecordCharCode, so one font must keep to one of the two forms.
  page[(code & 0xFF) / 8] |= static_cast<BYTE>(1u << (code & 7));
  pEntry->bytes += bytes;
  return 1;
}

bool CStandInCache::IsGlyphSent(FONT_CACHE_ENTRY* pEntry, WORD code) {
  if (pEntry->flags & FONT_ENTRY_DEVICE) return true;
  const BYTE* page = Page(pEntry, code, false);
  return page != nullptr && (page[(code & 0xFF) / 8] & (1u << (code & 7))) != 0;
}

int CStandInCache::AssignGlyphCode(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes, BYTE* pHigh, BYTE* pLow) {
  if (pEntry->flags & FONT_ENTRY_DEVICE) return 1;
  Font* f = FindFont(pEntry);
  if (f == nullptr) return 0;
  // The low byte skips 0, so an assigned pair is never 0,0 and GetGlyphCode can read that as
  // "none". The first code is 0,1 (high, low), and 0,255 is followed by 1,1.
  if (++f->codeLow == 0) {
    ++f->codeHigh;
    f->codeLow = 1;
  }
  return RecordCharCode(pEntry, code, bytes, pHigh, pLow);
}

// Stores the font's current code without advancing it, so a direct call gives another character
// the code assigned last. For a device font the outputs stay untouched.
int CStandInCache::RecordCharCode(FONT_CACHE_ENTRY* pEntry, WORD code, DWORD bytes, BYTE* pHigh, BYTE* pLow) {
  if (pEntry->flags & FONT_ENTRY_DEVICE) return 1;
  Font* f = FindFont(pEntry);
  BYTE* page = Page(pEntry, code, true);
  if (f == nullptr || page == nullptr) return 0;
  page[2 * (code & 0xFF)] = f->codeLow;
  page[2 * (code & 0xFF) + 1] = f->codeHigh;
  *pHigh = f->codeHigh;
  *pLow = f->codeLow;
  pEntry->bytes += bytes;
  return 1;
}

bool CStandInCache::GetGlyphCode(FONT_CACHE_ENTRY* pEntry, WORD code, BYTE* pHigh, BYTE* pLow) {
  if (pEntry->flags & FONT_ENTRY_DEVICE) return true;
  const BYTE* page = Page(pEntry, code, false);
  *pHigh = *pLow = 0;
  if (page == nullptr) return false;
  *pLow = page[2 * (code & 0xFF)];
  *pHigh = page[2 * (code & 0xFF) + 1];
  return *pLow != 0 || *pHigh != 0;
}

int CStandInCache::EncodeTwoByteCode(FONT_CACHE_ENTRY* pEntry, WORD code, BYTE out[2]) {
  if (pEntry != nullptr && (pEntry->flags & FONT_ENTRY_GLYPH_INDEX)) {
    // Glyph index 1000 gives 4 and 104, hence the bytes 132 and 136; the second byte is never
    // below 32.
    const unsigned q = code / 224u;
    out[0] = static_cast<BYTE>(q < 128 ? 128 + q : q + 16);
    out[1] = static_cast<BYTE>(code % 224u + 32);
    return 2;
  }
  if (pEntry == nullptr || (pEntry->flags & FONT_ENTRY_DEVICE)) {
    const UINT cp = CodePageOfCharSet(pEntry != nullptr ? pEntry->charSet : 0);
    if (cp == 42) {
      out[0] = static_cast<BYTE>(code);
      return 1;
    }
    const WCHAR c = static_cast<WCHAR>(code);
    char buf[2];
    const int n = WideCharToMultiByte(cp, 0, &c, 1, buf, 2, nullptr, nullptr);
    if (n <= 0) return 0;
    std::memcpy(out, buf, static_cast<size_t>(n));
    return n;
  }
  BYTE high = 0, low = 0;
  // A character without a code leaves both bytes 0 and comes out as 128, 32. The pair 1,1 is 257
  // and gives 129, 33 + 32 = 65.
  GetGlyphCode(pEntry, code, &high, &low);
  const unsigned g = high * 256u + low;
  out[0] = static_cast<BYTE>(128 + g / 224);
  out[1] = static_cast<BYTE>(32 + g % 224);
  return 2;
}

int CStandInCache::BeginPattern(const BYTE* pHeader, DWORD cbHeader) {
  auto p = std::make_unique<Pattern>();
  p->entry.cbHeader = std::min(cbHeader, PATTERN_HEADER_MAX);
  std::memcpy(p->entry.header, pHeader, p->entry.cbHeader);
  p->entry.size = 14;
  m_patterns.push_back(std::move(p));
  m_pBuilding = m_patterns.back().get();
  // The code is the 1-based position in the list. The new pattern stays last until CommitPattern,
  // which relies on that to leave it out of its searches.
  m_pBuilding->entry.printerCode = static_cast<WORD>(m_patterns.size());
  return 1;
}

int CStandInCache::AddCacheEntry(const BYTE* pHeader, DWORD cbHeader, WORD cbPalette, const BYTE* pPalette) {
  BeginPattern(pHeader, cbHeader);
  m_pBuilding->entry.hasPalette = true;
  m_pBuilding->entry.palette.assign(pPalette, pPalette + cbPalette);
  m_pBuilding->entry.size += cbPalette;
  return 1;
}

int CStandInCache::AppendPatternData(const PATTERN_ROW_HEADER& header, const BYTE* pData) {
  if (m_pBuilding == nullptr) return 0;
  m_pBuilding->entry.blocks.push_back({header, std::vector<BYTE>(pData, pData + header.cbData)});
  m_pBuilding->entry.size += 12 + header.cbData;
  return 1;
}

int CStandInCache::CommitPattern() {
  if (m_pBuilding == nullptr) return 0;
  Pattern* built = m_pBuilding;
  built->entry.hash = m_pClient->HashPattern(built->entry);
  for (size_t i = 0; i + 1 < m_patterns.size(); ++i) {
    Pattern* p = m_patterns[i].get();
    if (m_pClient->ComparePattern(p->entry, built->entry)) {
      p->stamp = m_patternClock++;
      m_pCurrent = p;
      // The reused pattern takes over the first two header bytes of the new definition; the
      // duplicate is dropped and nothing is downloaded.
      p->entry.header[0] = built->entry.header[0];
      p->entry.header[1] = built->entry.header[1];
      m_patterns.pop_back();
      m_pBuilding = nullptr;
      return 2;
    }
  }
  if (m_patterns.size() > 300) {
    Pattern* victim = nullptr;
    for (size_t i = 0; i + 1 < m_patterns.size(); ++i) {
      Pattern* p = m_patterns[i].get();
      if (p->entry.size != 0 && (victim == nullptr || p->stamp < victim->stamp)) victim = p;
    }
    if (victim != nullptr) {
      m_used -= std::min(m_used, victim->entry.size);
      // The replaced slot keeps its printer code, so codes stay equal to list positions and the
      // list stops at 300.
      const WORD code = victim->entry.printerCode;
      victim->entry = std::move(built->entry);
      victim->entry.printerCode = code;
      m_patterns.pop_back();
      built = victim;
    }
  }
  m_pClient->DownloadPattern(built->entry);
  built->stamp = m_patternClock++;
  m_used += built->entry.size;
  m_pCurrent = built;
  m_pBuilding = nullptr;
  return 1;
}

int CStandInCache::SelectPatternById(WORD key) {
  if (m_pCurrent != nullptr && PatternKey(m_pCurrent->entry) == key) return 2;
  for (auto& p : m_patterns) {
    if (p.get() != m_pBuilding && PatternKey(p->entry) == key) {
      m_pCurrent = p.get();
      return 2;
    }
  }
  return 0;
}

// Looking up a code also makes the pattern current. An unknown key gives 0xFFFF and leaves the
// current pattern alone.
WORD CStandInCache::GetPatternCodeById(WORD key) {
  return SelectPatternById(key) == 2 ? m_pCurrent->entry.printerCode : WORD{0xFFFF};
}
