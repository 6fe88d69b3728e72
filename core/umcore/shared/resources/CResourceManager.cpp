/*
 * Finds texts by numeric id in language tables that stay in their source's memory. A load points a
 * table at the bytes, a selection stores where the language's section begins, and a text request
 * turns the id into an offset and copies the quoted pieces found there. Requests therefore answer
 * -1 until a load and a successful selection have both happened. Header positions, scanned
 * sections and indexes are remembered by table address and length, so loading drops what was
 * remembered for a reused address. The locale functions supply the language ids that these
 * selections take.
 */
#include "CResourceManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CResourceSource.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/locale.h"
#include "platform/sysinfo.h"

namespace {

// Applies to GetText only; GetOemText passes the largest int instead.
constexpr int kTextLimit = 400;
constexpr WCHAR kQuote = u'"';

bool IsLineBreak(WCHAR c) { return c == u'\r' || c == u'\n'; }
bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Shared by all managers in the process; while it is null, FontInstalled enumerates the fonts
// itself.
CResourceManager::FontProbe g_fontProbe = nullptr;

// Runs only when a font matches, so being called at all is the answer; lParam is the address of
// FontInstalled's flag.
int FirstFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  *reinterpret_cast<bool*>(lParam) = true;
  return 0;  // the first font answers the question
}

bool FontInstalled(BYTE charSet, const WCHAR* face) {
  if (g_fontProbe != nullptr) return g_fontProbe(charSet, face);
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return false;
  LOGFONTW lf{};
  lf.lfCharSet = charSet;
  size_t i = 0;
  // Stops one short of LF_FACESIZE to leave room for the terminator. A null or empty face leaves
  // the name empty, which makes the enumeration accept any face of the character set.
  for (; face != nullptr && face[i] != 0 && i + 1 < LF_FACESIZE; ++i) lf.lfFaceName[i] = face[i];
  lf.lfFaceName[i] = 0;
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, FirstFont, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// LOCALE_IDEFAULTLANGUAGE of a locale: four hexadecimal digits; 0 when the locale has none.
DWORD DefaultLanguageOf(LCID locale) {
  char digits[16] = {};
  if (GetLocaleInfoA(locale, LOCALE_IDEFAULTLANGUAGE, digits, sizeof(digits)) == 0) return 0;
  DWORD value = 0;
  int n = 0;
  // Eight digits at most, so the value cannot overflow 32 bits. "0409" goes 0, 4, 64, 1033, which
  // is 0x0409.
  for (const char* p = digits; *p != 0 && n < 8; ++p, ++n) {
    const char c = *p;
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      v = c - 'A' + 10;
    } else {
      break;
    }
    value = value * 16 + static_cast<DWORD>(v);
  }
  // Text that does not begin with a hexadecimal digit counts as no language, and the callers then
  // use their own default.
  return n == 0 ? 0 : value;
}

}  // namespace

// Does no range check: callers keep i below length. A single byte is widened without sign, so 0xE9
// becomes U+00E9.
WCHAR CResourceManager::Table::At(int32_t i) const {
  if (!wide) return data[i];
  WCHAR c;
  // Copied rather than read through a WCHAR pointer, because the resource bytes need not be
  // aligned for one.
  std::memcpy(&c, data + 2 * static_cast<size_t>(i), sizeof(c));
  return c;
}

// Sets the language ids but selects no section, so SelectLanguage is still needed. If the locale
// query throws, both ids keep their initial 9.
CResourceManager::CResourceManager() {
  try {
    m_wUserLanguage = GetUserUILanguage();
    m_wSelectedLanguage = m_wUserLanguage;
  } catch (...) {
  }
}

// Writes *pTable only on success, which is why the public loaders fill a local table first and
// leave the manager's own tables alone on failure.
bool CResourceManager::Load(CResourceSource* pSource, WORD id, const char* pszType, Table* pTable) {
  if (pSource == nullptr) return false;
  const BYTE* data = nullptr;
  DWORD size = 0;
  if (!pSource->FindResourceData(id, pszType, &data, &size) || data == nullptr) return false;
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) return false;  // big-endian
  // Positions are int32_t with -1 for "none", so a larger size could not be addressed.
  if (size > 0x7FFFFFFFu) return false;
  // The mark stays in the table as character 0, and an odd last byte is dropped: 7 bytes make 3
  // characters.
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    *pTable = {data, static_cast<int32_t>(size / 2), true};
  } else {
    *pTable = {data, static_cast<int32_t>(size), false};
  }
  // A table now at the address of an earlier one: that one's indexes describe other bytes.
  std::erase_if(m_indexes, [data](const SectionIndex& x) { return x.data == data; });
  std::erase_if(m_scanned, [data](const SectionIndex& x) { return x.data == data; });
  // Remembered misses must go as well, or a language that the new bytes do hold would still be
  // reported as absent.
  std::erase_if(m_headers, [data](const HeaderAt& x) { return x.data == data; });
  return true;
}

bool CResourceManager::LoadStrings(CResourceSource* pSource, WORD id, const char* pszType) {
  Table t;
  if (!Load(pSource, id, pszType, &t)) return false;
  if (t.wide) {
    // The default copy is what RestoreDefaultTable returns to. The table of the other width stays
    // loaded, and SelectIn searches both.
    m_wide.table = m_defaultWide = t;
  } else {
    m_narrow.table = m_defaultNarrow = t;
  }
  return true;
}

bool CResourceManager::LoadStringsEx(CResourceSource* pSource, WORD id, const char* pszType) {
  Table t;
  if (!Load(pSource, id, pszType, &t)) return false;
  (t.wide ? m_brandWide : m_brandNarrow).table = t;
  return true;
}

bool CResourceManager::LoadStringsAlt(CResourceSource* pSource, WORD id, const char* pszType) {
  Table t;
  if (!Load(pSource, id, pszType, &t)) return false;
  (t.wide ? m_noticeWide : m_noticeNarrow) = t;
  return true;
}

int32_t CResourceManager::FindHeader(const Table& t, WORD language) {
  if (t.data == nullptr) return -1;
  for (const HeaderAt& h : m_headers) {
    if (h.data == t.data && h.length == t.length && h.language == language) return h.position;
  }
  const int32_t position = ScanForHeader(t, language);
  // A miss is stored too, as -1, so asking again for an absent language costs no second scan.
  m_headers.push_back(HeaderAt{t.data, t.length, language, position});
  return position;
}

int32_t CResourceManager::ScanForHeader(const Table& t, WORD language) {
  if (t.data == nullptr) return -1;
  char header[16];
  // Always six characters for a 16-bit id: 0x0409 gives "[0409]" and the bare primary language 9
  // gives "[0009]".
  std::snprintf(header, sizeof(header), "[%04x]", language);
  const int32_t n = static_cast<int32_t>(std::strlen(header));
  auto matches = [&t, &header, n](int32_t p) {
    int32_t k = 0;
    while (k < n && p + k < t.length && t.At(p + k) == static_cast<unsigned char>(header[k])) ++k;
    return k == n;
  };
  // A header counts only after a line break, so position 0 never starts one. Only a "[" can
  // start one: in a table of bytes the next is found with memchr (a text table is some hundred
  // thousand characters, scanned for each language asked of it).
  const int32_t last = t.length - 7;
  if (!t.wide) {
    for (int32_t p = 1; p <= last; ++p) {
      const void* hit = std::memchr(t.data + p, '[', static_cast<size_t>(last - p + 1));
      if (hit == nullptr) return -1;
      // Jumps to the bracket found; if it starts no matching header, the loop's ++p resumes just
      // behind it.
      p = static_cast<int32_t>(static_cast<const BYTE*>(hit) - t.data);
      if (IsLineBreak(t.data[p - 1]) && matches(p)) return p + n;
    }
    return -1;
  }
  for (int32_t p = 1; p <= last; ++p) {
    if (t.At(p) != u'[' || !IsLineBreak(t.At(p - 1))) continue;
    if (matches(p)) return p + n;
  }
  return -1;
}

// Tries both widths for the full id before falling back, so an exact match in the wide table wins
// over a primary-language match in the narrow one. For 0x0409 the order is narrow 0x0409, wide
// 0x0409, narrow 9, wide 9. Nothing is changed on failure.
bool CResourceManager::SelectIn(Section& narrow, Section& wide, WORD language, bool* pWide, WORD* pMatched) {
  if (narrow.table.data == nullptr && wide.table.data == nullptr) return false;
  for (;;) {
    if (const int32_t at = FindHeader(narrow.table, language); at >= 0) {
      narrow.position = at;
      // Only one width may hold a selected section; GetText and GetOemText read a position of -1
      // as "not selected".
      wide.position = -1;
      *pWide = false;
      *pMatched = language;
      return true;
    }
    if (const int32_t at = FindHeader(wide.table, language); at >= 0) {
      wide.position = at;
      narrow.position = -1;
      *pWide = true;
      *pMatched = language;
      return true;
    }
    // Ids that fit in one byte, the private Chinese codes 192 and 193 among them, have no shorter
    // form to try.
    if (language <= 0xFF) return false;
    language &= 0xFF;
  }
}

bool CResourceManager::SelectLanguage(WORD language) {
  bool wide = false;
  WORD matched = language;
  if (!SelectIn(m_narrow, m_wide, language, &wide, &matched)) return false;
  m_bActiveKind = wide ? 1 : 0;
  // Stores the id that matched, not the one asked for: a request for 0x0409 met by "[0009]" leaves
  // 9 here.
  m_wSelectedLanguage = matched;
  return true;
}

bool CResourceManager::FindLanguageSection(WORD language) {
  bool wide = false;
  WORD matched = language;
  // The width and the matched id are dropped on purpose: GetOemText picks the brand table from the
  // section positions and the main tables' active kind.
  return SelectIn(m_brandNarrow, m_brandWide, language, &wide, &matched);
}

// The scan: the first entry of the id after the section header, before the next line that
// starts with "[". Quotes are counted from the header on; an id inside a text is no entry.
int32_t CResourceManager::ScanFor(const Table& t, int32_t position, WORD id) {
  char key[8];
  std::snprintf(key, sizeof(key), "%u", static_cast<unsigned>(id));
  const int32_t keyLength = static_cast<int32_t>(std::strlen(key));
  const int32_t length = t.length;
  int32_t p = position;
  if (p < 0 || p >= length) return -1;
  bool inside = t.At(p) == kQuote;
  // The bound keeps the character after the key readable for the digit test below.
  while (p < length - keyLength) {
    const WCHAR c = t.At(p);
    // Checked before the quote state, so a "[" at the start of a line ends the section even inside
    // a text. BuildIndex must keep the same order to give the same answers.
    if (c == u'[' && p > 0 && IsLineBreak(t.At(p - 1))) return -1;
    if (!inside) {
      int32_t k = 0;
      while (k < keyLength && t.At(p + k) == static_cast<unsigned char>(key[k])) ++k;
      // The next character must not be a digit, or id 12 would match the start of "123".
      if (k == keyLength && !IsDigit(t.At(p + keyLength))) {
        // Walks back over leading zeros and blanks to the line break, so "0012" is found as id 12
        // while the 12 in "5 12" is not.
        int32_t b = p - 1;
        while (b >= 0 && (t.At(b) == u'0' || t.At(b) == u' ' || t.At(b) == u'\t')) --b;
        if (b >= 0 && IsLineBreak(t.At(b))) return p;
      }
    }
    ++p;
    if (t.At(p) == kQuote) inside = !inside;
  }
  return -1;
}

// One pass that finds what ScanFor finds for every id at once. After a line break outside a
// text come zeros, blanks and tabs: id 0 starts at the first of them that is a "0" followed by
// no digit, and the digits after them (at most 65535, a character after them) start their id;
// one line can hold both ("0 5").
void CResourceManager::BuildIndex(const Table& t, int32_t position, SectionIndex* pIndex) {
  std::vector<std::pair<WORD, int32_t>>& out = pIndex->entries;
  out.clear();
  const int32_t length = t.length;
  if (position < 0 || position >= length) return;
  bool inside = t.At(position) == kQuote;
  // Starts one past the position because an entry needs a line break before it, and the character
  // before the position is the header's "]".
  for (int32_t p = position + 1; p < length; ++p) {
    const WCHAR c = t.At(p);
    if (c == kQuote) inside = !inside;
    if (!IsLineBreak(t.At(p - 1))) continue;
    if (c == u'[') break;
    if (inside) continue;
    int32_t q = p;
    bool zero = false;
    while (q < length && (t.At(q) == u'0' || t.At(q) == u' ' || t.At(q) == u'\t')) {
      if (!zero && t.At(q) == u'0' && q + 1 < length && !IsDigit(t.At(q + 1))) {
        out.emplace_back(0, q);
        zero = true;
      }
      ++q;
    }
    if (q >= length || !IsDigit(t.At(q))) continue;
    uint32_t value = 0;
    int32_t r = q;
    while (r < length && IsDigit(t.At(r)) && value <= 0xFFFF) value = value * 10 + (t.At(r++) - u'0');
    if (r < length && !IsDigit(t.At(r)) && value <= 0xFFFF) out.emplace_back(static_cast<WORD>(value), q);
  }
  // Stable: the first entry of an id stays in front of its later ones.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Needs the sorted order, and keeps the front entry of each run, which is the one ScanFor would
  // meet first.
  out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
            out.end());
}

bool CResourceManager::IsIndexed(const Table& t, int32_t position) const {
  return std::any_of(m_indexes.begin(), m_indexes.end(), [&](const SectionIndex& x) { return x.Is(t, position); });
}

// Asking also records the section, so call it only when a scan really follows.
bool CResourceManager::FirstLookUp(const Table& t, int32_t position) {
  if (std::any_of(m_scanned.begin(), m_scanned.end(), [&](const SectionIndex& x) { return x.Is(t, position); }))
    return false;
  m_scanned.push_back(SectionIndex::Of(t, position));
  return true;
}

// The reference points into m_indexes and lasts only until the next index is added or a table is
// loaded; Lookup uses it at once.
const CResourceManager::SectionIndex& CResourceManager::IndexOf(const Table& t, int32_t position) {
  for (const SectionIndex& x : m_indexes) {
    if (x.Is(t, position)) return x;
  }
  SectionIndex x = SectionIndex::Of(t, position);
  BuildIndex(t, position, &x);
  m_indexes.push_back(std::move(x));
  return m_indexes.back();
}

int CResourceManager::CopyText(const Table& t, int32_t match, WCHAR* pBuffer, DWORD cch, int limit) {
  auto fail = [&] {
    if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
    return -1;
  };
  const int32_t length = t.length;
  int32_t q = match;
  while (q < length - 2 && t.At(q) != kQuote) ++q;
  if (q >= length - 2) return fail();

  // Copy the pieces; a closing quote followed only by blanks and line breaks and then another
  // quote continues the text.
  const int64_t room = pBuffer == nullptr ? limit : std::min<int64_t>(limit, static_cast<int64_t>(cch) - 1);
  int count = 0;
  ++q;
  while (q < length - 1) {
    const WCHAR c = t.At(q);
    if (c == kQuote) {
      int32_t r = q + 1;
      while (r < length && (t.At(r) == u' ' || t.At(r) == u'\t' || IsLineBreak(t.At(r)))) ++r;
      if (r < length && t.At(r) == kQuote) {
        // Resumes behind the reopening quote, so "ab" "cd" gives abcd with count 4. Two adjacent
        // quotes join in the same way and never yield a quote character.
        q = r + 1;
        continue;
      }
      break;
    }
    // A text that is too long is cut and the cut count returned, so a full buffer does not show
    // whether more followed; a null buffer gives the length up to the limit.
    if (count >= room) break;
    if (pBuffer != nullptr) pBuffer[count] = c;
    ++count;
    ++q;
  }
  if (pBuffer != nullptr && cch > 0) pBuffer[count] = 0;
  return count;
}

int CResourceManager::Lookup(const Table& t, int32_t position, WORD id, WCHAR* pBuffer, DWORD cch, int limit) {
  int32_t match = -1;
  // A section's first look-up scans it: indexing the whole section costs about what a scan to
  // its end does, and a job often asks one text of it (a paper's name). The index is made at
  // the second.
  if (m_bIndexed && !IsIndexed(t, position) && FirstLookUp(t, position)) {
    match = ScanFor(t, position, id);
  } else if (m_bIndexed) {
    const auto& entries = IndexOf(t, position).entries;
    // Binary search works because BuildIndex leaves the entries sorted with one per id.
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const std::pair<WORD, int32_t>& e, WORD v) { return e.first < v; });
    if (it != entries.end() && it->first == id) match = it->second;
  } else {
    match = ScanFor(t, position, id);
  }
  if (match < 0) {
    if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
    return -1;
  }
  return CopyText(t, match, pBuffer, cch, limit);
}

int CResourceManager::GetText(WORD id, WCHAR* pBuffer, DWORD cch, BYTE* pKind) {
  const Section* s = nullptr;
  // The section must be of the active kind; there is no fall-back to the other width here. *pKind
  // is written only when a text was found.
  if (m_bActiveKind == 0 && m_narrow.position >= 0) s = &m_narrow;
  if (m_bActiveKind == 1 && m_wide.position >= 0) s = &m_wide;
  if (s == nullptr || s->table.data == nullptr) {
    if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
    return -1;
  }
  const int n = Lookup(s->table, s->position, id, pBuffer, cch, kTextLimit);
  if (n >= 0 && pKind != nullptr) *pKind = m_bActiveKind;
  return n;
}

int CResourceManager::GetOemText(WORD id, WCHAR* pBuffer, DWORD cch, BYTE* pKind) {
  const Section* s = nullptr;
  // With a single-byte main table only the single-byte brand table is used; with a UTF-16 one the
  // wide brand table is preferred and the narrow one stands in. *pKind reports the main tables'
  // kind in either case.
  if (m_bActiveKind == 0) {
    if (m_brandNarrow.position >= 0) s = &m_brandNarrow;
  } else if (m_brandWide.position >= 0) {
    s = &m_brandWide;
  } else if (m_brandNarrow.position >= 0) {
    s = &m_brandNarrow;
  }
  if (s == nullptr || s->table.data == nullptr) {
    if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
    return -1;
  }
  const int n = Lookup(s->table, s->position, id, pBuffer, cch, 0x7FFFFFFF);
  if (n >= 0 && pKind != nullptr) *pKind = m_bActiveKind;
  return n;
}

int CResourceManager::GetNoticeText(WCHAR* pBuffer, DWORD cch) {
  if (m_noticeNarrow.data == nullptr) {
    if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
    return -1;
  }
  // The answer counts the terminator, unlike GetText. A table of 6 bytes and a large cch give n =
  // 5: four characters, then the zero. cch limits n even when the buffer is null.
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(m_noticeNarrow.length) - 1, cch);
  if (n <= 0) {
    if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
    return 0;
  }
  if (pBuffer != nullptr) {
    for (int64_t i = 0; i + 1 < n; ++i) pBuffer[i] = m_noticeNarrow.data[i];
    pBuffer[n - 1] = 0;
  }
  return static_cast<int>(n);
}

// Keeps the table but not the section position, so after RestoreSelection a language has to be
// selected again before texts are read.
void CResourceManager::SaveSelection() { m_savedNarrow = m_narrow.table; }

void CResourceManager::RestoreSelection() { m_narrow.table = m_savedNarrow; }

// Differs from RestoreSelection in its source: the default follows every LoadStrings, whereas the
// saved table is whatever was current at SaveSelection.
void CResourceManager::RestoreDefaultTable() {
  if (m_bActiveKind == 1) {
    m_wide.table = m_defaultWide;
  } else {
    m_narrow.table = m_defaultNarrow;
  }
}

void CResourceManager::MapChineseLanguage(DWORD* pLanguage) {
  // Chinese languages share the primary id 4, while the tables and fonts are chosen by the low
  // byte; the private codes keep the two scripts apart there. Other ids, and a bare 4, pass
  // unchanged.
  if (pLanguage == nullptr || (*pLanguage & 0xFF) != 4) return;
  switch (*pLanguage) {
    case 0x0804: *pLanguage = 192; break;
    case 0x0404: case 0x0C04: case 0x1404: *pLanguage = 193; break;
    case 0x1004: *pLanguage = 9; break;
    default: break;
  }
}

WORD CResourceManager::CheckLanguageFont(WORD language) {
  BYTE charSet;
  const WCHAR* face;
  // Only the low byte chooses the font, but the id comes back whole: 0x0411 is tested as 17 and
  // returned as 0x0411.
  switch (language & 0xFF) {
    case 17: charSet = SHIFTJIS_CHARSET; face = u"Ms UI Gothic"; break;
    case 18: charSet = HANGEUL_CHARSET; face = u"Gulim"; break;
    case 192: charSet = GB2312_CHARSET; face = u"Simsun"; break;
    case 193: charSet = CHINESEBIG5_CHARSET; face = u"PMingliu"; break;
    default: return language;
  }
  // The NT family tries the usual face first, then any face of the character set.
  if (FontInstalled(charSet, face) || FontInstalled(charSet, u"")) return language;
  return 9;
}

WORD CResourceManager::GetUserUILanguage() {
  DWORD language = DefaultLanguageOf(LOCALE_USER_DEFAULT);
  if (language == 0) language = 0x0409;
  // Must precede the test below, which knows Chinese only as 192 and 193. 0x0804 becomes 192 and
  // then stays so or turns into 9, depending on the fonts.
  MapChineseLanguage(&language);
  const DWORD primary = language & 0xFF;
  if (primary == 17 || primary == 18 || primary == 192 || primary == 193) {
    language = CheckLanguageFont(static_cast<WORD>(language));
  }
  return static_cast<WORD>(language);
}

WORD CResourceManager::GetSystemLanguage() {
  DWORD language = DefaultLanguageOf(LOCALE_SYSTEM_DEFAULT);
  if (language == 0) return 1033;
  MapChineseLanguage(&language);
  return static_cast<WORD>(language);
}

// Managers read the user language when constructed, so a probe set later does not change those
// that already exist.
void CResourceManager::SetFontProbe(FontProbe probe) { g_fontProbe = probe; }

WORD StringsTableOfLanguage(WORD language) {
  switch (language & 0xFF) {
    case 1: return 152;
    case 5: return 183;
    case 6: return 180;
    case 7: return 172;
    case 8: return 190;
    case 10: return 173;
    case 11: return 181;
    case 12: return 171;
    case 13: return 179;
    case 14: return 153;
    case 16: return 175;
    case 17: return 184;
    case 18: return 185;
    case 19: return 176;
    case 20: return 182;
    case 21: return 156;
    // 2070 is 0x0816, the Portuguese of Portugal, the one case where the full id matters; 0x0416
    // and a bare 22 take 174.
    case 22: return language == 2070 ? 194 : 174;
    case 24: return 195;
    case 25: return 151;
    case 29: return 154;
    case 31: return 188;
    // Reached only with ids that went through MapChineseLanguage; a raw 0x0804 has the low byte 4
    // and gets 0.
    case 192: return 186;
    case 193: return 187;
    case 9: return kStringsTableEnglish;
    default: return 0;
  }
}
