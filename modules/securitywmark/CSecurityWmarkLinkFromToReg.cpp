#include "CSecurityWmarkLinkFromToReg.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "devmode/BaseFeatures.h"
#include "platform/gdi.h"
#include "platform/gdi_text.h"
#include "platform/registry.h"
#include "platform/sysinfo.h"
#include "platform/text.h"
#include "printer_setup.h"

namespace {

constexpr char kCountName[] = "JwSecurityWmarkCount";
constexpr char kDataName[] = "JwSecurityWmarkData";
constexpr char kTempCountName[] = "TempJwSecurityWmarkCount";
constexpr char kTempDataName[] = "TempJwSecurityWmarkData";

constexpr DWORD kEntry = sizeof(SECURITY_WMARK_RECORD);
constexpr size_t kMaxFaces = 1024;

// Offsets in the main private section, its header included.
constexpr size_t kColorModeOffset = 408;
constexpr size_t kGlossFlagsOffset = 428;
constexpr size_t kMainSectionLeast = 430;

constexpr DWORD kBlackSetupBit = 1u << 10;  // the printer is set to black and white

struct PaletteEntry {
  COLORREF color;
  DWORD nameId;
};
constexpr PaletteEntry kPalette[3] = {
    {SWM_COLOR_BLACK, SWM_COLOR_NAME_BLACK},
    {SWM_COLOR_CYAN, SWM_COLOR_NAME_CYAN},
    {SWM_COLOR_MAGENTA, SWM_COLOR_NAME_MAGENTA},
};

bool SameText(const WCHAR* a, const WCHAR* b, size_t capacity) {
  for (size_t i = 0; i < capacity; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

int CollectTrueType(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(lParam);
  if ((type & TRUETYPE_FONTTYPE) == 0 || faces->size() >= kMaxFaces) return 1;
  char narrow[64] = {};
  WideCharToMultiByte(CP_ACP, 0, lf->lfFaceName, -1, narrow, sizeof narrow - 1, nullptr, nullptr);
  narrow[31] = 0;  // the table keeps 31 characters a name
  faces->emplace_back(narrow);
  return 1;
}

WORD Id(DWORD id) { return static_cast<WORD>(id); }

}  // namespace

CSecurityWmarkLinkFromToReg::CSecurityWmarkLinkFromToReg(BYTE* pMainSection, WMARK_SELECTION* pSelection,
                                                         CApiPrinterData* pPrinterData)
    : m_pMain(pMainSection), m_pSelection(pSelection), m_pPrinterData(pPrinterData) {
  const bool narrow = pPrinterData != nullptr && pPrinterData->GetPlatform() == PLATFORM_WIN9X;
  m_texts = qv::swm::CreateTextSource(pPrinterData, narrow);
  if (m_pMain != nullptr) {
    PRIVATE_SECTION_HEADER h;
    std::memcpy(&h, m_pMain, sizeof h);
    // A section too short for the colour fields is as good as none.
    if (h.dwSize < kMainSectionLeast) m_pMain = nullptr;
  }
}

CSecurityWmarkLinkFromToReg::~CSecurityWmarkLinkFromToReg() { Clear(); }

WORD CSecurityWmarkLinkFromToReg::Language() { return qv::swm::UiLanguage(m_pPrinterData); }

// ---- the list ----

SECURITY_WMARK_NODE* CSecurityWmarkLinkFromToReg::Append(const SECURITY_WMARK_RECORD* pEntry, bool userEntry) {
  if (pEntry == nullptr) return nullptr;
  try {
    m_nodes.push_back(SECURITY_WMARK_NODE{*pEntry, static_cast<BYTE>(userEntry ? 1 : 0)});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &m_nodes.back();
}

int CSecurityWmarkLinkFromToReg::RemoveAt(DWORD index) {
  if (index >= m_nodes.size()) return 0;
  auto it = std::next(m_nodes.begin(), static_cast<long>(index));
  if (&*it == m_pFirstLoaded) {
    auto next = std::next(it);
    m_pFirstLoaded = next == m_nodes.end() ? nullptr : &*next;
  }
  m_nodes.erase(it);
  return 1;
}

SECURITY_WMARK_RECORD* CSecurityWmarkLinkFromToReg::GetAt(DWORD index) {
  if (index >= m_nodes.size()) return nullptr;
  return &std::next(m_nodes.begin(), static_cast<long>(index))->record;
}

SECURITY_WMARK_NODE* CSecurityWmarkLinkFromToReg::FindNodeByName(const WCHAR* pName) {
  if (pName == nullptr || pName[0] == 0) return nullptr;
  for (SECURITY_WMARK_NODE& n : m_nodes) {
    if (SameText(n.record.szName, pName, 40)) return &n;
  }
  return nullptr;
}

SECURITY_WMARK_RECORD* CSecurityWmarkLinkFromToReg::FindByName(const WCHAR* pName) {
  if (SECURITY_WMARK_NODE* n = FindNodeByName(pName)) return &n->record;
  return m_nodes.empty() ? nullptr : &m_nodes.front().record;
}

bool CSecurityWmarkLinkFromToReg::IsUserEntry(const WCHAR* pName) {
  const SECURITY_WMARK_NODE* n = FindNodeByName(pName);
  return n != nullptr && n->bUserEntry != 0;
}

void CSecurityWmarkLinkFromToReg::CopyToArray(CBlockArray<SECURITY_WMARK_RECORD>& array) {
  // The entries stay the store's: an owning array would delete them.
  array.SetOwner(false);
  for (SECURITY_WMARK_NODE& n : m_nodes) {
    if (array.InsertBlock(&n.record, 1, -1) == 0) return;
  }
}

void CSecurityWmarkLinkFromToReg::Clear() {
  m_nodes.clear();
  m_pFirstLoaded = nullptr;
}

// ---- texts ----

bool CSecurityWmarkLinkFromToReg::LoadStringNarrow(WORD id, WCHAR* pWide260, char* pNarrow260) {
  if (pWide260 == nullptr || pNarrow260 == nullptr) return false;
  qv::swm::LoadText(m_texts.get(), id, pWide260, 260);
  qv::swm::ToAnsi260(pNarrow260, pWide260);
  return true;
}

void CSecurityWmarkLinkFromToReg::DefaultFace(char* pFace40, BYTE* pCharSet) {
  qv::swm::LoadDefaultFace(m_texts.get(), Language(), "Arial", pFace40);
  if (pCharSet != nullptr) *pCharSet = qv::swm::DefaultFaceOf(Language(), "Arial").charSet;
}

// ---- the default entries ----

void CSecurityWmarkLinkFromToReg::BuildDefaultRecords(BYTE* pBuffer) {
  if (pBuffer == nullptr) return;
  std::memset(pBuffer, 0, SECURITY_WMARK_DEFAULT_SIZE);
  const bool japanese = Language() == 0x11;
  const LONG modelContrast =
      qv::devmode::BaseFeature(m_pPrinterData ? m_pPrinterData->GetBaseFeatures() : nullptr, "SWMKTextContrast");
  const DWORD contrast = modelContrast >= 1 && modelContrast <= 9 ? static_cast<DWORD>(modelContrast - 1) : 4;
  struct Row {
    WORD textId;
    const char16_t* suffix;
    DWORD style;
  };
  const Row rows[SECURITY_WMARK_DEFAULT_COUNT] = {
      {8016, japanese ? u"" : u" 1", 0},
      {Id(japanese ? 8020 : 8016), japanese ? u"" : u" 2", SWM_STYLE_ITALIC},
      {8017, u"", SWM_STYLE_BOLD},
      {8019, u"", SWM_STYLE_BOLD},
  };
  char face[40];
  DefaultFace(face, nullptr);
  for (DWORD i = 0; i < SECURITY_WMARK_DEFAULT_COUNT; ++i) {
    SECURITY_WMARK_RECORD r{};
    const Row& row = rows[i];
    qv::swm::LoadText(m_texts.get(), row.textId, r.szLine1Text, 40);
    std::u16string name(r.szLine1Text);
    name += row.suffix;
    qv::swm::CopyField(r.szName, 40, name.c_str());
    r.dwLine1Item = SWM_TEXT_USER_DEFINED;
    r.dwNameTextId = row.textId;
    std::memcpy(r.szFaceName, face, sizeof face);
    r.crColor = SWM_COLOR_BLACK;
    qv::swm::LoadText(m_texts.get(), Id(SWM_COLOR_NAME_BLACK), r.szColorName, 38);
    r.dwColorNameId = SWM_COLOR_NAME_BLACK;
    r.dwSize = 72;
    r.dwStyle = row.style;
    r.dwDecoration = 2;
    r.dwAngle = 30;
    r.bResetPosition = 1;
    r.bUseOffsets = 1;
    r.dwRepeatCount = 1;
    r.bReserved502 = 1;
    r.bOutline = 1;
    r.dwPattern = 7;
    r.dwShading = 1;
    r.dwContrast = contrast;
    r.bDefaultEntry = 1;
    std::memcpy(pBuffer + i * kEntry, &r, kEntry);
  }
}

// ---- reading and writing the values ----

bool CSecurityWmarkLinkFromToReg::ReadCount(const char* name, bool user, DWORD* pCount) {
  *pCount = 0;
  DWORD value = 0, cb = sizeof value;
  const bool read = user ? m_pPrinterData->GetUserReg(name, &value, &cb) : m_pPrinterData->GetPrinterRegData(name, &value, &cb);
  if (!read || cb != sizeof value) return false;
  *pCount = value;
  return true;
}

DWORD CSecurityWmarkLinkFromToReg::ReadSize(const char* name, bool user) {
  // A read without a buffer only reports the size (and may say it did not fit).
  DWORD cb = 0;
  if (user) {
    m_pPrinterData->GetUserReg(name, nullptr, &cb);
  } else {
    m_pPrinterData->GetPrinterRegData(name, nullptr, &cb);
  }
  return cb;
}

// The values are writable by users: entries are count x entry size bytes with an entry of at
// most a record; otherwise the whole records that lie in the data are taken. Never more than
// the data holds.
bool CSecurityWmarkLinkFromToReg::ReadData(const char* name, bool user, StoredList* pList, DWORD size) {
  const DWORD count = pList->count;
  pList->count = 0;
  if (count == 0 || size == 0) return false;
  try {
    pList->data.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  DWORD got = size;
  const bool read = user ? m_pPrinterData->GetUserReg(name, pList->data.data(), &got)
                         : m_pPrinterData->GetPrinterRegData(name, pList->data.data(), &got);
  if (!read || got == 0) return false;
  got = std::min(got, size);
  DWORD entry = got / count;
  DWORD n = count;
  if (entry == 0 || entry > kEntry || static_cast<unsigned long long>(entry) * count != got) {
    entry = kEntry;
    n = std::min(count, got / kEntry);
  }
  if (n == 0) return false;
  pList->count = n;
  pList->entrySize = entry;
  return true;
}

bool CSecurityWmarkLinkFromToReg::LoadList() {
  // The list is appended to: a reload is Clear followed by LoadList.
  if (m_pPrinterData == nullptr) return false;
  DWORD temp = 0;
  if (m_pSelection != nullptr) std::memcpy(&temp, &m_pSelection->dwUseTempList, sizeof temp);
  StoredList stored;
  const char* dataName = kDataName;
  bool counted = false;
  if (temp != 0 && ReadCount(kTempCountName, false, &stored.count)) {
    // A temporary count that was read chooses the temporary data, even a count of 0.
    dataName = kTempDataName;
    counted = stored.count != 0;
  } else {
    counted = ReadCount(kCountName, false, &stored.count) && stored.count != 0;
  }
  const DWORD size = counted ? ReadSize(dataName, false) : 0;
  const bool nothingStored = !counted || size == 0;
  bool useDefault = nothingStored;
  // Values that are there but hold no whole entry are left as stored.
  if (!nothingStored && !ReadData(dataName, false, &stored, size)) useDefault = true;
  if (useDefault) {
    try {
      stored.data.assign(SECURITY_WMARK_DEFAULT_SIZE, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    BuildDefaultRecords(stored.data.data());
    stored.count = SECURITY_WMARK_DEFAULT_COUNT;
    stored.entrySize = kEntry;
  }
  SECURITY_WMARK_NODE* first = nullptr;
  for (DWORD i = 0; i < stored.count; ++i) {
    SECURITY_WMARK_RECORD r{};
    std::memcpy(&r, stored.data.data() + static_cast<size_t>(i) * stored.entrySize, stored.entrySize);
    SECURITY_WMARK_NODE* n = Append(&r, false);
    if (n == nullptr) return false;
    if (first == nullptr) first = n;
  }
  m_pFirstLoaded = first;
  stored.data.clear();

  StoredList user;
  const DWORD userSize = ReadSize(kDataName, true);
  if (userSize != 0 && ReadCount(kCountName, true, &user.count) && ReadData(kDataName, true, &user, userSize)) {
    for (DWORD i = 0; i < user.count; ++i) {
      SECURITY_WMARK_RECORD r{};
      std::memcpy(&r, user.data.data() + static_cast<size_t>(i) * user.entrySize, user.entrySize);
      if (FindNodeByName(r.szName) != nullptr) continue;
      if (Append(&r, true) == nullptr) return false;
    }
  }
  // The default list replaces only a missing shared list: an empty temporary list does not
  // overwrite the shared one.
  if (nothingStored && dataName == kDataName && !m_writeBackDisabled) SaveList();
  CheckFonts();
  FixColors();
  FixColorIds();
  return true;
}

bool CSecurityWmarkLinkFromToReg::SaveList() {
  if (m_pPrinterData == nullptr) return false;
  std::vector<BYTE> buffer;
  try {
    buffer.assign(m_nodes.size() * kEntry, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  DWORD users = 0;
  for (const SECURITY_WMARK_NODE& n : m_nodes) {
    if (n.bUserEntry == 0) continue;
    std::memcpy(buffer.data() + static_cast<size_t>(users) * kEntry, &n.record, kEntry);
    ++users;
  }
  if (users != 0) {
    // The entries before their count: a count never stands for more than the data holds.
    m_pPrinterData->SetUserReg(kDataName, buffer.data(), REG_BINARY, users * kEntry);
    m_pPrinterData->SetUserReg(kCountName, &users, REG_DWORD, sizeof users);
    return true;
  }
  DWORD count = 0;
  for (const SECURITY_WMARK_NODE& n : m_nodes) {
    std::memcpy(buffer.data() + static_cast<size_t>(count) * kEntry, &n.record, kEntry);
    ++count;
  }
  HANDLE h = m_pPrinterData->GetOwnHandle();
  if (count != 0) m_pPrinterData->SetPrinterRegDataOnHandle(kDataName, REG_BINARY, buffer.data(), count * kEntry, h);
  m_pPrinterData->SetPrinterRegDataOnHandle(kCountName, REG_DWORD, &count, sizeof count, h);
  return true;
}

// ---- repairs ----

void CSecurityWmarkLinkFromToReg::CheckFonts() {
  char face[40];
  BYTE set = 1;
  DefaultFace(face, &set);
  m_faces.clear();
  if (HDC dc = GetDC(nullptr)) {
    for (BYTE charSet : {set, BYTE{0}}) {
      LOGFONTW lf{};
      lf.lfCharSet = charSet;
      EnumFontFamiliesExW(dc, &lf, CollectTrueType, reinterpret_cast<LPARAM>(&m_faces), 0);
    }
    ReleaseDC(nullptr, dc);
  }
  bool from = false;
  for (SECURITY_WMARK_NODE& n : m_nodes) {
    if (&n == m_pFirstLoaded) from = true;
    if (!from || n.bUserEntry != 0) continue;
    char current[41] = {};
    std::memcpy(current, n.record.szFaceName, 40);
    if (std::find(m_faces.begin(), m_faces.end(), std::string(current)) == m_faces.end()) {
      qv::swm::CopyField(n.record.szFaceName, 40, face);
    }
  }
}

bool CSecurityWmarkLinkFromToReg::IsColorOutputInEffect() {
  const BYTE* base = m_pPrinterData ? m_pPrinterData->GetBaseFeatures() : nullptr;
  if (!qv::devmode::HasBaseFeature(base, "ColorPrinter")) return false;
  const PRINTER_SETUP_BLOCK* setup = m_pPrinterData->GetPrinterSetup();
  if (qv::devmode::HasBaseFeature(base, "MonochromeOnly") && setup != nullptr &&
      (setup->installedOptions & kBlackSetupBit) != 0) {
    return false;
  }
  if (m_pMain != nullptr) {
    WORD mode = 0, gloss = 0;
    std::memcpy(&mode, m_pMain + kColorModeOffset, sizeof mode);
    std::memcpy(&gloss, m_pMain + kGlossFlagsOffset, sizeof gloss);
    if ((mode & 7u) == 2) return false;
    if ((mode & 7u) == 3 && (gloss & (1u << 6)) != 0) return false;
  }
  return true;
}

void CSecurityWmarkLinkFromToReg::SetBlack(SECURITY_WMARK_RECORD& r) {
  r.crColor = SWM_COLOR_BLACK;
  r.dwColorNameId = SWM_COLOR_NAME_BLACK;
  qv::swm::LoadText(m_texts.get(), Id(SWM_COLOR_NAME_BLACK), r.szColorName, 38);
}

void CSecurityWmarkLinkFromToReg::FixColors() {
  // Without the job's settings nothing says what it prints in.
  if (m_pMain == nullptr) return;
  const bool color = IsColorOutputInEffect();
  for (SECURITY_WMARK_NODE& n : m_nodes) {
    SECURITY_WMARK_RECORD& r = n.record;
    if (!color && r.crColor != SWM_COLOR_BLACK) {
      r.crColor = SWM_COLOR_BLACK;
      r.dwColorNameId = SWM_COLOR_NAME_BLACK;
    }
    WCHAR text[38] = {};
    // Ids past the tables' range have no text (and must not be cut down to one that has).
    const int found = r.dwColorNameId <= 0xFFFF ? qv::swm::LoadText(m_texts.get(), Id(r.dwColorNameId), text, 38) : -1;
    if (found > 0) {
      qv::swm::CopyField(r.szColorName, 38, text);
      continue;
    }
    bool named = false;
    for (const PaletteEntry& e : kPalette) {
      WCHAR name[38] = {};
      if (qv::swm::LoadText(m_texts.get(), Id(e.nameId), name, 38) > 0 && SameText(name, r.szColorName, 38)) {
        r.dwColorNameId = e.nameId;
        named = true;
        break;
      }
    }
    if (!named) SetBlack(r);
  }
}

void CSecurityWmarkLinkFromToReg::FixColorIds() {
  if (m_pMain == nullptr) return;
  if (!qv::devmode::HasBaseFeature(m_pPrinterData ? m_pPrinterData->GetBaseFeatures() : nullptr, "ColorPrinter")) {
    return;
  }
  const bool color = IsColorOutputInEffect();
  for (SECURITY_WMARK_NODE& n : m_nodes) {
    SECURITY_WMARK_RECORD& r = n.record;
    const DWORD id = r.dwColorNameId;
    if (id == SWM_COLOR_NAME_BLACK || (!color && (id == SWM_COLOR_NAME_CYAN || id == SWM_COLOR_NAME_MAGENTA))) {
      SetBlack(r);
    }
  }
}
