// Localized texts and help file names: the resource library's text tables loaded on first use,
// the user's language (or the setup block's fixed one) selected, texts answered by id with an
// English fall-back text by text, brand texts first for models sold under another brand.
#include <cstring>

#include "BaseFeatureKeys.h"
#include "CPrinterData.h"
#include "ModelRecords.h"
#include "platform/file.h"
#include "platform/handle.h"
#include "platform/sysinfo.h"
#include "printer_setup.h"
#include "resources/CResourceSource.h"

using qv::printerdata::BaseFeature;

namespace {

constexpr WORD kTableNotice = 273;   // STRINGS_TABLE_LEGAL
constexpr WORD kTableEnglish = kStringsTableEnglish;
constexpr WORD kNoticeTextId = 2050;
constexpr WORD kTonerSaveTextId = 21;
constexpr WORD kBrandTonerSaveTextId = 50;
constexpr char kStringsType[] = "Strings";


// Maps the low byte of a language id, the primary language, to the id used in the help records.
// Every variant of a language gets the same help: 0x0416 and 0x0816 both have low byte 22 and give
// 2070. An unlisted language gets English, 1033.
WORD HelpLanguageFor(WORD language) {
  switch (language & 0xFF) {
    case 7: return 1031;
    case 9: return 1033;
    case 10: return 3082;
    case 12: return 1036;
    case 16: return 1040;
    case 17: return 1041;
    case 18: return 1042;
    case 19: return 1043;
    case 22: return 2070;
    case 25: return 1049;
    // 192 and 193 lead to 2052 and 1028, Simplified and Traditional Chinese, which share one
    // primary code in the Windows language ids.
    case 192: return 2052;
    case 193: return 1028;
    default: return 1033;
  }
}

void Empty(WCHAR* pBuffer, DWORD cch) {
  if (pBuffer != nullptr && cch > 0) pBuffer[0] = 0;
}

std::u16string WidenBytes(const char* s) {
  // The cast to unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9 and not
  // 0xFFE9. No code page is applied, and null gives an empty text.
  std::u16string out;
  for (; s != nullptr && *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

// A HELP_FILE name: at most its 32 characters.
std::u16string HelpName(const MD_HELP_FILE& r) {
  std::u16string name;
  for (size_t i = 0; i < std::size(r.FileName) && r.FileName[i] != 0; ++i) name.push_back(r.FileName[i]);
  return name;
}

// The "28" help file of a name: the two characters before the first ".chm" (or ".CHM") become
// "28" and the extension ".CHM". False when there is no such extension with two characters
// before it.
bool RewriteHelpName(std::u16string& name) {
  size_t at = name.find(u".chm");
  if (at == std::u16string::npos) at = name.find(u".CHM");
  if (at == std::u16string::npos || at < 2) return false;
  // For example, "ABCD07.chm" becomes "ABCD28.CHM". A name already rewritten comes out the same,
  // so it does no harm to run this again on a stored name.
  name[at - 2] = u'2';
  name[at - 1] = u'8';
  name.replace(at, 4, u".CHM");
  return true;
}

void StoreHelpName(MD_HELP_FILE& r, const std::u16string& name) {
  // Clearing the whole field first removes the rest of a longer old name, and the loop leaves at
  // least the last character as terminator.
  std::memset(r.FileName, 0, sizeof(r.FileName));
  for (size_t i = 0; i < name.size() && i + 1 < std::size(r.FileName); ++i) r.FileName[i] = name[i];
}

}  // namespace

// Builds the full path in the system directory, with the driver folder that belongs to the
// platform. An empty result means that the directory or the platform is unknown; callers take it
// as a failure.
std::u16string CPrinterData::ResourceLibraryPath(const char16_t* pszFile) {
  // The cluster API is absent: never the cluster driver path.
  char sysDir[MAX_PATH] = {};
  if (GetSystemDirectoryA(sysDir, MAX_PATH) == 0) return {};
  std::u16string path = WidenBytes(sysDir);
  switch (m_dwPlatform) {
    case PLATFORM_NT4: path += u"\\spool\\drivers\\w32x86\\2\\"; break;
    case PLATFORM_NT5: path += u"\\spool\\drivers\\w32x86\\3\\"; break;
    case PLATFORM_WIN9X: path += u"\\"; break;
    default: return {};
  }
  return path + pszFile;
}

// A language fixed in the setup block goes before everything else, even before a request for
// English. GetPrinterSetup may load or create the block on this call.
WORD CPrinterData::RequestLanguage(bool bForceEnglish) {
  if (const PRINTER_SETUP_BLOCK* s = GetPrinterSetup(); s != nullptr && s->uiLanguageFixed == 1) {
    return static_cast<WORD>(s->uiLanguage & 0xFFFF);
  }
  return bForceEnglish ? 1033 : m_texts.GetUserLanguage();
}

// Loads both brand tables and selects the user's language in them, or English (9) if they have no
// section for it. A missing library is not reported: the function just returns with m_brandSource
// null.
void CPrinterData::LoadOEMResource() {
  const std::u16string path = ResourceLibraryPath(u"QWEM31RT.dll");
  if (path.empty()) return;
  m_brandSource = CResourceModule::Load(path, true);
  if (m_brandSource == nullptr) return;
  m_texts.LoadStringsEx(m_brandSource.get(), 101, kStringsType);
  m_texts.LoadStringsEx(m_brandSource.get(), 102, kStringsType);
  if (!m_texts.FindLanguageSection(m_texts.GetUserLanguage())) m_texts.FindLanguageSection(9);
}

// A failed load is remembered, so the library is not searched for again with every text. A path
// that cannot be built does not set the flag, and the next call tries again.
bool CPrinterData::LoadResourceLibrary() {
  if (m_resourceSource != nullptr) return true;
  if (m_bResourceLoadFailed) return false;
  const std::u16string path = ResourceLibraryPath(u"QWRC31RT.dll");
  if (path.empty()) return false;
  // A full load: the dialogs bind the library's help and layout exports through this handle.
  m_resourceSource = CResourceModule::Load(path, false);
  if (m_resourceSource == nullptr) {
    m_bResourceLoadFailed = true;
    return false;
  }
  return true;
}

// The handle stays owned by m_resourceSource, so the caller must not free it. Null means that the
// library could not be loaded.
HMODULE CPrinterData::GetResourceModule() {
  try {
    return LoadResourceLibrary() ? m_resourceSource->Module() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

// The order matters: the notice table, then English, then SaveSelection, then the table of the
// wanted language. GetString relies on the saved selection being the English one when it looks for
// a fall-back text.
bool CPrinterData::LoadTextTables(WORD language) {
  const BYTE* base = GetBaseFeatures();
  if (BaseFeature(base, "OEMID") != 0) LoadOEMResource();
  if (!LoadResourceLibrary()) return false;
  m_texts.LoadStringsAlt(m_resourceSource.get(), kTableNotice, kStringsType);
  m_texts.LoadStrings(m_resourceSource.get(), kTableEnglish, kStringsType);
  // Must stand between the two loads: later, the saved selection would no longer be the English
  // table.
  m_texts.SaveSelection();
  // Only the primary language is kept for selecting texts: 0x0407 gives 7 here, while
  // m_dwResourceLanguage gets the full 0x0407.
  m_wStringsLanguage = language & 0xFF;
  m_dwResourceLanguage = language;
  const WORD table = StringsTableOfLanguage(language);
  // 0 means that there is no table for the language, so English is loaded as the main table and
  // recorded as language 9.
  if (table == 0) {
    m_texts.LoadStrings(m_resourceSource.get(), kTableEnglish, kStringsType);
    m_dwResourceLanguage = 9;
  } else {
    m_texts.LoadStrings(m_resourceSource.get(), table, kStringsType);
  }
  return true;
}

// Returns the count from the text tables, with the tables loaded on the first call. A brand text
// goes first, then the selected language, then English. If the library cannot be loaded, the call
// that tries it returns 0 and later calls return -1, each with an empty buffer.
int CPrinterData::GetString(WORD textId, WCHAR* pBuffer, DWORD cchBuffer, BYTE* pKind, bool bForceEnglish,
                            DWORD /*dwUnused*/) {
  try {
    if (pBuffer == nullptr) return 0;
    if (m_bResourceLoadFailed) {
      Empty(pBuffer, cchBuffer);
      return -1;
    }
    const WORD language = RequestLanguage(bForceEnglish);
    if (!m_texts.HasTables() && !LoadTextTables(language)) {
      Empty(pBuffer, cchBuffer);
      return 0;
    }
    if (bForceEnglish) {
      // The single-byte main table may hold another language by now: English is asked of the
      // saved English table, and the selection is put back.
      m_texts.RestoreSelection();
      m_texts.SelectLanguage(9);
      const int english = textId == kNoticeTextId ? m_texts.GetNoticeText(pBuffer, cchBuffer)
                                                  : m_texts.GetText(textId, pBuffer, cchBuffer, pKind);
      // Both steps are needed to undo the English request; otherwise the next text would be looked
      // up in the English selection.
      m_texts.RestoreDefaultTable();
      m_texts.SelectLanguage(m_wStringsLanguage);
      return english;
    }
    if (!m_texts.SelectLanguage(language)) m_texts.SelectLanguage(9);

    WORD id = textId;
    const BYTE* base = GetBaseFeatures();
    if (BaseFeature(base, "OEMID") != 0) {
      // For a brand model with OEMLeanTone, text 21 is replaced by text 50 before the brand table
      // is asked.
      if (id == kTonerSaveTextId && BaseFeature(base, "OEMLeanTone") != 0) id = kBrandTonerSaveTextId;
      const int brand = m_texts.GetOemText(id, pBuffer, cchBuffer, pKind);
      // -1 means that the brand table has no such text. Any other answer is final, even 0.
      if (brand != -1) return brand;
    }
    const int answer =
        id == kNoticeTextId ? m_texts.GetNoticeText(pBuffer, cchBuffer) : m_texts.GetText(id, pBuffer, cchBuffer, pKind);
    if (answer > 0) return answer;

    // Missing or empty in the selected language: the English table's text, then the selection
    // is put back. The English count is the answer when it found a text, so that callers that
    // test the count see the text the buffer holds.
    m_texts.RestoreSelection();
    m_texts.SelectLanguage(9);
    const int english = m_texts.GetText(id, pBuffer, cchBuffer, pKind);
    m_texts.RestoreDefaultTable();
    m_texts.SelectLanguage(m_wStringsLanguage);
    // If the selected language gave -1 and English gave 12, the answer is 12. If English has
    // nothing either, the first answer is returned.
    return english > 0 ? english : answer;
  } catch (...) {
    Empty(pBuffer, cchBuffer);
    return -1;
  }
}

void CPrinterData::SetHelpFileName(const std::u16string& name) {
  m_helpFileName = name;
  m_helpFileNameA.clear();
  // Keeps the narrow name in step with the wide one. Characters above 0xFF cannot be held in one
  // byte and become '?'.
  for (char16_t c : name) m_helpFileNameA.push_back(c < 0x100 ? static_cast<char>(c) : '?');
}

// Tries the record of the wanted language, whose file must exist, then the English record with its
// "28" name, then a generic name. True means that a name came from a record; the English one is
// accepted without looking for its file.
bool CPrinterData::MakeHelpFileName(WORD langId) {
  try {
    const BYTE* base = GetBaseFeatures();
    if (base == nullptr) {
      SetHelpFileName(u"QWJWGEN.HLP");
      return false;
    }
    if (BaseFeature(base, "HelpSupport") != 0) {
      const WORD help = HelpLanguageFor(langId);
      const LONG count = GetModelRecordCount(MDT_HELP_FILE);
      for (LONG i = 0; i < count; ++i) {
        auto* h = GetModelRecord(MDT_HELP_FILE, static_cast<WORD>(i));
        if (h == nullptr) break;
        if (h->dwSize < sizeof(MD_HELP_FILE)) continue;
        auto& r = *reinterpret_cast<MD_HELP_FILE*>(h);
        if (r.LanguageID != help) continue;
        std::u16string name = HelpName(r);
        if (help == 1041) {
          if (!RewriteHelpName(name)) return false;
          // The new name is written back into the model record in memory, so later calls start
          // from it.
          StoreHelpName(r, name);
        }
        SetHelpFileName(name);
        std::string file;
        // The name is appended directly, so the driver directory must end with a separator.
        for (char16_t c : m_driverDirectory) file.push_back(static_cast<char>(c & 0xFF));
        file += m_helpFileNameA;
        // The file is opened just to see whether it exists, and closed at once.
        HANDLE f = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
          CloseHandle(f);
          return true;
        }
        // The first record of the language decides. If its file is missing, the search goes on
        // with English and not with another record of that language.
        break;
      }
      for (LONG i = 0; i < count; ++i) {
        auto* h = GetModelRecord(MDT_HELP_FILE, static_cast<WORD>(i));
        if (h == nullptr) break;
        if (h->dwSize < sizeof(MD_HELP_FILE)) continue;
        auto& r = *reinterpret_cast<MD_HELP_FILE*>(h);
        if (r.LanguageID != 1033) continue;
        std::u16string name = HelpName(r);
        if (!RewriteHelpName(name)) return false;
        StoreHelpName(r, name);
        SetHelpFileName(name);
        return true;
      }
    }
    SetHelpFileName(BaseFeature(base, "Vendor") == 1 ? u"QWJWGEN.HLP" : u"QWGEN.HLP");
    return false;
  } catch (...) {
    return false;
  }
}

// The name is worked out anew on each call, because the language in the setup block may have
// changed. The pointer refers to a member and is good until the name is set again.
const WCHAR* CPrinterData::GetHelpFileName() {
  WORD language = m_texts.GetUserLanguage();
  if (const PRINTER_SETUP_BLOCK* s = GetPrinterSetup(); s != nullptr && s->uiLanguageFixed == 1) {
    language = static_cast<WORD>(s->uiLanguage & 0xFFFF);
  }
  MakeHelpFileName(language);
  return m_helpFileName.c_str();
}

bool CPrinterData::SelectLanguage(WORD langId) { return m_texts.SelectLanguage(langId); }
WORD CPrinterData::GetSelectedLanguage() { return m_texts.GetSelectedLanguage(); }
WORD CPrinterData::GetUserLanguage() { return m_texts.GetUserLanguage(); }
WORD CPrinterData::GetSystemLanguage() { return CResourceManager::GetSystemLanguage(); }
