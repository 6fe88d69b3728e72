#include "CFontSubList.h"

#include <algorithm>
#include <cstring>

#include "devmode/BaseFeatures.h"
#include "CApiDeviceFonts.h"
#include "fonts/CDeviceFontsFile.h"
#include "model_record.h"
#include "platform/ddi.h"
#include "platform/gdi.h"
#include "printer_setup.h"

namespace {

constexpr DWORD kRegBinary = 3;  // REG_BINARY
constexpr BYTE kPdlVpdl = 3;
// Stored tables beyond this many entries are refused: more than the machine's TrueType names.
constexpr DWORD kMaxStoredEntries = CFontSubList::kMaxTrueType;
// Device-font names are read at most this far before a terminator must have come.
constexpr size_t kMaxFontNameUnits = 256;

struct DefaultRow {
  const char16_t* trueType;
  const char16_t* deviceFont;
};
// The VPDL printers' resident faces for the common TrueType families.
constexpr DefaultRow kVpdlDefaults[] = {
    {u"Arial", u"Helvetica"},
    {u"Book Antiqua", u"Palatino"},
    {u"Bookman Old Style", u"ITC Bookman"},
    {u"Century Gothic", u"ITC Avant Garde Gothic"},
    {u"Century Schoolbook", u"New Century Schoolbook"},
    {u"Courier", u"Courier"},
    {u"Courier New", u"Courier"},
    {u"Monotype Corsiva", u"ITC Zapf Chancery"},
    {u"Monotype Sorts", u"ITC Zapf Dingbats"},
    {u"Symbol", u"Symbol"},
    {u"Times New Roman", u"Times New Roman"},
};

CFontSubList::FontEnumerator g_enumerator = nullptr;

// A name as the lists keep it: at most 31 characters.
std::u16string Cut(std::u16string name) {
  if (name.size() >= CFontSubList::kNameChars) name.resize(CFontSubList::kNameChars - 1);
  return name;
}

// A zero-terminated UTF-16LE text of at most `units` code units (unterminated: all of them).
std::u16string WideText(const BYTE* p, size_t units) {
  std::u16string s;
  if (p == nullptr) return s;
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (c == 0) break;
    s.push_back(c);
  }
  return s;
}

void PutName(WCHAR (&dst)[CFontSubList::kNameChars], const std::u16string& name) {
  std::fill(std::begin(dst), std::end(dst), u'\0');
  const std::u16string cut = Cut(name);
  std::copy(cut.begin(), cut.end(), dst);
}

std::u16string NameOf(const WCHAR (&src)[CFontSubList::kNameChars]) {
  size_t n = 0;
  while (n < CFontSubList::kNameChars && src[n] != 0) ++n;
  return Cut(std::u16string(src, n));
}

}  // namespace

void CFontSubList::SetFontEnumerator(FontEnumerator enumerator) { g_enumerator = enumerator; }

void CFontSubList::Attach(HDC hdc, CApiPrinterData* pPrinterData) {
  m_hdc = hdc;
  m_pPrinterData = pPrinterData;
  m_trueType.clear();
  m_deviceFonts.clear();
  PublishTrueType();
  PublishDeviceFonts();
  FreeTables();
}

void CFontSubList::FreeTables() {
  m_numbers.clear();
  m_positions.clear();
  m_table.clear();
  m_bHasTable = false;
}

int CFontSubList::EnsureLoaded() {
  if (m_trueType.empty()) BuildTrueTypeList();
  if (m_deviceFonts.empty()) BuildDeviceFontList();
  return 0;
}

int CFontSubList::AddTrueType(const LOGFONTW* lf, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
  auto* self = reinterpret_cast<CFontSubList*>(lParam);
  if (lf == nullptr || (fontType & TRUETYPE_FONTTYPE) == 0) return 1;
  size_t n = 0;
  while (n < LF_FACESIZE && lf->lfFaceName[n] != 0) ++n;
  const std::u16string name = Cut(std::u16string(lf->lfFaceName, n));
  // Faces starting with "@" are the vertical forms of East Asian families.
  if (name.empty() || name[0] == u'@') return 1;
  if (self->m_trueType.size() >= kMaxTrueType) return 1;
  if (std::find(self->m_trueType.begin(), self->m_trueType.end(), name) == self->m_trueType.end()) {
    self->m_trueType.push_back(name);
  }
  return 1;
}

int CFontSubList::BuildTrueTypeList() {
  m_trueType.clear();
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  FontEnumerator enumerate = g_enumerator != nullptr ? g_enumerator : EnumFontFamiliesExW;
  const int done = enumerate(m_hdc, &lf, AddTrueType, reinterpret_cast<LPARAM>(this), 0);
  // char16_t compares as unsigned 16-bit code units; a prefix sorts first.
  if (done != 0) std::sort(m_trueType.begin(), m_trueType.end());
  PublishTrueType();
  return done != 0 ? 0 : 1;
}

void CFontSubList::PublishTrueType() {
  std::memset(m_trueTypeNames, 0, sizeof(m_trueTypeNames));
  for (size_t i = 0; i < m_trueType.size(); ++i) PutName(m_trueTypeNames[i], m_trueType[i]);
}

bool CFontSubList::IsBitmapFontFile() {
  if (m_pPrinterData == nullptr) return false;
  const auto* record = reinterpret_cast<const BYTE*>(m_pPrinterData->GetModelRecord(MDT_DEVICE_FONTS, 0));
  if (record == nullptr) return false;
  const DWORD size = qv::fonts::LoadU32(record + offsetof(MODEL_RECORD_HEADER, dwSize));
  std::u16string name;
  if (qv::devmode::BaseFeature(m_pPrinterData->GetBaseFeatures(), "JWJapanese") == 0) {
    name = qv::fonts::RecordText(record, size, 20);
  } else {
    // The bytes 16 and 22 give the places of the Japanese and the other file's names.
    auto at = [&](DWORD offset) { return size > offset ? static_cast<DWORD>(record[offset]) : size; };
    name = qv::fonts::RecordText(record, size, at(16));
    if ((m_pPrinterData->GetUserLanguage() & 0xFF) != 17) {
      const std::u16string other = qv::fonts::RecordText(record, size, at(22));
      if (qv::fonts::HasFdfExtension(other)) name = other;
    }
  }
  return name == u"QwBitPCL.fdf" || name == u"QwBitPS.fdf";
}

int CFontSubList::BuildDeviceFontList() {
  m_deviceFonts.clear();
  CApiDeviceFonts* fonts = m_pPrinterData != nullptr ? m_pPrinterData->GetDeviceFonts() : nullptr;
  const DWORD total = fonts != nullptr ? fonts->GetFontCount() : 0;
  const bool bitmapFile = total != 0 && IsBitmapFontFile();
  for (DWORD i = 1; i <= total; ++i) {
    std::u16string face = WideText(fonts->GetFontBlock28(i - 1), kMaxFontNameUnits);
    const std::u16string style = WideText(fonts->GetFontBlock20(i - 1), kMaxFontNameUnits);
    const BYTE* metrics = fonts->GetFontMetrics(i - 1);
    WORD flags = 0;
    if (metrics != nullptr) std::memcpy(&flags, metrics + offsetof(IFIMETRICS, fsSelection), sizeof(flags));
    if (face == u"BRAXOL") continue;
    if (flags != 0 && style != u"Regular" && bitmapFile) {
      // The bitmap-font files keep only these styled faces, under their full names.
      if (face != u"ITC Zapf Chancery SWA" && face != u"Audrey Two SWC") continue;
    } else if (!style.empty()) {
      // "Helvetica Bold" with the style "Bold" is Helvetica: the separator goes too.
      const size_t p = face.find(style);
      if (p != std::u16string::npos && p > 0) face.resize(p - 1);
    }
    face = Cut(face);
    if (m_deviceFonts.size() >= kMaxDeviceFonts) break;
    const bool listed = std::any_of(m_deviceFonts.begin(), m_deviceFonts.end(),
                                    [&](const auto& e) { return e.first == face; });
    if (!listed) m_deviceFonts.emplace_back(face, static_cast<int>(i));
  }
  std::stable_sort(m_deviceFonts.begin(), m_deviceFonts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  m_numbers.assign(m_deviceFonts.size() + 1, 0);
  m_positions.assign(total + 1, 0);
  for (size_t p = 0; p < m_deviceFonts.size(); ++p) {
    m_numbers[p + 1] = m_deviceFonts[p].second;
    m_positions[static_cast<size_t>(m_deviceFonts[p].second)] = static_cast<int>(p + 1);
  }
  PublishDeviceFonts();
  return 0;
}

void CFontSubList::PublishDeviceFonts() {
  std::memset(m_deviceFontNames, 0, sizeof(m_deviceFontNames));
  for (size_t i = 0; i < m_deviceFonts.size(); ++i) PutName(m_deviceFontNames[i], m_deviceFonts[i].first);
}

WORD CFontSubList::FindDeviceFont(const std::u16string& name) const {
  const auto it = std::lower_bound(m_deviceFonts.begin(), m_deviceFonts.end(), name,
                                   [](const auto& e, const std::u16string& n) { return e.first < n; });
  return it != m_deviceFonts.end() && it->first == name ? static_cast<WORD>(it->second) : 0;
}

void CFontSubList::BuildDefaultTable() {
  m_table.clear();
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData != nullptr ? m_pPrinterData->GetPrinterSetup() : nullptr;
  const bool vpdl = setup != nullptr && setup->pdlCode == kPdlVpdl;
  for (const std::u16string& trueType : m_trueType) {
    WORD number = 0;
    if (vpdl) {
      const auto row = std::find_if(std::begin(kVpdlDefaults), std::end(kVpdlDefaults),
                                    [&](const DefaultRow& r) { return trueType == r.trueType; });
      if (row != std::end(kVpdlDefaults)) number = FindDeviceFont(row->deviceFont);
    } else {
      number = FindDeviceFont(trueType);
    }
    if (number == 0) continue;
    FONT_SUB_ENTRY e{};
    PutName(e.szTrueType, trueType);
    e.wDeviceFont = number;
    m_table.push_back(e);
  }
  m_bHasTable = !m_table.empty();
}

bool CFontSubList::GetRegData(const char* pszValue, void* pBuffer, DWORD* pcb) {
  if (m_pPrinterData == nullptr || pcb == nullptr) return false;
  const DWORD room = *pcb;
  if (m_pPrinterData->GetPrinterRegData(pszValue, pBuffer, pcb)) return true;
  if (*pcb != 0) return false;
  *pcb = room;
  return m_pPrinterData->GetUserReg(pszValue, pBuffer, pcb);
}

bool CFontSubList::SetRegData(const char* pszValue, DWORD dwType, const void* pData, DWORD cb) {
  if (m_pPrinterData == nullptr) return false;
  if (m_pPrinterData->SetPrinterRegData(pszValue, dwType, pData, cb)) return true;
  return m_pPrinterData->SetUserReg(pszValue, pData, dwType, cb);
}

bool CFontSubList::HasStoredTable() {
  DWORD cb = 0;
  return GetRegData(kFontSubValue, nullptr, &cb) || cb != 0;
}

// The stored value is outside input: only a size of whole records, of at most 1024 of them,
// and the bytes the size query announced are read; names are cut to 31 characters.
void CFontSubList::ReadStoredTable() {
  DWORD size = 0;
  GetRegData(kFontSubValue, nullptr, &size);
  if (size == 0) return;
  const bool records = size % sizeof(FONT_SUB_RECORD) == 0;
  const DWORD unit = records ? sizeof(FONT_SUB_RECORD) : sizeof(FONT_SUB_ENTRY);
  if (size % unit != 0 || size / unit > kMaxStoredEntries) return;
  std::vector<BYTE> bytes(size);
  DWORD got = size;
  if (!GetRegData(kFontSubValue, bytes.data(), &got) || got != size) return;
  const DWORD count = size / unit;
  m_table.assign(count, FONT_SUB_ENTRY{});
  for (DWORD i = 0; i < count; ++i) {
    FONT_SUB_ENTRY& e = m_table[i];
    if (records) {
      FONT_SUB_RECORD r;
      std::memcpy(&r, bytes.data() + i * unit, sizeof(r));
      PutName(e.szTrueType, NameOf(r.szTrueType));
      e.wDeviceFont = FindDeviceFont(std::u16string(r.szDeviceFont, std::find(std::begin(r.szDeviceFont),
                                                                              std::end(r.szDeviceFont), u'\0')));
    } else {
      FONT_SUB_ENTRY stored;
      std::memcpy(&stored, bytes.data() + i * unit, sizeof(stored));
      PutName(e.szTrueType, NameOf(stored.szTrueType));
      e.wDeviceFont = stored.wDeviceFont;
    }
  }
  m_bHasTable = true;
}

FONT_SUB_ENTRY* CFontSubList::GetFontSubData(DWORD* pCount, bool bRebuild) {
  m_table.clear();
  m_bHasTable = false;
  if (bRebuild) {
    BuildDefaultTable();
  } else {
    ReadStoredTable();
  }
  if (pCount != nullptr) *pCount = m_bHasTable ? static_cast<DWORD>(m_table.size()) : 0;
  return m_bHasTable && !m_table.empty() ? m_table.data() : nullptr;
}

int CFontSubList::WriteTable(const FONT_SUB_ENTRY* pEntries, DWORD count) {
  if (pEntries == nullptr || count == 0) {
    SetRegData(kFontSubValue, kRegBinary, nullptr, 0);
    return 1;
  }
  std::vector<FONT_SUB_RECORD> records(count);
  for (DWORD i = 0; i < count; ++i) {
    FONT_SUB_RECORD& r = records[i];
    std::memset(&r, 0, sizeof(r));
    PutName(r.szTrueType, NameOf(pEntries[i].szTrueType));
    const WORD number = pEntries[i].wDeviceFont;
    const int position = number < m_positions.size() ? m_positions[number] : 0;
    if (position > 0) PutName(r.szDeviceFont, m_deviceFonts[static_cast<size_t>(position - 1)].first);
  }
  // A failed write is reported: the caller must not take the table for stored.
  const bool written = SetRegData(kFontSubValue, kRegBinary, records.data(),
                                  static_cast<DWORD>(records.size() * sizeof(FONT_SUB_RECORD)));
  return written ? 0 : 1;
}

int CFontSubList::SetFontSubData() {
  return WriteTable(m_bHasTable ? m_table.data() : nullptr, m_bHasTable ? static_cast<DWORD>(m_table.size()) : 0);
}

int CFontSubList::SetFontSubData(const FONT_SUB_ENTRY* pEntries, DWORD count) { return WriteTable(pEntries, count); }

std::vector<FONT_SUB_ENTRY> CFontSubList::ReadStoredEntries(CApiPrinterData* pPrinterData) {
  std::vector<FONT_SUB_ENTRY> out;
  if (pPrinterData == nullptr) return out;
  HDC screen = GetDC(nullptr);
  CFontSubList list;
  list.Attach(screen, pPrinterData);
  list.EnsureLoaded();
  DWORD count = 0;
  if (const FONT_SUB_ENTRY* entries = list.GetFontSubData(&count, false)) out.assign(entries, entries + count);
  list.FreeTables();
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return out;
}

bool CFontSubList::NamesMatch(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  return a.size() <= 1 || a.compare(0, a.size() - 1, b, 0, b.size() - 1) == 0;
}

std::u16string CFontSubList::FaceWithoutStyle(std::u16string face, const std::u16string& style) {
  if (style.empty() || style == u"Regular" || face.size() <= style.size()) return face;
  if (face.compare(face.size() - style.size(), style.size(), style) == 0 && face[face.size() - style.size() - 1] == u' ') {
    face.resize(face.size() - style.size() - 1);
  }
  return face;
}

bool CFontSubList::SubstituteDeviceFont(FONT_RECORD* f, const std::vector<FONT_SUB_ENTRY>& table, CApiDeviceFonts* fonts,
                                        const std::function<std::u16string(const FONT_RECORD*)>& faceOf) {
  std::u16string base = faceOf(f);
  for (const FONT_SUB_ENTRY& e : table) {
    if (e.wDeviceFont == 0 || !NamesMatch(NameOf(e.szTrueType), base)) continue;
    f->flFlags |= FONT_RECORD_DEVICE;
    f->dwDeviceFace = e.wDeviceFont;
    base = faceOf(f);
    if (f->bCharSet != SHIFTJIS_CHARSET && fonts != nullptr) {
      const DWORD count = fonts->GetFontCount();
      const DWORD last = count > 0 ? count - 1 : 0;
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
      if (n != e.wDeviceFont && !NamesMatch(faceOf(f), base)) {
        // The neighbour is another family: the entry's own font, bold and italic simulated.
        f->dwDeviceFace = e.wDeviceFont;
        if (f->lWeight > 400) f->flFlags |= FONT_RECORD_SIM_BOLD;
        if ((f->flFlags & FONT_RECORD_ITALIC) != 0) f->flFlags = (f->flFlags & ~FONT_RECORD_ITALIC) | FONT_RECORD_SIM_ITALIC;
      }
    }
    return true;
  }
  return false;
}

int CFontSubList::Initialize(bool bRebuild) {
  if (m_hdc == nullptr || m_pPrinterData == nullptr) return 1;
  if (!HasStoredTable() || bRebuild) {
    EnsureLoaded();
    BuildDefaultTable();
    SetFontSubData();
  }
  return 0;
}
