/*
 * Keeps the watermarks of a printer and of its user in one list, loads them from stored values and
 * writes them back. LoadList takes the printer's records (origin 0) first, or four built-in ones
 * when there are none, then adds the user's (origin 1), and last adjusts faces and colours.
 * SaveList writes the user's records, or the printer's when the user has neither records nor a
 * stored count. Records and their count are separate values that make sense only together, so
 * WriteList handles them as a pair. m_count and m_pFirst must follow each change of m_nodes.
 */
#include "wmark/CWMarkLinkFromToReg.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "constraint/UiLanguage.h"
#include "devmode/BaseFeatures.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace {

constexpr size_t kRecord = sizeof(WATERMARK_RECORD);
constexpr size_t kMaxFaces = 1024;
// No stored list is believed to hold more records than this.
constexpr DWORD kMaxRecords = 0x10000;

struct PaletteEntry {
  DWORD id;
  COLORREF color;
};
// The order counts: FixColors treats places 2 to 7 as real colours and the others as greys, and
// takes the first match. Black stands here three times, so RGB(0, 0, 0) is found at place 0.
constexpr PaletteEntry kPalette[19] = {
    {1870, RGB(0, 0, 0)},       {1871, RGB(200, 200, 200)}, {1872, RGB(255, 0, 0)},
    {1873, RGB(255, 255, 0)},   {1874, RGB(0, 255, 0)},     {1875, RGB(0, 255, 255)},
    {1876, RGB(0, 0, 255)},     {1877, RGB(255, 0, 255)},   {1878, RGB(0, 0, 0)},
    {1900, RGB(230, 230, 230)}, {1901, RGB(204, 204, 204)}, {1902, RGB(179, 179, 179)},
    {1903, RGB(153, 153, 153)}, {1904, RGB(128, 128, 128)}, {1905, RGB(102, 102, 102)},
    {1906, RGB(77, 77, 77)},    {1907, RGB(51, 51, 51)},    {1908, RGB(26, 26, 26)},
    {1909, RGB(0, 0, 0)},
};
constexpr DWORD kBlack = 1870;
constexpr DWORD kGray70 = 1906;
constexpr DWORD kGray30 = 1902;

COLORREF ColorOf(DWORD id) {
  for (const PaletteEntry& e : kPalette) {
    if (e.id == id) return e.color;
  }
  return 0;
}

WCHAR Fold(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

// Names compared without regard to case, within their 40-character field.
bool SameName(const WCHAR* a, const WCHAR* b) {
  for (size_t i = 0; i < 40; ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

void CopyWide(WCHAR* dst, size_t capacity, const WCHAR* src) {
  size_t i = 0;
  for (; src && src[i] && i + 1 < capacity; ++i) dst[i] = src[i];
  dst[i] = 0;
  for (size_t k = i + 1; k < capacity; ++k) dst[k] = 0;
}

void CopyNarrow(char* dst, size_t capacity, const char* src) {
  size_t i = 0;
  for (; src && src[i] && i + 1 < capacity; ++i) dst[i] = src[i];
  for (; i < capacity; ++i) dst[i] = 0;
}

// Enumeration callback: a return of 0 ends the enumeration, which happens once the table is full;
// fonts that are not TrueType are passed over. Names are narrowed because records hold their face
// in narrow characters.
int CollectTrueType(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(lParam);
  if (type != TRUETYPE_FONTTYPE || faces->size() >= kMaxFaces) return faces->size() < kMaxFaces;
  char narrow[64] = {};
  WideCharToMultiByte(CP_ACP, 0, lf->lfFaceName, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
  narrow[31] = 0;  // the table keeps 32 bytes a name
  faces->emplace_back(narrow);
  return 1;
}

// One stored list: its records and their count, read and written through the printer data or
// through the user's key.
struct ListValues {
  std::function<bool(const char*, void*, DWORD*)> get;
  std::function<bool(const char*, DWORD, const void*, DWORD)> set;
};

// A load steps through the records by their size over the count, so a count beside records it
// was not written with reads other records. The records go first and the count after them; when
// the count cannot follow, the records that were there go back: a failed save leaves the list
// as it was.
bool WriteList(const ListValues& v, const BYTE* pData, DWORD size, DWORD count) {
  static const BYTE none = 0;
  DWORD oldSize = 0;
  v.get("JwWMarkData", nullptr, &oldSize);
  std::vector<BYTE> old(oldSize);
  DWORD got = oldSize;
  if (oldSize != 0 && !v.get("JwWMarkData", old.data(), &got)) got = 0;
  old.resize(std::min(got, oldSize));
  if (!v.set("JwWMarkData", REG_BINARY, pData ? pData : &none, size)) return false;
  if (v.set("JwWMarkCount", REG_DWORD, &count, sizeof count)) return true;
  // If there was no value before, a zero-length one stays behind, which the readers take as no
  // list.
  v.set("JwWMarkData", REG_BINARY, old.empty() ? &none : old.data(), static_cast<DWORD>(old.size()));
  return false;
}

}  // namespace

// The printer data and both sections are kept as pointers and not owned, so they must outlive this
// object.
CWMarkLinkFromToReg::CWMarkLinkFromToReg(CApiPrinterData* pPrinterData, BYTE* pMainSection, BYTE* pWatermarkSection)
    : m_pPrinterData(pPrinterData), m_pMain(pMainSection), m_pWatermark(pWatermarkSection) {}

CWMarkLinkFromToReg::~CWMarkLinkFromToReg() { Clear(); }

bool CWMarkLinkFromToReg::Has(const char* key) {
  return qv::devmode::HasBaseFeature(m_pPrinterData ? m_pPrinterData->GetBaseFeatures() : nullptr, key);
}

// ---- the list ----

WMARK_NODE* CWMarkLinkFromToReg::Append(const WATERMARK_RECORD* pRecord, BYTE origin) {
  if (pRecord == nullptr) return nullptr;
  WMARK_NODE node{};
  node.record = *pRecord;
  node.origin = origin;
  m_nodes.push_back(node);
  ++m_count;
  return &m_nodes.back();
}

int CWMarkLinkFromToReg::RemoveAt(DWORD index) {
  if (index >= m_nodes.size()) return 0;
  auto it = std::next(m_nodes.begin(), static_cast<long>(index));
  // The address must be compared before the erase. m_pFirst is cleared and not moved on to the
  // next node.
  if (&*it == m_pFirst) m_pFirst = nullptr;
  m_nodes.erase(it);
  --m_count;
  return 1;
}

void CWMarkLinkFromToReg::Clear() {
  m_nodes.clear();
  m_count = 0;
  m_pFirst = nullptr;
}

WMARK_NODE* CWMarkLinkFromToReg::GetAt(DWORD index) {
  if (index >= m_nodes.size()) return nullptr;
  return &*std::next(m_nodes.begin(), static_cast<long>(index));
}

// The first match in list order is returned, so a printer record wins over a user record appended
// later. An empty name matches nothing.
WMARK_NODE* CWMarkLinkFromToReg::FindNodeByName(const WCHAR* pName) {
  if (pName == nullptr || pName[0] == 0) return nullptr;
  for (WMARK_NODE& n : m_nodes) {
    if (SameName(n.record.szName, pName)) return &n;
  }
  return nullptr;
}

WATERMARK_RECORD* CWMarkLinkFromToReg::FindByName(const WCHAR* pName) {
  WMARK_NODE* n = FindNodeByName(pName);
  return n ? &n->record : nullptr;
}

// 0 means a printer record as well as an unknown name; FindByName tells the two apart.
BYTE CWMarkLinkFromToReg::GetFlagByName(const WCHAR* pName) {
  WMARK_NODE* n = FindNodeByName(pName);
  return n ? n->origin : 0;
}

void CWMarkLinkFromToReg::CopyToArray(CBlockArray<WATERMARK_RECORD>& array) {
  for (const WMARK_NODE& n : m_nodes) {
    WATERMARK_RECORD* r = array.InsertBlocks(1, 1, -1, true, true);
    if (r == nullptr) return;
    *r = n.record;
  }
}

// ---- texts and languages ----

void CWMarkLinkFromToReg::LoadText(WORD id, WCHAR* pBuffer, size_t capacity) {
  std::vector<WCHAR> text(260, 0);
  if (m_pPrinterData) m_pPrinterData->GetString(id, text.data(), 260, nullptr, false, 0);
  text[259] = 0;
  CopyWide(pBuffer, capacity, text.data());
}

void CWMarkLinkFromToReg::ToNarrow(char* pOut260, const WCHAR* pIn) {
  if (pOut260 == nullptr) return;
  std::memset(pOut260, 0, 260);
  if (pIn == nullptr) return;
  WideCharToMultiByte(CP_ACP, 0, pIn, -1, pOut260, 259, nullptr, nullptr);
  pOut260[259] = 0;
}

void CWMarkLinkFromToReg::LoadStringNarrow(WORD id, WCHAR* pWide260, char* pNarrow260) {
  if (pWide260 == nullptr) return;
  LoadText(id, pWide260, 260);
  ToNarrow(pNarrow260, pWide260);
}

WORD CWMarkLinkFromToReg::Language() { return qv::constraint::EffectiveUiLanguage(m_pPrinterData); }

// The character set goes into lfCharSet when the installed fonts are listed; 1 is DEFAULT_CHARSET.
// The whole 40-byte field is written, with zeros after the name.
void CWMarkLinkFromToReg::DefaultFace(char* pFace40, BYTE* pCharSet) {
  const char* face = "Arial";
  BYTE set = 1;
  switch (Language()) {
    case 17: face = "MS PGothic"; set = 128; break;
    case 18: face = "Gulim"; set = 129; break;
    case 192: face = "SimSun"; set = 134; break;
    case 193: face = "MingLiU"; set = 136; break;
    case 30: face = "Microsoft Sans Serif"; set = 222; break;
    default: break;
  }
  CopyNarrow(pFace40, 40, face);
  if (pCharSet) *pCharSet = set;
}

// ---- colours ----

bool CWMarkLinkFromToReg::IsColorOutput() {
  // Each test can only rule colour out: the model, the setup block's lock, an installed option on
  // models with MonochromeOnly, and last the main section's mode. Without a main section the mode
  // tests are skipped.
  if (!Has("ColorPrinter")) return false;
  const PRINTER_SETUP_BLOCK* s = m_pPrinterData ? m_pPrinterData->GetPrinterSetup() : nullptr;
  const BYTE unlocked = m_pMain ? m_pMain[1000] : 0;
  // Lock bit 7 withholds colour unless byte 1000 of the main section is nonzero.
  if (s && (s->lockFlags & (1u << 7)) && unlocked == 0) return false;
  if (Has("MonochromeOnly") && s && (s->installedOptions & (1u << 10))) return false;
  if (m_pMain) {
    WORD mode = 0, flags = 0;
    std::memcpy(&mode, m_pMain + 408, 2);
    std::memcpy(&flags, m_pMain + 428, 2);
    // Only the low three bits decide: 10 & 7 is 2 and means no colour, while 3 means none only
    // with bit 6 of the word at 428.
    if ((mode & 7u) == 2) return false;
    if ((mode & 7u) == 3 && (flags & (1u << 6))) return false;
  }
  return true;
}

// Keeps id, colour value and name text in step; crCustom is left as it is.
void CWMarkLinkFromToReg::SetColor(WATERMARK_RECORD& r, DWORD nameId, COLORREF color) {
  r.dwColorNameId = nameId;
  r.crColor = color;
  LoadText(static_cast<WORD>(nameId), r.szColorName, 38);
}

// Brings each record's colour value, name id and name text into line with the present output and
// language. The name is reloaded from the id where that id has a text, so a list saved in one
// language shows its colour names in another.
void CWMarkLinkFromToReg::FixColors() {
  const bool color = IsColorOutput();
  const DWORD defaultId = color ? kBlack : kGray70;
  for (WMARK_NODE& n : m_nodes) {
    WATERMARK_RECORD& r = n.record;
    int match = -1;
    for (int i = 0; i < 19; ++i) {
      if (kPalette[i].color == r.crColor) {
        match = i;
        break;
      }
    }
    // Without colour output, palette places 2 to 7 and values outside the palette become the
    // default grey: RGB(0, 0, 255) is at place 6 and turns into RGB(77, 77, 77), while RGB(200,
    // 200, 200) at place 1 stays.
    if (!color && (match < 0 || (match >= 2 && match <= 7))) {
      r.crColor = ColorOf(defaultId);
      r.dwColorNameId = defaultId;
    }
    WCHAR text[38] = {};
    LoadText(static_cast<WORD>(r.dwColorNameId), text, 38);
    if (text[0] != 0) {
      CopyWide(r.szColorName, 38, text);
      continue;
    }
    // The id has no text, so the stored name is looked up among the palette's names in the present
    // language; a hit replaces only the id. With no hit the default colour is set whole.
    bool found = false;
    for (const PaletteEntry& e : kPalette) {
      WCHAR name[38] = {};
      LoadText(static_cast<WORD>(e.id), name, 38);
      if (name[0] != 0 && SameName(name, r.szColorName) && std::u16string_view(name).size() < 38) {
        r.dwColorNameId = e.id;
        found = true;
        break;
      }
    }
    if (!found) SetColor(r, defaultId, ColorOf(defaultId));
  }
}

// Goes by the name id and not by the colour value, so FixColors must have settled the ids first.
// On a colour model printing without colour, ids 1870 to 1878 become 1906, black included; with
// colour, 1900 to 1909 become black. Models without colour are left as FixColors made them.
void CWMarkLinkFromToReg::FixColorsForOutput() {
  if (!Has("ColorPrinter")) return;
  const bool color = IsColorOutput();
  for (WMARK_NODE& n : m_nodes) {
    WATERMARK_RECORD& r = n.record;
    if (!color && r.dwColorNameId >= 1870 && r.dwColorNameId <= 1878) {
      SetColor(r, kGray70, ColorOf(kGray70));
    } else if (color && r.dwColorNameId >= 1900 && r.dwColorNameId <= 1909) {
      SetColor(r, kBlack, ColorOf(kBlack));
    }
  }
}

// ---- fonts ----

void CWMarkLinkFromToReg::LoadFaceTable(BYTE charSet) {
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return;
  LOGFONTW lf{};
  lf.lfCharSet = charSet;
  EnumFontFamiliesExW(dc, &lf, CollectTrueType, reinterpret_cast<LPARAM>(&m_faces), 0);
  ReleaseDC(nullptr, dc);
}

// Replaces the face of printer records whose font is not installed; the user's own records keep
// theirs. If no fonts could be listed, every printer record gets the default face.
void CWMarkLinkFromToReg::CheckFonts() {
  char face[40];
  BYTE set = 1;
  DefaultFace(face, &set);
  m_faces.clear();
  LoadFaceTable(set);
  LoadFaceTable(0);
  for (WMARK_NODE& n : m_nodes) {
    if (n.origin != 0) continue;
    // One byte longer than the field, so a face without a terminator still ends. The comparison
    // below is exact, including case.
    char current[41] = {};
    std::memcpy(current, n.record.szFaceName, 40);
    const bool installed = std::find(m_faces.begin(), m_faces.end(), std::string(current)) != m_faces.end();
    if (!installed) std::memcpy(n.record.szFaceName, face, 40);
  }
}

// ---- storage ----

DWORD CWMarkLinkFromToReg::GetStoredCount() {
  DWORD count = 0, cb = sizeof count;
  if (!m_pPrinterData || !m_pPrinterData->GetUserReg("JwWMarkCount", &count, &cb) || cb != sizeof count) return 0;
  return count;
}

DWORD CWMarkLinkFromToReg::GetStoredSize() {
  DWORD cb = 0;
  if (!m_pPrinterData) return 0;
  m_pPrinterData->GetUserReg("JwWMarkData", nullptr, &cb);
  return cb;
}

bool CWMarkLinkFromToReg::ReadStoredData(BYTE* pBuffer, DWORD size) {
  if (!m_pPrinterData || pBuffer == nullptr) return false;
  DWORD cb = size;
  return m_pPrinterData->GetUserReg("JwWMarkData", pBuffer, &cb);
}

bool CWMarkLinkFromToReg::WriteStoredList(const BYTE* pData, DWORD size, DWORD count) {
  if (!m_pPrinterData) return false;
  CApiPrinterData* pd = m_pPrinterData;
  const ListValues user{[pd](const char* name, void* p, DWORD* cb) { return pd->GetUserReg(name, p, cb); },
                        [pd](const char* name, DWORD type, const void* p, DWORD cb) {
                          return pd->SetUserReg(name, p, type, cb);
                        }};
  return WriteList(user, pData, size, count);
}

CWMarkLinkFromToReg::StoredList CWMarkLinkFromToReg::ReadPrinterList() {
  StoredList list;
  // True when any of the four bytes is nonzero; only then is the temporary list tried, and the
  // regular one follows if the temporary count is missing or 0.
  const bool temp = m_pWatermark && (m_pWatermark[184] | m_pWatermark[185] | m_pWatermark[186] | m_pWatermark[187]);
  auto readCount = [this](const char* name, DWORD* out) {
    DWORD cb = sizeof *out;
    *out = 0;
    return m_pPrinterData->GetPrinterRegData(name, out, &cb) && cb == sizeof *out && *out != 0;
  };
  DWORD count = 0;
  const char* dataName = "JwWMarkData";
  if (temp && readCount("TempJwWMarkCount", &count)) {
    // The temporary list is used whole: its count with its records.
    dataName = "TempJwWMarkData";
  } else if (!readCount("JwWMarkCount", &count)) {
    return list;
  }
  DWORD size = 0;
  m_pPrinterData->GetPrinterRegData(dataName, nullptr, &size);
  if (size == 0) return list;
  // Fewer bytes than records would give a step of 0: 3 bytes for 4 records divide to 0. The
  // malformed mark keeps LoadList from writing the predefined list over these values.
  if (count > kMaxRecords || size / count == 0) {
    list.malformed = true;
    return list;
  }
  list.data.resize(size);
  DWORD got = size;
  if (!m_pPrinterData->GetPrinterRegData(dataName, list.data.data(), &got) || got == 0) {
    list.data.clear();
    return list;
  }
  list.data.resize(got);
  // The read may deliver fewer bytes than the size query named, so the same test is made again on
  // what arrived.
  if (got / count == 0) {
    list.data.clear();
    list.malformed = true;
    return list;
  }
  list.count = count;
  return list;
}

void CWMarkLinkFromToReg::LoadList() {
  Clear();
  if (m_pPrinterData == nullptr) return;
  StoredList stored = ReadPrinterList();
  const bool predefined = stored.count == 0;
  if (predefined) {
    stored.data.assign(WMARK_PREDEFINED_SIZE, 0);
    BuildDefaultRecords(stored.data.data());
    stored.count = WMARK_PREDEFINED_COUNT;
  }
  // The stored record size comes from the data: 800 bytes for 2 records give a stride of 400. A
  // stored record shorter than kRecord leaves the rest of r zero, a longer one is cut.
  const size_t stride = stored.data.size() / stored.count;
  for (DWORD i = 0; i < stored.count; ++i) {
    WATERMARK_RECORD r{};
    std::memcpy(&r, stored.data.data() + i * stride, std::min(stride, kRecord));
    WMARK_NODE* n = Append(&r, 0);
    if (i == 0) m_pFirst = n;
  }
  // The user's own list, each record stepped by that list's own record size and read only
  // where it lies whole within the data.
  const DWORD userCount = GetStoredCount();
  const DWORD userSize = GetStoredSize();
  if (userCount != 0 && userCount <= kMaxRecords && userSize / userCount != 0) {
    std::vector<BYTE> user(userSize);
    if (ReadStoredData(user.data(), userSize)) {
      const size_t step = userSize / userCount;
      for (DWORD i = 0; i < userCount && (i + 1) * step <= user.size(); ++i) {
        WATERMARK_RECORD r{};
        std::memcpy(&r, user.data() + i * step, std::min(step, kRecord));
        // Names already listed are skipped, whether from the printer's list or from an earlier
        // user record. A record without a name is never found and so is added.
        if (FindNodeByName(r.szName) == nullptr) Append(&r, 1);
      }
    }
  }
  // Values that are there but cannot be read as a list are left as stored.
  if (predefined && !stored.malformed && !m_noSave && SaveList()) {
    const DWORD one = 1;
    m_pPrinterData->SetPrinterRegDataOnHandle("JwPredefWMarkReverse", REG_DWORD, &one, sizeof one,
                                              m_pPrinterData->GetOwnHandle());
  }
  CheckFonts();
  FixColors();
  FixColorsForOutput();
}

bool CWMarkLinkFromToReg::SaveList() {
  if (m_pPrinterData == nullptr) return false;
  std::vector<BYTE> user;
  DWORD userCount = 0;
  for (const WMARK_NODE& n : m_nodes) {
    if (n.origin != 1) continue;
    const BYTE* p = reinterpret_cast<const BYTE*>(&n.record);
    user.insert(user.end(), p, p + kRecord);
    ++userCount;
  }
  DWORD cb = 0;
  // A count that exists, even as 0 or with an unexpected size, marks the user's list as existing.
  // Removing the last user record therefore stores an empty list instead of falling through to the
  // printer's.
  const bool userHasCount = m_pPrinterData->GetUserReg("JwWMarkCount", nullptr, &cb) || cb != 0;
  if (userCount == 0 && !userHasCount) {
    std::vector<BYTE> printer;
    DWORD count = 0;
    for (const WMARK_NODE& n : m_nodes) {
      if (n.origin != 0) continue;
      const BYTE* p = reinterpret_cast<const BYTE*>(&n.record);
      printer.insert(printer.end(), p, p + kRecord);
      ++count;
    }
    CApiPrinterData* pd = m_pPrinterData;
    HANDLE h = pd->GetOwnHandle();
    // No records: the count alone says so.
    if (count == 0) return pd->SetPrinterRegDataOnHandle("JwWMarkCount", REG_DWORD, &count, sizeof count, h);
    const ListValues values{[pd](const char* name, void* p, DWORD* cb) { return pd->GetPrinterRegData(name, p, cb); },
                            [pd, h](const char* name, DWORD type, const void* p, DWORD cb) {
                              return pd->SetPrinterRegDataOnHandle(name, type, p, cb, h);
                            }};
    return WriteList(values, printer.data(), static_cast<DWORD>(printer.size()), count);
  }
  return WriteStoredList(user.data(), static_cast<DWORD>(user.size()), userCount);
}

// ---- the predefined list ----

void CWMarkLinkFromToReg::BuildDefaultRecords(BYTE* pBuffer1632) {
  if (pBuffer1632 == nullptr) return;
  std::memset(pBuffer1632, 0, WMARK_PREDEFINED_SIZE);
  // The first two rows share text 1910 outside Japanese, so the suffix is what keeps their names
  // apart for lookups by name. In Japanese the second row has its own text and no suffix is added.
  const bool japanese = Language() == 17;
  const bool colorModel = Has("ColorPrinter");
  struct Row {
    DWORD textId;
    const char16_t* suffix;
    DWORD size, style;
    DWORD monoColorId;
  };
  const Row rows[4] = {
      {1910, u" 1", 120, 0, kGray70},
      {japanese ? 1914u : 1910u, u" 2", 100, 2, kGray70},
      {1911, u"", 150, 4, kGray70},
      {1913, u"", 180, 4, kGray30},
  };
  char face[40];
  DefaultFace(face, nullptr);
  for (int i = 0; i < 4; ++i) {
    WATERMARK_RECORD r{};
    const Row& row = rows[i];
    r.dwTextId = row.textId;
    LoadText(static_cast<WORD>(row.textId), r.szText, 40);
    std::u16string name(r.szText);
    if (!japanese) name += row.suffix;
    CopyWide(r.szName, 40, name.c_str());
    std::memcpy(r.szFaceName, face, 40);
    const DWORD colorId = colorModel ? kBlack : row.monoColorId;
    SetColor(r, colorId, ColorOf(colorId));
    r.dwSize = row.size;
    r.dwStyle = row.style;
    r.dwDecoration = 2;
    r.bCentered = 1;
    r.bDiagonal = 1;
    r.bRotateCenter = 1;
    r.dwCount = 1;
    r.bFlag334 = 1;
    r.bPredefined = 1;
    r.crCustom = r.crColor;
    for (COLORREF& c : r.acrCustomColors) c = RGB(255, 255, 255);
    std::memcpy(pBuffer1632 + i * kRecord, &r, kRecord);
  }
}

// Appends to the list as it stands without clearing it. The return value tells only whether the
// records were added, not whether they were saved.
bool CWMarkLinkFromToReg::BuildDefaultList() {
  std::vector<BYTE> block(WMARK_PREDEFINED_SIZE);
  BuildDefaultRecords(block.data());
  for (DWORD i = 0; i < WMARK_PREDEFINED_COUNT; ++i) {
    WMARK_NODE* n = Append(reinterpret_cast<const WATERMARK_RECORD*>(block.data() + i * kRecord), 0);
    if (n == nullptr) return false;
    if (i == 0) m_pFirst = n;
  }
  if (!m_noSave) SaveList();
  return true;
}
